#include "accountstatus.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakemusicplayer.h"
#include "mainlogic.h"
#include "mainwindow.h"
#include "offlinedlg.h"
#include "photomanager.h"
#include "sessionreplies.h"
#include "testmain.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QAbstractButton>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSqlQuery>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The library window (图库更新) as the main window wires it, against the fake
// maker service: 一键修复 brings the account's library back from the
// service, and 删除已下载 leaves the session a database it can read.
class TestLibraryWindowChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void repairLoadsTheLibraryAgain();
    void repairWithoutTheServiceChangesNothing();
    void clearedDatabaseIsWrittenAgain();

private:
    // The library as the service has it, with the first product's name.
    void serveLibrary(const QString &firstProduct);
    // A window whose first full load has been written.
    void loadLibrary(MainWindow &window);
    static QStringList productNames();
    static QString databaseFile();
    QList<FakeMakerService::Request> commands(const QString &command) const;

    FakeMakerService *m_service = nullptr;
    VomixTest::FakeMusicPlayers m_players;
    QVariantMap m_fixture;
    int m_databases = 0;
};

namespace {

const char *const SignInReply = "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"900\"}";
const char *const Phone = "13800000000";

QByteArray toJson(const QVariant &value)
{
    bool ok = false;
    return serialize(value, ok);
}

} // namespace

void TestLibraryWindowChain::serveLibrary(const QString &firstProduct)
{
    QVariantMap data = m_fixture;
    QVariantList products = data.value("product").toList();
    QVariantMap first = products.first().toMap();
    first["name"] = firstProduct;
    products[0] = first;
    data["product"] = products;
    // the first reply carries all but the colours, which the second brings
    QVariantMap second;
    second["color"] = data.take("color");
    m_service->onCommand("load_all_sql_first", FakeMakerService::json(toJson(data)));
    m_service->onCommand("load_all_sql_second", FakeMakerService::json(toJson(second)));
}

void TestLibraryWindowChain::loadLibrary(MainWindow &window)
{
    QSignalSpy written(window.mainLogic, &MainLogic::sDataBaseDone);
    window.loadAllData();
    QVERIFY(written.count() || written.wait(30000));
    QTRY_VERIFY(!window.mainLogic->isLoading());
}

QStringList TestLibraryWindowChain::productNames()
{
    QStringList names;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (query.exec("SELECT name FROM product ORDER BY id"))
        while (query.next())
            names << query.value(0).toString();
    return names;
}

QString TestLibraryWindowChain::databaseFile()
{
    return Fendal::VDataBase::getInstance()->path();
}

QList<FakeMakerService::Request> TestLibraryWindowChain::commands(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

void TestLibraryWindowChain::initTestCase()
{
    QFile file(QFINDTESTDATA("../sync/database/dataset.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    bool ok = false;
    m_fixture = parse(QString::fromUtf8(file.readAll()), ok).toMap();
    QVERIFY(ok && !m_fixture.isEmpty());
    qRegisterMetaType<QList<int>>("QList<int>");
    m_service = new FakeMakerService(this);
    // answered requests never come near it, however busy the machine
    Fendal::VNetwork::setCommandTimeout(30000);
}

void TestLibraryWindowChain::init()
{
    for (int i = 0; i < EditionConfig::FlagCount; ++i)
        EditionConfig::instance()->setFlag(i, false);
    EditionConfig::instance()->setFlag(EditionConfig::Vomix, true);
    AccountStatus::instance()->m_userType = 0;
    AccountStatus::instance()->setUserPassword("pw");

    for (const char *endpoint : { "defalut", "main-dolmu", "app-dolmu", "friend-dolmu", "album", "data-dolmu",
                                  "client", "product", "card", "comment", "setting" })
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));

    // a database of its own for every test, named as the account's folder
    const QString folder = QString("chain%1").arg(++m_databases);
    Fendal::VSetting settings;
    for (const QString &key : { "modulForbid", "isPlayWhenRun", "mainLogo", "mainImage", "mainState", "video",
                                "brand", "no_network" })
        settings.remove(key);
    settings.setValue("session_id", "sess-main");
    settings.setValue("uid", "900");
    settings.setValue("id", "900");
    settings.setValue("telephone", Phone);
    settings.setValue("nickname", "Nick");
    settings.setValue("user_type", "0");
    settings.setValue("libs", "木门,衣柜");
    settings.setValue("isOffLine", false);
    settings.setValue("folder_name", folder);
    // where the library's pictures are fetched from
    settings.setValue("private_ip", QString("127.0.0.1:%1").arg(m_service->port()));
    settings.setValue("library_version", QString(Phone) + "v7");
    Fendal::VDataBase::getInstance()->setName(folder);
    QDir(PhotoManager::tempFolder()).removeRecursively();

    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onCommand("load_basic_information_by_brands", FakeMakerService::json("{}"));
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    m_service->onCommand("get_library_version", FakeMakerService::text("v7"));
    m_service->onCommand("update_setting", FakeMakerService::yes());
    // every library picture
    m_service->onPath("/vx_", FakeMakerService::Reply { 200, VomixTest::encodedPicture(8, 8, Qt::darkCyan), "image/png" });
    serveLibrary(QStringLiteral("衣柜 'A\""));
    UploadThread::getInstance()->cancelAll();
}

void TestLibraryWindowChain::cleanup()
{
    UploadThread::getInstance()->cancelAll();
}

void TestLibraryWindowChain::repairLoadsTheLibraryAgain()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    loadLibrary(window);
    QVERIFY(!productNames().contains(QStringLiteral("修复后")));

    // the service's library has changed since; the stored version is lost
    // as a repair finds it after a failed run
    serveLibrary(QStringLiteral("修复后"));
    Fendal::VSetting().setValue("library_version", QString());
    m_service->clearRequests();

    OffLineDlg *dialog = window.offLineDialog();
    QTest::mouseClick(window.findChild<QWidget *>("lbdown"), Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QSignalSpy done(window.mainLogic, &MainLogic::sLoadDone);
    DialogAnswerer answerer;
    answerer.acceptNext(); // the question: 确定
    answerer.acceptNext(); // the notice at the end
    QTest::mouseClick(dialog->findChild<QWidget *>("btnRight"), Qt::LeftButton);
    QVERIFY(answerer.seen().size() >= 1);
    QVERIFY(answerer.seen().first().texts.join('|').contains(QStringLiteral("删除本地数据库")));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 60000);
    QCOMPARE(done.count(), 1);
    QVERIFY2(answerer.lastSeen().texts.join('|').contains(QStringLiteral("图库已更新完毕，可以使用")),
             qPrintable(answerer.lastSeen().texts.join('|')));

    // the version and the full load, once each, as the sign-in asks them
    const auto version = commands("get_library_version");
    QCOMPARE(version.size(), 1);
    QCOMPARE(version.first().path, QString("/defalut/index.php"));
    QCOMPARE(version.first().cookie(), QByteArray("PHPSESSID=sess-main"));
    const auto first = commands("load_all_sql_first");
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.first().path, QString("/defalut/index.php"));
    QCOMPARE(first.first().queryValue("lib"), QStringLiteral("木门,衣柜"));
    QCOMPARE(first.first().cookie(), QByteArray("PHPSESSID=sess-main"));
    QCOMPARE(commands("load_all_sql_second").size(), 1);
    // the library's pictures were fetched again
    QVERIFY(m_service->requestCount([](const FakeMakerService::Request &r) { return r.path.startsWith("/vx_"); }) > 0);

    // the rows are the service's, the library is recorded as loaded
    QVERIFY(productNames().contains(QStringLiteral("修复后")));
    QVERIFY(!productNames().contains(QStringLiteral("衣柜 'A\"")));
    QCOMPARE(Fendal::VSetting().value("library_version").toString(), QString(Phone) + "v7");
    QCOMPARE(dialog->findChild<QProgressBar *>("readyBar")->value(), 100);
    for (const char *bar : { "roomBar", "productBar", "colorBar", "bomBar", "caseBar", "albumBar", "musicBar",
                             "videoBar", "companyBar", "tvBar" })
        QVERIFY2(dialog->findChild<QProgressBar *>(bar)->value() == 100, bar);
    QTRY_VERIFY(dialog->findChild<QWidget *>("btnRight")->isEnabled());
}

void TestLibraryWindowChain::repairWithoutTheServiceChangesNothing()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    loadLibrary(window);
    const QStringList before = productNames();
    QVERIFY(!before.isEmpty());

    // the service goes away
    for (const char *endpoint : { "defalut", "main-dolmu", "app-dolmu", "friend-dolmu", "album", "data-dolmu",
                                  "client", "product", "card", "comment", "setting" })
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(
                QString("http://127.0.0.1:%1/%2/index.php?").arg(FakeMakerService::closedPort()).arg(endpoint));
    m_service->clearRequests();

    OffLineDlg *dialog = window.offLineDialog();
    window.showOffLine();
    QVERIFY(dialog->isVisible());
    dialog->setAll(100);
    QSignalSpy done(window.mainLogic, &MainLogic::sLoadDone);
    DialogAnswerer answerer;
    answerer.acceptNext(); // the question: 确定
    answerer.acceptNext(); // what it says then
    QTest::mouseClick(dialog->findChild<QWidget *>("btnRight"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 30000);
    const QString said = answerer.lastSeen().texts.join('|');
    QVERIFY2(said.contains(QStringLiteral("一键修复未完成")) && said.contains(QStringLiteral("需要连接服务器")),
             qPrintable(said));

    // nothing local changed: rows, file, version and bars
    QCOMPARE(productNames(), before);
    QVERIFY(QFile::exists(databaseFile()));
    QCOMPARE(Fendal::VSetting().value("library_version").toString(), QString(Phone) + "v7");
    QCOMPARE(dialog->findChild<QProgressBar *>("productBar")->value(), 100);
    QCOMPARE(done.count(), 0);
    QVERIFY(dialog->findChild<QWidget *>("btnRight")->isEnabled());
    // nothing of the repair reached the service
    for (const char *command : { "get_library_version", "load_all_sql_first", "load_all_sql_second" })
        QVERIFY2(commands(command).isEmpty(), command);
}

// 删除已下载 removes the account's database; the session goes on reading
// its library, so the main logic writes the library it holds again.
void TestLibraryWindowChain::clearedDatabaseIsWrittenAgain()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    loadLibrary(window);
    const QStringList before = productNames();
    QVERIFY(!before.isEmpty());
    const QString file = databaseFile();
    m_service->clearRequests();

    QSignalSpy written(window.mainLogic, &MainLogic::sDataBaseDone);
    DialogAnswerer answerer;
    answerer.acceptNext(); // 确认清除
    window.offLineDialog()->clearData();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(Fendal::VSetting().value("library_version").toString(), QString());
    QVERIFY(written.count() || written.wait(30000));
    QVERIFY(QFile::exists(file));
    QCOMPARE(productNames(), before);
    // the library held in memory was written: nothing was asked again
    QCOMPARE(commands("load_all_sql_first").size(), 0);
}

VOMIX_TEST_MAIN(TestLibraryWindowChain)
#include "tst_librarywindowchain.moc"
