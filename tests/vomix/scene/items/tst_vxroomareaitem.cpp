/*
 * Exercises room areas at two levels. The static render functions are fed a filled-in argument
 * struct and judged pixel by pixel, while live items sit on a room pixmap inside a graphics scene
 * and are judged by position, signals and final pixmap. A texture with four coloured quarters
 * makes a mirror, a wrong offset or a wrong stacking order show up as a wrong colour. Outlines
 * given to live items are fractions of the room picture, so the expected positions are those
 * fractions times its width and height. Item tests attach their signal spy before starting a
 * render and then wait on it, because the result arrives through the event loop.
 */
#include "testmain.h"

#include "vxroomareaitem.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QSignalSpy>

using Arg = VXRoomAreaItem::RoomAreaRenderArg;
using Points = QList<QPointF>;

// Door leaves laid into a room area: the sliding patterns with their
// shade strips, the grid, the set's mirrors, masks with holes; and the
// item that places itself, renders on the pool and reports clicks.
class TestVXRoomAreaItem : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the
    // slot of the same name without that ending.
    void slidingPairOverlapsWithTheRightLeafOnTop_data();
    void slidingPairOverlapsWithTheRightLeafOnTop();
    void sixLeavesAcrossUseTheGrid();
    void gridMirrorsOddRowsByStyle_data();
    void gridMirrorsOddRowsByStyle();
    void setMirrorsTheWholeDoorSet_data();
    void setMirrorsTheWholeDoorSet();
    void noLeafCountDrawsOneLeaf();
    void maskHasATransparentHole();
    void outlineIsParsedLeniently_data();
    void outlineIsParsedLeniently();
    void sixPointsAreSortedSevenAreNot();
    void itemPlacesItselfAndRenders_data();
    void itemPlacesItselfAndRenders();
    void shortBoundingCountsAsNone();
    void secondRenderWinsAndFinishesOnce();
    void onlyALeftPressReportsTheProduct();
    void selectedAreaShowsARedOutline();

private:
    // The helpers are static because they keep no state; each test builds its own argument struct
    // or scene, so the tests do not depend on their order.
    static QImage quadrants(int w, int h);
    static Points rect(double x, double y, double w, double h);
    // Forces alpha to 255 so that comparisons with qRgb() look at colour alone. A transparent
    // pixel would pass unnoticed here, which is why the mask test reads pixel() and qAlpha()
    // directly.
    static QRgb at(const QImage &image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }
};

// Red top-left, blue top-right, green bottom-left, yellow bottom-right.
QImage TestVXRoomAreaItem::quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Halves use integer division, so an odd size gives the extra column or row to the
            // right or bottom: width 5 splits into 2 and 3.
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            image.setPixel(x, y, !bottom ? (right ? qRgb(0, 0, 255) : qRgb(255, 0, 0))
                                         : (right ? qRgb(255, 255, 0) : qRgb(0, 255, 0)));
        }
    }
    return image;
}

Points TestVXRoomAreaItem::rect(double x, double y, double w, double h)
{
    // Corners run clockwise on screen from the top left, and the first is not repeated at the end;
    // callers get four points, not a closed ring.
    return {QPointF(x, y), QPointF(x + w, y), QPointF(x + w, y + h), QPointF(x, y + h)};
}

void TestVXRoomAreaItem::slidingPairOverlapsWithTheRightLeafOnTop_data()
{
    QTest::addColumn<int>("hsType");
    QTest::addColumn<QRgb>("farRight");
    // The right leaf is an odd leaf away from the edge: its style mirrors it.
    QTest::newRow("no mirror") << 1 << qRgb(0, 0, 255);
    // The mirrored leaf swaps its halves, so its outer right part shows red, which is the left
    // half of the texture.
    QTest::newRow("mirrored") << 0 << qRgb(255, 0, 0);
}

void TestVXRoomAreaItem::slidingPairOverlapsWithTheRightLeafOnTop()
{
    QFETCH(int, hsType);
    QFETCH(QRgb, farRight);

    // A leaf is 100 x 200; two with "12,1" overlap by 10: 190 wide. The
    // area is as wide, so the warp leaves the canvas as it is.
    Arg arg;
    arg.texture = quadrants(100, 200);
    // The area is exactly as large as the joined leaves, so a canvas position can be read straight
    // as a leaf position: the left leaf spans 0 to 100 and the right one 90 to 190.
    arg.selectArea = rect(0, 0, 190, 200);
    arg.doorCount = 2;
    arg.doorVCount = 1;
    arg.overlap = 0;
    arg.doorHsType = hsType;
    // Calls the render directly on the test thread; no item, scene or event loop takes part.
    const QImage doors = VXRoomAreaItem::normalRender(arg);
    QCOMPARE(doors.size(), QSize(190, 200));

    QCOMPARE(at(doors, 30, 50), qRgb(255, 0, 0));  // left leaf, left half
    QCOMPARE(at(doors, 70, 50), qRgb(0, 0, 255));  // left leaf, right half
    const QRgb seam = at(doors, 89, 50);          // shade strip 85..90 over the left leaf
    // The leaf is pure blue at this spot, so blue has to fall from 255 to below 120 before the
    // strip counts as dark. Limits are used rather than an exact colour because the strip is
    // blended over the leaf.
    QVERIFY2(qRed(seam) < 90 && qGreen(seam) < 90 && qBlue(seam) < 120, qPrintable(QString::number(seam, 16)));
    // One pixel left of the strip the leaf must be untouched, which pins the start of the shade at
    // 85.
    const QRgb fading = at(doors, 84, 50);         // left of the strip: the leaf itself
    QCOMPARE(fading, qRgb(0, 0, 255));
    QCOMPARE(at(doors, 180, 50), farRight);
    // Only the unmirrored case can tell the leaves apart here. At x = 95 the left leaf is blue and
    // the right leaf begins red; a mirrored right leaf would begin blue too, and the check would
    // prove nothing.
    if (hsType == 1) {
        QCOMPARE(at(doors, 95, 50), qRgb(255, 0, 0)); // the right leaf covers the overlap
        QCOMPARE(at(doors, 103, 50), qRgb(255, 0, 0)); // the left leaf's own strip lies under it
    }
}

void TestVXRoomAreaItem::sixLeavesAcrossUseTheGrid()
{
    // 96 x 192 leaves; six across share one leaf's width: cells of 16.
    Arg arg;
    arg.texture = quadrants(100, 200);
    arg.selectArea = rect(0, 0, 96, 192);
    // The texture is 100 x 200 and the area 96 x 192, the same proportions, so the leaf is scaled
    // evenly and each cell is 96 / 6 = 16 pixels wide.
    arg.doorCount = 6;
    arg.doorVCount = 1;
    arg.overlap = 0;
    arg.doorHsType = 0;
    const QImage doors = VXRoomAreaItem::normalRender(arg);
    QCOMPARE(doors.size(), QSize(96, 192));
    for (int cell = 0; cell < 6; ++cell) {
        const bool mirrored = cell % 2 == 1;
        // Offsets 3 and 12 fall on either side of a cell's middle at 8. Cell 0 is read at 3 and 12
        // and gives red then blue; cell 1 is read at 19 and 28 and gives blue then red.
        QCOMPARE(at(doors, cell * 16 + 3, 40), mirrored ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
        QCOMPARE(at(doors, cell * 16 + 12, 40), mirrored ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
}

void TestVXRoomAreaItem::gridMirrorsOddRowsByStyle_data()
{
    QTest::addColumn<int>("vsType");
    QTest::addColumn<QRgb>("secondRowLeft");
    // The mirror is left to right: the upper left of the second row turns blue. A flip from top to
    // bottom would bring up green instead.
    QTest::newRow("rows mirrored") << 0 << qRgb(0, 0, 255);
    QTest::newRow("rows kept") << 1 << qRgb(255, 0, 0);
}

void TestVXRoomAreaItem::gridMirrorsOddRowsByStyle()
{
    QFETCH(int, vsType);
    QFETCH(QRgb, secondRowLeft);
    // One column, two rows of 100 x 100 leaves, stacked into 100 x 200.
    Arg arg;
    arg.texture = quadrants(100, 100);
    arg.selectArea = rect(0, 0, 100, 100);
    arg.bounding = rect(0, 0, 100, 200);
    arg.selectArea = rect(0, 0, 100, 200);
    arg.doorCount = 1;
    arg.doorVCount = 2;
    arg.doorVsType = vsType;
    const QImage doors = VXRoomAreaItem::normalRender(arg);
    QVERIFY(!doors.isNull());
    // The set is 100 x 400 warped into 100 x 200: each row is 100 high.
    QCOMPARE(at(doors, 20, 10), qRgb(255, 0, 0));
    // Row two starts at y = 100, so y = 110 lies in its upper half, as y = 10 does in row one.
    // Only the row's mirroring can make the two samples differ.
    QCOMPARE(at(doors, 20, 110), secondRowLeft);
}

void TestVXRoomAreaItem::setMirrorsTheWholeDoorSet_data()
{
    QTest::addColumn<int>("turnOver");
    QTest::addColumn<int>("vmirror");
    QTest::newRow("left to right") << 1 << 0;
    QTest::newRow("top to bottom") << 0 << 1;
    QTest::newRow("both") << 1 << 1;
}

void TestVXRoomAreaItem::setMirrorsTheWholeDoorSet()
{
    QFETCH(int, turnOver);
    QFETCH(int, vmirror);
    Arg arg;
    arg.texture = quadrants(100, 200);
    arg.selectArea = rect(0, 0, 190, 200);
    arg.doorCount = 2;
    arg.doorVCount = 1;
    arg.doorHsType = 1;
    // The reference is rendered first with both mirror fields at their defaults; the same argument
    // is then reused, so nothing but the mirrors differs between the two pictures.
    const QImage plain = VXRoomAreaItem::normalRender(arg);
    arg.turnOver = turnOver;
    arg.vmirror = vmirror;
    const QImage turned = VXRoomAreaItem::normalRender(arg);
    QCOMPARE(turned.size(), plain.size());
    // The points cover both leaves, the overlap at x = 95 and the shade strip at x = 89. The
    // mirror therefore has to act on the finished set, shade included, not on single leaves.
    const QList<QPoint> samples = {{30, 50}, {70, 50}, {95, 150}, {140, 30}, {180, 170}, {89, 100}};
    for (const QPoint &p : samples) {
        // Mirrored positions count from the last pixel, width - 1 and height - 1: in a 190 x 200
        // picture (30, 50) moves to (159, 50), to (30, 149), or to (159, 149) with both mirrors.
        const int x = turnOver ? 189 - p.x() : p.x();
        const int y = vmirror ? 199 - p.y() : p.y();
        QCOMPARE(at(turned, x, y), at(plain, p.x(), p.y()));
    }
}

void TestVXRoomAreaItem::noLeafCountDrawsOneLeaf()
{
    Arg arg;
    arg.texture = quadrants(100, 200);
    arg.selectArea = rect(0, 0, 100, 200);
    // Zero in both directions has to act as one leaf. Red, blue and yellow at the quarter points
    // show a single texture filling the area, neither divided nor repeated.
    arg.doorCount = 0;
    arg.doorVCount = 0;
    const QImage doors = VXRoomAreaItem::normalRender(arg);
    QCOMPARE(doors.size(), QSize(100, 200));
    QCOMPARE(at(doors, 25, 50), qRgb(255, 0, 0));
    QCOMPARE(at(doors, 75, 50), qRgb(0, 0, 255));
    QCOMPARE(at(doors, 75, 150), qRgb(255, 255, 0));
}

void TestVXRoomAreaItem::maskHasATransparentHole()
{
    Arg arg;
    arg.areaType = 1;
    // A mask takes its pixels from the room picture, so a background is set and no leaf texture
    // is.
    arg.background = quadrants(200, 200);
    arg.selectArea = {QPointF(20, 20), QPointF(180, 20), QPointF(180, 180), QPointF(20, 180)};
    arg.innerPolygon = rect(60, 60, 80, 80);
    const QImage mask = VXRoomAreaItem::doRender(arg);
    // The picture is cropped to the outline, 20 to 180 both ways, so a room position is a mask
    // position plus 20.
    QCOMPARE(mask.size(), QSize(160, 160));
    QCOMPARE(mask.pixel(10, 10), qRgb(255, 0, 0));     // the room at (30, 30)
    QCOMPARE(mask.pixel(150, 150), qRgb(255, 255, 0)); // the room at (170, 170)
    // In mask coordinates the hole runs from 60 - 20 = 40 to 140 - 20 = 120. The samples test its
    // middle at 80 and its left edge from both sides, 45 inside and 35 outside.
    QCOMPARE(qAlpha(mask.pixel(80, 80)), 0);
    QCOMPARE(qAlpha(mask.pixel(45, 80)), 0);
    QCOMPARE(qAlpha(mask.pixel(35, 80)), 255);

    arg.areaType = 2;
    // An area type that is neither a door area nor a mask gives a null image, even with a valid
    // outline and background.
    QVERIFY(VXRoomAreaItem::doRender(arg).isNull());
}

void TestVXRoomAreaItem::outlineIsParsedLeniently_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPolygonF>("points");
    QTest::newRow("plain") << "0.1,0.2;0.5,0.6t" << QPolygonF(QVector<QPointF>{QPointF(0.1, 0.2), QPointF(0.5, 0.6)});
    // Four kinds of part are dropped without spoiling the rest: an empty one, one with a single
    // number, one with three numbers and one that is not a number. The closing t is not counted as
    // part of a coordinate.
    QTest::newRow("odd parts skipped") << "0.1,0.2;;0.3;0.4,0.5,0.6;x,0.7t"
                                       << QPolygonF(QVector<QPointF>{QPointF(0.1, 0.2)});
    QTest::newRow("empty") << "" << QPolygonF();
}

void TestVXRoomAreaItem::outlineIsParsedLeniently()
{
    QFETCH(QString, text);
    QFETCH(QPolygonF, points);
    QCOMPARE(polygonFromString(text), points);
}

void TestVXRoomAreaItem::sixPointsAreSortedSevenAreNot()
{
    // A hexagon given out of order comes back in a turn around its centre.
    Points six = {QPointF(100, 10), QPointF(10, 50), QPointF(190, 50), QPointF(100, 190), QPointF(10, 150),
                  QPointF(190, 150)};
    // Sorts the list in place, so the ring built below sees the new order.
    VXRoomAreaItem::sortPointsAroundCentre(six);
    QPolygonF ring(QVector<QPointF>::fromList(six));
    // A ring in order never crosses itself: its area equals the hull's.
    double twice = 0;
    // Shoelace sum over the closed ring; the modulo joins the last point to the first. The sign
    // depends on the direction of the turn, hence qAbs() below.
    for (int i = 0; i < ring.size(); ++i) {
        const QPointF a = ring.at(i);
        const QPointF b = ring.at((i + 1) % ring.size());
        twice += a.x() * b.y() - b.x() * a.y();
    }
    // The expected hull is a 180 x 100 rectangle with a triangle of base 180 and height 40 above
    // and below: 18000 + 7200 = 25200. A ring that crosses itself would have parts cancel and come
    // out smaller.
    QCOMPARE(qAbs(twice) / 2, 180.0 * 100 + 2 * (0.5 * 180 * 40));

    QGraphicsScene scene;
    auto *room = new QGraphicsPixmapItem(QPixmap(200, 200));
    scene.addItem(room);
    auto *area = new VXRoomAreaItem(room);
    // On a 200 x 200 room the first two pairs become (100, 10) and (10, 50). With seven points
    // they have to come back in the order given.
    const QString seven = "0.5,0.05;0.05,0.25;0.95,0.25;0.5,0.95;0.05,0.75;0.95,0.75;0.5,0.5t";
    area->setAreaData({{"select_area", seven}, {"area_type", "normal"}}, QPixmap(), 200, 200);
    QCOMPARE(area->selectPoints().first(), QPointF(100, 10));
    QCOMPARE(area->selectPoints().at(1), QPointF(10, 50));
}

void TestVXRoomAreaItem::itemPlacesItselfAndRenders_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<double>("z");

    // Expected positions are the outline's top left corner on a 400 x 200 room: 0.1 * 400 = 40 and
    // 0.2 * 200 = 40.
    QTest::newRow("outline") << QVariantMap({{"select_area", "0.1,0.2;0.5,0.2;0.5,0.6;0.1,0.6t"}, {"area_type", "normal"}})
                             << QPointF(40, 40) << 0.0;
    // When a bounding is present it decides the position instead of the outline: 0.05 * 400 = 20
    // and 0.1 * 200 = 20.
    QTest::newRow("bounding") << QVariantMap({{"select_area", "0.1,0.2;0.5,0.2;0.5,0.6;0.1,0.6t"},
                                              {"bounding", "0.05,0.1;0.6,0.1;0.6,0.7;0.05,0.7t"},
                                              {"area_type", "normal"}})
                              << QPointF(20, 20) << 0.0;
    // The mask sits where the door area with the same outline does, but at z 1000, which stacks it
    // above areas at z 0.
    QTest::newRow("mask") << QVariantMap({{"select_area", "0.1,0.2;0.5,0.2;0.5,0.6;0.1,0.6t"}, {"area_type", "mask"}})
                          << QPointF(40, 40) << 1000.0;
}

void TestVXRoomAreaItem::itemPlacesItselfAndRenders()
{
    QFETCH(QVariantMap, record);
    QFETCH(QPointF, pos);
    QFETCH(double, z);

    QGraphicsScene scene;
    QPixmap roomPicture(400, 200);
    roomPicture.fill(Qt::darkGreen);
    auto *room = new QGraphicsPixmapItem(roomPicture);
    scene.addItem(room);
    auto *area = new VXRoomAreaItem(room);
    // Connected before setAreaData(), which starts the render, so the signal cannot be missed.
    QSignalSpy finished(area, &VXRoomAreaItem::renderFinished);
    area->setAreaData(record, QPixmap::fromImage(quadrants(100, 200)), 400, 200);
    QCOMPARE(area->pos(), pos);
    QCOMPARE(area->zValue(), z);
    // No event loop has run since the render was started, so the item must still count as
    // rendering; the flag has to be down once the signal has arrived.
    QVERIFY(area->isRendering());
    QVERIFY(finished.wait());
    QVERIFY(!area->isRendering());
    QVERIFY(!area->pixmap().isNull());
    // QGraphicsItem::UserType is 65536, so this is UserType + 3. The number is written out so that
    // a change of the item's type value fails here.
    QCOMPARE(area->type(), 65539);
}

void TestVXRoomAreaItem::shortBoundingCountsAsNone()
{
    QGraphicsScene scene;
    auto *room = new QGraphicsPixmapItem(QPixmap(400, 200));
    scene.addItem(room);
    auto *area = new VXRoomAreaItem(room);
    QSignalSpy finished(area, &VXRoomAreaItem::renderFinished);
    area->setAreaData({{"select_area", "0.1,0.2;0.5,0.2;0.5,0.6;0.1,0.6t"},
                       {"bounding", "0.05,0.1;0.6,0.1;0.6,0.7t"},
                       {"area_type", "normal"}},
                      QPixmap::fromImage(quadrants(100, 200)), 400, 200);
    // Three points are too few for a bounding. The item then falls back to its outline: position
    // (40, 40), not (20, 20), and size 0.4 * 400 by 0.4 * 200, which is 160 x 80.
    QVERIFY(area->boundPoints().isEmpty());
    QCOMPARE(area->pos(), QPointF(40, 40));
    QVERIFY(finished.wait());
    QCOMPARE(area->pixmap().size(), QSize(160, 80));
}

void TestVXRoomAreaItem::secondRenderWinsAndFinishesOnce()
{
    QGraphicsScene scene;
    auto *room = new QGraphicsPixmapItem(QPixmap(400, 400));
    scene.addItem(room);
    auto *area = new VXRoomAreaItem(room);
    QSignalSpy finished(area, &VXRoomAreaItem::renderFinished);
    // The large texture gives the first render plenty of work, so the second one is asked for
    // while it is likely to be still running.
    QPixmap big = QPixmap::fromImage(quadrants(2000, 2000));
    area->setAreaData({{"select_area", "0,0;1,0;1,1;0,1t"}, {"area_type", "normal"}}, big, 400, 400);
    QPixmap blue(50, 50);
    blue.fill(Qt::blue);
    // The texture has to be replaced before setDoorCount(), since the render started there must
    // already use the blue one.
    area->texture = blue;
    area->setDoorCount(1);
    QVERIFY(finished.wait());
    // A marker queued behind both renders: nothing more arrives before it.
    QThreadPool::globalInstance()->waitForDone();
    // waitForDone() only lets the workers end; results queued for this thread are delivered by
    // processEvents(). Without both steps a late second signal would escape the count below.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
    // The first texture has yellow in its lower right quarter, so blue here shows that the later
    // result was kept.
    QCOMPARE(area->pixmap().toImage().pixel(200, 200) | 0xff000000u, qRgb(0, 0, 255));
}

void TestVXRoomAreaItem::onlyALeftPressReportsTheProduct()
{
    QGraphicsScene scene;
    auto *room = new QGraphicsPixmapItem(QPixmap(400, 200));
    scene.addItem(room);
    auto *area = new VXRoomAreaItem(room);
    area->productId = 42;
    QSignalSpy clicked(area, &VXRoomAreaItem::clicked);

    QGraphicsSceneMouseEvent right(QEvent::GraphicsSceneMousePress);
    right.setButton(Qt::RightButton);
    // sendEvent() hands the event straight to the item without a hit test, so an area that has no
    // picture yet can still be pressed.
    scene.sendEvent(area, &right);
    // Checked before the left press, so the single signal counted later can only come from the
    // left button.
    QCOMPARE(clicked.count(), 0);

    QGraphicsSceneMouseEvent left(QEvent::GraphicsSceneMousePress);
    left.setButton(Qt::LeftButton);
    scene.sendEvent(area, &left);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toInt(), 42);
}

void TestVXRoomAreaItem::selectedAreaShowsARedOutline()
{
    QGraphicsScene scene(0, 0, 400, 200);
    QPixmap roomPicture(400, 200);
    roomPicture.fill(Qt::white);
    auto *room = new QGraphicsPixmapItem(roomPicture);
    scene.addItem(room);
    auto *area = new VXRoomAreaItem(room);
    QSignalSpy finished(area, &VXRoomAreaItem::renderFinished);
    QPixmap blue(100, 100);
    blue.fill(Qt::blue);
    area->setAreaData({{"select_area", "0.25,0.25;0.75,0.25;0.75,0.75;0.25,0.75t"}, {"area_type", "normal"}}, blue, 400, 200);
    QVERIFY(finished.wait());

    // Draws the scene at one pixel per scene unit, so scene coordinates can be used directly to
    // read the image.
    auto shot = [&scene] {
        QImage image(400, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 400, 200), QRectF(0, 0, 400, 200));
        return image;
    };
    // The area spans (100, 50)-(300, 150); its left edge is at x = 100.
    QCOMPARE(shot().pixel(101, 100), qRgb(0, 0, 255));
    // Qt ignores setSelected() on an item without the ItemIsSelectable flag, so this step also
    // depends on the area having it.
    area->setSelected(true);
    const QImage selected = shot();
    QCOMPARE(selected.pixel(101, 100), qRgb(255, 0, 0));
    // The middle stays blue: selection draws only an outline and does not tint the area.
    QCOMPARE(selected.pixel(200, 100), qRgb(0, 0, 255));
}

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, not in
// a header.
VOMIX_TEST_MAIN(TestVXRoomAreaItem)
#include "tst_vxroomareaitem.moc"
