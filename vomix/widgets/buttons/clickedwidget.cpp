#include "clickedwidget.h"

#include "button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>

ClickedWidget::ClickedWidget(QWidget *parent)
    : QWidget(parent)
    , m_keys([this] { clickByKey(); })
{
    setFocusPolicy(Qt::TabFocus);
}

bool ClickedWidget::event(QEvent *event)
{
    // a form adds the picture after the widget is made: it is met when it
    // is polished, as the widget shows
    if (event->type() == QEvent::Polish || event->type() == QEvent::ChildPolished)
        keepInnerButtonsOutOfTab();
    return QWidget::event(event);
}

void ClickedWidget::keepInnerButtonsOutOfTab()
{
    // a control of its own inside (a check box) is the stop instead
    bool innerStop = false;
    for (QWidget *inner : findChildren<QWidget *>()) {
        if (qobject_cast<Button *>(inner)) {
            if (inner->focusPolicy() != Qt::NoFocus)
                inner->setFocusPolicy(Qt::NoFocus);
        } else if ((inner->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            innerStop = true;
        }
    }
    setFocusPolicy(innerStop ? Qt::NoFocus : Qt::TabFocus);
}

void ClickedWidget::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}

void ClickedWidget::clickByKey()
{
    // Where nobody listens to the widget, its picture does the work (a
    // mouse click on the picture reaches both): the key goes to it.
    if (!isSignalConnected(QMetaMethod::fromSignal(&ClickedWidget::clicked))) {
        if (Button *inner = findChild<Button *>()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(inner, &press);
            return;
        }
    }
    emit clicked();
}

void ClickedWidget::keyPressEvent(QKeyEvent *event)
{
    if (!m_keys.keyPress(event))
        QWidget::keyPressEvent(event);
}

void ClickedWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_keys.keyRelease(event))
        QWidget::keyReleaseEvent(event);
}

void ClickedWidget::focusOutEvent(QFocusEvent *event)
{
    m_keys.focusLost();
    QWidget::focusOutEvent(event);
}
