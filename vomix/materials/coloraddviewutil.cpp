/*
 * Both loads end in the same signal, sColorAddViewData, carrying JSON text. loadLocal reads the
 * table and emits before it returns, while loadColors sends a command and leaves the emitting to
 * loadDataDone once the reply has ended. They share m_loads, whose serial decides whether a late
 * reply may still be passed on.
 */
#include "coloraddviewutil.h"

#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlQuery>
#include <QVariantList>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VReply;

ColorAddViewUtil::ColorAddViewUtil(QWidget *parent)
    : QWidget(parent)
{
}

void ColorAddViewUtil::loadLocal(const QString &cid)
{
    // a network load still on its way fills nothing after this
    m_loads.dropAll();
    QVariantList rows;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The match on cid is exact, so colours of sub-catalogues are not listed.
    query.prepare(QStringLiteral("select id,name,thumb_url,file_url from color where cid = ?"));
    query.addBindValue(cid);
    if (query.exec()) {
        while (query.next()) {
            rows << QVariantMap{{QStringLiteral("id"), query.value(0).toInt()},
                                {QStringLiteral("name"), query.value(1).toString()},
                                {QStringLiteral("thumb_url"), query.value(2).toString()},
                                {QStringLiteral("file_url"), query.value(3).toString()}};
        }
    }
    // A failed query leaves rows empty, and the signal is emitted all the same.
    bool ok = true;
    emit sColorAddViewData(QString::fromUtf8(serialize(rows, ok)));
}

void ColorAddViewUtil::loadColors(const QString &cid, const QString &key)
{
    VCommand command(QStringLiteral("load_colors"));
    if (!cid.isEmpty())
        command.add(QStringLiteral("cid"), cid);
    if (!key.isEmpty())
        command.add(QStringLiteral("key"), key);
    // The serial travels with the reply, so loadDataDone can tell whether a newer load has begun
    // since.
    const quint64 serial = m_loads.begin();
    VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut"));
    QNetworkReply *reply = net ? net->getData(command, false, false) : nullptr;
    if (!reply)
        return;
    m_wait.startFor(reply);
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void ColorAddViewUtil::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    if (m_loads.isLatest(serial))
        emit sColorAddViewData(QString::fromUtf8(reply->readAll()));
}
