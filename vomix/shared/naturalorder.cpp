#include "naturalorder.h"

#include "pinyintable.h"

#include <QRegularExpression>

QStringList splitDigitRuns(const QString &text)
{
    static const QRegularExpression runs(QStringLiteral("([^0-9]+)|([0-9]+)"));
    QStringList result;
    QRegularExpressionMatchIterator it = runs.globalMatch(text);
    while (it.hasNext())
        result << it.next().captured(0);
    return result;
}

bool naturalLess(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return !b.isEmpty();
    if (b.isEmpty())
        return false;

    const QStringList runsA = splitDigitRuns(pinyinOf(a).toLower());
    const QStringList runsB = splitDigitRuns(pinyinOf(b).toLower());
    const int count = qMax(runsA.size(), runsB.size());
    for (int i = 0; i < count; ++i) {
        if (i >= runsA.size())
            return true;
        if (i >= runsB.size())
            return false;
        const QString &ra = runsA.at(i);
        const QString &rb = runsB.at(i);
        bool numberA = false;
        bool numberB = false;
        const qulonglong na = ra.toULongLong(&numberA);
        const qulonglong nb = rb.toULongLong(&numberB);
        if (numberA && numberB && na != nb)
            return na < nb;
        if (ra != rb)
            return ra < rb;
    }
    return false;
}

void sortNaturally(QStringList &list)
{
    // Neighbour exchanges keep equal names in their order.
    for (int end = list.size() - 1; end > 0; --end) {
        bool swapped = false;
        for (int i = 0; i < end; ++i) {
            if (naturalLess(list.at(i + 1), list.at(i))) {
                list.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
}
