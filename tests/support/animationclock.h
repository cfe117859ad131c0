#ifndef ANIMATIONCLOCK_H
#define ANIMATIONCLOCK_H

#include <QAnimationDriver>
#include <QCoreApplication>

namespace VomixTest {

// Drives every Qt animation of the program from the test: animation time
// moves only when run() moves it, so a test reads the state at a chosen
// moment however busy the machine is.
class AnimationClock : public QAnimationDriver
{
public:
    AnimationClock() { install(); }
    ~AnimationClock() override { uninstall(); }

    // Moves animation time on by `msecs` in frames of 16 ms. Animations
    // started on the way (also from a finished() handler) start on the next
    // frame, as they would with the real clock.
    void run(int msecs)
    {
        for (int left = msecs; left > 0; left -= kFrame) {
            QCoreApplication::sendPostedEvents();
            m_elapsed += qMin(left, kFrame);
            advance();
        }
        QCoreApplication::sendPostedEvents();
    }

    qint64 elapsed() const override { return m_elapsed; }

private:
    static constexpr int kFrame = 16;
    qint64 m_elapsed = 0;
};

} // namespace VomixTest

#endif // ANIMATIONCLOCK_H
