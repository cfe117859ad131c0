#ifndef LOCALROWREADER_H
#define LOCALROWREADER_H

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
class LocalRows;

// A read run straight on the SQLite handle of a Qt connection, for lists of
// thousands of rows: Qt's driver makes a QVariant of every column of every
// row as it steps. value() gives what QSqlQuery::value() gives for the same
// row (QString, qlonglong, double, QByteArray, or a null QString).
class LocalRowReader
{
public:
    LocalRowReader(const QSqlDatabase &db, const QString &sql);
    ~LocalRowReader();
    LocalRowReader(const LocalRowReader &) = delete;
    LocalRowReader &operator=(const LocalRowReader &) = delete;

    bool isReady() const { return m_statement != nullptr; }
    QString lastError() const { return m_error; }
    // Positions count from 0, as QSqlQuery::bindValue's.
    void bindInteger(int position, qint64 value);
    void bindText(int position, const QByteArray &utf8);
    bool next();
    QVariant value(int column) const;
    qint64 integer(int column) const;
    // Keeps the current row in `rows`, readable after the statement ends.
    void keepRow(LocalRows *rows) const;

private:
    void noteError();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
    QString m_error;
};

#endif // LOCALROWREADER_H
