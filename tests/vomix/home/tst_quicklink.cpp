/*
 * Runs the home page without the main window, against a fake HTTP service, and checks which tiles
 * show, how they light up, which module pages they put in the work area and what is reported to
 * the server. Most tests set the edition, account or replies first, then build a QuickLinkWgt and
 * open modules by clicking a tile or calling a load method directly. Edition flags, account
 * status, settings, network instances and the current tile outlive a page and are shared, so
 * init() restores the common ones. It also gives each run its own uid, by which counts() picks out
 * the usage counts that belong to it.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "albumcovermodel.h"
#include "albumcoverview.h"
#include "albumcoverwidget.h"
#include "button.h"
#include "clientmanagewidget.h"
#include "dialoganswerer.h"
#include "dwwidget.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "mainorder.h"
#include "ordercartmainwgt.h"
#include "ordermainwindow.h"
#include "orderplacemainwgt.h"
#include "quicklinkcellwgt.h"
#include "quicklinkwgt.h"
#include "screenchecks.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The home page of module tiles: which tiles an edition and an account get,
// how tiles light up, what a module opening reports to the server.
class TestQuickLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void designWindowIsMadeOnce();
    void pageGoingEndsTheDesignersMessageFirst();
    void tilesByEditionAndAccount_data();
    void tilesByEditionAndAccount();
    void hideModule_data();
    void hideModule();
    void setHideRunsShowroomCheck_data();
    void setHideRunsShowroomCheck();

    void tileClickSendsModuleStatistics();
    void statisticsPerSlot_data();
    void statisticsPerSlot();
    void forumEditionCaseTile();

    void clickedTileStaysLit();
    void tileOpensByKey_data();
    void tileOpensByKey();
    void callFromMainWindowMakesTileCurrent();
    void captionsStandOutFromTheColumn();
    void backAndTvHideThePage();
    void gridNeedsAProduct_data();
    void gridNeedsAProduct();
    void albumPageMadeOnceInTheWorkArea_data();
    void albumPageMadeOnceInTheWorkArea();
    void dealerPageMadeOnceAndRebuilt();
    void orderTileOpensTheOrderCentre();
    void orderGroupListMadeOnceAndReloaded();
    void firmEditionOpensTheFactoryGroups();

private:
    QuickLinkCellWgt *tile(QuickLinkWgt &page, const char *name) const;
    void setEdition(bool quenmara, bool tobrin, bool nostrel);
    QList<FakeMakerService::Request> counts() const;

    FakeMakerService *m_service = nullptr;
    // Each test counts as a user of its own: a count the test before it sent
    // may still arrive after the requests were cleared.
    int m_user = 7;
};

void TestQuickLink::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Each endpoint gets a path of its own, which lets a test tell from a request's path which
    // endpoint the page used, such as /friend/index.php for the showroom check or /order.php for
    // the order groups.
    VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
    VNetwork::getInstance("friend-dolmu")->setServerUrl(m_service->url("/friend/index.php?"));
    VNetwork::getInstance("consumerorder")->setServerUrl(m_service->url("/consumer.php?"));
    VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
    // the user page loads its groups and users when it opens
    VNetwork::getInstance("user")->setServerUrl(m_service->url("/user/"));
    VNetwork::setCommandTimeout(10000);
    VSetting settings;
    // These values are expected back later: the session id as the PHPSESSID cookie, and id 31 as a
    // query value of the showroom check.
    settings.setValue("session_id", "sess-home");
    settings.setValue("uid", "7");
    settings.setValue("id", "31");
    VNetwork::getInstance("app-dolmu"); // picks up the session
    VDataBase::getInstance()->setName("home");
}

// Qt Test runs this before each data row as well as before each plain test, so rows of one table
// do not share replies, requests or a uid either.
void TestQuickLink::init()
{
    // The counter goes up before it is stored, so the first run counts as user 8. The stored
    // setting and m_user have to stay equal, as counts() filters by m_user.
    VSetting().setValue("uid", QString::number(++m_user));
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("moduleStatistics", FakeMakerService::yes());
    m_service->onPath("/user/", FakeMakerService::json("{\"msg\":\"yes\",\"data\":[]}"));
    setEdition(false, false, false);
    AccountStatus *account = AccountStatus::instance();
    // Type 0 with both permissions is the baseline account, the one in the "standard" row of the
    // tile table. Tests that need another account change these fields after init() and before they
    // build the page.
    account->m_userType = 0;
    account->m_hasPermission1 = true;
    account->m_pricePermission = true;
}

// Returns this run's usage counts in the order the service logged them. A late count from the
// previous test carries that test's uid and drops out, as do requests of other commands, such as a
// page loading its lists.
QList<FakeMakerService::Request> TestQuickLink::counts() const
{
    QList<FakeMakerService::Request> own;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "moduleStatistics" && request.queryValue("uid") == QString::number(m_user))
            own << request;
    }
    return own;
}

// Looks a tile up by object name. An unknown name aborts the whole run through qFatal instead of
// returning null, so callers use the result without checking it.
QuickLinkCellWgt *TestQuickLink::tile(QuickLinkWgt &page, const char *name) const
{
    auto *found = page.findChild<QuickLinkCellWgt *>(QLatin1String(name));
    if (!found)
        qFatal("no tile %s", name);
    return found;
}

// Sets the three flags together, so turning one on also turns off whatever an earlier call had
// set. Pages already built are not touched here; tests call it before they make theirs.
void TestQuickLink::setEdition(bool quenmara, bool tobrin, bool nostrel)
{
    EditionConfig *edition = EditionConfig::instance();
    edition->setFlag(EditionConfig::Quenmara, quenmara);
    edition->setFlag(EditionConfig::Tobrin, tobrin);
    edition->setFlag(EditionConfig::Nostrel, nostrel);
}

void TestQuickLink::tilesByEditionAndAccount_data()
{
    QTest::addColumn<bool>("quenmara");
    QTest::addColumn<bool>("tobrin");
    QTest::addColumn<bool>("nostrel");
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("permission1");
    QTest::addColumn<bool>("prices");
    QTest::addColumn<QStringList>("shown");

    const QString back = "widget_back", pro = "widget_pro", album = "widget_album", order = "widget_order",
                  cases = "widget_case", cloud = "widget_cloud", tv = "widget_tv", client = "widget_client",
                  company = "widget_company", users = "widget_userControl";
    // The row to compare the others with: neither the cloud tile nor the user tile is shown. The
    // columns before the list are the three edition flags, the account type and the two
    // permissions.
    QTest::newRow("standard") << false << false << false << 0 << true << true
                              << QStringList { back, pro, album, order, cases, tv, client, company };
    // Nostrel differs from the standard row by the tv tile alone.
    QTest::newRow("no showroom edition") << false << false << true << 0 << true << true
                                         << QStringList { back, pro, album, order, cases, client, company };
    // Quenmara trades the album tile for the cloud tile; the rest is as in the standard row.
    QTest::newRow("cloud edition") << true << false << false << 0 << true << true
                                   << QStringList { back, pro, order, cases, cloud, tv, client, company };
    // Tobrin trades the dealer tile widget_client for widget_userControl. An account of type 0
    // gets the user tile even though permission 1 is off in this row.
    QTest::newRow("firm edition, factory") << false << true << false << 0 << false << true
                                           << QStringList { back, pro, album, order, cases, tv, company, users };
    QTest::newRow("firm edition, dealer with permission 1")
        << false << true << false << 1 << true << true
        << QStringList { back, pro, album, order, cases, tv, company, users };
    // For account type 1 permission 1 decides: the row above has it and shows the user tile, this
    // one lacks it and does not.
    QTest::newRow("firm edition, dealer without permission 1")
        << false << true << false << 1 << false << true
        << QStringList { back, pro, album, order, cases, tv, company };
    // Without the price permission the order tile goes, while the user tile stays.
    QTest::newRow("firm edition, no price permission")
        << false << true << false << 0 << true << false
        << QStringList { back, pro, album, cases, tv, company, users };
    // The price permission is off here too, yet the order tile remains because Tobrin is off.
    // Together with the row above this pins the rule to that edition.
    QTest::newRow("price permission matters only in the firm edition")
        << false << false << false << 1 << false << false
        << QStringList { back, pro, album, order, cases, tv, client, company };
}

void TestQuickLink::tilesByEditionAndAccount()
{
    QFETCH(bool, quenmara);
    QFETCH(bool, tobrin);
    QFETCH(bool, nostrel);
    QFETCH(int, userType);
    QFETCH(bool, permission1);
    QFETCH(bool, prices);
    QFETCH(QStringList, shown);

    setEdition(quenmara, tobrin, nostrel);
    AccountStatus *account = AccountStatus::instance();
    account->m_userType = userType;
    account->m_hasPermission1 = permission1;
    account->m_pricePermission = prices;

    // Built after the flags and the account are set, and with no later call to refresh it: the
    // tiles are read as the constructor left them.
    QuickLinkWgt page(nullptr);
    QStringList visible;
    for (QuickLinkCellWgt *cell : page.findChildren<QuickLinkCellWgt *>()) {
        // The page is not shown, so isVisible() would be false for each tile. isHidden() tells
        // whether a tile was hidden explicitly, which is what the page decides.
        if (!cell->isHidden())
            visible << cell->objectName();
    }
    // findChildren gives the tiles in the order of the widget tree, the table in an order of its
    // own, so both are sorted before they are compared.
    visible.sort();
    shown.sort();
    QCOMPARE(visible, shown);
    // Building the page sends nothing to the server; the showroom check starts with setHide().
    QCOMPARE(m_service->requestCount(), 0);
}

void TestQuickLink::hideModule_data()
{
    QTest::addColumn<int>("moduleId");
    QTest::addColumn<QString>("hidden");
    QTest::newRow("product") << 1 << "widget_pro";
    QTest::newRow("album") << 2 << "widget_album";
    QTest::newRow("case") << 4 << "widget_case";
    QTest::newRow("dealer") << 6 << "widget_client";
    QTest::newRow("order") << 8 << "widget_order";
    QTest::newRow("company") << 12 << "widget_company";
    // An empty name means that no tile may change. Id 3 has no tile to hide and 99 stands for an
    // id the page does not know.
    QTest::newRow("grid has no tile") << 3 << "";
    QTest::newRow("unknown") << 99 << "";
}

void TestQuickLink::hideModule()
{
    QFETCH(int, moduleId);
    QFETCH(QString, hidden);
    QuickLinkWgt page(nullptr);
    QStringList before;
    for (QuickLinkCellWgt *cell : page.findChildren<QuickLinkCellWgt *>()) {
        if (!cell->isHidden())
            before << cell->objectName();
    }
    // The tiles shown are listed before and after this call. Both lists come from the same
    // findChildren walk, so they are compared without sorting, and a second tile hidden by mistake
    // would show up as well.
    page.hideModule(moduleId);
    QStringList after;
    for (QuickLinkCellWgt *cell : page.findChildren<QuickLinkCellWgt *>()) {
        if (!cell->isHidden())
            after << cell->objectName();
    }
    QStringList expected = before;
    expected.removeAll(hidden);
    QCOMPARE(after, expected);
}

void TestQuickLink::setHideRunsShowroomCheck_data()
{
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<bool>("tvShown");
    QTest::addColumn<bool>("dealerShown");
    // Of the replies in this table only "1" leaves the tv tile shown. "0", text that is no number,
    // a dropped connection and a timeout all hide it, and the page still reports that the check is
    // done.
    QTest::newRow("showroom on") << false << QByteArray("1") << false << true << true;
    QTest::newRow("showroom off") << false << QByteArray("0") << false << false << true;
    QTest::newRow("not a number") << false << QByteArray("error") << false << false << true;
    QTest::newRow("failed request") << false << QByteArray() << true << false << true;
    // The text "hang" is a mark for the test body, which turns it into a reply that does not come
    // and shortens the command timeout.
    QTest::newRow("no answer in time") << false << QByteArray("hang") << false << false << true;
    // With the showroom on, the hide flag takes away the dealer tile and leaves the tv tile alone.
    QTest::newRow("hide flag hides the dealers") << true << QByteArray("1") << false << true << false;
}

void TestQuickLink::setHideRunsShowroomCheck()
{
    QFETCH(bool, hide);
    QFETCH(QByteArray, reply);
    QFETCH(bool, dropped);
    QFETCH(bool, tvShown);
    QFETCH(bool, dealerShown);
    FakeMakerService::Reply answer = FakeMakerService::text(reply);
    if (dropped)
        answer.action = FakeMakerService::Reply::Drop;
    const bool hang = reply == "hang";
    if (hang) {
        answer.action = FakeMakerService::Reply::Hang;
        // The hang row ends by running into the timeout, so 300 ms keeps it short.
        VNetwork::setCommandTimeout(300);
    }
    // an answer is kept back until the page has been built; a dropped
    // connection is asked again and answered at once
    answer.held = !hang && !dropped;
    m_service->onCommand("get_client_virtual_display", answer);

    QuickLinkWgt page(nullptr);
    // The spy is attached before setHide() starts the check, so a signal sent early could not be
    // missed; the count of 0 below relies on that.
    QSignalSpy checked(&page, &QuickLinkWgt::showroomChecked);
    page.setHide(hide);
    // Put back as soon as setHide() has returned and before the first check, because a failed
    // check leaves the function at once and later tests would inherit the 300 ms.
    VNetwork::setCommandTimeout(10000);
    // The page is built without waiting for the server: a page that waited
    // would have had its answer (or given up) before it returned.
    QCOMPARE(checked.count(), 0);
    QCOMPARE(page.hideFlag(), hide);
    // Only a held answer needs releasing. Once the request has arrived, the first held reply is
    // let go; the hanging and dropped rows go straight to the wait and finish through the timeout
    // or the failure.
    if (answer.held) {
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(m_service->releaseAt(0));
    }
    QVERIFY(checked.wait(10000));
    QCOMPARE(checked.count(), 1);
    // The signal's argument and the tile must agree, as a listener is told the same result that
    // the page applies to itself.
    QCOMPARE(checked.at(0).at(0).toBool(), tvShown);
    QCOMPARE(!tile(page, "widget_tv")->isHidden(), tvShown);
    QCOMPARE(!tile(page, "widget_client")->isHidden(), dealerShown);
    // A dropped connection is tried again by the network layer.
    if (!dropped)
        QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/friend/index.php"));
    QCOMPARE(request.command(), QString("get_client_virtual_display"));
    QCOMPARE(request.queryValue("id"), QString("31"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-home"));
}

void TestQuickLink::tileClickSendsModuleStatistics()
{
    QuickLinkWgt page(nullptr);
    page.show();
    QuickLinkCellWgt *product = tile(page, "widget_pro");
    QTest::mouseClick(product, Qt::LeftButton);
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QString("/app/index.php"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-home"));
    // The parameters are compared as an ordered list, so one added, left out or moved fails the
    // test. The uid is the one init() stored for this run, and the Chinese name matches because
    // the query is read fully decoded.
    const QList<QPair<QString, QString>> expected = {
        { "cmd", "moduleStatistics" }, { "uid", QString::number(m_user) }, { "os", "pc" },
        { "is_phone", "0" }, { "name", "产品" },
    };
    QList<QPair<QString, QString>> items = request.query.queryItems(QUrl::FullyDecoded);
    items.removeAll(qMakePair(QString(), QString())); // the "?&" between address and command
    QCOMPARE(items, expected);
}

void TestQuickLink::statisticsPerSlot_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("name");
    QTest::newRow("product") << QByteArray("loadPro") << "产品";
    QTest::newRow("album") << QByteArray("loadAlbum") << "画册";
    QTest::newRow("order centre") << QByteArray("loadNewOrder") << "下单";
    // Dealers and users are counted under the same name, so loadClient and loadUserControl cannot
    // be told apart by it on the server.
    QTest::newRow("dealers") << QByteArray("loadClient") << "管理经销商";
    QTest::newRow("cases") << QByteArray("loadCase") << "共享相册";
    QTest::newRow("company") << QByteArray("loadCompany") << "企业介绍";
    QTest::newRow("users") << QByteArray("loadUserControl") << "管理经销商";
    // From here on the name is empty, which means that opening the module must send no usage
    // count.
    QTest::newRow("order groups") << QByteArray("loadOrder") << "";
    QTest::newRow("cloud") << QByteArray("loadCloud") << "";
    QTest::newRow("forum") << QByteArray("loadForum") << "";
    QTest::newRow("new company") << QByteArray("loadNewcompany") << "";
    QTest::newRow("door designer") << QByteArray("loadDesignWindow") << "";
    QTest::newRow("tv") << QByteArray("loadTV") << "";
}

// Each counting opening sends exactly one request; a marker request sent
// afterwards shows that a non-counting one sent nothing.
void TestQuickLink::statisticsPerSlot()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, name);
    QuickLinkWgt page(nullptr);
    bool result = false;
    // The slot is called by its name, so renaming it or changing its bool return type fails here
    // at run time, not when compiling. loadNewOrder takes a bool elsewhere; called without
    // arguments like this, it needs a default for it.
    QVERIFY(QMetaObject::invokeMethod(&page, slot.constData(), Q_RETURN_ARG(bool, result)));
    QVERIFY(result);
    // the order-group list loads its groups: here before the marker goes
    if (slot == "loadOrder")
        QTRY_COMPARE(m_service->requestCount("load_order_group"), 1);
    // and the user page its groups and users
    const auto userLoads = [this] {
        // The user page's requests are recognised by their path, since they go to the /user/
        // endpoint. Two are expected, and waiting for both keeps them from arriving in the middle
        // of the checks below.
        int count = 0;
        for (const FakeMakerService::Request &request : m_service->requests())
            count += request.path.startsWith(QLatin1String("/user/")) ? 1 : 0;
        return count;
    };
    if (slot == "loadUserControl")
        QTRY_COMPARE(userLoads(), 2);
    page.countModuleUsing("marker");
    // the marker has arrived: so has every count sent before it; a page
    // that loads its own lists adds requests of other commands
    QTRY_VERIFY(!counts().isEmpty() && counts().last().queryValue("name") == QString("marker"));
    const QList<FakeMakerService::Request> requests = counts();
    // A module that counts gives two entries, its own and the marker, and the others give the
    // marker alone. For "loadPro" the list is 产品 and then marker; for "loadTV" it is just marker.
    QCOMPARE(requests.size(), name.isEmpty() ? 1 : 2);
    if (!name.isEmpty())
        QCOMPARE(requests.first().queryValue("name"), name);
    QCOMPARE(requests.last().queryValue("name"), QString("marker"));
    if (slot == "loadOrder") {
        QStringList others;
        // Apart from usage counts the order group list may ask for one thing, its groups, and just
        // once. Any further command would lengthen this list and fail the comparison.
        for (const FakeMakerService::Request &request : m_service->requests()) {
            if (request.command() != "moduleStatistics")
                others << request.command();
        }
        QCOMPARE(others, QStringList{"load_order_group"});
        QCOMPARE(m_service->lastRequest("load_order_group").queryValue("cid"), QString("0"));
    }
}

void TestQuickLink::forumEditionCaseTile()
{
    // The Quenmara flag has to be on before the page is made: in this edition the same widget_case
    // tile is captioned 共享交流 and leads to the forum.
    setEdition(true, false, false);
    QuickLinkWgt page(nullptr);
    page.show();
    QuickLinkCellWgt *cases = tile(page, "widget_case");
    QCOMPARE(cases->captionLabel()->text(), QString("共享交流"));
    QTest::mouseClick(cases, Qt::LeftButton);
    QCOMPARE(QuickLinkCellWgt::currentTile(), cases);
    // The forum is not counted, unlike the case gallery.
    page.countModuleUsing("marker");
    QVERIFY(m_service->waitForRequests(1));
    QCOMPARE(m_service->requestCount(), 1);
}

void TestQuickLink::clickedTileStaysLit()
{
    QuickLinkWgt page(nullptr);
    page.show();
    QuickLinkCellWgt *album = tile(page, "widget_album");
    QuickLinkCellWgt *company = tile(page, "widget_company");
    // The two looks a tile can have, as exact style strings. Other tests compare against the same
    // text, so a change of colour has to be made in each of them.
    const QString lit = "background-color: rgb(38, 36, 37); color: white;";
    const QString normal = "background-color: rgb(49, 47, 48); color: rgb(160, 154, 154);";
    QCOMPARE(album->styleSheet(), normal);

    QTest::mouseClick(album, Qt::LeftButton);
    QCOMPARE(QuickLinkCellWgt::currentTile(), album);
    QCOMPARE(album->styleSheet(), lit);
    // The pictures are compared by their pixels as images, since two separately loaded pixmaps are
    // different objects even when they look the same.
    QCOMPARE(album->pictureLabel()->pixmap()->toImage(), QPixmap(":/images/home_album_light.png").toImage());

    // Hovering the current tile changes nothing; another tile lights up and goes back.
    QEvent leave(QEvent::Leave);
    // Enter and leave events are sent straight to the tiles, so the result does not depend on
    // where the real mouse pointer is.
    QApplication::sendEvent(album, &leave);
    QCOMPARE(album->styleSheet(), lit);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(company, &enter);
    QCOMPARE(company->styleSheet(), lit);
    QApplication::sendEvent(company, &leave);
    QCOMPARE(company->styleSheet(), normal);
    QCOMPARE(album->styleSheet(), lit);

    // Clicking another tile moves the current tile and puts the first one back.
    QTest::mouseClick(company, Qt::LeftButton);
    QCOMPARE(QuickLinkCellWgt::currentTile(), company);
    QCOMPARE(album->styleSheet(), normal);
    QCOMPARE(company->styleSheet(), lit);
}

void TestQuickLink::tileOpensByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::newRow("Space") << int(Qt::Key_Space) << false;
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    // The keypad's Enter arrives with the keypad modifier set, so a handler that accepts a key
    // only without modifiers would fail this row.
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
}

// The column is reached by Tab, and a key opens the tile holding it as a
// click does.
void TestQuickLink::tileOpensByKey()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QuickLinkWgt page(nullptr);
    page.show();
    // Keyboard focus is given to widgets of the active window, so the focus checks would be
    // unreliable before this.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QuickLinkCellWgt *album = tile(page, "widget_album");
    QuickLinkCellWgt *company = tile(page, "widget_company");
    album->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(album->hasFocus());
    QTest::keyClick(album, Qt::Key_Tab);
    // Tab may lead to any other tile: the test asks that focus lands on a tile and leaves the
    // album, without fixing the order.
    QTRY_VERIFY(qobject_cast<QuickLinkCellWgt *>(QApplication::focusWidget()));
    QVERIFY(QApplication::focusWidget() != album);

    // Focus is set directly so that the key part does not depend on the tab order above.
    company->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(company->hasFocus());
    QSignalSpy opened(company, &QuickLinkCellWgt::sClicked);
    const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyPress(company, Qt::Key(key), modifiers);
    QTest::keyRelease(company, Qt::Key(key), modifiers);
    // Press and release are sent separately, and together they must open the tile once. Reacting
    // to both would give 2.
    QCOMPARE(opened.count(), 1);
    QCOMPARE(QuickLinkCellWgt::currentTile(), company);
    QCOMPARE(company->styleSheet(), QString("background-color: rgb(38, 36, 37); color: white;"));
}

// The caption of a tile not chosen is dimmer than a chosen one's, yet
// reads on the dark column; a chosen one's reads too.
void TestQuickLink::captionsStandOutFromTheColumn()
{
    // One pass with a tile that is not chosen and one with a chosen tile. The column and its
    // children are built anew each time and go at the end of the pass, so no style carries over.
    for (const bool normal : { true, false }) {
        QWidget column;
        // The same background as an unchosen tile has, which makes the dim caption the harder of
        // the two cases.
        column.setStyleSheet("background-color: rgb(49, 47, 48);");
        auto *layout = new QVBoxLayout(&column);
        auto *tile = new QuickLinkCellWgt(&column);
        auto *picture = new QLabel(tile);
        auto *caption = new QLabel("画册", tile);
        caption->setAlignment(Qt::AlignCenter);
        auto *inTile = new QVBoxLayout(tile);
        inTile->addWidget(picture);
        inTile->addWidget(caption);
        layout->addWidget(tile);
        tile->bind(2, picture, caption);
        tile->setType(2, normal);
        column.resize(120, 120);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        // The result lists the texts that cannot be read. An empty list passes; otherwise the
        // entries become the failure message, one to a line.
        const QStringList faults = VomixTest::ScreenChecks::unreadableTexts(&column);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
}

void TestQuickLink::callFromMainWindowMakesTileCurrent()
{
    QuickLinkWgt page(nullptr);
    // The current tile is static and may still be set from an earlier test. Clearing it shows that
    // loadCase() itself makes the tile current, with no click involved.
    QuickLinkCellWgt::setCurrentTile(nullptr);
    QVERIFY(page.loadCase());
    QuickLinkCellWgt *cases = tile(page, "widget_case");
    QCOMPARE(QuickLinkCellWgt::currentTile(), cases);
    QCOMPARE(cases->styleSheet(), QString("background-color: rgb(38, 36, 37); color: white;"));

    QVERIFY(page.loadClient());
    QCOMPARE(QuickLinkCellWgt::currentTile(), tile(page, "widget_client"));
    // Making another tile current must also put the old one back to its normal look, or two tiles
    // would be lit at once.
    QCOMPARE(cases->styleSheet(), QString("background-color: rgb(49, 47, 48); color: rgb(160, 154, 154);"));

    // The designers have no tile: a call from outside leaves no tile current.
    QVERIFY(page.loadDesignWindow());
    QCOMPARE(QuickLinkCellWgt::currentTile(), static_cast<QuickLinkCellWgt *>(nullptr));
}

void TestQuickLink::backAndTvHideThePage()
{
    QuickLinkWgt page(nullptr);
    QSignalSpy back(&page, &QuickLinkWgt::sback);
    QSignalSpy tv(&page, &QuickLinkWgt::tvClicked);
    page.show();
    QTest::mouseClick(tile(page, "widget_back"), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    QVERIFY(page.isHidden());

    // The back tile has hidden the page, so it is shown again before the tv tile is clicked.
    page.show();
    QTest::mouseClick(tile(page, "widget_tv"), Qt::LeftButton);
    QCOMPARE(tv.count(), 1);
    // Still 1: the tv tile hides the page as well, but must not report it as going back.
    QCOMPARE(back.count(), 1);
    QVERIFY(page.isHidden());
}

void TestQuickLink::gridNeedsAProduct_data()
{
    QTest::addColumn<QStringList>("productIds");
    QTest::addColumn<QString>("gridBack");
    QTest::addColumn<QString>("startId");
    // The columns are the ids in the library, the configured product and the id to start with. An
    // empty start id means that there is nothing to open.
    QTest::newRow("empty library") << QStringList() << "" << "";
    QTest::newRow("configured product missing, library empty") << QStringList() << "12" << "";
    QTest::newRow("first product") << QStringList { "5", "9" } << "" << "5";
    QTest::newRow("configured product missing, first taken") << QStringList { "5" } << "12" << "5";
    // Product 5 comes first in the table, yet 12 is chosen, because a configured product that
    // exists goes before the first one.
    QTest::newRow("configured product present") << QStringList { "5", "12" } << "12" << "12";
    // Taken as a plain value, the text matches no product, so the choice falls back to product 5
    // as in the missing-product row.
    QTest::newRow("configured id is a value, not SQL") << QStringList { "5" } << "0 or 1=1" << "5";
}

void TestQuickLink::gridNeedsAProduct()
{
    QFETCH(QStringList, productIds);
    QFETCH(QString, gridBack);
    QFETCH(QString, startId);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("CREATE TABLE IF NOT EXISTS product(id int primary key, name varchar(40))"));
    // The table stays in the database from row to row, so it is emptied before the row's own
    // products go in.
    QVERIFY(query.exec("DELETE FROM product"));
    for (const QString &id : productIds)
        QVERIFY(query.exec("INSERT INTO product(id, name) VALUES(" + id + ", 'p')"));
    EditionConfig::instance()->m_gridBack = gridBack;

    QuickLinkWgt page(nullptr);
    QCOMPARE(page.gridProductId(), startId);
    // loadGrid() must succeed exactly when there is a start product, so its result is tied to the
    // expected id: false for "", true for "5" or "12".
    QCOMPARE(page.loadGrid(), !startId.isEmpty());
    // init() does not reset this field, so it is cleared here for the tests that follow.
    EditionConfig::instance()->m_gridBack.clear();
}

// The album cover page joins the work area once; every visit reloads its
// covers and dealers. Dealers and offline factories get the read-only list.
void TestQuickLink::albumPageMadeOnceInTheWorkArea_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("noNetwork");
    QTest::addColumn<bool>("readOnly");
    // The list can be edited in this row alone, that is for account type 0 with a network.
    QTest::newRow("factory") << 0 << false << false;
    QTest::newRow("factory without network") << 0 << true << true;
    QTest::newRow("dealer") << 1 << false << true;
}

void TestQuickLink::albumPageMadeOnceInTheWorkArea()
{
    QFETCH(int, userType);
    QFETCH(bool, noNetwork);
    QFETCH(bool, readOnly);
    VNetwork::getInstance("album")->setServerUrl(m_service->url("/album/index.php?"));
    VSetting settings;
    // The account type and the network state are changed in the settings; AccountStatus keeps the
    // type 0 it got from init(). Both are put back at the end, because init() leaves these two
    // settings alone.
    settings.setValue("user_type", userType);
    settings.setValue("no_network", noNetwork);
    m_service->onCommand("album_client", FakeMakerService::json(R"([{"uid":"8","uname":"宁波"}])"));
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(R"([{"id":"501","name":"新品画册","uid":"0","thumb_url":"",)"
                                                R"("file_url":"","mark":""}])"));
    QuickLinkWgt page(nullptr);
    page.resize(1600, 900);
    page.show();
    QTest::mouseClick(tile(page, "widget_album"), Qt::LeftButton);
    AlbumCoverWidget *albums = page.albumPage();
    QVERIFY(albums);
    QVERIFY(page.isAncestorOf(albums));
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), albums);
    QVERIFY(albums->isVisible());
    QCOMPARE(albums->isReadOnly(), readOnly);
    // Read right after the click without waiting, so the covers have to be loaded by the time the
    // click returns. A read-only page gets no cover here and, as the next check shows, sends no
    // request for any.
    QCOMPARE(albums->view()->coverModel()->rowCount() > 0, !readOnly);
    QCOMPARE(m_service->requestCount("load_album_cover"), readOnly ? 0 : 1);

    // Another module takes the work area in between, so the album page has to come back from
    // behind it. The count of 1 below shows that the two pages replace each other and do not pile
    // up.
    QVERIFY(page.loadPro());
    QVERIFY(page.loadAlbum());
    QCOMPARE(page.albumPage(), albums);
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QVERIFY(albums->isVisible());
    QCOMPARE(m_service->requestCount("load_album_cover"), readOnly ? 0 : 2);
    // every visit, the first one included, loads the factory's dealer box
    // once; offline nothing is asked for it
    QCOMPARE(m_service->requestCount("album_client"), userType == 0 && !noNetwork ? 2 : 0);
    // A factory's box holds one fixed entry plus the dealers loaded: 1 + 1 = 2 with the reply
    // above, and 1 without a network. A dealer's box stays empty. A visit that appended to the old
    // entries would give more than 2.
    QCOMPARE(albums->dealerBox()->count(), userType == 0 ? (noNetwork ? 1 : 2) : 0);
    // Three openings are counted: the album tile, loadPro() and loadAlbum(). The counts arrive on
    // their own time, so the number is polled for.
    QTRY_COMPARE(counts().size(), 3);
    settings.setValue("user_type", 0);
    settings.setValue("no_network", false);
}

// The dealer window joins the work area once and starts from "所有品牌" on
// every visit; its call for the brand settings leaves through the home page.
void TestQuickLink::dealerPageMadeOnceAndRebuilt()
{
    // The brand setting is a comma-separated list, and each brand gets a button after the fixed
    // 所有品牌. Two brands make 3 buttons, with 北岸 at index 1; the single brand set later makes 2.
    VSetting().setValue("brand", "北岸,南山");
    QuickLinkWgt page(nullptr);
    page.show();
    QSignalSpy settings(&page, &QuickLinkWgt::sShowSystemUi);
    QTest::mouseClick(tile(page, "widget_client"), Qt::LeftButton);
    ClientManageWidget *dealers = page.clientPage();
    QVERIFY(dealers);
    QVERIFY(page.isAncestorOf(dealers));
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), dealers);
    QVERIFY(dealers->isVisible());
    const QList<Button *> first = dealers->brandButtons();
    QCOMPARE(first.size(), 3);
    QCOMPARE(first.at(1)->text(), QString("北岸"));

    VSetting().setValue("brand", "北岸");
    // The second visit must keep the window but build its buttons from the changed setting.
    // Buttons added to the old ones would make more than 2.
    QVERIFY(page.loadClient());
    QCOMPARE(page.clientPage(), dealers);
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QCOMPARE(dealers->brandButtons().size(), 2);
    QCOMPARE(dealers->brandButtons().first()->text(), QString("所有品牌"));

    // The dealer window does not open the brand settings itself: its button must make the home
    // page emit sShowSystemUi, once per click.
    QTest::mouseClick(dealers->findChild<Button *>("btnAddBrand"), Qt::LeftButton);
    QCOMPARE(settings.count(), 1);
}

void TestQuickLink::orderTileOpensTheOrderCentre()
{
    QuickLinkWgt page(nullptr);
    page.resize(1600, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(tile(page, "widget_order"), Qt::LeftButton);
    OrderMainWindow *centre = page.orderWindow();
    QVERIFY(centre);
    QVERIFY(page.isAncestorOf(centre));
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), centre);
    QVERIFY(centre->isVisible());
    QCOMPARE(centre->stackedWidget()->currentWidget(), centre->cartPage());
    QCOMPARE(centre->breadcrumbLeaf()->text(), QString("购物车"));
    // Looks a widget up by name and uses it without a check, so each name in the list below has to
    // exist in the order window. isVisible() is right here because the page is on screen.
    auto shown = [centre](const char *name) { return centre->findChild<QWidget *>(QLatin1String(name))->isVisible(); };
    QVERIFY(centre->findChild<QPushButton *>("btnCart")->isChecked());
    // These controls must stay out of sight while the cart page is in front. The name serves as
    // the failure message and so tells which one was showing.
    for (const char *name : {"btnMain", "label2", "label3", "btnReturn", "labelSearch", "editSearch", "btnSearch",
                             "btnRefresh", "btnFormat", "btnDelete", "btnQuote", "btnBatchOpera", "btnBatchProduct",
                             "btnQuoteConfirm", "btnQuoteCancel", "btnReminderKnot", "btnBatchDeliver", "btnExport"})
        QVERIFY2(!shown(name), name);
    QVERIFY(!centre->titleLabel()->isVisible());

    // the product page takes the work area; the order tile brings the same window back
    QVERIFY(page.loadPro());
    QVERIFY(!centre->isVisible());
    QTest::mouseClick(tile(page, "widget_order"), Qt::LeftButton);
    // The order window is kept while the product page covers it, so the second click must give the
    // same object and not a second window.
    QCOMPARE(page.orderWindow(), centre);
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), centre);
    QVERIFY(centre->isVisible());
}

// No tile leads to the order-group list: the slot is called as the main
// window would. Every call shows the same list and loads it again.
void TestQuickLink::orderGroupListMadeOnceAndReloaded()
{
    m_service->onCommand("load_order_group",
                         FakeMakerService::json(R"([{"id": 5, "customer": "甲", "order_code": "XD5", "status": 0}])"));
    QuickLinkWgt page(nullptr);
    page.resize(1600, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The product page is opened first so that the list has something to replace: a count of 1
    // afterwards means that the old page left the layout.
    QVERIFY(page.loadPro());
    QVERIFY(page.loadOrder());
    mainOrder *list = page.orderList();
    QVERIFY(list);
    QVERIFY(page.isAncestorOf(list));
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), list);
    QVERIFY(list->isVisible());
    // The groups arrive after loadOrder() has returned, so the rows are waited for. The request
    // count next to it then shows that one visit asked once.
    QTRY_COMPARE(list->orders().size(), 1);
    QCOMPARE(m_service->requestCount("load_order_group"), 1);
    QCOMPARE(m_service->lastRequest("load_order_group").path, QString("/order.php"));
    QCOMPARE(m_service->lastRequest("load_order_group").queryValue("cid"), QString("0"));

    QVERIFY(page.loadOrder());
    QCOMPARE(page.orderList(), list);
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), list);
    QVERIFY(list->isVisible());
    // The same list object must ask the server again on its second visit, bringing the total to 2.
    QTRY_COMPARE(m_service->requestCount("load_order_group"), 2);

    // the order tile still opens the order centre, in the list's place
    QTest::mouseClick(tile(page, "widget_order"), Qt::LeftButton);
    QVERIFY(page.orderWindow());
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), page.orderWindow());
    QVERIFY(!list->isVisible());
    QCOMPARE(page.orderList(), list);
    // the list's visits were not counted; the order centre's was
    page.countModuleUsing("marker");
    // Searches all of this run's counts and does not look at the last one alone, so the marker is
    // found wherever it lands among them.
    const auto markerIn = [this] {
        for (const FakeMakerService::Request &request : counts()) {
            if (request.queryValue("name") == QLatin1String("marker"))
                return true;
        }
        return false;
    };
    // Waiting for the marker alone might stop too early if it overtook another count, so three
    // entries are required as well. The exact comparison below would still catch a fourth one from
    // loadOrder().
    QTRY_VERIFY(markerIn() && counts().size() >= 3);
    QStringList counted;
    for (const FakeMakerService::Request &request : counts())
        counted << request.queryValue("name");
    // Sorted because the order of arrival is not fixed. By character code the Latin marker comes
    // first, then 下单, then 产品.
    counted.sort();
    QCOMPARE(counted, (QStringList{"marker", "下单", "产品"}));
}

void TestQuickLink::firmEditionOpensTheFactoryGroups()
{
    // With the Tobrin flag on, the order centre opens on its place page, where the standard
    // edition starts with the cart.
    setEdition(false, true, false);
    m_service->onCommand("load_order_group_count", FakeMakerService::text("0"));
    QuickLinkWgt page(nullptr);
    page.resize(1600, 900);
    page.show();
    QVERIFY(page.loadNewOrder(false));
    OrderMainWindow *centre = page.orderWindow();
    QCOMPARE(centre->stackedWidget()->currentWidget(), centre->placePage());
    QVERIFY(centre->findChild<QPushButton *>("btnPlace")->isChecked());
    QVERIFY(m_service->waitForRequests(2));
    // The request for the group count may come after the two waited for above, so it is polled for
    // on its own; a path that is not empty means that it has arrived.
    QTRY_VERIFY(!m_service->lastRequest("load_order_group_count").path.isEmpty());

    // a reload shows the cart again
    setEdition(false, false, false);
    // The flag is off again and the argument now asks for a reload. The window made earlier is
    // still the one examined, so it has to switch its page and its checked button itself.
    QVERIFY(page.loadNewOrder(true));
    QCOMPARE(centre->stackedWidget()->currentWidget(), centre->cartPage());
    QVERIFY(centre->findChild<QPushButton *>("btnCart")->isChecked());
}

// The door and window designer is a window of its own kept above the home
// page's window, made once and shown again with the design it holds; it goes
// with the page or with that window, once.
void TestQuickLink::designWindowIsMadeOnce()
{
    // Declared outside the inner block so that it can be read after the page has been destroyed,
    // when a QPointer to a deleted window has become null.
    QPointer<DoorWindow::Widget> window;
    {
        QuickLinkWgt page(nullptr);
        QVERIFY(!page.designWindow());
        QVERIFY(page.loadDesignWindow());
        window = page.designWindow();
        QVERIFY(window);
        QVERIFY(window->isWindow());
        // The page has no window above it here, so it is the designer's parent itself. In the
        // second half the page lies in a host, and the host becomes the parent.
        QCOMPARE(window->parentWidget(), &page);
        QTRY_VERIFY(window->isVisible());
        // Closing must only hide the designer. If it were deleted, the pointer would be null and
        // the comparison after the next loadDesignWindow() would fail.
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(page.loadDesignWindow());
        QCOMPARE(page.designWindow(), window.data());
        QTRY_VERIFY(window->isVisible());
    }
    // it goes with the home page
    QVERIFY(window.isNull());

    auto *host = new QWidget;
    auto *inside = new QuickLinkWgt(host);
    QVERIFY(inside->loadDesignWindow());
    window = inside->designWindow();
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), host);
    // Deleting the host destroys both the page and the designer, which are its children. Either
    // might try to delete the designer, so this also exercises the path where that could happen
    // twice.
    delete host;
    QVERIFY(window.isNull());
}

// The home page goes (its window stays) while the designer's message runs:
// the designer goes with the page only once the message has returned no,
// never from under its exec().
void TestQuickLink::pageGoingEndsTheDesignersMessageFirst()
{
    // Host and page are made on the heap because the test deletes them itself: the page while the
    // message is running, the host at the very end.
    auto *host = new QWidget;
    host->setGeometry(50, 50, 800, 600);
    auto *page = new QuickLinkWgt(host);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host));
    QVERIFY(page->loadDesignWindow());
    const QPointer<DoorWindow::Widget> designer = page->designWindow();
    QVERIFY(designer);
    QVERIFY(QTest::qWaitForWindowExposed(designer));
    const QPointer<QuickLinkWgt> pageAlive(page);

    // Neither of the dialog codes, Rejected being 0 and Accepted 1, so the check at the end proves
    // that exec() really returned a result.
    int result = -1;
    bool designerWhileRunning = false;
    {
        // The message lives on the stack but has the designer as its parent. If the designer were
        // destroyed first, it would delete a stack object, so the message must be out of its block
        // before the designer goes.
        WarnDlg message(designer);
        message.setText(QStringLiteral("请先画出门窗框，再渲染！"));
        DialogAnswerer answerer;
        // The answer is registered before exec(), which blocks until the message is over; the
        // lambda runs from within that nested event loop.
        answerer.answerNext([&](QWidget *) {
            // as the page's own parent would delete it
            delete page;
            // Carries out deletions that are already queued. A designer merely handed to
            // deleteLater() could go at this point, under the running message, which is the case
            // being tested.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Stored now and checked after exec(), because a failing QVERIFY in the lambda would
            // leave only the lambda.
            designerWhileRunning = !designer.isNull();
        });
        result = message.exec();
        // No answer left waiting means that the lambda did run, without which the checks that
        // follow would prove nothing.
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(!pageAlive);
        QVERIFY(designerWhileRunning);
        // returned with the designer it lies in still there
        QVERIFY(designer);
        QVERIFY(!message.isVisible());
    }
    QCOMPARE(result, int(QDialog::Rejected));
    // The designer is released once the event loop runs again, so its end is polled for. The host
    // is still alive here, so the designer goes because of the page and not because of its parent.
    QTRY_VERIFY(designer.isNull());
    delete host;
}

VOMIX_TEST_MAIN(TestQuickLink)
#include "tst_quicklink.moc"
