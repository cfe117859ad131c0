#include "placedorderlookup.h"

#include "placingfailure.h"

#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QCoreApplication>
#include <QNetworkReply>

using Fendal::VNetwork;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PlacedOrderLookup", text);
}

} // namespace

PlacedOrderLookup::PlacedOrderLookup(const QString &cid, const QString &key, const QString &value, QObject *parent)
    : QObject(parent)
    , m_cid(cid)
    , m_key(key)
    , m_value(value)
{
}

void PlacedOrderLookup::start()
{
    if (m_value.trimmed().isEmpty()) {
        end(Missing); // an order without its id or number was never kept under one
        return;
    }
    readPage(1);
}

void PlacedOrderLookup::readPage(int page)
{
    VNetwork *network = VNetwork::getInstance(QStringLiteral("newOrder"));
    const QString path = QStringLiteral("getLocalOrderList/%1/%2/%3").arg(m_cid.toInt()).arg(page).arg(PageSize);
    QNetworkReply *reply = network ? network->getData(path, false, false) : nullptr;
    if (!reply) {
        end(Failed, QVariantMap(), tr("无法连接服务器"));
        return;
    }
    VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, page](QNetworkReply *ended) { takePage(ended, page); });
}

void PlacedOrderLookup::takePage(QNetworkReply *reply, int page)
{
    if (reply->error() != QNetworkReply::NoError) {
        end(Failed, QVariantMap(), PlacingFailure::reason(reply));
        return;
    }
    bool ok = true;
    const QVariant answer = parse(QString::fromUtf8(reply->readAll()), ok);
    const QVariant listed = answer.toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("order"));
    // a list that cannot be read says nothing of the order: it is not taken as missing
    if (!ok || listed.type() != QVariant::List) {
        end(Failed, QVariantMap(), tr("服务器的回答无法读取"));
        return;
    }
    const QVariantList orders = listed.toList();
    for (const QVariant &item : orders) {
        const QVariantMap order = item.toMap();
        if (order.value(m_key).toString() == m_value) {
            end(Found, order);
            return;
        }
    }
    if (orders.size() < PageSize) {
        end(Missing); // the whole list was read
        return;
    }
    if (page >= MostPages) {
        // the list goes on past what is read: the order may be further
        // down, and sending it again on a guess could make it twice
        end(Failed, QVariantMap(), tr("无法确认服务器是否已收到订单，请在本地订单中查看"));
        return;
    }
    readPage(page + 1);
}

void PlacedOrderLookup::end(int outcome, const QVariantMap &order, const QString &reason)
{
    emit finished(outcome, order, reason);
    deleteLater();
}
