/*
 * Looks up materials, their colour groups and grid styles in the local database, or for styles on
 * the server when there is a network, and remembers the answers. The id lookups build on
 * getBomGroup, which turns the rows of one group name into a list of id and colour sets for them
 * to search. Two caches have a lock each: the BOM lock is released while a query runs, the grid
 * lock is kept through the fetch. clearCache touches grid styles only; groups and BOM records stay
 * until the process ends.
 */
#include "vxproductscenemodel.h"

#include "bomlogic.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDebug>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QRecursiveMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Results of getBomGroup and getBomInfo. noGroupIds remembers ids for which no group row was
// found, so asking again costs no query. Callers receive copies of the maps, so nothing they hold
// depends on the lock.
struct BomCaches
{
    QMutex lock;
    QVariantMap groupCache;     // group name -> {"bom_set": [{"ids", "colors"}...]}
    QList<int> noGroupIds;
    QVariantMap bomInfoCache;   // id text -> record
};

// A function-local static is built on first use, and the language guarantees that threads arriving
// together build it once.
BomCaches &bomCaches()
{
    static BomCaches caches;
    return caches;
}

struct GridCache
{
    // Held across a fetch, so a style asked for by two threads is fetched
    // once; recursive because the fetch waits in a local event loop, where
    // the same thread may ask again.
    QRecursiveMutex lock;
    QList<QVariantMap> styles;
};

GridCache &gridCache()
{
    static GridCache cache;
    return cache;
}

QSqlQuery threadQuery()
{
    return Fendal::VDataBase::getInstance()->getQuery();
}

// Text that is no number becomes 0 rather than being dropped; idsFrom with a lowest of 1 removes
// such entries.
QList<int> toInts(const QVariant &texts)
{
    QList<int> ids;
    for (const QString &text : texts.toStringList())
        ids << text.toInt();
    return ids;
}

QVariantList groupSets(const QVariantMap &group)
{
    return group.value(QStringLiteral("bom_set")).toList();
}

bool groupHolds(const QVariantMap &group, int bomId)
{
    for (const QVariant &set : groupSets(group)) {
        if (toInts(set.toMap().value(QStringLiteral("ids"))).contains(bomId))
            return true;
    }
    return false;
}

// Skipping empty parts lets a list be wrapped in commas: ",12,15," gives "12" and "15".
QStringList splitIds(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Keeps the order and drops ids below the limit: from -1, 0, 7 a lowest of 0 keeps 0 and 7, a
// lowest of 1 keeps only 7.
QList<int> idsFrom(const QList<int> &ids, int lowest)
{
    QList<int> kept;
    for (int id : ids) {
        if (id >= lowest)
            kept << id;
    }
    return kept;
}

// Sets whose ids do not hold the BOM but whose colour matches, else (colour
// 0) the set of the BOM itself.
QList<int> setByColour(const QVariantList &sets, int bomId, int colorId, int lowest)
{
    // The first matching set decides, even when idsFrom then leaves nothing of it.
    for (const QVariant &value : sets) {
        const QVariantMap set = value.toMap();
        const QList<int> ids = toInts(set.value(QStringLiteral("ids")));
        if (colorId != 0) {
            if (toInts(set.value(QStringLiteral("colors"))).contains(colorId))
                return idsFrom(ids, lowest);
        } else if (ids.contains(bomId)) {
            return idsFrom(ids, lowest);
        }
    }
    return QList<int>();
}

// Posts the style id as a list of one and blocks until the reply has finished. No endpoint, no
// reply object and text that does not parse all give an empty list, which getGridStyle takes as
// "not available". The reply belongs to this function, which deletes it once its text is read.
QVariantList fetchGridStyleRemote(const QString &styleId)
{
    Fendal::VNetwork *endpoint = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"));
    if (!endpoint)
        return QVariantList();
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(QVariantList{styleId}, ok));
    QNetworkReply *reply = endpoint->postData(QStringLiteral("&cmd=selectGridStylesDetail"), body);
    if (!reply)
        return QVariantList();
    // A render worker waits here: a silent server must not hold it for ever.
    Fendal::VNetwork::limitWait(reply);
    // A reply that has already finished will not emit the signal again, so entering the loop for
    // it would wait without end.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QString text = QString::fromUtf8(reply->readAll());
    delete reply;
    const QVariant parsed = parse(text, ok);
    return ok ? parsed.toList() : QVariantList();
}

} // namespace

// Finds one row that lists the BOM, takes its group name and loads all rows of that name, so the
// result also holds sets the BOM is not in. Ids of 0 or below and failed queries give an empty
// map. Only a query that ran and found nothing is remembered as "no group"; after an error the
// next call tries again.
QVariantMap VXProductSceneModel::getBomGroup(int bomId)
{
    if (bomId <= 0)
        return QVariantMap();
    BomCaches &caches = bomCaches();
    {
        QMutexLocker lock(&caches.lock);
        for (auto it = caches.groupCache.cbegin(); it != caches.groupCache.cend(); ++it) {
            if (groupHolds(it.value().toMap(), bomId))
                return it.value().toMap();
        }
        if (caches.noGroupIds.contains(bomId))
            return QVariantMap();
    }

    // The lock is released here so that other threads can use the cache during the query. Two
    // threads may then load the same group, and the later insert replaces the earlier one under
    // the same name.
    QSqlQuery query = threadQuery();
    query.prepare(QStringLiteral("select * from bom_relationship where bids like ?"));
    query.addBindValue(QStringLiteral("%,%1,%").arg(bomId));
    if (!query.exec()) {
        qDebug() << "VXProductSceneModel.getBomGroup sql error:" << query.lastQuery();
        return QVariantMap();
    }
    if (!query.next()) {
        QMutexLocker lock(&caches.lock);
        // Checked again because another thread may have added the id while this one was querying.
        if (!caches.noGroupIds.contains(bomId))
            caches.noGroupIds << bomId;
        return QVariantMap();
    }
    const QString groupName = query.value(QStringLiteral("group_name")).toString();
    query.finish();

    query.prepare(QStringLiteral("select * from bom_relationship where group_name = ?"));
    query.addBindValue(groupName);
    if (!query.exec()) {
        qDebug() << "VXProductSceneModel.getBomGroup sql error:" << query.lastQuery();
        return QVariantMap();
    }
    QVariantList sets;
    while (query.next()) {
        QVariantMap set;
        set.insert(QStringLiteral("ids"), splitIds(query.value(QStringLiteral("bids")).toString()));
        set.insert(QStringLiteral("colors"), splitIds(query.value(QStringLiteral("color_id_ex")).toString()));
        sets << set;
    }
    QVariantMap group;
    group.insert(QStringLiteral("bom_set"), sets);
    QMutexLocker lock(&caches.lock);
    caches.groupCache.insert(groupName, group);
    return group;
}

// Joins the bom row with the eight corner values of bom_property. Without a property row the
// corner keys are absent from the record, and it is cached in that form. A BOM that is not found
// is not cached, so it is queried again next time.
QVariantMap VXProductSceneModel::getBomInfo(int bomId)
{
    if (bomId <= 0)
        return QVariantMap();
    const QString key = QString::number(bomId);
    BomCaches &caches = bomCaches();
    {
        QMutexLocker lock(&caches.lock);
        const auto cached = caches.bomInfoCache.constFind(key);
        if (cached != caches.bomInfoCache.cend())
            return cached.value().toMap();
    }

    QSqlQuery query = threadQuery();
    query.prepare(QStringLiteral("select * from bom where id = ?"));
    query.addBindValue(bomId);
    if (!query.exec() || !query.next()) {
        qDebug() << "VXProductSceneModel.getBomInfo sql error:" << query.lastQuery();
        return QVariantMap();
    }
    QVariantMap record;
    static const char *const bomKeys[] = { "id", "thumb_url", "file_url", "style_id", "bind_bom_id",
                                           "price", "retail_price", "unit", "is_replace", "name" };
    for (const char *name : bomKeys)
        record.insert(QLatin1String(name), query.value(QLatin1String(name)));
    query.finish();

    query.prepare(QStringLiteral("select * from bom_property where bid = ?"));
    query.addBindValue(bomId);
    if (query.exec() && query.next()) {
        static const char *const cornerKeys[] = { "hFirst", "vFirst", "hSecond", "vSecond",
                                                  "hThird", "vThird", "hFourth", "vFourth" };
        for (const char *name : cornerKeys)
            record.insert(QLatin1String(name), query.value(QLatin1String(name)));
    }
    QMutexLocker lock(&caches.lock);
    caches.bomInfoCache.insert(key, record);
    return record;
}

// Returns the first set of the group that lists the BOM, the BOM itself included, without negative
// ids.
QList<int> VXProductSceneModel::getBomIds(int bomId)
{
    for (const QVariant &set : groupSets(getBomGroup(bomId))) {
        const QList<int> ids = toInts(set.toMap().value(QStringLiteral("ids")));
        if (ids.contains(bomId))
            return idsFrom(ids, 0);
    }
    return QList<int>();
}

// Prefers a set that holds both the BOM and the colour, and otherwise leaves the choice to
// setByColour. With sets {5,6} for colour 1 and {7,8} for colour 2, BOM 5 and colour 2 give 7,8,
// while colour 0 gives 5,6. A direct hit returns the ids unfiltered; the fallback drops those
// below 1.
QList<int> VXProductSceneModel::getBomIdsByColor(int bomId, int colorId)
{
    const QVariantList sets = groupSets(getBomGroup(bomId));
    if (sets.isEmpty())
        return QList<int>();
    for (const QVariant &value : sets) {
        const QVariantMap set = value.toMap();
        const QList<int> ids = toInts(set.value(QStringLiteral("ids")));
        if (ids.contains(bomId) && toInts(set.value(QStringLiteral("colors"))).contains(colorId))
            return ids;
    }
    return setByColour(sets, bomId, colorId, 1);
}

// Tries three ways in turn: a set that shares an id with the product and has the colour, a set
// that shares an id and has a material named after the colour, and last setByColour over the whole
// group. bomId only selects the group and serves that last step; the first two go by productBids.
QList<int> VXProductSceneModel::getBomIdsByColorInBids(int bomId, int colorId, const QList<int> &productBids)
{
    const QVariantList sets = groupSets(getBomGroup(bomId));
    if (sets.isEmpty())
        return QList<int>();
    auto touchesProduct = [&productBids](const QList<int> &ids) {
        for (int id : ids) {
            if (productBids.contains(id))
                return true;
        }
        return false;
    };

    for (const QVariant &value : sets) {
        const QVariantMap set = value.toMap();
        const QList<int> ids = toInts(set.value(QStringLiteral("ids")));
        if (touchesProduct(ids) && toInts(set.value(QStringLiteral("colors"))).contains(colorId))
            return ids;
    }

    // Coloured materials are named "<material>--<colour>".
    QSqlQuery query = threadQuery();
    query.prepare(QStringLiteral("select name from color where id = ?"));
    query.addBindValue(colorId);
    if (query.exec() && query.next()) {
        const QString suffix = QStringLiteral("--") + query.value(0).toString();
        query.finish();
        const QVariantMap catalogue = BomLogic::bomMap();
        for (const QVariant &value : sets) {
            const QList<int> ids = toInts(value.toMap().value(QStringLiteral("ids")));
            if (!touchesProduct(ids))
                continue;
            // Ids can repeat within a set; each needs only one look into the catalogue.
            QList<int> seen;
            for (int id : ids) {
                if (seen.contains(id))
                    continue;
                seen << id;
                const auto record = catalogue.constFind(QString::number(id));
                if (record != catalogue.cend()
                    && record.value().toMap().value(QStringLiteral("name")).toString().contains(suffix))
                    return ids;
            }
        }
    }
    return setByColour(sets, bomId, colorId, 0);
}

// Each entry is the whole color_id_ex text of one row, so "3,8" comes back as one string for the
// caller to split. Rows without colours are left out. A failed query gives an empty list, just as
// an unbound BOM does. Nothing is cached here.
QStringList VXProductSceneModel::bomColorIds(const QString &bomId)
{
    // The id goes into LIKE patterns: only a plain number may, or "%" and
    // "_" in it would match other ids.
    bool number = false;
    const qlonglong id = bomId.trimmed().toLongLong(&number);
    if (!number)
        return QStringList();
    const QString text = QString::number(id);
    QSqlQuery query = threadQuery();
    query.prepare(QStringLiteral("SELECT * FROM `bom_relationship` WHERE  bids LIKE ? OR bids LIKE ? "
                                 "OR bids LIKE ? OR bids LIKE ?"));
    // The four patterns cover the places an id can take in a comma list. For 12 they are "12"
    // alone, "%,12,%" inside, "12,%" at the start and "%,12" at the end, so 112 or 120 does not
    // match.
    query.addBindValue(text);
    query.addBindValue(QStringLiteral("%,%1,%").arg(text));
    query.addBindValue(text + QStringLiteral(",%"));
    query.addBindValue(QStringLiteral("%,") + text);
    QStringList colours;
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return colours;
    }
    while (query.next()) {
        const QString colour = query.value(QStringLiteral("color_id_ex")).toString();
        if (!colour.isEmpty())
            colours << colour;
    }
    return colours;
}

QVariantMap VXProductSceneModel::getGridStyle(const QString &styleId)
{
    GridCache &cache = gridCache();
    QMutexLocker lock(&cache.lock);
    for (const QVariantMap &style : qAsConst(cache.styles)) {
        if (style.value(QStringLiteral("styleId")).toString() == styleId)
            return style;
    }
    const QVariantList list = Fendal::VSetting().hasNetwork() ? fetchGridStyleRemote(styleId)
                                                               : loadGridStyleLocal(styleId);
    if (list.isEmpty())
        return QVariantMap();
    // Only the first record counts. One without entries in "gridList" is treated as not obtained
    // and is not stored, so the next call fetches again.
    QVariantMap style = list.first().toMap();
    if (style.isEmpty() || style.value(QStringLiteral("gridList")).toList().isEmpty())
        return QVariantMap();
    // Found by the id it was asked for, whatever the record calls itself.
    if (style.value(QStringLiteral("styleId")).toString() != styleId)
        style.insert(QStringLiteral("styleId"), styleId);
    cache.styles << style;
    return style;
}

// Returns a list of one record, the shape getGridStyle also expects from the server. The grouped
// query folds the style's rows into one for the head fields; the second query then turns each row
// into an entry of "gridList", in order of priority. If that second query fails the list stays
// empty, and getGridStyle discards the style.
QVariantList VXProductSceneModel::loadGridStyleLocal(const QString &styleId)
{
    QSqlQuery query = threadQuery();
    query.prepare(QStringLiteral("select styleId,name,price,file_url,thumb_url from grid_style "
                                 "where styleId = ? group by styleId"));
    query.addBindValue(styleId);
    if (!query.exec() || !query.next())
        return QVariantList();
    QVariantMap style;
    static const char *const styleKeys[] = { "styleId", "name", "price", "file_url", "thumb_url" };
    for (const char *name : styleKeys)
        style.insert(QLatin1String(name), query.value(QLatin1String(name)));
    query.finish();

    query.prepare(QStringLiteral("select * from grid_style where styleId = ? order by priority"));
    query.addBindValue(styleId);
    QVariantList items;
    if (query.exec()) {
        static const char *const itemKeys[] = {
            "id", "groupIndex", "styleId", "typeEx", "gridWidth", "select_area", "name",
            "priority", "bomId", "horizontal", "vertical", "lineEnd1", "lineEnd2", "setsIndex",
            "rotate", "catelog", "price", "file_url", "thumb_url", "discard"
        };
        while (query.next()) {
            QVariantMap item;
            for (const char *name : itemKeys)
                item.insert(QLatin1String(name), query.value(QLatin1String(name)));
            items << item;
        }
    }
    style.insert(QStringLiteral("gridList"), items);
    return QVariantList{style};
}

void VXProductSceneModel::clearCache(const QString &styleId)
{
    GridCache &cache = gridCache();
    // Waits for a fetch running in another thread, since getGridStyle keeps this lock until the
    // answer is in.
    QMutexLocker lock(&cache.lock);
    if (styleId.isEmpty()) {
        cache.styles.clear();
        return;
    }
    // Going backwards, a removal does not shift the entries still to be checked. The loop
    // continues after a hit because a request nested in the fetch's event loop can have stored the
    // same style twice.
    for (int i = cache.styles.size() - 1; i >= 0; --i) {
        if (cache.styles.at(i).value(QStringLiteral("styleId")).toString() == styleId)
            cache.styles.removeAt(i);
    }
}

QImage VXProductSceneModel::renderGridStyle(const QString &colorId, const QSize &size, const QString &bomId,
                                            int index, const QString &fallbackBomId, const QString &styleId)
{
    Q_UNUSED(colorId)
    Q_UNUSED(size)
    Q_UNUSED(bomId)
    Q_UNUSED(index)
    Q_UNUSED(fallbackBomId)
    // The style is fetched (and kept) all the same; its bars are painted by
    // the grid-bar designer's style class, from a copy of the record, and
    // until the program has that class a style paints nothing.
    getGridStyle(styleId);
    return QImage();
}
