#include "setlogodlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

// Nobody reads these answers; the reply is let go once it has ended. They set
// the brand list to the value sent, after the synchronous sends of the same
// press: a repeat sets the same again, so they carry no send guard.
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
    const quint64 serial = m_loads.begin();
    if (reply)
        VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDone(ended, serial); });
}

void SetLogoDlgUtil::renameBrand(const QString &factoryId, const QString &oldName, const QString &newName)
{
    sendUnread(QStringLiteral("friend-dolmu"),
               VCommand(QStringLiteral("rename_brand"))
                       .add(QStringLiteral("fid"), factoryId)
                       .add(QStringLiteral("old_brand"), oldName)
                       .add(QStringLiteral("new_brand"), newName),
               this);
}

void SetLogoDlgUtil::setBrand(const QString &factoryId, const QString &brands)
{
    sendUnread(QStringLiteral("friend-dolmu"),
               VCommand(QStringLiteral("set_brand"))
                       .add(QStringLiteral("fid"), factoryId)
                       .add(QStringLiteral("brand"), brands),
               this);
}

void SetLogoDlgUtil::loadDone(QNetworkReply *reply, quint64 serial)
{
    // a brand picked since asked again: the newer answer shows it
    if (!m_loads.isLatest(serial))
        return;
    emit sLoadDone(QString::fromUtf8(reply->readAll()));
}
