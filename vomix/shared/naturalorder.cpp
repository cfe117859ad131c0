#include "naturalorder.h"

#include "pinyintable.h"

#include <algorithm>
#include <vector>

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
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
    const QStringList runs = splitDigitRuns(pinyinOf(name).toLower());
    m_runs.reserve(runs.size());
    for (const QString &text : runs) {
        Run run;
        run.text = text;
        // a run of digits too long for 64 bits compares as text
        run.number = text.toULongLong(&run.isNumber);
        m_runs.append(run);
    }
}

bool operator<(const NaturalKey &a, const NaturalKey &b)
{
    if (a.m_empty)
        return !b.m_empty;
    if (b.m_empty)
        return false;
    const int count = qMax(a.m_runs.size(), b.m_runs.size());
    for (int i = 0; i < count; ++i) {
        if (i >= a.m_runs.size())
            return true;
        if (i >= b.m_runs.size())
            return false;
        const NaturalKey::Run &ra = a.m_runs.at(i);
        const NaturalKey::Run &rb = b.m_runs.at(i);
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
