/*
 * Reads a finished network answer as UTF-8 text, stores it in the shared buffer and then emits it,
 * with a serial number per watched request deciding which answer still counts.
 */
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
    if (!reply)
        return;
    const quint64 serial = m_loads.begin();
    // Copied now, so a setBufferKey() made while the request runs does not move this answer to
    // another key.
    const QString bufferKey = m_bufferKey;
    Fendal::VReply::onFinished(reply, this, [this, serial, bufferKey](QNetworkReply *ended) {
        if (!m_loads.isLatest(serial))
            return;
        keep(ended, bufferKey);
    });
}

void CaseLoadWdtUtil::loadDataDone(QNetworkReply *reply)
{
    keep(reply, m_bufferKey);
}

void CaseLoadWdtUtil::keep(QNetworkReply *reply, const QString &bufferKey)
{
    if (!reply)
        return;
    // a failed answer is empty text, which the gallery does not take
    const QString text = QString::fromUtf8(reply->readAll());
    SystemBuffer::instance()->store(bufferKey, QStringLiteral("case"), text);
    emit sLoadDataDone(text);
}
