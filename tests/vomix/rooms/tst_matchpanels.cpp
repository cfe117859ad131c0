/*
 * Checks the left, right and bottom panels of the matching layout, each built on its own and
 * driven by clicks, typed text or direct calls. Catalogues, products and accessories come from a
 * local database, while rooms and colours are JSON answers of a fake HTTP service. The database is
 * seeded once in initTestCase() and shared by all tests, whereas replies and recorded requests are
 * cleared before each one. Loading is asynchronous, so tests attach a signal spy first, start the
 * load, and wait before counting rows. Which button is selected is read from the pixels of its
 * grabbed picture.
 */
#include "testmain.h"

#include "animationclock.h"
#include "bominfo.h"
#include "bomlistview.h"
#include "bottomwidget.h"
#include "button.h"
#include "catelog.h"
#include "colorinfo.h"
#include "colorlistview.h"
#include "dataprocess.h"
#include "fakemakerservice.h"
#include "leftwidget.h"
#include "listmodel.h"
#include "accessohoriview.h"
#include "localschema.h"
#include "photomanager.h"
#include "productlistview.h"
#include "rightwidget.h"
#include "roominfo.h"
#include "roomlistview.h"
#include "searchbox.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>

// With these declared, the pointers recorded by a QSignalSpy can be read back with value<RoomInfo
// *>() and the like.
Q_DECLARE_METATYPE(RoomInfo *)
Q_DECLARE_METATYPE(ColorInfo *)
Q_DECLARE_METATYPE(BomInfo *)

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The side panels of a matching layout: products and rooms on the left with
// their dropping catalogue, colours on the right, material groups and
// accessories below.
class TestMatchPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void productLoadWaitsForTheEventLoopOnTheGuiThread();
    void clickedCatalogueLoadsItsProducts();
    void roomsByCatalogueAndByIds();
    void switchButtonsShowOneList();
    void panelOpensOnTheListOfItsButton_data();
    void panelOpensOnTheListOfItsButton();
    void catalogueDropsDownAndFolds();
    void reopenedCatalogueStaysShown();

    void colourPanel();
    void defaultColourIsClicked();

    void tabsSwitchMaterialLists();
    void materialChoiceCarriesTheGroupName();
    void resetRemovesTheGroups();
    void accessoriesReplaceTheMaterialLists();
    void bottomPanelToggles();
    void accessoryCatalogueOpensAtTheButton();

private:
    static QByteArray roomsJson(int count, int firstId);
    static bool hasFace(Button *button);
    static bool hasDarkText(Button *button);

    FakeMakerService *m_service = nullptr;
};

namespace {
// Two colours of a product, oak and ash, with their setting pictures sf1 and sf2.
const char TwoColours[] = R"([{"name":"oak","color_id":1,"productId":501,"is_binding":0,)"
                          R"("color_thumb_url":"ct1","color_file_url":"cf1","color_setting_thumb":"",)"
                          R"("color_setting_file":"sf1","label_name":"L1","price":"3","unit":"0"},)"
                          R"({"name":"ash","color_id":2,"productId":502,"is_binding":0,)"
                          R"("color_thumb_url":"ct2","color_file_url":"cf2","color_setting_thumb":"",)"
                          R"("color_setting_file":"sf2","label_name":"L2","price":"6","unit":"0"}])";
} // namespace

void TestMatchPanels::initTestCase()
{
    // A spy can store signal arguments only if their types are registered at run time, so this
    // precedes every spy.
    qRegisterMetaType<BomInfo *>();
    qRegisterMetaType<ColorInfo *>();
    qRegisterMetaType<RoomInfo *>();
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-panels");
    settings.setValue("uid", "3");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
    // The name is set before the connection is fetched, and LocalSchema::run() comes before the
    // inserts, which need its tables.
    VDataBase::getInstance()->setName("matchpanels");
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    // Both product catalogues have lid 3, the library that tests choose with setLibraryId("3").
    // Their ids 7 and 8 are the cid values of the products below.
    QVERIFY2(query.exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type) VALUES"
                        " (7, 3, '', 'Doors', 1, 0, 0), (8, 3, '', 'Windows', 2, 0, 0)"),
             qPrintable(query.lastError().text()));
    QVERIFY2(query.exec("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES"
                        " (21, 1, 'Hall', 1, 0), (22, 1, 'Loft', 2, 0), (23, 1, 'Bath', 3, 0)"),
             qPrintable(query.lastError().text()));
    QVERIFY(query.prepare("INSERT INTO product (id, cid, name, price, thumb_url, file_url) VALUES (?, ?, ?, 1, '', '')"));
    const QList<QPair<int, QString>> products{{1, "door a"}, {2, "door b"}, {3, "door c"}, {4, "gate"},
                                              {5, "window a"}, {6, "window b"}};
    // Ids 1 to 4 go to catalogue 7 and ids 5 and 6 to catalogue 8, which gives the row counts 4
    // and 2 used in the tests. The prepared query is run again for each product, and its bind
    // positions start over after exec().
    for (const auto &product : products) {
        query.addBindValue(product.first);
        query.addBindValue(product.first <= 4 ? 7 : 8);
        query.addBindValue(product.second);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
}

// Only the service is reset. Settings and database rows stay, so a test that changes a table has
// to set up the rows it counts.
void TestMatchPanels::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

// Builds a JSON array of rooms with consecutive ids: roomsJson(3, 11) gives room11, room12 and
// room13. A single arg() call fills every %1 in an entry, so name and file follow the id.
QByteArray TestMatchPanels::roomsJson(int count, int firstId)
{
    QStringList rooms;
    for (int id = firstId; id < firstId + count; ++id)
        rooms << QStringLiteral("{\"id\":%1,\"name\":\"room%1\",\"thumb_url\":\"\",\"file_url\":\"files/r%1.jpg\"}")
                         .arg(id);
    return '[' + rooms.join(',').toUtf8() + ']';
}

// The entered face (a blue button picture) fills the button's left edge.
bool TestMatchPanels::hasFace(Button *button)
{
    const QImage image = button->grab().toImage();
    // One sample, 3 pixels from the left at half height. Asking for little red as well as much
    // blue keeps white and light grey from passing, since their blue is high too.
    const QColor edge = image.pixelColor(3, image.height() / 2);
    return edge.blue() > 150 && edge.red() < 60;
}

// Looks for a single pixel with a grey value below 40 and stops at the first. Mid grey, at 128,
// does not count, so lighter text on an unselected button gives false.
bool TestMatchPanels::hasDarkText(Button *button)
{
    const QImage image = button->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 40)
                return true;
    return false;
}

void TestMatchPanels::productLoadWaitsForTheEventLoopOnTheGuiThread()
{
    LeftWidget left;
    QSignalSpy loaded(left.productView(), &ListView::sProLoadFinished);
    QThread *loadThread = nullptr;
    // The direct connection runs the lambda in the thread that emits the signal. An automatic one
    // would be queued to this object's thread and report the GUI thread even for a signal sent
    // from a worker.
    connect(left.productView(), &ListView::sProLoadFinished, this,
            [&loadThread] { loadThread = QThread::currentThread(); }, Qt::DirectConnection);
    left.loadProduct("7");
    left.loadProduct("8");
    QVERIFY(left.loader());
    QCOMPARE(left.loader()->owner(), &left);
    // Nothing may load inside the calls themselves; both requests are still waiting for the event
    // loop here.
    QCOMPARE(loaded.count(), 0);
    QVERIFY(loaded.wait(10000));
    QCOMPARE(loadThread, QThread::currentThread());
    QCOMPARE(left.loader()->thread(), QThread::currentThread());
    // the last catalogue asked for wins, loaded once
    QCOMPARE(left.productView()->listModel()->rowCount(), 2);
    // Queued behind whatever is already posted to this thread, so once it has run, a second load
    // posted earlier would have finished and raised the count.
    bool marker = false;
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(loaded.count(), 1);
}

void TestMatchPanels::clickedCatalogueLoadsItsProducts()
{
    LeftWidget left;
    left.show();
    QVERIFY(QTest::qWaitForWindowExposed(&left));
    QSignalSpy loaded(left.productView(), &ListView::sProLoadFinished);
    left.productCatelog()->setLibraryId("3");
    // The library id has to be set first, as it decides which catalogues are listed. Selecting one
    // is what starts the product load.
    left.productCatelog()->refresh(); // selects "Doors"
    QVERIFY(loaded.wait(10000));
    QCOMPARE(left.productView()->listModel()->rowCount(), 4);

    left.productCatelog()->selectItem("Windows");
    QVERIFY(loaded.wait(10000));
    QCOMPARE(left.productView()->listModel()->rowCount(), 2);
    // the search box filters the shown product list without a request
    m_service->clearRequests();
    left.showProductWidget();
    QTest::keyClicks(left.searchBox()->lineEdit(), "window b");
    // The filter works on the proxy, so its row count is checked rather than that of the list
    // model, which holds both windows.
    QCOMPARE(left.productView()->proxy()->rowCount(), 1);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestMatchPanels::roomsByCatalogueAndByIds()
{
    m_service->onCommand("load_rooms", FakeMakerService::json(roomsJson(3, 11)));
    m_service->onCommand("load_room_with_rids", FakeMakerService::json(roomsJson(2, 30)));
    LeftWidget left;
    left.resize(400, 600);
    left.show();
    QVERIFY(QTest::qWaitForWindowExposed(&left));
    left.showProductWidget();
    left.showRoom();
    QSignalSpy roomLoaded(left.roomView(), qOverload<bool>(&ListView::sLoadBomDone));
    QSignalSpy clicked(&left, &LeftWidget::sRoomClicked);

    left.loadRoomByCid("8");
    QVERIFY(roomLoaded.wait(10000));
    QCOMPARE(m_service->lastRequest("load_rooms").queryValue("cid"), QString("8"));
    QCOMPARE(left.roomView()->listModel()->rowCount(), 3);

    // previous and next move on from the room pressed
    RoomListView *rooms = left.roomView();
    // The click needs the real position of the first row, so the panel is shown and the rooms
    // loaded before the rectangle is asked for.
    const QRect first = rooms->visualRect(rooms->model()->index(0, 0));
    QVERIFY(first.isValid());
    QTest::mouseClick(rooms->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.last().at(0).value<RoomInfo *>()->id, 11);
    // From room 11 the first step right gives 12. The next right and left go to 13 and back to 12,
    // and with the press itself that makes four signals.
    left.rightClick();
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.last().at(0).value<RoomInfo *>()->id, 12);
    left.rightClick();
    left.leftClick();
    QCOMPARE(clicked.count(), 4);
    QCOMPARE(clicked.last().at(0).value<RoomInfo *>()->id, 12);

    left.loadRoomByRids("30,31");
    QVERIFY(roomLoaded.wait(10000));
    QCOMPARE(m_service->lastRequest("load_room_with_rids").queryValue("rids"), QString("30,31"));
    // The fake answer holds rooms 30 and 31, so the text lists the ids in the order they were
    // loaded.
    QTRY_COMPARE(left.roomView()->roomIdText(), QString("30,31"));
}

void TestMatchPanels::switchButtonsShowOneList()
{
    m_service->onCommand("load_rooms", FakeMakerService::json(roomsJson(3, 11)));
    LeftWidget left;
    left.resize(400, 600);
    left.show();
    QVERIFY(QTest::qWaitForWindowExposed(&left));
    left.showProductWidget();
    QSignalSpy roomLoaded(left.roomView(), qOverload<bool>(&ListView::sLoadBomDone));
    left.loadRoomByCid("8");
    QVERIFY(roomLoaded.wait(10000));
    QVERIFY(left.productView()->isVisible());
    QVERIFY(!left.roomView()->isVisible());
    QVERIFY(hasFace(left.productButton()));
    QVERIFY(!hasFace(left.roomButton()));

    QLineEdit *field = left.searchBox()->lineEdit();
    QVERIFY(field);
    // Typed only to leave a filter behind: switching to the rooms must empty the field, or "door"
    // would go on hiding all of them.
    QTest::keyClicks(field, "door");
    QTest::mouseClick(left.roomButton(), Qt::LeftButton);
    QVERIFY(left.roomView()->isVisible());
    QVERIFY(!left.productView()->isVisible());
    QVERIFY(field->text().isEmpty());
    // The selected button shows both the blue face and dark text, and the other one neither.
    // Checking both buttons catches a switch that forgets to reset the old one.
    QVERIFY(hasFace(left.roomButton()));
    QVERIFY(hasDarkText(left.roomButton()));
    QVERIFY(!hasFace(left.productButton()));
    QVERIFY(!hasDarkText(left.productButton()));

    // the search now filters the rooms
    QTest::keyClicks(field, "room12");
    // The rooms are room11 to room13, so exactly one matches.
    QCOMPARE(left.roomView()->proxy()->rowCount(), 1);
    QTest::mouseClick(left.productButton(), Qt::LeftButton);
    QVERIFY(left.productView()->isVisible());
    QVERIFY(hasFace(left.productButton()));
}

void TestMatchPanels::panelOpensOnTheListOfItsButton_data()
{
    QTest::addColumn<bool>("roomButton");
    QTest::newRow("products") << false;
    QTest::newRow("rooms") << true;
}

// Before the click the list of the other button is made current, so the button itself has to
// switch lists as well as open the panel. A second click on the same button closes it, which gives
// one signal with true and then one with false.
void TestMatchPanels::panelOpensOnTheListOfItsButton()
{
    QFETCH(bool, roomButton);
    LeftWidget left;
    left.show();
    QVERIFY(QTest::qWaitForWindowExposed(&left));
    QSignalSpy shown(&left, &LeftWidget::sShowProduct);
    QVERIFY(!left.listArea()->isVisible());
    // the other list was the one showing before
    if (roomButton)
        left.showProduct();
    else
        left.showRoom();

    Button *button = roomButton ? left.roomShowButton() : left.productShowButton();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(left.isShown());
    QVERIFY(left.listArea()->isVisible());
    QCOMPARE(left.roomView()->isVisible(), roomButton);
    QCOMPARE(left.productView()->isVisible(), !roomButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!left.isShown());
    QVERIFY(!left.listArea()->isVisible());
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.at(0).at(0).toBool(), true);
    QCOMPARE(shown.at(1).at(0).toBool(), false);
}

void TestMatchPanels::catalogueDropsDownAndFolds()
{
    VomixTest::AnimationClock clock;
    LeftWidget left;
    left.resize(400, 600);
    left.show();
    QVERIFY(QTest::qWaitForWindowExposed(&left));
    left.showProductWidget();
    left.showRoom();
    left.roomCatelog()->refresh();
    Catelog *rooms = left.roomCatelog();
    // The three room catalogues Hall, Loft and Bath take 30 pixels each, hence 90.
    const int full = rooms->contentHeight();
    QCOMPARE(full, 90);

    QTest::mouseClick(left.catelogButton(), Qt::LeftButton);
    QVERIFY(left.isCatelogOpen());
    QVERIFY(rooms->isVisible());
    QVERIFY(!left.productCatelog()->isVisible());
    // Right after the click the list is visible but has no height yet. Only the height grows;
    // position and width are final from the start.
    QCOMPARE(rooms->geometry(), QRect(40, 25, 120, 0));
    clock.run(250);
    // an out-quart curve is far past the middle at half time
    QVERIFY(rooms->height() > full * 3 / 4);
    QVERIFY(rooms->height() < full);
    clock.run(300);
    QCOMPARE(rooms->geometry(), QRect(40, 25, 120, full));

    QTest::mouseClick(left.catelogButton(), Qt::LeftButton);
    QVERIFY(!left.isCatelogOpen());
    clock.run(550);
    QCOMPARE(rooms->height(), 0);
    // The height is 0 as soon as the animation ends, but hiding the list comes later, so this is
    // retried rather than checked at once.
    QTRY_VERIFY(!rooms->isVisible());
}

void TestMatchPanels::reopenedCatalogueStaysShown()
{
    VomixTest::AnimationClock clock;
    LeftWidget left;
    left.show();
    QVERIFY(QTest::qWaitForWindowExposed(&left));
    left.showProductWidget();
    left.productCatelog()->setLibraryId("3");
    left.productCatelog()->refresh();
    Catelog *products = left.productCatelog();
    left.showProductCatlog();
    clock.run(550);
    // Folding runs for only 100 ms before the list is opened again. The hide that belongs to this
    // folding may still be due and must not take away the reopened list.
    left.hideCatelog();
    clock.run(100);
    left.showProductCatlog();
    clock.run(550);
    // a marker after the folding's late hide
    bool marker = false;
    // Waits through the event loop, so a late hide has 700 ms to arrive before visibility is
    // checked. Without the wait the test could pass too early.
    QTimer::singleShot(700, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QVERIFY(left.isCatelogOpen());
    QVERIFY(products->isVisible());
    QCOMPARE(products->height(), products->contentHeight());
}

// The first click on the show button opens the list area and announces true, the second closes it
// and announces false. The search in between narrows the proxy from oak and ash to ash alone.
void TestMatchPanels::colourPanel()
{
    m_service->onCommand("load_color_setting",
                         FakeMakerService::json(TwoColours));
    RightWidget right;
    right.show();
    QVERIFY(QTest::qWaitForWindowExposed(&right));
    QSignalSpy shown(&right, &RightWidget::sShowColor);
    QTest::mouseClick(right.showButton(), Qt::LeftButton);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toBool(), true);
    QVERIFY(right.listArea()->isVisible());
    QCOMPARE(right.tabs()->currentIndex(), 0);

    QSignalSpy done(right.colorView(), &ColorListView::sColorDone);
    right.loadColor("88");
    QVERIFY(done.wait(10000));
    QCOMPARE(m_service->lastRequest("load_color_setting").queryValue("pid"), QString("88"));
    QCOMPARE(right.colorView()->proxy()->rowCount(), 2);
    right.doColorSearch("ash");
    QCOMPARE(right.colorView()->proxy()->rowCount(), 1);

    QTest::mouseClick(right.showButton(), Qt::LeftButton);
    QCOMPARE(shown.last().at(0).toBool(), false);
    QVERIFY(!right.listArea()->isVisible());
}

void TestMatchPanels::defaultColourIsClicked()
{
    m_service->onCommand("load_color_setting",
                         FakeMakerService::json(TwoColours));
    for (const QString url : {"sf1", "sf2"}) {
        // The setting pictures are put in the cache beforehand, because the click is checked right
        // after doDefaultColorId() without waiting for a download.
        QFile file(PhotoManager::cachePathForUrl(url));
        // Opening a file for writing does not create missing directories, so the cache folder is
        // made first. The file is closed when it goes out of scope at the end of each turn.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(8, 8, Qt::gray));
    }
    RightWidget right;
    QSignalSpy done(right.colorView(), &ColorListView::sColorDone);
    right.loadColor("88");
    QVERIFY(done.wait(10000));
    QSignalSpy clicked(&right, &RightWidget::sColorClicked);
    // The default id is only stored here; doDefaultColorId() acts on it, so it comes after the
    // colours are loaded and the id is set. Id 2 is ash.
    right.setDefaultColorId("2");
    right.doDefaultColorId();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<ColorInfo *>()->name, QString("ash"));
}

void TestMatchPanels::tabsSwitchMaterialLists()
{
    BottomWidget bottom;
    BomListView *doors = bottom.addBomList("门板");
    BomListView *handles = bottom.addBomList("把手");
    bottom.resize(900, 200);
    bottom.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bottom));
    // A child widget counts as visible only while its parents are, so the list area has to be open
    // before isVisible() says anything about the lists.
    bottom.showBottom();

    // Buttons stand in the order of the addBomList() calls, so index 1 belongs to the handles.
    Button *second = bottom.bomButtons().at(1);
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(bottom.currentButton(), second);
    QVERIFY(handles->isVisible());
    QVERIFY(!doors->isVisible());
    QVERIFY(!bottom.accessoView()->isVisible());
    QVERIFY(hasFace(second));
    QVERIFY(hasDarkText(second));
    QVERIFY(!hasFace(bottom.bomButtons().at(0)));

    QTest::mouseClick(bottom.bomButtons().at(0), Qt::LeftButton);
    QVERIFY(doors->isVisible());
    QVERIFY(!handles->isVisible());
    QVERIFY(!hasFace(second));
    QVERIFY(!hasDarkText(second));
}

void TestMatchPanels::materialChoiceCarriesTheGroupName()
{
    BottomWidget bottom;
    bottom.addBomList("门板");
    BomListView *handles = bottom.addBomList("把手");
    QSignalSpy changed(&bottom, &BottomWidget::sBomChanged);
    BomInfo bom;
    // Emitted by hand in place of a click. The panel passes on the same pointer and flag and adds
    // the name under which the sending list was added.
    emit handles->sBomClicked(&bom, true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<BomInfo *>(), &bom);
    QCOMPARE(changed.at(0).at(1).toString(), QString("把手"));
    QCOMPARE(changed.at(0).at(2).toBool(), true);

    // a list that is not one of the panel's is not announced
    BomListView stranger;
    // This overload of bomChanged() receives no name and no flag, so the group has to be found
    // from the list that sent the signal. A list the panel does not hold yields nothing.
    connect(&stranger, &BomListView::sBomClicked, &bottom, qOverload<BomInfo *>(&BottomWidget::bomChanged));
    emit stranger.sBomClicked(&bom, false);
    QCOMPARE(changed.count(), 1);
    connect(handles, &BomListView::sBomClicked, &bottom, qOverload<BomInfo *>(&BottomWidget::bomChanged));
    emit handles->sBomClicked(&bom, true);
    // The handles list now has two connections, the panel's own and the one just made, so one
    // emission takes the count from 1 to 3. Slots run in the order they were connected, so the
    // last signal comes from the overload without a flag and carries false.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.last().at(2).toBool(), false);
}

void TestMatchPanels::resetRemovesTheGroups()
{
    BottomWidget bottom;
    QPointer<BomListView> doors = bottom.addBomList("门板");
    QPointer<Button> button = bottom.bomButtons().first();
    // Overwritten so that the reset has something to restore; the default text is checked below.
    bottom.accessoButton()->setText("other");
    emit button->clicked();
    QCOMPARE(bottom.currentButton(), button.data());
    QSignalSpy changed(&bottom, &BottomWidget::sBomChanged);

    bottom.resetBom();
    QVERIFY(bottom.bomLists().isEmpty());
    QVERIFY(bottom.bomButtons().isEmpty());
    QVERIFY(!bottom.currentButton());
    QCOMPARE(bottom.accessoButton()->text(), QString("家装配件"));
    // The panel forgets its lists and buttons at once, but the objects themselves may be deleted
    // later from the event loop. The QPointers turn null when that happens.
    QTRY_VERIFY(doors.isNull() && button.isNull());

    BomListView *fresh = bottom.addBomList("玻璃");
    BomInfo bom;
    emit fresh->sBomClicked(&bom, false);
    // The spy was attached before the reset, so a count of one also shows that the removed group
    // added no signal.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toString(), QString("玻璃"));
}

void TestMatchPanels::accessoriesReplaceTheMaterialLists()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Emptied first so that the single row inserted below is the only one the view can find.
    QVERIFY(query.exec("DELETE FROM accesso"));
    QVERIFY(query.exec("INSERT INTO accesso (id, name, cid, thumb_url, file_url) VALUES (4, '门吸', 9, '', '')"));
    BottomWidget bottom;
    BomListView *doors = bottom.addBomList("门板");
    bottom.resize(900, 200);
    bottom.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bottom));
    bottom.showBottom();
    QTest::mouseClick(bottom.bomButtons().first(), Qt::LeftButton);
    QVERIFY(doors->isVisible());

    // Loading accessories takes the place of a chosen group: no button stays current or shows its
    // face, and the material list is hidden. The catalogue id reaches the view as its "cid"
    // parameter, and the rows may follow later.
    bottom.loadAccesso("9");
    QVERIFY(!bottom.currentButton());
    QVERIFY(!doors->isVisible());
    QVERIFY(!hasFace(bottom.bomButtons().first()));
    QVERIFY(bottom.accessoView()->isVisible());
    QCOMPARE(bottom.accessoView()->params().value("cid").toString(), QString("9"));
    QTRY_COMPARE(bottom.accessoView()->itemModel()->rowCount(), 1);

    QSignalSpy clicked(&bottom, &BottomWidget::sAccessoClick);
    emit bottom.accessoView()->sClicked("4");
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QString("4"));

    // choosing a material group again hides the accessories
    QTest::mouseClick(bottom.bomButtons().first(), Qt::LeftButton);
    QVERIFY(!bottom.accessoView()->isVisible());
    QVERIFY(doors->isVisible());
}

void TestMatchPanels::bottomPanelToggles()
{
    BottomWidget bottom;
    bottom.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bottom));
    QSignalSpy shown(&bottom, &BottomWidget::sShowBottom);
    bottom.showBottom();
    QVERIFY(bottom.isShown());
    QVERIFY(bottom.listArea()->isVisible());
    bottom.showBottomByTV();
    QVERIFY(!bottom.isShown());
    QVERIFY(!bottom.listArea()->isVisible());
    bottom.showBottom();
    bottom.showBottom();
    QList<bool> flags;
    for (const QList<QVariant> &call : shown)
        flags << call.at(0).toBool();
    // hidden for the television layout, announced as shown
    QCOMPARE(flags, (QList<bool>{true, true, true, false}));
}

void TestMatchPanels::accessoryCatalogueOpensAtTheButton()
{
    QWidget window;
    window.resize(1000, 600);
    // Made a child of the window, which deletes it, and moved away from the origin. At (0, 0) a
    // position relative to the panel would equal one relative to the window, and the check could
    // not tell them apart.
    auto *bottom = new BottomWidget(&window);
    bottom->move(50, 380);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy cata(bottom, &BottomWidget::sAccessoCata);
    QTest::mouseClick(bottom->accessoButton(), Qt::LeftButton);
    QCOMPARE(cata.count(), 1);
    const QPoint expected = bottom->accessoButton()->mapTo(&window, QPoint(0, 0));
    // The signal carries the button's top left corner in window coordinates, so its y includes the
    // panel's own offset of 380.
    QCOMPARE(cata.at(0).at(0).toPoint(), expected);
    QVERIFY(expected.y() >= 380);
}

VOMIX_TEST_MAIN(TestMatchPanels)
#include "tst_matchpanels.moc"
