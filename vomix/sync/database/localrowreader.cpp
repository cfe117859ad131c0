/*
 * Runs one SQL read directly on the SQLite handle inside a Qt connection. The constructor prepares
 * the statement, values are bound, then next() steps from row to row, and value() and integer()
 * read the current one or keepRow() packs it into a LocalRows buffer. The latest error stays in
 * m_error. The column readers need a current row, so they belong after a next() that returned
 * true.
 */
#include "localrowreader.h"

#include "localrows.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <cstring>

namespace {

bool isAscii(const unsigned char *text, int size)
{
    for (int i = 0; i < size; ++i) {
        if (text[i] >= 0x80)
            return false;
    }
    return true;
}

template <typename T>
void append(QByteArray &data, T value)
{
    data.append(reinterpret_cast<const char *>(&value), int(sizeof(T)));
}

} // namespace

LocalRowReader::LocalRowReader(const QSqlDatabase &db, const QString &sql)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        m_error = QStringLiteral("no SQLite connection");
        return;
    }
    // The QVariant holds the pointer itself, so constData() gives the address of a sqlite3
    // pointer. The handle still belongs to the connection: it is not closed here, and the reader
    // has to end before the connection does.
    m_db = *static_cast<sqlite3 *const *>(handle.constData());
    if (!m_db || sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &m_statement, nullptr) != SQLITE_OK) {
        noteError();
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return;
    }
    m_columns = sqlite3_column_count(m_statement);
}

LocalRowReader::~LocalRowReader()
{
    sqlite3_finalize(m_statement);
}

void LocalRowReader::noteError()
{
    m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no SQLite connection");
}

void LocalRowReader::bindInteger(int position, qint64 value)
{
    // SQLite counts parameters from 1, so position 0 binds parameter 1.
    if (m_statement && sqlite3_bind_int64(m_statement, position + 1, value) != SQLITE_OK)
        noteError();
}

void LocalRowReader::bindText(int position, const QByteArray &utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's array may go away before
    // next() is called.
    if (m_statement
        && sqlite3_bind_text(m_statement, position + 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        noteError();
}

bool LocalRowReader::next()
{
    if (!m_statement)
        return false;
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    // The end of the rows and a failure both return false; lastError() tells them apart. After the
    // reset below, another next() would run the statement again from its first row with the same
    // bound values.
    if (code != SQLITE_DONE)
        noteError();
    // ended: the statement no longer holds the database open for reading
    sqlite3_reset(m_statement);
    return false;
}

qint64 LocalRowReader::integer(int column) const
{
    // A NULL reads as 0, and text is converted by SQLite.
    return sqlite3_column_int64(m_statement, column);
}

QVariant LocalRowReader::value(int column) const
{
    // as QSQLiteResult::fetchNext converts each column
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_NULL:
        return QVariant(QVariant::String);
    default: {
        // the text first, then its size, as SQLite asks
        const void *text = sqlite3_column_text16(m_statement, column);
        return QString(static_cast<const QChar *>(text), sqlite3_column_bytes16(m_statement, column) / int(sizeof(QChar)));
    }
    }
}

void LocalRowReader::keepRow(LocalRows *rows) const
{
    // Each value is one tag byte, then 8 bytes for a number, a 4-byte size and the bytes for text
    // or a blob, or nothing for NULL. A row (5, "ab") takes 9 + 7 = 16 bytes, so if it starts at 0
    // the next starts at 16. LocalRows::field() walks this same layout, so the two must change
    // together.
    QByteArray &data = rows->m_data;
    rows->m_rowStart.append(data.size());
    for (int column = 0; column < m_columns; ++column) {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            data.append(LocalRows::Integer);
            append<qint64>(data, sqlite3_column_int64(m_statement, column));
            break;
        case SQLITE_FLOAT:
            data.append(LocalRows::Real);
            append<double>(data, sqlite3_column_double(m_statement, column));
            break;
        case SQLITE_NULL:
            data.append(LocalRows::Null);
            break;
        case SQLITE_BLOB: {
            const qint32 size = sqlite3_column_bytes(m_statement, column);
            data.append(LocalRows::Blob);
            append<qint32>(data, size);
            data.append(static_cast<const char *>(sqlite3_column_blob(m_statement, column)), size);
            break;
        }
        default: {
            // ASCII reads back the same from its bytes; anything else is
            // taken as the driver takes it, through SQLite's own UTF-16
            const auto *text = sqlite3_column_text(m_statement, column);
            const qint32 size = sqlite3_column_bytes(m_statement, column);
            if (isAscii(text, size)) {
                data.append(LocalRows::Latin1Text);
                append<qint32>(data, size);
                data.append(reinterpret_cast<const char *>(text), size);
            } else {
                // The conversion to UTF-16 may invalidate the pointer in text, and the size in
                // bytes differs, so both are taken anew.
                const void *wide = sqlite3_column_text16(m_statement, column);
                const qint32 bytes = sqlite3_column_bytes16(m_statement, column);
                data.append(LocalRows::Utf16Text);
                append<qint32>(data, bytes);
                data.append(static_cast<const char *>(wide), bytes);
            }
            break;
        }
        }
    }
}
