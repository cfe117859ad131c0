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
// (`keepIn`), a list that changes is written there whole as the change is
// made, one file a list, and the next start takes it back; without a folder
// a new service starts from the sample again.
// Safe from any thread: the service answers on the fake service's thread.
class SampleRecords
{
public:
    using Match = std::function<bool(const QVariantMap &)>;
    using Edit = std::function<void(QVariantMap &)>;

    // Keeps the lists in `folder` from now on and takes back what an earlier
    // run kept there: a kept list stands in for the rows `hold` is first
    // given for it. Called before the first `hold`. When a kept file cannot
    // be read whole, every kept list is dropped and the run starts from the
    // sample (said on standard error), so no list mixes with an older one.
    // False when the folder cannot be made or a kept file was dropped.
    bool keepIn(const QString &folder);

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

    // Writes the list `name` to the kept folder, if there is one; under the
    // mutex.
    void keepLocked(const QString &name);
    QString fileOf(const QString &name) const;
    // The list a kept file holds and its name; false when the file is not
    // one whole kept list.
    static bool readKept(const QString &path, QString &name, List &list);

    mutable QMutex m_mutex;
    QHash<QString, List> m_lists;
    QString m_folder;
    QSet<QString> m_restored; // kept lists not yet held: their first hold keeps them
};

#endif // SAMPLERECORDS_H
