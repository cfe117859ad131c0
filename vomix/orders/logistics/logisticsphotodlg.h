#ifndef LOGISTICSPHOTODLG_H
#define LOGISTICSPHOTODLG_H

#include <QWidget>

class Button;
class LogisticsPhotoView;
class TitleBar;

// A logistics picture over the desktop's available area, turned a quarter
// at a time.
class LogisticsPhotoDlg : public QWidget
{
    Q_OBJECT

public:
    explicit LogisticsPhotoDlg(QWidget *parent = nullptr);

    void setPhoto(const QPixmap &pixmap);
    LogisticsPhotoView *view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TitleBar *m_title = nullptr;
    Button *m_btnLeft = nullptr;
    Button *m_btnRight = nullptr;
    Button *m_btnClose = nullptr;
    LogisticsPhotoView *m_view = nullptr;
};

#endif // LOGISTICSPHOTODLG_H
