/*
 * Drives an OrderView with synthetic mouse, key and menu events and checks what its OrderScene
 * holds afterwards. A fresh view on a 900 x 720 picture, first shown at scale 1, is made for each
 * data row, so literals in the tests serve as scene units and as pixels. The helpers turn scene
 * points into viewport pixels and send the events; the tests then read areas, guide lines,
 * descriptions or curves back from the scene. Menus and dialogs open while an event is still being
 * handled, so dialog answers are queued beforehand. The fake service and object store are shared
 * by the whole run.
 */
#include "testmain.h"

#include "albumdespitem.h"
#include "beziergroup.h"
#include "bezieritem.h"
#include "compositionfixture.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "lineitem.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "rect.h"
#include "titlebar.h"
#include "uploadthread.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QKeyEvent>
#include <QLineF>
#include <QLabel>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTextEdit>

using CompositionFixture::box;
using CompositionFixture::named;
using CompositionFixture::record;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The composition editor driven by the mouse and keys: drawing, guide lines
// and snapping, hit tests, deleting, the context menu and descriptions.
class TestOrderSceneDrawing : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase() and cleanupTestCase() once for the whole run, but init() and
    // cleanup() around every test function and every data row. A slot ending in _data fills the
    // table for the slot named without that ending.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void polygonClosesCloserThan15_data();
    void polygonClosesCloserThan15();
    void guideLineOnlyFromDragsOver20_data();
    void guideLineOnlyFromDragsOver20();
    void handleDroppedNearACrossingSnapsThere();
    void shorterOutlineIsPickedAndArrowsMoveIt_data();
    void shorterOutlineIsPickedAndArrowsMoveIt();
    void deletingAnOccludingAreaDropsItsOverlay();
    void afterClearAllNothingTouchesAFreedItem();
    void menuEntriesFollowTheMode_data();
    void menuEntriesFollowTheMode();
    void clearTakesTheHigherGridIndexFirst();
    void pastedCopyMovesByTheMenuOffset();
    void pressInDescriptionEditingOpensTheChooser_data();
    void pressInDescriptionEditingOpensTheChooser();
    void chosenPictureIsUploadedAndShown();
    void storedDescriptionsArePlacedByTheirPositionText();
    void damagedPositionTextTakesItsFirstReadablePoint_data();
    void damagedPositionTextTakesItsFirstReadablePoint();
    void storedPictureWhoseFileIsMissingIsFetched();
    void textDescriptionIsEditedThroughItsMenu();
    void ellipseWithControlHeldIsRound_data();
    void ellipseWithControlHeldIsRound();
    void penClicksMakeACurveThatClosesAtItsStart();

private:
    // Rounds to a whole viewport pixel. At scale 1 a whole-numbered scene point is kept, while a
    // fractional one may land up to half a unit away.
    QPoint at(const QPointF &scenePoint) const { return m_view->mapFromScene(scenePoint); }
    // The way back from a pixel, used to learn where a rounded press really lands in the scene.
    QPointF sceneAt(const QPoint &p) const { return m_view->mapToScene(p); }
    void click(const QPointF &p) { QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(p)); }
    void drag(const QPointF &from, const QPointF &to);
    // Returns the entries the menu offered, in order, and picks the given one on the way. Callers
    // that leave the entry empty want just the list.
    QStringList menuAt(const QPointF &p, const QString &entry = QString())
    {
        return VomixTest::PopupAnswerer::contextMenuAt(m_view->viewport(), at(p), entry);
    }
    // Read through m_view at each call, so it follows the view that init() makes anew. A pointer
    // taken from it is good for the current row and no longer.
    OrderScene *scene() const { return m_view->orderScene(); }

    // Parented to the test object, which frees it; m_store has no parent and is deleted by hand in
    // cleanupTestCase().
    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // Lives for one row: init() sets it and cleanup() deletes it.
    OrderView *m_view = nullptr;
};

void TestOrderSceneDrawing::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    CompositionFixture::openDatabase("orderscenedrawing");
    ProductPageFixture::pointEndpoints(m_service, "sess-drawing");
    // Paths without a reply of their own get this answer, so a test registers just the paths whose
    // content matters to it.
    m_service->setDefaultReply(FakeMakerService::yes());
    // Both settings name the fake store, so the upload in chosenPictureIsUploadedAndShown() ends
    // where that test can look for it.
    VSetting().setValue("oss_picture_host", m_store->baseUrl());
    VSetting().setValue("oss_endpoint", m_store->baseUrl());
}

void TestOrderSceneDrawing::init()
{
    // Ids 1 and 2 are the materials that the area records and changeBom(2) in the tests refer to.
    CompositionFixture::setMaterials({{1, Qt::red}, {2, Qt::green}});
    // 900 x 720 in 1000 x 800 fits at 1: scene units are pixels.
    m_view = CompositionFixture::showPicture("p/drawing.png", 900, 720);
    // The fit is nine tenths of the smaller ratio: 1000 / 900 and 800 / 720 are both 1.111, and
    // 0.9 of that is 1. The literal coordinates in the tests depend on it, so a changed size or
    // margin should fail here first.
    QCOMPARE(m_view->transform().m11(), 1.0);
}

void TestOrderSceneDrawing::cleanup()
{
    // The view goes after each row, so areas, flags and modes set on it do not reach the next one.
    delete m_view;
    m_view = nullptr;
}

void TestOrderSceneDrawing::cleanupTestCase()
{
    // The upload thread may still be sending to the store. It is told to cancel and waited for, up
    // to 30 seconds, before the store is deleted.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait(30000);
    delete m_store;
}

// Sends a press, two moves and a release. The midpoint is a move of its own, which matters to a
// tool that starts on the first move: a drag from (300, 200) to (500, 300) passes (400, 250). The
// events are delivered directly, so the scene has handled them when this returns.
void TestOrderSceneDrawing::drag(const QPointF &from, const QPointF &to)
{
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, at(from));
    // Moves with the button held, as the window system sends them.
    for (const QPointF &p : {(from + to) / 2, to}) {
        QMouseEvent move(QEvent::MouseMove, at(p), m_view->viewport()->mapToGlobal(at(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view->viewport(), &move);
    }
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, at(to));
}

void TestOrderSceneDrawing::polygonClosesCloserThan15_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("closes");
    // The rows sit on both sides of the limit: 14.9 units from the first corner closes the
    // outline, exactly 15 does not.
    QTest::newRow("14.9") << 14.9 << true;
    QTest::newRow("15") << 15.0 << false;
}

void TestOrderSceneDrawing::polygonClosesCloserThan15()
{
    QFETCH(double, distance);
    QFETCH(bool, closes);
    m_view->setEditMode(true);
    m_view->setPolyFlag(true);
    // Ten pixels a unit, so a press can land a tenth of a unit apart.
    m_view->setZoom(10);
    const QPointF first(420, 340);
    // Three corners set the outline up without closing it, since each lies at least 40 units from
    // the others, well beyond the limit of 15.
    for (const QPointF &p : {first, QPointF(470, 340), QPointF(470, 380)})
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(p));
    ProductItem *area = scene()->currentArea();
    QVERIFY(area);
    QCOMPARE(area->name(), QString("未命名"));
    QVERIFY(!area->isClosed());

    // Aimed the wanted distance to the right of the first corner, then rounded to a pixel, which
    // is a tenth of a unit at this zoom.
    QPoint press = at(first + QPointF(distance, 0));
    // Rounding can leave the press of the 15 row a hair inside the limit. It is moved right pixel
    // by pixel until its real distance is at least 15.
    if (!closes) {
        while (QLineF(sceneAt(press), first).length() < 15)
            press.rx() += 1;
    }
    const double reached = QLineF(sceneAt(press), first).length();
    // One pixel is 0.1 units, so 0.11 allows one rounding step and a little floating-point noise.
    QVERIFY2(qAbs(reached - distance) < 0.11, qPrintable(QString::number(reached)));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, press);
    QCOMPARE(area->isClosed(), closes);
    // A closing press adds no corner, so three remain; a press too far away becomes the fourth
    // corner.
    QCOMPARE(area->points().size(), closes ? 3 : 4);
}

void TestOrderSceneDrawing::guideLineOnlyFromDragsOver20_data()
{
    QTest::addColumn<QPointF>("step");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("vertical");
    // The drag has to exceed 20 units, so 20 leaves nothing and 21 makes a line. The larger
    // component picks the direction: moving across gives a vertical line, moving down a horizontal
    // one, and the 3 units of drift do not count.
    QTest::newRow("20 across") << QPointF(20, 3) << 0 << false;
    QTest::newRow("21 across") << QPointF(21, 3) << 1 << true;
    QTest::newRow("21 down") << QPointF(-3, 21) << 1 << false;
}

void TestOrderSceneDrawing::guideLineOnlyFromDragsOver20()
{
    QFETCH(QPointF, step);
    QFETCH(int, lines);
    QFETCH(bool, vertical);
    m_view->setEditMode(true);
    const QPointF from(100, 600);
    drag(from, from + step);
    QCOMPARE(scene()->guideLines().size(), lines);
    if (lines == 0)
        return;
    LineItem *line = scene()->guideLines().first();
    QVERIFY(!line->isRed());
    // The line runs through the point of release and spans the picture. From (100, 600) the step
    // (21, 3) gives (121, 0) to (121, 720), and (-3, 21) gives (0, 621) to (900, 621).
    const QPointF end = from + step;
    if (vertical) {
        QCOMPARE(line->startPoint(), QPointF(end.x(), 0));
        QCOMPARE(line->endPoint(), QPointF(end.x(), 720));
    } else {
        QCOMPARE(line->startPoint(), QPointF(0, end.y()));
        QCOMPARE(line->endPoint(), QPointF(900, end.y()));
    }
}

void TestOrderSceneDrawing::handleDroppedNearACrossingSnapsThere()
{
    // Box values are fractions of the picture: 0.1 to 0.3 is x 90 to 270 and y 72 to 216. Both
    // guide line drags below start outside that, so they do not take hold of the area.
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.3, 0.3))});
    m_view->setEditMode(true);
    drag({100, 600}, {130, 605}); // a vertical line at x 130
    drag({200, 650}, {205, 690}); // a horizontal line at y 690
    QCOMPARE(scene()->guideLines().size(), 2);

    ProductItem *area = named(m_view, "门").first();
    // The lower right corner is dragged to 14 units off the crossing.
    drag({270, 216}, {140, 680});
    QCOMPARE(scene()->currentArea(), area);
    // The drop at (140, 680) is 10 units off in x and in y, about 14.1 in a straight line, and the
    // corner ends on the crossing itself.
    QCOMPARE(area->points().at(2), QPointF(130, 690));
    // Dragging a handle must not leave a guide line, although it goes far beyond 20 units.
    QCOMPARE(scene()->guideLines().size(), 2);
    QVERIFY(scene()->snapMarker());
    // The marker starts 15 units to the left of the crossing and 15 above it.
    QCOMPARE(scene()->snapMarker()->startPoint(), QPointF(115, 675));
}

void TestOrderSceneDrawing::shorterOutlineIsPickedAndArrowsMoveIt_data()
{
    QTest::addColumn<bool>("smallFirst");
    QTest::newRow("large made first") << false;
    QTest::newRow("small made first") << true;
}

void TestOrderSceneDrawing::shorterOutlineIsPickedAndArrowsMoveIt()
{
    QFETCH(bool, smallFirst);
    // Both areas contain (450, 360). Their outlines are 2 x (720 + 576) = 2592 and 2 x (180 + 144)
    // = 648 units long, so the small one has to win in either loading order.
    const QVariantMap large = record("大", box(0.1, 0.1, 0.9, 0.9));
    const QVariantMap small = record("小", box(0.4, 0.4, 0.6, 0.6));
    m_view->loadGridStyleAreas(smallFirst ? QVariantList{small, large} : QVariantList{large, small});
    m_view->setEditMode(true);
    click({450, 360});
    ProductItem *picked = scene()->currentArea();
    QVERIFY(picked);
    QCOMPARE(picked->name(), QString("小"));
    QVERIFY(picked->pressedInside());

    QTest::keyClick(m_view->viewport(), Qt::Key_Right);
    // One key press moves the picked area by one unit, from x 360 to 361. The large area lies
    // under the pointer too and must stay where it was.
    QCOMPARE(picked->points().first(), QPointF(361, 288));
    QCOMPARE(named(m_view, "大").first()->points().first(), QPointF(90, 72));
}

void TestOrderSceneDrawing::deletingAnOccludingAreaDropsItsOverlay()
{
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.9, 0.9), 1), record("遮挡区", box(0.4, 0.4, 0.6, 0.6), 2)});
    QCOMPARE(m_view->occlusionPolygons().size(), 1);
    m_view->setEditMode(true);
    // The point lies in both areas and the menu acts on the smaller one. Its polygon must leave
    // the view together with the item, or the overlay would go on covering a place that has no
    // such area.
    const QStringList offered = menuAt({450, 360}, "删除");
    QCOMPARE(offered, QStringList({"清除", "图层调节", "编辑属性", "复制", "删除"}));
    QCOMPARE(m_view->occlusionPolygons().size(), 0);
    QCOMPARE(scene()->materialItems().size(), 1);
    // A deleted area left as the current one would hand later key presses a freed item.
    QCOMPARE(scene()->currentArea(), nullptr);
}

void TestOrderSceneDrawing::afterClearAllNothingTouchesAFreedItem()
{
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.9, 0.9), 1, "1"), record("窗", box(0.4, 0.4, 0.6, 0.6), 2, "2")});
    // Naming an area, changing its material and opening the menu come before the clear, so that
    // the scene has areas to remember. The menu leaves both of them in the clear queue.
    m_view->setBomAttrName("门");
    m_view->changeBom(2);
    QVERIFY(CompositionFixture::rendersDone(m_view));
    QCOMPARE(menuAt({450, 360}), QStringList({"清除", "水平翻转", "垂直翻转", "设为封面", "生成款式"}));
    QCOMPARE(scene()->clearQueue().size(), 2);

    // The items and the scene's own pointers to them have to go together: the current area, the
    // clear queue and the targets.
    m_view->clearScene();
    QCOMPARE(scene()->materialItems().size(), 0);
    QCOMPARE(scene()->currentArea(), nullptr);
    QVERIFY(scene()->clearQueue().isEmpty());
    QVERIFY(scene()->targetItems().isEmpty());
    // Under the sanitizer any use of a freed area ends the test here.
    scene()->imgHori();
    scene()->imgVerti();
    scene()->productClear();
    scene()->editRect();
    scene()->deleteRect();
    m_view->removeBomByName("门");
    QTest::keyClick(m_view->viewport(), Qt::Key_Left);
    // The same point offered five entries before; what is left are the two that need no area.
    QCOMPARE(menuAt({450, 360}), QStringList({"设为封面", "生成款式"}));
}

void TestOrderSceneDrawing::menuEntriesFollowTheMode_data()
{
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QStringList>("offered");
    // The area starts at (90, 72), so (20, 20) is empty ground. Restricted mode keeps just the
    // clear entry over an area and offers nothing beside it.
    QTest::newRow("restricted on an area") << true << QPointF(450, 360) << QStringList({"清除"});
    QTest::newRow("restricted on empty ground") << true << QPointF(20, 20) << QStringList();
    QTest::newRow("open on an area") << false << QPointF(450, 360) << QStringList({"清除", "设为封面", "生成款式"});
}

void TestOrderSceneDrawing::menuEntriesFollowTheMode()
{
    QFETCH(bool, restricted);
    QFETCH(QPointF, point);
    QFETCH(QStringList, offered);
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.9, 0.9))});
    m_view->setLocalMode(restricted);
    QCOMPARE(menuAt(point), offered);
}

void TestOrderSceneDrawing::clearTakesTheHigherGridIndexFirst()
{
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.9, 0.9), 1, "1"), record("窗", box(0.4, 0.4, 0.6, 0.6), 2, "2")});
    // The areas must have their pictures before the clear; otherwise hasImage() could be false
    // without anything having been cleared.
    QVERIFY(CompositionFixture::rendersDone(m_view));
    QSignalSpy cleared(m_view, &OrderView::sClearArea);
    // Both areas lie under the pointer, yet one menu choice clears one of them: the area recorded
    // with "2" goes before the one with "1".
    menuAt({450, 360}, "清除");
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(cleared.first().first().toString(), QString("窗"));
    QVERIFY(!named(m_view, "窗").first()->hasImage());
    QVERIFY(named(m_view, "门").first()->hasImage());

    // Called without a new menu, the clear goes on to the area that still has its picture.
    scene()->productClear();
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(cleared.last().first().toString(), QString("门"));
    QVERIFY(!named(m_view, "门").first()->hasImage());
}

void TestOrderSceneDrawing::pastedCopyMovesByTheMenuOffset()
{
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.3, 0.3))});
    m_view->setEditMode(true);
    menuAt({150, 150}, "复制");
    QVERIFY(scene()->copyAvailable());
    // The copy moves by the distance between the two menu points: (600, 500) less (150, 150) is
    // (450, 350), which takes the first corner from (90, 72) to (540, 422).
    QCOMPARE(menuAt({600, 500}, "粘贴"), QStringList({"粘贴"}));
    // One paste uses the copy up.
    QVERIFY(!scene()->copyAvailable());
    // The checks below rely on the pasted area coming after its original in this list.
    const QList<ProductItem *> doors = named(m_view, "门");
    QCOMPARE(doors.size(), 2);
    QCOMPARE(doors.last()->points().first(), QPointF(90 + 450, 72 + 350));
    QVERIFY(doors.last()->isClosed());
    QCOMPARE(doors.last()->scene(), scene());
}

void TestOrderSceneDrawing::pressInDescriptionEditingOpensTheChooser_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("texts");
    QTest::newRow("text") << "添加文字描述" << 1;
    QTest::newRow("cancel") << "取消" << 0;
    QTest::newRow("escape") << QString() << 0;
}

void TestOrderSceneDrawing::pressInDescriptionEditingOpensTheChooser()
{
    QFETCH(QString, button);
    QFETCH(int, texts);
    m_view->setDespEdit(true);
    // The answer has to be queued before the click: the dialog opens inside click(), which returns
    // after it has been closed.
    DialogAnswerer answerer;
    // The row without a button name leaves the dialog by rejecting it.
    if (button.isEmpty())
        answerer.rejectNext();
    else
        answerer.clickNext(button);
    click({300, 200});
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(scene()->textDescriptions().size(), texts);
    QVERIFY(scene()->pictureDescriptions().isEmpty());
    if (!texts)
        return;
    AlbumDespItem *text = scene()->textDescriptions().first();
    QCOMPARE(text->pos(), QPointF(300, 200));
    QCOMPARE(text->toPlainText(), QString("新建描述"));
    QCOMPARE(text->zValue(), 10000.0);
    QCOMPARE(scene()->currentTextDescription(), text);

    // A second press on it selects it instead of asking again.
    click({310, 210});
    QCOMPARE(scene()->currentTextDescription(), text);
    QCOMPARE(scene()->textDescriptions().size(), 1);
}

void TestOrderSceneDrawing::chosenPictureIsUploadedAndShown()
{
    const QString chosen = QDir(qEnvironmentVariable("VOMIX_HOME")).filePath("note.jpg");
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(60, 40, Qt::green, "JPG"));
    file.close();

    m_view->setDespEdit(true);
    DialogAnswerer answerer;
    // Two dialogs follow each other within one click, so the answers are queued in their order:
    // the button first, then the file.
    answerer.clickNext("添加图片描述");
    answerer.chooseFileNext(chosen);
    click({300, 200});
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(scene()->pictureDescriptions().size(), 1);
    QGraphicsPixmapItem *picture = scene()->pictureDescriptions().first();
    // The size is compared and not the colour, as JPG does not keep colours exactly.
    QCOMPARE(picture->pixmap().size(), QSize(60, 40));
    QCOMPARE(picture->pos(), QPointF(300, 200));
    QVERIFY(picture->flags() & QGraphicsItem::ItemIsMovable);
    const QString name = scene()->pictureDescriptionNames().value(0);
    QVERIFY2(name.contains("/pictureDiscriptionInProduct/"), qPrintable(name));
    // The picture is also filed in the local cache under its uploaded name, so it can be found
    // there without a download.
    QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(name)));

    // The store's key is the name from the folder onwards, without the host in front.
    const QString key = name.mid(name.indexOf(VSetting().getFolderName() + "/pictureDiscriptionInProduct/"));
    // The upload runs in a thread of its own, hence the retry. On failure the message lists the
    // keys that did arrive.
    QTRY_VERIFY2(m_store->hasObject(key), qPrintable(m_store->keys().join(',') + " / " + key));
    QCOMPARE(QImage::fromData(m_store->object(key)).size(), QSize(60, 40));
}

void TestOrderSceneDrawing::storedDescriptionsArePlacedByTheirPositionText()
{
    QFont font("Noto Sans CJK SC", 18);
    // Seven texts make up a description: position as fractions of the picture, HTML, font, colour,
    // picture address, kind and scale. Kind "0" is a text and "1" a picture; the third entry has
    // "2" and must not turn up among the texts.
    m_view->addDescription({"0,0;t", "<b>左上</b>", font.toString(), "red", "", "0", "1"});
    m_view->addDescription({"0.5,0.25;t", "<i>中</i>", font.toString(), "blue", "", "0", "1"});
    m_view->addDescription({"0.5,0.5;t", "x", font.toString(), "blue", "", "2", "1"});
    const QList<QGraphicsItem *> texts = m_view->textDescriptionItems();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(m_view->descriptionPositionText(texts.at(0)), QString("0,0;t"));
    // 0.5 of the width 900 is 450, and 0.25 of the height 720 is 180.
    QCOMPARE(texts.at(1)->pos(), QPointF(450, 180));
    // The text is worked out from the item's place, so it has to come back just as it was stored.
    QCOMPARE(m_view->descriptionPositionText(texts.at(1)), QString("0.5,0.25;t"));
    auto *second = static_cast<AlbumDespItem *>(texts.at(1));
    QCOMPARE(second->defaultTextColor(), QColor("blue"));
    QCOMPARE(second->font().pointSize(), 18);
}

void TestOrderSceneDrawing::damagedPositionTextTakesItsFirstReadablePoint_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QPointF>("at");
    // a pair that is not two numbers is skipped, as every outline reader does
    QTest::newRow("letter for x") << "x,0.7;0.5,0.25;t" << QPointF(450, 180);
    QTest::newRow("empty first pair") << ";0.5,0.25;t" << QPointF(450, 180);
    QTest::newRow("one number") << "0.3;0.5,0.25;t" << QPointF(450, 180);
    // "inf" converts to a double without an error, so a successful conversion is not enough to
    // accept a pair.
    QTest::newRow("not finite") << "inf,0.1;0.5,0.25;t" << QPointF(450, 180);
    // Exponents are proper numbers: 5e-1 is 0.5 and 2.5e-1 is 0.25, so this pair is taken and not
    // skipped.
    QTest::newRow("exponent") << "5e-1,2.5e-1;t" << QPointF(450, 180);
    // With no readable pair the description is still made, at the top left corner.
    QTest::newRow("nothing readable") << "x;t" << QPointF(0, 0);
}

void TestOrderSceneDrawing::damagedPositionTextTakesItsFirstReadablePoint()
{
    QFETCH(QString, position);
    QFETCH(QPointF, at);
    m_view->addDescription({position, "x", QFont().toString(), "red", "", "0", "1"});
    const QList<QGraphicsItem *> texts = m_view->textDescriptionItems();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first()->pos(), at);
}

void TestOrderSceneDrawing::storedPictureWhoseFileIsMissingIsFetched()
{
    const QString name = m_service->url("/pics/stored-note.png");
    // A file cached by an earlier run would spare the fetch, so it is removed first.
    QFile::remove(PhotoManager::cachePathForUrl(name));
    m_service->onPath("/pics/stored-note.png", FakeMakerService::text(VomixTest::encodedPicture(30, 20, Qt::magenta)));
    m_view->addDescription({"0.1,0.1;t", "", "", "", name, "1", "2"});
    QCOMPARE(m_view->pictureDescriptionNames(), QStringList({name}));
    auto *picture = static_cast<QGraphicsPixmapItem *>(m_view->pictureDescriptionItems().first());
    // The item exists at once, empty but already named and scaled; its pixmap is filled when the
    // fetch comes in.
    QVERIFY(picture->pixmap().isNull());
    QCOMPARE(picture->scale(), 2.0);
    QTRY_COMPARE(picture->pixmap().size(), QSize(30, 20));
    // 0.1 has no exact binary form, so the place is compared with a small tolerance.
    QVERIFY(QLineF(picture->pos(), QPointF(90, 72)).length() < 1e-3);
}


void TestOrderSceneDrawing::textDescriptionIsEditedThroughItsMenu()
{
    m_view->setDespEdit(true);
    DialogAnswerer answerer;
    answerer.clickNext("添加文字描述");
    click({300, 200});
    QCOMPARE(scene()->textDescriptions().size(), 1);
    AlbumDespItem *text = scene()->textDescriptions().first();

    QSignalSpy changed(scene(), &OrderScene::sDespItemChanged);
    QString caption;
    QString subject;
    // Runs while the dialog is open, inside the menuAt() call below, so the locals captured by
    // reference are still alive.
    answerer.answerNext([&caption, &subject](QWidget *dialog) {
        // titled for what it edits: the product's description, not an album's
        if (auto *bar = dialog->findChild<TitleBar *>(QStringLiteral("title"))) {
            // The title is HTML; a text document reduces it to the words that are shown.
            QTextDocument shown;
            shown.setHtml(bar->title());
            caption = shown.toPlainText();
        }
        // and the text named above it is the product's, not a material's
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("label_2")))
            subject = label->text();
        dialog->findChild<QTextEdit *>("textEdit")->setPlainText("橱柜说明");
        // Queued, so the dialog is accepted after this function has returned and not while it is
        // still being used here.
        QMetaObject::invokeMethod(dialog, "okBtnClicked", Qt::QueuedConnection);
    });
    const QStringList offered = menuAt(text->sceneBoundingRect().center(), "更改描述");
    QCOMPARE(offered, QStringList({"更改描述", "删除"}));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(caption, QString("产品描述编辑"));
    QCOMPARE(subject, QString("产品描述"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(text->toPlainText(), QString("橱柜说明"));

    // "删除" takes it off the scene
    menuAt(text->sceneBoundingRect().center(), "删除");
    QVERIFY(scene()->textDescriptions().isEmpty());
}

void TestOrderSceneDrawing::ellipseWithControlHeldIsRound_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<QSizeF>("size");
    // the ellipse starts where the first move lands: halfway, at (400, 250)
    QTest::newRow("free") << false << QSizeF(100, 50);
    // From (400, 250) to (500, 300) the free ellipse is 100 x 50. With control held the shorter
    // side counts for both, which gives 50 x 50.
    QTest::newRow("control held") << true << QSizeF(50, 50);
}

void TestOrderSceneDrawing::ellipseWithControlHeldIsRound()
{
    QFETCH(bool, control);
    QFETCH(QSizeF, size);
    m_view->setEditMode(true);
    m_view->setEllipseFlag(true);
    if (control) {
        // The key goes straight to the scene ahead of the drag. The mouse events of drag() carry
        // no modifiers, so the scene has to remember that control is down.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(scene(), &press);
    }
    drag({300, 200}, {500, 300});
    QCOMPARE(scene()->materialItems().size(), 1);
    ProductItem *ellipse = scene()->materialItems().first();
    QVERIFY(ellipse->isEllipse());
    const QRectF box = ellipse->outline().boundingRect();
    QVERIFY2(qAbs(box.width() - size.width()) <= 2 && qAbs(box.height() - size.height()) <= 2,
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
}

void TestOrderSceneDrawing::penClicksMakeACurveThatClosesAtItsStart()
{
    m_view->setEditMode(true);
    m_view->setPenFlag(true);
    const QList<QPointF> corners{{200, 200}, {400, 200}, {400, 400}, {200, 400}};
    for (const QPointF &p : corners)
        click(p);
    QCOMPARE(scene()->curveGroups().size(), 1);
    BezierGroup *group = scene()->curveGroups().first();
    // The first click sets the start and each later one adds a segment: four corners, three
    // segments.
    QCOMPARE(group->items().size(), 3);
    // a drag bends the new segment towards the pointer
    drag({260, 330}, {230, 300});
    BezierItem *bent = group->items().last();
    // The press fixes the end of the new segment, and the point the drag reaches becomes its
    // second control point.
    QCOMPARE(bent->endPoint(), QPointF(260, 330));
    QCOMPARE(bent->controlPoint2(), QPointF(230, 300));
    // a click within reach of the start closes the curve; the next one starts another
    click({205, 205});
    // (205, 205) is about 7 units from the start at (200, 200). After three segments from clicks
    // and one from the drag, this click adds the fifth, which closes the curve.
    QCOMPARE(group->items().size(), 5);
    click({600, 600});
    QCOMPARE(scene()->curveGroups().size(), 2);
    // The new curve has its start but no segment yet.
    QCOMPARE(scene()->curveGroups().last()->items().size(), 0);
    // Beginning another curve must leave the segments of the finished one in the scene.
    for (BezierItem *segment : group->items())
        QCOMPARE(segment->scene(), scene());
}

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included after it.
VOMIX_TEST_MAIN(TestOrderSceneDrawing)
#include "tst_orderscenedrawing.moc"
