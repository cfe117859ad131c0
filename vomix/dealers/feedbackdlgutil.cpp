/*
 * Turns the calls of the feedback window into server commands and hands each answer back as the
 * text of a signal. Both commands go through the same "app-dolmu" connection, and the text is
 * passed on unparsed, so judging it is left to the receiver.
 */
#include "feedbackdlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

FeedBackDlgUtil::FeedBackDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

void FeedBackDlgUtil::loadFeedback(QString cid)
{
    const QString cmd = VCommand(QStringLiteral("client_load_feedback")).add(QStringLiteral("cid"), cid);
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("app-dolmu"))->getData(cmd, false, false);
    // Without a reply object no handler is attached, so sLoadDataDone is not emitted for this
    // call.
    if (reply)
        VReply::onFinished(reply, this, &FeedBackDlgUtil::loadDataDone);
}

QNetworkReply *FeedBackDlgUtil::doUpload(QString cid, QString fid, QString feedback, QString type)
{
    const QString cmd = VCommand(QStringLiteral("add_feed_back"))
                            .add(QStringLiteral("cid"), cid)
                            .add(QStringLiteral("fid"), fid)
                            .add(QStringLiteral("feedback"), feedback)
                            .add(QStringLiteral("type"), type);
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("app-dolmu"))->getData(cmd, false, false);
    if (!reply)
        return nullptr;
    // the window waits for this answer, so it must not wait forever
    VNetwork::limitWait(reply);
    // The caller gets the same reply object that uploadDone will read, so it can tie its own
    // waiting state to it.
    VReply::onFinished(reply, this, &FeedBackDlgUtil::uploadDone);
    return reply;
}

void FeedBackDlgUtil::loadDataDone(QNetworkReply *reply)
{
    emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}

void FeedBackDlgUtil::uploadDone(QNetworkReply *reply)
{
    emit sUploadDone(QString::fromUtf8(reply->readAll()));
}
