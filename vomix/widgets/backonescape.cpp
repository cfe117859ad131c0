#include "backonescape.h"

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
