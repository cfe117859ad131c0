#include "samplerecords.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {

// A kept list's file: this mark, the format, the list's data stream and
// its hash, so that a file cut short or written over reads as no list.
const char kListMark[] = "VXSR";
const quint32 kListFormat = 1;
const QLatin1String kListSuffix(".list");

} // namespace

bool SampleRecords::keepIn(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.mkpath(QStringLiteral("."))) {
        qWarning("samplemaker: cannot keep records in %s", qPrintable(folder));
        return false;
    }
    // what a write cut short left beside the file it was to replace
    for (const QString &left : dir.entryList({ QStringLiteral("*.list.*") }, QDir::Files))
        dir.remove(left);

    QHash<QString, List> kept;
    QString damaged;
    const QStringList files = dir.entryList({ QLatin1String("*") + kListSuffix }, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        QString name;
        List list;
        if (!readKept(dir.filePath(file), name, list) || kept.contains(name)) {
            damaged = file;
            break;
        }
        kept.insert(name, list);
    }
    if (!damaged.isEmpty()) {
        qWarning("samplemaker: the kept records in %s cannot be read (%s): the run starts from the sample again",
                 qPrintable(dir.absolutePath()), qPrintable(damaged));
        for (const QString &file : files)
            dir.remove(file);
        kept.clear();
    }

    QMutexLocker lock(&m_mutex);
    m_folder = dir.absolutePath();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        m_lists.insert(it.key(), it.value());
        m_restored.insert(it.key());
    }
    return damaged.isEmpty();
}

QString SampleRecords::fileOf(const QString &name) const
{
    return m_folder + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name)) + kListSuffix;
}

void SampleRecords::keepLocked(const QString &name)
{
    if (m_folder.isEmpty())
        return;
    const List &list = m_lists[name];
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << name << list.idKey << list.next << list.textIds << list.rows;
    }
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out.writeRawData(kListMark, 4);
        out << kListFormat << payload << QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }
    // a new file renamed into place: a write cut short leaves the last whole one
    QSaveFile file(fileOf(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qWarning("samplemaker: cannot keep the list %s in %s: %s", qPrintable(name), qPrintable(file.fileName()),
                 qPrintable(file.errorString()));
}

bool SampleRecords::readKept(const QString &path, QString &name, List &list)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_15);
    char mark[4];
    quint32 format = 0;
    QByteArray payload;
    QByteArray hash;
    if (in.readRawData(mark, 4) != 4 || std::memcmp(mark, kListMark, 4) != 0)
        return false;
    in >> format >> payload >> hash;
    if (in.status() != QDataStream::Ok || !in.atEnd() || format != kListFormat
        || hash != QCryptographicHash::hash(payload, QCryptographicHash::Sha1))
        return false;
    QDataStream rows(payload);
    rows.setVersion(QDataStream::Qt_5_15);
    rows >> name >> list.idKey >> list.next >> list.textIds >> list.rows;
    return rows.status() == QDataStream::Ok && rows.atEnd() && !name.isEmpty();
}

void SampleRecords::hold(const QString &name, const QVariantList &rows, qint64 firstId, const QString &idKey)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_restored.remove(name)) {
            // what the last run left stands, its ids counting on
            List &kept = m_lists[name];
            kept.next = qMax(kept.next, firstId);
            return;
        }
    }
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
    // held again while the run goes on: the new rows are what is kept
    if (!m_folder.isEmpty() && QFile::exists(fileOf(name)))
        keepLocked(name);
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
    const qint64 id = m_lists[name].next++;
    keepLocked(name);
    return id;
}

QString SampleRecords::add(const QString &name, QVariantMap row)
{
    QMutexLocker lock(&m_mutex);
    List &list = m_lists[name];
    const qint64 id = list.next++;
    row.insert(list.idKey, list.textIds ? QVariant(QString::number(id)) : QVariant(id));
    list.rows << row;
    keepLocked(name);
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
            keepLocked(name);
            return;
        }
    }
    list.rows << row;
    keepLocked(name);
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
    if (changed > 0)
        keepLocked(name);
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
    const int removed = before - rows.size();
    if (removed > 0)
        keepLocked(name);
    return removed;
}

SampleRecords::Match SampleRecords::whereIn(const QStringList &values, const QString &key)
{
    return [values, key](const QVariantMap &row) { return values.contains(row.value(key).toString()); };
}

SampleRecords::Match SampleRecords::where(const QString &value, const QString &key)
{
    return [value, key](const QVariantMap &row) { return !value.isEmpty() && row.value(key).toString() == value; };
}
