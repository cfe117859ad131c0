#include "focusreturn.h"

#include <QWidget>

namespace FocusReturn {

namespace {

bool takesKeys(const QWidget *widget)
{
    return !widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisible()
           && widget->isEnabled();
}

bool within(const QWidget *widget, const QWidget *outer)
{
    return outer && (widget == outer || outer->isAncestorOf(widget));
}

// What lay beneath a panel that covered its window's contents: the
// smallest widget under its middle that holds a control.
QWidget *controlBeneath(QWidget *closing)
{
    QWidget *window = closing->window();
    QWidget *parent = closing->parentWidget();
    const QPoint middle = parent->mapTo(window, closing->geometry().center());
    for (QWidget *w = window->childAt(middle); w && w != window; w = w->parentWidget()) {
        if (within(w, closing))
            return nullptr;
        if (QWidget *control = firstControl(w, closing))
            return control;
    }
    return nullptr;
}

} // namespace

QWidget *firstControl(QWidget *page, const QWidget *except)
{
    if (!page || !page->isVisible())
        return nullptr;
    if (takesKeys(page))
        return page;
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && takesKeys(w) && !within(w, except))
            return w;
    }
    return nullptr;
}

void giveBack(QWidget *closing, QWidget *before)
{
    if (!closing || closing->isWindow() || !closing->parentWidget())
        return;
    QWidget *window = closing->window();
    // the whole window going takes its keys along
    if (!window->isVisible())
        return;
    // the window's own focus: the keys come back to it with the window
    // even while another window is active
    QWidget *focus = window->focusWidget();
    if (focus && focus != closing && !closing->isAncestorOf(focus))
        return;
    QWidget *parent = closing->parentWidget();
    // what lay beneath goes with it: Qt's own choice stands
    if (!parent->isVisible())
        return;
    const bool parentIsPage = parent != window;
    if (before && before->window() == window && before->isVisible() && before->isEnabled() && !within(before, closing)
        && (!parentIsPage || parent->isAncestorOf(before))) {
        before->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *beneath = parentIsPage ? firstControl(parent, closing) : nullptr;
    if (!beneath)
        beneath = controlBeneath(closing);
    if (beneath)
        beneath->setFocus(Qt::OtherFocusReason);
}

} // namespace FocusReturn
