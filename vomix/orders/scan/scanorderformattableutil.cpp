/*
 * Requests the order format of one script and passes on the raw answer, unless a later request has
 * been started in the meantime.
 */
#include "scanorderformattableutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

ScanOrderFormatTableUtil::ScanOrderFormatTableUtil(QObject *parent)
    : QObject(parent)
{
}

void ScanOrderFormatTableUtil::loadFormat(const QString &scriptId)
{
    const QString cmd =
        Fendal::VCommand(QStringLiteral("load_scan_order_format")).add(QStringLiteral("script_id"), scriptId);
    // Taken before sending and captured by the handler: if script B is asked while A is still
    // loading, A's late answer is dropped.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("scan_order"))->getData(cmd);
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            emit sLoadDataDone(QString::fromUtf8(ended->readAll()));
    });
}
