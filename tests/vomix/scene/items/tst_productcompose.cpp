/*
 * Checks that VXProductItem::composeImage gives the same pixels whether it paints in one piece, in
 * bands on the thread pool or onto a canvas handed in. product() builds the input from a size
 * alone, so a test composes a reference with the default arguments and compares a second
 * composition of the same input with it. No scene is involved. The tests share the global thread
 * pool, so the one that blocks it must free it again before it ends.
 */
#include "testmain.h"

#include "vxbomitem.h"
#include "vxproductitem.h"

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

using ComposeArg = VXProductItem::ProductRenderArg;

// The product's composed picture painted in bands of rows on the pool is the
// picture painted in one piece, pixel for pixel.
class TestProductCompose : public QObject
{
    Q_OBJECT

private slots:
    void bandsGiveTheOnePiecePicture_data();
    void bandsGiveTheOnePiecePicture();
    void fullPoolDoesNotHoldTheCompositionUp();
    void canvasIsPaintedOverOnlyWhenFree_data();
    void canvasIsPaintedOverOnlyWhenFree();

private:
    static ComposeArg product(int width, int height);
};

// An opaque product picture with a texture on every row, and areas rendered
// as the product's items render them: two slanted quadrilaterals (warped and
// edge-angled) overlapping each other, upright ones overlapping them, one under
// the product, one hidden, one reaching past the bottom edge.
ComposeArg TestProductCompose::product(int width, int height)
{
    ComposeArg arg;
    arg.image = QImage(width, height, QImage::Format_RGB32);
    // Neighbouring rows differ, so a band painted one row off is noticed: (2, 3) gets red 23,
    // green 15, blue 6, and (2, 4) below it 26, 20, 8.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            arg.image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (y * 5) % 256, (x * y) % 256));

    QImage material(120, 90, QImage::Format_ARGB32);
    material.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is shared with the render arguments
        // further down.
        QPainter painter(&material);
        painter.setRenderHint(QPainter::Antialiasing);
        // An alpha of 200 lets what lies below show through, so an area painted twice, left out or
        // stacked wrongly changes the result.
        painter.fillRect(material.rect(), QColor(40, 90, 200, 200));
        painter.setPen(QPen(QColor(250, 200, 30), 5));
        for (int x = -90; x < 120; x += 17)
            painter.drawLine(x, 0, x + 90, 90);
    }

    struct Area
    {
        QPolygonF outline;
        int mode;
        int z;
        bool shown;
    };
    const double w = width;
    const double h = height;
    // Corners are fractions of the size and mostly fall between pixels, 203 * 0.153 = 31.06 for
    // one, so edges are blended and bands must agree on that too. The area reaching past the
    // bottom ends at 1.072 times the height, about row 323 of 301.
    const QList<Area> areas{
        { QPolygonF({ { w * 0.05, h * 0.03 }, { w * 0.55, h * 0.10 }, { w * 0.48, h * 0.62 }, { w * 0.02, h * 0.50 } }),
          0, 1, true },
        { QPolygonF({ { w * 0.30, h * 0.21 }, { w * 0.90, h * 0.27 }, { w * 0.83, h * 0.71 }, { w * 0.37, h * 0.66 } }),
          5, 2, true },
        { QPolygonF(QRectF(w * 0.153, h * 0.377, w * 0.517, h * 0.281)), 2, 3, true },
        { QPolygonF(QRectF(w * 0.613, h * 0.057, w * 0.331, h * 0.733)), 3, 1, true },
        { QPolygonF(QRectF(w * 0.021, h * 0.613, w * 0.711, h * 0.459)), 4, 4, true },
        { QPolygonF(QRectF(w * 0.5, h * 0.5, w * 0.4, h * 0.4)), 1, 5, false },
    };
    // an area of negative priority goes under the product
    VXProductItem::BomLayer behind;
    behind.z = -1;
    behind.image = QImage(width / 2, height / 2, QImage::Format_ARGB32_Premultiplied);
    behind.image.fill(Qt::magenta);
    // For a width of 203 the image is 101 wide but its place 101.5, so it is also stretched
    // slightly when painted.
    behind.rect = QRectF(w * 0.25, h * 0.25, w * 0.5, h * 0.5);
    arg.layers << behind;
    for (const Area &area : areas) {
        VXBomItem::BomRenderArg render;
        render.image = material;
        render.polygon = area.outline;
        render.type = area.mode;
        VXProductItem::BomLayer layer;
        layer.z = area.z;
        layer.shown = area.shown;
        layer.image = VXBomItem::renderBomImage(render);
        layer.rect = area.outline.boundingRect();
        // Layers are added in the order of the list and not by z: the area with z 3 comes before
        // one with z 1.
        arg.layers << layer;
    }
    return arg;
}

void TestProductCompose::bandsGiveTheOnePiecePicture_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bands");

    // heights not divisible by the band count leave bands of unequal height
    QTest::newRow("301 rows in 2") << 301 << 2;
    QTest::newRow("301 rows in 3") << 301 << 3;
    QTest::newRow("301 rows in 4") << 301 << 4;
    QTest::newRow("301 rows in 8") << 301 << 8;
    QTest::newRow("257 rows in 7") << 257 << 7;
    QTest::newRow("257 rows in 16") << 257 << 16;
    QTest::newRow("13 rows in 13") << 13 << 13;
    // With 5 rows for 8 bands, some bands have no row to paint.
    QTest::newRow("more bands than rows") << 5 << 8;
}

void TestProductCompose::bandsGiveTheOnePiecePicture()
{
    QFETCH(int, height);
    QFETCH(int, bands);

    const ComposeArg arg = product(203, height);
    const QImage whole = VXProductItem::composeImage(arg);
    const QImage banded = VXProductItem::composeImage(arg, bands);
    // Size and format are compared first, so the loop below reads both pictures at valid
    // positions.
    QCOMPARE(banded.size(), whole.size());
    QCOMPARE(banded.format(), whole.format());
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            // Comparing by hand lets a failure name the first differing pixel with both its
            // values, which comparing whole images would not.
            if (banded.pixel(x, y) != whole.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(banded.pixel(x, y), 8, 16, QLatin1Char('0'))
                                     .arg(whole.pixel(x, y), 8, 16, QLatin1Char('0'))));
        }
    }
}

// With all pool threads blocked, the calling thread has to paint the bands itself. If composeImage
// waited for a pool thread, the test would hang, as the threads are released only after it
// returns.
void TestProductCompose::fullPoolDoesNotHoldTheCompositionUp()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const ComposeArg arg = product(97, 61);
    const QImage whole = VXProductItem::composeImage(arg);

    // every pool thread waits, so the bands queued for the pool cannot start
    QSemaphore started;
    QSemaphore release;
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i) {
        // The tasks use both semaphores by reference, so they must have ended before this function
        // returns.
        pool->start([&] {
            started.release();
            release.acquire();
        });
    }
    // Waits until every blocking task is really running; otherwise a thread could still be free to
    // take a band.
    started.acquire(threads);
    const QImage banded = VXProductItem::composeImage(arg, 4);
    release.release(threads);
    pool->waitForDone();
    // Compared after the pool is done: a failing QCOMPARE returns at once and would leave blocked
    // tasks with dead semaphores.
    QCOMPARE(banded, whole);
}

// A canvas is reused when nobody else holds it and both its size and its format fit the
// composition; the last three rows break one of these conditions each.
void TestProductCompose::canvasIsPaintedOverOnlyWhenFree_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("heldElsewhere");
    QTest::addColumn<int>("bands");
    QTest::addColumn<bool>("paintedOver");

    const int premultiplied = QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("free, one piece") << QSize(203, 301) << premultiplied << false << 1 << true;
    QTest::newRow("free, in bands") << QSize(203, 301) << premultiplied << false << 4 << true;
    QTest::newRow("held elsewhere") << QSize(203, 301) << premultiplied << true << 4 << false;
    QTest::newRow("other size") << QSize(203, 300) << premultiplied << false << 4 << false;
    QTest::newRow("other format") << QSize(203, 301) << int(QImage::Format_RGB32) << false << 4 << false;
}

void TestProductCompose::canvasIsPaintedOverOnlyWhenFree()
{
    QFETCH(QSize, size);
    QFETCH(int, format);
    QFETCH(bool, heldElsewhere);
    QFETCH(int, bands);
    QFETCH(bool, paintedOver);

    const ComposeArg arg = product(203, 301);
    const QImage whole = VXProductItem::composeImage(arg);
    // an old composition: none of it may show through the new one
    QImage canvas(size, QImage::Format(format));
    canvas.fill(QColor(10, 200, 30));
    // copy() duplicates the pixels, while the plain assignment below shares them and so makes the
    // canvas held twice.
    const QImage before = canvas.copy();
    const QImage other = heldElsewhere ? canvas : QImage();
    // constBits() does not detach a shared image as bits() would. The address is only compared
    // later, not read through.
    const uchar *pixels = canvas.constBits();

    // The move gives up the test's own hold on the canvas; passed as a copy, it would count as
    // held elsewhere in all rows.
    const QImage composed = VXProductItem::composeImage(arg, bands, std::move(canvas));
    QCOMPARE(composed, whole);
    // An equal address means the old canvas was painted over, a different one that a new image was
    // made.
    QCOMPARE(composed.constBits() == pixels, paintedOver);
    if (heldElsewhere)
        QCOMPARE(other, before);
}

VOMIX_TEST_MAIN(TestProductCompose)
#include "tst_productcompose.moc"
