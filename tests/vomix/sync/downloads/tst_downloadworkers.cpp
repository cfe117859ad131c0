/*
 * Runs the company, music and TV download workers against the fake service and checks their
 * progress values, requests and files. A test builds the nested account data, hands it to a worker
 * with setData() and spies on its signals before the worker is started on a separate thread. The
 * worker has to end that thread by itself, while the test thread handles events. Service and cache
 * folders are renewed for each test, but values in VSetting stay, which the resume test relies on
 * between its two runs.
 */
#include "downloadcompany.h"
#include "downloadmusic.h"
#include "downloadtvphoto.h"
#include "fakemakerservice.h"
#include "httpfile.h"
#include "photomanager.h"
#include "testmain.h"

#include "testpictures.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QImage>
#include <QSignalSpy>
#include <QThread>

#include <memory>

using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Red is seed * 30 % 256, so seeds 0 to 3 give 0, 30, 60 and 90 and the pictures of one test can
// be told apart.
QByteArray pngBytes(int seed)
{
    return VomixTest::encodedPicture(8, 8, QColor::fromRgb(seed * 30 % 256, 60, 120));
}

// The pattern repeats after 251 bytes, not after a round block size, so a file joined at a wrong
// offset would hardly ever match. With 300000 bytes there is plenty left after a cut at 120000.
QByteArray videoBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append(char(i * 7 % 251));
    return bytes;
}

// Takes the first argument of each recorded signal, in the order of emission; the spied signal
// must have at least one argument.
QList<int> values(const QSignalSpy &spy)
{
    QList<int> list;
    for (const QList<QVariant> &call : spy)
        list << call.at(0).toInt();
    return list;
}

// Gives an empty array for a file that cannot be opened, the same as for an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The company, music and TV workers, each run on a thread of its own
// against the fake service.
class TestDownloadWorkers : public QObject
{
    Q_OBJECT

private:
    FakeMakerService *m_service = nullptr;

    // The account map sits under the key "phone" and has a "phone" entry itself. Its "url" is the
    // base for relative music and video addresses: "music/hello.mp3" is requested as
    // /files/music/hello.mp3.
    QVariantMap dataSet(const QString &phone = QStringLiteral("db138")) const
    {
        QVariantMap account;
        account["phone"] = phone;
        account["url"] = m_service->url("/files");
        QVariantMap data;
        data["phone"] = account;
        return data;
    }

    // Runs the worker's doWork() on its own thread until the run quits it.
    static bool runOnOwnThread(DownloadBase *worker, const std::function<void()> &whileRunning = {})
    {
        QThread thread;
        worker->moveToThread(&thread);
        connect(&thread, &QThread::started, worker, &DownloadBase::doWork);
        thread.start();
        // Called on the test thread, right after the start, so the callback has to wait for the
        // state it needs by itself.
        if (whileRunning)
            whileRunning();
        QElapsedTimer clock;
        clock.start();
        // Short waits with events between them let the service work while the worker is busy.
        // After 20 seconds the wait is given up.
        while (!thread.wait(5) && clock.elapsed() < 20000)
            QCoreApplication::processEvents();
        const bool ended = thread.isFinished();
        if (!ended) {
            // A thread object must not be destroyed while it still runs, so it is ended here; the
            // result stays false and fails the test.
            thread.quit();
            thread.wait();
        }
        return ended;
    }

private slots:
    void initTestCase()
    {
        VSetting().setValue("session_id", "sess-workers");
        // This value becomes a folder in the music path: vomix/setting/acme/welcome.mp3.
        VSetting().setValue("folder_name", "acme");
    }

    void init()
    {
        m_service = new FakeMakerService;
        // Relative TV addresses resolve against this server address, so "tv/n1.png" is requested
        // as /api/tv/n1.png and not below /files. The key "defalut" has to be spelled like this to
        // reach the same instance.
        Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
        QDir(PhotoManager::tempFolder()).removeRecursively();
        // Videos and their ".part" files lie below this folder; a leftover would change what a
        // later test asks for.
        QDir(Fendal::VPaths::dataDir() + "/vomix/cardPhoto").removeRecursively();
    }

    void cleanup()
    {
        delete m_service;
        m_service = nullptr;
    }

    // Without the account's phone nothing is fetched, the bars read 100 and
    // the run counts as done.
    void emptyPhoneFetchesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("company") << "company";
        QTest::newRow("music") << "music";
        QTest::newRow("tv") << "tv";
    }

    void emptyPhoneFetchesNothing()
    {
        QFETCH(QString, kind);
        QVariantMap data = dataSet(QString());
        // There is something to fetch for each kind of worker, so a request count of 0 is due to
        // the empty phone and not to empty lists.
        QVariantMap item { { "type", 0 }, { "id", 1 }, { "file_url", m_service->url("/a.png") } };
        data["company_photo"] = QVariantList { item };
        data["setting"] = QVariantMap { { "welcome_music", "w.mp3" } };
        data["tvnews"] = QVariantList { QVariantMap { { "file_url", "tv/1.png" } } };

        std::unique_ptr<DownloadBase> worker;
        // The spies are held through shared pointers because a QSignalSpy cannot be copied into
        // the list. They are created from the concrete type, as the progress signals are not in
        // the base class.
        QList<std::shared_ptr<QSignalSpy>> progress;
        if (kind == "company") {
            auto *company = new DownLoadCompany;
            progress << std::make_shared<QSignalSpy>(company, &DownLoadCompany::sCompany)
                     << std::make_shared<QSignalSpy>(company, &DownLoadCompany::sVideo);
            worker.reset(company);
        } else if (kind == "music") {
            auto *music = new DownLoadMusic;
            progress << std::make_shared<QSignalSpy>(music, &DownLoadMusic::sMusic);
            worker.reset(music);
        } else {
            auto *tv = new DownLoadTVPhoto;
            progress << std::make_shared<QSignalSpy>(tv, &DownLoadTVPhoto::sTV);
            worker.reset(tv);
        }
        worker->setData(data);
        QSignalSpy done(worker.get(), &DownloadBase::sLoadDone);
        QVERIFY(runOnOwnThread(worker.get()));
        for (const auto &spy : progress)
            QCOMPARE(values(*spy), QList<int> { 100 });
        QCOMPARE(done.count(), 1);
        QCOMPARE(m_service->requestCount(), 0);
    }

    void companyPicturesAndProgress()
    {
        QVariantList items;
        for (int i = 0; i < 4; ++i) {
            const QString path = QString("/pics/c%1.png").arg(i);
            m_service->onPath(path, FakeMakerService::text(pngBytes(i)));
            // Types run 0, 1, 2, 0, and the item at index 1 has no address, so it counts for the
            // bar without a request.
            items << QVariantMap { { "type", i % 3 }, { "id", 10 + i },
                                   { "file_url", i == 1 ? QString() : m_service->url(path) } };
        }
        // a type the worker does not know is passed over
        items << QVariantMap { { "type", 7 }, { "id", 20 }, { "file_url", m_service->url("/pics/x.png") } };
        // equal items report the first one's position
        items << items.at(0);
        QVariantMap data = dataSet();
        data["company_photo"] = items;

        DownLoadCompany worker;
        worker.setData(data);
        QSignalSpy company(&worker, &DownLoadCompany::sCompany);
        QSignalSpy video(&worker, &DownLoadCompany::sVideo);
        QSignalSpy done(&worker, &DownloadBase::sLoadDone);
        QVERIFY(runOnOwnThread(&worker));

        // After the opening 1, each of the six items reports (position + 1) * 100 / 6, rounded
        // down: 16, 33, 50, 66, 83. The sixth equals the first and so reports position 0 again,
        // which is 16; the bar therefore does not end at 100 here. The unknown type still accounts
        // for the 83.
        QCOMPARE(values(company), QList<int>({ 1, 16, 33, 50, 66, 83, 16 }));
        QCOMPARE(values(video), QList<int>({ 1, 100 }));
        QCOMPARE(done.count(), 1);
        // Items 0, 2 and 3 are fetched; the repeated item 0 finds its picture in the cache.
        QCOMPARE(m_service->requestCount(), 3);
        for (int i : { 0, 2, 3 }) {
            const QString url = m_service->url(QString("/pics/c%1.png").arg(i));
            QCOMPARE(fileBytes(PhotoManager::cachePathForUrl(url)), pngBytes(i));
        }
    }

    void companyPercentagesOfFourItems()
    {
        QVariantList items;
        for (int i = 0; i < 4; ++i) {
            m_service->onPath(QString("/p%1.png").arg(i), FakeMakerService::text(pngBytes(i)));
            items << QVariantMap { { "type", 0 }, { "id", i },
                                   { "file_url", i == 1 ? QString("''") : m_service->url(QString("/p%1.png").arg(i)) } };
        }
        QVariantMap data = dataSet();
        data["company_photo"] = items;
        DownLoadCompany worker;
        worker.setData(data);
        QSignalSpy company(&worker, &DownLoadCompany::sCompany);
        QVERIFY(runOnOwnThread(&worker));
        // Four items give steps of 25. The one whose address is a pair of quotes is not fetched
        // but still moves the bar to 50.
        QCOMPARE(values(company), QList<int>({ 1, 25, 50, 75, 100 }));
        QCOMPARE(m_service->requestCount(), 3);

        // cached pictures are not fetched again
        m_service->clearRequests();
        // A new worker with the same data and a cleared request list shows that the cache on disk
        // is what saves the requests, not something kept in the first worker.
        DownLoadCompany again;
        again.setData(data);
        QVERIFY(runOnOwnThread(&again));
        QCOMPARE(m_service->requestCount(), 0);
    }

    // A video cut short keeps its bytes and break point; the next run asks
    // for the rest with a range and completes the file.
    void companyVideoResumes()
    {
        const QByteArray body = videoBytes();
        FakeMakerService::Reply cut = FakeMakerService::text(body);
        cut.contentType = "video/mp4";
        cut.action = FakeMakerService::Reply::Cut;
        cut.cutAfter = 120000;
        m_service->onPath("/files/media/v42.mp4", cut);

        QVariantMap data = dataSet("db139");
        data["company_photo"] = QVariantList { QVariantMap { { "type", 3 }, { "id", 42 }, { "file_url", "media/v42.mp4" } } };
        const QString dest = DownLoadCompany::videoPath("db139", "42", "media/v42.mp4");
        // The file is named after the item's id, with the extension of its address: "42" and
        // "media/v42.mp4" give 42.mp4 in the folder of the phone.
        QCOMPARE(dest, Fendal::VPaths::dataDir() + "/vomix/cardPhoto/photo/db139/42.mp4");

        DownLoadCompany first;
        first.setData(data);
        QSignalSpy done(&first, &DownloadBase::sLoadDone);
        QVERIFY(runOnOwnThread(&first));
        // A transfer that broke off still ends the run as done; the missing final file and the
        // break point tell that it is incomplete.
        QCOMPARE(done.count(), 1);
        QVERIFY(!QFile::exists(dest));
        const int breakPoint = VSetting().value(HttpFile::breakPointKey(42)).toInt();
        // How many of the 120000 bytes were stored before the cut is left open, but the break
        // point must match the length of the ".part" file exactly, or the next run would join the
        // rest at the wrong place.
        QVERIFY2(breakPoint > 0 && breakPoint <= 120000, qPrintable(QString::number(breakPoint)));
        QCOMPARE(fileBytes(dest + ".part"), body.left(breakPoint));
        QCOMPARE(VSetting().value("video").toString(), QString("42"));

        m_service->clearReplies();
        m_service->clearRequests();
        FakeMakerService::Reply whole = FakeMakerService::text(body);
        // Lets the service honour a range request, which the second run depends on.
        whole.ranges = true;
        m_service->onPath("/files/media/v42.mp4", whole);

        DownLoadCompany second;
        second.setData(data);
        QSignalSpy video(&second, &DownLoadCompany::sVideo);
        QVERIFY(runOnOwnThread(&second));
        QCOMPARE(m_service->requestCount(), 1);
        // With a break point of 120000 the header reads "bytes=120000-", open at the end so that
        // the whole rest is sent.
        QCOMPARE(m_service->lastRequest().header("range"), "bytes=" + QByteArray::number(breakPoint) + "-");
        QCOMPARE(fileBytes(dest), body);
        // The break point must be gone after success, or a later run would ask for a range of a
        // file that is already complete.
        QVERIFY(!VSetting().value(HttpFile::breakPointKey(42)).isValid());
        QVERIFY(!values(video).isEmpty());
        QCOMPARE(values(video).last(), 100);
    }

    void welcomeMusic()
    {
        const QByteArray song(50000, 'm');
        m_service->onPath("/files/music/hello.mp3", FakeMakerService::text(song));
        QVariantMap data = dataSet();
        data["setting"] = QVariantMap { { "welcome_music", "music/hello.mp3" } };
        DownLoadMusic worker;
        worker.setData(data);
        QSignalSpy music(&worker, &DownLoadMusic::sMusic);
        QSignalSpy done(&worker, &DownloadBase::sLoadDone);
        QVERIFY(runOnOwnThread(&worker));
        QCOMPARE(done.count(), 1);
        QCOMPARE(DownLoadMusic::musicPath(), Fendal::VPaths::dataDir() + "/vomix/setting/acme/welcome.mp3");
        QCOMPARE(fileBytes(DownLoadMusic::musicPath()), song);
        // The values between 1 and 100 depend on how the data arrives, so just the ends are
        // compared.
        QCOMPARE(values(music).first(), 1);
        QCOMPARE(values(music).last(), 100);
    }

    void emptyListsFinishAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("music without setting") << "music";
        QTest::newRow("tv without items") << "tv";
        QTest::newRow("company without items") << "company";
    }

    void emptyListsFinishAtOnce()
    {
        QFETCH(QString, kind);
        std::unique_ptr<DownloadBase> worker;
        std::unique_ptr<QSignalSpy> progress;
        if (kind == "music") {
            auto *w = new DownLoadMusic;
            progress.reset(new QSignalSpy(w, &DownLoadMusic::sMusic));
            worker.reset(w);
        } else if (kind == "tv") {
            auto *w = new DownLoadTVPhoto;
            progress.reset(new QSignalSpy(w, &DownLoadTVPhoto::sTV));
            worker.reset(w);
        } else {
            auto *w = new DownLoadCompany;
            progress.reset(new QSignalSpy(w, &DownLoadCompany::sCompany));
            worker.reset(w);
        }
        // The account is valid here and the lists are absent, unlike in
        // emptyPhoneFetchesNothing(). Only the last value is compared, because a worker may report
        // a starting value before the 100.
        worker->setData(dataSet());
        QSignalSpy done(worker.get(), &DownloadBase::sLoadDone);
        QVERIFY(runOnOwnThread(worker.get()));
        QCOMPARE(values(*progress).last(), 100);
        QCOMPARE(done.count(), 1);
        QCOMPARE(m_service->requestCount(), 0);
    }

    void tvPicturesAndVideos()
    {
        for (const char *path : { "/api/tv/n1.png", "/api/tv/n2.png", "/api/tv/c1.png", "/api/tv/v1.mp4" })
            m_service->onPath(path, FakeMakerService::text(pngBytes(int(qstrlen(path)))));
        // the carousel video is fetched even though its cache file exists
        QFile cachedVideo(PhotoManager::cachePathForUrl("tv/v1.mp4"));
        // The planted file has to be a readable picture, otherwise a fetch could be explained by a
        // broken cache entry.
        QVERIFY(cachedVideo.open(QIODevice::WriteOnly));
        cachedVideo.write(pngBytes(3));
        cachedVideo.close();

        QVariantMap data = dataSet();
        data["tvnews"] = QVariantList { QVariantMap { { "file_url", "tv/n1.png" } },
                                        QVariantMap { { "file_url", "tv/n2.png" } } };
        data["tvnewsphoto"] = QVariantList();
        data["tvphoto"] = QVariantList { QVariantMap { { "file_url", "tv/v1.mp4" }, { "type", 3 }, { "id", 1 } },
                                         QVariantMap { { "file_url", "" }, { "type", 1 }, { "id", 2 } } };
        DownLoadTVPhoto worker;
        worker.setData(data);
        QSignalSpy tv(&worker, &DownLoadTVPhoto::sTV);
        QSignalSpy done(&worker, &DownloadBase::sLoadDone);
        QVERIFY(runOnOwnThread(&worker));
        // Two news items, no news photos and two carousel items make four steps of 25 after the
        // opening 0; the item without an address takes the last step without a request.
        QCOMPARE(values(tv), QList<int>({ 0, 25, 50, 75, 100 }));
        QCOMPARE(done.count(), 1);
        QStringList paths;
        for (const auto &request : m_service->requests())
            paths << request.path;
        // The order matters too: news come before the carousel.
        QCOMPARE(paths, QStringList({ "/api/tv/n1.png", "/api/tv/n2.png", "/api/tv/v1.mp4" }));
        // The cache path is derived from the relative address as it stands in the data, not from
        // the full one that was requested.
        QVERIFY(!QImage(PhotoManager::cachePathForUrl("tv/n2.png")).isNull());
    }

    // The owner's break-off ends a run that waits on a transfer, without
    // starting the next item or reporting done.
    void breakDownEndsTheRun()
    {
        FakeMakerService::Reply hang;
        // The first picture never gets an answer, so the run can end in time only through the
        // break-off.
        hang.action = FakeMakerService::Reply::Hang;
        m_service->onPath("/pics/slow.png", hang);
        QVariantMap data = dataSet();
        data["company_photo"] = QVariantList {
            QVariantMap { { "type", 0 }, { "id", 1 }, { "file_url", m_service->url("/pics/slow.png") } },
            QVariantMap { { "type", 0 }, { "id", 2 }, { "file_url", m_service->url("/pics/next.png") } } };
        DownLoadCompany worker;
        worker.setData(data);
        QSignalSpy done(&worker, &DownloadBase::sLoadDone);
        QVERIFY(runOnOwnThread(&worker, [&] {
            // Waits until the worker is inside the transfer; a break-off before that would test a
            // run that had not begun its first item.
            QVERIFY(m_service->waitForRequests(1));
            // The flag is set before the signal, so a worker woken from its transfer already finds
            // itself stopped and does not go on to next.png.
            worker.setStopped(true);
            emit worker.sBreakDown();
        }));
        QCOMPARE(done.count(), 0);
        QCOMPARE(m_service->requestCount(), 1);
        QVERIFY(QImage(PhotoManager::cachePathForUrl(m_service->url("/pics/slow.png"))).isNull());
    }
};

VOMIX_TEST_MAIN(TestDownloadWorkers)
#include "tst_downloadworkers.moc"
