#include "focusreturn.h"

#include <QWidget>

namespace FocusReturn {

void giveBack(QWidget *closing, QWidget *before)
{
    if (!closing || closing->isWindow() || !before || before->window() != closing->window() || !before->isVisible()
        || !before->isEnabled())
        return;
    // the window's own focus: the keys come back to it with the window
    // even while another window is active
    QWidget *focus = closing->window()->focusWidget();
    if (!focus || focus == closing || closing->isAncestorOf(focus))
        before->setFocus(Qt::OtherFocusReason);
}

} // namespace FocusReturn
