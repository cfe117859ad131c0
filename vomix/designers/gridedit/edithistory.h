#ifndef EDITHISTORY_H
#define EDITHISTORY_H

#include <QList>

class ChangeList;

// Undo and redo of the grid-bar editor. Each step is the list of states
// that one action was about to change; the current state is captured at
// the first undo after an action, so redo can come back to it. At most 20
// steps are kept.
//
// Every step describes one moment between two actions. An undo captures
// the undone step's values as they are now and adds them to the step
// after it, so a redo brings back everything that action changed, also
// when the steps touch different objects.
class EditHistory
{
public:
    EditHistory() = default;
    ~EditHistory();

    EditHistory(const EditHistory &) = delete;
    EditHistory &operator=(const EditHistory &) = delete;

    // Takes ownership of the list.
    void push(ChangeList *list);
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void clear();

    int count() const { return m_steps.size(); }

    static constexpr int MaxSteps = 20;

private:
    int undoIndex() const;
    static void apply(const ChangeList &step);
    static ChangeList *capture(const ChangeList &step);
    // Moves the records of `from` into `into`, dropping those that `into`
    // already holds for the same target and properties; deletes `from`.
    static void merge(ChangeList *into, ChangeList *from);

    QList<ChangeList *> m_steps;
    int m_undone = 0;
    bool m_fresh = true;
};

#endif // EDITHISTORY_H
