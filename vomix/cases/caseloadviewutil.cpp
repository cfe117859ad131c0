/*
 * Sends the two single-case requests through one shared post and removes a case from the local
 * tables without the network. An answer is passed on as raw text with its tag; judging it is left
 * to the receiving slots.
 */
#include "caseloadviewutil.h"

#include "caselocalstore.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

CaseLoadViewUtil::CaseLoadViewUtil(QWidget *parent)
    : QWidget(parent)
{
}

QNetworkReply *CaseLoadViewUtil::doView(const QByteArray &body, const QVariant &tag)
{
    return post(QStringLiteral("&cmd=update_case_hide"), body, true, tag);
}

void CaseLoadViewUtil::doDelete(const QByteArray &body, const QVariant &tag)
{
    post(QStringLiteral("&cmd=delete_case"), body, false, tag);
}

QNetworkReply *CaseLoadViewUtil::post(const QString &command, const QByteArray &body, bool view,
                                      const QVariant &tag)
{
    QByteArray data = body;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("case"))->postData(command, data);
    auto answer = [this, view, tag](const QString &content) {
        if (view)
            emit sDoViewDone(content, tag);
        else
            emit sDeleteDone(content, tag);
    };
    // With no reply there is nothing to wait for, so the empty answer is emitted here, before
    // doView or doDelete has returned.
    if (!reply) {
        answer(QString());
        return nullptr;
    }
    Fendal::VReply::onFinished(reply, this, [answer](QNetworkReply *ended) {
        answer(QString::fromUtf8(ended->readAll()));
    });
    return reply;
}

bool CaseLoadViewUtil::deleteLocalCase(const QString &id)
{
    const int caseId = CaseLocalStore::idOf(id);
    // 0 counts as no usable id, so the tables are not touched.
    if (caseId == 0)
        return false;
    return CaseLocalStore(Fendal::VDataBase::getInstance()->getDataBase()).deleteCase(caseId);
}
