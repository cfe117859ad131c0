/*
 * Fills a room picture with its door openings and masks and merges them into one picture. reload()
 * reads the areas from the database, and rebuildAreas() replaces the child items with new ones
 * that start rendering at once. renderAreas() later repeats the render with the product's current
 * picture. Both need the item to be in a VXProductScene with a product, and checkRenderFinished()
 * reports when no area is busy. composedPixmap() takes the areas' pictures as they are, so it
 * belongs after that signal.
 */
#include "vxroomitem.h"

#include "vdatabase.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductsceneroommodel.h"
#include "vxroomareaitem.h"

#include <QDebug>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The joins give one row per area with the room's columns repeated. A room without areas still
// gives one row, with the area columns NULL. %1 takes the placeholders, not the ids.
const char *const kReloadQuery =
    "SELECT r.id AS id, r.name AS name, r.select_area AS room_select_area, r.bounding AS room_bounding, "
    "r.door_count AS room_door_count, r.door_vcount AS room_door_vcount, r.overlap AS room_overlap, "
    "r.turn_over AS room_turn_over, r.vmirror AS room_vmirror, r.shelter_area AS room_shelter_area, "
    "r.thumb_url AS thumb_url, r.file_url AS file_url, ra.select_area AS select_area, ra.bounding AS bounding, "
    "ra.door_count AS door_count, ra.door_vcount AS door_vcount, ra.overlap AS overlap, "
    "ra.turn_over AS turn_over, ra.vmirror AS vmirror, ra.door_hstype AS door_hstype, "
    "ra.door_vstype AS door_vstype, ra.id AS area_id, rc.name AS catelog_name, rc.id AS catelog_id "
    "FROM `room` r LEFT JOIN `room_area` ra ON r.id = ra.rid LEFT JOIN `room_catelog` rc on r.cid = rc.id "
    "WHERE r.id IN (%1)";

bool insidePolygon(const QPolygonF &outer, const QPolygonF &candidate)
{
    // Only the corners are tested, and a candidate without points counts as inside.
    for (const QPointF &p : candidate) {
        if (!outer.containsPoint(p, Qt::OddEvenFill))
            return false;
    }
    return true;
}

} // namespace

VXRoomItem::VXRoomItem(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsPixmapItem(parent)
{
    setFlags(ItemIsMovable | ItemIsSelectable);
    setTransformationMode(Qt::SmoothTransformation);
}

void VXRoomItem::reload()
{
    // Ids go to the database only as checked numbers bound as values.
    const QList<int> ids = roomIds(m_roomId);
    if (ids.isEmpty()) {
        qDebug() << "VXRoomItem::reload" << "no room id in" << m_roomId;
        return;
    }
    QStringList marks;
    // Two ids give "?,?"; the values are bound below in the same order.
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");

    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QString::fromLatin1(kReloadQuery).arg(marks.join(QLatin1Char(','))));
    for (int id : ids)
        query.addBindValue(id);
    // A failed query returns before rebuildAreas(), so the areas on show stay.
    if (!query.exec()) {
        qDebug() << "VXRoomItem::reload" << query.lastError().text();
        return;
    }

    QVariantList areas;
    QVariantMap room;
    QString shelter;
    while (query.next()) {
        QVariantMap area;
        area.insert(QStringLiteral("select_area"), query.value(QStringLiteral("select_area")).toString());
        for (const char *key : {"door_count", "door_vcount", "overlap", "turn_over", "vmirror", "door_hstype", "door_vstype"})
            area.insert(QString::fromLatin1(key), query.value(QString::fromLatin1(key)).toInt());
        area.insert(QStringLiteral("area_id"), query.value(QStringLiteral("area_id")).toString());
        area.insert(QStringLiteral("bounding"), query.value(QStringLiteral("bounding")).toString());
        area.insert(QStringLiteral("area_type"), QStringLiteral("normal"));

        room.insert(QStringLiteral("select_area"), query.value(QStringLiteral("room_select_area")).toString());
        room.insert(QStringLiteral("bounding"), query.value(QStringLiteral("room_bounding")).toString());
        for (const char *key : {"door_count", "door_vcount", "overlap", "turn_over", "vmirror"})
            room.insert(QString::fromLatin1(key), query.value(QStringLiteral("room_") + QString::fromLatin1(key)).toInt());
        room.insert(QStringLiteral("door_hstype"), 0);
        room.insert(QStringLiteral("door_vstype"), 0);
        room.insert(QStringLiteral("area_type"), QStringLiteral("normal"));

        // A row without an area outline falls back to the outline stored with the room itself,
        // which covers rooms that have no area rows. If both are empty, the row adds nothing.
        if (!area.value(QStringLiteral("select_area")).toString().isEmpty())
            areas << area;
        else if (!room.value(QStringLiteral("select_area")).toString().isEmpty())
            areas << room;
        // The rows of one room all repeat the same text, so overwriting it keeps the right value.
        shelter = query.value(QStringLiteral("room_shelter_area")).toString();
    }

    areas += VXProductSceneRoomModel::maskRecords(shelter);
    rebuildAreas(areas);
}

QList<int> VXRoomItem::roomIds(const QString &ids)
{
    QList<int> numbers;
    for (const QString &piece : ids.split(QLatin1Char(','))) {
        bool ok = false;
        // Pieces that are no whole number are skipped: "3, x,7" gives 3 and 7.
        const int id = piece.trimmed().toInt(&ok);
        if (ok)
            numbers << id;
    }
    return numbers;
}

QVariantList VXRoomItem::orderAreas(QVariantList areas)
{
    QVariantList normals;
    QVariantList masks;
    for (const QVariant &area : areas) {
        if (area.toMap().value(QStringLiteral("area_type")).toString() == QLatin1String("normal"))
            normals << area;
        else
            masks << area;
    }
    QVariantList ordered;
    // attachInnerPolygon() may take a further mask out of the list, so the loop runs until the
    // list is empty instead of over its items. A mask can only find its inner one among those
    // behind it.
    while (!masks.isEmpty()) {
        const QVariantMap mask = masks.takeFirst().toMap();
        ordered << attachInnerPolygon(mask, masks);
    }
    ordered << normals;
    return ordered;
}

QVariantMap VXRoomItem::attachInnerPolygon(const QVariantMap &mask, QVariantList &masks)
{
    QVariantMap result = mask;
    const QPolygonF outer = polygonFromString(mask.value(QStringLiteral("select_area")).toString());
    for (int i = 0; i < masks.size(); ++i) {
        const QVariant candidate = masks.at(i);
        const QVariantMap map = candidate.toMap();
        const QPolygonF inner = polygonFromString(map.value(QStringLiteral("select_area")).toString());
        if (insidePolygon(outer, inner)) {
            // The first mask that fits becomes the hole of this one, read later by
            // VXRoomAreaItem::setAreaData(). It leaves the list so that it is not drawn as a mask
            // of its own, and the search stops there: one hole per mask.
            result.insert(QStringLiteral("inner_polygon"), map);
            masks.removeOne(candidate);
            break;
        }
    }
    return result;
}

void VXRoomItem::rebuildAreas(const QVariantList &areas)
{
    const QVariantList ordered = orderAreas(areas);
    const QList<QGraphicsItem *> children = childItems();
    // The old areas go before the checks below, so a room without a picture or product ends up
    // with none. The loop runs over a copy of the child list, which the deletions do not disturb.
    for (QGraphicsItem *child : children) {
        if (child->scene())
            child->scene()->removeItem(child);
        delete child;
    }
    if (pixmap().isNull())
        return;
    const int width = pixmap().width();
    const int height = pixmap().height();
    auto *owner = qobject_cast<VXProductScene *>(scene());
    VXProductItem *product = owner ? owner->productItem() : nullptr;
    if (!product)
        return;
    const QPixmap texture = product->getRenderedPixmap();
    for (const QVariant &record : ordered) {
        auto *area = new VXRoomAreaItem(this);
        area->setAreaData(record.toMap(), texture, width, height);
        // The render is already running here, but its end is reported through the event loop, so
        // connecting after setAreaData() misses nothing.
        connect(area, &VXRoomAreaItem::renderFinished, this, &VXRoomItem::checkRenderFinished, Qt::DirectConnection);
    }
}

void VXRoomItem::checkRenderFinished()
{
    // Called by each area as it finishes; only the call that finds no other area busy passes the
    // signal on. A later render of a single area makes it go out again.
    for (VXRoomAreaItem *area : areaItems()) {
        if (area->isRendering())
            return;
    }
    emit renderFinished();
}

void VXRoomItem::renderAreas()
{
    auto *owner = qobject_cast<VXProductScene *>(scene());
    VXProductItem *product = owner ? owner->productItem() : nullptr;
    if (!product)
        return;
    const QPixmap texture = product->getRenderedPixmap();
    const QList<VXRoomAreaItem *> areas = areaItems();
    // A selection limits the render to the selected areas; with none selected all are rendered.
    // This has to be known before the first area is skipped.
    bool anySelected = false;
    for (VXRoomAreaItem *area : areas)
        anySelected = anySelected || area->isSelected();
    for (VXRoomAreaItem *area : areas) {
        if (anySelected && !area->isSelected())
            continue;
        area->productId = product->getProductId().toInt();
        // Stored as well as passed on, so that the area's setters later render with this picture
        // and not the previous one.
        area->texture = texture;
        area->render(texture);
    }
}

QList<VXRoomAreaItem *> VXRoomItem::areaItems() const
{
    QList<VXRoomAreaItem *> areas;
    for (QGraphicsItem *child : childItems()) {
        // The type number is checked first, which makes the static_cast valid.
        if (child->type() == VXRoomAreaItem::Type)
            areas << static_cast<VXRoomAreaItem *>(child);
    }
    return areas;
}

void VXRoomItem::composedPixmap()
{
    QPixmap picture = pixmap().copy();
    if (!picture.isNull()) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // Child items come in stacking order, so the masks with their high z are painted over the
        // doors. The room's own pixmap stays unchanged because a copy is painted, and the
        // selection outline is not part of the area pixmaps.
        for (VXRoomAreaItem *area : areaItems())
            painter.drawPixmap(int(area->pos().x()), int(area->pos().y()), area->pixmap());
    }
    m_composedPicture = picture;
}

void VXRoomItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Selecting and dragging the room happen in the base handler.
    QGraphicsPixmapItem::mousePressEvent(event);
    qDebug() << "room item";
}
