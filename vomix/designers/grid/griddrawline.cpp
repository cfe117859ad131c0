/*
 * Fills a polygon with its part picture by drawing one very wide line through the middle of the
 * bounding box, clipped to the polygon. The longer side of the box decides the direction, and the
 * picture is turned and scaled to match. Without a part the plain polygon is drawn.
 */
#include "griddrawline.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

// The pen's pattern starts at the line: halves exchanged, the picture runs
// on across the middle of the pen.
QImage swapLeftRight(const QImage &picture)
{
    const int half = picture.width() / 2;
    QImage swapped(picture.size(), QImage::Format_ARGB32_Premultiplied);
    swapped.fill(Qt::transparent);
    QPainter p(&swapped);
    // The right part takes the remainder, so odd widths lose nothing: of 5 columns the last 3 go
    // first and the first 2 follow at x 3.
    p.drawImage(0, 0, picture, half, 0, picture.width() - half, picture.height());
    p.drawImage(picture.width() - half, 0, picture, 0, 0, half, picture.height());
    return swapped;
}

QImage swapTopBottom(const QImage &picture)
{
    const int half = picture.height() / 2;
    QImage swapped(picture.size(), QImage::Format_ARGB32_Premultiplied);
    swapped.fill(Qt::transparent);
    QPainter p(&swapped);
    p.drawImage(0, 0, picture, 0, half, picture.width(), picture.height() - half);
    p.drawImage(0, picture.height() - half, picture, 0, 0, picture.width(), half);
    return swapped;
}

} // namespace

bool GridDrawLine::fromMap(const QVariantMap &map)
{
    const bool named = GridDrawPolygon::fromMap(map);
    m_storedTypeEx = 5;
    return named;
}

void GridDrawLine::paint(QPainter *painter, const QRect &canvas, bool useSaved)
{
    if (m_bomId <= 0) {
        GridDrawPolygon::paint(painter, canvas, useSaved);
        return;
    }
    const QVector<QPoint> vertices = toPixels(canvas, useSaved);
    if (vertices.isEmpty())
        return;
    int minX = 9999999, minY = 9999999, maxX = -9999999, maxY = -9999999;
    for (const QPoint &p : vertices) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    const int w = maxX - minX;
    const int h = maxY - minY;
    QImage picture = partImage();
    // Without a loadable picture the bar shows nothing of its part.
    if (picture.isNull() || w <= 0 || h <= 0)
        return;
    QPainterPath clip;
    clip.addPolygon(QPolygonF(QPolygon(vertices)));
    // Set before save(), so restore() does not remove it; the last line of the method switches it
    // off.
    painter->setClipPath(clip, Qt::ReplaceClip);
    painter->save();
    if (w < h) {
        if (picture.height() < picture.width())
            picture = picture.transformed(QTransform().rotate(90));
        // The brush starts at the pen's centre line, so without the exchange the picture's edge
        // would show in the middle of the bar.
        picture = swapLeftRight(picture.scaledToWidth(w));
        // A box 40 wide and 300 high gets a pen of 40 and a line of 300. The square caps reach
        // past both ends, where the clip cuts them off.
        painter->setPen(QPen(QBrush(picture), w, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->translate((minX + maxX) / 2.0, minY);
        painter->drawLine(QPointF(0, 0), QPointF(0, h));
    } else {
        if (picture.width() < picture.height())
            picture = picture.transformed(QTransform().rotate(90));
        picture = swapTopBottom(picture.scaledToHeight(h));
        painter->setPen(QPen(QBrush(picture), h, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->translate(minX, (minY + maxY) / 2.0);
        painter->drawLine(QPointF(0, 0), QPointF(w, 0));
    }
    painter->restore();
    painter->setClipping(false);
}
