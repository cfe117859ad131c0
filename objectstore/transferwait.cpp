#include "transferwait.h"

#include "vnetwork.h"
#include "vwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace {

// What is left of `whole`, at most `round`.
int remainingWithin(const QDeadlineTimer &whole, int round)
{
    if (whole.isForever())
        return round;
    return int(qBound<qint64>(0, whole.remainingTime(), round));
}

} // namespace

TransferWait::TransferWait(int stallMs, int limitMs)
    : m_roundMs(qMax(0, stallMs) + qMax(1000, stallMs / 2)),
      m_limitMs(limitMs == WindowLimit ? windowLimit() : limitMs)
{
}

int TransferWait::windowLimit()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return qMax(0, Fendal::VNetwork::commandTimeout());
    return -1;
}

bool TransferWait::run(QEventLoop &loop, const std::function<bool()> &ended)
{
    // the rounds are one wait: answers held meanwhile come after the last
    const Fendal::VWait::Scope quiet;
    m_limitReached = false;
    const QDeadlineTimer whole = m_limitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                               : QDeadlineTimer(m_limitMs);
    while (!ended()) {
        const quint64 before = m_moves;
        // each round within what is left of the whole wait; only a whole
        // round without a move is a stall
        const int remaining = remainingWithin(whole, m_roundMs);
        if (Fendal::VWait::exec(loop, remaining) || ended())
            return true;
        if (whole.hasExpired()) {
            m_limitReached = true;
            return false;
        }
        if (remaining == m_roundMs && m_moves == before)
            return false;
    }
    return true;
}
