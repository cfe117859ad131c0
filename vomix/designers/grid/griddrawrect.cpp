/*
 * Paints and edits a rectangle that may be tilted and may carry a part picture. Corners are stored
 * as canvas fractions, but turning is worked out in pixels, because the two fractions differ in
 * scale unless the canvas is square. Whether the rectangle is upright decides the menu, which
 * drags are accepted and what rotate() does. Pictures come from a cache shared by the rectangles
 * and guarded by one lock.
 */
#include "griddrawrect.h"

#include "bomlogic.h"
#include "modaldialog.h"

#include <QInputDialog>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QSet>
#include <QtMath>

#include <cmath>

namespace {

// The lock guards both containers, so hold it for every access to either.
struct RectPictureCache
{
    QMutex lock;
    QMap<int, QImage> pictures;
    // Parts without a record: looked up once, not at every paint.
    QSet<int> missing;
};

RectPictureCache &rectPictureCache()
{
    static RectPictureCache cache;
    return cache;
}

QPointF rectInPixels(const QPointF &p, int w, int h)
{
    return QPointF(p.x() * w, p.y() * h);
}

// Divides by both sizes, so callers must rule out zero first, as rotate() does.
QPointF rectInFractions(const QPointF &p, int w, int h)
{
    return QPointF(p.x() / w, p.y() / h);
}

} // namespace

void GridDrawRect::clearPictureCache()
{
    QMutexLocker lock(&rectPictureCache().lock);
    rectPictureCache().pictures.clear();
    // Parts noted as missing are forgotten too, so a record added since is found at the next
    // paint.
    rectPictureCache().missing.clear();
}

void GridDrawRect::paint(QPainter *painter, const QRect &canvas, bool useSaved)
{
    const QVector<QPoint> c = toPixels(canvas, useSaved);
    if (c.size() != 4)
        return;
    if (m_bomId <= 0) {
        painter->drawPolygon(QPolygon(c), Qt::OddEvenFill);
        return;
    }
    QImage picture = pictureImage();
    if (picture.isNull())
        return;
    // Mirroring has to come before the turn, since the two do not commute. m_rotate counts quarter
    // turns here: 3 means 270 degrees.
    if (m_horizontal || m_vertical)
        picture = picture.mirrored(m_horizontal, m_vertical);
    if (m_rotate > 0)
        picture = picture.transformed(QTransform().rotate(m_rotate * 90.0));
    const double dx = c.at(1).x() - c.at(0).x();
    const double dy = c.at(1).y() - c.at(0).y();
    // The top edge gives tilt and width: from (100,100) to (130,140) the angle is about 53 degrees
    // and the width 50. A vertical edge is handled apart to avoid dividing by zero.
    const double angle = dx != 0 ? qRadiansToDegrees(std::atan(dy / dx)) : (dy >= 0 ? 90.0 : -90.0);
    const double width = std::hypot(dx, dy);
    const double height = std::hypot(c.at(2).x() - c.at(1).x(), c.at(2).y() - c.at(1).y());
    painter->save();
    painter->translate(c.at(0));
    painter->rotate(angle);
    // The second point is inclusive, so a width of 50 spans 0 to 49.
    painter->drawImage(QRect(QPoint(0, 0), QPoint(int(width) - 1, int(height) - 1)), picture);
    painter->restore();
}

int GridDrawRect::menuCommands(int canvasWidth, int canvasHeight, QList<int> &codes)
{
    int added = GridDraw::menuCommands(canvasWidth, canvasHeight, codes);
    // An upright rectangle offers five codes and a tilted one only 18. The returned count must
    // follow what is appended.
    if (isUpright(canvasWidth, canvasHeight)) {
        codes << 14 << 15 << 16 << 17 << 13;
        added += 5;
    } else {
        codes << 18;
        ++added;
    }
    codes << 25;
    return added + 1;
}

void GridDrawRect::drag(int handle, const QPointF &delta, const QSize &canvas)
{
    // A tilted rectangle can be moved as a whole, but its corner and edge handles do nothing.
    if (handle == 1 || isUpright(canvas.width(), canvas.height()))
        GridDrawFlat::drag(handle, delta, canvas);
}

GridDraw *GridDrawRect::toGridItem()
{
    // Type 5 is the polyline bar, filled from a snapshot of this rectangle. It is returned as a
    // raw pointer that nothing here keeps or deletes.
    GridDraw *bar = createItem(5);
    bar->fromMap(snapshotMap());
    return bar;
}

int GridDrawRect::askSetsIndex()
{
    bool ok = false;
    const QStringList items{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const QString chosen = QInputDialog::getItem(ModalDialog::windowInUse(), QStringLiteral("设置"),
                                                 QStringLiteral("套图序号"), items,
                                                 qBound(0, m_setsIndex, items.size() - 1), false, &ok);
    return ok ? chosen.toInt() - 1 : -1;
}

void GridDrawRect::setSetsIndex(int index)
{
    recordValue(QStringLiteral("setsIndex"), m_setsIndex);
    m_setsIndex = index;
}

void GridDrawRect::applySets(const QList<int> &)
{
}

// Compares the x of the first and last corner in pixels. An unfinished rectangle with fewer than
// four corners does not count as upright.
bool GridDrawRect::isUpright(int canvasWidth, int canvasHeight) const
{
    Q_UNUSED(canvasHeight)
    return m_points.size() == 4
           && std::fabs(m_points.at(0).x() * canvasWidth - m_points.at(3).x() * canvasWidth) < 1e-6;
}

void GridDrawRect::rotate(int degrees, int canvasWidth, int canvasHeight)
{
    recordValue(QStringLiteral("select_area"), outlineText(m_points));
    if (m_points.size() != 4 || canvasWidth <= 0 || canvasHeight <= 0)
        return;
    const bool upright = isUpright(canvasWidth, canvasHeight);
    // An upright rectangle takes any angle, with 90 handled exactly by exchanging its sides. A
    // tilted one only reacts to 0, which sets it straight.
    if (upright && degrees == 90) {
        quarterTurn(canvasWidth, canvasHeight);
    } else if (upright) {
        const QPointF c0 = rectInPixels(m_points.at(0), canvasWidth, canvasHeight);
        const QPointF c2 = rectInPixels(m_points.at(2), canvasWidth, canvasHeight);
        const QPointF centre = (c0 + c2) / 2;
        const double hw = std::fabs(c2.x() - c0.x()) / 2;
        const double hh = std::fabs(c2.y() - c0.y()) / 2;
        const double theta = qDegreesToRadians(double(degrees));
        const QPointF offsets[4] = {QPointF(-hw, -hh), QPointF(hw, -hh), QPointF(hw, hh), QPointF(-hw, hh)};
        for (int i = 0; i < 4; ++i) {
            const QPointF &o = offsets[i];
            // Positive angles turn clockwise on screen, as y grows downwards: by 30 degrees the
            // offset (-50,-20) becomes about (-33.3,-42.3).
            const QPointF turned(o.x() * std::cos(theta) - o.y() * std::sin(theta),
                                 o.x() * std::sin(theta) + o.y() * std::cos(theta));
            m_points[i] = rectInFractions(centre + turned, canvasWidth, canvasHeight);
        }
    } else if (degrees == 0) {
        straighten(canvasWidth, canvasHeight);
    }
}

void GridDrawRect::quarterTurn(int canvasWidth, int canvasHeight)
{
    if (m_points.size() != 4)
        return;
    const QPointF c0 = rectInPixels(m_points.at(0), canvasWidth, canvasHeight);
    const QPointF c2 = rectInPixels(m_points.at(2), canvasWidth, canvasHeight);
    const QPointF centre = (c0 + c2) / 2;
    const double hw = std::fabs(c2.x() - c0.x()) / 2;
    const double hh = std::fabs(c2.y() - c0.y()) / 2;
    // Half width and half height change places: 100 x 40 around (200,100) becomes (180,50) to
    // (220,150). Listing the corners from the top left keeps the result upright.
    const QPointF corners[4] = {centre + QPointF(-hh, -hw), centre + QPointF(hh, -hw), centre + QPointF(hh, hw),
                                centre + QPointF(-hh, hw)};
    for (int i = 0; i < 4; ++i)
        m_points[i] = rectInFractions(corners[i], canvasWidth, canvasHeight);
}

void GridDrawRect::straighten(int canvasWidth, int canvasHeight)
{
    if (m_points.size() != 4)
        return;
    QPointF c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = rectInPixels(m_points.at(i), canvasWidth, canvasHeight);
    // Sides are measured along the edges, because the corner coordinates of a tilted rectangle do
    // not give them directly: an edge of (30,40) is 50 long.
    const double e = std::hypot(c[1].x() - c[0].x(), c[1].y() - c[0].y());
    const double f = std::hypot(c[2].x() - c[1].x(), c[2].y() - c[1].y());
    const QPointF centre = (c[0] + c[2]) / 2;
    const QPointF corners[4] = {centre + QPointF(-e / 2, -f / 2), centre + QPointF(e / 2, -f / 2),
                                centre + QPointF(e / 2, f / 2), centre + QPointF(-e / 2, f / 2)};
    for (int i = 0; i < 4; ++i)
        m_points[i] = rectInFractions(corners[i], canvasWidth, canvasHeight);
}

QImage GridDrawRect::pictureImage() const
{
    if (m_bomId <= 0)
        return QImage();
    RectPictureCache &cache = rectPictureCache();
    {
        // Held only for the cache lookup, not while the record and file are read. Two threads may
        // therefore load the same picture, and the later insert replaces the earlier.
        QMutexLocker lock(&cache.lock);
        const auto cached = cache.pictures.constFind(m_bomId);
        if (cached != cache.pictures.cend())
            return cached.value();
        if (cache.missing.contains(m_bomId))
            return QImage();
    }
    QVariantMap record = BomLogic::partRecordById(m_bomId);
    if (record.isEmpty()) {
        // The second source is asked only when the first has nothing; its answer is stored there,
        // which also lets partName() find it.
        record = partRecord(m_bomId);
        if (!record.isEmpty())
            BomLogic::setPartRecordById(m_bomId, record);
    }
    if (record.isEmpty()) {
        QMutexLocker lock(&cache.lock);
        cache.missing.insert(m_bomId);
        return QImage();
    }
    const QImage picture(partPictureFile(record.value(QStringLiteral("file_url")).toString()));
    QMutexLocker lock(&cache.lock);
    // A picture that failed to load is stored as well, so its file is not tried again until the
    // cache is cleared.
    cache.pictures.insert(m_bomId, picture);
    return picture;
}

QString GridDrawRect::partName() const
{
    if (m_bomId <= 0)
        return QString();
    // Unlike pictureImage(), this does not fall back on partRecord(), so the name is empty when no
    // record is found here.
    return BomLogic::partRecordById(m_bomId).value(QStringLiteral("name")).toString();
}
