#include "replyrowwriter.h"

#include "loadstep.h"
#include "replyreader.h"
#include "vjson.h"

#include <QMutex>
#include <QScopedPointer>
#include <QSqlDriver>
#include <QThread>
#include <QWaitCondition>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// UTF-8 that Qt decodes as it stands and SQLite stores back byte for byte:
// no overlong forms, surrogates or code points past U+10FFFF, and no
// byte-order mark or non-character, which decoders may treat apart.
bool isPlainUtf8(const char *text, int size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    int i = 0;
    while (i < size) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned point = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            point = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            point = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            point = c & 0x07;
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned next = p[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)))
            return false;
        if ((point >= 0xD800 && point <= 0xDFFF) || point == 0xFEFF || (point >= 0xFDD0 && point <= 0xFDEF)
            || (point & 0xFFFE) == 0xFFFE)
            return false;
        i += length;
    }
    return true;
}

enum class NumberForm { None, Whole, Real };

// A row's text value as LoadStep::number() reads it.
NumberForm readNumber(const char *text, int size, qint64 &whole, double &real)
{
    // the common form, digits with an optional minus, too short to overflow
    const bool negative = size > 0 && text[0] == '-';
    const int digits = negative ? size - 1 : size;
    if (digits >= 1 && digits <= 18) {
        qint64 value = 0;
        int i = negative ? 1 : 0;
        for (; i < size; ++i) {
            if (text[i] < '0' || text[i] > '9')
                break;
            value = value * 10 + (text[i] - '0');
        }
        if (i == size) {
            whole = negative ? -value : value;
            return NumberForm::Whole;
        }
    }
    // anything else through the very conversion of the parsed value
    QChar buffer[64];
    QString copy;
    QString view;
    if (size <= 64) {
        for (int i = 0; i < size; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80)
                return NumberForm::None; // never a decimal number
            buffer[i] = QLatin1Char(text[i]);
        }
        view = QString::fromRawData(buffer, size);
    } else {
        copy = QString::fromUtf8(text, size);
        view = copy;
    }
    QVariant out;
    if (!LoadStep::number(QVariant(view), out))
        return NumberForm::None;
    if (out.userType() == QMetaType::Double) {
        real = out.toDouble();
        return NumberForm::Real;
    }
    whole = out.toLongLong();
    return NumberForm::Whole;
}

// Texts of one column differ mostly in their last bytes (numbered names,
// files): compared from the end, and here rather than by a library call,
// as most are short.
template <typename Value>
bool sameText(const Value &a, const Value &b)
{
    if (a.size != b.size)
        return false;
    if (a.text == b.text)
        return true;
    for (int i = a.size - 1; i >= 0; --i) {
        if (a.text[i] != b.text[i])
            return false;
    }
    return true;
}

const char kEmpty[] = "";
const char kZero[] = "0";

// Rows a statement writes at most: past a few dozen a longer statement
// saves little more.
const int kGroupRows = 64;
// A list this long is read on a thread of its own, a few groups ahead of
// the writing: reading a row costs about what writing it does.
const int kReadAheadRows = 2048;
const int kGroupsAhead = 16;

} // namespace

// The groups a reading thread fills and the writing thread takes, in order.
// A thread that has to wait sleeps until a good part of the groups is ready
// for it, not a single one: waking a thread costs more than a group takes.
class ReplyRowWriter::ReadAhead
{
public:
    explicit ReadAhead(std::vector<Group> &groups)
        : m_wake(qMax(1, int(groups.size()) / 2))
    {
        for (Group &group : groups)
            m_free.push_back(&group);
    }

    // The reader's next group to fill; null when the writer gave up.
    Group *free()
    {
        QMutexLocker lock(&m_mutex);
        if (m_free.empty() && !m_cancelled) {
            m_readerWaits = true;
            while (int(m_free.size()) < m_wake && !m_cancelled)
                m_readerWake.wait(&m_mutex);
            m_readerWaits = false;
        }
        if (m_cancelled)
            return nullptr;
        Group *group = m_free.back();
        m_free.pop_back();
        group->kind = Stored;
        group->rows = 0;
        return group;
    }

    void hand(Group *group)
    {
        QMutexLocker lock(&m_mutex);
        m_filled.push_back(group);
        if (m_writerWaits && int(m_filled.size()) >= m_wake)
            m_writerWake.wakeOne();
    }

    // The reader has read the whole list.
    void end()
    {
        QMutexLocker lock(&m_mutex);
        m_ended = true;
        m_writerWake.wakeOne();
    }

    // The writer's next group; null once the list is read.
    Group *next()
    {
        QMutexLocker lock(&m_mutex);
        if (m_filled.empty() && !m_ended) {
            m_writerWaits = true;
            while (int(m_filled.size()) < m_wake && !m_ended)
                m_writerWake.wait(&m_mutex);
            m_writerWaits = false;
        }
        if (m_filled.empty())
            return nullptr;
        Group *group = m_filled.front();
        m_filled.pop_front();
        return group;
    }

    void recycle(Group *group)
    {
        QMutexLocker lock(&m_mutex);
        m_free.push_back(group);
        if (m_readerWaits && int(m_free.size()) >= m_wake)
            m_readerWake.wakeOne();
    }

    void cancel()
    {
        QMutexLocker lock(&m_mutex);
        m_cancelled = true;
        m_readerWake.wakeOne();
    }

private:
    const int m_wake;
    QMutex m_mutex;
    QWaitCondition m_readerWake;
    QWaitCondition m_writerWake;
    std::vector<Group *> m_free;
    std::deque<Group *> m_filled;
    bool m_readerWaits = false;
    bool m_writerWaits = false;
    bool m_ended = false;
    bool m_cancelled = false;
};

bool ReplyRowWriter::canWrite(QSqlDatabase db, const LoadStep &step)
{
    if (!db.driver() || step.columns.isEmpty())
        return false;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    for (const LoadStep::Column &column : step.columns) {
        if (column.kind == LoadStep::WholeNumberText)
            return false;
    }
    return true;
}

ReplyRowWriter::ReplyRowWriter(QSqlDatabase db, const LoadStep &step, const RefusedRow &refused)
    : m_step(step), m_refused(refused)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_db = *static_cast<sqlite3 *const *>(handle.constData());
    m_columns = step.columns.size();
    m_slots.resize(size_t(m_columns));
    m_textColumn.resize(size_t(m_columns), false);
    for (int i = 0; i < m_columns; ++i) {
        const QByteArray name = step.columns.at(i).key.toUtf8();
        auto known = std::find_if(m_keys.begin(), m_keys.end(), [&name](const Key &key) { return key.name == name; });
        if (known == m_keys.end())
            known = m_keys.insert(m_keys.end(), Key { name, {} });
        known->columns.push_back(i);
    }
}

ReplyRowWriter::~ReplyRowWriter()
{
    for (Statement &statement : m_statements) {
        if (statement.handle)
            sqlite3_finalize(statement.handle);
    }
}

// Prepared at the first row, as the statement of a list that stays empty
// is never asked for.
bool ReplyRowWriter::ready()
{
    if (m_state != Unprepared)
        return m_state == Ready;
    if (!m_db || m_columns == 0) {
        m_lastCode = SQLITE_CANTOPEN;
        m_state = Broken;
        return false;
    }
    // as many rows as the connection takes bound values for
    const int values = sqlite3_limit(m_db, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    m_groupRows = qBound(1, values / m_columns, kGroupRows);
    m_statements.resize(size_t(m_groupRows) + 1);
    if (!statement(1)) {
        m_state = LoadStep::isFatalCode(m_lastCode) ? Broken : Refused;
        return false;
    }
    m_state = Ready;
    findTextColumns();
    return true;
}

// A column whose type names text takes a number as its digits (SQLite's
// text affinity); the key is left as it is bound.
void ReplyRowWriter::findTextColumns()
{
    const QByteArray table = m_step.table.toUtf8();
    for (int column = 1; column < m_step.columns.size(); ++column) {
        const char *declared = nullptr;
        if (sqlite3_table_column_metadata(m_db, "main", table.constData(),
                                          m_step.columns.at(column).name.toUtf8().constData(), &declared, nullptr,
                                          nullptr, nullptr, nullptr)
                    != SQLITE_OK
            || !declared)
            continue;
        const QByteArray type = QByteArray(declared).toUpper();
        m_textColumn[size_t(column)] = !type.contains("INT")
                && (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"));
    }
}

QString ReplyRowWriter::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no database");
}

void ReplyRowWriter::makeGroup(Group &group) const
{
    group.texts.resize(size_t(m_groupRows));
    group.values.resize(size_t(m_groupRows) * size_t(m_columns));
}

ReplyRowWriter::Outcome ReplyRowWriter::read(Group &group, const char *begin, const char *end)
{
    Outcome outcome = readRow(begin, end) ? Stored : NotPlain;
    Value *values = group.values.data() + size_t(group.rows) * size_t(m_columns);
    // a rejected key leaves the row out before anything else is looked at
    for (int column = 0; column < m_columns && outcome == Stored; ++column)
        outcome = valueOf(column, m_slots[size_t(column)], values[column]);
    if (outcome == Stored)
        group.texts[size_t(group.rows++)] = { begin, end };
    return outcome;
}

int ReplyRowWriter::keyIndex(const char *name, int size)
{
    const int count = int(m_keys.size());
    for (int k = 0; k < count; ++k) {
        int index = m_nextKey + k;
        if (index >= count)
            index -= count;
        const QByteArray &known = m_keys[index].name;
        if (known.size() == size && std::memcmp(known.constData(), name, size) == 0) {
            m_nextKey = index + 1 == count ? 0 : index + 1;
            return index;
        }
    }
    return -1;
}

bool ReplyRowWriter::expectedKey(int position, const char *&p, const char *end, int &key) const
{
    if (position >= int(m_members.size()))
        return false;
    const Member &member = m_members[size_t(position)];
    const int size = member.name.size();
    // a name holds no quote or backslash, so it ends where the scan would
    if (end - p <= size || p[size] != '"')
        return false;
    // names are short: compared here rather than by a library call
    const char *name = member.name.constData();
    for (int i = 0; i < size; ++i) {
        if (p[i] != name[i])
            return false;
    }
    key = member.key;
    p += size;
    return true;
}

// Reads the members of a row object into the slots of its columns; false
// when anything of it is in a form left to the JSON reader.
bool ReplyRowWriter::readRow(const char *p, const char *end)
{
    for (Slot &slot : m_slots)
        slot = Slot();
    if (p == end || *p != '{')
        return false;
    ++p;
    int position = 0;
    for (;;) {
        while (p < end && isBlank(*p))
            ++p;
        if (p >= end)
            return false;
        if (*p == ',') {
            ++p;
            continue;
        }
        if (*p == '}')
            return true;
        if (*p != '"')
            return false;
        const char *name = ++p;
        int key = -1;
        if (!expectedKey(position, p, end, key)) {
            while (p < end && *p != '"' && *p != '\\')
                ++p;
            if (p >= end || *p != '"')
                return false;
            const int size = int(p - name);
            key = keyIndex(name, size);
            if (position >= int(m_members.size()))
                m_members.resize(size_t(position) + 1);
            Member &member = m_members[size_t(position)];
            member.key = key;
            member.name = QByteArray(name, size);
        }
        ++position;
        ++p;
        while (p < end && isBlank(*p))
            ++p;
        if (p >= end || *p != ':')
            return false;
        ++p;
        while (p < end && isBlank(*p))
            ++p;
        if (p >= end)
            return false;

        // the value's fields, kept apart: a slot built in memory and copied
        // whole right after stalls on reading back what was just written
        SlotType type = Absent;
        const char *text = nullptr;
        int size = 0;
        qint64 whole = 0;
        const char first = *p;
        if (first == '"') {
            text = ++p;
            bool escaped = false;
            p = ReplyReader::textEnd(text, end, &escaped);
            if (!p || (escaped && key >= 0))
                return false;
            type = Text;
            size = int(p - 1 - text);
        } else if (first == '-' || (first >= '0' && first <= '9')) {
            const char *number = p;
            while (p < end && isNumberChar(*p))
                ++p;
            if (key >= 0) {
                // a whole number as the JSON reader makes it, within qint64
                const bool negative = *number == '-';
                const char *digit = negative ? number + 1 : number;
                const int digits = int(p - digit);
                if (digits < 1 || digits > 19)
                    return false;
                quint64 value = 0;
                for (const char *d = digit; d < p; ++d) {
                    if (*d < '0' || *d > '9')
                        return false;
                    value = value * 10 + quint64(*d - '0');
                }
                if (value > quint64(std::numeric_limits<qint64>::max()))
                    return false;
                type = Whole;
                whole = negative ? -qint64(value) : qint64(value);
            }
        } else if (end - p >= 4 && std::memcmp(p, "null", 4) == 0) {
            p += 4; // reads as absent
        } else if (key < 0 && end - p >= 4 && std::memcmp(p, "true", 4) == 0) {
            p += 4;
        } else if (key < 0 && end - p >= 5 && std::memcmp(p, "false", 5) == 0) {
            p += 5;
        } else {
            return false; // true, false, objects and lists in a column
        }
        if (key < 0)
            continue;
        for (int column : m_keys[size_t(key)].columns) {
            Slot &slot = m_slots[size_t(column)];
            slot.type = type;
            slot.text = text;
            slot.size = size;
            slot.whole = whole;
        }
    }
}

// The value a column of the row is bound with, as LoadStep::values() has it.
ReplyRowWriter::Outcome ReplyRowWriter::valueOf(int column, const Slot &slot, Value &value) const
{
    const LoadStep::Kind kind = column == 0 ? LoadStep::Number : m_step.columns.at(column).kind;
    // a whole number goes into a column declared as text as the very text
    // SQLite would store
    auto whole = [this, column, &value](qint64 number) {
        value.type = m_textColumn[size_t(column)] ? Digits : WholeValue;
        value.whole = number;
    };
    auto text = [&value](const char *bytes, int size) {
        value.type = TextValue;
        value.text = bytes;
        value.size = size;
    };
    switch (kind) {
    case LoadStep::Number:
    case LoadStep::NumberOrNull:
    case LoadStep::NumberOrZero: {
        if (slot.type == Absent || (slot.type == Text && slot.size == 0)) {
            if (kind == LoadStep::Number)
                return Rejected;
            if (kind == LoadStep::NumberOrNull)
                value.type = Null;
            else
                whole(0);
            return Stored;
        }
        qint64 number = slot.whole;
        double real = 0;
        NumberForm form = NumberForm::Whole;
        if (slot.type == Text)
            form = readNumber(slot.text, slot.size, number, real);
        if (form == NumberForm::None)
            return Rejected;
        if (form == NumberForm::Real && column == 0) {
            // the key: a whole number, however the column is declared, as
            // LoadStep::values() takes it (-2^63 as a real number is text
            // just below the range, rounded)
            if (!qIsFinite(real) || real <= -9223372036854775808.0 || real >= 9223372036854775808.0
                || real != double(qint64(real)))
                return Rejected;
            number = qint64(real);
            form = NumberForm::Whole;
        }
        if (form == NumberForm::Whole) {
            whole(number);
        } else {
            value.type = Real;
            value.real = real;
        }
        return Stored;
    }
    case LoadStep::Text:
    case LoadStep::TextOrZero:
        if (slot.type == Whole) {
            value.type = Digits; // the number's text as the parsed value gives it
            value.whole = slot.whole;
        } else if (slot.type == Absent || slot.size == 0) {
            if (kind == LoadStep::Text)
                text(kEmpty, 0);
            else
                text(kZero, 1);
        } else if (!isPlainUtf8(slot.text, slot.size)) {
            return NotPlain;
        } else {
            text(slot.text, slot.size);
        }
        return Stored;
    case LoadStep::ConstantZero:
        whole(0);
        return Stored;
    case LoadStep::WholeNumberText:
        break; // never reached: canWrite() refuses such steps
    }
    return NotPlain;
}

ReplyRowWriter::Result ReplyRowWriter::writeAll(const RowSource &rows, int count,
                                                const std::function<bool()> &stop)
{
    if (count >= kReadAheadRows && ready())
        return writeAhead(rows, stop);
    return writeInline(rows, stop);
}

ReplyRowWriter::Result ReplyRowWriter::writeInline(const RowSource &rows, const std::function<bool()> &stop)
{
    Group group;
    Group single;
    single.texts.resize(1);
    Result result = Done;
    rows([&](const char *begin, const char *end) {
        if (stop()) {
            result = Stopped;
            return false;
        }
        if (!ready()) {
            if (m_state == Broken)
                result = Failed;
            else
                refuse(begin, end); // the table takes no rows
            return result == Done;
        }
        if (group.texts.empty())
            makeGroup(group);
        const Outcome outcome = read(group, begin, end);
        bool written = true;
        if (outcome == Stored) {
            if (group.rows < m_groupRows)
                return true;
            written = writeGroup(group);
            group.rows = 0;
        } else {
            // the rows before this one go in (or are refused) first
            written = writeGroup(group);
            group.rows = 0;
            single.kind = outcome;
            single.rows = 1;
            single.texts[0] = { begin, end };
            written = written && writeGroup(single);
        }
        if (!written)
            result = Failed;
        return written;
    });
    if (result == Done && !writeGroup(group))
        result = Failed;
    return result;
}

ReplyRowWriter::Result ReplyRowWriter::writeAhead(const RowSource &rows, const std::function<bool()> &stop)
{
    std::vector<Group> groups(kGroupsAhead);
    for (Group &group : groups)
        makeGroup(group);
    ReadAhead ahead(groups);
    QScopedPointer<QThread> reader(QThread::create([this, &rows, &ahead] {
        Group *group = ahead.free();
        rows([&](const char *begin, const char *end) {
            if (!group)
                return false;
            const Outcome outcome = read(*group, begin, end);
            if (outcome == Stored) {
                if (group->rows == m_groupRows) {
                    ahead.hand(group);
                    group = ahead.free();
                }
                return group != nullptr;
            }
            if (group->rows > 0) {
                ahead.hand(group);
                group = ahead.free();
                if (!group)
                    return false;
            }
            group->kind = outcome;
            group->rows = 1;
            group->texts[0] = { begin, end };
            ahead.hand(group);
            group = ahead.free();
            return group != nullptr;
        });
        if (group && group->rows > 0)
            ahead.hand(group);
        ahead.end();
    }));
    reader->start();
    if (!reader->isRunning() && !reader->isFinished())
        return writeInline(rows, stop); // no thread to be had

    Result result = Done;
    while (Group *group = ahead.next()) {
        for (int row = 0; row < group->rows && result == Done; ++row) {
            if (stop())
                result = Stopped;
        }
        if (result == Done && !writeGroup(*group))
            result = Failed;
        ahead.recycle(group);
        if (result != Done)
            break;
    }
    if (result != Done)
        ahead.cancel();
    // bounded: the reader stops at the end of the list or once cancelled
    reader->wait();
    return result;
}

bool ReplyRowWriter::writeGroup(const Group &group)
{
    if (group.rows == 0)
        return true;
    Outcome outcome = group.kind;
    switch (group.kind) {
    case Stored:
        return writeRows(group);
    case NotPlain:
        outcome = writeParsed(group.texts[0].first, group.texts[0].second);
        break;
    case Rejected:
    case DatabaseFailed:
        break;
    }
    if (outcome == DatabaseFailed)
        return false;
    if (outcome == Rejected)
        refuse(group.texts[0].first, group.texts[0].second);
    return true;
}

bool ReplyRowWriter::writeRows(const Group &group)
{
    const int count = group.rows;
    if (count > 1) {
        if (statement(count)) {
            const Outcome outcome = writeValues(group, 0, count);
            if (outcome != Rejected)
                return outcome == Stored;
            // A row was refused, and with it the whole statement: each row
            // again on its own, so that only that one is left out.
        } else if (LoadStep::isFatalCode(m_lastCode)) {
            return false;
        }
    }
    for (int row = 0; row < count; ++row) {
        const Outcome outcome = writeValues(group, row, 1);
        if (outcome == DatabaseFailed)
            return false;
        if (outcome == Rejected)
            refuse(group.texts[size_t(row)].first, group.texts[size_t(row)].second);
    }
    return true;
}

ReplyRowWriter::Statement *ReplyRowWriter::statement(int rows)
{
    Statement &statement = m_statements[size_t(rows)];
    if (!statement.handle && statement.failure == SQLITE_OK) {
        const QByteArray sql = m_step.statement(rows).toUtf8();
        statement.failure = sqlite3_prepare_v2(m_db, sql.constData(), sql.size() + 1, &statement.handle, nullptr);
        if (statement.failure != SQLITE_OK) {
            sqlite3_finalize(statement.handle);
            statement.handle = nullptr;
        } else {
            const size_t parameters = size_t(rows) * size_t(m_columns);
            statement.bound.assign(parameters, Value());
            statement.digits.resize(parameters);
        }
    }
    if (!statement.handle) {
        m_lastCode = statement.failure;
        return nullptr;
    }
    return &statement;
}

// The bytes of a text stay where they are (SQLITE_STATIC): the reply
// outlives the writer, so text bound for an earlier row may stand for an
// equal one. The digits of a whole number are written into the parameter's
// own buffer, which stays bound until another value replaces it.
int ReplyRowWriter::bind(Statement &statement, int parameter, const Value &value)
{
    Value &bound = statement.bound[size_t(parameter)];
    int code = SQLITE_OK;
    switch (value.type) {
    case Null:
        if (bound.type == Null)
            return SQLITE_OK;
        code = sqlite3_bind_null(statement.handle, parameter + 1);
        break;
    case WholeValue:
        if (bound.type == WholeValue && bound.whole == value.whole)
            return SQLITE_OK;
        code = sqlite3_bind_int64(statement.handle, parameter + 1, value.whole);
        break;
    case Real:
        // the same bits: 0.0 and -0.0 are bound apart
        if (bound.type == Real && std::memcmp(&bound.real, &value.real, sizeof value.real) == 0)
            return SQLITE_OK;
        code = sqlite3_bind_double(statement.handle, parameter + 1, value.real);
        break;
    case TextValue:
        if (bound.type == TextValue && sameText(bound, value))
            return SQLITE_OK;
        code = sqlite3_bind_text(statement.handle, parameter + 1, value.text, value.size, SQLITE_STATIC);
        break;
    case Digits: {
        if (bound.type == Digits && bound.whole == value.whole)
            return SQLITE_OK;
        std::array<char, 24> &buffer = statement.digits[size_t(parameter)];
        char *const last = buffer.data() + buffer.size();
        char *at = last;
        quint64 rest = value.whole < 0 ? 0 - quint64(value.whole) : quint64(value.whole);
        do {
            *--at = char('0' + rest % 10);
            rest /= 10;
        } while (rest);
        if (value.whole < 0)
            *--at = '-';
        code = sqlite3_bind_text(statement.handle, parameter + 1, at, int(last - at), SQLITE_STATIC);
        break;
    }
    case Unbound:
        return SQLITE_MISUSE; // never reached: every column has its value
    }
    bound = code == SQLITE_OK ? value : Value();
    return code;
}

int ReplyRowWriter::run(Statement &statement)
{
    const int code = sqlite3_step(statement.handle);
    sqlite3_reset(statement.handle);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

ReplyRowWriter::Outcome ReplyRowWriter::writeValues(const Group &group, int first, int count)
{
    Statement *prepared = statement(count);
    if (!prepared)
        return LoadStep::isFatalCode(m_lastCode) ? DatabaseFailed : Rejected;
    const Value *values = group.values.data() + size_t(first) * size_t(m_columns);
    const int parameters = count * m_columns;
    int code = SQLITE_OK;
    for (int parameter = 0; parameter < parameters && code == SQLITE_OK; ++parameter)
        code = bind(*prepared, parameter, values[parameter]);
    if (code == SQLITE_OK)
        code = run(*prepared);
    if (code == SQLITE_OK)
        return Stored;
    m_lastCode = code;
    return LoadStep::isFatalCode(code) ? DatabaseFailed : Rejected;
}

// Bound as the SQLite driver of Qt binds each value type.
ReplyRowWriter::Outcome ReplyRowWriter::writeParsed(const char *begin, const char *end)
{
    bool ok = false;
    const QVariantMap row = parse(QString::fromUtf8(begin, int(end - begin)), ok).toMap();
    QVector<QVariant> values;
    // a row the JSON reader refuses (nested past its depth) is no row
    if (!ok || !m_step.values(row, values))
        return Rejected;
    Statement &single = *statement(1);
    // the texts below are gone once the row is written: the next row binds
    // every column afresh
    std::fill(single.bound.begin(), single.bound.end(), Value());
    QVector<QString> texts; // kept until the statement has run
    texts.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int code = SQLITE_OK;
        if (value.isNull()) {
            code = sqlite3_bind_null(single.handle, i + 1);
        } else {
            switch (value.userType()) {
            case QMetaType::Int:
            case QMetaType::Bool:
                code = sqlite3_bind_int(single.handle, i + 1, value.toInt());
                break;
            case QMetaType::Double:
                code = sqlite3_bind_double(single.handle, i + 1, value.toDouble());
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
                code = sqlite3_bind_int64(single.handle, i + 1, value.toLongLong());
                break;
            default:
                texts.append(value.toString());
                code = sqlite3_bind_text16(single.handle, i + 1, texts.last().utf16(),
                                           int(texts.last().size() * sizeof(QChar)), SQLITE_STATIC);
                break;
            }
        }
        if (code != SQLITE_OK) {
            m_lastCode = code;
            return LoadStep::isFatalCode(code) ? DatabaseFailed : Rejected;
        }
    }
    const int code = run(single);
    if (code == SQLITE_OK)
        return Stored;
    m_lastCode = code;
    return LoadStep::isFatalCode(code) ? DatabaseFailed : Rejected;
}

void ReplyRowWriter::refuse(const char *begin, const char *end)
{
    if (m_refused)
        m_refused(begin, end);
}
