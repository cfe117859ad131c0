/*
 * Drives the room picker, its room view and the room list that opens it, against a fake service
 * that answers load_rooms by category id. initTestCase prepares what the tests share: the session,
 * the service address, the local database and cached blue thumbnails for rooms 7, 8 and 9.
 * Category 3 holds rooms 7 and 8, category 4 holds room 9, and special ids give answers that are
 * held back or never come. The helpers load a category, click a room and look for its tick, and
 * the tests then read the signals, the selection and the focus.
 */
#include "testmain.h"

#include "button.h"
#include "catelog.h"
#include "dialoganswerer.h"
#include "listmodel.h"
#include "listroles.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "roomadddlg.h"
#include "roomaddview.h"
#include "roomlistview.h"
#include "roommodel.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The room picker: ticks across categories, "全选", what "确定" sends, the
// single pick and the local load.
class TestRoomAddDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void preSelectedRoomIsTicked();
    void selectAllTicksOneCategory();
    void confirmCarriesFullNames();
    void markersOfAPreSelectionAreDropped();
    void singlePickNamesTheRoom();
    void offLineLoadIsBound();
    void roomListAddItemOpensThePicker();
    void waitCursorGoesHoweverTheLoadEnds();
    void onlyTheLastCategoryFills();
    void pickerOverItsWindowHoldsIt();
    void pickerShowsNothingOfThePageUnderIt_data();
    void pickerShowsNothingOfThePageUnderIt();
    void keysStartOnTheFirstCategory_data();
    void keysStartOnTheFirstCategory();
    void keysAnswer_data();
    void keysAnswer();

private:
    void load(RoomAddDlg &dialog, const QString &cid);
    static void click(RoomAddView *view, int id);
    static QStandardItem *item(RoomAddView *view, int id);
    static bool ticked(RoomAddView *view, int id);

    FakeMakerService *m_service = nullptr;
};

// Builds the service's answer, a JSON array with one object per room. arg() replaces every %1 with
// the id, so room 7 gets thumbs/r7.png and rooms/r7.jpg as well as the id "7", sent as a string.
// Names go in unescaped and so must not contain quotes or backslashes.
static QByteArray roomsJson(const QList<QPair<int, QString>> &rooms)
{
    QStringList parts;
    for (const auto &room : rooms)
        parts << QString(R"({"id":"%1","name":"%2","thumb_url":"thumbs/r%1.png","file_url":"rooms/r%1.jpg"})")
                     .arg(room.first)
                     .arg(room.second);
    return "[" + parts.join(",").toUtf8() + "]";
}

void TestRoomAddDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Without a session id the view makes no request, so the loads from the service depend on this
    // value.
    VSetting().setValue("session_id", "sess-picker");
    // The instance name is a lookup key. The tests that search or wait on this network object must
    // spell it exactly the same way.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("roompicker");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // The handler returns false for commands other than load_rooms and true once it has filled in
    // the reply. A category id it does not know gets an empty list.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_rooms")
            return false;
        const QString cid = request.queryValue("cid");
        if (cid == "3")
            reply = FakeMakerService::json(roomsJson({{7, "Hall"}, {8, "A very long room name"}}));
        else if (cid == "4")
            reply = FakeMakerService::json(roomsJson({{9, "Loft"}}));
        else if (cid == "held3" || cid == "held4") {
            reply = FakeMakerService::json(cid == "held3" ? roomsJson({{7, "Hall"}}) : roomsJson({{9, "Loft"}}));
            // A held reply waits until a test releases it, which lets the test choose the order in
            // which answers arrive.
            reply.held = true;
        } else if (cid == "silent")
            reply.action = FakeMakerService::Reply::Hang;
        else
            reply = FakeMakerService::json("[]");
        return true;
    });
    // thumbnails already in the picture cache: the picker takes them as they are
    for (int id : {7, 8, 9}) {
        // The path must be derived from the same thumb_url that roomsJson puts into the answer, or
        // the picker would not find the picture in the cache.
        const QString path = PhotoManager::cachePathForUrl(QString("thumbs/r%1.png").arg(id));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plain blue matters here: ticked() counts any other colour as part of the tick.
        file.write(VomixTest::encodedPicture(100, 80, Qt::blue));
    }
}

// Runs before each test. offLineLoadIsBound switches the setting on and does not restore it, so
// the tests after it rely on this reset.
void TestRoomAddDlg::init()
{
    VSetting().setValue("isOffLine", false);
}

// Loads a category and waits until its rooms are in the view. The spy is attached before the click
// so the signal cannot be missed. This works only online, because a local load sends no sLoadDone
// and the wait would run out. A failed check here leaves the helper, not the calling test.
void TestRoomAddDlg::load(RoomAddDlg &dialog, const QString &cid)
{
    QSignalSpy done(dialog.view(), &RoomAddView::sLoadDone);
    dialog.catelogClicked(cid);
    QVERIFY(done.wait(10000));
}

// Searches the source model, so a room hidden by the filter is found too. Returns null when the
// room is not loaded; click() and ticked() use the result directly and need a loaded room.
QStandardItem *TestRoomAddDlg::item(RoomAddView *view, int id)
{
    for (int row = 0; row < view->roomModel()->rowCount(); ++row) {
        QStandardItem *room = view->roomModel()->item(row);
        if (room->data(RoomModel::IdRole).toInt() == id)
            return room;
    }
    return nullptr;
}

void TestRoomAddDlg::click(RoomAddView *view, int id)
{
    // The view shows the proxy, so the source index has to be mapped before its place on screen
    // can be asked for. The mouse event goes to the viewport, whose coordinates visualRect uses.
    const QModelIndex index = view->proxy()->mapFromSource(item(view, id)->index());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Tells from the pixels whether a room is ticked. It looks at the 20 by 20 square around the
// centre (50,40) of the 100 by 80 thumbnail and wants more than 20 of its 400 pixels to differ
// from blue, so a few stray pixels do not count as a tick.
bool TestRoomAddDlg::ticked(RoomAddView *view, int id)
{
    // the hook sits in the middle of the blue thumbnail
    const QImage picture = item(view, id)->data(RoomModel::PixmapRole).value<QPixmap>().toImage();
    int marked = 0;
    for (int y = 30; y < 50; ++y) {
        for (int x = 40; x < 60; ++x)
            marked += picture.pixelColor(x, y) != QColor(Qt::blue);
    }
    return marked > 20;
}

void TestRoomAddDlg::preSelectedRoomIsTicked()
{
    RoomAddDlg dialog;
    // The selection is set before any room exists in the view, so the tick has to be drawn when
    // the rooms arrive.
    dialog.setSelection("7", "Hall");
    load(dialog, "3");
    QCOMPARE(dialog.view()->roomModel()->rowCount(), 2);
    QVERIFY(ticked(dialog.view(), 7));
    QVERIFY(!ticked(dialog.view(), 8));
}

void TestRoomAddDlg::selectAllTicksOneCategory()
{
    RoomAddDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    load(dialog, "4");
    click(dialog.view(), 9);
    QCOMPARE(dialog.view()->selectedIds(), QStringList{"9"});

    load(dialog, "3");
    dialog.allBox()->setChecked(true);
    // Ids are kept in the order they were picked: 9 from the earlier category first, then 7 and 8
    // added by the box.
    QCOMPARE(dialog.view()->selectedIds(), (QStringList{"9", "7", "8"}));
    QVERIFY(ticked(dialog.view(), 7));

    // the next category starts unticked and keeps what was picked there
    load(dialog, "4");
    // Loading a category clears the box without treating that as a deselection, so 7 and 8 stay
    // selected.
    QVERIFY(!dialog.allBox()->isChecked());
    QCOMPARE(dialog.view()->selectedIds(), (QStringList{"9", "7", "8"}));
    QVERIFY(ticked(dialog.view(), 9));

    // unticking the box deselects the category shown, nothing else
    dialog.allBox()->setChecked(true);
    dialog.allBox()->setChecked(false);
    QCOMPARE(dialog.view()->selectedIds(), (QStringList{"7", "8"}));
}

void TestRoomAddDlg::confirmCarriesFullNames()
{
    RoomAddDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy added(&dialog, &RoomAddDlg::sAddBom);
    load(dialog, "3");
    click(dialog.view(), 8);
    click(dialog.view(), 7);
    // The caption is cut to ten characters plus dots, so the names sent on confirmation must come
    // from the full name and not from the item's text.
    QCOMPARE(item(dialog.view(), 8)->text(), QString("A very lon..."));
    // These two clicks untick room 7 and tick it again, so it must appear once, after 8.
    click(dialog.view(), 7);
    click(dialog.view(), 7);

    dialog.yesClick();
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).toString(), QString("8,7"));
    QCOMPARE(added.at(0).at(1).toString(), QString("A very long room name,Hall"));
    // The third argument maps each id to the data of its room, including the full name and the
    // file address.
    const QVariantMap rooms = added.at(0).at(2).toMap();
    QCOMPARE(rooms.value("8").toMap().value("name").toString(), QString("A very long room name"));
    QCOMPARE(rooms.value("7").toMap().value("file_url").toString(), QString("rooms/r7.jpg"));
    QVERIFY(!dialog.isVisible());
}

void TestRoomAddDlg::markersOfAPreSelectionAreDropped()
{
    RoomAddDlg dialog;
    QSignalSpy added(&dialog, &RoomAddDlg::sAddBom);
    // A pair of quotes as id and a zero as name stand for no selection, and neither may reach the
    // receiver as a room.
    dialog.setSelection("''", "0");
    dialog.setExtraData({{"5", QVariantMap{{"id", "5"}}}});
    dialog.yesClick();
    QCOMPARE(added.at(0).at(0).toString(), QString());
    QCOMPARE(added.at(0).at(1).toString(), QString());
    // Extra data is passed on even when no room is selected.
    QCOMPARE(added.at(0).at(2).toMap().keys(), QStringList{"5"});
}

void TestRoomAddDlg::singlePickNamesTheRoom()
{
    RoomAddDlg dialog;
    dialog.setMultiSelect(false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.allBox()->isVisible());
    QSignalSpy picked(&dialog, &RoomAddDlg::sSelectRoom);
    load(dialog, "3");
    // The filter ignores case: "hall" finds "Hall" and leaves one of the two rooms.
    dialog.view()->filter("hall");
    QCOMPARE(dialog.view()->proxy()->rowCount(), 1);
    click(dialog.view(), 7);
    QCOMPARE(picked.count(), 1);
    const QVariantMap room = picked.at(0).at(0).toMap();
    // A map returns its keys sorted. The room's name is not among the data sent with a single
    // pick.
    QCOMPARE(room.keys(), (QStringList{"file_url", "id", "thumb_url"}));
    QCOMPARE(room.value("id").toString(), QString("7"));
    // A single pick is reported at once and not added to the selection, and the picker stays open
    // afterwards.
    QVERIFY(dialog.view()->selectedIds().isEmpty());
    QVERIFY(dialog.isVisible());
}

void TestRoomAddDlg::offLineLoadIsBound()
{
    VSetting().setValue("isOffLine", true);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM room"));
    // Two rooms in different categories, so a load that ignored the category would show 2 rows
    // instead of 1.
    QVERIFY(query.exec("INSERT INTO room (id, cid, name, thumb_url, file_url) VALUES"
                       " (7, 3, 'Hall', 'thumbs/r7.png', 'f7'), (8, 5, 'Other', 'thumbs/r8.png', 'f8')"));
    RoomAddDlg dialog;
    QSignalSpy done(dialog.view(), &RoomAddView::sLoadDone);
    // Ticked beforehand to show that a local load leaves the box alone, whereas a load from the
    // service unticks it.
    dialog.allBox()->setChecked(true);
    m_service->clearRequests();
    dialog.catelogClicked("3");
    QCOMPARE(dialog.view()->roomModel()->rowCount(), 1);
    // Pasted into the SQL text, this condition would hold for both rows. As a bound value it
    // equals no category id, so the view ends up with 0 rooms.
    dialog.catelogClicked("3 OR 1=1");
    QCOMPARE(dialog.view()->roomModel()->rowCount(), 0);
    // The local load finishes within the call, without sLoadDone and without a request to the
    // service.
    QCOMPARE(done.count(), 0);
    QVERIFY(dialog.allBox()->isChecked());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestRoomAddDlg::roomListAddItemOpensThePicker()
{
    RoomListView list;
    list.resize(600, 200);
    list.setRoomWithId("7", "Hall", {{"7", QVariantMap{{"id", 7}, {"name", "Hall"}, {"file_url", "f7"}}}});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy added(&list, &ListView::sAddRoom);
    // Row 0 is the room and row 1 the entry for adding more, which the click below aims at.
    QCOMPARE(list.listModel()->item(1)->data(ListRole::Id).toInt(), int(ListItemId::Add));

    QStringList preSelected;
    QWidget *over = nullptr;
    VomixTest::DialogAnswerer answerer;
    // The answer is queued before the click, because the click returns only after the picker has
    // been answered. The lambda writes to locals by reference, which is fine as they outlive the
    // call.
    answerer.answerNext([&preSelected, &over](QWidget *dialog) {
        auto *picker = qobject_cast<RoomAddDlg *>(dialog);
        QVERIFY(picker);
        over = picker->parentWidget();
        preSelected = picker->view()->selectedIds();
        picker->view()->setSelection("7,9", "Hall,Loft");
        picker->yesClick();
    });
    const QModelIndex add = list.proxy()->index(1, 0);
    // Forces the layout now, so that visualRect gives the entry's final position.
    list.doItemsLayout();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(add).center());
    // The picker started with the list's own room ticked.
    QCOMPARE(preSelected, QStringList{"7"});
    QVERIFY(list.roomPicker());
    // the picker lies over the list's window
    QCOMPARE(over, list.window());
    QCOMPARE(added.count(), 1);
    // The new choice replaces the list's rooms, and both the signal and the displayed names follow
    // it.
    QCOMPARE(added.at(0).at(0).toString(), QString("7,9"));
    QCOMPARE(list.nameText(), QString("Hall,Loft"));
}

void TestRoomAddDlg::waitCursorGoesHoweverTheLoadEnds()
{
    RoomAddView view;
    QSignalSpy done(&view, &RoomAddView::sLoadDone);

    // no session: no request is made, and no wait cursor stays behind
    VSetting().setValue("session_id", "");
    view.loadData("3");
    // Restored before the check, so that a failure here does not leave the later tests without a
    // session.
    VSetting().setValue("session_id", "sess-picker");
    QVERIFY(!QGuiApplication::overrideCursor());

    // answered: the cursor shows while the request runs, and goes with it
    view.loadData("3");
    QVERIFY(QGuiApplication::overrideCursor());
    QVERIFY(done.wait(10000));
    QVERIFY(!QGuiApplication::overrideCursor());

    // a request that ends unanswered (its reply destroyed): no handler
    // runs, and the cursor goes all the same
    m_service->clearRequests();
    // The service never answers this category, so the request is still running when its reply is
    // deleted below.
    view.loadData("silent");
    QVERIFY(QGuiApplication::overrideCursor());
    QVERIFY(m_service->waitForRequests(1));
    QNetworkReply *silent = nullptr;
    // Replies are found as descendants of the network object. The url picks out the one for this
    // request, and finished replies may still be around.
    for (QNetworkReply *reply : VNetwork::getInstance("defalut")->findChildren<QNetworkReply *>()) {
        if (!reply->isFinished() && reply->url().toString().contains("cid=silent"))
            silent = reply;
    }
    QVERIFY(silent);
    // Destroying the reply means no finished handler can run, so the cursor has to be tied to the
    // reply's lifetime.
    delete silent;
    QVERIFY(!QGuiApplication::overrideCursor());
    // Only the answered load has reported that it is done.
    QCOMPARE(done.count(), 1);
}

void TestRoomAddDlg::onlyTheLastCategoryFills()
{
    RoomAddView view;
    QSignalSpy done(&view, &RoomAddView::sLoadDone);
    m_service->clearRequests();
    view.loadData("held3");
    view.loadData("held4");
    // Both requests must have reached the service before either is released, or the order of the
    // answers would not be under control.
    QVERIFY(m_service->waitForHeld(2));

    QVERIFY(m_service->releaseAndWaitHandled("cid=held4", VNetwork::getInstance("defalut")));
    QCOMPARE(done.count(), 1);
    QCOMPARE(view.roomModel()->rowCount(), 1);
    QVERIFY(item(&view, 9));

    // the first category's answer, arriving last, fills nothing
    QVERIFY(m_service->releaseAndWaitHandled("cid=held3", VNetwork::getInstance("defalut")));
    QCOMPARE(done.count(), 1);
    QCOMPARE(view.roomModel()->rowCount(), 1);
    QVERIFY(item(&view, 9));
    // Both answers hold one room, so the row count alone could not tell them apart. The ids show
    // that room 9 was not replaced by room 7.
    QVERIFY(!item(&view, 7));
}

// Given its window the picker lies in the middle of it and holds it: Tab
// walks only the picker's own lists and box, keys typed go nowhere else, a
// click on the window behind does nothing, and Escape cancels.
void TestRoomAddDlg::pickerOverItsWindowHoldsIt()
{
    QWidget window;
    window.setGeometry(200, 100, 1000, 700);
    auto *behind = new QLineEdit(&window);
    auto *other = new QPushButton("其他", &window);
    other->setGeometry(900, 650, 90, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    behind->setFocus();
    QSignalSpy clicked(other, &QPushButton::clicked);

    RoomAddDlg picker(&window);
    // Although it is a dialog, the picker is a child inside the window here, so its geometry is in
    // the window's coordinates.
    QVERIFY(!picker.isWindow());
    QSignalSpy confirmed(&picker, &RoomAddDlg::sAddBom);
    VomixTest::DialogAnswerer answerer;
    // Checks inside an answer are only recorded, so a failure cannot leave
    // the picker open.
    QStringList seen;
    QRect placed;
    answerer.answerNext([&](QWidget *w) {
        placed = w->geometry();
        // Focus may come only after the picker is shown, and the Tab presses below need a focused
        // widget to start from.
        if (!QTest::qWaitFor([w] { return w->isAncestorOf(QApplication::focusWidget()); }, 30000))
            seen << "never focused";
        // Four presses, each noted separately, so a single step out of the picker shows up in the
        // list.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            seen << (focus && w->isAncestorOf(focus) ? QString("inside") : QString("outside"));
        }
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::mouseClick(behind, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (w->isVisible()) {
            seen << "Escape did not cancel";
            // Ends exec() if Escape did not. The result -1 differs from Rejected, so the
            // comparison below fails instead of the test hanging.
            static_cast<QDialog *>(w)->done(-1);
        }
    });
    QCOMPARE(picker.exec(), int(QDialog::Rejected));
    // An extra note such as "never focused" makes the list differ as well, so this one comparison
    // covers each problem recorded inside the answer.
    QCOMPARE(seen, QStringList({ "inside", "inside", "inside", "inside" }));
    QCOMPARE(placed.center(), window.rect().center());
    QCOMPARE(clicked.count(), 0);
    QVERIFY(behind->text().isEmpty());
    QCOMPARE(confirmed.count(), 0);
    // answered, the window takes clicks again
    QTest::mouseClick(other, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestRoomAddDlg::pickerShowsNothingOfThePageUnderIt_data()
{
    QTest::addColumn<bool>("several");
    QTest::newRow("选择场景, one room") << false;
    QTest::newRow("添加图片, several") << true;
}

// The picker lies in its window: none of the page under it shows through,
// not where the hidden 全选 row was, nor at its edges.
void TestRoomAddDlg::pickerShowsNothingOfThePageUnderIt()
{
    QFETCH(bool, several);
    QWidget window;
    window.setGeometry(200, 100, 1000, 700);
    // the page: its own colour, which the picker does not inherit
    auto *page = new QFrame(&window);
    // The page fills the whole window, so any gap in the picker would let magenta through.
    page->setGeometry(window.rect());
    page->setStyleSheet(QStringLiteral("background-color: magenta;"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RoomAddDlg picker(&window);
    picker.setMultiSelect(several);
    picker.show();
    QTRY_VERIFY(picker.isVisible());
    QCOMPARE(picker.allBox()->isVisible(), several);
    // Grabs the part of the window the picker covers, with the page and the picker drawn together
    // as on screen.
    const QImage shot = window.grab(picker.geometry()).toImage();
    // Grows to the box around all magenta pixels, which the failure message reports in picture
    // coordinates.
    QRect through;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(Qt::magenta))
                through |= QRect(x, y, 1, 1);
    QVERIFY2(through.isEmpty(), qPrintable(QStringLiteral("the page shows at %1,%2 %3x%4")
                                                   .arg(through.x()).arg(through.y())
                                                   .arg(through.width()).arg(through.height())));
    picker.close();
}

void TestRoomAddDlg::keysStartOnTheFirstCategory_data()
{
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QString>("focus"); // the category's caption; empty: the rooms
    // With an empty focus column the rooms view itself is expected to have the focus.
    QTest::newRow("two categories") << R"([{"id":3,"name":"客厅","priority":1,"f_id":0},)"
                                       R"({"id":4,"name":"卧室","priority":2,"f_id":0}])"
                                    << "客厅";
    QTest::newRow("none yet") << "" << "";
}

// The picker opens with the keys on its first category, top left, not on
// the area holding the categories; without any, on the rooms.
void TestRoomAddDlg::keysStartOnTheFirstCategory()
{
    QFETCH(QString, categories);
    QFETCH(QString, focus);
    RoomAddDlg dialog;
    if (!categories.isEmpty())
        dialog.catelog()->loadJson(categories);
    dialog.show();
    // A widget gets the application's focus only while its window is active, so this has to come
    // first.
    QTRY_VERIFY(dialog.isActiveWindow());
    QWidget *expected = dialog.view();
    for (Button *item : dialog.catelog()->visibleItems()) {
        if (!focus.isEmpty() && item->text() == focus)
            expected = item;
    }
    // If the caption is not among the visible categories, expected is still the rooms view. This
    // check stops the test there, so that it does not compare against the wrong widget.
    QVERIFY(focus.isEmpty() || expected != dialog.view());
    QTRY_COMPARE(QApplication::focusWidget(), expected);
}

void TestRoomAddDlg::keysAnswer_data()
{
    QTest::addColumn<int>("key");
    // Serves both as the expected number of sAddBom signals and as the switch for checking what
    // was sent.
    QTest::addColumn<int>("confirmed");
    QTest::newRow("Return is 确定") << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter is 确定") << int(Qt::Key_Enter) << 1;
    QTest::newRow("Escape is 取消") << int(Qt::Key_Escape) << 0;
}

// Return on the rooms gives the rooms ticked, as 确定 does; Escape cancels.
void TestRoomAddDlg::keysAnswer()
{
    QFETCH(int, key);
    QFETCH(int, confirmed);
    RoomAddDlg dialog;
    dialog.show();
    QTRY_VERIFY(dialog.isActiveWindow());
    QSignalSpy added(&dialog, &RoomAddDlg::sAddBom);
    load(dialog, "3");
    click(dialog.view(), 7);
    // The key is sent to the rooms view rather than the dialog, since that is where the focus is
    // after ticking a room.
    dialog.view()->setFocus();
    QTest::keyClick(dialog.view(), Qt::Key(key));
    QCOMPARE(added.count(), confirmed);
    if (confirmed)
        QCOMPARE(added.at(0).at(0).toString(), QString("7"));
    // Both ways of answering close the picker.
    QVERIFY(!dialog.isVisible());
}

VOMIX_TEST_MAIN(TestRoomAddDlg)
#include "tst_roomadddlg.moc"
