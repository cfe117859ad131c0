/*
 * Keeps two shapes apart: the region's outline, which clips the picture, and the handles, which
 * bend it. Changes to the handles end in refresh(), which measures their box and warps the flag
 * anew for paint() to draw. A drag starts with pointIndexAt(), which picks the active handle, and
 * goes on with moveActivePoint(), which moves it.
 */
#include "boundingitem.h"

#include "outlinegeometry.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

const QString kFlagPicture = QStringLiteral(":/images/flag.jpg");

// [0] the largest x and y, [1] the smallest
void frameExtent(const QList<QPointF> &points, QPointF box[2])
{
    if (points.isEmpty()) {
        box[0] = box[1] = QPointF();
        return;
    }
    box[0] = box[1] = points.first();
    for (const QPointF &p : points) {
        box[0] = QPointF(std::max(box[0].x(), p.x()), std::max(box[0].y(), p.y()));
        box[1] = QPointF(std::min(box[1].x(), p.x()), std::min(box[1].y(), p.y()));
    }
}

} // namespace

BoundingItem::BoundingItem()
    : m_flag(kFlagPicture)
{
}

BoundingItem::~BoundingItem() = default;

QRectF BoundingItem::boundingRect() const
{
    // handles may be dragged outside the region; their points are 10 wide
    QRectF r = QRectF(m_box[1], m_box[0]);
    if (!m_handles.isEmpty())
        r = r.united(QRectF(m_handleBox[1], m_handleBox[0]));
    // Half of the 10 wide pen is 5, so a margin of 6 covers a point on the edge with one unit to
    // spare.
    return r.adjusted(-6, -6, 6, 6);
}

void BoundingItem::setPolygon(const QList<QPointF> &polygon, bool rebuildHandles)
{
    if (polygon != m_polygon)
        m_polygon = polygon;

    // Has to come before m_box changes, since boundingRect() is computed from it and the scene
    // must drop the old area first.
    prepareGeometryChange();
    m_outline = QPainterPath();
    QList<QPointF> mapped;
    for (const QPointF &p : m_polygon)
        mapped << mapFromScene(p);
    if (!mapped.isEmpty()) {
        m_outline.moveTo(mapped.first());
        for (int i = 1; i < mapped.size(); ++i)
            m_outline.lineTo(mapped.at(i));
        m_outline.lineTo(m_polygon.first());
    }
    frameExtent(mapped, m_box);

    if (rebuildHandles) {
        // More than four points are handed to orderOutlinePoints(); up to four are only sorted.
        m_handles = m_polygon.size() > 4 ? orderOutlinePoints(m_polygon) : sortPointsByY(m_polygon);
        refresh();
    }
    update();
}

void BoundingItem::setPoints(const QList<QPointF> &handles)
{
    m_handles = sortPointsByY(handles);
    refresh();
}

void BoundingItem::restore(const QList<QPointF> &polygon, const QList<QPointF> &handles)
{
    // False leaves the handles alone, so the stored ones go in below in their given order;
    // setPoints() would sort them.
    setPolygon(polygon, false);
    m_handles = handles;
    refresh();
}

void BoundingItem::shiftBy(double dx, double dy)
{
    // Only the handles move; the outline that clips the picture stays where it is.
    for (QPointF &p : m_handles)
        p += QPointF(dx, dy);
    refresh();
}

int BoundingItem::pointIndexAt(const QPointF &scenePoint)
{
    const QPointF p = mapFromScene(scenePoint);
    for (int i = 0; i < m_handles.size(); ++i) {
        const QPointF &h = m_handles.at(i);
        // A handle at (100, 100) is hit from (119, 81) but not from (120, 100). Where two handles
        // are in reach, the lower index wins.
        if (qAbs(p.x() - h.x()) < 20 && qAbs(p.y() - h.y()) < 20) {
            m_activeIndex = i;
            update();
            return i;
        }
    }
    if (QPolygonF(m_handles.toVector()).containsPoint(p, Qt::OddEvenFill)) {
        m_activeIndex = -1;
        update();
        return -1;
    }
    return -2;
}

void BoundingItem::moveActivePoint(const QPointF &scenePoint)
{
    if (m_activeIndex < 0 || m_activeIndex >= m_handles.size())
        return;
    m_handles[m_activeIndex] = mapFromScene(scenePoint);
    refresh();
}

void BoundingItem::refresh()
{
    prepareGeometryChange();
    if (!m_handles.isEmpty())
        frameExtent(m_handles, m_handleBox);
    // Starts from the original picture each time, so repeated drags do not add up their
    // distortion.
    m_flag = warpImageToQuad(QImage(kFlagPicture), m_handles, true);
    update();
}

void BoundingItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_handles.isEmpty())
        return;

    const int n = m_handles.size();
    for (int i = 0; i < n; ++i) {
        QPen pen;
        if (i == m_activeIndex) {
            pen.setColor(QColor(0, 255, 255));
            pen.setStyle(Qt::DashDotLine);
        } else {
            pen.setColor(QColor(255, 0, 255));
            // An active index of -1 means the whole frame is picked, shown by solid pens.
            pen.setStyle(m_activeIndex == -1 ? Qt::SolidLine : Qt::DashDotLine);
        }
        pen.setWidth(10);
        painter->setPen(pen);
        painter->drawPoint(m_handles.at(i));
        pen.setWidth(2);
        pen.setColor(Qt::blue);
        painter->setPen(pen);
        // The remainder closes the frame: with four handles, the last side runs from 3 back to 0.
        painter->drawLine(m_handles.at(i), m_handles.at((i + 1) % n));
    }

    painter->setRenderHint(QPainter::Antialiasing, true);
    // Set after the handles are drawn, so those outside the region stay visible and only the
    // picture is cut.
    painter->setClipPath(m_outline, Qt::ReplaceClip);
    // the warp puts the flag's corners on the handles within the handles' box
    const QRectF target(m_handleBox[1], QSizeF(int(qAbs(m_handleBox[0].x() - m_handleBox[1].x())),
                                               int(qAbs(m_handleBox[0].y() - m_handleBox[1].y()))));
    painter->drawImage(target, m_flag);
    painter->setClipping(false);
}
