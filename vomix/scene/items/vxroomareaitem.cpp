/*
 * Turns the outline of one room area into a placed picture: doors warped into an opening, or a
 * piece cut out of the room. setAreaData() scales the outlines to pixels, positions the item and
 * calls render(), which gathers the inputs on the item's thread and hands doRender() to the pool.
 * From there the static functions work on that argument alone, and renderDone() takes the picture
 * back through the watcher. The setters change one value and render again from the kept texture.
 */
#include "vxroomareaitem.h"

#include "largeimage.h"
#include "outlinegeometry.h"
#include "outlinetext.h"
#include "renderpool.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QGraphicsSceneMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

// Sliding door patterns by leaf count: the order the leaves are drawn in,
// and the leaves that each overlap their left neighbour.
QStringList slidingPatterns(int leaves)
{
    // In "312,2" leaf 3 is drawn first and leaf 2 last, so leaf 2 lies in front. The digits after
    // the comma must ascend and are compared with zero-based leaf numbers: 2 shifts the third leaf
    // and those right of it.
    switch (leaves) {
    case 2:
        return {"12,1", "21,1"};
    case 3:
        return {"312,2", "123,2", "123,1", "231,1", "213,12", "132,12", "123,12", "321,12"};
    case 4:
        return {"1423,13", "2314,13"};
    case 5:
        return {"15243,1234", "13524,1234"};
    default:
        return {};
    }
}

QImage mirroredByStyle(const QImage &image, int style)
{
    // 0 flips left to right, 2 top to bottom, 3 both ways; other values, 1 among them, leave the
    // door as it is.
    switch (style) {
    case 0:
        return image.mirrored(true, false);
    case 2:
        return image.mirrored(false, true);
    case 3:
        return image.mirrored(true, true);
    default:
        return image;
    }
}

QList<QPointF> scaled(const QPolygonF &polygon, int width, int height)
{
    // Outlines are stored as fractions, so (0.25, 0.5) in a picture of 800 by 600 becomes (200,
    // 300).
    QList<QPointF> points;
    for (const QPointF &p : polygon)
        points << QPointF(p.x() * width, p.y() * height);
    return points;
}

QList<QPointF> moved(const QList<QPointF> &points, const QPointF &by)
{
    QList<QPointF> result;
    for (const QPointF &p : points)
        result << p - by;
    return result;
}

QImage canvas(int width, int height)
{
    // An empty size gives a null image, which callers must test for before they open a painter on
    // it.
    if (width <= 0 || height <= 0)
        return QImage();
    // a row of doors is often tens of megabytes, made for one render
    QImage image = LargeImage::make(QSize(width, height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

} // namespace

QPolygonF polygonFromString(const QString &text)
{
    return QPolygonF(OutlineText::readAllPoints(text).toVector());
}

VXRoomAreaItem::VXRoomAreaItem(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsPixmapItem(parent)
{
    setTransformationMode(Qt::SmoothTransformation);
    m_watcher = new QFutureWatcher<QImage>(this);
    // The watcher lives in the item's thread and signals there, so the direct call to renderDone()
    // may touch the pixmap.
    connect(m_watcher, &QFutureWatcher<QImage>::finished, this, &VXRoomAreaItem::renderDone, Qt::DirectConnection);
}

// The watcher goes with the item, but a running render does not need either: its lambda owns a
// copy of the argument.
VXRoomAreaItem::~VXRoomAreaItem() = default;

void VXRoomAreaItem::setAreaData(const QVariantMap &area, const QPixmap &texture, int width, int height)
{
    // Missing keys read as 0, which the render takes as one door for the counts and as the first
    // pattern for the overlap.
    m_doorCount = area.value(QStringLiteral("door_count")).toInt();
    m_doorVCount = area.value(QStringLiteral("door_vcount")).toInt();
    m_overlap = area.value(QStringLiteral("overlap")).toInt();
    m_turnOver = area.value(QStringLiteral("turn_over")).toInt();
    m_vmirror = area.value(QStringLiteral("vmirror")).toInt();
    m_doorHsType = area.value(QStringLiteral("door_hstype")).toInt();
    m_doorVsType = area.value(QStringLiteral("door_vstype")).toInt();
    m_areaId = area.value(QStringLiteral("area_id")).toString();
    this->texture = texture;
    setFlag(ItemIsSelectable);

    const QString kind = area.value(QStringLiteral("area_type")).toString();
    if (kind == QLatin1String("normal")) {
        m_areaType = 0;
    } else if (kind == QLatin1String("mask")) {
        // Doors and masks are children of the same room item; the high z keeps a mask in front of
        // the doors whatever order they were created in.
        setZValue(1000);
        m_areaType = 1;
    }

    const QPolygonF outline = polygonFromString(area.value(QStringLiteral("select_area")).toString());
    const QPolygonF bounding = polygonFromString(area.value(QStringLiteral("bounding")).toString());

    const QVariant inner = area.value(QStringLiteral("inner_polygon"));
    if (inner.isValid()) {
        const QString innerText = inner.toMap().value(QStringLiteral("select_area")).toString();
        m_innerPoints << scaled(polygonFromString(innerText), width, height);
    }

    // A warp needs the four corners; fewer than four points is no quadrilateral.
    m_boundPoints.clear();
    if (bounding.size() >= 4)
        m_boundPoints = sortPointsByY(scaled(bounding, width, height));

    // Without an outline nothing is rendered, so isRendering() stays false on a new item and the
    // room does not wait for it.
    if (outline.isEmpty()) {
        qDebug() << "[VXRoomAreaItem::setAreaData] area polygon is empty!";
        return;
    }

    m_selectPoints = scaled(outline, width, height);
    // Short outlines are put into ring order so that their edges do not cross. Masks and outlines
    // of seven points or more keep their given order, since sorting by angle could change a
    // concave shape.
    if (kind != QLatin1String("mask") && m_selectPoints.size() < 7)
        sortPointsAroundCentre(m_selectPoints);

    // With a bounding the item sits at the bounding's corner, not the outline's, because
    // warpToArea() builds its picture from that same corner.
    const QRectF place = QPolygonF(QVector<QPointF>::fromList(m_boundPoints.isEmpty() ? m_selectPoints : m_boundPoints))
                             .boundingRect();
    setPos(place.topLeft());
    render(texture);
}

void VXRoomAreaItem::render(const QPixmap &texture)
{
    RoomAreaRenderArg arg;
    // The conversion happens here because the pool must not touch a pixmap. The member texture is
    // not updated by this call; a caller that wants later setters to use the new picture has to
    // store it as well.
    arg.texture = texture.toImage();
    // Only a mask reads the room picture.
    if (m_areaType == 1 && parentItem()) {
        if (auto *room = dynamic_cast<QGraphicsPixmapItem *>(parentItem()))
            arg.background = room->pixmap().toImage();
    }
    arg.selectArea = m_selectPoints;
    arg.innerPolygon = m_innerPoints;
    arg.bounding = m_boundPoints;
    arg.areaType = m_areaType;
    arg.doorCount = m_doorCount;
    arg.doorVCount = m_doorVCount;
    arg.overlap = m_overlap;
    arg.vmirror = m_vmirror;
    arg.turnOver = m_turnOver;
    arg.doorHsType = m_doorHsType;
    arg.doorVsType = m_doorVsType;

    // The areas of a room render side by side, the costliest first: a row
    // of doors paints about its doors' pixels, so the grid of leaves left to
    // the end would keep the others waiting with a core idle.
    const QRectF box = QPolygonF(QVector<QPointF>::fromList(m_selectPoints)).boundingRect();
    // An outline box of 200 by 400 with three doors in a row weighs 80000 * 3 = 240000. The 64-bit
    // casts come before the products so that they do not overflow an int.
    qint64 weight = qint64(box.width()) * qint64(box.height());
    if (m_areaType == 0)
        weight *= qint64(std::max(m_doorCount, 1)) * std::max(m_doorVCount, 1);
    // A render still running is left to finish; the watcher follows only the new one.
    m_watcher->setFuture(RenderPool::run<QImage>([arg] { return doRender(arg); }, weight));
    // The watcher reports through the event loop, so the flag is up before renderDone() can lower
    // it, even if the pool is already done.
    m_rendering = true;
}

void VXRoomAreaItem::renderDone()
{
    // A render that had nothing to draw returns a null image, and the area then shows no picture.
    QImage picture = m_watcher->future().result();
    setPixmap(QPixmap::fromImage(std::move(picture), Qt::NoOpaqueDetection));
    update();
    // The flag must fall before the signal: the room's directly connected slot asks isRendering()
    // of its areas, and this one would otherwise still count as busy.
    m_rendering = false;
    emit renderFinished();
}

void VXRoomAreaItem::setDoorCount(int value)
{
    // Each setter starts a render at once. When several are called in a row, only the last render
    // reaches the item, and it carries all the new values.
    m_doorCount = value;
    render(texture);
}

void VXRoomAreaItem::setDoorVCount(int value)
{
    m_doorVCount = value;
    render(texture);
}

void VXRoomAreaItem::setOverlap(int value)
{
    // An index into the sliding patterns for the current door count. A value outside them is
    // accepted and gives plain doors side by side.
    m_overlap = value;
    render(texture);
}

void VXRoomAreaItem::setTurnOver(int value)
{
    m_turnOver = value;
    render(texture);
}

void VXRoomAreaItem::setVMirror(int value)
{
    m_vmirror = value;
    render(texture);
}

void VXRoomAreaItem::setDoorHsType(int value)
{
    m_doorHsType = value;
    render(texture);
}

void VXRoomAreaItem::setDoorVsType(int value)
{
    m_doorVsType = value;
    render(texture);
}

void VXRoomAreaItem::sortPointsAroundCentre(QList<QPointF> &points)
{
    const int n = points.size();
    if (n == 0)
        return;
    double sumX = 0;
    double sumY = 0;
    for (const QPointF &p : points) {
        sumX += p.x();
        sumY += p.y();
    }
    // The corners (100,100), (300,100), (100,300), (300,300) have the centre (200,200). The last
    // two give a cross product of -20000 and change places, which leaves a ring running clockwise
    // on the screen.
    const int cx = int(sumX) / n;
    const int cy = int(sumY) / n;

    // True means that a belongs after b. The sign of the cross product tells which way the turn
    // from a to b goes around the centre; on a tie the nearer point comes first.
    const auto swapNeeded = [cx, cy](const QPointF &a, const QPointF &b) {
        if (a.x() >= 0 && b.x() < 0)
            return true;
        if (a.x() == 0 && b.x() == 0)
            return a.y() > b.y();
        const int d = int((a.x() - cx) * (b.y() - cy) - (b.x() - cx) * (a.y() - cy));
        if (d < 0)
            return true;
        if (d > 0)
            return false;
        const int da = int((a.x() - cx) * (a.x() - cx) + (a.y() - cy) * (a.y() - cy));
        const int db = int((b.x() - cx) * (b.x() - cx) + (b.y() - cy) * (b.y() - cy));
        return da > db;
    };
    // The number of passes is fixed, so the loop ends whatever the comparison answers. Turning
    // direction is no consistent order over a full circle, which std::sort would require.
    for (int i = 0; i < n - 1; ++i) {
        for (int j = 0; j < n - i - 1; ++j) {
            if (swapNeeded(points.at(j), points.at(j + 1)))
                points.swapItemsAt(j, j + 1);
        }
    }
}

void VXRoomAreaItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QStyleOptionGraphicsItem plain(*option);
    // Without the selected state the base class leaves out its dashed rectangle, and the red
    // outline takes its place.
    plain.state &= ~QStyle::State_Selected;
    QGraphicsPixmapItem::paint(painter, &plain, widget);
    if (isSelected())
        drawSelectedOutline(painter);
}

void VXRoomAreaItem::drawSelectedOutline(QPainter *painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPolygonF outline(QVector<QPointF>::fromList(m_selectPoints));
    // The points are in room pixels but the painter works in item coordinates, so the outline is
    // moved to start at the origin.
    const QPolygonF local = outline.translated(-outline.boundingRect().topLeft());
    QPen pen(Qt::red);
    pen.setWidth(5);
    painter->setPen(pen);
    painter->drawPolygon(local, Qt::OddEvenFill);
    painter->restore();
}

void VXRoomAreaItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The base handler goes first because it changes the selection that the repaint then shows.
    // The id in the signal is the one VXRoomItem::renderAreas() stores.
    QGraphicsPixmapItem::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        update();
        emit clicked(productId);
    }
}

QImage VXRoomAreaItem::doRender(RoomAreaRenderArg arg)
{
    // An area type other than 0 or 1 leaves the picture null.
    QImage picture;
    if (arg.areaType == 0)
        picture = normalRender(arg);
    else if (arg.areaType == 1)
        picture = maskRender(arg);
    // In the pixmap's own format the GUI thread takes it over without a
    // conversion; large areas would otherwise stall it.
    if (!picture.isNull() && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = std::move(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

QImage VXRoomAreaItem::normalRender(RoomAreaRenderArg arg)
{
    if (arg.selectArea.isEmpty() || arg.texture.isNull())
        return QImage();
    const int n = std::max(arg.doorCount, 1);
    const int m = std::max(arg.doorVCount, 1);

    const QSize box = QPolygonF(QVector<QPointF>::fromList(arg.selectArea)).boundingRect().size().toSize();
    // The aspect ratio is kept, so the leaf can be smaller than the box: a texture of 200 by 100
    // in a box of 400 by 400 gives a leaf of 400 by 200.
    const QImage leaf = arg.texture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int W = leaf.width();
    const int H = leaf.height();

    if (n == 1 && m == 1)
        return warpToArea(leaf.mirrored(arg.turnOver != 0, arg.vmirror != 0), arg);

    QString pattern;
    // Only a single row of two to five doors can slide. Overlap 0 is already a pattern, so such a
    // row slides by default; an index past the list falls through to the grid.
    if (m == 1 && n >= 2 && n <= 5 && arg.overlap >= 0) {
        const QStringList patterns = slidingPatterns(n);
        if (arg.overlap < patterns.size())
            pattern = patterns.at(arg.overlap);
    }

    QImage doors;
    if (!pattern.isEmpty()) {
        const QString order = pattern.section(QLatin1Char(','), 0, 0);
        const QString overlaps = pattern.section(QLatin1Char(','), 1, 1);
        const int s = W / 10;
        const int t = W / 20;
        // For three leaves of width 200 and "312,2", s is 20 and the row is 600 - 20 = 580 wide.
        // Leaf 3 moves from 400 to 380 and ends exactly at 580, while leaf 2 stays at 200.
        const int total = W * n - s * overlaps.size();
        doors = canvas(total, H);
        if (!doors.isNull()) {
            QPainter painter(&doors);
            prepare(painter);
            for (const QChar digit : order) {
                const int g = digit.digitValue() - 1;
                int x = W * g;
                // Each overlap at or left of this leaf pulls it back by s; the ascending digits
                // allow the loop to stop at the first larger one.
                for (int i = 0; i < overlaps.size() && i < n; ++i) {
                    if (overlaps.at(i).digitValue() > g)
                        break;
                    x -= s;
                }
                QImage door = leaf;
                if (x != 0 && g % 2 == 1)
                    door = mirroredByStyle(door, arg.doorHsType);
                painter.drawImage(x, 0, door);
                painter.setPen(Qt::transparent);
                const QColor shade(40, 40, 40, 255);
                // The shades lie outside the leaf's own edges and darken neighbours already drawn,
                // so the leaf seems to stand in front. Leaf 2 in the example shades 190 to 200 on
                // leaf 1 and 400 to 410 on leaf 3. The ends of the row get none.
                if (x > 0) {
                    QLinearGradient gradient(x - t, 0, x, 0);
                    gradient.setColorAt(0, Qt::transparent);
                    gradient.setColorAt(1, shade);
                    painter.fillRect(QRect(QPoint(x - t, 0), QPoint(x, H)), gradient);
                }
                if (x + W < total) {
                    QLinearGradient gradient(x + W, 0, x + W + t, 0);
                    gradient.setColorAt(0, shade);
                    gradient.setColorAt(1, Qt::transparent);
                    painter.fillRect(QRect(QPoint(x + W, 0), QPoint(x + W + t, H)), gradient);
                }
            }
        }
    } else {
        int cellW = W;
        int cellH = H;
        // Up to five doors each way keep the full leaf size; beyond that all cells share one
        // leaf's space. A leaf of 200 by 400 with 6 by 2 doors gives cells of 33 by 200. More
        // doors than pixels makes the cell size 0 and ends in a null canvas.
        if (n > 5 || m > 5) {
            cellW = W / n;
            cellH = H / m;
        }
        doors = canvas(cellW * n, cellH * m);
        if (!doors.isNull()) {
            QPainter painter(&doors);
            prepare(painter);
            for (int r = 0; r < m; ++r) {
                for (int c = 0; c < n; ++c) {
                    QImage door = arg.texture;
                    // The two flips add up: with both styles 0, a door in an odd row and an odd
                    // column is mirrored twice and looks like the first one.
                    if (c % 2 == 1)
                        door = mirroredByStyle(door, arg.doorHsType);
                    if (r % 2 == 1 && arg.doorVsType == 0)
                        door = door.mirrored(true, false);
                    door = door.scaled(cellW, cellH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                    // The scaled door may be narrower or lower than its cell; drawing into the
                    // cell's rectangle stretches it to fill.
                    painter.drawImage(QRect(c * cellW, r * cellH, cellW, cellH), door);
                }
            }
        }
    }

    if (doors.isNull()) {
        qDebug() << "[VXRoomAreaItem::normalRender:imgBackPixmap is NULL|RETURN]";
        return QImage();
    }
    // The flips apply to the finished row or grid, so they also reverse the order of the doors.
    return warpToArea(doors.mirrored(arg.turnOver != 0, arg.vmirror != 0), arg);
}

QImage VXRoomAreaItem::maskRender(RoomAreaRenderArg arg)
{
    const QRectF rect = QPolygonF(QVector<QPointF>::fromList(arg.selectArea)).boundingRect();
    const int x = int(rect.x());
    const int y = int(rect.y());
    const int w = int(rect.width());
    const int h = int(rect.height());
    // Without a room picture the copy is null, the canvas has no size and the mask ends as a null
    // image.
    const QImage piece = arg.background.copy(x, y, w, h);
    QImage result = canvas(piece.width(), piece.height());
    if (result.isNull())
        return result;

    const QPolygonF outline(QVector<QPointF>::fromList(moved(arg.selectArea, rect.topLeft())));
    const QPolygonF inner(QVector<QPointF>::fromList(moved(arg.innerPolygon, rect.topLeft())));
    QPainter painter(&result);
    QPainterPath clip;
    clip.addPolygon(outline);
    painter.setClipPath(clip, Qt::ReplaceClip);
    painter.drawImage(QRect(0, 0, w, h), piece);
    painter.setClipping(false);
    if (!inner.isEmpty()) {
        // Painting a transparent brush normally changes nothing. SourceOut replaces what is there,
        // so the inner outline becomes a hole through which the doors show.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOut);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(Qt::transparent));
        painter.drawPolygon(inner);
    }
    painter.end();
    return result;
}

QImage VXRoomAreaItem::warpToArea(QImage image, const RoomAreaRenderArg &arg)
{
    // Without a bounding the outline itself is the target of the warp and needs no clip. With one,
    // the doors take their perspective from the bounding and are then cut to the outline.
    const QList<QPointF> &points = arg.bounding.isEmpty() ? arg.selectArea : arg.bounding;
    const QImage warped = warpImageToQuad(image, points, true);
    if (arg.bounding.isEmpty())
        return warped;

    QImage result = canvas(warped.width(), warped.height());
    if (result.isNull())
        return result;
    const QPointF origin = QPolygonF(QVector<QPointF>::fromList(arg.bounding)).boundingRect().topLeft();
    QPainter painter(&result);
    prepare(painter);
    QPainterPath clip;
    // The clip is measured from the bounding's corner: with that corner at (100,50), an outline
    // point (120,80) lies at (20,30) in the picture.
    clip.addPolygon(QPolygonF(QVector<QPointF>::fromList(moved(arg.selectArea, origin))));
    painter.setClipPath(clip);
    painter.drawImage(0, 0, warped);
    painter.end();
    return result;
}
