/*
 * Counts the override cursors one guard has pushed onto QGuiApplication's stack and pops no more
 * than that. Direct starts and replies share the one counter, which changes on the GUI thread
 * only.
 */
#include "waitcursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QThread>

namespace {

bool onGuiThread()
{
    return qGuiApp && QThread::currentThread() == qGuiApp->thread();
}

} // namespace

WaitCursor::WaitCursor(Start start)
{
    if (start == Now)
        this->start();
}

WaitCursor::~WaitCursor()
{
    // the replies' connections go first: none takes back a cursor after this
    m_replies.reset();
    restoreAll();
}

void WaitCursor::start()
{
    if (!onGuiThread())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++m_count;
}

void WaitCursor::startFor(QNetworkReply *reply)
{
    if (!reply || reply->isFinished() || !onGuiThread())
        return;
    start();
    if (!m_replies)
        m_replies.reset(new QObject);
    // finished and destroyed both end the wait, once
    auto waiting = std::make_shared<bool>(true);
    // With two replies running the count is 2; the first reply's finished and destroyed signals
    // together must bring it to 1, not 0, hence the shared flag.
    auto done = [this, waiting] {
        if (!*waiting)
            return;
        *waiting = false;
        restore();
    };
    QObject::connect(reply, &QNetworkReply::finished, m_replies.get(), done);
    QObject::connect(reply, &QObject::destroyed, m_replies.get(), done);
}

void WaitCursor::restore()
{
    if (m_count == 0 || !onGuiThread())
        return;
    --m_count;
    QGuiApplication::restoreOverrideCursor();
}

void WaitCursor::restoreAll()
{
    // restore() leaves the count alone off the GUI thread, so without the thread check this loop
    // would not end there.
    while (m_count > 0 && onGuiThread())
        restore();
}
