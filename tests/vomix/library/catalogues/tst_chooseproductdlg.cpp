/*
 * Makes sure that saving in the product dialog changes nothing when the rooms its products are
 * already bound to cannot be learned. A local fake service gives get_bind_rooms one unusable reply
 * per data row, the test presses the save button, and the requests, the dialog and the stored rids
 * are then checked. initTestCase has to come first, since it points the network and the database
 * at the test's own; init and cleanup put products, requests and time-out back around each row.
 */
#include "testmain.h"

#include "chooseproductdlg.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

Q_DECLARE_METATYPE(FakeMakerService::Reply)

// Binding products to a room sends their whole room list, so it must know
// the rooms they are bound to first.
class TestChooseProductDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unknownBindingsSendNothing_data();
    void unknownBindingsSendNothing();

private:
    static QString roomsOf(int product);

    FakeMakerService *m_service = nullptr;
    int m_defaultTimeout = 0;
};

void TestChooseProductDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_defaultTimeout = VNetwork::commandTimeout();
    VSetting().setValue("session_id", "sess-choose");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/defalut/index.php?"));
    VDataBase::getInstance()->setName("chooseproduct");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestChooseProductDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY(query.exec("DELETE FROM product"));
    // Product 4 is bound to rooms 2 and 3, product 5 to room 2. The test ends by reading the same
    // lists back, so a local write of room 9 would show.
    QVERIFY2(query.exec("INSERT INTO product(id, name, rids) VALUES(4, 'a', '2,3'), (5, 'b', '2')"),
             qPrintable(query.lastError().text()));
}

void TestChooseProductDlg::cleanup()
{
    // The time-out row shortens a shared setting and leaves its request unanswered. QtTest runs
    // cleanup after a failed row too, so neither carries over into the next one.
    VNetwork::setCommandTimeout(m_defaultTimeout);
    m_service->releaseAll();
}

QString TestChooseProductDlg::roomsOf(int product)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare("SELECT rids FROM product WHERE id = ?");
    query.addBindValue(product);
    // The marker tells a failed query or a missing product from a product whose rids are empty.
    return query.exec() && query.next() ? query.value(0).toString() : QString("<none>");
}

void TestChooseProductDlg::unknownBindingsSendNothing_data()
{
    QTest::addColumn<FakeMakerService::Reply>("bindings");
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    QTest::newRow("time-out") << hang;
    QTest::newRow("refused") << FakeMakerService::text("no");
    // The body alone would pass as a room list; what rules it out is the status 500.
    QTest::newRow("error page") << FakeMakerService::text("2,3", 500);
    QTest::newRow("zero id") << FakeMakerService::text("2,0");
    QTest::newRow("word in the list") << FakeMakerService::text("2,x");
    QTest::newRow("empty item") << FakeMakerService::text("2,,3");
    QTest::newRow("signed id") << FakeMakerService::text("+2");
}

void TestChooseProductDlg::unknownBindingsSendNothing()
{
    QFETCH(FakeMakerService::Reply, bindings);
    if (bindings.action == FakeMakerService::Reply::Hang)
        VNetwork::setCommandTimeout(300);
    m_service->onCommand("get_bind_rooms", bindings);
    // An update would be accepted if it were sent, so the count of 0 below comes from the dialog
    // holding it back.
    m_service->onCommand("update_bind_rooms", FakeMakerService::yes());
    ChooseProductDlg dialog;
    dialog.setRoomId("9");
    dialog.setProducts("4,5", "a,b");
    dialog.show();

    DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    QCOMPARE(m_service->requestCount("get_bind_rooms"), 1);
    QCOMPARE(m_service->lastRequest("get_bind_rooms").queryValue("id"), QString("4,5"));
    QCOMPARE(m_service->requestCount("update_bind_rooms"), 0);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.join("").contains("绑定出错:"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.productIds().isEmpty());
    QCOMPARE(roomsOf(4), QString("2,3"));
    QCOMPARE(roomsOf(5), QString("2"));
}

VOMIX_TEST_MAIN(TestChooseProductDlg)
#include "tst_chooseproductdlg.moc"
