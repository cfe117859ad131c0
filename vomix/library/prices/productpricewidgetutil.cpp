/*
 * Sends price records to the price service and writes them to the local price tables. The three
 * save methods differ only in their command name and share post(), which serializes and sends the
 * records and has saveDone() turn the finished reply into sSaveDone or sSaveFailed.
 * setPricePassword() instead returns its answer directly. storePrices() is static and stands apart
 * from the requests: no save here calls it, so the caller decides when the local tables are
 * written.
 */
#include "productpricewidgetutil.h"

#include "replyfailure.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VCommand;
using Fendal::VNetwork;

ProductPriceWidgetUtil::ProductPriceWidgetUtil(QWidget *parent)
    : QWidget(parent)
{
}

// Null comes back both when the records cannot be serialized and when the network layer gives no
// reply. Neither case emits a signal, so the caller has to handle null itself.
QNetworkReply *ProductPriceWidgetUtil::post(const QString &command, const QVariantList &records, const QString &clientId)
{
    bool ok = false;
    const QByteArray json = ::serialize(records, ok);
    if (!ok)
        return nullptr;
    QByteArray body = VCommand::formData(json);
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("price"))
                                   ->postData(VCommand(command).add(QStringLiteral("cid"), clientId), body);
    if (!reply)
        return nullptr;
    // a service that takes the save and never answers would hold 确定 off
    // for good: it ends as a time-out that is said
    VNetwork::limitWait(reply);
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, &ProductPriceWidgetUtil::saveDone);
    return reply;
}

QNetworkReply *ProductPriceWidgetUtil::savePrices(const QVariantList &records, const QString &clientId)
{
    return post(QStringLiteral("save_prices"), records, clientId);
}

QNetworkReply *ProductPriceWidgetUtil::saveBomPrices(const QVariantList &records, const QString &clientId)
{
    return post(QStringLiteral("save_bom_prices"), records, clientId);
}

QNetworkReply *ProductPriceWidgetUtil::saveColorPrices(const QVariantList &records, const QString &clientId)
{
    return post(QStringLiteral("save_color_prices"), records, clientId);
}

QString ProductPriceWidgetUtil::setPricePassword(const QString &password, const QString &clientId)
{
    // the request log masks "password="
    return VNetwork::getInstance(QStringLiteral("price"))
            ->runCmd(VCommand(QStringLiteral("set_price_password"))
                             .add(QStringLiteral("cid"), clientId)
                             .add(QStringLiteral("password"), password),
                     false);
}

void ProductPriceWidgetUtil::saveDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Reading drains the reply, so the body is taken once here for whichever branch needs it.
    const QString body = QString::fromUtf8(reply->readAll());
    if (reply->error() == QNetworkReply::NoError) {
        emit sSaveDone(body);
        return;
    }
    // an empty body tells nothing: the transfer's own failure says why
    if (!ReplyFailure::cancelled(reply))
        emit sSaveFailed(ReplyFailure::reason(reply, body));
}

void ProductPriceWidgetUtil::loadAllProductDone(QNetworkReply *reply)
{
    if (reply)
        emit sLoadAllProductDone(QString::fromUtf8(reply->readAll()));
}

bool ProductPriceWidgetUtil::storePrices(const QString &kind, const QVariantList &records, const QString &clientId,
                                         QString *error)
{
    // Table and column names cannot be bound as SQL values, so they come from these fixed literals
    // and only the data goes through placeholders. For "bom" the insert becomes INSERT INTO
    // bom_sale_price (client_id, bid, sale_price) VALUES (?, ?, ?).
    QString table, column, priceColumn;
    if (kind == QLatin1String("product")) {
        table = QStringLiteral("client_product_price");
        column = QStringLiteral("pid");
        priceColumn = QStringLiteral("price");
    } else if (kind == QLatin1String("bom")) {
        table = QStringLiteral("bom_sale_price");
        column = QStringLiteral("bid");
        priceColumn = QStringLiteral("sale_price");
    } else if (kind == QLatin1String("color")) {
        table = QStringLiteral("color_sale_price");
        // In this table cid is the item column and takes the record's id; in the requests above
        // the parameter of the same name carries the client.
        column = QStringLiteral("cid");
        priceColumn = QStringLiteral("sale_price");
    } else {
        // An unknown kind ends before the transaction starts and leaves *error untouched.
        return false;
    }
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery remove(db);
    QSqlQuery insert(db);
    bool ok = remove.prepare(QStringLiteral("DELETE FROM %1 WHERE client_id = ? AND %2 = ?").arg(table, column))
            && insert.prepare(QStringLiteral("INSERT INTO %1 (client_id, %2, %3) VALUES (?, ?, ?)")
                                      .arg(table, column, priceColumn));
    // Deleting before inserting replaces an earlier price, so of two records with the same id the
    // later one stays. The first failure stops the loop; an empty list runs no statement and just
    // commits.
    for (int i = 0; ok && i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        const QString id = record.value(QStringLiteral("id")).toString();
        // Both statements are prepared once and run for each record. Values are bound by position,
        // so these calls must keep the order of the placeholders.
        remove.addBindValue(clientId);
        remove.addBindValue(id);
        insert.addBindValue(clientId);
        insert.addBindValue(id);
        insert.addBindValue(record.value(QStringLiteral("sale")).toString());
        ok = remove.exec() && insert.exec();
    }
    if (ok)
        ok = db.commit();
    if (!ok) {
        if (error)
            *error = remove.lastError().isValid() ? remove.lastError().text() : insert.lastError().text();
        db.rollback();
    }
    return ok;
}
