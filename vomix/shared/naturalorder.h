#ifndef NATURALORDER_H
#define NATURALORDER_H

#include <QString>
#include <QStringList>
#include <QVector>

// Ordering of names in which "file 2" comes before "file 10" and Chinese
// names sort by their pinyin.

// The text cut into alternating runs of ASCII digits and of other characters.
QStringList splitDigitRuns(const QString &text);

// A name made ready for comparing: its pinyin cut into runs, numbers read.
// Building it costs most of a comparison, so a sort builds one per name.
class NaturalKey
{
public:
    NaturalKey() = default;
    explicit NaturalKey(const QString &name);

    friend bool operator<(const NaturalKey &a, const NaturalKey &b);

private:
    struct Run
    {
        QString text;
        qulonglong number = 0;
        bool isNumber = false;
    };
    QVector<Run> m_runs;
    bool m_empty = true;
};

// A strict ordering, usable as the comparison of a standard sort.
bool naturalLess(const QString &a, const QString &b);

// Stable in-place sort by naturalLess.
void sortNaturally(QStringList &list);

#endif // NATURALORDER_H
