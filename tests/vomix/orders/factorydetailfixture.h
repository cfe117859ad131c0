/*
 * Seeds the shared VDataBase connection with one priced order format, so that a test can work out
 * a door price from known rows. open() picks the database by name, creates the schema and refills
 * the tables through exec(), which binds values and reports failures. whiteDoorAttrs() supplies
 * the matching order input, so its labels have to stay the same as the ones open() inserts. Call
 * open() before anything that reads the format.
 */
#ifndef FACTORYDETAILFIXTURE_H
#define FACTORYDETAILFIXTURE_H

#include "localschema.h"
#include "vdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVariantList>

using Fendal::VDataBase;

// The account database of the factory detail tests: an order format with
// script id 7 (width, height and a colour whose white choice costs 50) and
// the formulas that price it: 2.4 m² of door at 320 and, for white, 2.4 m²
// of colour surcharge at 50 (768 + 120).
namespace FactoryDetailFixture {

// Runs one statement with its values bound to the ? marks in list order. A failed prepare or
// execution prints the database's error and returns false.
inline bool exec(const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (!query.prepare(statement)) {
        qWarning() << query.lastError().text();
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning() << statement << query.lastError().text();
        return false;
    }
    return true;
}

// Can be called again with the same name: the tables are emptied before the inserts, so rows do
// not pile up.
inline void open(const QString &name)
{
    VDataBase::getInstance()->setName(name);
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    for (const char *table : { "order_format", "script_var", "script_var_item", "script_area", "script_door",
                               "script_money" })
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    const QString id = QStringLiteral("7");
    exec("INSERT INTO order_format(script_id, label, combox_list, price_list, priority) VALUES(?, ?, '', '', 1)",
         { id, QStringLiteral("宽") });
    exec("INSERT INTO order_format(script_id, label, combox_list, price_list, priority) VALUES(?, ?, '', '', 2)",
         { id, QStringLiteral("高") });
    // Choices and prices pair up by position: 黑色 goes with 0 and 白色 with 50.
    exec("INSERT INTO order_format(script_id, label, combox_list, price_list, priority) VALUES(?, ?, ?, ?, 3)",
         { id, QStringLiteral("颜色"), QStringLiteral("黑色;白色"), QStringLiteral("0;50") });
    // another format, which a quote in the sub-order's format id must not reach
    exec("INSERT INTO order_format(script_id, label, combox_list, price_list, priority) VALUES(8, ?, '', '', 1)",
         { QStringLiteral("把手") });
    exec("INSERT INTO script_door(script_id, width_name, width_value, height_name, height_value, count_name, "
         "count_value) VALUES(?, ?, ?, ?, ?, ?, '1')",
         { id, QStringLiteral("宽度"), QStringLiteral("宽"), QStringLiteral("高度"), QStringLiteral("高"),
           QStringLiteral("数量") });
    // For 1200 by 2000 the formula gives 1.2 * 2 = 2.4, which is above the minimum of 1.5.
    exec("INSERT INTO script_area(script_id, area, min_area, price) VALUES(?, ?, '1.5', '320')",
         { id, QStringLiteral("宽/1000*高/1000") });
    // The condition '1' holds for any colour, while the surcharge row below asks for 颜色=白色.
    exec("INSERT INTO script_money(script_id, name, price, quantity, print_condition, priority) "
         "VALUES(?, ?, ?, ?, '1', 1)",
         { id, QStringLiteral("门扇"), QStringLiteral("面积单价"), QStringLiteral("面积") });
    exec("INSERT INTO script_money(script_id, name, price, quantity, print_condition, priority) "
         "VALUES(?, ?, ?, ?, ?, 2)",
         { id, QStringLiteral("颜色加价"), QStringLiteral("颜色单价"), QStringLiteral("面积"),
           QStringLiteral("颜色=白色") });
}

// Attributes of a white door, as label and value maps. The labels repeat those in order_format,
// because the formulas name them.
inline QVariantList whiteDoorAttrs()
{
    auto attr = [](const QString &label, const QString &value) {
        return QVariantMap { { QStringLiteral("label"), label }, { QStringLiteral("value"), value } };
    };
    return { attr(QStringLiteral("宽"), QStringLiteral("1200")), attr(QStringLiteral("高"), QStringLiteral("2000")),
             attr(QStringLiteral("颜色"), QStringLiteral("白色")) };
}

} // namespace FactoryDetailFixture

#endif // FACTORYDETAILFIXTURE_H
