#ifndef SHOPPINGCARTROW_H
#define SHOPPINGCARTROW_H

#include <QMap>
#include <QString>
#include <QVariant>

class QSqlDatabase;

// One line of the local cart table "shopping_cart" as the add-to-cart form
// writes it. Values travel as bound parameters, so a quote or a "%" in a
// name, rule or remark reaches the column unchanged.
struct ShoppingCartRow
{
    QString file;
    QString name;
    QString rules;
    double moneyUnit = 0;
    int unit = -1;
    double moneyAll = 0;
    int amount = 1;
    int width = 0;
    int height = 0;
    QString commodityId; // empty: written as NULL
    int commodityType = 1;

    // Inserts the row; false with the driver's text in `error`.
    bool insert(QSqlDatabase db, QString *error = nullptr) const;

    // The number of cart lines; false when the table cannot be read.
    static bool count(QSqlDatabase db, int *lines);

    // "key:value" for each chosen attribute but the exterior and background
    // pictures (taken out of `attributes` for good), then width, height and
    // remark, joined with ";".
    static QString rulesText(QMap<QString, QString> &attributes, int width, int height, const QString &remark);

    // The unit code after the last "/" of a unit-price text: 0 to 3, else -1.
    static int unitCode(const QString &unitPriceText);

    // A fresh picture name: the MD5 of a new UUID, 32 hex digits.
    static QString newPictureName();
    // Where a cart picture of that name lives: "cart/" in the data folder.
    static QString picturePath(const QString &name);
};

#endif // SHOPPINGCARTROW_H
