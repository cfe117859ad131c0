/*
 * Runs a ProductView on rows inserted straight into the local database, with a fake HTTP service
 * answering the requests. A test adds products through addProduct, loads them through load, then
 * reads view.proxy() for the order shown or view.productModel() for the rows held behind it. A
 * load is asynchronous and reports twice through sLoadDone, once inside the call that starts it
 * and once with true when the list is filled, so tests count that signal in pairs. The database,
 * the VSetting values and the fake service are shared by the whole run: init() resets part of
 * them, and tests that use other tables clear those themselves.
 */
#include "testmain.h"

#include "button.h"
#include "customerorder.h"
#include "dialoganswerer.h"
#include "screenchecks.h"
#include "fakemakerservice.h"
#include "htmldelegate.h"
#include "localschema.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "productinfo.h"
#include "productitemdata.h"
#include "productdetailrecord.h"
#include "productpricewidget.h"
#include "productview.h"
#include "readrecord.h"
#include "shownastooltip.h"
#include "sortproxymodel.h"
#include "testpictures.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxproductitem.h"
#include "vxproductmodel.h"
#include "vxproductscene.h"
#include "warnanswerer.h"

#include <QAction>
#include <QDateTime>
#include <QPair>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::PopupAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The product list: loading, sorting and filtering a catalogue, paging the
// cards in, marks, selection, the context menu and the price panel.
class TestProductView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these three by name. initTestCase runs once before the first test, init before
    // each test function and each of its data rows, cleanup after each of them.
    void initTestCase();
    void init();
    void cleanup();

    // The tests run in the order declared here. A slot ending in _data is no test of its own: it
    // fills the table that the slot of the same name reads with QFETCH, once per row.
    void pagesInFifteenThenEight();
    void cardsFillTheWidth_data();
    void cardsFillTheWidth();
    void quickLoadsFillTheNewest();
    void loadHeldBehindAWaitFillsNothing_data();
    void loadHeldBehindAWaitFillsNothing();
    void productWithoutAPriceShowsNone();
    void pinnedProductsComeLast();
    void priceSortComparesNumbers();
    void reloadSortsByTheNamesAsTheyAreNow();
    void tiesKeepTheCataloguesOrder_data();
    void tiesKeepTheCataloguesOrder();
    void countsReachTheirOwnCards();
    void countsOfIdsOfEveryLength_data();
    void countsOfIdsOfEveryLength();
    void trialProductsShowTheirDays();
    void nameFilterIgnoresCaseOnTheShortName();
    void dealerSeesItsOwnPrice();
    void cardPriceIsTheProductPagePrice_data();
    void cardPriceIsTheProductPagePrice();
    void labelSearchPutsBackMatchingCards();
    void searchSortAndFilterApplyTogether();
    void searchWithoutCardsSaysSo();
    void controlASelectsAllAndClicksToggle();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void markThroughTheMenuReachesEverything();
    void refusedMarkKeepsTheOldOne();
    void clearingWithNothingSelectedSendsNothing();
    void doubleClickAsksForTheProductPage();
    void productPageGetsTheListsOrder();
    void newCoverReachesOnlyOurRow();
    void stepsBetweenProducts();
    void editsAndStepsFollowTheFilter();
    void pricePanelGetsEveryRow();
    void everyColumnReachesTheCard();
    void recordsOfTwoShapesKeepTheirOwnFields();
    void localLoadMakesEveryItem_data();
    void localLoadMakesEveryItem();
    void qrSheetHasTwoCellsARow();
    void workShopOpensTheDetailWindow();

private:
    // Inserts one product row. The defaults make a plain product of catalogue 5 at price 10,
    // neither pinned nor on trial and without a mark, so a test names just the values it is about.
    void addProduct(int id, const QString &name, const QString &price = QStringLiteral("10"),
                    const QString &pin = QString(), const QString &trialEnd = QString(), int cid = 5,
                    const QString &mark = QString());
    // Starts a load and waits for its end. It gives false when the loading tip is not up right
    // after the call, when no further signal comes within ten seconds, or when that signal does
    // not carry true.
    bool load(ProductView &view, const QString &cid = QStringLiteral("5"), const QString &filter = QString());
    // Product ids in the order the proxy shows them. Cards are paged in, so after loading 40
    // products this holds the first 15.
    static QList<int> ids(ProductView &view);
    // Centre of a card in viewport coordinates, ready for QTest mouse events on view.viewport().
    static QPoint centreOf(ProductView &view, int row);
    // The latest set_product_mark request received, or a default Request when there was none.
    // Tests tell the two apart by whether its path is empty.
    FakeMakerService::Request markRequest() const;

    FakeMakerService *m_service = nullptr;
};

void TestProductView::initTestCase()
{
    // The test object is the parent and deletes the service. It has to exist before the lines
    // below, which ask it for its addresses.
    m_service = new FakeMakerService(this);
    // User 77 counts as the signed-in one for the whole run: the comment rows in the count tests
    // are written from or to this uid.
    VSetting().setValue("session_id", "sess-list");
    VSetting().setValue("uid", "77");
    // Each network instance gets its own path on the fake service, so commands sent through it
    // show up in m_service->requests(). Tests that call runCmd themselves ask for an instance by
    // the same strings used here.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::setCommandTimeout(10000);
    // The name is given before the database is first asked for, and the schema is run on that
    // handle so the tables exist before init() deletes from them.
    VDataBase::getInstance()->setName("productview");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestProductView::init()
{
    // Old replies go first and the default is set afterwards, so it stands whatever the clearing
    // resets. It answers requests without a reply of their own with a valid 60 by 80 picture,
    // which lets thumbnails load.
    m_service->clearReplies();
    m_service->setDefaultReply(FakeMakerService::Reply{200, VomixTest::encodedPicture(60, 80, Qt::darkGreen), "image/png"});
    m_service->clearRequests();
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // A bound value cannot stand for a table name in SQL, so the name is put into the text; the
    // names are the literals of this list. A failure here makes Qt Test skip the test function
    // that would follow.
    for (const char *table : {"product", "product_info", "label", "client_product_price"})
        QVERIFY(q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    // Tests for dealers set these two, so both go back to the factory's values. The client id and
    // the client_coefficient rows are not reset here: a test that expects a dealer's price sets
    // both itself.
    VSetting().setValue("user_type", 0);
    VSetting().setValue("set_price_each_client", false);
}

void TestProductView::cleanup()
{
    // A reply registered with onCommand would otherwise go on answering the same command after its
    // test has ended.
    m_service->clearReplies();
}

void TestProductView::addProduct(int id, const QString &name, const QString &price, const QString &pin,
                                 const QString &trialEnd, int cid, const QString &mark)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // The thirteen placeholders are filled by position, so the columns here and the values in the
    // list below must keep the same order.
    q.prepare("INSERT INTO product (id, cid, name, price, change_count, view_times, buy_times, thumb_url, "
              "file_url, settop_time, trial_end_time, is_trial, mark) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Counts and paths follow from the id: product 3 has 3 views, 97 purchases and thumbs/3.png,
    // numbers some tests expect back. An empty pin or trial end is stored as NULL, and is_trial is
    // 1 exactly when a trial end is given.
    for (const QVariant &value : QVariantList{id, cid, name, price, 2, id, 100 - id,
                                              QStringLiteral("thumbs/%1.png").arg(id),
                                              QStringLiteral("files/%1.png").arg(id),
                                              pin.isEmpty() ? QVariant() : pin,
                                              trialEnd.isEmpty() ? QVariant() : trialEnd,
                                              trialEnd.isEmpty() ? 0 : 1, mark})
        q.addBindValue(value);
    // In a helper this macro returns from the helper alone: a failed insert marks the test as
    // failed, but the calling test runs on with the row missing.
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

bool TestProductView::load(ProductView &view, const QString &cid, const QString &filter)
{
    // The spy has to exist before loadData, which already emits once before it returns.
    QSignalSpy done(&view, &ProductView::sLoadDone);
    view.loadData(cid, filter);
    // Checked with no event loop in between: the load has not ended yet, so the loading tip must
    // be up at this moment.
    if (view.tipLabel()->isHidden() || view.tipLabel()->text() != QStringLiteral("正在加载..."))
        return false;
    // wait() counts signals emitted after it begins. The starting one came inside loadData, so the
    // next is the end of the load and its argument tells whether it filled the list.
    return done.wait(10000) && done.last().at(0).toBool();
}

QList<int> TestProductView::ids(ProductView &view)
{
    // Reads through the proxy, so rows hidden by a filter are left out and the order is the one on
    // screen, not necessarily the model's.
    QList<int> result;
    for (int row = 0; row < view.proxy()->rowCount(); ++row)
        result.append(view.proxy()->index(row, 0).data(ProductRole::Id).toInt());
    return result;
}

QPoint TestProductView::centreOf(ProductView &view, int row)
{
    // Qt puts off laying out items until it has to paint. Without forcing it here visualRect could
    // still describe the state before the last load, and the click would miss the card.
    view.doItemsLayout();
    return view.visualRect(view.proxy()->index(row, 0)).center();
}

FakeMakerService::Request TestProductView::markRequest() const
{
    // The loop does not stop at the first match, so a later mark command replaces an earlier one.
    FakeMakerService::Request found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == QLatin1String("set_product_mark"))
            found = request;
    return found;
}

// The cards of a row take the width of the list: no column's width is left
// empty at the right, whatever the window's size.
void TestProductView::cardsFillTheWidth_data()
{
    // The sizes in the row names are the window's, the width is the list's: 376 pixels less in
    // each of them, as 1280 - 376 = 904. The narrow row stands for no window size.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::newRow("1280x720") << 904 << 20;
    QTest::newRow("1280x720, one row") << 904 << 2;
    QTest::newRow("1280x720, two rows") << 904 << 6;
    QTest::newRow("1600x900") << 1224 << 20;
    QTest::newRow("1600x900, one row") << 1224 << 2;
    QTest::newRow("1920x1080") << 1544 << 20;
    QTest::newRow("narrow") << 540 << 20;
}

void TestProductView::cardsFillTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, count);
    // The number is padded to two digits, so product 3 is called Item 03.
    for (int i = 1; i <= count; ++i)
        addProduct(i, QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
    ProductView view;
    view.setSpacing(20);
    view.resize(width, 700);
    view.show();
    // The viewport's width, which the checks below compare with, is reliable once the window is
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(load(view));
    view.doItemsLayout();

    // Cards of one row share their top edge. The loop counts cards from the first one and stops at
    // the first that stands lower, which leaves the number of columns and the right edge of the
    // last.
    const int top = view.visualRect(view.proxy()->index(0, 0)).top();
    int right = 0;
    int columns = 0;
    for (int row = 0; row < view.proxy()->rowCount(); ++row) {
        const QRect card = view.visualRect(view.proxy()->index(row, 0));
        if (card.top() != top)
            break;
        ++columns;
        right = qMax(right, card.right());
    }
    // as many columns of at least the smallest card as the list's width holds
    const int room = view.viewport()->width();
    // Columns the width can hold: n cards need n smallest widths and n + 1 gaps. With a spacing of
    // 20, a third column counts when three smallest cards plus 80 pixels fit into the room. One
    // column is the least, StartColumns the most.
    int fit = 1;
    while (fit < HtmlDelegate::StartColumns
           && (fit + 1) * HtmlDelegate::MinCardWidth + (fit + 2) * view.spacing() <= room)
        ++fit;
    // With fewer products than columns the first row ends early, so the smaller of the two numbers
    // is expected.
    QCOMPARE(columns, qMin(count, fit));
    const int cardWidth = view.visualRect(view.proxy()->index(0, 0)).width();
    // A card may be narrower than the smallest width in one case: when the list has no room for a
    // second column.
    QVERIFY2(cardWidth >= HtmlDelegate::MinCardWidth || fit == 1, qPrintable(QString::number(cardWidth)));
    if (count >= fit) {
        // QRect::right() is the last pixel inside the card, hence the extra 1: in a room of 900
        // with a card ending at pixel 879, 900 - 1 - 879 leaves 20 empty.
        const int left = room - 1 - right;
        // Room for one more card and its gap would mean a column was left out. This is asked just
        // when the first row is full, as a short row leaves space by nature.
        QVERIFY2(left < cardWidth + view.spacing(),
                 qPrintable(QStringLiteral("%1 columns, %2 px left empty").arg(columns).arg(left)));
    }
}

void TestProductView::pagesInFifteenThenEight()
{
    // Forty products end on a partial page: 15 at first, then 8 at a time gives 23, 31 and 39, and
    // the last page brings the single one left.
    for (int i = 1; i <= 40; ++i)
        addProduct(i, QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
    ProductView view;
    view.setSpacing(20);
    view.resize(1200, 800);
    view.show();
    QSignalSpy numbers(&view, &ProductView::viewNumber);
    QVERIFY(load(view));
    QCOMPARE(view.productModel()->rowCount(), 15);
    QCOMPARE(numbers.last().at(0).toInt(), 15);
    QVERIFY(view.tipLabel()->isHidden());

    QScrollBar *bar = view.verticalScrollBar();
    for (int expected : {23, 31, 39, 40}) {
        // The layout is forced so the scroll range takes in the cards just added, and the check
        // then retries until there is something left to scroll. Without that, setting the bar to
        // its maximum might not move it and no page would follow.
        view.doItemsLayout();
        QTRY_VERIFY(bar->maximum() > bar->value());
        bar->setValue(bar->maximum());
        QCOMPARE(view.productModel()->rowCount(), expected);
        // The tip must stay away after the pages in between and come with the page that holds the
        // last product.
        QCOMPARE(!view.tipLabel()->isHidden(), expected == 40);
    }
    QCOMPARE(view.tipLabel()->text(), QString("加载完毕"));
    // on its own dark card, over the list's light grey
    const QStringList unreadable = VomixTest::ScreenChecks::unreadableTexts(view.tipLabel());
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join('\n')));
    // The tip goes away by its own timer after one second, which the retrying check waits for.
    QVERIFY(view.tipTimer()->isActive());
    QCOMPARE(view.tipTimer()->interval(), 1000);
    QTRY_VERIFY(view.tipLabel()->isHidden());
    QCOMPARE(view.shownItems().size(), 40);
}

// A second choice while the first load runs is not lost: the newest fills,
// and no older load fills after it.
void TestProductView::quickLoadsFillTheNewest()
{
    // One product in each catalogue, so the ids listed at the end tell which load filled the view.
    addProduct(1, "Arco", "10", QString(), QString(), 5);
    addProduct(2, "Brio", "10", QString(), QString(), 6);
    ProductView view;
    QSignalSpy done(&view, &ProductView::sLoadDone);
    // No events are handled between these calls, so none of the loads can finish. The three
    // signals counted next are the starting ones, and refresh() repeats the newest choice,
    // catalogue 6.
    view.loadData("5", QString());
    view.loadData("6", QString());
    view.refresh();
    QCOMPARE(done.size(), 3);
    QVERIFY(done.wait(10000));
    QCOMPARE(done.last().at(0).toBool(), true);
    QCOMPARE(view.cid(), QString("6"));
    QCOMPARE(ids(view), QList<int>{2});
    // the older loads' turns came before the newest one's: none fills after it
    QCOMPARE(done.size(), 4);
    // Dropping the older loads must not block later ones: catalogue 5, passed over above, still
    // loads when asked for again.
    QVERIFY(load(view, "5"));
    QCOMPARE(ids(view), QList<int>{1});
}

void TestProductView::loadHeldBehindAWaitFillsNothing_data()
{
    // Both columns describe the second choice. The first row changes the catalogue, the second
    // keeps it and adds a search in lower case, which has to find Cubo.
    QTest::addColumn<QString>("cid");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("another catalogue") << "6" << QString() << QList<int>{2};
    QTest::newRow("a search") << "5" << "cub" << QList<int>{3};
}

// The first load's turn comes while another request is held and waits
// behind it; the second choice is made meanwhile. Once the answer is let go,
// the first load fills nothing and the second fills the list.
void TestProductView::loadHeldBehindAWaitFillsNothing()
{
    QFETCH(QString, cid);
    QFETCH(QString, filter);
    QFETCH(QList<int>, expected);
    addProduct(1, "Arco", "10", QString(), QString(), 5);
    addProduct(2, "Brio", "10", QString(), QString(), 6);
    addProduct(3, "Cubo", "5", QString(), QString(), 5);
    FakeMakerService::Reply held = FakeMakerService::text("ok");
    // The service keeps this answer back until release() is called for it, which leaves the
    // command below waiting.
    held.held = true;
    m_service->onCommand("marker", held);
    ProductView view;
    QSignalSpy done(&view, &ProductView::sLoadDone);
    QSignalSpy numbers(&view, &ProductView::viewNumber);
    view.loadData("5", QString());
    // Starts at -1 so that the 0 expected later proves two things: the callback ran, and no fill
    // had begun by then.
    int filledWhileHeld = -1;
    // Registered before the command is sent, because it runs while runCmd is still waiting for the
    // held answer.
    m_service->whenHeld("cmd=marker", this, [&] {
        // started after the first load's turn and due later: by now that turn has come
        bool passed = false;
        QTimer::singleShot(800, Qt::PreciseTimer, this, [&passed] { passed = true; });
        // Keeps handling events, so the first load gets its turn here, inside the outer wait.
        QTest::qWaitFor([&passed] { return passed; }, 20000);
        // The second choice has to come before release(): the first load must find itself outdated
        // when the wait it is stuck behind ends.
        view.loadData(cid, filter);
        filledWhileHeld = numbers.size();
        m_service->release("cmd=marker");
    });
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    QCOMPARE(filledWhileHeld, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty() && done.last().at(0).toBool(), 10000);
    QCOMPARE(view.cid(), cid);
    QCOMPARE(ids(view), expected);
    // one fill: viewNumber(0) at its start, the count at its end
    QCOMPARE(numbers.size(), 2);
    QCOMPARE(numbers.last().at(0).toInt(), expected.size());
}

// A product stored without a price (the load keeps it as NULL) shows none:
// neither on its card nor as a dealer's price made from it.
void TestProductView::productWithoutAPriceShowsNone()
{
    addProduct(1, "Arco", QString());
    addProduct(2, "Brio", "50");
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("DELETE FROM client_coefficient"));
    // With the coefficient 1.5 the dealer is to see 50 x 1.5 = 75 for product 2, while product 1
    // has nothing to multiply and must stay empty instead of becoming 0.
    QVERIFY(q.exec("INSERT INTO client_coefficient (client_id, coefficient) VALUES (9, '1.5')"));
    VSetting().setValue("client_id", "9");
    // the factory sees the list price, the dealer the list price times its coefficient
    for (int userType : {0, 1}) {
        // The user type is set before the view is made and loaded, so each round reads its prices
        // as the other kind of user.
        VSetting().setValue("user_type", userType);
        ProductView view;
        QVERIFY(load(view));
        const QModelIndexList none = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 1);
        QCOMPARE(none.size(), 1);
        QCOMPARE(none.first().data(ProductRole::Price).toString(), QString());
        // The text painted on the card is checked as well, since an empty price must not turn into
        // a bare currency sign or a zero there.
        QCOMPARE(HtmlDelegate::priceText(none.first().data(ProductRole::Price).toString()), QString());
        const QModelIndexList priced = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 2);
        QCOMPARE(priced.first().data(ProductRole::Price).toString(), userType == 1 ? QString("75") : QString("50"));
    }
}

void TestProductView::pinnedProductsComeLast()
{
    // Expected order: products without a pin by name, Beta, Sofa 9, Sofa 10, with 9 before 10 by
    // value, and then the pinned ones by pin time, January before March. Alpha stands behind the
    // Sofas although its name would put it first.
    addProduct(1, "Delta", "10", "2026-03-02 08:00:00");
    addProduct(2, "Sofa 10");
    addProduct(3, "Alpha", "10", "2026-01-05 08:00:00");
    addProduct(4, "Sofa 9");
    addProduct(5, "Beta");
    ProductView view;
    QVERIFY(load(view));
    QCOMPARE(ids(view), (QList<int>{5, 4, 2, 3, 1}));
    // The model's own rows are in the same order as the shown ones: its fourth row is Alpha with
    // the January pin.
    QCOMPARE(view.productModel()->item(3)->data(ProductRole::PinTime).toString(), QString("2026-01-05 08:00:00"));
}

void TestProductView::priceSortComparesNumbers()
{
    // The prices are chosen so that text and number disagree: as text they would run 10, 100, 9.5,
    // as numbers 9.5, 10, 100. The first load sorts by name, so the ids then come in plain order.
    addProduct(1, "A", "10");
    addProduct(2, "B", "9.5");
    addProduct(3, "C", "100");
    ProductView view;
    QVERIFY(load(view));
    QCOMPARE(ids(view), (QList<int>{1, 2, 3}));
    QSignalSpy done(&view, &ProductView::sLoadDone);
    // Changing the sort starts a load of its own, which is why two more signals are awaited before
    // the order is read.
    view.changeSortType(1);
    QVERIFY(done.wait(10000));
    QTRY_COMPARE(done.size(), 2);
    QCOMPARE(ids(view), (QList<int>{2, 1, 3}));
    QCOMPARE(view.sortType(), 1);

    // a dealer's cards go by the prices they show: its own price for 3
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("DELETE FROM client_coefficient"));
    QVERIFY(q.exec("INSERT INTO client_coefficient (client_id, coefficient) VALUES (9, '1.5')"));
    // Product 3 has a price of its own, 12, that replaces 100 x 1.5. The others become 10 x 1.5 =
    // 15 and 9.5 x 1.5 = 14.25, which turns the order round to 3, 2, 1. The sort by price chosen
    // above still applies to the next load.
    QVERIFY(q.exec("INSERT INTO client_product_price (id, client_id, pid, price) VALUES (1, 9, 3, '12')"));
    VSetting().setValue("user_type", 1);
    VSetting().setValue("client_id", "9");
    QVERIFY(load(view));
    QStringList shown;
    for (int row = 0; row < view.proxy()->rowCount(); ++row)
        shown << view.proxy()->index(row, 0).data(ProductRole::Price).toString();
    QCOMPARE(ids(view), (QList<int>{3, 2, 1}));
    QCOMPARE(shown, (QStringList{"12", "14.25", "15"}));
}

void TestProductView::reloadSortsByTheNamesAsTheyAreNow()
{
    // By name: Chair, Sofa 9, Sofa 10, with the numbers compared by value.
    addProduct(1, "Sofa 10");
    addProduct(2, "Sofa 9");
    addProduct(3, "Chair");
    ProductView view;
    QVERIFY(load(view));
    QCOMPARE(ids(view), (QList<int>{3, 2, 1}));
    // one takes a name another had, one a new name
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // Product 3 takes over the name product 2 gives up. A sort key kept by product id from the
    // first load would leave the order at 3, 2, 1.
    QVERIFY(q.exec("UPDATE product SET name = 'Sofa 9' WHERE id = 3"));
    QVERIFY(q.exec("UPDATE product SET name = 'Armchair' WHERE id = 2"));
    QVERIFY(q.exec("UPDATE product SET name = '沙发 2' WHERE id = 1"));
    QVERIFY(load(view));
    // Chinese names by their pinyin, after the Latin ones
    QCOMPARE(ids(view), (QList<int>{2, 3, 1}));
}

// Each row is a product (name, pin time, trial end) added in id order; the
// ids expected are the list's order after the first load and after a reload.
void TestProductView::tiesKeepTheCataloguesOrder_data()
{
    QTest::addColumn<QStringList>("products");
    QTest::addColumn<QList<int>>("order");
    const QString ended = QStringLiteral("2020-01-01 08:00:00");
    // 章三 and 张三 have the same pinyin, and 李 stands level with the text ~li. So b comes first, then
    // 4 and 5 tie and keep their id order, and 1, 3 and 6 do the same.
    QTest::newRow("names alike after their pinyin")
        << QStringList{"章三||", "b||", "张三||", "李||", "~li||", "章三||"} << QList<int>{2, 4, 5, 1, 3, 6};
    // The plain ~li now has the lower id and 张三 comes before 章三, so the order of the ties is seen
    // to come from the catalogue and not from how the names are written.
    QTest::newRow("names alike, other way")
        << QStringList{"~li||", "张三||", "李||", "章三||"} << QList<int>{1, 3, 2, 4};
    // Ace is not pinned and leads. Bo has the older pin, and Zed and Abe share one, so product 1
    // stays before product 3 although Abe would sort first by name.
    QTest::newRow("same pin time keeps the catalogue's order, whatever the names")
        << QStringList{"Zed|2026-01-01 08:00:00|", "Ace||", "Abe|2026-01-01 08:00:00|", "Bo|2025-01-01 08:00:00|"}
        << QList<int>{2, 4, 1, 3};
    // a run of digits stands where its first digit would against text, and
    // a run that begins another comes before it, whatever follows
    QTest::newRow("numbers: value first, then the digits")
        << QStringList{"a1||", "a01||", "ab!||", ":x||", "a||", "a1b||", "a001||", "ab1||", "/x||", "1x||"}
        << QList<int>{9, 10, 4, 5, 7, 2, 1, 6, 8, 3};
    // past 64 bits the digits compare as text
    QTest::newRow("digits past 64 bits")
        << QStringList{"x99999999999999999999||", "x100000000000000000000||", "x99999999999999999999||", "w5||"}
        << QList<int>{4, 2, 1, 3};
    // Product 2 is left out because its trial has ended; the other three called Same still follow
    // each other in id order after Other.
    QTest::newRow("ended trials leave no gap among ties")
        << QStringList{"Same||", "Same||" + ended, "Same||", "Other||", "Same||"} << QList<int>{4, 1, 3, 5};
}

void TestProductView::tiesKeepTheCataloguesOrder()
{
    QFETCH(QStringList, products);
    QFETCH(QList<int>, order);
    for (int i = 0; i < products.size(); ++i) {
        // split() keeps empty parts, so a name followed by two bars still gives three fields and
        // the reads below stay in range.
        const QStringList fields = products.at(i).split('|');
        addProduct(i + 1, fields.at(0), "10", fields.at(1), fields.at(2));
    }
    ProductView view;
    QVERIFY(load(view));
    QCOMPARE(ids(view), order);
    // the names' keys kept from the first load give the same order
    QVERIFY(load(view));
    QCOMPARE(ids(view), order);
}

void TestProductView::countsReachTheirOwnCards()
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // init() does not empty these two tables, so leftovers are removed before counting.
    QVERIFY(q.exec("DELETE FROM comment"));
    QVERIFY(q.exec("DELETE FROM praise"));
    for (int id = 1; id <= 12; ++id)
        addProduct(id, QStringLiteral("Item %1").arg(id));
    // comments between the user and someone, praise from anyone
    for (const char *sql : {"INSERT INTO comment (type, type_id, fromUid, toUid) VALUES (0, 9, 77, 3)",
                            "INSERT INTO comment (type, type_id, fromUid, toUid) VALUES (0, 9, 3, 77)",
                            "INSERT INTO comment (type, type_id, fromUid, toUid) VALUES (0, 11, 77, 3)",
                            "INSERT INTO praise (type, type_id, fromUid) VALUES (0, 2, 3)",
                            "INSERT INTO praise (type, type_id, fromUid) VALUES (0, 11, 4)",
                            "INSERT INTO praise (type, type_id, fromUid) VALUES (0, 11, 5)",
                            "INSERT INTO praise (type, type_id, fromUid) VALUES (0, 11, 6)"})
        QVERIFY2(q.exec(sql), sql);
    ProductView view;
    // The result is kept and checked after the deletes. A check that failed here would return at
    // once and leave the rows behind for later tests.
    const bool loaded = load(view);
    QVERIFY(q.exec("DELETE FROM comment"));
    QVERIFY(q.exec("DELETE FROM praise"));
    QVERIFY(loaded);
    // Counts are collected by product id, because a card's row depends on the sort. The twelve
    // products fit on the first page of fifteen, so the model holds them all without scrolling.
    QHash<int, QPair<QString, QString>> counts; // id: comments, praise
    for (int row = 0; row < view.productModel()->rowCount(); ++row) {
        const QModelIndex card = view.productModel()->index(row, 0);
        counts.insert(card.data(ProductRole::Id).toInt(), qMakePair(card.data(ProductRole::CommentCount).toString(),
                                                                    card.data(ProductRole::PraiseCount).toString()));
    }
    QCOMPARE(counts.size(), 12);
    for (int id = 1; id <= 12; ++id) {
        // Product 9 has one comment sent by user 77 and one received, which makes 2. Product 11
        // has one comment and three praises, product 2 a single praise, and the rest show a zero,
        // not an empty text.
        const QPair<QString, QString> expected = id == 9 ? qMakePair(QString("2"), QString("0"))
                                                : id == 11 ? qMakePair(QString("1"), QString("3"))
                                                : id == 2  ? qMakePair(QString("0"), QString("1"))
                                                           : qMakePair(QString("0"), QString("0"));
        QVERIFY2(counts.value(id) == expected,
                 qPrintable(QString("product %1: %2 comments, %3 praise").arg(id).arg(counts.value(id).first,
                                                                                   counts.value(id).second)));
    }
}

void TestProductView::countsOfIdsOfEveryLength_data()
{
    QTest::addColumn<QList<int>>("commented");
    QTest::addColumn<QList<int>>("praised");
    // with nothing counted the two lists of zeros are one
    QTest::newRow("nothing counted") << QList<int>() << QList<int>();
    // Product 40 appears twice and must count 2. 2147483647 is the largest signed 32-bit number,
    // so an id of ten digits is matched too.
    QTest::newRow("comments only") << QList<int>{40, 2147483647, 40} << QList<int>();
    QTest::newRow("praise only") << QList<int>() << QList<int>{3, 70001};
    // One product with both kinds of count: 512 has one comment and two praises, while product 3
    // has just a praise.
    QTest::newRow("both") << QList<int>{512} << QList<int>{512, 512, 3};
}

void TestProductView::countsOfIdsOfEveryLength()
{
    QFETCH(QList<int>, commented);
    QFETCH(QList<int>, praised);
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("DELETE FROM comment"));
    QVERIFY(q.exec("DELETE FROM praise"));
    // Holds the ids used in the data rows and some that a given row leaves out, so products
    // without a count are checked along with the counted ones.
    const QList<int> productIds{3, 40, 512, 70001, 2147483647};
    for (int id : productIds)
        addProduct(id, QStringLiteral("Item %1").arg(id));
    for (int id : commented)
        QVERIFY(q.exec(QStringLiteral("INSERT INTO comment (type, type_id, fromUid, toUid) VALUES (0, %1, 77, 3)").arg(id)));
    for (int id : praised)
        QVERIFY(q.exec(QStringLiteral("INSERT INTO praise (type, type_id, fromUid) VALUES (0, %1, 3)").arg(id)));
    ProductView view;
    const bool loaded = load(view);
    QVERIFY(q.exec("DELETE FROM comment"));
    QVERIFY(q.exec("DELETE FROM praise"));
    QVERIFY(loaded);
    QCOMPARE(view.productModel()->rowCount(), productIds.size());
    for (int row = 0; row < view.productModel()->rowCount(); ++row) {
        const QModelIndex card = view.productModel()->index(row, 0);
        const int id = card.data(ProductRole::Id).toInt();
        QVERIFY(productIds.contains(id));
        // The number of times an id stands in the data list is the count expected on its card: 40
        // in {40, 2147483647, 40} gives "2", an id not listed gives "0".
        QCOMPARE(card.data(ProductRole::CommentCount).toString(), QString::number(commented.count(id)));
        QCOMPARE(card.data(ProductRole::PraiseCount).toString(), QString::number(praised.count(id)));
    }
}

void TestProductView::trialProductsShowTheirDays()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString format = "yyyy-MM-dd hh:mm:ss";
    // Its trial ended an hour ago, so the product must be missing from the list altogether.
    addProduct(1, "Expired", "10", QString(), now.addSecs(-3600).toString(format));
    addProduct(2, "Two days", "10", QString(), now.addDays(2).toString(format));
    addProduct(3, "Plain");
    // From 23:59 on, a trial ending at 23:59:59 could run out before the load reads it and the
    // product would drop out, so this case is skipped then.
    const bool lateInTheDay = now.time() > QTime(23, 58);
    if (!lateInTheDay)
        addProduct(4, "Later today", "10", QString(), QDateTime(now.date(), QTime(23, 59, 59)).toString(format));
    ProductView view;
    QVERIFY(load(view));
    QVERIFY(!ids(view).contains(1));
    QVERIFY(ids(view).contains(2));
    const QModelIndexList two = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 2);
    QCOMPARE(two.size(), 1);
    QCOMPARE(two.first().data(ProductRole::TrialDays).toInt(), 2);
    const QModelIndexList plain = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 3);
    QCOMPARE(plain.first().data(ProductRole::TrialDays).toInt(), 0);
    if (!lateInTheDay) {
        const QModelIndexList today = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 4);
        QCOMPARE(today.size(), 1);
        // A trial that ends later today has 0 days left, the same number a product without any
        // trial shows.
        QCOMPARE(today.first().data(ProductRole::TrialDays).toInt(), 0);
    }
}

void TestProductView::nameFilterIgnoresCaseOnTheShortName()
{
    addProduct(1, "oak table");
    addProduct(2, "Big OAK chair");
    addProduct(3, "Very long name oak"); // "oak" only after the 12th character
    addProduct(4, "pine shelf");
    ProductView view;
    QVERIFY(load(view, "5", "OAK"));
    // The ids are sorted before comparing, as the test is about which products are found and not
    // about their order.
    QList<int> listed = ids(view);
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, (QList<int>{1, 2}));
    // a reload keeps the search the box still shows; a new one without text forgets it
    QSignalSpy done(&view, &ProductView::sLoadDone);
    // refresh() takes no search text, so the one given to the load before has to be remembered by
    // the view. The two signals are the start and the end of this reload.
    view.refresh();
    QTRY_COMPARE(done.size(), 2);
    listed = ids(view);
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, (QList<int>{1, 2}));
    QVERIFY(load(view, "5", QString()));
    QCOMPARE(ids(view).size(), 4);
}

void TestProductView::dealerSeesItsOwnPrice()
{
    addProduct(1, "Arco", "100");
    addProduct(2, "Brio", "50");
    VSetting().setValue("user_type", 1);
    VSetting().setValue("set_price_each_client", true);
    VSetting().setValue("id", "9");
    VSetting().setValue("client_id", "9");
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // Product 1 is to show this price of 88.5 and not 100 x 1.5 = 150.
    QVERIFY(q.exec("INSERT INTO client_product_price (client_id, pid, price) VALUES (9, 1, '88.5')"));
    QVERIFY(q.exec("DELETE FROM client_coefficient"));
    QVERIFY(q.exec("INSERT INTO client_coefficient (client_id, coefficient) VALUES (9, '1.5')"));
    ProductView view;
    // Client mode is switched on before the load, so the prices are read with it already in force.
    view.setClientMode(true);
    QVERIFY(load(view));
    const QModelIndexList one = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 1);
    QCOMPARE(one.first().data(ProductRole::Price).toDouble(), 88.5);
    const QModelIndexList two = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 2);
    // without a price of its own: the product's price times the coefficient
    QCOMPARE(two.first().data(ProductRole::Price).toDouble(), 75.0);
}

void TestProductView::cardPriceIsTheProductPagePrice_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<bool>("online");
    // products 1 (the dealer's own price), 2 (none of its own) and 3 (none
    // of its own, a retail price set) as the card and the product page show them
    QTest::addColumn<QStringList>("expected");
    // Both ways of reading the list share the same expected prices, so a difference between them
    // shows up as one failing row.
    for (bool online : {true, false}) {
        const char *way = online ? "online" : "offline";
        // Product 1 shows the dealer's own 1880.5 and is not multiplied. The others take the
        // coefficient: 99.9 x 1.5 = 149.85 and 1000 x 1.5 = 1500.
        QTest::addRow("dealer with a coefficient, %s", way) << 1 << "1.5" << online
                                                            << QStringList{"1880.5", "149.85", "1500"};
        // With no coefficient stored, products without a price of the dealer's own fall back to
        // the list price.
        QTest::addRow("dealer without a coefficient, %s", way) << 1 << "" << online
                                                               << QStringList{"1880.5", "99.9", "1000"};
        // The factory sees list prices: neither the coefficient nor the dealer's price for product
        // 1 may change them.
        QTest::addRow("factory, %s", way) << 0 << "1.5" << online << QStringList{"2100", "99.9", "1000"};
    }
}

// A product's card shows the price the product page asks for the same
// product, whether the list was read on line or off line.
void TestProductView::cardPriceIsTheProductPagePrice()
{
    QFETCH(int, userType);
    QFETCH(QString, coefficient);
    QFETCH(bool, online);
    QFETCH(QStringList, expected);

    addProduct(1, "复合门 B01", "2100");
    addProduct(2, "复合门 B02", "99.9");
    addProduct(3, "实木门 A01", "1000");
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // A retail price far from the list price of 1000: if either the card or the page took it up,
    // 260 would show in the comparison.
    QVERIFY(q.exec("UPDATE product SET retail_price = 260 WHERE id = 3"));
    QVERIFY(q.exec("INSERT INTO client_product_price (id, client_id, pid, price) VALUES (1, 12, 1, '1880.5')"));
    QVERIFY(q.exec("DELETE FROM client_coefficient"));
    // An empty coefficient means no row for this client at all, not a row holding an empty text.
    if (!coefficient.isEmpty()) {
        q.prepare("INSERT INTO client_coefficient (client_id, coefficient) VALUES (12, ?)");
        q.addBindValue(coefficient);
        QVERIFY(q.exec());
    }
    // a dealer signed in: its account id is its client id
    VSetting().setValue("user_type", userType);
    VSetting().setValue("id", "12");
    VSetting().setValue("client_id", userType == 1 ? "12" : "0");

    ProductView view;
    QVERIFY(load(view));
    if (!online) {
        // The rows read by load() are thrown away first, so the cards compared below come from the
        // local tables alone. loadDataOfflineDone fills the list before it returns, so nothing is
        // awaited.
        view.clear();
        view.loadDataOfflineDone();
    }
    QStringList cards;
    QStringList pages;
    for (int id : {1, 2, 3}) {
        const QModelIndexList found = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, id);
        QCOMPARE(found.size(), 1);
        cards << found.first().data(ProductRole::Price).toString();

        // the product page's record of the same product, for the same account
        VXProductScene scene;
        auto *product = new VXProductItem;
        product->setProductData(QString::number(id), found.first().data(ProductRole::Name).toString(), QString(),
                                QString(), found.first().data(ProductRole::Price).toString());
        scene.addItem(product);
        scene.activeProductItem(product);
        const VSetting setting;
        // Takes the same user type and account id from the settings that the list was loaded with;
        // otherwise card and page would be priced for different users.
        pages << ProductDetailRecord::build(&scene, setting.isFactory(), setting.value("id").toString())
                         .value("price")
                         .toString();
    }
    QCOMPARE(cards, expected);
    // The first comparison pins the figures, this one the agreement between the two places that
    // show them.
    QCOMPARE(cards, pages);
    QVERIFY(q.exec("DELETE FROM client_coefficient"));
}

void TestProductView::labelSearchPutsBackMatchingCards()
{
    addProduct(1, "Arco");
    addProduct(2, "Brio");
    addProduct(3, "Cala");
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("INSERT INTO label (id, name) VALUES (1, 'modern'), (2, 'classic')"));
    // label_id holds a list separated by commas: product 3 carries both labels and has to be found
    // by either.
    QVERIFY(q.exec("INSERT INTO product_info (pid, label_id, default_cid) VALUES (1, '1', 0), (2, '2', 0), (3, '1,2', 0)"));
    ProductView view;
    QVERIFY(load(view));
    QSignalSpy numbers(&view, &ProductView::viewNumber);
    QSignalSpy done(&view, &ProductView::sLoadDone);
    view.searchByStyle("modern");
    // Each style search loads the list again and adds two signals, hence 2 after the first search
    // and 4 after the second.
    QTRY_VERIFY(done.size() == 2 && done.last().at(0).toBool());
    QCOMPARE(numbers.last().at(0).toInt(), 2);
    QCOMPARE(ids(view), (QList<int>{1, 3}));
    // An empty text takes the style filter away and brings product 2 back.
    view.searchByStyle(QString());
    QTRY_VERIFY(done.size() == 4 && done.last().at(0).toBool());
    QCOMPARE(ids(view), (QList<int>{1, 2, 3}));
}

// A search, the sort and the style filter each keep the others, and a
// filter shows the cards that carry its label, not those whose label only
// contains its name.
void TestProductView::searchSortAndFilterApplyTogether()
{
    addProduct(1, QStringLiteral("复合门 A01"), "2100");
    addProduct(2, QStringLiteral("吊柜 A02"), "5700");
    addProduct(3, QStringLiteral("复合门 B01"), "1800");
    addProduct(4, QStringLiteral("平开衣柜 A04"), "3000");
    addProduct(5, QStringLiteral("吊柜 A05"), "900");
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // The third label's name begins with the second's. Product 5 carries just the longer one and
    // must not appear when the shorter is asked for.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO label (id, name) VALUES (1, '新品'), (2, '热销'), (3, '热销款')")));
    QVERIFY(q.exec("INSERT INTO product_info (pid, label_id, default_cid) VALUES "
                   "(1, '2', 0), (2, '1', 0), (3, '2', 0), (4, '1,2', 0), (5, '3', 0)"));
    ProductView view;
    // A0 occurs in four of the names; 复合门 B01 is the one left out.
    QVERIFY(load(view, "5", "A0"));
    QList<int> listed = ids(view);
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, (QList<int>{1, 2, 4, 5}));

    QSignalSpy done(&view, &ProductView::sLoadDone);
    // Waits for the total number of signals since the spy was made. Each step below starts one
    // load, so the expected total grows by two per step.
    const auto settled = [&done](int loads) {
        return QTest::qWaitFor([&] { return done.size() == loads && done.last().at(0).toBool(); }, 10000);
    };
    view.changeSortType(1);
    QVERIFY(settled(2));
    QCOMPARE(ids(view), (QList<int>{5, 1, 4, 2})); // by price, the search kept

    // Label 热销 belongs to products 1, 3 and 4. The search for A0 still holds and drops product 3,
    // which leaves 1 at 2100 before 4 at 3000.
    view.searchByStyle(QStringLiteral("热销"));
    QVERIFY(settled(4));
    QCOMPARE(ids(view), (QList<int>{1, 4}));

    // The new search text replaces A0 while the style filter and the price sort stay as they are.
    view.searchText(QStringLiteral("A04"));
    QVERIFY(settled(6));
    QCOMPARE(ids(view), (QList<int>{4}));

    // Without the search, product 3 comes back; at 1800 it stands before 2100 and 3000.
    view.searchText(QString());
    QVERIFY(settled(8));
    QCOMPARE(ids(view), (QList<int>{3, 1, 4})); // the whole catalogue, still 热销, by price

    // With neither search nor style the five products are back, still by price: 900, 1800, 2100,
    // 3000, 5700.
    view.searchByStyle(QString());
    QVERIFY(settled(10));
    QCOMPARE(ids(view), (QList<int>{5, 3, 1, 4, 2}));
}

// A search or style filter that lets no card through says so in the middle
// of the list instead of leaving it blank; the note goes while the next load
// runs and stays away once cards come. An empty catalogue is no search.
void TestProductView::searchWithoutCardsSaysSo()
{
    addProduct(1, QStringLiteral("复合门 A01"));
    addProduct(2, QStringLiteral("吊柜 A02"));
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec(QStringLiteral("INSERT INTO label (id, name) VALUES (1, '新品'), (2, '热销')")));
    // Both products carry label 1 and neither carries 热销, which gives the style search further
    // down nothing to show.
    QVERIFY(q.exec("INSERT INTO product_info (pid, label_id, default_cid) VALUES (1, '1', 0), (2, '1', 0)"));
    ProductView view;
    view.setSpacing(20);
    view.resize(1000, 700);
    view.show();
    // isVisible() is true just for a widget whose parents are shown as well, so the note can be
    // tested only in a window that is up.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(load(view));
    QLabel *note = view.emptyLabel();
    QVERIFY(note);
    QVERIFY(!note->isVisible());

    QVERIFY(load(view, "5", QStringLiteral("沙发")));
    QCOMPARE(view.productModel()->rowCount(), 0);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("没有找到相关产品"));
    // the whole list's area, the words in its middle
    QCOMPARE(note->geometry(), view.viewport()->rect());
    QCOMPARE(note->alignment(), Qt::AlignCenter);

    QSignalSpy done(&view, &ProductView::sLoadDone);
    view.searchText(QStringLiteral("A0"));
    // Checked right after the call, before the load can have ended: the note has to go when the
    // load starts, not when its cards arrive.
    QVERIFY(!note->isVisible());
    QTRY_VERIFY(done.size() == 2 && done.last().at(0).toBool());
    QCOMPARE(view.productModel()->rowCount(), 2);
    QVERIFY(!note->isVisible());

    // a style no card carries
    view.searchByStyle(QStringLiteral("热销"));
    QTRY_VERIFY(done.size() == 4 && done.last().at(0).toBool());
    QCOMPARE(view.productModel()->rowCount(), 0);
    QVERIFY(note->isVisible());
    view.searchByStyle(QString());
    QTRY_VERIFY(done.size() == 6 && done.last().at(0).toBool());
    QVERIFY(!note->isVisible());

    // a catalogue without products, not searched
    QVERIFY(load(view, "9", QString()));
    QCOMPARE(view.productModel()->rowCount(), 0);
    QVERIFY(!note->isVisible());
}

void TestProductView::controlASelectsAllAndClicksToggle()
{
    for (int i = 1; i <= 4; ++i)
        addProduct(i, QStringLiteral("P%1").arg(i));
    ProductView view;
    view.resize(1200, 800);
    view.show();
    QVERIFY(load(view));
    // Clicking a card first gives the view a current item and a selection of one, the usual state
    // when the keys are pressed.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 0));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    // Selecting everything also changes the selection mode, and that is what makes the clicks
    // below toggle one card instead of selecting it alone: 4, then 3, then 4 again.
    QCOMPARE(view.selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(view.selectionModel()->selectedIndexes().size(), 4);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 2));
    QCOMPARE(view.selectionModel()->selectedIndexes().size(), 3);
    QVERIFY(!view.selectionModel()->isSelected(view.proxy()->index(2, 0)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 2));
    QCOMPARE(view.selectionModel()->selectedIndexes().size(), 4);
}

void TestProductView::contextMenuEntries_data()
{
    QTest::addColumn<bool>("clientMode");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QStringList>("entries");
    // The product is marked here too, yet in client mode the menu has no entry for setting or
    // clearing a mark.
    QTest::newRow("client mode") << true << "x:rgb(1,2,3)" << QStringList{"刷新(&F5)"};
    QTest::newRow("no mark") << false << "" << QStringList{"刷新(&F5)", "设置角标"};
    QTest::newRow("marked") << false << "x:rgb(1,2,3)" << QStringList{"刷新(&F5)", "设置角标", "清除角标"};
}

void TestProductView::contextMenuEntries()
{
    QFETCH(bool, clientMode);
    QFETCH(QString, mark);
    QFETCH(QStringList, entries);
    addProduct(1, "Arco", "10", QString(), QString(), 5, mark);
    ProductView view;
    view.setClientMode(clientMode);
    QVERIFY(load(view));
    // Whether the clearing entry appears depends on the product's mark, so a product is made
    // current before the menu is filled.
    view.setCurrentProduct(view.proxy()->index(0, 0));
    QMenu menu;
    // Filling is separate from showing, so the entries can be read without a popup waiting for an
    // answer.
    view.fillContextMenu(&menu);
    QStringList texts;
    for (QAction *action : menu.actions())
        texts << action->text();
    QCOMPARE(texts, entries);
}

void TestProductView::markThroughTheMenuReachesEverything()
{
    // A mark is one text: the words on the ribbon, a colon, and the colour.
    addProduct(1, "Arco", "10", QString(), QString(), 5, "old:rgb(1,2,3)");
    addProduct(2, "Brio");
    m_service->onCommand("set_product_mark", FakeMakerService::yes());
    ProductView view;
    view.setSpacing(20);
    view.resize(1200, 800);
    view.show();
    QVERIFY(load(view));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 0));

    DialogAnswerer answerer;
    QString presetText;
    // Set up before the menu is opened, because the dialog comes up from within the menu's action
    // and waits for an answer. The lambda notes the preset words, types new ones and leaves the
    // colour alone.
    answerer.answerNext([&presetText](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>("lineEdit");
        presetText = edit->text();
        edit->setText("hot");
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnYes"), Qt::LeftButton);
    });
    PopupAnswerer menus(PopupAnswerer::choose(QStringLiteral("设置角标")));
    const QPoint at = centreOf(view, 0);
    // The event carries the position twice, in the viewport for finding the card and on the screen
    // for placing the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    QTRY_COMPARE(menus.menusSeen(), 1);
    QVERIFY(menus.texts().contains(QStringLiteral("设置角标")));
    QTRY_COMPARE(answerer.pending(), 0);
    // The request goes out after the dialog has been answered, so its arrival is retried.
    QTRY_VERIFY(!markRequest().path.isEmpty());
    QCOMPARE(presetText, QString("old"));

    // the marked colour was the preset one: rgb(1,2,3)
    const QString mark = "hot:rgb(1,2,3)";
    QCOMPARE(markRequest().queryValue("ids"), QString("1"));
    QCOMPARE(markRequest().queryValue("mark"), mark);
    // After the server's yes the mark must be in three places: the request, the local product
    // table and the card.
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("SELECT mark FROM product WHERE id = 1") && q.next());
    QCOMPARE(q.value(0).toString(), mark);
    QCOMPARE(view.proxy()->index(0, 0).data(ProductRole::Mark).toString(), mark);
    QTRY_COMPARE(view.toast()->text(), QString("设置成功"));

    // the ribbon is painted in the mark's colour
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.clearSelection();
    const QImage image = view.viewport()->grab().toImage();
    const QRect r = view.visualRect(view.proxy()->index(0, 0));
    // A fixed point near the card's upper right corner, where the ribbon runs. Picture and widget
    // coordinates agree as long as one widget pixel is one picture pixel. The unmarked card is
    // read at the same place and must differ.
    QCOMPARE(image.pixelColor(r.right() - 22, r.top() + 2), QColor(1, 2, 3));
    const QRect other = view.visualRect(view.proxy()->index(1, 0));
    QVERIFY(image.pixelColor(other.right() - 22, other.top() + 2) != QColor(1, 2, 3));
}

void TestProductView::refusedMarkKeepsTheOldOne()
{
    addProduct(1, "Arco", "10", QString(), QString(), 5, "old:rgb(1,2,3)");
    m_service->onCommand("set_product_mark", FakeMakerService::text("no"));
    ProductView view;
    QVERIFY(load(view));
    // Selecting through the selection model needs no visible window and no click.
    view.selectionModel()->select(view.proxy()->index(0, 0), QItemSelectionModel::Select);
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("lineEdit")->setText("new");
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnYes"), Qt::LeftButton);
    });
    // The dialog, the request and its answer are all over when this returns, so the checks follow
    // without waiting.
    view.setProductMark();
    QCOMPARE(markRequest().queryValue("mark"), QString("new:rgb(1,2,3)"));
    QCOMPARE(view.toast()->text(), QString("设置失败"));
    // The new mark was sent but refused, so neither the card nor the local table may have taken it
    // over.
    QCOMPARE(view.proxy()->index(0, 0).data(ProductRole::Mark).toString(), QString("old:rgb(1,2,3)"));
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("SELECT mark FROM product WHERE id = 1") && q.next());
    QCOMPARE(q.value(0).toString(), QString("old:rgb(1,2,3)"));
}

void TestProductView::clearingWithNothingSelectedSendsNothing()
{
    addProduct(1, "Arco", "10", QString(), QString(), 5, "old:rgb(1,2,3)");
    m_service->onCommand("set_product_mark", FakeMakerService::yes());
    ProductView view;
    QVERIFY(load(view));
    view.clearProductMark();
    // a marker after it: the command would have been sent synchronously
    VNetwork::getInstance("product")->runCmd("&cmd=marker");
    QCOMPARE(m_service->lastRequest().command(), QString("marker"));
    QVERIFY(markRequest().path.isEmpty());

    // The same call with one card selected does send the command: the id goes out with an empty
    // mark, which is how a mark is cleared.
    view.selectionModel()->select(view.proxy()->index(0, 0), QItemSelectionModel::Select);
    view.clearProductMark();
    QCOMPARE(markRequest().queryValue("ids"), QString("1"));
    QCOMPARE(markRequest().queryValue("mark"), QString());
    QCOMPARE(view.proxy()->index(0, 0).data(ProductRole::Mark).toString(), QString());
}

void TestProductView::doubleClickAsksForTheProductPage()
{
    addProduct(1, "Arco");
    addProduct(2, "Brio");
    ProductView view;
    view.resize(1200, 800);
    view.show();
    QVERIFY(load(view));
    // sDoubleClick carries the request to open a product, so counting it tells how many pages were
    // asked for.
    QSignalSpy open(&view, &ProductView::sDoubleClick);
    // empty space with no current product opens nothing
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1190, 790));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1190, 790));
    QCOMPARE(open.size(), 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 1));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 1));
    QCOMPARE(open.size(), 1);
    QCOMPARE(view.currentProduct().row(), 1);

    // a dealer's view is recorded for the server
    VSetting().setValue("user_type", 1);
    // The records belong to a shared instance that may hold entries from before, so the test looks
    // at the growth by one and at the last entry.
    const int before = ReadRecord::instance()->readRecords().size();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 0));
    QCOMPARE(open.size(), 2);
    const QVariantList records = ReadRecord::instance()->readRecords();
    QCOMPARE(records.size(), before + 1);
    const QVariantMap record = records.last().toMap();
    QCOMPARE(record.value("type").toString(), QString("0"));
    QCOMPARE(record.value("type_id").toString(), QString("1"));
    QCOMPARE(record.value("name").toString(), QString("Arco"));
}

void TestProductView::productPageGetsTheListsOrder()
{
    addProduct(1, "Arco");
    addProduct(2, "Brio");
    addProduct(3, "Cala");
    ProductView view;
    view.resize(1200, 800);
    view.show();
    QVERIFY(load(view));
    // A signal spy can store an argument of this type only once it is registered with Qt's
    // meta-type system.
    qRegisterMetaType<QList<QModelIndex>>("QList<QModelIndex>");
    QSignalSpy wanted(&view, &ProductView::productPageWanted);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 1));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 1));
    // The signal arrives through the event loop after the double click has returned, so it has to
    // be waited for.
    QVERIFY(wanted.wait(10000));
    QCOMPARE(wanted.size(), 1);
    // The signal hands over the index opened, the indexes of the whole list in the order shown,
    // and the opened one's place among them, 1 for the second card.
    const QList<QModelIndex> rows{view.proxy()->index(0, 0), view.proxy()->index(1, 0), view.proxy()->index(2, 0)};
    QCOMPARE(wanted.at(0).at(0).value<QModelIndex>(), rows.at(1));
    QCOMPARE(wanted.at(0).at(1).value<QList<QModelIndex>>(), rows);
    QCOMPARE(wanted.at(0).at(2).toInt(), 1);

    // the first product: its place is 0
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 0));
    QTRY_COMPARE(wanted.size(), 2);
    QCOMPARE(wanted.at(1).at(0).value<QModelIndex>(), rows.at(0));
    QCOMPARE(wanted.at(1).at(2).toInt(), 0);
}

void TestProductView::newCoverReachesOnlyOurRow()
{
    addProduct(1, "Arco");
    addProduct(2, "Brio");
    ProductView view;
    QVERIFY(load(view));
    const QModelIndex row = view.proxy()->index(1, 0);
    const int id = row.data(ProductRole::Id).toInt();
    const QString url = QStringLiteral("http://covers.test/new%1.png").arg(id);

    // an index of another model (a product opened by id) is not ours
    QStandardItemModel other(2, 1);
    view.updateProductThumb(other.index(1, 0), url);
    for (int r = 0; r < view.proxy()->rowCount(); ++r)
        QVERIFY(view.proxy()->index(r, 0).data(ProductRole::ThumbUrl).toString() != url);

    view.updateProductThumb(row, url);
    QCOMPARE(view.proxy()->index(1, 0).data(ProductRole::ThumbUrl).toString(), url);
    QCOMPARE(view.proxy()->index(1, 0).data(ProductRole::Id).toInt(), id);
    QVERIFY(view.proxy()->index(0, 0).data(ProductRole::ThumbUrl).toString() != url);
}

void TestProductView::stepsBetweenProducts()
{
    addProduct(1, "A");
    addProduct(2, "B");
    addProduct(3, "C");
    ProductView view;
    QVERIFY(load(view));
    QSignalSpy open(&view, &ProductView::sDoubleClick);
    // Starts on the last product: nextPro has nowhere to go, so the current product stays and no
    // page is asked for. prePro moves to row 1 and emits sDoubleClick as a double click would.
    view.setCurrentProduct(view.proxy()->index(2, 0));
    view.nextPro();
    QCOMPARE(open.size(), 0);
    QCOMPARE(view.currentProduct().row(), 2);
    view.prePro();
    QCOMPARE(open.size(), 1);
    QCOMPARE(view.currentProduct().row(), 1);

    view.setCurrentProduct(view.proxy()->index(0, 0));
    // At the first product stepping back is ignored too, and the number of requests stays at 1.
    view.prePro();
    QCOMPARE(open.size(), 1);
    // the edits reach the product shown first
    const QString shortName = view.proxy()->index(0, 0).data(ProductRole::ShortName).toString();
    view.updatePrice("42");
    QCOMPARE(view.proxy()->index(0, 0).data(ProductRole::Price).toString(), QString("42"));
    // The new name reaches the Name role, while the short name stays as loaded.
    view.updateInfo({{"name", "Renamed"}, {"note", "n"}});
    QCOMPARE(view.proxy()->index(0, 0).data(ProductRole::Name).toString(), QString("Renamed"));
    QCOMPARE(view.proxy()->index(0, 0).data(ProductRole::ShortName).toString(), shortName);
}

void TestProductView::editsAndStepsFollowTheFilter()
{
    addProduct(1, "Arco");
    addProduct(2, "Bell");
    addProduct(3, "Cala");
    ProductView view;
    QVERIFY(load(view));
    QStandardItemModel *model = view.productModel();
    QCOMPARE(model->rowCount(), 3);
    // the filter hides the product of the model's first row
    const QString hidden = model->item(0)->data(ProductRole::Name).toString();
    QStringList shownNames{"Arco", "Bell", "Cala"};
    shownNames.removeOne(hidden);
    view.filter(hidden);
    QCOMPARE(view.proxy()->rowCount(), 1);
    // a card's text is its name, a line break and its colours
    view.filter(QStringLiteral("^(%1)\\n").arg(shownNames.join('|')));
    QCOMPARE(view.proxy()->rowCount(), 2);
    const QModelIndex first = view.proxy()->index(0, 0);
    const QModelIndex second = view.proxy()->index(1, 0);
    const int firstId = first.data(ProductRole::Id).toInt();
    const int secondId = second.data(ProductRole::Id).toInt();
    // Lists the prices as "id=price" and sorts them, so the comparison does not depend on the
    // model's order and covers the hidden product.
    auto prices = [model] {
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << model->item(row)->data(ProductRole::Id).toString() + '='
                        + model->item(row)->data(ProductRole::Price).toString();
        list.sort();
        return list;
    };

    view.setCurrentProduct(first);
    view.updatePrice("42");
    QStringList expected{"1=10", "2=10", "3=10"};
    // If the first shown product is 2, the expected list becomes 1=10, 2=42, 3=10: one price
    // changed, the other two untouched.
    expected.replaceInStrings(QStringLiteral("%1=10").arg(firstId), QStringLiteral("%1=42").arg(firstId));
    QCOMPARE(prices(), expected);
    view.updateInfo({{"name", "Renamed"}, {"note", "n"}});
    // The renamed product has to stay in the first row, although its new name does not match the
    // pattern in force.
    QCOMPARE(view.proxy()->index(0, 0).data(ProductRole::Id).toInt(), firstId);
    QCOMPARE(view.proxy()->index(0, 0).data(ProductRole::Name).toString(), QString("Renamed"));
    QCOMPARE(view.proxy()->index(0, 0).data(ProductRole::Note).toString(), QString("n"));
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row)->data(ProductRole::Id).toInt() != firstId)
            QVERIFY(model->item(row)->data(ProductRole::Name).toString() != QLatin1String("Renamed"));
    }

    // next and previous walk the products the list shows
    QSignalSpy open(&view, &ProductView::sDoubleClick);
    view.nextPro();
    QCOMPARE(open.size(), 1);
    QCOMPARE(view.currentProduct().data(ProductRole::Id).toInt(), secondId);
    view.nextPro(); // the last shown: nothing after it
    QCOMPARE(open.size(), 1);
    QCOMPARE(view.currentProduct().data(ProductRole::Id).toInt(), secondId);
    // After a step the edits must go to the product stepped to, the second one shown.
    view.updatePrice("7");
    QCOMPARE(view.proxy()->index(1, 0).data(ProductRole::Price).toString(), QString("7"));
    view.prePro();
    QCOMPARE(open.size(), 2);
    QCOMPARE(view.currentProduct().data(ProductRole::Id).toInt(), firstId);
    view.prePro();
    QCOMPARE(open.size(), 2);
}

void TestProductView::pricePanelGetsEveryRow()
{
    addProduct(1, "Arco", "11");
    addProduct(2, "Brio", "22");
    addProduct(3, "Cala", "33");
    QWidget page;
    // The view ends up two levels below the page, and the panel is expected as a child of the page
    // itself, not of the widget around the view. The view lives on the heap because its parents
    // delete it.
    auto *inner = new QWidget(&page);
    ProductView *view = new ProductView(&page);
    view->setParent(inner);
    QVERIFY(load(*view));
    // One row is selected, yet the panel has to list all three products.
    view->selectionModel()->select(view->proxy()->index(1, 0), QItemSelectionModel::Select);
    view->editSelectedPrices();
    QVERIFY(view->priceWidget());
    QCOMPARE(view->priceWidget()->parentWidget(), &page);
    QTableWidget *table = view->priceWidget()->table();
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 0)->text(), QString("Arco"));
    // The name cell also keeps the product's id under Qt::UserRole, which ties a table row to its
    // product; the third column holds the price.
    QCOMPARE(table->item(2, 0)->data(Qt::UserRole).toString(), QString("3"));
    QCOMPARE(table->item(2, 2)->text(), QString("33"));
    // the cost column comes from the local product table
    QCOMPARE(table->item(1, 1)->text(), QString("22"));
}

void TestProductView::everyColumnReachesTheCard()
{
    // Noon three days from today has to give 3 whatever the hour of the run, so the days left are
    // counted by date and not by full periods of 24 hours.
    const QDate today = QDate::currentDate();
    const QString trialEnd = QDateTime(today.addDays(3), QTime(12, 0)).toString("yyyy-MM-dd hh:mm:ss");
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("DELETE FROM product_relationship"));
    QVERIFY(q.exec("INSERT OR REPLACE INTO product_catelog (id, lid, name, f_id) VALUES (5, 1, 'Sofas', 0)"));
    // Each column gets a value of its own kind and size, so two fields swapped on the way to the
    // card would show. Just the trial's end is bound, as it depends on today.
    q.prepare("INSERT INTO product (id, cid, name, price, base_price, change_count, un_bind_colors, view_times,"
              " buy_times, thumb_url, file_url, unit, note, mark, ccContent, settop_time, trial_end_time, is_trial)"
              " VALUES (7, 5, 'Corner sofa', '1280', '990', 4, 3, 41, 17, 'thumbs/7.png', 'files/7.png', 2,"
              " 'Soft', '新品:rgb(255,68,0)', 'cc-7', '2026-01-02 08:00:00', ?, 1)");
    q.addBindValue(trialEnd);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY(q.exec("INSERT INTO product_info (pid, label_id, default_cid) VALUES (7, '0', 12)"));
    // The ids stand between commas on both sides, and the card has to hand the list on in that
    // same form.
    QVERIFY(q.exec("INSERT INTO product_relationship (pids, group_name) VALUES (',7,8,', 'Lounge')"));
    ProductView view;
    // Checked after the clean-up, so that a failed load does not leave the group and the catalogue
    // behind for later tests.
    const bool loaded = load(view);
    QVERIFY(q.exec("DELETE FROM product_relationship"));
    QVERIFY(q.exec("DELETE FROM product_catelog WHERE id = 5"));
    QVERIFY(loaded);
    QCOMPARE(view.productModel()->rowCount(), 1);
    const QModelIndex card = view.productModel()->index(0, 0);
    const QList<QPair<int, QVariant>> expected = {
        {ProductRole::Id, 7}, {ProductRole::Name, "Corner sofa"}, {ProductRole::Price, "1280"},
        {ProductRole::BasePrice, "990"}, {ProductRole::ColourCount, 4}, {ProductRole::UnboundColourCount, 3},
        {ProductRole::ViewCount, 41}, {ProductRole::BuyCount, 17}, {ProductRole::ThumbUrl, "thumbs/7.png"},
        {ProductRole::FileUrl, "files/7.png"}, {ProductRole::Unit, "2"}, {ProductRole::Note, "Soft"},
        {ProductRole::Mark, "新品:rgb(255,68,0)"}, {ProductRole::CcContent, "cc-7"},
        {ProductRole::PinTime, "2026-01-02 08:00:00"}, {ProductRole::IsTrial, 1}, {ProductRole::TrialDays, 3},
        {ProductRole::DefaultColourId, "12"}, {ProductRole::CatalogueName, "Sofas"},
        {ProductRole::RelatedIds, ",7,8,"}, {ProductRole::GroupName, "Lounge"}, {ProductRole::PraiseCount, "0"},
        {ProductRole::CommentCount, "0"}};
    // A mismatch is reported with the number of the role and the value found, which tells which
    // column went wrong.
    for (const auto &role : expected)
        QVERIFY2(card.data(role.first) == role.second,
                 qPrintable(QString("role %1: %2").arg(role.first).arg(card.data(role.first).toString())));
}

void TestProductView::recordsOfTwoShapesKeepTheirOwnFields()
{
    // products of a group carry two fields more: the shapes alternate
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("DELETE FROM product_relationship"));
    for (int id = 1; id <= 7; ++id)
        addProduct(id, QStringLiteral("Item %1").arg(id), QStringLiteral("%1.5").arg(id * 10));
    // By name the rows run plain, grouped, plain, plain, grouped, grouped, plain. A field looked
    // up by the place it had in the record before would be off at each change of shape.
    QVERIFY(q.exec("INSERT INTO product_relationship (pids, group_name) VALUES (',2,5,6,', 'Pair')"));
    ProductView view;
    const bool loaded = load(view);
    QVERIFY(q.exec("DELETE FROM product_relationship"));
    QVERIFY(loaded);
    QCOMPARE(view.productModel()->rowCount(), 7);
    for (int row = 0; row < view.productModel()->rowCount(); ++row) {
        const QModelIndex card = view.productModel()->index(row, 0);
        const int id = card.data(ProductRole::Id).toInt();
        const bool grouped = id == 2 || id == 5 || id == 6;
        // Values follow from the id, so a field taken from a neighbouring record is noticed:
        // product 3 must read Item 3, 30.5 and thumbs/3.png.
        QCOMPARE(card.data(ProductRole::Name).toString(), QStringLiteral("Item %1").arg(id));
        QCOMPARE(card.data(ProductRole::Price).toString(), QStringLiteral("%1.5").arg(id * 10));
        QCOMPARE(card.data(ProductRole::ThumbUrl).toString(), QStringLiteral("thumbs/%1.png").arg(id));
        QCOMPARE(card.data(ProductRole::ViewCount).toInt(), id);
        QCOMPARE(card.data(ProductRole::GroupName).toString(), grouped ? QStringLiteral("Pair") : QString());
        QCOMPARE(card.data(ProductRole::RelatedIds).toString(), grouped ? QStringLiteral(",2,5,6,") : QString());
    }
}

void TestProductView::localLoadMakesEveryItem_data()
{
    QTest::addColumn<int>("userType");
    // Prices expected for products 1, 2 and 3, which are stored at 10, none and 30: the dealer's
    // are 10 x 1.5 = 15 and 30 x 1.5 = 45.
    QTest::addColumn<QStringList>("prices");
    // a dealer's price comes from the client coefficient 1.5
    // product 2 has no price: it shows none, not 0
    QTest::newRow("dealer") << 1 << QStringList{"15", "", "45"};
    QTest::newRow("factory") << 0 << QStringList{"10", "", "30"};
}

void TestProductView::localLoadMakesEveryItem()
{
    QFETCH(int, userType);
    QFETCH(QStringList, prices);
    // product 3 and its label were named with markup
    for (int i = 1; i <= 20; ++i)
        addProduct(i, i == 3 ? QStringLiteral("<b>P3</b>") : QStringLiteral("P%1").arg(i),
                   i == 2 ? QString() : QString::number(i * 10));
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("DELETE FROM client_coefficient"));
    QVERIFY(q.exec("INSERT INTO client_coefficient (client_id, coefficient) VALUES (9, '1.5')"));
    QVERIFY(q.exec("INSERT INTO label (id, name) VALUES (1, 'modern'), (2, '<i>新</i>')"));
    QVERIFY(q.exec("INSERT INTO product_info (pid, label_id, default_cid) VALUES (1, '1', 4), (3, '2', 4)"));
    VSetting().setValue("client_id", "9");
    VSetting().setValue("user_type", userType);
    ProductView view;
    QVERIFY(load(view));
    // The usual load stops at the first page of 15 of the 20 products; the list is then emptied so
    // the local load starts from nothing.
    QCOMPARE(view.productModel()->rowCount(), 15);
    view.clear();
    QSignalSpy numbers(&view, &ProductView::viewNumber);
    view.loadDataOfflineDone();
    // no batches here: every product at once
    QCOMPARE(view.productModel()->rowCount(), 20);
    QCOMPARE(numbers.last().at(0).toInt(), 20);
    QCOMPARE(view.shownItems().size(), 20);
    QStringList shown;
    for (int id : {1, 2, 3}) {
        // match() with its default flags compares ids as text from their beginning and stops at
        // the first hit. Looking for 1 therefore finds product 1 as long as it stands before 10 to
        // 19 in the model.
        const QModelIndexList found = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, id);
        QCOMPARE(found.size(), 1);
        shown << found.first().data(ProductRole::Price).toString();
    }
    QCOMPARE(shown, prices);
    const QModelIndex first = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 1).first();
    QVERIFY(first.data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("\n标签：modern")));
    QCOMPARE(first.data(ProductRole::DefaultColourId).toString(), QString("4"));
    QCOMPARE(first.data(ProductRole::IconWidth).toInt(), 200);
    const QModelIndex second = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 2).first();
    // Product 2 has no product_info row, so its tooltip must leave out the label line altogether.
    QVERIFY(!second.data(Qt::ToolTipRole).toString().contains(QStringLiteral("标签")));
    const QModelIndex third = view.productModel()->match(view.productModel()->index(0, 0), ProductRole::Id, 3).first();
    // Compares what the user would read in the tooltip: the markup in the product's name and in
    // its label has to appear as typed characters instead of formatting the text.
    QCOMPARE(VomixTest::shownAsToolTip(third.data(Qt::ToolTipRole).toString()),
             QStringLiteral("名称:<b>P3</b>\n浏览次数:3\n购买次数:97\n标签：<i>新</i>"));
    bool ok = false;
    QCOMPARE(::parse(view.productsJson(), ok).toMap().value("product").toList().size(), 20);
}

void TestProductView::qrSheetHasTwoCellsARow()
{
    addProduct(1, "A");
    addProduct(2, "B");
    addProduct(3, "C");
    ProductView view;
    QVERIFY(load(view));
    QStringList names;
    QList<QImage> codes;
    // One call gives the finished sheet and fills the two lists with the names and the single
    // codes, in the order of the cards.
    const QImage sheet = view.qrSheet(&names, &codes);
    QCOMPARE(sheet.size(), QSize(600, 875));
    QCOMPARE(names, (QStringList{"A", "B", "C"}));
    QCOMPARE(codes.size(), 3);
    QCOMPARE(codes.first().size(), QSize(280, 280));
    // cells at (0,0), (300,0) and (0,350); the fourth place stays white
    QCOMPARE(sheet.pixelColor(10, 10), QColor(Qt::black));
    QCOMPARE(sheet.pixelColor(310, 10), QColor(Qt::black));
    QCOMPARE(sheet.pixelColor(10, 360), QColor(Qt::black));
    QCOMPARE(sheet.pixelColor(310, 360), QColor(Qt::white));
    // The user's id comes first and the product's second; they end up as uid and pid in the
    // address.
    const QString address = ProductView::shareAddress("77", "2");
    QVERIFY2(address.endsWith("/vomix.php?uid=77&pid=2"), qPrintable(address));
    QVERIFY(address.startsWith("http"));
}

// The detail window opens on the current product once its thumbnail is in,
// with buttons for the neighbours it has, and steps the list.
void TestProductView::workShopOpensTheDetailWindow()
{
    addProduct(1, "A");
    addProduct(2, "B");
    addProduct(3, "C");
    QWidget top;
    auto *first = new QWidget(&top);
    auto *second = new QWidget(first);
    auto *third = new QWidget(second);
    ProductView view;
    // The view is on the stack although it gets a parent. Being declared after top, it is
    // destroyed first and takes itself out of the parent, which would otherwise try to delete it.
    view.setParent(third);
    QVERIFY(load(view));
    view.setClientMode(true); // the window reads the local tables: no product request
    view.setCurrentProduct(view.proxy()->index(1, 0));
    const QString id = view.proxy()->index(1, 0).data(ProductRole::Id).toString();
    const QString thumb = view.proxy()->index(1, 0).data(ProductRole::ThumbUrl).toString();
    // A thumbnail left in the cache by an earlier run would let the window open at the first
    // attempt.
    QFile::remove(PhotoManager::cachePathForUrl(thumb));

    VomixTest::WarnAnswerer answerer;
    // Without the thumbnail this ends in a message, which the answerer closes and records, and no
    // window is made.
    view.openWorkShop();
    QTRY_COMPARE(answerer.messages.size(), 1);
    QVERIFY(answerer.messages.first().contains("产品数据正在下载"));
    QVERIFY(!view.customerOrder());

    QDir().mkpath(QFileInfo(PhotoManager::cachePathForUrl(thumb)).absolutePath());
    QFile file(PhotoManager::cachePathForUrl(thumb));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(20, 20, Qt::red));
    // Closing writes the picture out, so the next call finds a complete file at the path where the
    // cache looks for it.
    file.close();
    view.openWorkShop();
    CustomerOrder *window = view.customerOrder();
    QVERIFY(window);
    // The view sits three levels deep, and the window has to be a child of the outermost widget.
    QCOMPARE(window->parentWidget(), &top);
    QVERIFY(window->isLocalMode());
    QCOMPARE(window->product()->id, id);
    QCOMPARE(window->product()->thumbUrl, thumb);
    // The product handed to the window carries the catalogue's id in auxText3.
    QCOMPARE(window->product()->auxText3, view.cid());
    // The window counts as visible once its parent is shown. The current product is the middle one
    // of three, so both neighbour buttons must be there.
    top.show();
    QVERIFY(window->isVisible());
    QVERIFY(window->prevButton()->isVisible());
    QVERIFY(window->nextButton()->isVisible());

    QSignalSpy opened(&view, &ProductView::sDoubleClick);
    // The button in the window has to move the list's own current product from row 1 to row 2 and
    // ask for that product once.
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    QCOMPARE(view.currentProduct().row(), 2);
    QCOMPARE(opened.size(), 1);
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it is included
// below, after the class is complete.
VOMIX_TEST_MAIN(TestProductView)
#include "tst_productview.moc"
