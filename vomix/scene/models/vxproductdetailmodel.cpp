/*
 * Loads the detail entries of one product from the server or, offline, from the answer text kept
 * for that product id. load() takes a serial, and both the queued offline step and the reply
 * handler check it before touching the rows, so an overtaken load ends without a signal. Both ways
 * meet in showRecords(), which sets the rows first and then emits one of the two closing signals.
 */
#include "vxproductdetailmodel.h"

#include "photomanager.h"
#include "productreadcache.h"
#include "replyfailure.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vxstandarditem.h"

#include <QNetworkReply>

VXProductDetailModel::VXProductDetailModel(QObject *parent)
    : VXBaseModel(parent)
{
}

void VXProductDetailModel::load(const QString &pid)
{
    // Taken before the offline branch, so an offline load also outdates a request that is still
    // running.
    const quint64 serial = m_loads.begin();
    // offline the entries are those the account last saw online; they come
    // as an answer would, after the page has set up its other reads
    if (PhotoManager::offline()) {
        // The queued call runs from the event loop after load() has returned. With the model as
        // its context object, it is dropped if the model is destroyed first.
        QMetaObject::invokeMethod(
                this,
                [this, serial, pid] {
                    if (!m_loads.isLatest(serial))
                        return;
                    bool parsed = false;
                    const QVariant kept = ::parse(ProductReadCache::read(ProductReadCache::Details, pid), parsed);
                    clearData();
                    // If nothing usable was kept, the list is empty, and
                    // loadProductDetailFinished() follows without a loadFailed().
                    showRecords(parsed && kept.type() == QVariant::List ? kept.toList() : QVariantList());
                },
                Qt::QueuedConnection);
        return;
    }
    bool serialized = false;
    const QByteArray json = ::serialize(QVariantMap{{QStringLiteral("pid"), pid}}, serialized);
    QByteArray body = Fendal::VCommand::formData(json);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))
            ->postData(Fendal::VCommand(QStringLiteral("load_product_detail")), body);
    // No reply will arrive to finish this load, so the closing signal is sent here, before load()
    // returns.
    if (!reply) {
        emit loadProductDetailFinished();
        return;
    }
    // a service that never answers must not leave the page waiting for good
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial, pid](QNetworkReply *ended) { loadDataDone(ended, serial, pid); });
}

void VXProductDetailModel::loadDataDone(QNetworkReply *reply, quint64 serial, const QString &pid)
{
    if (!m_loads.isLatest(serial))
        return;
    clearData();
    bool parsed = false;
    const QString text = QString::fromUtf8(reply->readAll());
    const QVariant result = ::parse(text, parsed);
    QVariantList records = result.toList();
    // an error page may well be JSON: a failed request brings no records
    if (reply->error() != QNetworkReply::NoError || !parsed || result.type() != QVariant::List) {
        records.clear();
        // A cancelled request gives no reason to the user, but it still reaches showRecords() with
        // no records, so the closing signal is sent as well.
        if (!ReplyFailure::cancelled(reply))
            emit loadFailed(ReplyFailure::reason(reply, text));
    } else {
        // Only text that passed all three checks is kept, so an error page does not replace the
        // entries for offline use. An empty list passes and is kept too.
        ProductReadCache::keep(ProductReadCache::Details, pid, text);
    }
    showRecords(records);
}

void VXProductDetailModel::showRecords(const QVariantList &records)
{
    setDataList(records);
    // The rows are in place before either signal, so a receiver can read the model at once.
    if (rowCount() > 0)
        emit loadProductDetail();
    else
        emit loadProductDetailFinished();
}

QStandardItem *VXProductDetailModel::createItem(const QVariant &value)
{
    const QVariantMap record = value.toMap();
    auto *item = new VXStandardItem;
    item->setData(record.value(QStringLiteral("id")).toString(), IdRole);
    item->setData(record.value(QStringLiteral("name")).toString(), Qt::DisplayRole);
    const QString fileUrl = record.value(QStringLiteral("file_url")).toString();
    item->setData(fileUrl, FileUrlRole);
    item->setData(PhotoManager::cachePathForUrl(fileUrl), FilePathRole);
    const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
    const QString thumbPath = PhotoManager::cachePathForUrl(thumbUrl);
    item->setData(thumbUrl, ThumbUrlRole);
    item->setData(thumbPath, ThumbPathRole);
    showThumbnail(item, thumbUrl, thumbPath, 2);
    return item;
}
