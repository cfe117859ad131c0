#ifndef THREADENDSFIRST_H
#define THREADENDSFIRST_H

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>

namespace VomixTest {

// Makes "the worker thread is gone before its reply is handled" happen every
// time instead of now and then: the first queued call that reaches
// `receiver` is held until `thread` has quit and finished (and with it its
// network manager and every reply that manager still owned), then goes on.
// `whenEnded` runs at that moment, before the call.
class ThreadEndsFirst : public QObject
{
public:
    ThreadEndsFirst(QObject *receiver, QThread *thread, std::function<void()> whenEnded = {})
        : m_receiver(receiver), m_thread(thread), m_whenEnded(std::move(whenEnded))
    {
        receiver->installEventFilter(this);
    }

    ~ThreadEndsFirst() override
    {
        if (m_receiver)
            m_receiver->removeEventFilter(this);
    }

    // A queued call came and the thread had ended before it ran.
    bool happened() const { return m_happened; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_happened && watched == m_receiver && event->type() == QEvent::MetaCall) {
            m_thread->quit();
            m_thread->wait();
            m_happened = true;
            if (m_whenEnded)
                m_whenEnded();
        }
        return false;
    }

private:
    QPointer<QObject> m_receiver;
    QThread *m_thread;
    std::function<void()> m_whenEnded;
    bool m_happened = false;
};

} // namespace VomixTest

#endif // THREADENDSFIRST_H
