/*
 * Drives MainWindowUtil against a fake HTTP service running inside the test process. The named
 * VNetwork instances are pointed at that service once, then each test registers canned replies,
 * calls the util and lets the event loop run. Results are read from two sides: the requests the
 * service recorded, and the signals, return values or settings the util produced. Settings,
 * network instances and the service are shared by the tests, so init() puts them back to a known
 * state before each one. Replies have to be registered before the call that triggers the request.
 */
#include "fakemakerservice.h"
#include "mainwindowutil.h"
#include "photomanager.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QNetworkReply>
#include <QPointer>

using VomixTest::FakeMakerService;

class TestMainWindowUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this before each test function and, for a data-driven one, before each of its
    // rows.
    void init();

    void userOffline();
    void versionCheck();
    void versionCheckOnError();
    void versionAnswerDuringAProductWaitComesAfterIt();
    void productById_data();
    void productById();
    void unreadMark();
    void orderSetting_data();
    void orderSetting();
    void cardPhoto_data();
    void cardPhoto();
    void slotsIgnoreOtherCallers();
    void configuredAddresses();

private:
    // A GET on the endpoint whose end is handed to `handler` of the util.
    QNetworkReply *replyInto(MainWindowUtil *util, void (MainWindowUtil::*handler)(QNetworkReply *),
                             const QString &cmd);

    // Created once in initTestCase() with the test object as parent, which therefore deletes it.
    // What it recorded or was told to answer lasts until init() clears it.
    FakeMakerService *m_service = nullptr;
};

// Gives each named instance its own path on the service, so the path of a recorded request tells
// which instance sent it. For example, a request under /comment/ can only have come from the
// "comment" instance.
void TestMainWindowUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    // This address has no closing question mark, unlike the other four. Requests sent here are
    // read back through route(), not command(), in userOffline().
    Fendal::VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    Fendal::VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
    Fendal::VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    Fendal::VNetwork::getInstance("comment")->setServerUrl(m_service->url("/comment/index.php?"));
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

void TestMainWindowUtil::init()
{
    Fendal::VSetting settings;
    settings.setValue("session_id", "s3ss10n");
    // The space and the ampersand are deliberate test data: put into a query unencoded, the
    // ampersand would end the value early and queryValue("uid") would not give this text back.
    settings.setValue("uid", "u 7&x");
    // Both keys are removed so that a null value later in a test proves that no handler wrote
    // them.
    settings.remove("micro");
    settings.remove("order_type");
    // productById() changes this shared timeout to 500 or 30000, so it has to be set again for the
    // tests that follow.
    Fendal::VNetwork::setCommandTimeout(5000);
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
}

// Sends a real request so the handler receives a genuine finished reply, which a direct call could
// not give it. The returned pointer may dangle once the handler has run; orderSetting() therefore
// keeps it in a QPointer.
QNetworkReply *TestMainWindowUtil::replyInto(MainWindowUtil *util, void (MainWindowUtil::*handler)(QNetworkReply *),
                                             const QString &cmd)
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance("app-dolmu")->getData(cmd);
    Fendal::VReply::onFinished(reply, util, handler);
    return reply;
}

void TestMainWindowUtil::userOffline()
{
    MainWindowUtil util;
    util.setUserOffline("u 7&x");
    // The call is followed on the service side by waiting until the request has arrived, since
    // this test has no signal to wait for.
    QVERIFY(m_service->waitForRequests(1));
    const auto request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/main/index.php"));
    QCOMPARE(request.route(), QString("user/is_offline"));
    QCOMPARE(request.queryValue("uid"), QString("u 7&x"));
    // The session_id stored by init() has to come back as the PHPSESSID cookie.
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s3ss10n"));
}

void TestMainWindowUtil::versionCheck()
{
    m_service->onCommand("get_all_version", FakeMakerService::json("{\"version\":\"3.1\",\"state\":\"1\"}"));
    MainWindowUtil util;
    // The spy must exist before the check starts, or an emission could go unrecorded.
    QSignalSpy spy(&util, &MainWindowUtil::sisNewVersion);
    util.checkNewVersion();
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.first().first().toString(), QString("{\"version\":\"3.1\",\"state\":\"1\"}"));
    const auto request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/app/index.php"));
    QCOMPARE(request.queryValue("type"), QString("0"));
    QCOMPARE(request.queryValue("uid"), QString("u 7&x"));
}

void TestMainWindowUtil::versionCheckOnError()
{
    // A failed check still reports, since the reply's arrival is what counts.
    Fendal::VNetwork::getInstance("app-dolmu")
            ->setServerUrl(QString("http://127.0.0.1:%1/app/index.php?").arg(FakeMakerService::closedPort()));
    MainWindowUtil util;
    QSignalSpy spy(&util, &MainWindowUtil::sisNewVersion);
    util.checkNewVersion();
    QVERIFY(spy.wait(10000));
    // With nobody listening on the port the reply has no body, so the signal carries an empty
    // string.
    QCOMPARE(spy.first().first().toString(), QString());
    // The instance outlives this test, so the tests after it need the working address back.
    Fendal::VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
}

// The version check is answered while the util waits for a product: the
// answer is reported once, after the product has come back.
void TestMainWindowUtil::versionAnswerDuringAProductWaitComesAfterIt()
{
    FakeMakerService::Reply version = FakeMakerService::json("{\"version\":\"3.2\"}");
    // A held reply stays at the service until release() is called for its command, which lets the
    // test decide the order in which the two answers arrive.
    version.held = true;
    m_service->onCommand("get_all_version", version);
    FakeMakerService::Reply product = FakeMakerService::json("{\"product\":{\"id\":\"5\"}}");
    product.held = true;
    m_service->onCommand("load_product_by_id", product);
    Fendal::VNetwork *versions = Fendal::VNetwork::getInstance("app-dolmu");

    MainWindowUtil util;
    QStringList events;
    connect(&util, &MainWindowUtil::sisNewVersion, this, [&](const QString &text) { events << text; });
    util.checkNewVersion();
    // Makes sure the version request has reached the service before the product wait begins.
    QVERIFY(m_service->waitForHeld(1));

    // the product is released only once the version answer is in
    const QMetaObject::Connection arrived = connect(versions, &QNetworkAccessManager::finished, this, [this] {
        QVERIFY(m_service->release("load_product_by_id"));
    });
    // Starts the chain: once the product request is held, the version answer is let go; its
    // arrival fires the connection above, which in turn lets the product go. The product wait
    // therefore cannot end before the version answer is in.
    m_service->whenHeld("load_product_by_id", this, [this] { QVERIFY(m_service->release("get_all_version")); });
    // Returns only when the product text is there, with events still being processed meanwhile.
    // Had the version been reported during the wait, its text would already stand in the list and
    // the comparison below would find two entries.
    events << util.loadProductById("5");
    // The round trip below finishes a request on the same manager and would otherwise try to
    // release the product a second time.
    disconnect(arrived);
    QCOMPARE(events, QStringList({"{\"product\":{\"id\":\"5\"}}"}));

    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events.last(), QString("{\"version\":\"3.2\"}"));
    // One more full exchange gives a duplicate report time to show up before the count is checked
    // again.
    QVERIFY(m_service->roundTrip(versions));
    QCOMPARE(events.size(), 2);
}

void TestMainWindowUtil::productById_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("expected");
    QTest::newRow("answered") << int(FakeMakerService::Reply::Answer) << "{\"product\":{\"name\":\"沙发\"}}";
    QTest::newRow("no answer in time") << int(FakeMakerService::Reply::Hang) << "";
}

void TestMainWindowUtil::productById()
{
    QFETCH(int, action);
    QFETCH(QString, expected);
    FakeMakerService::Reply reply = FakeMakerService::json(expected.toUtf8());
    reply.action = FakeMakerService::Reply::Action(action);
    m_service->onCommand("load_product_by_id", reply);
    // The hanging row should run into the timeout quickly, so it gets half a second. The answered
    // row gets 30 seconds, so that a slow machine does not turn it into a timeout.
    Fendal::VNetwork::setCommandTimeout(reply.action == FakeMakerService::Reply::Hang ? 500 : 30000);
    MainWindowUtil util;
    // The result is the return value itself, so the call waits for the answer or the timeout and
    // gives an empty string for the latter. The ampersand in the id checks that it is encoded.
    QCOMPARE(util.loadProductById("12&3"), expected);
    const auto request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/api/index.php"));
    QCOMPARE(request.queryValue("id"), QString("12&3"));
}

void TestMainWindowUtil::unreadMark()
{
    MainWindowUtil util;
    util.updateUnreadComment();
    QVERIFY(m_service->waitForRequests(1));
    QCOMPARE(m_service->lastRequest().path, QString("/comment/index.php"));
    QCOMPARE(m_service->lastRequest().command(), QString("update_unread_comment"));
}

void TestMainWindowUtil::orderSetting_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("stored");
    QTest::newRow("last of two wins") << QByteArray("[{\"name\":\"order_type\",\"value\":\"A\"},"
                                                   "{\"name\":\"other\",\"value\":\"X\"},"
                                                   "{\"name\":\"order_type\",\"value\":\"B\"}]")
                                      << "B";
    // A list without an order_type entry and a body that is no valid JSON both lead to the value
    // "alum".
    QTest::newRow("none listed") << QByteArray("[{\"name\":\"other\",\"value\":\"X\"}]") << "alum";
    QTest::newRow("unparsable") << QByteArray("[{oops") << "alum";
}

void TestMainWindowUtil::orderSetting()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, stored);
    // Stores a value that no row expects, so a handler that left the setting untouched would fail
    // in all rows.
    Fendal::VSetting().setValue("order_type", "wood");
    m_service->onCommand("load_order_setting", FakeMakerService::json(body));
    MainWindowUtil util;
    // A QPointer turns null when its object is deleted, which makes the deletion of the reply
    // observable.
    QPointer<QNetworkReply> reply = replyInto(&util, &MainWindowUtil::loadOrderSettingDone, "&cmd=load_order_setting");
    QVERIFY(reply);
    QTRY_VERIFY(reply.isNull()); // gone once handled
    QCOMPARE(Fendal::VSetting().value("order_type").toString(), stored);
}

void TestMainWindowUtil::cardPhoto_data()
{
    QTest::addColumn<bool>("cached");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("shown");
    // Two entries show that just the first is used: its id 31 is stored and its picture shown,
    // while b.png must not be requested.
    const QByteArray two = "[{\"id\":\"31\",\"file_url\":\"card/a.png\"},{\"id\":\"32\",\"file_url\":\"card/b.png\"}]";
    QTest::newRow("downloaded") << false << two << true;
    QTest::newRow("already cached") << true << two << true;
    QTest::newRow("empty list") << false << QByteArray("[]") << false;
    QTest::newRow("unparsable") << false << QByteArray("[{") << false;
}

void TestMainWindowUtil::cardPhoto()
{
    QFETCH(bool, cached);
    QFETCH(QByteArray, list);
    QFETCH(bool, shown);

    // Unequal sides, so that a swapped width and height would be noticed in the size check below.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The relative file_url "card/a.png" is resolved against the folder of the card address,
    // /card/, which gives /card/card/a.png.
    m_service->onPath("/card/card/a.png", FakeMakerService::Reply{200, png, "image/png"});
    m_service->onCommand("load_card_photo", FakeMakerService::json(list));

    const QString cacheFile = PhotoManager::cachePathForUrl("card/a.png");
    // The cache lies on disk and outlasts a row, so a file left by an earlier row would keep the
    // download from happening.
    QFile::remove(cacheFile);
    if (cached)
        QVERIFY(image.save(cacheFile, "PNG"));

    MainWindowUtil util;
    QSignalSpy spy(&util, &MainWindowUtil::sloadMicroDone);
    util.loadMicro();
    // the handler of the list fetches the picture before it returns
    QVERIFY(FakeMakerService::waitForHandledReply(Fendal::VNetwork::getInstance("card")));
    if (shown) {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().value<QPixmap>().size(), QSize(8, 6));
        QCOMPARE(Fendal::VSetting().value("micro").toString(), QString("31"));
    }
    // The second picture is never fetched; the first only when not cached.
    QCOMPARE(m_service->requests().first().command(), QString("load_card_photo"));
    QCOMPARE(m_service->requests().first().queryValue("type"), QString("0"));
    int pictureGets = 0;
    for (const auto &r : m_service->requests()) {
        QVERIFY(!r.path.endsWith("b.png"));
        pictureGets += r.path.endsWith("a.png") ? 1 : 0;
    }
    // Rows "downloaded", "already cached", "empty list" and "unparsable" expect 1, 0, 0 and 0
    // fetches of a.png.
    QCOMPARE(pictureGets, shown && !cached ? 1 : 0);
    if (!shown) {
        QCOMPARE(spy.count(), 0);
        QVERIFY(Fendal::VSetting().value("micro").isNull());
    }
}

// Calls the handlers with no reply at all, as happens when a slot is not reached through a
// finished request: no signal may be emitted and order_type must stay unset. The second half hands
// a real reply to one of the same handlers to show that it does report then.
void TestMainWindowUtil::slotsIgnoreOtherCallers()
{
    MainWindowUtil util;
    QSignalSpy version(&util, &MainWindowUtil::sisNewVersion);
    QSignalSpy coins(&util, &MainWindowUtil::sloadGoldCoinDone);
    util.isNewVersion(nullptr);
    util.loadGoldCoinDone(nullptr);
    util.loadOrderSettingDone(nullptr);
    util.loadMicroDone(nullptr);
    QCOMPARE(version.count(), 0);
    QCOMPARE(coins.count(), 0);
    QVERIFY(Fendal::VSetting().value("order_type").isNull());

    m_service->onCommand("gold", FakeMakerService::text("12"));
    replyInto(&util, &MainWindowUtil::loadGoldCoinDone, "&cmd=gold");
    QVERIFY(coins.wait(10000));
    QCOMPARE(coins.first().first().toString(), QString("12"));
}

void TestMainWindowUtil::configuredAddresses()
{
    Fendal::VSetting settings;
    settings.setValue(MainWindowUtil::SiteHostKey, "https://site.test");
    settings.setValue(MainWindowUtil::SupporterHostKey, "support.test:8080");
    settings.setValue(MainWindowUtil::QqChatHostKey, "chat.test");
    QCOMPARE(MainWindowUtil::siteUrl("/vomix/share"), QString("https://site.test/vomix/share"));
    QCOMPARE(MainWindowUtil::supporterUrl(),
             QString("http://support.test:8080/mabrel/public/user/getVomixServiceSupporter"));
    // The space in the number is percent-encoded, so "12 3" becomes "12%203".
    QCOMPARE(MainWindowUtil::qqChatUrl("12 3"), QString("http://chat.test/msgrd?v=3&uin=12%203&site=qq&menu=yes"));
    // Cleared settings fall back to the built-in values.
    for (const char *key : {MainWindowUtil::SiteHostKey, MainWindowUtil::SupporterHostKey, MainWindowUtil::QqChatHostKey,
                            MainWindowUtil::SupportQqKey, MainWindowUtil::ServicePhonesKey})
        settings.remove(key);
    // Just the form of the built-in values is checked, so they can change without breaking this
    // test.
    QVERIFY(MainWindowUtil::siteUrl("/x").startsWith("http://"));
    QVERIFY(!MainWindowUtil::supportQq().isEmpty());
    QVERIFY(!MainWindowUtil::servicePhones().isEmpty());
}

VOMIX_TEST_MAIN(TestMainWindowUtil)
#include "tst_mainwindowutil.moc"
