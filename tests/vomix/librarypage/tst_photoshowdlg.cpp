/*
 * Drives a PhotoShowDlg against a fake web service and a local database, and checks which lists it
 * loads, which buttons it shows, what it sends and what it tells the user. The service, the
 * database, the settings and the account are shared by the tests: initTestCase sets them up once,
 * init resets them before each data row, and a test then adjusts them for its case. Loads end
 * later than the click that starts them, so results are awaited through signal spies or QTRY
 * checks. Where nothing more may be sent, a "marker" command is run and the requests or loads are
 * counted after it.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "catelogmodel.h"
#include "deployment.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "focusring.h"
#include "labelselect.h"
#include "libraryfixture.h"
#include "librarymanager.h"
#include "localschema.h"
#include "photoshowdlg.h"
#include "productitemdata.h"
#include "productview.h"
#include "publicfunc.h"
#include "roommodel.h"
#include "roomview.h"
#include "screenchecks.h"
#include "searchbox.h"
#include "sortproxymodel.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxcatelogview.h"
#include "vxlog.h"
#include "warndlg.h"
#include "button.h"
#include "testlog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::logText;
using LibraryFixture::addProduct;
using LibraryFixture::exec;
using LibraryFixture::productIds;

namespace {

// The digest in portalSignsInWithTheAccountPassword_data belongs to exactly these characters, so a
// change here needs a new digest there. The manager test also searches the messages and the log
// for this text, so it should stay something that no ordinary line contains.
const char *const Password = "S3cret!pw";

// Receives what the page hands to the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // In order of arrival. The portal test compares the whole list, so an address opened twice
    // fails it.
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls its handler by the name "open" through the meta-object, so this has
    // to stay a slot of that name taking one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// Every debug, warning or error line while it lives, passed on as before.
class MessageCatcher
{
public:
    // Only one catcher may live at a time. The lines and the previous handler are static, and a
    // second catcher would store handle() as its own predecessor, which would then call itself
    // without end.
    MessageCatcher()
    {
        // The list outlives each catcher, so it is emptied here and not on destruction.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&MessageCatcher::handle);
        s_previous = m_previous;
    }
    // Puts the former handler back, so the scope of the object decides which messages are caught.
    ~MessageCatcher() { qInstallMessageHandler(m_previous); }

    // Still answers after the catcher is gone, with the lines of the last one.
    static QStringList lines() { return s_lines; }

private:
    // Static because qInstallMessageHandler takes a plain function pointer and passes no object
    // along. That is also why the lines and the previous handler are static.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Keeps the bare message text, without the type or source position it was logged with.
        s_lines.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }

    // The same pointer as s_previous: this one is for the destructor, the static one for handle().
    QtMessageHandler m_previous = nullptr;
    static QtMessageHandler s_previous;
    static QStringList s_lines;
};

QtMessageHandler MessageCatcher::s_previous = nullptr;
QStringList MessageCatcher::s_lines;

// Clicks "确定" on every message box that opens inside `parent` (a box
// given a parent is no window of its own) and keeps what each said.
class InnerMessageAnswerer : public QObject
{
public:
    // Looks for boxes from a timer, which still ticks when a click is held up in a nested event
    // loop and the test's own code cannot run.
    explicit InnerMessageAnswerer(QWidget *parent)
        : m_parent(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (WarnDlg *box : m_parent->findChildren<WarnDlg *>()) {
                // findChildren also returns hidden boxes, and a box that has had its click may
                // still be on the screen at the next tick. Both are passed over, so each box is
                // recorded once.
                if (!box->isVisible() || m_answered.contains(box))
                    continue;
                const QString text = box->findChild<QLabel *>(QStringLiteral("lbContent"))->text();
                // a question the test answers itself, on the page's window too
                if (leftAlone.contains(text))
                    continue;
                // Marked only now, after the leftAlone check: a box left alone is looked at again
                // on each tick and never counts as answered.
                m_answered << box;
                texts << text;
                // The button is looked up in each box, and whether it is visible tells if a choice
                // was offered.
                if (box->findChild<Button *>(QStringLiteral("btnNo"))->isVisible())
                    withCancel << texts.last();
                if (box->findChild<QLabel *>(QStringLiteral("lbIcon"))->isVisible())
                    withWarningSign << texts.last();
                // The click comes last, when the text and both signs have been noted, since it may
                // close the box.
                QTest::mouseClick(box->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
            }
        });
        // Every 10 ms, but only while an event loop runs. A test that never waits or processes
        // events after a click finds `texts` empty.
        m_timer.start(10);
    }

    // Compared with the whole text of a box. Fill it before the click that opens the box, or the
    // timer may press the button first.
    QStringList leftAlone;
    QStringList texts;
    // the messages that offered a 取消 beside the OK
    QStringList withCancel;
    // the messages shown with the warning sign
    QStringList withWarningSign;

private:
    // Not owned, and used on each tick, so it must outlive this object. The tests declare the
    // answerer after the page, which destroys it first.
    QWidget *m_parent;
    // A QPointer turns null when its box is deleted, so a new box at the same address is not taken
    // for an answered one.
    QList<QPointer<WarnDlg>> m_answered;
    QTimer m_timer;
};

} // namespace

// The library page: its tabs and what they load, the buttons an account
// gets, publishing, the library-manager program and the portal.
class TestPhotoShowDlg : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: initTestCase once before the tests, init and cleanup
    // around each data row and not just around each function.
    void initTestCase();
    void init();
    void cleanup();

    void productsTabLoadsTheFirstLibrary();
    // A slot ending in _data fills the rows for the test of the same name. QFETCH finds the values
    // by column name and type, so both must agree between the two.
    void priceButton_data();
    void priceButton();
    void offlineButtons_data();
    void offlineButtons();
    void portalButtonByEdition_data();
    void portalButtonByEdition();
    void portalButtonCoversNoCard_data();
    void portalButtonCoversNoCard();
    void enterSearchesTheTabsCatalogues();
    void styleFilterClosesOnAPressOutside();
    void styleFilterIsShownAndLifted();
    void sortBoxShowsTheCataloguesSort();
    void publishing_data();
    void publishing();
    void publishingIsSentOnce();
    void staleManagersGo_data();
    void staleManagersGo();
    void managerStartsOnlyAWholeDownload_data();
    void managerStartsOnlyAWholeDownload();
    void portalSignsInWithTheAccountPassword_data();
    void portalSignsInWithTheAccountPassword();
    void clickedTabShowsNoBox_data();
    void clickedTabShowsNoBox();
    void actionButtonsLieWholeInTheirGroup_data();
    void actionButtonsLieWholeInTheirGroup();

private:
    static void addRoom(int id, int cid, const QString &name);
    static QList<int> roomIds(RoomView *view);
    static bool waitForProducts(PhotoShowDlg &page);
    static void setEdition(const QList<int> &flags);

    // Owned by the test object through its QObject parent. One service answers all tests, so its
    // replies and its request list have to be reset between them.
    FakeMakerService *m_service = nullptr;
};

void TestPhotoShowDlg::initTestCase()
{
    // Static, so that the bytes behind constData() stay valid for the rest of the run and not only
    // for this call.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    // Seen again in publishing(), which expects this session id in the cookie of the request.
    VSetting().setValue("session_id", "sess-page");
    VSetting().setValue("uid", "77");
    // The text picks the connection, so "defalut" has to be spelled here as in the marker commands
    // further down. Each connection gets a path of its own, by which the service's requests can be
    // told apart.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
    VNetwork::getInstance("friend-dolmu")->setServerUrl(m_service->url("/friend/index.php?"));
    VNetwork::setCommandTimeout(10000);
    // The name comes before the first use of the database. The schema must be in place before
    // init(), because LibraryFixture::fill() deletes from tables that have to exist.
    VDataBase::getInstance()->setName("photoshow");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Runs before each row, so a row may change settings, tables and account freely as long as what it
// touches is reset here. The deployment keys are not, and the tests that set them remove them.
void TestPhotoShowDlg::init()
{
    m_service->clearReplies();
    // Whatever has no reply of its own gets a small valid picture, so thumbnails load without each
    // test having to provide them.
    m_service->setDefaultReply(FakeMakerService::Reply{200, VomixTest::encodedPicture(60, 80, Qt::darkGreen), "image/png"});
    m_service->clearRequests();
    LibraryFixture::fill();
    setEdition({});
    VSetting setting;
    // 0 is the factory and 1 the dealer, as the row names of priceButton_data tell.
    setting.setValue("user_type", 0);
    setting.setValue("isOffLine", false);
    AccountStatus *account = AccountStatus::instance();
    // The account is one shared object, so its fields are written directly in place of a login and
    // stay changed until they are written again.
    account->m_pricePermission = true;
    account->m_productEditPermission = true;
    account->m_userName = QStringLiteral("13800001111");
    account->m_userPassword = QLatin1String(Password);
}

// Runs after a failed row too, so an edition flag never outlasts the row that set it.
void TestPhotoShowDlg::cleanup()
{
    m_service->clearReplies();
    setEdition({});
}

// Both paths follow from the id: room 4 gets rooms/4.jpg and rooms/4_t.jpg. fill() empties the
// room table before each row, so the ids can start at 1 in each test.
void TestPhotoShowDlg::addRoom(int id, int cid, const QString &name)
{
    QSqlQuery q(VDataBase::getInstance()->getDataBase());
    q.prepare("INSERT INTO room (id, cid, name, file_url, thumb_url) VALUES (?,?,?,?,?)");
    // Bound by position, so the order here must be that of the column list above.
    for (const QVariant &value : QVariantList{id, cid, name, QStringLiteral("rooms/%1.jpg").arg(id),
                                              QStringLiteral("rooms/%1_t.jpg").arg(id)})
        q.addBindValue(value);
    // A failure is recorded but returns from this helper only. The calling test goes on.
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// Sorted, so that a comparison tells which rooms are listed and not in what order. Unlike
// productIds(), this reads the model itself and not a proxy over it.
QList<int> TestPhotoShowDlg::roomIds(RoomView *view)
{
    QList<int> ids;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        ids.append(view->model()->index(row, 0).data(RoomModel::IdRole).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The spy is made before openProducts(), and isLoaded() is asked before waiting: wait() reacts
// only to a new signal and would sit out its ten seconds if the load had already ended. False
// means a timeout or a load whose signal carried false.
bool TestPhotoShowDlg::waitForProducts(PhotoShowDlg &page)
{
    ProductView *view = page.productView();
    QSignalSpy done(view, &ProductView::sLoadDone);
    page.openProducts();
    return view->isLoaded() || (done.wait(10000) && done.last().at(0).toBool());
}

// Writes every flag, so the ones not listed are cleared and editions never add up. An empty list
// gives the edition without flags. The tests call it before they build the page.
void TestPhotoShowDlg::setEdition(const QList<int> &flags)
{
    EditionConfig *edition = EditionConfig::instance();
    for (int flag = 0; flag < EditionConfig::FlagCount; ++flag)
        edition->setFlag(flag, flags.contains(flag));
}

void TestPhotoShowDlg::productsTabLoadsTheFirstLibrary()
{
    PhotoShowDlg page;
    page.show();
    QVERIFY(waitForProducts(page));
    ProductView *view = page.productView();
    // The library stands for its catalogues, joined by commas: 3 has 12 and 13, which hold
    // products 1 and 2. Product 3 lies in catalogue 20 of library 7 and must be missing.
    QCOMPARE(view->cid(), QString("12,13"));
    QCOMPARE(productIds(view), (QList<int>{1, 2}));
    QVERIFY(view->isVisible());
    QCOMPARE(view->parentWidget(), page.findChild<QWidget *>("widget_work"));
    QVERIFY(page.productsTabShown());
    // The chosen tab is recognised by its style sheet, so a change of these colours in the page
    // has to be followed here and in clickedTabShowsNoBox().
    QVERIFY(page.findChild<QPushButton *>("btn_product")->styleSheet().contains("border-bottom: 3px solid #ff4400"));
    QVERIFY(page.findChild<QPushButton *>("btn_room")->styleSheet().contains("color: #666666"));
    QVERIFY(page.findChild<QComboBox *>("comboBox_sort")->isVisible());
    // the library's catalogues are open in the tree
    QVERIFY(page.catelogView()->isExpanded(page.catelogModel()->index(0, 0)));
    // the style filter exists from the first opening on, closed
    QVERIFY(page.styleFilter());
    QVERIFY(page.styleFilter()->isHidden());
    QVERIFY(!page.roomView());

    // the sort box reloads with the code of its row
    QSignalSpy done(view, &ProductView::sLoadDone);
    // Row 2 carries sort code 1, so row and code are not the same number. The view has the new
    // code as soon as the call returns, and the load follows.
    page.findChild<QComboBox *>("comboBox_sort")->setCurrentIndex(2);
    QCOMPARE(view->sortType(), 1);
    QVERIFY(done.wait(10000));
}

// The rows keep one rule: the button shows for a dealer, and in the firm edition only if he also
// has the price permission. The factory never gets it, even with the permission.
void TestPhotoShowDlg::priceButton_data()
{
    QTest::addColumn<bool>("tobrin");
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("pricePermission");
    QTest::addColumn<bool>("shown");
    QTest::newRow("dealer") << false << 1 << false << true;
    QTest::newRow("factory") << false << 0 << true << false;
    QTest::newRow("firm edition, dealer with the permission") << true << 1 << true << true;
    QTest::newRow("firm edition, dealer without the permission") << true << 1 << false << false;
    QTest::newRow("firm edition, factory") << true << 0 << true << false;
}

void TestPhotoShowDlg::priceButton()
{
    QFETCH(bool, tobrin);
    QFETCH(int, userType);
    QFETCH(bool, pricePermission);
    QFETCH(bool, shown);
    // No else is needed, as init() has cleared the flags.
    if (tobrin)
        setEdition({EditionConfig::Tobrin});
    VSetting().setValue("user_type", userType);
    AccountStatus::instance()->m_pricePermission = pricePermission;
    PhotoShowDlg page;
    page.show();
    QCOMPARE(page.findChild<QPushButton *>("btn_price")->isVisible(), shown);
}

// In these rows publishing needs a connection. The manager shows on line, and off line only with
// the Yewquin flag or with Tobrin together with the edit permission.
void TestPhotoShowDlg::offlineButtons_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<bool>("editPermission");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<bool>("publish");
    QTest::newRow("on line") << false << QList<int>() << true << true << true;
    QTest::newRow("off line") << true << QList<int>() << true << false << false;
    QTest::newRow("off line, ywq") << true << QList<int>{EditionConfig::Yewquin} << true << true << false;
    QTest::newRow("off line, firm edition, editor") << true << QList<int>{EditionConfig::Tobrin} << true << true << false;
    QTest::newRow("off line, firm edition, no editor") << true << QList<int>{EditionConfig::Tobrin} << false << false << false;
}

void TestPhotoShowDlg::offlineButtons()
{
    QFETCH(bool, offline);
    QFETCH(QList<int>, flags);
    QFETCH(bool, editPermission);
    QFETCH(bool, manager);
    QFETCH(bool, publish);
    setEdition(flags);
    AccountStatus::instance()->m_productEditPermission = editPermission;
    PhotoShowDlg page;
    // Set before the page is shown, so the buttons are read in the state the page opens with.
    page.setOffline(offline);
    // wide enough that the header has room to spare
    page.resize(1600, 900);
    page.show();
    QCOMPARE(page.findChild<QPushButton *>("btn_manager")->isVisible(), manager);
    QCOMPARE(page.findChild<QPushButton *>("btn_updatePicture")->isVisible(), publish);
    QCOMPARE(page.productView()->isOffline(), offline);
    QFrame *group = page.findChild<QFrame *>("frame");
    QVERIFY(group->isVisible());
    // the rooms tab takes the sort and the style away: the group's raised
    // frame stands only while something is left in it (the factory has no 客户价格)
    // and the tabs stay under the mouse as the group changes with them
    QPushButton *roomTab = page.findChild<QPushButton *>("btn_room");
    QPushButton *productTab = page.findChild<QPushButton *>("btn_product");
    // Mapped to the page, because pos() is relative to the parent and would not change if the
    // parent itself moved.
    const QPoint roomAt = roomTab->mapTo(&page, QPoint(0, 0));
    const QPoint productAt = productTab->mapTo(&page, QPoint(0, 0));
    QTest::mouseClick(roomTab, Qt::LeftButton);
    QTRY_VERIFY(page.roomView() && page.roomView()->isVisible());
    // Both buttons gone means an empty group, as in the plain "off line" row. With the manager
    // alone left, as in "off line, ywq", the frame stays.
    QCOMPARE(group->isVisible(), manager || publish);
    // the header laid out again for the group as it now is
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(roomTab->mapTo(&page, QPoint(0, 0)), roomAt);
    QCOMPARE(productTab->mapTo(&page, QPoint(0, 0)), productAt);
    QTest::mouseClick(productTab, Qt::LeftButton);
    QTRY_VERIFY(page.productView()->isVisible());
    QVERIFY(group->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(productTab->mapTo(&page, QPoint(0, 0)), productAt);

    // off line the product menu offers no marks
    QMenu menu;
    // The menu is filled without being opened, so no popup holds up the test.
    page.productView()->fillContextMenu(&menu);
    QStringList entries;
    for (QAction *action : menu.actions())
        entries << action->text();
    QCOMPARE(entries.contains(QStringLiteral("设置角标")), !offline);
}

// Zimbrane is tried with both accounts: the dealer loses the button and the factory keeps it. The
// Velquor, Nostrel and Tovra rows use the factory, so there the edition alone hides it.
void TestPhotoShowDlg::portalButtonByEdition_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("shown");
    QTest::newRow("standard") << QList<int>() << 1 << true;
    QTest::newRow("velquor") << QList<int>{EditionConfig::Velquor} << 0 << false;
    QTest::newRow("nostrel") << QList<int>{EditionConfig::Nostrel} << 0 << false;
    QTest::newRow("tovra") << QList<int>{EditionConfig::Tovra} << 0 << false;
    QTest::newRow("zimbrane, dealer") << QList<int>{EditionConfig::Zimbrane} << 1 << false;
    QTest::newRow("zimbrane, factory") << QList<int>{EditionConfig::Zimbrane} << 0 << true;
}

void TestPhotoShowDlg::portalButtonByEdition()
{
    QFETCH(QList<int>, flags);
    QFETCH(int, userType);
    QFETCH(bool, shown);
    setEdition(flags);
    VSetting().setValue("user_type", userType);
    PhotoShowDlg page;
    page.resize(1300, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.portalButton()->isVisible(), shown);
    // Holds for the hidden button too. The limit of 60 used for the tree below is this height.
    QCOMPARE(page.portalButton()->size(), QSize(60, 60));
    // without the button the catalogues reach the bottom of the page
    VXCatelogView *tree = page.catelogView();
    // The lower edge of the tree in page coordinates. On a page 700 high it must end above 640 if
    // the button shows, and reach 640 or lower if it does not.
    const int treeBottom = tree->mapTo(&page, QPoint(0, tree->height())).y();
    QCOMPARE(treeBottom < page.height() - 60, shown);
}

// The portal button lies under the catalogues, at the bottom of their
// column, whatever size the page takes: never over the product cards (whose
// names it hid) nor over the catalogue names.
void TestPhotoShowDlg::portalButtonCoversNoCard_data()
{
    QTest::addColumn<QSize>("pageSize");
    // the page in the main window of a 1280x720, 1600x900 and 1920x1080 screen
    QTest::newRow("1280x720") << QSize(1160, 698);
    // Each page is its screen less 120 across and 22 down: 1600 - 120 = 1480 and 900 - 22 = 878.
    QTest::newRow("1600x900") << QSize(1480, 878);
    QTest::newRow("1920x1080") << QSize(1800, 1058);
}

void TestPhotoShowDlg::portalButtonCoversNoCard()
{
    QFETCH(QSize, pageSize);
    // Thirty more products in catalogue 12, added before the page loads, so that there are enough
    // cards to come near the button.
    for (int id = 10; id < 40; ++id)
        addProduct(id, 12, QStringLiteral("复合门 B%1").arg(id));
    PhotoShowDlg page;
    page.resize(pageSize);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(waitForProducts(page));
    ProductView *view = page.productView();
    // Guards the premise: with only a few cards the button could miss them by chance.
    QVERIFY(view->model()->rowCount() >= 15);
    QPushButton *portal = page.portalButton();
    QTRY_VERIFY(portal->isVisible());
    const QRect button(portal->mapTo(&page, QPoint(0, 0)), portal->size());
    QVERIFY(page.rect().contains(button));
    // Brings widgets with different parents into the page's coordinates. Their geometry() values
    // could not be compared with each other.
    const auto onPage = [&page](QWidget *widget) {
        return QRect(widget->mapTo(&page, QPoint(0, 0)), widget->size());
    };
    QVERIFY(!button.intersects(onPage(view)));
    QVERIFY(!button.intersects(onPage(page.catelogView())));
    // nothing else lies over it
    QCOMPARE(page.childAt(button.center()), portal);
}

void TestPhotoShowDlg::enterSearchesTheTabsCatalogues()
{
    exec("INSERT INTO room_catelog (id, name, priority, f_id) VALUES"
         " (30, 'Halls', 1, 0), (31, 'Small halls', 1, 30), (40, 'Kitchens', 2, 0)");
    // Rooms 1 and 4 lie under Halls, while 1 and 2 have Oak in their names, so the two results
    // differ and show which of catalogue and name was applied. Room 3 fits neither and must never
    // be listed.
    addRoom(1, 31, "Oak hall");
    addRoom(2, 40, "Oak kitchen");
    addRoom(3, 40, "Pine loft");
    addRoom(4, 30, "Grand hall");
    PhotoShowDlg page;
    page.show();
    QVERIFY(waitForProducts(page));
    // Lies in catalogue 20, which the search covers, but has no Oak in its name. Its absence from
    // the result shows that the text filters as well.
    addProduct(4, 20, "Pine floor");
    QLineEdit *edit = page.searchBox()->lineEdit();

    // products: every product catalogue, the text as name filter
    QSignalSpy productsDone(page.productView(), &ProductView::sLoadDone);
    QTest::keyClicks(edit, "Oak");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(productsDone.wait(10000));
    QTRY_VERIFY(page.productView()->isLoaded());
    // The search reaches over both libraries, although only the catalogues of the first were open.
    QCOMPARE(page.productView()->cid(), QString("12,13,20"));
    QCOMPARE(productIds(page.productView()), (QList<int>{1, 2, 3}));

    // scenes: the first room catalogue, then every room catalogue
    QTest::mouseClick(page.findChild<QPushButton *>("btn_room"), Qt::LeftButton);
    // Fetched after the click, as the page has no rooms view until the tab is first opened.
    RoomView *rooms = page.roomView();
    QVERIFY(rooms);
    QVERIFY(!page.productsTabShown());
    QVERIFY(page.productView()->isHidden());
    QTRY_VERIFY(rooms->isLoaded() && roomIds(rooms) == (QList<int>{1, 4}));
    // Only 30 is named, yet room 1 of its child 31 is listed too. Product catalogues differ here:
    // their cid spells out the children.
    QCOMPARE(rooms->catalogueId(), QString("30"));

    QSignalSpy roomsDone(rooms, &RoomView::sLoadDone);
    edit->clear();
    QTest::keyClicks(edit, "Oak");
    QTest::keyClick(edit, Qt::Key_Return);
    // The ids change at once, before the load has ended, so they can be compared without waiting.
    QCOMPARE(rooms->catalogueId(), QString("30,31,40"));
    QTRY_VERIFY(rooms->isLoaded() && roomIds(rooms) == (QList<int>{1, 2}));
}

void TestPhotoShowDlg::styleFilterClosesOnAPressOutside()
{
    // Two labels of type 0 and one of type 1: the bubble offers only the first two.
    exec("INSERT INTO label (id, name, type) VALUES (1, 'Modern', '0'), (2, 'Classic', '0'), (3, 'Other', '1')");
    PhotoShowDlg page;
    page.resize(1400, 800);
    page.show();
    QVERIFY(waitForProducts(page));
    LabelSelect *filter = page.styleFilter();
    QCOMPARE(filter->buttons().size(), 2);

    auto *style = page.findChild<QPushButton *>("btn_style");
    QTest::mouseClick(style, Qt::LeftButton);
    QVERIFY(filter->isVisible());
    // centred under the button, 10 below it
    const QPoint buttonPos = style->mapTo(&page, QPoint(0, 0));
    QCOMPARE(filter->y(), buttonPos.y() + style->height() + 10);
    // The comparison is exact, so the half has to be cut off as the page does it. With a button at
    // 100 that is 80 wide and a filter 201 wide, 100 + 40 - 100.5 = 39.5 gives 39.
    QCOMPARE(filter->x(), int(buttonPos.x() + style->width() / 2.0 - filter->width() / 2.0));

    // a press inside leaves it open, one on the page's own surface closes it
    QMouseEvent inside(QEvent::MouseButtonPress, filter->geometry().center(), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    // Sent to the page and not to the filter, so the page has to tell from the position that the
    // press lies inside. The filter's geometry is already in page coordinates.
    QApplication::sendEvent(&page, &inside);
    QVERIFY(filter->isVisible());
    // Two pixels in from the left and bottom edges, well away from the open filter.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(2, page.height() - 2));
    QVERIFY(filter->isHidden());
}

// A chosen style is named beside the filter button while it holds, and the
// name itself, the bubble's 全部 and a new visit of the page each lift it.
void TestPhotoShowDlg::styleFilterIsShownAndLifted()
{
    exec("INSERT INTO label (id, name, type) VALUES (1, '热销', '0'), (2, '新品', '0')");
    // One product for each label, so the filter 热销 leaves exactly product 1, and lifting it brings
    // back 1 and 2.
    exec("INSERT INTO product_info (pid, label_id, default_cid) VALUES (1, '1', 0), (2, '2', 0)");
    PhotoShowDlg page;
    page.resize(1600, 900);
    page.show();
    QVERIFY(waitForProducts(page));
    ProductView *view = page.productView();
    LabelSelect *filter = page.styleFilter();
    QPushButton *chip = page.styleChip();
    auto *styleButton = page.findChild<QPushButton *>("btn_style");
    QVERIFY(chip->isHidden());
    QVERIFY(filter->allButton());
    QCOMPARE(filter->currentStyle(), QString());

    // A choice closes the bubble, so it is opened anew each time. A QVERIFY that fails in here
    // leaves only the lambda.
    const auto choose = [&](Button *button) {
        QTest::mouseClick(styleButton, Qt::LeftButton);
        QVERIFY(filter->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(filter->isHidden());
    };
    // Found by its text, so the test does not depend on the order of the labels.
    Button *hot = nullptr;
    for (Button *button : filter->buttons())
        if (button->text() == QStringLiteral("热销"))
            hot = button;
    QVERIFY(hot);

    // Each way is run on the same page, one after the other, so each must also leave the filter
    // ready to be set again. The name tells in a failure which way it was.
    const QList<QPair<QString, std::function<void()>>> ways = {
        { "the chip", [&] { QTest::mouseClick(chip, Qt::LeftButton); } },
        { "全部", [&] { choose(filter->allButton()); } },
        { "a new visit", [&] { page.openProducts(); } },
    };
    for (const auto &way : ways) {
        choose(hot);
        QTRY_VERIFY2(view->isLoaded() && productIds(view) == QList<int>{1}, qPrintable(way.first));
        QVERIFY(chip->isVisible());
        QVERIFY(chip->text().contains(QStringLiteral("热销")));
        QCOMPARE(filter->currentStyle(), QStringLiteral("热销"));
        // another catalogue keeps the filter, and still names it
        page.catelogView()->catelogClicked(page.catelogModel()->index(0, 0));
        // The library clicked is the one already open, so the result stays product 1. If the click
        // dropped the filter, product 2 would come back.
        QTRY_VERIFY(view->isLoaded() && productIds(view) == QList<int>{1});
        QVERIFY(chip->isVisible());

        way.second();
        QTRY_VERIFY2(view->isLoaded() && productIds(view) == (QList<int>{1, 2}), qPrintable(way.first));
        QCOMPARE(view->style(), QString());
        QVERIFY2(chip->isHidden(), qPrintable(way.first));
        // The bubble has to forget the style along with the list and the chip, or it would show a
        // choice that no longer holds.
        QCOMPARE(filter->currentStyle(), QString());
    }
}

// A catalogue brings its own sort, and the box names it: it never names one
// sort while the list has another.
void TestPhotoShowDlg::sortBoxShowsTheCataloguesSort()
{
    PhotoShowDlg page;
    page.show();
    QVERIFY(waitForProducts(page));
    ProductView *view = page.productView();
    QComboBox *box = page.sortBox();
    QSignalSpy done(view, &ProductView::sLoadDone);
    // Moves the list to sort 1 first, so that the 0 expected after the click can only come from
    // the catalogue.
    box->setCurrentIndex(box->findText(QStringLiteral("按价格排序")));
    QCOMPARE(view->sortType(), 1);
    QTRY_VERIFY(view->isLoaded());

    const QModelIndex library = page.catelogModel()->index(0, 0);
    // The first child of the first library is catalogue 12, which fill() lays down with sort_type
    // 0.
    const QModelIndex doors = page.catelogModel()->index(0, 0, library);
    QCOMPARE(doors.data().toString(), QString("Doors"));
    // Drops the earlier loads, so the count at the end begins with the click.
    done.clear();
    page.catelogView()->catelogClicked(doors);
    QTRY_VERIFY(view->isLoaded());
    // The clicked catalogue alone. Its child 13 is not added, whereas a click on the library gives
    // both.
    QCOMPARE(view->cid(), QString("12"));
    QCOMPARE(view->sortType(), 0);
    QCOMPARE(box->currentText(), QStringLiteral("按名称排序"));
    QCOMPARE(box->currentData().toInt(), view->sortType());
    // naming it reloads nothing of its own: one load for the click
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    // Counts the signals that carried true. Two would mean that setting the box to the catalogue's
    // sort had started a load of its own.
    QCOMPARE(done.count(QList<QVariant>{true}), 1);
}

// For "answered no" the reply and the message stay empty, as nothing is sent and the test ends
// before it looks at them.
void TestPhotoShowDlg::publishing_data()
{
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("warning");
    QTest::newRow("answered no") << false << QByteArray() << QString() << false;
    QTest::newRow("yes") << true << QByteArray("yes") << "图库更新成功!" << false;
    // Only the bare word is a success. One line break after it already makes the answer a refusal.
    QTest::newRow("yes and a line break") << true << QByteArray("yes\n") << "图库更新失败：服务器拒绝了请求" << true;
    QTest::newRow("refused") << true << QByteArray("no") << "图库更新失败：服务器拒绝了请求" << true;
    // A msg in the answer takes the place of the general words after the colon.
    QTest::newRow("refused with words") << true << QByteArray("{\"flag\":\"no\",\"msg\":\"图库正在同步\"}")
                                        << "图库更新失败：图库正在同步" << true;
    QTest::newRow("error page") << true << QByteArray("<html>502</html>") << "图库更新失败：服务器出错" << true;
}

void TestPhotoShowDlg::publishing()
{
    QFETCH(bool, agree);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(bool, warning);
    // The ampersand is there on purpose: in a form body it separates fields, so a name sent
    // without escaping would cut "data" short and the comparison at the end would fail.
    VSetting().setValue("factory_name", "Oak & Co");
    VSetting().setValue("factory_id", "42");
    m_service->onCommand("release_library", FakeMakerService::text(reply));
    PhotoShowDlg page;
    page.show();
    InnerMessageAnswerer messages(&page);
    // The question is left to the DialogAnswerer. Without this the timer could press yes first,
    // even in the row that is to say no.
    messages.leftAlone << QStringLiteral("图库发布后将更新经销商的图库且不能撤销，是否确认发布？");
    DialogAnswerer answerer;
    // Queued before the click, because the question can hold the click up until it is answered.
    if (agree)
        answerer.acceptNext();
    else
        answerer.rejectNext();
    QTest::mouseClick(page.findChild<QPushButton *>("btn_updatePicture"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().at(0).texts.contains("图库发布后将更新经销商的图库且不能撤销，是否确认发布？"));

    if (!agree) {
        // Gives a publish that was wrongly sent the time to arrive. One request in all, and that
        // one the marker, shows there was none.
        VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().command(), QString("marker"));
        return;
    }
    QTRY_COMPARE(messages.texts, QStringList{message});
    // the outcome is told, nothing is asked
    QVERIFY2(messages.withCancel.isEmpty(), qPrintable(messages.withCancel.join('|')));
    // told in the program's one notice, the warning sign only on a failure
    QCOMPARE(messages.withWarningSign, warning ? QStringList{message} : QStringList());
    // The list was cleared in init(), so this also shows that opening the page sends no request
    // here.
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/api/index.php"));
    QCOMPARE(request.command(), QString("release_library"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-page"));
    bool ok = false;
    const QVariantMap body = parse(request.formValue("data"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(body, (QVariantMap{{"fid", "42"}, {"text", "Oak & Co的图册有更新"}}));
}

void TestPhotoShowDlg::publishingIsSentOnce()
{
    VSetting().setValue("factory_name", "Oak & Co");
    VSetting().setValue("factory_id", "42");
    // The service keeps this answer back until releaseAt(), which leaves the publish under way
    // while the button is clicked a second time.
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("release_library", held);
    PhotoShowDlg page;
    page.show();
    InnerMessageAnswerer messages(&page);
    messages.leftAlone << QStringLiteral("图库发布后将更新经销商的图库且不能撤销，是否确认发布？");
    auto *publish = page.findChild<QPushButton *>("btn_updatePicture");
    // two answers ready: a second question would be answered too
    DialogAnswerer answerer;
    answerer.acceptNext();
    answerer.acceptNext();
    QTest::mouseClick(publish, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!publish->isEnabled());
    QTest::mouseClick(publish, Qt::LeftButton);
    // Another exchange on the same connection before counting, so that a second publish would have
    // had its chance to arrive.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount("release_library"), 1);
    QCOMPARE(answerer.seen().size(), 1);

    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(messages.texts, QStringList{"图库更新成功!"});
    // The button comes back once the answer is in, and not before: it was disabled while the reply
    // was held.
    QTRY_VERIFY(publish->isEnabled());
}

// The test passes 4000 as the right size, so a copy of 100 or 5000 goes and only an exact match
// stays.
void TestPhotoShowDlg::staleManagersGo_data()
{
    QTest::addColumn<int>("currentSize");
    QTest::addColumn<bool>("currentKept");
    QTest::newRow("current copy too small") << 100 << false;
    QTest::newRow("current copy too large") << 5000 << false;
    QTest::newRow("current copy whole") << 4000 << true;
}

void TestPhotoShowDlg::staleManagersGo()
{
    QFETCH(int, currentSize);
    QFETCH(bool, currentKept);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    // The names mark the limits of the clean-up: an older version and the _D copy go. A name with
    // no number after vomix, another ending or another program stays.
    const QMap<QString, int> files = {
        {"vomix1.2.exe", 10}, {"vomix1.3_D.exe", 10}, {"vomix1.3.exe", currentSize}, {"other.exe", 10},
        {"vomixbeta.exe", 10}, {"vomix1.2.exe.txt", 10},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(dir.filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed at the end of each round, so its full size is on the disk before the
        // clean-up measures it.
        file.write(QByteArray(it.value(), 'x'));
    }
    PhotoShowDlg::removeStaleManagers(folder.path(), "vomix1.3.exe", 4000);
    QStringList expected = {"other.exe", "vomix1.2.exe.txt", "vomixbeta.exe"};
    if (currentKept)
        expected << "vomix1.3.exe";
    // Both lists must be in the same plain order, in which vomix1.3.exe falls between
    // vomix1.2.exe.txt and vomixbeta.exe.
    expected.sort();
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), expected);
}

// The service reports 3200000 as the full size, so a copy counts as whole only at that size,
// whether it was there before or has just been fetched.
void TestPhotoShowDlg::managerStartsOnlyAWholeDownload_data()
{
    QTest::addColumn<int>("existing"); // size of the copy already there, -1 none
    QTest::addColumn<int>("served");
    QTest::addColumn<bool>("downloads");
    QTest::addColumn<bool>("started");
    QTest::newRow("none yet, whole download") << -1 << 3200000 << true << true;
    QTest::newRow("none yet, short download") << -1 << 1000 << true << false;
    QTest::newRow("smaller copy, fetched again") << 10 << 3200000 << true << true;
    // Nothing is served here, because a copy of the right size must be started without asking for
    // the file.
    QTest::newRow("whole copy") << 3200000 << 0 << false << true;
}

void TestPhotoShowDlg::managerStartsOnlyAWholeDownload()
{
    QFETCH(int, existing);
    QFETCH(int, served);
    QFETCH(bool, downloads);
    QFETCH(bool, started);
    const QString dataDir = Fendal::VPaths::dataDir();
    const QString path = dataDir + "/vomix1.3.exe";
    // The path is the same in each row, so the copy of the row before has to go.
    QFile::remove(path);
    // Two leftovers, empty and of the kind the clean-up removes. They must be gone at the end,
    // even when the download falls short.
    for (const QString &name : {QStringLiteral("vomix1.2.exe"), QStringLiteral("vomix1.3_D.exe")}) {
        QFile stale(dataDir + '/' + name);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    // At -1 no file is made at all, which is a different case from a file that is too small.
    if (existing >= 0) {
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(QByteArray(existing, 'o'));
    }

    VSetting().setValue(Deployment::PictureRootKey, m_service->url("/pic"));
    // The version makes the file name: 1.3 leads to vomix1.3.exe, the name that is expected on the
    // disk and in the request.
    m_service->onCommand("load_product_version", FakeMakerService::text("1.3"));
    m_service->onCommand("get_file_size", FakeMakerService::text("3200000"));
    m_service->onPath("/pic/update/design/", FakeMakerService::Reply{200, QByteArray(served, 'x'), "application/octet-stream"});
    PublicFunc *functions = PublicFunc::getInstance();
    functions->loadLibraryManagerVersion();
    QVERIFY(m_service->waitForRequests(2));
    // Two requests received does not yet mean that the size is stored, so it is awaited on its
    // own. The click needs it to judge the copy.
    QTRY_COMPARE(functions->getLibraryManagerFileSize(), 3200000);
    LibraryManager *manager = functions->libraryManager();
    // The manager is shared between rows, and its process would still name the program of the row
    // before. Blanked, it shows only what this row starts.
    if (manager->process()) {
        manager->process()->setProgram(QString());
        manager->process()->setArguments({});
    }

    PhotoShowDlg page;
    page.show();
    // Drops the version and size requests, so the counts below begin with the click.
    m_service->clearRequests();
    InnerMessageAnswerer told(&page);
    {
        MessageCatcher messages;
        QTest::mouseClick(page.findChild<QPushButton *>("btn_manager"), Qt::LeftButton);
        // Without at least one caught line the search for the password would pass on an empty
        // list.
        QVERIFY(!MessageCatcher::lines().isEmpty());
        for (const QString &line : MessageCatcher::lines())
            QVERIFY2(!line.contains(QLatin1String(Password)), qPrintable(line));
    }
    QVERIFY(!logText().contains(QLatin1String(Password)));

    // the download asks the address whose size was asked
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    // The file and the marker make two. When the copy was already whole, only the marker is left.
    QCOMPARE(m_service->requestCount(), downloads ? 2 : 1);
    QCOMPARE(m_service->lastRequest().command(), QString("marker"));
    if (downloads) {
        QCOMPARE(m_service->requests().at(0).path, QString("/pic/update/design/vomix1.3.exe"));
        // A short download stays on the disk at the size it came in, 1000 bytes in that row, but
        // is not started.
        QCOMPARE(QFileInfo(path).size(), qint64(served));
    }
    QVERIFY(!QFile::exists(dataDir + "/vomix1.2.exe"));
    QVERIFY(!QFile::exists(dataDir + "/vomix1.3_D.exe"));

    // There may be no process at all if none was ever started, and that counts as no program.
    const QString program = manager->process() ? manager->process()->program() : QString();
    if (started) {
        QCOMPARE(program, path);
        QCOMPARE(manager->process()->arguments(), (QStringList{"13800001111", Password, ""}));
        // the bytes served are no program: its start fails, and the user is told
        QCOMPARE(told.texts, QStringList{QStringLiteral("图库管理程序启动失败")});
    } else {
        QCOMPARE(program, QString());
        QCOMPARE(told.texts, QStringList{QStringLiteral("图库管理程序下载失败，请检查网络后重试")});
    }
    QVERIFY(told.withCancel.isEmpty());
    // init() does not reset this key, so it is removed here for the tests that follow.
    VSetting().remove(Deployment::PictureRootKey);
}

void TestPhotoShowDlg::portalSignsInWithTheAccountPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    // md5sum of the password's UTF-8 bytes
    QTest::newRow("password") << Password << "398eed6b1ae2600583b24772bcb6637e";
    QTest::newRow("no password") << "" << "";
}

void TestPhotoShowDlg::portalSignsInWithTheAccountPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, digest);
    VSetting setting;
    setting.setValue("telephone", "13800001111");
    // A decoy: if the page took the password from this setting and not from the account, the
    // digest in the address would differ.
    setting.setValue("LoginPassword", "not this one");
    setting.setValue(Deployment::PortalHostKey, "portal.test:8125");
    AccountStatus::instance()->m_userPassword = password;
    UrlCatcher catcher;
    // From here on http addresses go to the catcher and no browser opens. The handler is taken
    // away right after the click, while the catcher still exists.
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    PhotoShowDlg page;
    page.show();
    QTest::mouseClick(page.portalButton(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(catcher.urls, (QList<QUrl>{QUrl("http://portal.test:8125/vomixPcLogin/13800001111/" + digest)}));
    // Not reset by init(), so it has to go here.
    setting.remove(Deployment::PortalHostKey);
}

void TestPhotoShowDlg::clickedTabShowsNoBox_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("ring");
    // Each tab is tried with and without FocusRing, as the tab must show no blue frame in either
    // case.
    QTest::newRow("装修场景") << "btn_room" << true;
    QTest::newRow("产品图库") << "btn_product" << true;
    // the tabs themselves draw no frame, whoever clears the window's mark
    QTest::newRow("装修场景, no ring") << "btn_room" << false;
    QTest::newRow("产品图库, no ring") << "btn_product" << false;
}

void TestPhotoShowDlg::clickedTabShowsNoBox()
{
    QFETCH(QString, tab);
    QFETCH(bool, ring);
    // as in the program: a press takes the keyboard's focus frame away
    if (ring)
        FocusRing::install();
    // Also runs when a check fails and leaves the test early, and in the rows that never installed
    // it.
    const auto noRing = qScopeGuard([] { FocusRing::uninstall(); });
    PhotoShowDlg page;
    page.resize(1480, 878);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(waitForProducts(page));
    // The products tab is chosen from the start, so another tab is opened first. Otherwise the
    // click would change nothing.
    if (tab == "btn_product") {
        QTest::mouseClick(page.findChild<QPushButton *>("btn_room"), Qt::LeftButton);
        QTRY_VERIFY(page.roomView() && page.roomView()->isVisible());
    }
    QPushButton *button = page.findChild<QPushButton *>(tab);
    // the keys went round the page before: Qt marks the window for good
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // The key goes to the widget that has the focus, or to the page if there is none.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &page, Qt::Key_Tab);
    QTRY_VERIFY(page.testAttribute(Qt::WA_KeyboardFocusChange));
    QTest::mouseClick(button, Qt::LeftButton);
    // Takes the mouse away from the tab, so that no hover colour gets into the picture.
    QTest::mouseMove(&page, QPoint(page.width() - 5, page.height() - 5));
    QTRY_VERIFY(button->styleSheet().contains("border-bottom: 3px solid #ff4400"));

    // Four pixels more on each side, so a frame drawn just outside the button is seen too.
    const QRect around = QRect(button->mapTo(&page, QPoint(0, 0)), button->size()).adjusted(-4, -4, 4, 4);
    const QImage shown = page.grab(around).toImage();
    QStringList blue;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // Greys have equal parts and pass, and so does the tab's orange, which has no blue. A
            // frame of #3399ff would count: 255 is more than 51 + 8 and more than 153.
            if (c.blue() > c.red() + 8 && c.blue() > c.green())
                blue << QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(c.name());
        }
    // Kept only on a failure, so the frame can be looked at. The message names just the first six
    // pixels.
    if (!blue.isEmpty())
        shown.save(QDir::temp().filePath("clickedtab.png"));
    QVERIFY2(blue.isEmpty(), qPrintable(blue.mid(0, 6).join("; ")));
}

void TestPhotoShowDlg::actionButtonsLieWholeInTheirGroup_data()
{
    QTest::addColumn<QSize>("pageSize");
    QTest::addColumn<int>("userType");
    QTest::newRow("1280x720 dealer") << QSize(1160, 698) << 1;
    QTest::newRow("1600x900 dealer") << QSize(1480, 878) << 1;
    QTest::newRow("1600x900 factory") << QSize(1480, 878) << 0;
}

void TestPhotoShowDlg::actionButtonsLieWholeInTheirGroup()
{
    QFETCH(QSize, pageSize);
    QFETCH(int, userType);
    VSetting().setValue("user_type", userType);
    PhotoShowDlg page;
    page.resize(pageSize);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(waitForProducts(page));
    auto *group = page.findChild<QFrame *>("frame");
    QVERIFY(group && group->isVisible());
    QWidget *title = group->parentWidget();
    // The group's geometry is in its parent's coordinates, so it can be held against the parent's
    // own rect().
    QVERIFY(title->rect().contains(group->geometry()));
    int seen = 0;
    // Direct children only: geometry() is relative to the parent, so deeper widgets would be
    // measured against the wrong rectangle.
    for (QWidget *child : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        // Counted so that a group whose children are all hidden cannot pass the loop unchecked.
        ++seen;
        // nothing of it under the group's frame line nor past the title band
        QVERIFY2(group->contentsRect().contains(child->geometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                    .arg(child->objectName()).arg(child->x()).arg(child->y())
                                    .arg(child->width()).arg(child->height())
                                    .arg(group->contentsRect().width()).arg(group->contentsRect().height())));
    }
    QVERIFY(seen >= 3);
    QVERIFY(page.findChild<QPushButton *>("btn_style")->isVisible());
    QCOMPARE(VomixTest::ScreenChecks::cutTexts(title), QStringList());
}

// Q_OBJECT classes declared in a .cpp need their moc output included after them, which is what the
// line below is for.
VOMIX_TEST_MAIN(TestPhotoShowDlg)
#include "tst_photoshowdlg.moc"
