/*
 * Exercises AlbumItem first through its geometry calls and then through what it paints in a scene.
 * Nearly all tests start from the rectangle of rect100(), whose list positions are the corner
 * numbers that cornerIndex() reports. A drag takes two steps in a fixed order: hitTest() or
 * startCornerDrag() settles which corner is held, then moveCorner() moves it while the opposite
 * corner stays. Whatever the drag, points() has to come back clockwise from the top left.
 */
#include "testmain.h"

#include "albumitem.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>

// One hot area: the corner tolerance that keeps its size on screen, the
// corner drags that keep the rectangle top-left first, and how it paints.
class TestAlbumItem : public QObject
{
    Q_OBJECT

private slots:
    void cornerToleranceFollowsScale_data();
    void cornerToleranceFollowsScale();
    void insideIsMoveOutsideIsMiss();
    void draggingPastTheOppositeEdgeFlips_data();
    void draggingPastTheOppositeEdgeFlips();
    void degenerateAreas();
    void outlineAndHover();
};

// Corners 0 to 3 run clockwise from the top left. The sides differ, 200 by 150, so a mix-up of
// width and height shows.
static QList<QPointF> rect100()
{
    return { QPointF(100, 100), QPointF(300, 100), QPointF(300, 250), QPointF(100, 250) };
}

void TestAlbumItem::cornerToleranceFollowsScale_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("hit");

    // The limits fit 15 divided by the scale with the fraction dropped: 30 at 0.5, 15 at 1, and 7
    // rather than 7.5 at 2. A point exactly on the limit is already a miss.
    QTest::newRow("0.5, 29.9 off") << 0.5f << 29.9 << int(AlbumItem::Corner);
    QTest::newRow("0.5, 30 off") << 0.5f << 30.0 << int(AlbumItem::Miss);
    QTest::newRow("1, 14.9 off") << 1.0f << 14.9 << int(AlbumItem::Corner);
    QTest::newRow("1, 15 off") << 1.0f << 15.0 << int(AlbumItem::Miss);
    QTest::newRow("2, 6.9 off") << 2.0f << 6.9 << int(AlbumItem::Corner);
    QTest::newRow("2, 7 off") << 2.0f << 7.0 << int(AlbumItem::Miss);
}

// The offset applies to both axes. At 14.9 the point is about 21 away along the diagonal and still
// hits, so the tolerance is a square around the corner, not a circle.
void TestAlbumItem::cornerToleranceFollowsScale()
{
    QFETCH(float, scale);
    QFETCH(double, offset);
    QFETCH(int, hit);

    AlbumItem item(rect100());
    item.setScale(scale);
    // up and to the left of the top-left corner, so outside the rectangle
    QCOMPARE(int(item.hitTest(QPointF(100 - offset, 100 - offset))), hit);
    QCOMPARE(item.cornerIndex(), hit == AlbumItem::Corner ? 0 : -1);
    // the bottom-right corner from inside is a corner as well, never "inside"
    AlbumItem other(rect100());
    other.setScale(scale);
    // From inside, a point beyond the tolerance belongs to the area instead of missing it: at
    // scale 1 and offset 15, (285, 235) is Inside.
    QCOMPARE(int(other.hitTest(QPointF(300 - offset, 250 - offset))),
             hit == AlbumItem::Corner ? int(AlbumItem::Corner) : int(AlbumItem::Inside));
}

void TestAlbumItem::insideIsMoveOutsideIsMiss()
{
    AlbumItem item(rect100());
    QCOMPARE(item.hitTest(QPointF(200, 170)), AlbumItem::Inside);
    QCOMPARE(item.cornerIndex(), -1);
    QCOMPARE(item.hitTest(QPointF(300, 100)), AlbumItem::Corner);
    QCOMPARE(item.cornerIndex(), 1);
    // a miss leaves the corner as it was
    QCOMPARE(item.hitTest(QPointF(500, 500)), AlbumItem::Miss);
    QCOMPARE(item.cornerIndex(), 1);

    // Each point moves by the same amount: (100, 100) becomes (150, 80), and the size stays 200 by
    // 150.
    item.translate(50, -20);
    QCOMPARE(item.points().first(), QPointF(150, 80));
    QCOMPARE(item.boundingRect(), QRectF(150, 80, 200, 150));
}

void TestAlbumItem::draggingPastTheOppositeEdgeFlips_data()
{
    QTest::addColumn<int>("corner");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRectF>("expected");

    QTest::newRow("bottom-right past the left edge") << 2 << QPointF(40, 200) << QRectF(40, 100, 60, 100);
    QTest::newRow("bottom-right past the top edge") << 2 << QPointF(200, 50) << QRectF(100, 50, 100, 50);
    QTest::newRow("top-left grows") << 0 << QPointF(80, 90) << QRectF(80, 90, 220, 160);
    // Corner 3 at (100, 250) stays put. With the pointer at (320, 300), x runs from 100 to 320 and
    // y from 250 to 300, which gives 220 by 50 with the old bottom as the new top.
    QTest::newRow("top-right past the bottom") << 1 << QPointF(320, 300) << QRectF(100, 250, 220, 50);
    QTest::newRow("bottom-left past the right") << 3 << QPointF(350, 260) << QRectF(300, 100, 50, 160);
}

void TestAlbumItem::draggingPastTheOppositeEdgeFlips()
{
    QFETCH(int, corner);
    QFETCH(QPointF, to);
    QFETCH(QRectF, expected);

    AlbumItem item(rect100());
    const QList<QPointF> start = rect100();
    // This is more than a check: the hit selects the corner that moveCorner() then drags.
    QCOMPARE(item.hitTest(start.at(corner)), AlbumItem::Corner);
    item.moveCorner(to);
    const QList<QPointF> points = item.points();
    QCOMPARE(points.size(), 4);
    QCOMPARE(points.at(0), expected.topLeft());
    QCOMPARE(points.at(1), expected.topRight());
    QCOMPARE(points.at(2), expected.bottomRight());
    QCOMPARE(points.at(3), expected.bottomLeft());
    // The number stays that of the corner first taken, even after a flip. In the first row it is
    // still 2, though the pointer's point (40, 200) is now points.at(3).
    QCOMPARE(item.cornerIndex(), corner);
}

void TestAlbumItem::degenerateAreas()
{
    AlbumItem empty({});
    QVERIFY(empty.shape().isEmpty());
    QVERIFY(empty.boundingRect().isEmpty());
    QCOMPARE(empty.hitTest(QPointF(0, 0)), AlbumItem::Miss);
    empty.startCornerDrag();
    empty.moveCorner(QPointF(10, 10)); // nothing to drag, nothing breaks
    QVERIFY(empty.points().isEmpty());

    // Two points are filled up to four: a rectangle 50 wide and 0 high whose top and bottom edges
    // coincide.
    AlbumItem line({ QPointF(10, 20), QPointF(60, 20) });
    QCOMPARE(line.points(),
             QList<QPointF>({ QPointF(10, 20), QPointF(60, 20), QPointF(60, 20), QPointF(10, 20) }));

    // a rectangle being drawn spans from the press point to the pointer
    AlbumItem drawn({ QPointF(50, 60), QPointF(50, 60), QPointF(50, 60), QPointF(50, 60) });
    // With all four points equal there is no single corner to hit, so this call takes the place of
    // hitTest(); it also turns the outline on.
    drawn.startCornerDrag();
    QVERIFY(drawn.isOutlined());
    drawn.moveCorner(QPointF(150, 90));
    QCOMPARE(drawn.boundingRect(), QRectF(50, 60, 100, 30));
}

void TestAlbumItem::outlineAndHover()
{
    QGraphicsScene scene(0, 0, 400, 300);
    scene.setBackgroundBrush(Qt::white);
    auto *item = new AlbumItem(rect100());
    // The scene owns the item from here on and deletes it.
    scene.addItem(item);
    // Source and target are both 400 by 300, so pixel positions in the image equal scene
    // coordinates.
    auto render = [&scene] {
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
        return image;
    };
    QImage plain = render();
    QCOMPARE(plain.pixelColor(200, 170), QColor(Qt::white));
    QCOMPARE(plain.pixelColor(200, 100), QColor(Qt::white));

    item->setOutlined(true);
    QImage outlined = render();
    // red dashes along the top edge and green corner handles
    int red = 0;
    // Samples 180 pixels, starting 10 in from each corner. A solid line would give about 180 and
    // break the upper limit of 170, so a passing count means a broken line.
    for (int x = 110; x < 290; ++x) {
        const QColor c = outlined.pixelColor(x, 100);
        if (c.red() > 200 && c.green() < 80)
            ++red;
    }
    QVERIFY2(red > 40 && red < 170, qPrintable(QString::number(red)));
    // Lies 8 to the right of and below the corner at (300, 250), so the handle reaches outside the
    // rectangle.
    const QColor corner = outlined.pixelColor(308, 258);
    QVERIFY(corner.green() > corner.red() && corner.green() > corner.blue());

    item->setOutlined(false);
    QGraphicsView view(&scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The events are sent straight to the item, so the result does not hang on where the real
    // mouse pointer is.
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    scene.sendEvent(item, &enter);
    QVERIFY(item->isHovered());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    const QColor dark = render().pixelColor(200, 170);
    // Hovering darkens white from 255 to about 155; the margin of 2 leaves room for rounding in
    // the blending.
    QVERIFY2(qAbs(dark.red() - 155) <= 2, qPrintable(dark.name()));
    scene.sendEvent(item, &leave);
    QVERIFY(!item->isHovered());
    // The override cursor counts for the whole application, so one left behind would show the hand
    // over every other widget too.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(render().pixelColor(200, 170), QColor(Qt::white));
}

VOMIX_TEST_MAIN(TestAlbumItem)
#include "tst_albumitem.moc"
