/*
 * Checks how ProductCustomerUtil hands a product's detail entries to its listeners through
 * sDetailData, reading the product_detail table in local mode and asking a fake HTTP service
 * otherwise. The session, server URL and table rows are set up once and shared, while replies and
 * recorded requests are emptied before each test, so a test registers its reply before it loads.
 * The spy is attached before the load, because a local load emits before it returns. Tests on
 * overlapping loads keep answers held in the service and release them in a chosen order.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "productcustomerutil.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The detail entries of a product, from the local table or the server.
class TestProductCustomerUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls this before each test function and again for each data row, so no row sees the
    // replies or requests of the one before.
    void init();

    void localRowsComeInPriorityOrderBeforeLoadReturns();
    void localProductWithoutRowsGivesOneEmptyList_data();
    void localProductWithoutRowsGivesOneEmptyList();
    void serverModePostsThePidOnly();
    void reloadAsksAgainForTheLastProduct();
    void failedServerReplyGivesAnEmptyList_data();
    void failedServerReplyGivesAnEmptyList();
    void updateReplyTellsFailureByFlag_data();
    void updateReplyTellsFailureByFlag();
    void onlyTheNewestProductReports_data();
    void onlyTheNewestProductReports();
    void droppedLoadReportsNothing();

private:
    // Holds every detail load, answering each with one entry named after
    // the product asked for.
    void holdDetailsByProduct();
    static QStringList contents(const QSignalSpy &spy);

    // Created once in initTestCase and owned by the test object through its parent.
    FakeMakerService *m_service = nullptr;
};

void TestProductCustomerUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    // serverModePostsThePidOnly expects this value back in the PHPSESSID cookie.
    VSetting().setValue("session_id", "sess-detail");
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    VDataBase::getInstance()->setName("customerdetail");
    // The insert below needs the product_detail table, so the schema has to run first.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // For product 5 the ids 1, 2, 3 carry priorities 3, 1, 2, so sorting by id would give back,
    // front, side and be noticed. The row of the other kind has priority 0 and would come first if
    // `from` were ignored.
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // product 5: three entries of its own out of order, one of another kind
    QVERIFY(q.exec("INSERT INTO product_detail(id, pid, content, file_url, priority, `from`) VALUES"
                   " (1, 5, 'back', 'd/back.png', 3, 0), (2, 5, 'front', 'd/front.png', 1, 0),"
                   " (3, 5, 'side', 'd/side.png', 2, 0), (4, 5, 'shop', 'd/shop.png', 0, 1),"
                   " (5, 6, 'other', 'd/other.png', 1, 0)"));
}

void TestProductCustomerUtil::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestProductCustomerUtil::localRowsComeInPriorityOrderBeforeLoadReturns()
{
    ProductCustomerUtil util;
    util.setLocalMode(true);
    QSignalSpy spy(&util, &ProductCustomerUtil::sDetailData);
    util.loadDetail("5");
    // Nothing runs the event loop between the load and this count, so the signal has to come from
    // inside loadDetail.
    QCOMPARE(spy.count(), 1);
    const QVariantList details = spy.at(0).at(0).toList();
    QCOMPARE(details.size(), 3);
    QStringList contents;
    for (const QVariant &entry : details) {
        const QVariantMap map = entry.toMap();
        // QVariantMap sorts its keys, so this list is alphabetical whatever the column order of
        // the query. An added column such as priority would fail here.
        QCOMPARE(QStringList(map.keys()), QStringList({"content", "file_url", "id"}));
        contents << map.value("content").toString();
    }
    QCOMPARE(contents, QStringList({"front", "side", "back"}));
    // Row 2 leads because its priority 1 is the lowest among the three entries that count.
    QCOMPARE(details.first().toMap().value("id"), QVariant(QString("2")));
    QCOMPARE(details.first().toMap().value("file_url"), QVariant(QString("d/front.png")));
    // Zero is meaningful because init emptied the recorded requests: a local load must not touch
    // the server.
    QCOMPARE(m_service->requestCount(), 0);
}

void TestProductCustomerUtil::localProductWithoutRowsGivesOneEmptyList_data()
{
    QTest::addColumn<QString>("productId");
    QTest::newRow("no rows") << "7";
    // The id is a string, so text that merely begins with 5 must also end in an empty list and not
    // in the rows of product 5.
    QTest::newRow("no number") << "5 or 1=1";
    QTest::newRow("a quote") << "5'";
}

void TestProductCustomerUtil::localProductWithoutRowsGivesOneEmptyList()
{
    QFETCH(QString, productId);
    ProductCustomerUtil util;
    util.setLocalMode(true);
    QSignalSpy spy(&util, &ProductCustomerUtil::sDetailData);
    util.loadDetail(productId);
    // Finding nothing still gives one signal, which tells a listener that the load is over.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toList(), QVariantList());
}

void TestProductCustomerUtil::serverModePostsThePidOnly()
{
    m_service->onCommand("load_product_detail",
                         FakeMakerService::json(R"([{"id":"9","name":"正面","file_url":"f.png","thunb_url":"t.png"}])"));
    // setLocalMode is not called, so this also pins the server as the default source.
    ProductCustomerUtil util;
    QSignalSpy spy(&util, &ProductCustomerUtil::sDetailData);
    util.loadDetail("12");
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 1);
    const QVariantList details = spy.at(0).at(0).toList();
    QCOMPARE(details.size(), 1);
    // Local rows have no thunb_url, so this shows that a server entry keeps its own keys.
    QCOMPARE(details.first().toMap().value("thunb_url"), QVariant(QString("t.png")));

    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/product/index.php"));
    QCOMPARE(request.command(), QString("load_product_detail"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-detail"));
    QVERIFY(request.body.startsWith("data="));
    const QJsonDocument sent = QJsonDocument::fromJson(request.formValue("data").toUtf8());
    // The whole map is compared, so any further key posted beside pid fails, as does a missing
    // one.
    QCOMPARE(sent.toVariant().toMap(), QVariantMap({{"pid", "12"}}));
}

void TestProductCustomerUtil::reloadAsksAgainForTheLastProduct()
{
    m_service->onCommand("load_product_detail", FakeMakerService::json("[]"));
    ProductCustomerUtil util;
    QSignalSpy spy(&util, &ProductCustomerUtil::sDetailData);
    // before any load: the empty product id
    util.reloadDetail();
    // Each answer is awaited before the next call, because a newer load for another product
    // silences the one still under way and its signal would be missing.
    QVERIFY(spy.wait());
    util.loadDetail("8");
    QVERIFY(spy.wait());
    util.reloadDetail();
    QVERIFY(spy.wait());
    QCOMPARE(m_service->requestCount(), 3);
    QStringList pids;
    for (const FakeMakerService::Request &request : m_service->requests())
        pids << QJsonDocument::fromJson(request.formValue("data").toUtf8()).toVariant().toMap().value("pid").toString();
    // The first reload posts the empty id, loadDetail("8") posts and remembers 8, and the second
    // reload posts 8 again.
    QCOMPARE(pids, QStringList({"", "8", "8"}));
}

void TestProductCustomerUtil::failedServerReplyGivesAnEmptyList_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("not json") << 0;
    QTest::newRow("server error with json") << 1;
    QTest::newRow("connection dropped") << 2;
}

void TestProductCustomerUtil::failedServerReplyGivesAnEmptyList()
{
    // Kind 0 keeps the HTML body, which does not parse. Kind 1 sends a valid entry with status
    // 500, so an empty list there proves that the status outweighs a readable body. Kind 2 drops
    // the connection.
    QFETCH(int, kind);
    FakeMakerService::Reply reply = FakeMakerService::text("<html>oops</html>");
    if (kind == 1)
        reply = FakeMakerService::json(R"([{"id":"1"}])", 500);
    if (kind == 2)
        reply.action = FakeMakerService::Reply::Drop;
    m_service->onCommand("load_product_detail", reply);
    ProductCustomerUtil util;
    QSignalSpy spy(&util, &ProductCustomerUtil::sDetailData);
    util.loadDetail("12");
    QVERIFY(spy.wait());
    // Failure travels through the same signal as success, and exactly once, so a listener sees it
    // as a product without entries.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toList(), QVariantList());
}

void TestProductCustomerUtil::updateReplyTellsFailureByFlag_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("failed");
    QTest::newRow("no") << QByteArray(R"({"flag":"no","msg":"没有权限"})") << true;
    QTest::newRow("yes") << QByteArray(R"({"flag":"yes","msg":"x"})") << false;
    // A reply without a flag counts as success: of these rows, just the explicit "no" is a
    // failure.
    QTest::newRow("no flag") << QByteArray(R"({"msg":"x"})") << false;
}

void TestProductCustomerUtil::updateReplyTellsFailureByFlag()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, failed);
    m_service->onCommand("update_product_detail", FakeMakerService::json(body));
    ProductCustomerUtil util;
    QSignalSpy failures(&util, &ProductCustomerUtil::sDetailUpdateFail);
    QSignalSpy updates(&util, &ProductCustomerUtil::sDetailUpdate);
    QNetworkAccessManager manager;
    // The test sends the request itself and connects updateInfoDone as the handler, so the slot is
    // tried without going through a util call that starts an update. The cmd parameter picks the
    // reply registered above.
    QNetworkReply *reply =
        manager.get(QNetworkRequest(QUrl(m_service->url("/product/index.php?&cmd=update_product_detail"))));
    Fendal::VReply::onFinished(reply, &util, &ProductCustomerUtil::updateInfoDone);
    // Waiting on the sum ends with whichever signal comes. As the sum is 1, a failure count of 0
    // below means that sDetailUpdate was emitted.
    QTRY_COMPARE(failures.count() + updates.count(), 1);
    QCOMPARE(failures.count(), failed ? 1 : 0);
    if (failed)
        QCOMPARE(failures.at(0).at(0).toString(), QString("没有权限"));
}

void TestProductCustomerUtil::holdDetailsByProduct()
{
    // Other commands return false with their reply untouched, so they are not held. For a detail
    // load the posted pid goes into the content, so pid 13 gives "of 13" and an emission shows
    // which request it came from.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_product_detail")
            return false;
        const QString pid = QJsonDocument::fromJson(request.formValue("data").toUtf8()).toVariant().toMap().value("pid").toString();
        reply = FakeMakerService::json(QStringLiteral(R"([{"id":"1","content":"of %1","file_url":""}])").arg(pid).toUtf8());
        reply.held = true;
        return true;
    });
}

// Gives one string per emission, its entries joined by '+'. Comparing with a one-element list
// therefore checks the number of emissions as well as their content, and an emission with an empty
// list still shows up as an empty string.
QStringList TestProductCustomerUtil::contents(const QSignalSpy &spy)
{
    QStringList seen;
    for (const QList<QVariant> &emission : spy) {
        QStringList entries;
        for (const QVariant &entry : emission.at(0).toList())
            entries << entry.toMap().value("content").toString();
        seen << entries.join('+');
    }
    return seen;
}

void TestProductCustomerUtil::onlyTheNewestProductReports_data()
{
    QTest::addColumn<bool>("olderAnsweredLast");
    QTest::newRow("older answer lands last") << true;
    QTest::newRow("older answer lands first") << false;
}

// Product 12 is asked for, then 13 before 12's answer came: whichever order
// the answers land in, only 13's entries are reported.
void TestProductCustomerUtil::onlyTheNewestProductReports()
{
    QFETCH(bool, olderAnsweredLast);
    holdDetailsByProduct();
    VNetwork *network = VNetwork::getInstance("product");
    ProductCustomerUtil util;
    QSignalSpy spy(&util, &ProductCustomerUtil::sDetailData);
    util.loadDetail("12");
    // The request for 12 must have reached the service before 13 is asked for, so that 12 is held
    // at index 0 and 13 at index 1.
    QVERIFY(m_service->waitForHeld(1));
    util.loadDetail("13");
    QVERIFY(m_service->waitForHeld(2));
    QCOMPARE(util.productId(), QStringLiteral("13"));

    // With the older answer last, index 1 lets 13 go first and the spy sees its signal. The answer
    // for 12 gives no signal to wait for, so the test waits until the network has handled it.
    if (olderAnsweredLast) {
        QVERIFY(m_service->releaseAt(1));
        QVERIFY(spy.wait());
        QVERIFY(m_service->releaseAndWaitHandled("load_product_detail", network));
    } else {
        QVERIFY(m_service->releaseAndWaitHandled("load_product_detail", network));
        QVERIFY(m_service->releaseAndWaitHandled("load_product_detail", network));
    }
    // anything queued by the answers has run by the time a later request is answered
    QVERIFY(m_service->roundTrip(network));
    QCOMPARE(contents(spy), QStringList{"of 13"});
}

// The product was taken away while its entries were on their way.
void TestProductCustomerUtil::droppedLoadReportsNothing()
{
    holdDetailsByProduct();
    VNetwork *network = VNetwork::getInstance("product");
    ProductCustomerUtil util;
    QSignalSpy spy(&util, &ProductCustomerUtil::sDetailData);
    util.loadDetail("12");
    QVERIFY(m_service->waitForHeld(1));
    // The request is already held by the service, so its answer does arrive later and has to be
    // ignored on arrival.
    util.dropLoads();
    QVERIFY(m_service->releaseAndWaitHandled("load_product_detail", network));
    QVERIFY(m_service->roundTrip(network));
    // A count of 0 proves something just because the answer has been handled and a further round
    // trip completed.
    QCOMPARE(spy.count(), 0);

    // a load asked afterwards reports as always
    util.loadDetail("12");
    // The dropped load's answer was released, so the new request is the single one held and sits
    // at index 0.
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(spy.wait());
    QCOMPARE(contents(spy), QStringList{"of 12"});
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included below for the
// meta-object to be built.
VOMIX_TEST_MAIN(TestProductCustomerUtil)
#include "tst_productcustomerutil.moc"
