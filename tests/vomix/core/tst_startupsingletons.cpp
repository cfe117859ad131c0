/*
 * Checks the process-wide objects through their static accessors, so the slots share live state
 * rather than a fixture. Qt Test runs the slots in declaration order: the identity checks come
 * first, and the last slot releases the system buffer and has it made anew.
 */
#include "loadbalance.h"
#include "publicfunc.h"
#include "publicphotologic.h"
#include "startupsingletons.h"
#include "systembuffer.h"
#include "testmain.h"
#include "uploadthread.h"

// The objects made before main(): present before the application existed,
// parentless, on the main thread, and kept by their accessors.
class TestStartupSingletons : public QObject
{
    Q_OBJECT

private slots:
    void madeBeforeTheApplication()
    {
        QVERIFY(StartupSingletons::madeBeforeApplication());
    }

    void objectsAreTheAccessorsOnes()
    {
        // The order matters: the comparisons below fetch objects 0, 1, 2 and 5 a second time and
        // expect the same pointers.
        const QList<QObject *> objects = {LoadBalance::getInstance(), UploadThread::getInstance(), PublicFunc::getInstance(),
                                          PublicPhotoLogic::instance(), SystemBuffer::instance(),
                                          StartupSingletons::scrollTimer()};
        for (QObject *object : objects) {
            QVERIFY(object);
            QVERIFY(!object->parent());
            QCOMPARE(object->thread(), qApp->thread());
        }
        QCOMPARE(LoadBalance::getInstance(), objects.at(0));
        QCOMPARE(UploadThread::getInstance(), objects.at(1));
        QCOMPARE(PublicFunc::getInstance(), objects.at(2));
        QCOMPARE(StartupSingletons::scrollTimer(), objects.at(5));
    }

    void scrollTimerWorksOnceTheLoopRuns()
    {
        QTimer *timer = StartupSingletons::scrollTimer();
        QVERIFY(!timer->isActive());
        timer->setInterval(40);
        // Attached before the start, so the first tick cannot be missed; 40 ms fits well within
        // the ten seconds allowed.
        QSignalSpy ticks(timer, &QTimer::timeout);
        timer->start();
        QVERIFY(ticks.wait(10000));
        timer->stop();
    }

    void systemBufferIsMadeAgainAfterRelease()
    {
        SystemBuffer::instance()->store("k", "room", "text");
        SystemBuffer::releaseInstance();
        QVERIFY(SystemBuffer::instance());
        // An invalid value for the key just stored shows that the buffer was replaced, not kept.
        QVERIFY(!SystemBuffer::instance()->text("k", "room").isValid());
    }
};

VOMIX_TEST_MAIN(TestStartupSingletons)
#include "tst_startupsingletons.moc"
