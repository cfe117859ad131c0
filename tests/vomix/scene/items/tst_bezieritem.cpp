/*
 * Checks chains of BezierItem segments kept by a BezierGroup: closing a chain, dragging joined
 * ends, and filling the area with a material picture. Segments go into a shared scene and into a
 * group local to the test. A drag needs a hitTest first, which picks the active item and handle
 * that movePoint then moves. Material tests set the BomLogic catalogue before applying an id, and
 * the picture comes from a fake service. The scene is emptied after each test.
 */
#include "testmain.h"

#include "beziergroup.h"
#include "bezieritem.h"
#include "bomlogic.h"
#include "fakemakerservice.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QPainter>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// Curved areas of the composition editor: segments drawn press by press,
// closing the chain, moving joined ends and the material of a closed area.
class TestBezierItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void newSegmentIsStraightUntilBent();
    void closesWithinFifteenUnits_data();
    void closesWithinFifteenUnits();
    void movingTheFirstStartMovesTheLastEnd();
    void hitTestPrefersHandlesOverTheInside();
    void emptyGroupAndStrayMovesDoNothing();
    void droppedMaterialShowsInsideTheClosedArea();
    void displayModeZeroStretchesOthersCrop();

private:
    // The editor's way: each press adds a straight segment from the last point.
    BezierItem *addSegment(BezierGroup &group, const QPointF &from, const QPointF &to);

    // Lives for the whole run, while the segments in it last for one test.
    QGraphicsScene *m_scene = nullptr;
    FakeMakerService *m_service = nullptr;
};

void TestBezierItem::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-curves");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    m_scene = new QGraphicsScene(0, 0, 300, 300, this);
    FakeMakerService::Reply picture;
    picture.body = VomixTest::encodedPicture(300, 300, Qt::blue);
    picture.contentType = "image/png";
    // The catalogue's file_url "pics/blue.png" is expected to be asked for beside index.php, as
    // /api/pics/blue.png, which this prefix answers.
    m_service->onPath("/api/pics/", picture);
}

void TestBezierItem::cleanup()
{
    // clear() deletes the items, which the scene has owned since addItem. The test's local group
    // is gone by then, so no group is left holding them.
    m_scene->clear();
}

// With both control points on the end point the cubic runs along the straight line between the two
// points. The scene takes ownership of the segment, so the returned pointer is valid until
// cleanup.
BezierItem *TestBezierItem::addSegment(BezierGroup &group, const QPointF &from, const QPointF &to)
{
    auto *segment = new BezierItem(from);
    segment->setEndPoint(to);
    segment->setControlPoint1(to);
    segment->setControlPoint2(to);
    m_scene->addItem(segment);
    group.addSegment(segment);
    return segment;
}

void TestBezierItem::newSegmentIsStraightUntilBent()
{
    BezierGroup group;
    BezierItem *segment = addSegment(group, QPointF(0, 0), QPointF(100, 0));
    QCOMPARE(segment->path().pointAtPercent(0.5).y(), 0.0);
    QCOMPARE(segment->controlPoint1(), QPointF(100, 0));
    // Handle 2 is the first control point, as the unchanged second control point and end below
    // confirm.
    segment->setActiveHandle(2);
    segment->dragHandle(QPointF(50, 60));
    // Half way, the first control point weighs 3 * 0.5 * 0.5 * 0.5 = 0.375, which lifts the curve
    // to 0.375 * 60 = 22.5.
    QVERIFY(segment->path().pointAtPercent(0.5).y() > 10);
    QCOMPARE(segment->controlPoint2(), QPointF(100, 0));
    QCOMPARE(segment->endPoint(), QPointF(100, 0));
}

void TestBezierItem::closesWithinFifteenUnits_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("closed");
    QTest::newRow("14.9") << 14.9 << true;
    // The limit itself is excluded: a gap of exactly 15 leaves the chain open.
    QTest::newRow("15.0") << 15.0 << false;
}

void TestBezierItem::closesWithinFifteenUnits()
{
    QFETCH(double, distance);
    QFETCH(bool, closed);
    BezierGroup group;
    group.setName("弧形");
    BezierItem *first = addSegment(group, QPointF(0, 0), QPointF(100, 0));
    addSegment(group, QPointF(100, 0), QPointF(100, 100));
    QSignalSpy named(first, &BezierItem::sChangeName);
    // The chain starts at (0, 0), so an end at (0, distance) leaves a gap of exactly that length.
    BezierItem *last = addSegment(group, QPointF(100, 100), QPointF(0, distance));
    QCOMPARE(group.tryClose(), closed);
    // Closing snaps the last end onto the first start. A refused close leaves the end where it was
    // drawn.
    QCOMPARE(last->endPoint(), closed ? QPointF(0, 0) : QPointF(0, distance));
    // The group's name reaches the first segment when the chain closes, not when setName is
    // called.
    QCOMPARE(first->name(), closed ? QString("弧形") : QString());
    QCOMPARE(named.count(), closed ? 1 : 0);
    if (closed)
        QCOMPARE(named.first().at(0), named.first().at(1));
}

void TestBezierItem::movingTheFirstStartMovesTheLastEnd()
{
    BezierGroup group;
    BezierItem *first = addSegment(group, QPointF(0, 0), QPointF(100, 0));
    BezierItem *middle = addSegment(group, QPointF(100, 0), QPointF(100, 100));
    BezierItem *last = addSegment(group, QPointF(100, 100), QPointF(5, 5));
    // The gap from (5, 5) to the origin is about 7.1, so the chain closes and the last end moves
    // to (0, 0).
    QVERIFY(group.tryClose());
    group.finish();
    // The first start and the last end now share this spot. The start wins, giving 0 with the
    // first segment active, and movePoint has to carry the last end along.
    QCOMPARE(group.hitTest(QPointF(1, 1)), 0);
    QCOMPARE(group.activeItem(), first);
    group.movePoint(QPointF(10, 20));
    QCOMPARE(first->startPoint(), QPointF(10, 20));
    QCOMPARE(last->endPoint(), QPointF(10, 20));
    QCOMPARE(middle->startPoint(), QPointF(100, 0));

    // an end moved drags the next start
    QCOMPARE(group.hitTest(QPointF(100, 102)), 1);
    QCOMPARE(group.activeItem(), middle);
    group.movePoint(QPointF(120, 110));
    QCOMPARE(last->startPoint(), QPointF(120, 110));
}

void TestBezierItem::hitTestPrefersHandlesOverTheInside()
{
    BezierGroup group;
    addSegment(group, QPointF(0, 0), QPointF(100, 0));
    addSegment(group, QPointF(100, 0), QPointF(100, 100));
    addSegment(group, QPointF(100, 100), QPointF(0, 100));
    addSegment(group, QPointF(0, 100), QPointF(0, 0));
    // 3 means inside the area and -1 a miss. tryClose is not needed for this, as the fourth
    // segment already ends exactly on the first start.
    QCOMPARE(group.hitTest(QPointF(50, 50)), 3);
    QCOMPARE(group.hitTest(QPointF(200, 50)), -1);
    QCOMPARE(group.hitTest(QPointF(101, 99)), 1); // the end of the second segment comes first
}

void TestBezierItem::emptyGroupAndStrayMovesDoNothing()
{
    BezierGroup group;
    QVERIFY(!group.tryClose());
    group.finish();
    // Without segments there is no active item, so the move must pass without effect.
    group.movePoint(QPointF(3, 3));
    addSegment(group, QPointF(0, 0), QPointF(50, 0));
    group.movePoint(QPointF(3, 3)); // no handle was hit yet
    QCOMPARE(group.items().first()->startPoint(), QPointF(0, 0));
    QCOMPARE(group.hitTest(QPointF(200, 200)), -1);
}

void TestBezierItem::droppedMaterialShowsInsideTheClosedArea()
{
    QVariantMap catalogue;
    // The is_under value decides the stacking: "0" leads to the z value 10000 checked below, while
    // "1" gives -1 in displayModeZeroStretchesOthersCrop.
    catalogue.insert("9", QVariantMap{ { "file_url", "pics/blue.png" }, { "is_under", "0" } });
    BomLogic::setBomMap(catalogue);

    // a triangle of three segments
    BezierGroup group;
    group.setName("弧形");
    BezierItem *first = addSegment(group, QPointF(10, 10), QPointF(200, 10));
    addSegment(group, QPointF(200, 10), QPointF(10, 200));
    addSegment(group, QPointF(10, 200), QPointF(12, 12));
    QVERIFY(group.tryClose());
    group.finish();
    group.setSolidOutline(false);

    QMimeData mime;
    mime.setImageData(QImage(4, 4, QImage::Format_ARGB32));
    // The text carries the material id that becomes bomId 9. The picture painted is the
    // catalogue's blue one, not the small image in the mime data.
    mime.setText("9");
    QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
    drop.setMimeData(&mime);
    m_scene->sendEvent(first, &drop);
    QCOMPARE(first->bomId(), 9);
    // Nothing is awaited after the drop, so the picture has to be loaded by the time sendEvent
    // returns.
    QVERIFY(!first->material().isNull());
    QCOMPARE(first->zValue(), 10000.0);

    QImage canvas(300, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // Option and widget are null here, so paint has to manage without them.
    first->paint(&painter, nullptr, nullptr);
    painter.end();
    // The slanted edge from (200, 10) to (10, 200) is the line x + y = 210. The sums 80 and 180
    // lie inside it and 360 lies beyond, while (5, 5) is outside the corner at (10, 10).
    QCOMPARE(canvas.pixelColor(40, 40), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(150, 30), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(180, 180), QColor(Qt::white)); // across the slanted edge
    QCOMPARE(canvas.pixelColor(5, 5), QColor(Qt::white));
}

void TestBezierItem::displayModeZeroStretchesOthersCrop()
{
    BezierGroup group;
    BezierItem *segment = addSegment(group, QPointF(0, 0), QPointF(100, 50));
    QVariantMap catalogue;
    catalogue.insert("9", QVariantMap{ { "file_url", "pics/blue.png" }, { "is_under", "1" } });
    BomLogic::setBomMap(catalogue);
    // A single open segment is enough, as the material is applied to it directly and not through a
    // group.
    segment->applyBom(9);
    QCOMPARE(segment->zValue(), -1.0);
    segment->typeChange(1);
    QCOMPARE(segment->renderedPixmap().size(), QSize(100, 50));
    segment->typeChange(0);
    // Both modes give a pixmap of 100 x 50, the extent of the segment, from the 300 x 300 picture.
    // Size cannot tell them apart, so the flag is checked too.
    QVERIFY(segment->isStretched());
    QCOMPARE(segment->renderedPixmap().size(), QSize(100, 50));
    segment->doRotate();
    QCOMPARE(segment->rotation(), 1);
    // Clearing removes the picture but not the segment, which can still be asked for its pixmap.
    segment->doClear();
    QVERIFY(segment->renderedPixmap().isNull());
}

VOMIX_TEST_MAIN(TestBezierItem)
#include "tst_bezieritem.moc"
