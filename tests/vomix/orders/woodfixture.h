/*
 * Seeds the account database with a small, known set of wood pricing rows and offers helpers to
 * run statements and count rows. The helpers all reach the database through the VDataBase
 * singleton, so openDatabase has to name it and create the tables before fill or rowCount is of
 * use. fill first empties the tables listed by woodTables and then inserts its rows through exec,
 * so it can be repeated without piling up rows.
 */
#ifndef WOODFIXTURE_H
#define WOODFIXTURE_H

#include "localschema.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QVariantList>

namespace WoodFixture {

// The signed-in account and the product whose wood script the rows make.
inline QString account()
{
    return QStringLiteral("9");
}
inline QString script()
{
    return QStringLiteral("7");
}

// Values are bound by position, so their order and number must match the question marks. A failure
// to prepare or to run is logged with the statement and returned as false.
inline bool exec(const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    if (!query.prepare(statement)) {
        qWarning() << statement << query.lastError().text();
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

// The account database with its real tables, under `name`.
inline void openDatabase(const QString &name)
{
    Fendal::VDataBase::getInstance()->setName(name);
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
}

inline QStringList woodTables()
{
    // fill deletes from exactly these tables, so a table that gains fixture rows has to be listed
    // here or a second fill doubles them.
    return { QStringLiteral("order_format_wood"), QStringLiteral("script_var_wood"),
             QStringLiteral("script_var_item_wood"), QStringLiteral("script_area_wood"),
             QStringLiteral("script_money_wood") };
}

// The table name is joined into the text because SQL cannot bind an identifier. COUNT(*) yields a
// row even for an empty table, so 0 means empty and -1 means the query failed.
inline int rowCount(const QString &table)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return query.next() ? query.value(0).toInt() : -1;
}

// The labels of the format rows in stored order: the account's script 7
// asks for five inputs (their priorities run backwards, so a reader that
// sorted them would show it); another account and another product have
// rows of their own.
inline QStringList formatLabels()
{
    return { QStringLiteral("材质"), QStringLiteral("宽"), QStringLiteral("高"), QStringLiteral("型材颜色"),
             QStringLiteral("安装位置") };
}

// The format, a variable, the area rule and three price lines:
//   面积 = 宽/1000*高/1000, at least 1; 面积单价 = the chosen 材质's price
//   扇数 = 2 above 1200 wide, else 1
//   门板 = 面积单价 × 面积; 五金 = 35 × 扇数*2; 黑色加价 = 50 × 1, black only
inline bool fill()
{
    for (const QString &table : woodTables()) {
        if (!exec(QStringLiteral("DELETE FROM ") + table))
            return false;
    }
    const QStringList labels = formatLabels();
    // Options and prices run parallel to the labels by index, and the entries inside a cell pair
    // up by position: 橡木 goes with 120, 胡桃木 with 180.
    const QStringList options { QStringLiteral("橡木;胡桃木"), QString(), QString(), QStringLiteral("白;黑"),
                                QString() };
    const QStringList prices { QStringLiteral("120;180"), QString(), QString(), QStringLiteral("0;0"), QString() };
    bool ok = true;
    // The priorities come out as 5, 4, 3, 2, 1. Using &= instead of && lets the later inserts run
    // after a failure, so each bad statement gets logged.
    for (int i = 0; i < labels.size(); ++i)
        ok &= exec(QStringLiteral("INSERT INTO order_format_wood(cid, script_id, "
                                  "label, combox_list, price_list, "
                                  "priority, basic_type, auto_value) VALUES(?, ?, "
                                  "?, ?, ?, ?, '', '')"),
                   { account(), script(), labels.at(i), options.at(i), prices.at(i), labels.size() - i });
    // This row and the next each differ from the account's own rows in one key, cid or script_id,
    // so a reader that forgets either filter picks up an extra label.
    ok &= exec(QStringLiteral("INSERT INTO order_format_wood(cid, script_id, "
                              "label, combox_list, price_list, priority) "
                              "VALUES(10, ?, ?, '', '', 1)"),
               { script(), QStringLiteral("别家") });
    ok &= exec(QStringLiteral("INSERT INTO order_format_wood(cid, script_id, "
                              "label, combox_list, price_list, priority) "
                              "VALUES(?, 8, ?, '', '', 1)"),
               { account(), QStringLiteral("别的产品") });
    ok &= exec(QStringLiteral("INSERT INTO script_var_wood(id, cid, script_id, "
                              "name, priority) VALUES(71, ?, ?, ?, 1)"),
               { account(), script(), QStringLiteral("扇数") });
    // The items hang on variable 71 by its fixed id. A width of 1500 meets this condition and
    // gives 2; 1200 does not and falls to the second item, whose condition is the constant 1.
    ok &= exec(QStringLiteral("INSERT INTO script_var_item_wood(script_var_id, "
                              "condition, formula, priority) "
                              "VALUES(71, ?, '2', 1)"),
               { QStringLiteral("宽>1200") });
    ok &= exec(QStringLiteral("INSERT INTO script_var_item_wood(script_var_id, "
                              "condition, formula, priority) "
                              "VALUES(71, '1', '1', 2)"));
    // For 2000 by 1500 the formula gives 2*1.5 = 3; for 800 by 1000 it gives 0.8, which the
    // minimum lifts to 1.
    ok &= exec(QStringLiteral("INSERT INTO script_area_wood(cid, script_id, "
                              "area, min_area, price) VALUES(?, ?, ?, '1', ?)"),
               { account(), script(), QStringLiteral("宽/1000*高/1000"), QStringLiteral("材质单价") });
    const struct
    {
        const char *name;
        const char *price;
        const char *quantity;
        const char *condition;
    } lines[] = { { "门板", "面积单价", "面积", "1" },
                  { "五金", "35", "扇数*2", "1" },
                  { "黑色加价", "50", "1", "型材颜色=黑" } };
    int priority = 1;
    // Priorities rise from 1 in array order. With 橡木, 黑 and 2000 by 1500 the lines come to 120*3 =
    // 360, 35*4 = 140 and 50.
    for (const auto &line : lines)
        ok &= exec(QStringLiteral("INSERT INTO script_money_wood(cid, script_id, name, price, "
                                  "quantity, "
                                  "print_condition, priority) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                   { account(), script(), QString::fromUtf8(line.name), QString::fromUtf8(line.price),
                     QString::fromUtf8(line.quantity), QString::fromUtf8(line.condition), priority++ });
    return ok;
}

} // namespace WoodFixture

#endif // WOODFIXTURE_H
