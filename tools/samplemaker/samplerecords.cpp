#include "samplerecords.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// The kept file: this mark, the format, the data stream of every kept list
// and its hash, so that a file cut short or written over reads as no set.
const char kSetMark[] = "VXSK";
const quint32 kSetFormat = 1;
const QLatin1String kSetFile("records.kept");
// A file of the one-file-a-list form of earlier runs: the same frame around
// one list.
const char kListMark[] = "VXSR";
const quint32 kListFormat = 1;
const QLatin1String kListSuffix(".list");
// A kept file that cannot be read is moved aside under its name, this mark
// and the time, for whoever wants to look at it.
const QLatin1String kDamagedMark(".damaged-");

// Renames `name` of `dir` aside; its new name, or empty when it could not
// be moved.
QString moveAside(QDir &dir, const QString &name)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = name + kDamagedMark + stamp;
    for (int n = 2; dir.exists(aside); ++n)
        aside = name + kDamagedMark + stamp + QLatin1Char('-') + QString::number(n);
    return dir.rename(name, aside) ? aside : QString();
}

// The framed payload of `path` under `mark` and `format`; false when the
// file is not one whole frame.
bool readFrame(const QString &path, const char *mark, quint32 format, QByteArray &payload)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_15);
    char read[4];
    quint32 readFormat = 0;
    QByteArray hash;
    if (in.readRawData(read, 4) != 4 || std::memcmp(read, mark, 4) != 0)
        return false;
    in >> readFormat >> payload >> hash;
    return in.status() == QDataStream::Ok && in.atEnd() && readFormat == format
            && hash == QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
}

} // namespace

SampleRecords::Change::Change(SampleRecords &records)
    : m_records(records)
{
    QMutexLocker lock(&m_records.m_mutex);
    ++m_records.m_changing;
}

SampleRecords::Change::~Change()
{
    QMutexLocker lock(&m_records.m_mutex);
    if (--m_records.m_changing == 0)
        m_records.writeLocked();
}

void SampleRecords::setWriteGate(WriteGate gate)
{
    QMutexLocker lock(&m_mutex);
    m_gate = std::move(gate);
}

bool SampleRecords::keepIn(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.mkpath(QStringLiteral("."))) {
        qWarning("samplemaker: cannot keep records in %s", qPrintable(folder));
        return false;
    }
    // what a write cut short left beside the file it was to replace (a file
    // moved aside stays)
    for (const QString &left : dir.entryList({ kSetFile + QStringLiteral(".*"), QStringLiteral("*.list.*") }, QDir::Files)) {
        if (!left.contains(kDamagedMark))
            dir.remove(left);
    }

    QHash<QString, List> kept;
    QString damaged;
    const QStringList oldFiles = dir.entryList({ QLatin1String("*") + kListSuffix }, QDir::Files, QDir::Name);
    const bool oldForm = !dir.exists(kSetFile) && !oldFiles.isEmpty();
    if (dir.exists(kSetFile)) {
        if (!readKept(dir.filePath(kSetFile), kept))
            damaged = kSetFile;
    } else {
        for (const QString &file : oldFiles) {
            QString name;
            List list;
            if (!readOldList(dir.filePath(file), name, list) || kept.contains(name)) {
                damaged = file;
                break;
            }
            kept.insert(name, list);
        }
    }
    if (!damaged.isEmpty()) {
        // never deleted: moved aside, and a file that cannot even be moved
        // is left where it is, written over by the next change
        const QString aside = moveAside(dir, damaged);
        qWarning("samplemaker: the kept records in %s cannot be read (%s, %s): the run starts from the sample again",
                 qPrintable(dir.absolutePath()), qPrintable(damaged),
                 aside.isEmpty() ? "left in place" : qPrintable(QStringLiteral("kept aside as ") + aside));
        kept.clear();
    }

    QMutexLocker lock(&m_mutex);
    m_folder = dir.absolutePath();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        m_lists.insert(it.key(), it.value());
        m_restored.insert(it.key());
        m_kept.insert(it.key());
    }
    // the earlier form once more in the new one; its files go only after
    // that is whole, and a kept file makes any left over stale
    if (oldForm && damaged.isEmpty()) {
        m_changed = m_kept;
        writeLocked();
    }
    if (!damaged.isEmpty()) {
        for (const QString &file : oldFiles) {
            if (dir.exists(file))
                moveAside(dir, file);
        }
    } else if (dir.exists(kSetFile)) {
        for (const QString &file : oldFiles)
            dir.remove(file);
    }
    return damaged.isEmpty();
}

void SampleRecords::keepLocked(const QString &name)
{
    if (m_folder.isEmpty())
        return;
    m_kept.insert(name);
    m_changed.insert(name);
    if (m_changing == 0)
        writeLocked();
}

void SampleRecords::snapshotLocked(const QString &name)
{
    if (m_folder.isEmpty())
        return;
    if (!m_snapshot) {
        m_snapshot = true;
        m_keptBefore = m_kept;
    }
    if (m_before.contains(name) || m_missingBefore.contains(name))
        return;
    if (m_lists.contains(name))
        m_before.insert(name, m_lists.value(name));
    else
        m_missingBefore.insert(name);
}

void SampleRecords::dropSnapshotLocked()
{
    m_snapshot = false;
    m_before.clear();
    m_missingBefore.clear();
    m_keptBefore.clear();
}

bool SampleRecords::takeWriteFailure()
{
    QMutexLocker lock(&m_mutex);
    const bool failed = m_writeFailed;
    m_writeFailed = false;
    return failed;
}

void SampleRecords::writeLocked()
{
    if (m_folder.isEmpty())
        return;
    if (m_changed.isEmpty()) {
        dropSnapshotLocked();
        return;
    }
    QStringList changed(m_changed.cbegin(), m_changed.cend());
    changed.sort();
    if (m_cut || (m_gate && !m_gate(changed))) {
        // as a killed service: nothing more is written, nothing answered
        m_cut = true;
        m_changed.clear();
        dropSnapshotLocked();
        return;
    }
    QStringList names(m_kept.cbegin(), m_kept.cend());
    names.sort();
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << quint32(names.size());
        for (const QString &name : qAsConst(names)) {
            const List &list = m_lists[name];
            out << name << list.idKey << list.next << list.textIds << list.rows;
        }
    }
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out.writeRawData(kSetMark, 4);
        out << kSetFormat << payload << QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }
    // a new file renamed into place: a write cut short leaves the last whole set
    QSaveFile file(m_folder + QLatin1Char('/') + kSetFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // a change that is not kept is no change: the lists go back to
        // what the file holds, and the change is answered as failed
        qWarning("samplemaker: cannot keep the records in %s (%s): the change is not made",
                 qPrintable(file.fileName()), qPrintable(file.errorString()));
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it)
            m_lists.insert(it.key(), it.value());
        for (const QString &name : qAsConst(m_missingBefore))
            m_lists.remove(name);
        m_kept = m_keptBefore;
        m_changed.clear();
        dropSnapshotLocked();
        m_writeFailed = true;
        return;
    }
    m_changed.clear();
    dropSnapshotLocked();
}

bool SampleRecords::readKept(const QString &path, QHash<QString, List> &lists)
{
    QByteArray payload;
    if (!readFrame(path, kSetMark, kSetFormat, payload))
        return false;
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        List list;
        in >> name >> list.idKey >> list.next >> list.textIds >> list.rows;
        if (name.isEmpty() || lists.contains(name))
            return false;
        lists.insert(name, list);
    }
    return in.status() == QDataStream::Ok && in.atEnd() && quint32(lists.size()) == count;
}

bool SampleRecords::readOldList(const QString &path, QString &name, List &list)
{
    QByteArray payload;
    if (!readFrame(path, kListMark, kListFormat, payload))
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
    if (m_kept.contains(name))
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
    snapshotLocked(name);
    const qint64 id = m_lists[name].next++;
    keepLocked(name);
    return id;
}

QString SampleRecords::add(const QString &name, QVariantMap row)
{
    QMutexLocker lock(&m_mutex);
    snapshotLocked(name);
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
    snapshotLocked(name);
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
    snapshotLocked(name);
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
    snapshotLocked(name);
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
