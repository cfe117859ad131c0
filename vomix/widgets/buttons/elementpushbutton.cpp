/*
 * Replaces QPushButton's own focus-out handling with a signal.
 */
#include "elementpushbutton.h"

ElementPushButton::ElementPushButton(QWidget *parent)
    : QPushButton(parent)
{
}

void ElementPushButton::focusOutEvent(QFocusEvent *)
{
    emit focusOut();
}
