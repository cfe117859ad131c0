/*
 * Fetches card photo data of one type and passes the reply on as text, unparsed. A load answers
 * later through sLoadDataDone, whereas deletePhoto() returns its command's result directly.
 */
#include "cardphotoviewutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;

static VNetwork *cardEndpoint()
{
    return VNetwork::getInstance(QStringLiteral("card"));
}

CardPhotoViewUtil::CardPhotoViewUtil(QObject *parent)
    : QObject(parent)
{
}

void CardPhotoViewUtil::loadData(const QString &type)
{
    // When load 2 starts before load 1 has answered, the counter stands at 2 and the reply
    // carrying 1 is dropped in loadDataDone(), whichever arrives first.
    const quint64 serial = ++m_loadSerial;
    QNetworkReply *reply = cardEndpoint()->getData(VCommand(QStringLiteral("load_card_photo")).add(QStringLiteral("type"), type),
                                               false, false);
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void CardPhotoViewUtil::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    if (serial != m_loadSerial)
        return;
    emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}

QString CardPhotoViewUtil::deletePhoto(const QString &id)
{
    return cardEndpoint()->runCmd(VCommand(QStringLiteral("delete_card_photo")).add(QStringLiteral("id"), id), false);
}
