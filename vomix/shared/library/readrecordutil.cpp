/*
 * Keeps the read log in the database table read_record and posts it to the server. A batch's row
 * ids travel with its network reply and come back in sSendReadDataDone, so that the receiver can
 * pass them to clear().
 */
#include "readrecordutil.h"

#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

using Fendal::VDataBase;
using Fendal::VNetwork;

namespace {
const char *kIdsProperty = "readRecordIds";
}

ReadRecordUtil::ReadRecordUtil(QObject *parent)
    : QObject(parent)
{
    // Lets the id list travel as a signal argument through a queued connection.
    qRegisterMetaType<QList<qint64>>("QList<qint64>");
}

void ReadRecordUtil::save(const QString &uid, const QString &type, const QString &typeId,
                          const QString &name, const QString &readTime)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // "replace" overwrites a row that clashes on a unique key of the table instead of failing.
    query.prepare(QStringLiteral(
            "replace into read_record(uid, type, type_id,name,read_time) values(?, ?, ?, ?, ?)"));
    query.addBindValue(uid);
    query.addBindValue(type);
    query.addBindValue(typeId);
    query.addBindValue(name);
    query.addBindValue(readTime);
    query.exec();
}

QString ReadRecordUtil::count()
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (query.exec(QStringLiteral("SELECT COUNT(id) AS count FROM read_record")) && query.next())
        return query.value(QStringLiteral("count")).toString();
    // A failed query counts as no rows, so ReadRecord::sendIfDue() then sends nothing.
    return QStringLiteral("0");
}

QVariantList ReadRecordUtil::readAll(QList<qint64> *ids, const QList<qint64> &skip)
{
    QVariantList rows;
    const QSet<qint64> skipped(skip.begin(), skip.end());
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (!query.exec(QStringLiteral("select uid,type,type_id,name,read_time,id from read_record where 1 ")))
        return rows;
    while (query.next()) {
        const qint64 id = query.value(5).toLongLong();
        if (skipped.contains(id))
            continue;
        // The id is kept out of the row and reported only through `ids`, which gets one entry per
        // returned row in the same order.
        QVariantMap row;
        row.insert(QStringLiteral("uid"), query.value(0).toString());
        row.insert(QStringLiteral("type"), query.value(1).toString());
        row.insert(QStringLiteral("type_id"), query.value(2).toString());
        row.insert(QStringLiteral("name"), query.value(3).toString());
        row.insert(QStringLiteral("read_time"), query.value(4).toString());
        rows.append(row);
        if (ids)
            ids->append(id);
    }
    return rows;
}

void ReadRecordUtil::clear(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    // False when no transaction could be begun, for instance because one is already open; the
    // commit is then left to whoever opened it.
    const bool ownTransaction = db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM read_record WHERE id = ?"));
    // Prepared once and bound anew for each id.
    for (qint64 id : ids) {
        query.bindValue(0, id);
        query.exec();
    }
    if (ownTransaction)
        db.commit();
}

bool ReadRecordUtil::send(const QByteArray &body, const QList<qint64> &ids)
{
    QByteArray data = body;
    VNetwork *network = VNetwork::getInstance(QStringLiteral("activity"));
    // sent by the record queue, not a button: the rows in flight are held back
    // from the next send instead of a send guard
    QNetworkReply *reply = network ? network->postData(QStringLiteral("&cmd=save_read_data"), data) : nullptr;
    // Tells the caller that nothing was posted, so it does not mark the rows as in flight.
    if (!reply)
        return false;
    // Kept on the reply itself, so with several batches under way each answer names its own rows.
    reply->setProperty(kIdsProperty, QVariant::fromValue(ids));
    Fendal::VReply::onFinished(reply, this, &ReadRecordUtil::sendReadDataDone);
    return true;
}

// A network error has no branch of its own: the body is passed on as it is, and ReadRecord keeps
// the rows unless it reads "yes".
void ReadRecordUtil::sendReadDataDone(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    const QList<qint64> ids = reply->property(kIdsProperty).value<QList<qint64>>();
    emit sSendReadDataDone(QString::fromUtf8(body), ids);
}
