/*
 * Wraps two kinds of network call and one database write in static functions that keep no state of
 * their own. Network replies are handed on through VReply::onFinished, tied to the caller's
 * context object, while the database write is finished when it returns and reports success as a
 * bool.
 */
#include "bomlabelcalls.h"

#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VReply;

QNetworkReply *BomLabelCalls::fetch(const QString &command, QObject *context,
                                    const std::function<void(const QString &)> &done)
{
    VNetwork *net = VNetwork::getInstance(QStringLiteral("label"));
    QNetworkReply *reply = net ? net->getData(command, false, false) : nullptr;
    if (!reply) {
        // This runs before fetch returns, so a caller must have everything `done` touches ready
        // before the call.
        done(QString());
        return nullptr;
    }
    VReply::onFinished(reply, context, [done](QNetworkReply *ended) { done(QString::fromUtf8(ended->readAll())); });
    return reply;
}

void BomLabelCalls::postFlags(const QByteArray &body, QObject *context)
{
    VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut"));
    QByteArray sent = body;
    // no guard: it sets the flags to these values and goes out with the
    // synchronous save, whose quiet wait drops a second press
    QNetworkReply *reply = net ? net->postData(QStringLiteral("&cmd=change_bom_set"), sent) : nullptr;
    if (reply)
        VReply::onFinished(reply, context, [](QNetworkReply *) {});
}

bool BomLabelCalls::replaceLocalGroup(const QString &bids, const QString &colourIds, const QString &firstColour,
                                      const QString &name)
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    bool ok = query.prepare(QStringLiteral("DELETE FROM bom_relationship WHERE instr(bids, ?) > 0"));
    // Empty parts are skipped because an empty id would search for ",,", which matches every group
    // with an empty place between two ids.
    for (const QString &id : bids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!ok)
            break;
        // The commas on both sides make the match exact: id 12 finds ",5,12," but not ",112,".
        query.addBindValue(QLatin1Char(',') + id + QLatin1Char(','));
        ok = query.exec();
    }
    if (ok) {
        ok = query.prepare(QStringLiteral(
                "INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(?, ?, ?, ?)"));
        // Stored whole, with its commas, since the DELETE above finds an id only between two of
        // them.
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
