/*
 * Stores and counts the lines of the local cart table and derives some of the values a line holds.
 * The caller fills the fields, taking help from the static functions, and then calls insert, which
 * writes them as they are without checking them. Only insert and count touch the database.
 */
#include "shoppingcartrow.h"

#include "vpaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

bool ShoppingCartRow::insert(QSqlDatabase db, QString *error) const
{
    QSqlQuery query(db);
    // The marks are filled by position: the binds below must keep the order of the columns, eleven
    // of each.
    query.prepare(QStringLiteral(
            "INSERT INTO shopping_cart(file,name,rules,money_unit,unit,money_all,amount,width,height,"
            "commodityID,commodityType) VALUES(?,?,?,?,?,?,?,?,?,?,?)"));
    query.addBindValue(file);
    query.addBindValue(name);
    query.addBindValue(rules);
    query.addBindValue(moneyUnit);
    query.addBindValue(unit);
    query.addBindValue(moneyAll);
    query.addBindValue(amount);
    query.addBindValue(width);
    query.addBindValue(height);
    // A null variant of string type is bound as NULL, whereas an empty string would be stored as
    // an empty text.
    query.addBindValue(commodityId.isEmpty() ? QVariant(QVariant::String) : QVariant(commodityId));
    query.addBindValue(commodityType);
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

// On failure the number behind `lines` is left as it was, so the caller must not take it for a
// fresh count.
bool ShoppingCartRow::count(QSqlDatabase db, int *lines)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(1) FROM shopping_cart")) || !query.next())
        return false;
    *lines = query.value(0).toInt();
    return true;
}

// The parts come in the key order of the map. With " oak " under "A", a blank "B", width 900,
// height 0 and no remark, the text is the pair A:oak, a ";" and the width's word with :900.
QString ShoppingCartRow::rulesText(QMap<QString, QString> &attributes, int width, int height, const QString &remark)
{
    // the pictures behind the product are no part of what is ordered
    attributes.remove(QCoreApplication::translate("ProductDetailWgt", "外景"));
    attributes.remove(QCoreApplication::translate("ProductDetailWgt", "背景"));

    // Where both texts are given to one arg call they are filled in a single pass, so a "%1" or
    // "%2" typed in a value or remark stays as it is.
    const QString pattern = QStringLiteral("%1:%2");
    QStringList parts;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        const QString value = it.value().trimmed();
        if (!value.isEmpty())
            parts << pattern.arg(it.key(), value);
    }
    if (width > 0)
        parts << pattern.arg(QCoreApplication::translate("ProductDetailWgt", "宽")).arg(width);
    if (height > 0)
        parts << pattern.arg(QCoreApplication::translate("ProductDetailWgt", "高")).arg(height);
    const QString note = remark.trimmed();
    if (!note.isEmpty())
        parts << pattern.arg(QCoreApplication::translate("ProductDetailWgt", "备注"), note);
    return parts.join(QLatin1Char(';'));
}

int ShoppingCartRow::unitCode(const QString &unitPriceText)
{
    // Counted from the end, so "12.50/2" gives "2"; a text without "/" is taken whole.
    const QString code = unitPriceText.section(QLatin1Char('/'), -1);
    bool ok = false;
    const int unit = code.toInt(&ok);
    // The length check turns away what toInt would accept, such as "02" or "+1".
    return ok && code.size() == 1 && unit >= 0 && unit <= 3 ? unit : -1;
}

QString ShoppingCartRow::newPictureName()
{
    // The hash turns the UUID with its braces and dashes into plain hex digits that fit a file
    // name.
    const QByteArray uuid = QUuid::createUuid().toString().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(uuid, QCryptographicHash::Md5).toHex());
}

QString ShoppingCartRow::picturePath(const QString &name)
{
    return Fendal::VPaths::childPath(Fendal::VPaths::dataDir() + QStringLiteral("/cart"), name);
}
