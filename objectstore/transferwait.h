#ifndef TRANSFERWAIT_H
#define TRANSFERWAIT_H

#include <QtGlobal>

#include <functional>

class QEventLoop;

// A quiet wait (Fendal::VWait) for transfers that give themselves up once
// they stall. It has two bounds. One comes from their stall time-out: it
// runs in rounds a margin longer than that, and a round in which not a byte
// moved means they hang past their own time-out, so the wait ends there as
// failed and the caller aborts them. The other is the whole wait's: a
// server that keeps sending a byte now and then must not hold the window
// for as long as it likes, so on the GUI thread the wait ends, failed, after
// the command time-out every synchronous request keeps. Off the GUI thread a
// transfer that keeps moving is waited for to its end. On the GUI thread all
// rounds are one quiet wait.
class TransferWait
{
public:
    // `limitMs`: the longest the whole wait takes (negative: none);
    // WindowLimit takes windowLimit().
    static constexpr int WindowLimit = -2;
    explicit TransferWait(int stallMs, int limitMs = WindowLimit);

    int roundMs() const { return m_roundMs; }
    int limitMs() const { return m_limitMs; }

    // The whole-wait bound of a synchronous transfer on the calling thread:
    // the command time-out (Fendal::VNetwork::commandTimeout()) on the GUI
    // thread, none (-1) elsewhere.
    static int windowLimit();

    // Bytes moved: the transfers' progress signals call this.
    void moved() { ++m_moves; }

    // Runs `loop` until it is quit or `ended` holds: true. False when a
    // whole round passed without a move, or the whole wait's bound.
    bool run(QEventLoop &loop, const std::function<bool()> &ended);
    // Whether the last run() ended at the whole wait's bound.
    bool limitReached() const { return m_limitReached; }

private:
    int m_roundMs;
    int m_limitMs;
    quint64 m_moves = 0;
    bool m_limitReached = false;
};

#endif // TRANSFERWAIT_H
