#include "vjson.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// ---------------------------------------------------------------- reader

enum Token {
    TokenNone,
    TokenObjectOpen,
    TokenObjectClose,
    TokenArrayOpen,
    TokenArrayClose,
    TokenComma,
    TokenColon,
    TokenString,
    TokenNumber,
    TokenTrue,
    TokenFalse,
    TokenNull
};

// Reads in one pass over the text: each value is told by its first
// character and read where it stands, a member's value straight into its
// place in the map.
class Reader
{
public:
    explicit Reader(const QString &text)
        : m_data(reinterpret_cast<const ushort *>(text.constData())), m_size(text.size())
    {
    }

    void readValue(QVariant &out, bool &success) { readValue(out, success, -1); }

    // Why the text was refused; empty while it was not.
    QString error() const
    {
        return m_error.isEmpty() ? QStringLiteral("malformed JSON at character %1").arg(m_pos) : m_error;
    }

private:
    // Names and texts seen before are shared rather than allocated again:
    // the same names come back in every element of a list, and so do many
    // values under them (a flag, a unit, an outline).
    static constexpr int CacheSlots = 256;

    void fail(bool &success, const QString &why)
    {
        success = false;
        if (m_error.isEmpty())
            m_error = why;
    }

    static bool isBlank(ushort c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipBlanks()
    {
        while (m_pos < m_size && isBlank(m_data[m_pos]))
            ++m_pos;
    }

    bool matches(int pos, const char *word, int len) const
    {
        if (m_size - pos < len)
            return false;
        for (int i = 0; i < len; ++i) {
            if (m_data[pos + i] != ushort(word[i]))
                return false;
        }
        return true;
    }

    // The token at `m_pos` (blanks already skipped), without moving on.
    Token tokenHere() const;

    // `key`: the cache slot of the member name the value is read for, or -1.
    void readValue(QVariant &out, bool &success, int key);
    void readObject(QVariantMap &map, bool &success);
    void readArray(QVariantList &list, bool &success);
    QString readText(bool &success, int key = -1);
    bool unescape(int runStart, bool &success);
    // A member's name; `slot` is set to its cache slot, or -1 for a name
    // with escapes.
    QString readKey(bool &success, int &slot);
    // False, with the reason, for a text that is no number.
    bool readNumber(QVariant &out, bool &success);

    const ushort *m_data;
    int m_size;
    int m_pos = 0;
    // lists and objects open around the reading position: each one read is
    // a level of recursion, so a reply's nesting is bounded
    int m_depth = 0;
    QString m_error;
    QString m_keys[CacheSlots];
    // the last text read under the name in the same slot
    QString m_values[CacheSlots];
    // the elements of the lists open around the reading position
    QVector<QVariant> m_elements;
    // where a text with escapes is put together
    QString m_unescaped;
};

Token Reader::tokenHere() const
{
    if (m_pos >= m_size)
        return TokenNone;
    const ushort c = m_data[m_pos];
    switch (c) {
    case '{': return TokenObjectOpen;
    case '}': return TokenObjectClose;
    case '[': return TokenArrayOpen;
    case ']': return TokenArrayClose;
    case ',': return TokenComma;
    case ':': return TokenColon;
    case '"': return TokenString;
    case '-': return TokenNumber;
    default: break;
    }
    if (c >= '0' && c <= '9')
        return TokenNumber;
    if (matches(m_pos, "true", 4))
        return TokenTrue;
    if (matches(m_pos, "false", 5))
        return TokenFalse;
    if (matches(m_pos, "null", 4))
        return TokenNull;
    return TokenNone;
}

void Reader::readValue(QVariant &out, bool &success, int key)
{
    skipBlanks();
    switch (tokenHere()) {
    case TokenObjectOpen:
    case TokenArrayOpen: {
        if (m_depth >= VJson::MaxDepth) {
            fail(success, QStringLiteral("JSON nested deeper than %1 levels at character %2")
                                  .arg(VJson::MaxDepth)
                                  .arg(m_pos));
            return;
        }
        ++m_depth;
        if (m_data[m_pos] == '{') {
            QVariantMap map;
            readObject(map, success);
            out = QVariant(map);
        } else {
            QVariantList list;
            readArray(list, success);
            out = QVariant(list);
        }
        --m_depth;
        return;
    }
    case TokenString: {
        const QString text = readText(success, key);
        if (success)
            out = QVariant(text);
        return;
    }
    case TokenNumber:
        readNumber(out, success);
        return;
    case TokenTrue:
        m_pos += 4;
        out = QVariant(true);
        return;
    case TokenFalse:
        m_pos += 5;
        out = QVariant(false);
        return;
    case TokenNull:
        m_pos += 4;
        return;
    default:
        success = false;
        return;
    }
}

// On a failure the map is left empty, as the caller hands on what it holds.
void Reader::readObject(QVariantMap &map, bool &success)
{
    ++m_pos; // the "{"
    for (;;) {
        skipBlanks();
        const ushort c = m_pos < m_size ? m_data[m_pos] : 0;
        if (c == ',') {
            ++m_pos;
            continue;
        }
        if (c == '}') {
            ++m_pos;
            return;
        }
        // Whatever the token, the key is read as a string: the step skips one
        // character, which is the opening quote in well-formed text.
        if (c != '"' && tokenHere() == TokenNone) {
            success = false;
            map.clear();
            return;
        }
        int slot = -1;
        const QString key = readKey(success, slot);
        if (!success) {
            map.clear();
            return;
        }
        skipBlanks();
        if (m_pos >= m_size || m_data[m_pos] != ':') {
            success = false;
            map.clear();
            return;
        }
        ++m_pos;

        // The value is read into its place: names that come in order (as the
        // writer puts them) are appended without a search, any other goes in
        // as usual, and a repeated name's last value wins.
        QVariant &value = map.insert(map.cend(), key, QVariant()).value();
        readValue(value, success, slot);
        if (!success) {
            map.clear();
            return;
        }
    }
}

void Reader::readArray(QVariantList &list, bool &success)
{
    ++m_pos; // the "["
    // The elements wait on the reader's stack until the list is closed, so
    // the list is allocated once, at its size.
    const int base = m_elements.size();
    for (;;) {
        skipBlanks();
        const Token token = tokenHere();
        if (token == TokenNone) {
            success = false;
            break;
        }
        if (token == TokenComma) {
            ++m_pos;
            continue;
        }
        if (token == TokenArrayClose) {
            ++m_pos;
            const int count = m_elements.size() - base;
            list.reserve(count);
            for (int i = 0; i < count; ++i) {
                list.append(QVariant());
                list.last().swap(m_elements[base + i]);
            }
            break;
        }
        // read aside: the lists inside it grow the stack under it
        QVariant value;
        readValue(value, success);
        if (!success)
            break;
        m_elements.append(std::move(value));
    }
    m_elements.resize(base);
}

int hexValue(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text from `m_pos`, the opening quote. A text read under a name is
// shared with the last one read there when they are equal.
QString Reader::readText(bool &success, int key)
{
    ++m_pos; // the opening quote
    const int start = m_pos;
    const ushort *p = m_data + start;
    const ushort *const end = m_data + m_size;
    while (p != end && *p != '"' && *p != '\\')
        ++p;
    if (p == end) {
        success = false;
        return QString();
    }
    const QChar *text = reinterpret_cast<const QChar *>(m_data + start);
    int length = int(p - (m_data + start));
    if (*p == '"') {
        m_pos = start + length + 1;
    } else {
        if (!unescape(start, success))
            return QString();
        text = m_unescaped.constData();
        length = m_unescaped.size();
    }
    if (key < 0)
        return QString(text, length);
    QString &last = m_values[key];
    if (last.isNull() || last.size() != length
        || memcmp(last.constData(), text, size_t(length) * sizeof(QChar)) != 0)
        last = QString(text, length);
    return last;
}

// Puts the text from `runStart` to its closing quote together in
// `m_unescaped`, reading past the quote; false if the text has no end.
bool Reader::unescape(int runStart, bool &success)
{
    // kept from text to text: it grows only for a longer one than before
    m_unescaped.resize(0);
    m_pos = runStart;
    while (m_pos < m_size) {
        const ushort c = m_data[m_pos];
        if (c == '"') {
            m_unescaped.append(reinterpret_cast<const QChar *>(m_data + runStart), m_pos - runStart);
            ++m_pos;
            return true;
        }
        if (c != '\\') {
            ++m_pos;
            continue;
        }

        m_unescaped.append(reinterpret_cast<const QChar *>(m_data + runStart), m_pos - runStart);
        ++m_pos;
        if (m_pos >= m_size)
            break;

        const ushort e = m_data[m_pos];
        ++m_pos;
        switch (e) {
        case '"': m_unescaped.append(QLatin1Char('"')); break;
        case '\\': m_unescaped.append(QLatin1Char('\\')); break;
        case '/': m_unescaped.append(QLatin1Char('/')); break;
        case 'b': m_unescaped.append(QLatin1Char('\b')); break;
        case 'f': m_unescaped.append(QLatin1Char('\f')); break;
        case 'n': m_unescaped.append(QLatin1Char('\n')); break;
        case 'r': m_unescaped.append(QLatin1Char('\r')); break;
        case 't': m_unescaped.append(QLatin1Char('\t')); break;
        case 'u': {
            if (m_size - m_pos < 4) {
                success = false;
                return false;
            }
            ushort unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int h = hexValue(m_data[m_pos + i]);
                if (h < 0) {
                    unit = 0;
                    break;
                }
                unit = ushort((unit << 4) | h);
            }
            m_unescaped.append(QChar(unit));
            m_pos += 4;
            break;
        }
        default:
            // unknown escapes vanish together with their backslash
            break;
        }
        runStart = m_pos;
    }

    success = false;
    return false;
}

QString Reader::readKey(bool &success, int &slot)
{
    // the character at the reading position is taken for the opening quote,
    // as readText does
    const int start = m_pos + 1;
    uint hash = 0;
    int end = start;
    for (; end < m_size; ++end) {
        const ushort c = m_data[end];
        if (c == '"' || c == '\\')
            break;
        hash = hash * 31 + c;
    }
    if (end >= m_size || m_data[end] != '"') {
        slot = -1;
        return readText(success);
    }
    const int length = end - start;
    slot = int((hash ^ (hash >> 8) ^ uint(length)) & (CacheSlots - 1));
    QString &cached = m_keys[slot];
    m_pos = end + 1;
    const QChar *text = reinterpret_cast<const QChar *>(m_data + start);
    if (!cached.isNull() && cached.size() == length
        && memcmp(cached.constData(), text, size_t(length) * sizeof(QChar)) == 0)
        return cached;
    cached = QString(text, length);
    // the texts kept for the name that had the slot are no guide for this one
    m_values[slot] = QString();
    return cached;
}

bool isNumberChar(ushort c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// 10 to the power of 0 to 22: each is a double exactly.
constexpr double ExactPowersOfTen[] = { 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };

// The common "123.45" form without the text conversion: digits that make an
// integer of at most 2^53 and at most 22 after the dot give two exact
// doubles, whose quotient is the correctly rounded value, as the conversion
// gives it. Anything else is left to the conversion (false).
bool exactDecimal(const ushort *p, const ushort *end, double &value)
{
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // "0" or digits that do not start with 0, then ".", then digits
    if (p == end || *p < '0' || *p > '9' || (*p == '0' && p + 1 != end && p[1] != '.'))
        return false;
    quint64 mantissa = 0;
    int digits = 0;
    int fraction = -1;
    for (; p != end; ++p) {
        const ushort c = *p;
        if (c == '.' && fraction < 0) {
            fraction = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++digits > 16)
            return false;
        mantissa = mantissa * 10 + (c - '0');
        if (fraction >= 0)
            ++fraction;
    }
    if (fraction <= 0 || fraction > 22 || mantissa > (quint64(1) << 53))
        return false;
    const double magnitude = double(mantissa) / ExactPowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

bool Reader::readNumber(QVariant &out, bool &success)
{
    const int start = m_pos;
    bool hasDot = false;
    while (m_pos < m_size && isNumberChar(m_data[m_pos])) {
        if (m_data[m_pos] == '.')
            hasDot = true;
        ++m_pos;
    }

    // Plain digits (with an optional leading "-") are by far the most common
    // form: convert them here while they cannot overflow.
    const bool negative = m_data[start] == '-';
    int digitsStart = negative ? start + 1 : start;
    if (!hasDot && m_pos > digitsStart && m_pos - digitsStart <= 19) {
        quint64 n = 0;
        bool plain = true;
        for (int i = digitsStart; i < m_pos; ++i) {
            const ushort c = m_data[i];
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (plain) {
            if (!negative) {
                out = QVariant(qulonglong(n));
                return true;
            }
            if (n <= quint64(std::numeric_limits<qlonglong>::max())) {
                out = QVariant(-qlonglong(n));
                return true;
            }
        }
    }
    double d = 0;
    if (hasDot && exactDecimal(m_data + start, m_data + m_pos, d)) {
        out = QVariant(d);
        return true;
    }

    const QString text = QString::fromRawData(reinterpret_cast<const QChar *>(m_data + start), m_pos - start);
    if (VJson::readNumber(text, out))
        return true;
    // a number read as 0 would pass for one sent: an id, a price
    fail(success, QStringLiteral("no number \"%1\" at character %2").arg(text.left(40)).arg(start));
    return false;
}

} // namespace

bool VJson::readNumber(const QString &text, QVariant &value)
{
    bool hasDot = false;
    bool hasExponent = false;
    for (const QChar c : text) {
        if (!isNumberChar(c.unicode()))
            return false;
        hasDot = hasDot || c == QLatin1Char('.');
        hasExponent = hasExponent || c == QLatin1Char('e') || c == QLatin1Char('E');
    }
    const bool negative = text.startsWith(QLatin1Char('-'));
    bool ok = false;
    if (!hasDot && !hasExponent) {
        if (negative) {
            const qlonglong n = text.toLongLong(&ok, 10);
            if (ok) {
                value = QVariant(n);
                return true;
            }
        } else {
            const qulonglong n = text.toULongLong(&ok, 10);
            if (ok) {
                value = QVariant(n);
                return true;
            }
        }
        // digits past the 64-bit range: the double nearest them
    }
    const double d = text.toDouble(&ok);
    if (!ok || !qIsFinite(d))
        return false;
    // "1e2" is the whole number it says, typed as digits without a dot are;
    // below 2^53 every whole double is that number exactly
    constexpr double exactWhole = 9007199254740992.0;
    if (!hasDot && hasExponent && d == std::trunc(d) && std::fabs(d) < exactWhole) {
        if (negative)
            value = QVariant(qlonglong(d));
        else
            value = QVariant(qulonglong(d));
        return true;
    }
    value = QVariant(d);
    return true;
}

namespace {

// ---------------------------------------------------------------- writer

class Writer
{
public:
    // Appends the JSON text of `data` to `out`; false when a part cannot be
    // written (the caller then throws the whole text away).
    bool write(const QVariant &data, QByteArray &out);

private:
    static void writeString(const QString &text, QByteArray &out);
    bool writeMembers(const QVariantMap &map, QByteArray &out);
    bool writeMembers(const QVariantHash &hash, QByteArray &out);
};

void Writer::writeString(const QString &text, QByteArray &out)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped.append(QLatin1Char('"'));
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    const QChar *run = p;
    for (; p != end; ++p) {
        const char *rep = nullptr;
        switch (p->unicode()) {
        case '\\': rep = "\\\\"; break;
        case '"': rep = "\\\""; break;
        case '\b': rep = "\\b"; break;
        case '\f': rep = "\\f"; break;
        case '\n': rep = "\\n"; break;
        case '\r': rep = "\\r"; break;
        case '\t': rep = "\\t"; break;
        default: continue;
        }
        escaped.append(run, int(p - run));
        escaped.append(QLatin1String(rep));
        run = p + 1;
    }
    escaped.append(run, int(end - run));
    escaped.append(QLatin1Char('"'));
    out.append(escaped.toUtf8());
}

bool Writer::writeMembers(const QVariantMap &map, QByteArray &out)
{
    out.append("{ ");
    bool first = true;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!first)
            out.append(", ");
        first = false;
        writeString(it.key(), out);
        out.append(" : ");
        if (!write(it.value(), out))
            return false;
    }
    out.append(" }");
    return true;
}

bool Writer::writeMembers(const QVariantHash &hash, QByteArray &out)
{
    out.append("{ ");
    bool first = true;
    for (auto it = hash.constBegin(); it != hash.constEnd(); ++it) {
        if (!first)
            out.append(", ");
        first = false;
        writeString(it.key(), out);
        out.append(" : ");
        if (!write(it.value(), out))
            return false;
    }
    out.append(" }");
    return true;
}

bool Writer::write(const QVariant &data, QByteArray &out)
{
    if (!data.isValid()) {
        out.append("null");
        return true;
    }

    const int type = data.userType();
    if (type == QMetaType::QVariantList) {
        const QVariantList list = data.toList();
        out.append("[ ");
        for (int i = 0; i < list.size(); ++i) {
            if (i)
                out.append(", ");
            if (!write(list.at(i), out))
                return false;
        }
        out.append(" ]");
        return true;
    }
    if (type == QMetaType::QStringList) {
        const QStringList list = data.toStringList();
        out.append("[ ");
        for (int i = 0; i < list.size(); ++i) {
            if (i)
                out.append(", ");
            writeString(list.at(i), out);
        }
        out.append(" ]");
        return true;
    }
    if (type == QMetaType::QVariantHash)
        return writeMembers(data.toHash(), out);
    if (type == QMetaType::QVariantMap)
        return writeMembers(data.toMap(), out);
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        writeString(data.toString(), out);
        return true;
    }
    // A float goes the double's way: as an integer it would lose its fraction.
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const QByteArray number = QByteArray::number(data.toDouble(), 'g', 20);
        out.append(number);
        if (!number.contains('.') && !number.contains('e'))
            out.append(".0");
        return true;
    }
    if (type == QMetaType::Bool) {
        out.append(data.toBool() ? "true" : "false");
        return true;
    }
    if (type == QMetaType::ULongLong) {
        out.append(QByteArray::number(data.toULongLong()));
        return true;
    }
    if (data.canConvert<qlonglong>()) {
        out.append(QByteArray::number(data.value<qlonglong>()));
        return true;
    }
    if (data.canConvert<long>()) {
        out.append(QByteArray::number(qlonglong(data.value<long>())));
        return true;
    }
    if (data.canConvert<QString>()) {
        writeString(data.toString(), out);
        return true;
    }
    return false;
}

} // namespace

extern "C" {

QVariant parse(const QString &json, bool &success)
{
    success = true;
    if (json.isNull())
        return QVariant();
    Reader reader(json);
    QVariant value;
    reader.readValue(value, success);
    return value;
}

QByteArray serialize(const QVariant &data, bool &success)
{
    success = true;
    QByteArray out;
    Writer writer;
    if (!writer.write(data, out)) {
        success = false;
        return QByteArray();
    }
    return out;
}

}

QVariant parse(const QString &json, bool &success, QString *error)
{
    success = true;
    if (error)
        error->clear();
    if (json.isNull())
        return QVariant();
    Reader reader(json);
    QVariant value;
    reader.readValue(value, success);
    if (!success && error)
        *error = reader.error();
    return value;
}
