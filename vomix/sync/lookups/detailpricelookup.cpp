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

bool known(const QString &table, const QString &column, const QString &key)
{
    static const QStringList tables{QStringLiteral("product"), QStringLiteral("color"), QStringLiteral("bom"),
                                    QStringLiteral("client_product_price"), QStringLiteral("client_color_price"),
                                    QStringLiteral("client_bom_price"), QStringLiteral("client_coefficient")};
    static const QStringList columns{QStringLiteral("price"), QStringLiteral("base_price"), QStringLiteral("unit"),
                                     QStringLiteral("coefficient")};
    static const QStringList keys{QStringLiteral("id"), QStringLiteral("client_id")};
    return tables.contains(table) && columns.contains(column) && keys.contains(key);
}

// The first row's value under two bound conditions.
QVariant clientValue(const QString &table, const QString &key, int clientId, int id)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (!query.prepare(QStringLiteral("SELECT price FROM %1 WHERE client_id = ? AND %2 = ?").arg(table, key)))
        return QVariant();
    query.addBindValue(clientId);
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

} // namespace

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

qint64 DetailPriceLookup::price(const QString &table, const QString &clientTable, const QString &clientKey, int id)
{
    if (id == 0)
        return 0;
    const qint64 listPrice = Money::fromVariant(selectValue(table, QStringLiteral("price"), QStringLiteral("id"), id));
    const VSetting setting;
    if (setting.isFactory())
        return listPrice;
    const int clientId = setting.value(QStringLiteral("client_id")).toInt();
    const qint64 own = Money::fromVariant(clientValue(clientTable, clientKey, clientId, id));
    if (own != 0)
        return own;
    // rounded once to the cent; a coefficient that is no number gives 0
    qint64 cents = 0;
    if (!Money::timesText(listPrice, clientCoefficient(clientId), &cents))
        cents = 0;
    return cents;
}

qint64 DetailPriceLookup::productPrice(int id)
{
    return price(QStringLiteral("product"), QStringLiteral("client_product_price"), QStringLiteral("pid"), id);
}

qint64 DetailPriceLookup::colorPrice(int id)
{
    return price(QStringLiteral("color"), QStringLiteral("client_color_price"), QStringLiteral("cid"), id);
}

qint64 DetailPriceLookup::bomPrice(int id)
{
    return price(QStringLiteral("bom"), QStringLiteral("client_bom_price"), QStringLiteral("bid"), id);
}

int DetailPriceLookup::colorUnit(int id)
{
    return selectValue(QStringLiteral("color"), QStringLiteral("unit"), QStringLiteral("id"), id).toInt();
}

int DetailPriceLookup::bomUnit(int id)
{
    return selectValue(QStringLiteral("bom"), QStringLiteral("unit"), QStringLiteral("id"), id).toInt();
}

qint64 DetailPriceLookup::basePrice(int productId)
{
    return Money::fromVariant(
        selectValue(QStringLiteral("product"), QStringLiteral("base_price"), QStringLiteral("id"), productId));
}

QString DetailPriceLookup::clientCoefficient(int clientId)
{
    const QVariant coefficient = selectValue(QStringLiteral("client_coefficient"), QStringLiteral("coefficient"),
                                             QStringLiteral("client_id"), clientId);
    // A dealer the maker gave no coefficient pays the list price.
    return coefficient.isValid() ? Money::decimalText(coefficient) : QStringLiteral("1");
}
