#ifndef LOCALROWS_H
#define LOCALROWS_H

#include <QByteArray>
#include <QVariant>
#include <QVector>

class LocalRowReader;

// Rows read by a LocalRowReader, kept after its statement has ended as the
// bytes SQLite gave, all in one buffer. A value becomes the QVariant that
// Qt's SQLite driver gives only when it is asked for: thousands of rows are
// read for a list of which a page is seen.
class LocalRows
{
public:
    int rowCount() const { return m_rowStart.size(); }
    QVariant value(int row, int column) const;

private:
    friend class LocalRowReader;

    enum Tag : char { Null, Integer, Real, Latin1Text, Utf16Text, Blob };

    const char *field(int row, int column) const;

    QByteArray m_data;
    QVector<int> m_rowStart;
};

#endif // LOCALROWS_H
