/*
 * Sends both photo commands through one post(), whose load flag chooses the signal that carries
 * the answer and the caller's tag.
 */
#include "caseeditviewutil.h"

#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

CaseEditViewUtil::CaseEditViewUtil(QWidget *parent)
    : QWidget(parent)
{
}

void CaseEditViewUtil::loadPhotos(const QByteArray &body, const QVariant &tag)
{
    post(QStringLiteral("&cmd=load_case_photo"), body, true, tag);
}

QNetworkReply *CaseEditViewUtil::deletePhoto(const QByteArray &body, const QVariant &tag)
{
    return post(QStringLiteral("&cmd=delete_case_photo"), body, false, tag);
}

QNetworkReply *CaseEditViewUtil::post(const QString &command, const QByteArray &body, bool load, const QVariant &tag)
{
    QByteArray data = body;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("case"))->postData(command, data);
    // Captures by value because the answer can arrive long after this call has returned.
    auto answer = [this, load, tag](const QString &content) {
        if (load)
            emit sLoadDone(content, tag);
        else
            emit sDeteleDone(content, tag);
    };
    if (!reply) {
        // The empty answer goes out before post() returns, so the caller's slot runs before the
        // caller sees the null reply.
        answer(QString());
        return nullptr;
    }
    Fendal::VReply::onFinished(reply, this, [answer](QNetworkReply *ended) {
        answer(QString::fromUtf8(ended->readAll()));
    });
    return reply;
}
