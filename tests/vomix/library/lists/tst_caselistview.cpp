/*
 * Checks how the case list fills itself, in two ways: from a fake HTTP service when online, and
 * from the local cases table when offline. The settings, the "case" network and the database are
 * process-wide, so initTestCase points them at test doubles once and init and cleanup reset what a
 * test may have changed. Each test builds its own CaseListView, loads a product id and compares
 * the model behind the list. The last test leaves the case list aside and runs SearchEngine on a
 * plain QListView.
 */
#include "testmain.h"

#include "caselistview.h"
#include "fakemakerservice.h"
#include "listmodel.h"
#include "listroles.h"
#include "localschema.h"
#include "photomanager.h"
#include "searchengine.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItem>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The case list of a product and the row search of the library lists.
class TestCaseListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onLineCasesSortByInfo();
    void unreadableReplyLeavesTheListEmpty();
    void overlappingLoadsShowTheCasesOnce();
    void offLineCasesKeepTableOrder();
    void offLineProductIdIsBound();
    void releaseReportsTheCase();
    void search_data();
    void search();

private:
    QStringList shownInfos(CaseListView &list) const;

    FakeMakerService *m_service = nullptr;
};

void TestCaseListView::initTestCase()
{
    // Parented to the test object, which therefore frees it.
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-cases");
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VDataBase::getInstance()->setName("cases");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// QtTest calls this before each test and each data row, so cases inserted by one test can't be
// counted by the next. Offline tests switch isOffLine on themselves after this.
void TestCaseListView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting().setValue("isOffLine", false);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM cases"));
}

// Runs even when a check has failed, since a failing QVERIFY or QCOMPARE merely returns from the
// test. An offline test that stops halfway thus can't leave the setting on.
void TestCaseListView::cleanup()
{
    VSetting().setValue("isOffLine", false);
}

// Reads the source model, not the proxy, so the order compared is the one in which the list stored
// its rows.
QStringList TestCaseListView::shownInfos(CaseListView &list) const
{
    QStringList infos;
    for (int row = 0; row < list.listModel()->rowCount(); ++row)
        infos << list.listModel()->item(row)->data(ListRole::Name).toString();
    return infos;
}

// The service sends id 4 "B" before id 9 "A" and the list must show A, B. Row 0 therefore has to
// carry id 9, which proves that id and name moved together.
void TestCaseListView::onLineCasesSortByInfo()
{
    m_service->onCommand("load_cases_by_pid", FakeMakerService::json(
            "{\"cases\":[{\"id\":4,\"info\":\"B\",\"thumb_url\":\"t/b.png\",\"file_url\":\"f/b.png\"},"
            "{\"id\":9,\"info\":\"A\",\"thumb_url\":\"t/a.png\",\"file_url\":\"f/a.png\"}]}"));
    CaseListView list;
    QSignalSpy done(&list, &CaseListView::sLoadCaseDone);
    list.loadCases("12");
    QVERIFY(done.wait());
    QCOMPARE(shownInfos(list), (QStringList{"A", "B"}));
    QCOMPARE(list.loadedCount(), 2);
    QCOMPARE(list.listModel()->item(0)->data(ListRole::Id).toInt(), 9);
    QCOMPARE(list.listModel()->item(0)->sizeHint(), QSize(130, 120));
    QCOMPARE(m_service->requests().first().queryValue("pid"), QString("12"));
}

// Answers are matched to the latest load, not to arrival order. If the late answer for product 12
// were appended, "old" would show up and the count would be 3 instead of 2.
void TestCaseListView::overlappingLoadsShowTheCasesOnce()
{
    // the first product's answer comes last: the second product's cases stay
    FakeMakerService::Reply first = FakeMakerService::json(
            "{\"cases\":[{\"id\":1,\"info\":\"old\",\"thumb_url\":\"\",\"file_url\":\"f/1.png\"}]}");
    first.held = true;
    FakeMakerService::Reply second = FakeMakerService::json(
            "{\"cases\":[{\"id\":4,\"info\":\"B\",\"thumb_url\":\"\",\"file_url\":\"f/b.png\"},"
            "{\"id\":9,\"info\":\"A\",\"thumb_url\":\"\",\"file_url\":\"f/a.png\"}]}");
    second.held = true;
    // The two replies are captured by value, so the handler doesn't depend on the locals. It picks
    // by pid and returns false for any other command.
    m_service->onRequest([first, second](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("load_cases_by_pid"))
            return false;
        reply = request.queryValue("pid") == QLatin1String("12") ? first : second;
        return true;
    });
    CaseListView list;
    list.loadCases("12");
    list.loadCases("13");
    // Both requests must have arrived before either is released, otherwise the order of the
    // answers wouldn't be under the test's control.
    QVERIFY(m_service->waitForHeld(2));
    VNetwork *network = VNetwork::getInstance("case");
    QVERIFY(m_service->releaseAndWaitHandled("pid=13", network));
    QCOMPARE(shownInfos(list), (QStringList{"A", "B"}));
    QVERIFY(m_service->releaseAndWaitHandled("pid=12", network));
    QCOMPARE(shownInfos(list), (QStringList{"A", "B"}));
    QCOMPARE(list.loadedCount(), 2);
    QCOMPARE(list.items().size(), 2);
    m_service->clearReplies();
}

// The text "oops" isn't JSON. The done signal must still come, so that whoever waits for the load
// isn't left hanging, and the list stays at zero rows.
void TestCaseListView::unreadableReplyLeavesTheListEmpty()
{
    m_service->onCommand("load_cases_by_pid", FakeMakerService::text("oops"));
    CaseListView list;
    QSignalSpy done(&list, &CaseListView::sLoadCaseDone);
    list.loadCases("12");
    QVERIFY(done.wait());
    QCOMPARE(list.listModel()->rowCount(), 0);
    QCOMPARE(list.loadedCount(), 0);
}

// Offline the rows stay in the order of the table, B before A, where the online list would sort
// them. Case 3 belongs to product 6 and must stay out.
void TestCaseListView::offLineCasesKeepTableOrder()
{
    VSetting().setValue("isOffLine", true);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO cases(id,pid,info,thumb_url,file_url) VALUES(1,5,'B','t1','f1')"));
    QVERIFY(query.exec("INSERT INTO cases(id,pid,info,thumb_url,file_url) VALUES(2,5,'A','t2','f2')"));
    QVERIFY(query.exec("INSERT INTO cases(id,pid,info,thumb_url,file_url) VALUES(3,6,'C','t3','f3')"));
    CaseListView list;
    QSignalSpy done(&list, &CaseListView::sLoadCaseDone);
    list.loadCases("5");
    // No wait here: the offline load has to emit its signal before loadCases returns.
    QCOMPARE(done.count(), 1);
    QCOMPARE(shownInfos(list), (QStringList{"B", "A"}));
    QCOMPARE(list.loadedCount(), 2);
}

// Pasted into the SQL text, "0 or 1=1" would select every row, including the one inserted here. As
// a bound value it equals no pid, so nothing is loaded.
void TestCaseListView::offLineProductIdIsBound()
{
    VSetting().setValue("isOffLine", true);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO cases(id,pid,info) VALUES(1,5,'B')"));
    CaseListView list;
    list.loadCases("0 or 1=1");
    QCOMPARE(list.loadedCount(), 0);
    QCOMPARE(list.listModel()->rowCount(), 0);
}

void TestCaseListView::releaseReportsTheCase()
{
    VSetting().setValue("isOffLine", true);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO cases(id,pid,info) VALUES(31,5,'porch')"));
    QVERIFY(query.exec("INSERT INTO cases(id,pid,info) VALUES(32,5,'hall')"));
    CaseListView list;
    list.resize(300, 600);
    list.show();
    // The click needs real geometry, so the window has to be exposed and the items laid out before
    // visualRect is asked for a position.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.loadCases("5");
    QSignalSpy clicked(&list, &ListView::sCaseClicked);
    list.doItemsLayout();
    // Row 1 is "hall", as offline rows keep table order, hence the 32 expected in the signal.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.proxy()->index(1, 0)).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first(), (QList<QVariant>{32, 0}));
}

// "ak" occurs in Oak and Teak but not in Ash, so just row 1 is hidden. "AK" occurs in none, which
// pins the search as case-sensitive, and an empty text shows all three.
void TestCaseListView::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<bool>>("hidden");
    QTest::newRow("ak") << "ak" << QList<bool>{false, true, false};
    QTest::newRow("AK") << "AK" << QList<bool>{true, true, true};
    QTest::newRow("empty") << "" << QList<bool>{false, false, false};
}

void TestCaseListView::search()
{
    QFETCH(QString, text);
    QFETCH(QList<bool>, hidden);
    QListView view;
    QStandardItemModel model;
    for (const char *name : {"Oak", "Ash", "Teak"}) {
        // Every item has the same display text, so a match can come only from the role handed to
        // search.
        auto *item = new QStandardItem(QStringLiteral("x"));
        item->setData(QString::fromLatin1(name), ListRole::Name);
        model.appendRow(item);
    }
    view.setModel(&model);
    view.setRowHidden(0, true); // a former search leaves nothing behind
    SearchEngine engine;
    engine.search(text, &view, ListRole::Name);
    QList<bool> got;
    for (int row = 0; row < 3; ++row)
        got << view.isRowHidden(row);
    QCOMPARE(got, hidden);
}

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included after it.
VOMIX_TEST_MAIN(TestCaseListView)
#include "tst_caselistview.moc"
