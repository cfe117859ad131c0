/*
 * Runs ImageLoad against a fake service and counts the signals it emits, the requests it makes and
 * the files it leaves in the cache. Where only signals matter the slots are called directly on the
 * test's thread; downloads that must complete or be interrupted run on a worker thread. In those
 * tests the spies are read, and the objects deleted, only after the thread has finished.
 */
#include "testpictures.h"
#include "fakemakerservice.h"
#include "imageload.h"
#include "photomanager.h"
#include "testmain.h"

#include <QBuffer>
#include <QImage>

using VomixTest::FakeMakerService;

namespace {

QByteArray pngBytes()
{
    return VomixTest::encodedPicture(8, 8, Qt::blue);
}

} // namespace

class TestImageLoad : public QObject
{
    Q_OBJECT

private:
    // Shared by the whole class, so init() has to clear its replies and its request log before
    // each test.
    FakeMakerService m_service;

    // Starts the worker as its owners do: a thread of its own, started() to
    // the slot, done to the thread's quit().
    QThread *start(ImageLoad *load, bool thumb)
    {
        auto *thread = new QThread;
        load->moveToThread(thread);
        if (thumb) {
            connect(thread, &QThread::started, load, &ImageLoad::downThumb);
            connect(load, &ImageLoad::sThumbDone, thread, &QThread::quit);
        } else {
            connect(thread, &QThread::started, load, &ImageLoad::doRun);
            connect(load, &ImageLoad::sDone, thread, &QThread::quit);
        }
        thread->start();
        return thread;
    }

private slots:
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        // Files left by one test could otherwise be taken for cached pictures by the next.
        QDir(PhotoManager::tempFolder()).removeRecursively();
    }

    void cachedPictureIsReportedOnce()
    {
        const QString url = m_service.url(QStringLiteral("/c.png"));
        QFile cached(PhotoManager::cachePathForUrl(url));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write(pngBytes());
        cached.close();

        ImageLoad load(url, 3, QStringLiteral("accesso"), url);
        QSignalSpy update(&load, &ImageLoad::sUpdate);
        QSignalSpy done(&load, &ImageLoad::sDone);
        load.doRun();
        QCOMPARE(update.count(), 1);
        QCOMPARE(update.first().at(0).toInt(), 100);
        QCOMPARE(update.first().at(1).value<ImageLoad *>(), &load);
        QCOMPARE(done.count(), 1);
        // A second run with the picture still cached reports done again but not the progress,
        // since 100 has already been sent.
        load.doRun();
        QCOMPARE(update.count(), 1);
        QCOMPARE(done.count(), 2);
        QCOMPARE(m_service.requestCount(), 0);
    }

    void missingPictureIsDownloadedOnItsThread()
    {
        m_service.onPath(QStringLiteral("/m.png"), FakeMakerService::text(pngBytes()));
        const QString url = m_service.url(QStringLiteral("/m.png"));
        auto *load = new ImageLoad(url, 1, QStringLiteral("colorToProduct"), url);
        // The spies are attached before the thread starts, so no early signal is missed.
        QSignalSpy update(load, &ImageLoad::sUpdate);
        QSignalSpy done(load, &ImageLoad::sDone);
        QThread *thread = start(load, false);
        QTRY_VERIFY(thread->isFinished());
        QCOMPARE(done.count(), 1);
        QVERIFY(!update.isEmpty());
        QCOMPARE(update.last().first().toInt(), 100);
        // Decoding the cached file proves that a whole picture arrived, which the existence of the
        // file alone would not.
        QVERIFY(!QImage(PhotoManager::cachePathForUrl(url)).isNull());
        QCOMPARE(m_service.requestCount(), 1);
        delete load;
        delete thread;
    }

    void progressIsReportedUntilComplete()
    {
        ImageLoad load(QString(), 1, QString(), QString());
        QSignalSpy update(&load, &ImageLoad::sUpdate);
        // 100 is sent once and the repeat is swallowed, so listeners see completion a single time.
        for (int percent : {30, 60, 100, 100})
            load.rateUpdate(percent);
        QList<int> seen;
        for (const QList<QVariant> &args : qAsConst(update))
            seen << args.first().toInt();
        QCOMPARE(seen, QList<int>({30, 60, 100}));
    }

    void stopBreaksTheDownloadOff()
    {
        FakeMakerService::Reply hang;
        hang.action = FakeMakerService::Reply::Hang;
        m_service.onPath(QStringLiteral("/h.png"), hang);
        const QString url = m_service.url(QStringLiteral("/h.png"));
        auto *load = new ImageLoad(url, 2, QString(), url);
        QSignalSpy done(load, &ImageLoad::sDone);
        // the thread ends exactly when doRun() returns
        QThread *thread = QThread::create([load] { load->doRun(); });
        // start() would not do here: it ends the thread through sDone, which a stopped load does
        // not emit.
        load->moveToThread(thread);
        thread->start();
        // Waits until the request has reached the service, so that stop() interrupts a download
        // under way and not one still to begin.
        QVERIFY(m_service.waitForRequests(1));
        load->stop();
        QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);
        QCOMPARE(done.count(), 0);
        QVERIFY(!QFile::exists(PhotoManager::cachePathForUrl(url)));
        delete load;
        delete thread;
    }

    // Stopping before the run must silence both entry points, even though the service has a
    // complete picture ready. stop() itself emits sStop at once.
    void stoppedWorkerDoesNotReportAFinishedDownload()
    {
        m_service.onPath(QStringLiteral("/s.png"), FakeMakerService::text(pngBytes()));
        const QString url = m_service.url(QStringLiteral("/s.png"));
        ImageLoad load(url, 1, QString(), url);
        QSignalSpy done(&load, &ImageLoad::sDone);
        QSignalSpy thumbDone(&load, &ImageLoad::sThumbDone);
        QSignalSpy stopped(&load, &ImageLoad::sStop);
        load.stop();
        QCOMPARE(stopped.count(), 1);
        load.doRun();
        load.downThumb();
        QCOMPARE(done.count(), 0);
        QCOMPARE(thumbDone.count(), 0);
    }

    void numberBelowOneOnlyDisablesDoRun()
    {
        m_service.onPath(QStringLiteral("/t.png"), FakeMakerService::text(pngBytes()));
        const QString url = m_service.url(QStringLiteral("/t.png"));
        // The second argument is the number under test: with 0, doRun() returns without a signal
        // or a request, while downThumb() still fetches the file and reports sThumbDone.
        auto *load = new ImageLoad(url, 0, QString(), url);
        QSignalSpy update(load, &ImageLoad::sUpdate);
        QSignalSpy done(load, &ImageLoad::sDone);
        QSignalSpy thumbDone(load, &ImageLoad::sThumbDone);
        load->doRun();
        QCOMPARE(update.count() + done.count(), 0);
        QCOMPARE(m_service.requestCount(), 0);

        QThread *thread = start(load, true);
        QTRY_VERIFY(thread->isFinished());
        QCOMPARE(thumbDone.count(), 1);
        // The thumb path stores the picture but sends no progress, so sThumbDone is its only sign
        // of completion among the signals watched here.
        QCOMPARE(update.count(), 0);
        QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(url)));
        delete load;
        delete thread;
    }
};

VOMIX_TEST_MAIN(TestImageLoad)
#include "tst_imageload.moc"
