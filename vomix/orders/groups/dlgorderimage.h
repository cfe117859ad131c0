#ifndef DLGORDERIMAGE_H
#define DLGORDERIMAGE_H

#include <QPixmap>
#include <QWidget>

class Button;

// One picture of an order line, as large as the widget allows and centred,
// with a back button in the top left corner. Made once and shown again for
// the next picture; closing only hides it.
class DlgOrderImage : public QWidget
{
    Q_OBJECT

public:
    explicit DlgOrderImage(QWidget *parent = nullptr);

    // A file that does not load leaves the background alone.
    void setImage(const QString &filePath);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    Button *m_btnBack = nullptr;
};

#endif // DLGORDERIMAGE_H
