/*
 * Talks to the "card" endpoint in two styles: the photo list loads asynchronously and arrives by
 * signal, while the other requests block in runCmd() and return its text. Loads are numbered
 * through m_loads, and an answer that is no longer the latest is dropped before its body is read.
 * addProductBackgroundUrl() only builds an address and sends nothing.
 */
#include "cardphotoviewutil.h"

#include "vcommand.h"
#include "vjson.h"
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
    // Taken before sending, so this load counts as the latest even when no reply comes back; an
    // older answer still under way is then dropped too.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = cardEndpoint()->getData(VCommand(QStringLiteral("load_card_photo")).add(QStringLiteral("type"), type),
                                               false, false);
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void CardPhotoViewUtil::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    if (!m_loads.isLatest(serial))
        return;
    emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}

QString CardPhotoViewUtil::deletePhoto(const QString &id)
{
    return cardEndpoint()->runCmd(VCommand(QStringLiteral("delete_card_photo")).add(QStringLiteral("id"), id), false);
}

QString CardPhotoViewUtil::productBackgrounds()
{
    return cardEndpoint()->runCmd(VCommand(QStringLiteral("get_card_file_url_with_product_background"))
                                          .add(QStringLiteral("type"), QStringLiteral("4")));
}

QString CardPhotoViewUtil::useProductBackground(const QString &id)
{
    return cardEndpoint()->runCmd(VCommand(QStringLiteral("update_card_file_name")).add(QStringLiteral("id"), id));
}

QString CardPhotoViewUtil::clearProductBackgrounds()
{
    return cardEndpoint()->runCmd(VCommand(QStringLiteral("clear_card_photo")));
}

QString CardPhotoViewUtil::addProductBackgroundUrl(const QString &object)
{
    return cardEndpoint()->getServerUrl()
           + VCommand(QStringLiteral("add_card_photo"))
                     .add(QStringLiteral("type"), QStringLiteral("4"))
                     .add(QStringLiteral("name"), QStringLiteral("optionBG"))
                     .add(QStringLiteral("url"), object)
                     .toString();
}

QVariantList CardPhotoViewUtil::cardFiles(const QString &answer)
{
    bool ok = false;
    const QVariant list = parse(answer, ok);
    // Parsing alone is not enough: an object such as {"id":"3"} is readable JSON but no list, and
    // gives no entries.
    if (!ok || list.type() != QVariant::List)
        return QVariantList();
    return list.toList();
}
