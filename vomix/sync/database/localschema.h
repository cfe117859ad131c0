#ifndef LOCALSCHEMA_H
#define LOCALSCHEMA_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The layout of the account's data database: every table, how it is created,
// the columns later versions appended, and what a schema run does to its
// rows. Writers insert by column order in places, so the order is part of it.
class LocalSchema
{
public:
    enum Rows {
        Emptied,      // emptied by every run
        Kept,         // kept across runs
        KeepFlagged   // only rows whose `flag` is 1 or NULL survive
    };

    struct Column
    {
        const char *name;
        const char *type; // declared type as written, may be empty
    };

    struct Table
    {
        const char *name;
        const char *create;          // column list of CREATE TABLE
        const Column *upgrades;      // appended when missing, in order
        int upgradeCount;
        Rows rows;
    };

    // Every table of the data database, in creation order.
    static const Table *tables(int *count);
    static const Table *table(const QString &name);

    // Column names of a table on a new database, in order.
    static QStringList columns(const QString &table);
    static bool hasTable(const QString &table);
    static bool hasColumn(const QString &table, const QString &column);

    // Creates missing tables, appends missing columns and empties the tables
    // as their rule says. Runs inside the caller's transaction, if any; every
    // statement's failure is ignored.
    static void run(QSqlDatabase db);

    // Creates a table when missing (no upgrades); false when that failed.
    static bool create(QSqlDatabase db, const Table &table);
    // Appends the table's missing upgrade columns, in order.
    static void upgrade(QSqlDatabase db, const Table &table);
    // Empties the table as its rule says.
    static void empty(QSqlDatabase db, const Table &table);
    // Empties the table whatever its rule.
    static void emptyAll(QSqlDatabase db, const QString &table);

    // Column names the table has now in `db`, in order.
    static QStringList existingColumns(QSqlDatabase db, const QString &table);

    // An identifier for SQL text: double-quoted.
    static QString quoted(const QString &identifier);
};

#endif // LOCALSCHEMA_H
