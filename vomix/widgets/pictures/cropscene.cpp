/*
 * Turns mouse and key events into changes of a single CropItem and cuts the framed area out of the
 * source picture. A press picks the mode, corner drag or frame move, by setting one of two flags;
 * moves and arrow keys act on that mode, and the release ends it. After a change framesChanged
 * emits the frame's path so that listeners can shade the photo around it. Either flag being set
 * implies that the frame exists, because the move handler uses it without a check.
 */
#include "cropscene.h"

#include "cropitem.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>

CropScene::CropScene(QObject *parent)
    : QGraphicsScene(parent)
{
}

void CropScene::setSourceImage(const QImage &image)
{
    m_source = image.convertToFormat(QImage::Format_ARGB32);
    removeCropItem();
}

void CropScene::setViewScale(float scale)
{
    m_viewScale = scale;
    if (m_item)
        m_item->setViewScale(scale);
}

void CropScene::removeCropItem()
{
    if (!m_item)
        return;
    // removeItem hands ownership back to the caller, so the delete has to follow here.
    removeItem(m_item);
    delete m_item;
    m_item = nullptr;
    // The frame can go in the middle of a drag; with a flag left set, the next mouse move would
    // use a null frame.
    m_moving = false;
    m_draggingCorner = false;
}

QImage CropScene::cutOut() const
{
    if (!m_item)
        return QImage();
    // These are item co-ordinates used directly as photo pixels, which holds while the frame item
    // stays at the scene's origin.
    const QList<QPointF> corners = m_item->corners();

    // The first corner counts as it is, the others by whole pixels.
    qreal minX = corners.at(0).x();
    qreal maxX = minX;
    qreal minY = corners.at(0).y();
    qreal maxY = minY;
    for (int i = 1; i < corners.size(); ++i) {
        const qreal x = int(corners.at(i).x());
        const qreal y = int(corners.at(i).y());
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // For corner x values of 10.6, 110.9, 110.9 and 10.6 the extent runs from 10 to 110, a width
    // of 100. A frame without width or height gives a null image.
    const int width = int(maxX - minX);
    const int height = int(maxY - minY);
    if (width <= 0 || height <= 0)
        return QImage();

    QImage picture(width, height, QImage::Format_ARGB32);
    // A frame reaching beyond the photo leaves part of the cut-out uncovered.
    picture.fill(Qt::transparent);

    const QPolygonF frame(QVector<QPointF>(corners.begin(), corners.end()));
    // The corners are matched by index: corner 0 lands at the top left of the cut-out, corner 2 at
    // the bottom right. A slanted frame is straightened by this mapping.
    const QPolygonF target({QPointF(0, 0), QPointF(width, 0), QPointF(width, height), QPointF(0, height)});
    QTransform transform;
    if (!QTransform::quadToQuad(frame, target, transform))
        transform = QTransform();

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(transform);
    painter.drawImage(0, 0, m_source);
    return picture;
}

void CropScene::framesChanged()
{
    update();
    if (m_item)
        emit sChangePath(m_item->path());
}

void CropScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_item)
        return;
    m_lastPos = event->scenePos();
    const QPointF point = m_item->mapFromScene(event->scenePos());
    const int corner = m_item->cornerAt(point);
    if (corner >= 0) {
        m_item->setGrabbedCorner(corner);
        m_draggingCorner = true;
    } else if (m_item->insideFrame(point)) {
        m_item->setGrabbedCorner(-1);
        m_moving = true;
    }
}

void CropScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF pos = event->scenePos();
    // The view tracks the mouse, so moves come without a button too: only a
    // drag draws a new frame, from where the button went down.
    if (!m_moving && !m_draggingCorner && !m_item && event->buttons() != Qt::NoButton) {
        // All four corners start at the position of this first move. Corner 2 is then grabbed, so
        // the moves that follow pull the frame open from there.
        m_item = new CropItem(pos);
        addItem(m_item);
        m_item->setViewScale(m_viewScale);
        m_item->setGrabbedCorner(2);
        m_draggingCorner = true;
        emit sNewItem();
    }

    if (m_moving) {
        m_item->moveBy(pos - m_lastPos);
        m_lastPos = pos;
    } else if (m_draggingCorner) {
        m_item->dragCorner(m_item->grabbedCorner(), m_item->mapFromScene(pos), m_shiftHeld);
    }
    framesChanged();
}

void CropScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    m_moving = false;
    m_draggingCorner = false;
}

void CropScene::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        m_shiftHeld = true;
    QGraphicsScene::keyPressEvent(event);
}

void CropScene::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A listener may remove the frame before the emit returns, as confirming the cut does, so
        // nothing after it may rely on the frame.
        if (m_item)
            emit sSave();
        break;
    case Qt::Key_Left:
        nudge(QPointF(-1, 0));
        break;
    case Qt::Key_Right:
        nudge(QPointF(1, 0));
        break;
    case Qt::Key_Up:
        nudge(QPointF(0, -1));
        break;
    case Qt::Key_Down:
        nudge(QPointF(0, 1));
        break;
    default:
        break;
    }
    m_shiftHeld = false;
    QGraphicsScene::keyReleaseEvent(event);
}

void CropScene::nudge(const QPointF &delta)
{
    if (!m_item)
        return;
    if (m_draggingCorner) {
        const int corner = m_item->grabbedCorner();
        if (corner < 0)
            return;
        m_item->dragCorner(corner, m_item->corners().at(corner) + delta, true);
    } else if (m_moving) {
        m_item->moveBy(delta);
        // The reference point moves along, so the next mouse move puts the frame back in step with
        // the pointer: after a nudge of 1 to the right, a pointer move of 5 shifts it by 4.
        m_lastPos += delta;
    } else {
        return;
    }
    framesChanged();
}
