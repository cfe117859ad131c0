/*
 * Keeps at most one pending undo record and holds its targets alive: appendChange takes a
 * reference for each record, and the destructor gives it back.
 */
#include "changelist.h"

#include "drawbase.h"

namespace {
ChangeList *s_pending = nullptr;
} // namespace

ChangeList::~ChangeList()
{
    // Emptied before releasing, so a release that leads back here finds no records.
    const QList<ChangeRecord> records = m_records;
    m_records.clear();
    for (const ChangeRecord &record : records) {
        if (record.target)
            record.target->release();
    }
}

void appendChange(ChangeList *list, DrawBase *target, const QVariant &value)
{
    if (!list || !target)
        return;
    target->addRef();
    list->take(ChangeRecord{target, value});
}

bool beginUndoRecord()
{
    if (s_pending)
        return false;
    s_pending = new ChangeList;
    return true;
}

ChangeList *takeUndoRecord()
{
    // Ownership passes to the caller.
    ChangeList *record = s_pending;
    s_pending = nullptr;
    return record;
}

void discardUndoRecord()
{
    delete takeUndoRecord();
}

ChangeList *pendingUndoRecord()
{
    return s_pending;
}
