/*
 * Checks when a starting MainWindow opens a ShowFullVideo window by itself. Each data row stores a
 * video setting and may plant a file in one of two folders; the window is then started and its
 * version query, held back by the fake service, is released. Once that reply has been handled, the
 * test looks for video windows among the application's top-level widgets and reads from the fake
 * players what was played.
 */
#include "testmain.h"

#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakemediaplayer.h"
#include "fakevideooutput.h"
#include "mainwindow.h"
#include "mainwindowutil.h"
#include "sessionreplies.h"
#include "showfullvideo.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSqlQuery>

using VomixTest::FakeMakerService;

static const char *const SignInReply =
        "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u7\",\"friends\":[{\"server_url\":\"http://127.0.0.1\"}]}";

// After its version query the main window replays the company video played
// last, from the folder the company videos are downloaded into.
class TestMainWindowVideo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void replaysTheLastVideo_data();
    void replaysTheLastVideo();

private:
    // Starts the window and lets its version query be answered and handled.
    void startWindow(MainWindow &window);
    static QList<ShowFullVideo *> videoWindows();
    static void writeFile(const QString &path);

    FakeMakerService *m_service = nullptr;
    VomixTest::FakeMediaPlayers m_players;
    VomixTest::FakeVideoOutputs m_outputs;
};

void TestMainWindowVideo::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000006"));
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // No schema run precedes this, so the table is created here.
    QVERIFY(query.exec("CREATE TABLE IF NOT EXISTS upload_error(id integer PRIMARY KEY autoincrement, "
                       "tableName varchar(255), fileName text, is_read int(4), error_msg varchar(255), "
                       "error_code int(11))"));
    m_service = new FakeMakerService(this);
    Fendal::VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main-dolmu/index.php"));
    for (const char *endpoint :
         { "app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product", "album", "client" })
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    Fendal::VNetwork::getInstance("qq");
    Fendal::VNetwork::setCommandTimeout(5000);
}

void TestMainWindowVideo::init()
{
    EditionConfig::instance()->setFlag(EditionConfig::Vomix, true);
    Fendal::VSetting settings;
    settings.setValue("session_id", "s3ss10n");
    settings.setValue("uid", "u7");
    settings.setValue("id", "42");
    settings.setValue("user_type", "0");
    settings.setValue("micro", "-1");
    settings.setValue("isPlayWhenRun", false);
    // The same number names the folder under cardPhoto/photo where the test plants its file, so
    // the two must change together.
    settings.setValue("folder_name", "13800000006");
    const QString host = QString("127.0.0.1:%1").arg(m_service->port());
    settings.setValue(MainWindowUtil::SiteHostKey, host);
    settings.setValue(MainWindowUtil::SupporterHostKey, host);
    settings.setValue(MainWindowUtil::QqChatHostKey, host);

    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    m_service->onPath("/mabrel/public/user/getVomixServiceSupporter", FakeMakerService::json("{\"supporters\":[]}"));
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    FakeMakerService::Reply version = FakeMakerService::text("{\"version\":\"1\"}");
    // A held reply leaves the query unanswered until startWindow releases it, by which time the
    // window is on screen.
    version.held = true;
    m_service->onCommand("get_all_version", version);
    // The fake players live as long as the test object, so without clearing, a row would also see
    // what earlier rows played.
    m_players.made.clear();
    m_players.played.clear();
}

void TestMainWindowVideo::cleanup()
{
    // Video windows are top-level and can outlive a row that fails before closing its own; the
    // next row would then count them.
    qDeleteAll(videoWindows());
    UploadThread::getInstance()->cancelAll();
    // Both folders go after every row. The first row leaves 77.mp4 in the data folder, and the
    // "missing" row would find it there.
    QDir(Fendal::VPaths::dataDir() + "/vomix/cardPhoto").removeRecursively();
    QDir(QCoreApplication::applicationDirPath() + "/vomix/cardPhoto").removeRecursively();
}

QList<ShowFullVideo *> TestMainWindowVideo::videoWindows()
{
    QList<ShowFullVideo *> found;
    // The list holds every top-level widget, hidden ones included; the cast gives null for those
    // of another class.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *video = qobject_cast<ShowFullVideo *>(widget))
            found << video;
    }
    return found;
}

void TestMainWindowVideo::writeFile(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A few bytes are enough, since the players are fakes and the test checks only which file was
    // chosen.
    file.write("ftypmp42");
}

// The order matters: the query has to have reached the service before its reply can be released.
// Returning only after the reply is handled lets the caller check at once, so an empty list of
// video windows means that none was opened, not that it is still to come.
void TestMainWindowVideo::startWindow(MainWindow &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(m_service->releaseAndWaitHandled("get_all_version", Fendal::VNetwork::getInstance("app-dolmu")));
}

void TestMainWindowVideo::replaysTheLastVideo_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("where"); // "data", "program" or "" (nowhere)
    QTest::addColumn<bool>("played");
    // Only this row expects playback. The others each take away one condition: the file, its being
    // in the data folder, or the setting.
    QTest::newRow("in the video folder") << "77" << "data" << true;
    QTest::newRow("missing") << "77" << "" << false;
    QTest::newRow("beside the program only") << "77" << "program" << false;
    QTest::newRow("no video setting") << "" << "data" << false;
}

void TestMainWindowVideo::replaysTheLastVideo()
{
    QFETCH(QString, video);
    QFETCH(QString, where);
    QFETCH(bool, played);
    // Stored before the window is built, so that the window finds it when the version reply
    // arrives.
    Fendal::VSetting().setValue("video", video);
    // The setting holds just "77"; the folder and the .mp4 ending belong to the path the window
    // has to work out. The same relative name is used under either root, so the rows differ in the
    // root alone.
    const QString name = "/vomix/cardPhoto/photo/13800000006/77.mp4";
    const QString path = Fendal::VPaths::dataDir() + name;
    if (where == "data")
        writeFile(path);
    else if (where == "program")
        writeFile(QCoreApplication::applicationDirPath() + name);

    MainWindow window(SignInReply);
    startWindow(window);
    const QList<ShowFullVideo *> windows = videoWindows();
    if (!played) {
        QVERIFY(windows.isEmpty());
        QVERIFY(m_players.played.isEmpty());
        return;
    }
    QCOMPARE(windows.size(), 1);
    // A QPointer turns null when its object is destroyed, which is what the last check waits for.
    QPointer<ShowFullVideo> shown = windows.first();
    QVERIFY(shown->isVisible());
    QVERIFY(shown->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(shown->size(), QSize(500, 500));
    QCOMPARE(shown->pos().x(), 0);
    QCOMPARE(shown->filePath(), path);
    // Comparing the whole list also rules out a second playback.
    QCOMPARE(m_players.played, QList<QUrl>({ QUrl::fromLocalFile(path) }));

    // it goes with its own close
    shown->close();
    // Delete-on-close destroys the widget later, from the event loop, so the check has to keep
    // that loop running.
    QTRY_VERIFY(shown.isNull());
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a source file,
// not a header.
VOMIX_TEST_MAIN(TestMainWindowVideo)
#include "tst_mainwindowvideo.moc"
