#ifndef FOCUSRETURN_H
#define FOCUSRETURN_H

class QWidget;

// The keys given back when a dialog or panel laid inside its window closes.
namespace FocusReturn {

// Inside a window Qt hands the keys on to whatever follows `closing` in the
// window's chain (often the window's first button), or leaves them on its
// hidden controls, where no key does anything until a click: while they
// are still in `closing` or nowhere they go back to `before`, where they
// were when it opened, if it still shows, is on and lies in what `closing`
// lay over; else to the first control of what lay beneath it (its parent,
// or in a panel laid over the whole window the part under its middle). A
// window of its own leaves them alone.
void giveBack(QWidget *closing, QWidget *before);

// The first control Tab stops at in `page` that shows, leaving out `except`
// and what it holds; null where there is none.
QWidget *firstControl(QWidget *page, const QWidget *except = nullptr);

} // namespace FocusReturn

#endif // FOCUSRETURN_H
