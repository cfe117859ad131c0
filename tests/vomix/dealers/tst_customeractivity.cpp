/*
 * Runs the dealer panel with its four pages against a fake service and checks which requests a
 * chosen dealer causes and whose records the pages show. A new panel asks for the dealer list;
 * once that is in, one dealer is selected and the pages load in parallel, so a settled panel has
 * made five requests. Tests that depend on order hold answers back and release them one by one.
 * All tests share one service, so init empties its replies and its request log before each of
 * them.
 */
#include "testmain.h"

#include "button.h"
#include "commentwidget.h"
#include "customeractivity.h"
#include "fakemakerservice.h"
#include "feedbackwidget.h"
#include "feedbackdetail.h"
#include "logindetail.h"
#include "loginrecord.h"
#include "loginuser.h"
#include "loginwidget.h"
#include "mymessage.h"
#include "pagewithkeys.h"
#include "readrecordmodel.h"
#include "readrecordview.h"
#include "readrecordwidget.h"
#include "vnetwork.h"
#include "vsetting.h"


#include <functional>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// What a page of the panel shows: the dealer mark of each of its rows.
using PageRows = std::function<QStringList(CustomerActivity &)>;
// Lets the function type travel through QVariant, which addColumn and QFETCH need for a test data
// column. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(PageRows)

namespace {
// uid and cid differ for each dealer, so a page that sends the wrong one of the two is noticed:
// the feedback page goes by cid (21, 22), the other three by uid (11, 12).
const QByteArray Dealers = "[{\"username\":\"a\",\"uid\":\"11\",\"cid\":\"21\",\"last_active\":\"0000-00-00 00:00:00\"},"
                           "{\"username\":\"b\",\"uid\":\"12\",\"cid\":\"22\",\"last_active\":\"0000-00-00 00:00:00\"}]";
}

// The dealer activity panel: the four pages follow the dealer chosen on the left.
class TestCustomerActivity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstDealerLoadsEveryPageOnce();
    void dealerSelectedBeforeTheListLoadsWhenItComes();
    void tabsSwitchPagesWithoutRequests();
    void onlyTheNewestDealerFillsAPage_data();
    void onlyTheNewestDealerFillsAPage();
    void escapeLeavesAsTheBackButtonDoes();

private:
    QStringList pageRequests() const;

    FakeMakerService *m_service = nullptr;
};

void TestCustomerActivity::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-ca");
    settings.setValue("id", "9");
    // Each network object gets its own name as the path, for example "/activity?", so the path of
    // a logged request tells which object sent it.
    for (const char *name : { "friend-dolmu", "activity", "comment", "app-dolmu" })
        VNetwork::getInstance(QLatin1String(name))
            ->setServerUrl(m_service->url(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('?')));
}

void TestCustomerActivity::init()
{
    // answers a failed row left held must not count as this row's
    m_service->releaseAll();
    // The log is cleared after the held answers are let go, so that counts such as 5 and 9 start
    // from zero in each test.
    m_service->clearReplies();
    m_service->clearRequests();
    // A command for which a test sets no reply gets an empty list, so its page loads without rows.
    m_service->setDefaultReply(FakeMakerService::json("[]"));
}

// "command key=value" of every page request, sorted (the pages load in parallel)
QStringList TestCustomerActivity::pageRequests() const
{
    QStringList seen;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        const QString command = request.command();
        // The dealer list is no page request: five logged requests give four strings here.
        if (command == "load_all_recent_clients")
            continue;
        // The dealer goes by a different parameter name depending on the command, so a comments
        // request for uid 11 becomes "/comment load_comments toUid=11".
        const QString key = command == "client_load_feedback" ? "cid" : command == "load_comments" ? "toUid" : "uid";
        seen << request.path + " " + command + " " + key + "=" + request.queryValue(key);
    }
    // Sorting makes the result independent of arrival order. The path leads each string, so
    // "/activity" comes first, then "/app-dolmu", then "/comment".
    seen.sort();
    return seen;
}

void TestCustomerActivity::firstDealerLoadsEveryPageOnce()
{
    m_service->onCommand("load_all_recent_clients", FakeMakerService::json(Dealers));
    CustomerActivity panel;
    // One request for the dealer list and one for each of the four pages.
    QVERIFY(m_service->waitForRequests(5));
    QCOMPARE(pageRequests(), QStringList({ "/activity load_login_record uid=11", "/activity load_read_data uid=11",
                                           "/app-dolmu client_load_feedback cid=21",
                                           "/comment load_comments toUid=11" }));
    // Nothing was clicked: the panel picks the first entry by itself when the list comes in.
    QCOMPARE(panel.loginWidget()->selectedEntry(), panel.loginWidget()->entries().at(0));

    // another dealer: four more requests, one per page
    QTest::mouseClick(panel.loginWidget()->entries().at(1)->nameButton(), Qt::LeftButton);
    // The count runs on from the first five: 5 + 4 = 9.
    QVERIFY(m_service->waitForRequests(9));
    // Three pages ask with uid=12 and the feedback page with cid=22, so the two filters give 3 +
    // 1. Requests for the first dealer end in 11 or 21 and match neither.
    QCOMPARE(pageRequests().filter("=12").size() + pageRequests().filter("=22").size(), 4);
}

void TestCustomerActivity::dealerSelectedBeforeTheListLoadsWhenItComes()
{
    FakeMakerService::Reply held = FakeMakerService::json(Dealers);
    // Holding the list back lets selectUser run while the panel has no entries yet.
    held.held = true;
    m_service->onCommand("load_all_recent_clients", held);
    CustomerActivity panel;
    QVERIFY(m_service->waitForHeld(1));
    panel.selectUser("12", "22");
    QVERIFY(m_service->releaseAt(0));
    // Still five in all: the remembered dealer takes the place of the first one, so nothing is
    // loaded for uid 11 on the way.
    QVERIFY(m_service->waitForRequests(5));
    QCOMPARE(pageRequests(), QStringList({ "/activity load_login_record uid=12", "/activity load_read_data uid=12",
                                           "/app-dolmu client_load_feedback cid=22",
                                           "/comment load_comments toUid=12" }));
    QCOMPARE(panel.loginWidget()->selectedEntry(), panel.loginWidget()->entries().at(1));

    // a dealer not in the list changes nothing
    panel.selectUser("99", "99");
    // The round trip gives a request wrongly sent by selectUser time to reach the service; without
    // it the count could be read too early and pass by chance. The round trip itself must not show
    // up in the count, which stays at 5.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("activity")));
    QCOMPARE(m_service->requestCount(), 5);
    QCOMPARE(panel.loginWidget()->selectedEntry(), panel.loginWidget()->entries().at(1));
}

void TestCustomerActivity::tabsSwitchPagesWithoutRequests()
{
    m_service->onCommand("load_all_recent_clients", FakeMakerService::json(Dealers));
    CustomerActivity panel;
    // isVisible is true only when the parents are shown too, so the page checks below need the
    // panel on screen.
    panel.show();
    QVERIFY(m_service->waitForRequests(5));
    QVERIFY(panel.loginRecord()->isVisible());
    QVERIFY(panel.findChild<Button *>("btnRecentLogin")->isChecked());

    QTest::mouseClick(panel.findChild<Button *>("btnFeedback"), Qt::LeftButton);
    QVERIFY(panel.feedbackWidget()->isVisible());
    // Both sides of the switch are checked: the old page has to go and its button has to lose the
    // check mark.
    QVERIFY(!panel.loginRecord()->isVisible());
    QVERIFY(panel.findChild<Button *>("btnFeedback")->isChecked());
    QVERIFY(!panel.findChild<Button *>("btnRecentLogin")->isChecked());
    QTest::mouseClick(panel.findChild<Button *>("btnRead"), Qt::LeftButton);
    QVERIFY(panel.readRecordWidget()->isVisible());
    QVERIFY(!panel.feedbackWidget()->isVisible());
    QTest::mouseClick(panel.findChild<Button *>("btnComment"), Qt::LeftButton);
    QVERIFY(panel.commentWidget()->isVisible());

    // closing keeps the page; a round trip shows that no page asked for anything
    QTest::mouseClick(panel.findChild<Button *>("btnBack"), Qt::LeftButton);
    // The back button only hides the panel, so the same object can be shown again with its state
    // kept.
    QVERIFY(panel.isHidden());
    panel.show();
    QVERIFY(panel.commentWidget()->isVisible());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("activity")));
    QCOMPARE(m_service->requestCount(), 5);
}

void TestCustomerActivity::onlyTheNewestDealerFillsAPage_data()
{
    // One data row for each page: the command to hold back, the network object it goes through,
    // the query parameter that names the dealer, the records to answer with and a function that
    // reads the marks back.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("key");
    // one record whose mark ("%1") is the dealer key the request asked for
    QTest::addColumn<QString>("records");
    // The function takes the panel as an argument because no panel exists yet when the data rows
    // are built.
    QTest::addColumn<PageRows>("shown");

    // The mark travels in login_time and is read back through the row's time().
    QTest::newRow("最近登录") << "load_login_record" << "activity" << "uid"
                          << R"([{"login_time":"%1","login_address":"x","login_type":"0"}])"
                          << PageRows([](CustomerActivity &panel) {
                                 QStringList marks;
                                 for (LoginDetail *row : panel.loginRecord()->rows())
                                     marks << row->time();
                                 return marks;
                             });
    // This page is read through its model instead of row widgets: the mark goes in as read_time
    // and must come back as the text of the item.
    QTest::newRow("看了什么") << "load_read_data" << "activity" << "uid"
                          << R"([{"type":"9","type_id":"1","name":"n","read_time":"%1"}])"
                          << PageRows([](CustomerActivity &panel) {
                                 QStringList marks;
                                 const ReadRecordModel *model = panel.readRecordWidget()->view()->recordModel();
                                 for (int row = 0; row < model->rowCount(); ++row)
                                     marks << model->item(row)->text();
                                 return marks;
                             });
    // The sender's uid carries the mark, since the message row hands it back through uid().
    QTest::newRow("评论") << "load_comments" << "comment" << "toUid"
                        << R"([{"fromUid":"%1","fromName":"a","toName":"b","type":9,"type_id":"1","comments":"c"}])"
                        << PageRows([](CustomerActivity &panel) {
                               QStringList marks;
                               for (MyMessage *message : panel.commentWidget()->messages())
                                   marks << message->uid();
                               return marks;
                           });
    // The one page asked by cid, so its marks are 21 and 22 instead of 11 and 12.
    QTest::newRow("问题反馈") << "client_load_feedback" << "app-dolmu" << "cid"
                          << R"([{"id":"%1","feedback":"f","feedback_type":"0","reply":""}])"
                          << PageRows([](CustomerActivity &panel) {
                                 QStringList marks;
                                 for (FeedbackDetail *row : panel.feedbackWidget()->rows())
                                     marks << row->id();
                                 return marks;
                             });
}

// The first dealer's answer held past a click on the second: whatever order
// the answers come in, the page shows the second dealer.
void TestCustomerActivity::onlyTheNewestDealerFillsAPage()
{
    QFETCH(QString, command);
    QFETCH(QString, endpoint);
    QFETCH(QString, key);
    QFETCH(QString, records);
    QFETCH(PageRows, shown);

    m_service->onCommand("load_all_recent_clients", FakeMakerService::json(Dealers));
    // Holds back just the command under test; for others it returns false, which leaves them to
    // the replies set elsewhere. The record is marked with the dealer the request named, so a
    // request with uid=12 gets "12" as its mark. The strings are captured by copy, which keeps the
    // handler usable for as long as the service holds it.
    m_service->onRequest([command, key, records](const FakeMakerService::Request &request,
                                                 FakeMakerService::Reply &reply) {
        if (request.command() != command)
            return false;
        reply = FakeMakerService::json(records.arg(request.queryValue(key)).toUtf8());
        reply.held = true;
        return true;
    });
    // The held answers are told apart by text such as "load_login_record&uid=11", or
    // "client_load_feedback&cid=21" for the feedback page.
    const bool byFactory = key == "cid";
    // the command too: other pages of the same dealer go to the same endpoint
    const QString first = command + "&" + key + "=" + (byFactory ? "21" : "11");
    const QString second = command + "&" + key + "=" + (byFactory ? "22" : "12");

    CustomerActivity panel;
    // the first dealer of the list is chosen by itself
    QVERIFY(m_service->waitForHeld(1));
    // The second entry must exist before it can be clicked.
    QTRY_COMPARE(panel.loginWidget()->entries().size(), 2);
    QTest::mouseClick(panel.loginWidget()->entries().at(1)->nameButton(), Qt::LeftButton);
    // Both answers are now held at the same time, so the test alone decides their order.
    QVERIFY(m_service->waitForHeld(2));

    Fendal::VNetwork *manager = VNetwork::getInstance(endpoint);
    // Waiting until the network object has handled the answer allows a plain comparison right
    // after it, with no polling.
    QVERIFY(m_service->releaseAndWaitHandled(second, manager));
    // Takes what follows the last equals sign: "load_login_record&uid=12" gives "12".
    const QString mark = second.section('=', -1);
    QCOMPARE(shown(panel), QStringList({ mark }));
    // the older answer comes last and changes nothing
    QVERIFY(m_service->releaseAndWaitHandled(first, manager));
    // The page looked the same before the older answer, so this check means something only because
    // that answer has been handled by now.
    QCOMPARE(shown(panel), QStringList({ mark }));
}

void TestCustomerActivity::escapeLeavesAsTheBackButtonDoes()
{
    m_service->onCommand("load_all_recent_clients", FakeMakerService::json(Dealers));
    // laid over a page whose field holds the keys, as the program lays it
    VomixTest::PageWithKeys page;
    QVERIFY(page.showWithKeys());
    // The view gets the page's window as its parent, unlike the panels in the other tests, which
    // stand alone.
    auto *view = new CustomerActivity(page.window());
    // All loading requests are out before the key is pressed, so Escape meets a panel that already
    // has its dealer.
    QVERIFY(m_service->waitForRequests(5));
    QVERIFY(page.escapeFrom(view));
    QVERIFY(!view->isVisible());
    // Escape may close just the view; the window beneath it must not take the key as its own.
    QVERIFY(page.window()->isVisible());
}

VOMIX_TEST_MAIN(TestCustomerActivity)
#include "tst_customeractivity.moc"
