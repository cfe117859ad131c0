#include "testmain.h"

#include "vxbomitem.h"
#include "vxrenderworker.h"

#include <QThread>

using Arg = VXBomItem::BomRenderArg;

// The area picture: a material fitted to an outline by the fill modes and
// cut to the outline, by the thread-pool render and by the worker object.
class TestVXBomRender : public QObject
{
    Q_OBJECT

private slots:
    void nullMaterialRendersNothing();
    void stretchFillsAnUprightOutline();
    void slantedQuadrilateralIsWarped_data();
    void slantedQuadrilateralIsWarped();
    void centreShowsTheMiddleThird();
    void quarterTurnsTurnBeforeFitting_data();
    void quarterTurnsTurnBeforeFitting();
    void occlusionAreaShowsTheProduct();
    void edgeAngleFollowsTheFirstEdge_data();
    void edgeAngleFollowsTheFirstEdge();
    void heightAndWidthFillKeepTheAspect_data();
    void heightAndWidthFillKeepTheAspect();
    void workerReportsErrorForNullMaterial();
    void workerRendersOnItsThread();

private:
    static QPolygonF rect(double x, double y, double w, double h);
    static QImage marked(int w, int h);
    static Arg arg(const QImage &image, const QPolygonF &outline, int type);
};

QPolygonF TestVXBomRender::rect(double x, double y, double w, double h)
{
    return QPolygonF(QVector<QPointF>{ QPointF(x, y), QPointF(x + w, y), QPointF(x + w, y + h), QPointF(x, y + h) });
}

// Red, with a green mark in the top-left fifth.
QImage TestVXBomRender::marked(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 0; y < h / 5; ++y)
        for (int x = 0; x < w / 5; ++x)
            image.setPixelColor(x, y, Qt::green);
    return image;
}

Arg TestVXBomRender::arg(const QImage &image, const QPolygonF &outline, int type)
{
    Arg a;
    a.image = image;
    a.polygon = outline;
    a.type = type;
    return a;
}

void TestVXBomRender::nullMaterialRendersNothing()
{
    QVERIFY(VXBomItem::renderBomImage(arg(QImage(), rect(0, 0, 10, 10), 0)).isNull());
}

void TestVXBomRender::stretchFillsAnUprightOutline()
{
    const QImage result = VXBomItem::renderBomImage(arg(marked(40, 20), rect(10, 20, 100, 50), 0));
    QCOMPARE(result.size(), QSize(101, 51));
    QCOMPARE(result.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(result.pixelColor(3, 3), QColor(Qt::green));   // stretched, not warped or cropped
    QCOMPARE(result.pixelColor(50, 25), QColor(Qt::red));
    QCOMPARE(result.pixelColor(95, 45), QColor(Qt::red));
}

void TestVXBomRender::slantedQuadrilateralIsWarped_data()
{
    QTest::addColumn<QPolygonF>("outline");
    const QPolygonF quad(QVector<QPointF>{ QPointF(40, 0), QPointF(140, 0), QPointF(100, 80), QPointF(0, 80) });
    QTest::newRow("from top-left") << quad;
    QTest::newRow("from bottom-left") << QPolygonF(QVector<QPointF>{ quad[3], quad[0], quad[1], quad[2] });
}

void TestVXBomRender::slantedQuadrilateralIsWarped()
{
    QFETCH(QPolygonF, outline);
    const QImage result = VXBomItem::renderBomImage(arg(marked(100, 100), outline, 0));
    QVERIFY(!result.isNull());
    QVERIFY(qAbs(result.width() - 140) <= 1 && qAbs(result.height() - 80) <= 1);
    // the picture's top-left mark follows the slanted top-left corner
    QCOMPARE(result.pixelColor(48, 5), QColor(Qt::green));
    QCOMPARE(result.pixelColor(70, 40), QColor(Qt::red));
    // outside the outline nothing is left
    QCOMPARE(result.pixelColor(5, 5).alpha(), 0);
    QCOMPARE(result.pixelColor(135, 75).alpha(), 0);
}

void TestVXBomRender::centreShowsTheMiddleThird()
{
    QImage thirds(300, 100, QImage::Format_ARGB32);
    thirds.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            thirds.setPixelColor(x, y, Qt::green);
    const QImage result = VXBomItem::renderBomImage(arg(thirds, rect(0, 0, 100, 200), 2));
    QCOMPARE(result.size(), QSize(100, 200));
    QCOMPARE(result.pixelColor(2, 52), QColor(Qt::green));
    QCOMPARE(result.pixelColor(97, 147), QColor(Qt::green));
    QCOMPARE(result.pixelColor(50, 100), QColor(Qt::green));
    QCOMPARE(result.pixelColor(50, 47).alpha(), 0);
    QCOMPARE(result.pixelColor(50, 153).alpha(), 0);
}

void TestVXBomRender::quarterTurnsTurnBeforeFitting_data()
{
    QTest::addColumn<int>("turns");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("markAt");
    QTest::newRow("none") << 0 << QSize(60, 30) << QPoint(2, 2);
    QTest::newRow("one") << 1 << QSize(30, 60) << QPoint(27, 2);
    QTest::newRow("two") << 2 << QSize(60, 30) << QPoint(57, 27);
    QTest::newRow("full circle") << 4 << QSize(60, 30) << QPoint(2, 2);
}

void TestVXBomRender::quarterTurnsTurnBeforeFitting()
{
    QFETCH(int, turns);
    QFETCH(QSize, size);
    QFETCH(QPoint, markAt);
    // mode 1 keeps the picture's own size, so the turn shows as it is
    Arg a = arg(marked(60, 30), rect(0, 0, size.width(), size.height()), 1);
    a.rotate = turns;
    const QImage result = VXBomItem::renderBomImage(a);
    QCOMPARE(result.size(), size);
    QCOMPARE(result.pixelColor(markAt), QColor(Qt::green));
    QCOMPARE(result.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::red));
}

void TestVXBomRender::occlusionAreaShowsTheProduct()
{
    QImage product(200, 100, QImage::Format_ARGB32);
    product.fill(Qt::blue);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            product.setPixelColor(x, y, Qt::yellow);
    Arg a = arg(marked(10, 10), rect(80, 10, 40, 40), 1);
    a.area = VXBomItem::occlusionAreaName();
    a.productImage = product;
    a.productRect = QRectF(0, 0, 200, 100);
    const QImage result = VXBomItem::renderBomImage(a);
    QCOMPARE(result.size(), QSize(40, 40));
    QCOMPARE(result.pixelColor(10, 20), QColor(Qt::blue));
    QCOMPARE(result.pixelColor(30, 20), QColor(Qt::yellow));
}

void TestVXBomRender::edgeAngleFollowsTheFirstEdge_data()
{
    // Points are offsets from the centre of the result. The material's left
    // half is green, its right half blue: the split turns with the first edge.
    QTest::addColumn<QPolygonF>("outline");
    QTest::addColumn<QPoint>("upperRight"); // 10 right of and 30 above the centre
    QTest::addColumn<QColor>("upperRightColour");
    QTest::addColumn<QColor>("upperLeftColour"); // 10 left of and 30 above
    QTest::newRow("square, level edge") << rect(0, 0, 100, 100) << QPoint(10, -30) << QColor(Qt::blue)
                                        << QColor(Qt::green);
    // first edge falling to the right: the material turns clockwise by 45 degrees
    QTest::newRow("diamond from the top")
            << QPolygonF(QVector<QPointF>{ QPointF(50, 0), QPointF(100, 50), QPointF(50, 100), QPointF(0, 50) })
            << QPoint(10, -30) << QColor(Qt::green) << QColor(Qt::green);
    // first edge rising to the right: turned the other way
    QTest::newRow("diamond from the left")
            << QPolygonF(QVector<QPointF>{ QPointF(0, 50), QPointF(50, 0), QPointF(100, 50), QPointF(50, 100) })
            << QPoint(10, -30) << QColor(Qt::blue) << QColor(Qt::blue);
}

void TestVXBomRender::edgeAngleFollowsTheFirstEdge()
{
    QFETCH(QPolygonF, outline);
    QFETCH(QPoint, upperRight);
    QFETCH(QColor, upperRightColour);
    QFETCH(QColor, upperLeftColour);
    QImage halves(60, 60, QImage::Format_ARGB32);
    halves.fill(Qt::blue);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 30; ++x)
            halves.setPixelColor(x, y, Qt::green);
    const QImage result = VXBomItem::renderBomImage(arg(halves, outline, 5));
    QVERIFY(!result.isNull());
    const QPoint centre(result.width() / 2, result.height() / 2);
    QCOMPARE(result.pixelColor(centre + upperRight), upperRightColour);
    QCOMPARE(result.pixelColor(centre + QPoint(-upperRight.x(), upperRight.y())), upperLeftColour);
    // the corner of the box around a diamond lies outside it
    if (outline.size() == 4 && outline.at(0).y() != outline.at(1).y())
        QCOMPARE(result.pixelColor(3, 3).alpha(), 0);
}

void TestVXBomRender::heightAndWidthFillKeepTheAspect_data()
{
    // The material is 60 x 30 with its green mark in the top-left 12 x 6.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("outline");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("green"); // inside the mark as scaled
    QTest::addColumn<QPoint>("red");
    // fit to 60 high: 120 x 60, cut to the outline's 40; the mark 24 x 12
    QTest::newRow("height") << 3 << QSize(40, 60) << QSize(40, 60) << QPoint(20, 10) << QPoint(20, 14);
    // fit to 120 wide: 120 x 60, cut to the outline's 40; the mark 24 x 12
    QTest::newRow("width") << 4 << QSize(120, 40) << QSize(120, 40) << QPoint(20, 10) << QPoint(28, 4);
    // narrower than the outline: no cut, the picture keeps its scaled width
    QTest::newRow("height, wide outline") << 3 << QSize(200, 60) << QSize(120, 60) << QPoint(22, 10)
                                          << QPoint(26, 10);
}

void TestVXBomRender::heightAndWidthFillKeepTheAspect()
{
    QFETCH(int, mode);
    QFETCH(QSize, outline);
    QFETCH(QSize, size);
    QFETCH(QPoint, green);
    QFETCH(QPoint, red);
    const QImage result = VXBomItem::renderBomImage(arg(marked(60, 30), rect(0, 0, outline.width(), outline.height()), mode));
    QCOMPARE(result.size(), size);
    QCOMPARE(result.pixelColor(green), QColor(Qt::green));
    QCOMPARE(result.pixelColor(red), QColor(Qt::red));
}

void TestVXBomRender::workerReportsErrorForNullMaterial()
{
    VXRenderWorker worker;
    QSignalSpy finished(&worker, &VXRenderWorker::renderFinished);
    QSignalSpy error(&worker, &VXRenderWorker::renderError);
    worker.render();
    QCOMPARE(error.count(), 1);
    QCOMPARE(finished.count(), 0);
}

void TestVXBomRender::workerRendersOnItsThread()
{
    QThread thread;
    auto *worker = new VXRenderWorker;
    worker->setArguments(arg(marked(40, 20), rect(10, 20, 100, 50), 0));
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    QSignalSpy finished(worker, &VXRenderWorker::renderFinished);
    QSignalSpy error(worker, &VXRenderWorker::renderError);
    thread.start();
    QMetaObject::invokeMethod(worker, qOverload<>(&VXRenderWorker::render), Qt::QueuedConnection);
    QVERIFY(finished.wait());
    const QImage image = finished.first().first().value<QImage>();
    QCOMPARE(image.size(), QSize(101, 51));
    QCOMPARE(image.pixelColor(50, 25), QColor(Qt::red));
    QCOMPARE(error.count(), 0);
    thread.quit();
    QVERIFY(thread.wait(10000));
}

VOMIX_TEST_MAIN(TestVXBomRender)
#include "tst_vxbomrender.moc"
