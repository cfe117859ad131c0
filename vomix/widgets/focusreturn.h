#ifndef FOCUSRETURN_H
#define FOCUSRETURN_H

class QWidget;

// The keys given back when a dialog or panel laid inside its window closes.
namespace FocusReturn {

// Inside a window Qt hands the keys on to whatever follows `closing` in the
// window's chain, or leaves them on its hidden controls, where no key does
// anything until a click: they go back to `before`, where they were when it
// opened, while they are still in `closing` or nowhere. A window of its own
// leaves them alone, as does a `before` gone, hidden, off or in another
// window.
void giveBack(QWidget *closing, QWidget *before);

} // namespace FocusReturn

#endif // FOCUSRETURN_H
