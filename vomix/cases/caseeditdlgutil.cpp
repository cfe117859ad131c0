/*
 * Posts one save request to the "case" service and reports the answer by signal, first as bare
 * text and then again with the caller's tag.
 */
#include "caseeditdlgutil.h"

#include "vnetwork.h"
#include "vreply.h"

#include <QDebug>
#include <QNetworkReply>

CaseEditDlgUtil::CaseEditDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

void CaseEditDlgUtil::save(const QString &command, const QByteArray &body, const QVariant &tag)
{
    qDebug() << body;
    QByteArray data = body;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("case"))->postData(command, data);
    if (!reply) {
        // no session: answered as a failed request
        emit sSaveDone(QString());
        emit sSaveDoneFor(QString(), tag);
        return;
    }
    // The tag is captured by value, so requests that overlap each keep their own.
    Fendal::VReply::onFinished(reply, this, [this, tag](QNetworkReply *ended) {
        const QString content = QString::fromUtf8(ended->readAll());
        emit sSaveDone(content);
        emit sSaveDoneFor(content, tag);
    });
}
