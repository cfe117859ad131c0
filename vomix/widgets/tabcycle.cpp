/*
 * Finds where Tab or Backtab goes inside one panel. The stops are gathered afresh on each move, so
 * controls since hidden or disabled drop out. The search starts from the stop that is, or
 * contains, the focused widget.
 */
#include "tabcycle.h"

#include <QApplication>
#include <QWidget>

namespace TabCycle {

QList<QWidget *> stops(const QWidget *panel)
{
    QList<QWidget *> found;
    for (QWidget *w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        if (panel->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && w->isEnabled() && w->isVisibleTo(panel))
            found.append(w);
    }
    return found;
}

bool move(const QWidget *panel, bool next)
{
    const QList<QWidget *> all = stops(panel);
    if (all.isEmpty())
        return true;
    const QWidget *current = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < all.size() && at < 0; ++i) {
        if (all.at(i) == current || all.at(i)->isAncestorOf(current))
            at = i;
    }
    const int count = all.size();
    // Going back adds count - 1 to avoid a negative remainder: from 0 of 4 it reaches 3.
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    all.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace TabCycle
