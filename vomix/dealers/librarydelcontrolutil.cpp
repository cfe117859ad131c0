/*
 * Posts a ready-made form body with the run_del_record command and passes the server's answer on,
 * undecoded except for UTF-8, through sSaveDone.
 */
#include "librarydelcontrolutil.h"

#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

LibraryDelControlUtil::LibraryDelControlUtil(QObject *parent)
    : QObject(parent)
{
}

void LibraryDelControlUtil::doSave(QByteArray body)
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("library"))
                               ->postData(QStringLiteral("&cmd=run_del_record"), body);
    Fendal::VReply::onFinished(reply, this, &LibraryDelControlUtil::saveDone);
}

void LibraryDelControlUtil::saveDone(QNetworkReply *reply)
{
    emit sSaveDone(QString::fromUtf8(reply->readAll()));
}
