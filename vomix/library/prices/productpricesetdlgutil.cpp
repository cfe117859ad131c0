/*
 * Posts and fetches prices and client coefficients, and writes product and colour prices to the
 * local database. Posts share one helper that turns a map into form data; a slot then reads the
 * reply and, except for the client price save, hands its text on as a signal without parsing it.
 * The client price answer is parsed and stored locally here instead. The coefficient reset waits
 * for its answer and deletes local client prices only after the service has agreed. The local
 * updates are static and independent: no request or reply slot of this class calls them.
 */
#include "productpricesetdlgutil.h"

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

// Callers check the result for null before they attach a wait cursor or a handler to it.
QNetworkReply *post(const QString &command, const QVariantMap &body)
{
    bool ok = false;
    QByteArray data = VCommand::formData(::serialize(body, ok));
    return VNetwork::getInstance(QStringLiteral("price"))->postData(VCommand(command), data);
}

} // namespace

ProductPriceSetDlgUtil::ProductPriceSetDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

// Sends one map entry, key to list, so the three factory saves differ only in command and key.
// They also share doSaveDone: the signal carries just the reply text, not which kind was saved.
QNetworkReply *ProductPriceSetDlgUtil::postSave(const QString &command, const QString &key, const QVariantList &entries)
{
    QNetworkReply *reply = post(command, {{key, entries}});
    if (!reply)
        return nullptr;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, &ProductPriceSetDlgUtil::doSaveDone);
    return reply;
}

QNetworkReply *ProductPriceSetDlgUtil::saveFactoryProductPrices(const QVariantList &entries)
{
    return postSave(QStringLiteral("save_factory_product_price"), QStringLiteral("products"), entries);
}

QNetworkReply *ProductPriceSetDlgUtil::saveFactoryBomPrices(const QVariantList &entries)
{
    return postSave(QStringLiteral("save_factory_bom_price"), QStringLiteral("boms"), entries);
}

QNetworkReply *ProductPriceSetDlgUtil::saveFactoryColorPrices(const QVariantList &entries)
{
    return postSave(QStringLiteral("save_factory_color_price"), QStringLiteral("colors"), entries);
}

// Flattens the nested map into one record per product and client. {"7": {"a": "12", "b": ""}, "9":
// {"a": "5"}} gives two records, 7/a/12 and 9/a/5. The maps are sorted, so records come in string
// order of product id, then client id. A product whose value is not a map adds nothing.
QVariantList ProductPriceSetDlgUtil::clientPriceEntries(const QVariantMap &prices)
{
    QVariantList entries;
    for (auto product = prices.constBegin(); product != prices.constEnd(); ++product) {
        const QVariantMap byClient = product.value().toMap();
        for (auto client = byClient.constBegin(); client != byClient.constEnd(); ++client) {
            if (client.value().toString().isEmpty())
                continue;
            entries.append(QVariantMap{{QStringLiteral("productId"), product.key()},
                                       {QStringLiteral("clientId"), client.key()},
                                       {QStringLiteral("price"), client.value().toString()}});
        }
    }
    return entries;
}

// Returns nothing to the caller and emits no signal: the answer goes to doSavePriceDone, which
// updates the local prices.
void ProductPriceSetDlgUtil::saveClientProductPrices(const QVariantMap &prices)
{
    QNetworkReply *reply = post(QStringLiteral("save_client_product_price"),
                                {{QStringLiteral("clientPrice"), clientPriceEntries(prices)}});
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, &ProductPriceSetDlgUtil::doSavePriceDone);
}

// Unlike the price saves, this starts no wait cursor; the caller gets the reply, or null, to
// follow the request itself.
QNetworkReply *ProductPriceSetDlgUtil::saveCoefficients(const QVariantList &entries)
{
    QNetworkReply *reply = post(QStringLiteral("set_client_coefficient"), {{QStringLiteral("coeffcient"), entries}});
    if (reply)
        Fendal::VReply::onFinished(reply, this, &ProductPriceSetDlgUtil::doSaveCoeDone);
    return reply;
}

// The ids travel as one comma-separated parameter, so 7, 9 and 12 are sent as "7,9,12".
void ProductPriceSetDlgUtil::loadAllProductPrice(const QStringList &productIds)
{
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("price"))
                                   ->getData(VCommand(QStringLiteral("load_product_grade_price"))
                                                     .add(QStringLiteral("pids"), productIds.join(QLatin1Char(','))),
                                             false, false);
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, &ProductPriceSetDlgUtil::loadAllProductPriceDone);
}

void ProductPriceSetDlgUtil::loadClientCoefficient()
{
    if (QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("price"))
                                       ->getData(VCommand(QStringLiteral("client_coefficient")), false, false))
        Fendal::VReply::onFinished(reply, this, &ProductPriceSetDlgUtil::loadClientCoefficientDone);
}

// The service goes first and must answer exactly "yes"; any other text leaves the local rows
// alone. False can also mean that the local delete failed after the service had already done its
// reset.
bool ProductPriceSetDlgUtil::resetClientCoefficient(const QString &productIds)
{
    if (productIds.isEmpty())
        return true;
    const QString reply = VNetwork::getInstance(QStringLiteral("price"))
                                  ->runCmd(VCommand(QStringLiteral("reset_client_coefficient"))
                                                   .add(QStringLiteral("productIds"), productIds),
                                           false);
    if (reply != QLatin1String("yes"))
        return false;
    // Empty parts are dropped here and blanks trimmed at binding, so "7, 9,,12" deletes the rows
    // of 7, 9 and 12.
    const QStringList ids = productIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    // Prepared once and run per id. The first failure ends the loop, and the rollback below then
    // brings back the rows deleted so far.
    bool ok = query.prepare(QStringLiteral("DELETE FROM client_product_price WHERE pid = ?"));
    for (int i = 0; ok && i < ids.size(); ++i) {
        query.addBindValue(ids.at(i).trimmed());
        ok = query.exec();
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

// All entries are written or none. An empty list commits an empty transaction and returns true,
// and an id that matches no row is no error either, since an UPDATE of zero rows succeeds.
bool ProductPriceSetDlgUtil::updateLocal(const QString &table, const char *idKey, const QVariantList &entries)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    // A table name cannot be a bound value, so it is put into the text; the callers here pass
    // fixed names. The record's own values are bound.
    bool ok = query.prepare(QStringLiteral("UPDATE %1 SET price = ?, unit = ? WHERE id = ?").arg(table));
    for (int i = 0; ok && i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        const QString price = entry.value(QStringLiteral("price")).toString();
        const QString unit = entry.value(QStringLiteral("unit")).toString();
        // a price or unit that is no number would corrupt the column
        bool priceOk = false, unitOk = false;
        price.toDouble(&priceOk);
        unit.toInt(&unitOk);
        // Price "12.5" with unit "1" passes; an empty price or unit "1.5" does not, and then the
        // entries already updated in this call are undone as well.
        if (!priceOk || !unitOk) {
            ok = false;
            break;
        }
        // Bound by position, so the order must follow the placeholders: price, unit, id.
        query.addBindValue(price);
        query.addBindValue(unit.toInt());
        query.addBindValue(entry.value(QLatin1String(idKey)).toString());
        ok = query.exec();
    }
    // The commit is tried only if every step worked; a failed commit falls through to the rollback
    // too.
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

bool ProductPriceSetDlgUtil::updateLocalProductPrices(const QVariantList &entries)
{
    return updateLocal(QStringLiteral("product"), "pid", entries);
}

bool ProductPriceSetDlgUtil::updateLocalColorPrices(const QVariantList &entries)
{
    return updateLocal(QStringLiteral("color"), "cid", entries);
}

void ProductPriceSetDlgUtil::loadAllProductPriceDone(QNetworkReply *reply)
{
    if (reply)
        emit sLoadAllProductPriceDone(QString::fromUtf8(reply->readAll()));
}

void ProductPriceSetDlgUtil::loadAllBomPriceDone(QNetworkReply *reply)
{
    if (reply)
        emit sLoadAllBomPriceDone(QString::fromUtf8(reply->readAll()));
}

void ProductPriceSetDlgUtil::loadAllColorPriceDone(QNetworkReply *reply)
{
    if (reply)
        emit sLoadAllColorPriceDone(QString::fromUtf8(reply->readAll()));
}

void ProductPriceSetDlgUtil::doSaveDone(QNetworkReply *reply)
{
    if (reply)
        emit sDoSaveDone(QString::fromUtf8(reply->readAll()));
}

void ProductPriceSetDlgUtil::doSaveCoeDone(QNetworkReply *reply)
{
    if (reply)
        emit sDoSaveCoeDone(QString::fromUtf8(reply->readAll()));
}

void ProductPriceSetDlgUtil::loadClientCoefficientDone(QNetworkReply *reply)
{
    if (reply)
        emit sLoadClientCoefficientDone(QString::fromUtf8(reply->readAll()));
}

// Stores the list the service sent back, not the prices that were submitted. A reply that does not
// parse changes nothing locally.
void ProductPriceSetDlgUtil::doSavePriceDone(QNetworkReply *reply)
{
    if (reply) {
        bool ok = false;
        const QVariant parsed = ::parse(QString::fromUtf8(reply->readAll()), ok);
        if (ok)
            ProductPriceSelectDlgUtil::storeClientProductPrices(parsed.toList());
    }
}
