/*
 * Puts up the wait cursor and counts its pushes in m_count, so the destructor takes back only what
 * this object added to Qt's override stack; off the GUI thread the calls change nothing.
 */
#include "waitcursor.h"

#include <QCursor>
#include <QGuiApplication>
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
    restoreAll();
}

void WaitCursor::start()
{
    if (!onGuiThread())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++m_count;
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
    while (m_count > 0 && onGuiThread())
        restore();
}
