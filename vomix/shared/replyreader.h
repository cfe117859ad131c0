#ifndef REPLYREADER_H
#define REPLYREADER_H

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

// The members of a JSON object reply (UTF-8), read one at a time: a first
// pass only finds where each member's value lies, and a list member hands
// out its elements one by one. Values are read by the program's JSON reader,
// so each one is exactly what parsing the whole reply would give; a big
// reply never becomes one tree in memory.
class ReplyReader
{
public:
    explicit ReplyReader(const QByteArray &utf8 = QByteArray());

    // False when the reply is not one well-formed object.
    bool isValid() const { return m_valid; }
    bool contains(const QString &key) const { return m_members.contains(key); }

    // The member's value, read whole; null when absent.
    QVariant value(const QString &key) const;

    // Calls `row` with each element of the member, in order, when it is a
    // list (nothing otherwise). Stops, returning false, when `row` does.
    bool forEach(const QString &key, const std::function<bool(const QVariant &)> &row) const;

    // The number of elements of a list member, 0 otherwise; nothing is read.
    int count(const QString &key) const;

private:
    bool skipValue(int &pos) const;
    bool skipString(int &pos) const;
    void skipBlanks(int &pos) const;
    QVariant read(int begin, int end) const;

    QByteArray m_text;
    bool m_valid = false;
    // value of each member: [begin, end) in m_text; a repeated key keeps its last
    QHash<QString, QPair<int, int>> m_members;
};

#endif // REPLYREADER_H
