/*
 * Posts a form body as release_library and emits the answer's text through sUpdateDone(); both
 * entry points share one send and differ only in what they return.
 */
#include "photoshowdlgutil.h"

#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

PhotoShowDlgUtil::PhotoShowDlgUtil(QObject *parent)
    : QObject(parent)
{
}

bool PhotoShowDlgUtil::releaseLibrary(QByteArray body)
{
    return sendRelease(body) != nullptr;
}

QNetworkReply *PhotoShowDlgUtil::sendRelease(QByteArray body)
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                                   ->postData(QStringLiteral("&cmd=release_library"), body);
    // Without a reply sUpdateDone() does not follow, so only the return value tells the caller.
    if (reply)
        Fendal::VReply::onFinished(reply, this, &PhotoShowDlgUtil::updateDone);
    return reply;
}

void PhotoShowDlgUtil::updateDone(QNetworkReply *reply)
{
    // a network error leaves a text other than "yes": the page reports a failure
    emit sUpdateDone(QString::fromUtf8(reply->readAll()));
}
