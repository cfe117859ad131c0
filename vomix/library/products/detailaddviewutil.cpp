/*
 * Asks the server to delete a stored picture and reports the outcome by signal, together with the
 * picture's id.
 */
#include "detailaddviewutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;

DetailAddViewUtil::DetailAddViewUtil(QWidget *parent)
    : QWidget(parent)
{
}

QNetworkReply *DetailAddViewUtil::deletePhoto(const QString &id)
{
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("product"))
            ->getData(VCommand(QStringLiteral("delete_product_detail")).add(QStringLiteral("id"), id), false, false);
    if (!reply) {
        // The empty answer is not "yes", so the listener treats an unsent request as a failed
        // deletion.
        emit sDeleteDone(id, QString());
        return nullptr;
    }
    // The id is captured by value because the reply ends after this method has returned.
    Fendal::VReply::onFinished(reply, this, [this, id](QNetworkReply *ended) {
        emit sDeleteDone(id, QString::fromUtf8(ended->readAll()));
    });
    return reply;
}
