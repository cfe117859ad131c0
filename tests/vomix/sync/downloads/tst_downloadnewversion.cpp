/*
 * Runs DownLoadNewVersion against a fake web service and checks which of its two signals fired and
 * what is left on disk. The download works on a thread of its own while the test thread keeps
 * handling events until a signal has been counted. The service, the upgrade name and the host
 * setting last for the whole class, so replies, requests and the download folder are emptied
 * before each test.
 */
#include "downloadnewversion.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "testmain.h"
#include "vpaths.h"
#include "vsetting.h"

using VomixTest::FakeMakerService;

class TestDownLoadNewVersion : public QObject
{
    Q_OBJECT

private:
    FakeMakerService m_service;

    // Runs the download as the main logic does: on a thread of its own.
    void runOnItsThread(DownLoadNewVersion &download, QSignalSpy &done, QSignalSpy &failed)
    {
        // The download must have no parent, or moveToThread() would refuse it. QTRY keeps this
        // thread's events running during the wait, so the service created on it can go on working.
        // After thread.wait() the caller may read and destroy the download, as no other thread
        // runs it any more.
        QThread thread;
        download.moveToThread(&thread);
        connect(&thread, &QThread::started, &download, &DownLoadNewVersion::downLoad);
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(done.count() + failed.count() > 0, 10000);
        thread.quit();
        thread.wait();
    }

    static QByteArray contents(const QString &path)
    {
        // A file that cannot be opened reads as empty, so a missing file shows up only against an
        // expected value that is not empty.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        EditionConfig::instance()->m_upgradeName = QStringLiteral("VomixSetup");
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"), m_service.baseUrl());
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        QDir(DownLoadNewVersion::downloadFolder()).removeRecursively();
    }

    void installerIsWrittenWhole()
    {
        const QByteArray installer(700000, 'x');
        // The path joins the upgrade name from initTestCase(), the version and ".exe":
        // "VomixSetup" and "2.1" give VomixSetup2.1.exe.
        m_service.onPath(QStringLiteral("/update/VomixSetup2.1.exe"), FakeMakerService::text(installer));
        DownLoadNewVersion download(QStringLiteral("2.1"));
        QSignalSpy done(&download, &DownLoadNewVersion::sDownloadDone);
        QSignalSpy failed(&download, &DownLoadNewVersion::sDownloadFailed);
        runOnItsThread(download, done, failed);
        QCOMPARE(done.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(Fendal::VSetting().value(QStringLiteral("newVersion")).toString(), QStringLiteral("2.1"));
        QCOMPARE(DownLoadNewVersion::downloadFolder(), Fendal::VPaths::dataDir() + QStringLiteral("/下载"));
        QCOMPARE(contents(DownLoadNewVersion::downloadFolder() + QStringLiteral("/VomixSetup2.1.exe")), installer);
    }

    void failedDownloadLeavesNoInstaller_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("404") << false;
        QTest::newRow("cut short") << true;
    }

    void failedDownloadLeavesNoInstaller()
    {
        QFETCH(bool, cut);
        FakeMakerService::Reply reply = FakeMakerService::text(QByteArray(500000, 'y'));
        if (cut) {
            reply.action = FakeMakerService::Reply::Cut;
            // 100000 of 500000 bytes arrive, so there is a started file to clean up, which the 404
            // row does not have.
            reply.cutAfter = 100000;
        } else {
            reply = FakeMakerService::text("gone", 404);
        }
        m_service.onPath(QStringLiteral("/update/"), reply);
        // an older copy of the same name goes first
        const QString folder = DownLoadNewVersion::downloadFolder();
        QDir().mkpath(folder);
        QFile old(folder + QStringLiteral("/VomixSetup3.0.exe"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        DownLoadNewVersion download(QStringLiteral("3.0"));
        QSignalSpy done(&download, &DownLoadNewVersion::sDownloadDone);
        QSignalSpy failed(&download, &DownLoadNewVersion::sDownloadFailed);
        runOnItsThread(download, done, failed);
        QCOMPARE(done.count(), 0);
        QCOMPARE(failed.count(), 1);
        // An empty list means that the older copy went too, not just the partial download.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }

    void versionTextStaysAFileName()
    {
        DownLoadNewVersion download(QStringLiteral("../../evil"));
        QVERIFY(!download.installerName().contains(QLatin1Char('/')));
        m_service.onPath(QStringLiteral("/update/"), FakeMakerService::text("bin"));
        QSignalSpy done(&download, &DownLoadNewVersion::sDownloadDone);
        QSignalSpy failed(&download, &DownLoadNewVersion::sDownloadFailed);
        runOnItsThread(download, done, failed);
        QCOMPARE(done.count(), 1);
        // The one file must lie directly in the download folder; had the "../../" taken effect, it
        // would have landed two levels higher and the list would be empty.
        QCOMPARE(QDir(DownLoadNewVersion::downloadFolder()).entryList(QDir::Files).size(), 1);
    }
};

VOMIX_TEST_MAIN(TestDownLoadNewVersion)
#include "tst_downloadnewversion.moc"
