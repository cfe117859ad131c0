#include "warningfocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

WarningFocus::WarningFocus(QWidget *warning, QPushButton *button)
    : QObject(warning)
    , m_warning(warning)
    , m_button(button)
{
}

void WarningFocus::hold(QWidget *warning, QPushButton *button)
{
    if (!warning || !button)
        return;
    // an application filter: the keys go to the widget that has the focus,
    // which may be any widget of the covered window; gone with the warning
    qApp->installEventFilter(new WarningFocus(warning, button));
    if (warning->isWindow())
        warning->activateWindow();
    button->setFocus(Qt::OtherFocusReason);
}

bool WarningFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_warning->isVisible() || widget->window() != m_warning->window())
        return false;
    const bool inside = widget == m_warning || m_warning->isAncestorOf(widget);
    if (type == QEvent::ShortcutOverride) {
        // no shortcut of the window fires under the warning: the key comes
        // as a key press, handled below
        event->accept();
        return true;
    }
    if (type == QEvent::KeyRelease)
        return !inside;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        m_warning->close();
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || !inside) {
        m_button->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}
