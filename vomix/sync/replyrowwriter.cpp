/*
 * Writes the rows of a JSON reply into SQLite without building parsed values for them. write()
 * scans the bytes of one row object into slots, one per column, binds each slot to a single
 * prepared statement and runs it. A form the scan does not handle is answered with NotPlain, and
 * writeValues() stores a row already given as values through the same statement. What each
 * parameter holds is remembered between rows, so an equal value is not bound again. Bound texts
 * point into the reply itself, so its bytes must stay in place and unchanged while rows are
 * written.
 */
#include "replyrowwriter.h"

#include "loadstep.h"
#include "replyreader.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Only finds where a number ends, not whether it is well formed: "1-2" passes as one run.
// readRow() checks the digits when a column needs the value.
bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// UTF-8 that Qt decodes as it stands and SQLite stores back byte for byte:
// no overlong forms, surrogates or code points past U+10FFFF, and no
// byte-order mark or non-character, which decoders may treat apart.
bool isPlainUtf8(const char *text, int size)
{
    // Read as unsigned, since a plain char may be signed and bytes from 0x80 up would then compare
    // as negative.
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
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms, so a two-byte
        // sequence needs no range check further down.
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
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (size - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned next = p[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        // The lead byte alone does not rule these out. E0 80 80 decodes to 0, below 0x800, and is
        // overlong; F4 90 80 80 decodes to 0x110000, past the last code point.
        if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)))
            return false;
        // The mask drops the lowest bit, so it catches the last two code points of each plane:
        // U+FFFE and U+FFFF, U+1FFFE and U+1FFFF, and so on.
        if ((point >= 0xD800 && point <= 0xDFFF) || point == 0xFEFF || (point >= 0xFDD0 && point <= 0xFDEF)
            || (point & 0xFFFE) == 0xFFFE)
            return false;
        i += length;
    }
    return true;
}

// Tells which output of readNumber() counts: whole for Whole, real for Real, neither for None.
enum class NumberForm { None, Whole, Real };

// A row's text value as LoadStep::number() reads it.
NumberForm readNumber(const char *text, int size, qint64 &whole, double &real)
{
    // the common form, digits with an optional minus, too short to overflow
    const bool negative = size > 0 && text[0] == '-';
    const int digits = negative ? size - 1 : size;
    // Eighteen digits stay below 10^18, well inside qint64, so the loop needs no overflow check.
    // "-42" has two digits, gives 42 and is stored as -42. A lone "-" has none and goes on to the
    // general conversion, as does a text of 19 digits.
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
    // Declared outside the branches together with the buffer and the copy, as the conversion below
    // still reads through it.
    QString view;
    if (size <= 64) {
        for (int i = 0; i < size; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80)
                return NumberForm::None; // never a decimal number
            buffer[i] = QLatin1Char(text[i]);
        }
        // fromRawData() does not copy: the string refers to the buffer and is good only as long as
        // that is in scope.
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

// These are bound with SQLITE_STATIC and so must live as long as the statement. The empty text
// also needs a real address, because SQLite binds a null pointer as NULL rather than as "".
const char kEmpty[] = "";
const char kZero[] = "0";

} // namespace

bool ReplyRowWriter::canWrite(QSqlDatabase db, const LoadStep &step)
{
    // At least one column is required because column 0 is treated as the row's key.
    if (!db.driver() || step.columns.isEmpty())
        return false;
    // The type name is checked before the handle is used as an sqlite3 pointer; another driver's
    // handle would hold something else.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    for (const LoadStep::Column &column : step.columns) {
        if (column.kind == LoadStep::WholeNumberText)
            return false;
    }
    return true;
}

ReplyRowWriter::ReplyRowWriter(QSqlDatabase db, const LoadStep &step)
    : m_step(step)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The variant holds the pointer itself, so its data is the address of an sqlite3 pointer. The
    // connection stays the driver's and is not closed here.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_db = *static_cast<sqlite3 *const *>(handle.constData());
    const int columns = step.columns.size();
    m_slots.resize(columns);
    m_digits.resize(columns);
    m_bound.resize(columns);
    m_textColumn.resize(size_t(columns), false);
    for (int i = 0; i < columns; ++i) {
        const QByteArray name = step.columns.at(i).key.toUtf8();
        // Columns that read the same JSON key share one entry. If columns 0 and 3 both read "id",
        // the entry lists 0 and 3, and one member of the row fills both.
        auto known = std::find_if(m_keys.begin(), m_keys.end(), [&name](const Key &key) { return key.name == name; });
        if (known == m_keys.end())
            known = m_keys.insert(m_keys.end(), Key { name, {} });
        known->columns.push_back(i);
    }
}

ReplyRowWriter::~ReplyRowWriter()
{
    // Has to happen while the connection is still open, as the statement belongs to it.
    if (m_statement)
        sqlite3_finalize(m_statement);
}

// Prepared at the first row, as the statement of a list that stays empty
// is never asked for.
bool ReplyRowWriter::ready()
{
    // Preparing is tried once. After a failure the state stays Broken for a fatal code, which
    // makes each later row Failed, or Refused otherwise, which makes each later row Rejected.
    if (m_state == Unprepared) {
        m_lastCode = m_db ? sqlite3_prepare_v2(m_db, m_step.statement().toUtf8().constData(), -1, &m_statement,
                                               nullptr)
                          : SQLITE_CANTOPEN;
        if (m_lastCode == SQLITE_OK) {
            m_state = Ready;
            findTextColumns();
        } else {
            m_state = LoadStep::isFatalCode(m_lastCode) ? Broken : Refused;
        }
    }
    return m_state == Ready;
}

// A column whose type names text takes a number as its digits (SQLite's
// text affinity); the key is left as it is bound.
void ReplyRowWriter::findTextColumns()
{
    const QByteArray table = m_step.table.toUtf8();
    for (int column = 1; column < m_step.columns.size(); ++column) {
        const char *declared = nullptr;
        // A column that cannot be looked up, or has no declared type, keeps its false flag, and
        // its whole numbers are bound as integers.
        if (sqlite3_table_column_metadata(m_db, "main", table.constData(),
                                          m_step.columns.at(column).name.toUtf8().constData(), &declared, nullptr,
                                          nullptr, nullptr, nullptr)
                    != SQLITE_OK
            || !declared)
            continue;
        // INT is ruled out first because SQLite gives it precedence: a type containing both INT
        // and CHAR has integer affinity.
        const QByteArray type = QByteArray(declared).toUpper();
        m_textColumn[size_t(column)] = !type.contains("INT")
                && (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"));
    }
}

QString ReplyRowWriter::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no database");
}

// Starts after the key found last, as rows tend to list their members in the same order. With
// three keys and m_nextKey at 2 it tries 2, 0, 1. A name no column reads gives -1 and leaves
// m_nextKey alone, so the next known name is still met early.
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

// Tries the name an earlier row had at this position, which saves the scan and the key search. On
// a match p ends on the closing quote, just where the scan in readRow() would leave it. The key
// may be -1, for a name already known to belong to no column.
bool ReplyRowWriter::expectedKey(int position, const char *&p, const char *end, int &key) const
{
    if (position >= int(m_members.size()))
        return false;
    const Member &member = m_members[size_t(position)];
    // The length test comes first, so that p[size], the place of the closing quote, is inside the
    // row.
    const int size = member.name.size();
    // a name holds no quote or backslash, so it ends where the scan would
    if (end - p <= size || p[size] != '"' || std::memcmp(p, member.name.constData(), size_t(size)) != 0)
        return false;
    key = member.key;
    p += size;
    return true;
}

// A name that occurs twice in a row overwrites the earlier slot, so the last one counts, even when
// it is null.
void ReplyRowWriter::assign(int key, const Slot &slot)
{
    for (int column : m_keys[key].columns)
        m_slots[column] = slot;
}

// Reads the members of a row object into the slots of its columns; false
// when anything of it is in a form left to the JSON reader.
bool ReplyRowWriter::readRow(const char *p, const char *end)
{
    // Without this a member missing from the row would take the value of the row before.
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
            // A backslash ends the scan as well, so an escaped name fails the test below and the
            // whole row is left to the JSON reader.
            while (p < end && *p != '"' && *p != '\\')
                ++p;
            if (p >= end || *p != '"')
                return false;
            const int size = int(p - name);
            key = keyIndex(name, size);
            if (position >= int(m_members.size()))
                m_members.resize(size_t(position) + 1);
            // The remembered name is replaced by the one just seen, so the next row is compared
            // with the most recent order of members.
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

        Slot slot;
        const char first = *p;
        if (first == '"') {
            const char *text = ++p;
            bool escaped = false;
            p = ReplyReader::textEnd(text, end, &escaped);
            // Escapes matter only where the raw bytes would be stored; in a member no column reads
            // they are simply passed over.
            if (!p || (escaped && key >= 0))
                return false;
            slot.type = Text;
            slot.text = text;
            // textEnd() leaves p just after the closing quote, hence the 1 taken off.
            slot.size = int(p - 1 - text);
        } else if (first == '-' || (first >= '0' && first <= '9')) {
            const char *number = p;
            while (p < end && isNumberChar(*p))
                ++p;
            if (key >= 0) {
                // a whole number as the JSON reader makes it, within qint64
                const bool negative = *number == '-';
                const char *digit = negative ? number + 1 : number;
                const int digits = int(p - digit);
                // Nineteen digits cannot overflow quint64, so the range test can wait until the
                // value is complete.
                if (digits < 1 || digits > 19)
                    return false;
                quint64 value = 0;
                for (const char *d = digit; d < p; ++d) {
                    // A fraction or exponent, as in 1.5 or 1e3, is not read here but sends the row
                    // back as NotPlain.
                    if (*d < '0' || *d > '9')
                        return false;
                    value = value * 10 + quint64(*d - '0');
                }
                // Applied to the magnitude, so negating it cannot overflow. The smallest qint64,
                // whose magnitude is one more than the largest, is therefore left out too.
                if (value > quint64(std::numeric_limits<qint64>::max()))
                    return false;
                slot.type = Whole;
                slot.whole = negative ? -qint64(value) : qint64(value);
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
        if (key >= 0)
            assign(key, slot);
    }
}

// Binds one slot by the kind of its column. Rejected and NotPlain can come after earlier columns
// were bound; nothing is stored then, since the statement has not run, and m_bound still matches
// what the statement holds.
ReplyRowWriter::Outcome ReplyRowWriter::bindColumn(int column, const Slot &slot)
{
    const LoadStep::Kind kind = column == 0 ? LoadStep::Number : m_step.columns.at(column).kind;
    int code = SQLITE_OK;
    switch (kind) {
    case LoadStep::Number:
    case LoadStep::NumberOrNull:
    case LoadStep::NumberOrZero: {
        // An empty text counts as a missing number: the row is rejected for Number, and NULL or 0
        // is bound for the other two kinds.
        if (slot.type == Absent || (slot.type == Text && slot.size == 0)) {
            if (kind == LoadStep::Number)
                return Rejected;
            code = kind == LoadStep::NumberOrNull ? bindNull(column) : bindWhole(column, 0);
            break;
        }
        qint64 whole = slot.whole;
        double real = 0;
        NumberForm form = NumberForm::Whole;
        if (slot.type == Text)
            form = readNumber(slot.text, slot.size, whole, real);
        if (form == NumberForm::None)
            return Rejected;
        if (form == NumberForm::Real && column == 0) {
            // the key: a whole number, however the column is declared
            if (!qIsFinite(real) || real < -9223372036854775808.0 || real >= 9223372036854775808.0
                || real != double(qint64(real)))
                return Rejected;
            whole = qint64(real);
            form = NumberForm::Whole;
        }
        code = form == NumberForm::Whole ? bindWhole(column, whole) : bindReal(column, real);
        break;
    }
    case LoadStep::Text:
    case LoadStep::TextOrZero:
        if (slot.type == Whole) {
            code = bindDigits(column, slot.whole); // the number's text as the parsed value gives it
        } else if (slot.type == Absent || slot.size == 0) {
            code = kind == LoadStep::Text ? bindText(column, kEmpty, 0) : bindText(column, kZero, 1);
        } else if (!isPlainUtf8(slot.text, slot.size)) {
            return NotPlain;
        } else {
            code = bindText(column, slot.text, slot.size);
        }
        break;
    case LoadStep::ConstantZero:
        code = bindWhole(column, 0);
        break;
    case LoadStep::WholeNumberText:
        return NotPlain; // never reached: canWrite() refuses such steps
    }
    if (code != SQLITE_OK) {
        m_lastCode = code;
        return LoadStep::isFatalCode(code) ? Failed : Rejected;
    }
    return Stored;
}

int ReplyRowWriter::bindNull(int column)
{
    Bound &bound = m_bound[size_t(column)];
    // Skipping the call relies on sqlite3_reset() keeping the bindings from row to row.
    if (bound.type == BoundNull)
        return SQLITE_OK;
    // Forgotten before the call, so that after a failed bind the next row does not take the old
    // value for still bound. The other bind functions do the same.
    bound = Bound();
    const int code = sqlite3_bind_null(m_statement, column + 1);
    if (code == SQLITE_OK)
        bound.type = BoundNull;
    return code;
}

int ReplyRowWriter::bindWhole(int column, qint64 whole)
{
    if (m_textColumn[size_t(column)])
        return bindDigits(column, whole); // the very text SQLite would store
    Bound &bound = m_bound[size_t(column)];
    if (bound.type == BoundWhole && bound.whole == whole)
        return SQLITE_OK;
    bound = Bound();
    const int code = sqlite3_bind_int64(m_statement, column + 1, whole);
    if (code == SQLITE_OK) {
        bound.type = BoundWhole;
        bound.whole = whole;
    }
    return code;
}

int ReplyRowWriter::bindReal(int column, double real)
{
    Bound &bound = m_bound[size_t(column)];
    // the same bits: 0.0 and -0.0 are bound apart
    if (bound.type == BoundReal && std::memcmp(&bound.real, &real, sizeof real) == 0)
        return SQLITE_OK;
    bound = Bound();
    const int code = sqlite3_bind_double(m_statement, column + 1, real);
    if (code == SQLITE_OK) {
        bound.type = BoundReal;
        bound.real = real;
    }
    return code;
}

// The bytes stay where they are (SQLITE_STATIC): the reply outlives the
// writer, so text bound for an earlier row may stand for an equal one.
int ReplyRowWriter::bindText(int column, const char *text, int size)
{
    Bound &bound = m_bound[size_t(column)];
    if (bound.type == BoundText && bound.size == size
        && (bound.text == text || std::memcmp(bound.text, text, size_t(size)) == 0))
        return SQLITE_OK;
    bound = Bound();
    const int code = sqlite3_bind_text(m_statement, column + 1, text, size, SQLITE_STATIC);
    if (code == SQLITE_OK) {
        bound.type = BoundText;
        bound.text = text;
        bound.size = size;
    }
    return code;
}

// A whole number as its text, written into the column's own buffer, which
// stays bound until another number replaces it.
int ReplyRowWriter::bindDigits(int column, qint64 whole)
{
    Bound &bound = m_bound[size_t(column)];
    if (bound.type == BoundDigits && bound.whole == whole)
        return SQLITE_OK;
    bound = Bound();
    // The old digits may still be bound here, but the statement is reset between rows and does not
    // read them before the new bind. The buffers must not be moved once bound, so m_digits keeps
    // the size set in the constructor.
    std::array<char, 24> &buffer = m_digits[size_t(column)];
    char *const last = buffer.data() + buffer.size();
    char *at = last;
    // The magnitude is taken in unsigned arithmetic, since negating the smallest qint64 would
    // overflow.
    quint64 rest = whole < 0 ? 0 - quint64(whole) : quint64(whole);
    // Fills the buffer from its end. For -305 it writes 5, 0, 3 and then the minus, leaving four
    // characters before last. The loop runs at least once, so 0 becomes "0".
    do {
        *--at = char('0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (whole < 0)
        *--at = '-';
    const int code = sqlite3_bind_text(m_statement, column + 1, at, int(last - at), SQLITE_STATIC);
    if (code == SQLITE_OK) {
        bound.type = BoundDigits;
        bound.whole = whole;
    }
    return code;
}

ReplyRowWriter::Outcome ReplyRowWriter::step()
{
    const int code = sqlite3_step(m_statement);
    // Done whatever the outcome, as SQLite refuses to bind to a statement that has been stepped
    // but not reset. The result was saved first and decides the answer.
    sqlite3_reset(m_statement);
    if (code == SQLITE_DONE)
        return Stored;
    m_lastCode = code;
    return LoadStep::isFatalCode(code) ? Failed : Rejected;
}

ReplyRowWriter::Outcome ReplyRowWriter::write(const char *begin, const char *end)
{
    if (!ready())
        return m_state == Broken ? Failed : Rejected;
    // Nothing has been bound yet at this point, so the caller can pass the same row to
    // writeValues() in parsed form.
    if (!readRow(begin, end))
        return NotPlain;
    // a rejected key leaves the row out before anything else is looked at
    for (int column = 0; column < int(m_slots.size()); ++column) {
        const Outcome bound = bindColumn(column, m_slots[column]);
        if (bound != Stored)
            return bound;
    }
    return step();
}

// Bound as the SQLite driver of Qt binds each value type.
ReplyRowWriter::Outcome ReplyRowWriter::writeValues(const QVector<QVariant> &values)
{
    if (!ready())
        return m_state == Broken ? Failed : Rejected;
    // the texts below are gone once the row is written: the next row binds
    // every column afresh
    std::fill(m_bound.begin(), m_bound.end(), Bound());
    QVector<QString> texts; // kept until the statement has run
    texts.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int code = SQLITE_OK;
        if (value.isNull()) {
            code = sqlite3_bind_null(m_statement, i + 1);
        } else {
            switch (value.userType()) {
            case QMetaType::Int:
            case QMetaType::Bool:
                code = sqlite3_bind_int(m_statement, i + 1, value.toInt());
                break;
            case QMetaType::Double:
                code = sqlite3_bind_double(m_statement, i + 1, value.toDouble());
                break;
            // Unsigned values take the 64-bit call, as one such as 3000000000 does not fit the int
            // of sqlite3_bind_int().
            case QMetaType::UInt:
            case QMetaType::LongLong:
                code = sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
                break;
            default:
                texts.append(value.toString());
                // SQLite reads the string's own UTF-16 data, which the list keeps alive. The
                // length is in bytes: five QChars make 10.
                code = sqlite3_bind_text16(m_statement, i + 1, texts.last().utf16(),
                                           int(texts.last().size() * sizeof(QChar)), SQLITE_STATIC);
                break;
            }
        }
        if (code != SQLITE_OK) {
            m_lastCode = code;
            return LoadStep::isFatalCode(code) ? Failed : Rejected;
        }
    }
    // Has to run before this function returns, while the bound texts still exist.
    return step();
}
