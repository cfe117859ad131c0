/*
 * Works out the price for a client by trying local tables from the most specific to the most
 * general. The lookups mostly go through firstValue, whose invalid result means "no row" and sends
 * the caller on to the next source. The BOM and colour prices share coefficientPrice as their
 * fallback, while productPrice has its own chain and its own rounding.
 */
#include "clientprice.h"

#include "vdatabase.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>

using Fendal::VDataBase;

namespace {

// The first row's value of `column`, or an invalid value when the query
// fails or finds nothing.
QVariant firstValue(const QString &sql, const QVariantList &values, const QString &column)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (!query.prepare(sql))
        return QVariant();
    // Values are bound by position, so the list must follow the order of the question marks in the
    // statement.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(column);
}

// Without a coefficient the price text is returned untouched; with one it is multiplied and
// written with up to six significant digits, so "200" at 0.85 gives "170".
QString coefficientPrice(const QString &price, const QString &clientId)
{
    const QVariant coefficient = firstValue(
        QStringLiteral("SELECT coefficient FROM client_coefficient WHERE client_id = ?"), { clientId },
        QStringLiteral("coefficient"));
    if (!coefficient.isValid())
        return price;
    return QString::number(price.toDouble() * coefficient.toString().toDouble(), 'g', 6);
}

} // namespace

QString ClientPrice::bomPrice(const QString &bid, const QString &price, const QString &clientId)
{
    const QVariant own = firstValue(
        QStringLiteral("SELECT price FROM client_bom_price WHERE client_id = ? AND bid = ?"), { clientId, bid },
        QStringLiteral("price"));
    // The test is for a row, not for an amount, so a stored price of 0 still wins over the
    // coefficient.
    if (own.isValid())
        return own.toString();
    return coefficientPrice(price, clientId);
}

// A result of 0 can mean a missing row, a case in which coefficientPrice leaves the price
// unchanged instead; callers should not multiply by it unchecked.
double ClientPrice::coefficient(const QString &clientId)
{
    const QVariant coefficient = firstValue(
        QStringLiteral("SELECT coefficient FROM client_coefficient WHERE client_id = ?"), { clientId },
        QStringLiteral("coefficient"));
    return coefficient.isValid() ? coefficient.toString().toDouble() : 0.0;
}

QString ClientPrice::colorPrice(const QString &colorId, const QString &price, const QString &clientId)
{
    // The colour id is bound first here, whereas bomPrice binds the client first; each list
    // matches its own statement.
    const QVariant own = firstValue(
        QStringLiteral("SELECT price FROM client_color_price WHERE cid = ? AND client_id = ?"), { colorId, clientId },
        QStringLiteral("price"));
    if (own.isValid())
        return own.toString();
    return coefficientPrice(price, clientId);
}

QString ClientPrice::productPrice(const QString &pid, const QString &basePrice, const QString &clientId)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (query.prepare(QStringLiteral("SELECT id, price FROM client_product_price WHERE client_id = ? AND pid = ?"))) {
        query.addBindValue(clientId);
        query.addBindValue(pid);
        // The row counts only with a positive id; its price is not tested, so 0 is accepted.
        if (query.exec() && query.next() && query.value(0).toInt() > 0)
            return QString::number(query.value(1).toString().toDouble(), 'g', 6);
    }

    const QVariant retail = firstValue(QStringLiteral("SELECT retail_price FROM product WHERE id = ?"), { pid },
                                       QStringLiteral("retail_price"));
    // A retail price of 0 counts as not set. Any other one is returned as it is, without the
    // client's coefficient.
    if (retail.isValid() && retail.toString().toDouble() != 0)
        return QString::number(retail.toString().toDouble(), 'g', 6);

    const QVariant coefficient = firstValue(
        QStringLiteral("SELECT coefficient FROM client_coefficient WHERE client_id = ?"), { clientId },
        QStringLiteral("coefficient"));
    // The fraction is dropped, not rounded: a base price of "199" at 0.85 is 169.15 and gives
    // "169".
    if (coefficient.isValid())
        return QString::number(qint64(std::trunc(basePrice.toDouble() * coefficient.toString().toDouble())));
    return QString();
}
