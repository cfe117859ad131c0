/*
 * Asks the "comment" service for the messages sent to one user: loadData() starts the request, and
 * loadDataDone() reads the finished reply and emits its text.
 */
#include "unreadmessageutil.h"

#include "vcommand.h"
#include "vnetwork.h"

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
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("comment"))->getData(cmd, false, false);
    if (reply)
        connect(reply, &QNetworkReply::finished, this, &UnreadMessageUtil::loadDataDone);
}

void UnreadMessageUtil::loadDataDone()
{
    // sender() is the reply only when the connection made in loadData() runs this slot; a direct
    // call finds none and returns.
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    emit sLoadDataDone(text);
}
