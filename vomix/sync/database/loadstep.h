#ifndef LOADSTEP_H
#define LOADSTEP_H

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// One list of the server's data set and how its rows go into a table of the
// data database. The columns are written by name with bound values, so no
// server text ever becomes SQL.
class LoadStep
{
public:
    enum Kind {
        Number,          // a decimal number; empty or not a number rejects the row
        NumberOrNull,    // as Number, NULL when empty
        NumberOrZero,    // as Number, 0 when empty
        Text,            // text as given, empty when absent
        TextOrZero,      // text, "0" when empty
        ConstantZero,    // always 0, whatever the row holds
        WholeNumberText  // the text of its whole number, "0" when not a number
    };

    enum Special {
        Rows,            // writes its list
        LibraryPriority, // numbers the libraries without a priority
        SystemSetting,   // one row from the object "setting"
        NothingStored,   // reads its list, stores nothing
        ColorSalePrice,  // numbers converted first, always stored
        PricePassword,   // settings only
        Watermark,       // rows plus the setting "watermark"
        OrderSetting     // rows plus the setting "order_type"
    };

    struct Column
    {
        QString name; // column of the table
        QString key;  // entry of the row object
        Kind kind = Text;
    };

    enum Outcome { Stored, Rejected, Failed };

    QString listKey;
    QString table;
    QVector<Column> columns;
    int progress = 0; // 0: none
    Special special = Rows;

    // The steps of the full load, in order.
    static const QVector<LoadStep> &all();
    // The first step that writes `table`, or null.
    static const LoadStep *forTable(const QString &table);

    // The REPLACE statement of this step for `rows` rows, its values bound
    // by position, row after row.
    QString statement(int rows = 1) const;
    // Prepares the REPLACE statement of this step on `query`.
    bool prepare(QSqlQuery &query) const;
    // The values a row object's columns are bound with, in column order;
    // false when the rules reject the row.
    bool values(const QVariantMap &row, QVector<QVariant> &bound) const;
    // Writes one row object with the prepared statement. A row the rules
    // reject is left out; Failed means the database itself failed.
    Outcome write(QSqlQuery &query, const QVariantMap &row) const;

    // The value of a row entry as text (absent and null read as empty).
    static QString text(const QVariant &value);
    // Reads `value` as a decimal number into `out`; false when it is none.
    static bool number(const QVariant &value, QVariant &out);
    // True when the error says the database is unusable (full, I/O, locked,
    // read-only ...), not that one row was refused.
    static bool isFatal(const QSqlQuery &query);
    // The same for a primary SQLite result code.
    static bool isFatalCode(int code);
};

#endif // LOADSTEP_H
