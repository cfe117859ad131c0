#include "caseloadwdtutil.h"

#include "systembuffer.h"
#include "vreply.h"

#include <QNetworkReply>

CaseLoadWdtUtil::CaseLoadWdtUtil(QWidget *parent)
    : QWidget(parent)
{
}

void CaseLoadWdtUtil::watch(QNetworkReply *reply)
{
    if (reply)
        Fendal::VReply::onFinished(reply, this, &CaseLoadWdtUtil::loadDataDone);
}

void CaseLoadWdtUtil::loadDataDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    // a failed answer is empty text, which the gallery does not take
    const QString text = QString::fromUtf8(reply->readAll());
    SystemBuffer::instance()->store(m_bufferKey, QStringLiteral("case"), text);
    emit sLoadDataDone(text);
}
