#include "testmain.h"

#include "albumaddpage.h"
#include "albumcoverfixture.h"
#include "albumdespeditdlg.h"
#include "albumdespitem.h"
#include "titlebar.h"
#include "albumitem.h"
#include "albummouse.h"
#include "albumpickerstandin.h"
#include "albumscene.h"
#include "button.h"
#include "dialoganswerer.h"
#include "popupanswerer.h"
#include "vnetwork.h"

#include <QGraphicsView>
#include <QPointer>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTextDocument>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::PopupAnswerer;

// The album scene driven through a view that shows it one to one: drawing,
// moving and binding hot areas, clicks that show products, descriptions,
// read-only mode and the picture's tags.
class TestAlbumScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test function, and around each row of a
    // data-driven one, so no row sees the requests or replies of the row before.
    void init();
    void cleanup();

    void drawingANewAreaOpensThePicker();
    void pressOnAnAreaMovesOrResizes_data();
    void pressOnAnAreaMovesOrResizes();
    void boundAreaOpensNoPicker();
    void chosenProductBindsTheArea();
    void viewingClickShowsEveryAreaUnderIt();
    void readOnlyShowsProductsButEditsNothing();
    void contextMenuOffersBindAndDelete();
    void descriptionEditing();
    void tagChangeSendsTheIds_data();
    void tagChangeSendsTheIds();
    void failedTagSaveKeepsThePicker_data();
    void failedTagSaveKeepsThePicker();
    void unreadableTagsOpenNoPicker();
    void tagPickerIsAWindowOverTheAlbumsWindow();
    void pictureWithoutIdOpensNoTagPicker();
    void noFactoryOpensNothing();

private:
    // The members are destroyed in reverse order: the view goes before the scene it shows, and the
    // window goes last, taking middle and hint with it. The three nested widgets give the hint a
    // grandparent, which is where the scene puts its product picker.
    struct Host
    {
        Host()
        {
            // A fixed scene rectangle keeps the scene from growing as items are added or dragged,
            // which would shift the view's mapping in the middle of a test.
            scene.setSceneRect(0, 0, 400, 300);
            view.setScene(&scene);
            // Without a frame, scroll bars or centring, the 400 by 300 viewport covers the scene
            // rectangle exactly, so a viewport point such as (50, 60) is also the scene point (50,
            // 60). The tests rely on this when they compare mouse positions with item geometry.
            view.setFrameShape(QFrame::NoFrame);
            view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view.resize(400, 300);
            view.show();
        }
        QWidget window;
        QWidget *middle = new QWidget(&window);
        QWidget *hint = new QWidget(middle);
        AlbumScene scene { hint };
        QGraphicsView view;
    };

    // Gives the four corners clockwise from the top left, in the form addArea() takes: rect(100,
    // 100, 100, 100) yields (100,100), (200,100), (200,200), (100,200).
    static QList<QPointF> rect(qreal x, qreal y, qreal w, qreal h)
    {
        return { QPointF(x, y), QPointF(x + w, y), QPointF(x + w, y + h), QPointF(x, y + h) };
    }

    // One service serves all the tests; it is a child of the test object, which deletes it.
    FakeMakerService *m_service = nullptr;
    // Filled in by the factory when a scene is built. The picker is a child of the Host's window,
    // so the pointer is good only as long as that test's Host lives.
    AlbumPickerStandIn *m_picker = nullptr;
};

void TestAlbumScene::initTestCase()
{
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
}

void TestAlbumScene::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Commands a test sets no reply for are answered with an empty JSON list.
    m_service->setDefaultReply(FakeMakerService::json("[]"));
    // Reset so that a picker left from the test before cannot be mistaken for a new one.
    m_picker = nullptr;
    AlbumScene::setProductPickerFactory(AlbumPickerStandIn::factory(&m_picker));
}

void TestAlbumScene::cleanup()
{
    // Lets go of replies still held, so that none is left waiting when the next test starts.
    m_service->releaseAll();
    // The factory is static and outlives each scene, and it holds the address of m_picker, so it
    // is taken out again after each test.
    AlbumScene::setProductPickerFactory({});
}

void TestAlbumScene::drawingANewAreaOpensThePicker()
{
    Host host;
    // Building the Host is enough to run the factory: the picker exists before any area is drawn.
    QVERIFY(m_picker);
    // the picker goes to the parent of the hint's parent
    QCOMPARE(m_picker->parentWidget(), &host.window);
    host.scene.setAreaEditMode(true);

    AlbumMouse::press(host.view, QPoint(50, 60));
    QVERIFY(host.scene.areaItems().isEmpty()); // a press alone draws nothing
    AlbumMouse::move(host.view, QPoint(120, 100));
    AlbumMouse::move(host.view, QPoint(150, 140));
    // The area is already in the scene while the button is down, but the picker waits for the
    // release.
    QCOMPARE(host.scene.areaItems().size(), 1);
    QCOMPARE(m_picker->shows, 0);
    AlbumMouse::release(host.view, QPoint(150, 140));

    AlbumItem *area = host.scene.areaItems().first();
    // The rectangle spans the press and the last move: from (50, 60) to (150, 140) is 100 wide and
    // 80 high. The move through (120, 100) leaves no trace.
    QCOMPARE(area->boundingRect(), QRectF(50, 60, 100, 80));
    QVERIFY(area->isOutlined());
    QCOMPARE(m_picker->refills, 1);
    QCOMPARE(m_picker->shows, 1);
}

void TestAlbumScene::pressOnAnAreaMovesOrResizes_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRectF>("expected");

    // The area starts as 100 by 100 at (100, 100). A press inside shifts it by the pointer's
    // travel, here +20 and -10, and leaves its size alone.
    QTest::newRow("inside moves") << QPoint(150, 150) << QPoint(170, 140) << QRectF(120, 90, 100, 100);
    QTest::newRow("corner resizes") << QPoint(200, 200) << QPoint(250, 220) << QRectF(100, 100, 150, 120);
    // The press need not hit the corner exactly. The corner then jumps to the pointer instead of
    // keeping its distance: the size is 240 - 100 = 140 by 210 - 100 = 110, where adding the
    // travel of (50, 20) would have given 150 by 120.
    QTest::newRow("near corner resizes") << QPoint(190, 190) << QPoint(240, 210) << QRectF(100, 100, 140, 110);
}

void TestAlbumScene::pressOnAnAreaMovesOrResizes()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRectF, expected);

    Host host;
    host.scene.addArea(rect(100, 100, 100, 100), "7");
    host.scene.setAreaEditMode(true);
    AlbumMouse::press(host.view, from);
    AlbumMouse::move(host.view, to);
    AlbumMouse::release(host.view, to);
    QCOMPARE(host.scene.areaItems().size(), 1);
    QCOMPARE(host.scene.areaItems().first()->boundingRect(), expected);
}

void TestAlbumScene::boundAreaOpensNoPicker()
{
    Host host;
    host.scene.addArea(rect(100, 100, 100, 100), "7");
    // An empty product id makes this area unbound, so a click on it in edit mode opens the picker
    // while the bound one stays quiet.
    host.scene.addArea(rect(250, 50, 100, 100), QString());
    host.scene.setAreaEditMode(true);

    AlbumMouse::click(host.view, QPoint(150, 150));
    QCOMPARE(m_picker->shows, 0);
    AlbumMouse::click(host.view, QPoint(300, 100));
    QCOMPARE(m_picker->shows, 1);
    // The clicked area has become the current one, which is the area a product chosen next would
    // go to.
    QCOMPARE(host.scene.currentArea(), host.scene.areaItems().at(1));
}

void TestAlbumScene::chosenProductBindsTheArea()
{
    Host host;
    host.scene.setAreaEditMode(true);
    AlbumMouse::press(host.view, QPoint(20, 20));
    AlbumMouse::move(host.view, QPoint(80, 90));
    AlbumMouse::release(host.view, QPoint(80, 90));
    QVERIFY(m_picker->shown);
    m_picker->choose("301", "餐桌");
    QVERIFY(!m_picker->shown);
    AlbumItem *area = host.scene.areaItems().first();
    QCOMPARE(area->productId(), QStringLiteral("301"));
    QCOMPARE(area->name(), QStringLiteral("餐桌"));

    // A list with one entry replaces the id and keeps the old name; a second entry replaces the
    // name as well.
    host.scene.setSelectProduct({ "302" });
    QCOMPARE(area->productId(), QStringLiteral("302"));
    QCOMPARE(area->name(), QStringLiteral("餐桌"));
    host.scene.setSelectProduct({ "303", "书柜" });
    QCOMPARE(area->name(), QStringLiteral("书柜"));
}

void TestAlbumScene::viewingClickShowsEveryAreaUnderIt()
{
    Host host;
    host.scene.addArea(rect(100, 100, 100, 100), "11");
    // Overlaps the first area in the square from (150, 150) to (200, 200), so the click at (175,
    // 175) hits both. The third area lies apart and must not be reported.
    host.scene.addArea(rect(150, 150, 100, 100), "12");
    host.scene.addArea(rect(300, 20, 50, 50), "13");
    QSignalSpy shown(&host.scene, &AlbumScene::sShowProduct);

    AlbumMouse::click(host.view, QPoint(175, 175));
    QCOMPARE(shown.count(), 2);
    // One signal comes for each area hit, in the order the areas were added.
    QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("11"));
    QCOMPARE(shown.at(1).at(0).toString(), QStringLiteral("12"));
    // This point lies outside the three areas, so the count stays at two.
    AlbumMouse::click(host.view, QPoint(20, 280));
    QCOMPARE(shown.count(), 2);
    QCOMPARE(m_picker->shows, 0);
    // nothing was drawn by a viewing drag
    AlbumMouse::press(host.view, QPoint(20, 280));
    AlbumMouse::move(host.view, QPoint(60, 290));
    AlbumMouse::release(host.view, QPoint(60, 290));
    QCOMPARE(host.scene.areaItems().size(), 3);
}

void TestAlbumScene::readOnlyShowsProductsButEditsNothing()
{
    Host host;
    host.scene.addArea(rect(100, 100, 100, 100), "11");
    // Placed so that (260, 210), the point used for the menu, the double click and the drag below,
    // falls on the description.
    host.scene.addDesp(QPointF(250, 200), "<b>说明</b>", QFont().toString(), "red");
    host.scene.setReadOnly();
    QSignalSpy shown(&host.scene, &AlbumScene::sShowProduct);
    QSignalSpy changed(&host.scene, &AlbumScene::sDespItemChanged);

    AlbumMouse::click(host.view, QPoint(150, 150));
    QCOMPARE(shown.count(), 1);

    // Given no choice to make, this only counts the menus that open.
    PopupAnswerer popups;
    DialogAnswerer dialogs;
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(260, 210),
                                host.view.viewport()->mapToGlobal(QPoint(260, 210)));
    QApplication::sendEvent(host.view.viewport(), &menuEvent);
    AlbumMouse::doubleClick(host.view, QPoint(260, 210));
    // Taken after the double click and before the drag, so the comparison at the end covers the
    // drag alone.
    const QPointF before = host.scene.despItems().first()->pos();
    AlbumMouse::press(host.view, QPoint(260, 210));
    AlbumMouse::move(host.view, QPoint(300, 250));
    AlbumMouse::release(host.view, QPoint(300, 250));
    // a marker after everything: no menu and no editor showed up meanwhile
    bool marker = false;
    // The timer can fire only once QTRY_VERIFY runs the event loop, which gives a menu that opens
    // late the chance to be counted.
    QTimer::singleShot(0, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(popups.menusSeen(), 0);
    QVERIFY(!host.scene.despEditor());
    QCOMPARE(host.scene.despItems().first()->pos(), before);
    QCOMPARE(changed.count(), 0);
}

void TestAlbumScene::contextMenuOffersBindAndDelete()
{
    Host host;
    host.scene.addArea(rect(100, 100, 100, 100), "11");
    host.scene.addArea(rect(250, 100, 100, 100), "12");
    host.scene.setAreaEditMode(true);

    QStringList offered;
    {
        // Lives in its own block so that it is gone before the second answerer, with a different
        // choice, is created.
        PopupAnswerer popups(PopupAnswerer::choose(QStringLiteral("删除")));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(150, 150),
                                    host.view.viewport()->mapToGlobal(QPoint(150, 150)));
        QApplication::sendEvent(host.view.viewport(), &menuEvent);
        QTRY_COMPARE(popups.menusSeen(), 1);
        offered = popups.texts();
    }
    QCOMPARE(offered, QStringList({ "绑定产品", "删除" }));
    // Polled, since the area may disappear only after the menu has closed. Area 12 is the one that
    // must survive, as checked next.
    QTRY_COMPARE(host.scene.areaItems().size(), 1);
    QCOMPARE(host.scene.areaItems().first()->productId(), QStringLiteral("12"));

    PopupAnswerer popups(PopupAnswerer::choose(QStringLiteral("绑定产品")));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(300, 150),
                                host.view.viewport()->mapToGlobal(QPoint(300, 150)));
    QApplication::sendEvent(host.view.viewport(), &menuEvent);
    // The menu opens the picker even though this area is already bound to 12, which a plain click
    // would not do.
    QTRY_COMPARE(m_picker->shows, 1);
}

void TestAlbumScene::descriptionEditing()
{
    Host host;
    QSignalSpy changed(&host.scene, &AlbumScene::sDespItemChanged);
    host.scene.setDespEditMode(true);
    // In this mode a click on an empty spot creates a description with its top-left corner at the
    // click, a default text and a 40 point font.
    AlbumMouse::click(host.view, QPoint(40, 50));
    QCOMPARE(host.scene.despItems().size(), 1);
    AlbumDespItem *desp = host.scene.despItems().first();
    QCOMPARE(desp->pos(), QPointF(40, 50));
    QCOMPARE(desp->toPlainText(), QStringLiteral("新建描述"));
    QCOMPARE(desp->font().pointSize(), 40);

    // dragging it moves its top-left corner with the pointer
    AlbumMouse::press(host.view, QPoint(60, 70));
    AlbumMouse::move(host.view, QPoint(90, 120));
    AlbumMouse::release(host.view, QPoint(90, 120));
    // The corner lands on the pointer itself. Had the item kept the grip of the press, 20 right of
    // and below its corner, it would have ended at (70, 100).
    QCOMPARE(desp->pos(), QPointF(90, 120));
    // A drag may report more than one change, so only a lower bound is checked.
    QVERIFY(changed.count() >= 1);
    // Pressing on an existing description while the mode is on drags it and adds no second one.
    QCOMPARE(host.scene.despItems().size(), 1);

    // a double click on it opens the editor; its answer replaces the text
    host.scene.setDespEditMode(false);
    DialogAnswerer dialogs;
    QWidget *over = nullptr;
    // Runs while the double click below is still being handled. A QVERIFY that fails in here
    // returns from the lambda only, so what matters afterwards is copied out and checked again
    // outside.
    dialogs.answerNext([&over](QWidget *dialog) {
        auto *editor = qobject_cast<AlbumDespEditDlg *>(dialog);
        QVERIFY(editor);
        // the album's editor keeps the album's caption
        QTextDocument shown;
        // The title is held as markup, so it goes through a document to be compared as plain text.
        shown.setHtml(editor->findChild<TitleBar *>(QStringLiteral("title"))->title());
        QCOMPARE(shown.toPlainText(), QStringLiteral("画册描述编辑"));
        over = editor->parentWidget();
        // The new text travels with this signal and not with the dialog's result: the editor is
        // rejected right after, and the description still changes.
        emit editor->doDespFinished("<i>新的</i>", QFont("Sans", 20), QColor(Qt::blue));
        editor->reject();
    });
    const int before = changed.count();
    // The description now starts at (90, 120), so this point lies just inside it.
    AlbumMouse::doubleClick(host.view, QPoint(100, 130));
    QVERIFY(host.scene.despEditor());
    // over the window the album's view lies in
    QCOMPARE(over, host.view.window());
    QCOMPARE(desp->toPlainText(), QStringLiteral("新的"));
    QCOMPARE(desp->defaultTextColor(), QColor(Qt::blue));
    QCOMPARE(changed.count(), before + 1);
}

void TestAlbumScene::tagChangeSendsTheIds_data()
{
    QTest::addColumn<QByteArray>("reply");
    // An empty warning marks the row in which the save succeeds and no notice may appear.
    QTest::addColumn<QString>("warning");

    QTest::newRow("yes") << QByteArray("yes") << QString();
    QTest::newRow("refused") << QByteArray("no") << QStringLiteral("更新标签失败：服务器拒绝了请求");
    // An empty reply is reported as a network failure, unlike a "no", which is reported as a
    // refusal.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("更新标签失败：网络错误或请求超时");
}

void TestAlbumScene::tagChangeSendsTheIds()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, warning);

    Host host;
    host.scene.setPageInfo("/tmp/page.png", 42);
    m_service->onCommand("update_album_tag", FakeMakerService::text(reply));
    // Called by name through the meta-object system, which reaches a slot whatever its access
    // level.
    QMetaObject::invokeMethod(&host.scene, "changeTag");
    AlbumAddPage *picker = host.scene.tagDialog();
    QVERIFY(picker);
    QVERIFY(picker->selectionMode());
    QTRY_VERIFY(picker->isVisible());
    // the picture changes while the picker is open: the tags stay with 42
    host.scene.setPageInfo("/tmp/other.png", 43);

    DialogAnswerer dialogs;
    // Queues one answer in every row; whether it gets used up tells if a notice appeared.
    dialogs.acceptNext();
    emit picker->sSave("p", "3,5,");
    const auto request = m_service->lastRequest("update_album_tag");
    QCOMPARE(request.queryValue("id"), QStringLiteral("42"));
    QCOMPARE(request.queryValue("tagids"), QStringLiteral("3,5,"));
    if (warning.isEmpty()) {
        // The queued answer is still waiting, so no dialog opened.
        QCOMPARE(dialogs.pending(), 1);
    } else {
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(dialogs.lastSeen().className, QStringLiteral("WarnDlg"));
        QVERIFY2(dialogs.lastSeen().texts.contains(warning), qPrintable(dialogs.lastSeen().texts.join(" | ")));
    }
}

// A save that fails says why in the program's notice over the picker;
// Escape closes the notice only, and the picker stays with what was picked,
// so that "确 定" tries the same choice again.
void TestAlbumScene::failedTagSaveKeepsThePicker_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("warning");

    QTest::newRow("refused") << false << QStringLiteral("更新标签失败：服务器拒绝了请求");
    QTest::newRow("service stopped") << true << QStringLiteral("更新标签失败：连接被拒绝");
}

void TestAlbumScene::failedTagSaveKeepsThePicker()
{
    QFETCH(bool, stopped);
    QFETCH(QString, warning);

    // The page already carries tag 3, and the service offers tags 3 and 5 in one group, so picking
    // the second button turns the selection into ",3,5".
    m_service->onCommand("load_album_tag", FakeMakerService::text("3,"));
    m_service->onCommand("getalbum_tag_type", FakeMakerService::json(R"([{"id":1,"name":"风格","priority":1}])"));
    m_service->onCommand("getalbum_tag", FakeMakerService::json(R"([{"id":3,"tid":1,"name":"简约","priority":1},)"
                                                                R"({"id":5,"tid":1,"name":"欧式","priority":2}])"));
    m_service->onCommand("update_album_tag", FakeMakerService::text("no"));
    Host host;
    host.scene.setPageInfo("/tmp/page.png", 42);
    QMetaObject::invokeMethod(&host.scene, "changeTag");
    // A guarded pointer, so the checks further down can tell a picker that was deleted from one
    // that was only hidden.
    QPointer<AlbumAddPage> picker = host.scene.tagDialog();
    QVERIFY(picker);
    QVERIFY(QTest::qWaitForWindowExposed(picker.data()));
    Button *europe = nullptr;
    for (Button *button : picker->buttons()) {
        if (button->text() == QStringLiteral("欧式"))
            europe = button;
    }
    QVERIFY(europe);
    QTest::mouseClick(europe, Qt::LeftButton);
    QCOMPARE(picker->selection(), QStringLiteral(",3,5"));

    // The network instance is shared with the other tests, so its address is kept to be put back.
    const QString albumUrl = Fendal::VNetwork::getInstance("album")->getServerUrl();
    if (stopped)
        Fendal::VNetwork::getInstance("album")->setServerUrl(
                QStringLiteral("http://127.0.0.1:%1/album/index.php?").arg(FakeMakerService::closedPort()));
    QWidget *noticeParent = nullptr;
    bool pickerShownUnder = false;
    DialogAnswerer dialogs;
    // Looks at the picker while the notice is still open, the only moment that shows the notice
    // lies over a visible picker, and then sends Escape to the notice.
    dialogs.answerNext([&](QWidget *dialog) {
        noticeParent = dialog->parentWidget();
        pickerShownUnder = picker && picker->isVisible();
        QTest::keyClick(DialogAnswerer::focusOnceActive(dialog), Qt::Key_Escape);
    });
    QTest::mouseClick(picker->findChild<Button *>("btn_yes"), Qt::LeftButton);
    // Put back before the first check, because a failed check returns from the test and would
    // leave the tests after it with the closed port.
    Fendal::VNetwork::getInstance("album")->setServerUrl(albumUrl);
    QCOMPARE(dialogs.pending(), 0);
    QCOMPARE(dialogs.lastSeen().className, QStringLiteral("WarnDlg"));
    QVERIFY2(dialogs.lastSeen().texts.contains(warning), qPrintable(dialogs.lastSeen().texts.join(" | ")));
    QCOMPARE(noticeParent, picker.data());
    QVERIFY(pickerShownUnder);
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->selection(), QStringLiteral(",3,5"));
    // With the address on a closed port, nothing reaches the fake service; a refusal, in contrast,
    // is an answer to one request that did arrive.
    QCOMPARE(m_service->requestCount("update_album_tag"), stopped ? 0 : 1);

    // tried again with the service answering: the same choice goes, once,
    // however often "确 定" is pressed while it waits
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("update_album_tag", held);
    m_service->clearRequests();
    Button *yes = picker->findChild<Button *>("btn_yes");
    // Set up before the click that sends the request. While the reply is held, it presses the same
    // button a second time and then lets the reply go, so a second request would show up in the
    // count below.
    m_service->whenHeld("update_album_tag", this, [&] {
        QTest::mouseClick(yes, Qt::LeftButton);
        m_service->release("update_album_tag");
    });
    QTest::mouseClick(yes, Qt::LeftButton);
    QCOMPARE(m_service->requestCount("update_album_tag"), 1);
    // The ids are sent with a closing comma that selection() does not have: ",3,5" becomes
    // ",3,5,".
    QCOMPARE(m_service->lastRequest("update_album_tag").queryValue("tagids"), QStringLiteral(",3,5,"));
    QCOMPARE(m_service->lastRequest("update_album_tag").queryValue("id"), QStringLiteral("42"));
    // Closing may hide the picker or delete it; either counts.
    QTRY_VERIFY(!picker || !picker->isVisible());
}

// With the service stopped the picker would open empty, and its "确 定"
// would store no tags over the page's: it does not open, and the notice
// says why over the album's window.
void TestAlbumScene::unreadableTagsOpenNoPicker()
{
    Host host;
    // Moved away from the screen's corner, so the centre check at the end depends on the notice
    // following the view.
    host.view.move(300, 200);
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    host.scene.setPageInfo("/tmp/page.png", 42);
    const QString albumUrl = Fendal::VNetwork::getInstance("album")->getServerUrl();
    Fendal::VNetwork::getInstance("album")->setServerUrl(
            QStringLiteral("http://127.0.0.1:%1/album/index.php?").arg(FakeMakerService::closedPort()));
    QWidget *noticeWindow = nullptr;
    QPoint noticeCentre;
    DialogAnswerer dialogs;
    dialogs.answerNext([&](QWidget *dialog) {
        // The notice's parent may be a widget inside the window, so its top-level window is
        // compared. Without a parent this stays null and the comparison fails cleanly.
        noticeWindow = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        noticeCentre = dialog->mapToGlobal(dialog->rect().center());
        QTest::keyClick(DialogAnswerer::focusOnceActive(dialog), Qt::Key_Return);
    });
    QMetaObject::invokeMethod(&host.scene, "changeTag");
    // Put back ahead of the checks, which may leave the test early.
    Fendal::VNetwork::getInstance("album")->setServerUrl(albumUrl);
    QCOMPARE(dialogs.pending(), 0);
    QCOMPARE(dialogs.lastSeen().className, QStringLiteral("WarnDlg"));
    QVERIFY2(dialogs.lastSeen().texts.contains(QStringLiteral("无法连接服务器：连接被拒绝")),
             qPrintable(dialogs.lastSeen().texts.join(" | ")));
    QCOMPARE(noticeWindow, &host.view);
    // Both sides are in global coordinates, so this holds wherever the view really ended up on the
    // screen.
    QVERIFY2(QRect(host.view.mapToGlobal(QPoint(0, 0)), host.view.size()).contains(noticeCentre),
             qPrintable(QStringLiteral("%1,%2").arg(noticeCentre.x()).arg(noticeCentre.y())));
    QVERIFY(!host.scene.tagDialog());
    QCOMPARE(m_service->requestCount("update_album_tag"), 0);
}

// The tag picker is a window of its own kept above the window the album's
// view lies in, at its own size, and goes with that window, once.
void TestAlbumScene::tagPickerIsAWindowOverTheAlbumsWindow()
{
    // Host is not used here, since its view is a member and this test has to delete the window
    // halfway through. The hint has no parent, so the window the picker hangs from can only come
    // from the view.
    QWidget hint;
    AlbumScene scene(&hint);
    auto *window = new QWidget;
    window->resize(800, 600);
    // Owned by the window and deleted with it, while the scene on the stack outlives both.
    new QGraphicsView(&scene, window);
    window->show();
    scene.setPageInfo("/tmp/page.png", 42);
    QMetaObject::invokeMethod(&scene, "changeTag");
    QPointer<AlbumAddPage> picker = scene.tagDialog();
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QVERIFY(picker->isWindow());
    QVERIFY(picker->parentWidget());
    QCOMPARE(picker->parentWidget()->window(), window);
    // The window is 800 by 600, so a picker stretched to fit it would fail here.
    QCOMPARE(picker->size(), QSize(800, 500));
    // Takes the view and the picker along as its children. The scene must then report no dialog
    // instead of keeping a pointer to the deleted one.
    delete window;
    QVERIFY(picker.isNull());
    QVERIFY(!scene.tagDialog());
}

void TestAlbumScene::pictureWithoutIdOpensNoTagPicker()
{
    Host host;
    // An id of 0 stands for a picture that has none: the picker stays closed and no request of any
    // kind goes out.
    host.scene.setPageInfo("/tmp/page.png", 0);
    QMetaObject::invokeMethod(&host.scene, "changeTag");
    QVERIFY(!host.scene.tagDialog());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumScene::noFactoryOpensNothing()
{
    // Undoes what init() installed, and does so before the Host is built, because the scene asks
    // the factory for its picker while it is being constructed.
    AlbumScene::setProductPickerFactory({});
    Host host;
    QVERIFY(!host.scene.productPicker());
    host.scene.setAreaEditMode(true);
    AlbumMouse::press(host.view, QPoint(20, 20));
    AlbumMouse::move(host.view, QPoint(80, 90));
    AlbumMouse::release(host.view, QPoint(80, 90)); // no picker to open, no crash
    // The area is drawn all the same; only the step that would open the picker drops out.
    QCOMPARE(host.scene.areaItems().size(), 1);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
VOMIX_TEST_MAIN(TestAlbumScene)
#include "tst_albumscene.moc"
