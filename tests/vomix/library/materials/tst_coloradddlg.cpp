/*
 * Exercises the colour picker, its list view and the list's loading, with local tables as one
 * source and a fake service as the other. The isOffLine setting decides which source a load uses,
 * so a test sets it before it builds the dialog, which loads the first catalogue by itself. Clicks
 * and key presses then lead to a new load, a changed tick or the signal carrying the chosen ids.
 * Held answers check that an outdated load is dropped, and a marker request shows that nothing
 * else was sent.
 */
#include "testmain.h"

#include "button.h"
#include "catelog.h"
#include "coloradddlg.h"
#include "coloraddview.h"
#include "coloraddviewutil.h"
#include "colormodel.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QSignalSpy>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItem>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The colour picker: local colours off line, the server's on line, the
// search, ticking with its green frame, and the shared cache left alone.
class TestColorAddDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offLineListsTheClickedCatalogue();
    void onLineAsksTheServer();
    void pressTicksAndUnticks();
    void selectAllAndTheChoice();
    void onlyTheNewestLoadFills_data();
    void onlyTheNewestLoadFills();
    void keysStartInTheSearch_data();
    void keysStartInTheSearch();

private:
    // The row counts in the proxy the view displays, not in the colour model behind it.
    static void press(ColorAddView *view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static QStringList captions(ColorAddView *view);

    FakeMakerService *m_service = nullptr;
};

// Catalogue 3 holds crimson (11) and scarlet (12), catalogue 4 holds navy (21). The priorities put
// the reds first, so they are what a new dialog shows.
void TestColorAddDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-colours");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("colours");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO color_catelog(id, lid, name, priority, f_id) VALUES(3, 1, 'reds', 1, 0)"));
    QVERIFY(query.exec("INSERT INTO color_catelog(id, lid, name, priority, f_id) VALUES(4, 1, 'blues', 2, 0)"));
    QVERIFY(query.exec("INSERT INTO color(id, cid, name, thumb_url, file_url) VALUES(11, 3, 'crimson', 'c/11.png', 'f/11.png')"));
    QVERIFY(query.exec("INSERT INTO color(id, cid, name, thumb_url, file_url) VALUES(12, 3, 'scarlet', 'c/12.png', 'f/12.png')"));
    QVERIFY(query.exec("INSERT INTO color(id, cid, name, thumb_url, file_url) VALUES(21, 4, 'navy', 'c/21.png', 'f/21.png')"));
    // wide cached thumbnails, as the library load leaves them
    for (const char *url : {"c/11.png", "c/12.png", "c/21.png"}) {
        // The file object ends with each pass of the loop, which closes it and writes out its
        // contents before the next one. The pictures are 60 by 30, so the tests can tell a scaled
        // copy from the cached file.
        QFile file(PhotoManager::cachePathForUrl(url));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(60, 30, QColor(20, 20, 160)));
    }
}

void TestColorAddDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting().setValue("isOffLine", false);
}

// Qt Test runs this after a failed test as well. The setting is kept outside the test object, so
// without the reset an off line test could leave its mode behind.
void TestColorAddDlg::cleanup()
{
    VSetting().setValue("isOffLine", false);
}

// Scrolls to the row and forces the layout first, because visualRect() gives a usable centre just
// for items that are placed and visible. Press and release are sent separately, as one real click
// would be.
void TestColorAddDlg::press(ColorAddView *view, int row, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = view->proxy()->index(row, 0);
    view->scrollTo(index);
    view->doItemsLayout();
    QTest::mousePress(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

// Reads the colour model itself, so the result lists what was loaded, whatever the proxy does to
// the display.
QStringList TestColorAddDlg::captions(ColorAddView *view)
{
    return VomixTest::itemTexts(*view->colorModel());
}

// Off line, the first catalogue is there as soon as the dialog is shown and a click on another
// replaces the list at once, so the captions are compared without waiting.
void TestColorAddDlg::offLineListsTheClickedCatalogue()
{
    VSetting().setValue("isOffLine", true);
    m_service->onCommand("marker", FakeMakerService::text("ok"));
    ColorAddDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // the first catalogue is shown at once
    QCOMPARE(captions(dialog.view()), (QStringList{"crimson", "scarlet"}));
    QTest::mouseClick(dialog.catalogue()->allItems().at(1), Qt::LeftButton);
    QCOMPARE(captions(dialog.view()), QStringList{"navy"});
    QCOMPARE(dialog.view()->catalogueId(), QString("4"));
    // the cached thumbnail is the library's, untouched
    QCOMPARE(QImage(PhotoManager::cachePathForUrl("c/21.png")).size(), QSize(60, 30));
    // The icon is a copy enlarged to 280 by 140, which keeps the 2 to 1 shape of the cached 60 by
    // 30 picture.
    QCOMPARE(dialog.view()->colorModel()->item(0)->icon().availableSizes().first(), QSize(280, 140));
    // nothing went to the server: a marker sent now is the first request
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->requests().first().command(), QString("marker"));
}

// The dialog first asks for catalogue 3 by cid and without a key; a search sends a key and no cid.
// The session id set in initTestCase() has to travel in the cookie.
void TestColorAddDlg::onLineAsksTheServer()
{
    m_service->onCommand("load_colors",
                         FakeMakerService::json("[{\"id\":\"31\",\"name\":\"teal\",\"thumb_url\":\"c/31.png\",\"file_url\":\"f/31.png\"}]"));
    // The thumbnail's url is relative and is resolved against the service address, so c/31.png is
    // requested below /api/.
    m_service->onPath("/api/c/31.png", FakeMakerService::text(VomixTest::encodedPicture(30, 30, Qt::cyan)));
    ColorAddDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_COMPARE(captions(dialog.view()), QStringList{"teal"});
    FakeMakerService::Request first = m_service->requests().first();
    QCOMPARE(first.command(), QString("load_colors"));
    QCOMPARE(first.queryValue("cid"), QString("3"));
    QVERIFY(!first.rawTarget.contains("key="));
    QVERIFY(first.cookie().contains("sess-colours"));
    // the missing thumbnail was fetched into the cache
    QCOMPARE(QImage(PhotoManager::cachePathForUrl("c/31.png")).size(), QSize(30, 30));

    m_service->clearRequests();
    QSignalSpy loaded(dialog.view()->util(), &ColorAddViewUtil::sColorAddViewData);
    // The text has a space, an ampersand and characters beyond ASCII. Unless it is encoded, the
    // ampersand would end the key and "1" would arrive as a separate parameter.
    dialog.findChild<QLineEdit *>("lineEdit")->setText(QString::fromUtf8("深 红&1"));
    QTest::mouseClick(dialog.findChild<Button *>("btnSearch"), Qt::LeftButton);
    QVERIFY(loaded.wait());
    const FakeMakerService::Request search = m_service->requests().first();
    QCOMPARE(search.queryValue("key"), QString::fromUtf8("深 红&1"));
    QVERIFY(!search.rawTarget.contains("cid="));

    // an empty search reloads the last catalogue
    dialog.findChild<QLineEdit *>("lineEdit")->clear();
    QTest::keyClick(dialog.findChild<QLineEdit *>("lineEdit"), Qt::Key_Return);
    // The spy has already counted the search, but wait() looks for a further signal, so this does
    // wait for the reload.
    QVERIFY(loaded.wait());
    QCOMPARE(m_service->requests().last().queryValue("cid"), QString("3"));
}

// A press toggles the tick of a row and redraws its icon. Starting from an empty id list, pressing
// row 1 chooses 12 and pressing it again leaves nothing chosen.
void TestColorAddDlg::pressTicksAndUnticks()
{
    VSetting().setValue("isOffLine", true);
    ColorAddDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setIds("");
    ColorAddView *view = dialog.view();
    QCOMPARE(view->colorModel()->rowCount(), 2);
    press(view, 1);
    QCOMPARE(view->selectedIds(), QString("12"));
    // a wide picture: 90 x 45 with a green frame and the hook at the bottom right
    QStandardItem *item = view->colorModel()->item(1);
    const QImage ticked = item->icon().pixmap(item->icon().availableSizes().first()).toImage();
    // The 60 by 30 thumbnail is scaled by 1.5 to 90 by 45, so x = 0 and 89 and y = 44 are edge
    // pixels and must be green. The point (20, 20) lies inside the frame and keeps the picture's
    // own colour.
    QCOMPARE(ticked.size(), QSize(90, 45));
    QCOMPARE(ticked.pixelColor(0, 20), QColor(Qt::green));
    QCOMPARE(ticked.pixelColor(89, 5), QColor(Qt::green));
    QCOMPARE(ticked.pixelColor(44, 44), QColor(Qt::green));
    QCOMPARE(ticked.pixelColor(20, 20), QColor(20, 20, 160));
    press(view, 1);
    QCOMPARE(view->selectedIds(), QString());
    const QImage plain = item->icon().pixmap(item->icon().availableSizes().first()).toImage();
    QCOMPARE(plain.pixelColor(0, 20), QColor(20, 20, 160));
    // Ctrl only changes the highlight: both presses tick
    press(view, 0);
    press(view, 1, Qt::ControlModifier);
    // The ids are joined with commas in the order they were ticked.
    QCOMPARE(view->selectedIds(), QString("11,12"));
}

void TestColorAddDlg::selectAllAndTheChoice()
{
    VSetting().setValue("isOffLine", true);
    ColorAddDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // 12 is ticked before the others, so it stays in front when select-all adds 11: the order is
    // that of ticking, not that of the list.
    dialog.setIds("12");
    QCheckBox *all = dialog.findChild<QCheckBox *>("chkSelectAll");
    QTest::mouseClick(all, Qt::LeftButton);
    // a second select-all keeps each id once
    dialog.view()->setAllSelected(true);
    QCOMPARE(dialog.view()->tickedIds(), (QStringList{"12", "11"}));
    QSignalSpy chosen(&dialog, &ColorAddDlg::sAddColor);
    QTest::mouseClick(dialog.findChild<Button *>("btnYes"), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().at(0).toString(), QString("12,11"));
    // The second argument carries the name of the first ticked colour, 12, and not a list of names
    // to match the ids.
    QCOMPARE(chosen.first().at(1).toString(), QString("scarlet"));
    QVERIFY(!dialog.isVisible());

    QCOMPARE(ColorModel::caption("abcdefghijk"), QString("abcdefghijk"));
    // Eleven characters fit unchanged; a twelfth makes the caption the first eleven followed by
    // three dots.
    QCOMPARE(ColorModel::caption("abcdefghijkl"), QString("abcdefghijk..."));
}

// The first two rows let the older answer come before or after the newer one. The local row does
// not read olderAnsweredFirst, since its newer load asks the server for nothing.
void TestColorAddDlg::onlyTheNewestLoadFills_data()
{
    QTest::addColumn<QString>("newer");
    QTest::addColumn<bool>("olderAnsweredFirst");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("search, older answered first") << "search" << true << QStringList{"navy"};
    QTest::newRow("search, older answered last") << "search" << false << QStringList{"navy"};
    QTest::newRow("off line catalogue") << "local" << false << QStringList{"navy"};
}

// The reds are asked from the server, then (before their answer) a search
// or, off line by now, the blues from the local table: the reds never fill
// the list afterwards.
void TestColorAddDlg::onlyTheNewestLoadFills()
{
    QFETCH(QString, newer);
    QFETCH(bool, olderAnsweredFirst);
    QFETCH(QStringList, shown);
    // The request for the reds is recognised by cid 3. A search has no cid and gets navy, so a
    // wrong winner shows up as crimson in the list.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_colors")
            return false;
        reply = FakeMakerService::json(
            request.queryValue("cid") == "3"
                ? R"([{"id":"11","name":"crimson","thumb_url":"c/11.png","file_url":"f/11.png"}])"
                : R"([{"id":"21","name":"navy","thumb_url":"c/21.png","file_url":"f/21.png"}])");
        reply.held = true;
        return true;
    });
    ColorAddView view;
    QSignalSpy filled(view.util(), &ColorAddViewUtil::sColorAddViewData);
    view.loadData("3", QString());
    QVERIFY(m_service->waitForHeld(1));
    QNetworkAccessManager *manager = VNetwork::getInstance("defalut");
    if (newer == "local") {
        // The mode changes while the request for the reds is still held, so its answer arrives
        // when the view already shows local data.
        VSetting().setValue("isOffLine", true);
        view.loadData("4", QString());
        QCOMPARE(captions(&view), shown);
        QVERIFY(m_service->releaseAndWaitHandled("cid=3", manager));
        // The one signal comes from the local load. The late answer must not only leave the list
        // alone but also go unsignalled.
        QCOMPARE(filled.count(), 1);
        QCOMPARE(captions(&view), shown);
        return;
    }
    view.loadData(QString(), "navy");
    QVERIFY(m_service->waitForHeld(2));
    // The request is picked by a piece of its address, and each release waits until the client has
    // handled the answer. Both answers have therefore been through before the count and the list
    // are checked.
    QVERIFY(m_service->releaseAndWaitHandled(olderAnsweredFirst ? "cid=3" : "key=navy", manager));
    QVERIFY(m_service->releaseAndWaitHandled(olderAnsweredFirst ? "key=navy" : "cid=3", manager));
    QCOMPARE(filled.count(), 1);
    QCOMPARE(captions(&view), shown);
}

// The rows pair a place and a key with the number of choices expected and whether the dialog stays
// open. Return and the keypad's Enter are different key codes, so both occur.
void TestColorAddDlg::keysStartInTheSearch_data()
{
    QTest::addColumn<QString>("at"); // where the key is pressed; empty: where the keys are
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("open");
    QTest::newRow("Return in the search searches") << "" << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("Return in the list is 确定") << "m_view" << int(Qt::Key_Return) << 1 << false;
    QTest::newRow("Enter on 全选 is 确定") << "chkSelectAll" << int(Qt::Key_Enter) << 1 << false;
    QTest::newRow("Escape is 取消") << "" << int(Qt::Key_Escape) << 0 << false;
}

// The picker opens with the keys in its search field, not on the list of
// catalogues; Return there searches, elsewhere it is 确定; Escape is 取消.
void TestColorAddDlg::keysStartInTheSearch()
{
    QFETCH(QString, at);
    QFETCH(int, key);
    QFETCH(int, chosen);
    QFETCH(bool, open);
    VSetting().setValue("isOffLine", true);
    ColorAddDlg dialog;
    dialog.show();
    // A widget gets the application's focus once its window is active, so focusWidget() would be
    // null or wrong if it were asked earlier.
    QTRY_VERIFY(dialog.isActiveWindow());
    auto *search = dialog.findChild<QLineEdit *>("lineEdit");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(search));
    // One colour is ticked beforehand, so that a confirmation has an id to deliver and the signal
    // can be checked for "12".
    dialog.setIds("12");
    QSignalSpy chosenSpy(&dialog, &ColorAddDlg::sAddColor);
    QWidget *target = at.isEmpty() ? search : dialog.findChild<QWidget *>(at);
    target->setFocus();
    // Typing happens in the search field alone; there Return has a text to search for and must
    // leave the dialog open with nothing chosen.
    if (target == search)
        QTest::keyClicks(search, "navy");
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(chosenSpy.count(), chosen);
    if (chosen)
        QCOMPARE(chosenSpy.first().at(0).toString(), QString("12"));
    QCOMPARE(dialog.isVisible(), open);
}

VOMIX_TEST_MAIN(TestColorAddDlg)
#include "tst_coloradddlg.moc"
