#ifndef SAMPLERECORDS_H
#define SAMPLERECORDS_H

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// The lists a sample run changes, by name: what a screen creates, renames,
// moves or deletes is kept here, so the next load reads it back. Each list
// gives out its own ids, counting up from above the largest it was filled
// with and never given twice, also after a delete. Kept in a folder
// (`keepIn`), every list a run has changed is written there in one file,
// whole, as a change is made (inside a `Change`, once at its end), and the
// next start takes them back: a write cut short leaves the last whole set,
// so a change of several lists is kept whole or not at all. Without a
// folder a new service starts from the sample again.
// Safe from any thread: the service answers on the fake service's thread.
class SampleRecords
{
public:
    using Match = std::function<bool(const QVariantMap &)>;
    using Edit = std::function<void(QVariantMap &)>;
    // Sees the names of the lists changed since the last write before each
    // write of the kept folder; false cuts the write there as a killed
    // service would: neither it nor any later one is made. For tests; it
    // runs under the records' lock, so it must not use them.
    using WriteGate = std::function<bool(const QStringList &changed)>;

    // One change that may touch several lists: what they change while it
    // lives is written to the kept folder together, at its end. Changes
    // nest; the outermost writes.
    class Change
    {
    public:
        explicit Change(SampleRecords &records);
        ~Change();
        Change(const Change &) = delete;
        Change &operator=(const Change &) = delete;

    private:
        SampleRecords &m_records;
    };

    // Keeps the lists in `folder` from now on and takes back what an earlier
    // run kept there: a kept list stands in for the rows `hold` is first
    // given for it. Called before the first `hold`. When the kept file
    // cannot be read whole, every kept list is dropped and the run starts
    // from the sample (said on standard error), so no list mixes with an
    // older one; the file is moved aside ("records.kept.damaged-<time>"),
    // never deleted. The one-file-a-list form of earlier runs is read once and
    // written again in the new form. False when the folder cannot be made
    // or kept lists were dropped.
    bool keepIn(const QString &folder);
    void setWriteGate(WriteGate gate);
    // Whether a write of the kept folder failed since the last call (and
    // clears it). A failed write takes the change back: the lists are as
    // the kept file holds them.
    bool takeWriteFailure();

    // Takes `rows` as the list `name`; its new ids start at `firstId` or
    // above the largest id of the rows, whichever is higher.
    void hold(const QString &name, const QVariantList &rows, qint64 firstId = 1, const QString &idKey = QStringLiteral("id"));
    bool holds(const QString &name) const;

    QVariantList rows(const QString &name) const;
    QVariantList rowsWhere(const QString &name, const Match &match) const;
    // The first row whose `key` is `value`; empty when none is.
    QVariantMap find(const QString &name, const QString &value, const QString &key = QStringLiteral("id")) const;

    // A fresh id of the list, for a record the caller keeps elsewhere.
    qint64 nextId(const QString &name);
    // Appends `row` under a fresh id, written as the list's ids are (text or
    // number); returns the id.
    QString add(const QString &name, QVariantMap row);
    // Appends `row` as it is (its id chosen by the caller), or puts it in the
    // place of the row with the same id.
    void put(const QString &name, const QVariantMap &row);
    // Runs `edit` on every row that matches; how many it ran on.
    int change(const QString &name, const Match &match, const Edit &edit);
    // Sets `values` on the row whose id is `id`; false when there is none.
    bool set(const QString &name, const QString &id, const QVariantMap &values);
    // Drops the rows that match; how many went.
    int remove(const QString &name, const Match &match);

    // Matches the rows whose `key` is one of `values` (compared as text).
    static Match whereIn(const QStringList &values, const QString &key = QStringLiteral("id"));
    static Match where(const QString &value, const QString &key = QStringLiteral("id"));

private:
    struct List
    {
        QVariantList rows;
        QString idKey = QStringLiteral("id");
        qint64 next = 1;
        bool textIds = false;
    };

    // Marks the list `name` changed and, outside a `Change`, writes the kept
    // lists; under the mutex.
    void keepLocked(const QString &name);
    // Writes every kept list to the folder's one file, if anything changed
    // since the last write; when the file cannot be written, puts the lists
    // back as they were before the change; under the mutex.
    void writeLocked();
    // Keeps the list `name` as it is before the first change since the last
    // write, so a failed write can put it back; under the mutex.
    void snapshotLocked(const QString &name);
    void dropSnapshotLocked();
    // The lists of the kept file; false when it is not one whole set.
    static bool readKept(const QString &path, QHash<QString, List> &lists);
    // The list of a file of the one-file-a-list form and its name.
    static bool readOldList(const QString &path, QString &name, List &list);

    mutable QMutex m_mutex;
    QHash<QString, List> m_lists;
    QString m_folder;
    QSet<QString> m_restored; // kept lists not yet held: their first hold keeps them
    QSet<QString> m_kept;     // the lists the kept file holds: the changed and the restored
    QSet<QString> m_changed;  // changed since the last write
    int m_changing = 0;       // `Change`s alive
    WriteGate m_gate;
    bool m_cut = false;       // the gate cut the writes
    // the lists as the kept file holds them, before the changes not yet written
    QHash<QString, List> m_before;
    QSet<QString> m_missingBefore;
    QSet<QString> m_keptBefore;
    bool m_snapshot = false;
    bool m_writeFailed = false;
};

#endif // SAMPLERECORDS_H
