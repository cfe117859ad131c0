#ifndef DASHLABEL_H
#define DASHLABEL_H

#include <QLabel>

class QVBoxLayout;

// Preview of a brand's start screen: background, full-size overlay and the
// logo slot, with red dashed frames and the recommended logo size beside it.
class DashLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DashLabel(QWidget *parent = nullptr);

    void setFullPicture(const QPixmap &pixmap);
    void setCompact(bool compact);
    void setPicture(const QPixmap &pixmap);
    void setHintText(const QString &text);

    QLabel *overlayLabel() const { return m_overlay; }
    QLabel *logoLabel() const { return m_logo; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_overlay = nullptr;
    QLabel *m_logo = nullptr;
    QVBoxLayout *m_overlayLayout = nullptr;
    bool m_compact = true;
};

#endif // DASHLABEL_H
