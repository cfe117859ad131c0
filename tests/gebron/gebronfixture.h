/*
 * Prepares the local database and the network endpoints for the tests of the request objects. The
 * CREATE statements are the single source: table names are cut out of them, and dropping, creating
 * and emptying all loop over the same list. A test class calls pointEndpoints and createTables
 * once, then clearTables before each test. The exec, scalar and count helpers take a query from
 * the shared VDataBase instance, so they work on whichever database was last named there, which
 * createTables sets to "account".
 */
#ifndef GEBRONFIXTURE_H
#define GEBRONFIXTURE_H

#include "fakemakerservice.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

// The product tables of an account's data database, as the schema builds
// them, in the test's own database; and the endpoints pointed at the fake
// maker service.
namespace GebronFixture {

// A table added here is dropped, created and cleared with the rest. Each statement has to begin
// with "CREATE TABLE name (", with single spaces, because tableNames splits on them.
inline const QStringList &tables()
{
    static const QStringList statements = {
        "CREATE TABLE product (id int primary key, cid int, name varchar(40), price int, sale_price int, "
        "base_price text, view_times int, buy_times int, change_count int, note text, rids text, is_by_area int, "
        "unit int(4), file_url text, thumb_url text, un_bind_colors varchar(128), collect_times varchar(32), "
        "trial_end_time date, is_trial int, retail_price float, grid_bom_id varchar(32), ccContent varchar(200), "
        "check_note text, client_id varchar(32), client_name text, pro_state text, settop_time, mark varchar(255))",
        "CREATE TABLE product_info (id integer primary key autoincrement, percent int, pid int, "
        "label_id varchar(64), default_cid int(11))",
        "CREATE TABLE product_catelog (id int primary key, lid int, share_ids text, name varchar(40), priority int, "
        "f_id int, sort_type int, client_id int, hot_priority int, public_flag int)",
        "CREATE TABLE product_area (id integer primary key, pid, name varchar(40), select_area text, bids text, "
        "type int, ellipse int, horizontal int, vertical int, is_main int, is_by_area int, rotate int, priority int, "
        "default_bid int(11), gridWidth int(11), default_grid_bid varchar(256), note text, shelter_area text, "
        "styleEx varchar(256))",
        "CREATE TABLE product_relationship (id integer primary key autoincrement, pids varchar(255) NOT NULL, "
        "group_name varchar(255) NOT NULL)",
        "CREATE TABLE comment (id integer primary key autoincrement, type int, type_id int, fromUid int, "
        "fromName varchar(255), comments varchar(255), toName varchar(255), toUid int, create_time datetime)",
        "CREATE TABLE praise (id integer primary key autoincrement, type int, type_id int, fromUid int, "
        "fromName varchar(255))",
        "CREATE TABLE label (id integer primary key autoincrement, name varchar(40), type int(4))",
        "CREATE TABLE color_setting (id int primary key, pid int, color_id int, thumb_url text, file_url text)",
        "CREATE TABLE client_product_price (id integer primary key autoincrement, client_id int, pid int, price text)",
        "CREATE TABLE client_coefficient (id integer primary key autoincrement, client_id int(11), coefficient text)",
        "CREATE TABLE system_setting (id int primary key, welecome_music text, label_display int, generate_color int, "
        "factory_qq text, show_frameview int, show_content int, is_product_bind int, client_upload int, "
        "picture_handle int, set_price_each_client int, priority int, show_wechat_mall int)",
        "CREATE TABLE color (id int primary key, cid int, name varchar(40), from_type int, file_url text, "
        "thumb_url text, price float, unit int, is_changing int, priority int, public_flag int, retail_price float)",
        "CREATE TABLE color_catelog (id int primary key, lid int, name varchar(40), priority int, f_id int)",
        "CREATE TABLE color_info (id integer primary key autoincrement, label_id varchar(255), color_id int(64))"
    };
    return statements;
}

// Takes the third word of each statement, as section counts from 0: in "CREATE TABLE product (id
// ..." word 0 is CREATE, word 1 is TABLE and word 2 is product.
inline QStringList tableNames()
{
    QStringList names;
    for (const QString &statement : tables())
        names.append(statement.section(' ', 2, 2));
    return names;
}

// QFAIL marks the running test as failed and returns from this helper only; the calling test goes
// on with its next line.
inline void exec(const QString &sql)
{
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    if (!q.exec(sql))
        QFAIL(qPrintable(sql + ": " + q.lastError().text()));
}

// Gives the first column of the first row. A failed query and an empty result both give an invalid
// QVariant, which reads as 0 or as empty text, so a mistyped column looks like a missing row.
inline QVariant scalar(const QString &sql)
{
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    if (q.exec(sql) && q.next())
        return q.value(0);
    return QVariant();
}

// The condition is pasted in as SQL, so text values in it need their own quotes. Through scalar, a
// query that fails also counts as 0.
inline int count(const QString &table, const QString &where = QString())
{
    return scalar("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where)).toInt();
}

// A fresh account database with empty product tables.
inline void createTables()
{
    // The name comes first, since the statements below run on the database it selects.
    Fendal::VDataBase::getInstance()->setName("account");
    // a throw-away file: no need to wait for the disk after every statement
    exec("PRAGMA synchronous = OFF");
    // Tables left by an earlier run are dropped first, otherwise CREATE TABLE would fail on them.
    for (const QString &name : tableNames())
        exec("DROP TABLE IF EXISTS " + name);
    for (const QString &statement : tables())
        exec(statement);
}

// Removes the rows but keeps the tables. SQLite does not restart AUTOINCREMENT numbers on DELETE,
// so tests should give the ids they rely on.
inline void clearTables()
{
    for (const QString &name : tableNames())
        exec("DELETE FROM " + name);
}

// Each endpoint gets its own path on the one service, for example /label/index.php?, so a recorded
// target shows which endpoint a request went through. The session id must not be empty, because
// runCmd gives a null reply without one.
inline void pointEndpoints(VomixTest::FakeMakerService *service)
{
    Fendal::VSetting().setValue("session_id", "s3ss10n");
    for (const char *name : { "defalut", "product", "label", "album", "room", "app-dolmu", "nareth" })
        Fendal::VNetwork::getInstance(name)->setServerUrl(service->url(QString("/%1/index.php?").arg(name)));
}

} // namespace GebronFixture

#endif // GEBRONFIXTURE_H
