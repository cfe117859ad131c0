/*
 * Drives the recent-logins panel, the delegate that paints its client rows and the activity screen
 * it opens, checking requests, widgets and pixels. All tests share m_service and the stored
 * settings; init() puts the replies, the request log and the account type back before each one, so
 * a test scripts just what differs. Panel tests build a panel, call loadData() and then wait for
 * the recent logins or read the client lists directly. Delegate tests call the delegate themselves
 * and paint into an image.
 */
#include "testmain.h"

#include "button.h"
#include "customeractivity.h"
#include "loginrecord.h"
#include "loginuser.h"
#include "loginwidget.h"
#include "fakemakerservice.h"
#include "recentitemdelegate.h"
#include "recentlistview.h"
#include "recentloginwidget.h"
#include "screenchecks.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QLayout>
#include <QPainter>
#include <QStandardItemModel>
#include <QTabWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The recent-logins side panel: which tabs and requests an account gets,
// the dealers it lists and how a dealer row reads.
class TestRecentLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tabsAndRequestsByAccount_data();
    void tabsAndRequestsByAccount();
    void recentLoginsFromTheReply();
    void unreadableAnswerKeepsThePage();
    void recentRowsInTheAnswersOrder();
    void olderAnswerArrivingLastFillsNothing();
    void rowsAndLinkOpenOneActivityScreen();
    void failedListEmptiesItsTab();
    void closeButtonAsksToHide();
    void escapeAsksToHide();
    void rowTimeShowsWhole();

    void thirdLabel_data();
    void thirdLabel();
    void dayCount_data();
    void dayCount();
    void paintedRow();
    void countLiesBesideItsLabel_data();
    void countLiesBesideItsLabel();
    void listsReadOnThePanel();
    void activityScreenReadsWhole();

private:
    static QByteArray clientInfo(const QString &name);
    FakeMakerService *m_service = nullptr;
};

void TestRecentLogin::initTestCase()
{
    // Registered so that a QSignalSpy on QNetworkAccessManager::finished can store the reply
    // pointer that the signal carries.
    qRegisterMetaType<QNetworkReply *>();
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-recent");
    // The two ids differ so that a mix-up shows: tabsAndRequestsByAccount expects 55 as fid on the
    // friend endpoint and 66 as uid on the app endpoint.
    settings.setValue("id", "55");
    settings.setValue("uid", "66");
    VNetwork::getInstance("friend-dolmu")->setServerUrl(m_service->url("/friend/index.php?"));
    VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
    VNetwork::getInstance("activity")->setServerUrl(m_service->url("/activity/index.php?"));
    VNetwork::getInstance("comment")->setServerUrl(m_service->url("/comment/index.php?"));
    VNetwork::setCommandTimeout(10000);
}

void TestRecentLogin::init()
{
    // Without this, replies scripted by one test would answer the next, and old requests would be
    // counted among the new ones.
    m_service->clearReplies();
    m_service->clearRequests();
    // The second client has no time; recentLoginsFromTheReply depends on that to see how a missing
    // field reads.
    m_service->onCommand("load_recent_clients",
                         FakeMakerService::json("[{\"uid\":\"3\",\"cid\":\"30\",\"username\":\"东区店\",\"time\":\"2024-05-01 09:00\"},"
                                                "{\"uid\":\"4\",\"cid\":\"40\",\"username\":\"西区店\"}]"));
    m_service->onCommand("get_all_client_info_by_uid", FakeMakerService::json(clientInfo("未登录店")));
    m_service->onCommand("get_all_client_info_by_uid2", FakeMakerService::json(clientInfo("未下单店")));
    // Type 0 is the factory account. Tests about a dealer store 1 before building the panel,
    // because the tabs are already in place when the constructor returns.
    VSetting().setValue("user_type", 0);
}

// Builds an answer with two clients in which just the first name varies, so that name tells which
// of the two lists an answer went to. One client has a zero last activity and the other a zero
// creation time, which gives the delegate both forms to draw.
QByteArray TestRecentLogin::clientInfo(const QString &name)
{
    return QString("{\"data\":[{\"username\":\"%1\",\"telephone\":\"139\",\"last_active\":\"0000-00-00 00:00:00\","
                   "\"create_time\":\"2024-01-02 03:04:05\"},{\"username\":\"B\",\"telephone\":\"138\","
                   "\"last_active\":\"2024-02-01 00:00:00\",\"create_time\":\"0000-00-00 00:00:00\"}]}")
        .arg(name)
        .toUtf8();
}

// The expected commands are written in sorted order because the test sorts what was sent; the
// order in which the panel sends them is left open.
void TestRecentLogin::tabsAndRequestsByAccount_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("dealer") << 1 << 0 << QStringList { "最近登录" } << QStringList { "load_recent_clients" };
    QTest::newRow("factory") << 0 << 0 << QStringList { "最近登录", "未登录", "未下单" }
                             << QStringList { "get_all_client_info_by_uid", "get_all_client_info_by_uid2",
                                              "load_recent_clients" };
    QTest::newRow("factory, mode 1") << 0 << 1 << QStringList { "最近登录", "未登录" }
                                     << QStringList { "get_all_client_info_by_uid", "load_recent_clients" };
}

void TestRecentLogin::tabsAndRequestsByAccount()
{
    QFETCH(int, userType);
    QFETCH(int, mode);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, commands);
    VSetting().setValue("user_type", userType);
    RecentLoginWidget panel(mode, nullptr);
    QCOMPARE(panel.size(), QSize(300, 600));
    QStringList captions;
    for (int i = 0; i < panel.tabWidget()->count(); ++i)
        captions << panel.tabWidget()->tabText(i);
    QCOMPARE(captions, tabs);

    panel.loadData();
    // The recent logins are the part that needs waiting for; the request log and the two client
    // lists are read right after it, without a wait of their own.
    QTRY_COMPARE_WITH_TIMEOUT(panel.recentLogins().size(), 2, 15000);
    QStringList sent;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        sent << request.command();
        QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-recent"));
        // The recent list is asked of the friend endpoint by fid, while the other commands go to
        // the app endpoint by uid, so path and id are checked together by command.
        if (request.command() == "load_recent_clients") {
            QCOMPARE(request.path, QString("/friend/index.php"));
            QCOMPARE(request.queryValue("fid"), QString("55"));
        } else {
            QCOMPARE(request.path, QString("/app/index.php"));
            QCOMPARE(request.queryValue("uid"), QString("66"));
        }
    }
    sent.sort();
    QCOMPARE(sent, commands);
    // An account without this tab may have no such view, hence the null checks here and below; the
    // captions compared earlier have already settled which tabs exist.
    if (panel.noLoginView()) {
        QCOMPARE(panel.noLoginView()->rowModel()->rowCount(), 2);
        QCOMPARE(panel.noLoginView()->rowModel()->item(0)->data(RecentListView::UserNameRole).toString(),
                 QString("未登录店"));
    }
    if (panel.noOrderView())
        QCOMPARE(panel.noOrderView()->rowModel()->item(0)->data(RecentListView::UserNameRole).toString(),
                 QString("未下单店"));
}

void TestRecentLogin::recentLoginsFromTheReply()
{
    VSetting().setValue("user_type", 1);
    RecentLoginWidget panel(0, nullptr);
    panel.loadData();
    QTRY_COMPARE_WITH_TIMEOUT(panel.recentLogins().size(), 2, 15000);
    const QVariantMap first = panel.recentLogins().at(0).toMap();
    QCOMPARE(first.value("uid").toString(), QString("3"));
    QCOMPARE(first.value("cid").toString(), QString("30"));
    QCOMPARE(first.value("username").toString(), QString("东区店"));
    QCOMPARE(first.value("time").toString(), QString("2024-05-01 09:00"));
    // A missing time reads as empty text.
    QCOMPARE(panel.recentLogins().at(1).toMap().value("time").toString(), QString());

    // A later answer replaces the list wholesale.
    m_service->onCommand("load_recent_clients",
                         FakeMakerService::json("[{\"uid\":\"9\",\"cid\":\"90\",\"username\":\"北区店\",\"time\":\"t\"}]"));
    panel.loadData();
    // The new answer has one entry where the old had two, so the size matches just when the old
    // list is gone and not when the new entry is appended.
    QTRY_COMPARE_WITH_TIMEOUT(panel.recentLogins().size(), 1, 15000);
    QCOMPARE(panel.recentLogins().first().toMap().value("username").toString(), QString("北区店"));
}

void TestRecentLogin::unreadableAnswerKeepsThePage()
{
    VSetting().setValue("user_type", 1);
    RecentLoginWidget panel(0, nullptr);
    panel.loadData();
    QTRY_COMPARE_WITH_TIMEOUT(panel.recentLogins().size(), 2, 15000);
    m_service->onCommand("load_recent_clients", FakeMakerService::text("服务器错误"));
    // With the log emptied, lastRequest() below can only come from the second load, which proves
    // that the unreadable answer was really asked for.
    m_service->clearRequests();
    // The endpoint reports each reply after the reply's own handlers ran.
    QSignalSpy answered(VNetwork::getInstance("friend-dolmu"), &QNetworkAccessManager::finished);
    panel.loadData();
    // The list is expected to stay at two entries, so polling its size would succeed before the
    // answer came; the finished signal marks the moment from which the check means something.
    QVERIFY(answered.wait(15000));
    QCOMPARE(m_service->lastRequest().command(), QString("load_recent_clients"));
    QCOMPARE(panel.recentLogins().size(), 2);
}

void TestRecentLogin::recentRowsInTheAnswersOrder()
{
    VSetting().setValue("user_type", 1);
    RecentLoginWidget panel(0, nullptr);
    panel.loadData();
    QTRY_COMPARE_WITH_TIMEOUT(panel.recentRows().size(), 2, 15000);
    LoginUser *first = panel.recentRows().at(0);
    QCOMPARE(first->name(), QString("东区店"));
    QCOMPARE(first->time(), QString("2024-05-01 09:00"));
    QCOMPARE(first->uid(), QString("3"));
    QCOMPARE(first->cid(), QString("30"));
    QCOMPARE(panel.recentRows().at(1)->name(), QString("西区店"));
    // the rows come first on the page, the link after them
    QLayout *layout = panel.moreLink()->parentWidget()->layout();
    QCOMPARE(layout->indexOf(first), 0);
    QCOMPARE(layout->indexOf(panel.recentRows().at(1)), 1);
    QCOMPARE(layout->indexOf(panel.moreLink()), 2);

    m_service->onCommand("load_recent_clients",
                         FakeMakerService::json("[{\"uid\":\"9\",\"cid\":\"90\",\"username\":\"北区店\",\"time\":\"t\"}]"));
    panel.loadData();
    QTRY_COMPARE_WITH_TIMEOUT(panel.recentRows().size(), 1, 15000);
    // The row is fetched anew, since the widget that first points to may not outlive a reload.
    QCOMPARE(panel.recentRows().at(0)->uid(), QString("9"));
    QCOMPARE(layout->indexOf(panel.moreLink()), 1);
    // Counts the row widgets under the panel itself, so an old row dropped from recentRows() but
    // left behind as a child would still be noticed.
    QCOMPARE(panel.findChildren<LoginUser *>().size(), 1);
}

// Two loads overlap. The first answer, one row with uid 3, is held at the service while the
// second, two rows starting with uid 9, fills the page; then the first is released. Row count and
// uid differ between the answers, so a late overwrite or an appended row changes what is compared.
void TestRecentLogin::olderAnswerArrivingLastFillsNothing()
{
    VSetting().setValue("user_type", 1);
    RecentLoginWidget panel(0, nullptr);
    FakeMakerService::Reply older =
            FakeMakerService::json("[{\"uid\":\"3\",\"cid\":\"30\",\"username\":\"东区店\",\"time\":\"a\"}]");
    older.held = true;
    m_service->onCommand("load_recent_clients", older);
    panel.loadData();
    // The first request has to be at the service before the command's reply is replaced, or it
    // would get the new answer and nothing would arrive out of order.
    QVERIFY(m_service->waitForHeld(1));

    // opened again: this answer comes at once
    m_service->onCommand("load_recent_clients",
                         FakeMakerService::json("[{\"uid\":\"9\",\"cid\":\"90\",\"username\":\"北区店\",\"time\":\"t\"},"
                                                "{\"uid\":\"8\",\"cid\":\"80\",\"username\":\"南区店\"}]"));
    panel.loadData();
    QTRY_COMPARE_WITH_TIMEOUT(panel.recentRows().size(), 2, 15000);

    // Waits until the endpoint has dealt with the late reply; checking straight after the release
    // could pass before the panel had seen it.
    QVERIFY(m_service->releaseAndWaitHandled("load_recent_clients", VNetwork::getInstance("friend-dolmu")));
    QCOMPARE(panel.recentRows().size(), 2);
    QCOMPARE(panel.recentRows().at(0)->uid(), QString("9"));
    QCOMPARE(panel.recentLogins().size(), 2);
    QCOMPARE(panel.findChildren<LoginUser *>().size(), 2);
}

void TestRecentLogin::rowsAndLinkOpenOneActivityScreen()
{
    VSetting().setValue("user_type", 1);
    m_service->onCommand("load_all_recent_clients",
                         FakeMakerService::json("[{\"username\":\"东区店\",\"uid\":\"3\",\"cid\":\"30\"},"
                                                "{\"username\":\"西区店\",\"uid\":\"4\",\"cid\":\"40\"}]"));
    for (const char *page : { "load_login_record", "load_comments", "load_read_data", "client_load_feedback" })
        m_service->onCommand(QLatin1String(page), FakeMakerService::json("[]"));
    QWidget window;
    // The window owns the panel and is also expected to be the parent of the activity screen,
    // which is why the final count searches the window and not the panel.
    auto *panel = new RecentLoginWidget(0, &window);
    window.show();
    panel->loadData();
    QTRY_COMPARE_WITH_TIMEOUT(panel->recentRows().size(), 2, 15000);
    // The activity screen does not exist until a row or the link is clicked.
    QCOMPARE(panel->customerActivity(), nullptr);

    // The second dealer is clicked, so a screen that simply picks the first entry of its list
    // would fail.
    QTest::mouseClick(panel->recentRows().at(1)->nameButton(), Qt::LeftButton);
    CustomerActivity *activity = panel->customerActivity();
    QVERIFY(activity);
    QCOMPARE(activity->parentWidget(), &window);
    QVERIFY(activity->isVisible());
    QCOMPARE(activity->size(), QApplication::desktop()->availableGeometry().size());
    // the clicked dealer is chosen once the activity's own list is in
    QTRY_VERIFY(activity->loginWidget()->selectedEntry());
    QCOMPARE(activity->loginWidget()->selectedEntry()->uid(), QString("4"));
    QCOMPARE(activity->loginWidget()->selectedEntry()->cid(), QString("40"));

    // Closing must leave the object alive: the link is expected to bring back the same screen with
    // dealer 4 still chosen.
    activity->close();
    QTest::mouseClick(panel->moreLink(), Qt::LeftButton);
    QCOMPARE(panel->customerActivity(), activity);
    QVERIFY(activity->isVisible());
    QCOMPARE(activity->loginWidget()->selectedEntry()->uid(), QString("4"));

    // The activity's list is already in, so the choice is compared without polling and has to move
    // to dealer 3 within the click. Clicking the time button shows that it opens the screen just
    // as the name button does.
    QTest::mouseClick(panel->recentRows().at(0)->timeButton(), Qt::LeftButton);
    QCOMPARE(panel->customerActivity(), activity);
    QCOMPARE(activity->loginWidget()->selectedEntry()->uid(), QString("3"));
    QCOMPARE(window.findChildren<CustomerActivity *>().size(), 1);
}

// Unlike the recent logins, which keep their rows when an answer cannot be read, the two client
// lists end up empty after a failed load.
void TestRecentLogin::failedListEmptiesItsTab()
{
    RecentLoginWidget panel(0, nullptr);
    panel.loadData();
    // The tab has to be filled first, or the zero rows at the end would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(panel.noOrderView()->rowModel()->rowCount(), 2, 15000);
    FakeMakerService::Reply dropped;
    // One list fails through a dropped connection and the other through text that is not JSON, so
    // both kinds of failure are covered.
    dropped.action = FakeMakerService::Reply::Drop;
    m_service->onCommand("get_all_client_info_by_uid2", dropped);
    m_service->onCommand("get_all_client_info_by_uid", FakeMakerService::text("not json"));
    panel.loadData();
    // Nothing waits between loadData() and these checks, so they hold only if both client lists
    // are settled, failures included, when the call returns.
    QCOMPARE(panel.noLoginView()->rowModel()->rowCount(), 0);
    QCOMPARE(panel.noOrderView()->rowModel()->rowCount(), 0);
    QVERIFY(panel.noOrderView()->rows().isEmpty());
}

void TestRecentLogin::closeButtonAsksToHide()
{
    RecentLoginWidget panel(0, nullptr);
    panel.show();
    // The spy is attached before the click because it records nothing that was emitted earlier; a
    // count of 1 also rules out a doubled signal.
    QSignalSpy closed(&panel, &RecentLoginWidget::sClose);
    QTest::mouseClick(panel.findChild<Button *>("btnClose"), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

// Escape closes the panel as its close button does.
void TestRecentLogin::escapeAsksToHide()
{
    RecentLoginWidget panel(0, nullptr);
    panel.show();
    // QApplication::focusWidget() is null while no window of the program is active, so the key
    // would have no target without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == &panel || panel.isAncestorOf(focus));
    QSignalSpy closed(&panel, &RecentLoginWidget::sClose);
    // The key goes to the widget that holds the focus, as a real key press would, so Escape has to
    // work even when a child has it.
    QTest::keyClick(focus, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
}

// A dealer's date and time keep to one line of the row, whole: a narrow
// time column wrapped them and the row's height cut the second line.
void TestRecentLogin::rowTimeShowsWhole()
{
    m_service->onCommand("load_recent_clients",
                         FakeMakerService::json(R"([{"uid":"3","cid":"30","username":"东区店","time":"2026-12-17 10:20:30"}])"));
    RecentLoginWidget panel(0, nullptr);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.loadData();
    QTRY_COMPARE_WITH_TIMEOUT(panel.findChildren<LoginUser *>().size(), 1, 15000);
    LoginUser *row = panel.findChildren<LoginUser *>().first();
    // A row that has not been laid out yet does not have its final size, so it is measured after
    // it becomes visible.
    QTRY_VERIFY(row->isVisible());
    Button *time = row->timeButton();
    const QFontMetrics metrics(time->font());
    const QString text = QStringLiteral("2026-12-17 10:20:30");
    // The button has to be at least as wide as the text set on one line in its own font. The width
    // is polled because the layout may still be settling, and the message gives both widths on
    // failure.
    QTRY_VERIFY2(metrics.horizontalAdvance(text) <= time->width(),
             qPrintable(QStringLiteral("%1 px for %2 px of text").arg(time->width()).arg(metrics.horizontalAdvance(text))));
    QVERIFY(metrics.height() <= time->height());
}

// Kind 1 looks at the last activity and kind 2 at the creation time: a zero there gives the
// "never" text, anything else the 天数: label. The rows for these kinds put a real date in the other
// column, so a delegate that read the wrong field would fail. Without a kind, two zero dates still
// give 天数:.
void TestRecentLogin::thirdLabel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("lastActive");
    QTest::addColumn<QString>("createTime");
    QTest::addColumn<QString>("label");
    const QString zero = "0000-00-00 00:00:00", date = "2024-01-02 03:04:05";
    QTest::newRow("not logged in, never") << 1 << zero << date << "从未登录";
    QTest::newRow("not logged in, active") << 1 << date << zero << "天数:";
    QTest::newRow("not ordered, never") << 2 << date << zero << "从未下单";
    QTest::newRow("not ordered, ordered") << 2 << zero << date << "天数:";
    QTest::newRow("no kind") << -1 << zero << zero << "天数:";
}

void TestRecentLogin::thirdLabel()
{
    QFETCH(int, kind);
    QFETCH(QString, lastActive);
    QFETCH(QString, createTime);
    QFETCH(QString, label);
    RecentItemDelegate delegate;
    delegate.setKind(kind);
    QCOMPARE(delegate.thirdLabel(lastActive, createTime), label);
}

void TestRecentLogin::dayCount_data()
{
    QTest::addColumn<QString>("lastActive");
    QTest::addColumn<QString>("createTime");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("shown"); // what the row draws: the count with its unit
    const QString zero = "0000-00-00 00:00:00";
    // Calendar days are counted and the time of day is ignored: from 2024-05-10 23:59:59 to
    // 2024-05-20 is 10, although barely more than nine full days lie before the start of that day.
    QTest::newRow("from last activity") << "2024-05-10 23:59:59" << "2024-01-01 00:00:00" << "10" << "10天";
    QTest::newRow("never active: from creation") << zero << "2024-05-01 08:00:00" << "19" << "19天";
    // An empty last activity is treated like a zero one, so the count starts at the creation time:
    // 19 May to 20 May gives 1.
    QTest::newRow("empty activity: from creation") << "" << "2024-05-19 08:00:00" << "1" << "1天";
    QTest::newRow("both zero") << zero << zero << "" << "";
    // A date after the counting day gives a negative number, 20 minus 25 being -5, and it is shown
    // with its sign.
    QTest::newRow("in the future") << "2024-05-25 00:00:00" << zero << "-5" << "-5天";
}

void TestRecentLogin::dayCount()
{
    QFETCH(QString, lastActive);
    QFETCH(QString, createTime);
    QFETCH(QString, days);
    QFETCH(QString, shown);
    // The day to count to is passed in, so the expected numbers do not depend on when the test
    // runs.
    QCOMPARE(RecentItemDelegate::dayCount(lastActive, createTime, QDate(2024, 5, 20)), days);
    QCOMPARE(RecentItemDelegate::shownDays(lastActive, createTime, QDate(2024, 5, 20)), shown);
}

void TestRecentLogin::paintedRow()
{
    RecentListView view;
    auto *delegate = new RecentItemDelegate(&view);
    delegate->setKind(RecentItemDelegate::NotLoggedIn);
    view.setItemDelegate(delegate);
    view.setRows({ QVariantMap { { "username", "东区店" }, { "telephone", "139" },
                                 { "last_active", "0000-00-00 00:00:00" }, { "create_time", "" } } });
    QCOMPARE(view.rowModel()->item(0)->data(RecentListView::TelephoneRole).toString(), QString("139"));
    QCOMPARE(delegate->sizeHint(QStyleOptionViewItem(), view.model()->index(0, 0)), QSize(290, 55));

    // The image has the size that sizeHint() asks for, so the row is painted at its natural size.
    // It starts out white, which makes anything drawn show up as a darker pixel.
    QImage image(290, 55, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 290, 55);
    delegate->paint(&painter, option, view.model()->index(0, 0));
    // Ends the painting before the pixels are read.
    painter.end();
    // The label "名称:" in light grey at the left margin, the name in dark grey after it.
    const QFontMetrics metrics(QFont("微软雅黑", 10, 57));
    // Splits the first text line at the margin of 10 plus the label's width. The split is right
    // only while this font matches the one the delegate draws with.
    const int labelEnd = 10 + metrics.horizontalAdvance("名称:");
    // Returns the lowest grey value in an area whose right and bottom edges are excluded, or 255
    // if the area is untouched white. The darkest pixel stands for the text colour, since the
    // smoothed edges of the letters are lighter.
    auto darkest = [&image](int from, int to, int top, int bottom) {
        int value = 255;
        for (int y = top; y < bottom; ++y) {
            for (int x = from; x < to; ++x)
                value = qMin(value, qGray(image.pixel(x, y)));
        }
        return value;
    };
    const int top = 10, bottom = 10 + metrics.height();
    const int label = darkest(10, labelEnd, top, bottom);
    const int value = darkest(labelEnd, labelEnd + metrics.horizontalAdvance("东区店"), top, bottom);
    // lighter than the value, and readable on the panel's (240, 240, 240)
    QVERIFY2(label > value, qPrintable(QStringLiteral("%1 and %2").arg(label).arg(value)));
    QVERIFY2(VomixTest::ScreenChecks::contrast(QColor(label, label, label), QColor(240, 240, 240)) >= 3.0,
             qPrintable(QString::number(label)));
    QVERIFY2(value < 140, qPrintable(QString::number(value)));
    // Nothing is painted left of the margin: no background or selection.
    QCOMPARE(darkest(0, 8, 0, 55), 255);
}

// Each row has one real date, so there is a count to draw even where the label says "never": kind
// 1 then counts from creation and kind 2 from the last activity.
void TestRecentLogin::countLiesBesideItsLabel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("lastActive");
    QTest::addColumn<QString>("createTime");
    QTest::addColumn<QString>("label");
    const QString zero = "0000-00-00 00:00:00", date = "2024-01-02 03:04:05";
    QTest::newRow("never logged in, counted from creation") << 1 << zero << date << "从未登录";
    QTest::newRow("never ordered, counted from activity") << 2 << date << zero << "从未下单";
    QTest::newRow("days") << -1 << date << zero << "天数:";
}

// The day count is drawn beside its row's label, never over its words, and
// whole inside the row.
void TestRecentLogin::countLiesBesideItsLabel()
{
    QFETCH(int, kind);
    QFETCH(QString, lastActive);
    QFETCH(QString, createTime);
    QFETCH(QString, label);
    RecentItemDelegate delegate;
    delegate.setKind(kind);
    QCOMPARE(delegate.thirdLabel(lastActive, createTime), label);
    const QString zero = "0000-00-00 00:00:00";
    // Two zero dates must give the same label, because the image painted with them serves as the
    // picture of the label without a count.
    QCOMPARE(delegate.thirdLabel(zero, zero), label);

    const auto paintRow = [&delegate](const QString &active, const QString &created) {
        QStandardItemModel model;
        auto *item = new QStandardItem;
        // The roles are set by number here, in the order name, telephone, last activity and
        // creation time, and have to agree with those the delegate reads.
        item->setData("东区店", Qt::UserRole + 1);
        item->setData("139", Qt::UserRole + 2);
        item->setData(active, Qt::UserRole + 3);
        item->setData(created, Qt::UserRole + 4);
        model.appendRow(item);
        QImage image(290, 55, QImage::Format_RGB32);
        image.fill(QColor(240, 240, 240));
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    // the label alone, then the label with its count
    const QImage alone = paintRow(zero, zero);
    const QImage counted = paintRow(lastActive, createTime);
    QRect words;
    QRect count;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 170; x < alone.width(); ++x) {
            if (alone.pixel(x, y) != qRgb(240, 240, 240))
                words |= QRect(x, y, 1, 1);
            // The two images differ just by the dates in the row, so the differing pixels are the
            // day count. Uniting them one by one gives the rectangle around it.
            if (counted.pixel(x, y) != alone.pixel(x, y))
                count |= QRect(x, y, 1, 1);
        }
    QVERIFY(!words.isEmpty());
    QVERIFY(!count.isEmpty());
    QVERIFY2(!count.intersects(words), qPrintable(QStringLiteral("words %1..%2, count %3..%4")
                                                      .arg(words.left()).arg(words.right())
                                                      .arg(count.left()).arg(count.right())));
    // In an image 290 wide the count may reach column 287 at most; the two columns left free show
    // that it was not cut off at the edge.
    QVERIFY(count.right() < alone.width() - 2);
    // the count says what it counts: drawn wider than its digits alone
    const QString digits = RecentItemDelegate::dayCount(lastActive, createTime, QDate::currentDate());
    const QFontMetrics metrics(QFont("微软雅黑", 10, 57));
    QVERIFY2(count.width() > metrics.horizontalAdvance(digits),
             qPrintable(QStringLiteral("%1 px drawn for %2").arg(count.width()).arg(digits)));
}

// The factory's lists, drawn in the panel as it shows them, read clearly.
void TestRecentLogin::listsReadOnThePanel()
{
    VSetting().setValue("user_type", 0);
    RecentLoginWidget panel(0, nullptr);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.loadData();
    for (RecentListView *view : {panel.noLoginView(), panel.noOrderView()}) {
        QVERIFY(view);
        // Read without a wait, since the client lists are expected to be filled when loadData()
        // returns.
        QCOMPARE(view->rowModel()->rowCount(), 2);
        // A tab widget shows just its current page, so each view is brought to the front before
        // its texts are examined.
        panel.tabWidget()->setCurrentWidget(view);
        QTRY_VERIFY(view->isVisible());
        const QStringList faults = VomixTest::ScreenChecks::unreadableTexts(view);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
}

// 经销商动态 with its dealers, one never signed in, and a dealer's sign-ins:
// every text reads on its ground and shows whole.
void TestRecentLogin::activityScreenReadsWhole()
{
    VSetting().setValue("user_type", 0);
    m_service->onCommand("load_all_recent_clients",
                         FakeMakerService::json(R"([{"username":"东区店","uid":"3","cid":"30","last_active":"2026-12-10 08:45:00"},)"
                                                R"({"username":"宁波样品经销商","uid":"4","cid":"40","last_active":"0000-00-00 00:00:00"}])"));
    m_service->onCommand("load_login_record",
                         FakeMakerService::json(R"([{"login_time":"2026-12-10 08:45:00","login_address":"浙江杭州","login_type":"0"}])"));
    for (const char *page : { "load_comments", "load_read_data", "client_load_feedback" })
        m_service->onCommand(QLatin1String(page), FakeMakerService::json("[]"));
    CustomerActivity activity;
    // Whether a text is cut depends on the room it gets, so the screen is given a fixed size.
    activity.resize(1280, 720);
    activity.show();
    QVERIFY(QTest::qWaitForWindowExposed(&activity));
    // Both the dealers and the sign-in record have to be in, or the check could pass on a screen
    // with no rows to read.
    QTRY_COMPARE_WITH_TIMEOUT(activity.loginWidget()->entries().size(), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(activity.loginRecord()->rows().size(), 1, 15000);
    QStringList faults = VomixTest::ScreenChecks::unreadableTexts(&activity);
    // Both kinds of fault go into one list, so a failure reports them together.
    faults << VomixTest::ScreenChecks::cutTexts(&activity);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

VOMIX_TEST_MAIN(TestRecentLogin)
#include "tst_recentlogin.moc"
