#ifndef DETAILPRICELOOKUP_H
#define DETAILPRICELOOKUP_H

#include <QString>
#include <QVariant>

// The prices and unit codes the product detail window reads from the local
// tables, by the rule every product line is priced with (ProductLinePrices).
// A factory sees the list prices; a dealer the retail price of a material or
// colour where one is set, else its own client price where it has one, else
// the list price times its coefficient (1 without a coefficient row). Prices are in cents; a coefficient's product is rounded
// once. A stored price that is no amount ("1,200元", "", "abc") or a
// coefficient that is no number is no price: 0 comes back with `*ok` false,
// and the caller shows none and adds nothing. A row that is not there is a
// price of 0, as it always was.
class DetailPriceLookup
{
public:
    // The value of `column` in the first row of `table` whose `key` equals
    // `value`; invalid when there is none, or when the table or column is not
    // one the window reads (the names never come from outside).
    static QVariant selectValue(const QString &table, const QString &column, const QString &key,
                                const QVariant &value);

    static qint64 productPrice(int id, bool *ok = nullptr);
    static qint64 colorPrice(int id, bool *ok = nullptr);
    static qint64 bomPrice(int id, bool *ok = nullptr);
    static int colorUnit(int id);
    static int bomUnit(int id);
    static qint64 basePrice(int productId, bool *ok = nullptr);
    // As decimal text; "1" when the dealer has no coefficient row.
    static QString clientCoefficient(int clientId);

private:
    static qint64 price(const QString &table, const QString &clientTable, const QString &clientKey, int id,
                        bool *ok);
};

#endif // DETAILPRICELOOKUP_H
