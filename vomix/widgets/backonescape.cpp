#include "backonescape.h"

#include "overlayfocus.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

BackOnEscape::BackOnEscape(QWidget *view, std::function<void()> back)
    : QObject(view)
    , m_view(view)
    , m_back(std::move(back))
{
    view->installEventFilter(this);
    // left, it gives the keys back to what lay beneath; its filter sees the
    // view show before this one hands the view the keys
    OverlayFocus::install(view);
    connect(qApp, &QApplication::focusChanged, this, &BackOnEscape::keepKeys);
}

// A field of the view holding the keys that goes (a page switched out, a
// panel hidden) hands them to whatever follows in the window's chain, often
// a widget outside the view (beneath it), or to nothing: Escape would then
// never reach the view while it is on screen. They stay in the view.
// A click or Tab elsewhere moves them from a field still shown, and keeps it.
void BackOnEscape::keepKeys(QWidget *old, QWidget *now)
{
    if (!old || old->isVisible() || !m_view->isVisible())
        return;
    if (old != m_view && !m_view->isAncestorOf(old))
        return;
    if (now && (now == m_view || m_view->isAncestorOf(now) || now->window() != m_view->window()))
        return;
    m_view->setFocus(Qt::OtherFocusReason);
}

BackOnEscape *BackOnEscape::install(QWidget *view, std::function<void()> back)
{
    return new BackOnEscape(view, std::move(back));
}

bool BackOnEscape::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show) {
        // a field of the view already holding the keys keeps them
        QWidget *focus = QApplication::focusWidget();
        if (focus != m_view && !m_view->isAncestorOf(focus))
            m_view->setFocus(Qt::OtherFocusReason);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
               && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        event->accept();
        m_back();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
