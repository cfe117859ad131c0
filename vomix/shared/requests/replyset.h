#ifndef REPLYSET_H
#define REPLYSET_H

#include "replyreader.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The account's full data set as the texts of the two load replies, read a
// member at a time: the members of the first reply, and over them each
// member of the second, where only a list counts (anything else reads as an
// empty list). Nothing is parsed until a member is asked for, and a list
// hands out its rows one by one, so the set never becomes one tree in
// memory. Copies share the texts; a set is read from any thread.
class ReplySet
{
public:
    // The empty set: what a failed load hands on.
    ReplySet() = default;
    explicit ReplySet(const QByteArray &first, const QByteArray &second = QByteArray());

    // Both replies are well-formed objects (an absent second one counts).
    bool isValid() const { return m_valid; }
    bool isEmpty() const;
    bool contains(const QString &key) const;
    // The names of the members of both replies, sorted.
    QStringList keys() const;

    // The member's value, read whole; null when absent.
    QVariant value(const QString &key) const;
    // Each element of a list member in order; false when `row` stopped.
    bool forEach(const QString &key, const std::function<bool(const QVariant &)> &row) const;
    // As forEach, with each element's text (see ReplyReader::forEachText).
    bool forEachText(const QString &key, const std::function<bool(const char *, const char *)> &row) const;
    // The number of elements of a list member; nothing is parsed.
    int count(const QString &key) const;
    // The members named, read once, for a reader that wants a few of them.
    QVariantMap members(const QStringList &keys) const;

    bool operator==(const ReplySet &other) const;
    bool operator!=(const ReplySet &other) const { return !(*this == other); }

private:
    // The reply a member is read from: the second one when it names it.
    const ReplyReader *owner(const QString &key) const;

    ReplyReader m_first;
    ReplyReader m_second;
    bool m_valid = false;
};

Q_DECLARE_METATYPE(ReplySet)

#endif // REPLYSET_H
