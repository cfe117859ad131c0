/*
 * Sends the load command for a date range and hands the newest answer on as text through a signal.
 */
#include "scanorderwidgetutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

ScanOrderWidgetUtil::ScanOrderWidgetUtil(QObject *parent)
    : QObject(parent)
{
}

void ScanOrderWidgetUtil::loadScanOrders(const QString &from, const QString &to)
{
    // The serial is taken before the request goes out, so from here on an answer to any earlier
    // load fails isLatest() and is dropped.
    const quint64 serial = m_loads.begin();
    const QString cmd = Fendal::VCommand(QStringLiteral("load_scan_order"))
                            .add(QStringLiteral("from"), from)
                            .add(QStringLiteral("to"), to);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("scan_order"))->getData(cmd);
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            emit sLoadOrderDone(QString::fromUtf8(ended->readAll()));
    });
}
