#include "vwait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWindow>
#include <QNetworkReply>
#include <QPointer>
#include <QQueue>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <memory>

namespace Fendal {

namespace {

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
        return true;
    case QEvent::Close:
        // a window the program closes itself (a timer's end) may close;
        // the user's close button waits
        return event->spontaneous();
    default:
        return false;
    }
}

// Printable text with no command modifier. Keys that act (Return, Enter,
// Escape, Tab, Ctrl or Alt combinations) stay dropped like clicks, so a
// second Enter never sends twice.
bool isTypedText(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

// A key that edits the text of the field it is typed into and nothing else:
// it is kept with the text typed around it, or "12", Backspace, "3" would
// come out as "123". Shift selects with the keys that move; Shift with a
// key that deletes cuts on some platforms, which acts on the clipboard.
bool isEditingKey(const QKeyEvent *key, const QObject *target)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers & ~Qt::ShiftModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // in a combo box they choose another entry, which acts
        return !target->inherits("QComboBox");
    default:
        return false;
    }
}

// Shift, Ctrl and their like alone type nothing and change nothing.
bool isModifierKey(int code)
{
    switch (code) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// Whether `target` takes typed text (an editable field), asked as the input
// method asks; a button or a read-only field does not.
bool takesText(QObject *target)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(target, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// Where a key event is going: a window hands it on to its focus object.
QObject *keyTarget(QObject *watched)
{
    if (qobject_cast<QWindow *>(watched))
        return QGuiApplication::focusObject();
    return watched;
}

bool isVisibleWindow(QObject *object)
{
    if (auto *window = qobject_cast<QWindow *>(object))
        return window->isVisible();
    return object->property("visible").toBool();
}

// What the user typed into one field during a wait, in order: keys and the
// text an input method committed. It is replayed whole after the wait, or
// not at all when one of its keys cannot be replayed: what comes after a
// dropped key (a Ctrl+A, a Tab that would have moved on) would land where
// the user never put it.
struct Burst
{
    struct Step
    {
        int code = 0; // 0: committed text
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat = false;
        ushort count = 1;
    };

    QPointer<QObject> target;
    QVector<Step> steps;
    bool spoiled = false;

    void replay() const
    {
        if (spoiled || !target)
            return;
        for (const Step &step : steps) {
            // a key's handler may move the focus or free the field: what
            // remains of the burst then has no field
            if (!target || QGuiApplication::focusObject() != target)
                return;
            if (step.code == 0) {
                QInputMethodEvent committed;
                committed.setCommitString(step.text);
                QCoreApplication::sendEvent(target, &committed);
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, step.code, step.modifiers, step.text, step.autoRepeat, step.count);
            QCoreApplication::sendEvent(target, &press);
            if (!target)
                return;
            QKeyEvent release(QEvent::KeyRelease, step.code, step.modifiers, step.text, step.autoRepeat,
                              step.count);
            QCoreApplication::sendEvent(target, &release);
        }
    }
};

struct Deferred
{
    QPointer<QObject> context;
    std::function<void()> call;
    std::shared_ptr<Burst> burst; // set when the call replays one
};

// Lives on the GUI thread: counts the waits, drops input while one runs and
// keeps what must wait for the end of the outermost one.
class Gate : public QObject
{
public:
    static Gate *instance()
    {
        static QPointer<Gate> gate;
        if (!gate) {
            gate = new Gate;
            gate->moveToThread(QCoreApplication::instance()->thread());
            // goes with the application object
            gate->setParent(QCoreApplication::instance());
        }
        return gate;
    }

    void enter()
    {
        m_modalsAtEntry.append(openModals());
        if (m_depth++ == 0)
            QCoreApplication::instance()->installEventFilter(this);
    }

    void leave()
    {
        m_modalsAtEntry.removeLast();
        if (--m_depth > 0)
            return;
        QCoreApplication::instance()->removeEventFilter(this);
        if (!m_queue.isEmpty())
            scheduleDrain();
    }

    int depth() const { return m_depth; }
    bool hasQueued() const { return !m_queue.isEmpty(); }

    void defer(QObject *context, std::function<void()> call)
    {
        m_queue.enqueue(Deferred{QPointer<QObject>(context), std::move(call), nullptr});
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_depth > 0 && isUserInput(event) && !modalOpenedSinceTheWait()) {
            keepForAfterTheWait(watched, event);
            event->accept();
            return true;
        }
        return false;
    }

private:
    // Text typed during the wait and the user's close of a window are not
    // lost: they join the queue and reach their target after the wait, in
    // the order they came, if it is still there (and, for text, still has
    // the focus). Everything else the user did is dropped.
    void keepForAfterTheWait(QObject *watched, QEvent *event)
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            QObject *target = keyTarget(watched);
            if (!target || isModifierKey(key->key()) || !takesText(target))
                return;
            Burst &burst = burstFor(target);
            if (!isTypedText(key) && !isEditingKey(key, target)) {
                burst.spoiled = true;
                return;
            }
            Burst::Step step;
            step.code = key->key();
            step.modifiers = key->modifiers();
            step.text = key->text();
            step.autoRepeat = key->isAutoRepeat();
            step.count = key->count();
            burst.steps.append(step);
            return;
        }
        case QEvent::InputMethod: {
            // only what the input method committed; a composition under way
            // starts again after the wait
            const QString commit = static_cast<QInputMethodEvent *>(event)->commitString();
            QObject *target = keyTarget(watched);
            if (!target || commit.isEmpty())
                return;
            Burst::Step step;
            step.text = commit;
            burstFor(target).steps.append(step);
            return;
        }
        case QEvent::Close: {
            const QPointer<QObject> held(watched);
            defer(watched, [held] {
                if (!isVisibleWindow(held))
                    return;
                if (qobject_cast<QWindow *>(held)) {
                    // a widget's window closes its widget as the user's close does
                    QCloseEvent close;
                    QCoreApplication::sendEvent(held, &close);
                } else {
                    QMetaObject::invokeMethod(held, "close");
                }
            });
            return;
        }
        default:
            return;
        }
    }

    static QWindow *currentModal()
    {
        return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::modalWindow()
                                                                             : nullptr;
    }

    static QList<QPointer<QWindow>> openModals()
    {
        QList<QPointer<QWindow>> modals;
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return modals;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            if (window->isVisible() && window->modality() != Qt::NonModal)
                modals.append(QPointer<QWindow>(window));
        }
        return modals;
    }

    // A modal dialog that something run by a timer opened during the wait
    // takes its input (modality keeps it from every other window): dropping
    // it would leave the dialog, and the wait under it, waiting for ever.
    // One that was open already when the wait began is no such dialog,
    // also once the one above it has closed.
    bool modalOpenedSinceTheWait() const
    {
        QWindow *modal = currentModal();
        if (!modal || m_modalsAtEntry.isEmpty())
            return false;
        return !m_modalsAtEntry.last().contains(QPointer<QWindow>(modal));
    }

    // The burst the field's next key joins: the one at the end of the
    // queue when it is this field's, a new one behind everything else
    // otherwise, so the queue keeps the order things came in.
    Burst &burstFor(QObject *target)
    {
        if (!m_queue.isEmpty() && m_queue.last().burst && m_queue.last().burst->target == target)
            return *m_queue.last().burst;
        auto burst = std::make_shared<Burst>();
        burst->target = target;
        Deferred deferred{QPointer<QObject>(target), [burst] { burst->replay(); }, burst};
        m_queue.enqueue(deferred);
        return *burst;
    }

    void scheduleDrain()
    {
        if (m_drainPosted)
            return;
        m_drainPosted = true;
        QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
    }

    // A handler that opens a dialog (exec) runs an event loop of its own:
    // a turn of the drain is asked for before each call, so the rest of the
    // queue, and the dialog's own answers behind it, run under the dialog
    // as under any event loop. A handler that waits itself holds the queue
    // until that wait has returned; what arrives meanwhile joins its end.
    void drain()
    {
        m_drainPosted = false;
        while (m_depth == 0 && !m_queue.isEmpty()) {
            Deferred next = m_queue.dequeue();
            if (!next.context)
                continue;
            if (!m_queue.isEmpty())
                scheduleDrain();
            next.call();
        }
    }

public:
    // A call that comes while earlier ones still wait in the queue takes its
    // place behind them, so the queue keeps the order things arrived in.
    void deferBehindQueue(QObject *context, std::function<void()> call)
    {
        defer(context, std::move(call));
        if (m_depth == 0)
            scheduleDrain();
    }

private:

    int m_depth = 0;
    bool m_drainPosted = false;
    QQueue<Deferred> m_queue;
    // per wait, the modal windows open as it began
    QList<QList<QPointer<QWindow>>> m_modalsAtEntry;
};

} // namespace

VWait::Scope::Scope()
    : m_active(onGuiThread())
{
    if (m_active)
        Gate::instance()->enter();
}

VWait::Scope::~Scope()
{
    if (m_active)
        Gate::instance()->leave();
}

bool VWait::exec(QEventLoop &loop, int timeoutMs)
{
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    if (timeoutMs >= 0) {
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        timer.start(timeoutMs);
    }
    Scope quiet;
    loop.exec();
    return !timedOut;
}

bool VWait::forReply(QNetworkReply *reply, int timeoutMs)
{
    if (!reply)
        return false;
    if (reply->isFinished())
        return true;
    const QPointer<QNetworkReply> held(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // a reply deleted under the wait (its manager went) ends it too
    QObject::connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    exec(loop, timeoutMs);
    return held && held->isFinished();
}

bool VWait::isWaiting()
{
    return onGuiThread() && Gate::instance()->depth() > 0;
}

int VWait::depth()
{
    if (!QCoreApplication::instance())
        return 0;
    return onGuiThread() ? Gate::instance()->depth() : 0;
}

void VWait::whenQuiet(QObject *context, std::function<void()> call)
{
    if (!context || !call)
        return;
    // after a wait, what it held back comes first
    if (onGuiThread() && (Gate::instance()->depth() > 0 || Gate::instance()->hasQueued())) {
        Gate::instance()->deferBehindQueue(context, std::move(call));
        return;
    }
    call();
}

} // namespace Fendal
