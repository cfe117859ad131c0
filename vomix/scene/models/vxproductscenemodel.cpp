/*
 * Loads one product with its areas and descriptions into the scene, saves edited descriptions, and
 * answers material and grid style lookups from process-wide caches that render threads share.
 * load() takes a serial, builds the product item, then reads the areas from the server or the
 * local tables; an answer to an earlier load fails the serial check. Material items need both the
 * area records and the product picture, so whichever arrives second leads to their creation.
 * Descriptions are asked for once the picture is in the scene. The cache mutexes are released
 * during SQL and network work.
 */
#include "vxproductscenemodel.h"

#include "bomlogic.h"
#include "confirmdlg.h"
#include "downloadmanager.h"
#include "editionconfig.h"
#include "griddraw.h"
#include "gridstyle.h"
#include "imageconversion.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "modaldialog.h"
#include "photomanager.h"
#include "productitem.h"
#include "productitemdata.h"
#include "productreadcache.h"
#include "replyfailure.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"
#include "vxbomitem.h"
#include "vxgraphicspixmapitem.h"
#include "vxgraphicstextitem.h"
#include "vxhiddengraphicspixmapitem.h"
#include "vxhiddengraphicstextitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxroomitem.h"
#include "warndlg.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QGraphicsItem>
#include <QMessageBox>
#include <QTextDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QScopedValueRollback>
#include <QThread>
#include <QWaitCondition>

#include <mutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A request that failed, told over the page's window with the reason after
// the message: the server's words, its error page or the lost connection.
void tellFailed(QWidget *window, const QString &message, const QString &reply)
{
    WarnDlg dialog(window);
    dialog.setTitle(VXProductSceneModel::tr("错误"));
    dialog.hideCancelButton();
    // The reason follows the message in full-width brackets, so message M and reason R read as
    // M（R）.
    dialog.setText(QStringLiteral("%1（%2）").arg(message, ReplyFailure::reason(reply)));
    dialog.exec();
}

// Shared by every thread that looks up materials. The lock is held for reading or changing the
// containers, not during SQL, so two threads may query the same id at once; the later insert then
// replaces an entry under the same key. Nothing removes entries, so an answer once stored stands
// until the process ends.
struct BomCaches
{
    QMutex lock;
    QVariantMap groupCache;     // group name -> {"bom_set": [{"ids", "colors"}...]}
    QList<int> noGroupIds;
    QVariantMap bomInfoCache;   // id text -> record
};

// A function-local static is built on first use, and C++ guarantees that this happens once even
// when several threads arrive together.
BomCaches &bomCaches()
{
    static BomCaches caches;
    return caches;
}

struct GridCache
{
    // Guards the lists only, never a fetch: a style being fetched stands in
    // `pending` with the thread fetching it, and other threads asking for it
    // wait for `fetched`; other styles are looked up meanwhile.
    QMutex lock;
    // Waited on with `lock` held; it is woken after a fetch ends, whether the fetch brought a
    // style or not.
    QWaitCondition fetched;
    // Style id to the thread fetching it. The thread is stored so that a nested request from the
    // same thread can be told from one that may wait.
    QHash<QString, QThread *> pending;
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

// Text that is not a number becomes 0 rather than being dropped: {"12", "x"} gives {12, 0}. The
// list keeps its length and order.
QList<int> toInts(const QVariant &texts)
{
    QList<int> ids;
    for (const QString &text : texts.toStringList())
        ids << text.toInt();
    return ids;
}

// An empty group gives an empty list, so the result of getBomGroup() can be passed in without a
// check.
QVariantList groupSets(const QVariantMap &group)
{
    return group.value(QStringLiteral("bom_set")).toList();
}

// True when one of the group's sets lists the BOM id. The ids are stored as text and converted for
// each comparison.
bool groupHolds(const QVariantMap &group, int bomId)
{
    for (const QVariant &set : groupSets(group)) {
        if (toInts(set.toMap().value(QStringLiteral("ids"))).contains(bomId))
            return true;
    }
    return false;
}

// Skipping empty parts lets lists with outer commas through: ",12,15," gives "12" and "15", and an
// empty text gives no ids.
QStringList splitIds(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The bound is inclusive and the order is kept: {0, 12, 15} with lowest 1 gives {12, 15}, with
// lowest 0 it comes back whole. A bound of 1 therefore also drops the zeros toInts() makes of
// unreadable text.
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
    // The first matching set wins. With a colour given, bomId plays no part in the choice; with
    // colour 0, the colours play none.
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

// Asks the server for one style and blocks the calling thread until the reply ends or the command
// time-out passes. Failures all come back as an empty list, which getGridStyle() takes as "no such
// style".
QVariantList fetchGridStyleRemote(const QString &styleId)
{
    Fendal::VNetwork *endpoint = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"));
    if (!endpoint)
        return QVariantList();
    bool ok = false;
    // The command takes a list of ids, so the single id is wrapped in a list before it is
    // serialized.
    QByteArray body = Fendal::VCommand::formData(serialize(QVariantList{styleId}, ok));
    QNetworkReply *reply = endpoint->postData(QStringLiteral("&cmd=selectGridStylesDetail"), body);
    if (!reply)
        return QVariantList();
    // A render worker waits here: a silent server must not hold it for ever.
    const bool ended = Fendal::VWait::forReply(reply, Fendal::VNetwork::commandTimeout());
    // A reply that did not end in time is not read; its empty text goes the same way as an
    // unreadable answer.
    const QString text = ended ? QString::fromUtf8(reply->readAll()) : QString();
    // The reply is owned here and deleted on both outcomes. Deleting one that is still running
    // closes its connection.
    delete reply;
    const QVariant parsed = parse(text, ok);
    return ok ? parsed.toList() : QVariantList();
}

} // namespace

// Finds the group a BOM belongs to, as {"bom_set": [...]} with one set per row of
// bom_relationship. It works in two steps: one query finds a row holding the id and so the group's
// name, a second reads the rows with that name. An empty map means an id of 0 or less, no group,
// or a failed query.
QVariantMap VXProductSceneModel::getBomGroup(int bomId)
{
    if (bomId <= 0)
        return QVariantMap();
    BomCaches &caches = bomCaches();
    {
        QMutexLocker lock(&caches.lock);
        // Groups are stored by name but asked for by id, so the cached ones are scanned. One
        // cached group answers for each BOM in it.
        for (auto it = caches.groupCache.cbegin(); it != caches.groupCache.cend(); ++it) {
            if (groupHolds(it.value().toMap(), bomId))
                return it.value().toMap();
        }
        // Ids known to have no group are remembered too; otherwise each request for one would
        // search the table again.
        if (caches.noGroupIds.contains(bomId))
            return QVariantMap();
    }

    QSqlQuery query = threadQuery();
    query.prepare(QStringLiteral("select * from bom_relationship where bids like ?"));
    // The commas around the id keep 12 from matching inside 112 or 120.
    query.addBindValue(QStringLiteral("%,%1,%").arg(bomId));
    if (!query.exec()) {
        qDebug() << "VXProductSceneModel.getBomGroup sql error:" << query.lastQuery();
        return QVariantMap();
    }
    if (!query.next()) {
        // Only a query that ran and found nothing is remembered. An SQL error returned earlier, so
        // the next call tries again. The id is checked once more because another thread may have
        // added it while the lock was released.
        QMutexLocker lock(&caches.lock);
        if (!caches.noGroupIds.contains(bomId))
            caches.noGroupIds << bomId;
        return QVariantMap();
    }
    const QString groupName = query.value(QStringLiteral("group_name")).toString();
    // The result is released before the same query object is prepared for the next statement.
    query.finish();

    query.prepare(QStringLiteral("select * from bom_relationship where group_name = ?"));
    query.addBindValue(groupName);
    if (!query.exec()) {
        qDebug() << "VXProductSceneModel.getBomGroup sql error:" << query.lastQuery();
        return QVariantMap();
    }
    QVariantList sets;
    // A row with bids "12,15" and color_id_ex "3" becomes the set {"ids": ["12","15"], "colors":
    // ["3"]}. The ids stay text here; toInts() converts them when they are compared.
    while (query.next()) {
        QVariantMap set;
        set.insert(QStringLiteral("ids"), splitIds(query.value(QStringLiteral("bids")).toString()));
        set.insert(QStringLiteral("colors"), splitIds(query.value(QStringLiteral("color_id_ex")).toString()));
        sets << set;
    }
    QVariantMap group;
    group.insert(QStringLiteral("bom_set"), sets);
    // Locked again only now that the SQL is done, so lookups by other threads were not held up by
    // it.
    QMutexLocker lock(&caches.lock);
    caches.groupCache.insert(groupName, group);
    return group;
}

// Gives the bom record of one id, with the eight corner values of bom_property added when the BOM
// has such a row. An unknown id or a failed query gives an empty map that is not cached, so it is
// looked up again next time.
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
    // A failed query and a missing row both end here, so the message is also logged for an id that
    // simply has no record.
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
    // Without a bom_property row the corner keys are absent from the record, not zero. The record
    // is cached and returned all the same.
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

// Gives the first set that lists this BOM, the BOM itself included. An empty list means the BOM
// has no group.
QList<int> VXProductSceneModel::getBomIds(int bomId)
{
    for (const QVariant &set : groupSets(getBomGroup(bomId))) {
        const QList<int> ids = toInts(set.toMap().value(QStringLiteral("ids")));
        if (ids.contains(bomId))
            return idsFrom(ids, 0);
    }
    return QList<int>();
}

// Gives the set to use for a BOM in a colour. Take set A with ids 12, 15 and colour 3, and set B
// with ids 20, 21 and colour 4. BOM 12 in colour 3 gives A; in colour 4 no set has both, so B is
// taken by its colour; with colour 0 it falls back to A, which holds the BOM; with colour 9 the
// list is empty.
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
    // This fallback drops ids below 1, while a direct match in the loop above returns its ids
    // unfiltered.
    return setByColour(sets, bomId, colorId, 1);
}

// Like getBomIdsByColor(), but prefers sets that share a BOM with the product. Three passes run in
// order: a set that touches the product and lists the colour, then a set that touches the product
// and has a material named after the colour, and last the match by colour or BOM alone. The first
// hit ends the search.
QList<int> VXProductSceneModel::getBomIdsByColorInBids(int bomId, int colorId, const QList<int> &productBids)
{
    const QVariantList sets = groupSets(getBomGroup(bomId));
    if (sets.isEmpty())
        return QList<int>();
    // One shared id is enough: with product ids {12, 30}, a set {12, 15} touches the product and
    // {15, 20} does not. With an empty productBids no set does, which leaves only the last pass.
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
    // The colour's name is needed because the second pass recognises a material by its name. If
    // the colour is unknown, this pass is skipped.
    query.prepare(QStringLiteral("select name from color where id = ?"));
    query.addBindValue(colorId);
    if (query.exec() && query.next()) {
        const QString suffix = QStringLiteral("--") + query.value(0).toString();
        query.finish();
        // The catalogue is keyed by the id as text and is fetched once for the whole pass.
        const QVariantMap catalogue = BomLogic::bomMap();
        for (const QVariant &value : sets) {
            const QList<int> ids = toInts(value.toMap().value(QStringLiteral("ids")));
            if (!touchesProduct(ids))
                continue;
            // An id repeated within a set is looked up once; its second lookup could not change
            // the result.
            QList<int> seen;
            for (int id : ids) {
                if (seen.contains(id))
                    continue;
                seen << id;
                const auto record = catalogue.constFind(QString::number(id));
                // For a colour named Red the suffix is "--Red", so a set holding "Oak--Red" is
                // returned whole, not just the matching id.
                if (record != catalogue.cend()
                    && record.value().toMap().value(QStringLiteral("name")).toString().contains(suffix))
                    return ids;
            }
        }
    }
    // productBids no longer counts here: the set may share nothing with the product. The bound 0
    // drops negative ids only.
    return setByColour(sets, bomId, colorId, 0);
}

// Gives the color_id_ex text of each relationship row that lists the BOM. A text may itself be a
// comma-separated list and is returned unsplit; rows with an empty one are left out, and repeated
// texts are kept.
QStringList VXProductSceneModel::bomColorIds(const QString &bomId)
{
    // The id goes into LIKE patterns: only a plain number may, or "%" and
    // "_" in it would match other ids.
    bool number = false;
    const qlonglong id = bomId.trimmed().toLongLong(&number);
    if (!number)
        return QStringList();
    // Writing the number out again gives one plain spelling: " 12 " and "012" both search for
    // "12".
    const QString text = QString::number(id);
    QSqlQuery query = threadQuery();
    query.prepare(QStringLiteral("SELECT * FROM `bom_relationship` WHERE  bids LIKE ? OR bids LIKE ? "
                                 "OR bids LIKE ? OR bids LIKE ?"));
    // The four values cover the places an id can take in a list. For 12 they match "12" alone,
    // "5,12,7" in the middle, "12,7" at the start and "5,12" at the end; "112,7" matches none of
    // them. Their order must follow the placeholders.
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

// Gives a grid style with its gridList, from the cache or by one fetch that other threads wait
// for. The caller that finds neither a cached style nor a fetch under way becomes the fetcher: it
// enters itself in `pending`, fetches without the lock, then stores the result and wakes the
// others. An empty map means the style could not be had.
QVariantMap VXProductSceneModel::getGridStyle(const QString &styleId)
{
    GridCache &cache = gridCache();
    {
        QMutexLocker lock(&cache.lock);
        // The GUI thread may wait here for a render worker's fetch, which
        // ends after the command time-out: the wait ends a margin after
        // that, and a style not had by then is not had, as when its fetch
        // fails.
        QDeadlineTimer deadline(QDeadlineTimer::Forever);
        // A wake-up may concern another style, or come for no reason, so after each wait the list
        // and `pending` are looked at afresh. If the awaited fetch failed, neither has an entry
        // and this thread fetches the style itself.
        for (;;) {
            for (const QVariantMap &style : qAsConst(cache.styles)) {
                if (style.value(QStringLiteral("styleId")).toString() == styleId)
                    return style;
            }
            QThread *fetcher = cache.pending.value(styleId);
            if (!fetcher)
                break;
            // Asked again from the event loop of this thread's own fetch:
            // waiting would never end, and a second fetch is one too many.
            if (fetcher == QThread::currentThread())
                return QVariantMap();
            // The time limit is set at the first wait and not renewed, so repeated wake-ups for
            // other styles cannot stretch the total wait.
            if (deadline.isForever())
                deadline.setRemainingTime(Fendal::VNetwork::commandTimeout() + 2000);
            else if (deadline.hasExpired())
                return QVariantMap();
            cache.fetched.wait(&cache.lock, deadline);
        }
        // Entered under the same lock that found no fetcher, so two threads cannot both decide to
        // fetch this style.
        cache.pending.insert(styleId, QThread::currentThread());
    }

    // The lock is released for this call, which may take as long as the command time-out. From the
    // entry in `pending` until its removal below there must be no early return, or the waiting
    // threads would find a fetcher that has already left.
    const QVariantList list = Fendal::VSetting().hasNetwork() ? fetchGridStyleRemote(styleId)
                                                               : loadGridStyleLocal(styleId);
    QVariantMap style = list.isEmpty() ? QVariantMap() : list.first().toMap();
    // A style without grid items counts as not found. It is not cached either, so a later request
    // fetches again.
    if (style.value(QStringLiteral("gridList")).toList().isEmpty())
        style.clear();
    // Found by the id it was asked for, whatever the record calls itself.
    else if (style.value(QStringLiteral("styleId")).toString() != styleId)
        style.insert(QStringLiteral("styleId"), styleId);

    QMutexLocker lock(&cache.lock);
    // Removed on failure as well, and before the wake-up: a woken thread that still saw the entry
    // would go back to waiting.
    cache.pending.remove(styleId);
    if (!style.isEmpty())
        cache.styles << style;
    cache.fetched.wakeAll();
    return style;
}

// Builds from the local table what the server would send: a list with one style map whose gridList
// holds the items. The table has one row per item with the style's own fields repeated, so the
// head is read first with GROUP BY and the items second, by priority.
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
    // If this query fails the style keeps an empty gridList, and getGridStyle() then treats it as
    // not found.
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

// Forgets one cached style, or every cached style when the id is empty, so that the next request
// reads it anew. The material caches are not touched.
void VXProductSceneModel::clearCache(const QString &styleId)
{
    GridCache &cache = gridCache();
    QMutexLocker lock(&cache.lock);
    if (styleId.isEmpty()) {
        cache.styles.clear();
        return;
    }
    // Going from the end keeps the remaining indexes valid while entries are removed.
    for (int i = cache.styles.size() - 1; i >= 0; --i) {
        if (cache.styles.at(i).value(QStringLiteral("styleId")).toString() == styleId)
            cache.styles.removeAt(i);
    }
}

// Paints one group of a grid style at the given size with the part set chosen for a BOM and
// colour. A bomId that is empty or "0" gives way to fallbackBomId: "0" with fallback "15" uses 15.
// A null image means the style is unknown or its record could not be read.
QImage VXProductSceneModel::renderGridStyle(const QString &colorId, const QSize &size, const QString &bomId,
                                            int index, const QString &fallbackBomId, const QString &styleId)
{
    installGridStyleHooks();
    QString partId = bomId;
    if (partId.isEmpty() || partId == QLatin1String("0"))
        partId = fallbackBomId;
    const QVariantMap record = getGridStyle(styleId);
    if (record.isEmpty())
        return QImage();
    // A style of its own for this render: the part sets change its items,
    // and other workers paint the same cached record at the same time.
    GridStyle style;
    if (!style.fromMap(record))
        return QImage();
    // If the fallback is empty or "0" too, no set is applied and the style is painted with the
    // items of its own record.
    if (!partId.isEmpty() && partId != QLatin1String("0"))
        style.applySets(partId.toInt(), colorId.toInt());
    return style.groupImage(index, size);
}

// Gives GridDraw its lookups for part records and part sets and its maker of scene items.
// renderGridStyle() calls this each time, possibly from several threads at once; call_once
// installs the hooks a single time and makes the other callers wait until they are in place.
void VXProductSceneModel::installGridStyleHooks()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // The hooks capture nothing and call static lookups with locked caches, so they do not
        // depend on a living model object.
        GridDraw::setPartRecordLookup([](int partId) { return getBomInfo(partId); });
        GridDraw::setPartSetLookup([](int partId, int colourId) { return getBomIdsByColor(partId, colourId); });
        GridDraw::setSceneItemFactory([](const QRectF &sceneRect, const QList<QPointF> &outline, const QString &name,
                                         const QString &label, int kind, double gridWidth) {
            return new ProductItem(sceneRect, outline, name, label, kind, gridWidth);
        });
    });
}

// ---------------------------------------------------------------------------
// The product of the page

namespace {

// The product_area columns copied into an area record by loadLocal(), under the same names.
const char *const kAreaKeys[] = {"id", "type", "pid", "name", "select_area", "shelter_area", "bids",
                                 "note", "priority", "ellipse", "horizontal", "vertical", "is_main",
                                 "is_by_area", "rotate", "default_bid", "gridWidth", "styleEx",
                                 "default_grid_bid"};

// Hidden descriptions: the 30th switch of the edition.
bool descriptionsHidden()
{
    return EditionConfig::instance()->flag(29);
}

// An id that reaches SQL: a whole number, or nothing at all.
bool checkedSqlId(const QString &text, qlonglong &id)
{
    bool ok = false;
    // id is written even when the text is refused, as 0, so callers have to go by the returned
    // bool.
    id = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

// Reads the position written by normalizeItemPosition(), as fractions of the product picture.
// "0.25,0.5;t" is cut at the semicolon and gives (0.25, 0.5); an empty text gives (0, 0).
QPointF descriptionTopLeft(const QVariantMap &entry)
{
    const QString first = entry.value(QStringLiteral("select_area")).toString().section(QLatin1Char(';'), 0, 0);
    const QStringList pieces = first.split(QLatin1Char(','));
    return QPointF(pieces.first().toDouble(), pieces.last().toDouble());
}

} // namespace

VXProductSceneModel::VXProductSceneModel(QObject *parent)
    : QObject(parent)
{
    // Qt must know these types by name before signals carrying them can pass through a queued
    // connection.
    qRegisterMetaType<BomArea>();
    qRegisterMetaType<QList<BomArea>>();
}

VXProductSceneModel::~VXProductSceneModel() = default;

// To be called before load(): without a scene, loadProductItem() deletes the item it has built and
// no description is read. Passing null is allowed and leaves the model without a scene.
void VXProductSceneModel::setScene(VXProductScene *scene)
{
    m_scene = scene;
    if (!scene)
        return;
    connect(scene, &VXProductScene::productDescriptionEditStarted, this,
            [this] {
                // a failed save opens the edit again: what it began with stays
                if (!m_reopeningDescription)
                    m_entriesAtEditStart = shownDescriptionEntries();
            },
            Qt::UniqueConnection);
}

// Message boxes go over the scene's window while there is a scene, otherwise over the window in
// use.
QWidget *VXProductSceneModel::dialogParent() const
{
    return m_scene ? m_scene->dialogParent() : ModalDialog::windowInUse();
}

// Starts over with another product. The lists are emptied first because parseBomAreaData()
// appends. The serial has to be taken before loadProductItem(), which may ask for the descriptions
// under the latest serial. The product item is built before the areas are read, since
// parseAreaData() looks for it in the scene.
void VXProductSceneModel::load(const QModelIndex &product)
{
    m_bomAreas.clear();
    m_areaList.clear();
    m_descriptionEntries.clear();
    const quint64 serial = m_loads.begin();
    m_productIndex = product;
    m_productId = product.data(ProductRole::Id).toString();
    loadProductItem();

    if (!Fendal::VSetting().hasNetwork()) {
        // Offline the areas are handled at once, within this call.
        parseAreaData(loadLocal(m_productId));
        return;
    }
    Fendal::VNetwork *endpoint = Fendal::VNetwork::getInstance(QStringLiteral("defalut"));
    QNetworkReply *reply = endpoint ? endpoint->getData(Fendal::VCommand(QStringLiteral("load_pro_area"))
                                                                .add(QStringLiteral("pid"), m_productId))
                                    : nullptr;
    if (!reply)
        return;
    // a service that never answers must not leave the page waiting for good
    Fendal::VNetwork::limitWait(reply);
    connect(reply, &QNetworkReply::errorOccurred, this, &VXProductSceneModel::loadDataError);
    // A reply to an earlier load must not add its areas to this one's.
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadDataFinished(ended);
    });
}

// Expects a map with "product_area" and "rooms", the same shape loadLocal() builds. After a
// failure the area lists stay empty, as load() left them.
void VXProductSceneModel::loadDataFinished(QNetworkReply *reply)
{
    bool ok = false;
    const QString text = QString::fromUtf8(reply->readAll());
    const QVariant data = parse(text, ok);
    // the page says it once for all its reads of the product
    if (reply->error() != QNetworkReply::NoError || !ok || data.type() != QVariant::Map) {
        if (!ReplyFailure::cancelled(reply))
            emit loadFailed(ReplyFailure::reason(reply, text));
        return;
    }
    parseAreaData(data.toMap());
}

// Nothing is told here: loadDataFinished() tests the reply's error itself, and a message from both
// would come twice.
void VXProductSceneModel::loadDataError(QNetworkReply::NetworkError e)
{
    Q_UNUSED(e)
}

// Reads the areas and the room ids from the local tables in the shape of the server's answer. A
// product id that is not a whole number runs no query and gives an empty area list and an empty
// room map.
QVariantMap VXProductSceneModel::loadLocal(const QString &productId)
{
    QVariantList areas;
    QVariantMap rooms;
    qlonglong pid = 0;
    if (checkedSqlId(productId, pid)) {
        QSqlQuery query = threadQuery();
        query.prepare(QStringLiteral("SELECT * FROM product_area WHERE pid = ? ORDER BY `name`"));
        query.addBindValue(pid);
        if (query.exec()) {
            while (query.next()) {
                const QSqlRecord row = query.record();
                QVariantMap area;
                for (const char *key : kAreaKeys) {
                    const QString name = QString::fromLatin1(key);
                    // A column the table lacks gives an invalid value instead of an error, and its
                    // key is still present in the area record.
                    const int column = row.indexOf(name);
                    area.insert(name, column >= 0 ? query.value(column) : QVariant());
                }
                areas << area;
            }
        }
        query.finish();
        query.prepare(QStringLiteral("SELECT rids FROM product WHERE id = ?"));
        query.addBindValue(pid);
        if (query.exec() && query.next())
            rooms.insert(QStringLiteral("rids"), query.value(0).toString());
    }
    QVariantMap result;
    result.insert(QStringLiteral("product_area"), areas);
    result.insert(QStringLiteral("rooms"), rooms);
    return result;
}

// Common end of the online and the local load. The room signal goes out before the area signal,
// and the material items come last.
void VXProductSceneModel::parseAreaData(const QVariantMap &data)
{
    // Kept because the picture may still be downloading; pictureDownloadFinished() then makes the
    // material items from this list.
    m_areaList = data.value(QStringLiteral("product_area")).toList();
    emit roomDataReceived(data.value(QStringLiteral("rooms")).toMap());
    parseBomAreaData(m_areaList);
    emit bomDataReceived(sortedBomAreas());
    VXProductItem *product = m_scene ? m_scene->productItem() : nullptr;
    // Without a picture the material items wait for the download. If the picture is already here,
    // this is the call that makes them.
    if (product && !product->pixmap().isNull())
        loadBomItem(m_areaList);
}

void VXProductSceneModel::parseRoomData(const QVariantMap &roomMap)
{
    Q_UNUSED(roomMap)
}

// Appends without clearing; load() empties the list beforehand, so the areas of two products do
// not mix.
void VXProductSceneModel::parseBomAreaData(const QVariantList &bomAreaList)
{
    for (const QVariant &area : bomAreaList)
        m_bomAreas << BomArea(area.toMap());
}

void VXProductSceneModel::clear()
{
    m_bomAreas.clear();
}

// Highest priority first, without the occlusion area. An area goes in front of those with an equal
// priority, so ties come out in reverse order: A5, B7, C5 are returned as B7, C5, A5.
QList<BomArea> VXProductSceneModel::sortedBomAreas() const
{
    const QString occlusion = VXBomItem::occlusionAreaName();
    QList<BomArea> sorted;
    for (const BomArea &area : m_bomAreas) {
        if (area.name == occlusion)
            continue;
        int at = 0;
        while (at < sorted.size() && sorted.at(at).priority > area.priority)
            ++at;
        sorted.insert(at, area);
    }
    return sorted;
}

// Builds the product item, finds its colour and picture, and puts it into the scene. The picture
// is the one of the product's list row unless the default colour has a setting with a picture of
// its own. If the file is not in the cache, a download is started and the item goes into the scene
// without a picture; pictureDownloadFinished() completes it later.
void VXProductSceneModel::loadProductItem()
{
    QString pictureUrl = m_productIndex.data(ProductRole::FileUrl).toString();
    auto *item = new VXProductItem;
    if (m_scene) {
        connect(item, &VXProductItem::renderFinished, m_scene.data(), &VXProductScene::productRenderFinished);
        connect(item, &VXProductItem::renderFinished, m_scene.data(), &VXProductScene::transRenderFinished);
    }
    QString colorId;
    qlonglong pid = 0;
    const bool validId = checkedSqlId(m_productId, pid);
    QSqlQuery query = threadQuery();
    // a product opened without its list's row (by id, from a room) is priced
    // by the unit its record holds, as from the list
    QVariant unit = m_productIndex.data(ProductRole::Unit);
    if (!unit.isValid() && validId) {
        query.prepare(QStringLiteral("SELECT unit FROM product WHERE id = ?"));
        query.addBindValue(pid);
        if (query.exec() && query.next())
            unit = query.value(0);
        query.finish();
    }
    item->setProductData(m_productId, m_productIndex.data(ProductRole::Name).toString(),
                         m_productIndex.data(ProductRole::Note).toString(),
                         m_productIndex.data(ProductRole::CcContent).toString(),
                         m_productIndex.data(ProductRole::Price).toString(),
                         m_productIndex.data(ProductRole::BasePrice).toString(), unit.toInt());

    if (validId) {
        // The join may give one row per colour setting; the first is enough, as the product's
        // columns are the same in each. Its colorId is provisional and may be replaced by the
        // default colour below.
        query.prepare(QStringLiteral("select a.*,b.color_id AS colorId, b.file_url as colorSetting_fileUrl "
                                     "from product a left join color_setting b on a.id=b.pid where a.id = ?"));
        query.addBindValue(pid);
        if (query.exec() && query.next()) {
            colorId = query.value(QStringLiteral("colorId")).toString();
            // Looked up by position because the product table may lack this column; the item then
            // keeps the value it was made with.
            const int column = query.record().indexOf(QStringLiteral("grid_bom_id"));
            if (column >= 0)
                item->setGridBomId(query.value(column).toString());
        }
        query.finish();
    }

    QString localPath = PhotoManager::cachePathForUrl(pictureUrl);
    // The condition on cs.pid stands in the join and not in WHERE, so a default colour without a
    // setting for this product still gives a row, with a NULL picture. The product id is bound
    // twice, first for the join and then for WHERE.
    query.prepare(QStringLiteral("SELECT pi.default_cid AS default_cid, cs.file_url AS color_file_url "
                                 "FROM `product_info` pi LEFT JOIN `color_setting` cs "
                                 "ON pi.default_cid = cs.color_id AND cs.pid = ? WHERE pi.pid = ?"));
    query.addBindValue(pid);
    query.addBindValue(pid);
    if (validId && query.exec()) {
        if (query.next()) {
            const QString defaultCid = query.value(QStringLiteral("default_cid")).toString();
            // An empty or "0" default leaves the colour of the first setting in force, and the
            // picture of the list row with it.
            if (!defaultCid.isEmpty() && defaultCid != QLatin1String("0")) {
                colorId = defaultCid;
                const QString colorFile = query.value(QStringLiteral("color_file_url")).toString();
                if (!colorFile.isEmpty()) {
                    pictureUrl = colorFile;
                    localPath = PhotoManager::cachePathForUrl(pictureUrl);
                }
            }
        } else {
            // The product has no product_info row. This text is not a number, so the colour lookup
            // below is skipped and the name and prices stay empty.
            colorId = QStringLiteral("NoColor");
        }
    }
    query.finish();
    // pictureDownloadFinished() reads the picture from this path, so it must be set to the final
    // choice, after the default colour was considered.
    item->setLocalPicturePath(localPath);

    // A product without a colour has no colour row: only a number is looked up.
    QString colorName;
    QString colorPrice;
    QString colorRetailPrice;
    int colorUnit = 0;
    qlonglong cid = 0;
    if (checkedSqlId(colorId, cid)) {
        query.prepare(QStringLiteral("SELECT * FROM color WHERE id = ?"));
        query.addBindValue(cid);
        if (!query.exec()) {
            qDebug() << "[VXProductSceneModel::loadProductItem]" << query.lastError().text();
        } else if (query.next()) {
            const QSqlRecord row = query.record();
            auto text = [&](const char *key) {
                const int column = row.indexOf(QString::fromLatin1(key));
                return column >= 0 ? query.value(column).toString() : QString();
            };
            colorPrice = text("price");
            colorRetailPrice = text("retail_price");
            colorName = text("name");
            colorUnit = text("unit").toInt();
        }
        query.finish();
    }
    item->setColor(colorId, colorName, colorPrice, colorRetailPrice, colorUnit);

    // A missing and an unreadable file are treated alike: both lead to a new download.
    const QPixmap picture = QPixmap::fromImage(Image::ResizeToMaxRGBImage(localPath));
    if (picture.isNull()) {
        // offline nothing downloads: the notice would promise a picture that never comes
        if (!pictureUrl.isEmpty() && !PhotoManager::offline()) {
            emit productImageDownloading(tr("产品图片正在下载"));
            // Whatever lies at this path could not be read as a picture, so it is removed to make
            // room for the download.
            QFile::remove(localPath);
            auto *info = new ImageDownloadInfo;
            info->url = pictureUrl;
            // The same path the item was given above, so the finished download is found there.
            info->localPath = PhotoManager::cachePathForUrl(pictureUrl);
            info->kind = 0;
            ImageDownloadTask *task = ImageDownloadTask::create(info);
            connect(task, &ImageDownloadTask::downloadFinished, this, &VXProductSceneModel::pictureDownloadFinished);
            DownloadManager::getInstance()->addTask(task);
        }
    } else {
        item->setPixmap(picture);
        item->setScale(1.0);
    }

    // Without a scene nothing would own the item. A download already started still fills the
    // cache; its signal then finds no product item and does nothing.
    if (!m_scene) {
        delete item;
        return;
    }
    m_scene->activeProductItem(item);
    // In mode 1 the scene is emptied and the product shown centred. Otherwise it is added hidden,
    // and the room item, if there is one, renders its areas again.
    if (m_scene->mode() == 1) {
        m_scene->clear();
        m_scene->addCenteredItem(item);
    } else {
        m_scene->addItem(item);
        item->hide();
        if (VXRoomItem *room = m_scene->roomItem())
            room->renderAreas();
    }
    // Asked for once the picture is in the scene, where its items go.
    if (!picture.isNull())
        loadDescription();
    item->render();
}

// Completes an item that was put into the scene without a picture. The signal may belong to an
// earlier product's download, so the current item's own path is read: an item that already has its
// picture is left alone, and one whose file has not arrived goes on waiting.
void VXProductSceneModel::pictureDownloadFinished()
{
    VXProductItem *item = m_scene ? m_scene->productItem() : nullptr;
    if (!item || !item->pixmap().isNull())
        return;
    const QPixmap picture = QPixmap::fromImage(Image::ResizeToMaxRGBImage(item->getLocalPicturePath()));
    if (picture.isNull())
        return;
    item->setPixmap(picture);
    item->setScale(1.0);
    // If the areas have not been answered yet, the list is empty and no items are made.
    // parseAreaData() then finds the picture set and calls loadBomItem() itself.
    loadBomItem(m_areaList);
    m_scene->centerItem(item);
    emit productImageDownloadFinished();
    loadDescription();
}

// Makes one material item per area record as a child of the product item, chooses their materials
// and renders them. It needs the product item in the scene.
void VXProductSceneModel::loadBomItem(const QVariantList &list)
{
    VXProductItem *product = m_scene ? m_scene->productItem() : nullptr;
    if (!product) {
        qDebug() << "[VXProductSceneModel::loadBomItem] product item is null";
        return;
    }
    // Reached both from the areas' answer and from the finished download; items that exist already
    // are not made a second time.
    if (!product->bomItems().isEmpty())
        return;
    for (const QVariant &record : list) {
        auto *bom = new VXBomItem(record.toMap(), product);
        connect(bom, &VXBomItem::renderFinished, m_scene.data(), &VXProductScene::bomRenderFinished);
        // The product item becomes the parent, so deleting it deletes its material items as well.
        bom->setParentItem(product);
    }
    m_scene->bomItemsByName();
    for (VXBomItem *bom : m_scene->bomItems()) {
        // The material is chosen before the item is rendered, and the product is rendered after
        // the loop has gone through the material items.
        bom->selectBomByIndex();
        bom->render();
    }
    product->render();
    emit loadBomFinished();
}

// ---------------------------------------------------------------------------
// Descriptions

void VXProductSceneModel::loadDescription()
{
    // offline the texts are those the account last saw online, placed as
    // an answer would place them
    if (PhotoManager::offline()) {
        // The serial is remembered now and compared when the queued call runs, so texts of a
        // product left in the meantime are dropped. Queuing lets the caller finish building the
        // product first, as it would with a network answer.
        const quint64 serial = m_loads.latest();
        const QString productId = m_productId;
        QMetaObject::invokeMethod(
                this,
                [this, serial, productId] {
                    bool ok = false;
                    const QVariant kept = parse(ProductReadCache::read(ProductReadCache::Descriptions, productId), ok);
                    if (m_loads.isLatest(serial) && ok && kept.type() == QVariant::List)
                        descriptionsRead(kept.toList());
                },
                Qt::QueuedConnection);
        return;
    }
    Fendal::VNetwork *endpoint = Fendal::VNetwork::getInstance(QStringLiteral("product"));
    QNetworkReply *reply = endpoint ? endpoint->getData(Fendal::VCommand(QStringLiteral("load_product_desp"))
                                                                .add(QStringLiteral("id"), m_productId))
                                    : nullptr;
    if (!reply)
        return;
    Fendal::VNetwork::limitWait(reply);
    // the descriptions belong to the product of the load under way
    const quint64 serial = m_loads.latest();
    // Passed along so that the kept copy is stored under the product that was asked for.
    const QString productId = m_productId;
    Fendal::VReply::onFinished(reply, this, [this, serial, productId](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadDescriptionFinished(ended, productId);
    });
}

void VXProductSceneModel::loadDescriptionFinished(QNetworkReply *reply, const QString &productId)
{
    if (!m_scene)
        return;
    // Connected before the answer is judged, so descriptions can be saved even after a failed
    // read. descriptionsRead() makes the same connection; UniqueConnection keeps one edit from
    // being saved twice.
    connect(m_scene.data(), &VXProductScene::productDescriptionSave, this,
            &VXProductSceneModel::saveProductDescription, Qt::UniqueConnection);
    bool ok = false;
    const QString text = QString::fromUtf8(reply->readAll());
    const QVariant data = parse(text, ok);
    if (reply->error() != QNetworkReply::NoError || !ok || data.type() != QVariant::List) {
        // told with the page's other reads of the product; offline there is nothing to tell
        if (Fendal::VSetting().hasNetwork() && !ReplyFailure::cancelled(reply))
            emit loadFailed(ReplyFailure::reason(reply, text));
        return;
    }
    // The answer is kept as it came, and loadDescription() parses it again when offline.
    ProductReadCache::keep(ProductReadCache::Descriptions, productId, text);
    descriptionsRead(data.toList());
}

void VXProductSceneModel::descriptionsRead(const QVariantList &entries)
{
    if (!m_scene)
        return;
    connect(m_scene.data(), &VXProductScene::productDescriptionSave, this,
            &VXProductSceneModel::saveProductDescription, Qt::UniqueConnection);
    // Remembered as the state a dropped edit goes back to; a successful save replaces it.
    m_descriptionEntries = entries;
    placeDescriptionEntries(m_descriptionEntries);
}

// Puts texts and pictures onto the product item. An entry whose is_picture is "0" is a text, and
// any other value, a missing one included, makes it a picture.
void VXProductSceneModel::placeDescriptionEntries(const QVariantList &entries)
{
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        QGraphicsItem *item = nullptr;
        if (entry.value(QStringLiteral("is_picture")).toString() == QLatin1String("0")) {
            VXGraphicsTextItem *text = descriptionsHidden() ? new VXHiddenGraphicsTextItem : new VXGraphicsTextItem;
            text->setHtml(entry.value(QStringLiteral("content")).toString());
            item = text;
        } else {
            const QString url = entry.value(QStringLiteral("file_url")).toString();
            const QString local = PhotoManager::cachePathForUrl(url);
            // size() is 0 for a missing file as well as for an empty one, so both are downloaded.
            // The entry travels with the task, and downloadDescriptionImageFinished() places the
            // picture later, while the loop goes on with the next entry.
            if (QFileInfo(local).size() <= 0) {
                auto *info = new ImageDownloadInfo;
                info->url = url;
                info->localPath = local;
                info->data = entry;
                info->kind = 1;
                ImageDownloadTask *task = ImageDownloadTask::create(info);
                connect(task, &ImageDownloadTask::downloadFinishedWithData, this,
                        &VXProductSceneModel::downloadDescriptionImageFinished);
                DownloadManager::getInstance()->addTask(task);
                continue;
            }
            item = makePictureItem(entry, local);
        }
        placeDescriptionItem(item, entry);
    }
}

// Expects the picture file in the cache already. The file_url and scale are stored on the item
// because shownDescriptionEntries() reads them back from it when saving.
QGraphicsItem *VXProductSceneModel::makePictureItem(const QVariantMap &entry, const QString &localFile) const
{
    VXGraphicsPixmapItem *picture = descriptionsHidden() ? new VXHiddenGraphicsPixmapItem : new VXGraphicsPixmapItem;
    picture->setFileUrl(entry.value(QStringLiteral("file_url")).toString());
    // Going through text lets the scale be a number or a string in the record; unreadable text
    // gives 0.
    picture->setItemScale(entry.value(QStringLiteral("scale")).toString().toDouble());
    picture->setOriginalPixmap(QPixmap(localFile));
    return picture;
}

// Takes over the item: it is deleted when there is no product to lie on, otherwise the product
// item becomes its parent and owns it.
void VXProductSceneModel::placeDescriptionItem(QGraphicsItem *item, const QVariantMap &entry)
{
    VXProductItem *product = m_scene ? m_scene->productItem() : nullptr;
    if (!product) {
        qDebug() << "ProductItem Not Exist";
        delete item;
        return;
    }
    const QPointF at = descriptionTopLeft(entry);
    const QRectF bounds = product->boundingRect();
    item->setParentItem(product);
    // Setting the parent already brings the item into the parent's scene; it is added here only if
    // that did not happen.
    if (item->scene() != m_scene)
        m_scene->addItem(item);
    // The stored fractions are scaled to the product's size: on an 800 by 600 picture,
    // "0.25,0.5;t" lands at (200, 300) in the product's own coordinates.
    item->setPos(at.x() * bounds.width(), at.y() * bounds.height());
    item->show();
}

// Second half of placeDescriptionEntries() for a picture that had to be downloaded. The scene may
// have been emptied in the meantime, so the product item is checked again.
void VXProductSceneModel::downloadDescriptionImageFinished(QVariant data)
{
    if (!m_scene || m_scene->items().isEmpty() || !m_scene->productItem())
        return;
    const QVariantMap entry = data.toMap();
    const QString local = PhotoManager::cachePathForUrl(entry.value(QStringLiteral("file_url")).toString());
    // A failed download leaves no file, and then no item.
    if (QPixmap(local).isNull())
        return;
    placeDescriptionItem(makePictureItem(entry, local), entry);
}

// The reverse of descriptionTopLeft(): gives an item's corner as fractions of the product picture.
// With the product at (100, 50) and 800 by 600 in size, an item at (300, 350) gives "0.25,0.5;t".
// Four significant digits are kept, so 0.123456 is written as 0.1235. Without a product or an item
// the text is empty.
QString VXProductSceneModel::normalizeItemPosition(QGraphicsItem *item)
{
    VXProductItem *product = m_scene ? m_scene->productItem() : nullptr;
    if (!product || !item)
        return QString();
    const int w = int(product->boundingRect().width());
    const int h = int(product->boundingRect().height());
    const float x0 = float(product->scenePos().x());
    const float y0 = float(product->scenePos().y());
    const QPointF at = item->scenePos();
    // An empty picture has no fractions; its corner stands for all of it.
    const double fx = w > 0 ? (at.x() - x0) / w : 0.0;
    const double fy = h > 0 ? (at.y() - y0) / h : 0.0;
    return tr("%1").arg(fx, 0, 'g', 4) + QLatin1Char(',') + tr("%1").arg(fy, 0, 'g', 4) + QStringLiteral(";t");
}

// Collects the descriptions now in the scene in one pass and up to three forms. The returned
// entries have the form of a load and serve for comparing, restoring and offline use. recordsOut
// gets the layout data for the server and textsOut the texts, both filled in the same order.
// Callers that need only the entries leave the two pointers null.
QVariantList VXProductSceneModel::shownDescriptionEntries(QVariantList *recordsOut, QString *textsOut)
{
    QVariantList records;
    QVariantList entries;
    QString texts;
    if (!m_scene)
        return entries;
    const QList<QGraphicsItem *> all = m_scene->items();
    for (QGraphicsItem *item : all) {
        if (item->type() == VXGraphicsTextItem::Type) {
            auto *text = static_cast<VXGraphicsTextItem *>(item);
            // A text left empty is skipped in all three forms, so saving removes it.
            if (text->toPlainText().isEmpty())
                continue;
            // The server pastes the texts into its statement as they come.
            QString html = text->toHtml();
            // The entry takes the text before its quotes are doubled for the server, so the cache
            // and a dropped edit show it as typed.
            entries << QVariantMap{{QStringLiteral("is_picture"), QStringLiteral("0")},
                                   {QStringLiteral("content"), html},
                                   {QStringLiteral("select_area"), normalizeItemPosition(item)}};
            html.replace(QLatin1Char('\''), QStringLiteral("''"));
            texts += html + QStringLiteral("AB_BA");
            QVariantMap record;
            record.insert(QStringLiteral("area"), normalizeItemPosition(item));
            record.insert(QStringLiteral("font"), text->font().toString());
            record.insert(QStringLiteral("color"), text->defaultTextColor().name());
            record.insert(QStringLiteral("isPicture"), QStringLiteral("0"));
            record.insert(QStringLiteral("scale"), QStringLiteral("0"));
            record.insert(QStringLiteral("fileUrl"), QString());
            records << record;
        } else if (item->type() == VXGraphicsPixmapItem::Type) {
            auto *picture = static_cast<VXGraphicsPixmapItem *>(item);
            QVariantMap record;
            record.insert(QStringLiteral("area"), normalizeItemPosition(item));
            record.insert(QStringLiteral("font"), QString());
            record.insert(QStringLiteral("color"), QString());
            record.insert(QStringLiteral("isPicture"), QStringLiteral("1"));
            record.insert(QStringLiteral("scale"), picture->itemScale());
            record.insert(QStringLiteral("fileUrl"), picture->fileUrl());
            records << record;
            entries << QVariantMap{{QStringLiteral("is_picture"), QStringLiteral("1")},
                                   {QStringLiteral("file_url"), picture->fileUrl()},
                                   {QStringLiteral("scale"), picture->itemScale()},
                                   {QStringLiteral("select_area"), normalizeItemPosition(item)}};
            // A picture adds an empty text, so the nth piece still belongs to the nth record: text
            // a, a picture and text b give "aAB_BAAB_BAbAB_BA".
            texts += QStringLiteral("AB_BA");
        }
    }
    if (recordsOut)
        *recordsOut = records;
    if (textsOut)
        *textsOut = texts;
    return entries;
}

// Compares content, position, picture address and scale with the copy taken when the edit began.
// Moving an item counts as a change once it shows within the four digits of its position.
bool VXProductSceneModel::descriptionUnchanged()
{
    return shownDescriptionEntries() == m_entriesAtEditStart;
}

// Runs when a description edit ends. It collects the shown items, posts them and accepts the reply
// "yes" alone as success; then the entries become the new state to go back to and are kept for
// offline use. On failure an unchanged edit simply ends, while a changed one is opened again and
// the user may drop it.
void VXProductSceneModel::saveProductDescription()
{
    // the edit ending because it is dropped saves nothing
    if (m_droppingDescription)
        return;
    VXProductItem *product = m_scene ? m_scene->productItem() : nullptr;
    if (!product) {
        QMessageBox::warning(dialogParent(), QString(), tr("保存描述失败"), QMessageBox::Ok);
        return;
    }
    QVariantList records;
    QString texts;
    // what a later drop goes back to, as a load gives it
    const QVariantList entries = shownDescriptionEntries(&records, &texts);
    bool ok = false;
    // The records travel as JSON, followed by "AA_BB" and then the joined texts, so the records
    // themselves hold no text content.
    const QByteArray json = serialize(records, ok);
    if (!ok) {
        QMessageBox::warning(dialogParent(), tr("错误"), tr("JSON编码出错！"), QMessageBox::Ok);
        return;
    }
    // Encoded as a form value, so the server's decoder gives back the "&"
    // and "+" of the texts; plain texts look the same on the wire.
    QByteArray body = Fendal::VCommand::formData(json + "AA_BB" + texts.toUtf8());
    Fendal::VNetwork *endpoint = Fendal::VNetwork::getInstance(QStringLiteral("product"));
    // A missing endpoint gives an empty reply and is handled below as a failed save.
    const QString reply = endpoint ? endpoint->getPostResult(Fendal::VCommand(QStringLiteral("save_product_desp"))
                                                                     .add(QStringLiteral("id"), product->getProductId()),
                                                             body)
                                   : QString();
    if (reply != QLatin1String("yes")) {
        // with nothing changed there is nothing to lose: the edit ends as
        // it began, without asking
        if (entries == m_entriesAtEditStart) {
            tellFailed(dialogParent(), tr("描述保存失败"), reply);
            return;
        }
        // Unsaved, the description stays open for editing: leaving the page
        // then asks first instead of dropping what was typed.
        if (m_scene && !m_scene->productDescriptionEditStatus()) {
            // Opening the edit again makes the scene announce a new start. The flag keeps the
            // handler in setScene() from taking the unsaved state as the beginning, which would
            // make the edit look unchanged and let it be dropped without a question.
            QScopedValueRollback<bool> reopening(m_reopeningDescription, true);
            m_scene->descriptionClicked();
        }
        // The failure is told first, so the question that follows makes sense to the user.
        tellFailed(dialogParent(), tr("描述保存失败"), reply);
        // a save that keeps failing must not hold the edit (and the page)
        offerToDropDescription(dialogParent());
        return;
    }
    // Set only after the server accepted the save, so a failed one leaves the earlier state to go
    // back to.
    m_descriptionEntries = entries;
    // the next offline session shows the texts as saved
    bool serialized = false;
    // The entries have the same form as the server's list, so loadDescription() can read them back
    // offline. If they cannot be serialized, the kept copy stays as it was.
    const QByteArray saved = serialize(entries, serialized);
    if (serialized)
        ProductReadCache::keep(ProductReadCache::Descriptions, product->getProductId(), QString::fromUtf8(saved));
    emit descriptionSaved();
}

// Returns true when no edit is open any more, so the caller may go on, and false when the user
// chose to keep editing. An edit without changes is dropped without a question.
bool VXProductSceneModel::offerToDropDescription(QWidget *over)
{
    if (!m_scene || !m_scene->productDescriptionEditStatus())
        return true;
    if (descriptionUnchanged()) {
        dropDescriptionEdit();
        return true;
    }
    ConfirmDlg question(over);
    question.setTitle(tr("提示"));
    question.setText(tr("描述未保存，是否放弃修改？"));
    question.setButtonTexts(tr("放弃"), tr("继续编辑"));
    // Only the result 1 drops the edit; closing the dialog in another way keeps it open.
    if (question.exec() != 1)
        return false;
    // the page may have gone on meanwhile (another product, no scene)
    if (!m_scene || !m_scene->productDescriptionEditStatus())
        return true;
    dropDescriptionEdit();
    return true;
}

// Puts back the descriptions last loaded or saved. The caller has to make sure that there is a
// scene and that an edit is open. The shown items are deleted first, then the edit is ended, and
// the remembered entries are placed last.
void VXProductSceneModel::dropDescriptionEdit()
{
    // what is shown now goes; what was loaded or last saved comes back
    const QList<QGraphicsItem *> all = m_scene->items();
    QList<QGraphicsItem *> shown;
    for (QGraphicsItem *item : all) {
        if (item->type() == VXGraphicsTextItem::Type || item->type() == VXGraphicsPixmapItem::Type)
            shown << item;
    }
    // Deleting an item deletes its children too, so a later pointer in the list may already be
    // dead. It is compared with a fresh items() list and not used unless found there.
    for (QGraphicsItem *item : qAsConst(shown)) {
        // one may have gone with another it lay on
        if (m_scene->items().contains(item))
            delete item;
    }
    {
        // Ending the edit makes the scene ask for a save. The flag turns saveProductDescription()
        // back at its start; otherwise the emptied scene would be saved over the descriptions. It
        // is reset at the end of this block.
        QScopedValueRollback<bool> dropping(m_droppingDescription, true);
        m_scene->descriptionClicked();
    }
    // Placed after the edit has ended, from memory and without asking the server. Pictures missing
    // from the cache are downloaded again.
    placeDescriptionEntries(m_descriptionEntries);
}
