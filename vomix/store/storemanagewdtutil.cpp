/*
 * Waits for a network reply to finish and passes its whole body on, decoded as UTF-8, through
 * sLoadDataDone.
 */
#include "storemanagewdtutil.h"

#include "vreply.h"

#include <QNetworkReply>

StoreManageWdtUtil::StoreManageWdtUtil(QWidget *parent)
    : QWidget(parent)
{
    // It draws nothing of its own, and hiding it keeps an empty child from covering part of the
    // parent.
    hide();
}

void StoreManageWdtUtil::watchLoad(QNetworkReply *reply)
{
    // A null reply is ignored, so no signal follows.
    if (reply)
        Fendal::VReply::onFinished(reply, this, &StoreManageWdtUtil::loadDataDone);
}

void StoreManageWdtUtil::loadDataDone(QNetworkReply *reply)
{
    emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}
