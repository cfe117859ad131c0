/*
 * Gives the album tests a local database and a network setup that can be reset between tests. A
 * test class calls pointEndpoints and createTables once, then clearTables before each test
 * function or data row. The helpers reach the database, the settings and the endpoints through
 * shared objects, so what one test leaves there is seen by the next one unless it is reset.
 */
#ifndef LISSARFIXTURE_H
#define LISSARFIXTURE_H

#include "fakemakerservice.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vjson.h"
#include "vsetting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

// The album tables (and the two product tables the album screens read) of an
// account's data database, in the test's own database; the album endpoints
// pointed at the fake maker service.
namespace LissarFixture {

inline const QStringList &tables()
{
    static const QStringList statements = {
        "CREATE TABLE album_cover (id integer primary key autoincrement, name varchar(255), uid int, priority int, "
        "thumb_url text, file_url text, mark varchar(255))",
        "CREATE TABLE album_catelog (id integer primary key autoincrement, aid int, name varchar(255), start_page int, "
        "end_page int, priority int)",
        "CREATE TABLE album (id integer primary key autoincrement, aid int, name varchar(255), priority int, "
        "thumb_url text, file_url text)",
        "CREATE TABLE album_area (id integer primary key autoincrement, aid int, pid int, name varchar(255), "
        "select_area text, priority int)",
        "CREATE TABLE product (id int primary key, cid int, name varchar(40), price int, note text, unit int(4), "
        "file_url text, thumb_url text)",
        "CREATE TABLE client_coefficient (id integer primary key autoincrement, client_id int(11), coefficient text)"
    };
    return statements;
}

// A failed statement marks the running test as failed, but QFAIL returns from this function only,
// so the caller goes on with its next line.
inline void exec(const QString &sql)
{
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    if (!q.exec(sql))
        QFAIL(qPrintable(sql + ": " + q.lastError().text()));
}

// Takes the first column of the first row; a failed query and an empty result both give an invalid
// QVariant, which toInt() turns into 0.
inline QVariant scalar(const QString &sql)
{
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    if (q.exec(sql) && q.next())
        return q.value(0);
    return QVariant();
}

inline void createTables()
{
    Fendal::VDataBase::getInstance()->setName("account");
    exec("PRAGMA synchronous = OFF");
    for (const QString &statement : tables()) {
        // The table name is the third space-separated word: "CREATE TABLE album_cover (id ..."
        // gives album_cover, so each statement in tables() has to keep that form.
        exec("DROP TABLE IF EXISTS " + statement.section(' ', 2, 2));
        exec(statement);
    }
}

inline void clearTables()
{
    for (const QString &statement : tables())
        exec("DELETE FROM " + statement.section(' ', 2, 2));
}

inline void pointEndpoints(VomixTest::FakeMakerService *service)
{
    Fendal::VSetting().setValue("session_id", "s3ss10n");
    for (const char *name : { "album", "album-dolmu", "defalut" })
        Fendal::VNetwork::getInstance(name)->setServerUrl(service->url(QString("/%1/index.php?").arg(name)));
}

inline QVariant json(const QString &text)
{
    bool ok = false;
    const QVariant value = ::parse(text, ok);
    return ok ? value : QVariant();
}

} // namespace LissarFixture

#endif // LISSARFIXTURE_H
