#ifndef CHANGELIST_H
#define CHANGELIST_H

#include <QList>
#include <QVariant>

class DrawBase;

// One recorded state of one object: the target holds a reference for as
// long as the record lives.
struct ChangeRecord
{
    DrawBase *target = nullptr;
    QVariant value;
};

// The states one editing action is about to change, in the order they were
// recorded. Deleting the list releases every record's target once.
class ChangeList
{
public:
    ChangeList() = default;
    ~ChangeList();

    ChangeList(const ChangeList &) = delete;
    ChangeList &operator=(const ChangeList &) = delete;

    bool isEmpty() const { return m_records.isEmpty(); }
    int size() const { return m_records.size(); }
    const ChangeRecord &at(int i) const { return m_records.at(i); }
    const QList<ChangeRecord> &records() const { return m_records; }

    // Takes over the record together with its reference.
    void take(const ChangeRecord &record) { m_records.append(record); }

private:
    QList<ChangeRecord> m_records;
};

// Appends {target, value} to the list and takes a reference on the target.
void appendChange(ChangeList *list, DrawBase *target, const QVariant &value);

// The one record that editing operations write old values into while an
// edit is in progress. Does not nest: a second begin keeps the first record.
bool beginUndoRecord();
// The pending record, handed to the caller; none is pending afterwards.
ChangeList *takeUndoRecord();
void discardUndoRecord();
// The pending record, null when no edit is in progress.
ChangeList *pendingUndoRecord();

#endif // CHANGELIST_H
