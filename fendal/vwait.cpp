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
    if (key->type() != QEvent::KeyPress)
        return false;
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

struct Deferred
{
    QPointer<QObject> context;
    std::function<void()> call;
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
        m_modalAtEntry.append(QPointer<QWindow>(currentModal()));
        if (m_depth++ == 0)
            QCoreApplication::instance()->installEventFilter(this);
    }

    void leave()
    {
        m_modalAtEntry.removeLast();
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
        m_queue.enqueue(Deferred{QPointer<QObject>(context), std::move(call)});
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
            if (!target || !isTypedText(key) || !takesText(target))
                return;
            const QPointer<QObject> held(target);
            const int code = key->key();
            const Qt::KeyboardModifiers modifiers = key->modifiers();
            const QString text = key->text();
            const bool autoRepeat = key->isAutoRepeat();
            const ushort count = key->count();
            defer(target, [held, code, modifiers, text, autoRepeat, count] {
                if (QGuiApplication::focusObject() != held)
                    return;
                QKeyEvent press(QEvent::KeyPress, code, modifiers, text, autoRepeat, count);
                QCoreApplication::sendEvent(held, &press);
                if (!held)
                    return;
                QKeyEvent release(QEvent::KeyRelease, code, modifiers, text, autoRepeat, count);
                QCoreApplication::sendEvent(held, &release);
            });
            return;
        }
        case QEvent::InputMethod: {
            // only what the input method committed; a composition under way
            // starts again after the wait
            const QString commit = static_cast<QInputMethodEvent *>(event)->commitString();
            QObject *target = keyTarget(watched);
            if (!target || commit.isEmpty())
                return;
            const QPointer<QObject> held(target);
            defer(target, [held, commit] {
                if (QGuiApplication::focusObject() != held)
                    return;
                QInputMethodEvent committed;
                committed.setCommitString(commit);
                QCoreApplication::sendEvent(held, &committed);
            });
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

    // A modal dialog that something run by a timer opened during the wait
    // takes its input (modality keeps it from every other window): dropping
    // it would leave the dialog, and the wait under it, waiting for ever.
    bool modalOpenedSinceTheWait() const
    {
        QWindow *modal = currentModal();
        return modal && !m_modalAtEntry.isEmpty() && modal != m_modalAtEntry.last();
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
    QList<QPointer<QWindow>> m_modalAtEntry;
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
