#include "vjson.h"

#include <QHash>
#include <QMap>
#include <QStringList>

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

class Reader
{
public:
    explicit Reader(const QString &text)
        : m_data(text.constData()), m_size(text.size())
    {
    }

    QVariant readValue(bool &success);

    // Why the text was refused; empty while it was not.
    QString error() const
    {
        return m_error.isEmpty() ? QStringLiteral("malformed JSON at character %1").arg(m_pos) : m_error;
    }

private:
    void fail(bool &success, const QString &why)
    {
        success = false;
        if (m_error.isEmpty())
            m_error = why;
    }

    bool isBlank(ushort c) const { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipBlanks(int &pos) const
    {
        while (pos < m_size && isBlank(m_data[pos].unicode()))
            ++pos;
    }

    bool matches(int pos, const char *word, int len) const
    {
        if (m_size - pos < len)
            return false;
        for (int i = 0; i < len; ++i) {
            if (m_data[pos + i].unicode() != ushort(word[i]))
                return false;
        }
        return true;
    }

    Token nextToken(int &pos) const;
    Token lookAhead() const
    {
        int pos = m_pos;
        return nextToken(pos);
    }

    QVariantMap readObject(bool &success);
    QVariantList readArray(bool &success);
    QVariant readString(bool &success)
    {
        const QString text = readText(success);
        return success ? QVariant(text) : QVariant();
    }
    QString readText(bool &success);
    // A member's name: the same names come back in every element of a list,
    // so a name seen before is shared rather than allocated again.
    QString readKey(bool &success);
    QVariant readNumber();

    const QChar *m_data;
    int m_size;
    int m_pos = 0;
    // lists and objects open around the reading position: each one read is
    // a level of recursion, so a reply's nesting is bounded
    int m_depth = 0;
    QString m_error;
    QString m_keys[256];
};

Token Reader::nextToken(int &pos) const
{
    skipBlanks(pos);
    if (pos >= m_size)
        return TokenNone;

    const ushort c = m_data[pos].unicode();
    if (c > 0xff)
        return TokenNone;

    switch (c) {
    case '{': ++pos; return TokenObjectOpen;
    case '}': ++pos; return TokenObjectClose;
    case '[': ++pos; return TokenArrayOpen;
    case ']': ++pos; return TokenArrayClose;
    case ',': ++pos; return TokenComma;
    case ':': ++pos; return TokenColon;
    case '"': ++pos; return TokenString;
    default: break;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
        ++pos;
        return TokenNumber;
    }
    if (matches(pos, "true", 4)) {
        pos += 4;
        return TokenTrue;
    }
    if (matches(pos, "false", 5)) {
        pos += 5;
        return TokenFalse;
    }
    if (matches(pos, "null", 4)) {
        pos += 4;
        return TokenNull;
    }
    return TokenNone;
}

QVariant Reader::readValue(bool &success)
{
    const Token token = lookAhead();
    switch (token) {
    case TokenObjectOpen:
    case TokenArrayOpen: {
        if (m_depth >= VJson::MaxDepth) {
            fail(success, QStringLiteral("JSON nested deeper than %1 levels at character %2")
                                  .arg(VJson::MaxDepth)
                                  .arg(m_pos));
            return QVariant();
        }
        ++m_depth;
        QVariant value = token == TokenObjectOpen ? QVariant(readObject(success)) : QVariant(readArray(success));
        --m_depth;
        return value;
    }
    case TokenString:
        return readString(success);
    case TokenNumber:
        return readNumber();
    case TokenTrue:
        nextToken(m_pos);
        return QVariant(true);
    case TokenFalse:
        nextToken(m_pos);
        return QVariant(false);
    case TokenNull:
        nextToken(m_pos);
        return QVariant();
    default:
        success = false;
        return QVariant();
    }
}

QVariantMap Reader::readObject(bool &success)
{
    QVariantMap map;
    nextToken(m_pos); // the "{"

    for (;;) {
        const Token token = lookAhead();
        if (token == TokenNone) {
            success = false;
            return QVariantMap();
        }
        if (token == TokenComma) {
            nextToken(m_pos);
            continue;
        }
        if (token == TokenObjectClose) {
            nextToken(m_pos);
            return map;
        }

        // Whatever the token, the key is read as a string: the step skips one
        // character, which is the opening quote in well-formed text.
        const QString key = readKey(success);
        if (!success)
            return QVariantMap();

        if (nextToken(m_pos) != TokenColon) {
            success = false;
            return QVariantMap();
        }

        const QVariant value = readValue(success);
        if (!success)
            return QVariantMap();

        // the end as a hint: names that come in order (as the writer puts
        // them) are appended without a search; any other goes in as usual
        map.insert(map.cend(), key, value);
    }
}

QVariantList Reader::readArray(bool &success)
{
    QVariantList list;
    nextToken(m_pos); // the "["

    for (;;) {
        const Token token = lookAhead();
        if (token == TokenNone) {
            success = false;
            return QVariantList();
        }
        if (token == TokenComma) {
            nextToken(m_pos);
            continue;
        }
        if (token == TokenArrayClose) {
            nextToken(m_pos);
            return list;
        }
        list.append(readValue(success));
        if (!success)
            return QVariantList();
    }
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

QString Reader::readText(bool &success)
{
    skipBlanks(m_pos);
    ++m_pos; // the opening quote

    QString out;
    int runStart = m_pos;
    while (m_pos < m_size) {
        const ushort c = m_data[m_pos].unicode();
        if (c == '"') {
            if (out.isNull())
                out = QString(m_data + runStart, m_pos - runStart);
            else
                out.append(m_data + runStart, m_pos - runStart);
            ++m_pos;
            return out;
        }
        if (c != '\\') {
            ++m_pos;
            continue;
        }

        out.append(m_data + runStart, m_pos - runStart);
        ++m_pos;
        if (m_pos >= m_size)
            break;

        const ushort e = m_data[m_pos].unicode();
        ++m_pos;
        switch (e) {
        case '"': out.append(QLatin1Char('"')); break;
        case '\\': out.append(QLatin1Char('\\')); break;
        case '/': out.append(QLatin1Char('/')); break;
        case 'b': out.append(QLatin1Char('\b')); break;
        case 'f': out.append(QLatin1Char('\f')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'u': {
            if (m_size - m_pos < 4) {
                success = false;
                return QString();
            }
            ushort unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int h = hexValue(m_data[m_pos + i].unicode());
                if (h < 0) {
                    unit = 0;
                    break;
                }
                unit = ushort((unit << 4) | h);
            }
            out.append(QChar(unit));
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
    return QString();
}

QString Reader::readKey(bool &success)
{
    skipBlanks(m_pos);
    // the character after the blanks is taken for the opening quote, as readText does
    const int start = m_pos + 1;
    uint hash = 0;
    int end = start;
    for (; end < m_size; ++end) {
        const ushort c = m_data[end].unicode();
        if (c == '"' || c == '\\')
            break;
        hash = hash * 31 + c;
    }
    if (end >= m_size || m_data[end].unicode() != '"')
        return readText(success);
    const int length = end - start;
    QString &cached = m_keys[(hash ^ (hash >> 8) ^ uint(length)) & 0xff];
    m_pos = end + 1;
    if (!cached.isNull() && cached.size() == length
        && memcmp(cached.constData(), m_data + start, size_t(length) * sizeof(QChar)) == 0)
        return cached;
    cached = QString(m_data + start, length);
    return cached;
}

bool isNumberChar(ushort c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

QVariant Reader::readNumber()
{
    skipBlanks(m_pos);
    const int start = m_pos;
    bool hasDot = false;
    while (m_pos < m_size && isNumberChar(m_data[m_pos].unicode())) {
        if (m_data[m_pos].unicode() == '.')
            hasDot = true;
        ++m_pos;
    }

    // Plain digits (with an optional leading "-") are by far the most common
    // form: convert them here, with overflow giving 0 as the slow path would.
    const bool negative = m_data[start].unicode() == '-';
    int digitsStart = negative ? start + 1 : start;
    if (!hasDot && m_pos > digitsStart && m_pos - digitsStart <= 19) {
        quint64 n = 0;
        bool plain = true;
        for (int i = digitsStart; i < m_pos; ++i) {
            const ushort c = m_data[i].unicode();
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (plain) {
            if (!negative)
                return QVariant(qulonglong(n));
            if (n <= quint64(std::numeric_limits<qlonglong>::max()))
                return QVariant(-qlonglong(n));
        }
    }

    // Conversions that fail give 0 of the type; a number never fails.
    const QString text = QString::fromRawData(m_data + start, m_pos - start);
    bool ok = false;
    if (hasDot) {
        const double d = text.toDouble(&ok);
        return QVariant(ok ? d : 0.0);
    }
    if (m_data[start].unicode() == '-') {
        const qlonglong n = text.toLongLong(&ok, 10);
        return QVariant(ok ? n : qlonglong(0));
    }
    const qulonglong n = text.toULongLong(&ok, 10);
    return QVariant(ok ? n : qulonglong(0));
}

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
    return reader.readValue(success);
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
    QVariant value = reader.readValue(success);
    if (!success && error)
        *error = reader.error();
    return value;
}
