/*
 * Sends a product group to the server and mirrors it locally once it is accepted. saveRelate()
 * posts the group, and saveDone() takes the finished reply and calls saveLocalRelate() only on the
 * exact answer "yes". sSaveDone carries the server's text, so a failed local copy shows only in
 * the log.
 */
#include "setgroupdlgutil.h"

#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

SetGroupDlgUtil::SetGroupDlgUtil(QObject *parent)
    : QObject(parent)
{
}

void SetGroupDlgUtil::saveRelate(const QStringList &productIds, const QString &name)
{
    bool ok = false;
    const QVariantMap group{ { QStringLiteral("pids"), productIds.join(QLatin1Char(',')) },
                             { QStringLiteral("name"), name } };
    QByteArray body = Fendal::VCommand::formData(serialize(group, ok));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))
                                   ->postData(Fendal::VCommand(QStringLiteral("saveProductRelate")), body);
    if (!reply) {
        // Emitted before saveRelate() returns, so the receiver must be connected before the call.
        emit sSaveDone(QString());
        return;
    }
    Fendal::VNetwork::limitWait(reply);
    // The ids and the name are captured by copy, because the caller's originals may be gone when
    // the reply ends.
    Fendal::VReply::onFinished(reply, this, [this, productIds, name](QNetworkReply *ended) {
        saveDone(ended, productIds, name);
    });
}

void SetGroupDlgUtil::saveDone(QNetworkReply *reply, const QStringList &productIds, const QString &name)
{
    const QString text = QString::fromUtf8(reply->readAll());
    // the local copy follows the server: a refused group is not kept
    if (text == QLatin1String("yes") && !saveLocalRelate(productIds, name))
        qWarning("SetGroupDlgUtil: the product group was saved but not kept locally");
    emit sSaveDone(text);
}

bool SetGroupDlgUtil::saveLocalRelate(const QStringList &productIds, const QString &name)
{
    const QString joined = productIds.join(QLatin1Char(','));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM product_relationship WHERE pids LIKE ?"));
    // Groups are stored with a comma at both ends, so ids match whole. For 3 and 5 the pattern
    // "%,3,5,%" finds ",3,5," and ",1,3,5,9,", but not ",13,5," or ",3,4,5,".
    query.addBindValue(QStringLiteral("%,") + joined + QStringLiteral(",%"));
    bool ok = query.exec();
    if (ok) {
        query.prepare(QStringLiteral("INSERT INTO product_relationship(pids, group_name) VALUES(?, ?)"));
        query.addBindValue(QLatin1Char(',') + joined + QLatin1Char(','));
        query.addBindValue(name);
        ok = query.exec();
    }
    // Without the rollback, a failed insert could leave the old groups deleted with nothing in
    // their place.
    if (!ok) {
        qWarning("SetGroupDlgUtil: %s", qPrintable(query.lastError().text()));
        db.rollback();
        return false;
    }
    return db.commit();
}
