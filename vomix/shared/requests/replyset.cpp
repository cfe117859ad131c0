/*
 * Lays two load replies over each other and answers each lookup by member name. The lookups for a
 * single member go through owner(), which picks one reply, and that reply's reader does the work.
 * Lists are not merged: a member named in both is taken wholly from the second.
 */
#include "replyset.h"

#include <algorithm>

ReplySet::ReplySet(const QByteArray &first, const QByteArray &second)
    : m_first(first), m_second(second)
{
    // Only a null `second` counts as absent; an empty but non-null one must parse as an object and
    // so makes the set invalid.
    m_valid = m_first.isValid() && (second.isNull() || m_second.isValid());
}

const ReplyReader *ReplySet::owner(const QString &key) const
{
    if (m_second.contains(key))
        return &m_second;
    if (m_first.contains(key))
        return &m_first;
    return nullptr;
}

bool ReplySet::isEmpty() const
{
    return m_first.keys().isEmpty() && m_second.keys().isEmpty();
}

bool ReplySet::contains(const QString &key) const
{
    return owner(key) != nullptr;
}

QStringList ReplySet::keys() const
{
    QStringList names = m_first.keys() + m_second.keys();
    std::sort(names.begin(), names.end());
    // unique() drops only neighbouring duplicates, hence the sort first: a, b + b, c gives a, b,
    // c.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

QVariant ReplySet::value(const QString &key) const
{
    const ReplyReader *reply = owner(key);
    if (!reply)
        return QVariant();
    // Keeps value() in step with forEach() and count(), which find no elements in a non-list.
    if (reply == &m_second && !m_second.isList(key))
        return QVariantList();
    return reply->value(key);
}

bool ReplySet::forEach(const QString &key, const std::function<bool(const QVariant &)> &row) const
{
    const ReplyReader *reply = owner(key);
    return reply ? reply->forEach(key, row) : true;
}

bool ReplySet::forEachText(const QString &key, const std::function<bool(const char *, const char *)> &row) const
{
    const ReplyReader *reply = owner(key);
    return reply ? reply->forEachText(key, row) : true;
}

int ReplySet::count(const QString &key) const
{
    const ReplyReader *reply = owner(key);
    return reply ? reply->count(key) : 0;
}

QVariantMap ReplySet::members(const QStringList &keys) const
{
    QVariantMap out;
    for (const QString &key : keys) {
        // An absent name gets no entry, rather than a null one.
        if (contains(key))
            out.insert(key, value(key));
    }
    return out;
}

bool ReplySet::operator==(const ReplySet &other) const
{
    return m_valid == other.m_valid && m_first.text() == other.m_first.text()
            && m_second.text() == other.m_second.text();
}
