/*
 * Emits product messages from the message panel of a real MainWindow and checks the customer order
 * window that results. The database, the fake service and the endpoint addresses are set up once
 * and shared by the tests, while init() puts edition flags, account type, settings and canned
 * replies back before each one. A test then overrides what differs for it, builds its own window,
 * emits sMessage with a product id and a kind, and reads the order window's product. The dealer
 * case is answered from local tables, the factory cases by the service's load_product_by_id reply.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "customerorder.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "mainwindow.h"
#include "mainwindowutil.h"
#include "productdetailwgt.h"
#include "productinfo.h"
#include "quicklinkwgt.h"
#include "sessionreplies.h"
#include "testpictures.h"
#include "unreadmessage.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QPointer>
#include <QSignalSpy>
#include <QSqlQuery>

using VomixTest::FakeMakerService;

// How many connections leave `object` from `signal` ("sOver()"), as Qt
// lists them.
static int receiversOf(QObject *object, const QString &signal)
{
    // The handler passed to qInstallMessageHandler must convert to a plain function pointer, so
    // its lambda cannot capture the local list. This static pointer is how it reaches it.
    static QStringList *sink = nullptr;
    QStringList lines;
    sink = &lines;
    QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                *sink << text.split(QLatin1Char('\n'));
            });
    // The dump is written through Qt's message log, which is why the handler is swapped just
    // around this call. The old handler goes back before sink is cleared, so no message can meet a
    // null sink.
    object->dumpObjectInfo();
    qInstallMessageHandler(previous);
    sink = nullptr;
    int count = 0;
    bool inside = false;
    // A "signal:" line opens a section, which counts if it ends with the wanted signature;
    // "SIGNALS IN" ends the outgoing part. Within a wanted section each "-->" or "<functor" line
    // is one connection, so "signal: sClose()" followed by a single "-->" line gives 1.
    for (const QString &line : qAsConst(lines)) {
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1String("signal:")))
            inside = text.endsWith(signal);
        else if (text.startsWith(QLatin1String("SIGNALS IN")))
            inside = false;
        else if (inside && (text.startsWith(QLatin1String("-->")) || text.startsWith(QLatin1String("<functor"))))
            ++count;
    }
    return count;
}

static const char *const SignInReply =
        "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u7\",\"friends\":[{\"server_url\":\"http://127.0.0.1\"}]}";

// A product message of the main window's message panel opens the customer
// product window on that product.
class TestProductMessage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dealerMessageReadsTheLocalTables();
    void factoryMessageAsksTheServer();
    void replyThatDoesNotParseOpensNothing();
    void secondMessageReusesTheWindow();
    void cartButtonLeadsToTheOrderCentre();

private:
    static void exec(const QString &statement);

    FakeMakerService *m_service = nullptr;
};

// The failing statement itself becomes the failure message. QVERIFY2 returns from this helper, not
// from its caller, so the caller's next line still runs.
void TestProductMessage::exec(const QString &statement)
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

void TestProductMessage::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("productmessage"));
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    exec("CREATE TABLE IF NOT EXISTS upload_error(id integer PRIMARY KEY autoincrement, tableName varchar(255), "
         "fileName text, is_read int(4), error_msg varchar(255), error_code int(11))");
    // The product's own price is 100 and client 5's price for it is 88. They must differ, or the
    // dealer test could not tell which of the two was used.
    exec("INSERT INTO product(id, name, sale_price, note, thumb_url, file_url, unit)"
         " VALUES(12, 'Arco', 100, 'n', 't/arco.png', 'p/arco.png', 1)");
    exec("INSERT INTO client_product_price(client_id, pid, price) VALUES(5, 12, '88')");
    m_service = new FakeMakerService(this);
    Fendal::VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main-dolmu/index.php"));
    for (const char *endpoint : {"app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product", "album",
                                 "client", "case"})
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    Fendal::VNetwork::getInstance("qq");
}

void TestProductMessage::init()
{
    // Clearing the flags by index first means a flag left set by an earlier test cannot change the
    // edition; Vomix is then the one flag on.
    for (int i = 0; i < EditionConfig::FlagCount; ++i)
        EditionConfig::instance()->setFlag(i, false);
    EditionConfig::instance()->setFlag(EditionConfig::Vomix, true);
    AccountStatus::instance()->m_userType = 0;
    Fendal::VNetwork::setCommandTimeout(5000);
    Fendal::VSetting settings;
    settings.setValue("session_id", "s3ss10n");
    settings.setValue("uid", "u7");
    settings.setValue("id", "42");
    // This id matches the client_product_price row inserted in initTestCase().
    settings.setValue("client_id", "5");
    settings.setValue("user_type", "0");
    settings.setValue("micro", "-1");
    settings.setValue("isOffLine", false);
    settings.setValue("watermark", QVariantMap());
    const QString host = QString("127.0.0.1:%1").arg(m_service->port());
    settings.setValue(MainWindowUtil::SiteHostKey, host);
    settings.setValue(MainWindowUtil::SupporterHostKey, host);
    settings.setValue(MainWindowUtil::QqChatHostKey, host);

    // Clearing comes before the replies are set up, as the other way round would wipe them. The
    // request log is emptied too, because tests look through it for particular commands.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::json("[]"));
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    m_service->onPath("/mabrel/public/user/getVomixServiceSupporter", FakeMakerService::json("{\"supporters\":[]}"));
    m_service->onCommand("load_pro_area", FakeMakerService::json(R"({"product_area":[],"rooms":{"rids":"''"}})"));
    // The reply carries no product id, so the id 13 that the tests expect has to come from the
    // message itself.
    m_service->onCommand("load_product_by_id",
                         FakeMakerService::json(R"({"product":{"name":"Brio","price":"90","note":"",
                                                "file_url":"p/brio.png","thumb_url":"t/brio.png","unit":"0"},
                                                "praise":{"count":"2"}})"));
    m_service->onCommand("moduleStatistics", FakeMakerService::yes());
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
}

void TestProductMessage::cleanup()
{
    // UploadThread is a singleton and outlives the window, so its work is cancelled here rather
    // than carried into the next test.
    UploadThread::getInstance()->cancelAll();
}

void TestProductMessage::dealerMessageReadsTheLocalTables()
{
    Fendal::VSetting().setValue("user_type", "1");
    MainWindow window(SignInReply);
    window.show();
    // Nothing waits after the emit: the order window must exist and hold its product by the time
    // the signal returns.
    emit window.messagePanel()->sMessage(12, 0);
    CustomerOrder *order = window.customerOrderWindow();
    QVERIFY(order);
    QVERIFY(order->isVisible());
    QVERIFY(order->isLocalMode());
    QCOMPARE(order->product()->id, QStringLiteral("12"));
    QCOMPARE(order->product()->name, QStringLiteral("Arco"));
    // 88 is the price for client 5; 100 would mean the general sale price had been taken.
    QCOMPARE(order->product()->price, QStringLiteral("88"));
    QCOMPARE(order->product()->auxText3, QStringLiteral("-2"));
    // The absence of this command in the log shows that the product came from the local tables.
    for (const auto &request : m_service->requests())
        QVERIFY(request.command() != "load_product_by_id");
}

void TestProductMessage::factoryMessageAsksTheServer()
{
    MainWindow window(SignInReply);
    window.show();
    emit window.messagePanel()->sMessage(13, 0);
    CustomerOrder *order = window.customerOrderWindow();
    QVERIFY(order);
    QVERIFY(!order->isLocalMode());
    QCOMPARE(order->product()->id, QStringLiteral("13"));
    QCOMPARE(order->product()->name, QStringLiteral("Brio"));
    QCOMPARE(order->product()->price, QStringLiteral("90"));
    QCOMPARE(order->product()->fileUrl, QStringLiteral("p/brio.png"));
    int asked = 0;
    // Each comparison adds 0 or 1, so the sum is the number of requests for product 13. A second
    // fetch for the same message would make it 2.
    for (const auto &request : m_service->requests())
        asked += request.command() == "load_product_by_id" && request.queryValue("id") == "13";
    QCOMPARE(asked, 1);

    // a message of another kind opens nothing more
    emit window.messagePanel()->sMessage(14, 1);
    // Had kind 1 been treated like kind 0, the window would now show 14.
    QCOMPARE(order->product()->id, QStringLiteral("13"));
}

void TestProductMessage::replyThatDoesNotParseOpensNothing()
{
    // HTML stands where JSON is expected. It replaces the reply from init() and is in place before
    // the message is emitted.
    m_service->onCommand("load_product_by_id", FakeMakerService::text("<html>busy</html>"));
    MainWindow window(SignInReply);
    window.show();
    emit window.messagePanel()->sMessage(13, 0);
    QVERIFY(!window.customerOrderWindow());
}

void TestProductMessage::secondMessageReusesTheWindow()
{
    MainWindow window(SignInReply);
    window.show();
    emit window.messagePanel()->sMessage(13, 0);
    // A QPointer turns null if its object is deleted, so a window that was destroyed and rebuilt
    // cannot pass for the first one, even at the same address.
    QPointer<CustomerOrder> first = window.customerOrderWindow();
    QVERIFY(first);
    emit window.messagePanel()->sMessage(13, 0);
    QCOMPARE(window.customerOrderWindow(), first.data());
    // A message that connected the signal anew would give 2 here, and one close would then run the
    // handler twice.
    QCOMPARE(receiversOf(first, "sClose()"), 1);
    QCOMPARE(first->parentWidget(), &window);
}

void TestProductMessage::cartButtonLeadsToTheOrderCentre()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    emit window.messagePanel()->sMessage(13, 0);
    CustomerOrder *order = window.customerOrderWindow();
    QVERIFY(order && order->detailForm());
    // Checked before the click, so that the visible home page afterwards is known to be the cart
    // button's doing.
    QVERIFY(window.homePageWidget()->isHidden());
    QSignalSpy closed(order, &CustomerOrder::sClose);
    emit order->detailForm()->shoppingCartClicked();
    QCOMPARE(closed.size(), 1);
    QVERIFY(!order->isVisible());
    QVERIFY(window.homePageWidget()->isVisible());
    // The count reaches the service asynchronously, so it is polled for, whereas the window
    // changes above are checked at once.
    QTRY_VERIFY(m_service->requestCount([](const FakeMakerService::Request &r) {
        return r.command() == "moduleStatistics" && r.queryValue("name") == "下单";
    }) > 0);
}

VOMIX_TEST_MAIN(TestProductMessage)
#include "tst_productmessage.moc"
