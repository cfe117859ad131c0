#include "replyreader.h"

#include "vjson.h"

#include <QDebug>
#include <QScopedPointer>
#include <QThread>
#include <QVarLengthArray>

#include <cstring>

// The structure is walked with the same leniency as the JSON reader (commas
// may be missing or repeated, a key's first character is taken for its
// quote), so a reply it accepts is found whole here and split at the same
// places. The JSON reader is handed the decoded text, so wherever it counts
// characters rather than looks for ASCII ones (the four of a \u escape), or
// the decoder leaves bytes out (a leading byte-order mark, all from a NUL
// on), the bytes are taken as Qt decodes them.

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

// Whether the JSON reader takes a number's text, as it reads it.
bool isNumber(const char *text, int size)
{
    const int start = size > 0 && text[0] == '-' ? 1 : 0;
    if (size > start && size - start <= 18) {
        int i = start;
        while (i < size && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == size)
            return true; // the common form
    }
    QVariant value;
    return VJson::readNumber(QString::fromLatin1(text, size), value);
}

// What the JSON reader takes for the start of a token; anything else ends
// a list or object as malformed.
Q_ALWAYS_INLINE bool isToken(const char *at, int left)
{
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

// The UTF-16 length Qt gives a run of non-ASCII bytes that stands between
// ASCII ones. A byte in front keeps the decoder from dropping a byte-order
// mark, which it does only at the start of its input.
int decodedLength(const char *run, int size)
{
    QVarLengthArray<char, 16> text(size + 1);
    text[0] = ' ';
    std::memcpy(text.data() + 1, run, size_t(size));
    return QString::fromUtf8(text.constData(), text.size()).size() - 1;
}

} // namespace

Q_ALWAYS_INLINE void ReplyReader::skipBlanks(int &pos) const
{
    const char *data = m_text.constData();
    while (pos < m_end && isBlank(data[pos]))
        ++pos;
}

const char *ReplyReader::escapeEnd(const char *digits, const char *end)
{
    int units = 4;
    const char *p = digits;
    while (units > 0) {
        if (p >= end)
            return nullptr;
        if (isAscii(*p)) {
            ++p;
            --units;
            continue;
        }
        // An ASCII byte is never part of a sequence, so a run of the others
        // decodes alone. No code unit takes more than three bytes: a run of
        // three per unit still wanted holds the rest of the escape. What of
        // the run follows the escape neither ends the text nor escapes.
        const char *run = p;
        while (p < end && !isAscii(*p))
            ++p;
        const int size = int(p - run);
        units -= size >= 3 * units ? units : decodedLength(run, size);
    }
    return p;
}

ReplyReader::ReplyReader(const QByteArray &utf8)
    : m_text(utf8)
{
    if (m_text.isNull())
        return;
    const char *data = m_text.constData();
    const int size = m_text.size();
    const int kShared = 1 << 20;
    if (size < kShared) {
        const auto *nul = static_cast<const char *>(std::memchr(data, '\0', size_t(size)));
        m_end = nul ? int(nul - data) : size;
        walk();
        return;
    }

    // A reply just received lies in pages this process has not touched yet,
    // and the first touch of a page costs far more than reading it. Another
    // thread looks for the NUL in most of the text, touching its pages,
    // while this one looks in the start and walks on behind it as if the
    // text held no NUL; a NUL where the walk looked makes it walk again.
    const int split = size / 4;
    const char *farNul = nullptr;
    bool searched = false;
    QScopedPointer<QThread> helper(QThread::create([data, split, size, &farNul, &searched] {
        farNul = static_cast<const char *>(std::memchr(data + split, '\0', size_t(size - split)));
        searched = true;
    }));
    helper->start();
    const auto *nearNul = static_cast<const char *>(std::memchr(data, '\0', size_t(split)));
    m_end = nearNul ? int(nearNul - data) : size;
    const int reach = walk();
    // bounded: the helper only searches the text, once
    helper->wait();
    if (nearNul)
        return;
    if (!searched) // the thread could not start
        farNul = static_cast<const char *>(std::memchr(data + split, '\0', size_t(size - split)));
    if (!farNul)
        return;
    m_end = int(farNul - data);
    // a failed walk may have read to the end; a good one read a few bytes
    // past where it stopped at most
    if (!m_valid || m_end <= reach + 8) {
        m_members.clear();
        m_valid = false;
        m_error.clear();
        walk();
    }
}

void ReplyReader::tooDeep(int pos) const
{
    m_error = QStringLiteral("reply nested deeper than %1 levels at byte %2, refused").arg(VJson::MaxDepth).arg(pos);
    qWarning().noquote() << "ReplyReader:" << m_error;
}

int ReplyReader::walk()
{
    const char *data = m_text.constData();
    const int size = m_end;
    int pos = 0;
    if (size >= 3 && std::memcmp(data, "\xef\xbb\xbf", 3) == 0)
        pos = 3;
    skipBlanks(pos);
    if (pos >= size || data[pos] != '{')
        return pos;
    ++pos;
    for (;;) {
        skipBlanks(pos);
        if (pos >= size || !isToken(data + pos, size - pos))
            return pos;
        if (data[pos] == ',') {
            ++pos;
            continue;
        }
        if (data[pos] == '}')
            break;
        const int keyToken = pos; // the key's opening quote, or whatever stands for it
        if (!skipString(pos))
            return pos;
        // Decoded from the (ASCII) token on, as in the whole text: a
        // byte-order mark that opens a key stays part of it.
        QString key = QString::fromUtf8(data + keyToken, pos - keyToken);
        if (std::memchr(data + keyToken + 1, '\\', size_t(pos - 1 - keyToken - 1))) {
            key[0] = QLatin1Char('"');
            bool ok = false;
            key = parse(key, ok).toString();
        } else {
            key = key.mid(1, key.size() - 2);
        }
        skipBlanks(pos);
        if (pos >= size || data[pos] != ':')
            return pos;
        ++pos;
        skipBlanks(pos);
        Member member;
        member.begin = pos;
        if (!(data[pos] == '[' ? skipList(pos, member.elements) : skipValue(pos, 1)))
            return pos;
        member.end = pos;
        m_members.insert(key, member);
    }
    m_valid = true;
    return pos;
}

// Text makes up most of a reply. Most texts are short (names, numbers,
// codes): their first bytes are looked at one by one, which is cheaper than
// two library calls; a longer text is searched with memchr for the quote
// and the backslash.
const char *ReplyReader::textEnd(const char *p, const char *end, bool *escaped)
{
    const int kQuick = 32;
    while (p < end) {
        const char *stop = nullptr;
        const char *quick = end - p > kQuick ? p + kQuick : end;
        for (const char *at = p; at < quick; ++at) {
            if (*at == '"' || *at == '\\') {
                stop = at;
                break;
            }
        }
        if (!stop) {
            if (quick == end)
                return nullptr;
            const auto *quote = static_cast<const char *>(std::memchr(quick, '"', size_t(end - quick)));
            if (!quote)
                return nullptr;
            const auto *slash = static_cast<const char *>(std::memchr(quick, '\\', size_t(quote - quick)));
            stop = slash ? slash : quote;
        }
        if (*stop == '"')
            return stop + 1;
        if (escaped)
            *escaped = true;
        p = stop + 1;
        if (p >= end)
            return nullptr;
        if (*p++ == 'u') {
            // four characters of the decoded text, not four bytes
            p = escapeEnd(p, end);
            if (!p)
                return nullptr;
        }
    }
    return nullptr;
}

// From the opening quote (or what stands for it) past the closing one.
bool ReplyReader::skipString(int &pos) const
{
    const char *data = m_text.constData();
    const char *after = textEnd(data + pos + 1, data + m_end);
    if (!after)
        return false;
    pos = int(after - data);
    return true;
}

// Lists and objects keep their own stack of what closes them: a reply
// nested however deep never runs the thread out of its stack here. It is
// still refused past the JSON reader's depth, as the reader refuses it.
bool ReplyReader::skipValue(int &pos, int depth) const
{
    const char *data = m_text.constData();
    const int size = m_end;
    QVarLengthArray<char, 32> open;
    bool wantValue = true;
    for (;;) {
        if (wantValue) {
            skipBlanks(pos);
            if (pos >= size)
                return false;
            const char c = data[pos];
            if (c == '"') {
                if (!skipString(pos))
                    return false;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                const int start = pos;
                while (pos < size && isNumberChar(data[pos]))
                    ++pos;
                if (!isNumber(data + start, pos - start))
                    return false;
            } else if (size - pos >= 4
                       && (std::memcmp(data + pos, "true", 4) == 0 || std::memcmp(data + pos, "null", 4) == 0)) {
                pos += 4;
            } else if (size - pos >= 5 && std::memcmp(data + pos, "false", 5) == 0) {
                pos += 5;
            } else if (c == '[' || c == '{') {
                if (depth + open.size() >= VJson::MaxDepth) {
                    tooDeep(pos);
                    return false;
                }
                ++pos;
                open.append(c == '[' ? ']' : '}');
            } else {
                return false;
            }
            wantValue = false;
        }
        if (open.isEmpty())
            return true;

        // the next element or member of the innermost list or object
        skipBlanks(pos);
        if (pos >= size || !isToken(data + pos, size - pos))
            return false;
        if (data[pos] == ',') {
            ++pos;
            continue;
        }
        if (data[pos] == open.last()) {
            ++pos;
            open.removeLast();
            continue;
        }
        if (open.last() == '}') {
            if (!skipString(pos))
                return false;
            skipBlanks(pos);
            if (pos >= size || data[pos] != ':')
                return false;
            ++pos;
        }
        wantValue = true;
    }
}

bool ReplyReader::skipList(int &pos, QVector<int> &elements) const
{
    const char *data = m_text.constData();
    const int size = m_end;
    ++pos; // the "["
    for (;;) {
        skipBlanks(pos);
        if (pos >= size || !isToken(data + pos, size - pos))
            return false;
        if (data[pos] == ',') {
            ++pos;
            continue;
        }
        if (data[pos] == ']') {
            ++pos;
            return true;
        }
        const int begin = pos;
        if (!skipValue(pos, 2))
            return false;
        elements << begin << pos;
    }
}

QVariant ReplyReader::read(int begin, int end) const
{
    bool ok = false;
    return parse(QString::fromUtf8(m_text.constData() + begin, end - begin), ok);
}

QVariant ReplyReader::value(const QString &key) const
{
    const auto it = m_members.constFind(key);
    if (it == m_members.cend())
        return QVariant();
    return read(it->begin, it->end);
}

bool ReplyReader::forEach(const QString &key, const std::function<bool(const QVariant &)> &row) const
{
    return forEachText(key, [this, &row](const char *begin, const char *end) {
        const char *data = m_text.constData();
        return row(read(int(begin - data), int(end - data)));
    });
}

bool ReplyReader::isList(const QString &key) const
{
    const auto it = m_members.constFind(key);
    return it != m_members.cend() && m_text.at(it->begin) == '[';
}

bool ReplyReader::forEachText(const QString &key,
                              const std::function<bool(const char *, const char *)> &row) const
{
    const auto it = m_members.constFind(key);
    if (it == m_members.cend() || m_text.at(it->begin) != '[')
        return true;
    const char *data = m_text.constData();
    const QVector<int> &elements = it->elements;
    for (int i = 0; i + 1 < elements.size(); i += 2) {
        if (!row(data + elements.at(i), data + elements.at(i + 1)))
            return false;
    }
    return true;
}

int ReplyReader::count(const QString &key) const
{
    const auto it = m_members.constFind(key);
    if (it == m_members.cend() || m_text.at(it->begin) != '[')
        return 0;
    return it->elements.size() / 2;
}
