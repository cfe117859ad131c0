/*
 * Reads and changes the rooms in the local database over the connection VDataBase hands out. A
 * comma list of ids goes through idList, placeholders writes one mark per number, and the numbers
 * are then bound in the order of the marks. loadRooms first widens the catalogues to their branch,
 * reads the rooms, and then joins the label names to them in memory. The methods that write report
 * the success of the statement, not whether a row was changed.
 */
#include "roomviewutil.h"

#include "cataloguebranch.h"
#include "vdatabase.h"

#include <QDebug>

#include <algorithm>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

using Fendal::VDataBase;

RoomViewUtil::RoomViewUtil(QObject *parent)
    : QObject(parent)
{
}

// Order and duplicates are kept: "3, x,7,3" gives 3, 7, 3. Spaces around a number are trimmed and
// empty parts are skipped.
QList<int> RoomViewUtil::idList(const QString &ids)
{
    QList<int> list;
    for (const QString &part : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            list.append(id);
    }
    return list;
}

QString RoomViewUtil::placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

QString RoomViewUtil::collectCatalogueIds(const QString &ids)
{
    return CatalogueBranch::idText(QStringLiteral("room_catelog"), idList(ids));
}

QVariantList RoomViewUtil::loadRooms(int cid, const QString &text)
{
    return loadRooms(QString::number(cid), text);
}

QVariantList RoomViewUtil::loadRooms(const QString &cids, const QString &text)
{
    QVariantList rooms;
    const QList<int> catalogues = idList(collectCatalogueIds(cids));
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QSqlQuery query(db);
    // The left join keeps a room whose catalogue has no row in room_catelog; its catelog_name is
    // then empty instead of the room being missing from the list.
    QString statement = QStringLiteral("SELECT room.*, c.name AS catelog_name FROM room LEFT JOIN room_catelog c"
                                       " ON room.cid = c.id WHERE room.cid IN (%1)")
                            .arg(placeholders(catalogues.size()));
    if (!text.isEmpty())
        statement += QStringLiteral(" AND room.name LIKE ?");
    query.prepare(statement);
    // Binding goes by position: the catalogue ids fill the marks of the IN list, and the text
    // comes last because its mark stands last.
    for (int id : catalogues)
        query.addBindValue(id);
    if (!text.isEmpty())
        query.addBindValue(QLatin1Char('%') + text + QLatin1Char('%'));
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return rooms;
    }
    QList<QVariantMap> rows;
    while (query.next()) {
        QVariantMap room;
        const QString fileUrl = query.value(QStringLiteral("file_url")).toString();
        room.insert(QStringLiteral("id"), query.value(QStringLiteral("id")).toString());
        room.insert(QStringLiteral("name"), query.value(QStringLiteral("name")).toString());
        room.insert(QStringLiteral("thumb_url"), query.value(QStringLiteral("thumb_url")).toString());
        room.insert(QStringLiteral("file_url"), fileUrl);
        room.insert(QStringLiteral("select_area"), fileUrl);
        room.insert(QStringLiteral("shelter_area"), fileUrl);
        room.insert(QStringLiteral("catelog_name"), query.value(QStringLiteral("catelog_name")).toString());
        rows.append(room);
    }

    // The labels of all these rooms in two reads rather than two per room:
    // a catalogue of thousands of rooms is listed at once.
    QHash<QString, QList<int>> labelIds;
    QSqlQuery links(db);
    links.prepare(QStringLiteral("SELECT ri.room_id, ri.label_id FROM room_info ri JOIN room ON room.id = ri.room_id"
                                 " WHERE room.cid IN (%1)")
                      .arg(placeholders(catalogues.size())));
    for (int id : catalogues)
        links.addBindValue(id);
    if (links.exec()) {
        // A room may have several rows in room_info, and label_id may itself be a comma list, so
        // the numbers of a row are added to those already found for the room.
        while (links.next())
            labelIds[links.value(0).toString()] += idList(links.value(1).toString());
    }
    QMap<int, QString> labelNames;
    if (!labelIds.isEmpty()) {
        QSqlQuery names(db);
        if (names.exec(QStringLiteral("SELECT id, name FROM label"))) {
            while (names.next())
                labelNames.insert(names.value(0).toInt(), names.value(1).toString());
        }
    }
    for (QVariantMap &room : rows) {
        QList<int> ids = labelIds.value(room.value(QStringLiteral("id")).toString());
        // Sorting must come first, since std::unique drops just neighbouring repeats: 5, 2, 5
        // becomes 2, 5, 5 and then 2, 5.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        QStringList found;
        for (int id : qAsConst(ids)) {
            if (labelNames.contains(id))
                found.append(labelNames.value(id));
        }
        // A room none of whose label ids has a name gets no label key at all, rather than an empty
        // one.
        if (!found.isEmpty())
            room.insert(QStringLiteral("label"), found.join(QLatin1Char(',')));
        rooms.append(room);
    }
    return rooms;
}

// An empty list counts as done and returns true without a statement, while moveRooms returns false
// for the same input.
bool RoomViewUtil::deleteRooms(const QString &ids)
{
    const QList<int> list = idList(ids);
    if (list.isEmpty())
        return true;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("DELETE FROM room WHERE id IN (%1)").arg(placeholders(list.size())));
    for (int id : list)
        query.addBindValue(id);
    return query.exec();
}

bool RoomViewUtil::insertRoom(const QString &id, const QString &cid, const QString &name, const QString &url)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("INSERT INTO room(id, cid, name, thumb_url, file_url) VALUES (?, ?, ?, ?, ?)"));
    query.addBindValue(id);
    query.addBindValue(cid);
    query.addBindValue(name);
    query.addBindValue(url);
    query.addBindValue(url);
    return query.exec();
}

bool RoomViewUtil::moveRooms(const QString &ids, int cid)
{
    const QList<int> list = idList(ids);
    // nothing chosen, nothing to move
    if (list.isEmpty())
        return false;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("UPDATE room SET cid = ? WHERE id IN (%1)").arg(placeholders(list.size())));
    // The mark for the new catalogue stands before the IN list, so it is bound before the ids.
    query.addBindValue(cid);
    for (int id : list)
        query.addBindValue(id);
    return query.exec();
}
