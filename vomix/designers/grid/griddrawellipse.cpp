/*
 * Paints an ellipse item and its handles and finds what the mouse hit. Painting, handles and hit
 * test start from pixelBox, which maps the points to pixels afresh on each call, and all do
 * nothing or report a miss when it returns a null box.
 */
#include "griddrawellipse.h"

#include <QPainter>

GridDrawEllipse::GridDrawEllipse()
{
    m_ellipse = true;
}

bool GridDrawEllipse::fromMap(const QVariantMap &map)
{
    const bool named = GridDraw::fromMap(map);
    // Runs after the base class has read the map, so a successful read ends with the flag set
    // whatever the map held.
    if (named)
        m_ellipse = true;
    return named;
}

QRect GridDrawEllipse::pixelBox(const QRect &canvas, bool useSaved) const
{
    const QVector<QPoint> p = toPixels(canvas, useSaved);
    if (p.size() != 2)
        return QRect();
    // The corners may come in any order: pixels (30,10) and (10,40) give the box (10,10) to
    // (30,40). Equal points give a one-pixel box, which is not null.
    return QRect(QPoint(std::min(p.at(0).x(), p.at(1).x()), std::min(p.at(0).y(), p.at(1).y())),
                 QPoint(std::max(p.at(0).x(), p.at(1).x()), std::max(p.at(0).y(), p.at(1).y())));
}

void GridDrawEllipse::paint(QPainter *painter, const QRect &canvas, bool useSaved)
{
    const QRect box = pixelBox(canvas, useSaved);
    if (!box.isNull())
        painter->drawEllipse(box);
}

void GridDrawEllipse::paintHandles(QPainter *painter, const QRect &canvas, bool)
{
    const QRect b = pixelBox(canvas, false);
    if (b.isNull())
        return;
    const QPoint c = b.center();
    for (const QPoint &p : {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft(), QPoint(c.x(), b.top()),
                            QPoint(b.right(), c.y()), QPoint(c.x(), b.bottom()), QPoint(b.left(), c.y())})
        drawHandle(painter, p);
}

int GridDrawEllipse::hitTest(const QRect &canvas, const QPoint &p)
{
    const QRect b = pixelBox(canvas, false);
    if (b.isNull())
        return 0;
    const QPoint corners[4] = {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()};
    for (int i = 0; i < 4; ++i) {
        if (nearPoint(p, corners[i]))
            return 2 + i;
    }
    return b.contains(p) ? 1 : 0;
}
