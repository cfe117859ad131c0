#include "boundingitem.h"
#include "testmain.h"

#include <QGraphicsScene>
#include <QPainter>

Q_DECLARE_METATYPE(QList<QPointF>)

// The frame of a region: its handles and the flag warped onto them.
class TestBoundingItem : public QObject
{
    Q_OBJECT

private slots:
    void handlesFromOutline_data();
    void handlesFromOutline();
    void pointIndexAt();
    void movingHandlesLeavesOutline();
    void flagIsWarpedOntoHandlesAndClipped();

private:
    static QImage render(QGraphicsScene &scene, const QSize &size);
};

QImage TestBoundingItem::render(QGraphicsScene &scene, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(), size), QRectF(QPointF(), size));
    painter.end();
    return image;
}

void TestBoundingItem::handlesFromOutline_data()
{
    QTest::addColumn<QList<QPointF>>("outline");
    QTest::addColumn<QList<QPointF>>("handles");

    // four points are ordered top-left, top-right, bottom-right, bottom-left
    QTest::newRow("quadrangle") << QList<QPointF>{QPointF(100, 100), QPointF(0, 100), QPointF(0, 0), QPointF(100, 0)}
                                << QList<QPointF>{QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)};
    // a corner cut off: the five points are reduced to four corners
    QTest::newRow("pentagon") << QList<QPointF>{QPointF(0, 0), QPointF(100, 0), QPointF(100, 90), QPointF(90, 100),
                                                QPointF(0, 100)}
                              << QList<QPointF>();
}

void TestBoundingItem::handlesFromOutline()
{
    QFETCH(QList<QPointF>, outline);
    QFETCH(QList<QPointF>, handles);
    BoundingItem frame;
    frame.setPolygon(outline, true);
    QCOMPARE(frame.polygon(), outline);
    if (!handles.isEmpty()) {
        QCOMPARE(frame.points(), handles);
    } else {
        QCOMPARE(frame.points().size(), 4);
        for (const QPointF &p : frame.points())
            QVERIFY(QRectF(-1, -1, 102, 102).contains(p));
    }
    // without rebuilding, the handles stay
    const QList<QPointF> kept = frame.points();
    frame.setPolygon(QList<QPointF>{QPointF(5, 5), QPointF(6, 5), QPointF(6, 6)}, false);
    QCOMPARE(frame.points(), kept);
}

void TestBoundingItem::pointIndexAt()
{
    BoundingItem frame;
    frame.setPolygon({QPointF(0, 0), QPointF(200, 0), QPointF(200, 100), QPointF(0, 100)}, true);
    QCOMPARE(frame.activeIndex(), -1);
    QCOMPARE(frame.pointIndexAt(QPointF(195, 81)), 2);
    QCOMPARE(frame.activeIndex(), 2);
    QCOMPARE(frame.pointIndexAt(QPointF(300, 300)), -2); // outside keeps the handle
    QCOMPARE(frame.activeIndex(), 2);
    QCOMPARE(frame.pointIndexAt(QPointF(100, 50)), -1);
    QCOMPARE(frame.activeIndex(), -1);
    QCOMPARE(frame.pointIndexAt(QPointF(20, 0)), -1); // 20 away is not within
}

void TestBoundingItem::movingHandlesLeavesOutline()
{
    BoundingItem frame;
    const QList<QPointF> outline{QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)};
    frame.setPolygon(outline, true);
    QCOMPARE(frame.pointIndexAt(QPointF(2, 3)), 0);
    frame.moveActivePoint(QPointF(-30, -20));
    frame.shiftBy(10, 5);
    QCOMPARE(frame.points(), (QList<QPointF>{QPointF(-20, -15), QPointF(110, 5), QPointF(110, 105), QPointF(10, 105)}));
    QCOMPARE(frame.polygon(), outline);
    QCOMPARE(frame.flag().size(), QSize(130, 120)); // the handles' box
    QVERIFY(frame.boundingRect().contains(QPointF(-20, -15)));
}

void TestBoundingItem::flagIsWarpedOntoHandlesAndClipped()
{
    QGraphicsScene scene(0, 0, 220, 220);
    auto *frame = new BoundingItem;
    scene.addItem(frame);
    // region: a triangle; handles: a skewed quadrangle over it
    frame->setPolygon({QPointF(0, 0), QPointF(210, 0), QPointF(0, 210)}, false);
    frame->setPoints({QPointF(40, 20), QPointF(190, 10), QPointF(200, 200), QPointF(10, 180)});
    const QImage image = render(scene, QSize(220, 220));

    auto reddish = [](const QColor &c) { return c.red() > 150 && c.blue() < 90; };
    auto bluish = [](const QColor &c) { return c.blue() > 150 && c.red() < 90; };
    // the flag's red corner sits at the first handle, not at the box's corner
    QVERIFY2(reddish(image.pixelColor(52, 34)), qPrintable(image.pixelColor(52, 34).name()));
    QCOMPARE(image.pixelColor(22, 34), QColor(Qt::white));
    // its blue corner lies outside the triangle: clipped away
    QCOMPARE(image.pixelColor(185, 185), QColor(Qt::white));
    // a mid point inside the region shows the flag
    const QColor middle = image.pixelColor(100, 80);
    QVERIFY2(middle != QColor(Qt::white), qPrintable(middle.name()));

    // the whole square as region: now the blue corner shows
    frame->setPolygon({QPointF(0, 0), QPointF(210, 0), QPointF(210, 210), QPointF(0, 210)}, false);
    const QImage whole = render(scene, QSize(220, 220));
    QVERIFY2(bluish(whole.pixelColor(185, 185)), qPrintable(whole.pixelColor(185, 185).name()));
    QVERIFY2(reddish(whole.pixelColor(52, 34)), qPrintable(whole.pixelColor(52, 34).name()));
}

VOMIX_TEST_MAIN(TestBoundingItem)
#include "tst_boundingitem.moc"
