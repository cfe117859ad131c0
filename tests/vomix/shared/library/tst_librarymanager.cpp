/*
 * Drives the library manager's two duties, with a fake server on one side and real child processes
 * on the other. The version answer yields the program's file name and path, a size request for
 * that file follows, and a failure or a wrong size ends in a notice, which DialogAnswerer closes
 * and records. The process tests run the commands sleep and true in place of the real program.
 * Since the slots share the fake service, init clears its replies and requests before each of
 * them.
 */
#include "deployment.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "librarymanager.h"
#include "noticedialog.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QProcess>
#include <QTimer>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The library-manager program: version and size requests and the child process.
class TestLibraryManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // errors come through the widgets' notice dialog
        NoticeDialog::install();
        Fendal::VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("lm1"));
        // Two paths on one fake service tell the servers apart; sizes() expects the size request
        // on /product.
        Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))->setServerUrl(m_service.url(QStringLiteral("/app?")));
        Fendal::VNetwork::getInstance(QStringLiteral("product"))->setServerUrl(m_service.url(QStringLiteral("/product?")));
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
    }

    void sizes_data()
    {
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QString>("reason");
        // The limit is 3 * 1024 * 1024 = 3145728 bytes, and a size equal to it is still refused;
        // the next row, one byte more, passes without a warning.
        QTest::newRow("3 MiB") << QByteArray("3145728") << true << QStringLiteral("服务器给出的大小不正确");
        QTest::newRow("one byte more") << QByteArray("3145729") << false << QString();
        // An empty answer gives a different reason from a number that is too small. The test's own
        // toInt turns it into 0, which is the size then expected.
        QTest::newRow("no number") << QByteArray("") << true << QStringLiteral("网络错误或请求超时");
    }

    void sizes()
    {
        QFETCH(QByteArray, size);
        QFETCH(bool, warned);
        QFETCH(QString, reason);
        // The blanks and the line break must be trimmed away, or they would end up in the file
        // name: " 2.1 \n" has to give vomix2.1.exe.
        m_service.onCommand(QStringLiteral("load_product_version"), FakeMakerService::text(" 2.1 \n"));
        m_service.onCommand(QStringLiteral("get_file_size"), FakeMakerService::text(size));
        DialogAnswerer answerer;
        answerer.acceptNext(); // a warning that should not come is closed and seen
        LibraryManager manager;
        manager.loadLibraryManagerVersion();
        // The size is asked for only after the version's answer, so once two requests are in, name
        // and path can be compared at once and the last request is the one for the size.
        QVERIFY(m_service.waitForRequests(2));
        QCOMPARE(manager.libraryManagerVersion(), QStringLiteral("vomix2.1.exe"));
        QCOMPARE(manager.libraryManagerPath(), Fendal::VPaths::dataDir() + QStringLiteral("/vomix2.1.exe"));
        const FakeMakerService::Request request = m_service.lastRequest();
        QCOMPARE(request.path, QStringLiteral("/product"));
        QCOMPARE(request.queryValue("url"), QStringLiteral("http://pic.zelkor.com/update/design/vomix2.1.exe"));
        QCOMPARE(request.cookie(), QByteArray("PHPSESSID=lm1"));
        // A request that has arrived at the service need not have been answered yet, hence the
        // polling.
        QTRY_COMPARE(manager.getLibraryManagerFileSize(), size.toInt());
        if (warned) {
            // The count falls to 0 when a dialog has used up the answer prepared above, so
            // lastSeen has something to show.
            QTRY_COMPARE(answerer.pending(), 0);
            // in words, without the request's address
            const QString said = answerer.lastSeen().texts.join(' ');
            QVERIFY2(said.contains(QStringLiteral("获取图库管理文件大小失败：") + reason), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("http")), qPrintable(said));
        } else {
            // the size is stored before a warning would be shown
            QCOMPARE(answerer.pending(), 1);
            QVERIFY(answerer.seen().isEmpty());
        }
    }

    // the size is asked for the file the library page downloads
    void sizeFollowsThePictureHostSetting()
    {
        Fendal::VSetting().setValue(QLatin1String(Deployment::PictureRootKey), m_service.url(QStringLiteral("/pic/")));
        m_service.onCommand(QStringLiteral("load_product_version"), FakeMakerService::text("1.3"));
        m_service.onCommand(QStringLiteral("get_file_size"), FakeMakerService::text("4000000"));
        LibraryManager manager;
        manager.loadLibraryManagerVersion();
        QVERIFY(m_service.waitForRequests(2));
        const QString address = m_service.url(QStringLiteral("/pic/update/design/vomix1.3.exe"));
        QCOMPARE(m_service.lastRequest().queryValue("url"), address);
        QCOMPARE(LibraryManager::programUrl(QStringLiteral("vomix1.3.exe")), address);
        QTRY_COMPARE(manager.getLibraryManagerFileSize(), 4000000);
        // Settings outlast the slot and init does not touch this one, so the key is removed or
        // later slots would still ask under the fake host.
        Fendal::VSetting().remove(QLatin1String(Deployment::PictureRootKey));
    }

    // The session closes while the size is still asked for: its late
    // answer, or its failure, says nothing over the sign-in window.
    void closedSessionSaysNothingOfItsRequests()
    {
        m_service.onCommand(QStringLiteral("load_product_version"), FakeMakerService::text("2.2"));
        // A held reply stays back until releaseAll, so the close is sure to fall between the size
        // request and its answer.
        FakeMakerService::Reply held = FakeMakerService::text(QByteArray());
        held.held = true;
        m_service.onCommand(QStringLiteral("get_file_size"), held);
        DialogAnswerer answerer;
        answerer.acceptNext();
        LibraryManager manager;
        manager.loadLibraryManagerVersion();
        QVERIFY(m_service.waitForHeld(1));
        manager.closeLibraryManager();
        m_service.releaseAll();
        QVERIFY(m_service.roundTrip(Fendal::VNetwork::getInstance(QStringLiteral("product"))));
        // A zero timer fires only from the event loop. Together with the round trip above, waiting
        // for the marker gives a notice still under way the chance to appear before the checks.
        bool marker = false;
        QTimer::singleShot(0, &manager, [&marker] { marker = true; });
        QTRY_VERIFY(marker);
        // The prepared answer is still unused, which means that no dialog came up to take it.
        QCOMPARE(answerer.pending(), 1);
        QVERIFY(answerer.seen().isEmpty());
    }

    void emptyVersionWarnsAndAsksNoSize()
    {
        // Blanks alone trim down to an empty version. No file name can be made from it, so the one
        // request counted below is that for the version.
        m_service.onCommand(QStringLiteral("load_product_version"), FakeMakerService::text("  "));
        DialogAnswerer answerer;
        answerer.acceptNext();
        LibraryManager manager;
        manager.loadLibraryManagerVersion();
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("获取图库管理信息失败!")));
        QCOMPARE(manager.libraryManagerVersion(), QString());
        QCOMPARE(m_service.requestCount(), 1);
    }

    void versionStaysInsideTheFolder()
    {
        // Joined on as it stands, this version would lead out of the data folder. The folder of
        // the resulting path is compared and not the exact file name, which the test leaves open.
        m_service.onCommand(QStringLiteral("load_product_version"), FakeMakerService::text("/../../x"));
        m_service.onCommand(QStringLiteral("get_file_size"), FakeMakerService::text("9999999"));
        LibraryManager manager;
        manager.loadLibraryManagerVersion();
        QVERIFY(m_service.waitForRequests(2));
        QTRY_VERIFY(!manager.libraryManagerPath().isEmpty());
        QCOMPARE(QFileInfo(manager.libraryManagerPath()).absolutePath(), QDir(Fendal::VPaths::dataDir()).absolutePath());
    }

    void missingProgramIsReportedNotFatal()
    {
        LibraryManager manager;
        QVERIFY(!manager.startLibraryManager(Fendal::VPaths::dataDir() + QStringLiteral("/vomix9.exe"), {}));
        manager.closeLibraryManager(); // nothing running: nothing to do
        // After a failed start and a close the process object is still there, whereas closing a
        // running program leaves process() null, as startAndClose shows.
        QVERIFY(manager.process());
    }

    void startAndClose()
    {
        LibraryManager manager;
        // Thirty seconds are far longer than the slot takes, so the program is still running when
        // the close comes.
        QVERIFY(manager.startLibraryManager(QStringLiteral("sleep"), {QStringLiteral("30")}));
        QProcess *process = manager.process();
        QCOMPARE(process->arguments(), QStringList{"30"});
        QCOMPARE(process->state(), QProcess::Running);
        manager.closeLibraryManager();
        // The manager gives up the object of a program it had to stop, so the local pointer must
        // not be used after the close.
        QVERIFY(!manager.process());
    }

    void endedProgramKeepsItsProcessObject()
    {
        LibraryManager manager;
        QVERIFY(manager.startLibraryManager(QStringLiteral("true"), {}));
        QProcess *process = manager.process();
        // The program has to be over before the close, which then meets a finished process and
        // must keep the object for the next start.
        QVERIFY(process->waitForFinished(5000));
        manager.closeLibraryManager();
        QCOMPARE(manager.process(), process);
        QVERIFY(manager.startLibraryManager(QStringLiteral("true"), {}));
        QCOMPARE(manager.process(), process);
        // Lets the second run end first, because a QProcess destroyed while its program is running
        // kills it.
        process->waitForFinished(5000);
    }

private:
    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestLibraryManager)
#include "tst_librarymanager.moc"
