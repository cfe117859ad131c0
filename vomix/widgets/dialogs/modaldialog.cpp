#include "modaldialog.h"

#include "focusreturn.h"
#include "tabcycle.h"
#include "titlebar.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace {

// The dialogs running inside another window, the latest shown last.
QList<QPointer<ModalDialog>> &openInside()
{
    static QList<QPointer<ModalDialog>> dialogs;
    return dialogs;
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

ModalDialog::ModalDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

ModalDialog::~ModalDialog()
{
    openInside().removeAll(this);
    openInside().removeAll(nullptr);
}

QWidget *ModalDialog::windowInUse()
{
    QWidget *window = QApplication::activeWindow();
    // a menu or a drop-down list is gone once the dialog shows
    return window && window->windowType() != Qt::Popup ? window : nullptr;
}

int ModalDialog::exec()
{
    ++m_running;
    // the dialog may be gone when exec() returns: whatever deleted it
    // leaves the count alone
    const QPointer<ModalDialog> self(this);
    const int result = QDialog::exec();
    if (self)
        --self->m_running;
    return result;
}

bool ModalDialog::keepsOtherWindowsWaiting() const
{
    if (m_running == 0 || !holdsItsWindow())
        return false;
    const QList<QPointer<ModalDialog>> &dialogs = openInside();
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        const ModalDialog *dialog = *it;
        if (dialog && dialog->m_running > 0 && dialog->holdsItsWindow())
            return dialog == this;
    }
    return false;
}

// A window the dialog brought up, or one that waits above everything itself.
bool ModalDialog::isOwnWindow(const QWidget *window) const
{
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || window->windowModality() != Qt::NonModal)
        return true;
    for (const QWidget *w = window->parentWidget(); w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

bool ModalDialog::holdsItsWindow() const
{
    if (isWindow() || !isVisible() || !testAttribute(Qt::WA_ShowModal))
        return false;
    const QList<QPointer<ModalDialog>> &dialogs = openInside();
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        const ModalDialog *dialog = *it;
        if (dialog && dialog->isVisible() && dialog->window() == window())
            return dialog == this;
    }
    return false;
}

void ModalDialog::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        QWidget *focus = QApplication::focusWidget();
        m_focusBefore = isInside(focus) ? nullptr : focus;
    }
    if (visible && !isWindow() && parentWidget() && !parentWidget()->isVisible())
        setWindowFlags(windowFlags() | Qt::Dialog);
    // a dialog that placed itself keeps its place
    const bool placed = testAttribute(Qt::WA_Moved);
    QDialog::setVisible(visible);
    if (visible && !placed)
        centreInItsWindow();
}

void ModalDialog::centreInItsWindow()
{
    if (isWindow() || !parentWidget())
        return;
    const QSize room = parentWidget()->size() - size();
    move(qMax(0, room.width() / 2), qMax(0, room.height() / 2));
}

bool ModalDialog::isInside(const QWidget *widget) const
{
    return widget == this || isAncestorOf(widget);
}

bool ModalDialog::focusNextPrevChild(bool next)
{
    // hidden, it holds no keys: its window moves them on among its own
    if (isWindow() || !isVisible())
        return QDialog::focusNextPrevChild(next);
    // The next field after the last is the first one of this dialog, never
    // a widget of the window beneath.
    return TabCycle::move(this, next);
}

void ModalDialog::takeFocusBack()
{
    if (!holdsItsWindow())
        return;
    QWidget *target = m_lastFocus;
    if (!target || !isInside(target) || !target->isVisible())
        target = focusWidget();
    if (!target || !isInside(target) || !target->isVisible()) {
        const QList<QWidget *> children = TabCycle::stops(this);
        target = children.isEmpty() ? this : children.first();
    }
    target->setFocus(Qt::OtherFocusReason);
}

void ModalDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (isWindow()) {
        // a window of its own asks for the keys itself: where no window
        // manager hands them over, the question would otherwise type nowhere
        raise();
        activateWindow();
        return;
    }
    openInside().removeAll(this);
    openInside().removeAll(nullptr);
    openInside().append(this);
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    raise();
    if (!isInside(QApplication::focusWidget()))
        takeFocusBack();
}

void ModalDialog::hideEvent(QHideEvent *event)
{
    openInside().removeAll(this);
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    QDialog::hideEvent(event);
    giveFocusBack();
}

void ModalDialog::giveFocusBack()
{
    QWidget *before = m_focusBefore;
    m_focusBefore = nullptr;
    FocusReturn::giveBack(this, before);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() || !holdsItsWindow())
        return QDialog::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const QEvent::Type type = event->type();
    const bool otherWindowWaits = (isUserInput(type) || type == QEvent::Close) && widget->window() != window()
                                  && keepsOtherWindowsWaiting() && !isOwnWindow(widget->window());
    // the window system's close of its window, or of another one, waits for
    // the answer as well: it could delete the window and the dialog with it
    if (type == QEvent::Close && event->spontaneous() && widget->isWindow()
        && ((widget == window() && m_running > 0) || otherWindowWaits)) {
        event->ignore();
        return true;
    }
    if (widget->window() != window()) {
        if (otherWindowWaits && isUserInput(type))
            return true;
        return QDialog::eventFilter(watched, event);
    }

    if (isInside(widget)) {
        if (type == QEvent::FocusIn && widget != this)
            m_lastFocus = widget;
        return QDialog::eventFilter(watched, event);
    }
    if (type == QEvent::FocusIn) {
        QMetaObject::invokeMethod(this, &ModalDialog::takeFocusBack, Qt::QueuedConnection);
    } else if ((type == QEvent::Show || type == QEvent::ZOrderChange) && widget->parentWidget() == parentWidget()) {
        // a panel of the window brought up meanwhile stays beneath
        QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    } else if (isUserInput(type)) {
        // the rest of the window waits for the answer; a key pressed while
        // the dialog let go of the focus goes nowhere, and the focus comes back
        if (type == QEvent::KeyPress && !isInside(QApplication::focusWidget()))
            takeFocusBack();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

ModalDialog::CaptionFrame ModalDialog::frameUnderCaption(const QString &title, const QString &bodyName,
                                                         const QColor &bodyColour)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    const QColor fill = bodyColour.isValid() ? bodyColour : palette().color(QPalette::Window);
    setAutoFillBackground(true);
    QPalette edge = palette();
    edge.setColor(QPalette::Window, QColor(49, 47, 48));
    setPalette(edge);

    auto *bar = new TitleBar(this);
    m_captionBar = bar;
    bar->setObjectName(QStringLiteral("title"));
    // its × cancels the dialog, never the program
    bar->setDialogMode(1);
    bar->hideHelpButton();
    bar->hideMinButton();
    // after the dialog mode, which names the window after the account
    setWindowTitle(title);

    auto *body = new QWidget(this);
    body->setObjectName(bodyName);
    body->setAutoFillBackground(true);
    QPalette form = body->palette();
    form.setColor(QPalette::Window, fill);
    body->setPalette(form);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(2, 0, 2, 2);
    frame->setSpacing(0);
    frame->addWidget(bar);
    frame->addWidget(body, 1);
    return {bar, body, frame};
}

void ModalDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && m_captionBar)
        m_captionBar->setTitle(windowTitle());
}
