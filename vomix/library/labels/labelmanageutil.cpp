/*
 * Sends the add and delete requests and turns each finished reply into a signal carrying the name
 * or id it was asked for, so the receiver can match the answer to its button. A null return means
 * that no signal will follow; the caller has to deal with that case itself.
 */
#include "labelmanageutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

// A failed reply reads as no answer at all, never as an id.
QString labelAnswer(QNetworkReply *reply)
{
    return reply->error() == QNetworkReply::NoError ? QString::fromUtf8(reply->readAll()) : QString();
}

} // namespace

LabelManageUtil::LabelManageUtil(QWidget *parent)
    : QWidget(parent)
{
}

QNetworkReply *LabelManageUtil::addLabel(const QString &name, const QString &type)
{
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("label"))
                               ->getData(VCommand(QStringLiteral("add_label"))
                                             .add(QStringLiteral("name"), name)
                                             .add(QStringLiteral("type"), type));
    // The name is captured by value, as it must outlive this call until the reply ends.
    if (reply)
        VReply::onFinished(reply, this,
                           [this, name](QNetworkReply *ended) { emit sAddDone(name, labelAnswer(ended)); });
    return reply;
}

QNetworkReply *LabelManageUtil::deleteLabel(const QString &id, const QString &type)
{
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("label"))
                               ->getData(VCommand(QStringLiteral("delete_label"))
                                             .add(QStringLiteral("id"), id)
                                             .add(QStringLiteral("type"), type));
    // A failed delete arrives as an empty text, which differs from "yes" and so leaves the label
    // in place.
    if (reply)
        VReply::onFinished(reply, this,
                           [this, id](QNetworkReply *ended) { emit sDeleteDone(id, labelAnswer(ended)); });
    return reply;
}
