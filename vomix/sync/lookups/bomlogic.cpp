/*
 * Holds the material catalogue in process-wide stores behind one lock, and looks up single
 * grid-bar records on demand. reloadBom empties the four catalogue stores and has m_util read the
 * tables; the resulting JSON text comes back by signal to setupBom, which parses it and fills the
 * same stores. The static readers, bomMapPtr apart, then hand out copies to whichever thread asks.
 * getBomsByIds stands beside this: it keeps its own cache and goes to the local grid_bom table or
 * the server for what is not there.
 */
#include "bomlogic.h"

#include "bomlogicutil.h"
#include "photomanager.h"
#include "usernotice.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace {

// One lock for all stores: a fill must never be seen half done.
QMutex &storeLock()
{
    // A plain QMutex is not recursive, so code that holds it must not call another accessor that
    // takes it.
    static QMutex mutex;
    return mutex;
}

struct Stores
{
    // The two id maps hold a list of material ids under each key, while records and names hold one
    // entry per id.
    QVariantMap records;
    QMap<QString, QString> names;
    QVariantMap idsByColour;
    QVariantMap idsByGroup;
    QMap<int, QVariantMap> catalogues;
    QMap<int, QVariantMap> partRecords;
    // Grid-bar records found by getBomsByIds, searched one by one; reloadBom leaves them in place.
    QVariantList gridCache;
};

Stores &stores()
{
    static Stores s;
    return s;
}

// A QVariant hands its list out by value, so the list is taken out, extended and put back. A
// missing key yields an empty list, which starts a new entry. The caller holds the lock.
void appendId(QVariantMap &map, const QString &key, const QString &id)
{
    QVariantList ids = map.value(key).toList();
    ids.append(id);
    map.insert(key, ids);
}

} // namespace

BomLogic::BomLogic(QObject *parent)
    : QObject(parent)
    , m_util(new BomLogicUtil(this))
{
    // A direct connection runs setupBom inside the emit, on the loading thread, so the stores are
    // filled before loadCatalog returns and no event loop is needed.
    connect(m_util, &BomLogicUtil::sLoadCatalogDone, this, &BomLogic::setupBom, Qt::DirectConnection);
}

BomLogic *BomLogic::instance()
{
    static QMutex mutex;
    static BomLogic *logic = nullptr;
    QMutexLocker lock(&mutex);
    if (!logic)
        logic = new BomLogic;
    return logic;
}

void BomLogic::initConnection()
{
    connect(m_util, &BomLogicUtil::sLoadCatalogDone, this, &BomLogic::setupBom, Qt::DirectConnection);
}

void BomLogic::reloadBom()
{
    {
        // The clearing is needed because setupBom appends to the id lists: without it a second
        // load would list the ids again. The lock ends with this block, since setupBom takes it
        // during loadCatalog and would otherwise block forever.
        QMutexLocker lock(&storeLock());
        stores().names.clear();
        stores().idsByColour.clear();
        stores().idsByGroup.clear();
        stores().records.clear();
    }
    m_util->loadCatalog();
}

void BomLogic::setupBom(QString json)
{
    qDebug() << QStringLiteral("素材加载完成!");
    bool ok = false;
    // Parsing is done before the lock is taken, so readers do not wait for it. On a parse error
    // the stores stay as they are, which after reloadBom means empty.
    const QVariantList list = parse(json, ok).toList();
    if (!ok) {
        showParseError(json);
        return;
    }

    QMutexLocker lock(&storeLock());
    Stores &s = stores();
    for (const QVariant &element : list) {
        const QVariantMap map = element.toMap();
        const QString id = map.value(QStringLiteral("id")).toString();
        const QString name = map.value(QStringLiteral("name")).toString();
        const QString groupName = map.value(QStringLiteral("group_name")).toString();
        const QString colorId = map.value(QStringLiteral("color_id")).toString();
        if (!groupName.isEmpty())
            appendId(s.idsByGroup, groupName, id);
        // A material can have several colours: id 12 with color_id "3,7" is listed under "3" and
        // under "7".
        if (!colorId.isEmpty()) {
            const QStringList parts = colorId.split(QLatin1Char(','));
            for (const QString &part : parts)
                appendId(s.idsByColour, part, id);
        }
        s.records.insert(id, map);
        s.names.insert(id, name);
    }
}

void BomLogic::showParseError(const QString &json)
{
    qDebug() << "parse bom error: " << json;
    // the catalogue may be filled on the loader's thread; the notice finds the GUI thread
    UserNotice::show(UserNotice::Warning, tr("错误"), tr("解析服务器素材出错："));
}

QVariantMap BomLogic::bomMap()
{
    // The returned copy is made before the locker is released. Qt's implicit sharing keeps it
    // cheap, and later writes to the store do not show in it.
    QMutexLocker lock(&storeLock());
    return stores().records;
}

QVariantMap *BomLogic::bomMapPtr()
{
    return &stores().records;
}

QMap<QString, QString> BomLogic::bomNames()
{
    QMutexLocker lock(&storeLock());
    return stores().names;
}

QVariantMap BomLogic::bomIdsByColour()
{
    QMutexLocker lock(&storeLock());
    return stores().idsByColour;
}

QVariantMap BomLogic::bomIdsByGroup()
{
    QMutexLocker lock(&storeLock());
    return stores().idsByGroup;
}

bool BomLogic::containsBom(const QString &id)
{
    QMutexLocker lock(&storeLock());
    return stores().records.contains(id);
}

QVariantMap BomLogic::catalogueById(int id)
{
    QMutexLocker lock(&storeLock());
    return stores().catalogues.value(id);
}

void BomLogic::setBomMap(const QVariantMap &map)
{
    QMutexLocker lock(&storeLock());
    stores().records = map;
}

void BomLogic::setBomNames(const QMap<QString, QString> &names)
{
    QMutexLocker lock(&storeLock());
    stores().names = names;
}

void BomLogic::setBomIdsByColour(const QVariantMap &map)
{
    QMutexLocker lock(&storeLock());
    stores().idsByColour = map;
}

void BomLogic::setBomIdsByGroup(const QVariantMap &map)
{
    QMutexLocker lock(&storeLock());
    stores().idsByGroup = map;
}

void BomLogic::setCatalogueById(int id, const QVariantMap &record)
{
    QMutexLocker lock(&storeLock());
    stores().catalogues.insert(id, record);
}

QVariantMap BomLogic::partRecordById(int id)
{
    QMutexLocker lock(&storeLock());
    return stores().partRecords.value(id);
}

void BomLogic::setPartRecordById(int id, const QVariantMap &record)
{
    QMutexLocker lock(&storeLock());
    stores().partRecords.insert(id, record);
}

void BomLogic::removeBom(const QString &id)
{
    QMutexLocker lock(&storeLock());
    stores().records.remove(id);
    stores().names.remove(id);
}

QVariantMap BomLogic::getBomsByIds(int id)
{
    {
        // The lock covers only the search and is dropped before the query, the server request and
        // the picture download, so other readers are not held up by them.
        QMutexLocker lock(&storeLock());
        for (const QVariant &cached : qAsConst(stores().gridCache)) {
            const QVariantMap record = cached.toMap();
            if (record.value(QStringLiteral("id")).toInt() == id)
                return record;
        }
    }

    const QString idText = QString::number(id);
    QVariantList list;
    if (Fendal::VSetting().isOffLine()) {
        QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
        query.prepare(QStringLiteral("select * from grid_bom where id in (?);"));
        query.addBindValue(id);
        if (!query.exec())
            qDebug() << "sql error:" << query.lastError().text();
        while (query.next()) {
            QVariantMap record;
            for (const char *key : {"id", "name", "thumb_url", "file_url", "catelog", "discard"})
                record.insert(QLatin1String(key), query.value(QLatin1String(key)));
            list.append(record);
        }
    } else {
        const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))
                                      ->runCmd(QStringLiteral("&cmd=select_grid_bom_info&bids=") + idText);
        bool ok = false;
        list = parse(reply, ok).toList();
    }
    // Nothing is cached for an id that was not found, so the next call asks again.
    if (list.isEmpty())
        return QVariantMap();

    const QVariantMap record = list.first().toMap();
    const QString thumb = record.value(QStringLiteral("thumb_url")).toString();
    // This runs only when a record is first fetched; later calls return from the cache without
    // checking the picture.
    if (!thumb.isEmpty())
        PhotoManager::ensurePictureDownloaded(thumb, PhotoManager::cachePathForUrl(thumb));
    QMutexLocker lock(&storeLock());
    stores().gridCache.append(record);
    return record;
}
