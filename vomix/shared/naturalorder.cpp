#include "naturalorder.h"

#include "pinyintable.h"

#include <QVector>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool isAsciiDigit(ushort c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiDigit(QChar c)
{
    return isAsciiDigit(c.unicode());
}

// Layout of the bytes: 0x01 for a name that is not empty, then per run
// - a text run: each character u as u + 1 (254 and 255 as 0xff 0x01 and
//   0xff 0x02), then 0; so a run that is a prefix of another sorts first;
// - a digit run: the byte of '0' + 1 (where a digit would stand against a
//   text run, which starts with no digit), the number's length in bytes
//   and its bytes high first, then the digits themselves (the text decides
//   between "01" and "1") and 0.
const char kNameMark = 0x01;
const char kNumberMark = '0' + 1;

void appendTextUnit(QByteArray &out, ushort unit)
{
    if (unit < 254) {
        out.append(char(unit + 1));
    } else {
        out.append(char(0xff));
        out.append(char(unit - 253));
    }
}

// The digits as a number, false past 64 bits.
bool readNumber(const ushort *digits, int count, qulonglong &value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        const qulonglong digit = digits[i] - '0';
        if (value > (~0ULL - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

// The lower-case pinyin back from the bytes of a flat key.
QString spellingOf(const QByteArray &bytes)
{
    QString text;
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const int n = bytes.size();
    int i = 1; // past the name mark
    while (i < n) {
        if (b[i] == uchar(kNumberMark)) {
            i += 2 + b[i + 1];
            while (b[i] != 0)
                text.append(QLatin1Char(char(b[i++])));
        } else {
            while (b[i] != 0) {
                if (b[i] == 0xff) {
                    text.append(QChar(ushort(b[i + 1] + 253)));
                    i += 2;
                } else {
                    text.append(QChar(ushort(b[i] - 1)));
                    ++i;
                }
            }
        }
        ++i; // the run's closing 0
    }
    return text;
}

struct Run
{
    QString text;
    qulonglong number = 0;
    bool isNumber = false;
};

QVector<Run> runsOf(const QString &spelling)
{
    const QStringList texts = splitDigitRuns(spelling);
    QVector<Run> runs;
    runs.reserve(texts.size());
    for (const QString &text : texts) {
        Run run;
        run.text = text;
        // a run of digits too long for 64 bits compares as text
        run.number = text.toULongLong(&run.isNumber);
        runs.append(run);
    }
    return runs;
}

} // namespace

QStringList splitDigitRuns(const QString &text)
{
    QStringList result;
    int start = 0;
    for (int i = 1; i <= text.size(); ++i) {
        if (i == text.size() || isAsciiDigit(text.at(i)) != isAsciiDigit(text.at(start))) {
            result << text.mid(start, i - start);
            start = i;
        }
    }
    return result;
}

NaturalKey::NaturalKey(const QString &name)
    : m_empty(name.isEmpty())
{
    if (m_empty)
        return;
    const QString spelling = pinyinOf(name).toLower();
    const ushort *s = spelling.utf16();
    const int n = spelling.size();
    m_bytes.reserve(n + 16);
    m_bytes.append(kNameMark);
    bool flat = true;
    int i = 0;
    while (i < n && flat) {
        const int start = i;
        if (isAsciiDigit(s[i])) {
            while (i < n && isAsciiDigit(s[i]))
                ++i;
            qulonglong value = 0;
            if (!readNumber(s + start, i - start, value)) {
                flat = false;
                break;
            }
            uchar high[8];
            int length = 0;
            for (; value != 0; value >>= 8)
                high[length++] = uchar(value & 0xff);
            m_bytes.append(kNumberMark);
            m_bytes.append(char(length));
            while (length > 0)
                m_bytes.append(char(high[--length]));
            for (int k = start; k < i; ++k)
                m_bytes.append(char(s[k]));
        } else {
            for (; i < n && !isAsciiDigit(s[i]) && flat; ++i) {
                if (s[i] > 0xff)
                    flat = false; // past Latin-1
                else
                    appendTextUnit(m_bytes, s[i]);
            }
        }
        m_bytes.append('\0');
    }
    if (!flat) {
        m_flat = false;
        m_bytes.clear();
        m_spelling = spelling;
    }
}

bool NaturalKey::lessBytes(const char *a, int aSize, const char *b, int bSize)
{
    const int order = std::memcmp(a, b, size_t(qMin(aSize, bSize)));
    return order < 0 || (order == 0 && aSize < bSize);
}

bool NaturalKey::lessByRuns(const NaturalKey &a, const NaturalKey &b)
{
    if (a.m_empty)
        return !b.m_empty;
    if (b.m_empty)
        return false;
    const QVector<Run> runsA = runsOf(a.m_flat ? spellingOf(a.m_bytes) : a.m_spelling);
    const QVector<Run> runsB = runsOf(b.m_flat ? spellingOf(b.m_bytes) : b.m_spelling);
    const int count = qMax(runsA.size(), runsB.size());
    for (int i = 0; i < count; ++i) {
        if (i >= runsA.size())
            return true;
        if (i >= runsB.size())
            return false;
        const Run &ra = runsA.at(i);
        const Run &rb = runsB.at(i);
        if (ra.isNumber && rb.isNumber && ra.number != rb.number)
            return ra.number < rb.number;
        if (ra.text != rb.text)
            return ra.text < rb.text;
    }
    return false;
}

bool naturalLess(const QString &a, const QString &b)
{
    return NaturalKey(a) < NaturalKey(b);
}

void sortNaturally(QStringList &list)
{
    std::vector<std::pair<NaturalKey, QString>> keyed;
    keyed.reserve(size_t(list.size()));
    for (const QString &name : qAsConst(list))
        keyed.emplace_back(NaturalKey(name), name);
    // equal names keep their order
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (int i = 0; i < list.size(); ++i)
        list[i] = keyed.at(size_t(i)).second;
}
