#include "edithistory.h"

#include "changelist.h"
#include "drawbase.h"

#include <QSet>
#include <QVariantMap>

EditHistory::~EditHistory()
{
    clear();
}

void EditHistory::push(ChangeList *list)
{
    if (!list)
        return;
    if (list->isEmpty()) {
        delete list;
        return;
    }
    if (!m_fresh && m_undone == 0 && !m_steps.isEmpty()) {
        // Everything undone was redone: the newest step holds the state
        // before this action. The action's own records join it, or an
        // object the capture did not cover could never be undone.
        merge(m_steps.last(), list);
        m_fresh = true;
        return;
    }
    if (m_undone > 0) {
        // The step just applied describes the state shown now, which this
        // action's own record describes again: it goes with the undone ones,
        // or one undo would show the same state twice.
        for (int i = 0; i <= m_undone && !m_steps.isEmpty(); ++i)
            delete m_steps.takeLast();
    }
    m_undone = 0;
    m_steps.append(list);
    while (m_steps.size() > MaxSteps)
        delete m_steps.takeFirst();
    m_fresh = true;
}

int EditHistory::undoIndex() const
{
    return m_steps.size() - m_undone - 1 - (m_fresh ? 0 : 1);
}

void EditHistory::undo()
{
    const int index = undoIndex();
    if (index < 0 || index >= m_steps.size())
        return;
    // A capture needs the pending record; an edit still running owns it.
    if (pendingUndoRecord())
        return;
    ChangeList *now = capture(*m_steps.at(index));
    if (m_fresh)
        m_steps.append(now);
    else
        merge(m_steps.at(index + 1), now);
    apply(*m_steps.at(index));
    ++m_undone;
    m_fresh = false;
}

void EditHistory::redo()
{
    if (m_undone <= 0)
        return;
    const int index = m_steps.size() - m_undone;
    if (index < 0 || index >= m_steps.size())
        return;
    apply(*m_steps.at(index));
    --m_undone;
}

bool EditHistory::canUndo() const
{
    const int index = undoIndex();
    return index >= 0 && index < m_steps.size();
}

bool EditHistory::canRedo() const
{
    return m_undone > 0;
}

void EditHistory::clear()
{
    const QList<ChangeList *> steps = m_steps;
    m_steps.clear();
    qDeleteAll(steps);
    m_undone = 0;
    m_fresh = true;
}

void EditHistory::apply(const ChangeList &step)
{
    for (int i = step.size() - 1; i >= 0; --i)
        step.at(i).target->restoreState(step.at(i).value);
}

ChangeList *EditHistory::capture(const ChangeList &step)
{
    beginUndoRecord();
    for (const ChangeRecord &record : step.records())
        record.target->recordInverse(record.value);
    ChangeList *list = takeUndoRecord();
    return list ? list : new ChangeList;
}

namespace {

bool sameProperties(const ChangeRecord &a, const ChangeRecord &b)
{
    if (a.target != b.target)
        return false;
    if (a.value.type() != QVariant::Map || b.value.type() != QVariant::Map)
        return a.value.type() == b.value.type();
    return a.value.toMap().keys() == b.value.toMap().keys();
}

} // namespace

void EditHistory::merge(ChangeList *into, ChangeList *from)
{
    for (const ChangeRecord &record : from->records()) {
        bool known = false;
        for (const ChangeRecord &held : into->records())
            known = known || sameProperties(held, record);
        if (!known)
            appendChange(into, record.target, record.value);
    }
    delete from;
}
