/*
 * Sends the delete request for a product detail and reports the outcome with sDeleteDone, handing
 * the id back so the receiver can match the answer.
 */
#include "detailaddviewutil.h"

#include "vcommand.h"
#include "vnetwork.h"

#include <QNetworkReply>
#include <QPointer>

using Fendal::VCommand;
using Fendal::VNetwork;

DetailAddViewUtil::DetailAddViewUtil(QWidget *parent)
    : QWidget(parent)
{
}

void DetailAddViewUtil::deletePhoto(const QString &id)
{
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("product"))
            ->getData(VCommand(QStringLiteral("delete_product_detail")).add(QStringLiteral("id"), id), false, false);
    // With no reply, the signal goes out with an empty text before deletePhoto() returns.
    if (!reply) {
        emit sDeleteDone(id, QString());
        return;
    }
    QPointer<QNetworkReply> held(reply);
    connect(reply, &QNetworkReply::finished, this, [this, held, id] {
        if (!held)
            return;
        const QString text = QString::fromUtf8(held->readAll());
        held->deleteLater();
        emit sDeleteDone(id, text);
    });
}
