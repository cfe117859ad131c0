#ifndef NATURALORDER_H
#define NATURALORDER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Ordering of names in which "file 2" comes before "file 10" and Chinese
// names sort by their pinyin.

// The text cut into alternating runs of ASCII digits and of other characters.
QStringList splitDigitRuns(const QString &text);

// A name made ready for comparing. Building it costs most of a comparison,
// so a sort builds one per name. The key is one byte string whose plain
// byte order is the natural order: a sort compares keys with memcmp.
class NaturalKey
{
public:
    NaturalKey() = default;
    explicit NaturalKey(const QString &name);

    // False for the rare name with a run of digits past 64 bits (or with a
    // spelling outside Latin-1, which the pinyin step does not make today):
    // such keys compare run by run, as their bytes cannot say.
    bool isFlat() const { return m_flat; }
    // For flat keys: a before b exactly when bytes(a) sorts before bytes(b).
    const QByteArray &bytes() const { return m_bytes; }

    friend bool operator<(const NaturalKey &a, const NaturalKey &b)
    {
        if (a.m_flat && b.m_flat)
            return lessBytes(a.m_bytes, b.m_bytes);
        return lessByRuns(a, b);
    }

    static bool lessBytes(const QByteArray &a, const QByteArray &b)
    {
        return lessBytes(a.constData(), a.size(), b.constData(), b.size());
    }
    // The same on bytes held elsewhere, for sorts that keep only pointers.
    static bool lessBytes(const char *a, int aSize, const char *b, int bSize);

private:
    static bool lessByRuns(const NaturalKey &a, const NaturalKey &b);

    QByteArray m_bytes;
    // the lower-case pinyin the runs come from, for keys that are not flat
    QString m_spelling;
    bool m_empty = true;
    bool m_flat = true;
};

// A strict ordering, usable as the comparison of a standard sort.
bool naturalLess(const QString &a, const QString &b);

// Stable in-place sort by naturalLess.
void sortNaturally(QStringList &list);

#endif // NATURALORDER_H
