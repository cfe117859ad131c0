/*
 * Tests the recent sign-ins list and its single lines. The time texts and the cutting of names are
 * checked on LoginUser alone; the other tests build a LoginWidget, which asks the fake service for
 * its list without being told to. The reply is therefore registered before the widget is built,
 * and the sClicked signal marks the moment the list has arrived and a dealer is chosen. Later
 * clicks and searches are judged by how many such signals have come.
 */
#include "testmain.h"

#include "button.h"
#include "fakemakerservice.h"
#include "loginuser.h"
#include "loginwidget.h"
#include "searchbox.h"
#include "vnetwork.h"
#include "vsetting.h"

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {
// Local time in the layout of the server's texts, so ago(2 * 3600) is two hours before the call.
QString ago(qint64 seconds)
{
    return QDateTime::currentDateTime().addSecs(-seconds).toString("yyyy-MM-dd hh:mm:ss");
}

// The values go into the JSON unescaped, so they must hold no quotes or backslashes. All four are
// filled in by one arg call, which leaves a "%1" inside a value alone.
QByteArray dealer(const QString &name, const QString &uid, const QString &cid, const QString &lastActive)
{
    return QString("{\"username\":\"%1\",\"uid\":\"%2\",\"cid\":\"%3\",\"last_active\":\"%4\"}")
        .arg(name, uid, cid, lastActive)
        .toUtf8();
}

QStringList names(const LoginWidget &list)
{
    QStringList result;
    for (LoginUser *entry : list.entries())
        result << entry->name();
    return result;
}
} // namespace

// The recent sign-ins list: time texts, the first or remembered choice, search.
class TestLoginWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void timeText_data();
    void timeText();
    void longNamesAreCut();
    void firstDealerIsChosenOnce();
    void dealerSelectedBeforeTheListIsChosenWhenItComes();
    void unlistedDealerChangesNothing();
    void clickChoosesTheLine();
    void searchListsKeptRecordsByName();

private:
    FakeMakerService *m_service = nullptr;
};

void TestLoginWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-lw");
    // Comes back as fid=9 in the list request.
    settings.setValue("id", "9");
    VNetwork::getInstance("friend-dolmu")->setServerUrl(m_service->url("/api/friend.php?"));
}

// Runs before each test, as the service is shared and would otherwise keep the replies and
// requests of the test before.
void TestLoginWidget::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestLoginWidget::timeText_data()
{
    QTest::addColumn<QString>("lastActive");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QDateTime>("now");
    // whole seconds, as the server's texts have them
    QDateTime now = QDateTime::currentDateTime();
    // The formatted texts drop the milliseconds. Left in now, they would make each gap up to 999
    // ms longer than the row says.
    now = now.addMSecs(-now.time().msec());
    // A negative argument gives a time after now, which the "future" row uses.
    auto at = [&now](qint64 secs) { return now.addSecs(-secs).toString("yyyy-MM-dd hh:mm:ss"); };
    QTest::newRow("never") << "0000-00-00 00:00:00" << QString("从未登录") << now;
    QTest::newRow("now") << at(0) << QString("0分钟前") << now;
    QTest::newRow("60 minutes") << at(60 * 60) << QString("60分钟前") << now;
    // Minutes are used up to and including 60; from 61 on, whole hours are shown, so 61 / 60 gives
    // 1.
    QTest::newRow("61 minutes") << at(61 * 60) << QString("1小时前") << now;
    QTest::newRow("2 hours") << at(2 * 3600) << QString("2小时前") << now;
    // 24 hours and 59 minutes still count as 24 whole hours; at 25 hours the text changes to a
    // date.
    QTest::newRow("24h59") << at(24 * 3600 + 59 * 60) << QString("24小时前") << now;
    // Takes month and day out of the full text: "2016-05-04 10:20:30" gives "05-04".
    QTest::newRow("25 hours") << at(25 * 3600) << at(25 * 3600).mid(5, 5) << now;
    QTest::newRow("future") << at(-5 * 60) << QString("-5分钟前") << now;
    QTest::newRow("missing") << QString() << QString("0分钟前") << now;
}

void TestLoginWidget::timeText()
{
    QFETCH(QString, lastActive);
    QFETCH(QString, expected);
    QFETCH(QDateTime, now);
    // The current time is passed in, so the borders do not shift with the clock while the test
    // runs.
    const QString text = LoginUser::timeText(lastActive, now);
    QCOMPARE(text, expected);
}

void TestLoginWidget::longNamesAreCut()
{
    LoginUser seven;
    seven.setUser("abcdefg", "1分钟前", "1", "2");
    QCOMPARE(seven.nameButton()->text(), QString("abcdefg"));
    LoginUser eight;
    // Eight characters, one over the limit: the first seven stay, followed by three dots, and the
    // tool tip keeps the full name.
    eight.setUser("经销商一二三四五", "1分钟前", "1", "2");
    QCOMPARE(eight.nameButton()->text(), QString("经销商一二三四..."));
    QCOMPARE(eight.nameButton()->toolTip(), QString("经销商一二三四五"));
    QCOMPARE(eight.timeButton()->text(), QString("1分钟前"));
    QSignalSpy clicked(&eight, &LoginUser::sClicked);
    // A click on the time counts as a click on the line, just as one on the name does.
    QTest::mouseClick(eight.timeButton(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestLoginWidget::firstDealerIsChosenOnce()
{
    // The three ages give one line each in minutes, hours and as a date.
    m_service->onCommand("load_all_recent_clients",
                         FakeMakerService::json("[" + dealer("now", "11", "21", ago(0)) + ","
                                                + dealer("two", "12", "22", ago(2 * 3600)) + ","
                                                + dealer("old", "13", "23", ago(3 * 86400)) + "]"));
    LoginWidget list;
    QSignalSpy chosen(&list, &LoginWidget::sClicked);
    QVERIFY(chosen.wait());
    const FakeMakerService::Request request = m_service->lastRequest();
    // The key is sent empty, as nothing has been searched for.
    QVERIFY2(request.rawTarget.endsWith("&cmd=load_all_recent_clients&fid=9&key="), request.rawTarget);
    QVERIFY(request.cookie().contains("sess-lw"));
    QCOMPARE(names(list), QStringList({ "now", "two", "old" }));
    QCOMPARE(list.entries().at(0)->time(), QString("0分钟前"));
    QCOMPARE(list.entries().at(1)->time(), QString("2小时前"));
    QCOMPARE(list.entries().at(2)->time(), ago(3 * 86400).mid(5, 5));
    QCOMPARE(chosen.count(), 1);
    // The signal carries uid first, then cid.
    QCOMPARE(chosen.at(0), QVariantList({ "11", "21" }));
    QCOMPARE(list.selectedEntry(), list.entries().at(0));
    QCOMPARE(list.entries().at(0)->styleSheet(), QString("background-color: rgb(0, 0, 255);"));
}

void TestLoginWidget::dealerSelectedBeforeTheListIsChosenWhenItComes()
{
    FakeMakerService::Reply held =
        FakeMakerService::json("[" + dealer("a", "11", "21", ago(0)) + "," + dealer("b", "12", "22", ago(0)) + "]");
    // Held back so that selectUser is called while the list is still empty.
    held.held = true;
    m_service->onCommand("load_all_recent_clients", held);
    LoginWidget list;
    QSignalSpy chosen(&list, &LoginWidget::sClicked);
    QVERIFY(m_service->waitForHeld(1));
    // Emits nothing yet. The pair is remembered and replaces the usual choice of the first line
    // once the list comes.
    list.selectUser("12", "22");
    QCOMPARE(chosen.count(), 0);
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(chosen.wait());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0), QVariantList({ "12", "22" }));
    QCOMPARE(list.selectedEntry(), list.entries().at(1));
    QCOMPARE(list.entries().at(0)->styleSheet(), QString());
}

void TestLoginWidget::unlistedDealerChangesNothing()
{
    m_service->onCommand("load_all_recent_clients", FakeMakerService::json("[" + dealer("a", "11", "21", ago(0)) + "]"));
    LoginWidget list;
    QSignalSpy chosen(&list, &LoginWidget::sClicked);
    QVERIFY(chosen.wait());
    // The uid is listed but with cid 21, so a match needs both values.
    list.selectUser("11", "99");
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(list.selectedEntry(), list.entries().at(0));
}

void TestLoginWidget::clickChoosesTheLine()
{
    m_service->onCommand("load_all_recent_clients", FakeMakerService::json("[" + dealer("a", "11", "21", ago(0)) + ","
                                                                           + dealer("b", "12", "22", ago(0)) + "]"));
    LoginWidget list;
    QSignalSpy chosen(&list, &LoginWidget::sClicked);
    QVERIFY(chosen.wait());
    QTest::mouseClick(list.entries().at(1)->nameButton(), Qt::LeftButton);
    // The first signal came from the automatic choice, the second from this click.
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1), QVariantList({ "12", "22" }));
    QCOMPARE(list.entries().at(0)->styleSheet(), QString());
    QCOMPARE(list.selectedEntry(), list.entries().at(1));
    QTest::mouseClick(list.entries().at(1)->nameButton(), Qt::LeftButton);
    // Clicking the line that is already chosen signals again.
    QCOMPARE(chosen.count(), 3);
}

void TestLoginWidget::searchListsKeptRecordsByName()
{
    // The name "zeta" comes twice, with uids 1 and 4, to show which record a search keeps.
    m_service->onCommand("load_all_recent_clients",
                         FakeMakerService::json("[" + dealer("zeta", "1", "1", ago(0)) + ","
                                                + dealer("Alpha", "2", "2", ago(0)) + ","
                                                + dealer("beta", "3", "3", ago(0)) + ","
                                                + dealer("zeta", "4", "4", ago(0)) + "]"));
    LoginWidget list;
    QSignalSpy chosen(&list, &LoginWidget::sClicked);
    QVERIFY(chosen.wait());
    QCOMPARE(names(list), QStringList({ "zeta", "Alpha", "beta", "zeta" }));

    list.searchBox()->setText("eta");
    list.doSearch();
    // "eta" is found inside a name, not just at its start. The result comes in name order, and the
    // later "zeta" with uid 4 stands for both.
    QCOMPARE(names(list), QStringList({ "beta", "zeta" }));
    QCOMPARE(list.entries().at(1)->uid(), QString("4"));
    // A search leaves no line selected, even if the dealer chosen before is listed again.
    QCOMPARE(list.selectedEntry(), nullptr);

    // Differs from "Alpha" in case alone and finds nothing.
    list.searchBox()->setText("alpha");
    list.doSearch();
    QVERIFY(list.entries().isEmpty());

    list.searchBox()->setText(QString());
    list.doSearch();
    // Clearing the search does not bring back the first list: the names are sorted and "zeta"
    // appears once, not twice.
    QCOMPARE(names(list), QStringList({ "Alpha", "beta", "zeta" }));
    // Still the one signal from the first load, so searching chooses nobody.
    QCOMPARE(chosen.count(), 1);
}

VOMIX_TEST_MAIN(TestLoginWidget)
#include "tst_loginwidget.moc"
