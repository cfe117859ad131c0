#include "overlayfocus.h"

#include "focusreturn.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

OverlayFocus::OverlayFocus(QWidget *overlay)
    : QObject(overlay)
    , m_overlay(overlay)
{
    overlay->installEventFilter(this);
}

OverlayFocus *OverlayFocus::install(QWidget *overlay)
{
    if (!overlay)
        return nullptr;
    if (auto *installed = overlay->findChild<OverlayFocus *>(QString(), Qt::FindDirectChildrenOnly))
        return installed;
    return new OverlayFocus(overlay);
}

bool OverlayFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_overlay && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            shown();
        else if (event->type() == QEvent::Hide)
            hidden();
    }
    return QObject::eventFilter(watched, event);
}

void OverlayFocus::shown()
{
    // taken before the overlay takes the keys for itself
    QWidget *window = m_overlay->window();
    QWidget *active = QApplication::activeWindow();
    if (active && active != window && active->isVisible()) {
        // asked for from another window of ours
        m_beforeWindow = active;
        m_before = QApplication::focusWidget();
    } else {
        // the window's own focus, also while no window of ours is active
        // or the active one is on its way out
        m_beforeWindow = nullptr;
        m_before = m_overlay->isWindow() ? nullptr : window->focusWidget();
    }
    if (m_before && (m_before == m_overlay || m_overlay->isAncestorOf(m_before)))
        m_before = nullptr;
}

void OverlayFocus::hidden()
{
    const QPointer<QWidget> before = m_before;
    const QPointer<QWidget> beforeWindow = m_beforeWindow;
    m_before = nullptr;
    m_beforeWindow = nullptr;
    QWidget *window = m_overlay->window();
    QWidget *focus = window->focusWidget();
    const bool keysInside = !focus || focus == m_overlay || m_overlay->isAncestorOf(focus);
    // opened from another window of ours that still shows: the keys go back there
    if (beforeWindow && beforeWindow != window && beforeWindow->isVisible() && !beforeWindow->isMinimized()
        && keysInside && (!QApplication::activeWindow() || QApplication::activeWindow() == window)) {
        // nor do they wait on the hidden overlay in its own window
        if (focus && !m_overlay->isWindow())
            focus->clearFocus();
        beforeWindow->activateWindow();
        if (before && before->window() == beforeWindow && before->isVisible() && before->isEnabled())
            before->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_overlay->isWindow())
        return;
    // now, before Qt hands them to the next widget of the chain
    FocusReturn::giveBack(m_overlay, before);
}
