/*
 * Exercises Rect and LineItem, the two graphics items of the area editor, through their hit tests,
 * geometry and painted pixels. The hit tests are table driven: each row gives two end points, a
 * probe point and the number expected back, and the test then checks that the item has remembered
 * that number. The paint tests render a scene into a white image at one pixel per scene unit, so
 * scene coordinates double as pixel coordinates. Every test builds its own items, so none depends
 * on another having run.
 */
#include "lineitem.h"
#include "rect.h"
#include "testmain.h"

#include <QGraphicsScene>
#include <QPainter>

// Rectangles and outline sides of the area editor.
class TestRect : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs private slots as test functions, and the slot with the same name plus _data
    // supplies the rows for it.
    void cornerAt_data();
    void cornerAt();
    void containsPointEitherWay();
    void defaultMarkerCoversItsSquare();
    void boundsFollowAnyDragDirection();
    void paintsSelectedOutlineWithActiveCorner();
    void lineHandleAt_data();
    void lineHandleAt();
    void lineBoxGrowsAndShifts();
    void levelLineIsPainted();
};

void TestRect::cornerAt_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("corner");

    // The corners count from the start point: 1 is the start, 2 shares the end's x and the start's
    // y, 3 is the end, 4 shares the start's x and the end's y. A point hits when it is at most 5
    // units off on both axes, so (15,15) hits corner 1 and (15.5,10) misses.
    const QPointF a(10, 10), b(110, 60);
    QTest::newRow("start") << a << b << QPointF(14, 6) << 1;
    QTest::newRow("start edge") << a << b << QPointF(15, 15) << 1;
    QTest::newRow("top right") << a << b << QPointF(106, 12) << 2;
    QTest::newRow("end") << a << b << QPointF(110, 60) << 3;
    QTest::newRow("bottom left") << a << b << QPointF(8, 64) << 4;
    QTest::newRow("inside") << a << b << QPointF(50, 30) << 0;
    QTest::newRow("just off") << a << b << QPointF(15.5, 10) << 0;
    // Corners 1 at (10,10) and 2 at (16,10) are both 3 units from the point, and the lower number
    // wins.
    QTest::newRow("narrow takes the lower number") << a << QPointF(16, 60) << QPointF(13, 10) << 1;
    // The numbers follow the drag, not the screen: here the end is the top left, so that corner is
    // 3.
    QTest::newRow("dragged up-left") << b << a << QPointF(10, 10) << 3;
}

void TestRect::cornerAt()
{
    QFETCH(QPointF, start);
    QFETCH(QPointF, end);
    QFETCH(QPointF, point);
    QFETCH(int, corner);
    Rect rect(start, end);
    // Starts from a corner that is already active, so the rows expecting 0 show that a miss clears
    // the old value.
    rect.setActiveCorner(4);
    QCOMPARE(rect.cornerAt(point), corner);
    QCOMPARE(rect.activeCorner(), corner);
}

void TestRect::containsPointEitherWay()
{
    Rect rect(QPointF(100, 80), QPointF(20, 10)); // dragged from bottom-right
    rect.setActiveCorner(2);
    // The point is the bottom left corner of the area 20..100 by 10..80. A hit on the body marks
    // the item pressed and drops the active corner, so moving and corner dragging do not mix.
    QVERIFY(rect.containsPoint(QPointF(20, 80)));
    QVERIFY(rect.isPressed());
    QCOMPARE(rect.activeCorner(), 0);
    // One unit beyond the right edge at x = 100, and the miss also takes back the pressed state.
    QVERIFY(!rect.containsPoint(QPointF(101, 50)));
    QVERIFY(!rect.isPressed());
}

void TestRect::defaultMarkerCoversItsSquare()
{
    Rect marker;
    QCOMPARE(marker.startPoint(), QPointF(0, 0));
    QCOMPARE(marker.endPoint(), QPointF(4, 4));
    QVERIFY(marker.flags() & QGraphicsItem::ItemIsMovable);
    QCOMPARE(marker.cursor().shape(), Qt::PointingHandCursor);
    marker.setName(QStringLiteral("墙"));
    QCOMPARE(marker.toolTip(), QStringLiteral("墙"));
}

void TestRect::boundsFollowAnyDragDirection()
{
    Rect rect(QPointF(50, 50), QPointF(50, 50));
    // The end now lies up and left of the start, which gives the stored rectangle a negative size.
    // The bounds must still come out positive and cover (10,20) to (50,50), since the scene relies
    // on them for repainting.
    rect.setEndPoint(QPointF(10, 20));
    const QRectF bounds = rect.boundingRect();
    QVERIFY(bounds.isValid());
    QVERIFY(bounds.contains(QRectF(10, 20, 40, 30)));
    // the first corner alone does not change the drawn rectangle
    rect.setStartPoint(QPointF(0, 0));
    // The stored rectangle stays unnormalised, with width -40 and height -30, while the bounds
    // already stretch to the new start point.
    QCOMPARE(rect.rect(), QRectF(QPointF(50, 50), QPointF(10, 20)));
    QVERIFY(rect.boundingRect().contains(QPointF(0, 0)));
}

void TestRect::paintsSelectedOutlineWithActiveCorner()
{
    QGraphicsScene scene(0, 0, 120, 100);
    auto *rect = new Rect(QPointF(20, 20), QPointF(100, 80));
    rect->setOutlined(true);
    rect->setScaleFactor(0.5f); // pen 2, corner points 10 wide
    // The scene takes ownership of the item and deletes it with itself.
    scene.addItem(rect);
    rect->setSelected(true);
    rect->setActiveCorner(3);

    QImage image(120, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 120, 100), QRectF(0, 0, 120, 100));
    // The painter is ended before the pixels are read and before the image is filled again for the
    // second pass.
    painter.end();

    QCOMPARE(image.pixelColor(60, 20), QColor(Qt::red));   // solid while selected
    QCOMPARE(image.pixelColor(61, 80), QColor(Qt::red));
    QCOMPARE(image.pixelColor(100, 80), QColor(Qt::blue)); // the active corner
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::cyan));
    QCOMPARE(image.pixelColor(100, 20), QColor(Qt::cyan));
    QCOMPARE(image.pixelColor(60, 50), QColor(Qt::white)); // not filled

    // the filled marker style is cyan inside
    rect->setOutlined(false);
    image.fill(Qt::white);
    painter.begin(&image);
    scene.render(&painter, QRectF(0, 0, 120, 100), QRectF(0, 0, 120, 100));
    painter.end();
    QCOMPARE(image.pixelColor(60, 50), QColor(Qt::cyan));
}

void TestRect::lineHandleAt_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("handle");

    // Handle 0 is the start, 1 the end, 2 the middle and -1 a miss. In the middle, a point 8 units
    // off the line still hits and one 15 units off does not.
    const QPointF s(10, 10), e(200, 10);
    QTest::newRow("start") << s << e << QPointF(14, 14) << 0;
    QTest::newRow("end") << s << e << QPointF(196, 5) << 1;
    QTest::newRow("middle") << s << e << QPointF(100, 18) << 2;
    QTest::newRow("miss") << s << e << QPointF(100, 25) << -1;
    QTest::newRow("leftward middle") << e << s << QPointF(100, 12) << 2;
}

void TestRect::lineHandleAt()
{
    QFETCH(QPointF, start);
    QFETCH(QPointF, end);
    QFETCH(QPointF, point);
    QFETCH(int, handle);
    LineItem line(start, end);
    QVERIFY(line.isDashed());
    // The hit test also sets the state: it stores the handle as the active end, and a hit turns
    // the dashed line solid, while a miss leaves it dashed.
    QCOMPARE(line.handleAt(point), handle);
    QCOMPARE(line.activeEnd(), handle);
    QCOMPARE(line.isDashed(), handle == -1);
}

void TestRect::lineBoxGrowsAndShifts()
{
    LineItem line(QPointF(10, 10), QPointF(30, 20));
    QVERIFY(line.isRed());
    QCOMPARE(line.activeEnd(), -1);
    line.setStartPoint(QPointF(-40, 50));
    // With the start at (-40,50) and the end still at (30,20), the box spans -40..30 by 20..50.
    QVERIFY(line.boundingRect().contains(QRectF(QPointF(-40, 20), QPointF(30, 50))));
    line.shiftBy(100, -10);
    QCOMPARE(line.startPoint(), QPointF(60, 40));
    QCOMPARE(line.endPoint(), QPointF(130, 10));
    QVERIFY(line.boundingRect().contains(QRectF(QPointF(60, 10), QPointF(130, 40))));
    // The old start must be outside now, which shows that the box moved with the line and did not
    // merely grow.
    QVERIFY(!line.boundingRect().contains(QPointF(-40, 50)));
}

void TestRect::levelLineIsPainted()
{
    QGraphicsScene scene(0, 0, 100, 40);
    // A level line has no height between its end points, so a box made from those points alone
    // would be empty. The pixels show that the line and both handles are drawn all the same.
    auto *line = new LineItem(QPointF(10, 20), QPointF(90, 20));
    line->setDashed(false);
    line->setRed(false);
    line->setScaleFactor(0.5f);
    line->setActiveEnd(1);
    scene.addItem(line);
    QImage image(100, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 100, 40), QRectF(0, 0, 100, 40));
    painter.end();
    // Green is the colour of a line that is not red. Blue marks the active end 1, and cyan the
    // idle start.
    QCOMPARE(image.pixelColor(50, 20), QColor(Qt::green));
    QCOMPARE(image.pixelColor(90, 20), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(10, 20), QColor(Qt::cyan));
}

VOMIX_TEST_MAIN(TestRect)
#include "tst_rect.moc"
