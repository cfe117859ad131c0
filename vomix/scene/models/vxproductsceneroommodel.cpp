/*
 * Fills a list with one item per room, from the local room tables or from a network reply, and
 * keeps the outlines drawn over a room's picture in that item's AreaListRole. loadData reads rooms
 * and areas in one joined query and folds the rows of a room into one item, while
 * doRoomAreaChanged rereads a single room and replaces the area list of the item already shown.
 * Both build their records with the same helpers, and area_type tells a "normal" area from a
 * "mask". Items from a network reply carry no areas or category. Both loads gather finished items
 * first and hand them to appendSortedByName, which alone puts them into the model.
 */
#include "vxproductsceneroommodel.h"

#include "listroles.h"
#include "naturalorder.h"
#include "outlinetext.h"
#include "photomanager.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vxstandarditem.h"

#include <QDebug>
#include <QHash>
#include <QNetworkReply>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {

// One row of room_area, its id read from `idColumn`.
QVariantMap tableArea(const QSqlQuery &query, const QString &idColumn)
{
    QVariantMap area;
    area.insert(QStringLiteral("select_area"), query.value(QStringLiteral("select_area")).toString());
    area.insert(QStringLiteral("bounding"), query.value(QStringLiteral("bounding")).toString());
    static const char *const numbers[] = {
        "door_count", "door_vcount", "overlap", "turn_over", "vmirror", "door_hstype", "door_vstype"
    };
    // A NULL column reads as 0, so the record holds every one of these keys.
    for (const char *key : numbers)
        area.insert(QLatin1String(key), query.value(QLatin1String(key)).toInt());
    // The column differs by query: in the join "id" is the room's and the area's comes as
    // "area_id", while a plain read of room_area has it as "id".
    area.insert(QStringLiteral("area_id"), query.value(idColumn).toString());
    area.insert(QStringLiteral("area_type"), QStringLiteral("normal"));
    return area;
}

// The room's own area from its columns, read under `prefix` + name.
QVariantMap roomArea(const QSqlQuery &query, const QString &prefix)
{
    QVariantMap area;
    // With the prefix "room_" this reads room_select_area from the join, where the bare name
    // belongs to room_area; with an empty prefix it reads select_area from a plain read of room.
    area.insert(QStringLiteral("select_area"), query.value(prefix + QStringLiteral("select_area")).toString());
    area.insert(QStringLiteral("bounding"), query.value(prefix + QStringLiteral("bounding")).toString());
    static const char *const numbers[] = { "door_count", "door_vcount", "overlap", "turn_over", "vmirror" };
    for (const char *key : numbers)
        area.insert(QLatin1String(key), query.value(prefix + QLatin1String(key)).toInt());
    // These two are fixed at 0 here, as the join selects no such columns for the room itself. The
    // record also gets no area_id, since no room_area row stands behind it.
    area.insert(QStringLiteral("door_hstype"), 0);
    area.insert(QStringLiteral("door_vstype"), 0);
    area.insert(QStringLiteral("area_type"), QStringLiteral("normal"));
    return area;
}

} // namespace

VXProductSceneRoomModel::VXProductSceneRoomModel(QObject *parent)
    : VXBaseModel(parent)
{
}

QStandardItem *VXProductSceneRoomModel::createItem(const QVariant &)
{
    return new QStandardItem;
}

// Makes one record per readable polygon: of three parts, one without a point, two masks result, in
// the order of the text.
QVariantList VXProductSceneRoomModel::maskRecords(const QString &shelterArea)
{
    QVariantList masks;
    for (const QString &polygon : OutlineText::splitPolygons(shelterArea)) {
        // a part without one readable point outlines nothing
        if (OutlineText::readPoints(polygon).isEmpty())
            continue;
        QVariantMap mask;
        mask.insert(QStringLiteral("select_area"), OutlineText::terminated(polygon));
        static const char *const numbers[] = {
            "door_count", "door_vcount", "overlap", "turn_over", "vmirror", "door_hstype", "door_vstype"
        };
        // Zeros give a mask the same numeric keys as a record from tableArea, so both can be read
        // alike.
        for (const char *key : numbers)
            mask.insert(QLatin1String(key), 0);
        mask.insert(QStringLiteral("area_type"), QStringLiteral("mask"));
        masks.append(mask);
    }
    return masks;
}

void VXProductSceneRoomModel::loadData(const QString &rids)
{
    // Emptied before the ids are looked at, so a call without usable ids does not leave the
    // previous rooms standing.
    clearData();
    m_catelogMap.clear();
    const QString ids = sqlIdList(rids);
    if (ids.isEmpty())
        return;

    // One query for the areas of all rooms; the ids are checked whole numbers.
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // Both tables have columns of the same name, hence the room_ aliases. The left joins keep a
    // room that has no area or no category, with NULL in those columns; a room with three areas
    // comes back as three rows.
    const QString statement = QStringLiteral(
            "SELECT r.id AS id, r.name AS name, r.select_area AS room_select_area, "
            "r.bounding AS room_bounding, r.door_count AS room_door_count, "
            "r.door_vcount AS room_door_vcount, r.overlap AS room_overlap, "
            "r.turn_over AS room_turn_over, r.vmirror AS room_vmirror, "
            "r.shelter_area AS room_shelter_area, r.thumb_url AS thumb_url, r.file_url AS file_url, "
            "ra.select_area AS select_area, ra.bounding AS bounding, ra.door_count AS door_count, "
            "ra.door_vcount AS door_vcount, ra.overlap AS overlap, ra.turn_over AS turn_over, "
            "ra.vmirror AS vmirror, ra.door_hstype AS door_hstype, ra.door_vstype AS door_vstype, "
            "ra.id AS area_id, rc.name AS catelog_name, rc.id AS catelog_id "
            "FROM `room` r LEFT JOIN `room_area` ra ON r.id = ra.rid "
            "LEFT JOIN `room_catelog` rc on r.cid = rc.id WHERE r.id IN (%1)").arg(ids);
    if (!query.exec(statement)) {
        qDebug() << "[VXProductSceneRoomModel::loadData] " << query.lastError().text();
        return;
    }

    // Finds the item of a room already met. The query sets no order, so the rows of one room need
    // not follow each other.
    QHash<int, QStandardItem *> itemOfRoom;
    QList<QStandardItem *> items;
    while (query.next()) {
        const int id = query.value(QStringLiteral("id")).toInt();
        // A further row of a known room brings only another area. For areas A, B and C the first
        // row makes the item with A and the masks, then B and C are added behind, so masks are not
        // necessarily last.
        if (QStandardItem *listed = itemOfRoom.value(id)) {
            QVariantList areas = listed->data(AreaListRole).toList();
            areas.append(tableArea(query, QStringLiteral("area_id")));
            listed->setData(areas, AreaListRole);
            continue;
        }

        auto *item = new VXStandardItem;
        items.append(item);
        itemOfRoom.insert(id, item);
        item->setData(id, IdRole);
        item->setData(query.value(QStringLiteral("name")).toString(), Qt::DisplayRole);
        const QString catelogId = query.value(QStringLiteral("catelog_id")).toString();
        const QString catelogName = query.value(QStringLiteral("catelog_name")).toString();
        item->setData(catelogId, CatelogIdRole);
        item->setData(catelogName, CatelogNameRole);
        m_catelogMap.insert(catelogId, catelogName);
        const QString thumbUrl = query.value(QStringLiteral("thumb_url")).toString();
        const QString thumbPath = PhotoManager::cachePathForUrl(thumbUrl);
        const QString fileUrl = query.value(QStringLiteral("file_url")).toString();
        const QString filePath = PhotoManager::cachePathForUrl(fileUrl);
        item->setData(thumbPath, ThumbPathRole);
        // the strip draws the kept thumbnail itself: the icon is a padded square
        item->setData(thumbPath, ListRole::CacheFile);
        item->setData(fileUrl, FileUrlRole);
        item->setData(filePath, FilePathRole);

        QVariantList areas;
        // Decided on the room's first row: its room_area outline if there is one, otherwise the
        // outline kept in the room itself, otherwise masks alone.
        if (!query.value(QStringLiteral("select_area")).toString().isEmpty())
            areas.append(tableArea(query, QStringLiteral("area_id")));
        else if (!query.value(QStringLiteral("room_select_area")).toString().isEmpty())
            areas.append(roomArea(query, QStringLiteral("room_")));
        areas += maskRecords(query.value(QStringLiteral("room_shelter_area")).toString());
        item->setData(areas, AreaListRole);

        showThumbnail(item, thumbUrl, thumbPath, 2, false);
        // Only this load asks for the full picture ahead of use; the network load just notes its
        // path.
        prefetch(fileUrl, filePath);
    }
    appendSortedByName(items);
}

void VXProductSceneRoomModel::doRoomAreaChanged(int roomId)
{
    QVariantList areas;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT * FROM room_area WHERE rid = ?"));
    query.addBindValue(roomId);
    if (query.exec()) {
        while (query.next())
            areas.append(tableArea(query, QStringLiteral("id")));
    }
    // Preparing again drops the first result, so its rows have to be read out before this.
    query.prepare(QStringLiteral("SELECT * FROM room WHERE id = ?"));
    query.addBindValue(roomId);
    if (query.exec() && query.next()) {
        if (!query.value(QStringLiteral("select_area")).toString().isEmpty())
            areas.append(roomArea(query, QString()));
        areas += maskRecords(query.value(QStringLiteral("shelter_area")).toString());
    }

    // A room that is not listed gives an invalid index, and nothing is changed.
    const QModelIndex index = findIndex(roomId, IdRole);
    if (index.isValid())
        setData(index, areas, AreaListRole);
}

void VXProductSceneRoomModel::loadDataFinished(QNetworkReply *reply)
{
    bool parsed = false;
    const QVariantList rooms = ::parse(QString::fromUtf8(reply->readAll()), parsed).toList();
    if (!parsed || reply->error() != QNetworkReply::NoError)
        return;
    // Comes after the checks, so a failed or unreadable reply keeps the rooms shown so far. A
    // readable reply that is not a list counts as no rooms and empties the list.
    removeRows(0, rowCount());
    QList<QStandardItem *> items;
    for (const QVariant &value : rooms) {
        const QVariantMap room = value.toMap();
        auto *item = new VXStandardItem;
        items.append(item);
        item->setData(room.value(QStringLiteral("id")).toInt(), IdRole);
        item->setData(room.value(QStringLiteral("name")).toString(), Qt::DisplayRole);
        const QString thumbUrl = room.value(QStringLiteral("thumb_url")).toString();
        const QString thumbPath = PhotoManager::cachePathForUrl(thumbUrl);
        const QString fileUrl = room.value(QStringLiteral("file_url")).toString();
        item->setData(thumbPath, ThumbPathRole);
        item->setData(thumbPath, ListRole::CacheFile);
        item->setData(fileUrl, FileUrlRole);
        item->setData(PhotoManager::cachePathForUrl(fileUrl), FilePathRole);
        showThumbnail(item, thumbUrl, thumbPath, 2);
    }
    appendSortedByName(items);
}

// Sorts by the display text, so names must be set before the call. appendRow hands each item over
// to the model.
void VXProductSceneRoomModel::appendSortedByName(QList<QStandardItem *> items)
{
    // one key per room: building it is most of a comparison
    std::vector<std::pair<NaturalKey, QStandardItem *>> keyed;
    keyed.reserve(size_t(items.size()));
    for (QStandardItem *item : qAsConst(items))
        keyed.emplace_back(NaturalKey(item->text()), item);
    // Compares the keys alone, as a whole pair would order equal names by pointer; the stable sort
    // keeps those in the order they arrived.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : keyed)
        appendRow(entry.second);
}
