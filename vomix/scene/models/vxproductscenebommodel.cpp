/*
 * Fills a list of BOMs for one area from a list of ids, asking the server or, when the
 * "no_network" setting is on, the local database. Either way the records are sorted by name and
 * given to setDataList(), and createItem() turns a record into an item with its roles and
 * pictures. The area name is shared state: loadData() stores it first and createItem() puts it on
 * the items. Server answers are used only while their load is the newest, and a failed one is
 * reported by loadFailed().
 */
#include "vxproductscenebommodel.h"

#include "naturalorder.h"
#include "photomanager.h"
#include "replyfailure.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vxstandarditem.h"

#include <QFile>
#include <QHash>
#include <QNetworkReply>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {

// Record keys of the text roles from IdRole on; the gaps are computed.
const char *const kTextRoles[] = {
    "id", "cid", "thumb_url", nullptr, "file_url", nullptr, "bids", "color_id", "label_name",
    "hdensity_value", "vdensity_value", "up_value", "down_value", "left_value", "right_value",
    "price", "retail_price", "unit", nullptr, "style_id", "bind_bom_id", nullptr, "catelog_name"
};

// A key the record lacks gives empty text, so local records, which have no "bids" or "color_id",
// can go through the same code as server records.
QString bomText(const QVariantMap &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

} // namespace

VXProductSceneBomModel::VXProductSceneBomModel(QObject *parent)
    : VXBaseModel(parent)
{
}

void VXProductSceneBomModel::loadData(const QString &bids, const QString &areaName)
{
    // the product page switches products faster than the server answers
    const quint64 serial = m_loads.begin();
    // Must be set before either path creates items. Replies to earlier loads are dropped, so their
    // rows cannot appear under this name.
    m_areaName = areaName;
    if (Fendal::VSetting().value(QStringLiteral("no_network")).toBool()) {
        loadLocalData(bids);
        return;
    }
    const QString command = Fendal::VCommand(QStringLiteral("load_bom_with_bids"))
            .add(QStringLiteral("bids"), bids);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getData(command, false, false);
    if (!reply)
        return;
    // a service that never answers must not leave the page waiting for good
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (!m_loads.isLatest(serial))
            return;
        loadDataFinished(ended);
    });
}

void VXProductSceneBomModel::loadDataFinished(QNetworkReply *reply)
{
    clearData();
    // createItem() refills this map, so it has to be emptied before the new rows are set, not
    // after.
    m_catelogMap.clear();
    bool parsed = false;
    const QString text = QString::fromUtf8(reply->readAll());
    const QVariant result = ::parse(text, parsed);
    // an error page may well be JSON: a failed request brings no records
    if (reply->error() != QNetworkReply::NoError || !parsed || result.type() != QVariant::List) {
        // The list is emptied before the signal goes out, so a receiver of loadFailed() does not
        // find rows of the previous load.
        setDataList(QVariantList());
        if (!ReplyFailure::cancelled(reply))
            emit loadFailed(ReplyFailure::reason(reply, text));
        return;
    }
    QVariantList records = result.toList();
    sortByName(records);
    setDataList(records);
}

void VXProductSceneBomModel::loadLocalData(const QString &bids)
{
    const QString ids = sqlIdList(bids);
    // With no id left there is nothing to put between the brackets of IN.
    if (ids.isEmpty())
        return;
    // The LEFT JOIN in the statement keeps a BOM whose cid has no row in bom_catelog; its
    // catelog_name is then null.
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // The ids are checked whole numbers, so they can stand in the statement.
    const QString statement = QStringLiteral(
            "SELECT b.id AS id, b.cid AS cid, b.price AS price, b.retail_price AS retail_price, "
            "b.unit AS unit, b.name AS name, b.thumb_url AS thumb_url, b.file_url AS file_url, "
            "b.hdensity_value AS hdensity_value, b.vdensity_value AS vdensity_value, "
            "b.up_value AS up_value, b.down_value AS down_value, b.left_value AS left_value, "
            "b.right_value AS right_value, b.style_id AS style_id, b.bind_bom_id AS bind_bom_id, "
            "b.is_replace AS is_replace, bc.name AS catelog_name "
            "FROM bom b LEFT JOIN bom_catelog bc ON b.cid = bc.id WHERE b.id IN (%1)").arg(ids);
    if (!query.exec(statement))
        return;

    // Each name is at once a column alias of the statement above and a record key, most of them
    // read again in createItem(). A name changed in one place must be changed in the others.
    static const char *const keys[] = {
        "id", "cid", "price", "retail_price", "unit", "name", "thumb_url", "file_url",
        "hdensity_value", "vdensity_value", "up_value", "down_value", "left_value", "right_value",
        "style_id", "bind_bom_id", "is_replace", "catelog_name"
    };
    QVariantList records;
    QHash<QString, int> rowOfId;
    QStringList foundIds;
    while (query.next()) {
        QVariantMap record;
        for (const char *key : keys)
            record.insert(QLatin1String(key), query.value(QLatin1String(key)));
        const QString id = record.value(QStringLiteral("id")).toString();
        // The size before the append is the index the record is about to get: the first one is
        // stored as 0. The label names below find their record through it.
        rowOfId.insert(id, records.size());
        foundIds << id;
        records.append(record);
    }
    if (records.isEmpty())
        return;

    // bom_info is not part of every database: without it the rows simply
    // carry no label names.
    QSqlQuery labels = Fendal::VDataBase::getInstance()->getQuery();
    if (labels.exec(QStringLiteral("SELECT label_id, bom_id FROM bom_info WHERE bom_id IN (%1)")
                            .arg(sqlIdList(foundIds.join(QLatin1Char(',')))))) {
        while (labels.next()) {
            const QString labelIds = labels.value(0).toString();
            // A label list of "0" is skipped without a lookup, and the record gets no label_name.
            if (labelIds == QLatin1String("0"))
                continue;
            const auto row = rowOfId.constFind(labels.value(1).toString());
            if (row == rowOfId.constEnd())
                continue;
            QStringList names;
            // A second query object is needed because `labels` is still being stepped through;
            // running this statement on it would end the outer loop's result.
            QSqlQuery name = Fendal::VDataBase::getInstance()->getQuery();
            if (!name.exec(QStringLiteral("SELECT name FROM label WHERE id IN (%1)").arg(sqlIdList(labelIds))))
                continue;
            while (name.next())
                names << name.value(0).toString();
            // The list holds the maps as variants, so the record is taken out as a copy, changed
            // and written back.
            QVariantMap record = records.at(*row).toMap();
            record.insert(QStringLiteral("label_name"), names.join(QLatin1Char(',')));
            records[*row] = record;
        }
    }

    // Sorting has to wait until the labels are in, because rowOfId holds positions in the unsorted
    // list.
    sortByName(records);
    setDataList(records);
}

void VXProductSceneBomModel::sortByName(QVariantList &records)
{
    // one key per record: building it is most of a comparison
    std::vector<std::pair<NaturalKey, QVariant>> keyed;
    keyed.reserve(size_t(records.size()));
    for (const QVariant &record : qAsConst(records))
        keyed.emplace_back(NaturalKey(record.toMap().value(QStringLiteral("name")).toString()), record);
    // Records whose names compare equal keep the order in which they came.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // `keyed` holds its own copies of the records, so the list can be overwritten in place.
    for (int i = 0; i < records.size(); ++i)
        records[i] = keyed.at(size_t(i)).second;
}

QStandardItem *VXProductSceneBomModel::createItem(const QVariant &value)
{
    const QVariantMap record = value.toMap();
    auto *item = new VXStandardItem;
    item->setData(bomText(record, "name"), Qt::DisplayRole);
    // The role is IdRole plus the index in the table: index 0, "id", goes to IdRole and index 2,
    // "thumb_url", to IdRole + 2. An entry added or moved in kTextRoles therefore shifts the roles
    // after it, and the null entries must stay to hold their places.
    for (int i = 0; i < int(sizeof kTextRoles / sizeof kTextRoles[0]); ++i) {
        if (kTextRoles[i])
            item->setData(bomText(record, kTextRoles[i]), IdRole + i);
    }
    item->setData(m_areaName, AreaNameRole);
    item->setData(record.value(QStringLiteral("is_replace")).toInt(), IsReplaceRole);
    // Collects the catalogue name for each cid while the items are made; BOMs with the same cid
    // share one entry.
    m_catelogMap.insert(bomText(record, "cid"), bomText(record, "catelog_name"));

    const QString fileUrl = bomText(record, "file_url");
    // The path is worked out from the URL alone, so the role can be set without waiting for the
    // picture.
    const QString filePath = PhotoManager::cachePathForUrl(fileUrl);
    item->setData(filePath, FilePathRole);
    prefetch(fileUrl, filePath);

    const QString thumbUrl = bomText(record, "thumb_url");
    const QString thumbPath = PhotoManager::cachePathForUrl(thumbUrl);
    item->setData(thumbPath, ThumbPathRole);
    showThumbnail(item, thumbUrl, thumbPath, 2);
    return item;
}
