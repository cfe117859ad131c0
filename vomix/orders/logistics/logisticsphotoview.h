#ifndef LOGISTICSPHOTOVIEW_H
#define LOGISTICSPHOTOVIEW_H

#include <QGraphicsView>

class QGraphicsPixmapItem;
class QGraphicsScene;

// One logistics picture, fitted to the view: the wheel zooms (never below
// 0.1), quarter turns rotate it and a zoomed picture is dragged by hand.
class LogisticsPhotoView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit LogisticsPhotoView(QWidget *parent = nullptr);

    void setPhoto(const QPixmap &pixmap);

    double scaleFactor() const { return m_scale; }
    float fitScale() const { return m_fitScale; }
    double angle() const { return m_angle; }
    bool isDragging() const { return m_dragging; }

public slots:
    void turnLeft();
    void turnRight();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void applyTransform();

    QGraphicsScene *m_scene = nullptr;
    QGraphicsPixmapItem *m_item = nullptr;
    double m_scale = 1.0;
    float m_fitScale = 1.0f;
    bool m_dragging = false;
    double m_lastX = 0;
    double m_lastY = 0;
    double m_angle = 0;
};

#endif // LOGISTICSPHOTOVIEW_H
