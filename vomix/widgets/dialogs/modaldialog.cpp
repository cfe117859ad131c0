#include "modaldialog.h"

#include "focusreturn.h"
#include "tabcycle.h"
#include "titlebar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

namespace {

// The dialogs running inside another window, the latest shown last.
QList<QPointer<ModalDialog>> &openInside()
{
    static QList<QPointer<ModalDialog>> dialogs;
    return dialogs;
}

// The dialogs whose exec() runs, in any window.
QList<QPointer<ModalDialog>> &running()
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
    running().removeAll(this);
    running().removeAll(nullptr);
    // deleted itself while it held deletions back: they go now
    for (const QPointer<QObject> &object : qAsConst(m_deleteAfter)) {
        if (object && object != this)
            deleteWhenFree(object);
    }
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
    running().removeAll(this);
    running().append(this);
    updateFiltering();
    // the dialog may be gone when exec() returns: whatever deleted it
    // leaves the count alone
    const QPointer<ModalDialog> self(this);
    const int result = QDialog::exec();
    if (!self)
        return result;
    --m_running;
    updateFiltering();
    if (m_running == 0) {
        running().removeAll(this);
        // the code that ran the dialog goes on first, then what was
        // deleted meanwhile goes
        const QList<QPointer<QObject>> held = std::exchange(m_deleteAfter, {});
        for (const QPointer<QObject> &object : held) {
            if (object)
                deleteWhenFree(object);
        }
    }
    return result;
}

void ModalDialog::holdDeletion(QObject *object)
{
    if (!m_deleteAfter.contains(object))
        m_deleteAfter.append(object);
    if (!isHidden())
        reject();
}

void ModalDialog::deleteWhenFree(QObject *object)
{
    // the latest dialog still running inside it holds it in turn
    const QList<QPointer<ModalDialog>> dialogs = running();
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        ModalDialog *dialog = *it;
        if (dialog && dialog->m_running > 0 && dialog->liesIn(object)) {
            dialog->holdDeletion(object);
            return;
        }
    }
    // Qt drops a second deleteLater() of an object whose first one was
    // held back: a stand-in goes through the event loop the same way and
    // takes the object with it.
    auto *standIn = new QObject;
    const QPointer<QObject> target(object);
    QObject::connect(standIn, &QObject::destroyed, [target] {
        if (!target)
            return;
        const QList<QPointer<ModalDialog>> dialogs = running();
        for (const QPointer<ModalDialog> &dialog : dialogs) {
            if (dialog && dialog->m_running > 0 && dialog->liesIn(target)) {
                deleteWhenFree(target);
                return;
            }
        }
        delete target.data();
    });
    standIn->deleteLater();
}

void ModalDialog::updateFiltering()
{
    const bool wanted = m_running > 0 || m_shownInside;
    if (wanted == m_filtering)
        return;
    if (wanted)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_filtering = wanted;
}

// The dialog itself or a widget it lies in, in its window or above it.
bool ModalDialog::liesIn(const QObject *object) const
{
    for (const QWidget *w = this; w; w = w->parentWidget()) {
        if (w == object)
            return true;
    }
    return false;
}

bool ModalDialog::hasShortcutFor(const QKeyEvent *key) const
{
    const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    for (const QShortcut *shortcut : findChildren<QShortcut *>()) {
        if (shortcut->isEnabled() && shortcut->key() == pressed)
            return true;
    }
    for (const QAction *action : findChildren<QAction *>()) {
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    }
    return false;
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
    m_shownInside = true;
    updateFiltering();
    raise();
    if (!isInside(QApplication::focusWidget()))
        takeFocusBack();
}

void ModalDialog::hideEvent(QHideEvent *event)
{
    openInside().removeAll(this);
    m_shownInside = false;
    updateFiltering();
    QDialog::hideEvent(event);
    giveFocusBack();
    // The window it lies in went while it waited for its answer (a minimised
    // window comes back, and its question with it): nobody can give that
    // answer any more, and exec() returns with no.
    if (m_running > 0 && !event->spontaneous() && !isHidden())
        reject();
}

void ModalDialog::giveFocusBack()
{
    QWidget *before = m_focusBefore;
    m_focusBefore = nullptr;
    FocusReturn::giveBack(this, before);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Deleting the window it lies in (or the dialog) now would pull the
    // ground from under the code waiting in exec(): the dialog ends first
    // and the deletion follows once exec() has returned.
    if (type == QEvent::DeferredDelete && m_running > 0 && liesIn(watched)) {
        holdDeletion(watched);
        return true;
    }
    if (!watched->isWidgetType() || !holdsItsWindow())
        return QDialog::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const bool input = isUserInput(type) || type == QEvent::ShortcutOverride;
    const bool otherWindowWaits = (input || type == QEvent::Close) && widget->window() != window()
                                  && keepsOtherWindowsWaiting() && !isOwnWindow(widget->window());
    // A key taken for a shortcut never reaches the dialog: the shortcuts of
    // its window (its Escape that closes it) and of the windows waiting
    // stay still, and the key goes on to the dialog as a key press, where
    // Escape and Return answer it. Its own shortcuts still act.
    if (type == QEvent::ShortcutOverride && (widget->window() == window() || otherWindowWaits)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isInside(QApplication::focusWidget()) && hasShortcutFor(key))
            return QDialog::eventFilter(watched, event);
        key->accept();
        return true;
    }
    // the window system's close of its window, or of another one, waits for
    // the answer as well: it could delete the window and the dialog with it
    if (type == QEvent::Close && event->spontaneous() && widget->isWindow()
        && ((widget == window() && m_running > 0) || otherWindowWaits)) {
        event->ignore();
        return true;
    }
    if (widget->window() != window()) {
        if (otherWindowWaits && input)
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
