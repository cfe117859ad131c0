/*
 * Works out what one client pays for a material, a colour or a product, as text that is empty when
 * there is no price. A price stored for the client comes first; otherwise the given price is
 * multiplied by the client's coefficient. productPrice puts the product's retail price between
 * these two steps. Each call reads the database afresh and keeps nothing.
 */
#include "clientprice.h"

#include "money.h"
#include "vdatabase.h"

#include <QSqlQuery>
#include <QVariant>

using Fendal::VDataBase;

namespace {

// The first row's value of `column`, or an invalid value when the query
// fails or finds nothing.
QVariant firstValue(const QString &sql, const QVariantList &values, const QString &column)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (!query.prepare(sql))
        return QVariant();
    // Values are bound by position, so callers must list them in the order of the question marks
    // in their SQL.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(column);
}

// price x coefficient, rounded once to the cent; a price or coefficient
// that is no number gives no price (empty), never 0
QString timesCoefficient(const QString &price, const QVariant &coefficient)
{
    // The same variable carries the price in and the product out: 1250 cents with coefficient 0.8
    // become 1000.
    qint64 cents = 0;
    if (!Money::parse(price, &cents) || !Money::timesText(cents, Money::decimalText(coefficient), &cents))
        return QString();
    return Money::shortText(cents);
}

// A stored price as it is kept when it is an amount; none when it is not.
QString amountOrNone(const QVariant &price)
{
    // The conversion to cents serves only as a test; the text returned comes from the stored value
    // itself.
    bool ok = false;
    Money::fromVariant(price, Money::Cents, &ok);
    return ok ? Money::decimalText(price) : QString();
}

QString coefficientPrice(const QString &price, const QString &clientId)
{
    const QVariant coefficient = firstValue(
        QStringLiteral("SELECT coefficient FROM client_coefficient WHERE client_id = ?"), { clientId },
        QStringLiteral("coefficient"));
    // A client without a coefficient pays the given price unchanged, provided it is an amount.
    if (!coefficient.isValid())
        return amountOrNone(price);
    return timesCoefficient(price, coefficient);
}

} // namespace

QString ClientPrice::bomPrice(const QString &bid, const QString &price, const QString &clientId)
{
    const QVariant own = firstValue(
        QStringLiteral("SELECT price FROM client_bom_price WHERE client_id = ? AND bid = ?"), { clientId, bid },
        QStringLiteral("price"));
    // This asks whether a row was found, not whether its price is usable: a stored text that is no
    // amount gives an empty result and does not fall back to the coefficient.
    if (own.isValid())
        return amountOrNone(own);
    return coefficientPrice(price, clientId);
}

QString ClientPrice::coefficient(const QString &clientId)
{
    const QVariant coefficient = firstValue(
        QStringLiteral("SELECT coefficient FROM client_coefficient WHERE client_id = ?"), { clientId },
        QStringLiteral("coefficient"));
    return coefficient.isValid() ? Money::decimalText(coefficient) : QString();
}

// The colour id is bound first here, unlike the client id in the sibling queries, because the SQL
// names cid first.
QString ClientPrice::colorPrice(const QString &colorId, const QString &price, const QString &clientId)
{
    const QVariant own = firstValue(
        QStringLiteral("SELECT price FROM client_color_price WHERE cid = ? AND client_id = ?"), { colorId, clientId },
        QStringLiteral("price"));
    if (own.isValid())
        return amountOrNone(own);
    return coefficientPrice(price, clientId);
}

// Uses the same client table as productPrice but does not look at the retail price, and without a
// coefficient it returns the given price where productPrice returns none.
QString ClientPrice::lineProductPrice(const QString &pid, const QString &price, const QString &clientId)
{
    const QVariant own = firstValue(
        QStringLiteral("SELECT price FROM client_product_price WHERE client_id = ? AND pid = ?"), { clientId, pid },
        QStringLiteral("price"));
    if (own.isValid())
        return amountOrNone(own);
    return coefficientPrice(price, clientId);
}

QString ClientPrice::productPrice(const QString &pid, const QString &basePrice, const QString &clientId)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (query.prepare(QStringLiteral("SELECT id, price FROM client_product_price WHERE client_id = ? AND pid = ?"))) {
        query.addBindValue(clientId);
        query.addBindValue(pid);
        // Only a row with a positive id counts as the client's own price; otherwise, or when the
        // query fails, the retail price is tried next.
        if (query.exec() && query.next() && query.value(0).toInt() > 0) {
            bool ok = false;
            const qint64 cents = Money::fromVariant(query.value(1), Money::Cents, &ok);
            return ok ? Money::shortText(cents) : QString();
        }
    }

    const QVariant retail = firstValue(QStringLiteral("SELECT retail_price FROM product WHERE id = ?"), { pid },
                                       QStringLiteral("retail_price"));
    // a retail price left out (none, blank or 0) lets the coefficient price
    // the product; one that is no amount is no price, never the way on
    if (!retail.isNull() && !retail.toString().trimmed().isEmpty()) {
        bool ok = false;
        const qint64 retailCents = Money::fromVariant(retail, Money::Cents, &ok);
        if (!ok)
            return QString();
        // The retail price is returned without the coefficient. With retail 30 the result is 30
        // whatever the coefficient; with retail 0, a base price of 20 and coefficient 1.5 it is 30
        // by multiplication.
        if (retailCents != 0)
            return Money::shortText(retailCents);
    }

    const QVariant coefficient = firstValue(
        QStringLiteral("SELECT coefficient FROM client_coefficient WHERE client_id = ?"), { clientId },
        QStringLiteral("coefficient"));
    if (coefficient.isValid())
        return timesCoefficient(basePrice, coefficient);
    // basePrice is not returned on its own: without a coefficient the product has no price for
    // this client.
    return QString();
}
