#include "windowreturn.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<WindowReturn> theReturn;

// A menu, a drop-down or a tip hands the keys back by itself.
bool isDialogWindow(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

void activateAgain(QWidget *window)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return;
    // it has them already, or another window of ours took them meanwhile
    // (the next dialog)
    const QWidget *active = QApplication::activeWindow();
    if (active == window || (active && active->isVisible()))
        return;
    // the window's own focus widget gets the keys back with it
    window->activateWindow();
}

} // namespace

WindowReturn::WindowReturn(QObject *parent)
    : QObject(parent)
{
}

void WindowReturn::install()
{
    if (theReturn || !qApp)
        return;
    theReturn = new WindowReturn(qApp);
    qApp->installEventFilter(theReturn);
}

void WindowReturn::uninstall()
{
    delete theReturn.data();
}

bool WindowReturn::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Hide && type != QEvent::WindowDeactivate) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *gone = static_cast<QWidget *>(watched);
    QWidget *parent = gone->parentWidget();
    if (!parent || !isDialogWindow(gone))
        return QObject::eventFilter(watched, event);
    // Going, it lets go of the keys: after its hide where the window system
    // tells later, while it is being hidden where the platform tells at
    // once. A window left for another program is not hidden: left alone.
    const bool wasActive = type == QEvent::Hide ? QApplication::activeWindow() == gone : gone->isHidden();
    if (!wasActive)
        return QObject::eventFilter(watched, event);
    // once the hide has reached the window system, which may hand the keys
    // on to a window of its choice first
    const QPointer<QWidget> back(parent->window());
    QMetaObject::invokeMethod(
            this, [back] { activateAgain(back); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
