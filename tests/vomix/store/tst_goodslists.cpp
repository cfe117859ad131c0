/*
 * Drives the goods lists against a local fake service and checks three things for each step: the
 * request that went out, the rows left in the model and the count text. A test first scripts the
 * service's answer with onCommand, then loads rows and selects some, and fires the view's own
 * actions by object name. Answers come back through the event loop, so results are awaited with
 * QTRY_COMPARE before the remaining state is compared directly. All tests share one service and
 * the process-wide VNetwork instances, so init() has to wipe scripted replies and recorded
 * requests before every test.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "fakemakerservice.h"
#include "onsaleview.h"
#include "onsalewdt.h"
#include "testpictures.h"
#include "unsoldview.h"
#include "unsoldwdt.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QAction>
#include <QLabel>
#include <QStandardItemModel>

using Fendal::VNetwork;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;

// The goods lists: loads, the count, and what a state change or deletion
// does with each kind of answer.
class TestGoodsLists : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots by itself: initTestCase() once, init() before every test and
    // every data row, and a slot ending in _data to supply the rows of its namesake.
    void initTestCase();
    void init();
    void loadShowsGoodsAndCount();
    void nothingSelectedSendsNothing();
    void takeOffAnswers_data();
    void takeOffAnswers();
    void changeOnItsWayRefusesAnotherAndSurvivesReload();
    void deleteRefusedOrDeclined();
    void unsoldListPutsOnSale();

private:
    static QByteArray goods(int count);
    void loadInto(GoodsListView *view, int count);
    static void select(QAbstractItemView *view, const QList<int> &rows);
    static void trigger(QObject *view, const char *name);

    // Created once in initTestCase() and owned by this object through its parent.
    FakeMakerService *m_service = nullptr;
};

// The instance names are lookup keys, so "defalut" must be spelled here as the code under test
// spells it. Its address ends in index.php?, and pictures named by a relative path are expected
// beside it: pics/a.png is served from /defalut/pics/.
void TestGoodsLists::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-goods");
    VNetwork::getInstance("store")->setServerUrl(m_service->url("/store?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/defalut/index.php?"));
}

void TestGoodsLists::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Commands a test does not script get this answer, so a stray request still succeeds and shows
    // up in the request counts rather than as an error.
    m_service->setDefaultReply(FakeMakerService::json(R"({"flag":"yes"})"));
}

// Builds a JSON array with ids counting from 11 and pids from 100, so row r holds id 11 + r. %1
// occurs twice in the pattern, and the first arg() fills both places. The thumb_url of two quote
// characters names no picture, which keeps picture requests out of the counts.
QByteArray TestGoodsLists::goods(int count)
{
    QStringList records;
    for (int i = 0; i < count; ++i)
        records << QStringLiteral(R"({"id":"%1","pid":"%2","name":"门%1","price":"12.5","thumb_url":"''",)"
                                  R"("file_url":"","room_ids":"1","detail":"d","style_id":"3"})")
                           .arg(11 + i).arg(100 + i);
    return "[" + records.join(",").toUtf8() + "]";
}

// Waits for the row count alone, so the call proves a load just when the view held a different
// number of rows before. A view that already shows count rows would pass at once, with the load
// still on its way.
void TestGoodsLists::loadInto(GoodsListView *view, int count)
{
    m_service->onCommand("load_goods_by_type", FakeMakerService::json(goods(count)));
    view->setLibraryId("2");
    view->loadData("8");
    QTRY_COMPARE(view->itemModel()->rowCount(), count);
}

// Adds to the selection in the order given and clears nothing. The order matters: the ids are
// expected in the request in this same order.
void TestGoodsLists::select(QAbstractItemView *view, const QList<int> &rows)
{
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
}

// The name must belong to an existing QAction below view, as the pointer found is used without a
// check.
void TestGoodsLists::trigger(QObject *view, const char *name)
{
    view->findChild<QAction *>(QLatin1String(name))->trigger();
}

void TestGoodsLists::loadShowsGoodsAndCount()
{
    m_service->onPath("/defalut/pics/", FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::red)));
    m_service->onCommand("load_goods_by_type", FakeMakerService::json(
            R"([{"id":"1","name":"甲","thumb_url":"pics/a.png"},{"id":"2","name":"乙","thumb_url":""},)"
            R"({"id":"3","name":"丙","thumb_url":"''"}])"));
    OnSaleWdt page;
    page.view()->setLibraryId("2");
    page.view()->loadData("8");
    // The page itself is not shown here, so isVisibleTo() asks whether the indicator would be
    // visible if the page were.
    QVERIFY(page.view()->loadingIndicator()->isVisibleTo(&page));
    QTRY_COMPARE(page.countLabel()->text(), QString("3张"));
    QCOMPARE(page.view()->itemModel()->rowCount(), 3);
    QVERIFY(!page.view()->loadingIndicator()->isVisibleTo(&page));
    const FakeMakerService::Request load = m_service->lastRequest("load_goods_by_type");
    QCOMPARE(load.queryValue("cid"), QString("8"));
    QCOMPARE(load.queryValue("state"), QString("1"));
    QCOMPARE(load.queryValue("lid"), QString("2"));
    // only the address that names a picture is fetched
    QCOMPARE(m_service->requestCount(), 2);
    QVERIFY(!page.view()->itemModel()->item(0)->icon().isNull());
    QCOMPARE(page.view()->itemModel()->item(1)->data(GoodsListView::IdRole).toString(), QString("2"));

    // an answer that is no list shows nothing and keeps the 0 of the start
    m_service->onCommand("load_goods_by_type", FakeMakerService::text("oops"));
    // The spy exists before loadData(), so both sLoadDone signals expected for this one load are
    // caught. The last one must carry true even though the answer could not be read as a list.
    QSignalSpy ended(page.view(), &GoodsListView::sLoadDone);
    page.view()->loadData("8");
    QTRY_COMPARE(ended.count(), 2);
    QCOMPARE(ended.last().first().toBool(), true);
    QCOMPARE(page.countLabel()->text(), QString("0张"));
}

void TestGoodsLists::nothingSelectedSendsNothing()
{
    OnSaleView view;
    loadInto(&view, 3);
    ConfirmAnswerer answers;
    const int before = m_service->requestCount();
    trigger(&view, "actUnsold");
    trigger(&view, "actDelete");
    // Proving that nothing was sent needs a wait: a request wrongly started by the triggers gets
    // time to arrive before the counts are compared. The round trip itself is expected to leave
    // the count alone.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("store")));
    QCOMPARE(m_service->requestCount(), before);
    QVERIFY(answers.questions.isEmpty());
}

// The message column holds title and text joined by a bar, and an empty one means no message box.
// In the "shop not" row the goods still leave the list, 9 - 3 = 6, although an error with the
// shop's own msg is shown; in "no" and "unreadable" all 9 stay.
void TestGoodsLists::takeOffAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("rowsLeft");
    QTest::addColumn<QString>("message");
    QTest::newRow("yes") << QByteArray(R"({"flag":"yes"})") << 6 << QString();
    QTest::newRow("no") << QByteArray(R"({"flag":"no"})") << 9 << QString("错误|下架失败！");
    QTest::newRow("shop not") << QByteArray(R"({"flag":"zoram","zoram":{"flag":"not","msg":"店铺已关"}})") << 6
                              << QString("错误|商店下架出错店铺已关");
    QTest::newRow("unreadable") << QByteArray("<html>busy</html>") << 9 << QString("错误|下架失败！");
}

void TestGoodsLists::takeOffAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, rowsLeft);
    QFETCH(QString, message);
    OnSaleWdt page;
    loadInto(page.view(), 9);
    ConfirmAnswerer answers;
    m_service->onCommand("update_goods_state", FakeMakerService::json(answer));
    // Rows 5, 2 and 7 hold ids 16, 13 and 18. They are out of order on purpose: removing by the
    // old row numbers would go wrong, since once rows 5 and 2 are gone the old row 7 sits at 5.
    select(page.view(), {5, 2, 7});
    trigger(page.view(), "actUnsold");
    QTRY_COMPARE(page.view()->pendingCount(), 0);
    const FakeMakerService::Request sent = m_service->lastRequest("update_goods_state");
    QCOMPARE(sent.queryValue("ids"), QString("16,13,18"));
    QCOMPARE(sent.queryValue("state"), QString("0"));
    QTRY_COMPARE(answers.questions.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(answers.questions.first(), message);
    QCOMPARE(page.view()->itemModel()->rowCount(), rowsLeft);
    QCOMPARE(page.countLabel()->text(), QString::number(rowsLeft == 9 ? 9 : 6) + "张");
    if (rowsLeft == 6) {
        QStringList left;
        for (int row = 0; row < 6; ++row)
            left << page.view()->itemModel()->item(row)->data(GoodsListView::IdRole).toString();
        // Ids 11 to 19 without 13, 16 and 18, which shows that the right rows went and the rest
        // kept their order.
        QCOMPARE(left, (QStringList{"11", "12", "14", "15", "17", "19"}));
    }
}

void TestGoodsLists::changeOnItsWayRefusesAnotherAndSurvivesReload()
{
    OnSaleView view;
    loadInto(&view, 5);
    FakeMakerService::Reply held = FakeMakerService::json(R"({"flag":"yes"})");
    // A held reply is kept back by the service until release(), which leaves the change unanswered
    // for as long as the test needs.
    held.held = true;
    m_service->onCommand("update_goods_state", held);
    select(&view, {1});
    trigger(&view, "actUnsold");
    // Waits until the first change has reached the service, so what follows really happens while
    // it is unanswered.
    QVERIFY(m_service->waitForHeld(1));
    // a second take-off, and a delete, wait for the first answer
    view.selectionModel()->clearSelection();
    select(&view, {3});
    trigger(&view, "actUnsold");
    ConfirmAnswerer answers;
    trigger(&view, "actDelete");
    // The delete has to be turned down before its confirmation question, not after the user has
    // agreed to it.
    QCOMPARE(answers.questions.size(), 0);
    QCOMPARE(m_service->requestCount("update_goods_state"), 1);
    QCOMPARE(m_service->requestCount("delete_goods"), 0);

    // a reload before the answer: the answer removes nothing of the new rows
    m_service->onCommand("load_goods_by_type", FakeMakerService::json(goods(4)));
    view.loadData("8");
    QTRY_COMPARE(view.itemModel()->rowCount(), 4);
    // Created after the reload, so the one signal counted comes from the released answer, even
    // though it removes no row.
    QSignalSpy counted(&view, &GoodsListView::sChangeCount);
    QVERIFY(m_service->release("update_goods_state"));
    QTRY_COMPARE(counted.count(), 1);
    QCOMPARE(view.itemModel()->rowCount(), 4);

    // and the list takes changes again
    m_service->onCommand("update_goods_state", FakeMakerService::json(R"({"flag":"yes"})"));
    select(&view, {0});
    trigger(&view, "actUnsold");
    QTRY_COMPARE(view.itemModel()->rowCount(), 3);
}

void TestGoodsLists::deleteRefusedOrDeclined()
{
    OnSaleView view;
    loadInto(&view, 3);
    select(&view, {0, 2});
    {
        // This answerer declines. The block ends its life before the agreeing one below is
        // created, so the two do not overlap.
        ConfirmAnswerer no(false);
        trigger(&view, "actDelete");
        QCOMPARE(no.questions, QStringList{"确认删除|删除后，该操作将无法恢复，确认？"});
    }
    QCOMPARE(m_service->requestCount("delete_goods"), 0);
    QCOMPARE(view.pendingCount(), 0);

    m_service->onCommand("delete_goods", FakeMakerService::json(R"({"flag":"no","msg":"已下单"})"));
    ConfirmAnswerer answers;
    trigger(&view, "actDelete");
    // An attempt that fails leaves two entries, the confirmation and then the error. The first
    // attempt fills indexes 0 and 1, the next one 2 and 3, hence the sizes 2 and 4 and the lookups
    // at 1 and 3.
    QTRY_COMPARE(answers.questions.size(), 2);
    QCOMPARE(answers.questions.at(1), QString("错误|删除失败:已下单"));
    QCOMPARE(m_service->lastRequest("delete_goods").queryValue("ids"), QString("11,13"));
    QCOMPARE(view.itemModel()->rowCount(), 3);

    // a plain "yes" is no answer of this service
    m_service->onCommand("delete_goods", FakeMakerService::yes());
    // Nothing is selected anew: rows 0 and 2 must still be selected after a refusal, so that the
    // user can simply try again.
    trigger(&view, "actDelete");
    QTRY_COMPARE(answers.questions.size(), 4);
    QCOMPARE(answers.questions.at(3), QString("错误|删除失败:"));
    QCOMPARE(view.itemModel()->rowCount(), 3);

    m_service->onCommand("delete_goods", FakeMakerService::json(R"({"flag":"yes"})"));
    trigger(&view, "actDelete");
    // Ids 11 and 13 go and 3 - 2 = 1 row stays, the unselected 12.
    QTRY_COMPARE(view.itemModel()->rowCount(), 1);
    QCOMPARE(view.itemModel()->item(0)->data(GoodsListView::IdRole).toString(), QString("12"));
}

// The mirror of the take-off: this list loads with state 0 and its change sends state 1, the
// opposite values to those of the on-sale list.
void TestGoodsLists::unsoldListPutsOnSale()
{
    UnsoldWdt page;
    loadInto(page.view(), 4);
    QCOMPARE(m_service->lastRequest("load_goods_by_type").queryValue("state"), QString("0"));
    QCOMPARE(page.countLabel()->text(), QString("4张"));
    // the not-on-sale list keeps no whole record
    QVERIFY(!page.view()->itemModel()->item(0)->data(GoodsListView::RecordRole).isValid());
    // Rows 3 and 0 hold ids 14 and 11, sent in the order of selection.
    select(page.view(), {3, 0});
    trigger(page.view(), "actOnSale");
    QTRY_COMPARE(page.view()->itemModel()->rowCount(), 2);
    const FakeMakerService::Request sent = m_service->lastRequest("update_goods_state");
    QCOMPARE(sent.queryValue("ids"), QString("14,11"));
    QCOMPARE(sent.queryValue("state"), QString("1"));
    QCOMPARE(page.countLabel()->text(), QString("2张"));
}

// The Q_OBJECT class is declared in a .cpp file, so the .moc file of the same base name has to be
// included after it.
VOMIX_TEST_MAIN(TestGoodsLists)
#include "tst_goodslists.moc"
