/*
 * Fetches the server's list over the network and swaps it into the measure_format table. start()
 * hands back an object that lives until its answer is dealt with; onReply() passes the body to
 * store() and reports the outcome through done(). store() is static and needs no such object.
 */
#include "measureformatreload.h"

#include "loadstep.h"
#include "replyreader.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QDebug>
#include <QNetworkReply>
#include <QSqlError>
#include <QSqlQuery>

MeasureFormatReload::MeasureFormatReload(QObject *parent)
    : QObject(parent)
{
}

MeasureFormatReload *MeasureFormatReload::start()
{
    auto *reload = new MeasureFormatReload;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                                   ->getData(QStringLiteral("&cmd=load_all_sql_second"));
    if (!reply) {
        // still asynchronous for the caller, who connects after this returns
        QMetaObject::invokeMethod(
                reload,
                [reload] {
                    emit reload->done(false);
                    reload->deleteLater();
                },
                Qt::QueuedConnection);
        return reload;
    }
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, reload, &MeasureFormatReload::onReply);
    return reload;
}

void MeasureFormatReload::onReply(QNetworkReply *reply)
{
    // A network error short-circuits before store(), so the table is not touched.
    const bool stored = reply->error() == QNetworkReply::NoError && store(reply->readAll());
    if (!stored)
        qWarning() << "MeasureFormatReload: the server's measure formats were not stored";
    emit done(stored);
    deleteLater();
}

bool MeasureFormatReload::store(const QByteArray &reply)
{
    const LoadStep *step = LoadStep::forTable(QStringLiteral("measure_format"));
    const ReplyReader reader(reply);
    // Checked before the DELETE below, so a reply without the list cannot empty the table.
    if (!step || !reader.isValid() || !reader.isList(step->listKey))
        return false;

    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.transaction()) {
        qWarning() << db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    bool ok = query.exec(QStringLiteral("DELETE FROM measure_format")) && step->prepare(query);
    if (ok) {
        // Only Failed counts against the list; with any other outcome of write() the row passes.
        ok = reader.forEach(step->listKey, [&query, step](const QVariant &row) {
            return step->write(query, row.toMap()) != LoadStep::Failed;
        });
    }
    if (!ok) {
        qWarning() << query.lastError().text();
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        qWarning() << db.lastError().text();
        // SQLite can leave the transaction open after a failed commit; the rollback closes it, so
        // that a later transaction() on this connection can start.
        db.rollback();
        return false;
    }
    return true;
}
