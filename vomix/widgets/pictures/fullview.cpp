/*
 * Shows one picture in a graphics scene and keeps its zoom in two parts, the base scale that
 * setPixmap() fits to the widget and a zoom factor relative to it. Wheel turns and buttons add to
 * a shared count of pending steps and start a time line; its ticks scale the view by that count,
 * and its end lowers the count and schedules the percentage text to vanish. Touch goes another
 * way: viewportEvent() sets the transform outright from the pinch scale or moves the scroll bars.
 * The loading veil is painted over the finished view, the percentage in the scene's foreground.
 */
#include "fullview.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimeLine>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>

namespace {
// Exclusive limits of the zoom factor, which counts relative to the fitted size: 1 is the picture
// as setPixmap() fitted it, not its native pixels.
constexpr float MinZoom = 0.2f;
constexpr float MaxZoom = 3.0f;
} // namespace

FullView::FullView(QWidget *parent)
    : QGraphicsView(parent)
{
    setFrameStyle(QFrame::NoFrame);
    m_scene = new QGraphicsScene(this);
    m_pixmapItem = new QGraphicsPixmapItem;
    m_pixmapItem->setPos(0, 0);
    m_scene->addItem(m_pixmapItem);
    setScene(m_scene);
    // Touch events are delivered to the viewport, so the attribute has to be set there for
    // viewportEvent() to see them.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
}

// The fit uses the widget's size at the moment of the call. The side that overshoots more decides:
// a 2000x1000 picture in a 1000x800 view compares 2 with 1.25, so fit is 0.5 and the base scale
// 0.45 after the tenth left as margin. An empty picture or view keeps fit at 1. Zoom, pending
// steps and pinch scale start over with the new picture.
void FullView::setPixmap(const QPixmap &pixmap)
{
    const qreal w = pixmap.width();
    const qreal h = pixmap.height();
    const qreal viewW = width();
    const qreal viewH = height();
    qreal fit = 1.0;
    if (w > 0 && h > 0 && viewW > 0 && viewH > 0)
        fit = w / viewW > h / viewH ? viewW / w : viewH / h;

    m_baseScale = float(fit * 0.9);
    setTransform(QTransform::fromScale(m_baseScale, m_baseScale));
    m_scene->setSceneRect(0, 0, w, h);
    m_pixmapItem->setPixmap(pixmap);
    m_zoomFactor = 1.0f;
    m_zoomSteps = 0.0f;
    m_pinchScale = m_baseScale;
}

// Takes a fraction, where 1 means loaded and removes the veil. The repaint is asked of the
// viewport because a scroll area's content is drawn there, not on the view itself.
void FullView::setProgress(float progress)
{
    m_progress = progress;
    viewport()->update();
}

bool FullView::hasPicture() const
{
    return !m_pixmapItem->pixmap().isNull();
}

// Several of these can run at once, one for each wheel event or click, and all read the same step
// count. Three quick ticks give three time lines that each scale by 1.01 per update until the
// first one ends and the count drops to 2.
void FullView::startZoomAnimation()
{
    auto *timeLine = new QTimeLine(350, this);
    timeLine->setUpdateInterval(20);
    connect(timeLine, &QTimeLine::valueChanged, this, &FullView::scalingTime);
    connect(timeLine, &QTimeLine::finished, this, &FullView::animFinished);
    timeLine->start();

    if (m_zoomFactor > m_baseScale)
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->setCursor(Qt::ArrowCursor);
}

void FullView::wheelEvent(QWheelEvent *event)
{
    // One notch of a common wheel is 120 units. The integer division turns smaller deltas into 0,
    // which leaves the pending count as it was.
    const int steps = event->angleDelta().y() / 120;
    m_zoomSteps += steps;
    // Turning the wheel back drops the steps still pending the other way.
    if (m_zoomSteps * steps < 0)
        m_zoomSteps = steps;
    startZoomAnimation();
    event->accept();
}

void FullView::setLarger()
{
    m_zoomSteps += 1;
    startZoomAnimation();
}

void FullView::setSmaller()
{
    m_zoomSteps -= 1;
    // A click against a pending zoom-in cancels what is left of it: with 3 steps pending, the
    // count goes to 2 and then straight to -1.
    if (m_zoomSteps > 0)
        m_zoomSteps = -1;
    startZoomAnimation();
}

// The time line serves only as a clock, so its value is ignored. With one step pending, an update
// multiplies by 1 + 1/300; about 17 updates in 350 ms add up to roughly 6 percent.
void FullView::scalingTime(double)
{
    m_showZoomText = true;
    const float factor = 1.0f + m_zoomSteps / 300.0f;
    const float before = m_zoomFactor;
    m_zoomFactor *= factor;
    // The view is scaled only when the new factor is within the limits; otherwise the old factor
    // comes back, so that the number and the transform stay in step.
    if (m_zoomFactor > MinZoom && m_zoomFactor < MaxZoom)
        scale(factor, factor);
    else
        m_zoomFactor = before;
    viewport()->update();
}

void FullView::animFinished()
{
    // Keeps the percentage readable for half a second after the zoom stops. The timer repeats by
    // nature; setWheel() deletes it on its first timeout.
    auto *timer = new QTimer(this);
    timer->setInterval(500);
    connect(timer, &QTimer::timeout, this, &FullView::setWheel);
    timer->start();

    // One step of the animation is done; a count already at rest stays there
    // so that idle wheel ticks do not build up a zoom of their own.
    if (m_zoomSteps > 0)
        m_zoomSteps -= 1;
    else if (m_zoomSteps < 0)
        m_zoomSteps += 1;

    // The time line was created for this one animation. The check covers a direct call of this
    // public slot, which has no sender.
    if (QObject *timeLine = sender())
        timeLine->deleteLater();
}

void FullView::setWheel()
{
    m_showZoomText = false;
    if (QObject *timer = sender())
        timer->deleteLater();
    viewport()->update();
}

void FullView::mousePressEvent(QMouseEvent *event)
{
    if (m_zoomFactor > m_baseScale) {
        viewport()->setCursor(Qt::ClosedHandCursor);
        m_dragging = true;
        m_lastPos = event->localPos();
    }
    QGraphicsView::mousePressEvent(event);
}

// Scroll values fall as the pointer moves right or down, so the picture follows the pointer. The
// scroll bars themselves stop at the picture's ends.
void FullView::panBy(const QPointF &delta)
{
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(delta.y()));
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(delta.x()));
}

void FullView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // The delta runs from the previous event, not from the press, so the last position must be
        // renewed after each move or the pan would be counted again.
        panBy(event->localPos() - m_lastPos);
        m_lastPos = event->localPos();
    }
    QGraphicsView::mouseMoveEvent(event);
}

void FullView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        viewport()->setCursor(Qt::OpenHandCursor);
        m_dragging = false;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

bool FullView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
        if (event->type() == QEvent::TouchBegin && points.count() == 1)
            m_lastPos = points.first().pos();
        if (event->type() != QEvent::TouchBegin) {
            if (points.count() == 2) {
                const QTouchEvent::TouchPoint &p0 = points.first();
                const QTouchEvent::TouchPoint &p1 = points.last();
                // Both distances start from where the fingers first touched, so the factor covers
                // the whole pinch so far. That is why the transform is set afresh below rather
                // than multiplied.
                const qreal startDistance = QLineF(p0.startPos(), p1.startPos()).length();
                qreal factor = startDistance > 0 ? QLineF(p0.pos(), p1.pos()).length() / startDistance : 1.0;
                // When a finger lifts, the factor is folded into the lasting scale and reset so it
                // is not applied twice: 0.45 with fingers spread from 100 to 200 pixels shows 0.9,
                // stores 0.9 and goes on with factor 1.
                if (touch->touchPointStates() & Qt::TouchPointReleased) {
                    m_pinchScale *= factor;
                    factor = 1.0;
                }
                setTransform(QTransform::fromScale(m_pinchScale * factor, m_pinchScale * factor));
            } else if (points.count() == 1) {
                panBy(points.first().pos() - m_lastPos);
                m_lastPos = points.first().pos();
            }
        }
        // Claims the touch sequence, so its updates and end keep arriving here.
        return true;
    }
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

void FullView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawForeground(painter, rect);
    if (!m_showZoomText || !hasPicture())
        return;
    const QSizeF size = m_pixmapItem->pixmap().size();
    painter->save();
    painter->setPen(QPen(QColor(255, 255, 255, 150), 5));
    // The painter works in scene coordinates here, so the text sits at the middle of the picture
    // and scales with it; the offsets roughly centre it.
    painter->drawText(QPointF(m_pixmapItem->x() + size.width() / 2 - 20,
                              m_pixmapItem->y() + size.height() / 2 + 7),
                      QString::number(int(m_zoomFactor * 100)) + QLatin1Char('%'));
    painter->restore();
}

void FullView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    if (m_progress == 1.0f || !hasPicture())
        return;

    const qreal viewW = viewport()->width();
    const qreal viewH = viewport()->height();
    const qreal shownW = qreal(m_zoomFactor) * m_baseScale * sceneRect().width();
    const qreal shownH = qreal(m_zoomFactor) * m_baseScale * sceneRect().height();
    const QPointF corner((viewW - shownW) * 0.5, (viewH - shownH) * 0.5);

    // Drawn in viewport coordinates after the base class has painted, so it lies over the picture.
    // The veil hangs from the top and shrinks upwards: at progress 0.25 it covers the upper three
    // quarters.
    QPainter painter(viewport());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(27, 27, 27, 75));
    painter.drawRect(QRectF(corner, QSizeF(shownW, (1.0 - m_progress) * shownH)));

    painter.setPen(Qt::red);
    QRectF label(0, 0, 40, 40);
    label.moveCenter(QPointF(viewW / 2, viewH / 2));
    painter.drawText(label, Qt::AlignCenter, QString::number(int(m_progress * 100)) + QLatin1Char('%'));
}
