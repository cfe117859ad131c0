#ifndef REPLYROWWRITER_H
#define REPLYROWWRITER_H

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <functional>
#include <vector>

class LoadStep;
struct sqlite3;
struct sqlite3_stmt;

// Writes a load step's rows straight from the text of a reply: the plain
// forms (text without escapes in valid UTF-8, whole numbers, null) are read
// from the bytes and bound as they are, with no tree and no copy in
// between; a row in any other form is read by the JSON reader. Either way a
// row is bound with the values LoadStep::values() gives, so the database
// ends the same.
//
// Plain rows go to the database several at a time, by one statement of
// many rows: most of what a statement costs is paid once a run, not once a
// row. A long list is read on a thread of its own while this one writes.
// The order of the rows is kept, and rows the rules or the database refuse
// are handed to `refused` in that order too.
class ReplyRowWriter
{
public:
    using RowVisitor = std::function<bool(const char *begin, const char *end)>;
    // Hands each row of a list to the visitor, in order, until it returns
    // false. Called on another thread for a long list.
    using RowSource = std::function<bool(const RowVisitor &visit)>;
    // A refused row, as its text in the reply.
    using RefusedRow = std::function<void(const char *begin, const char *end)>;

    enum Result { Done, Stopped, Failed };

    // False when the connection is no SQLite one or the step has a column
    // that is only read through the JSON reader.
    static bool canWrite(QSqlDatabase db, const LoadStep &step);

    ReplyRowWriter(QSqlDatabase db, const LoadStep &step, const RefusedRow &refused);
    ~ReplyRowWriter();
    ReplyRowWriter(const ReplyRowWriter &) = delete;
    ReplyRowWriter &operator=(const ReplyRowWriter &) = delete;

    // Writes the `count` rows of `rows`. Their texts stay alive and
    // unchanged as long as the writer: values stay bound after a row.
    // `stop` is asked before each row; Stopped: it said so, and the rows
    // are not all written. Failed: the database failed.
    Result writeAll(const RowSource &rows, int count, const std::function<bool()> &stop);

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

    // A value as it is bound. Bindings outlive sqlite3_reset(), so a value
    // a statement holds already is not bound again: most columns repeat
    // from row to row.
    enum ValueType : unsigned char { Unbound, Null, WholeValue, Real, TextValue, Digits };
    struct Value
    {
        const char *text = nullptr; // TextValue: the bytes, alive as long as the reply
        qint64 whole = 0;           // WholeValue, Digits
        double real = 0;
        int size = 0;
        ValueType type = Unbound;
    };
    // A prepared statement for a number of rows, what it holds bound, and
    // the text of the whole numbers bound as digits.
    struct Statement
    {
        sqlite3_stmt *handle = nullptr;
        int failure = 0; // the code its preparing failed with
        std::vector<Value> bound;
        std::vector<std::array<char, 24>> digits;
    };
    enum Outcome { Stored, Rejected, DatabaseFailed, NotPlain };
    // Rows read and waiting to be written: plain rows, or one row of
    // another kind.
    struct Group
    {
        Outcome kind = Stored; // Stored: `rows` plain rows; Rejected, NotPlain: one row
        int rows = 0;
        std::vector<std::pair<const char *, const char *>> texts;
        std::vector<Value> values; // row after row
    };
    class ReadAhead;

    bool ready();
    void findTextColumns();
    void makeGroup(Group &group) const;
    // Reads the row into the next place of the group; Stored: it is there.
    Outcome read(Group &group, const char *begin, const char *end);
    bool readRow(const char *begin, const char *end);
    int keyIndex(const char *name, int size);
    // The key of the row's `position`th member when its name is the one the
    // last row had there, `p` on the name's first byte; `p` is then moved
    // onto the closing quote.
    bool expectedKey(int position, const char *&p, const char *end, int &key) const;
    Outcome valueOf(int column, const Slot &slot, Value &value) const;
    Result writeInline(const RowSource &rows, const std::function<bool()> &stop);
    Result writeAhead(const RowSource &rows, const std::function<bool()> &stop);
    // False when the database failed.
    bool writeGroup(const Group &group);
    bool writeRows(const Group &group);
    // The statement for `rows` rows, prepared when first asked for; null
    // when it cannot be.
    Statement *statement(int rows);
    int bind(Statement &statement, int parameter, const Value &value);
    int run(Statement &statement);
    // Rows [first, first + count) of the group with one statement.
    Outcome writeValues(const Group &group, int first, int count);
    // A row left to the JSON reader, written alone.
    Outcome writeParsed(const char *begin, const char *end);
    void refuse(const char *begin, const char *end);

    const LoadStep &m_step;
    RefusedRow m_refused;
    sqlite3 *m_db = nullptr;
    enum State { Unprepared, Ready, Refused, Broken } m_state = Unprepared;
    int m_lastCode = 0;
    int m_columns = 0;
    int m_groupRows = 1;              // rows a full group holds
    std::vector<Statement> m_statements; // by number of rows
    std::vector<Key> m_keys;
    std::vector<Slot> m_slots;      // per column, the row being read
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
