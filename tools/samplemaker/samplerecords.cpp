#include "samplerecords.h"

#include <QMutexLocker>

#include <algorithm>

void SampleRecords::hold(const QString &name, const QVariantList &rows, qint64 firstId, const QString &idKey)
{
    List list;
    list.rows = rows;
    list.idKey = idKey;
    list.next = firstId;
    for (const QVariant &row : rows) {
        const QVariant id = row.toMap().value(idKey);
        if (id.userType() == QMetaType::QString)
            list.textIds = true;
        list.next = qMax(list.next, id.toLongLong() + 1);
    }
    QMutexLocker lock(&m_mutex);
    m_lists.insert(name, list);
}

bool SampleRecords::holds(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_lists.contains(name);
}

QVariantList SampleRecords::rows(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_lists.value(name).rows;
}

QVariantList SampleRecords::rowsWhere(const QString &name, const Match &match) const
{
    QVariantList found;
    QMutexLocker lock(&m_mutex);
    for (const QVariant &row : m_lists.value(name).rows) {
        if (match(row.toMap()))
            found << row;
    }
    return found;
}

QVariantMap SampleRecords::find(const QString &name, const QString &value, const QString &key) const
{
    const QVariantList found = rowsWhere(name, where(value, key));
    return found.isEmpty() ? QVariantMap() : found.first().toMap();
}

qint64 SampleRecords::nextId(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    return m_lists[name].next++;
}

QString SampleRecords::add(const QString &name, QVariantMap row)
{
    QMutexLocker lock(&m_mutex);
    List &list = m_lists[name];
    const qint64 id = list.next++;
    row.insert(list.idKey, list.textIds ? QVariant(QString::number(id)) : QVariant(id));
    list.rows << row;
    return QString::number(id);
}

void SampleRecords::put(const QString &name, const QVariantMap &row)
{
    QMutexLocker lock(&m_mutex);
    List &list = m_lists[name];
    const QString id = row.value(list.idKey).toString();
    list.next = qMax(list.next, id.toLongLong() + 1);
    for (QVariant &held : list.rows) {
        if (held.toMap().value(list.idKey).toString() == id) {
            held = row;
            return;
        }
    }
    list.rows << row;
}

int SampleRecords::change(const QString &name, const Match &match, const Edit &edit)
{
    int changed = 0;
    QMutexLocker lock(&m_mutex);
    for (QVariant &held : m_lists[name].rows) {
        QVariantMap row = held.toMap();
        if (!match(row))
            continue;
        edit(row);
        held = row;
        ++changed;
    }
    return changed;
}

bool SampleRecords::set(const QString &name, const QString &id, const QVariantMap &values)
{
    QString key;
    {
        QMutexLocker lock(&m_mutex);
        key = m_lists.value(name).idKey;
    }
    return change(name, where(id, key), [&values](QVariantMap &row) {
               for (auto it = values.cbegin(); it != values.cend(); ++it)
                   row.insert(it.key(), it.value());
           }) > 0;
}

int SampleRecords::remove(const QString &name, const Match &match)
{
    QMutexLocker lock(&m_mutex);
    QVariantList &rows = m_lists[name].rows;
    const int before = rows.size();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&match](const QVariant &row) { return match(row.toMap()); }),
               rows.end());
    return before - rows.size();
}

SampleRecords::Match SampleRecords::whereIn(const QStringList &values, const QString &key)
{
    return [values, key](const QVariantMap &row) { return values.contains(row.value(key).toString()); };
}

SampleRecords::Match SampleRecords::where(const QString &value, const QString &key)
{
    return [value, key](const QVariantMap &row) { return !value.isEmpty() && row.value(key).toString() == value; };
}
