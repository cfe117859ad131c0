/*
 * Sends the load_comments request for a user and emits the reply's text through sLoadDataDone.
 * Each load takes a serial from m_loads, and a reply whose serial has been overtaken is dropped
 * without a signal.
 */
#include "unreadmessageutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;

UnreadMessageUtil::UnreadMessageUtil(QWidget *parent)
    : QWidget(parent)
{
}

void UnreadMessageUtil::loadData(QString toUid)
{
    const QString cmd = VCommand(QStringLiteral("load_comments")).add(QStringLiteral("toUid"), toUid);
    // an answer for the user asked about before another fills nothing
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("comment"))->getData(cmd, false, false);
    // Without a reply object nothing is watched, so no signal follows.
    if (reply)
        Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *answer) {
            if (m_loads.isLatest(serial))
                loadDataDone(answer);
        });
}

void UnreadMessageUtil::loadDataDone(QNetworkReply *reply)
{
    emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}
