#ifndef FULLVIEW_H
#define FULLVIEW_H

#include <QGraphicsView>
#include <QPointF>

class QGraphicsPixmapItem;
class QGraphicsScene;

// One picture fitted to the view: wheel, buttons or a pinch zoom it in short
// animated steps between 0.2 and 3 times the fit, a drag pans it. While
// zooming the percentage shows in the middle; while the picture still loads a
// veil covers the part not there yet.
class FullView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit FullView(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    void setProgress(float progress);

    float baseScale() const { return m_baseScale; }
    float zoomFactor() const { return m_zoomFactor; }
    float zoomSteps() const { return m_zoomSteps; }
    float progress() const { return m_progress; }
    bool isZoomTextShown() const { return m_showZoomText; }

public slots:
    void setLarger();
    void setSmaller();
    void scalingTime(double value);
    void animFinished();
    void setWheel();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void startZoomAnimation();
    void panBy(const QPointF &delta);
    bool hasPicture() const;

    QGraphicsScene *m_scene = nullptr;
    QGraphicsPixmapItem *m_pixmapItem = nullptr;
    // Wheel steps still to be animated: positive zooms in, negative out.
    float m_zoomSteps = 0.0f;
    float m_baseScale = 1.0f;
    float m_zoomFactor = 1.0f;
    float m_progress = 1.0f;
    bool m_dragging = false;
    QPointF m_lastPos;
    bool m_showZoomText = false;
    // Scale reached by the pinches finished so far.
    qreal m_pinchScale = 1.0;
};

#endif // FULLVIEW_H
