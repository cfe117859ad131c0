/*
 * Implements what the drawn items have in common: points kept as fractions of the canvas,
 * properties, and their conversion to and from maps. An edit stores the old value under a map key
 * in the pending undo record before it changes the field. restoreState() feeds such a map back
 * through fromMap(), and recordInverse() collects the present values for the opposite step.
 * Process-wide values such as the clipboard, the default name, the picture caches and the
 * replaceable lookups sit in one structure behind one mutex. Many functions here are defaults that
 * do nothing, for classes without that ability.
 */
#include "griddraw.h"

#include "changelist.h"
#include "griddrawellipse.h"
#include "griddrawgroup.h"
#include "griddrawhorgrid.h"
#include "griddrawline.h"
#include "griddrawmask.h"
#include "griddrawpolygon.h"
#include "griddrawrect.h"
#include "griddrawtangrid.h"
#include "griddrawvergrid.h"
#include "outlinetext.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "propertydlg.h"
#include "vdatabase.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPolygon>
#include <QSet>
#include <QSqlQuery>
#include <QHash>
#include <QSqlRecord>

#include <cmath>

namespace {

// Values shared by the items of the process. The mutex is not recursive, so code that holds it
// must not call another function that locks it.
struct GridDrawState
{
    QMutex lock;
    QString defaultName = QStringLiteral("格条");
    double lastGridWidth = 0.0;
    QVariantList clipboard;
    // Counts the pastes since the last copy, so that each paste lands further away than the one
    // before.
    int pasteCount = 0;
    // Keyed by part id. A null image is a valid entry and means that loading was tried and failed.
    QMap<int, QImage> partImages;
    QHash<QString, QImage> scaledPartImages;
    GridDraw::PartRecordLookup recordLookup;
    GridDraw::PartSetLookup setLookup;
    GridDraw::SceneItemFactory itemFactory;
};

GridDrawState &gridDrawShared()
{
    // The local static is built on first use, and the language guarantees that this happens once
    // even when several threads arrive together.
    static GridDrawState state;
    return state;
}

// Flags travel as the texts "1" and "0", which QVariant::toBool() in fromMap() reads back as true
// and false.
QString gridFlagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Reads one row of the table into a map from column name to value. A failed query and an unknown
// id both give an empty map.
QVariantMap localPartRecord(int partId)
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("select * from bom where id = ?"));
    query.addBindValue(partId);
    QVariantMap record;
    if (!query.exec() || !query.next())
        return record;
    const QSqlRecord row = query.record();
    for (int i = 0; i < row.count(); ++i)
        record.insert(row.fieldName(i), query.value(i));
    return record;
}

} // namespace

// A new item starts with the name last given through applyProperties(), since that also sets the
// shared default.
GridDraw::GridDraw()
    : m_name(defaultName())
{
}

GridDraw::~GridDraw() = default;

// ---- edit history -----------------------------------------------------------

void GridDraw::restoreState(const QVariant &state)
{
    // A record often names a single key; fromMap() leaves the fields of absent keys alone, so only
    // that value goes back.
    fromMap(state.toMap());
}

void GridDraw::recordInverse(const QVariant &state)
{
    ChangeList *record = pendingUndoRecord();
    if (!record)
        return;
    // Only keys named in the incoming state are answered, so the inverse covers the same values
    // and no others. It has to run before restoreState(), because it reads the values that call
    // overwrites.
    const QVariantMap asked = state.toMap();
    QVariantMap now;
    auto put = [&](const char *key, const QVariant &value) {
        if (asked.contains(QLatin1String(key)))
            now.insert(QLatin1String(key), value);
    };
    put("id", QString::number(m_id));
    put("default_bid", m_defaultBid);
    put("rotate", QString::number(m_rotate));
    put("type", QString::number(m_type));
    put("name", m_name);
    put("bids", m_bids);
    put("priority", m_priority);
    put("ellipse", gridFlagText(m_ellipse));
    put("gridWidth", m_gridWidth);
    put("horizontal", gridFlagText(m_horizontal));
    put("vertical", gridFlagText(m_vertical));
    put("select_area", outlineText(m_points));
    put("lineEnd1", m_lineEnd1);
    put("lineEnd2", m_lineEnd2);
    put("setsIndex", m_setsIndex);
    appendChange(record, this, now);
}

// Takes the old value, so call it before changing the field. The key must be one that fromMap()
// reads, otherwise the change cannot be played back. Without a pending record it does nothing.
void GridDraw::recordValue(const QString &key, const QVariant &value)
{
    ChangeList *record = pendingUndoRecord();
    if (record)
        appendChange(record, this, QVariantMap{{key, value}});
}

// ---- drawing and editing ----------------------------------------------------

bool GridDraw::addPoint(const QPointF &p)
{
    setLastPoint(p);
    return true;
}

bool GridDraw::fromMap(const QVariantMap &map)
{
    // An absent key leaves its field unchanged, which lets the same function load a full snapshot
    // and a record of one value. The result only tells whether the item has a name afterwards.
    auto has = [&map](const char *key) { return map.contains(QLatin1String(key)); };
    auto value = [&map](const char *key) { return map.value(QLatin1String(key)); };
    if (has("name"))
        m_name = value("name").toString();
    if (has("id"))
        m_id = value("id").toInt();
    if (has("ellipse"))
        m_ellipse = value("ellipse").toBool();
    if (has("gridWidth"))
        m_gridWidth = value("gridWidth").toDouble();
    // This is the stored code, kept apart from typeEx(). Loading it does not change which class
    // the object is.
    if (has("typeEx"))
        m_storedTypeEx = value("typeEx").toInt();
    if (has("rotate"))
        m_rotate = value("rotate").toInt();
    if (has("default_bid"))
        m_defaultBid = value("default_bid").toInt();
    if (has("type"))
        m_type = value("type").toInt();
    if (has("bids"))
        m_bids = value("bids").toString();
    if (has("bomId"))
        m_bomId = value("bomId").toInt();
    if (has("priority"))
        m_priority = value("priority").toInt();
    if (has("horizontal"))
        m_horizontal = value("horizontal").toBool();
    if (has("vertical"))
        m_vertical = value("vertical").toBool();
    if (has("lineEnd1"))
        m_lineEnd1 = value("lineEnd1").toInt();
    if (has("lineEnd2"))
        m_lineEnd2 = value("lineEnd2").toInt();
    if (has("setsIndex"))
        m_setsIndex = value("setsIndex").toInt();
    // The outline replaces the points as a whole; it is not merged with the present ones.
    if (has("select_area"))
        m_points = readOutline(value("select_area").toString());
    return !m_name.isEmpty();
}

int GridDraw::menuCommands(int, int, QList<int> &codes)
{
    // The codes are those commandText() names, here delete, copy, cut, properties and set
    // material. The result is the number of codes appended.
    codes << 7 << 8 << 9 << 11 << 12;
    return 5;
}

void GridDraw::groupMenuCommands(QList<int> &)
{
}

void GridDraw::registerPriority(QMap<int, QString> &names)
{
    // The map leads from priority to name. An item whose name is already registered takes over
    // that priority, so items of equal name share one.
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == m_name) {
            m_priority = it.key();
            return;
        }
    }
    // A new name looks for a free number, walking away from zero: 3 with 3 and 4 taken becomes 5,
    // and -1 with -1 taken becomes -2. A taken 0 continues with -1.
    int k = m_priority;
    while (names.contains(k))
        k = k > 0 ? k + 1 : k - 1;
    m_priority = k;
    names.insert(k, m_name);
}

GridDraw *GridDraw::toGridItem()
{
    return nullptr;
}

void GridDraw::mirrorHorizontal(const QRectF &frame)
{
    // The old values are recorded before the points move. The line ends are recorded as well,
    // although only the points change here.
    recordValue(QStringLiteral("select_area"), outlineText(m_points));
    recordValue(QStringLiteral("lineEnd1"), m_lineEnd1);
    recordValue(QStringLiteral("lineEnd2"), m_lineEnd2);
    // The distance from the left edge becomes the distance from the right edge. In a frame from
    // 0.2 to 0.8, a point at 0.3 moves to 0.7.
    for (QPointF &p : m_points)
        p.setX(frame.x() + frame.width() - (p.x() - frame.x()));
}

void GridDraw::mirrorVertical(const QRectF &frame)
{
    recordValue(QStringLiteral("select_area"), outlineText(m_points));
    recordValue(QStringLiteral("lineEnd1"), m_lineEnd1);
    recordValue(QStringLiteral("lineEnd2"), m_lineEnd2);
    for (QPointF &p : m_points)
        p.setY(frame.y() + frame.height() - (p.y() - frame.y()));
}

void GridDraw::mapIntoRect(const QRectF &r)
{
    // Treats the present points as fractions of the rectangle and replaces them with the resulting
    // positions. Nothing is recorded, and a second call would map the points again.
    m_points = pointsInRect(r);
}

void GridDraw::collectGuideX(const QRect &, QList<int> &)
{
}

void GridDraw::collectGuideY(const QRect &, QList<int> &)
{
}

void GridDraw::collectCorners(const QRect &, QList<QPoint> &)
{
}

void GridDraw::setLocked(bool)
{
}

bool GridDraw::liesIn(const QRectF &r)
{
    // One point inside is enough, and a point on the edge counts as inside. An item without points
    // lies nowhere.
    for (const QPointF &p : qAsConst(m_points)) {
        if (r.contains(p))
            return true;
    }
    return false;
}

int GridDraw::askWidth(int, int)
{
    return 0;
}

bool GridDraw::editEnds(int *, int *)
{
    return false;
}

int GridDraw::askSetsIndex()
{
    return -1;
}

void GridDraw::setSetsIndex(int)
{
}

void GridDraw::nudgeUp(int handle, const QSize &canvas)
{
    // Points are fractions of the canvas, so one pixel on a canvas 500 high is 0.002. Up is
    // negative because y grows downwards. The height test avoids a division by zero, and handles
    // other than 1 do nothing here.
    if (handle == 1 && canvas.height() > 0)
        translate(0, -1.0 / canvas.height());
}

void GridDraw::nudgeDown(int handle, const QSize &canvas)
{
    if (handle == 1 && canvas.height() > 0)
        translate(0, 1.0 / canvas.height());
}

void GridDraw::nudgeLeft(int handle, const QSize &canvas)
{
    if (handle == 1 && canvas.width() > 0)
        translate(-1.0 / canvas.width(), 0);
}

void GridDraw::nudgeRight(int handle, const QSize &canvas)
{
    if (handle == 1 && canvas.width() > 0)
        translate(1.0 / canvas.width(), 0);
}

void GridDraw::setWidth(int, int, int)
{
}

void GridDraw::setLineEnds(int, int)
{
}

void GridDraw::drag(int handle, const QPointF &delta, const QSize &)
{
    // The points saved at the start of the drag are the old state, not the present ones, which
    // earlier calls of the same drag may have moved.
    recordValue(QStringLiteral("select_area"), outlineText(m_savedPoints));
    if (handle == 1) {
        // The new position is the saved point plus the delta, so repeated calls do not add up and
        // the delta has to be measured from the start of the drag.
        for (int i = 0; i < m_points.size() && i < m_savedPoints.size(); ++i)
            m_points[i] = m_savedPoints.at(i) + delta;
    } else if (handle >= 2) {
        // Handles from 2 on stand for single points, so handle 4 moves the point at index 2. The
        // size tests ignore a handle beyond either list.
        const int k = handle - 2;
        if (k < m_points.size() && k < m_savedPoints.size())
            m_points[k] = m_savedPoints.at(k) + delta;
    }
}

QVariantMap GridDraw::toMap(const QRectF &frame)
{
    QVariantMap map;
    // Writes the code of the actual class, whereas snapshotMap() writes the stored code under the
    // same key.
    map.insert(QStringLiteral("typeEx"), typeEx());
    // older readers skip these; without them an opened design loses what
    // the property dialog named and typed
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("type"), QString::number(m_type));
    map.insert(QStringLiteral("bomId"), m_bomId);
    // The points become fractions of the frame instead of the canvas, so the item can later be
    // placed into a frame of another size with mapIntoRect().
    map.insert(QStringLiteral("select_area"), outlineTextIn(m_points, frame));
    map.insert(QStringLiteral("gridWidth"), 0);
    map.insert(QStringLiteral("rotate"), m_rotate);
    map.insert(QStringLiteral("horizontal"), gridFlagText(m_horizontal));
    map.insert(QStringLiteral("vertical"), gridFlagText(m_vertical));
    map.insert(QStringLiteral("lineEnd1"), m_lineEnd1);
    map.insert(QStringLiteral("lineEnd2"), m_lineEnd2);
    map.insert(QStringLiteral("setsIndex"), m_setsIndex);
    return map;
}

void GridDraw::applySets(const QList<int> &partIds)
{
    // The sets index selects the part from the given list. An index outside the list, such as a
    // negative one, leaves the present part in place.
    if (m_setsIndex >= 0 && m_setsIndex < partIds.size())
        m_bomId = partIds.at(m_setsIndex);
}

QVariantMap GridDraw::editProperties(QWidget *parent)
{
    PropertyDlg dialog(parent);
    dialog.setName(m_name);
    dialog.setType(m_type);
    dialog.setHorizontal(m_horizontal);
    dialog.setVertical(m_vertical);
    dialog.setAngle(m_rotate);
    // Cancelling gives an empty map, which applyProperties() treats as no change.
    if (dialog.exec() != QDialog::Accepted)
        return QVariantMap();
    // The item itself is not changed here. The keys are those of applyProperties(), which expects
    // "isHorizontal" where fromMap() expects "horizontal".
    QVariantMap map;
    map.insert(QStringLiteral("name"), dialog.name());
    map.insert(QStringLiteral("type"), dialog.type());
    map.insert(QStringLiteral("isHorizontal"), dialog.isHorizontal());
    map.insert(QStringLiteral("isVertical"), dialog.isVertical());
    map.insert(QStringLiteral("rotate"), dialog.angle());
    return map;
}

void GridDraw::rotate(int, int, int)
{
}

QVector<QPoint> GridDraw::toPixels(const QRect &canvas, bool useSaved) const
{
    const QList<QPointF> &source = useSaved ? m_savedPoints : m_points;
    QVector<QPoint> pixels;
    pixels.reserve(source.size());
    for (const QPointF &p : source)
        pixels << pixel(canvas, p);
    return pixels;
}

// ---- points -----------------------------------------------------------------

void GridDraw::appendCorners(const QRectF &r)
{
    // The corners go round from the top left by way of the top right; the handles and the outline
    // text depend on this order.
    m_points << r.topLeft() << QPointF(r.x() + r.width(), r.y())
             << QPointF(r.x() + r.width(), r.y() + r.height()) << QPointF(r.x(), r.y() + r.height());
}

void GridDraw::setLastPoint(const QPointF &p)
{
    // With fewer than two points the last one is also the first, and moving it would lose the
    // starting point.
    if (m_points.size() >= 2)
        m_points.last() = p;
}

void GridDraw::restoreSavedPoints()
{
    // Copies only as many points as both lists have, so the number of points never changes here.
    for (int i = 0; i < m_points.size() && i < m_savedPoints.size(); ++i)
        m_points[i] = m_savedPoints.at(i);
}

QRectF GridDraw::boundingRect() const
{
    // The start values lie far outside the usual fractions, so the first point replaces them. An
    // item without points gives an inverted rectangle with negative width and height.
    double minX = 9999999, minY = 9999999, maxX = -9999999, maxY = -9999999;
    for (const QPointF &p : m_points) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

void GridDraw::translate(double dx, double dy)
{
    // A shift below a millionth in both directions counts as none, so aligning an item that is
    // already in place adds no record.
    if (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6)
        return;
    recordValue(QStringLiteral("select_area"), outlineText(m_points));
    for (QPointF &p : m_points)
        p += QPointF(dx, dy);
}

QList<QPointF> GridDraw::pointsInRect(const QRectF &r) const
{
    QList<QPointF> mapped;
    // A point at 0.5 in a rectangle that starts at 0.2 and is 0.4 wide lands at 0.5 * 0.4 + 0.2 =
    // 0.4.
    for (const QPointF &p : m_points)
        mapped << QPointF(p.x() * r.width() + r.x(), p.y() * r.height() + r.y());
    return mapped;
}

// ---- records ----------------------------------------------------------------

QVariantMap GridDraw::snapshotMap() const
{
    // The keys match those of fromMap(), so loading this map into a new item copies the present
    // one, id included.
    QVariantMap map;
    map.insert(QStringLiteral("id"), QString::number(m_id));
    map.insert(QStringLiteral("default_bid"), m_defaultBid);
    map.insert(QStringLiteral("rotate"), QString::number(m_rotate));
    map.insert(QStringLiteral("type"), QString::number(m_type));
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("bids"), m_bids);
    map.insert(QStringLiteral("priority"), m_priority);
    map.insert(QStringLiteral("ellipse"), gridFlagText(m_ellipse));
    map.insert(QStringLiteral("gridWidth"), m_gridWidth);
    map.insert(QStringLiteral("typeEx"), m_storedTypeEx);
    map.insert(QStringLiteral("horizontal"), gridFlagText(m_horizontal));
    map.insert(QStringLiteral("vertical"), gridFlagText(m_vertical));
    map.insert(QStringLiteral("lineEnd1"), m_lineEnd1);
    map.insert(QStringLiteral("lineEnd2"), m_lineEnd2);
    map.insert(QStringLiteral("setsIndex"), m_setsIndex);
    map.insert(QStringLiteral("bomId"), m_bomId);
    map.insert(QStringLiteral("select_area"), outlineText(m_points));
    // The address only identifies the object while it lives. fromMap() does not read it, and the
    // map holds no reference.
    map.insert(QStringLiteral("object"), qlonglong(reinterpret_cast<quintptr>(this)));
    return map;
}

void GridDraw::applyProperties(const QVariantMap &map)
{
    if (map.contains(QStringLiteral("name"))) {
        const QString name = map.value(QStringLiteral("name")).toString();
        // Each property is compared first, so an unchanged value makes no record. The record is
        // written before the assignment and uses the key that fromMap() knows, for example
        // "horizontal" for "isHorizontal".
        if (name != m_name) {
            recordValue(QStringLiteral("name"), m_name);
            m_name = name;
            // Items created later take this name too. Undo restores the item's name but leaves the
            // shared default as it is.
            setDefaultName(name);
        }
    }
    if (map.contains(QStringLiteral("type"))) {
        const int type = map.value(QStringLiteral("type")).toInt();
        if (type != m_type) {
            recordValue(QStringLiteral("type"), QString::number(m_type));
            m_type = type;
        }
    }
    if (map.contains(QStringLiteral("isHorizontal"))) {
        const bool on = map.value(QStringLiteral("isHorizontal")).toBool();
        if (on != m_horizontal) {
            recordValue(QStringLiteral("horizontal"), gridFlagText(m_horizontal));
            m_horizontal = on;
        }
    }
    if (map.contains(QStringLiteral("isVertical"))) {
        const bool on = map.value(QStringLiteral("isVertical")).toBool();
        if (on != m_vertical) {
            recordValue(QStringLiteral("vertical"), gridFlagText(m_vertical));
            m_vertical = on;
        }
    }
    if (map.contains(QStringLiteral("rotate"))) {
        const int rotate = map.value(QStringLiteral("rotate")).toInt();
        if (rotate != m_rotate) {
            recordValue(QStringLiteral("rotate"), QString::number(m_rotate));
            m_rotate = rotate;
        }
    }
}

QString GridDraw::toolTipText() const
{
    return m_name + QLatin1Char('[') + typeName(typeEx()) + QLatin1Char(']');
}

bool GridDraw::hasPixelIn(const QRect &canvas, const QRect &r) const
{
    // Only the points are tested, so a rectangle that merely crosses an edge or lies within the
    // shape does not count.
    for (const QPoint &p : toPixels(canvas, false)) {
        if (r.contains(p))
            return true;
    }
    return false;
}

QImage GridDraw::partImage() const
{
    if (m_bomId <= 0)
        return QImage();
    GridDrawState &state = gridDrawShared();
    {
        // The lock covers the cache lookup alone. partRecord() takes the same mutex and would
        // block for ever if it were still held, and a download must not hold up other threads.
        QMutexLocker lock(&state.lock);
        const auto cached = state.partImages.constFind(m_bomId);
        if (cached != state.partImages.cend())
            return cached.value();
    }
    const QString url = partRecord(m_bomId).value(QStringLiteral("file_url")).toString();
    QImage image;
    if (!url.isEmpty()) {
        const QString file = PhotoManager::cachePathForUrlLatin1(url);
        if (PictureFetcher::ensureCached(url, file))
            image.load(file);
    }
    // A part whose picture failed stays without one: painting must not
    // wait for the same download again.
    QMutexLocker lock(&state.lock);
    state.partImages.insert(m_bomId, image);
    return image;
}

QImage GridDraw::scaledPartImage(const QSize &size, bool turn) const
{
    // Part 12 at 300 by 40, turned, has the key "12/300x40/1".
    const QString key = QStringLiteral("%1/%2x%3/%4").arg(m_bomId).arg(size.width()).arg(size.height()).arg(turn);
    GridDrawState &state = gridDrawShared();
    {
        QMutexLocker lock(&state.lock);
        const auto cached = state.scaledPartImages.constFind(key);
        if (cached != state.scaledPartImages.cend())
            return cached.value();
    }
    QImage picture = partImage();
    // A missing picture is not stored here, because partImage() already remembers the failure.
    if (picture.isNull())
        return picture;
    // Scaling ignores the proportions and comes before the turn, so a size of 300 by 40 ends as a
    // picture 40 wide and 300 high.
    picture = picture.scaled(size);
    if (turn)
        picture = picture.transformed(QTransform().rotate(90));
    QMutexLocker lock(&state.lock);
    // sizes follow the canvases painted; keep the cache from growing for ever
    if (state.scaledPartImages.size() >= 256)
        state.scaledPartImages.clear();
    state.scaledPartImages.insert(key, picture);
    return picture;
}

ProductItem *GridDraw::createSceneItem(int, const QRectF &sceneRect, const QRectF &area, const QString &text) const
{
    // The factory is copied under the lock and called after it is released, so it may itself use
    // functions that lock the shared state. Without a factory the result is null.
    SceneItemFactory factory;
    {
        QMutexLocker lock(&gridDrawShared().lock);
        factory = gridDrawShared().itemFactory;
    }
    if (!factory)
        return nullptr;
    return factory(sceneRect, pointsInRect(area), text, QString(), m_storedTypeEx, m_gridWidth);
}

// ---- process-wide values ----------------------------------------------------

QString GridDraw::defaultName()
{
    QMutexLocker lock(&gridDrawShared().lock);
    return gridDrawShared().defaultName;
}

void GridDraw::setDefaultName(const QString &name)
{
    QMutexLocker lock(&gridDrawShared().lock);
    gridDrawShared().defaultName = name;
}

double GridDraw::lastGridWidth()
{
    QMutexLocker lock(&gridDrawShared().lock);
    return gridDrawShared().lastGridWidth;
}

void GridDraw::setLastGridWidth(double width)
{
    QMutexLocker lock(&gridDrawShared().lock);
    gridDrawShared().lastGridWidth = width;
}

bool GridDraw::clipboardEmpty()
{
    QMutexLocker lock(&gridDrawShared().lock);
    return gridDrawShared().clipboard.isEmpty();
}

void GridDraw::resetSharedState()
{
    {
        // The lookups and the item factory are kept; only values and caches go back to their
        // start. The inner block releases the mutex before the rectangle class clears its own
        // cache.
        GridDrawState &state = gridDrawShared();
        QMutexLocker lock(&state.lock);
        state.defaultName = QStringLiteral("格条");
        state.lastGridWidth = 0.0;
        state.clipboard.clear();
        state.pasteCount = 0;
        state.partImages.clear();
        state.scaledPartImages.clear();
    }
    GridDrawRect::clearPictureCache();
}

void GridDraw::setPartRecordLookup(const PartRecordLookup &lookup)
{
    // Setting an empty function makes partRecord() read the local database again.
    QMutexLocker lock(&gridDrawShared().lock);
    gridDrawShared().recordLookup = lookup;
}

void GridDraw::setPartSetLookup(const PartSetLookup &lookup)
{
    QMutexLocker lock(&gridDrawShared().lock);
    gridDrawShared().setLookup = lookup;
}

void GridDraw::setSceneItemFactory(const SceneItemFactory &factory)
{
    QMutexLocker lock(&gridDrawShared().lock);
    gridDrawShared().itemFactory = factory;
}

QVariantMap GridDraw::partRecord(int partId)
{
    if (partId <= 0)
        return QVariantMap();
    PartRecordLookup lookup;
    {
        QMutexLocker lock(&gridDrawShared().lock);
        lookup = gridDrawShared().recordLookup;
    }
    // As in createSceneItem(), the call happens outside the lock. Ids of 0 or less were answered
    // with an empty map before any lookup.
    return lookup ? lookup(partId) : localPartRecord(partId);
}

QList<int> GridDraw::partSet(int partId, int colourId)
{
    PartSetLookup lookup;
    {
        QMutexLocker lock(&gridDrawShared().lock);
        lookup = gridDrawShared().setLookup;
    }
    // Unlike partRecord(), this has no local fallback: without a lookup the set is empty.
    return lookup ? lookup(partId, colourId) : QList<int>();
}

// ---- outline text -----------------------------------------------------------

QString GridDraw::outlineText(const QList<QPointF> &points)
{
    return OutlineText::polygonText(points, OutlineText::Fixed);
}

QString GridDraw::outlineTextIn(const QList<QPointF> &points, const QRectF &frame)
{
    QList<QPointF> fractions;
    for (const QPointF &p : points) {
        // In a frame that starts at 0.2 and is 0.4 wide, a point at 0.3 becomes 0.25. A frame
        // without width or height gives 0 instead of a division by zero.
        const double x = frame.width() != 0 ? (p.x() - frame.x()) / frame.width() : 0.0;
        const double y = frame.height() != 0 ? (p.y() - frame.y()) / frame.height() : 0.0;
        // Points outside the frame are moved to its edge, so an item that sticks out is written
        // cut to the frame.
        fractions << QPointF(qBound(0.0, x, 1.0), qBound(0.0, y, 1.0));
    }
    return OutlineText::polygonText(fractions, OutlineText::Fixed);
}

QList<QPointF> GridDraw::readOutline(const QString &text)
{
    // Reading ends at the first "t".
    const QStringList parts = OutlineText::splitPolygons(text);
    if (parts.isEmpty())
        return QList<QPointF>();
    // Only the first polygon is used; further ones in the text are ignored.
    return OutlineText::readPoints(parts.first());
}

QPoint GridDraw::pixel(const QRect &canvas, const QPointF &p)
{
    // QRect::right() is the last column inside the rectangle, so the width needs the added 1.
    const double w = canvas.right() - canvas.left() + 1;
    const double h = canvas.bottom() - canvas.top() + 1;
    // Adding 0.5 before int() rounds to the nearest pixel. On a canvas 200 wide starting at 10,
    // 0.5 gives 110, and 1.0 gives 210, one past the last column.
    return QPoint(canvas.left() + int(w * p.x() + 0.5), canvas.top() + int(h * p.y() + 0.5));
}

QString GridDraw::commandText(int code)
{
    // Codes without a text give an empty string.
    switch (code) {
    case 4: return QStringLiteral("锁定格条框");
    case 5: return QStringLiteral("解锁格条框");
    case 7: return QStringLiteral("删除");
    case 8: return QStringLiteral("复制");
    case 9: return QStringLiteral("剪切");
    case 11: return QStringLiteral("属性");
    case 12: return QStringLiteral("设置素材");
    case 13: return QStringLiteral("设为格条");
    case 14: return QStringLiteral("旋转30度");
    case 15: return QStringLiteral("旋转45度");
    case 16: return QStringLiteral("旋转60度");
    case 17: return QStringLiteral("旋转90度");
    case 18: return QStringLiteral("旋转成水平");
    case 23: return QStringLiteral("格条宽度");
    case 24: return QStringLiteral("设置端点");
    case 25: return QStringLiteral("套图序号");
    default: return QString();
    }
}

// ---- free functions ---------------------------------------------------------

GridDraw *createItem(int typeEx)
{
    // Codes not listed, 0 among them, give null, which copyHor() and pasteItems() skip. The new
    // item is in no list yet, so the caller has to take care of it.
    switch (typeEx) {
    case 1: return new GridDrawRect;
    case 2: return new GridDrawEllipse;
    case 3: return new GridDrawPolygon;
    case 4: return new GridDrawMask;
    case 5: return new GridDrawLine;
    case 7: return new GridDrawGroup;
    case 8: return new GridDrawHorGrid;
    case 9: return new GridDrawVerGrid;
    case 10: return new GridDrawTanGrid;
    default: return nullptr;
    }
}

QString typeName(int typeEx)
{
    switch (typeEx) {
    case 1: return QStringLiteral("矩形");
    case 2: return QStringLiteral("椭圆");
    case 3: return QStringLiteral("多边形");
    case 4: return QStringLiteral("遮挡区");
    case 5: return QStringLiteral("多边格条");
    case 7: return QStringLiteral("格条框");
    case 8: return QStringLiteral("水平格条");
    case 9: return QStringLiteral("竖直格条");
    default: return QString();
    }
}

void drawHandle(QPainter *painter, const QPoint &p)
{
    // Saving and restoring leaves the caller's pen and brush as they were.
    painter->save();
    painter->setPen(QPen(Qt::green));
    painter->setBrush(QBrush(Qt::green, Qt::NoBrush));
    // The square reaches two pixels to each side of the point, and the empty brush leaves its
    // inside unpainted.
    painter->drawRect(QRect(QPoint(p.x() - 2, p.y() - 2), QPoint(p.x() + 2, p.y() + 2)));
    painter->restore();
}

bool nearPoint(const QPoint &a, const QPoint &b)
{
    const int dx = a.x() - b.x();
    const int dy = a.y() - b.y();
    // Compares squares and so needs no root: the distance must be below 5 pixels. An offset of 3
    // and 3 gives 18 and is near; 3 and 4 gives 25 and is not.
    return dx * dx + dy * dy < 25;
}

namespace {
// The clipboard keeps each item's class beside its snapshot: the snapshot's
// "typeEx" is the stored code, 0 for a drawn item.
const QString kClipboardClass = QStringLiteral("clipboardClass");
} // namespace

void copyItems(const QList<GridDraw *> &items)
{
    // The clipboard holds maps rather than pointers, so later changes to the copied items, or
    // their deletion, do not affect what is pasted.
    QVariantList maps;
    for (const GridDraw *item : items) {
        QVariantMap map = item->snapshotMap();
        map.insert(kClipboardClass, item->typeEx());
        maps << map;
    }
    QMutexLocker lock(&gridDrawShared().lock);
    gridDrawShared().clipboard = maps;
    // A new copy starts the offsets again, so its first paste is shifted by 10 pixels.
    gridDrawShared().pasteCount = 0;
}

QList<GridDraw *> pasteItems(const QRect &canvas)
{
    QVariantList maps;
    int count = 0;
    {
        QMutexLocker lock(&gridDrawShared().lock);
        // Counting and reading happen under one lock, so two pastes cannot get the same offset.
        count = ++gridDrawShared().pasteCount;
        maps = gridDrawShared().clipboard;
    }
    const double d = 10.0 * count;
    // The offset is in pixels and must become a fraction: the second paste on a canvas 800 wide
    // moves by 20 / 800 = 0.025.
    const double dx = d / (canvas.right() - canvas.left() + 1);
    const double dy = d / (canvas.bottom() - canvas.top() + 1);
    QList<GridDraw *> pasted;
    for (const QVariant &value : qAsConst(maps)) {
        const QVariantMap map = value.toMap();
        GridDraw *item = createItem(map.value(kClipboardClass).toInt());
        if (!item)
            continue;
        item->fromMap(map);
        item->translate(dx, dy);
        // The snapshot brought the original's id along, and the pasted item must not keep it.
        item->setId(0);
        pasted << item;
    }
    return pasted;
}

bool clipboardEmpty()
{
    return GridDraw::clipboardEmpty();
}

QString partPictureFile(const QString &fileUrl)
{
    // An empty address gives an empty path. Otherwise the path is returned even if the download
    // failed, so the caller cannot take it as proof that the file exists.
    if (fileUrl.isEmpty())
        return QString();
    const QString file = PhotoManager::cachePathForUrlLatin1(fileUrl);
    // Ends at the command time-out, also while a slow server keeps sending.
    PictureFetcher::ensureCached(fileUrl, file);
    return file;
}
