/*
 * Checks that ProductUtilHolder creates the request object that belongs to a kind number, passes
 * request codes on to it, and stops doing so after release(). Parameters are set on the object
 * from util(), and request(code) then answers with a QVariant. Some codes go to the fake HTTP
 * service, while code 111 is compared with rows of a local product table, so both are prepared
 * once in initTestCase(). Recorded requests are cleared before each test, which lets the tests
 * count exactly what was sent.
 */
#include "customerorderutil.h"
#include "fakemakerservice.h"
#include "matchdlgutil.h"
#include "productutilholder.h"
#include "productviewutil.h"
#include "testmain.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSqlQuery>

using VomixTest::FakeMakerService;

// The holder through which product screens reach their request object.
class TestProductUtilHolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void kindMakesItsClass_data();
    void kindMakesItsClass();
    void unknownKindHoldsNothing_data();
    void unknownKindHoldsNothing();
    void requestGoesToTheHeldClass();
    void parametersStaySet();
    void releaseEndsRequests();

private:
    FakeMakerService *m_service = nullptr;
};

void TestProductUtilHolder::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "s3ss10n");
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    Fendal::VDataBase::getInstance()->setName("account");
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("CREATE TABLE product (id int primary key, cid int, name varchar(40), rids text)"));
    // The rids of these two rows, "3,4" and "5", are what request(111) must return for ids 12 and
    // 13.
    QVERIFY(q.exec("INSERT INTO product(id, cid, name, rids) VALUES (12, 1, 'Arco', '3,4'), (13, 1, 'Brio', '5')"));
}

void TestProductUtilHolder::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestProductUtilHolder::kindMakesItsClass_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("product library") << 0;
    QTest::newRow("customer order") << 1;
    QTest::newRow("matching") << 2;
}

void TestProductUtilHolder::kindMakesItsClass()
{
    QFETCH(int, kind);
    ProductUtilHolder holder(kind);
    QVERIFY(holder.util());
    // Each cast is compared with the kind, so a row passes only if the object has the expected
    // class and neither of the other two.
    QCOMPARE(dynamic_cast<Gebron::ProductViewUtil *>(holder.util()) != nullptr, kind == 0);
    QCOMPARE(dynamic_cast<Gebron::CustomerOrderUtil *>(holder.util()) != nullptr, kind == 1);
    QCOMPARE(dynamic_cast<Gebron::MatchDlgUtil *>(holder.util()) != nullptr, kind == 2);
    holder.release();
}

void TestProductUtilHolder::unknownKindHoldsNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
}

void TestProductUtilHolder::unknownKindHoldsNothing()
{
    QFETCH(int, kind);
    ProductUtilHolder holder(kind);
    QVERIFY(!holder.util());
    // A holder without an object answers with an invalid QVariant, which differs from the valid
    // but empty string that a held object gives for a code it does not know.
    QVERIFY(!holder.request(0).isValid());
    QVERIFY(!holder.request(100).isValid());
    holder.release();
    // A second release() must be harmless, even when nothing was ever held.
    holder.release();
    QCOMPARE(m_service->requestCount(), 0);
}

void TestProductUtilHolder::requestGoesToTheHeldClass()
{
    m_service->onCommand("load_pro_area", FakeMakerService::json("{\"product_area\":[]}"));
    ProductUtilHolder order(1);
    order.util()->setId("12");
    QCOMPARE(order.request(100), QVariant("{\"product_area\":[]}"));
    // The configured address ends in a question mark and the parameters begin with an ampersand,
    // hence "?&cmd" in the raw target.
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/api/index.php?&cmd=load_pro_area&pid=12"));

    // the matching object does not know code 100: its empty text, nothing sent
    ProductUtilHolder match(2);
    match.util()->setId("12");
    const QVariant none = match.request(100);
    QCOMPARE(none.type(), QVariant::String);
    QVERIFY(none.toString().isEmpty());
    // The one request counted is that of the order object above.
    QCOMPARE(m_service->requestCount(), 1);
    order.release();
    match.release();
}

void TestProductUtilHolder::parametersStaySet()
{
    ProductUtilHolder holder(1);
    holder.util()->setId("12");
    QCOMPARE(holder.request(111), QVariant("3,4"));
    // Asking again without setting the id must give the same answer, so a request does not use up
    // its parameters.
    QCOMPARE(holder.request(111), QVariant("3,4"));
    holder.util()->setId("13");
    QCOMPARE(holder.request(111), QVariant("5"));
    holder.release();
}

void TestProductUtilHolder::releaseEndsRequests()
{
    ProductUtilHolder holder(1);
    holder.util()->setId("12");
    // Deletes access to the object: util() is null from here on, and the codes that worked before,
    // 100 over the network and 111 from the table, now give invalid values.
    holder.release();
    QVERIFY(!holder.util());
    QVERIFY(!holder.request(100).isValid());
    QVERIFY(!holder.request(111).isValid());
    holder.release();
    // A request sent by mistake would still be on its way, so a full exchange on the same instance
    // comes before the count.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount(), 0);

    // a holder deleted without release takes its object with it
    auto *forgotten = new ProductUtilHolder(0);
    QVERIFY(forgotten->util());
    delete forgotten;
}

VOMIX_TEST_MAIN(TestProductUtilHolder)
#include "tst_productutilholder.moc"
