/*
 * Asks the "tv" service for a brand's list and passes the reply text on, unparsed, as a signal,
 * dropping replies that a newer load has overtaken.
 */
#include "tvsetdlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QDebug>
#include <QNetworkReply>

TVSetDlgUtil::TVSetDlgUtil(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

void TVSetDlgUtil::loadData(const QString &brand)
{
    // The serial is taken before the request and travels in the lambda, so loadDataDone can tell
    // an overtaken load from the newest.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = requestList(brand);
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
    m_wait.startFor(reply);
}

QNetworkReply *TVSetDlgUtil::requestList(const QString &brand)
{
    return Fendal::VNetwork::getInstance(QStringLiteral("tv"))
            ->getData(Fendal::VCommand(QStringLiteral("load_data")).add(QStringLiteral("brand"), brand).toString(),
                      false, false);
}

void TVSetDlgUtil::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    // a list asked for before the newest one fills nothing
    if (!reply || !m_loads.isLatest(serial))
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    qDebug() << "contentttt" << text;
    emit sLoadDataDone(text);
}
