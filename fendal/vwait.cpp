#include "vwait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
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
        Q_UNUSED(watched)
        if (m_depth > 0 && isUserInput(event) && !modalOpenedSinceTheWait()) {
            event->accept();
            return true;
        }
        return false;
    }

private:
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

    // A handler may wait itself; what arrives then joins the end of the
    // queue, and the rest goes on once that wait has returned.
    void drain()
    {
        m_drainPosted = false;
        while (m_depth == 0 && !m_queue.isEmpty()) {
            Deferred next = m_queue.dequeue();
            if (next.context)
                next.call();
        }
    }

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
        Gate::instance()->defer(context, std::move(call));
        return;
    }
    call();
}

} // namespace Fendal
