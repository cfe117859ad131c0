/*
 * Takes the record of one product line and gives back a copy priced for one account. priced()
 * leads: libraryRow() fetches the stored row for the product, each material and the colour,
 * priceText() turns stored prices into text, and bomPrice() and colorPrice() choose which price
 * applies. A factory gets list prices as they are, while a dealer's prices come from a retail
 * price or from ClientPrice. The account is set when the object is made, and priced() changes
 * neither it nor the record passed in.
 */
#include "productlineprices.h"

#include "clientprice.h"
#include "money.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

using Fendal::VDataBase;

namespace {

// These serve both as column names in the library rows and as keys of the record, so the two must
// keep the same spelling.
const QString kPrice = QStringLiteral("price");
const QString kRetail = QStringLiteral("retail_price");
const QString kUnit = QStringLiteral("unit");
const QString kName = QStringLiteral("name");
const QString kId = QStringLiteral("id");

// The library's row of `table` with the id, column by name; empty when the
// id is no row id or there is no such row. The table names are ours.
QVariantMap libraryRow(const char *table, const char *columns, const QString &id)
{
    bool number = false;
    const qlonglong key = id.trimmed().toLongLong(&number);
    // Ids arrive as text: " 12 " is looked up as 12, while "", "12a", "0" and "-3" give an empty
    // row without a query.
    if (!number || key <= 0)
        return QVariantMap();
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // some id columns carry no type: compared as a number they match either way
    if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?")
                               .arg(QLatin1String(columns), QLatin1String(table))))
        return QVariantMap();
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return QVariantMap();
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), query.value(i));
    return row;
}

// A stored price as text: none for NULL, a number by its plain decimals.
QString priceText(const QVariant &value)
{
    return value.isNull() ? QString() : Money::decimalText(value);
}

// A retail price set is what the dealer's customer pays; 0, blank or text
// that is no number is none set.
bool hasRetailPrice(const QString &retailPrice)
{
    bool ok = false;
    // Compared in cents, so "0" and "0.00" both count as not set.
    const qint64 cents = Money::units(retailPrice.trimmed(), Money::Cents, &ok);
    return ok && cents != 0;
}

} // namespace

ProductLinePrices::ProductLinePrices(bool factory, const QString &clientId)
    : m_factory(factory)
    , m_clientId(clientId)
{
}

// Role and dealer id are read once, so a change of account needs a new object.
ProductLinePrices ProductLinePrices::signedIn()
{
    const Fendal::VSetting setting;
    return ProductLinePrices(setting.isFactory(), setting.value(QStringLiteral("client_id")).toString());
}

// The factory test comes first, so a set retail price does not reach a factory. For a dealer it
// replaces the client price altogether and no coefficient is applied to it. With a list price of
// 100, a coefficient of 0.8 and a retail price of 150, a factory sees 100 and a dealer 150;
// without the retail price, a dealer with no price of its own sees 80.
QString ProductLinePrices::bomPrice(const QString &id, const QString &listPrice, const QString &retailPrice) const
{
    if (m_factory)
        return listPrice;
    return hasRetailPrice(retailPrice) ? Money::shortText(Money::units(retailPrice.trimmed()))
                                       : ClientPrice::bomPrice(id, listPrice, m_clientId);
}

QString ProductLinePrices::colorPrice(const QString &id, const QString &listPrice, const QString &retailPrice) const
{
    if (m_factory)
        return listPrice;
    return hasRetailPrice(retailPrice) ? Money::shortText(Money::units(retailPrice.trimmed()))
                                       : ClientPrice::colorPrice(id, listPrice, m_clientId);
}

// For a material or colour the library lacks, the record's `price` goes in as a list price and
// comes out as the account's price. A result must therefore not be priced again, or a dealer's
// coefficient would count twice.
QVariantMap ProductLinePrices::priced(const QVariantMap &record) const
{
    QVariantMap line = record;
    const QString productId = record.value(QStringLiteral("product_ID")).toString();
    const QVariantMap product = libraryRow("product", "name, note, price, base_price, unit", productId);
    if (!product.isEmpty()) {
        const QString listPrice = priceText(product.value(kPrice));
        // No retail price is considered for the product itself, unlike for materials and the
        // colour.
        line.insert(kPrice, m_factory ? listPrice : ClientPrice::lineProductPrice(productId, listPrice, m_clientId));
        line.insert(QStringLiteral("base_price"), priceText(product.value(QStringLiteral("base_price"))));
        // Units go back as text; a NULL or non-numeric unit becomes "0".
        line.insert(kUnit, QString::number(product.value(kUnit).toInt()));
        for (const QString &key : {kName, QStringLiteral("note")}) {
            // A name or note of nothing but spaces counts as empty here, while a material's or
            // colour's name must be truly empty to be filled.
            if (line.value(key).toString().trimmed().isEmpty())
                line.insert(key, product.value(key).toString());
        }
    }

    QVariantList boms;
    for (const QVariant &value : record.value(QStringLiteral("bomInfo")).toList()) {
        QVariantMap bom = value.toMap();
        const QString id = bom.value(kId).toString();
        const QVariantMap row = libraryRow("bom", "name, price, retail_price, unit", id);
        QString listPrice = bom.value(kPrice).toString();
        QString retailPrice = bom.value(kRetail).toString();
        // The library's prices win even when they are NULL: an empty stored retail price drops the
        // one the record carried, and the dealer falls back to its client price.
        if (!row.isEmpty()) {
            listPrice = priceText(row.value(kPrice));
            retailPrice = priceText(row.value(kRetail));
            bom.insert(kUnit, QString::number(row.value(kUnit).toInt()));
            if (bom.value(kName).toString().isEmpty())
                bom.insert(kName, row.value(kName).toString());
        }
        bom.insert(kPrice, bomPrice(id, listPrice, retailPrice));
        // The retail price has been weighed in bomPrice(), so the material leaves with the one
        // price that applies.
        bom.remove(kRetail);
        boms << bom;
    }
    // Written even when there are no materials, so the result has a list under this key.
    line.insert(QStringLiteral("bomInfo"), boms);

    QVariantMap color = record.value(QStringLiteral("color")).toMap();
    const QString colorId = color.value(kId).toString();
    const QVariantMap colorRow = libraryRow("color", "name, price, retail_price, unit", colorId);
    QString listPrice = color.value(kPrice).toString();
    QString retailPrice = color.value(kRetail).toString();
    if (!colorRow.isEmpty()) {
        listPrice = priceText(colorRow.value(kPrice));
        retailPrice = priceText(colorRow.value(kRetail));
        color.insert(kUnit, QString::number(colorRow.value(kUnit).toInt()));
        if (color.value(kName).toString().isEmpty())
            color.insert(kName, colorRow.value(kName).toString());
    }
    // no colour chosen: no name and no price
    if (!color.value(kName).toString().isEmpty() || !listPrice.isEmpty())
        color.insert(kPrice, colorPrice(colorId, listPrice, retailPrice));
    color.remove(kRetail);
    line.insert(QStringLiteral("color"), color);
    return line;
}
