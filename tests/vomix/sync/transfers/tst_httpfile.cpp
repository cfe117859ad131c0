/*
 * Runs HttpFile's downloads, commands, size queries and uploads against local servers:
 * FakeMakerService plays the application and file server, FakeObjectStore the object storage.
 * init() starts a new service for each test and writes its address into the settings HttpFile
 * works from; upload tests point the storage settings at their own store. A test programs replies,
 * calls HttpFile, then compares the returned path, the signals, the files on disk and the requests
 * received. Cut, slow, held and hanging replies make a transfer fail or wait at a known point.
 * Break points and the command time-out outlive an HttpFile object, so tests must reset them.
 */
#include "curllibrary.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "httpfile.h"
#include "publicphotologic.h"
#include "randombytes.h"
#include "servertime.h"
#include "testmain.h"
#include "threadrunner.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>

#include <memory>

using VomixTest::FakeMakerService;
using VomixTest::randomBytes;
using VomixTest::FakeObjectStore;

namespace {

// A file that cannot be opened reads as empty, so comparing with a non-empty body also proves that
// the file exists.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces an existing file. The data is flushed and the file
// closed when the local QFile goes, before the caller gets the path.
QString writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return path;
}

} // namespace

class TestHttpFile : public QObject
{
    Q_OBJECT

private:
    FakeMakerService *m_service = nullptr;
    Fendal::VSetting m_settings;

    // This is the folder that downloadFile() and partDownloadFile() resolve "downloads" to, so
    // their results can be compared with dest(name). An empty name gives the folder with its
    // trailing slash.
    QString dest(const QString &name) const
    {
        return Fendal::VPaths::dataDir() + QStringLiteral("/downloads/") + name;
    }

    // Files in the destination folder, partial files included.
    QStringList filesBeside(const QString &path) const
    {
        // A folder that does not exist gives an empty list too, so a test expecting no files
        // passes whether or not the folder was created.
        return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
    }

private slots:
    void init()
    {
        m_service = new FakeMakerService;
        m_settings.setValue(QStringLiteral("session_id"), QStringLiteral("sess42"));
        // Each test has a new service and with it possibly another port, so the stored addresses
        // are rewritten every time.
        m_settings.setValue(QStringLiteral("private_ip"), QStringLiteral("127.0.0.1:%1").arg(m_service->port()));
        m_settings.setValue(QStringLiteral("folder_name"), QStringLiteral("acme"));
        m_settings.setValue(QStringLiteral("file_server_address"),
                            QStringLiteral("127.0.0.1:%1").arg(m_service->port()));
        // The tests reuse names such as a.jpg, and a file or ".part" file left by an earlier one
        // would upset the checks for absent files.
        QDir(Fendal::VPaths::dataDir() + QStringLiteral("/downloads")).removeRecursively();
    }

    void cleanup()
    {
        // A failed check returns from its test at once and can skip that test's own reset, so the
        // short limits some tests set are undone here as well.
        Fendal::VNetwork::setCommandTimeout(30000);
        delete m_service;
        m_service = nullptr;
    }

    void fileNameOfUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("no slash") << "abc" << "tmp.xls";
        // A slash at position 0 counts like no slash at all and gives the default name. A slash at
        // the end gives an empty name, on which the download calls refuse to start.
        QTest::newRow("slash first") << "/abc" << "tmp.xls";
        QTest::newRow("absolute") << "http://h.com/a/b/c.jpg" << "c.jpg";
        QTest::newRow("trailing slash") << "http://h.com/a/" << "";
    }

    void fileNameOfUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(HttpFile::getFileNameFormUrl(url), name);
    }

    void urlRewriting_data()
    {
        QTest::addColumn<QString>("given");     // %1 = the fake's host:port
        QTest::addColumn<QString>("requested"); // path the fake must see
        QTest::newRow("absolute") << "http://%1/pics/a.jpg" << "/pics/a.jpg";
        QTest::newRow("glued prefix") << "http://root.example/vx/http://%1/pics/b.jpg" << "/pics/b.jpg";
        QTest::newRow("relative") << "pics/c.jpg" << "/vx_acme/pics/c.jpg";
        QTest::newRow("file server") << "prefixHTTP://%1/f/d.jpg" << "/f/d.jpg";
    }

    void urlRewriting()
    {
        QFETCH(QString, given);
        QFETCH(QString, requested);
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_service->port());
        m_service->onPath(requested, FakeMakerService::text("picture"));
        HttpFile file;
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        // Only a row with a placeholder goes through arg(), since QString::arg() warns when there
        // is nothing to replace. The file is saved as a.jpg whatever the URL calls it, because the
        // destination is given in full.
        const QString path = file.downloadToFile(given.contains(QLatin1String("%1")) ? given.arg(host) : given, dest("a.jpg"), QString());
        QCOMPARE(path, dest("a.jpg"));
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().path, requested);
        QCOMPARE(contents(path), QByteArray("picture"));
        QCOMPARE(finished.count(), 1);
    }

    void fileServerAddressGoesThroughThePhotoMapEveryOtherTime()
    {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_service->port());
        const QString publicUrl = QStringLiteral("HTTP://%1/f/e.jpg").arg(host);
        // The map ties the public address to another path on the same service, so the path of the
        // last request tells which of the two addresses was used.
        m_service->onCommand(QStringLiteral("load_public_photo_map"), FakeMakerService::json(
                "[{\"public_url\":\"" + publicUrl.toUtf8() + "\",\"network_url\":\"http://" + host.toUtf8()
                + "/mapped/e.jpg\"}]"));
        Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))->setServerUrl(m_service->url("/api/?x=1"));
        PublicPhotoLogic::instance()->loadData();
        // loadData() gets its answer later, so the map is polled. Clearing the requests after that
        // keeps the map command out of the way.
        QTRY_VERIFY(!PublicPhotoLogic::publicPhotoMap().isEmpty());
        m_service->clearRequests();
        // Replies are matched by the start of the path, so "/" answers the mapped and the direct
        // address alike.
        m_service->onPath(QStringLiteral("/"), FakeMakerService::text("pic"));

        HttpFile file;
        QVERIFY(!file.downloadToFile(QStringLiteral("junk") + publicUrl, dest("e1.jpg"), QString()).isEmpty());
        QCOMPARE(m_service->lastRequest().path, QStringLiteral("/mapped/e.jpg"));
        QVERIFY(!file.downloadToFile(publicUrl, dest("e2.jpg"), QString()).isEmpty());
        QCOMPARE(m_service->lastRequest().path, QStringLiteral("/f/e.jpg"));
        QVERIFY(!file.downloadToFile(publicUrl, dest("e3.jpg"), QString()).isEmpty());
        QCOMPARE(m_service->lastRequest().path, QStringLiteral("/mapped/e.jpg"));
    }

    void otherDownloadKeepsRelativeUrls()
    {
        m_service->setDefaultReply(FakeMakerService::text("x"));
        HttpFile file;
        QSignalSpy finished(&file, &HttpFile::downLoadOver);
        // downloadToFile() would turn this same URL into /vx_acme/pics/c.jpg. otherDownload()
        // leaves it as it is, and without a host nothing can be requested, so there is no file and
        // no signal.
        file.otherDownload(QStringLiteral("pics/c.jpg"), dest("c.jpg"));
        QCOMPARE(file.effectiveUrl(), QStringLiteral("pics/c.jpg"));
        QCOMPARE(m_service->requestCount(), 0);
        QVERIFY(!QFile::exists(dest("c.jpg")));
        QCOMPARE(finished.count(), 0);

        // The same object can be used again after the failed call, and the missing folder "sub" is
        // created on the way.
        file.otherDownload(m_service->url(QStringLiteral("/o/c.jpg")), dest("sub/c.jpg"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(contents(dest("sub/c.jpg")), QByteArray("x"));
    }

    void urlEndingWithSlashSendsNothing()
    {
        HttpFile file;
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        QSignalSpy progress(&file, &HttpFile::sUpdateValue);
        const QString url = m_service->url(QStringLiteral("/dir/"));
        // Even with a full destination path the download is refused, because the URL itself names
        // no file. The four entry points behave alike: nothing is sent, and neither the end nor
        // any progress is signalled.
        QVERIFY(file.downloadToFile(url, dest("x"), QString()).isEmpty());
        QVERIFY(file.downloadFile(url, QStringLiteral("downloads"), QString()).isEmpty());
        QVERIFY(file.partDownloadFile(url, 1, 0, QStringLiteral("downloads"), QString()).isEmpty());
        file.otherDownload(url, dest("x"));
        QCOMPARE(m_service->requestCount(), 0);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(progress.count(), 0);
    }

    void plainDownloadWritesTheFileAndSendsTheCommand()
    {
        const QByteArray body = randomBytes(300000);
        m_service->onPath(QStringLiteral("/big.bin"), FakeMakerService::text(body));
        m_service->onCommand(QStringLiteral("downloaded"), FakeMakerService::yes());
        HttpFile file;
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        QSignalSpy over(&file, &HttpFile::downLoadOver);
        const QString path = file.downloadFile(m_service->url(QStringLiteral("/big.bin")),
                                               QStringLiteral("downloads"),
                                               m_service->url(QStringLiteral("/api?&cmd=downloaded")));
        QCOMPARE(path, dest("big.bin"));
        QCOMPARE(contents(path), body);
        // The size is compared with the body's 300000 bytes, and the two end signals must each
        // come exactly once.
        QCOMPARE(file.getFileSize(), body.size());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toString(), path);
        QCOMPARE(over.count(), 1);
        // The third argument of downloadFile() is a URL requested after the download. As the last
        // request seen it proves the order: file first, then command, with the session cookie.
        QCOMPARE(m_service->lastRequest().command(), QStringLiteral("downloaded"));
        QCOMPARE(m_service->lastRequest().cookie(), QByteArray("PHPSESSID=sess42"));
        QCOMPARE(filesBeside(path), QStringList{QStringLiteral("big.bin")});
    }

    void downloadsOneAfterAnotherShareAConnection_data()
    {
        QTest::addColumn<bool>("worker");
        QTest::newRow("GUI thread") << false;
        QTest::newRow("worker thread") << true;
    }

    // Each file object asks anew; the connection is kept for the next.
    void downloadsOneAfterAnotherShareAConnection()
    {
        QFETCH(bool, worker);
        const QByteArray body = randomBytes(40000);
        m_service->onPath(QStringLiteral("/pics/"), FakeMakerService::text(body));
        const QString base = m_service->url(QStringLiteral("/pics/"));
        const QString folder = dest(QString());
        // The lambda holds copies of its strings, as it may run on a worker thread. It counts
        // successes and leaves the checks to the caller, since a QCOMPARE in here would only
        // return from the lambda.
        const auto fetch = [base, folder] {
            int files = 0;
            for (int i = 0; i < 4; ++i) {
                HttpFile file;
                const QString path = folder + QStringLiteral("p%1.jpg").arg(i);
                files += file.downloadToFile(base + QString::number(i), path, QString()) == path;
            }
            return files;
        };
        QCOMPARE(worker ? VomixTest::runOnThread(fetch) : fetch(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(contents(dest(QStringLiteral("p%1.jpg").arg(i))), body);
        QCOMPARE(m_service->requestCount(), 4);
        // Four requests over one connection show that it belongs to something that outlives the
        // HttpFile objects, each of which is gone before the next is made.
        QCOMPARE(m_service->connectionCount(), 1);
    }

    // Without libcurl a file cannot come, but nothing else breaks: the
    // download says it failed and leaves nothing behind.
    void withoutLibcurlADownloadFailsCleanly()
    {
        m_service->onPath(QStringLiteral("/pics/"), FakeMakerService::text("picture"));
        const QString url = m_service->url(QStringLiteral("/pics/a.jpg"));
        const QString path = dest(QStringLiteral("a.jpg"));
        Fendal::CurlLibrary::setLibraryName(QStringLiteral("vomix-no-such-curl"));
        // a thread of its own: its first transfer looks for the library
        const QString result = VomixTest::runOnThread([url, path] {
            HttpFile file;
            return file.downloadToFile(url, path, QString());
        });
        // The name is put back before any check, since a failing check returns at once and would
        // leave the later tests without the library.
        Fendal::CurlLibrary::setLibraryName(QStringLiteral("curl"));
        QCOMPARE(result, QString());
        QCOMPARE(filesBeside(path), QStringList());
        QCOMPARE(m_service->requestCount(), 0);
    }

    void failedDownloadLeavesNoFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("404") << 0;
        QTest::newRow("refused") << 1;
        QTest::newRow("cut mid-file") << 2;
        QTest::newRow("dropped") << 3;
    }

    void failedDownloadLeavesNoFile()
    {
        QFETCH(int, kind);
        // The default reply announces 100000 bytes. The 404 row replaces it, the cut row ends it
        // after 40000 bytes, and the refused row ignores it because its URL points at a closed
        // port.
        FakeMakerService::Reply reply = FakeMakerService::text(randomBytes(100000));
        if (kind == 0)
            reply = FakeMakerService::text("not here", 404);
        if (kind == 2) {
            reply.action = FakeMakerService::Reply::Cut;
            reply.cutAfter = 40000;
        }
        if (kind == 3)
            reply.action = FakeMakerService::Reply::Drop;
        m_service->onPath(QStringLiteral("/p.jpg"), reply);
        const QString url = kind == 1
                ? QStringLiteral("http://127.0.0.1:%1/p.jpg").arg(FakeMakerService::closedPort())
                : m_service->url(QStringLiteral("/p.jpg"));
        // an old copy at the destination goes too
        writeFile(dest("p.jpg"), "old");

        // The three ways of downloading run in turn against the same failure. Only the first finds
        // the old copy at the destination; it must remove it, and the others must not bring one
        // back.
        for (int variant = 0; variant < 3; ++variant) {
            HttpFile file;
            QSignalSpy finished(&file, &HttpFile::downloadFinish);
            QSignalSpy over(&file, &HttpFile::downLoadOver);
            if (variant == 0) {
                QVERIFY(file.downloadToFile(url, dest("p.jpg"), QString()).isEmpty());
            } else if (variant == 1) {
                file.otherDownload(url, dest("p.jpg"));
            } else {
                file.partDownloadToFile(url, dest("p.jpg"), 7, 0, QString(), 1);
                QVERIFY(!QFile::exists(dest("p.jpg")));
                // A ranged download may leave its bytes in the ".part" file for a later resume. It
                // is removed here so that the check for an empty folder holds for this variant
                // too; when there is none, the call does nothing.
                QFile::remove(dest("p.jpg.part"));
            }
            QVERIFY2(!QFile::exists(dest("p.jpg")), qPrintable(QString::number(variant)));
            QCOMPARE(filesBeside(dest("p.jpg")), QStringList());
            QCOMPARE(finished.count(), 0);
            QCOMPARE(over.count(), 0);
        }
    }

    void rangedDownloadResumesAfterADrop()
    {
        const QByteArray body = randomBytes(150000);
        FakeMakerService::Reply cut = FakeMakerService::text(body);
        cut.ranges = true;
        cut.action = FakeMakerService::Reply::Cut;
        cut.cutAfter = 60000;
        m_service->onPath(QStringLiteral("/video.mp4"), cut);
        const QString url = m_service->url(QStringLiteral("/video.mp4"));
        const QString key = HttpFile::breakPointKey(5);
        // The break point is stored in the settings under the number of the download, here 5, and
        // init() does not clear it. A value from an earlier run would falsify the check below.
        m_settings.remove(key);

        HttpFile first;
        QSignalSpy firstDone(&first, &HttpFile::downLoadOver);
        QVERIFY(first.partDownloadFile(url, 5, 0, QStringLiteral("downloads"), QString()).isEmpty());
        QCOMPARE(firstDone.count(), 0);
        QVERIFY(!QFile::exists(dest("video.mp4")));
        const int breakPoint = m_settings.value(key).toInt();
        // How much of the 60000 bytes arrives before the cut is noticed can vary, so the test
        // takes any count above 0. What has to hold is that the stored break point equals the size
        // of the ".part" file, as the next download appends there.
        QVERIFY(breakPoint > 0 && breakPoint <= 60000);
        QCOMPARE(QFileInfo(dest("video.mp4.part")).size(), qint64(breakPoint));

        FakeMakerService::Reply whole = FakeMakerService::text(body);
        whole.ranges = true;
        m_service->onPath(QStringLiteral("/video.mp4"), whole);
        HttpFile second;
        QSignalSpy indexed(&second, &HttpFile::sUpdateValueWithIndex);
        QSignalSpy done(&second, &HttpFile::downloadFinish);
        // Another object resumes, so the ".part" file and the number passed in are all it has to
        // go on. With a break point of 60000 it asks for "bytes=60000-" and appends the remaining
        // 90000 bytes.
        second.partDownloadToFile(url, dest("video.mp4"), 5, breakPoint, QString(), QVariant(3));
        QCOMPARE(m_service->lastRequest().header("range"), "bytes=" + QByteArray::number(breakPoint) + "-");
        QCOMPARE(done.count(), 1);
        QCOMPARE(contents(dest("video.mp4")), body);
        QVERIFY(!QFile::exists(dest("video.mp4.part")));
        // Once the file is whole its break point is gone, so a later download with this number
        // cannot resume from a stale position.
        QVERIFY(!m_settings.value(key).isValid());
        QVERIFY(!indexed.isEmpty());
        // The last argument of partDownloadToFile() comes back with the progress signal, so a
        // receiver can tell which entry the progress belongs to.
        QCOMPARE(indexed.last().at(1), QVariant(3));
    }

    void rangedDownloadFromAServerWithoutRanges()
    {
        const QByteArray body = randomBytes(50000);
        m_service->onPath(QStringLiteral("/v.bin"), FakeMakerService::text(body));
        // The service ignores the range and sends all 50000 bytes. Appending them to the 1000
        // already there would give 51000, so the start of the ".part" file has to be overwritten.
        writeFile(dest("v.bin.part"), body.left(1000));
        HttpFile file;
        const QString path = file.partDownloadFile(m_service->url(QStringLiteral("/v.bin")), 9, 1000,
                                                   QStringLiteral("downloads"), QString());
        QCOMPARE(path, dest("v.bin"));
        QCOMPARE(contents(path), body);
    }

    // The download without a wait: the call returns while the answer is
    // held, the loop goes on, and the end brings the whole file.
    void startedPartDownloadEndsWithTheFile()
    {
        const QByteArray body = randomBytes(120000);
        FakeMakerService::Reply held = FakeMakerService::text(body);
        held.ranges = true;
        held.held = true;
        m_service->onPath(QStringLiteral("/clip.mp4"), held);
        const QString key = HttpFile::breakPointKey(11);
        m_settings.remove(key);

        HttpFile file;
        QSignalSpy ended(&file, &HttpFile::partDownloadEnded);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        QSignalSpy indexed(&file, &HttpFile::sUpdateValueWithIndex);
        QVERIFY(file.startPartDownload(m_service->url(QStringLiteral("/clip.mp4")), dest("clip.mp4"), 11, 0,
                                       QVariant(4)));
        // The answer is held, so the object must still be busy after the start has returned. That
        // makes the refusal of a second start below certain and not a matter of timing.
        QVERIFY(file.isDownloading());
        // one at a time per object
        QVERIFY(!file.startPartDownload(m_service->url(QStringLiteral("/clip.mp4")), dest("other.mp4"), 12, 0,
                                        QVariant(5)));
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(ended.isEmpty());
        // The destination name appears only when the file is whole; until then the bytes belong in
        // the ".part" file.
        QVERIFY(!QFile::exists(dest("clip.mp4")));
        QVERIFY(m_service->release(QStringLiteral("/clip.mp4")));
        QVERIFY(ended.wait());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toString(), dest("clip.mp4"));
        QVERIFY(!file.isDownloading());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(contents(dest("clip.mp4")), body);
        QCOMPARE(filesBeside(dest("clip.mp4")), QStringList{QStringLiteral("clip.mp4")});
        QVERIFY(!m_settings.value(key).isValid());
        // One request in all shows that the refused second start sent nothing. A start from 0
        // still carries a range, "bytes=0-".
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().header("range"), QByteArray("bytes=0-"));
        QVERIFY(!indexed.isEmpty());
        QCOMPARE(indexed.last().at(0).toInt(), 100);
        QCOMPARE(indexed.last().at(1), QVariant(4));
    }

    void stoppedPartDownloadKeepsItsBreakPoint_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("broken off") << false;
        QTest::newRow("object deleted") << true;
    }

    // Stopped half-way: no whole file, the bytes so far in the ".part" file
    // and their count as the break point; the next start resumes there.
    void stoppedPartDownloadKeepsItsBreakPoint()
    {
        QFETCH(bool, deleted);
        const QByteArray body = randomBytes(12000);
        FakeMakerService::Reply slow = FakeMakerService::text(body);
        slow.ranges = true;
        slow.action = FakeMakerService::Reply::Slow;
        slow.delayMs = 5;
        // The reply stops 4 bytes short, at 11996 of 12000, so the download cannot complete on its
        // own however slow the test machine is.
        slow.stallAfter = body.size() - 4;
        m_service->onPath(QStringLiteral("/long.mp4"), slow);
        const QString url = m_service->url(QStringLiteral("/long.mp4"));
        const QString key = HttpFile::breakPointKey(13);
        m_settings.remove(key);

        auto file = std::make_unique<HttpFile>();
        QSignalSpy ended(file.get(), &HttpFile::partDownloadEnded);
        QSignalSpy finished(file.get(), &HttpFile::downloadFinish);
        QSignalSpy progress(file.get(), &HttpFile::sUpdateValue);
        QVERIFY(file->startPartDownload(url, dest("long.mp4"), 13, 0, QVariant(1)));
        // Waiting for more than ten progress signals makes sure that some bytes are in before the
        // stop, so that there is something to keep.
        QTRY_VERIFY(progress.count() > 10);
        if (deleted) {
            // Deleting the object is the other way to stop. It must store the same break point but
            // can no longer signal an end, hence the expected count of 0 further down.
            file.reset();
        } else {
            file->breakDown();
            // The end may be signalled from within breakDown() or later. Waiting only when the spy
            // is still empty covers both; a plain wait() would time out in the first case.
            QVERIFY(ended.count() == 1 || ended.wait());
            QCOMPARE(ended.first().first().toString(), QString());
            QVERIFY(!file->isDownloading());
        }
        const qint64 kept = QFileInfo(dest("long.mp4.part")).size();
        QVERIFY(kept > 0 && kept < body.size());
        QCOMPARE(m_settings.value(key).toLongLong(), kept);
        bool marker = false;
        // The timer keeps the event loop turning for another 100 ms. Bytes still on their way
        // would then be written, and the ".part" file would no longer match the stored break
        // point.
        QTimer::singleShot(100, this, [&marker] { marker = true; });
        QTRY_VERIFY(marker);
        QCOMPARE(QFileInfo(dest("long.mp4.part")).size(), kept);
        QVERIFY(!QFile::exists(dest("long.mp4")));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(ended.count(), deleted ? 0 : 1);

        FakeMakerService::Reply whole = FakeMakerService::text(body);
        whole.ranges = true;
        m_service->onPath(QStringLiteral("/long.mp4"), whole);
        HttpFile again;
        QSignalSpy againEnded(&again, &HttpFile::partDownloadEnded);
        // The resume starts exactly at the kept count: with 640 bytes kept it asks for
        // "bytes=640-" and the other 11360 complete the file.
        QVERIFY(again.startPartDownload(url, dest("long.mp4"), 13, int(kept), QVariant(1)));
        // on a kept connection a short answer may be in before the start returns
        QVERIFY(againEnded.count() == 1 || againEnded.wait());
        QCOMPARE(againEnded.first().first().toString(), dest("long.mp4"));
        QCOMPARE(m_service->lastRequest().header("range"), "bytes=" + QByteArray::number(kept) + "-");
        QCOMPARE(contents(dest("long.mp4")), body);
        QVERIFY(!m_settings.value(key).isValid());
    }

    // A download that ends while a synchronous request waits reports its end
    // only once that wait has returned, as an answer does.
    void startedPartDownloadEndsAfterAQuietWait()
    {
        const QByteArray body = randomBytes(30000);
        FakeMakerService::Reply held = FakeMakerService::text(body);
        held.held = true;
        m_service->onPath(QStringLiteral("/during.mp4"), held);
        FakeMakerService::Reply command = FakeMakerService::text("yes");
        command.held = true;
        m_service->onCommand(QStringLiteral("ping"), command);

        HttpFile file;
        QSignalSpy ended(&file, &HttpFile::partDownloadEnded);
        QVERIFY(file.startPartDownload(m_service->url(QStringLiteral("/during.mp4")), dest("during.mp4"), 14, 0,
                                       QVariant(0)));
        QVERIFY(m_service->waitForHeld(1));
        // The value -1 stands for a callback that never ran, so the later comparison with 0 also
        // proves that the count was taken.
        int endedDuringWait = -1;
        bool wholeDuringWait = false;
        // This runs inside the wait of sendServerRequest() below, once the ping command has
        // reached the service. The order matters: the file is released and seen complete first,
        // the event loop turns for 50 ms more, and only then is the command answered and the wait
        // ended.
        m_service->whenHeld(QStringLiteral("cmd=ping"), this, [&] {
            QVERIFY(m_service->release(QStringLiteral("/during.mp4")));
            // the file takes its place as the transfer ends, inside this wait
            QVERIFY(QTest::qWaitFor([this] { return QFile::exists(dest("during.mp4")); }, 10000));
            bool marker = false;
            QTimer::singleShot(50, this, [&marker] { marker = true; });
            QVERIFY(QTest::qWaitFor([&marker] { return marker; }, 10000));
            wholeDuringWait = contents(dest("during.mp4")) == body;
            // A QVERIFY in here leaves only the lambda, so the findings are stored and checked
            // after the wait has returned.
            endedDuringWait = ended.count();
            m_service->release(QStringLiteral("cmd=ping"));
        });
        HttpFile command2;
        command2.sendServerRequest(m_service->url(QStringLiteral("/api?&cmd=ping")));
        QCOMPARE(command2.getServRet(), QStringLiteral("yes"));
        QVERIFY(wholeDuringWait);
        QCOMPARE(endedDuringWait, 0);
        // The file has been on disk for a while, yet the object still counts as downloading,
        // because its end is reported only when the event loop runs outside the wait.
        QVERIFY(file.isDownloading());
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toString(), dest("during.mp4"));
        QVERIFY(!file.isDownloading());
    }

    void breakDownStopsWithoutAFile()
    {
        FakeMakerService::Reply slow = FakeMakerService::text(randomBytes(4000));
        slow.action = FakeMakerService::Reply::Slow;
        slow.delayMs = 5;
        // The reply stalls after 2000 of its 4000 bytes, so the call can end early only through
        // breakDown() or a time-out, never with a whole file.
        slow.stallAfter = 2000;
        m_service->onPath(QStringLiteral("/slow.jpg"), slow);
        const QString url = m_service->url(QStringLiteral("/slow.jpg"));
        QObject trigger;
        // A value the download would not return. The check for an empty result then also proves
        // that the call came back and was assigned.
        QString result = QStringLiteral("unset");
        int finished = 0;
        QThread *worker = QThread::create([&] {
            HttpFile file;
            QObject::connect(&file, &HttpFile::downLoadOver, [&] { ++finished; });
            QObject::connect(&trigger, &QObject::destroyed, &file, &HttpFile::breakDown, Qt::QueuedConnection);
            QObject::connect(&file, &HttpFile::sUpdateValue, &file, [&](int) {
                // The call is queued, so breakDown() runs from the event loop of the waiting
                // download and not from within its own progress signal. It works because that wait
                // handles queued calls for objects of the worker thread.
                QMetaObject::invokeMethod(&file, "breakDown", Qt::QueuedConnection);
            });
            result = file.downloadToFile(url, dest("slow.jpg"), QString());
        });
        // the worker uses this function's locals: it ends before they go,
        // also when a check below fails
        const auto joinWorker = qScopeGuard([worker] {
            worker->wait();
            delete worker;
        });
        worker->start();
        // result and finished belong to the worker while it runs, so they are read only after it
        // has finished.
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        QVERIFY(result.isEmpty());
        QCOMPARE(finished, 0);
        QVERIFY(!QFile::exists(dest("slow.jpg")));
        QCOMPARE(filesBeside(dest("slow.jpg")), QStringList());
    }

    void progressWithoutTotal()
    {
        HttpFile file;
        QSignalSpy percent(&file, &HttpFile::sUpdateValue);
        QSignalSpy indexed(&file, &HttpFile::sUpdateValueWithIndex);
        QSignalSpy process(&file, &HttpFile::sDownloadProcess);
        // A total of 0 means the size is unknown. The percentage then stays 0 instead of dividing
        // by it, and the index is -1.
        file.updateDataReadProgress(500, 0);
        QCOMPARE(percent.first().first().toInt(), 0);
        QCOMPARE(indexed.first().at(1), QVariant(-1));
        // With a total the percentage is 3 * 100 / 4 = 75, and the index is 0, as none was given.
        // The third argument of sDownloadProcess is the object itself, so one receiver can serve
        // several downloads.
        file.updateDataReadProgress(3, 4);
        QCOMPARE(percent.last().first().toInt(), 75);
        QCOMPARE(indexed.last().at(1), QVariant(0));
        QCOMPARE(process.last().at(0).toLongLong(), 3);
        QCOMPARE(process.last().at(2).value<HttpFile *>(), &file);
    }

    void commandRequestCarriesTheSession()
    {
        m_service->onCommand(QStringLiteral("ping"), FakeMakerService::text("yes"));
        HttpFile file;
        file.sendServerRequest(m_service->url(QStringLiteral("/api?&cmd=ping")));
        QCOMPARE(file.getServRet(), QStringLiteral("yes"));
        QCOMPARE(m_service->lastRequest().cookie(), QByteArray("PHPSESSID=sess42"));

        HttpFile refused;
        // No server listens on this port, so the command ends with an empty answer. A caller sees
        // a failed command just as it sees an empty reply.
        refused.sendServerRequest(QStringLiteral("http://127.0.0.1:%1/api?&cmd=ping")
                                          .arg(FakeMakerService::closedPort()));
        QCOMPARE(refused.getServRet(), QString());
    }

    // --- object storage -------------------------------------------------

    void remoteSize()
    {
        FakeObjectStore store;
        store.putObject(QStringLiteral("acme/a.jpg"), QByteArray(1234, 'a'));
        HttpFile file;
        QCOMPARE(file.queryRemoteSize(store.baseUrl() + QStringLiteral("/acme/a.jpg")), 1234);
        // A missing object and an unreachable server both give 0, so a caller cannot tell them
        // apart from an object of size 0.
        QCOMPARE(file.queryRemoteSize(store.baseUrl() + QStringLiteral("/acme/none.jpg")), 0);
        QCOMPARE(file.queryRemoteSize(QStringLiteral("http://127.0.0.1:%1/a.jpg").arg(FakeMakerService::closedPort())), 0);
    }

    void multipartUploadOfThreeAndAHalfParts()
    {
        FakeObjectStore store;
        m_settings.setValue(QStringLiteral("oss_picture_host"), store.baseUrl());
        const int part = int(HttpFile::PartSize);
        // Three full parts and a half one make the last part shorter than the others, which the
        // list of part sizes below checks.
        const QByteArray data = randomBytes(part * 3 + part / 2);
        const QString local = writeFile(dest("upload.bin"), data);
        // The host in this URL is not contacted: requests go to the oss_picture_host setting, and
        // only the path, acme/room/upload.bin, serves as the object's key.
        const QString objectUrl = QStringLiteral("http://pic.example.com/acme/room/upload.bin");

        HttpFile file;
        QSignalSpy progress(&file, &HttpFile::sDownloadProcess);
        QVERIFY(file.uploadFileByOSSByVomix(local, objectUrl, QString()));
        QCOMPARE(store.object(QStringLiteral("acme/room/upload.bin")), data);
        QCOMPARE(store.signatureFailures(), 0);
        // The 4 stands for the parts, so a file with another number of parts changes this sum. No
        // signature failures means that the store accepted the signature of each of them.
        QCOMPARE(store.signedRequests(), 1 + 4 + 1 + 1);
        QCOMPARE(store.completedUploads().first().partSizes, QList<int>({part, part, part, part / 2}));
        QList<qint64> done;
        // Each signal adds two numbers, the bytes done and the total. The first pair is 0 of 100,
        // before the real size is used; then the count grows by one part at a time and the last
        // pair ends at the full size, not at four parts.
        for (const QList<QVariant> &step : qAsConst(progress))
            done << step.at(0).toLongLong() << step.at(1).toLongLong();
        QCOMPARE(done, QList<qint64>({0, 100, part, data.size(), 2 * part, data.size(), 3 * part,
                                      data.size(), data.size(), data.size()}));
    }

    void failedPartIsNeverCompleted()
    {
        FakeObjectStore store;
        m_settings.setValue(QStringLiteral("oss_picture_host"), store.baseUrl());
        // Two full parts and 10 bytes make three parts in all, so a failing part leaves others
        // that the store already holds.
        const QString local = writeFile(dest("upload.bin"), randomBytes(int(HttpFile::PartSize) * 2 + 10));
        store.failNext(FakeObjectStore::UploadPart, 1, 500, 2);
        HttpFile file;
        QVERIFY(!file.uploadFileByOSSByVomix(local, QStringLiteral("http://h/acme/u.bin"), QString()));
        QVERIFY(!store.hasObject(QStringLiteral("acme/u.bin")));
        // Completing with a part missing would give a damaged object. The upload must be aborted
        // instead, so that the store keeps no open upload with parts in it.
        QCOMPARE(store.operationCount(FakeObjectStore::Complete), 0);
        QCOMPARE(store.abortedUploads(), 1);
        QCOMPARE(store.openUploads(), 0);
    }

    void refusedCompletionIsAborted()
    {
        FakeObjectStore store;
        m_settings.setValue(QStringLiteral("oss_picture_host"), store.baseUrl());
        const QString local = writeFile(dest("upload.bin"), randomBytes(int(HttpFile::PartSize) + 10));
        // Here the parts are stored and the last step fails, so the object must not appear and the
        // result must be false although the data has been sent.
        store.failNext(FakeObjectStore::Complete);
        HttpFile file;
        QVERIFY(!file.uploadFileByOSSByVomix(local, QStringLiteral("http://h/acme/c.bin"), QString()));
        QVERIFY(!store.hasObject(QStringLiteral("acme/c.bin")));
        // the parts stored so far are given up, not left behind
        QCOMPARE(store.abortedUploads(), 1);
        QCOMPARE(store.openUploads(), 0);
    }

    void missingFileIsNotUploaded()
    {
        FakeObjectStore store;
        m_settings.setValue(QStringLiteral("oss_picture_host"), store.baseUrl());
        HttpFile file;
        // The missing file is noticed before an upload is opened in the store, so there is nothing
        // to abort afterwards.
        QVERIFY(!file.uploadFileByOSSByVomix(dest("nothing.bin"), QStringLiteral("http://h/acme/n.bin"), QString()));
        QVERIFY(!store.hasObject(QStringLiteral("acme/n.bin")));
        QCOMPARE(store.operationCount(FakeObjectStore::Initiate), 0);
    }

    void singlePutThroughASignedUrl()
    {
        FakeObjectStore store;
        m_settings.setValue(QStringLiteral("oss_endpoint"), store.baseUrl());
        const QByteArray data = randomBytes(7000);
        const QString local = writeFile(dest("single.jpg"), data);
        // The offset shifts the time that HttpFile signs with by 1000 seconds, so the test can
        // tell whether server time or local time was used.
        setServerTimeOffset(1000);
        HttpFile file;
        QSignalSpy percent(&file, &HttpFile::sUpdateValue);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QVERIFY(file.uploadFileByOSS(local, QStringLiteral("http://h/acme/single.jpg"), QString()));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        setServerTimeOffset(0);
        QCOMPARE(store.object(QStringLiteral("acme/single.jpg")), data);
        // The expected expiry is the local time plus the offset of 1000 and a validity of 120
        // seconds. The clock may tick during the upload, so the value has to lie between the times
        // taken before and after it.
        QVERIFY(store.lastSignedUrlExpires() >= before + 1120 && store.lastSignedUrlExpires() <= after + 1120);
        QVERIFY(file.getErrorMsg().isEmpty());
        QList<int> steps;
        for (const QList<QVariant> &step : qAsConst(percent))
            steps << step.first().toInt();
        // These steps are fixed stages of a single put and not a share of the bytes sent; 100
        // comes last, after the store has answered.
        QCOMPARE(steps, QList<int>({0, 10, 20, 30, 90, 100}));

        store.failNext(FakeObjectStore::Put, 1, 503);
        QVERIFY(!file.uploadFileByOSS(local, QStringLiteral("http://h/acme/other.jpg"), QString()));
        // Message and code are those of the store's error reply. The same object had no error
        // after its first upload, so both were set by this one.
        QCOMPARE(file.getErrorMsg(), QStringLiteral("programmed failure"));
        QCOMPARE(file.getErrorCode(), QStringLiteral("InternalError"));
        QVERIFY(!store.hasObject(QStringLiteral("acme/other.jpg")));
    }

    void silentStoreEndsAfterTheCommandTimeOut_data()
    {
        QTest::addColumn<bool>("multipart");
        QTest::newRow("multipart") << true;
        QTest::newRow("single put") << false;
    }

    // The store takes the upload and never answers: the upload fails once
    // nothing has moved for the command time-out.
    void silentStoreEndsAfterTheCommandTimeOut()
    {
        QFETCH(bool, multipart);
        // This service stands in for the store and accepts requests without ever answering. Both
        // host settings point at it because multipart uploads use oss_picture_host and single puts
        // use oss_endpoint.
        FakeMakerService silent;
        FakeMakerService::Reply hang = FakeMakerService::text("never");
        hang.action = FakeMakerService::Reply::Hang;
        silent.onPath(QStringLiteral("/"), hang);
        m_settings.setValue(QStringLiteral("oss_picture_host"), silent.baseUrl());
        m_settings.setValue(QStringLiteral("oss_endpoint"), silent.baseUrl());
        const QString local = writeFile(dest("silent.bin"), randomBytes(7000));
        Fendal::VNetwork::setCommandTimeout(300);
        HttpFile file;
        QElapsedTimer clock;
        clock.start();
        const bool ok = multipart ? file.uploadFileByOSSByVomix(local, QStringLiteral("http://h/acme/s.bin"), QString())
                                  : file.uploadFileByOSS(local, QStringLiteral("http://h/acme/s.bin"), QString());
        const qint64 waited = clock.elapsed();
        Fendal::VNetwork::setCommandTimeout(30000);
        QVERIFY(!ok);
        // The lower bound shows that the limit was really waited for. The upper bound of 20
        // seconds is below the usual 30, so an upload that ignored the short limit would fail
        // here.
        QVERIFY2(waited >= 300 && waited < 20000, qPrintable(QString::number(waited)));
        QVERIFY(silent.requestCount() >= 1);
    }

    void fallbackToSinglePuts_data()
    {
        QTest::addColumn<int>("failedPuts");
        QTest::addColumn<bool>("stored");
        QTest::newRow("first put works") << 0 << true;
        QTest::newRow("third put works") << 2 << true;
        QTest::newRow("all fail") << 3 << false;
    }

    void fallbackToSinglePuts()
    {
        QFETCH(int, failedPuts);
        QFETCH(bool, stored);
        FakeObjectStore store;
        m_settings.setValue(QStringLiteral("oss_picture_host"), store.baseUrl());
        m_settings.setValue(QStringLiteral("oss_endpoint"), store.baseUrl());
        const QByteArray data = randomBytes(300000);
        const QString local = writeFile(dest("fb.bin"), data);
        // Refusing the start of the multipart upload forces the way round through single puts. It
        // is refused only once, so a second multipart attempt would succeed and show up in the
        // count below.
        store.failNext(FakeObjectStore::Initiate, 1, 500);
        if (failedPuts)
            store.failNext(FakeObjectStore::Put, failedPuts, 500);
        HttpFile file;
        QCOMPARE(file.uploadToObjectStore(local, store.baseUrl() + QStringLiteral("/acme/fb.bin")), stored);
        QCOMPARE(store.operationCount(FakeObjectStore::Initiate), 1);
        // At most three puts are tried, and the first success ends the series: no failures give 1
        // put, two give 3, and three also give 3, with nothing stored.
        QCOMPARE(store.operationCount(FakeObjectStore::Put), qMin(failedPuts + 1, 3));
        QCOMPARE(store.hasObject(QStringLiteral("acme/fb.bin")), stored);
        if (stored)
            QCOMPARE(store.object(QStringLiteral("acme/fb.bin")), data);
        QCOMPARE(store.signatureFailures(), 0);
    }
    void heldAnswerEndsAfterTheCommandTimeOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("download") << "download";
        QTest::newRow("size query") << "size";
        QTest::newRow("command") << "command";
    }

    // The server holds its answer far longer than the limit; the held
    // answer is let go only well after the limit, so a transfer that waited
    // for it would come back late and with the body.
    void heldAnswerEndsAfterTheCommandTimeOut()
    {
        QFETCH(QString, kind);
        // The body is a valid size answer. A size query that waited for the late release would
        // return 7, so the 0 below shows that it gave up before.
        FakeMakerService::Reply held = FakeMakerService::text("{\"size\":7}");
        held.held = true;
        m_service->onPath(QStringLiteral("/slow/"), held);
        Fendal::VNetwork::setCommandTimeout(300);
        QTimer releaser;
        releaser.setSingleShot(true);
        connect(&releaser, &QTimer::timeout, m_service, [this] { m_service->releaseAll(); });
        // The release comes after 8 seconds and the check allows less than 6, so a transfer that
        // returns only because it was finally answered is caught.
        releaser.start(8000);

        HttpFile file;
        QElapsedTimer clock;
        clock.start();
        const QString url = m_service->url(QStringLiteral("/slow/a.jpg"));
        if (kind == QLatin1String("download")) {
            QCOMPARE(file.downloadToFile(url, dest("slow.jpg"), QString()), QString());
            QVERIFY(!QFile::exists(dest("slow.jpg")));
        } else if (kind == QLatin1String("size")) {
            QCOMPARE(file.queryRemoteSize(url), 0);
        } else {
            file.sendServerRequest(url);
            QCOMPARE(file.getServRet(), QString());
        }
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited < 6000, qPrintable(QStringLiteral("waited %1 ms").arg(waited)));
        // One request shows that a transfer ended by the limit is not silently sent again.
        QCOMPARE(m_service->requestCount(), 1);
    }

    void tricklingAnswerEndsAfterTheCommandTimeOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("limit"); // setWaitLimit(), 0: not called
        QTest::newRow("download") << "download" << 0;
        QTest::newRow("size query") << "size" << 0;
        QTest::newRow("command") << "command" << 0;
        // The wait limit of 2500 ms is longer than the command time-out of 1000 ms set below, so
        // this row shows that a limit set on the object takes its place.
        QTest::newRow("download given longer") << "download" << 2500;
    }

    // The server sends a few bytes every 40 ms, twenty seconds in all: the
    // stall limit never runs out, yet the window is held no longer than the
    // command time-out.
    void tricklingAnswerEndsAfterTheCommandTimeOut()
    {
        QFETCH(QString, kind);
        QFETCH(int, limit);
        // The spaces only make the answer long; as JSON it stays valid, so a size query that read
        // to its end would return 7 and not 0.
        FakeMakerService::Reply slow = FakeMakerService::text("{\"size\":7}" + QByteArray(2000, ' '));
        slow.action = FakeMakerService::Reply::Slow;
        slow.delayMs = 40;
        m_service->onPath(QStringLiteral("/trickle/"), slow);
        Fendal::VNetwork::setCommandTimeout(1000);
        HttpFile file;
        if (limit)
            file.setWaitLimit(limit);
        QElapsedTimer clock;
        clock.start();
        const QString url = m_service->url(QStringLiteral("/trickle/a.jpg"));
        if (kind == QLatin1String("download")) {
            QCOMPARE(file.downloadToFile(url, dest("trickle.jpg"), QString()), QString());
            QVERIFY(!QFile::exists(dest("trickle.jpg")));
            QCOMPARE(filesBeside(dest("trickle.jpg")), QStringList());
        } else if (kind == QLatin1String("size")) {
            QCOMPARE(file.queryRemoteSize(url), 0);
        } else {
            file.sendServerRequest(url);
            QCOMPARE(file.getServRet(), QString());
        }
        const qint64 waited = clock.elapsed();
        // Without a limit the wait must last from 900 to below 10000 ms, with 2500 from 2250 to
        // below 11500. Both upper bounds are well under the twenty seconds of the whole answer.
        const int bound = limit ? limit : 1000;
        // a coarse timer may end it up to a twentieth early
        QVERIFY2(waited >= bound * 9 / 10 && waited < bound + 9000, qPrintable(QStringLiteral("waited %1 ms").arg(waited)));
        QCOMPARE(m_service->requestCount(), 1);
        // The service must see the connection go as well. Otherwise the abandoned answer would
        // keep trickling after the call has returned.
        QTRY_COMPARE(m_service->openRequests(), 0);
    }

    void guiThreadTransferIsAQuietWait_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("download") << "download";
        QTest::newRow("size query") << "size";
        QTest::newRow("command") << "command";
    }

    // While the transfer is held a click, a key and another request's
    // answer arrive. The widgets get nothing; the answer is handled once,
    // after the transfer has returned.
    void guiThreadTransferIsAQuietWait()
    {
        QFETCH(QString, kind);
        FakeMakerService::Reply held = FakeMakerService::text("{\"size\":7}");
        held.held = true;
        m_service->onPath(QStringLiteral("/quiet/"), held);
        m_service->onCommand(QStringLiteral("late"), FakeMakerService::text("late answer"));

        QWidget window;
        auto *button = new QPushButton(QStringLiteral("send"), &window);
        auto *edit = new QLineEdit(&window);
        edit->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int clicks = 0;
        connect(button, &QPushButton::clicked, &window, [&clicks] { ++clicks; });

        QNetworkAccessManager other;
        QStringList events;
        int handled = 0;
        bool handledInsideAWait = false;
        // This runs in the middle of the synchronous transfer, when its request is being held. It
        // fires the input at the widgets and starts the other request, whose arrival is what lets
        // the transfer go on.
        m_service->whenHeld(QStringLiteral("/quiet/"), &window, [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A);
            QNetworkReply *late = other.get(QNetworkRequest(QUrl(m_service->url(QStringLiteral("/api?&cmd=late")))));
            // The handler given here must be put off until no wait is running, although the reply
            // itself finishes during the transfer. The flag records whether that rule held at the
            // moment of the call.
            Fendal::VReply::onFinished(late, &window, [&](QNetworkReply *reply) {
                ++handled;
                handledInsideAWait = Fendal::VWait::isWaiting();
                events << QString::fromUtf8(reply->readAll());
            });
            // the transfer goes on only once the other answer is in
            connect(late, &QNetworkReply::finished, m_service, [this] { m_service->release(QStringLiteral("/quiet/")); });
        });

        HttpFile file;
        const QString url = m_service->url(QStringLiteral("/quiet/a.jpg"));
        if (kind == QLatin1String("download")) {
            QCOMPARE(file.downloadToFile(url, dest("quiet.jpg"), QString()), dest("quiet.jpg"));
            QCOMPARE(contents(dest("quiet.jpg")), QByteArray("{\"size\":7}"));
        } else if (kind == QLatin1String("size")) {
            // The size is read from the body of the answer, not from its length, which would be
            // 10.
            QCOMPARE(file.queryRemoteSize(url), 7);
        } else {
            file.sendServerRequest(url);
            QCOMPARE(file.getServRet(), QStringLiteral("{\"size\":7}"));
        }
        // Added right after the transfer has returned, this entry marks the place in the list
        // before which the late answer must not appear.
        events << QStringLiteral("returned");
        // The count proves that the other request was really made during the transfer, so that the
        // zeros below mean its answer was held back and not that it was never sent.
        QCOMPARE(m_service->requestCount(QStringLiteral("late")), 1);
        QCOMPARE(clicks, 0);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(handled, 0);

        QTRY_COMPARE(handled, 1);
        QVERIFY(!handledInsideAWait);
        QCOMPARE(events, QStringList({QStringLiteral("returned"), QStringLiteral("late answer")}));
        // A full request and answer on the same manager gives a second delivery of the late answer
        // time to show up before the count is checked again.
        QVERIFY(m_service->roundTrip(&other));
        QCOMPARE(handled, 1);

        // the same input reaches the widgets once nothing waits
        QTest::mouseClick(button, Qt::LeftButton);
        // The text is exactly one "a", so the key pressed during the transfer was dropped and not
        // kept for later; the single click above shows the same for the button.
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(clicks, 1);
        QCOMPARE(edit->text(), QStringLiteral("a"));
    }
};

// As the Q_OBJECT class stands in this .cpp file, the moc output is included below, after the
// class is complete.
VOMIX_TEST_MAIN(TestHttpFile)
#include "tst_httpfile.moc"
