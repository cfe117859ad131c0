/*
 * Cuts and warps pictures, and reduces outlines to four corners. The reduction runs in
 * orderOutlinePoints: convexHull drops dents and points along straight sides, the longest hull
 * edges stand for the sides, neighbouring sides are extended until they meet, and sortPointsByY
 * puts the corners in a fixed order. Masking goes to the engine plugin, while warping is done here
 * with QPainter.
 */
#include "outlinegeometry.h"

#include "largeimage.h"
#include "outlineengine.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QPointF kParallel(-2000, -2000);

struct Line
{
    double a;
    double b;
    double c;
};

// A sloped line is stored as slope * x - y + c = 0. Equal x values, where the slope would divide
// by zero, give x - x1 = 0 instead.
Line lineThrough(const QPointF &p1, const QPointF &p2)
{
    if (p1.x() != p2.x()) {
        const double a = (p1.y() - p2.y()) / (p1.x() - p2.x());
        return Line{a, -1, p2.y() - p2.x() * a};
    }
    return Line{1, 0, -p1.x()};
}

int indexOf(const QList<QPointF> &points, const QPointF &p)
{
    for (int i = 0; i < points.size(); ++i)
        if (points.at(i) == p) // Qt's fuzzy point equality
            return i;
    return -1;
}

float cross(const QPointF &o, const QPointF &b, const QPointF &i)
{
    return float((b.y() - o.y()) * (i.x() - o.x()) - (i.y() - o.y()) * (b.x() - o.x()));
}

double distance(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}

} // namespace

QImage maskImageByOutline(const QImage &image, const QList<QPointF> &outline, bool polygon)
{
    if (image.isNull())
        return image;
    if (const OutlineEngine *engine = OutlineEngine::instance())
        return engine->maskImageByOutline(image, outline, polygon);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The picture's corners go to points 0 to 3 in the order top-left, top-right, bottom-right,
// bottom-left, so the list must run the same way or the picture comes out turned or mirrored.
QImage warpImageToQuad(const QImage &image, const QList<QPointF> &points, bool usePoints)
{
    if (points.size() <= 2 || image.isNull())
        return image.copy();

    double minX = points.first().x();
    double minY = points.first().y();
    double maxX = minX;
    double maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    const double W = maxX - minX;
    const double H = maxY - minY;

    QPolygonF target;
    if (usePoints && points.size() == 4) {
        // The result starts at the bounding box: with its corner at (10, 20), the point (110, 30)
        // becomes (100, 10).
        for (const QPointF &p : points)
            target << p - QPointF(minX, minY);
    } else {
        target << QPointF(0, 0) << QPointF(W, 0) << QPointF(W, H) << QPointF(0, H);
    }
    QPolygonF source;
    source << QPointF(0, 0) << QPointF(image.width(), 0) << QPointF(image.width(), image.height())
           << QPointF(0, image.height());

    QTransform transform;
    if (!QTransform::quadToQuad(source, target, transform))
        return image.copy();

    // an area of a room picture runs to megabytes
    QImage result = LargeImage::make(QSize(int(W), int(H)), QImage::Format_ARGB32);
    // LargeImage leaves its pixels unset, and those outside the quadrilateral are not painted
    // below.
    result.fill(QColor(0, 0, 0, 0));
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(transform);
    painter.drawImage(0, 0, image);
    painter.end();
    return result;
}

double lineAngle(const QPointF &p1, const QPointF &p2)
{
    return QLineF(p1, p2).angle();
}

QPointF lineIntersection(const QPointF &a1, const QPointF &a2, const QPointF &b1, const QPointF &b2)
{
    const Line la = lineThrough(a1, a2);
    const Line lb = lineThrough(b1, b2);
    const double det = lb.a * la.b - lb.b * la.a;
    if (det == 0)
        return kParallel;
    const double y = (lb.c * la.a - lb.a * la.c) / det;
    // With the first line level, x has to come from the second; a nonzero det then means that lb.a
    // is not zero.
    const double x = la.a == 0 ? -(y * lb.b + lb.c) / lb.a : -(y * la.b + la.c) / la.a;
    return QPointF(x, y);
}

QList<QPointF> convexHull(const QList<QPointF> &input)
{
    if (input.size() < 3)
        return input;
    QList<QPointF> p = input;
    // The topmost point, leftmost of equals, is surely on the hull, and the others lie within half
    // a turn around it, so cross can order them by angle.
    int pivot = 0;
    for (int i = 1; i < p.size(); ++i) {
        if (p.at(i).y() < p.at(pivot).y() || (p.at(i).y() == p.at(pivot).y() && p.at(i).x() < p.at(pivot).x()))
            pivot = i;
    }
    p.swapItemsAt(0, pivot);
    const QPointF o = p.at(0);

    for (int k = 0; k < p.size() - 1; ++k) {
        int best = k;
        for (int i = k + 1; i < p.size(); ++i) {
            const float c = cross(o, p.at(best), p.at(i));
            // Smaller angles come first, and nearer points first on the same ray. The pivot stays
            // at index 0, since its cross is 0 and no distance is below its own.
            if (c > 0 || (c == 0 && distance(o, p.at(i)) < distance(o, p.at(best))))
                best = i;
        }
        p.swapItemsAt(k, best);
    }

    QList<QPointF> hull{p.at(0), p.at(1), p.at(2)};
    // Starts with the third point although the hull already holds it: its cross product with
    // itself is 0, so it is popped, the second point is tested, and it is appended again.
    for (int i = 2; i < p.size(); ++i) {
        const QPointF &q = p.at(i);
        while (hull.size() > 1) {
            const QPointF &l = hull.at(hull.size() - 2);
            const QPointF &m = hull.last();
            // Zero is no turn either: of (0, 0), (5, 0), (10, 0) the middle point goes.
            if (float((m.y() - l.y()) * (q.x() - l.x()) - (q.y() - l.y()) * (m.x() - l.x())) >= 0)
                hull.removeLast();
            else
                break;
        }
        hull.append(q);
    }
    return hull;
}

// An empty list gives -1. orderOutlinePoints passes the shortest length as the limit, finds
// nothing below it and so gets the last index.
int indexOfNextShorter(const QList<double> &lengths, double limit)
{
    int found = -1;
    for (int i = 0; i < lengths.size(); ++i) {
        if (lengths.at(i) < limit && (found < 0 || lengths.at(i) > lengths.at(found)))
            found = i;
    }
    return found >= 0 ? found : lengths.size() - 1;
}

QList<QPointF> sortPointsByY(const QList<QPointF> &points)
{
    if (points.size() != 4)
        return points;
    QList<QPointF> byY = points;
    QList<QPointF> byX = points;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3 - i; ++j) {
            if (byY.at(j + 1).y() < byY.at(j).y())
                byY.swapItemsAt(j, j + 1);
            if (byX.at(j + 1).x() < byX.at(j).x())
                byX.swapItemsAt(j, j + 1);
        }
    }
    const auto isTop = [&byY](const QPointF &p) { return p == byY.at(0) || p == byY.at(1); };
    const QPointF start = isTop(byX.at(0)) ? byX.at(0) : byX.at(1);

    const int at = indexOf(points, start);
    QList<QPointF> result;
    for (int i = 0; i < 4; ++i)
        result << points.at((at + i) % 4);
    // The second corner must be the other top one. If it is not, the list ran the other way round,
    // and the swap reverses it: (0, 0), (0, 10), (10, 10), (10, 0) becomes (0, 0), (10, 0), (10,
    // 10), (0, 10).
    if (!isTop(result.at(1)))
        result.swapItemsAt(1, 3);
    return result;
}

QList<QPointF> orderOutlinePoints(const QList<QPointF> &outline)
{
    if (outline.size() < 3)
        return outline;
    const QList<QPointF> hull = convexHull(outline);
    const int n = hull.size();

    QList<double> lengths;
    // Rounding to float lets sides that differ only by calculation noise tie, and hull order then
    // decides.
    for (int k = 0; k < n - 1; ++k)
        lengths << double(float(distance(hull.at(k), hull.at(k + 1))));
    lengths << double(float(distance(hull.at(0), hull.at(n - 1))));

    struct Edge
    {
        QPointF start;
        QPointF end;
    };
    const auto edgeAt = [&hull, n](int v) { return Edge{hull.at(v), v == n - 1 ? hull.at(0) : hull.at(v + 1)}; };

    // The four longest edges, longest first (the first of equals first).
    // Edges of equal length are each taken once, so that a rectangle gives
    // its own four sides rather than one side twice.
    QList<int> order;
    for (int k = 0; k < lengths.size(); ++k)
        order << k;
    std::stable_sort(order.begin(), order.end(), [&lengths](int a, int b) { return lengths.at(a) > lengths.at(b); });
    QList<Edge> edges;
    for (int e = 0; e < 4; ++e) {
        // A triangle has only three edges: the next shorter one comes again.
        const int v = e < order.size() ? order.at(e) : indexOfNextShorter(lengths, lengths.at(order.last()));
        edges << edgeAt(v);
    }

    // Back into hull order, so that neighbouring entries are neighbouring sides.
    for (int k = 0; k < 3; ++k) {
        int best = k;
        for (int i = k + 1; i < 4; ++i)
            if (indexOf(hull, edges.at(i).start) < indexOf(hull, edges.at(best).start))
                best = i;
        edges.swapItemsAt(k, best);
    }

    // Where a shorter edge was left out between two sides, their lines are extended: (0, 0)-(90,
    // 0) and (100, 10)-(100, 50) give (100, 0), the corner that was cut off.
    const auto corner = [](const Edge &first, const Edge &second) {
        if (first.end == second.start)
            return first.end;
        return lineIntersection(first.start, first.end, second.start, second.end);
    };
    QList<QPointF> corners{corner(edges.at(3), edges.at(0)), corner(edges.at(0), edges.at(1)),
                           corner(edges.at(1), edges.at(2)), corner(edges.at(2), edges.at(3))};
    return sortPointsByY(corners);
}
