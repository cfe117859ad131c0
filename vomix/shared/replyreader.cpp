/*
 * Indexes a JSON object held as raw bytes and parses parts of it only on demand. The constructor
 * walks the text once with the skip functions, which move a shared position past one string or
 * value without building anything, and records each member's byte range. The later calls look a
 * key up in that index; those that go through a list walk its bytes again. They rely on the first
 * walk having got through the same bytes, so the text and the index must not change after
 * construction.
 */
#include "replyreader.h"

#include "vjson.h"

#include <cstring>

// The structure is walked with the same leniency as the JSON reader (commas
// may be missing or repeated, a key's first character is taken for its
// quote), so a reply it accepts is found whole here and split at the same
// places.

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Tells only which bytes may belong to a number; their order is not checked, so "1-2" is passed
// over as one value.
bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// What the JSON reader takes for the start of a token; anything else ends
// a list or object as malformed.
bool isToken(const char *at, int left)
{
    // Reads a byte at once, so callers check first that at least one is left.
    switch (*at) {
    case '{': case '}': case '[': case ']': case ',': case ':': case '"': case '-':
        return true;
    default:
        break;
    }
    if (*at >= '0' && *at <= '9')
        return true;
    return (left >= 4 && std::memcmp(at, "true", 4) == 0) || (left >= 5 && std::memcmp(at, "false", 5) == 0)
            || (left >= 4 && std::memcmp(at, "null", 4) == 0);
}

} // namespace

// Fills the index. For {"a":1} the key's quote is at 1, skipString leaves the position at 4, and
// the value is recorded as [5, 6). An early return leaves the reader invalid, though members found
// up to then stay in the index, so isValid() has to be asked before a missing member is taken to
// mean anything.
ReplyReader::ReplyReader(const QByteArray &utf8)
    : m_text(utf8)
{
    if (m_text.isNull())
        return;
    const char *data = m_text.constData();
    const int size = m_text.size();
    int pos = 0;
    skipBlanks(pos);
    if (pos >= size || data[pos] != '{')
        return;
    ++pos;
    for (;;) {
        skipBlanks(pos);
        if (pos >= size || !isToken(data + pos, size - pos))
            return;
        if (data[pos] == ',') {
            ++pos;
            continue;
        }
        if (data[pos] == '}')
            break;
        const int keyBegin = pos + 1; // after the key's opening quote, whatever stands there
        if (!skipString(pos))
            return;
        // The position is one past the closing quote, hence the extra 1 in the length. The raw
        // data is a view into m_text, not a copy.
        const QByteArray body = QByteArray::fromRawData(data + keyBegin, pos - 1 - keyBegin);
        QString key;
        if (!body.contains('\\')) {
            key = QString::fromUtf8(body);
        } else {
            bool ok = false;
            // Only a key with escapes needs the JSON reader. It gets fresh quotes because the byte
            // that stood for the opening one may have been something else.
            key = parse(QLatin1Char('"') + QString::fromUtf8(body) + QLatin1Char('"'), ok).toString();
        }
        skipBlanks(pos);
        if (pos >= size || data[pos] != ':')
            return;
        ++pos;
        skipBlanks(pos);
        const int valueBegin = pos;
        if (!skipValue(pos))
            return;
        m_members.insert(key, qMakePair(valueBegin, pos));
    }
    // Reached only through the closing brace; whatever follows that brace is not looked at.
    m_valid = true;
}

void ReplyReader::skipBlanks(int &pos) const
{
    const char *data = m_text.constData();
    const int size = m_text.size();
    while (pos < size && isBlank(data[pos]))
        ++pos;
}

// From the opening quote (or what stands for it) past the closing one. Text
// makes up most of a reply: the quote and the backslash are looked for with
// memchr rather than a byte at a time.
bool ReplyReader::skipString(int &pos) const
{
    const char *data = m_text.constData();
    const int size = m_text.size();
    ++pos;
    while (pos < size) {
        const auto *quote = static_cast<const char *>(std::memchr(data + pos, '"', size_t(size - pos)));
        if (!quote)
            return false;
        const int closing = int(quote - data);
        // Only a backslash before the quote found can change its meaning. In "a\"b" the quote at 3
        // has a backslash at 2, so the search resumes at 4 and the quote at 5 closes the text,
        // leaving the position at 6.
        const auto *slash = static_cast<const char *>(std::memchr(data + pos, '\\', size_t(closing - pos)));
        if (!slash) {
            pos = closing + 1;
            return true;
        }
        pos = int(slash - data) + 1;
        if (pos >= size)
            return false;
        const char escape = data[pos];
        ++pos;
        if (escape == 'u') {
            if (size - pos < 4)
                return false;
            pos += 4;
        }
    }
    return false;
}

// Moves past one value of any kind, calling itself for what lists and objects hold. On success the
// position is just behind the value and at least one byte was taken; on failure it may stand
// anywhere, so callers give up.
bool ReplyReader::skipValue(int &pos) const
{
    const char *data = m_text.constData();
    const int size = m_text.size();
    skipBlanks(pos);
    if (pos >= size)
        return false;
    const char c = data[pos];
    if (c == '"')
        return skipString(pos);
    if (c == '-' || (c >= '0' && c <= '9')) {
        while (pos < size && isNumberChar(data[pos]))
            ++pos;
        return true;
    }
    // The length is compared first so that memcmp stays inside the text.
    if (size - pos >= 4 && (std::memcmp(data + pos, "true", 4) == 0 || std::memcmp(data + pos, "null", 4) == 0)) {
        pos += 4;
        return true;
    }
    if (size - pos >= 5 && std::memcmp(data + pos, "false", 5) == 0) {
        pos += 5;
        return true;
    }
    if (c == '[') {
        ++pos;
        for (;;) {
            skipBlanks(pos);
            if (pos >= size || !isToken(data + pos, size - pos))
                return false;
            if (data[pos] == ',') {
                ++pos;
            } else if (data[pos] == ']') {
                ++pos;
                return true;
            } else if (!skipValue(pos)) {
                return false;
            }
        }
    }
    if (c == '{') {
        ++pos;
        for (;;) {
            skipBlanks(pos);
            if (pos >= size || !isToken(data + pos, size - pos))
                return false;
            if (data[pos] == ',') {
                ++pos;
                continue;
            }
            if (data[pos] == '}') {
                ++pos;
                return true;
            }
            // Keys are stepped over here without being decoded; only the outermost object's keys
            // reach the index.
            if (!skipString(pos))
                return false;
            skipBlanks(pos);
            if (pos >= size || data[pos] != ':')
                return false;
            ++pos;
            if (!skipValue(pos))
                return false;
        }
    }
    return false;
}

// Decodes and parses just the bytes in [begin, end), so the cost follows the size of that piece
// and not of the reply.
QVariant ReplyReader::read(int begin, int end) const
{
    bool ok = false;
    return parse(QString::fromUtf8(m_text.constData() + begin, end - begin), ok);
}

// Parses anew on each call; a caller that needs the value repeatedly should keep it.
QVariant ReplyReader::value(const QString &key) const
{
    const auto it = m_members.constFind(key);
    if (it == m_members.cend())
        return QVariant();
    return read(it->first, it->second);
}

// A missing member or one that is no list gives true without a call, just like an empty list;
// false always means that the row function stopped the walk.
bool ReplyReader::forEach(const QString &key, const std::function<bool(const QVariant &)> &row) const
{
    const auto it = m_members.constFind(key);
    if (it == m_members.cend() || m_text.at(it->first) != '[')
        return true;
    const char *data = m_text.constData();
    int pos = it->first + 1;
    for (;;) {
        skipBlanks(pos);
        // No bounds check is needed: the constructor already got through this list to its closing
        // bracket.
        if (data[pos] == ',') {
            ++pos;
            continue;
        }
        if (data[pos] == ']')
            return true;
        const int begin = pos;
        skipValue(pos); // walked whole when the members were found
        if (!row(read(begin, pos)))
            return false;
    }
}

bool ReplyReader::isList(const QString &key) const
{
    const auto it = m_members.constFind(key);
    return it != m_members.cend() && m_text.at(it->first) == '[';
}

// Same walk as forEach, but each element is handed over as its unparsed bytes, from begin up to
// but not including end. The pointers lead into m_text, are not terminated at the element's end,
// and must not outlive the reader.
bool ReplyReader::forEachText(const QString &key,
                              const std::function<bool(const char *, const char *)> &row) const
{
    const auto it = m_members.constFind(key);
    if (it == m_members.cend() || m_text.at(it->first) != '[')
        return true;
    const char *data = m_text.constData();
    int pos = it->first + 1;
    for (;;) {
        skipBlanks(pos);
        if (data[pos] == ',') {
            ++pos;
            continue;
        }
        if (data[pos] == ']')
            return true;
        const int begin = pos;
        skipValue(pos);
        if (!row(data + begin, data + pos))
            return false;
    }
}

// Walks the whole list on each call, so it is better not used as a loop condition. Commas add
// nothing: [1,,2] counts as 2.
int ReplyReader::count(const QString &key) const
{
    int rows = 0;
    const auto it = m_members.constFind(key);
    if (it == m_members.cend() || m_text.at(it->first) != '[')
        return 0;
    const char *data = m_text.constData();
    int pos = it->first + 1;
    for (;;) {
        skipBlanks(pos);
        if (data[pos] == ',') {
            ++pos;
            continue;
        }
        if (data[pos] == ']')
            return rows;
        skipValue(pos);
        ++rows;
    }
}
