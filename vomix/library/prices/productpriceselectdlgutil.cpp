/*
 * Sends prices and coefficients to the price service and writes accepted values into the local
 * database. A save packs its values into a map, posts it and returns the reply, whose text is
 * later passed on through a signal. Loads carry a serial number, so that a late answer to an older
 * load is dropped. The updateLocal functions and insertLocalCoefficients() are static and run when
 * a caller asks for them, whereas client prices are stored here directly from the service's
 * answer. The local writes share one transaction helper, which rolls back as soon as a step fails.
 */
#include "productpriceselectdlgutil.h"

#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>

using Fendal::VCommand;
using Fendal::VNetwork;

namespace {

// Runs `work` in one transaction on the account's database.
template <typename Work>
bool inTransaction(Work work)
{
    // The work receives this same connection and must build its queries on it, or they would run
    // outside the transaction.
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.transaction())
        return false;
    // The commit is tried only if the work returned true. A false result and a failed commit both
    // fall through to the rollback, so a work function has to return false on its first failed
    // query.
    if (work(db) && db.commit())
        return true;
    db.rollback();
    return false;
}

// Builds the inside of an SQL IN list: 3 gives "?,?,?" and 0 gives an empty string, which is why
// updateLocal() returns early when there are no ids.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

} // namespace

ProductPriceSelectDlgUtil::ProductPriceSelectDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

QNetworkReply *ProductPriceSelectDlgUtil::post(const QString &command, const QVariantMap &body)
{
    bool ok = false;
    QByteArray data = VCommand::formData(::serialize(body, ok));
    return VNetwork::getInstance(QStringLiteral("price"))->postData(VCommand(command), data);
}

// `done` is the slot that receives the finished reply. If nothing could be sent it is never
// connected, so no signal follows and the null result is the caller's only notice.
QNetworkReply *ProductPriceSelectDlgUtil::postSave(const QString &command, const QVariantMap &body,
                                                   void (ProductPriceSelectDlgUtil::*done)(QNetworkReply *))
{
    QNetworkReply *reply = post(command, body);
    if (!reply)
        return nullptr;
    VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, done);
    return reply;
}

QNetworkReply *ProductPriceSelectDlgUtil::saveFactoryBomPrice(const QString &unit, const QString &price,
                                                              const QStringList &ids)
{
    // One entry prices the whole selection: ids 7 and 9 travel as the single string "7,9" with one
    // unit and one price. The id key differs by kind: "bid" here, "cid" for colours and "pid" for
    // products.
    const QVariantMap entry{{QStringLiteral("bid"), ids.join(QLatin1Char(','))},
                            {QStringLiteral("unit"), unit},
                            {QStringLiteral("price"), price}};
    return postSave(QStringLiteral("save_factory_bom_price"), {{QStringLiteral("boms"), QVariantList{entry}}},
                    &ProductPriceSelectDlgUtil::doSaveDone);
}

QNetworkReply *ProductPriceSelectDlgUtil::saveFactoryColorPrice(const QString &unit, const QString &price,
                                                                const QStringList &ids)
{
    const QVariantMap entry{{QStringLiteral("cid"), ids.join(QLatin1Char(','))},
                            {QStringLiteral("unit"), unit},
                            {QStringLiteral("price"), price}};
    return postSave(QStringLiteral("save_factory_color_price"), {{QStringLiteral("colors"), QVariantList{entry}}},
                    &ProductPriceSelectDlgUtil::doSaveDone);
}

QNetworkReply *ProductPriceSelectDlgUtil::saveFactoryProductPrice(const QString &unit, const QString &price,
                                                                  const QStringList &ids, const QString &fixedPrice)
{
    const QVariantMap entry{{QStringLiteral("pid"), ids.join(QLatin1Char(','))},
                            {QStringLiteral("unit"), unit},
                            {QStringLiteral("price"), price},
                            {QStringLiteral("fixedprice"), fixedPrice}};
    return postSave(QStringLiteral("save_factory_product_price"),
                    {{QStringLiteral("products"), QVariantList{entry}}}, &ProductPriceSelectDlgUtil::doSaveDone);
}

QVariantList ProductPriceSelectDlgUtil::clientPriceEntries(const QStringList &productIds,
                                                           const QVariantMap &pricesByClient)
{
    // Pairs every product with every client that has a price. Products 7 and 9 with clients {3:
    // "12", 4: ""} give two entries, (7, 3) and (9, 3). Client ids are map keys and sort as text,
    // so "10" comes before "2".
    QVariantList entries;
    for (const QString &productId : productIds) {
        for (auto it = pricesByClient.constBegin(); it != pricesByClient.constEnd(); ++it) {
            const QString price = it.value().toString();
            if (price.isEmpty())
                continue;
            entries.append(QVariantMap{{QStringLiteral("productId"), productId},
                                       {QStringLiteral("clientId"), it.key()},
                                       {QStringLiteral("price"), price}});
        }
    }
    return entries;
}

QNetworkReply *ProductPriceSelectDlgUtil::saveClientProductPrice(const QStringList &productIds,
                                                                 const QVariantMap &pricesByClient)
{
    QNetworkReply *reply = postSave(QStringLiteral("save_client_product_price"),
                                    {{QStringLiteral("clientPrice"), clientPriceEntries(productIds, pricesByClient)}},
                                    &ProductPriceSelectDlgUtil::doSaveClientProductPriceDone);
    // The wait cursor is tied to a reply, so it is started only if there is one to end it.
    if (reply)
        m_wait.startFor(reply);
    return reply;
}

QNetworkReply *ProductPriceSelectDlgUtil::saveCoefficients(const QVariantList &entries)
{
    return postSave(QStringLiteral("set_client_coefficient"), {{QStringLiteral("coeffcient"), entries}},
                    &ProductPriceSelectDlgUtil::doSaveCoeDone);
}

void ProductPriceSelectDlgUtil::loadClientCoefficient()
{
    // The serial is drawn before the request goes out and captured by the handler. If a second
    // load starts meanwhile, the first answer no longer matches the latest serial and is ignored.
    const quint64 serial = m_coefficientLoads.begin();
    if (QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("price"))
                                       ->getData(VCommand(QStringLiteral("client_coefficient")), false, false))
        Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
            if (m_coefficientLoads.isLatest(serial))
                loadClientCoefficientDone(ended);
        });
}

void ProductPriceSelectDlgUtil::loadProductPrice(const QString &productId)
{
    // Counted separately from the coefficient loads, so a new price load does not discard a
    // coefficient answer still on its way.
    const quint64 serial = m_priceLoads.begin();
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("price"))
                                   ->getData(VCommand(QStringLiteral("load_product_grade_price"))
                                                     .add(QStringLiteral("pids"), productId),
                                             false, false);
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_priceLoads.isLatest(serial))
            loadProductPriceDone(ended);
    });
}

void ProductPriceSelectDlgUtil::doSaveDone(QNetworkReply *reply)
{
    // A null reply still emits, with an empty text, so listeners get an answer to a save in that
    // case too.
    emit sSaveDone(reply ? QString::fromUtf8(reply->readAll()) : QString());
}

void ProductPriceSelectDlgUtil::doSaveCoeDone(QNetworkReply *reply)
{
    emit sSaveCoeDone(reply ? QString::fromUtf8(reply->readAll()) : QString());
}

void ProductPriceSelectDlgUtil::loadClientCoefficientDone(QNetworkReply *reply)
{
    // Unlike the saves, a load without a reply emits nothing and listeners keep what they have.
    if (reply)
        emit sLoadClientCoefficientDone(QString::fromUtf8(reply->readAll()));
}

void ProductPriceSelectDlgUtil::loadProductPriceDone(QNetworkReply *reply)
{
    if (reply)
        emit sLoadProductPriceDone(QString::fromUtf8(reply->readAll()));
}

void ProductPriceSelectDlgUtil::doSaveClientProductPriceDone(QNetworkReply *reply)
{
    if (reply) {
        bool ok = false;
        // The answer is stored rather than the entries sent, because those carry no "id" and
        // storeClientProductPrices() needs one for each row.
        const QVariant parsed = ::parse(QString::fromUtf8(reply->readAll()), ok);
        if (ok)
            storeClientProductPrices(parsed.toList());
    }
}

bool ProductPriceSelectDlgUtil::updateLocal(const QString &table, const QString &unit, const QString &price,
                                            const QStringList &ids, const QString *fixedPrice)
{
    // No ids counts as success: there is nothing to write, and the statement would otherwise end
    // in an empty IN list.
    if (ids.isEmpty())
        return true;
    // a price or unit that is no number would corrupt the columns
    bool priceOk = false, unitOk = false;
    price.toDouble(&priceOk);
    unit.toInt(&unitOk);
    if (!priceOk || !unitOk)
        return false;
    return inTransaction([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // A table name cannot be a bound value, so it is put into the text. It comes from the
        // fixed names in the three wrappers below and must never come from input.
        QString sql = QStringLiteral("UPDATE %1 SET price = ?").arg(table);
        if (fixedPrice)
            sql += QStringLiteral(", base_price = ?");
        sql += QStringLiteral(", unit = ? WHERE id IN (") + placeholders(ids.size()) + QLatin1Char(')');
        if (!query.prepare(sql))
            return false;
        // Values bind by position, so this order must follow the statement: price, base_price if
        // present, unit, then the ids. Two products give "price = ?, base_price = ?, unit = ?
        // WHERE id IN (?,?)" and five values.
        query.addBindValue(price);
        if (fixedPrice)
            query.addBindValue(*fixedPrice);
        query.addBindValue(unit);
        for (const QString &id : ids)
            query.addBindValue(id);
        // True means that the statement ran, not that a row changed: ids unknown to the table
        // match nothing and still succeed.
        return query.exec();
    });
}

bool ProductPriceSelectDlgUtil::updateLocalProducts(const QString &unit, const QString &price,
                                                    const QStringList &ids, const QString &fixedPrice)
{
    // The pointer decides whether base_price is part of the update. Materials and colours pass
    // null, which leaves that column out of the statement.
    return updateLocal(QStringLiteral("product"), unit, price, ids, &fixedPrice);
}

bool ProductPriceSelectDlgUtil::updateLocalBoms(const QString &unit, const QString &price, const QStringList &ids)
{
    return updateLocal(QStringLiteral("bom"), unit, price, ids, nullptr);
}

bool ProductPriceSelectDlgUtil::updateLocalColors(const QString &unit, const QString &price, const QStringList &ids)
{
    return updateLocal(QStringLiteral("color"), unit, price, ids, nullptr);
}

bool ProductPriceSelectDlgUtil::insertLocalCoefficients(const QVariantList &entries)
{
    // An empty list is reported as a failure here, whereas updateLocal() treats an empty id list
    // as success.
    if (entries.isEmpty())
        return false;
    return inTransaction([&](QSqlDatabase &db) {
        // Both statements are prepared once and reused. After exec() the next addBindValue()
        // starts again at the first placeholder, so each pass must bind its full set of values.
        QSqlQuery remove(db);
        QSqlQuery insert(db);
        if (!remove.prepare(QStringLiteral("DELETE FROM client_coefficient WHERE client_id = ?"))
            || !insert.prepare(QStringLiteral("INSERT INTO client_coefficient (client_id, coefficient) VALUES (?, ?)")))
            return false;
        for (const QVariant &entry : entries) {
            const QVariantMap map = entry.toMap();
            remove.addBindValue(map.value(QStringLiteral("client_id")).toString());
            insert.addBindValue(map.value(QStringLiteral("client_id")).toString());
            insert.addBindValue(map.value(QStringLiteral("coefficient")).toString());
            // The delete has to run before the insert, or it would remove the new row as well. If
            // a client occurs twice, say with 1.2 and then 1.5, the second pass deletes the first
            // row and 1.5 remains.
            if (!remove.exec() || !insert.exec())
                return false;
        }
        return true;
    });
}

bool ProductPriceSelectDlgUtil::storeClientProductPrices(const QVariantList &entries)
{
    // REPLACE overwrites a row that collides on a unique key and inserts otherwise, so storing the
    // same answer again does not pile up rows. An empty list commits an empty transaction and
    // returns true.
    return inTransaction([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        if (!query.prepare(QStringLiteral(
                    "REPLACE INTO client_product_price (id, client_id, pid, price) VALUES (?, ?, ?, ?)")))
            return false;
        for (const QVariant &entry : entries) {
            const QVariantMap map = entry.toMap();
            query.addBindValue(map.value(QStringLiteral("id")));
            query.addBindValue(map.value(QStringLiteral("clientId")));
            query.addBindValue(map.value(QStringLiteral("productId")));
            query.addBindValue(map.value(QStringLiteral("price")).toString());
            if (!query.exec())
                return false;
        }
        return true;
    });
}
