/*
 * Reads prices and unit codes for a product, material or colour from the local tables. The three
 * public price methods differ only in the names they hand to price(), which asks VSetting on each
 * call with a nonzero id whether the account is a factory or a dealer; nothing is kept between
 * calls. Values come in through selectValue() or clientValue(), and storedCents() turns them into
 * whole cents, keeping a missing row apart from a value that cannot be read.
 */
#include "detailpricelookup.h"

#include "money.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QDebug>
#include <QSqlQuery>
#include <QStringList>

using Fendal::VDataBase;
using Fendal::VSetting;

namespace {

// Table and column names cannot be bound like values and are pasted into the SQL text, so they
// have to match these lists first. A read of a further table or column needs its name added here,
// or selectValue() answers with an invalid value.
bool known(const QString &table, const QString &column, const QString &key)
{
    static const QStringList tables{QStringLiteral("product"), QStringLiteral("color"), QStringLiteral("bom"),
                                    QStringLiteral("client_product_price"), QStringLiteral("client_color_price"),
                                    QStringLiteral("client_bom_price"), QStringLiteral("client_coefficient")};
    static const QStringList columns{QStringLiteral("price"), QStringLiteral("base_price"), QStringLiteral("unit"),
                                     QStringLiteral("coefficient"), QStringLiteral("retail_price")};
    static const QStringList keys{QStringLiteral("id"), QStringLiteral("client_id")};
    return tables.contains(table) && columns.contains(column) && keys.contains(key);
}

// The first row's value under two bound conditions.
QVariant clientValue(const QString &table, const QString &key, int clientId, int id)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // These names do not pass through known(); they come from the literals in productPrice(),
    // colorPrice() and bomPrice().
    if (!query.prepare(QStringLiteral("SELECT price FROM %1 WHERE client_id = ? AND %2 = ?").arg(table, key)))
        return QVariant();
    query.addBindValue(clientId);
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

// The cents of a stored price; a row that is not there is 0, a value that
// is no amount is no price (`*ok` false).
qint64 storedCents(const QVariant &value, bool *ok)
{
    if (!value.isValid())
        return 0;
    bool read = false;
    const qint64 cents = Money::fromVariant(value, Money::Cents, &read);
    // The flag is only ever lowered here, so callers set it to true before the call.
    if (!read && ok)
        *ok = false;
    return read ? cents : 0;
}

} // namespace

// A refused name, a failed query and a missing row all come back as the same invalid value, which
// storedCents() reads as a price of 0 and toInt() as a unit of 0.
QVariant DetailPriceLookup::selectValue(const QString &table, const QString &column, const QString &key,
                                        const QVariant &value)
{
    if (!known(table, column, key)) {
        qWarning() << "[DetailPriceLookup] unknown column" << table << column << key;
        return QVariant();
    }
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key);
    qDebug() << "sql =" << sql << value;
    if (!query.prepare(sql))
        return QVariant();
    query.addBindValue(value);
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

// The steps run in order of precedence and the first price that is not 0 wins. For a dealer with a
// list price of 1000 cents, a coefficient of "0.85" and neither a retail nor an own price, the
// result is 850.
qint64 DetailPriceLookup::price(const QString &table, const QString &clientTable, const QString &clientKey, int id,
                                bool *ok)
{
    if (ok)
        *ok = true;
    if (id == 0)
        return 0;
    const VSetting setting;
    if (setting.isFactory())
        return storedCents(selectValue(table, QStringLiteral("price"), QStringLiteral("id"), id), ok);
    const int clientId = setting.value(QStringLiteral("client_id")).toInt();
    // a material's or colour's retail price is what the dealer's customer
    // pays, as on the product page (ProductLinePrices)
    if (table != QLatin1String("product")) {
        bool retailRead = false;
        const QVariant stored = selectValue(table, QStringLiteral("retail_price"), QStringLiteral("id"), id);
        const qint64 retail = Money::fromVariant(stored, Money::Cents, &retailRead);
        // A retail price that cannot be read is passed over like one that is not set and leaves
        // `*ok` alone, unlike the own and list prices below.
        if (retailRead && retail != 0)
            return retail;
    }
    bool ownRead = true;
    const qint64 own = storedCents(clientValue(clientTable, clientKey, clientId, id), &ownRead);
    // An own price of 0 counts as none, so it does not make the item free: the list price and
    // coefficient decide.
    if (own != 0)
        return own;
    bool listRead = true;
    const qint64 listPrice = storedCents(selectValue(table, QStringLiteral("price"), QStringLiteral("id"), id), &listRead);
    // rounded once to the cent; a price or coefficient that is no number
    // gives no price
    qint64 cents = 0;
    // An unreadable own price also arrived as 0 above, so ownRead is tested here; without it the
    // dealer would be quoted from the list price as if it had no price of its own. The coefficient
    // is looked up only when both prices could be read.
    if (!ownRead || !listRead || !Money::timesText(listPrice, clientCoefficient(clientId), &cents)) {
        if (ok)
            *ok = false;
        return 0;
    }
    return cents;
}

qint64 DetailPriceLookup::productPrice(int id, bool *ok)
{
    return price(QStringLiteral("product"), QStringLiteral("client_product_price"), QStringLiteral("pid"), id, ok);
}

qint64 DetailPriceLookup::colorPrice(int id, bool *ok)
{
    return price(QStringLiteral("color"), QStringLiteral("client_color_price"), QStringLiteral("cid"), id, ok);
}

qint64 DetailPriceLookup::bomPrice(int id, bool *ok)
{
    return price(QStringLiteral("bom"), QStringLiteral("client_bom_price"), QStringLiteral("bid"), id, ok);
}

int DetailPriceLookup::colorUnit(int id)
{
    return selectValue(QStringLiteral("color"), QStringLiteral("unit"), QStringLiteral("id"), id).toInt();
}

int DetailPriceLookup::bomUnit(int id)
{
    return selectValue(QStringLiteral("bom"), QStringLiteral("unit"), QStringLiteral("id"), id).toInt();
}

// The base price as stored: neither the kind of account nor the coefficient enters into it.
qint64 DetailPriceLookup::basePrice(int productId, bool *ok)
{
    if (ok)
        *ok = true;
    return storedCents(
        selectValue(QStringLiteral("product"), QStringLiteral("base_price"), QStringLiteral("id"), productId), ok);
}

QString DetailPriceLookup::clientCoefficient(int clientId)
{
    // A failed query also ends in "1", since selectValue() does not tell it from a missing row.
    const QVariant coefficient = selectValue(QStringLiteral("client_coefficient"), QStringLiteral("coefficient"),
                                             QStringLiteral("client_id"), clientId);
    // A dealer the maker gave no coefficient pays the list price.
    return coefficient.isValid() ? Money::decimalText(coefficient) : QStringLiteral("1");
}
