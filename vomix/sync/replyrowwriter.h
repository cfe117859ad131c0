#ifndef REPLYROWWRITER_H
#define REPLYROWWRITER_H

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <vector>

class LoadStep;
struct sqlite3;
struct sqlite3_stmt;

// Writes a load step's rows straight from the text of a reply: the plain
// forms (text without escapes in valid UTF-8, whole numbers, null) are read
// from the bytes and bound to one prepared statement as they are, with no
// tree and no copy in between. A row in any other form is left to the JSON
// reader and handed back through writeValues(). Either way a row is bound
// with the values LoadStep::values() gives, so the database ends the same.
class ReplyRowWriter
{
public:
    enum Outcome { Stored, Rejected, Failed, NotPlain };

    // False when the connection is no SQLite one or the step has a column
    // that is only read through the JSON reader.
    static bool canWrite(QSqlDatabase db, const LoadStep &step);

    ReplyRowWriter(QSqlDatabase db, const LoadStep &step);
    ~ReplyRowWriter();
    ReplyRowWriter(const ReplyRowWriter &) = delete;
    ReplyRowWriter &operator=(const ReplyRowWriter &) = delete;

    // The row element whose text is [begin, end). NotPlain: nothing was
    // written, the row wants the JSON reader. The text stays alive and
    // unchanged as long as the writer: its values stay bound after the row.
    Outcome write(const char *begin, const char *end);
    // A row as LoadStep::values() gave it.
    Outcome writeValues(const QVector<QVariant> &values);

    QString lastError() const;

private:
    enum SlotType : unsigned char { Absent, Text, Whole };
    struct Slot
    {
        SlotType type = Absent;
        const char *text = nullptr;
        int size = 0;
        qint64 whole = 0;
    };
    struct Key
    {
        QByteArray name;
        std::vector<int> columns;
    };

    // What a column of the statement is bound to now. Bindings outlive
    // sqlite3_reset(), so a value the previous row bound already is not
    // bound again: most columns repeat from row to row.
    enum BoundType : unsigned char { Unbound, BoundNull, BoundWhole, BoundReal, BoundText, BoundDigits };
    struct Bound
    {
        BoundType type = Unbound;
        const char *text = nullptr; // BoundText: the bytes, alive as long as the reply
        int size = 0;
        qint64 whole = 0;           // BoundWhole, BoundDigits
        double real = 0;
    };

    bool ready();
    void findTextColumns();
    bool readRow(const char *begin, const char *end);
    int keyIndex(const char *name, int size);
    // The key of the row's `position`th member when its name is the one the
    // last row had there, `p` on the name's first byte; `p` is then moved
    // onto the closing quote.
    bool expectedKey(int position, const char *&p, const char *end, int &key) const;
    void assign(int key, const Slot &slot);
    Outcome bindColumn(int column, const Slot &slot);
    int bindNull(int column);
    int bindWhole(int column, qint64 whole);
    int bindReal(int column, double real);
    int bindText(int column, const char *text, int size);
    int bindDigits(int column, qint64 whole);
    Outcome step();

    const LoadStep &m_step;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    enum State { Unprepared, Ready, Refused, Broken } m_state = Unprepared;
    int m_lastCode = 0;
    std::vector<Key> m_keys;
    std::vector<Slot> m_slots;      // per column, the row being written
    std::vector<std::array<char, 24>> m_digits; // per column, a whole number as text
    std::vector<Bound> m_bound;     // per column, what the statement holds
    // per column: declared as text, so SQLite would turn a whole number into
    // its digits at every row; the digits are bound instead
    std::vector<bool> m_textColumn;
    int m_nextKey = 0;              // rows mostly list their keys in one order
    // The members of the last row read, in order: the next row most likely
    // names the same ones in the same places, so its names are matched
    // against these before any look-up.
    struct Member
    {
        int key = -1;     // index in m_keys, -1: no column reads it
        QByteArray name;  // the name as in the reply
    };
    std::vector<Member> m_members;
};

#endif // REPLYROWWRITER_H
