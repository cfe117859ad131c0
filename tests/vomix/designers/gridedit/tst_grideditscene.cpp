/*
 * Drives the editing scene with synthetic mouse and key events and checks geometry, selection,
 * mode, tool and undo count after each gesture. Most tests use a 1000 by 600 canvas with snapping
 * off, so pixel positions can be compared exactly. addRectItem places items behind the undo
 * history's back, and a count of 1 therefore means that the gesture alone recorded a step. Item
 * points are kept as fractions of the picture area; pixelOf turns them back into pixels for the
 * comparisons.
 */
#include "testmain.h"

#include "bomlistwidget.h"
#include "bomlogic.h"
#include "drawviewer.h"
#include "griddraw.h"
#include "griddrawgroup.h"
#include "grideditscene.h"
#include "gridstyle.h"
#include "photomanager.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>

namespace {

// Corners of a rectangle given in pixels of a canvas of w x h at (0, 0).
GridDraw *addRectItem(GridEditScene &scene, const QRect &pixels, int typeEx = 1)
{
    // The canvas size is read here, so the scene must have its final size first. A pixel x of 100
    // on a width of 1000 is stored as 0.1.
    const double w = scene.pictureRect().width();
    const double h = scene.pictureRect().height();
    GridDraw *item = createItem(typeEx);
    item->appendCorners(QRectF(pixels.x() / w, pixels.y() / h, pixels.width() / w, pixels.height() / h));
    scene.drawViewer()->add(item);
    return item;
}

// A move with the left button held, delivered at once.
void dragTo(QWidget *widget, const QPoint &pos)
{
    // A move event has no button that caused it, hence NoButton; the held one is given in the
    // button state, which is what tells a drag from a hover.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The reverse of the division in addRectItem, done with the scene's own rounding.
QPoint pixelOf(GridEditScene &scene, const QPointF &f)
{
    return GridDraw::pixel(scene.pictureRect(), f);
}

} // namespace

// Each test builds a fresh scene and reaches a state through events, not by setting modes. Tests
// for modifier keys send the key as an event of its own besides the mouse event.
class TestGridEditScene : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void canvasFitsThePicture_data();
    void canvasFitsThePicture();
    void pressSnapsToTheGrid_data();
    void pressSnapsToTheGrid();
    void polylineGrowsUntilClosed();
    void shiftMakesPolylineStraight_data();
    void shiftMakesPolylineStraight();
    void controlClickAddsAndMovesAll();
    void shiftClickOnlyDeselects();
    void handlePressResizesOneMovesTwo();
    void controlDragLeavesCopiesSelected();
    void bandSelectsEitherWayNeverLockedFrame();
    void oneDragIsOneUndoStep();
    void undoWaitsForTheDrag();
    void escapeRestoresADrag();
    void barsNeedAGroupFrame();
    void surfaceWithoutPicturePaintsAndTakesClicks();
    void toolFallsBackUnlessSticky();
    void droppedPartShowsItsPicture();

private:
    void makeScene(GridEditScene &scene, const QSize &size = QSize(1000, 600));
};

void TestGridEditScene::init()
{
    GridStyle::resetSharedState();
}

void TestGridEditScene::makeScene(GridEditScene &scene, const QSize &size)
{
    // Snapping is off by default; tests about the grid set their own step after this call, which
    // would otherwise overwrite it.
    scene.gridStep = 0;
    scene.resize(size);
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene));
}

// The picture is scaled to fit and centred. 400 by 300 doubles to 800 by 600, leaving 100 on the
// left; 400 by 100 grows 2.5 times to a height of 250, leaving 175 above. The rectangles are given
// by corner points, where QRect counts the far corner as part of the area.
void TestGridEditScene::canvasFitsThePicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("canvas");
    QTest::newRow("fills the height") << QSize(400, 300) << QRect(QPoint(100, 0), QPoint(900, 599));
    QTest::newRow("fills the width") << QSize(400, 100) << QRect(QPoint(0, 175), QPoint(1000, 425));
    QTest::newRow("no picture") << QSize() << QRect(0, 0, 1000, 600);
}

void TestGridEditScene::canvasFitsThePicture()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, canvas);
    GridEditScene scene;
    makeScene(scene);
    // The default QSize of the last row is invalid, so that scene keeps its bare canvas.
    if (picture.isValid()) {
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::red);
        scene.setPicture(image);
    }
    QCOMPARE(scene.pictureRect(), canvas);
    // Fractions count from the corner of the picture, not from that of the widget.
    const QPointF corner = scene.toPictureFraction(canvas.topLeft());
    QCOMPARE(corner, QPointF(0, 0));

    const QImage shot = scene.grab().toImage();
    const QPoint middle = canvas.center();
    QCOMPARE(shot.pixelColor(middle), QColor(picture.isValid() ? Qt::red : Qt::white));
    // Halfway into the left margin the picture's red must not show. Rows whose canvas starts at 0
    // have no such margin.
    if (canvas.left() > 0)
        QVERIFY(shot.pixelColor(canvas.left() / 2, middle.y()) != QColor(Qt::red));
}

// The snapped value is the nearest multiple of the step, less one: 14 goes to 10 and gives 9, 15
// goes to 20 and gives 19, and with step 15, 40 goes to 45 and gives 44.
void TestGridEditScene::pressSnapsToTheGrid_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("snapped");
    QTest::newRow("14 down to 9") << 10 << 14 << 9;
    QTest::newRow("15 up to 19") << 10 << 15 << 19;
    QTest::newRow("no grid") << 0 << 14 << 14;
    QTest::newRow("step 15") << 15 << 40 << 44;
}

void TestGridEditScene::pressSnapsToTheGrid()
{
    QFETCH(int, step);
    QFETCH(int, x);
    QFETCH(int, snapped);
    GridEditScene scene;
    makeScene(scene);
    scene.gridStep = step;
    scene.doDrawRect();
    // a click without a drag: a rectangle whose corners coincide
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(x, 200));
    QCOMPARE(scene.drawViewer()->size(), 1);
    GridDraw *rect = scene.drawViewer()->first();
    QCOMPARE(rect->typeEx(), 1);
    QCOMPARE(rect->points().size(), 4);
    for (const QPointF &p : rect->points())
        QCOMPARE(pixelOf(scene, p).x(), snapped);
    // Finishing the shape returns the scene to idle, drops the tool and selects the new item.
    QCOMPARE(scene.currentMode(), int(GridEditScene::Idle));
    QCOMPARE(scene.currentTool(), 0);
    QCOMPARE(scene.selected().first(), rect);
}

// While the line grows it is held as itemBeingDrawn and is not in the viewer. Only closing it
// moves it there, as a single undo step however many clicks it took.
void TestGridEditScene::polylineGrowsUntilClosed()
{
    GridEditScene scene;
    makeScene(scene);
    scene.gridStep = 10;
    scene.doDrawGridLine();
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(101, 101));
    QVERIFY(scene.itemBeingDrawn());
    // The first click already makes two points: the start and the loose end that follows the
    // mouse.
    QCOMPARE(scene.itemBeingDrawn()->points().size(), 2);
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    QCOMPARE(scene.itemBeingDrawn()->points().size(), 3);
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QCOMPARE(scene.itemBeingDrawn()->points().size(), 4);
    QCOMPARE(scene.drawViewer()->size(), 0);
    // a snapped click near the start reaches it exactly and closes the line
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(97, 103));
    QVERIFY(!scene.itemBeingDrawn());
    QCOMPARE(scene.drawViewer()->size(), 1);
    QCOMPARE(scene.drawViewer()->first()->typeEx(), 5);
    // The three distinct corners remain; the closing click does not add a repeat of the start.
    QCOMPARE(scene.drawViewer()->first()->points().size(), 3);
    QCOMPARE(scene.undoHistory().count(), 1);
}

// The longer side of the offset decides the direction and the other is set to zero. With equal
// sides the line turns vertical: (20, 20) ends at (100, 120).
void TestGridEditScene::shiftMakesPolylineStraight_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QPoint>("end");
    QTest::newRow("30 right 10 down") << QPoint(30, 10) << QPoint(130, 100);
    QTest::newRow("10 right 30 down") << QPoint(10, 30) << QPoint(100, 130);
    QTest::newRow("tie") << QPoint(20, 20) << QPoint(100, 120);
}

void TestGridEditScene::shiftMakesPolylineStraight()
{
    QFETCH(QPoint, offset);
    QFETCH(QPoint, end);
    GridEditScene scene;
    makeScene(scene);
    scene.doDrawGridLine();
    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // Shift goes down after the press, so the line has to follow the key's state during the drag,
    // not the state at the press.
    QTest::keyPress(&scene, Qt::Key_Shift);
    dragTo(&scene, QPoint(100, 100) + offset);
    QVERIFY(scene.itemBeingDrawn());
    QCOMPARE(pixelOf(scene, scene.itemBeingDrawn()->points().last()), end);
    QTest::keyRelease(&scene, Qt::Key_Shift);
    // The same move without Shift puts the end under the mouse again, so the straightening leaves
    // nothing behind.
    dragTo(&scene, QPoint(100, 100) + offset);
    QCOMPARE(pixelOf(scene, scene.itemBeingDrawn()->points().last()), QPoint(100, 100) + offset);
}

void TestGridEditScene::controlClickAddsAndMovesAll()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *a = addRectItem(scene, QRect(100, 100, 100, 100));
    GridDraw *b = addRectItem(scene, QRect(400, 100, 100, 100));
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{a});

    QTest::keyPress(&scene, Qt::Key_Control);
    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(450, 150));
    // Released before the drag starts: with Control still down the drag would leave copies, as
    // controlDragLeavesCopiesSelected shows.
    QTest::keyRelease(&scene, Qt::Key_Control);
    QCOMPARE(scene.selected().size(), 2);
    QCOMPARE(scene.currentMode(), int(GridEditScene::Moving));
    dragTo(&scene, QPoint(470, 180));
    QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(470, 180));
    // Both items travel by the same (20, 30), although the press was on b alone.
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(120, 130));
    QCOMPARE(pixelOf(scene, b->boundingRect().topLeft()), QPoint(420, 130));
    QCOMPARE(scene.drawViewer()->size(), 2);
}

void TestGridEditScene::shiftClickOnlyDeselects()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *a = addRectItem(scene, QRect(100, 100, 100, 100));
    GridDraw *b = addRectItem(scene, QRect(400, 100, 100, 100));
    scene.selected().add(a);
    scene.selected().add(b);
    QTest::keyPress(&scene, Qt::Key_Shift);
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{b});
    // The press takes the item out of the selection and starts no move, so the item stays where it
    // was.
    QCOMPARE(scene.currentMode(), int(GridEditScene::Idle));
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(100, 100));
}

// The same press on a corner handle has two meanings: with one item selected it resizes, with two
// it moves them together.
void TestGridEditScene::handlePressResizesOneMovesTwo()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *a = addRectItem(scene, QRect(100, 100, 100, 100));
    GridDraw *b = addRectItem(scene, QRect(400, 100, 100, 100));
    const QPoint corner = pixelOf(scene, a->points().at(2));
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    // A result of 2 or more stands for a handle; the item is selected by the click above before
    // this is asked.
    QVERIFY(a->hitTest(scene.pictureRect(), corner) >= 2);

    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, corner);
    QCOMPARE(scene.currentMode(), int(GridEditScene::Resizing));
    dragTo(&scene, corner + QPoint(50, 40));
    QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, corner + QPoint(50, 40));
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(100, 100));
    // a corner keeps the proportions: the smaller travel wins
    QCOMPARE(pixelOf(scene, a->boundingRect().bottomRight()), corner + QPoint(40, 40));

    scene.selected().add(b);
    // Read again, because the resize has moved the corner.
    const QPoint moved = pixelOf(scene, a->points().at(2));
    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, moved);
    QCOMPARE(scene.currentMode(), int(GridEditScene::Moving));
    dragTo(&scene, moved + QPoint(10, 0));
    QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, moved + QPoint(10, 0));
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(110, 100));
    QCOMPARE(pixelOf(scene, b->boundingRect().topLeft()), QPoint(410, 100));
}

void TestGridEditScene::controlDragLeavesCopiesSelected()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *a = addRectItem(scene, QRect(100, 100, 100, 100));
    // A non-zero id on the original shows that the copy does not take it over.
    a->setId(42);
    QTest::keyPress(&scene, Qt::Key_Control);
    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    dragTo(&scene, QPoint(153, 154));
    QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(153, 154));
    QTest::keyRelease(&scene, Qt::Key_Control);

    QCOMPARE(scene.drawViewer()->size(), 2);
    GridDraw *copy = scene.drawViewer()->items().at(1);
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{copy});
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(100, 100));
    // The copy travels by the drag's (3, 4) while the original stays. A travel this short is
    // already enough to count as a drag.
    QCOMPARE(pixelOf(scene, copy->boundingRect().topLeft()), QPoint(103, 104));
    QCOMPARE(copy->id(), 0);
    QCOMPARE(scene.undoHistory().count(), 1);

    // no travel: no copy and no step
    QTest::keyPress(&scene, Qt::Key_Control);
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(160, 160));
    QTest::keyRelease(&scene, Qt::Key_Control);
    QCOMPARE(scene.drawViewer()->size(), 2);
    QCOMPARE(scene.undoHistory().count(), 1);
}

void TestGridEditScene::bandSelectsEitherWayNeverLockedFrame()
{
    // The second pass swaps the corners, so the band runs up and left. Its press at (400, 300)
    // then falls inside the locked frame and must still start a band.
    for (bool reversed : {false, true}) {
        GridEditScene scene;
        makeScene(scene);
        auto *frame = static_cast<GridDrawGroup *>(addRectItem(scene, QRect(50, 50, 600, 400), 7));
        frame->setLocked(true);
        GridDraw *a = addRectItem(scene, QRect(100, 100, 50, 50));
        GridDraw *b = addRectItem(scene, QRect(300, 100, 50, 50));
        // Lies outside the band and must stay unselected, which the size check of 2 covers.
        addRectItem(scene, QRect(800, 500, 50, 50));
        QPoint from(20, 20);
        QPoint to(400, 300);
        if (reversed)
            std::swap(from, to);
        // a locked frame is never picked by a click either
        QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, from);
        QCOMPARE(scene.currentMode(), int(GridEditScene::BandSelecting));
        dragTo(&scene, to);
        QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(scene.selected().size(), 2);
        QVERIFY(scene.selected().contains(a));
        QVERIFY(scene.selected().contains(b));
        QVERIFY(!scene.selected().contains(frame));

        // This point is on the left edge of the frame.
        QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(50, 250));
        QVERIFY(!scene.selected().contains(frame));
    }
}

void TestGridEditScene::oneDragIsOneUndoStep()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *a = addRectItem(scene, QRect(100, 100, 100, 100));
    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    // Five moves of 10 pixels each; they must be joined into one step that undo takes back as a
    // whole.
    for (int i = 1; i <= 5; ++i)
        dragTo(&scene, QPoint(150 + 10 * i, 150));
    QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QCOMPARE(scene.undoHistory().count(), 1);
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(150, 100));

    QTest::keyPress(&scene, Qt::Key_Control);
    QTest::keyClick(&scene, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(100, 100));
    QTest::keyClick(&scene, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyRelease(&scene, Qt::Key_Control);
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(150, 100));
}

// Drawing the rectangle with the tool leaves a step that undo could take back. Doing so during the
// drag would remove the very item being moved, so Control+Z must have no effect until the button
// is released.
void TestGridEditScene::undoWaitsForTheDrag()
{
    GridEditScene scene;
    makeScene(scene);
    scene.doDrawRect();
    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    GridDraw *rect = scene.drawViewer()->first();
    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    dragTo(&scene, QPoint(170, 150));
    QTest::keyPress(&scene, Qt::Key_Control);
    QTest::keyClick(&scene, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyRelease(&scene, Qt::Key_Control);
    QCOMPARE(scene.drawViewer()->size(), 1);
    QCOMPARE(scene.drawViewer()->first(), rect);
    QCOMPARE(scene.currentMode(), int(GridEditScene::Moving));
}

// Escape puts the item back to where the drag began and ends the move, although the mouse button
// has not been released.
void TestGridEditScene::escapeRestoresADrag()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *a = addRectItem(scene, QRect(100, 100, 100, 100));
    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    dragTo(&scene, QPoint(190, 150));
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(140, 100));
    QTest::keyClick(&scene, Qt::Key_Escape);
    QCOMPARE(pixelOf(scene, a->boundingRect().topLeft()), QPoint(100, 100));
    QCOMPARE(scene.currentMode(), int(GridEditScene::Idle));
}

void TestGridEditScene::barsNeedAGroupFrame()
{
    GridEditScene scene;
    makeScene(scene);
    // The click finds no frame, so nothing is added and the tool is dropped; it has to be chosen
    // again below.
    scene.doDrawHorGrid();
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QCOMPARE(scene.drawViewer()->size(), 0);
    QCOMPARE(scene.currentTool(), 0);

    GridDraw *frame = addRectItem(scene, QRect(100, 100, 400, 300), 7);
    scene.doDrawHorGrid();
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QCOMPARE(scene.drawViewer()->size(), 2);
    GridDraw *bar = scene.drawViewer()->items().at(1);
    QCOMPARE(bar->typeEx(), 8);
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{bar});
    const QRectF span = bar->boundingRect();
    // The bar was clicked at x 300 but starts at the frame's left edge, so its span comes from the
    // frame and not from the click.
    QCOMPARE(pixelOf(scene, QPointF(span.left(), 0)).x(), pixelOf(scene, frame->boundingRect().topLeft()).x());
    // The refused click left no step, and the frame was added directly, so the one step is the
    // bar.
    QCOMPARE(scene.undoHistory().count(), 1);
}

void TestGridEditScene::surfaceWithoutPicturePaintsAndTakesClicks()
{
    GridEditScene scene;
    makeScene(scene, QSize(300, 200));
    scene.gridStep = 10;
    scene.doDrawRect();
    QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    dragTo(&scene, QPoint(120, 100));
    QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(120, 100));
    QCOMPARE(scene.drawViewer()->size(), 1);
    const QImage shot = scene.grab().toImage();
    // Between the dots the surface is plain white.
    QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::white));
    // a grid dot
    QCOMPARE(shot.pixelColor(9, 9), QColor(Qt::black));
    // The corners snap to (39, 39) and (119, 99), which makes this point the middle of the
    // rectangle.
    QVERIFY(shot.pixelColor(79, 69) != QColor(Qt::white));
}

// Control held while choosing the tool makes it stay after a shape is drawn; without it the tool
// falls back, as pressSnapsToTheGrid shows. The signal reports changes of tool, not shapes drawn.
void TestGridEditScene::toolFallsBackUnlessSticky()
{
    GridEditScene scene;
    makeScene(scene);
    QSignalSpy spy(&scene, &GridEditScene::sGridTypeChanged);
    QTest::keyPress(&scene, Qt::Key_Control);
    scene.doDrawEllipse();
    QTest::keyRelease(&scene, Qt::Key_Control);
    for (int i = 0; i < 2; ++i) {
        // The second ellipse is drawn 200 pixels further right, clear of the first.
        QTest::mousePress(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(100 + 200 * i, 100));
        QTest::mouseRelease(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(150 + 200 * i, 150));
    }
    QCOMPARE(scene.drawViewer()->size(), 2);
    QCOMPARE(scene.currentTool(), 2);
    QCOMPARE(spy.count(), 1);
    // One Escape leaves the sticky tool in place; it takes a second to drop it, which is then
    // reported with a null object.
    QTest::keyClick(&scene, Qt::Key_Escape);
    QCOMPARE(scene.currentTool(), 2);
    QTest::keyClick(&scene, Qt::Key_Escape);
    QCOMPARE(scene.currentTool(), 0);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).value<QObject *>(), nullptr);
}

void TestGridEditScene::droppedPartShowsItsPicture()
{
    // the part as the part list holds it: a thumbnail to drag, a picture
    // to paint
    auto cachePicture = [](const QString &url, const QColor &colour) {
        // Writing the file to the place where the cache expects it lets the picture be found
        // without a download. PNG keeps the colour exact for the pixel checks below.
        const QString file = PhotoManager::cachePathForUrlLatin1(url);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(colour);
        return image.save(file, "PNG");
    };
    // Thumbnail and picture differ in colour, so the pixel painted later tells which of the two
    // was used.
    QVERIFY(cachePicture(QStringLiteral("bom/drop_thumb.png"), QColor(20, 160, 60)));
    QVERIFY(cachePicture(QStringLiteral("bom/drop_file.png"), QColor(200, 40, 160)));
    // Registered before the row and the drop, since both refer to the part by its id 23.
    BomLogic::setPartRecordById(23, QVariantMap{{"id", "23"},
                                                {"name", "花格"},
                                                {"file_url", "bom/drop_file.png"},
                                                {"thumb_url", "bom/drop_thumb.png"}});
    BomListWidget list;
    auto *row = new QListWidgetItem(QStringLiteral("花格"), &list);
    row->setData(Qt::UserRole, BomLogic::partRecordById(23));
    QImage dragged;
    QString html;
    // The text to drop comes from the list itself, so list and scene have to agree on its format.
    QVERIFY(BomListWidget::dragContent(row, &dragged, &html));

    GridEditScene scene;
    makeScene(scene);
    QMimeData mime;
    mime.setHtml(html);
    const QPoint at(400, 300);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // outside a running drag the application hands a drop to no widget:
    // the scene takes it straight
    static_cast<QObject &>(scene).event(&drop);
    QVERIFY(drop.isAccepted());

    QCOMPARE(scene.drawViewer()->size(), 1);
    GridDraw *pane = scene.drawViewer()->first();
    QCOMPARE(pane->typeEx(), 1);
    QCOMPARE(pane->bomId(), 23);
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{pane});
    const QImage shot = scene.grab().toImage();
    QCOMPARE(shot.pixelColor(at), QColor(200, 40, 160));
    // the pane has the dragged picture's size
    QCOMPARE(shot.pixelColor(at + QPoint(dragged.width() / 2 + 5, 0)), QColor(Qt::white));
}

VOMIX_TEST_MAIN(TestGridEditScene)
#include "tst_grideditscene.moc"
