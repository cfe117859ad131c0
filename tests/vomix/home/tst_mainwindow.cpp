/*
 * Builds the program's main window against a fake HTTP service on this machine and checks what it
 * shows, what it sends and which windows it opens. Settings, edition flags, the account status and
 * the upload queue are shared by the whole process, so init() puts the ones named there back
 * before each test and data row. A test then changes what it needs, usually before it builds its
 * window, because much of that state is read while the window is constructed. Work that comes back
 * through the event loop is awaited with the QTRY macros. To prove that something was not sent, a
 * test sends a later marker request and looks at the log once that has arrived. Pages meant for
 * the browser land in a catcher object, dialogs are answered by callbacks set up beforehand, and
 * music goes to fake players.
 */
#include "accountstatus.h"
#include "albumcoverwidget.h"
#include "photoshowdlg.h"
#include "quicklinkcellwgt.h"
#include "vxclouddatawidget.h"
#include "button.h"
#include "clickedwidget.h"
#include "clienteditdlg.h"
#include "clientmanagewidget.h"
#include "confirmanswerer.h"
#include "confirmdlg.h"
#include "dialoganswerer.h"
#include "dwwidget.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakemusicplayer.h"
#include "feedbackdlg.h"
#include "sessionreplies.h"
#include "setlogodlg.h"
#include "labelbutton.h"
#include "loadprogresswidget.h"
#include "mainlogic.h"
#include "mainwindow.h"
#include "offlinedlg.h"
#include "othersettingdlgex.h"
#include "mainwindowutil.h"
#include "messagebutton.h"
#include "musicdlg.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "quicklinkwgt.h"
#include "recentloginwidget.h"
#include "unreadmessage.h"
#include "testmain.h"
#include "titlebar.h"
#include "uploaddlg.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbrandmodel.h"
#include "vxbrandsettingview.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QTextEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPainter>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrlQuery>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// What the sign-in service answered; the window hands it on unread.
static const char *const SignInReply =
        "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u 7&x\",\"friends\":[{\"server_url\":\"http://127.0.0.1\"}]}";

// The order matters. formAndGeometry pairs these names with its captions by index, and
// toolBarByRules collects the visible buttons in this order before comparing lists. A new button
// needs a caption at the same index there, and the "shown" lists of the data rows have to keep the
// same sequence.
static const QStringList ToolBarNames = {
    "btn_product", "btn_album", "btn_order",  "btn_case", "btn_forum", "btn_cloud",      "btn_show",
    "btn_card",    "btn_new_card", "btn_client", "btn_grid", "btn_vomix", "btn_userControl",
};

// Receives the pages the window opens in the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Pages in the order they were opened. init() empties the list, so a test can compare it as a
    // whole or demand that it stays empty.
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by its name, given as the string "open" in initTestCase.
    // Renaming it, or taking it out of the slots, would still compile but the pages would no
    // longer arrive here.
    void open(const QUrl &url) { urls << url; }
};

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// fills the table for the test of the same name, which then runs once per row. init() and
// cleanup() surround each of those rows, not just each test.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test and sets up what lasts for the whole run: the database
    // table, the service with its addresses, and the handler for http pages.
    void initTestCase();
    void init();
    void cleanup();

    void formAndGeometry();
    void toolBarByRules_data();
    void toolBarByRules();
    void topRowByEdition_data();
    void topRowByEdition();
    void hiddenMode();
    void uploadCounter();
    void uploadSignalsFromTheQueue();
    void failedUploadsShown_data();
    void failedUploadsShown();
    void musicSwitch_data();
    void musicSwitch();
    void exitSequence_data();
    void exitSequence();
    void exitRunsOnce();
    void exitWaitsForAMessageOverTheDesigner();
    void factoryContacts();
    void dealerContact();
    void contactsDoNotBlock_data();
    void contactsDoNotBlock();
    void missingContactWarns_data();
    void missingContactWarns();
    void logoFromSettings_data();
    void logoFromSettings();
    void backgroundDefaultsToStretch();
    void productLibraryChoice_data();
    void productLibraryChoice();
    void webPages();
    void moduleButtonsOpenTheHomePage_data();
    void moduleButtonsOpenTheHomePage();
    void productAfterTheDriveAlbums_data();
    void productAfterTheDriveAlbums();
    void dealerWindowAsksForSettings();
    void homePageTilesFollowTheRules();
    void messagesLoadIntoTheBadge();
    void recentLoginsPanelSlides();
    void recentLoginsPanelLeavesOnEscape();
    void recentLoginsPanelHidesOnceOut();
    void recentTabLiesUnderTheLibraryWindow();
    void dealerHasNoRecentLogins();
    void homeColumnShowsEveryTileWhole_data();
    void homeColumnShowsEveryTileWhole();
    void backgroundShadeOnlyBehindTheContact_data();
    void backgroundShadeOnlyBehindTheContact();
    void mainLogicSignalsRelayed();
    void libraryLoadThroughTheMainLogic();
    void offlineWindow();
    void dealerWriteAfterTheDownloadOpensNothing();
    void shareOpensTheFeedbackWindow();
    void mobileEditionPanel();
    void messageBadge();
    void settingsWindowOpensOnce_data();
    void settingsWindowOpensOnce();
    void settingsOpensByKey_data();
    void settingsOpensByKey();
    void everyTabStopShowsSomething();
    void settingsNewsReachTheWindow();
    void escapeInOtherSettingsLeavesAsBack();
    void settingsPanelStaysInPlace();
    void newDefaultBrandShowsAtOnce();
    void accountFormFromTheStoredAccount();
    void accountFormLeftByEscape();
    void musicAtStart_data();
    void musicAtStart();

private:
    // Leaves no edition flag set at all, so the caller has to switch on the ones it wants.
    static void resetEdition();
    static QList<FakeMakerService::Request> routed(const FakeMakerService &service, const QString &route);
    void waitForMarker();
    // Opens 设置 with the button at the top right.
    static SetLogoDlg *openSettings(MainWindow &window);

    // Created in initTestCase with this object as its parent, so it lives as long as the tests do.
    // It is one service for all of them, which is why init() clears its replies and its log of
    // requests.
    FakeMakerService *m_service = nullptr;
    // no audio output here: every window's player is a fake
    VomixTest::FakeMusicPlayers m_players;
    // Registered as the handler for http pages for the whole run. It is a member so that it exists
    // as long as any test may open a page.
    UrlCatcher m_urls;
    // Number of the last marker request. It is never set back, so a marker that arrives late from
    // an earlier test cannot be taken for the one being waited for.
    int m_marker = 0;
};

// Works on the single shared EditionConfig. Tests with a "flags" column call it a second time
// after init(), because init() has already switched the Vomix flag on and the row's flags are
// meant to be the whole edition.
void TestMainWindow::resetEdition()
{
    for (int i = 0; i < EditionConfig::FlagCount; ++i)
        EditionConfig::instance()->setFlag(i, false);
}

// Returns the requests for one exact route in the order of the service's log. The result is a list
// of its own, so a later clearRequests() does not change it.
QList<FakeMakerService::Request> TestMainWindow::routed(const FakeMakerService &service, const QString &route)
{
    QList<FakeMakerService::Request> found;
    for (const auto &request : service.requests()) {
        if (request.route() == route)
            found << request;
    }
    return found;
}

// Requests go out in the order they are made; once a later one has arrived,
// anything sent before it has had its chance to arrive too.
void TestMainWindow::waitForMarker()
{
    // The counter goes up before it is used, so the first route is test/marker1, the next
    // test/marker2. A route that was never used before can be matched without regard to what the
    // log already holds.
    const QString route = QString("test/marker%1").arg(++m_marker);
    QNetworkReply *reply = Fendal::VNetwork::getInstance("main-dolmu")->getData("?r=" + route);
    // A failing QVERIFY in a helper returns from the helper alone. The calling test goes on, but
    // it is already marked as failed.
    QVERIFY(reply);
    // The wait runs the event loop, so timers, replies and deferred deletions of the window under
    // test take place here too. A test whose window may go away during this wait has to hold it
    // through a QPointer.
    QTRY_VERIFY(!routed(*m_service, route).isEmpty());
    // The reply belongs to the caller. It is released through the event loop because it may still
    // be in the middle of delivering its data.
    reply->deleteLater();
}

void TestMainWindow::initTestCase()
{
    // The database name is set before the first getDataBase() call, so that the table below is
    // created in the database the windows will later use.
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000005"));
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // failedUploadsShown writes its rows into this table and the window's list of failed uploads
    // reads them. IF NOT EXISTS lets the run start on a database left by an earlier one.
    QVERIFY(query.exec("CREATE TABLE IF NOT EXISTS upload_error(id integer PRIMARY KEY autoincrement, "
                       "tableName varchar(255), fileName text, is_read int(4), error_msg varchar(255), "
                       "error_code int(11))"));
    m_service = new FakeMakerService(this);
    // This address ends without a question mark, because waitForMarker() adds "?r=" itself. The
    // endpoints in the loop below carry the question mark in their address.
    Fendal::VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main-dolmu/index.php"));
    // Each endpoint gets a path of its own on the one service, so a test can tell from the path
    // which endpoint a request went through. The spelling "defalut" is the one the program uses as
    // its key, and libraryLoadThroughTheMainLogic expects it in the path.
    for (const char *endpoint :
         {"app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product", "album", "client", "setting"})
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    Fendal::VNetwork::getInstance("qq");
    // From here on an http page is handed to the catcher instead of a browser. The handler is
    // registered for the http scheme alone, which is enough because the pages under test are built
    // from the host set in init().
    QDesktopServices::setUrlHandler("http", &m_urls, "open");
}

// Puts the shared state back to a signed-in factory account with the Vomix edition. A test that
// departs from this, for example by storing user_type "1", need not undo it, since the next init()
// writes it again.
void TestMainWindow::init()
{
    resetEdition();
    EditionConfig::instance()->setFlag(EditionConfig::Vomix, true);
    AccountStatus::instance()->m_userType = 0;
    AccountStatus::instance()->m_hasPermission1 = true;
    // Sets the timeout anew each time because contactsDoNotBlock raises it to 30 seconds, which
    // would slow down the tests after it.
    Fendal::VNetwork::setCommandTimeout(5000);

    Fendal::VSetting settings;
    // These keys have to be absent, not just empty, since several tests check what the window does
    // when nothing was ever stored. A modulForbid left over from a toolBarByRules row would also
    // hide buttons in the next test.
    for (const QString &key : {"modulForbid", "tobrin_order_enable", "isPlayWhenRun", "mainLogo", "mainLogoFileUrl",
                               "mainImage", "mainImageFileUrl", "mainState", "micro", "video", "brand"})
        settings.remove(key);
    // The session id comes back as the PHPSESSID cookie that exitSequence checks. The uid holds a
    // blank and an ampersand on purpose: sent without escaping, "u 7&x" would be cut at the
    // ampersand and the queries compared below would not match.
    settings.setValue("session_id", "s3ss10n");
    settings.setValue("uid", "u 7&x");
    settings.setValue("id", "42");
    settings.setValue("user_type", "0");
    // Has to follow the loop above, which removes "micro" along with the other keys.
    settings.setValue("micro", "-1");
    const QString host = QString("127.0.0.1:%1").arg(m_service->port());
    // The three hosts point at the fake service, port included, so the pages the window builds are
    // known in advance. webPages puts together the same host for its list of expected addresses.
    settings.setValue(MainWindowUtil::SiteHostKey, host);
    settings.setValue(MainWindowUtil::SupporterHostKey, host);
    settings.setValue(MainWindowUtil::QqChatHostKey, host);

    // The replies are cleared first and then set up again from the general to the particular. A
    // command without a reply of its own gets the default "no", which is what a test sees for
    // anything it did not prepare.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    m_service->onPath("/mabrel/public/user/getVomixServiceSupporter",
                      FakeMakerService::json("{\"supporters\":[]}"));
    // the company page reads its information as it opens: a failed read asks
    m_service->onCommand("load_basic_information_by_brands", FakeMakerService::json("{}"));
    // Registers the replies for the start of a session. It is given the version of the edition, so
    // it comes after the edition flags have been set.
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    m_urls.urls.clear();
    // The queue is shared and outlives the windows. Tasks left in it would make the exit question
    // appear in a test that expects none.
    UploadThread::getInstance()->cancelAll();
}

// Empties the upload queue also after a test that failed halfway and so never reached its own last
// lines.
void TestMainWindow::cleanup()
{
    UploadThread::getInstance()->cancelAll();
}

// The window is built but never shown. Such a window has no visible children, so the checks use
// isHidden(), which tells whether a widget was hidden explicitly. The tests that follow do the
// same wherever they do not call show().
void TestMainWindow::formAndGeometry()
{
    MainWindow window(SignInReply);
    QCOMPARE(window.objectName(), QString("MainWindow"));
    QCOMPARE(window.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    // -1 is the value before setUserType() has been called, and so differs from both 0 and 1,
    // which that call passes in other tests.
    QCOMPARE(window.userTypeValue(), -1);
    QVERIFY(!window.isHideMode());

    // Captions in the order of ToolBarNames: index 2 is btn_order with 网络订单, index 3 is btn_case
    // with 共享相册.
    const QStringList texts = {"产品", "画册", "网络订单", "共享相册", "共享交流", "资料库", "虚拟展厅",
                               "旧公司", "公司", "经销商", "设计", "VomixUI", "用户管理"};
    for (int i = 0; i < ToolBarNames.size(); ++i) {
        auto *button = window.findChild<QPushButton *>(ToolBarNames.at(i));
        QVERIFY2(button, qPrintable(ToolBarNames.at(i)));
        QCOMPARE(button->text(), texts.at(i));
        QCOMPARE(button->minimumSize(), QSize(60, 120));
    }
    QVERIFY(window.findChild<QPushButton *>("btn_product")->styleSheet().contains(":/images/home_icon_product.png"));
    QVERIFY(window.findChild<QPushButton *>("btn_forum")->styleSheet().contains(":/images/home_icon_case.png"));
    // 共享交流 and 资料库 stand side by side in one edition: each has its own picture
    QVERIFY(window.findChild<QPushButton *>("btn_cloud")->styleSheet().contains(":/images/home_icon_cloud.png"));
    // The style sheet would contain the path even if the picture were missing from the resources,
    // and the button would then show nothing. This looks for the file itself.
    QVERIFY(QFile::exists(":/images/home_icon_cloud.png"));
    QVERIFY(window.findChild<QPushButton *>("btn_vomix")->styleSheet().isEmpty());
    QCOMPARE(window.findChild<Button *>("btnQQF")->size(), QSize(116, 37));
    QVERIFY(window.findChild<QLabel *>("lblPhone")->isHidden());

    // The logo sits centred near the top, the recent-logins tab on the right edge.
    const int W = window.width();
    // On a window of 1920 by 1080 the logo starts at x = 960 - 250 = 710 and y = 280 * 0.1 + 100 =
    // 128, and the tab at x = 1880 and y = 490. A height of 800 puts the logo at y = 100, and a
    // lower screen moves it further up.
    const int H = window.height();
    QCOMPARE(window.logo()->geometry(), QRect(W / 2 - 250, int((H - 800) * 0.1 + 100), 500, 150));
    QCOMPARE(window.recentTab()->geometry(), QRect(W - 40, H / 2 - 50, 40, 100));
    QVERIFY(!window.recentTab()->isHidden());
    QVERIFY(window.logo()->isClickable());

    // The version check goes out while the window is built.
    QVERIFY(m_service->waitForRequests(1));
    // The window sends several requests as it starts, so the test looks for one with the right
    // command, type and uid instead of relying on its place in the log.
    QTRY_VERIFY(m_service->requestCount([](const FakeMakerService::Request &r) {
        return r.command() == "get_all_version" && r.queryValue("type") == "0"
                && r.queryValue("uid") == "u 7&x";
    }) > 0);
}

// "flags" is the whole edition, "userTypeSetting" the stored user_type and "accountType" the type
// in the account status. "userType" and "dealerEntry" are the two values passed to setUserType()
// afterwards. "shown" lists the visible buttons in the order of ToolBarNames.
void TestMainWindow::toolBarByRules_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QString>("userTypeSetting");
    QTest::addColumn<int>("accountType");
    QTest::addColumn<bool>("permission1");
    QTest::addColumn<bool>("orderEnabled");
    QTest::addColumn<QList<int>>("forbidden");
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("dealerEntry");
    QTest::addColumn<QStringList>("shown");

    const QList<int> none;
    QTest::newRow("standard factory") << QList<int>{0} << "0" << 0 << true << false << none << 0 << 1
                                      << QStringList{"btn_product", "btn_album", "btn_order", "btn_case", "btn_show",
                                                     "btn_new_card", "btn_client"};
    // Flag 20 swaps two buttons for two others: the album and the case button go, the forum and
    // the cloud button come. The rest is as in the standard row.
    QTest::newRow("forum edition") << QList<int>{0, 20} << "0" << 0 << true << false << none << 0 << 1
                                   << QStringList{"btn_product", "btn_order", "btn_forum", "btn_cloud", "btn_show",
                                                  "btn_new_card", "btn_client"};
    // The user type passed to setUserType() takes the order button away although the stored
    // settings still describe a factory.
    QTest::newRow("user type 1 hides the order") << QList<int>{0} << "0" << 0 << true << false << none << 1 << 1
                                                 << QStringList{"btn_product", "btn_album", "btn_case", "btn_show",
                                                                "btn_new_card", "btn_client"};
    QTest::newRow("no clients hides the dealers") << QList<int>{0} << "0" << 0 << true << false << none << 0 << 0
                                                  << QStringList{"btn_product", "btn_album", "btn_order", "btn_case",
                                                                 "btn_show", "btn_new_card"};
    // With flag 24 the user control button stands where the standard row has the dealers. The
    // factory gets it, and the order button, although permission 1 and ordering are both off in
    // this row.
    QTest::newRow("edition 24 factory")
            << QList<int>{24} << "0" << 0 << false << false << none << 0 << 1
            << QStringList{"btn_product", "btn_album", "btn_order", "btn_case", "btn_show", "btn_new_card",
                           "btn_userControl"};
    // The same edition seen by a dealer: without permission 1 and without ordering, neither the
    // user control nor the order button is left.
    QTest::newRow("edition 24 dealer without rights")
            << QList<int>{24} << "1" << 1 << false << false << none << 0 << 1
            << QStringList{"btn_product", "btn_album", "btn_case", "btn_show", "btn_new_card"};
    QTest::newRow("edition 24 dealer with permission 1 and ordering")
            << QList<int>{24} << "1" << 1 << true << true << none << 0 << 1
            << QStringList{"btn_product", "btn_album", "btn_order", "btn_case", "btn_show", "btn_new_card",
                           "btn_userControl"};
    // Compared with the row above, only the user type passed in changes from 0 to 1. The order
    // button goes even though ordering is enabled, while the user control stays.
    QTest::newRow("edition 24 ordering dealer told user type 1")
            << QList<int>{24} << "1" << 1 << true << true << none << 1 << 1
            << QStringList{"btn_product", "btn_album", "btn_case", "btn_show", "btn_new_card", "btn_userControl"};
    QTest::newRow("edition 11 hides the showroom") << QList<int>{0, 11} << "0" << 0 << true << false << none << 0 << 1
                                                   << QStringList{"btn_product", "btn_album", "btn_order", "btn_case",
                                                                  "btn_new_card", "btn_client"};
    // The order button disappears from the standard set. btn_vomix is not in the standard row
    // either, so for it this row merely shows that it stays hidden.
    QTest::newRow("forbidden order and vomix") << QList<int>{0} << "0" << 0 << true << false << QList<int>{8, 16} << 0
                                               << 1
                                               << QStringList{"btn_product", "btn_album", "btn_case", "btn_show",
                                                              "btn_new_card", "btn_client"};
    // Five of the seven standard buttons go at once. The order and the showroom stay, as the list
    // does not name their ids.
    QTest::newRow("forbidden modules by id")
            << QList<int>{0} << "0" << 0 << true << false << QList<int>{1, 2, 4, 6, 14, 3, 99} << 0 << 1
            << QStringList{"btn_order", "btn_show"};
}

void TestMainWindow::toolBarByRules()
{
    QFETCH(QList<int>, flags);
    QFETCH(QString, userTypeSetting);
    QFETCH(int, accountType);
    QFETCH(bool, permission1);
    QFETCH(bool, orderEnabled);
    QFETCH(QList<int>, forbidden);
    QFETCH(int, userType);
    QFETCH(int, dealerEntry);
    QFETCH(QStringList, shown);

    // Drops the Vomix flag set by init(), so that a row such as {24} really describes an edition
    // with that one flag.
    resetEdition();
    for (int flag : flags)
        EditionConfig::instance()->setFlag(flag, true);
    AccountStatus::instance()->m_userType = accountType;
    AccountStatus::instance()->m_hasPermission1 = permission1;
    Fendal::VSetting settings;
    settings.setValue("user_type", userTypeSetting);
    settings.setValue("tobrin_order_enable", orderEnabled);
    QVariantList modules;
    // The setting is a list of maps with the module id as a string under "mid", so {8, 16} is
    // stored as two maps holding "8" and "16".
    for (int mid : forbidden)
        modules << QVariantMap{{"mid", QString::number(mid)}};
    settings.setValue("modulForbid", modules);

    MainWindow window(SignInReply);
    // Called after construction because the two values reach the window separately from the stored
    // settings. The buttons are read after this call, so the result reflects the settings and the
    // call together.
    window.setUserType(userType, dealerEntry);
    QCOMPARE(window.userTypeValue(), userType);
    QStringList actual;
    // Collecting names instead of checking single buttons makes a failure show both missing and
    // surplus buttons in one comparison.
    for (const QString &name : ToolBarNames) {
        if (!window.findChild<QPushButton *>(name)->isHidden())
            actual << name;
    }
    QCOMPARE(actual, shown);
}

// "hidden" has to list the names in the order in which topRowByEdition walks through the row,
// since two lists are compared. An empty list means that the whole row shows.
void TestMainWindow::topRowByEdition_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QStringList>("hidden");

    QTest::newRow("standard") << QList<int>{0} << QStringList{};
    // No flag at all: the mobile download, the version and the help go. The next row adds flag 21,
    // which brings the help back and nothing else.
    QTest::newRow("customer edition") << QList<int>{} << QStringList{"widgetMobile", "versionWidget", "helpWidget"};
    QTest::newRow("edition 21 keeps the help") << QList<int>{21} << QStringList{"widgetMobile", "versionWidget"};
    // without the first contact its twin is gone too: no empty place is left
    QTest::newRow("edition 24") << QList<int>{0, 24} << QStringList{"btnQQF", "btnQQS"};
    QTest::newRow("edition 29") << QList<int>{0, 29} << QStringList{"btnQQF", "btnQQS"};
    QTest::newRow("editions 20 and 24") << QList<int>{0, 20, 24} << QStringList{"btnQQF", "btnQQS"};
    QTest::newRow("edition 11") << QList<int>{0, 11} << QStringList{"btnQQF", "btnQQS"};
}

void TestMainWindow::topRowByEdition()
{
    QFETCH(QList<int>, flags);
    QFETCH(QStringList, hidden);
    resetEdition();
    for (int flag : flags)
        EditionConfig::instance()->setFlag(flag, true);

    MainWindow window(SignInReply);
    QStringList actual;
    for (const QString &name : {"btnQQF", "btnQQS", "widgetMobile", "musicWidget", "downloadWidget", "messageWidget",
                                "settingsWidget", "versionWidget", "helpWidget", "exitWidget"}) {
        // A missing widget fails with its name here. Without this check a renamed widget would end
        // in a null pointer on the next line.
        auto *widget = window.findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        if (widget->isHidden())
            actual << name;
    }
    QCOMPARE(actual, hidden);
}

void TestMainWindow::hiddenMode()
{
    m_service->onCommand("get_client_virtual_display", FakeMakerService::text("1"));
    MainWindow window(SignInReply);
    // The spy is connected before setHide() starts the check. Its wait() counts a signal that
    // arrives while it is waiting, so the test also requires the check to finish through the event
    // loop and not inside setHide().
    QSignalSpy checked(window.homePageWidget(), &QuickLinkWgt::showroomChecked);
    window.setHide();
    QVERIFY(window.isHideMode());
    QVERIFY(window.findChild<QPushButton *>("btn_client")->isHidden());
    QVERIFY(window.findChild<QWidget *>("settingsWidget")->isHidden());
    QVERIFY(window.recentTab()->isHidden());
    QVERIFY(!window.logo()->isClickable());
    QVERIFY(checked.wait(10000));
    const auto requests = m_service->requests();
    // Exactly one request is expected: the window and its home page both know of the hidden mode,
    // and the check must not be sent twice. The block after it ties the request to the stored id
    // 42 and to the friend endpoint.
    QCOMPARE(std::count_if(requests.cbegin(), requests.cend(),
                           [](const FakeMakerService::Request &r) {
                               return r.command() == "get_client_virtual_display";
                           }),
             1);
    QVERIFY(std::any_of(requests.cbegin(), requests.cend(), [](const FakeMakerService::Request &r) {
        return r.command() == "get_client_virtual_display" && r.queryValue("id") == "42"
                && r.path == "/friend-dolmu/index.php";
    }));
}

void TestMainWindow::uploadCounter()
{
    MainWindow window(SignInReply);
    LoadProgressWidget *counter = window.uploadCounterWidget();
    QVERIFY(counter->isHidden());
    // The counter is a window of its own, so its pos() is in screen coordinates. The corner check
    // below depends on that.
    QVERIFY(counter->isWindow());

    window.changeUploadCount(3);
    QVERIFY(counter->isVisible());
    QCOMPARE(counter->taskCount(), 3);
    QCOMPARE(counter->infoButton()->text(), QString("正在上传:3"));
    // whole, in the main window's corner on its screen
    const QRect screen = window.screen()->availableGeometry();
    // The area is the window's rectangle in screen coordinates, cut to the usable screen. A
    // counter placed by the window's size alone could lie outside the screen, and would fail here.
    const QRect area = QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).intersected(screen);
    QVERIFY(area.contains(QRect(counter->pos(), counter->size())));

    // 51200 of 102400 bytes is 50 percent, and 51200 / 1024 is 50 KB, so both checks below expect
    // 50.
    window.downloadProcess(51200, 102400, "http://oss/a.jpg");
    QCOMPARE(counter->progressBar()->value(), 50);
    QCOMPARE(counter->receivedKb(), 50);
    // A report without a total is no progress.
    window.downloadProcess(4096, 0, "http://oss/a.jpg");
    // With a total of 0 no percentage can be worked out. The bar and the received amount both have
    // to keep the values of the last proper report, so 4096 bytes must not show up as 4 KB.
    QCOMPARE(counter->progressBar()->value(), 50);
    QCOMPARE(counter->receivedKb(), 50);

    // A cancelled row counts one down.
    window.deleteOneUpload("http://oss/a.jpg");
    QCOMPARE(counter->taskCount(), 2);
    QCOMPARE(counter->infoButton()->text(), QString("正在上传:2"));

    // A count of 0 takes the counter off the screen instead of leaving it there with a zero.
    window.changeUploadCount(0);
    QVERIFY(!counter->isVisible());
}

void TestMainWindow::uploadSignalsFromTheQueue()
{
    MainWindow window(SignInReply);
    UploadThread *queue = UploadThread::getInstance();
    // The window uses the shared queue and does not make one of its own, which is why the signals
    // emitted on "queue" below reach it.
    QCOMPARE(window.uploadThread, queue);
    LoadProgressWidget *counter = window.uploadCounterWidget();

    // The queue reports from its own thread.
    QThread *worker = QThread::create([queue] {
        // Emitted from another thread, these signals must not touch widgets directly. They have to
        // reach the window through its event loop, in the order they are sent here: the row first,
        // then the count, then the progress of that row.
        emit queue->sAddImage("http://oss/p1.jpg", "p1.jpg");
        emit queue->sChangeCount(2);
        emit queue->sDownloadProcess(30, 60, "http://oss/p1.jpg");
    });
    worker->start();
    // The main thread is blocked while it waits, so all three signals have been sent before the
    // event loop runs again. Once the count shows 2, the row and the progress can be checked
    // without a further wait. The progress is 30 of 60, so 50 percent.
    QVERIFY(worker->wait(10000));
    delete worker;
    QTRY_COMPARE(counter->taskCount(), 2);
    QVERIFY(counter->isVisible());
    QCOMPARE(counter->infoButton()->text(), QString("正在上传:2"));
    QCOMPARE(window.uploadQueueView()->keys(), QStringList{"http://oss/p1.jpg"});
    QCOMPARE(counter->progressBar()->value(), 50);

    // The counter's detail link opens the queue view.
    QVERIFY(window.uploadQueueView()->isHidden());
    emit counter->sDetail();
    QVERIFY(window.uploadQueueView()->isVisible());
    // both are windows of their own kept above the main window
    for (QWidget *shown : {static_cast<QWidget *>(counter), static_cast<QWidget *>(window.uploadQueueView())}) {
        QVERIFY(shown->isWindow());
        QCOMPARE(shown->parentWidget(), &window);
    }

    // Sent from the test's own thread, this takes effect before the next line, so no QTRY is used.
    // Removing the row leaves the counter alone; it goes with the count of 0 that follows.
    emit queue->sDeleteOne("http://oss/p1.jpg");
    QCOMPARE(window.uploadQueueView()->keys(), QStringList{});
    emit queue->sChangeCount(0);
    QVERIFY(!counter->isVisible());
}

void TestMainWindow::failedUploadsShown_data()
{
    QTest::addColumn<bool>("failed");
    QTest::newRow("a failed upload") << true;
    QTest::newRow("all went well") << false;
}

void TestMainWindow::failedUploadsShown()
{
    QFETCH(bool, failed);
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // The table keeps its rows from one data row to the next. Without this the second row would
    // still find the failed upload of the first.
    QVERIFY(query.exec("DELETE FROM upload_error"));
    if (failed)
        QVERIFY(query.exec("INSERT INTO upload_error (tableName,fileName,is_read) VALUES('product','/pics/p.jpg',0)"));

    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The list of failed uploads does not exist until the queue reports its end. After that it
    // exists in both rows, and whether it is visible depends on there being something to show.
    QVERIFY(!window.uploadErrorView());
    emit UploadThread::getInstance()->sUploadOver();
    QVERIFY(window.uploadErrorView());
    QCOMPARE(window.uploadErrorView()->isVisible(), failed);
    QCOMPARE(window.uploadErrorView()->errorRows().size(), failed ? 1 : 0);
}

void TestMainWindow::musicSwitch_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("checked");
    // An invalid QVariant stands for "never stored". The test then skips the write, which differs
    // from storing false.
    QTest::newRow("missing means on") << QVariant() << true;
    QTest::newRow("on") << QVariant(true) << true;
    QTest::newRow("off") << QVariant(false) << false;
}

void TestMainWindow::musicSwitch()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, checked);
    Fendal::VSetting settings;
    if (stored.isValid())
        settings.setValue("isPlayWhenRun", stored);

    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // In the first row nothing was stored, so this also checks that the window writes the default
    // "on" back to the settings.
    QCOMPARE(settings.value("isPlayWhenRun").toBool(), checked);
    auto *music = window.findChild<QCheckBox *>("btnMusic");
    QCOMPARE(music->isChecked(), checked);

    QStyleOptionButton option;
    option.initFrom(music);
    // A check box reacts to a click on its box and text, not on all of its surface. The point is
    // taken from the style's own click area, since the middle of a wide check box could miss it.
    const QPoint hit = music->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, music).center();
    QTest::mouseClick(music, Qt::LeftButton, {}, hit);
    QCOMPARE(music->isChecked(), !checked);
    QCOMPARE(settings.value("isPlayWhenRun").toBool(), !checked);
    // The second click brings back the start value, which shows that the switch and the stored
    // value stay together in both directions.
    QTest::mouseClick(music, Qt::LeftButton, {}, hit);
    QCOMPARE(settings.value("isPlayWhenRun").toBool(), checked);
}

void TestMainWindow::exitSequence_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("answer"); // 1 yes, 0 no; -1: no question expected
    QTest::addColumn<bool>("leaves");

    QTest::newRow("nothing queued") << 0 << -1 << true;
    QTest::newRow("queued, agreed") << 2 << 1 << true;
    QTest::newRow("queued, refused") << 2 << 0 << false;
}

void TestMainWindow::exitSequence()
{
    QFETCH(int, queued);
    QFETCH(int, answer);
    QFETCH(bool, leaves);

    // Made with new and held by a QPointer, because a completed exit deletes the window from the
    // event loop. A window on the stack would be deleted a second time at the end of the test.
    QPointer<MainWindow> window = new MainWindow(SignInReply);
    window->show(); // the question opens inside the window
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    for (int i = 0; i < queued; ++i)
        UploadThread::getInstance()->addTask("http://h/api/index.php?&cmd=change_room_thumb&id=1",
                                             QString("/tmp/p%1.jpg").arg(i), "room", "1",
                                             QString("http://oss/p%1.jpg").arg(i), false);
    // Makes sure that the queue has not begun to work off its tasks, since the question depends on
    // the number still waiting.
    QCOMPARE(UploadThread::getInstance()->taskCount(), queued);
    QSignalSpy showLogin(window.data(), &MainWindow::sShowLogin);
    // Has to exist before doExit(), which does not return until its question is answered. In the
    // row with -1 it would refuse, but no question may come.
    VomixTest::ConfirmAnswerer answerer(answer == 1);

    window->doExit();
    QVERIFY(!window.isNull()); // released later, from the event loop
    // The window lets go of the queue as part of leaving. The pointer being null right after
    // doExit() tells a completed exit from a refused one before the window itself is gone.
    QCOMPARE(window->uploadThread == nullptr, leaves);

    // A question is recorded as its title and its text joined by a bar. The whole list is
    // compared, so asking twice would fail as well.
    if (answer >= 0)
        QCOMPARE(answerer.questions,
                 QStringList{"确认关闭|还有图片正在上传，关闭程序会导致图片上传失败，是否关闭程序？"});
    else
        QVERIFY(answerer.questions.isEmpty());
    // For the refused exit the log must hold no sign-off, and that means something only after a
    // later request has arrived. The wait also runs the event loop that releases the window, which
    // is why the window is not used through a plain pointer afterwards.
    waitForMarker();
    const auto offline = routed(*m_service, "user/is_offline");
    if (leaves) {
        QCOMPARE(offline.size(), 1);
        QCOMPARE(offline.first().queryValue("uid"), QString("u 7&x"));
        QCOMPARE(offline.first().cookie(), QByteArray("PHPSESSID=s3ss10n"));
        QCOMPARE(showLogin.count(), 1);
        // An agreed exit throws away the two waiting uploads. A refused one has to leave them in
        // the queue, which the other branch checks.
        QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
        QTRY_VERIFY(window.isNull());
    } else {
        QVERIFY(offline.isEmpty());
        QCOMPARE(showLogin.count(), 0);
        QCOMPARE(UploadThread::getInstance()->taskCount(), queued);
        QVERIFY(!window.isNull());
        // After a refusal the window is still there and nobody else owns it, so the test deletes
        // it.
        delete window.data();
    }
}

void TestMainWindow::exitRunsOnce()
{
    // The exit button and the program's quit both run the exit; the service
    // hears of it once.
    QPointer<MainWindow> window = new MainWindow(SignInReply);
    QSignalSpy closed(window.data(), &MainWindow::sClose);
    // Both calls are made on a live window: the first one schedules the deletion for the event
    // loop, which does not run between these two lines.
    window->doClose();
    window->doExit();
    waitForMarker();
    QCOMPARE(routed(*m_service, "user/is_offline").size(), 1);
    // At least one, not exactly one: the test leaves open how often the signal is repeated and
    // insists on a single sign-off alone.
    QVERIFY(closed.count() >= 1);
    QTRY_VERIFY(window.isNull());
}

// The door/window designer's message runs over the designer's own window
// when the main window's 退出 is clicked: the exit would delete the main
// window, the designer with it and the message in the middle of its run.
// The click waits for the answer: nothing is deleted, nothing is sent.
void TestMainWindow::exitWaitsForAMessageOverTheDesigner()
{
    QPointer<MainWindow> window = new MainWindow(SignInReply);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    QuickLinkWgt *page = window->homePageWidget();
    QVERIFY(page->loadDesignWindow());
    // The designer belongs to the main window and goes with it. The QPointer makes that visible at
    // the end of the test without touching a deleted widget.
    const QPointer<QWidget> designer = page->designWindow();
    QVERIFY(designer);
    QVERIFY(QTest::qWaitForWindowExposed(designer.data()));
    auto *exit = window->findChild<Button *>("lbExit");
    QVERIFY(exit);

    DialogAnswerer answerer;
    QStringList texts;
    bool stood = false;
    // The callback is registered before the click that brings the message up, and does its work
    // while the message is open. Its findings go into variables outside, because the message is
    // gone by the time they are checked.
    answerer.answerNext([&](QWidget *dialog) {
        const QPointer<QWidget> message(dialog);
        texts = DialogAnswerer::labelTexts(dialog);
        QTest::mouseClick(exit, Qt::LeftButton);
        QCoreApplication::processEvents();
        // If the exit did delete the message, the callback ends here and "stood" stays false. The
        // test then fails at its check instead of using a deleted dialog.
        if (!message)
            return;
        // Both windows have to be alive, and the message has to lie inside the designer's window
        // instead of being a window of its own.
        stood = window && designer && message->window() == designer;
        QTest::mouseClick(message->findChild<Button *>("btnYes"), Qt::LeftButton);
    });
    // 渲染 with no frame drawn
    QTest::mouseClick(designer->findChild<QPushButton *>("btnVomix"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(texts.contains(QStringLiteral("请先画出门窗框，再渲染！")));
    QVERIFY(stood);
    // Gives a sign-off sent by the first exit click time to arrive, so that the count of 0 below
    // is meaningful.
    waitForMarker();
    QVERIFY(window);
    QCOMPARE(routed(*m_service, "user/is_offline").size(), 0);

    // answered, the exit goes through
    QTest::mouseClick(exit, Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    QTRY_VERIFY(designer.isNull());
}

void TestMainWindow::factoryContacts()
{
    // Two entries of type servicer with a sales entry between them. The window is expected to end
    // with 333 and 137, so the later servicer replaces the earlier one and the sales entry is
    // passed over.
    m_service->onPath("/mabrel/public/user/getVomixServiceSupporter",
                      FakeMakerService::json("{\"supporters\":[{\"type\":\"servicer\",\"qq\":\"111\",\"mobile\":\"139\"},"
                                             "{\"type\":\"sales\",\"qq\":\"222\",\"mobile\":\"138\"},"
                                             "{\"type\":\"servicer\",\"qq\":\"333\",\"mobile\":\"137\"}]}"));
    MainWindow window(SignInReply);
    QTRY_COMPARE(window.contactQq(), QString("333"));
    QCOMPARE(window.contactPhone(), QString("137"));

    FakeMakerService::Request post;
    // Walks the whole log without stopping, so "post" is the last matching request. If there was
    // none it stays empty and the check of the method fails.
    for (const auto &r : m_service->requests()) {
        if (r.path == "/mabrel/public/user/getVomixServiceSupporter")
            post = r;
    }
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.header("content-type"), QByteArray("application/json"));
    // The length in the header is compared with the bytes received, since the uid travels in a
    // JSON body and not in the address.
    QCOMPARE(post.header("content-length"), QByteArray::number(post.body.size()));
    bool ok = false;
    // The uid arrives inside JSON exactly as it was stored, with its blank and ampersand. "ok"
    // starts as false, so a body that could not be parsed fails the next check too.
    QCOMPARE(parse(QString::fromUtf8(post.body), ok).toMap().value("vomix_id").toString(), QString("u 7&x"));
    QVERIFY(ok);

    // The QQ button opens the chat with the contact and shows the number.
    QTest::mouseClick(window.findChild<Button *>("btnQQF"), Qt::LeftButton);
    QCOMPARE(m_urls.urls.size(), 1);
    QCOMPARE(m_urls.urls.first().path(), QString("/msgrd"));
    QCOMPARE(QUrlQuery(m_urls.urls.first()).queryItemValue("uin"), QString("333"));
    QCOMPARE(window.findChild<QLabel *>("lblPhone")->text(), QString("客服电话:137"));
}

void TestMainWindow::dealerContact()
{
    Fendal::VSetting().setValue("user_type", "1");
    m_service->onCommand("get_factory_qq_with_client", FakeMakerService::text("55667"));
    MainWindow window(SignInReply);
    QTRY_COMPARE(window.contactQq(), QString("55667"));
    // The dealer's query answers with a bare QQ number. No telephone number comes with it, so the
    // phone has to stay empty.
    QCOMPARE(window.contactPhone(), QString());
    const auto requests = m_service->requests();
    const auto it = std::find_if(requests.cbegin(), requests.cend(), [](const FakeMakerService::Request &r) {
        return r.command() == "get_factory_qq_with_client";
    });
    QVERIFY(it != requests.cend());
    // The dealer is identified by the stored "id", 42, and not by the uid that the factory sends.
    QCOMPARE(it->queryValue("id"), QString("42"));
    QCOMPARE(it->path, QString("/friend-dolmu/index.php"));
    // The supporter service is the factory's only.
    QVERIFY(std::none_of(requests.cbegin(), requests.cend(), [](const FakeMakerService::Request &r) {
        return r.path.startsWith("/mabrel");
    }));
}

void TestMainWindow::contactsDoNotBlock_data()
{
    QTest::addColumn<QString>("userType");
    QTest::newRow("factory") << "0";
    QTest::newRow("dealer") << "1";
}

void TestMainWindow::contactsDoNotBlock()
{
    QFETCH(QString, userType);
    Fendal::VSetting().setValue("user_type", userType);
    // A held reply is kept back by the service until releaseAll(). Both contact requests are held,
    // so the same test body serves the factory and the dealer row.
    FakeMakerService::Reply held = FakeMakerService::text(QByteArray());
    held.held = true;
    m_service->onPath("/mabrel/public/user/getVomixServiceSupporter", held);
    m_service->onCommand("get_factory_qq_with_client", held);
    // a window that waited would give up only after this long, and its
    // request would be gone by then
    Fendal::VNetwork::setCommandTimeout(30000);

    MainWindow window(SignInReply);
    // The request went out and is still unanswered; the window carries on
    // without a contact.
    QVERIFY(m_service->waitForHeld(1));
    // Whichever of the two requests came first is accepted, as the row decides which one the
    // window sends.
    const FakeMakerService::Request request = m_service->heldRequests().first();
    QVERIFY(request.path.startsWith("/mabrel") || request.command() == "get_factory_qq_with_client");
    QVERIFY(window.contactQq().isEmpty());
    QVERIFY(window.contactPhone().isEmpty());
    // Lets the waiting request finish while the window still exists, so that no held reply is
    // carried into the next test.
    m_service->releaseAll();
}

void TestMainWindow::missingContactWarns_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("warning");
    QTest::newRow("factory") << "0" << "售后未设置QQ";
    QTest::newRow("dealer") << "1" << "厂家未设置QQ";
}

void TestMainWindow::missingContactWarns()
{
    QFETCH(QString, userType);
    QFETCH(QString, warning);
    Fendal::VSetting().setValue("user_type", userType);
    // No contact can be known in either row: init() answers the factory with an empty list of
    // supporters, and the dealer's query gets the default "no", which must not be taken for a
    // number.
    MainWindow window(SignInReply);
    DialogAnswerer answerer;
    // Set up before openFirstQ(), because that call returns only once its warning has been closed.
    // The checks after it can therefore look at the recorded dialog without waiting.
    answerer.acceptNext();
    window.openFirstQ();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.join('|').contains(warning), qPrintable(answerer.lastSeen().texts.join('|')));
    QVERIFY(m_urls.urls.isEmpty());
}

void TestMainWindow::logoFromSettings_data()
{
    QTest::addColumn<QString>("mainLogo");
    QTest::addColumn<QSize>("picture"); // written to the logo's cache file; empty: none
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expectPicture");

    // A picture is in the cache in this row and still nothing may show: the value "no" outranks
    // the file.
    QTest::newRow("no logo") << "no" << QSize(100, 40) << "" << false;
    QTest::newRow("zero shows the text") << "0" << QSize() << "0" << false;
    QTest::newRow("brand text") << "美家" << QSize() << "美家" << false;
    // An id whose picture is not in the cache falls back to showing the stored value itself, here
    // "7".
    QTest::newRow("picture id without its file") << "7" << QSize() << "7" << false;
    QTest::newRow("wide picture") << "7" << QSize(1000, 100) << "" << true;
    QTest::newRow("tall picture") << "7" << QSize(1000, 800) << "" << true;
}

void TestMainWindow::logoFromSettings()
{
    QFETCH(QString, mainLogo);
    QFETCH(QSize, picture);
    QFETCH(QString, text);
    QFETCH(bool, expectPicture);

    const QString url = "http://pics.example/logo.png";
    // Rows share one address and so one cache file. Removing it first keeps the picture of an
    // earlier row from showing up in a row that has none.
    QFile::remove(PhotoManager::cachePathForUrl(url));
    if (picture.isValid()) {
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(PhotoManager::cachePathForUrl(url), "PNG"));
    }
    Fendal::VSetting settings;
    settings.setValue("mainLogo", mainLogo);
    settings.setValue("mainLogoFileUrl", url);

    MainWindow window(SignInReply);
    window.refreshBranding();
    LabelButton *logo = window.logo();
    const QPixmap shown = logo->pixmap(Qt::ReturnByValue);
    QCOMPARE(!shown.isNull(), expectPicture);
    if (expectPicture) {
        // Width 35% of the window, at most 500; then no higher than 150.
        const int w = qMin(int(window.width() * 0.35), 500);
        // On a window 1920 wide, 35 percent is 672, so the limit of 500 applies. The 1000 by 100
        // picture becomes 500 by 50. The 1000 by 800 one would be 500 by 400, too high, and
        // becomes 1000 * 150 / 800 = 187 by 150.
        QSize expected(w, picture.height() * w / picture.width());
        if (expected.height() > 150)
            expected = QSize(picture.width() * 150 / picture.height(), 150);
        // One pixel either way is allowed, because the scaled size may be rounded differently from
        // the whole-number division above.
        QVERIFY2(qAbs(shown.width() - expected.width()) <= 1 && qAbs(shown.height() - expected.height()) <= 1,
                 qPrintable(QString("%1x%2").arg(shown.width()).arg(shown.height())));
    } else {
        QCOMPARE(logo->text(), text);
        if (!text.isEmpty())
            QCOMPARE(logo->font().pointSize(), 72);
    }
}

void TestMainWindow::backgroundDefaultsToStretch()
{
    // A brand picture of two halves shows them side by side across the
    // window when it is stretched (mode 2); the darkening layer sits on top.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the picture is saved below.
    QPainter(&image).fillRect(10, 0, 10, 10, Qt::green);
    const QString url = "http://pics.example/back.png";
    QVERIFY(image.save(PhotoManager::cachePathForUrl(url), "PNG"));
    Fendal::VSetting settings;
    // The display mode is not stored: init() has removed mainState. That makes this a test of the
    // default, and not of an explicit mode 2.
    settings.setValue("mainImage", "3");
    settings.setValue("mainImageFileUrl", url);

    MainWindow window(SignInReply);
    window.setBackPix();
    auto *body = window.findChild<QWidget *>("widget");
    QVERIFY(body->autoFillBackground());
    // The background is not painted in a paint event but kept as a texture in the palette of the
    // widget named "widget". That is where the tests read the finished picture from.
    const QImage painted = body->palette().brush(QPalette::Window).texture().toImage();
    QCOMPARE(painted.size(), window.size());
    // Both points lie two pixels inside a top corner, far from the seam in the middle, where
    // smooth scaling would mix blue and green.
    QCOMPARE(QColor(painted.pixel(2, 2)), QColor(Qt::blue));
    QCOMPARE(QColor(painted.pixel(painted.width() - 3, 2)), QColor(Qt::green));

    // Without a brand picture the built-in background fills the window.
    settings.setValue("mainImage", "0");
    // The same window is used again, so setBackPix() has to read the settings afresh on each call
    // and not keep what it found the first time.
    window.setBackPix();
    const QImage builtIn = body->palette().brush(QPalette::Window).texture().toImage();
    QCOMPARE(builtIn.size(), window.size());
    QVERIFY(QColor(builtIn.pixel(2, 2)) != QColor(Qt::blue));
}

void TestMainWindow::productLibraryChoice_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("libraries");
    QTest::addColumn<QString>("stored");
    // The ids are strings, so the map sorts them as text: "12" comes before "7" because '1' is
    // less than '7'. The first library is therefore 12, not the smaller number.
    QTest::newRow("first of the map in key order") << "" << QStringList{"7", "12"} << "12";
    QTest::newRow("the current library stays") << "7" << QStringList{"7", "12"} << "7";
    QTest::newRow("nothing to choose from") << "" << QStringList{} << "";
}

void TestMainWindow::productLibraryChoice()
{
    QFETCH(QString, current);
    QFETCH(QStringList, libraries);
    QFETCH(QString, stored);
    QMap<QString, QString> map;
    for (const QString &id : libraries)
        map.insert(id, "库" + id);
    // The list of libraries is shared by the whole program and is replaced in each row, also by an
    // empty one, so nothing of the row before remains.
    PublicFunc::setLibraries(map);
    Fendal::VSetting settings;
    settings.setValue("lid", current);

    MainWindow window(SignInReply);
    // The choice is made on the way to the products, so the stored "lid" is read after the click.
    // A current library that is already set must come through unchanged.
    QTest::mouseClick(window.findChild<QPushButton *>("btn_product"), Qt::LeftButton);
    QCOMPARE(settings.value("lid").toString(), stored);
}

void TestMainWindow::webPages()
{
    const QString host = QString("127.0.0.1:%1").arg(m_service->port());
    MainWindow window(SignInReply);
    QTest::mouseClick(window.findChild<Button *>("lbHelp"), Qt::LeftButton);
    QTest::mouseClick(window.findChild<Button *>("lbVersion"), Qt::LeftButton);
    window.qqShareClicked();
    // The user type changes while the window is open. The second help page then ends in typeId=3
    // instead of 0, which shows that the type is read at the click and not remembered from the
    // start.
    Fendal::VSetting().setValue("user_type", "1");
    window.helpClicked();
    window.openSecondQ();
    // The whole list is compared, so the order of the five calls above is part of the test, and a
    // page opened twice would be noticed.
    QCOMPARE(m_urls.urls, (QList<QUrl>{
                                  QUrl("http://" + host + "/vomix/main/hardware?typeId=0"),
                                  QUrl("http://" + host + "/vomix/main/announce/1"),
                                  QUrl("http://" + host + "/vomix/share"),
                                  QUrl("http://" + host + "/vomix/main/hardware?typeId=3"),
                                  QUrl("http://" + host + "/msgrd?v=3&uin=" + MainWindowUtil::supportQq()
                                       + "&site=qq&menu=yes"),
                          }));
}

void TestMainWindow::mobileEditionPanel()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton *>("mobileDownloadBtn"), Qt::LeftButton);
    QWidget *panel = window.mobilePanel();
    QVERIFY(panel);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // On a usable area of 1920 by 1080 this gives x = 820, y = 400 and a size of 280 by 310. The
    // offset is 140 both ways, although half the height would be 155, so the panel sits slightly
    // below the middle.
    const QRect open(int(area.width() / 2.0 - 140), int(area.height() / 2.0 - 140), 280, 310);
    QTRY_COMPARE(panel->geometry(), open);

    // While it is open a second click changes nothing.
    window.showMobileEditionDownload();
    QCOMPARE(panel->geometry(), open);

    QTest::mouseClick(panel->findChild<QPushButton *>("mobileEditionClose"), Qt::LeftButton);
    // The panel closes by shrinking, and a width of 0 marks the end of that. The wait matters,
    // because opening it again in the middle would test something else.
    QTRY_COMPARE(panel->width(), 0);
    window.showMobileEditionDownload();
    QTRY_COMPARE(panel->geometry(), open);

    // Escape takes it back, and so does a click beside it: the click opens
    // nothing beneath, and nothing of the panel stays over the window
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(panel->width(), 0);
    // isVisibleTo() tells whether the panel itself is hidden. A panel that merely has no width
    // could still hold the keyboard focus.
    QTRY_VERIFY(!panel->isVisibleTo(&window));
    window.showMobileEditionDownload();
    QTRY_COMPARE(panel->geometry(), open);
    QPushButton *beneath = window.findChild<QPushButton *>("mobileDownloadBtn");
    QSignalSpy pressed(beneath, &QPushButton::clicked);
    const QPoint at = beneath->mapTo(&window, beneath->rect().center());
    // A simulated click goes straight to the widget it is given, whatever lies on top. Asking for
    // the child at that point first finds the widget a real click would meet, so that the button
    // beneath is reached only if nothing covers it.
    QWidget *hit = window.childAt(at);
    QVERIFY(hit);
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(&window, at));
    QTRY_COMPARE(panel->width(), 0);
    QTRY_VERIFY(!panel->isVisibleTo(&window));
    // The click that closes the panel must be used up by that and not reach the button under the
    // pointer as well.
    QCOMPARE(pressed.count(), 0);
}

void TestMainWindow::messageBadge()
{
    MainWindow window(SignInReply);
    auto *badge = window.findChild<Button *>("lbMessage");
    window.updateMessage(4);
    QCOMPARE(qobject_cast<MessageButton *>(badge)->m_count, 4);
    window.showMessage();
    // Opening the messages counts as reading them: the badge goes to 0 at once, without waiting
    // for the service to confirm the read mark checked next.
    QCOMPARE(qobject_cast<MessageButton *>(badge)->m_count, 0);
    QTRY_VERIFY(m_service->requestCount([](const FakeMakerService::Request &r) {
        return r.command() == "update_unread_comment" && r.path == "/comment/index.php";
    }) > 0);
    // Nothing unread: the read mark is not sent again.
    m_service->clearRequests();
    window.showMessage();
    waitForMarker();
    QVERIFY(m_service->requestCount("update_unread_comment") == 0);
}

void TestMainWindow::moduleButtonsOpenTheHomePage_data()
{
    // "counted" is the name under which the service keeps its statistics. It differs from the
    // caption for some buttons: btn_order shows 网络订单 but is counted as 下单.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("counted"); // empty: not counted
    QTest::newRow("product") << "btn_product" << "产品";
    QTest::newRow("album") << "btn_album" << "画册";
    QTest::newRow("order") << "btn_order" << "下单";
    QTest::newRow("case") << "btn_case" << "共享相册";
    QTest::newRow("dealers") << "btn_client" << "管理经销商";
    QTest::newRow("company") << "btn_new_card" << "公司";
}

void TestMainWindow::moduleButtonsOpenTheHomePage()
{
    QFETCH(QString, button);
    QFETCH(QString, counted);
    m_service->onCommand("moduleStatistics", FakeMakerService::yes());
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.homePageWidget()->isHidden());
    QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(window.homePageWidget()->isVisible());
    // Counts the visits recorded under this row's name for this uid. It is a lambda because the
    // number is needed twice: once while waiting for the first one, and again after the round
    // trip.
    const auto counts = [this, counted] {
        return m_service->requestCount([counted](const FakeMakerService::Request &r) {
            return r.command() == "moduleStatistics" && r.queryValue("name") == counted
                    && r.queryValue("uid") == "u 7&x";
        });
    };
    QTRY_VERIFY(counts() >= 1);
    // one visit, one count: a marker sent after the click has come back
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("app-dolmu")));
    QCOMPARE(counts(), 1);
}

void TestMainWindow::productAfterTheDriveAlbums_data()
{
    QTest::addColumn<bool>("tile");
    QTest::newRow("side bar") << false;
    QTest::newRow("home tile") << true;
}

// 资料库 → 画册集锦 lays the albums over the drive; 产品 then shows the
// product library, not the albums left on top of it.
void TestMainWindow::productAfterTheDriveAlbums()
{
    QFETCH(bool, tile);
    // The drive's button belongs to this edition, so the flag has to be set before the window is
    // built.
    EditionConfig::instance()->setFlag(EditionConfig::Quenmara, true);
    m_service->onCommand("moduleStatistics", FakeMakerService::yes());
    MainWindow window(SignInReply);
    window.resize(1600, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton *>("btn_cloud"), Qt::LeftButton);
    QuickLinkWgt *home = window.homePageWidget();
    VXCloudDataWidget *drive = home->cloudPage();
    QVERIFY(drive && drive->isVisible());
    QTest::mouseClick(drive->findChild<QPushButton *>("btn_showAlbum"), Qt::LeftButton);
    // Kept in a QPointer, since the test must not rely on the album page surviving the switch to
    // the products until it has checked that.
    QPointer<QWidget> albums = drive->albumPage();
    QVERIFY(albums && albums->isVisible());
    QVERIFY(qobject_cast<AlbumCoverWidget *>(albums.data()));

    if (tile)
        QTest::mouseClick(home->findChild<QuickLinkCellWgt *>("widget_pro"), Qt::LeftButton);
    else
        QTest::mouseClick(window.findChild<QPushButton *>("btn_product"), Qt::LeftButton);
    PhotoShowDlg *products = home->productPage();
    QVERIFY(products && products->isVisible());
    QVERIFY(!albums || !albums->isVisible());
    // what is seen in the middle of the work area is the product library
    const QPoint middle = products->mapTo(&window, products->rect().center());
    // isVisible() is also true for a page that lies under another one. Only the widget found at a
    // point in the middle tells which page is really on top.
    QWidget *seen = window.childAt(middle);
    QVERIFY(seen);
    QVERIFY2(seen == products || products->isAncestorOf(seen), seen->metaObject()->className());

    // the albums come back with the drive's own button
    QTest::mouseClick(window.findChild<QPushButton *>("btn_cloud"), Qt::LeftButton);
    QVERIFY(drive->isVisible());
    QTest::mouseClick(drive->findChild<QPushButton *>("btn_showAlbum"), Qt::LeftButton);
    // The pointer taken at the start is checked again, so the drive has to keep its album page
    // hidden and show the same one, not build another.
    QVERIFY(albums && albums->isVisible());
}

// The dealer window's "+添加" of the brands asks the main window for its
// settings, through the home page.
void TestMainWindow::dealerWindowAsksForSettings()
{
    m_service->onCommand("moduleStatistics", FakeMakerService::yes());
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton *>("btn_client"), Qt::LeftButton);
    auto *home = qobject_cast<QuickLinkWgt *>(window.homePageWidget());
    QVERIFY(home);
    ClientManageWidget *dealers = home->clientPage();
    QVERIFY(dealers && dealers->isVisible());
    // The settings window asks for the brand pictures as it opens. An empty list gives it a proper
    // answer instead of the default "no".
    m_service->onCommand("load_login_photo", FakeMakerService::json("[]"));
    QTest::mouseClick(dealers->findChild<Button *>("btnAddBrand"), Qt::LeftButton);
    auto *settings = window.findChild<SetLogoDlg *>();
    QVERIFY(settings && settings->isVisible());
    // a second visit keeps the same window
    QTest::mouseClick(window.findChild<QPushButton *>("btn_client"), Qt::LeftButton);
    QCOMPARE(home->clientPage(), dealers);
}

void TestMainWindow::homePageTilesFollowTheRules()
{
    Fendal::VSetting().setValue("modulForbid", QVariantList{QVariantMap{{"mid", "2"}}});
    MainWindow window(SignInReply);
    QuickLinkWgt *home = window.homePageWidget();
    QVERIFY(home->findChild<QWidget *>("widget_album")->isHidden());
    QVERIFY(!home->findChild<QWidget *>("widget_order")->isHidden());
    // User type 1 hides the order tile and a dealer entry of 0 the dealers. The home page has to
    // follow the same rules as the tool bar tested in toolBarByRules.
    window.setUserType(1, 0);
    QVERIFY(home->findChild<QWidget *>("widget_order")->isHidden());
    QVERIFY(home->findChild<QWidget *>("widget_client")->isHidden());
    window.setHide();
    QVERIFY(home->hideFlag());
}

void TestMainWindow::messagesLoadIntoTheBadge()
{
    // Both messages carry isRead 0, so the badge has to reach 2 without any call from the test.
    m_service->onCommand("load_comments",
                         FakeMakerService::json("[{\"fromUid\":\"9\",\"fromName\":\"甲\",\"toName\":\"乙\",\"comments\":\"好\","
                                                "\"type\":0,\"type_id\":\"5\",\"create_time\":\"2026-01-02 03:04:05\",\"isRead\":0},"
                                                "{\"fromUid\":\"9\",\"fromName\":\"甲\",\"toName\":\"乙\",\"comments\":\"看\","
                                                "\"type\":1,\"type_id\":\"6\",\"create_time\":\"2026-01-02 03:04:06\",\"isRead\":0}]"));
    MainWindow window(SignInReply);
    auto *badge = qobject_cast<MessageButton *>(window.findChild<Button *>("lbMessage"));
    QTRY_COMPARE(badge->m_count, 2);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Before it is opened the panel waits just past the right edge, its x being the full width of
    // the screen. Opened, it slides in by its own width: at 1920 by 1080 from x = 1920 to x =
    // 1500, with y = 290 throughout.
    QCOMPARE(window.messagePanel()->pos(), QPoint(area.width(), area.height() / 2 - 250));
    window.show();
    window.showMessage();
    QTRY_COMPARE(window.messagePanel()->geometry(),
                 QRect(window.width() - 420, window.height() / 2 - 250, 420, 500));
    QCOMPARE(badge->m_count, 0);
}

void TestMainWindow::recentLoginsPanelSlides()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The panel is made at the first press of the tab, so a window that never uses it has none.
    QVERIFY(!window.recentPanel());
    QTest::mouseClick(window.recentTab(), Qt::LeftButton);
    RecentLoginWidget *panel = window.recentPanel();
    QVERIFY(panel);
    const int W = window.width();
    const int H = window.height();
    QTRY_COMPARE(panel->geometry(), QRect(W - 300, H / 2 - 300, 300, 600));
    // A press on the panel keeps it, one beside it sends it back.
    QTest::mouseClick(&window, Qt::LeftButton, {}, panel->geometry().center());
    // The click is sent to the window with the coordinates of the panel's middle. The window
    // decides by position, and a point inside the panel must not start the slide back, so the
    // place is checked at once.
    QCOMPARE(panel->geometry(), QRect(W - 300, H / 2 - 300, 300, 600));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(10, H / 2));
    QTRY_COMPARE(panel->geometry(), QRect(W, H / 2 - 300, 300, 600));
}

// The panel takes the keys as it slides in; Escape sends it back and the
// keys back to the window.
void TestMainWindow::recentLoginsPanelLeavesOnEscape()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The focus widget is set only while a window of the program is active. Without this wait the
    // focus checks below would meet a null pointer.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.recentTab(), Qt::LeftButton);
    RecentLoginWidget *panel = window.recentPanel();
    QVERIFY(panel);
    const int W = window.width();
    const int H = window.height();
    QTRY_COMPARE(panel->geometry(), QRect(W - 300, H / 2 - 300, 300, 600));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == panel || panel->isAncestorOf(focus));
    // The key goes to whichever widget has the focus, as a real key press would. This tests that
    // the panel notices Escape also when one of its children holds the keys.
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_COMPARE(panel->geometry(), QRect(W, H / 2 - 300, 300, 600));
    focus = QApplication::focusWidget();
    QVERIFY(focus != panel && !panel->isAncestorOf(focus));
    // A focus that has gone nowhere gives a null pointer here and fails. It is not enough that the
    // panel has lost the keys; the window has to have them again.
    QCOMPARE(focus ? focus->window() : nullptr, static_cast<QWidget *>(&window));
}

// Out of sight the panel is hidden, so that nothing of it takes Tab or keys;
// the tab shows it again, also when pressed while it is still sliding out.
void TestMainWindow::recentLoginsPanelHidesOnceOut()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const int W = window.width();
    const int H = window.height();
    const QRect in(W - 300, H / 2 - 300, 300, 600);
    const QRect out(W, H / 2 - 300, 300, 600);
    QTest::mouseClick(window.recentTab(), Qt::LeftButton);
    RecentLoginWidget *panel = window.recentPanel();
    QVERIFY(panel);
    QTRY_COMPARE(panel->geometry(), in);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Waits for the hiding and not for the geometry, because the panel is hidden at the end of its
    // slide. Once it is hidden, the final place can be compared directly.
    QTRY_VERIFY(!panel->isVisible());
    QCOMPARE(panel->geometry(), out);
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus ? focus->window() : nullptr, static_cast<QWidget *>(&window));
    QVERIFY(focus != panel && !panel->isAncestorOf(focus));

    // shown again, with the keys
    QTest::mouseClick(window.recentTab(), Qt::LeftButton);
    QCOMPARE(window.recentPanel(), panel);
    QVERIFY(panel->isVisible());
    QTRY_COMPARE(panel->geometry(), in);
    focus = QApplication::focusWidget();
    QVERIFY(focus == panel || panel->isAncestorOf(focus));

    // pressed again while it slides out: the slide out is stopped and never
    // hides the panel that slides back in
    QTest::keyClick(focus, Qt::Key_Escape);
    // Waits until the panel has visibly begun to move, so that the press on the next line falls
    // into the running slide and not before it.
    QTRY_VERIFY(panel->geometry() != in);
    QTest::mouseClick(window.recentTab(), Qt::LeftButton);
    QTRY_COMPARE(panel->geometry(), in);
    QVERIFY(panel->isVisible());
    // and Escape still sends it out of sight
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!panel->isVisible());
    QCOMPARE(panel->geometry(), out);
}

// 图库更新 covers the whole window, the recent-logins tab too: a click on
// the tab's place does not open the panel over it.
void TestMainWindow::recentTabLiesUnderTheLibraryWindow()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<Button *>("lbdown"), Qt::LeftButton);
    OffLineDlg *offline = window.offLineDialog();
    QVERIFY(offline->isVisible());
    // A hidden or smaller library window would make the hit test below pass or fail for the wrong
    // reason, so the overlap is checked first.
    QVERIFY(offline->geometry().contains(window.recentTab()->geometry()));
    const QPoint tab = window.recentTab()->geometry().center();
    QWidget *there = window.childAt(tab);
    QVERIFY2(there == offline || offline->isAncestorOf(there),
             there ? there->metaObject()->className() : "nothing");
    // The click goes to the widget that really lies at this place, with the point converted to its
    // own coordinates. Sending it to the tab itself would reach the tab in spite of the cover.
    QTest::mouseClick(there, Qt::LeftButton, {}, there->mapFrom(&window, tab));
    QVERIFY(!window.recentPanel());
}

// The recent-logins panel is the factory's view of its dealers: a dealer's
// window has no tab for it, and asks the service for nobody's sign-ins.
void TestMainWindow::dealerHasNoRecentLogins()
{
    Fendal::VSetting().setValue("user_type", "1");
    // A full answer is prepared on purpose. If the dealer's window did ask, it would get a list to
    // show and the test would notice.
    m_service->onCommand("load_recent_clients",
                         FakeMakerService::json(R"([{"uid":"9","cid":"3","username":"别家经销商","time":"2026-12-10 08:45:00"}])"));
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.recentTab()->isHidden());
    // The hidden tab cannot be clicked by a user, so the slot is called directly. The rule has to
    // hold in the slot as well and must not depend on the tab being out of sight.
    window.recentClientClicked();
    QVERIFY(!window.recentPanel());
    waitForMarker();
    QCOMPARE(m_service->requestCount([](const FakeMakerService::Request &r) {
                 return r.command() == "load_recent_clients";
             }),
             0);
}

void TestMainWindow::homeColumnShowsEveryTileWhole_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QSize>("size");
    const QList<QPair<const char *, QList<int>>> editions = {
        {"standard", {0}}, {"edition 20", {0, 20}}, {"edition 24", {0, 24}}, {"editions 20 and 24", {0, 20, 24}}};
    // Four editions at two sizes give eight rows, named after both, such as "edition 20,
    // 1280x720".
    for (const auto &edition : editions) {
        for (const QSize &size : {QSize(1280, 720), QSize(1600, 900)}) {
            QTest::addRow("%s, %dx%d", edition.first, size.width(), size.height()) << edition.second << size;
        }
    }
}

// The home page's left column holds every module tile it shows whole, its
// picture and caption inside the column, down to the last one, at the
// smallest screen the program is used at.
void TestMainWindow::homeColumnShowsEveryTileWhole()
{
    QFETCH(QList<int>, flags);
    QFETCH(QSize, size);
    resetEdition();
    for (int flag : flags)
        EditionConfig::instance()->setFlag(flag, true);
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QuickLinkWgt *home = window.homePageWidget();
    // The page gets its size by hand, so the result does not depend on the screen the tests run
    // on.
    home->setGeometry(QRect(QPoint(0, 0), size));
    home->show();
    home->raise();
    // The name "widget" is used elsewhere too, also for the main window's body, so the search is
    // limited to the direct children.
    auto *column = home->findChild<QWidget *>("widget", Qt::FindDirectChildrenOnly);
    QVERIFY(column);
    // The layout settles through the event loop. The column is ready when it fills the page's
    // height below the title, and measuring before that would report tiles at their old places.
    QTRY_COMPARE(column->height(), size.height() - home->findChild<QWidget *>("title")->height());

    // Faults are collected and reported together at the end, so that one run names every tile that
    // does not fit.
    QStringList faults;
    int shown = 0;
    for (auto *tile : column->findChildren<QuickLinkCellWgt *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (tile->isHidden())
            continue;
        ++shown;
        const QString name = tile->captionLabel()->text();
        if (!column->rect().contains(tile->geometry()))
            faults << QString("%1: the tile %2 lies outside the column's %3 px").arg(name).arg(
                    QString("(%1,%2 %3x%4)").arg(tile->x()).arg(tile->y()).arg(tile->width()).arg(tile->height())).arg(column->height());
        for (QLabel *label : {tile->pictureLabel(), tile->captionLabel()}) {
            if (!tile->rect().contains(label->geometry()))
                faults << QString("%1: a label reaches past its tile").arg(name);
            // A label lower than its size hint would have its text or picture cut off, even though
            // its frame still lies inside the tile.
            if (label->height() < label->sizeHint().height())
                faults << QString("%1: a label %2 px high, %3 needed").arg(name).arg(label->height()).arg(label->sizeHint().height());
        }
    }
    // Guards against a loop that found no tiles, or hardly any, and so had nothing to complain
    // about.
    QVERIFY(shown >= 6);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestMainWindow::backgroundShadeOnlyBehindTheContact_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<bool>("contact");
    QTest::newRow("standard") << QList<int>{0} << true;
    QTest::newRow("editions 20 and 24") << QList<int>{0, 20, 24} << false;
    QTest::newRow("edition 11") << QList<int>{0, 11} << false;
}

// The dark shade at the top left lies behind the QQ contact; where the
// edition hides the contact, the background there is as the rest of its row.
void TestMainWindow::backgroundShadeOnlyBehindTheContact()
{
    QFETCH(QList<int>, flags);
    QFETCH(bool, contact);
    resetEdition();
    for (int flag : flags)
        EditionConfig::instance()->setFlag(flag, true);
    MainWindow window(SignInReply);
    // Confirms first that the edition really shows or hides the contact as the row says, since the
    // shade is judged against that.
    QCOMPARE(!window.findChild<QWidget *>("btnQQF")->isHidden(), contact);
    window.setBackPix();
    auto *back = window.findChild<QWidget *>("widget", Qt::FindDirectChildrenOnly);
    QVERIFY(back);
    const QImage picture = back->palette().brush(QPalette::Window).texture().toImage();
    // Makes sure that the points sampled below lie inside the picture and that the middle of the
    // row is well away from the shade at x = 80.
    QVERIFY(picture.width() > 400 && picture.height() > 100);
    // the shade's middle and a point of the same row far from it
    const int shade = qGray(picture.pixel(80, 45));
    const int row = qGray(picture.pixel(picture.width() / 2, 45));
    // With the contact the shade has to be at least 4 grey levels darker than the rest of the row.
    // Without it the two may differ by at most 2, which leaves room for small differences in the
    // picture itself. A difference of 3 fails either way.
    if (contact)
        QVERIFY2(row - shade >= 4, qPrintable(QString("%1 against %2").arg(shade).arg(row)));
    else
        QVERIFY2(qAbs(row - shade) <= 2, qPrintable(QString("%1 against %2").arg(shade).arg(row)));
}

void TestMainWindow::offlineWindow()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    OffLineDlg *offline = window.offLineDialog();
    QVERIFY(offline);
    QVERIFY(offline->isHidden());
    // The download column opens it; the load's end closes it with a note.
    QTest::mouseClick(window.findChild<Button *>("lbdown"), Qt::LeftButton);
    QVERIFY(offline->isVisible());
    DialogAnswerer answerer;
    // the program's notice over the whole window, dimming it, as the one
    // that asked for the download; nothing to cancel
    QWidget *parent = nullptr;
    QRect covers;
    bool cancel = true;
    // The callback notes the values while the dialog is open. They are compared later in the test
    // body, because a failing check inside the callback would leave the callback alone and not the
    // test.
    answerer.answerNext([&](QWidget *dialog) {
        parent = dialog->parentWidget();
        covers = dialog->geometry();
        cancel = dialog->findChild<QWidget *>("btnNo")->isVisible();
        static_cast<QDialog *>(dialog)->accept();
    });
    // Returns after the notice has been answered, so the callback has run by the next line. The
    // library window is then closed already.
    window.loadAllDone();
    QVERIFY(!offline->isVisible());
    QCOMPARE(answerer.lastSeen().className, QString("ConfirmDlg"));
    QVERIFY(answerer.lastSeen().texts.join('|').contains("图库已更新完毕，可以使用"));
    QCOMPARE(parent, &window);
    QCOMPARE(covers, window.rect());
    QVERIFY(!cancel);
    // Its restart asks for the library again and shows it.
    emit offline->reStart();
    QVERIFY(offline->isVisible());
}

// The dealer's first download has ended and its notice is closed: a later
// write of the library opens no window the user did not ask for.
void TestMainWindow::dealerWriteAfterTheDownloadOpensNothing()
{
    Fendal::VSetting().setValue("user_type", "1");
    Fendal::VSetting().setValue("library_version", "13800000000v1");
    m_service->onCommand("get_library_version", FakeMakerService::text(QByteArray()));
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    OffLineDlg *offline = window.offLineDialog();
    // Marks the download as complete before its end is reported, as it would be when the last part
    // has come in.
    offline->setReady(100);
    DialogAnswerer answerer;
    answerer.acceptNext();
    window.loadAllDone();
    // The notice has to be answered and gone before the later write is reported, otherwise the
    // test would look at the first download and not at what follows it.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(!offline->isVisible());
    // the main logic reports the library written again
    emit window.mainLogic->sDataBaseDone();
    QVERIFY(!offline->isVisible());
    // asked for, it opens
    QTest::mouseClick(window.findChild<Button *>("lbdown"), Qt::LeftButton);
    QVERIFY(offline->isVisible());
}

void TestMainWindow::shareOpensTheFeedbackWindow()
{
    Fendal::VSetting().setValue("client_id", "77");
    m_service->onCommand("client_load_feedback",
                         FakeMakerService::json("[{\"feedback\":\"旧的\",\"feedback_type\":0,\"feedback_time\":\"t\"}]"));
    MainWindow window(SignInReply);
    window.show();
    QCOMPARE(window.feedbackWindow(), nullptr);
    // Cleared after the window was built, so the requests counted at the end come from the two
    // openings alone.
    m_service->clearRequests();
    window.doShare();
    FeedBackDlg *feedback = window.feedbackWindow();
    QVERIFY(feedback);
    QCOMPARE(feedback->parentWidget(), &window);
    QVERIFY(feedback->isVisible());
    QTRY_COMPARE(feedback->entryTexts(), QStringList({ "旧的" }));

    feedback->hardBox()->setChecked(true);
    feedback->moreEdit()->setPlainText("半截");
    // The form is closed with a ticked box and half a sentence in it. Opening it again has to show
    // the same window with both cleared, while the earlier feedback stays without another request.
    feedback->close();
    window.doShare();
    QCOMPARE(window.feedbackWindow(), feedback);
    QVERIFY(feedback->isVisible());
    QVERIFY(!feedback->hardBox()->isChecked());
    QVERIFY(feedback->moreEdit()->toPlainText().isEmpty());
    // the earlier feedback was asked for once: a round trip after the second opening finds no other request
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("app-dolmu")));
    QStringList loads;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "client_load_feedback")
            loads << request.queryValue("cid");
    }
    // The list holds the client id of each load request. A single "77" shows at once that there
    // was one request and that it carried the stored client_id.
    QCOMPARE(loads, QStringList({ "77" }));
}

void TestMainWindow::mainLogicSignalsRelayed()
{
    MainWindow window(SignInReply);
    QVERIFY(window.mainLogic);
    QVERIFY(window.offLineDialog());
    QVERIFY(window.offLineDialog()->isHidden());
    QSignalSpy ready(&window, &MainWindow::sReady);
    QSignalSpy done(&window, &MainWindow::sDataBaseDone);
    QSignalSpy logicClosed(window.mainLogic, &MainLogic::sClose);
    // The main logic is a member the test can reach, so its signals are emitted directly. The
    // window has to pass them on under its own name with the value unchanged, here 40.
    emit window.mainLogic->sReady(40);
    emit window.mainLogic->sDataBaseDone();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.first().first().toInt(), 40);
    QCOMPARE(done.count(), 1);
    // The opposite direction: closing is announced by the window and has to reach the main logic.
    emit window.sClose();
    QCOMPARE(logicClosed.count(), 1);

    // The offline window opens from the download column.
    QTest::mouseClick(window.findChild<Button *>("lbdown"), Qt::LeftButton);
    QVERIFY(!window.offLineDialog()->isHidden());
}

void TestMainWindow::libraryLoadThroughTheMainLogic()
{
    Fendal::VSetting().setValue("libs", "3");
    MainWindow window(SignInReply);
    // The library is loaded by the main logic. The test looks for its first request at the
    // service, which shows that the window's call gets all the way through.
    window.loadAllData();
    QTRY_VERIFY(m_service->requestCount([](const FakeMakerService::Request &r) {
        return r.command() == "load_all_sql_first" && r.path == "/defalut/index.php";
    }) > 0);
}

void TestMainWindow::settingsWindowOpensOnce_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("signed in") << false;
    QTest::newRow("hidden mode") << true;
}

void TestMainWindow::settingsWindowOpensOnce()
{
    QFETCH(bool, hidden);
    m_service->onCommand("load_login_photo", FakeMakerService::json("[]"));
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.findChild<SetLogoDlg *>());

    // the button at the top right, then the home page's request
    QTest::mouseClick(window.findChild<QWidget *>("settingsWidget"), Qt::LeftButton);
    auto *settings = window.findChild<SetLogoDlg *>();
    QVERIFY(settings && settings->isVisible());
    QCOMPARE(settings->parentWidget(), static_cast<QWidget *>(&window));
    QVERIFY(qobject_cast<VXBrandSettingView *>(settings->currentPage()));
    QVERIFY(settings->findChild<Button *>("btnCount")->isVisible());
    settings->close();

    // The mode changes after the settings window was already made. The account button has to
    // follow the mode at each opening, and not the one in force when the window was created.
    if (hidden)
        window.setHide();
    emit window.homePageWidget()->sShowSystemUi();
    // The second way in must find the window made by the first. A count of 1 rules out a second
    // copy hidden behind it.
    QCOMPARE(window.findChildren<SetLogoDlg *>().size(), 1);
    QVERIFY(settings->isVisible());
    QCOMPARE(settings->findChild<Button *>("btnCount")->isVisible(), !hidden);

    // going offline closes it
    window.showOffLine();
    QVERIFY(!settings->isVisible());
}

void TestMainWindow::settingsOpensByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
}

// 设置 at the top right is one Tab stop after 消息, and a key opens it.
void TestMainWindow::settingsOpensByKey()
{
    QFETCH(int, key);
    m_service->onCommand("load_login_photo", FakeMakerService::json("[]"));
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *message = window.findChild<QWidget *>("messageWidget");
    QWidget *settingsStop = window.findChild<QWidget *>("settingsWidget");
    // Puts the focus on the stop before the settings. A single Tab from there has to land on the
    // settings, so an extra stop in between would fail the test.
    message->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(message->hasFocus());
    QTest::keyClick(message, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), settingsStop);
    QVERIFY(!window.findChild<SetLogoDlg *>());
    QTest::keyClick(settingsStop, Qt::Key(key));
    auto *settings = window.findChild<SetLogoDlg *>();
    QVERIFY(settings && settings->isVisible());
}

// A Tab stop of the home page draws something a user could press: a ring
// round an empty box points at nothing.
void TestMainWindow::everyTabStopShowsSomething()
{
    m_service->onCommand("load_login_photo", FakeMakerService::json("[]"));
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStringList empty;
    QPointer<QWidget> first;
    // Follows the Tab order for at most 60 presses. It ends sooner when the focus is back at the
    // first stop, does not move, or is lost. The limit keeps a ring that never returns to its
    // start from running for ever.
    for (int press = 0; press < 60; ++press) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from ? from : &window, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == first || now == from)
            break;
        if (!first)
            first = now;
        // Stops that are windows themselves, or belong to another window than the main one, are
        // passed over without being drawn.
        if (now->isWindow() || now->window() != &window)
            continue;
        // only what the widget and its children draw, not the page behind
        QImage drawn(now->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // The flags leave out the window background, so an empty widget leaves the image fully
        // transparent. One pixel with some opacity is enough to count as something to see.
        now->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        bool anything = false;
        for (int y = 0; y < drawn.height() && !anything; ++y) {
            for (int x = 0; x < drawn.width() && !anything; ++x)
                anything = qAlpha(drawn.pixel(x, y)) != 0;
        }
        if (!anything) {
            // Names the empty stop with its chain of parents, each as class and object name,
            // because many of these widgets have no name that would identify them alone.
            QString path = now->objectName();
            for (QWidget *p = now->parentWidget(); p && p != &window; p = p->parentWidget())
                path += QLatin1Char('<') + QString::fromLatin1(p->metaObject()->className()) + QLatin1Char(' ') + p->objectName();
            empty << path;
        }
    }
    // Fails if Tab never gave the focus to anything; the list of empty stops would then be empty
    // for the wrong reason.
    QVERIFY(first);
    QVERIFY2(empty.isEmpty(), qPrintable(empty.join(QStringLiteral(", "))));
}

void TestMainWindow::settingsNewsReachTheWindow()
{
    m_service->onCommand("load_login_photo", FakeMakerService::json("[]"));
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.systemClicked();
    auto *settings = window.findChild<SetLogoDlg *>();
    QVERIFY(settings);

    Fendal::VSetting().setValue("mainLogo", "新标志");
    // The signal carries no text. The window has to read the logo from the settings again, which
    // is why the setting is written before the signal is sent.
    emit settings->brandPage()->mainLogoChanged();
    QCOMPARE(window.logo()->text(), QString("新标志"));

    // a new main background is painted again at once
    QWidget *background = window.findChild<QWidget *>("widget");
    // The picture may look the same before and after, so the test compares the key of the pixmap's
    // contents. A new key means that the background was made again.
    const qint64 before = background->palette().brush(QPalette::Window).texture().cacheKey();
    emit settings->brandPage()->mainBackgroundImageChanged();
    QVERIFY(background->palette().brush(QPalette::Window).texture().cacheKey() != before);

    QSignalSpy signInPictures(&window, &MainWindow::sLoadLogo);
    emit settings->brandPage()->loginLogoChanged();
    emit settings->brandPage()->loginBackgroundImageChanged();
    // A new sign-in logo and a new sign-in background both go out as the one signal sLoadLogo, so
    // two changes give a count of 2.
    QCOMPARE(signInPictures.count(), 2);

    // the back button: the brands may have changed, so the dealers are asked for again
    m_service->clearRequests();
    QTest::mouseClick(settings->findChild<Button *>("btnBack"), Qt::LeftButton);
    QVERIFY(!settings->isVisible());
    // A request with an empty path means that none with this command has arrived yet.
    QTRY_VERIFY(!m_service->lastRequest("load_all_client").path.isEmpty());
}

// Clicks the settings button and returns the window, or null if there is none or it stays hidden,
// so callers check the result. Called twice it should return the same pointer, and the tests
// compare the two to show that the window is kept.
SetLogoDlg *TestMainWindow::openSettings(MainWindow &window)
{
    QTest::mouseClick(window.findChild<QWidget *>("settingsWidget"), Qt::LeftButton);
    auto *settings = window.findChild<SetLogoDlg *>();
    return settings && settings->isVisible() ? settings : nullptr;
}

// 设置 → 其他设置 → a field → Escape. Escape leaves as 返回 does: the page
// is saved once as it hides, the panel goes, and opened again it shows the
// same page.
void TestMainWindow::escapeInOtherSettingsLeavesAsBack()
{
    m_service->onCommand("load_login_photo", FakeMakerService::json("[]"));
    m_service->onCommand("save_other_setting", FakeMakerService::json(R"({"flag":"yes"})"));
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SetLogoDlg *settings = openSettings(window);
    QVERIFY(settings);
    QTest::mouseClick(settings->findChild<Button *>("btnOtherSetting"), Qt::LeftButton);
    OtherSettingDlgEx *other = settings->otherPage();
    QVERIFY(other && other->isVisible());

    auto *link = other->findChild<QLineEdit *>("lnUrl");
    QVERIFY(link);
    QTest::mouseClick(link, Qt::LeftButton);
    QTest::keyClicks(link, "http://x/");
    // Clears the log just before Escape, so that a save counted afterwards can only come from
    // leaving the page.
    m_service->clearRequests();
    QTest::keyClick(link, Qt::Key_Escape);
    QVERIFY(!settings->isVisible());
    // the brands may have changed, as after 返回: the dealers are asked for again
    QTRY_VERIFY(!m_service->lastRequest("load_all_client").path.isEmpty());
    QTRY_COMPARE(m_service->requestCount("save_other_setting"), 1);
    // The first wait ends with the first save. The round trip over the same endpoint then gives a
    // second save time to arrive before the count is checked again.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("setting")));
    QCOMPARE(m_service->requestCount("save_other_setting"), 1);
    bool ok = false;
    const QVariantMap saved = parse(m_service->lastRequest("save_other_setting").formValue("data"), ok).toMap();
    QVERIFY(ok);
    // Compares the end of the address, which allows for text the field held before the typing.
    QVERIFY(saved.value("advertise").toMap().value("url").toString().endsWith("http://x/"));

    QCOMPARE(openSettings(window), settings);
    QCOMPARE(settings->currentPage(), static_cast<QWidget *>(other));
    QVERIFY(other->isVisible());
}

// The settings panel lies over the main window: dragging its title bar moves
// nothing, and it opens again where it was.
void TestMainWindow::settingsPanelStaysInPlace()
{
    m_service->onCommand("load_login_photo", FakeMakerService::json("[]"));
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SetLogoDlg *settings = openSettings(window);
    QVERIFY(settings);
    const QPoint place = settings->pos();
    auto *bar = settings->findChild<TitleBar *>("titleBar");
    QVERIFY(bar && bar->isVisible());
    // Builds the mouse events by hand, so that a drag can be sent in screen coordinates. The local
    // point is worked out anew for each event, and stays right even if the bar has moved in the
    // meantime.
    const auto mouse = [bar](QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                             Qt::MouseButtons buttons) {
        QMouseEvent event(type, bar->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    const QPoint start = bar->mapToGlobal(QPoint(60, bar->height() / 2));
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // In a move event no button changes, so the button is NoButton while the left one is listed as
    // held. Two moves are sent, since a drag may begin at the first and shift the panel at the
    // second.
    mouse(QEvent::MouseMove, start + QPoint(120, 80), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, start + QPoint(200, 150), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start + QPoint(200, 150), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(settings->pos(), place);

    QTest::mouseClick(settings->findChild<Button *>("btnBack"), Qt::LeftButton);
    // Closing and opening again must bring back the same window at the place noted at the start,
    // so nothing of the drag may have been remembered.
    QCOMPARE(openSettings(window), settings);
    QCOMPARE(settings->pos(), place);
}

void TestMainWindow::newDefaultBrandShowsAtOnce()
{
    // 甲, the default, has a text logo and no background; 乙 a picture logo
    // (red) and a background of two halves (blue, green)
    const QByteArray records = R"([
      {"brand":"甲","type":"2","id":"13","file_url":"''","logo_txt":"甲牌","display_state":"0","is_default":"1"},
      {"brand":"甲","type":"3","id":"14","file_url":"''","display_state":"0","is_default":"1"},
      {"brand":"乙","type":"2","id":"22","file_url":"pics/b2.png","logo_txt":"","display_state":"0","is_default":"0"},
      {"brand":"乙","type":"3","id":"23","file_url":"pics/b3.png","display_state":"2","is_default":"0"}
    ])";
    // Turns a picture into PNG bytes in memory, which the service then sends as the body of its
    // reply.
    const auto encoded = [](const QImage &image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    QImage logo(400, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QImage back(20, 10, QImage::Format_RGB32);
    back.fill(Qt::blue);
    QPainter(&back).fillRect(10, 0, 10, 10, Qt::green);
    // The files must come from the service in this run. A copy left in the cache would hide a
    // download that does not work.
    for (const char *url : {"pics/b2.png", "pics/b3.png"})
        QFile::remove(PhotoManager::cachePathForUrl(url));
    m_service->onCommand("load_login_photo", FakeMakerService::json(records));
    // The records give relative addresses such as pics/b2.png, and the window is expected to fetch
    // them below the path of the card endpoint.
    m_service->onPath("/card/pics/b2.png", FakeMakerService::text(encoded(logo)));
    m_service->onPath("/card/pics/b3.png", FakeMakerService::text(encoded(back)));
    m_service->onCommand("update_default_state", FakeMakerService::yes());
    Fendal::VSetting settings;
    // The order of the names sets the rows of the list: 甲 is row 0 and 乙 row 1, the one chosen
    // below.
    settings.setValue("brand", "甲,乙");
    settings.setValue("mainLogo", "甲牌");

    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.refreshBranding();
    QCOMPARE(window.logo()->text(), QString("甲牌"));
    window.systemClicked();
    auto *page = window.findChild<SetLogoDlg *>()->brandPage();
    auto *list = page->findChild<QListView *>("listView_brand");
    auto *brands = qobject_cast<VXBrandModel *>(list->model());
    QVERIFY(brands);
    QSignalSpy fetched(brands, &VXBrandModel::downloadBrandImageFinished);
    // Two pictures have an address, b2.png and b3.png, so two reports are expected. The new
    // default can be shown at once only when both have arrived, hence the longer limit of 20
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), 2, 20000);

    const QModelIndex second = brands->index(1, 0);
    QCOMPARE(second.data().toString(), QString("乙"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    QTest::mouseClick(page->findChild<QPushButton *>("btn_setDefault"), Qt::LeftButton);
    // Looked up without a wait, so the request has to have reached the service by the time the
    // click returns.
    QCOMPARE(m_service->lastRequest("update_default_state").queryValue("brand"), QString("乙"));

    // no new sign-in needed: 乙's logo and background are on show
    const QPixmap shown = window.logo()->pixmap(Qt::ReturnByValue);
    QVERIFY(!shown.isNull());
    // The logo is one plain colour, so its middle pixel is enough to tell 乙's picture from the
    // text of 甲.
    QCOMPARE(QColor(shown.toImage().pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));
    const QImage painted =
            window.findChild<QWidget *>("widget")->palette().brush(QPalette::Window).texture().toImage();
    QCOMPARE(painted.size(), window.size());
    // The record of 乙's background has display state 2, so its two halves stretch over the window
    // and the corners show blue and green, as in backgroundDefaultsToStretch.
    QCOMPARE(QColor(painted.pixel(2, 2)), QColor(Qt::blue));
    QCOMPARE(QColor(painted.pixel(painted.width() - 3, 2)), QColor(Qt::green));
}

void TestMainWindow::accountFormFromTheStoredAccount()
{
    Fendal::VSetting settings;
    settings.setValue("nickname", "北岸家居");
    settings.setValue("telephone", "13800000005");
    settings.setValue("contact_phone", "0571-8888");
    settings.setValue("city", "杭州");
    // With no password in the settings, the one shown in the form can only come from the account
    // status set on the next line.
    settings.remove("password");
    AccountStatus::instance()->setUserPassword("Pw123456");
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.findChild<ClientEditDlg *>());

    window.editCount();
    auto *form = window.findChild<ClientEditDlg *>();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->parentWidget(), static_cast<QWidget *>(&window));
    QCOMPARE(form->mode(), int(ClientEditDlg::OwnAccount));
    QCOMPARE(form->findChild<QLineEdit *>("letName")->text(), QString("北岸家居"));
    QCOMPARE(form->findChild<QLineEdit *>("letPhone")->text(), QString("13800000005"));
    QCOMPARE(form->findChild<QLineEdit *>("letPassword")->text(), QString("Pw123456"));

    // shown again, the same form reads the account afresh
    form->close();
    settings.setValue("nickname", "南山家居");
    window.editCount();
    // The form is created once and kept. Reading the account at each showing is what makes the
    // changed name appear in the old form.
    QCOMPARE(window.findChildren<ClientEditDlg *>().size(), 1);
    QVERIFY(form->isVisible());
    QCOMPARE(form->findChild<QLineEdit *>("letName")->text(), QString("南山家居"));
}

// The account form laid over the window takes the keys in its first field
// as it shows, and Escape takes it away and gives them back to the window,
// each time it is shown.
void TestMainWindow::accountFormLeftByEscape()
{
    MainWindow window(SignInReply);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The first pass creates the form, the second shows the existing one. Taking and giving back
    // the keys has to work in both.
    for (int time = 0; time < 2; ++time) {
        window.editCount();
        auto *form = window.findChild<ClientEditDlg *>();
        QVERIFY(form && form->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), form->findChild<QLineEdit *>("letName"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(window.isVisible());
        // The focus may be nowhere or anywhere outside the form. A focus left on a hidden field
        // would swallow the keys meant for the window.
        QTRY_VERIFY(!QApplication::focusWidget() || !form->isAncestorOf(QApplication::focusWidget()));
    }
}

void TestMainWindow::musicAtStart_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("playing");
    QTest::newRow("missing means on") << QVariant() << true;
    QTest::newRow("on") << QVariant(true) << true;
    QTest::newRow("off") << QVariant(false) << false;
}

void TestMainWindow::musicAtStart()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, playing);
    Fendal::VSetting settings;
    settings.setValue("folder_name", "acme");
    if (stored.isValid())
        settings.setValue("isPlayWhenRun", stored);
    QDir folder(MusicDlg::musicFolder());
    QVERIFY(folder.mkpath("."));
    // Written in the order b, a, so that starting with a.mp3 shows the tracks are sorted by name
    // and not taken as they were created. The content is no music, which does not matter to the
    // fake player.
    for (const char *name : {"b.mp3", "a.mp3"}) {
        QFile track(folder.filePath(name));
        QVERIFY(track.open(QIODevice::WriteOnly));
        track.write("ID3");
    }
    // The records are shared by all windows of this run, so those of earlier tests have to go
    // before this window makes its own player.
    m_players.made.clear();
    m_players.played.clear();

    MainWindow window(SignInReply);
    auto *music = window.findChild<MusicDlg *>();
    QVERIFY(music);
    QCOMPARE(music->parentWidget(), static_cast<QWidget *>(&window));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Music at the start plays in the background: the music window exists, but must not open by
    // itself.
    QVERIFY(!music->isVisible());
    if (playing) {
        QCOMPARE(m_players.played, QList<QUrl>({QUrl::fromLocalFile(folder.filePath("a.mp3"))}));
        QCOMPARE(m_players.last()->state(), MusicPlayer::PlayingState);
    } else {
        QVERIFY(m_players.played.isEmpty());
    }

    // the switch: off stops the player, on starts again from the first track
    auto *button = window.findChild<QCheckBox *>("btnMusic");
    QCOMPARE(button->isChecked(), playing);
    QStyleOptionButton option;
    option.initFrom(button);
    const QPoint hit = button->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, button).center();
    // In the row where the music is off, a first click turns it on. From here both cases are the
    // same, with the player running, and the click after this block turns it off.
    if (!playing) {
        QTest::mouseClick(button, Qt::LeftButton, {}, hit);
        QCOMPARE(m_players.played, QList<QUrl>({QUrl::fromLocalFile(folder.filePath("a.mp3"))}));
        QCOMPARE(settings.value("isPlayWhenRun").toBool(), true);
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, hit);
    // Checks that a player exists before its state is read on the next line.
    QVERIFY(m_players.last());
    QCOMPARE(m_players.last()->state(), MusicPlayer::StoppedState);
    QCOMPARE(settings.value("isPlayWhenRun").toBool(), false);
    QVERIFY(!music->isVisible());
}

// Supplies the main function that runs the class. The generated file included after it is needed
// because the classes with Q_OBJECT are declared in this source file and not in a header.
VOMIX_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
