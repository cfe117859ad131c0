#ifndef TABCYCLE_H
#define TABCYCLE_H

#include <QList>

class QWidget;

// Tab and Backtab kept inside a panel or dialog laid over its window: after
// the last of its controls comes its first, never a widget of the window
// beneath.
namespace TabCycle {

// The panel's controls Tab stops at, in the focus chain's order.
QList<QWidget *> stops(const QWidget *panel);
// Moves the focus to the next (or previous) stop of the panel, round from
// the last to the first; true, as the key is taken, even with no stop.
bool move(const QWidget *panel, bool next);

} // namespace TabCycle

#endif // TABCYCLE_H
