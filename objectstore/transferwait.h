#ifndef TRANSFERWAIT_H
#define TRANSFERWAIT_H

#include <QtGlobal>

#include <functional>

class QEventLoop;

// A quiet wait (Fendal::VWait) for transfers that give themselves up once
// they stall. Its bound comes from their stall time-out: it runs in rounds
// a margin longer than that, and a round in which not a byte moved means
// they hang past their own time-out, so the wait ends there as failed and
// the caller aborts them. A transfer that keeps moving is waited for to its
// end; on the GUI thread all rounds are one quiet wait.
class TransferWait
{
public:
    explicit TransferWait(int stallMs);

    int roundMs() const { return m_roundMs; }

    // Bytes moved: the transfers' progress signals call this.
    void moved() { ++m_moves; }

    // Runs `loop` until it is quit or `ended` holds: true. False when a
    // whole round passed without a move.
    bool run(QEventLoop &loop, const std::function<bool()> &ended);

private:
    int m_roundMs;
    quint64 m_moves = 0;
};

#endif // TRANSFERWAIT_H
