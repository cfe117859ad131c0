/*
 * Loads a material's detail records asynchronously and adds records with a blocking call. A load
 * takes a serial, sends, ties a wait cursor to its reply and then registers the handler, which
 * emits only for the newest serial. recordId() interprets the text that saveDetail() returns.
 */
#include "materialdetaildlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;

static VNetwork *materialEndpoint()
{
    return VNetwork::getInstance(QStringLiteral("defalut"));
}

MaterialDetailDlgUtil::MaterialDetailDlgUtil(QObject *parent)
    : QObject(parent)
{
}

void MaterialDetailDlgUtil::loadDetail(const QString &bid)
{
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = materialEndpoint()->getData(VCommand(QStringLiteral("load_bom_detail")).add(QStringLiteral("bid"), bid),
                                               false, false);
    if (!reply)
        return;
    // Each load has its own cursor tied to its own reply, so a load replaced by a later one still
    // takes its cursor back although its answer is dropped.
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDetailDone(ended, serial); });
}

void MaterialDetailDlgUtil::loadDetailDone(QNetworkReply *reply, quint64 serial)
{
    if (!m_loads.isLatest(serial))
        return;
    emit sLoadDetailDone(QString::fromUtf8(reply->readAll()));
}

QString MaterialDetailDlgUtil::saveDetail(const QString &bid, const QString &content, const QString &factory,
                                          const QString &telephone, int priority)
{
    const QString cmd = VCommand(QStringLiteral("add_bom_detail"))
                                .add(QStringLiteral("bid"), bid)
                                .add(QStringLiteral("content"), content)
                                .add(QStringLiteral("factory"), factory)
                                .add(QStringLiteral("telephone"), telephone)
                                .add(QStringLiteral("priority"), priority);
    return materialEndpoint()->runCmd(cmd, false);
}

QString MaterialDetailDlgUtil::saveDetailWithoutPhoto(const QString &bid, const QString &content,
                                                      const QString &factory, const QString &telephone)
{
    // Still adds a record through the same command; only the priority is fixed, at 0.
    return saveDetail(bid, content, factory, telephone, 0);
}

qint64 MaterialDetailDlgUtil::recordId(const QString &reply)
{
    bool ok = false;
    const qint64 id = reply.trimmed().toLongLong(&ok);
    // "12" with a line break gives 12; "0", "-3", an empty text and a failure text all give 0, so
    // callers need to test for 0 only.
    return ok && id >= 1 ? id : 0;
}
