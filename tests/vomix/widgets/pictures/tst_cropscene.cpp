/*
 * Sends synthetic mouse and key events to a crop scene at exact scene positions, then reads back
 * the frame's four corners, the signals and the cut-out image. SceneDriver makes the events and
 * keeps track of the held button, which is what turns a move into a drag. The usual starting point
 * is a frame dragged from (100, 50) to (300, 250), whose corners are FrameCorners. The last two
 * tests paint the items into images instead and judge single pixels. Each test builds its own
 * scene or item, so no state passes from one to the next.
 */
#include "testmain.h"

#include "cropitem.h"
#include "croppixmapitem.h"
#include "cropscene.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {

using Corners = QList<QPointF>;

// Drives the scene the way a view would, at exact scene positions.
class SceneDriver
{
public:
    // The scene is borrowed, so it has to outlive the driver. The tests declare it first, which
    // destroys it last.
    explicit SceneDriver(CropScene *scene)
        : m_scene(scene)
    {
        // A scene takes input only while a view of it is active.
        QEvent activate(QEvent::WindowActivate);
        // sendEvent() delivers at once, so the scene is active before the first press can follow.
        QApplication::sendEvent(m_scene, &activate);
    }

    void press(const QPointF &pos) { mouse(QEvent::GraphicsSceneMousePress, pos, Qt::LeftButton); }
    // Between press and release this is a drag; at other times m_held is NoButton and the same
    // call is a hover.
    void move(const QPointF &pos) { mouse(QEvent::GraphicsSceneMouseMove, pos, m_held); }
    void release(const QPointF &pos) { mouse(QEvent::GraphicsSceneMouseRelease, pos, Qt::LeftButton); }

    // Press, move through `to`, release: the way a frame is drawn.
    void drag(const QPointF &from, const QPointF &to)
    {
        press(from);
        // The press alone draws no frame, so a first move at the starting point brings it into
        // being before the pointer travels.
        move(from);
        move(to);
        release(to);
    }

    // Key events go straight to the scene and need no focus. The mouse events here carry no
    // modifiers, so the scene can learn of Shift through this path alone.
    void key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(m_scene, &event);
    }
    void tap(int key)
    {
        // `this->` is needed because the parameter `key` hides the method of the same name.
        this->key(QEvent::KeyPress, key);
        this->key(QEvent::KeyRelease, key);
    }

private:
    // Builds and delivers one event. m_held changes before a press is built and after a release is
    // sent, so the press already counts the left button as held.
    void mouse(QEvent::Type type, const QPointF &pos, Qt::MouseButton button)
    {
        if (type == QEvent::GraphicsSceneMousePress)
            m_held = Qt::LeftButton;
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(pos);
        event.setPos(pos);
        // Qt names the button that caused an event in button() and those still down in buttons().
        // A move is caused by none, and after a release none is down: a press gives Left/Left, a
        // dragging move None/Left, a release Left/None.
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(m_held));
        QApplication::sendEvent(m_scene, &event);
        if (type == QEvent::GraphicsSceneMouseRelease)
            m_held = Qt::NoButton;
    }

    CropScene *m_scene;
    // Left from a press to the end of its release; moves read it.
    Qt::MouseButton m_held = Qt::NoButton;
};

// Compares in order, so the same four points starting from another corner do not match. The
// tolerance is absolute, for coordinates reached by adding offsets.
bool sameCorners(const Corners &a, const Corners &b)
{
    // Checked first, since the loop below indexes both lists by the length of `a`.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (qAbs(a.at(i).x() - b.at(i).x()) > 1e-9 || qAbs(a.at(i).y() - b.at(i).y()) > 1e-9)
            return false;
    return true;
}

// Text for a failure message. arg() prints six significant digits, so a difference of 1e-8 can
// fail sameCorners() and still not show here.
QByteArray describe(const Corners &corners)
{
    QStringList parts;
    for (const QPointF &p : corners)
        parts << QString("(%1, %2)").arg(p.x()).arg(p.y());
    return parts.join(' ').toUtf8();
}

// 400 x 300, four quadrants: red, green / blue, yellow.
QImage quadrants()
{
    // The colours meet at x = 200 and y = 150, and the tests choose their sample points to either
    // side of these seams.
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 200, 150, Qt::red);
    painter.fillRect(200, 0, 200, 150, Qt::green);
    painter.fillRect(0, 150, 200, 150, Qt::blue);
    painter.fillRect(200, 150, 200, 150, Qt::yellow);
    return image;
}

// Clockwise from the top left, the order a drag down and to the right gives: corner 0 is where it
// began and corner 2, opposite, is where it ended.
const Corners FrameCorners = {QPointF(100, 50), QPointF(300, 50), QPointF(300, 250), QPointF(100, 250)};

} // namespace

// Lets these types travel in a QVariant, as test columns and recorded signal arguments do. The
// macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Corners)
Q_DECLARE_METATYPE(QPainterPath)

class TestCropScene : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. QSignalSpy can record the path argument of sChangePath only if
    // its type is registered.
    void initTestCase() { qRegisterMetaType<QPainterPath>(); }
    void dragDrawsFrame();
    void dragUpAndLeft();
    void hoverDrawsNothing();
    void pressFindsCorner_data();
    void pressFindsCorner();
    void cornerRules_data();
    void cornerRules();
    void movingTheFrame();
    void arrowKeysNudgeOnlyWhileDragging();
    void returnAsksToSave();
    void newSourceDropsFrame();
    void cutOutOfRectangle();
    void cutOutRectifiesQuadrilateral();
    void cutOutExtentTruncatesLaterCorners();
    void cutOutBeyondPhotoIsTransparent();
    void cutOutWithoutFrame();
    void frameDrawing();
    void photoDarkensOutsideAndWhitesCuts();
};

// Follows one drag step by step, to fix when the frame appears, which corner the pointer holds and
// how often the signals fire.
void TestCropScene::dragDrawsFrame()
{
    CropScene scene;
    scene.setSourceImage(quadrants());
    SceneDriver driver(&scene);
    QSignalSpy newItem(&scene, &CropScene::sNewItem);
    QSignalSpy changed(&scene, &CropScene::sChangePath);

    // a press with no frame does nothing; the first move draws it
    driver.press(QPointF(100, 50));
    QVERIFY(!scene.cropItem());
    driver.move(QPointF(100, 50));
    QVERIFY(scene.cropItem());
    QCOMPARE(newItem.count(), 1);
    // While a frame is drawn the pointer holds corner 2, the one opposite the starting point.
    QCOMPARE(scene.cropItem()->grabbedCorner(), 2);
    QVERIFY(scene.isDraggingCorner());

    driver.move(QPointF(300, 250));
    driver.release(QPointF(300, 250));
    QVERIFY(!scene.isDraggingCorner());
    QVERIFY2(sameCorners(scene.cropItem()->corners(), FrameCorners), describe(scene.cropItem()->corners()));
    QCOMPARE(newItem.count(), 1);
    // Two moves with the button held, two path changes; the signal's last argument must be the
    // path the item has now.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().value<QPainterPath>(), scene.cropItem()->path());
    QCOMPARE(scene.cropItem()->path().boundingRect(), QRectF(100, 50, 200, 200));

    // one frame at a time: a drag outside it draws no second one
    driver.drag(QPointF(350, 280), QPointF(390, 290));
    // items() counts child items too, so the frame, its corner dots included, is a single item.
    QCOMPARE(scene.items().size(), 1);
    QCOMPARE(newItem.count(), 1);
}

// Corner numbers follow the drawing, not the screen. Corner 0 stays at the start (300, 250),
// corner 2 goes with the pointer to (100, 50), and corner 1 takes corner 2's x and corner 0's y:
// (100, 250).
void TestCropScene::dragUpAndLeft()
{
    CropScene scene;
    SceneDriver driver(&scene);
    driver.drag(QPointF(300, 250), QPointF(100, 50));
    const Corners corners = scene.cropItem()->corners();
    QVERIFY2(sameCorners(corners, {QPointF(300, 250), QPointF(100, 250), QPointF(100, 50), QPointF(300, 50)}),
             describe(corners));
    // the item covers its frame whichever way it was drawn
    QVERIFY(scene.cropItem()->boundingRect().contains(QRectF(100, 50, 200, 200)));
}

void TestCropScene::hoverDrawsNothing()
{
    CropScene scene;
    SceneDriver driver(&scene);
    // No press came before, so these moves report no button held.
    driver.move(QPointF(10, 10));
    driver.move(QPointF(50, 50));
    QVERIFY(!scene.cropItem());
}

void TestCropScene::pressFindsCorner_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<QPointF>("offset");
    // Corner is -1 where none is hit. With `moving` true such a press takes hold of the whole
    // frame; with false it takes hold of nothing.
    QTest::addColumn<int>("corner");
    QTest::addColumn<bool>("moving");

    // radius trunc(15 / scale), strict on both axes; offsets from corner 0
    QTest::newRow("on the corner") << 1.0f << QPointF(0, 0) << 0 << false;
    QTest::newRow("14 right") << 1.0f << QPointF(14, 0) << 0 << false;
    QTest::newRow("14.9 right, truncated") << 1.0f << QPointF(14.9, 14.9) << 0 << false;
    QTest::newRow("15 right: inside, moves") << 1.0f << QPointF(15, 0) << -1 << true;
    QTest::newRow("15 down: inside, moves") << 1.0f << QPointF(0, 15) << -1 << true;
    // Corners are looked for before the inside of the frame matters: (86, 36) lies outside it and
    // still grabs corner 0.
    QTest::newRow("14 up-left, outside the frame") << 1.0f << QPointF(-14, -14) << 0 << false;
    // Neither within reach of a corner nor inside the frame, so the press is ignored.
    QTest::newRow("15 left: nothing") << 1.0f << QPointF(-15, 0) << -1 << false;
    QTest::newRow("zoom 4, 2.9 right") << 4.0f << QPointF(2.9, 0) << 0 << false;
    // 15 / 4 is 3.75, cut to 3. An offset of 3 would be a hit with the uncut radius, so this row
    // proves the truncation.
    QTest::newRow("zoom 4, 3 right: moves") << 4.0f << QPointF(3, 0) << -1 << true;
    // 15 / 0.5 is 30: zooming out widens the reach in scene units, which keeps it at 15 pixels on
    // the screen.
    QTest::newRow("zoom 0.5, 29 diagonal") << 0.5f << QPointF(29, 29) << 0 << false;
    QTest::newRow("zoom 0.5, 30 right") << 0.5f << QPointF(30, 0) << -1 << true;
    QTest::newRow("middle") << 1.0f << QPointF(100, 100) << -1 << true;
}

void TestCropScene::pressFindsCorner()
{
    QFETCH(float, scale);
    QFETCH(QPointF, offset);
    QFETCH(int, corner);
    QFETCH(bool, moving);

    CropScene scene;
    SceneDriver driver(&scene);
    driver.drag(QPointF(100, 50), QPointF(300, 250));
    // Set once the frame is drawn; the scene has to hand the scale on to the item it already has.
    scene.setViewScale(scale);
    QCOMPARE(scene.cropItem()->viewScale(), scale);

    driver.press(QPointF(100, 50) + offset);
    QCOMPARE(scene.isDraggingCorner(), corner >= 0);
    QCOMPARE(scene.isMovingFrame(), moving);
    if (corner >= 0 || moving)
        QCOMPARE(scene.cropItem()->grabbedCorner(), corner);
    else
        QCOMPARE(scene.cropItem()->grabbedCorner(), 2); // untouched since the drawing
    // Released without a move, which must end either kind of drag.
    driver.release(QPointF(100, 50) + offset);
    QVERIFY(!scene.isDraggingCorner());
    QVERIFY(!scene.isMovingFrame());
}

void TestCropScene::cornerRules_data()
{
    QTest::addColumn<int>("corner");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<Corners>("expected");

    const QPointF d(-20, 10); // every drag moves its corner by this much
    // Without Shift the two neighbours go along: corner 0 moves by (-20, 10), corner 3 shares the
    // -20 in x, corner 1 the +10 in y, and the opposite corner 2 stays.
    QTest::newRow("top-left") << 0 << false
                              << Corners({QPointF(80, 60), QPointF(300, 60), QPointF(300, 250), QPointF(80, 250)});
    QTest::newRow("top-right") << 1 << false
                               << Corners({QPointF(100, 60), QPointF(280, 60), QPointF(280, 250), QPointF(100, 250)});
    QTest::newRow("bottom-right") << 2 << false
                                  << Corners({QPointF(100, 50), QPointF(280, 50), QPointF(280, 260), QPointF(100, 260)});
    QTest::newRow("bottom-left") << 3 << false
                                 << Corners({QPointF(80, 50), QPointF(300, 50), QPointF(300, 260), QPointF(80, 260)});
    // With Shift the corner moves alone. For k = 2 that gives (280, 260) and leaves the other
    // three where they were, so the frame is no longer a rectangle.
    for (int k = 0; k < 4; ++k) {
        Corners free = FrameCorners;
        free[k] += d;
        QTest::newRow(qPrintable(QString("corner %1 with Shift").arg(k))) << k << true << free;
    }
}

void TestCropScene::cornerRules()
{
    QFETCH(int, corner);
    QFETCH(bool, shift);
    QFETCH(Corners, expected);

    CropScene scene;
    SceneDriver driver(&scene);
    driver.drag(QPointF(100, 50), QPointF(300, 250));

    if (shift)
        driver.key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // The offset shows which rule is at work. Corner 0 is pressed at (103, 48) and dragged to (80,
    // 60); adding the travel of (-23, 12) would give (77, 62), while the expected corner is (80,
    // 60).
    const QPointF start = FrameCorners.at(corner) + QPointF(3, -2); // a press near the corner
    driver.press(start);
    QCOMPARE(scene.cropItem()->grabbedCorner(), corner);
    // the corner goes where the pointer is, not by the pointer's travel
    driver.move(FrameCorners.at(corner) + QPointF(-20, 10));
    driver.release(FrameCorners.at(corner) + QPointF(-20, 10));
    QVERIFY2(sameCorners(scene.cropItem()->corners(), expected), describe(scene.cropItem()->corners()));

    // releasing any key ends Shift: the next drag keeps the edges straight
    if (shift) {
        driver.key(QEvent::KeyRelease, Qt::Key_A);
        const Corners before = scene.cropItem()->corners();
        driver.press(before.at(corner));
        driver.move(before.at(corner) + QPointF(0, 5));
        driver.release(before.at(corner) + QPointF(0, 5));
        const Corners after = scene.cropItem()->corners();
        // Pairs 0 with 1 and 2 with 3: corner 1 gives 0, corner 2 gives 3.
        const int sameRow = corner < 2 ? 1 - corner : 5 - corner; // neighbour on the horizontal edge
        // The neighbour moves by the same step and does not jump level with the corner. For corner
        // 0 at (80, 60) dragged to y = 65, corner 1 goes from 50 to 55, so a slant made with Shift
        // is kept.
        QCOMPARE(after.at(sameRow).y(), before.at(sameRow).y() + 5);
    }
}

void TestCropScene::movingTheFrame()
{
    CropScene scene;
    SceneDriver driver(&scene);
    driver.drag(QPointF(100, 50), QPointF(300, 250));
    // Attached after the drawing, whose own path changes would otherwise be counted below.
    QSignalSpy changed(&scene, &CropScene::sChangePath);

    // The centre is 100 from the corners on both axes, far outside their reach, so the press takes
    // the whole frame.
    driver.press(QPointF(200, 150));
    QVERIFY(scene.isMovingFrame());
    QCOMPARE(scene.cropItem()->grabbedCorner(), -1);
    driver.move(QPointF(210, 160));
    driver.move(QPointF(230, 155));
    driver.release(QPointF(230, 155));

    // The steps (10, 10) and (20, -5) add up to (30, 5), which all four corners must have
    // travelled.
    Corners moved = FrameCorners;
    for (QPointF &p : moved)
        p += QPointF(30, 5);
    QVERIFY2(sameCorners(scene.cropItem()->corners(), moved), describe(scene.cropItem()->corners()));
    QCOMPARE(changed.count(), 2);
}

void TestCropScene::arrowKeysNudgeOnlyWhileDragging()
{
    CropScene scene;
    SceneDriver driver(&scene);
    driver.drag(QPointF(100, 50), QPointF(300, 250));

    // no button held: nothing moves
    for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
        driver.tap(key);
    QVERIFY(sameCorners(scene.cropItem()->corners(), FrameCorners));

    // dragging corner 2: it alone moves a pixel per key, as with Shift
    driver.press(QPointF(300, 250));
    driver.tap(Qt::Key_Right);
    driver.tap(Qt::Key_Right);
    driver.tap(Qt::Key_Down);
    driver.tap(Qt::Key_Left);
    driver.tap(Qt::Key_Up);
    driver.tap(Qt::Key_Up);
    // The release comes at the old pointer position and must not pull the corner back there: the
    // keys' net step of (1, -1) stays, giving (301, 249).
    driver.release(QPointF(300, 250));
    Corners expected = FrameCorners;
    expected[2] = QPointF(301, 249);
    QVERIFY2(sameCorners(scene.cropItem()->corners(), expected), describe(scene.cropItem()->corners()));

    // moving the frame: all corners move, and so does the press position,
    // so the pointer's next move adds only its own travel
    driver.press(QPointF(200, 150));
    driver.tap(Qt::Key_Left);
    driver.tap(Qt::Key_Down);
    // If the keys left the press position alone, the pointer would add (5, 0) to their (-1, 1) and
    // the frame would end at (4, 1) instead of (5, 0).
    driver.move(QPointF(205, 150));
    driver.release(QPointF(205, 150));
    // (-1, +1) by the keys, then (205, 150) - (199, 151) by the pointer
    for (QPointF &p : expected)
        p += QPointF(5, 0);
    QVERIFY2(sameCorners(scene.cropItem()->corners(), expected), describe(scene.cropItem()->corners()));
}

void TestCropScene::returnAsksToSave()
{
    CropScene scene;
    SceneDriver driver(&scene);
    QSignalSpy save(&scene, &CropScene::sSave);
    driver.tap(Qt::Key_Return);
    QCOMPARE(save.count(), 0); // no frame yet

    driver.drag(QPointF(10, 10), QPointF(50, 50));
    // Press and release are sent apart here to pin the signal to the release; tap() would hide
    // which of the two raised it.
    driver.key(QEvent::KeyPress, Qt::Key_Return);
    QCOMPARE(save.count(), 0); // on the release
    driver.key(QEvent::KeyRelease, Qt::Key_Return);
    QCOMPARE(save.count(), 1);
    driver.tap(Qt::Key_Enter);
    QCOMPARE(save.count(), 2);
    driver.tap(Qt::Key_Space);
    QCOMPARE(save.count(), 2);
}

void TestCropScene::newSourceDropsFrame()
{
    CropScene scene;
    SceneDriver driver(&scene);
    driver.drag(QPointF(10, 10), QPointF(50, 50));
    // QPointer turns null when its object is destroyed. No event loop runs before the check, so
    // the old item has to be deleted within setSourceImage(), not later.
    QPointer<CropItem> item = scene.cropItem();
    scene.setSourceImage(quadrants());
    QVERIFY(!scene.cropItem());
    QVERIFY(scene.items().isEmpty());
    QVERIFY(!item); // not left behind either
    // The photo went in as RGB32. The alpha channel is what lets a cut-out be transparent beyond
    // the photo's edge.
    QCOMPARE(scene.sourceImage().format(), QImage::Format_ARGB32);

    // and a new one can be drawn
    driver.drag(QPointF(20, 20), QPointF(60, 60));
    QVERIFY(scene.cropItem());
}

void TestCropScene::cutOutOfRectangle()
{
    CropScene scene;
    scene.setSourceImage(quadrants());
    SceneDriver driver(&scene);
    driver.drag(QPointF(100, 50), QPointF(300, 250));

    const QImage cut = scene.cutOut();
    // Cut-out pixel (x, y) shows photo point (100 + x, 50 + y), which puts both colour seams at
    // 100.
    QCOMPARE(cut.size(), QSize(200, 200));
    QCOMPARE(cut.format(), QImage::Format_ARGB32);
    QCOMPARE(cut.pixel(10, 10), QColor(Qt::red).rgba());
    QCOMPARE(cut.pixel(190, 10), QColor(Qt::green).rgba());
    QCOMPARE(cut.pixel(10, 190), QColor(Qt::blue).rgba());
    QCOMPARE(cut.pixel(190, 190), QColor(Qt::yellow).rgba());
    // These two rows lie 5 above and 5 below the seam: photo points (150, 145) and (150, 155).
    QCOMPARE(cut.pixel(50, 95), QColor(Qt::red).rgba());
    QCOMPARE(cut.pixel(50, 105), QColor(Qt::blue).rgba());
}

void TestCropScene::cutOutRectifiesQuadrilateral()
{
    // A red trapezoid on white, as a door photographed from below.
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::white);
    const Corners door = {QPointF(120, 40), QPointF(280, 40), QPointF(340, 260), QPointF(60, 260)};
    {
        QPainter painter(&photo);
        // An outline would make the door wider than the corners say.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawPolygon(QPolygonF(QVector<QPointF>(door.begin(), door.end())));
    }
    CropScene scene;
    scene.setSourceImage(photo);
    SceneDriver driver(&scene);
    // This rectangle already has the door's two top corners, so just the bottom two need moving.
    driver.drag(QPointF(120, 40), QPointF(280, 260));
    // with Shift, the bottom corners go out to the door's
    driver.key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // Shift still holds for both drags, because no key is released between them.
    driver.press(QPointF(280, 260));
    driver.move(door.at(2));
    driver.release(door.at(2));
    driver.press(QPointF(120, 260));
    driver.move(door.at(3));
    driver.release(door.at(3));
    QVERIFY2(sameCorners(scene.cropItem()->corners(), door), describe(scene.cropItem()->corners()));

    const QImage cut = scene.cutOut();
    // x runs from 60 to 340 and y from 40 to 260. A plain crop of that box would show white at its
    // top corners: (3, 3) would be photo point (63, 43), left of the door. Red there proves the
    // trapezoid was stretched to fill the image.
    QCOMPARE(cut.size(), QSize(280, 220)); // the extent of the corners
    // all door, edge to edge
    for (const QPoint &p : {QPoint(3, 3), QPoint(276, 3), QPoint(3, 216), QPoint(276, 216), QPoint(140, 110)}) {
        const QColor c = cut.pixelColor(p);
        QVERIFY2(c.red() > 200 && c.green() < 60 && c.blue() < 60, qPrintable(QString("%1,%2 %3").arg(p.x()).arg(p.y()).arg(c.name())));
    }
}

void TestCropScene::cutOutExtentTruncatesLaterCorners()
{
    CropScene scene;
    scene.setSourceImage(quadrants());
    SceneDriver driver(&scene);
    driver.drag(QPointF(10.7, 20.2), QPointF(110.9, 70.8));
    // Corner 3 starts at x = 10.7, which truncates to 10 and would hide corner 0's untruncated
    // 10.7. Moved to 11.5 it counts as 11, so corner 0 sets the minimum.
    driver.key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    driver.press(QPointF(10.7, 70.8));
    driver.move(QPointF(11.5, 70.8));
    driver.release(QPointF(11.5, 70.8));
    // x from 10.7 (corner 0 as it is) to 110 (110.9 truncated): 99.3;
    // y from 20 (corner 1's 20.2 truncated) to 70: 50
    QCOMPARE(scene.cutOut().size(), QSize(99, 50));
}

void TestCropScene::cutOutBeyondPhotoIsTransparent()
{
    CropScene scene;
    scene.setSourceImage(quadrants());
    SceneDriver driver(&scene);
    // The photo ends at (400, 300), in the middle of this frame. Cut-out pixel (50, 50) is photo
    // point (350, 250), and (150, 150) is (450, 350), beyond it.
    driver.drag(QPointF(300, 200), QPointF(500, 400));
    const QImage cut = scene.cutOut();
    QCOMPARE(cut.size(), QSize(200, 200));
    QCOMPARE(cut.pixel(50, 50), QColor(Qt::yellow).rgba());
    QCOMPARE(cut.pixel(150, 150), qRgba(0, 0, 0, 0));
}

void TestCropScene::cutOutWithoutFrame()
{
    CropScene scene;
    scene.setSourceImage(quadrants());
    QVERIFY(scene.cutOut().isNull());
    SceneDriver driver(&scene);
    // A press and a move without travel: the frame exists, with its four corners on one point.
    driver.press(QPointF(5, 5));
    driver.move(QPointF(5, 5));
    driver.release(QPointF(5, 5));
    QVERIFY(scene.cropItem());
    QVERIFY(scene.cutOut().isNull()); // a frame of no size
}

void TestCropScene::frameDrawing()
{
    // Source and target rectangles are equal, so image pixels are scene positions. The view scale
    // does not enlarge the picture; it changes just how large the item draws its dots.
    auto render = [](float scale, int grabbed) {
        CropScene scene;
        scene.setSceneRect(0, 0, 200, 200);
        SceneDriver driver(&scene);
        driver.drag(QPointF(50, 50), QPointF(150, 150));
        scene.setViewScale(scale);
        scene.cropItem()->setGrabbedCorner(grabbed);
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200));
        return image;
    };
    // Counts pixels with little red. White ground and the red edge both have much of it, so
    // neither adds to the width.
    auto dotWidth = [](const QImage &image, int y, int fromX, int toX) {
        int width = 0;
        for (int x = fromX; x < toX; ++x)
            if (image.pixelColor(x, y).red() < 200)
                ++width;
        return width;
    };

    // The dot at corner 0 reaches about 15 to the left of x = 50, and the scan from 20 up to 49
    // measures that half.
    const QImage one = render(1.0f, 2);
    // corner dots 30 wide, the grabbed one blue, the others green
    QVERIFY(qAbs(dotWidth(one, 50, 20, 49) - 15) <= 1);
    // Both samples lie 10 outside the frame on the diagonal, within a radius of 15 and clear of
    // the edge line: corner 0 is not grabbed, corner 2 is.
    QColor dot = one.pixelColor(40, 40);
    QVERIFY(dot.green() > dot.blue());
    dot = one.pixelColor(160, 160);
    QVERIFY(dot.blue() > dot.green());
    // the dashed red edge, 3 wide, somewhere along the top
    int reds = 0;
    // The dots end near 65 and start again near 135, so this stretch holds just the edge.
    for (int x = 70; x < 130; ++x)
        if (one.pixelColor(x, 50).red() > 200 && one.pixelColor(x, 50).green() < 100)
            ++reds;
    // A solid line would give all 60 pixels. The upper bound proves there are gaps, the lower one
    // that a line is there.
    QVERIFY(reds > 10 && reds < 55);

    // zoom 4: dots trunc(30/4) = 7 wide
    const QImage four = render(4.0f, -1);
    // Half of 7 is 3.5, hence 4 give or take one.
    QVERIFY2(qAbs(dotWidth(four, 50, 40, 50) - 4) <= 1, QByteArray::number(dotWidth(four, 50, 40, 50)));
    // This point is 6 from the corner on both axes: under a dot 30 wide, clear of one 7 wide.
    QCOMPARE(four.pixelColor(44, 44), QColor(Qt::white));
}

void TestCropScene::photoDarkensOutsideAndWhitesCuts()
{
    QPixmap photo(200, 200);
    photo.fill(Qt::blue);
    CropPixmapItem item;
    item.setPicture(photo);
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 200, 200));
    QCOMPARE(item.picture().size(), QSize(200, 200));

    auto render = [&item] {
        QImage image(200, 200, QImage::Format_ARGB32);
        // Black, so that a spot the item leaves unpainted cannot pass for the blue photo.
        image.fill(Qt::black);
        QPainter painter(&image);
        // Called without option or widget, so the item has to draw from the painter and its own
        // state.
        item.paint(&painter, nullptr, nullptr);
        return image;
    };
    QPainterPath frame;
    frame.addRect(50, 50, 100, 100);

    QCOMPARE(render().pixel(10, 10), QColor(Qt::blue).rgb());
    item.changePath(frame);
    QVERIFY(item.hasCurrentPath());
    QImage shot = render();
    QCOMPARE(shot.pixel(100, 100), QColor(Qt::blue).rgb());
    QVERIFY(shot.pixelColor(10, 10).blue() < 150); // darkened

    // Moves the current path to the kept ones: the darkening ends and the area turns white.
    item.keepCutPath();
    QVERIFY(!item.hasCurrentPath());
    QCOMPARE(item.cutPaths().size(), 1);
    shot = render();
    QCOMPARE(shot.pixel(100, 100), qRgb(255, 255, 255));
    QCOMPARE(shot.pixel(10, 10), QColor(Qt::blue).rgb());

    QPainterPath second;
    second.addRect(0, 0, 20, 20);
    item.changePath(second);
    // Drops just the path in progress. The kept cut stays in the list, and (10, 10), inside the
    // dropped path, is plain photo again.
    item.clearCutPath();
    QCOMPARE(item.cutPaths().size(), 1);
    QCOMPARE(render().pixel(10, 10), QColor(Qt::blue).rgb());

    // Kept cuts belong to one photo, so setting a picture, even the same one, empties the list.
    item.setPicture(photo);
    QVERIFY(item.cutPaths().isEmpty());
    QCOMPARE(render().pixel(100, 100), QColor(Qt::blue).rgb());
}

VOMIX_TEST_MAIN(TestCropScene)
#include "tst_cropscene.moc"
