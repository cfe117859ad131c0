#ifndef ALBUMCHANGEWIDGET_H
#define ALBUMCHANGEWIDGET_H

#include <QPixmap>
#include <QWidget>

#include <memory>

class QTimeLine;

// The page-flip surface of the album viewer: turns from one page picture
// to another about the vertical centre line. A left press on its right
// half asks for the next page, on its left half for the previous one.
class AlbumChangeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumChangeWidget(QWidget *parent = nullptr);
    ~AlbumChangeWidget() override;

    void setPixmap(const QPixmap &picture);
    void flipForward(const QPixmap &picture);
    void flipBackward(const QPixmap &picture);

    QTimeLine *timeLine() const { return m_timeLine.get(); }
    QPixmap pictureA() const { return m_pictureA; }
    QPixmap pictureB() const { return m_pictureB; }
    bool frontIsA() const { return m_frontIsA; }
    // Paints the widget as it stands at `frame` (0 to 200) into `painter`.
    void paintFrame(QPainter &painter, int frame) const;

signals:
    void sPrecede();
    void sNext();
    void sFinish();

public slots:
    void setLastPixmap();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restart();

    std::unique_ptr<QTimeLine> m_timeLine;
    QPixmap m_pictureA;
    QPixmap m_pictureB;
    bool m_frontIsA = false;
};

#endif // ALBUMCHANGEWIDGET_H
