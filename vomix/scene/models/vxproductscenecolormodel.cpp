/*
 * Loads the colour settings of one product, from the server or, when the no_network setting is on,
 * from the local database, and turns them into model rows. load() takes a new serial first, so an
 * answer to an earlier request is dropped when it arrives. Both sources give records under the
 * keys createItem() reads; they are sorted by name and handed to setDataList(), and createItem()
 * turns one record into one item. A failed request leaves the model empty and is told through
 * loadFailed, unless it was cancelled.
 */
#include "vxproductscenecolormodel.h"

#include "money.h"
#include "photomanager.h"
#include "replyfailure.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vxproductscenebommodel.h"
#include "vxstandarditem.h"

#include <QHash>
#include <QNetworkReply>
#include <QSqlQuery>

namespace {

// A missing key or a NULL column reads as an empty string, so callers need no check of their own.
QString colorText(const QVariantMap &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

} // namespace

VXProductSceneColorModel::VXProductSceneColorModel(QObject *parent)
    : VXBaseModel(parent)
{
}

void VXProductSceneColorModel::load(const QString &pid)
{
    // the product page switches products faster than the server answers
    const quint64 serial = m_loads.begin();
    // The serial is already taken here, so going to the local tables also drops an answer still on
    // its way from an earlier online load.
    if (Fendal::VSetting().value(QStringLiteral("no_network")).toBool()) {
        loadLocal(pid);
        return;
    }
    const QString command = Fendal::VCommand(QStringLiteral("load_color_setting")).add(QStringLiteral("pid"), pid);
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

void VXProductSceneColorModel::loadDataFinished(QNetworkReply *reply)
{
    // Cleared before the answer is judged, so a failed request leaves no rows of the product shown
    // before.
    clearData();
    bool parsed = false;
    const QString text = QString::fromUtf8(reply->readAll());
    const QVariant result = ::parse(text, parsed);
    // an error page may well be JSON: a failed request brings no records
    if (reply->error() != QNetworkReply::NoError || !parsed || result.type() != QVariant::List) {
        // A cancelled request ends with an error too, but it is not a failure to report: the model
        // just stays empty.
        if (!ReplyFailure::cancelled(reply))
            emit loadFailed(ReplyFailure::reason(reply, text));
        return;
    }
    QVariantList records = result.toList();
    // Sorting here gives server rows and local rows the same order.
    VXProductSceneBomModel::sortByName(records);
    setDataList(records);
}

void VXProductSceneColorModel::loadLocal(const QString &pid)
{
    clearData();
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // The LEFT JOIN keeps a setting whose colour row is missing; its name, price and colour
    // picture columns are then NULL. The aliases match the keys createItem() reads.
    query.prepare(QStringLiteral(
            "SELECT cs.color_id AS color_id, c.name AS name, c.thumb_url AS color_thumb_url, "
            "c.file_url AS color_file_url, cs.id AS productId, cs.thumb_url AS color_setting_thumb, "
            "cs.file_url AS color_setting_file, c.price AS price, c.retail_price AS retail_price, "
            "c.unit AS unit FROM color_setting cs LEFT JOIN color c ON cs.color_id = c.id "
            "WHERE cs.pid = ? ORDER BY cs.color_id"));
    query.addBindValue(pid);
    if (!query.exec())
        return;

    static const char *const keys[] = {
        "name", "color_id", "productId", "color_thumb_url", "color_file_url", "color_setting_thumb",
        "color_setting_file", "price", "retail_price", "unit"
    };
    QVariantList records;
    QStringList colorIds;
    while (query.next()) {
        QVariantMap record;
        for (const char *key : keys)
            record.insert(QLatin1String(key), query.value(QLatin1String(key)));
        // The query has no is_binding column, so local rows carry 0.
        record.insert(QStringLiteral("is_binding"), 0);
        colorIds << record.value(QStringLiteral("color_id")).toString();
        records.append(record);
    }
    if (records.isEmpty())
        return;

    // The first color_info row of a colour names its labels.
    QHash<QString, QString> labelIdsOf;
    // The ids go into the IN list as text, since one bound value cannot stand for a list of them.
    // An empty result skips the query below.
    const QString ids = sqlIdList(colorIds.join(QLatin1Char(',')));
    QSqlQuery info = Fendal::VDataBase::getInstance()->getQuery();
    if (!ids.isEmpty()
            && info.exec(QStringLiteral("SELECT label_id, color_id FROM color_info WHERE color_id IN (%1)").arg(ids))) {
        while (info.next()) {
            const QString colorId = info.value(1).toString();
            if (!labelIdsOf.contains(colorId))
                labelIdsOf.insert(colorId, info.value(0).toString());
        }
    }
    for (QVariant &value : records) {
        QVariantMap record = value.toMap();
        // A colour without a color_info row gets no label_name key at all; createItem() then
        // stores an empty label.
        const auto labelIds = labelIdsOf.constFind(colorText(record, "color_id"));
        if (labelIds == labelIdsOf.constEnd())
            continue;
        QStringList names;
        // The text "0" means no labels: the name list stays empty and label_name becomes an empty
        // string. With "3,4" the names found for both ids are joined by a comma.
        if (*labelIds != QLatin1String("0")) {
            QSqlQuery label = Fendal::VDataBase::getInstance()->getQuery();
            if (label.exec(QStringLiteral("SELECT name FROM label WHERE id IN (%1)").arg(sqlIdList(*labelIds)))) {
                while (label.next())
                    names << label.value(0).toString();
            }
        }
        record.insert(QStringLiteral("label_name"), names.join(QLatin1Char(',')));
        // record is a copy of the list's element, so the change has to be written back.
        value = record;
    }

    VXProductSceneBomModel::sortByName(records);
    setDataList(records);
}

QStandardItem *VXProductSceneColorModel::createItem(const QVariant &value)
{
    const QVariantMap record = value.toMap();
    auto *item = new VXStandardItem;
    item->setData(colorText(record, "name"), Qt::DisplayRole);
    // An id or flag missing from the record becomes 0 through toInt().
    item->setData(record.value(QStringLiteral("color_id")).toInt(), ColorIdRole);
    item->setData(record.value(QStringLiteral("productId")).toInt(), ProductIdRole);
    item->setData(record.value(QStringLiteral("is_binding")).toInt(), IsBindingRole);

    const QString colorFile = colorText(record, "color_file_url");
    const QString colorPath = PhotoManager::cachePathForUrl(colorFile);
    item->setData(colorFile, ColorFileUrlRole);
    item->setData(colorPath, ColorFilePathRole);
    prefetch(colorFile, colorPath);

    const QString settingFile = colorText(record, "color_setting_file");
    const QString settingPath = PhotoManager::cachePathForUrl(settingFile);
    item->setData(colorText(record, "color_setting_thumb"), SettingThumbUrlRole);
    item->setData(settingFile, SettingFileUrlRole);
    item->setData(settingPath, SettingFilePathRole);
    prefetch(settingFile, settingPath);

    item->setData(colorText(record, "label_name"), LabelNameRole);
    // a REAL column's 1000000 is "1000000", never "1e+06"
    item->setData(Money::decimalText(record.value(QStringLiteral("price"))), PriceRole);
    item->setData(Money::decimalText(record.value(QStringLiteral("retail_price"))), RetailPriceRole);
    item->setData(colorText(record, "unit"), UnitRole);

    const QString thumbUrl = colorText(record, "color_thumb_url");
    const QString thumbPath = PhotoManager::cachePathForUrl(thumbUrl);
    item->setData(thumbUrl, ColorThumbUrlRole);
    item->setData(thumbPath, ColorThumbPathRole);
    showThumbnail(item, thumbUrl, thumbPath, 1);
    return item;
}
