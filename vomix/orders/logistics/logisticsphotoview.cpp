/*
 * Shows a pixmap item through a view transform made of two stored values, m_scale and m_angle. The
 * wheel and the turn slots change one of them and call applyTransform. Dragging leaves the
 * transform alone and moves the scroll bars, and it starts only while the scale is above
 * m_fitScale.
 */
#include "logisticsphotoview.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

LogisticsPhotoView::LogisticsPhotoView(QWidget *parent)
    : QGraphicsView(parent)
{
    m_scene = new QGraphicsScene(this);
    m_item = new QGraphicsPixmapItem;
    m_scene->addItem(m_item);
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    resize(800, 600);
}

void LogisticsPhotoView::setPhoto(const QPixmap &pixmap)
{
    const double w = pixmap.width();
    const double h = pixmap.height();
    const double viewW = width();
    const double viewH = height();
    double fit = 1.0;
    // The tighter side decides: a 1600x600 picture in an 800x600 view gives 2 > 1, so fit is 0.5
    // and the scale 0.49. An empty pixmap keeps 1.0, which avoids a division by zero.
    if (w > 0 && h > 0)
        fit = w / viewW > h / viewH ? viewW / w : viewH / h;
    m_fitScale = float(fit - 0.01);
    m_scale = m_fitScale;
    // a new picture is shown unturned; the angle applies again at the next step
    setTransform(QTransform::fromScale(m_scale, m_scale));
    m_scene->setSceneRect(0, 0, w, h);
    m_item->setPixmap(pixmap);
    m_item->setPos(-40, 0);
}

void LogisticsPhotoView::applyTransform()
{
    // Starting from the identity keeps earlier zooms and turns from adding up.
    QTransform transform;
    transform.scale(m_scale, m_scale);
    transform.rotate(m_angle);
    setTransform(transform);
}

void LogisticsPhotoView::wheelEvent(QWheelEvent *event)
{
    if (event->angleDelta().y() > 0)
        m_scale += 0.1;
    else
        m_scale = qMax(0.1, m_scale - 0.1);
    applyTransform();
    viewport()->setCursor(m_scale > m_fitScale ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void LogisticsPhotoView::turnLeft()
{
    m_angle -= 90;
    applyTransform();
}

void LogisticsPhotoView::turnRight()
{
    m_angle += 90;
    applyTransform();
}

void LogisticsPhotoView::mousePressEvent(QMouseEvent *event)
{
    // setPhoto copies m_scale from m_fitScale, so a freshly fitted picture compares equal and
    // cannot be dragged.
    if (m_scale > m_fitScale) {
        viewport()->setCursor(Qt::ClosedHandCursor);
        m_lastX = event->localPos().x();
        m_lastY = event->localPos().y();
        m_dragging = true;
    }
    QGraphicsView::mousePressEvent(event);
}

void LogisticsPhotoView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const double dx = event->localPos().x() - m_lastX;
    const double dy = event->localPos().y() - m_lastY;
    // Subtracting makes the picture follow the hand: 10 pixels down lowers the scroll value by 10.
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(dy));
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(dx));
    m_lastX = event->localPos().x();
    m_lastY = event->localPos().y();
}

void LogisticsPhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    if (!m_dragging)
        return;
    viewport()->setCursor(Qt::OpenHandCursor);
    m_dragging = false;
}
