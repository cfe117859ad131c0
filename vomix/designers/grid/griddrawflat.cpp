/*
 * Handles the geometry of a four-cornered item: building it from two points, mapping it to pixels,
 * hit testing, mirroring, guides and dragging. Corners run top left, top right, bottom right,
 * bottom left, and handle numbers follow that order. A handle found by hitTest is passed to drag,
 * which computes new points from the saved ones, so these must be saved before a drag starts.
 */
#include "griddrawflat.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

// Sorts x and y separately, so any two opposite corners will do: (0.6,0.1) and (0.2,0.5) give
// (0.2,0.1), (0.6,0.1), (0.6,0.5), (0.2,0.5).
QList<QPointF> GridDrawFlat::cornersOf(const QPointF &a, const QPointF &b)
{
    const double left = std::min(a.x(), b.x());
    const double right = std::max(a.x(), b.x());
    const double top = std::min(a.y(), b.y());
    const double bottom = std::max(a.y(), b.y());
    return {QPointF(left, top), QPointF(right, top), QPointF(right, bottom), QPointF(left, bottom)};
}

bool GridDrawFlat::addPoint(const QPointF &p)
{
    setLastPoint(p);
    if (m_points.size() == 2)
        m_points = cornersOf(m_points.at(0), m_points.at(1));
    return true;
}

QVector<QPoint> GridDrawFlat::toPixels(const QRect &canvas, bool useSaved) const
{
    const QList<QPointF> &source = useSaved ? m_savedPoints : m_points;
    QVector<QPoint> pixels;
    // An outline still held as two points is expanded here too, so callers get four corners for
    // it; other sizes pass through unchanged.
    const QList<QPointF> points = source.size() == 2 ? cornersOf(source.at(0), source.at(1)) : source;
    for (const QPointF &p : points)
        pixels << pixel(canvas, p);
    return pixels;
}

namespace {
QPoint edgeMiddle(const QPoint &a, const QPoint &b)
{
    return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}
} // namespace

void GridDrawFlat::paintHandles(QPainter *painter, const QRect &canvas, bool)
{
    const QVector<QPoint> c = toPixels(canvas, false);
    for (int k = 0; k < c.size(); ++k) {
        drawHandle(painter, c.at(k));
        if (c.size() == 4)
            drawHandle(painter, edgeMiddle(c.at(k), c.at((k + 1) % 4)));
    }
}

int GridDrawFlat::hitTest(const QRect &canvas, const QPoint &p)
{
    const QVector<QPoint> c = toPixels(canvas, false);
    if (c.size() != 4)
        return 0;
    int hit = 0;
    for (int k = 0; k < 4; ++k) {
        // Corner k is handle 2 + 2k and the middle of the edge after it 3 + 2k. The middle is
        // tested first, and a later k overwrites an earlier hit, so overlapping handles resolve to
        // the last match.
        if (nearPoint(p, edgeMiddle(c.at(k), c.at((k + 1) % 4))))
            hit = 3 + 2 * k;
        else if (nearPoint(p, c.at(k)))
            hit = 2 + 2 * k;
    }
    if (hit)
        return hit;
    return QPolygon(c).containsPoint(p, Qt::OddEvenFill) ? 1 : 0;
}

void GridDrawFlat::mirrorHorizontal(const QRectF &frame)
{
    GridDraw::mirrorHorizontal(frame);
    if (m_points.size() == 4) {
        // Mirroring exchanges left and right, so the pairs are swapped to keep the top left corner
        // first, as handle numbers and corner drags expect.
        m_points.swapItemsAt(0, 1);
        m_points.swapItemsAt(2, 3);
    }
}

void GridDrawFlat::mirrorVertical(const QRectF &frame)
{
    GridDraw::mirrorVertical(frame);
    if (m_points.size() == 4) {
        m_points.swapItemsAt(0, 3);
        m_points.swapItemsAt(1, 2);
    }
}

void GridDrawFlat::collectGuideX(const QRect &canvas, QList<int> &xs)
{
    const QRectF box = boundingRect();
    const double w = canvas.width();
    // Adding 0.5 before the cut rounds to the nearest pixel, as pixel() does: with canvas left 10,
    // width 200 and x 0.25 this is 10 + int(50.5) = 60.
    const int left = canvas.left() + int(w * box.x() + 0.5);
    const int right = canvas.left() + int(w * (box.x() + box.width()) + 0.5);
    for (int x : {left, (left + right) / 2, right}) {
        if (!xs.contains(x))
            xs << x;
    }
}

void GridDrawFlat::collectGuideY(const QRect &canvas, QList<int> &ys)
{
    const QRectF box = boundingRect();
    const double h = canvas.height();
    const int top = canvas.top() + int(h * box.y() + 0.5);
    const int bottom = canvas.top() + int(h * (box.y() + box.height()) + 0.5);
    for (int y : {top, (top + bottom) / 2, bottom}) {
        if (!ys.contains(y))
            ys << y;
    }
}

void GridDrawFlat::collectCorners(const QRect &canvas, QList<QPoint> &corners)
{
    for (const QPoint &c : toPixels(canvas, false)) {
        if (!corners.contains(c))
            corners << c;
    }
}

bool GridDrawFlat::liesIn(const QRectF &r)
{
    // The midpoint of a diagonal decides, so an item may stick out of r and still count as inside.
    if (m_points.size() == 4)
        return r.contains((m_points.at(0) + m_points.at(2)) / 2);
    return GridDraw::liesIn(r);
}

void GridDrawFlat::drag(int handle, const QPointF &delta, const QSize &canvas)
{
    if (handle == 1) {
        GridDraw::drag(handle, delta, canvas);
        return;
    }
    // Working from the saved points keeps repeated calls from adding up; delta is the whole
    // movement since they were saved.
    const QList<QPointF> s = m_savedPoints;
    recordValue(QStringLiteral("select_area"), outlineText(s));
    if (s.size() != 4 || m_points.size() != 4 || handle < 2 || handle > 9)
        return;
    if (handle % 2 == 1) {
        // Handle 5 gives k 1 and k2 2, the right edge; handle 9 gives 3 and wraps to 0, the left
        // edge.
        const int k = (handle - 2) / 2;
        const int k2 = (k + 1) % 4;
        const QPointF p = s.at(k);
        const QPointF q = s.at(k2);
        QPointF offset;
        if (std::fabs(p.x() - q.x()) < 1e-7) {
            offset = QPointF(delta.x(), 0);
        } else if (std::fabs(p.y() - q.y()) < 1e-7) {
            offset = QPointF(0, delta.y());
        } else {
            // A slanted edge moves along its own normal.
            const QPointF edge = q - p;
            // Length cannot be zero, since the branches above took every edge whose x or y
            // difference is tiny. For edge (3,4) the normal is (-0.8,0.6), and delta (1,0) becomes
            // the offset (0.64,-0.48).
            const double length = std::hypot(edge.x(), edge.y());
            const QPointF normal(-edge.y() / length, edge.x() / length);
            offset = normal * (delta.x() * normal.x() + delta.y() * normal.y());
        }
        m_points = s;
        m_points[k] = s.at(k) + offset;
        m_points[k2] = s.at(k2) + offset;
        return;
    }
    const int c = handle / 2 - 1;
    const double x0 = s.at(0).x();
    const double y0 = s.at(0).y();
    const double w = s.at(2).x() - x0;
    const double h0 = s.at(2).y() - y0;
    // Both sizes are divisors below, so a flat outline keeps its points.
    if (std::fabs(w) < 1e-12 || std::fabs(h0) < 1e-12)
        return;
    double w1 = w;
    double h1 = h0;
    switch (c) {
    case 0: w1 = w - delta.x(); h1 = h0 - delta.y(); break;
    case 1: w1 = w + delta.x(); h1 = h0 - delta.y(); break;
    case 2: w1 = w + delta.x(); h1 = h0 + delta.y(); break;
    default: w1 = w - delta.x(); h1 = h0 + delta.y(); break;
    }
    double nw = w1;
    // Keeps the proportions by taking the smaller of the two scales. From 0.4 by 0.2, a wanted 0.5
    // by 0.3 scales by 1.25 and 1.5, so the result is 0.5 by 0.25.
    double nh = w1 * h0 / w;
    if (h1 * w <= w1 * h0) {
        nw = h1 * w / h0;
        nh = h1;
    }
    // The corner opposite the dragged one stays put, so the top left shifts by the size change on
    // each side being dragged.
    QPointF topLeft;
    switch (c) {
    case 0: topLeft = QPointF(x0 + w - nw, y0 + h0 - nh); break;
    case 1: topLeft = QPointF(x0, y0 + h0 - nh); break;
    case 2: topLeft = QPointF(x0, y0); break;
    default: topLeft = QPointF(x0 + w - nw, y0); break;
    }
    m_points = {topLeft, QPointF(topLeft.x() + nw, topLeft.y()), QPointF(topLeft.x() + nw, topLeft.y() + nh),
                QPointF(topLeft.x(), topLeft.y() + nh)};
}
