/*
 * Fills the local database with the rows that price an order, and builds the order data that goes
 * with them. One script id links the script rows, the default format rows and the pid of the built
 * orders. The database has to be opened before the script or the format is inserted, because the
 * inserts use the connection the shared VDataBase holds at that moment. The builders of orders,
 * attributes and replies touch no database.
 */
#ifndef SCANORDERFIXTURE_H
#define SCANORDERFIXTURE_H

// Header only: the formula script and order format that price scanned
// orders in the tests, and load replies of scanned orders.

#include "localschema.h"
#include "vdatabase.h"
#include "vjson.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

namespace ScanOrderFixture {

// area = 总宽 × 总高 in square metres, money = area × 单价
inline const QString scriptId()
{
    return QStringLiteral("7");
}

// Binds the values to the ? marks in list order. A failed QVERIFY2 leaves only this function: the
// test is marked as failed, but the caller runs on with its next statement.
inline void exec(const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.prepare(statement), qPrintable(query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(statement + QStringLiteral(": ") + query.lastError().text()));
}

inline void open(const QString &name)
{
    Fendal::VDataBase::getInstance()->setName(name);
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
}

inline void insertScript()
{
    // Emptying the tables first lets this run again without doubled rows. A table name cannot be a
    // bound value, so it is put into the text.
    for (const char *table : { "script_var", "script_var_item", "script_area", "script_door", "script_money" })
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // Width and height are each divided by 1000: 1200 and 1500 give 1.2 × 1.5 = 1.8, and at a 单价
    // of 100 the money row gives 180.
    exec(QStringLiteral("INSERT INTO script_area(script_id, area, min_area, price) VALUES(?, ?, '0', '0')"),
         { scriptId(), QStringLiteral("总宽/1000*总高/1000") });
    exec(QStringLiteral("INSERT INTO script_money(script_id, name, price, quantity, print_condition, priority) "
                        "VALUES(?, ?, ?, ?, '1', 1)"),
         { scriptId(), QStringLiteral("窗"), QStringLiteral("单价"), QStringLiteral("面积") });
}

// `rows` format rows of the script: the five columns of the table first.
inline void insertFormat(int rows, const QString &script = scriptId())
{
    // Rows of every script go, not just those of the given one, so the table holds exactly the
    // rows of the last call; with 0 it stays empty.
    exec(QStringLiteral("DELETE FROM order_format"));
    const QStringList labels { QStringLiteral("总宽"), QStringLiteral("总高"), QStringLiteral("扇数"),
                               QStringLiteral("型材颜色"), QStringLiteral("单价") };
    // inserted last first: the priority orders them
    for (int i = rows - 1; i >= 0; --i) {
        // From index 5 on the labels are made up, such as 附加5. Only index 3, the colour, has
        // options, and its prices pair with them by position: 银色 with 10.
        const QString label = i < labels.size() ? labels.at(i) : QStringLiteral("附加%1").arg(i);
        exec(QStringLiteral("INSERT INTO order_format(script_id, label, combox_list, price_list, priority) "
                            "VALUES(?, ?, ?, ?, ?)"),
             { script, label, i == 3 ? QStringLiteral("白色;银色;黑色") : QString(),
               i == 3 ? QStringLiteral("0;10;20") : QString(), i + 1 });
    }
}

inline QVariantMap order(const QString &id, const QString &telephone, const QString &name, bool first = false)
{
    // Area and money start at 0, so another figure seen after a save was computed.
    return QVariantMap { { "id", id },
                         { "pid", scriptId() },
                         { "scan_id", QStringLiteral("s") + id },
                         { "telephone", telephone },
                         { "name", name },
                         { "pName", QStringLiteral("平开窗") },
                         { "area", QStringLiteral("0") },
                         { "money", QStringLiteral("0") },
                         { "note", QStringLiteral("备注") + id },
                         { "create_time", QStringLiteral("2017-05-12 10:20:30") },
                         { "isFirst", first ? QStringLiteral("1") : QStringLiteral("0") } };
}

inline QVariantList attrs(const QString &width, const QString &height, const QString &count,
                          const QString &colour, const QString &price)
{
    QVariantList items;
    // The same labels in the same order as in insertFormat; the values pair with them by index.
    const QStringList labels { QStringLiteral("总宽"), QStringLiteral("总高"), QStringLiteral("扇数"),
                               QStringLiteral("型材颜色"), QStringLiteral("单价") };
    const QStringList values { width, height, count, colour, price };
    for (int i = 0; i < labels.size(); ++i)
        items << QVariantMap { { "label", labels.at(i) }, { "value", values.at(i) } };
    return items;
}

// Three orders: "a1" priced on display (1200 × 1500 at 100), "b2" with
// attributes, "c3" without.
inline QByteArray threeOrders()
{
    const QVariantList orders { order(QStringLiteral("a1"), QStringLiteral("13800001111"), QStringLiteral("张三"), true),
                                order(QStringLiteral("b2"), QStringLiteral("13900002222"), QStringLiteral("李四")),
                                order(QStringLiteral("c3"), QStringLiteral("13811113333"), QStringLiteral("王五")) };
    const QVariantMap attrMap {
        { "a1", attrs("1200", "1500", "2", QStringLiteral("白色"), "100") },
        { "b2", attrs("900", "1000", "1", QStringLiteral("银色"), "80") },
    };
    bool ok = false;
    return serialize(QVariantMap { { "orders", orders }, { "attrs", attrMap } }, ok);
}

} // namespace ScanOrderFixture

#endif // SCANORDERFIXTURE_H
