/*
 * Sends the brand commands, each to its own endpoint. Adding, renaming and setting go through
 * sendUnread(), which drops the answer, so their callers do not hear of a failure. Only
 * loadLoginPhoto() leads to a signal, sLoadDone(), with the reply's text.
 */
#include "setlogodlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

// Nobody reads these answers; the reply is let go once it has ended.
void sendUnread(const QString &endpoint, const QString &command, QObject *context)
{
    QNetworkReply *reply = VNetwork::getInstance(endpoint)->getData(command, false, false);
    if (reply)
        VReply::onFinished(reply, context, [](QNetworkReply *) {});
}

} // namespace

SetLogoDlgUtil::SetLogoDlgUtil(QObject *parent)
    : QObject(parent)
{
}

void SetLogoDlgUtil::addBrand(const QString &name)
{
    sendUnread(QStringLiteral("defalut"),
               VCommand(QStringLiteral("add_brand")).add(QStringLiteral("addBrandName"), name), this);
}

void SetLogoDlgUtil::loadLoginPhoto()
{
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("card"))
                                   ->getData(VCommand(QStringLiteral("load_login_photo")), false, false);
    // When nothing could be sent, no handler is set and sLoadDone() does not follow.
    if (reply)
        VReply::onFinished(reply, this, &SetLogoDlgUtil::loadDone);
}

void SetLogoDlgUtil::renameBrand(const QString &factoryId, const QString &oldName, const QString &newName)
{
    // BrandDlgUtil sends a command of the same name to "card" with old_name and new_name; this
    // endpoint is given old_brand and new_brand, plus the factory id.
    sendUnread(QStringLiteral("friend-dolmu"),
               VCommand(QStringLiteral("rename_brand"))
                       .add(QStringLiteral("fid"), factoryId)
                       .add(QStringLiteral("old_brand"), oldName)
                       .add(QStringLiteral("new_brand"), newName),
               this);
}

void SetLogoDlgUtil::setBrand(const QString &factoryId, const QString &brands)
{
    // The brands travel as one string under the single key "brand", passed on just as the caller
    // built it.
    sendUnread(QStringLiteral("friend-dolmu"),
               VCommand(QStringLiteral("set_brand"))
                       .add(QStringLiteral("fid"), factoryId)
                       .add(QStringLiteral("brand"), brands),
               this);
}

void SetLogoDlgUtil::loadDone(QNetworkReply *reply)
{
    emit sLoadDone(QString::fromUtf8(reply->readAll()));
}
