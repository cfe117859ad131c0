#include "bomlabelutil.h"

#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVariantMap>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VReply;

BomLabelUtil::BomLabelUtil(QWidget *parent)
    : QWidget(parent)
{
}

void BomLabelUtil::loadData(const QString &id)
{
    VNetwork *net = VNetwork::getInstance(QStringLiteral("label"));
    QNetworkReply *reply = net ? net->getData(VCommand(QStringLiteral("load_bom_relation")).add(QStringLiteral("id"), id),
                                              false, false)
                               : nullptr;
    if (!reply) {
        emit sBomData(QString());
        return;
    }
    VReply::onFinished(reply, this, [this](QNetworkReply *ended) { emit sBomData(QString::fromUtf8(ended->readAll())); });
}

void BomLabelUtil::loadOffline(const QString &id)
{
    m_pendingId = id;
    QTimer::singleShot(OfflineDelayMs, this, &BomLabelUtil::doOffline);
}

QString BomLabelUtil::localGroup(const QString &id)
{
    QVariantMap group;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("SELECT bids, color_id_ex as color_id, color.name, group_name FROM bom_relationship AS bom"
                                 " LEFT JOIN color ON color.id = bom.color_id WHERE instr(bids, ?) > 0"));
    // the id as a whole element: 12 is not found in ",112,"
    query.addBindValue(QLatin1Char(',') + id + QLatin1Char(','));
    if (query.exec()) {
        while (query.next()) {
            group.clear();
            group.insert(QStringLiteral("color_id"), query.value(1).toString());
            group.insert(QStringLiteral("bids"), query.value(0).toString());
            group.insert(QStringLiteral("name"), query.value(2).toString());
            group.insert(QStringLiteral("group_name"), query.value(3).toString());
        }
    }
    bool ok = true;
    return QString::fromUtf8(serialize(group, ok));
}

void BomLabelUtil::doOffline()
{
    emit sBomData(localGroup(m_pendingId));
}

void BomLabelUtil::saveData(const QString &bids, const QString &colourIds, const QString &name)
{
    if (bids.isEmpty() || name.isEmpty())
        return;
    VNetwork *net = VNetwork::getInstance(QStringLiteral("label"));
    const QString command = VCommand(QStringLiteral("save_bom_relation"))
                                    .add(QStringLiteral("bids"), bids)
                                    .add(QStringLiteral("color_id"), colourIds)
                                    .add(QStringLiteral("group_name"), name);
    QNetworkReply *reply = net ? net->getData(command, false, false) : nullptr;
    if (!reply) {
        emit sSaveDone(QString());
        return;
    }
    VReply::onFinished(reply, this, [this](QNetworkReply *ended) { emit sSaveDone(QString::fromUtf8(ended->readAll())); });
}

bool BomLabelUtil::saveLocal(const QString &bids, const QString &colourIds, const QString &name)
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    bool ok = query.prepare(QStringLiteral("DELETE FROM bom_relationship WHERE instr(bids, ?) > 0"));
    for (const QString &id : bids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!ok)
            break;
        query.addBindValue(QLatin1Char(',') + id + QLatin1Char(','));
        ok = query.exec();
    }
    if (ok) {
        const QString firstColour = colourIds.split(QLatin1Char(','), Qt::SkipEmptyParts).value(0);
        ok = query.prepare(QStringLiteral(
                "INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(?, ?, ?, ?)"));
        query.addBindValue(bids);
        // a group without colour card has no first colour
        query.addBindValue(firstColour.isEmpty() ? QVariant(QVariant::Int) : QVariant(firstColour.toInt()));
        query.addBindValue(colourIds);
        query.addBindValue(name);
        ok = ok && query.exec();
    }
    // the old groups go only together with the new one's arrival
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

void BomLabelUtil::postFlags(const QByteArray &body)
{
    VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut"));
    QByteArray sent = body;
    QNetworkReply *reply = net ? net->postData(QStringLiteral("&cmd=change_bom_set"), sent) : nullptr;
    if (reply)
        VReply::onFinished(reply, this, [](QNetworkReply *) {});
}
