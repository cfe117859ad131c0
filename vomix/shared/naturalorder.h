#ifndef NATURALORDER_H
#define NATURALORDER_H

#include <QString>
#include <QStringList>

// Ordering of names in which "file 2" comes before "file 10" and Chinese
// names sort by their pinyin.

// The text cut into alternating runs of ASCII digits and of other characters.
QStringList splitDigitRuns(const QString &text);

// A strict ordering, usable as the comparison of a standard sort.
bool naturalLess(const QString &a, const QString &b);

// Stable in-place sort by naturalLess.
void sortNaturally(QStringList &list);

#endif // NATURALORDER_H
