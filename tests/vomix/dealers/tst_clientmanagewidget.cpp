/*
 * Drives the dealer management window against a fake service and checks three things: what the
 * table and its dialogs show, which requests went out, and what ended up in the shared dealer list
 * that PublicFunc holds. Before each test the service gets a fresh set of replies, the shared list
 * is loaded from it, and a new window fills its table from that list. A test then clicks cells or
 * buttons, often holding an answer back so that something else can happen meanwhile, and reads the
 * recorded requests. Replies and dialog answers must be set before the click that needs them,
 * because many clicks return only after the exchange is over. Settings, album covers, the wait
 * limit and edition flags outlive a single test, so tests that change them mostly put them back.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "albumselect.h"
#include "button.h"
#include "clientadd.h"
#include "clientitem.h"
#include "clientmanagewidget.h"
#include "comboitems.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "libselect.h"
#include "localschema.h"
#include "publicfunc.h"
#include "screenchecks.h"
#include "searchbox.h"
#include "titlebar.h"
#include "vxclient.h"

#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// Four dealers chosen to differ: 张三 and 王五 share 北岸, 李四 has 南山, 阿明 has no brand and is the one
// stopped. Several tests derive variants by replacing exact pieces of this text, such as
// "client_count":"10", {"id":"11", or the closing ]}. Changing the spacing or order of those
// pieces makes the replacement find nothing, and the test then runs on the plain list.
const QByteArray kDealers = R"({"client_count":"10","clients":[
 {"id":"11","name":"张三","phone":"13900000011","city":"杭州","brand":"北岸","is_start":"1","libs":"A","lib_right":"0","albums":"春,NULL_SYMBOL","login_times":"5","edit_product_price":false},
 {"id":"12","name":"李四","phone":"13900000012","city":"苏州","brand":"南山","is_start":"1","libs":"","lib_right":"","albums":"夏","login_times":"2","edit_product_price":true},
 {"id":"13","name":"王五","phone":"13900000013","city":"宁波","city_remark":"北仑","brand":"北岸","is_start":"1","libs":"","lib_right":"","albums":"NULL_SYMBOL","login_times":"0","edit_product_price":false},
 {"id":"14","name":"阿明","phone":"13900000014","city":"广州","brand":"","is_start":"0","libs":"","lib_right":"","albums":"","login_times":"9","edit_product_price":false}]})";

// Cities hang under the id of their province, so 浙江 leads through "1" to 杭州 and 宁波, the cities of
// 张三 and 王五. 阿明's 广州 stands under neither province.
const QByteArray kCities = R"({"provinces":[{"id":"1","name":"浙江"},{"id":"2","name":"江苏"}],
 "citys":{"1":["杭州","宁波"],"2":["苏州"]}})";

} // namespace

// The dealer management window: brand filter, search, waiting for the
// shared dealer list, and the operations that write back into it.
class TestClientManageWidget : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once. init and cleanup run around each test, and for a test with a _data
    // slot around each of its rows, so every row starts with a window of its own. Qt Test runs the
    // test slots in the order they are declared here.
    void initTestCase();
    void init();
    void cleanup();
    void listsBrandsInPinyinOrderWithQuota();
    void brandListFollowsBrandChanges();
    void headerTextsFitAtWindowSize();
    void tableReachesAcrossAWideWindow();
    void searchFindsProvinceDealers();
    void heldDealerListFillsOnRelease();
    void startingWritesBackIntoSharedList();
    void refusedDeletionKeepsCoefficients();
    void acceptedDeletionDropsCoefficientsAfter();
    void priceToggleWithoutRowSendsNothing();
    void librariesThroughLibSelect();
    void libSelectKeys_data();
    void libSelectKeys();
    void albumsThroughAlbumSelect();
    void quotaStopsAdding();
    void firstKeysLandInTheNewDealersName_data();
    void firstKeysLandInTheNewDealersName();
    void albumMadeInThisRunIsOffered();
    void answerLandsOnItsDealer_data();
    void answerLandsOnItsDealer();
    void albumsSavedForTheirDealer();
    void heldSaveOutlivesAddPress();
    void contactEditionGivesTheFormItsAreas_data();
    void contactEditionGivesTheFormItsAreas();
    void waitForDealerListEnds();
    void titleDragLeavesTheContentInPlace();
    void addedDealerIsListedAndCounted();
    void editWithoutAStoredPasswordKeepsIt_data();
    void editWithoutAStoredPasswordKeepsIt();
    void changedDealerKeepsItsWholeRecord_data();
    void changedDealerKeepsItsWholeRecord();
    void wordColumnsShowTheirWordsWhole();
    void dealerFormLiesInTheMiddleOfItsWindow();
    void stateCellsRead_data();
    void stateCellsRead();
    void albumColumnShowsItsListWhole();

private:
    // The helpers that use test macros return nothing, because a failed QVERIFY leaves its
    // function with a plain return. It ends the helper alone: the failure is recorded, but the
    // calling test goes on.
    void loadSharedList();
    QStringList column(int col) const;
    int rowOf(const QString &name) const;
    void clickCell(int row, int col);
    QList<FakeMakerService::Request> requestsFor(const QString &command) const;
    // The dealer with this id in the shared list; empty when it is not there.
    static QVariantMap sharedDealer(const QString &id);

    // Child of the test object, so one service with its address stays the same for the whole run
    // while windows come and go.
    FakeMakerService *m_service = nullptr;
    // The window under test, owned here without a parent. A test that needs another starting state
    // deletes it and puts a new one in its place; cleanup deletes whichever is current.
    ClientManageWidget *m_window = nullptr;
};

void TestClientManageWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    // The brand setting decides the brand buttons: the two names here plus 所有品牌 make three, with
    // 北岸 at index 1 and 南山 at index 2. Tests click them by these positions.
    VSetting settings;
    settings.setValue("session_id", "sess-dealers");
    settings.setValue("brand", "北岸,南山");
    settings.setValue("id", "77");
    // Each named connection gets its own path on the fake service, so a request's path tells which
    // connection carried it. The tests rely on this where they expect "/price" or "/defalut".
    for (const char *name : {"friend-dolmu", "client", "price", "app-dolmu", "defalut"})
        VNetwork::getInstance(QLatin1String(name))
                ->setServerUrl(m_service->url(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('?')));
    VNetwork::setCommandTimeout(30000);
    Fendal::VDataBase::getInstance()->setName("dealers");
    // The order matters: the database is named first, then its tables are made, and then the
    // insert below can find album_cover. If that insert fails, initTestCase fails and Qt Test runs
    // none of the tests.
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("insert into album_cover (id, name, uid) values (1, '春', 0), (2, '夏', 0), (3, '秋', 0)"));
    // The same three covers are also given to PublicFunc, under the same ids as in the table.
    // Album lists travel as ids and are shown as names, so "2,3" in a request appears as 夏,秋 in
    // the table.
    PublicFunc::insertAlbumCover("1", "春");
    PublicFunc::insertAlbumCover("2", "夏");
    PublicFunc::insertAlbumCover("3", "秋");
    // Three libraries are known, yet the library dialog is expected to offer two boxes, A and B,
    // without 拍照产品.
    PublicFunc::setLibraries({{"1", "A"}, {"2", "B"}, {"3", "拍照产品"}});
}

void TestClientManageWidget::init()
{
    // Canned replies from the test before are dropped first, so that one test's refusal or held
    // answer does not reach the next.
    m_service->clearReplies();
    m_service->onCommand("load_all_client", FakeMakerService::json(kDealers));
    m_service->onCommand("load_all_client_grade", FakeMakerService::json(R"([{"id":"1","name":"金牌"}])"));
    m_service->onCommand("load_all_client_info", FakeMakerService::json(R"([{"client_id":"11","grade_id":"1"}])"));
    m_service->onCommand("load_all_user", FakeMakerService::json("[]"));
    m_service->onCommand("load_all_city", FakeMakerService::json(kCities));
    // The shared list must be loaded before the window asks for it. Clearing the requests
    // afterwards keeps this loading out of the counts, so the tests can compare request numbers
    // exactly.
    loadSharedList();
    m_service->clearRequests();
    m_window = new ClientManageWidget;
    m_window->show();
    m_window->initBrandButtons();
    // The table fills some time after initBrandButtons, hence the waiting compare. Each test thus
    // begins with all four dealers listed under 所有品牌.
    QTRY_COMPARE(m_window->table()->rowCount(), 4);
}

void TestClientManageWidget::cleanup()
{
    // Setting the pointer to null afterwards keeps it from dangling between tests. A test may
    // already have deleted the window and left null here, and deleting null does nothing.
    delete m_window;
    m_window = nullptr;
}

void TestClientManageWidget::loadSharedList()
{
    // The spy is made before the request, so the signal cannot slip by unseen. The wait gives up
    // after ten seconds.
    QSignalSpy loaded(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk);
    PublicFunc::getInstance()->loadAllClient();
    QVERIFY(loaded.wait(10000));
}

// Reads the texts from top to bottom as the table stands now, so the result follows the current
// sorting, brand and search. Each row must have an item in that column, since the item is used
// without a check.
QStringList TestClientManageWidget::column(int col) const
{
    QStringList texts;
    for (int row = 0; row < m_window->table()->rowCount(); ++row)
        texts << m_window->table()->item(row, col)->text();
    return texts;
}

// Matches the whole name, so 张三 does not find 张三丰, and gives -1 when no row has it. Sorting, a
// search or a refill can move a dealer, so tests ask again rather than keep an old row number.
int TestClientManageWidget::rowOf(const QString &name) const
{
    return column(ClientManageWidget::ColName).indexOf(name);
}

// Sends a real mouse click to the middle of a cell. Scrolling comes first, because a cell out of
// view has its rectangle outside the viewport and the click would miss it. visualItemRect counts
// in viewport coordinates, which is why the viewport and not the table receives the click.
void TestClientManageWidget::clickCell(int row, int col)
{
    QTableWidget *table = m_window->table();
    table->scrollToItem(table->item(row, col));
    const QRect rect = table->visualItemRect(table->item(row, col));
    QVERIFY(rect.isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

// Compares the whole command, so "delete_client" does not also count "delete_client_coefficient".
// The result keeps the order in which the service lists its requests and covers those since they
// were last cleared, normally in init().
QList<FakeMakerService::Request> TestClientManageWidget::requestsFor(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

// Goes through the list on each call, so a test sees the state after the latest change. A missing
// dealer gives an empty map whose values all read as empty text, which is why callers check
// isEmpty() before comparing fields.
QVariantMap TestClientManageWidget::sharedDealer(const QString &id)
{
    for (const QVariant &client : PublicFunc::allClients().value("clients").toList()) {
        if (client.toMap().value("id").toString() == id)
            return client.toMap();
    }
    return QVariantMap();
}

void TestClientManageWidget::listsBrandsInPinyinOrderWithQuota()
{
    // under 所有品牌 every dealer listed counts
    QCOMPARE(m_window->quotaText(), QString("您最多可以分配10个经销商账号，已分配4个，当前品牌4个"));
    QTableWidget *table = m_window->table();
    // the record carries the grade of the client information
    QCOMPARE(table->item(rowOf("张三"), 0)->data(Qt::UserRole).toMap().value("grade").toString(), QString("金牌"));
    // 张三's record says "春,NULL_SYMBOL"; the marker is left out of the cell and only the album's
    // name is shown.
    QCOMPARE(table->item(rowOf("张三"), ClientManageWidget::ColAlbums)->text(), QString("春"));
    // 王五's record has 宁波 as city and 北仑 as city_remark, and the remark is what the cell shows.
    QCOMPARE(table->item(rowOf("王五"), ClientManageWidget::ColCity)->text(), QString("北仑"));
    QCOMPARE(table->item(rowOf("阿明"), ClientManageWidget::ColStatus)->text(), QString("停用中"));

    QHeaderView *header = table->horizontalHeader();
    // A point just inside the left edge of the 客户 caption, in header viewport coordinates.
    // Clicking it sorts by name, and clicking it again reverses the order.
    const QPoint nameHeader(header->sectionViewportPosition(ClientManageWidget::ColName) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    // The order follows the sound of the names: a, li, wang, zhang. Plain character codes would
    // give 张三, 李四, 王五, 阿明 instead, so this compare fails if the sorting falls back to comparing
    // characters.
    QCOMPARE(column(ClientManageWidget::ColName), QStringList({"阿明", "李四", "王五", "张三"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    QCOMPARE(column(ClientManageWidget::ColName), QStringList({"张三", "王五", "李四", "阿明"}));

    // one brand: its dealers and its count
    QCOMPARE(m_window->brandButtons().size(), 3);
    // 北岸 has 张三 and 王五, so two rows stay. In the quota line the allotted figure remains 4, since
    // it counts dealers of all brands, and only the last figure drops to 2.
    QTest::mouseClick(m_window->brandButtons().at(1), Qt::LeftButton);
    QTRY_COMPARE(table->rowCount(), 2);
    QCOMPARE(m_window->quotaText(), QString("您最多可以分配10个经销商账号，已分配4个，当前品牌2个"));
    // Dealers with an empty brand appear under none of the brand names; this button lists them,
    // here 阿明 alone.
    QTest::mouseClick(m_window->unassignedButton(), Qt::LeftButton);
    QTRY_COMPARE(column(ClientManageWidget::ColName), QStringList({"阿明"}));
}

// 品牌管理, opened from 添加, renames the chosen brand (and the service moves
// its dealers with it): the list offers the new name at once, still chosen,
// with its dealers; an added brand joins the list and the choice stays.
void TestClientManageWidget::brandListFollowsBrandChanges()
{
    // Runs on every way out, also when a failed compare returns early. The setting and the brand
    // list are shared by the whole run, and a leftover 北岸新 would change the buttons that later
    // tests click by position.
    const auto restore = qScopeGuard([] {
        VSetting().setValue("brand", "北岸,南山");
        AccountStatus::instance()->m_brands.clear();
    });
    // Reads the buttons anew on each call, because a brand change may leave the window with other
    // buttons than before.
    const auto captions = [this] {
        QStringList texts;
        for (Button *button : m_window->brandButtons())
            texts << button->text();
        return texts;
    };
    QTest::mouseClick(m_window->brandButtons().at(1), Qt::LeftButton);
    QTRY_COMPARE(column(ClientManageWidget::ColName).size(), 2);

    // as the brand page leaves the setting and the shared list after a rename
    VSetting().setValue("brand", "北岸新,南山");
    // toList() and toMap() hand out copies, so a change has to be carried back up level by level:
    // record into dealer, dealers into all, and all into PublicFunc. Dealers 11 and 13 move to 北岸新
    // this way. This happens before the rename is announced, since the refill it sets off reads
    // the shared list.
    QVariantMap all = PublicFunc::allClients();
    QVariantList dealers = all.value("clients").toList();
    for (QVariant &dealer : dealers) {
        QVariantMap record = dealer.toMap();
        if (record.value("brand") == "北岸")
            record.insert("brand", "北岸新");
        dealer = record;
    }
    all.insert("clients", dealers);
    PublicFunc::setAllClients(all);
    // a refill empties the table first: once it is seen, the refill is done
    QSignalSpy refilled(m_window->table()->model(), &QAbstractItemModel::rowsRemoved);
    AccountStatus::instance()->renameBrand("北岸", "北岸新");

    // Compared without waiting: the captions must be new by the time renameBrand returns.
    QCOMPARE(captions(), QStringList({"所有品牌", "北岸新", "南山"}));
    // The refill may be over already or still to come. Waiting alone would miss a signal that has
    // passed and run into the time limit, so the count is looked at first.
    QVERIFY(refilled.count() > 0 || refilled.wait(10000));
    QStringList names = column(ClientManageWidget::ColName);
    // Sorted so that the compare asks which dealers are listed and not in which order.
    // QStringList::sort goes by character code, which puts 张三 before 王五.
    names.sort();
    QCOMPARE(names, QStringList({"张三", "王五"}));
    QCOMPARE(m_window->quotaText(), QString("您最多可以分配10个经销商账号，已分配4个，当前品牌2个"));

    VSetting().setValue("brand", "北岸新,南山,东湖");
    // Without clearing the spy, the first refill's signal would satisfy the check below and the
    // second refill would not be waited for.
    refilled.clear();
    AccountStatus::instance()->setBrandList({"北岸新", "南山", "东湖"});
    QCOMPARE(captions(), QStringList({"所有品牌", "北岸新", "南山", "东湖"}));
    QVERIFY(refilled.count() > 0 || refilled.wait(10000));
    names = column(ClientManageWidget::ColName);
    names.sort();
    QCOMPARE(names, QStringList({"张三", "王五"}));
}

// On a large screen the dealer table reaches across the window, 客户
// taking the room the other columns leave, rather than keeping to its left.
void TestClientManageWidget::tableReachesAcrossAWideWindow()
{
    // The page is put in a plain host with a marginless layout, so it takes exactly the host's
    // size. The host lies on the stack and owns the page, which goes with it at the end; the
    // window from init() stands beside it unused.
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    auto *page = new ClientManageWidget;
    row->addWidget(page);
    host.resize(1800, 1000);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_COMPARE(page->width(), host.width());
    page->initBrandButtons();
    QTRY_COMPARE(page->table()->rowCount(), 4);
    QTableWidget *table = page->table();
    // Columns as long together as the viewport is wide means neither an empty strip at the right
    // nor a horizontal overflow.
    QTRY_COMPARE(table->horizontalHeader()->length(), table->viewport()->width());
    const int wide = table->columnWidth(ClientManageWidget::ColName);
    QVERIFY(wide > 120);
    // and a narrower window takes the room back
    host.resize(1280, 720);
    QTRY_COMPARE(page->width(), 1280);
    // Shrinking is tested too, because a column that only ever grew would pass the wide case and
    // then push the others out of a 1280 pixel window.
    QTRY_VERIFY(table->columnWidth(ClientManageWidget::ColName) < wide);
}

// The quota line and the brand column's caption keep the room their text
// needs on a small screen.
void TestClientManageWidget::headerTextsFitAtWindowSize()
{
    // the home page shows the window inside its work area, and a screen is
    // looked at as soon as its list fills
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    auto *page = new ClientManageWidget;
    row->addWidget(page);
    host.resize(1280, 720);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_COMPARE(page->width(), host.width());
    page->initBrandButtons();
    // checked the moment the list fills, before anything else is handled
    QVERIFY(QTest::qWaitFor([page] { return page->table()->rowCount() == 4; }, 10000));
    // Makes sure there is a quota line to measure, as an empty text could not be reported as cut.
    QVERIFY(!page->quotaText().isEmpty());
    // cutTexts names the texts that do not fit. They are joined into the failure message, so a
    // failure tells which ones.
    const QStringList cut = VomixTest::ScreenChecks::cutTexts(page);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// A province is not part of a dealer's record; the city list links the two. Searching 浙江 leads to
// 杭州 and 宁波, and so to 张三 and 王五.
void TestClientManageWidget::searchFindsProvinceDealers()
{
    FakeMakerService::Reply cities = FakeMakerService::json(kCities);
    cities.held = true;
    m_service->onCommand("load_all_city", cities);
    m_window->loadCity();
    QVERIFY(m_service->waitForHeld(1));
    // Returns once the answer has been handled, not merely sent. The search that follows is
    // compared at once and would find nothing by province if the cities were still on their way.
    QVERIFY(m_service->releaseAndWaitHandled("load_all_city", VNetwork::getInstance("defalut")));
    m_window->searchBox()->setText("浙江");
    QCOMPARE(m_window->table()->rowCount(), 2);
    QStringList names = column(ClientManageWidget::ColName);
    names.sort();
    QCOMPARE(names, QStringList({"张三", "王五"}));
    // the quota line keeps the figures of the last refill without a search
    QCOMPARE(m_window->quotaText(), QString("您最多可以分配10个经销商账号，已分配4个，当前品牌4个"));
    // This word stands in no name, city or brand of the list. It finds 阿明 through the state his
    // row shows, 停用中.
    m_window->searchBox()->setText("停用");
    QCOMPARE(column(ClientManageWidget::ColName), QStringList({"阿明"}));
}

// Opens the window while the dealer list is still being loaded. The window must keep asking
// without showing anything, fill as soon as the list arrives, and not report a timeout.
void TestClientManageWidget::heldDealerListFillsOnRelease()
{
    FakeMakerService::Reply held = FakeMakerService::json(kDealers);
    held.held = true;
    m_service->onCommand("load_all_client", held);
    PublicFunc::getInstance()->loadAllClient();
    QVERIFY(m_service->waitForHeld(1));
    delete m_window;
    // The window from init() was filled from the earlier list, so a new one is made while the
    // request is still held.
    m_window = new ClientManageWidget;
    m_window->show();
    m_window->initBrandButtons();
    QCOMPARE(m_window->table()->rowCount(), 0);
    // several polls go by and the table stays empty
    QSignalSpy timedOut(m_window, &ClientManageWidget::sClientListTimedOut);
    // The waiting timer is found by its object name, so renaming it in the window breaks this test
    // at the check below.
    auto *wait = m_window->findChild<QTimer *>("clientListWait");
    QVERIFY(wait);
    QTRY_VERIFY(wait->isActive());
    QSignalSpy polls(wait, &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(polls.count() >= 3, 10000);
    QCOMPARE(m_window->table()->rowCount(), 0);
    // releaseAll gives the number of answers let go. Exactly one shows that the polling looked at
    // the shared list and did not send further list requests that were held as well.
    QVERIFY(m_service->releaseAll() == 1);
    QTRY_COMPARE(m_window->table()->rowCount(), 4);
    QCOMPARE(timedOut.count(), 0);
}

// A click on the state cell of a stopped dealer starts it. The change has to show in three places:
// the cell's text, the record kept in the row's first column, and the shared list a later refill
// reads.
void TestClientManageWidget::startingWritesBackIntoSharedList()
{
    m_service->onCommand("start_client", FakeMakerService::yes());
    const int row = rowOf("阿明");
    clickCell(row, ClientManageWidget::ColStatus);
    // No wait is needed here: when the click returns, the service has been asked and its answer
    // has been applied.
    QCOMPARE(requestsFor("start_client").size(), 1);
    QCOMPARE(requestsFor("start_client").first().queryValue("id"), QString("14"));
    QCOMPARE(m_window->table()->item(row, ClientManageWidget::ColStatus)->text(), QString("启用中"));
    QCOMPARE(m_window->table()->item(row, 0)->data(Qt::UserRole).toMap().value("is_start").toString(), QString("1"));

    // a reopening refills from the shared list, which holds the change
    m_window->initBrandButtons();
    QTRY_COMPARE(m_window->table()->rowCount(), 4);
    QCOMPARE(m_window->table()->item(rowOf("阿明"), ClientManageWidget::ColStatus)->text(), QString("启用中"));

    // Anything but the agreed answer counts as a refusal, and its text goes into the message. The
    // answerer has to be armed before the click, because the message box holds the click until
    // somebody closes it.
    m_service->onCommand("stop_client", FakeMakerService::text("busy"));
    DialogAnswerer answers;
    answers.acceptNext();
    clickCell(rowOf("阿明"), ClientManageWidget::ColStatus);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("停用出错：busy"));
    // After a refusal the cell keeps the state from before the click, so the table does not claim
    // something the service turned down.
    QCOMPARE(m_window->table()->item(rowOf("阿明"), ClientManageWidget::ColStatus)->text(), QString("启用中"));
}

// Dealer and coefficients are deleted by two separate requests. If the service refuses the first,
// the second must not go out, or a dealer who stays would lose his coefficients. The second
// command has an accepting reply, so it would go through if it were sent.
void TestClientManageWidget::refusedDeletionKeepsCoefficients()
{
    m_service->onCommand("delete_client", FakeMakerService::text("no"));
    m_service->onCommand("delete_client_coefficient", FakeMakerService::yes());
    DialogAnswerer answers;
    answers.doneNext(1); // the question
    answers.acceptNext(); // the failure
    clickCell(rowOf("李四"), ClientManageWidget::ColDelete);
    QCOMPARE(answers.pending(), 0);
    // The answers are used in the order they were queued: first the question, closed with 1, then
    // the failure message. Checking the class of the first dialog makes sure the 1 went to the
    // question.
    QCOMPARE(answers.seen().at(0).className, QString("ConfirmDlg"));
    QVERIFY(answers.seen().at(1).texts.contains("删除出错：no"));
    QCOMPARE(requestsFor("delete_client").size(), 1);
    QCOMPARE(requestsFor("delete_client_coefficient").size(), 0);
    QCOMPARE(m_window->table()->rowCount(), 4);
    // The shared list is checked as well as the table, because a refill would otherwise bring a
    // wrongly removed dealer's absence to light only later.
    QCOMPARE(PublicFunc::allClients().value("clients").toList().size(), 4);
}

void TestClientManageWidget::acceptedDeletionDropsCoefficientsAfter()
{
    m_service->onCommand("delete_client", FakeMakerService::yes());
    m_service->onCommand("delete_client_coefficient", FakeMakerService::yes());
    DialogAnswerer answers;
    answers.doneNext(1);
    clickCell(rowOf("李四"), ClientManageWidget::ColDelete);
    QCOMPARE(answers.pending(), 0);
    QList<FakeMakerService::Request> all;
    // Collects by prefix to keep both commands in one list. Two separate calls of requestsFor
    // would give the counts but not show which request came first.
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command().startsWith("delete_client"))
            all << request;
    }
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0).command(), QString("delete_client"));
    QCOMPARE(all.at(1).command(), QString("delete_client_coefficient"));
    // The coefficients belong to another connection than the dealer, and both requests must name
    // the same dealer, 12 for 李四.
    QCOMPARE(all.at(1).path, QString("/price"));
    QCOMPARE(all.at(1).queryValue("id"), QString("12"));
    QCOMPARE(rowOf("李四"), -1);
    QCOMPARE(m_window->clientCount(), 3);
    QCOMPARE(PublicFunc::allClients().value("clients").toList().size(), 3);
}

void TestClientManageWidget::priceToggleWithoutRowSendsNothing()
{
    m_service->onCommand("update_client_can_set_price", FakeMakerService::yes());
    // With row and column -1 the table has no current cell. The two operations are then called
    // directly, since a click on a cell would choose a row again.
    m_window->table()->setCurrentCell(-1, -1);
    m_window->toggleEditPrice();
    m_window->doChangeStatus();
    // a marker through the same endpoint: whatever was sent before it has arrived
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    QVERIFY(requestsFor("update_client_can_set_price").isEmpty());
    QVERIFY(requestsFor("start_client").isEmpty() && requestsFor("stop_client").isEmpty());

    // The counterpart with a row: 李四 has the price right, so toggling sends the opposite, "0", and
    // the cell turns to 否. Without this half, a toggle that did nothing at all would pass.
    clickCell(rowOf("李四"), ClientManageWidget::ColEditPrice);
    QCOMPARE(requestsFor("update_client_can_set_price").size(), 1);
    QCOMPARE(requestsFor("update_client_can_set_price").first().queryValue("value"), QString("0"));
    QCOMPARE(m_window->table()->item(rowOf("李四"), ClientManageWidget::ColEditPrice)->text(), QString("否"));
}

// The click does not return while the library dialog is open. The test therefore leaves a timer
// running that looks for the dialog every 10 ms and operates it from within the click.
void TestClientManageWidget::librariesThroughLibSelect()
{
    m_service->onCommand("change_client_lib", FakeMakerService::yes());
    // the dialog is a modal panel inside the window, not a window of its own
    bool answered = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [this, &answered, &poll] {
        LibSelect *dialog = m_window->libSelect();
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        answered = true;
        // A failed compare in here returns from the lambda and not from the test. The timer is
        // stopped and answered is set beforehand, so the dialog is handled once.
        QCOMPARE(dialog->libraryBoxes().size(), 2);
        QVERIFY(dialog->libraryBoxes().at(0)->isChecked());
        QVERIFY(!dialog->libraryBoxes().at(1)->isChecked());
        dialog->libraryBoxes().at(1)->click();
        QTest::mouseClick(dialog->findChild<Button *>("btnYes"), Qt::LeftButton);
    });
    poll.start(10);
    const int row = rowOf("张三");
    clickCell(row, ClientManageWidget::ColLibs);
    // Without this check, a click that opened no dialog would fail further down with a less
    // telling message about missing requests.
    QVERIFY(answered);
    QVERIFY(!m_window->libSelect()->isVisible());
    const QList<FakeMakerService::Request> sent = requestsFor("change_client_lib");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().queryValue("libs"), QString("A,B"));
    QCOMPARE(sent.first().queryValue("id"), QString("11"));
    // One right for each library in the same order: 张三 had "0" for A, and the newly ticked B comes
    // in with "0" too.
    QCOMPARE(sent.first().queryValue("right"), QString("0,0"));
    QCOMPARE(m_window->table()->item(row, ClientManageWidget::ColLibs)->text(), QString("A,B"));
    QCOMPARE(m_window->table()->item(row, 0)->data(Qt::UserRole).toMap().value("libs").toString(), QString("A,B"));
    const QVariantMap shared = sharedDealer("11");
    QVERIFY(!shared.isEmpty());
    QCOMPARE(shared.value("libs").toString(), QString("A,B"));
}

void TestClientManageWidget::libSelectKeys_data()
{
    // The second column is the number of change requests expected after the key: one when it
    // confirms, none when it cancels.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("sent");
    QTest::newRow("Return is 确定") << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter is 确定") << int(Qt::Key_Enter) << 1;
    QTest::newRow("Escape is 取消") << int(Qt::Key_Escape) << 0;
}

// The library choice opens with the keys on its first library, not on the
// area holding the list; Return gives 确定, Escape 取消.
void TestClientManageWidget::libSelectKeys()
{
    QFETCH(int, key);
    QFETCH(int, sent);
    m_service->onCommand("change_client_lib", FakeMakerService::yes());
    // Keyboard focus exists only in an active window, so without this the focus checks would
    // depend on what else is on the desktop.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    bool firstHeldTheKeys = false;
    bool answered = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        LibSelect *dialog = m_window->libSelect();
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        answered = true;
        // value(0) gives null for an empty list instead of reading past its end. The focus check
        // then fails in an orderly way.
        QCheckBox *first = dialog->libraryBoxes().value(0);
        // Waits inside the timer's callback because the focus may arrive shortly after the dialog
        // is shown. The result is only stored here and checked after the click, so that a failure
        // still lets the dialog be closed.
        firstHeldTheKeys = QTest::qWaitFor([&] { return QApplication::focusWidget() == first; }, 5000);
        // B is ticked in every row of the data, so that cancelling has a change to throw away and
        // confirming sends A,B.
        dialog->libraryBoxes().at(1)->click();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // whatever the key did, the dialog ends here
        if (dialog->isVisible())
            dialog->done(-1);
    });
    poll.start(10);
    clickCell(rowOf("张三"), ClientManageWidget::ColLibs);
    QVERIFY(answered);
    QVERIFY(firstHeldTheKeys);
    // Needed above all for Escape: none of the requests counted below could still be on its way
    // once this later one on the same connection has come back.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("friend-dolmu")));
    const QList<FakeMakerService::Request> changes = requestsFor("change_client_lib");
    QCOMPARE(changes.size(), sent);
    if (sent)
        QCOMPARE(changes.first().queryValue("libs"), QString("A,B"));
}

// Unlike the library dialog, the album chooser lets the click return while it stays open, so the
// test can work it directly. 李四 starts with 夏; ticking 秋 makes the list ids 2 and 3.
void TestClientManageWidget::albumsThroughAlbumSelect()
{
    m_service->onCommand("change_client_album", FakeMakerService::yes());
    const int row = rowOf("李四");
    clickCell(row, ClientManageWidget::ColAlbums);
    AlbumSelect *chooser = m_window->albumSelect();
    QVERIFY(chooser && chooser->isVisible());
    QCOMPARE(chooser->albumBoxes().size(), 3);
    QVERIFY(chooser->albumBoxes().at(1)->isChecked()); // 夏
    chooser->albumBoxes().at(2)->click();
    // Set up after the box was clicked and before saving, so the single signal counted comes from
    // the save.
    QSignalSpy changed(chooser, &AlbumSelect::sAlbumChanged);
    QTest::mouseClick(chooser->findChild<Button *>("btnSave"), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    const QList<FakeMakerService::Request> sent = requestsFor("change_client_album");
    QCOMPARE(sent.size(), 1);
    // given by id, shown by name
    QCOMPARE(sent.first().queryValue("albums"), QString("2,3"));
    QCOMPARE(sent.first().queryValue("id"), QString("12"));
    QCOMPARE(m_window->table()->item(row, ClientManageWidget::ColAlbums)->text(), QString("夏,秋"));
    // a cell cut by its column is read whole in its tip, also after a change
    QCOMPARE(m_window->table()->item(row, ClientManageWidget::ColAlbums)->toolTip(), QString("夏,秋"));
    QCOMPARE(m_window->table()->item(row, ClientManageWidget::ColName)->toolTip(), QString("李四"));
    QVERIFY(!chooser->isVisible());
    const QVariantMap shared = sharedDealer("12");
    QVERIFY(!shared.isEmpty());
    QCOMPARE(shared.value("albums").toString(), QString("2,3"));
}

void TestClientManageWidget::answerLandsOnItsDealer_data()
{
    // Each row names the dealer and column to click and the command this sends, the search text
    // before the click and the one entered while the answer is out, then the text the cell must
    // show and the field and value the shared list must hold.
    QTest::addColumn<QString>("dealer");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("searchBefore");
    QTest::addColumn<QString>("searchDuring");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // the dealer clicked in the first row of a search; the search cleared
    // meanwhile puts another dealer there
    QTest::newRow("stop, another dealer in its row")
            << "王五" << int(ClientManageWidget::ColStatus) << "stop_client" << "王五" << "" << "停用中" << "is_start" << "0";
    QTest::newRow("price, another dealer in its row")
            << "王五" << int(ClientManageWidget::ColEditPrice) << "update_client_can_set_price" << "王五" << ""
            << "是" << "edit_product_price" << "1";
    // a search narrowed meanwhile leaves the dealer out of view
    QTest::newRow("start, dealer out of view")
            << "阿明" << int(ClientManageWidget::ColStatus) << "start_client" << "" << "李四" << "启用中" << "is_start" << "1";
    QTest::newRow("price, dealer out of view")
            << "阿明" << int(ClientManageWidget::ColEditPrice) << "update_client_can_set_price" << "" << "李四" << "是"
            << "edit_product_price" << "1";
}

// A search entered while the answer is held refills the table: the answer
// changes the row of the dealer it was sent for, wherever it is now.
void TestClientManageWidget::answerLandsOnItsDealer()
{
    QFETCH(QString, dealer);
    QFETCH(int, col);
    QFETCH(QString, command);
    QFETCH(QString, searchBefore);
    QFETCH(QString, searchDuring);
    QFETCH(QString, shown);
    QFETCH(QString, key);
    QFETCH(QString, value);

    // The texts of all four dealers are noted by name before any search narrows the table. Row
    // numbers would be useless for the later compare, since the searches move the dealers about.
    QMap<QString, QString> before;
    QMap<QString, QString> ids;
    for (int row = 0; row < m_window->table()->rowCount(); ++row) {
        const QString name = m_window->table()->item(row, ClientManageWidget::ColName)->text();
        before.insert(name, m_window->table()->item(row, col)->text());
        ids.insert(name, m_window->table()->item(row, ClientManageWidget::ColId)->text());
    }
    if (!searchBefore.isEmpty())
        m_window->searchBox()->setText(searchBefore);

    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand(command, held);
    bool tableOff = false;
    // Runs while the click below is still waiting for its answer. The order counts: the table's
    // state is read first, then the search refills the table, and only then is the answer
    // released. tableOff is merely noted here and checked at the end.
    m_service->whenHeld(command, m_window, [&] {
        tableOff = !m_window->table()->isEnabled();
        m_window->searchBox()->setText(searchDuring);
        m_service->release(command);
    });
    clickCell(rowOf(dealer), col);
    QCOMPARE(requestsFor(command).size(), 1);
    QCOMPARE(requestsFor(command).first().queryValue("id"), ids.value(dealer));

    // Looks at whatever rows are visible now. The clicked dealer must show the new text and all
    // others their old one, so a change written to a remembered row number is caught. With 李四
    // searched and 阿明 clicked, the one row left must be unchanged.
    for (int row = 0; row < m_window->table()->rowCount(); ++row) {
        const QString name = m_window->table()->item(row, ClientManageWidget::ColName)->text();
        QCOMPARE(m_window->table()->item(row, col)->text(), name == dealer ? shown : before.value(name));
    }
    // The shared record must change even when the dealer has no row at the moment; otherwise the
    // next refill would bring back the old state.
    const QVariantMap shared = sharedDealer(ids.value(dealer));
    QVERIFY(!shared.isEmpty());
    QCOMPARE(shared.value(key).toString(), value);
    // a refill now shows the change on the dealer's own row
    m_window->searchBox()->setText(dealer);
    QCOMPARE(column(ClientManageWidget::ColName), QStringList({dealer}));
    QCOMPARE(m_window->table()->item(0, col)->text(), shown);
    // the table was off while the answer was out, and is on again
    QVERIFY(tableOff);
    QVERIFY(m_window->table()->isEnabled());
}

// The album chooser saves for the dealer it was opened for, even when
// another dealer's albums are opened before the answer comes.
void TestClientManageWidget::albumsSavedForTheirDealer()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("change_client_album", held);
    clickCell(rowOf("李四"), ClientManageWidget::ColAlbums);
    AlbumSelect *chooser = m_window->albumSelect();
    QVERIFY(chooser && chooser->isVisible());
    chooser->albumBoxes().at(2)->click(); // 秋
    m_service->whenHeld("change_client_album", m_window, [this] {
        // Called directly from within the wait of the save, then the answer is released. The save
        // click below returns after both.
        m_window->doClicked(rowOf("张三"), ClientManageWidget::ColAlbums);
        m_service->release("change_client_album");
    });
    QTest::mouseClick(chooser->findChild<Button *>("btnSave"), Qt::LeftButton);

    const QList<FakeMakerService::Request> sent = requestsFor("change_client_album");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().queryValue("id"), QString("12"));
    QCOMPARE(sent.first().queryValue("albums"), QString("2,3"));
    QCOMPARE(m_window->table()->item(rowOf("李四"), ClientManageWidget::ColAlbums)->text(), QString("夏,秋"));
    QCOMPARE(m_window->table()->item(rowOf("张三"), ClientManageWidget::ColAlbums)->text(), QString("春"));
    QMap<QString, QString> shared;
    for (const QVariant &client : PublicFunc::allClients().value("clients").toList())
        shared.insert(client.toMap().value("id").toString(), client.toMap().value("albums").toString());
    // A missing id would read as empty text, so both are checked to be there first. 张三's albums
    // must still be the very text the service gave, marker included.
    QVERIFY(shared.contains("12") && shared.contains("11"));
    QCOMPARE(shared.value("12"), QString("2,3"));
    QCOMPARE(shared.value("11"), QString("春,NULL_SYMBOL"));

    // the second dealer's chooser is open with its own albums
    QTRY_VERIFY(!chooser->isVisible());
    // Asked for again, because the chooser that saved is hidden and a different one is open for
    // 张三.
    AlbumSelect *other = m_window->albumSelect();
    QVERIFY(other && other->isVisible());
    QStringList ticked;
    for (QCheckBox *box : other->albumBoxes()) {
        if (box->isChecked())
            ticked << box->text();
    }
    QCOMPARE(ticked, QStringList({"春"}));
}

// A dealer's save still out when 添加 prepares the form for a new one: the
// answer finishes the dealer that was saved, from what was sent, and leaves
// the new form alone.
void TestClientManageWidget::heldSaveOutlivesAddPress()
{
    // The spy below stores the signal's arguments as variants, and VXClient has to be a registered
    // type for that.
    qRegisterMetaType<VXClient>();
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json(R"([{"client_id":"11","coefficient":"2.1"}])"));
    m_service->onCommand("get_all_td_shows", FakeMakerService::json(R"([{"id":"3","name":"展厅A"},{"id":"8","name":"展厅B"}])"));
    // Answers the showroom question by dealer: showroom 3 for dealer 11 and none for others.
    // Returning false leaves all other commands to the replies set by name.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "get_client3d_show")
            return false;
        reply = FakeMakerService::text(request.queryValue("id") == "11" ? "3" : "");
        return true;
    });
    for (const char *command : {"set_client3d_show", "do_client_coefficient", "update_client_grade"})
        m_service->onCommand(command, FakeMakerService::yes());
    // The service answers a save with the dealer's id. Holding this answer opens the gap in which
    // 添加 is pressed.
    FakeMakerService::Reply held = FakeMakerService::text("11");
    held.held = true;
    m_service->onCommand("add_new_client", held);

    clickCell(rowOf("张三"), ClientManageWidget::ColModify);
    ClientAdd *form = m_window->clientForm();
    QVERIFY(form->isVisible());
    QCOMPARE(form->clientId(), QString("11"));
    form->findChild<QLineEdit *>("letPassword")->setText("pw123456");
    QSignalSpy saved(form, &ClientAdd::infoSaved);
    QSignalSpy added(form, &ClientAdd::clientAdded);
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().queryValue("id"), QString("11"));

    // The form now stands for a new dealer with id -1, while the save for 11 is still out.
    // Whatever the answer sets off can no longer be read from the fields.
    QTest::mouseClick(m_window->addButton(), Qt::LeftButton);
    QCOMPARE(form->clientId(), QString("-1"));
    QVERIFY(m_service->releaseAll() == 1);
    QTRY_COMPARE(saved.count(), 1);

    // The save was an edit, so it must not be announced as an addition, although the form is in
    // the state for adding when the answer arrives. A second row for 张三 would be the visible
    // result.
    QCOMPARE(added.count(), 0);
    QCOMPARE(saved.first().at(1).value<VXClient>().m_id, QString("11"));
    QCOMPARE(m_window->table()->rowCount(), 4);
    QCOMPARE(column(ClientManageWidget::ColName).count("张三"), 1);
    // the showrooms went with the save, and only then
    const QList<FakeMakerService::Request> shows = requestsFor("set_client3d_show");
    QCOMPARE(shows.size(), 1);
    QCOMPARE(shows.first().queryValue("id"), QString("11"));
    QCOMPARE(shows.first().queryValue("3dShows"), QString("3"));
    QCOMPARE(requestsFor("do_client_coefficient").size(), 1);
    QCOMPARE(requestsFor("do_client_coefficient").first().queryValue("cid"), QString("11"));
    // 2.1 is what the service gave for 张三 when the form was opened for him. Finding it here shows
    // that the follow-up requests use the values of the saved dealer and not those of the emptied
    // form.
    QCOMPARE(requestsFor("do_client_coefficient").first().queryValue("coefficient"), QString("2.1"));
    QCOMPARE(requestsFor("update_client_grade").size(), 1);
    QCOMPARE(requestsFor("update_client_grade").first().queryValue("client_id"), QString("11"));
    QCOMPARE(requestsFor("update_client_grade").first().queryValue("grade_id"), QString("1"));
    // the form stays with the new dealer being entered
    QVERIFY(form->isVisible());
    QCOMPARE(form->clientId(), QString("-1"));
    QCOMPARE(form->findChild<QLineEdit *>("letName")->text(), QString());
}

void TestClientManageWidget::firstKeysLandInTheNewDealersName_data()
{
    QTest::addColumn<QString>("before"); // what was done in the screen before 添加
    QTest::newRow("first opening") << "";
    QTest::newRow("after a search") << "search";
    QTest::newRow("after editing a dealer") << "edit";
    QTest::newRow("after closing an added one") << "add";
}

// 添加 and typing at once: the keys come in right behind the click, as a
// quick typist's do, and every one lands in 客户, the first ones too.
void TestClientManageWidget::firstKeysLandInTheNewDealersName()
{
    QFETCH(QString, before);
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json("[]"));
    m_service->onCommand("get_client3d_show", FakeMakerService::text(""));
    m_service->onCommand("get_all_td_shows", FakeMakerService::json("[]"));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    if (before == "search") {
        m_window->searchBox()->setFocus();
        // Leaves the focus in the search field, which would swallow the first letters if the form
        // took the focus too late.
        QTest::keyClicks(QApplication::focusWidget(), "zh");
    } else if (before == "edit" || before == "add") {
        if (before == "edit")
            clickCell(rowOf("张三"), ClientManageWidget::ColModify);
        else
            QTest::mouseClick(m_window->addButton(), Qt::LeftButton);
        QVERIFY(m_window->clientForm()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!m_window->clientForm()->isVisible());
    }
    // queued to the window before the click is handled: they reach whatever
    // holds the keys when their turn comes
    const QString typed = "North";
    for (const QChar c : typed) {
        // Turns a letter into its key code: N is 13 places after A, so it becomes Key_A + 13, and
        // its capital adds Shift. This works for the letters A to Z, which limits what typed may
        // contain.
        const int key = Qt::Key_A + (c.toUpper().unicode() - 'A');
        const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        // Posted and not sent, so the event waits in the queue until events are next handled. Qt
        // takes ownership of a posted event and deletes it after delivery, hence new without a
        // delete.
        QCoreApplication::postEvent(m_window->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, shift, QString(c)));
        QCoreApplication::postEvent(m_window->windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, shift, QString(c)));
    }
    QTest::mouseClick(m_window->addButton(), Qt::LeftButton);
    ClientAdd *form = m_window->clientForm();
    QVERIFY(form->isVisible());
    auto *name = form->findChild<QLineEdit *>("letName");
    QTRY_COMPARE(name->text(), typed);
    // and what follows goes on in the same field
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));
    // The further letters must be appended, giving Northst. Had the field selected its text on
    // receiving the focus, they would replace it.
    QTest::keyClicks(QApplication::focusWidget(), "st");
    QCOMPARE(name->text(), typed + "st");
}

void TestClientManageWidget::quotaStopsAdding()
{
    // Four dealers and a quota of four leave no room for another.
    m_service->onCommand("load_all_client",
                         FakeMakerService::json(QByteArray(kDealers).replace("\"client_count\":\"10\"", "\"client_count\":\"4\"")));
    loadSharedList();
    m_window->initBrandButtons();
    // Waits for the quota and not for the row count, since the table had four rows before the
    // refill as well.
    QTRY_COMPARE(m_window->clientQuota(), 4);
    DialogAnswerer answers;
    answers.acceptNext();
    QTest::mouseClick(m_window->addButton(), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("您最多可以分配4个经销商！"));
    QVERIFY(!m_window->clientForm()->isVisible());
}

// An album the album page made in this run (and a renamed or deleted one) is
// what the dealer form offers, without another full load.
void TestClientManageWidget::albumMadeInThisRunIsOffered()
{
    VSetting().setValue("uid", "900");
    // Opens the form through 添加 each time and reads its album boxes afterwards, because the list
    // is expected to be current on every opening. Hiding the form leaves the window ready for the
    // next round.
    const auto offered = [this] {
        QTest::mouseClick(m_window->addButton(), Qt::LeftButton);
        QStringList names;
        for (QCheckBox *box : m_window->clientForm()->albumBoxes())
            names << box->text();
        m_window->clientForm()->hide();
        return names;
    };
    // The covers are shared by the whole run. Should a compare fail halfway, album 9 would
    // otherwise remain and upset tests that count on three albums.
    auto forget = qScopeGuard([] { PublicFunc::removeAlbumCover("9"); });
    PublicFunc::insertAlbumCover("9", "新画册");
    QCOMPARE(offered(), QStringList({"春", "夏", "秋", "新画册"}));
    // The same id again replaces the name, so the form must offer four albums and not five.
    PublicFunc::insertAlbumCover("9", "改名画册");
    QCOMPARE(offered(), QStringList({"春", "夏", "秋", "改名画册"}));
    PublicFunc::removeAlbumCover("9");
    QCOMPARE(offered(), QStringList({"春", "夏", "秋"}));
}

void TestClientManageWidget::contactEditionGivesTheFormItsAreas_data()
{
    QTest::addColumn<bool>("contacts");
    QTest::newRow("edition with contacts") << true;
    QTest::newRow("edition without") << false;
}

// The contact edition (switch 30) reads the contact list once, as the
// window is made, and gives the dealer form its areas; any other edition
// asks for nothing and the form has no area row.
void TestClientManageWidget::contactEditionGivesTheFormItsAreas()
{
    QFETCH(bool, contacts);
    // The flag has to stand before the window is made, since that is when it is read. It is
    // switched back right after the constructor, which also shows that the window keeps to the
    // edition it was made in.
    EditionConfig::instance()->setFlag(30, contacts);
    // a later entry of the same id replaces the earlier one
    m_service->onCommand("getContactQQ", FakeMakerService::json(R"([{"id":"2","area":"华东","qq":"1001"},
        {"id":"10","area":"华南","qq":"1002"},{"id":"2","area":"华东二区","qq":"1003"}])"));
    delete m_window;
    m_window = new ClientManageWidget;
    EditionConfig::instance()->setFlag(30, false);
    m_window->show();
    m_window->initBrandButtons();
    QTRY_COMPARE(m_window->table()->rowCount(), 4);
    // Goes through the same connection as the contact request, so the count of zero in the other
    // edition is final and not merely early.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    const QList<FakeMakerService::Request> asked = requestsFor("getContactQQ");
    QCOMPARE(asked.size(), contacts ? 1 : 0);
    if (contacts)
        QCOMPARE(asked.first().path, QString("/defalut"));

    ClientAdd *form = m_window->clientForm();
    QVERIFY(form);
    auto *areas = form->findChild<QComboBox *>("cbArea");
    // Area 2 appears once, under its later name 华东二区, and comes after area 10. The ids are kept as
    // the data of the entries, in step with the texts.
    const QStringList texts = VomixTest::comboTexts(areas);
    const QStringList ids = VomixTest::comboData(areas);
    QCOMPARE(texts, contacts ? QStringList({"华南", "华东二区"}) : QStringList());
    QCOMPARE(ids, contacts ? QStringList({"10", "2"}) : QStringList());

    // the form opened for a new dealer shows the area row in that edition only
    m_service->onCommand("get_client3d_show", FakeMakerService::text(""));
    QTest::mouseClick(m_window->addButton(), Qt::LeftButton);
    QVERIFY(form->isVisible());
    QCOMPARE(form->findChild<QWidget *>("widget_7")->isVisible(), contacts);
}

// Lets the window wait for a list that does not come. It must give up at its limit, tell the user
// so, and leave the table empty.
void TestClientManageWidget::waitForDealerListEnds()
{
    // the last test: the list request never ends
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("load_all_client", hang);
    // The QPointer turns null by itself when the reply is deleted, which the end of the test uses
    // to see that the request is really gone.
    QPointer<QNetworkReply> request = PublicFunc::getInstance()->loadAllClient();
    QVERIFY(m_service->waitForRequests(1));
    // The limit belongs to the class, not to one window. It is shortened before the new window
    // starts waiting and set back below, because later windows would inherit it.
    ClientManageWidget::setClientListWaitLimit(300);
    delete m_window;
    m_window = new ClientManageWidget;
    m_window->show();
    DialogAnswerer answers;
    answers.acceptNext();
    QSignalSpy timedOut(m_window, &ClientManageWidget::sClientListTimedOut);
    m_window->initBrandButtons();
    QVERIFY(timedOut.wait(10000));
    QTRY_COMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("经销商列表加载超时，请稍后再试！"));
    QCOMPARE(m_window->table()->rowCount(), 0);
    ClientManageWidget::setClientListWaitLimit(30000);
    // nothing is left running into the program's exit
    delete m_window;
    m_window = nullptr;
    QVERIFY(request);
    // The reply hangs and would not end by itself. Aborting it finishes it, and the wait below
    // gives its deletion time to happen.
    request->abort();
    QTRY_VERIFY(request.isNull());
}

// The caption strip sits on the panel's inner widget: a drag moves neither
// that widget inside the panel nor the panel.
void TestClientManageWidget::titleDragLeavesTheContentInPlace()
{
    auto *title = m_window->findChild<TitleBar *>(QStringLiteral("title"));
    QVERIFY(title);
    QWidget *content = title->parentWidget();
    const QPoint contentPos = content->pos();
    const QPoint panelPos = m_window->pos();
    // The path of the drag is kept in screen coordinates. Each event works out its local position
    // from there, so it would stay right even if the caption moved underneath the pointer.
    const QPoint start = title->mapToGlobal(QPoint(40, 8));
    const auto mouse = [title](QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
        QMouseEvent event(type, title->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    };
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A move event carries no button of its own; the one held down is given in the set of buttons.
    // Without it this would be plain hovering and not a drag.
    mouse(QEvent::MouseMove, start + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start + QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(content->pos(), contentPos);
    QCOMPARE(m_window->pos(), panelPos);
}


// A dealer added is listed and counted at once: the header says so, the
// quota check before the next add sees it, and the row shows the price
// right the service stored.
void TestClientManageWidget::addedDealerIsListedAndCounted()
{
    // A quota of five with four dealers leaves room for exactly one, so the same test can see one
    // addition accepted and the next refused.
    const QByteArray five = QByteArray(kDealers).replace("\"client_count\":\"10\"", "\"client_count\":\"5\"");
    m_service->onCommand("load_all_client", FakeMakerService::json(five));
    loadSharedList();
    m_window->initBrandButtons();
    QTRY_COMPARE(m_window->clientQuota(), 5);
    QCOMPARE(m_window->clientCount(), 4);
    // The service answers with the new dealer's id, which is how the window learns that 新店 is 57.
    m_service->onCommand("add_new_client", FakeMakerService::text("57"));
    for (const char *command : {"set_client3d_show", "do_client_coefficient", "update_client_grade"})
        m_service->onCommand(command, FakeMakerService::yes());
    // what the service holds once the dealer is in: its price right among it
    QByteArray stored = five;
    // The text ]} occurs once, at the end of the list, so the fifth dealer is put in just before
    // the list closes. It holds two things the form does not send: the account u57 and the price
    // right.
    stored.replace("]}", R"(,{"id":"57","uid":"u57","name":"新店","phone":"13900000057","city":"","brand":"北岸","is_start":"1",)"
                         R"("libs":"A,B","lib_right":"","albums":"","login_times":"0","edit_product_price":"1"}]})");
    // From here on the service lists five dealers, but the window still shows the four it loaded.
    // What it shows of 57 beyond the form's fields has to come from asking again.
    m_service->onCommand("load_all_client", FakeMakerService::json(stored));

    QTest::mouseClick(m_window->addButton(), Qt::LeftButton);
    ClientAdd *form = m_window->clientForm();
    QVERIFY(form->isVisible());
    form->findChild<QLineEdit *>("letName")->setText("新店");
    form->findChild<QLineEdit *>("letTelephone")->setText("13900000057");
    form->findChild<QLineEdit *>("letPassword")->setText("pw57");
    QSignalSpy added(form, &ClientAdd::clientAdded);
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(added.count(), 1);

    // Row, count and quota line are compared without waiting, since they must be right by the time
    // the form announces the addition. The price right may come a little later and is waited for.
    QCOMPARE(m_window->table()->rowCount(), 5);
    const int row = rowOf("新店");
    QVERIFY(row >= 0);
    QCOMPARE(m_window->clientCount(), 5);
    QCOMPARE(m_window->quotaText(), QString("您最多可以分配5个经销商账号，已分配5个，当前品牌5个"));
    QTRY_COMPARE(m_window->table()->item(rowOf("新店"), ClientManageWidget::ColEditPrice)->text(), QString("是"));
    QCOMPARE(requestsFor("do_client_coefficient").size(), 1);
    // and the account the form could not know, which its 分配 gives folders to
    QCOMPARE(m_window->table()->item(rowOf("新店"), 0)->data(Qt::UserRole).toMap().value("uid").toString(), QString("u57"));

    // the quota is reached: the next add is refused
    DialogAnswerer answers;
    answers.acceptNext();
    QTest::mouseClick(m_window->addButton(), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("您最多可以分配5个经销商！"));

    // another brand and back: the same figures and the same right
    QTest::mouseClick(m_window->brandButtons().at(2), Qt::LeftButton);
    // Index 2 is 南山, and 新店 belongs to 北岸, so it leaves the table. Going back to 所有品牌 refills all
    // rows and would lose anything written only into the old ones.
    QTRY_VERIFY(rowOf("新店") < 0);
    QTest::mouseClick(m_window->brandButtons().at(0), Qt::LeftButton);
    QTRY_COMPARE(m_window->table()->rowCount(), 5);
    QCOMPARE(m_window->table()->item(rowOf("新店"), ClientManageWidget::ColEditPrice)->text(), QString("是"));
    QCOMPARE(m_window->quotaText(), QString("您最多可以分配5个经销商账号，已分配5个，当前品牌5个"));
}

void TestClientManageWidget::editWithoutAStoredPasswordKeepsIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("none typed") << QString();
    // The & separates the fields of a query. Sent as it is, it would end the value after "new", so
    // this password shows whether it is encoded on its way.
    QTest::newRow("a new one typed") << QStringLiteral("new&pw");
}

// The dealer list carries no password: an edit saves without one and the
// service keeps the dealer's own, unless a new one is typed.
void TestClientManageWidget::editWithoutAStoredPasswordKeepsIt()
{
    QFETCH(QString, typed);
    qRegisterMetaType<VXClient>();
    m_service->onCommand("load_price_password", FakeMakerService::text(""));
    m_service->onCommand("client_coefficient", FakeMakerService::json(R"([{"client_id":"13","coefficient":"1.8"}])"));
    for (const char *command : {"set_client3d_show", "do_client_coefficient", "update_client_grade", "get_client3d_show"})
        m_service->onCommand(command, FakeMakerService::yes());
    m_service->onCommand("add_new_client", FakeMakerService::text("13"));

    clickCell(rowOf("王五"), ClientManageWidget::ColModify);
    ClientAdd *form = m_window->clientForm();
    QVERIFY(form->isVisible());
    // Opening the form for an existing dealer must leave the password empty, as there is none in
    // his record to fill in.
    QCOMPARE(form->findChild<QLineEdit *>("letPassword")->text(), QString());
    form->findChild<QLineEdit *>("letPassword")->setText(typed);
    QSignalSpy saved(form, &ClientAdd::infoSaved);
    // a message would be answered, and seen
    DialogAnswerer answers;
    // Should the form object to the missing password, its message box is closed at once and the
    // test does not hang. Its text then appears in the failure below.
    answers.acceptNext();
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 1);
    QVERIFY2(answers.seen().isEmpty(), qPrintable(answers.lastSeen().texts.join('|')));
    const QList<FakeMakerService::Request> sent = requestsFor("add_new_client");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().queryValue("id"), QString("13"));
    // Asks whether the field is in the request at all. An empty password field would look the same
    // through queryValue, but could be taken as an order to clear the password.
    QCOMPARE(sent.first().query.hasQueryItem("password"), !typed.isEmpty());
    if (!typed.isEmpty())
        QCOMPARE(sent.first().queryValue("password"), typed);
    // 王五 has no grade in the client information: none is set for it
    QVERIFY(requestsFor("update_client_grade").isEmpty());
    QCOMPARE(requestsFor("do_client_coefficient").first().queryValue("coefficient"), QString("1.8"));
}

void TestClientManageWidget::changedDealerKeepsItsWholeRecord_data()
{
    // Which change to make, then the field it must alter and the value expected in the row's
    // record. Everything else in the record has to survive.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("saved by the form") << "save" << "name" << QVariant("张三丰");
    QTest::newRow("stopped") << "status" << "is_start" << QVariant("0");
    QTest::newRow("price right") << "price" << "edit_product_price" << QVariant(true);
}

// A change accepted by the service changes its fields in the row's record
// and keeps the rest of what the service gave for the dealer: its account,
// its door picture, its grade, its counts.
void TestClientManageWidget::changedDealerKeepsItsWholeRecord()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    qRegisterMetaType<VXClient>();
    // Gives 张三 an account, and the reply below a door picture; neither stands in the usual data.
    // The window is then made anew, so that its rows are built from these richer records.
    m_service->onCommand("load_all_client",
                         FakeMakerService::json(QByteArray(kDealers).replace(R"({"id":"11",)", R"({"id":"11","uid":"u11",)")));
    m_service->onCommand("load_all_client_info",
                         FakeMakerService::json(R"([{"client_id":"11","grade_id":"1","door_url":"door/11.png"}])"));
    loadSharedList();
    delete m_window;
    m_window = new ClientManageWidget;
    m_window->show();
    m_window->initBrandButtons();
    QTRY_COMPARE(m_window->table()->rowCount(), 4);
    // Looks the row up by id, because saving changes the name from 张三 to 张三丰. An empty map means
    // that the dealer has no row.
    const auto record = [this] {
        QTableWidget *table = m_window->table();
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, ClientManageWidget::ColId)->text() == "11")
                return table->item(row, ClientManageWidget::ColId)->data(Qt::UserRole).toMap();
        }
        return QVariantMap();
    };
    const QVariantMap before = record();
    // Checked before the change, so that the later compare does not find two empty values equal
    // and pass.
    QCOMPARE(before.value("uid").toString(), QString("u11"));
    QCOMPARE(before.value("door_url").toString(), QString("door/11.png"));

    if (change == "save") {
        m_service->onCommand("load_price_password", FakeMakerService::text(""));
        m_service->onCommand("client_coefficient", FakeMakerService::json("[]"));
        for (const char *command : {"set_client3d_show", "do_client_coefficient", "update_client_grade", "get_client3d_show"})
            m_service->onCommand(command, FakeMakerService::yes());
        m_service->onCommand("add_new_client", FakeMakerService::text("11"));
        clickCell(rowOf("张三"), ClientManageWidget::ColModify);
        ClientAdd *form = m_window->clientForm();
        QVERIFY(form->isVisible());
        form->findChild<QLineEdit *>("letName")->setText("张三丰");
        QSignalSpy saved(form, &ClientAdd::infoSaved);
        QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(requestsFor("add_new_client").size(), 1);
        QCOMPARE(m_window->table()->item(rowOf("张三丰"), ClientManageWidget::ColName)->text(), QString("张三丰"));
    } else if (change == "status") {
        m_service->onCommand("stop_client", FakeMakerService::yes());
        clickCell(rowOf("张三"), ClientManageWidget::ColStatus);
        QCOMPARE(requestsFor("stop_client").size(), 1);
    } else {
        m_service->onCommand("update_client_can_set_price", FakeMakerService::yes());
        clickCell(rowOf("张三"), ClientManageWidget::ColEditPrice);
        QCOMPARE(requestsFor("update_client_can_set_price").size(), 1);
    }

    const QVariantMap after = record();
    QCOMPARE(after.value(key), value);
    // Goes through all fields of the old record and asks that each is still there, apart from the
    // changed one. The values are compared below for five fields that none of the three changes
    // has reason to touch.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != key)
            QVERIFY2(after.contains(it.key()), qPrintable(it.key()));
    }
    for (const char *kept : {"uid", "door_url", "grade", "login_times", "lib_right"})
        QCOMPARE(after.value(kept), before.value(kept));
}

// At 1280x720 the columns of set words (状态, 可修改价格, 操作) show them
// whole; a cell that must still elide tells its whole text in its tooltip.
void TestClientManageWidget::wordColumnsShowTheirWordsWhole()
{
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    auto *page = new ClientManageWidget;
    row->addWidget(page);
    host.resize(1280, 720);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_COMPARE(page->width(), host.width());
    page->initBrandButtons();
    QTRY_COMPARE(page->table()->rowCount(), 4);
    QTableWidget *table = page->table();
    // The cells are measured with the table's font and the captions with the header's, since the
    // two may differ.
    const QFontMetrics metrics(table->font());
    QHeaderView *header = table->horizontalHeader();
    QStringList cut;
    for (int col : {ClientManageWidget::ColStatus, ClientManageWidget::ColEditPrice, ClientManageWidget::ColModify,
                    ClientManageWidget::ColDelete}) {
        const QString caption = table->horizontalHeaderItem(col)->text();
        // Captions are held to the same margin of 8 pixels as the cells. All texts that do not fit
        // are gathered first, so one failure names them all.
        if (header->fontMetrics().horizontalAdvance(caption) > table->columnWidth(col) - 8)
            cut << caption;
        for (int r = 0; r < table->rowCount(); ++r) {
            // the same room the cell's delegate leaves its text
            if (metrics.horizontalAdvance(table->item(r, col)->text()) > table->columnWidth(col) - 8)
                cut << table->item(r, col)->text();
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
    // the table still reaches across the window
    QTRY_COMPARE(header->length(), table->viewport()->width());
    const QStringList faults = VomixTest::ScreenChecks::cutTexts(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The dealer form opens in the middle of its window, and stays there when
// the window changes its size, or opens again after it did.
void TestClientManageWidget::dealerFormLiesInTheMiddleOfItsWindow()
{
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    auto *page = new ClientManageWidget;
    row->addWidget(page);
    host.resize(1280, 720);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_COMPARE(page->width(), 1280);
    page->initBrandButtons();
    QTRY_COMPARE(page->table()->rowCount(), 4);
    // The form is a child of the page, so its geometry and the page's rectangle share one
    // coordinate system. The larger of the two distances is returned. One pixel is allowed because
    // centres are whole numbers: a width of 1280 has its centre at 639.
    const auto offCentre = [page] {
        const QPoint off = page->clientForm()->geometry().center() - page->rect().center();
        return qMax(qAbs(off.x()), qAbs(off.y()));
    };

    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    ClientAdd *form = page->clientForm();
    QVERIFY(form->isVisible());
    // The centring above is measured inside the page and would mean nothing for a form that is a
    // window of its own.
    QCOMPARE(form->parentWidget(), page);
    QVERIFY(!form->isWindow());
    QVERIFY2(offCentre() <= 1, qPrintable(QString::number(offCentre())));

    host.resize(1600, 900);
    QTRY_COMPARE(page->width(), 1600);
    // Here the form is open while the size changes, and it may be moved a moment after the page is
    // resized, so this check repeats until it holds.
    QTRY_VERIFY2(offCentre() <= 1, qPrintable(QString::number(offCentre())));

    // Resized while the form is closed: the position has to be worked out again on opening, and
    // the one from the last time would be off.
    form->close();
    host.resize(1920, 1000);
    QTRY_COMPARE(page->width(), 1920);
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY2(offCentre() <= 1, qPrintable(QString::number(offCentre())));
}

// Test functions may be defined below this line, because Qt Test finds them through the class
// declaration at the top.
VOMIX_TEST_MAIN(TestClientManageWidget)
// The state words of a row stand out from the white row: they were the
// palette's named green and grey, hardly seen.
void TestClientManageWidget::stateCellsRead_data()
{
    // One running and one stopped dealer, so that both words are measured, each in its own colour.
    QTest::addColumn<QString>("dealer");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("启用中") << "张三" << int(ClientManageWidget::ColStatus) << "启用中";
    QTest::newRow("停用中") << "阿明" << int(ClientManageWidget::ColStatus) << "停用中";
}

// Takes a picture of the cell as drawn and measures how far the writing stands out from its
// background.
void TestClientManageWidget::stateCellsRead()
{
    QFETCH(QString, dealer);
    QFETCH(int, column);
    QFETCH(QString, text);
    QTableWidget *table = m_window->table();
    const int row = rowOf(dealer);
    QVERIFY(row >= 0);
    QTableWidgetItem *item = table->item(row, column);
    QCOMPARE(item->text(), text);
    // A selected or current cell is painted with a highlight or a focus frame. Both are removed so
    // that the picture shows the word on the plain row.
    table->clearSelection();
    table->setCurrentItem(nullptr);
    // Only what lies inside the viewport can be pictured, so the cell is brought into view before
    // its rectangle is taken.
    table->scrollToItem(item);
    // Two pixels are left off on each side to keep the grid lines out of the picture, where they
    // would count as part of the writing.
    const QRect cell = table->visualItemRect(item).adjusted(2, 2, -2, -2);
    QVERIFY(!cell.isEmpty());
    const double ratio = VomixTest::ScreenChecks::inkContrast(table->viewport()->grab(cell).toImage());
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(text).arg(ratio, 0, 'f', 2)));
}

// A dealer given three albums with long names shows them whole: the
// albums' column takes the width of its list and 客户 what is left.
void TestClientManageWidget::albumColumnShowsItsListWhole()
{
    // The covers 4 to 6 are added to the shared ones and stay there. This test is declared last,
    // so those that expect three album boxes have run by then.
    PublicFunc::insertAlbumCover("4", "春季客厅新品");
    PublicFunc::insertAlbumCover("5", "夏季卧室新品");
    PublicFunc::insertAlbumCover("6", "秋季书房新品");
    QByteArray dealers = kDealers;
    // 李四's album is given by name in the usual data and by ids here, which the table must turn
    // into the three long names.
    dealers.replace(R"("albums":"夏")", R"("albums":"4,5,6")");
    m_service->onCommand("load_all_client", FakeMakerService::json(dealers));
    loadSharedList();

    QWidget host;
    auto *row = new QHBoxLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    auto *page = new ClientManageWidget;
    row->addWidget(page);
    host.resize(1600, 900);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_COMPARE(page->width(), host.width());
    page->initBrandButtons();
    QTRY_COMPARE(page->table()->rowCount(), 4);
    QTableWidget *table = page->table();
    // Searched by hand, because rowOf reads the table of the window from init() and not that of
    // this page.
    int albumRow = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, ClientManageWidget::ColName)->text() == QString("李四"))
            albumRow = r;
    QVERIFY(albumRow >= 0);
    const QString albums = table->item(albumRow, ClientManageWidget::ColAlbums)->text();
    // Two commas mean three names. A list shortened to fewer albums would fit easily and prove
    // nothing about the width.
    QCOMPARE(albums.count(QLatin1Char(',')), 2);
    QTRY_COMPARE(table->horizontalHeader()->length(), table->viewport()->width());
    QVERIFY2(QFontMetrics(table->font()).horizontalAdvance(albums) <= table->columnWidth(ClientManageWidget::ColAlbums) - 8,
             qPrintable(QStringLiteral("%1 px for %2").arg(table->columnWidth(ClientManageWidget::ColAlbums)).arg(albums)));
    // The album column takes its width from 客户, but not without end: the names keep at least the
    // minimum width the window sets for them.
    QVERIFY(table->columnWidth(ClientManageWidget::ColName) >= ClientManageWidget::MinListColumnWidth);
    const QStringList faults = VomixTest::ScreenChecks::cutTexts(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

#include "tst_clientmanagewidget.moc"
