#include "transferwait.h"

#include "vwait.h"

#include <QEventLoop>

TransferWait::TransferWait(int stallMs)
    : m_roundMs(qMax(0, stallMs) + qMax(1000, stallMs / 2))
{
}

bool TransferWait::run(QEventLoop &loop, const std::function<bool()> &ended)
{
    // the rounds are one wait: answers held meanwhile come after the last
    const Fendal::VWait::Scope quiet;
    while (!ended()) {
        const quint64 before = m_moves;
        if (Fendal::VWait::exec(loop, m_roundMs) || ended())
            return true;
        if (m_moves == before)
            return false;
    }
    return true;
}
