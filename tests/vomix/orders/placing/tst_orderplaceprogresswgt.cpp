/*
 * Drives an OrderPlaceProgressWgt against a fake HTTP service and checks the model roles, the
 * recorded requests and the painted pixels. A test sets the reply for get_order, calls loadData
 * and reads the result straight afterwards, so it relies on loadData returning only when the reply
 * or the failure has been handled. The network object, its server address, its time-out and the
 * stored session id outlive a single test, so a test that changes them must put them back. The
 * page is made anew for each test, while the service stays and is emptied.
 */
#include "screenchecks.h"
#include "testmain.h"

#include "fakemakerservice.h"
#include "orderplaceprogresswgt.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// These are compared for equality with grabbed pixels, so a change of shade in the painting has to
// be made here too.
const QColor reached(40, 110, 20);
const QColor pending(200, 204, 220);
const QColor barDone(26, 179, 86);
const QColor track(146, 146, 146);

// The gid is the same for each order built here, which makes any list of them one group;
// oneRequestForTheGroup looks for this 5 in the query.
QVariantMap order(const QString &id, int status, const QString &ossStatus = QString())
{
    return QVariantMap{{"id", id}, {"gid", "5"}, {"name", "衣柜" + id}, {"oss_oid", "F-" + id},
                       {"logistics_info", "顺丰"}, {"status", status}, {"oss_status", ossStatus}};
}

// There is no separate flag for a finished step: an end_time of zeros is what marks it as still
// open.
QVariantMap step(const QString &name, bool finished)
{
    return QVariantMap{{"step", name}, {"end_time", finished ? "2017-05-05 10:00:00" : "0000-00-00 00:00:00"}};
}

QByteArray json(const QVariant &value)
{
    bool ok = true;
    return serialize(value, ok);
}

} // namespace

// The progress of a group's orders: one request for the group, the steps
// merged by order id, the percentage and what the list paints.
class TestOrderPlaceProgressWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneRequestForTheGroup();
    void emptyListSendsNothing();
    void progressFigures_data();
    void progressFigures();
    void paintsBoxesAndBar_data();
    void paintsBoxesAndBar();
    void itemHeights();
    void failedRequestShowsNoProgress_data();
    void failedRequestShowsNoProgress();

private:
    void load(const QVariantList &orders, const QVariantList &records);
    // The model gives null for a row it does not have, so compare rowCount before reading roles
    // through this.
    QStandardItem *item(int row) const { return m_page->model()->item(row); }

    // The service is a child of the test object and goes with it; the page has no parent and is
    // deleted in cleanup.
    FakeMakerService *m_service = nullptr;
    OrderPlaceProgressWgt *m_page = nullptr;
};

void TestOrderPlaceProgressWgt::initTestCase()
{
    m_service = new FakeMakerService(this);
    // The request is expected to carry this id as its PHPSESSID cookie. It is stored before the
    // network object is fetched, the same order that failedRequestShowsNoProgress keeps when it
    // changes the id.
    VSetting().setValue("session_id", "s53p");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/app/index.php?"));
    // The normal limit for the run; the time-out row lowers it to 300 for one load and then sets
    // this value again.
    VNetwork::setCommandTimeout(10000);
}

void TestOrderPlaceProgressWgt::init()
{
    // The service outlives the tests, so without this requestCount would include requests of
    // earlier tests and an old reply could answer a new one.
    m_service->clearReplies();
    m_service->clearRequests();
    m_page = new OrderPlaceProgressWgt;
    // A fixed size gives the list rows a known room; paintsBoxesAndBar needs them wider than 300.
    m_page->resize(1000, 800);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void TestOrderPlaceProgressWgt::cleanup()
{
    // The page goes first, then replies still held back are let go. Waiting for zero open requests
    // keeps a late one out of the next test's count.
    delete m_page;
    m_page = nullptr;
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
}

// The reply must be in place before loadData, which sends the request. The orders are what the
// page is given, the records what the service answers.
void TestOrderPlaceProgressWgt::load(const QVariantList &orders, const QVariantList &records)
{
    m_service->onCommand("get_order", FakeMakerService::json(json(records)));
    m_page->loadData(orders);
}

void TestOrderPlaceProgressWgt::oneRequestForTheGroup()
{
    // The records come in the reverse order and order 3 has none, so merging by position would put
    // 下料 on row 0 and fail.
    const QVariantList records{QVariantMap{{"id", "2"}, {"oss", QVariantList{step("下料", true)}}},
                               QVariantMap{{"id", "1"}, {"oss", QVariantList{step("开料", true), step("封边", false)}}}};
    load({order("1", 0), order("2", 0), order("3", 0)}, records);
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->requests().first();
    QCOMPARE(request.command(), QString("get_order"));
    QCOMPARE(request.queryValue("gid"), QString("5"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s53p"));
    QCOMPARE(m_page->model()->rowCount(), 3);
    // steps go to the order of the same id; an order the reply lacks has none
    QCOMPARE(item(0)->data(OrderPlaceProgressWgt::StepNamesRole).toStringList(), (QStringList{"开料", "封边"}));
    QCOMPARE(item(1)->data(OrderPlaceProgressWgt::StepNamesRole).toStringList(), QStringList{"下料"});
    QVERIFY(item(2)->data(OrderPlaceProgressWgt::StepNamesRole).toStringList().isEmpty());
    // toList gives an empty list for a missing key as well as for an empty one, so either form
    // passes here.
    QCOMPARE(m_page->orders().at(2).toMap().value("oss").toList(), QVariantList());
    QCOMPARE(item(0)->data(OrderPlaceProgressWgt::NameRole).toString(), QString("衣柜1"));
    QCOMPARE(item(0)->data(OrderPlaceProgressWgt::OrderNumberRole).toString(), QString("F-1"));
    QCOMPARE(item(0)->data(OrderPlaceProgressWgt::LogisticsRole).toString(), QString("顺丰"));
}

void TestOrderPlaceProgressWgt::emptyListSendsNothing()
{
    // A first row is loaded so that the empty list has something to remove.
    load({order("1", 1)}, {});
    QCOMPARE(m_page->model()->rowCount(), 1);
    m_page->loadData({});
    QCOMPARE(m_page->model()->rowCount(), 0);
    // a marker through the same endpoint: had the empty list asked, it came first
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    // One request from the first load and one for the marker. A request for the empty list would
    // make three and put get_order at index 1.
    QCOMPARE(m_service->requestCount(), 2);
    QCOMPARE(m_service->requests().at(1).command(), QString("marker"));
}

void TestOrderPlaceProgressWgt::progressFigures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("ossStatus");
    QTest::addColumn<QVariantList>("steps");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("lastStep");

    // Two of three is 66.67 per cent, cut to 66 and not rounded to 67. The last step is an index
    // from zero, so two finished steps give 1.
    const QVariantList twoOfThree{step("开料", true), step("封边", true), step("包装", false)};
    QTest::newRow("two of three") << 1 << QString() << twoOfThree << 66 << 1;
    QTest::newRow("one of three") << 0 << QString() << QVariantList{step("a", true), step("b", false), step("c", false)}
                                  << 33 << 0;
    // 已出库, or a status of 2 or 3, counts as complete whatever the step times say: 100 per cent and
    // the last index, 2. Status 1 alone does not, as the first row shows.
    QTest::newRow("shipped from stock") << 1 << QString("已出库") << twoOfThree << 100 << 2;
    QTest::newRow("delivered") << 2 << QString() << twoOfThree << 100 << 2;
    QTest::newRow("received") << 3 << QString() << twoOfThree << 100 << 2;
    QTest::newRow("no steps, not produced") << 0 << QString() << QVariantList() << 0 << -1;
    // Without steps the status decides: 0 gives 0 per cent and 1 gives 100. The last step is -1 in
    // both cases because there is no index to name.
    QTest::newRow("no steps, produced") << 1 << QString() << QVariantList() << 100 << -1;
    // The last step follows the number of finished steps, not their place: one finished gives
    // index 0 although the finished one is at index 1.
    QTest::newRow("second finished first") << 0 << QString() << QVariantList{step("a", false), step("b", true)} << 50
                                           << 0;
}

void TestOrderPlaceProgressWgt::progressFigures()
{
    QFETCH(int, status);
    QFETCH(QString, ossStatus);
    QFETCH(QVariantList, steps);
    QFETCH(int, percent);
    QFETCH(int, lastStep);
    load({order("1", status, ossStatus)}, {QVariantMap{{"id", "1"}, {"oss", steps}}});
    QCOMPARE(item(0)->data(OrderPlaceProgressWgt::PercentRole).toInt(), percent);
    QCOMPARE(item(0)->data(OrderPlaceProgressWgt::LastStepRole).toInt(), lastStep);
}

void TestOrderPlaceProgressWgt::paintsBoxesAndBar_data()
{
    QTest::addColumn<QString>("ossStatus");
    QTest::addColumn<QList<QColor>>("boxes");
    QTest::addColumn<double>("barEnd");
    // The bar follows the cut percentage, so it ends at 0.66 of its track and not at two thirds.
    QTest::newRow("66 %") << QString() << QList<QColor>{reached, reached, pending} << 0.66;
    QTest::newRow("shipped") << QString("已出库") << QList<QColor>{reached, reached, reached} << 1.0;
}

void TestOrderPlaceProgressWgt::paintsBoxesAndBar()
{
    QFETCH(QString, ossStatus);
    QFETCH(QList<QColor>, boxes);
    QFETCH(double, barEnd);
    // Both rows use the same three steps, so only ossStatus can turn the third box and fill the
    // bar.
    load({order("1", 1, ossStatus)},
         {QVariantMap{{"id", "1"}, {"oss", QVariantList{step("开料", true), step("封边", true), step("包装", false)}}}});
    QListView *view = m_page->listView();
    const QRect rect = view->visualRect(m_page->model()->index(0, 0));
    // The bar is 150 shorter than the row. This width keeps the samples around its end and at the
    // end of the track apart.
    QVERIFY(rect.width() > 300);
    QTRY_VERIFY(!view->viewport()->grab().isNull());
    // The positions below are widget coordinates, so they match image pixels only at a device
    // pixel ratio of 1.
    const QImage image = view->viewport()->grab().toImage();
    const int left = rect.left() + 10;
    const int top = rect.top() + 10;
    for (int i = 0; i < boxes.size(); ++i) {
        // Boxes repeat every 70 pixels, 60 below the content's top; the third is sampled at left +
        // 144, top + 64.
        const QPoint corner(left + i * 70 + 4, top + 60 + 4);
        QCOMPARE(image.pixelColor(corner), boxes.at(i));
    }
    // nothing past the last box
    QVERIFY(image.pixelColor(left + 3 * 70 + 4, top + 64) != reached);
    // each step's name reads on its box, done or not
    for (int i = 0; i < boxes.size(); ++i) {
        // The cut starts one pixel inside the box, so the background around it does not count as
        // contrast.
        const QImage box = image.copy(QRect(left + i * 70 + 1, top + 60 + 1, 58, 28));
        const double ink = VomixTest::ScreenChecks::inkContrast(box);
        QVERIFY2(ink >= 4.5, qPrintable(QString("box %1: %2:1").arg(i).arg(ink)));
    }

    const int barX = left + 80;
    const int barY = top + 42;
    const int length = rect.width() - 150;
    // For a row 980 wide the track is 830 long, and 0.66 of it is 547.8, cut to 547. Sampling
    // three pixels to either side of the end leaves room for a different rounding in the painting.
    const int end = barX + int(barEnd * length);
    QCOMPARE(image.pixelColor(barX + 2, barY), barDone);
    QCOMPARE(image.pixelColor(end - 3, barY), barDone);
    // A full bar leaves no track to sample.
    if (barEnd < 1.0) {
        QCOMPARE(image.pixelColor(end + 3, barY), track);
        QCOMPARE(image.pixelColor(barX + length - 3, barY), track);
    }
}

void TestOrderPlaceProgressWgt::itemHeights()
{
    // Order 2 has no record and so no steps; its row is 50 lower than the row that shows boxes.
    load({order("1", 1), order("2", 1)}, {QVariantMap{{"id", "1"}, {"oss", QVariantList{step("开料", true)}}}});
    QListView *view = m_page->listView();
    QCOMPARE(view->visualRect(m_page->model()->index(0, 0)).height(), 150);
    QCOMPARE(view->visualRect(m_page->model()->index(1, 0)).height(), 100);
}

void TestOrderPlaceProgressWgt::failedRequestShowsNoProgress_data()
{
    // The text picks the branch in the test. A text that no branch knows, as in the first row, is
    // itself sent as the reply body.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("told");
    QTest::newRow("error text") << "error: no session" << "读取生产进度失败：error: no session";
    QTest::newRow("error page") << "error page" << "读取生产进度失败：服务器出错（500）";
    QTest::newRow("not a list") << "object" << "读取生产进度失败：服务器拒绝了请求";
    QTest::newRow("time-out") << "time-out" << "读取生产进度失败：请求超时";
    QTest::newRow("dropped") << "dropped" << "读取生产进度失败：连接中断";
    QTest::newRow("service stopped") << "stopped" << "读取生产进度失败：连接被拒绝";
    QTest::newRow("signed out") << "signed out" << "读取生产进度失败：未登录";
}

// Without the group's records no order may read as produced (100 %) or as
// not begun: the page shows no progress and says why, until a load succeeds.
void TestOrderPlaceProgressWgt::failedRequestShowsNoProgress()
{
    QFETCH(QString, failure);
    QFETCH(QString, told);
    // A good load comes first, so the failed one has an old row to clear away.
    load({order("9", 1)}, {QVariantMap{{"id", "9"}, {"oss", QVariantList{step("开料", true)}}}});
    QCOMPARE(m_page->model()->rowCount(), 1);

    if (failure == "error page") {
        m_service->onCommand("get_order", FakeMakerService::text("<html><body><h1>500</h1></body></html>", 500));
    } else if (failure == "object") {
        m_service->onCommand("get_order", FakeMakerService::json(R"({"msg":"no"})"));
    } else if (failure == "time-out") {
        // This reply is held open and ends only through the lowered limit; releaseAll in cleanup
        // lets it go.
        FakeMakerService::Reply silent;
        silent.action = FakeMakerService::Reply::Hang;
        m_service->onCommand("get_order", silent);
        VNetwork::setCommandTimeout(300);
    } else if (failure == "dropped") {
        FakeMakerService::Reply dropped;
        dropped.action = FakeMakerService::Reply::Drop;
        m_service->onCommand("get_order", dropped);
    } else if (failure == "stopped") {
        VNetwork::getInstance("defalut")->setServerUrl(
                QString("http://127.0.0.1:%1/app/index.php?").arg(FakeMakerService::closedPort()));
    } else if (failure == "signed out") {
        // The good reply from the first load still stands, so the message has to come from the
        // missing session and not from the service.
        VSetting().setValue("session_id", "");
        VNetwork::getInstance("defalut");
    } else {
        m_service->onCommand("get_order", FakeMakerService::text(failure.toUtf8()));
    }
    m_page->loadData({order("1", 1), order("2", 2, "已出库"), order("3", 0)});
    // All shared settings are restored before the first check, because a failed check leaves the
    // function at once and later tests would inherit them.
    VNetwork::setCommandTimeout(10000);
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/app/index.php?"));
    VSetting().setValue("session_id", "s53p");
    VNetwork::getInstance("defalut");

    QCOMPARE(m_page->model()->rowCount(), 0);
    QVERIFY(!m_page->listView()->isVisible());
    QVERIFY(m_page->failureLabel()->isVisible());
    QCOMPARE(m_page->failureLabel()->text(), told);
    // The page keeps the orders it was given even though its model is empty.
    QCOMPARE(m_page->orders().size(), 3);

    // the next group that is read shows its progress again
    load({order("1", 0)}, {QVariantMap{{"id", "1"}, {"oss", QVariantList{step("开料", true), step("封边", false)}}}});
    QVERIFY(!m_page->failureLabel()->isVisible());
    QVERIFY(m_page->listView()->isVisible());
    QCOMPARE(m_page->model()->rowCount(), 1);
    QCOMPARE(item(0)->data(OrderPlaceProgressWgt::PercentRole).toInt(), 50);
}

VOMIX_TEST_MAIN(TestOrderPlaceProgressWgt)
#include "tst_orderplaceprogresswgt.moc"
