/*
 * Sends the two requests of the order table to their endpoint. Deleting blocks and returns the
 * server's answer, whereas saving a price returns at once and reports later by signal.
 */
#include "scanorderviewutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

namespace {
const QString kEndpoint = QStringLiteral("scan_order");
}

ScanOrderViewUtil::ScanOrderViewUtil(QObject *parent)
    : QObject(parent)
{
}

QString ScanOrderViewUtil::deleteOrders(const QStringList &ids)
{
    // All ids go in one request, joined as in "3,7,9", so there is a single answer for the whole
    // selection.
    const QString cmd = Fendal::VCommand(QStringLiteral("delete_scan_orders"))
                            .add(QStringLiteral("ids"), ids.join(QLatin1Char(',')));
    return Fendal::VNetwork::getInstance(kEndpoint)->runCmd(cmd);
}

QNetworkReply *ScanOrderViewUtil::saveOrderMoney(const QString &id, const QByteArray &body)
{
    QByteArray data = body;
    QNetworkReply *reply =
        Fendal::VNetwork::getInstance(kEndpoint)->postData(QStringLiteral("&cmd=update_order_money"), data);
    if (!reply)
        return nullptr;
    // a save nobody answers must still end
    Fendal::VNetwork::limitWait(reply);
    // The id is captured by value because several saves can be under way together, and the answer
    // text alone does not say which order it belongs to.
    Fendal::VReply::onFinished(reply, this, [this, id](QNetworkReply *ended) {
        emit sDoSaveDone(id, QString::fromUtf8(ended->readAll()));
    });
    return reply;
}
