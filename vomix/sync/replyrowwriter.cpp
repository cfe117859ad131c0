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

const char kEmpty[] = "";
const char kZero[] = "0";

} // namespace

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

ReplyRowWriter::ReplyRowWriter(QSqlDatabase db, const LoadStep &step)
    : m_step(step)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_db = *static_cast<sqlite3 *const *>(handle.constData());
    const int columns = step.columns.size();
    m_slots.resize(columns);
    m_digits.resize(columns);
    for (int i = 0; i < columns; ++i) {
        const QByteArray name = step.columns.at(i).key.toUtf8();
        auto known = std::find_if(m_keys.begin(), m_keys.end(), [&name](const Key &key) { return key.name == name; });
        if (known == m_keys.end())
            known = m_keys.insert(m_keys.end(), Key { name, {} });
        known->columns.push_back(i);
    }
}

ReplyRowWriter::~ReplyRowWriter()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

// Prepared at the first row, as the statement of a list that stays empty
// is never asked for.
bool ReplyRowWriter::ready()
{
    if (m_state == Unprepared) {
        m_lastCode = m_db ? sqlite3_prepare_v2(m_db, m_step.statement().toUtf8().constData(), -1, &m_statement,
                                               nullptr)
                          : SQLITE_CANTOPEN;
        if (m_lastCode == SQLITE_OK)
            m_state = Ready;
        else
            m_state = LoadStep::isFatalCode(m_lastCode) ? Broken : Refused;
    }
    return m_state == Ready;
}

QString ReplyRowWriter::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no database");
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

void ReplyRowWriter::assign(int key, const Slot &slot)
{
    for (int column : m_keys[key].columns)
        m_slots[column] = slot;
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
        while (p < end && *p != '"' && *p != '\\')
            ++p;
        if (p >= end || *p != '"')
            return false;
        const int key = keyIndex(name, int(p - name));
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
            bool closed = false;
            while (p < end) {
                const auto *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
                if (!quote)
                    return false;
                const auto *slash = static_cast<const char *>(std::memchr(p, '\\', size_t(quote - p)));
                if (!slash) {
                    p = quote + 1;
                    closed = true;
                    break;
                }
                escaped = true;
                p = slash + 1;
                if (p >= end)
                    return false;
                if (*p++ == 'u') {
                    // four characters of the decoded text, not four bytes
                    p = ReplyReader::escapeEnd(p, end);
                    if (!p)
                        return false;
                }
            }
            if (!closed || (escaped && key >= 0))
                return false;
            slot.type = Text;
            slot.text = text;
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

ReplyRowWriter::Outcome ReplyRowWriter::bindColumn(int column, const Slot &slot)
{
    const int position = column + 1;
    const LoadStep::Kind kind = column == 0 ? LoadStep::Number : m_step.columns.at(column).kind;
    int code = SQLITE_OK;
    switch (kind) {
    case LoadStep::Number:
    case LoadStep::NumberOrNull:
    case LoadStep::NumberOrZero: {
        if (slot.type == Absent || (slot.type == Text && slot.size == 0)) {
            if (kind == LoadStep::Number)
                return Rejected;
            code = kind == LoadStep::NumberOrNull ? sqlite3_bind_null(m_statement, position)
                                                  : sqlite3_bind_int64(m_statement, position, 0);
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
        code = form == NumberForm::Whole ? sqlite3_bind_int64(m_statement, position, whole)
                                         : sqlite3_bind_double(m_statement, position, real);
        break;
    }
    case LoadStep::Text:
    case LoadStep::TextOrZero:
        if (slot.type == Whole) {
            // the number's text as the parsed value gives it
            char *digits = m_digits[column].data();
            char *at = digits + m_digits[column].size();
            quint64 rest = slot.whole < 0 ? 0 - quint64(slot.whole) : quint64(slot.whole);
            do {
                *--at = char('0' + rest % 10);
                rest /= 10;
            } while (rest);
            if (slot.whole < 0)
                *--at = '-';
            code = sqlite3_bind_text(m_statement, position, at, int(digits + m_digits[column].size() - at),
                                     SQLITE_STATIC);
        } else if (slot.type == Absent || slot.size == 0) {
            const char *text = kind == LoadStep::Text ? kEmpty : kZero;
            code = sqlite3_bind_text(m_statement, position, text, int(std::strlen(text)), SQLITE_STATIC);
        } else if (!isPlainUtf8(slot.text, slot.size)) {
            return NotPlain;
        } else {
            code = sqlite3_bind_text(m_statement, position, slot.text, slot.size, SQLITE_STATIC);
        }
        break;
    case LoadStep::ConstantZero:
        code = sqlite3_bind_int64(m_statement, position, 0);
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

ReplyRowWriter::Outcome ReplyRowWriter::step()
{
    const int code = sqlite3_step(m_statement);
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
            case QMetaType::UInt:
            case QMetaType::LongLong:
                code = sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
                break;
            default:
                texts.append(value.toString());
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
    return step();
}
