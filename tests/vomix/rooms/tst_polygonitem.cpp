/*
 * Checks how one material area turns a texture into a strip of door leaves and shows it. Some
 * tests call ImageChange::layout directly with an Arg and compare the returned canvas; the others
 * go through PolygonItem, which hands the render to a worker on its own thread and reports
 * isBusy() until the result is back. For that reason item tests wait with QTRY macros, which keep
 * the event loop running so the result can be delivered. Textures are flat or two-coloured, so a
 * single pixel tells which leaf lies there and whether it is mirrored.
 */
#include "testmain.h"

#include "imagechange.h"
#include "polygonitem.h"
#include "vsetting.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>

using Fendal::VSetting;

// The material area of the matching window and the leaves it lays out.
class TestPolygonItem : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void twoLeavesOverlapWithShade();
    void threeLeavesPatternTwoIsPatternZeroMirrored();
    void sixLeavesButt_data();
    void sixLeavesButt();
    void gridFlipsOddRows_data();
    void gridFlipsOddRows();
    void wideTextureScaledToArea();
    void stripNoFinerThanTheArea_data();
    void stripNoFinerThanTheArea();
    void noLeavesKeepsTexture();
    void fourLeavesFallBackToFirstLeafPicture();
    void percentRendersOnlyForSeveralLeaves();
    void filledPictureWinsOverOlderRender();
    void destroyedWhileRendering();
    void emptyOutlineKeepsOutline();
    void newItemAndAreaString();
    void layerImagesNeedOneToThree();
    void watermarkFromSettings_data();
    void watermarkFromSettings();
    void menuActions();

private:
    static QImage plain(int w, int h, const QColor &colour);
    // left half `a`, right half `b`: shows where a leaf is mirrored
    static QImage halves(int w, int h, const QColor &a, const QColor &b);
    // The counterpart for rows: shows whether a leaf stands on its head.
    static QImage topBottom(int w, int h, const QColor &top, const QColor &bottom);
    static QList<QPointF> rect(qreal w, qreal h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }
    // An area row as the item reads it from the database: leaves across and down, the pattern
    // number and the two styles, which are passed as text. Mirroring and light stay at 0.
    static QVariantMap row(int across, int down, int overlap, int hstype = 0, int vstype = 1);
};

void TestPolygonItem::init()
{
    // An empty watermark keeps text out of the pixels compared below, whatever an earlier test
    // stored.
    VSetting setting;
    setting.setValue("watermark", QVariantMap());
    setting.setValue("user_type", 0);
}

QImage TestPolygonItem::plain(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QImage TestPolygonItem::halves(int w, int h, const QColor &a, const QColor &b)
{
    QImage image = plain(w, h, a);
    // The second half takes the rest of the width, so an odd width is still covered in full: 5
    // gives 2 and 3.
    QPainter(&image).fillRect(w / 2, 0, w - w / 2, h, b);
    return image;
}

QImage TestPolygonItem::topBottom(int w, int h, const QColor &top, const QColor &bottom)
{
    QImage image = plain(w, h, top);
    QPainter(&image).fillRect(0, h / 2, w, h - h / 2, bottom);
    return image;
}

QVariantMap TestPolygonItem::row(int across, int down, int overlap, int hstype, int vstype)
{
    return {{"door_count", across},  {"door_vcount", down},          {"overlap", overlap}, {"turn_over", 0},
            {"vmirror", 0},          {"door_hstype", QString::number(hstype)},
            {"door_vstype", QString::number(vstype)}, {"light", 0}};
}

void TestPolygonItem::twoLeavesOverlapWithShade()
{
    const QColor green(0, 200, 0);
    const QColor blue(0, 0, 220);
    PolygonItem item;
    item.setPoints(rect(400, 300));
    item.setBounding(rect(400, 300));
    item.fillProduct(plain(300, 100, green), ProductInfo());
    item.setLayerImages({plain(50, 50, blue)});
    // The layer picture was 50 x 50; it is scaled to the size of the texture, so all leaves of a
    // strip are equally large.
    QCOMPARE(item.leafImage(1).size(), QSize(300, 100));

    // the row starts the render on the item's thread
    item.setAreaData(row(2, 1, 0));
    // The item is busy as soon as setAreaData returns. Without this check the wait below could
    // pass before any render had begun.
    QVERIFY(item.isBusy());
    QTRY_VERIFY(!item.isBusy());

    const QImage stitched = item.stitchedImage();
    // Two leaves of 300 share an overlap of 20, hence 2 x 300 - 20 = 580.
    QCOMPARE(stitched.size(), QSize(580, 100)); // g = 300 / 15 = 20
    // Still outside the shade, 13 pixels before the seam at 280, so leaf 1 must show its plain
    // green.
    QCOMPARE(stitched.pixelColor(267, 50), green);
    // leaf 2 lies in front from x = 280; its shade darkens leaf 1 towards the seam
    QCOMPARE(stitched.pixelColor(280, 50), blue);
    QCOMPARE(stitched.pixelColor(579, 50), blue);
    QVERIFY2(stitched.pixelColor(279, 50).green() < 60, qPrintable(stitched.pixelColor(279, 50).name()));
    const int mid = stitched.pixelColor(274, 50).green();
    QVERIFY2(mid > 60 && mid < 200, qPrintable(QString::number(mid)));
    // The shade is neutral: green fades but neither red nor blue rises, so nothing of the blue
    // leaf shines through.
    QCOMPARE(stitched.pixelColor(279, 50).blue(), stitched.pixelColor(279, 50).red());

    // the shown picture is warped into the area's bounding box
    QCOMPARE(item.shownImage().size(), item.currentImage().size());
    QVERIFY(!item.shownImage().isNull());
}

void TestPolygonItem::threeLeavesPatternTwoIsPatternZeroMirrored()
{
    ImageChange::Arg arg;
    // A lopsided texture and one blue leaf give the strip a clear left and right, so mirroring it
    // makes a different picture.
    arg.source = halves(200, 60, Qt::red, Qt::green);
    arg.leaves[1] = plain(200, 60, Qt::blue);
    arg.across = 3;
    arg.overlap = 0;
    const QImage zero = ImageChange::layout(arg);
    arg.overlap = 2;
    const QImage two = ImageChange::layout(arg);
    // The overlap is taken off once for three leaves, with whole-number division: 200 / 15 = 13,
    // so 600 - 13 = 587.
    QCOMPARE(zero.width(), 3 * 200 - 200 / 15);
    QCOMPARE(two, zero.mirrored(true, false));
    // Guards the comparison above, which would prove nothing if the strip were symmetrical.
    QVERIFY(two != zero);
    arg.overlap = 1;
    QVERIFY(ImageChange::layout(arg) != zero);
}

void TestPolygonItem::sixLeavesButt_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("oddMirrored");
    QTest::newRow("style 1: none mirrored") << 1 << false;
    QTest::newRow("style 0: odd leaves mirrored") << 0 << true;
}

void TestPolygonItem::sixLeavesButt()
{
    QFETCH(int, style);
    QFETCH(bool, oddMirrored);
    ImageChange::Arg arg;
    arg.source = halves(40, 30, Qt::red, Qt::green);
    arg.across = 6;
    arg.leafStyle = style;
    const QImage canvas = ImageChange::layout(arg);
    QCOMPARE(canvas.size(), QSize(240, 30));
    const QImage mirrored = arg.source.mirrored(true, false);
    for (int i = 0; i < 6; ++i) {
        const QImage &expected = (oddMirrored && i % 2 == 1) ? mirrored : arg.source;
        // Leaf i must fill exactly x = i x 40 to i x 40 + 39. Comparing whole leaves would catch
        // even one shaded or shifted column at a joint.
        QCOMPARE(canvas.copy(i * 40, 0, 40, 30), expected); // no overlap, no shade
    }
}

void TestPolygonItem::gridFlipsOddRows_data()
{
    QTest::addColumn<bool>("rowFlip");
    QTest::addColumn<bool>("forced");
    QTest::newRow("rows flipped") << true << false;
    QTest::newRow("no flip") << false << false;
    QTest::newRow("one row, grid forced") << true << true;
}

void TestPolygonItem::gridFlipsOddRows()
{
    QFETCH(bool, rowFlip);
    QFETCH(bool, forced);
    ImageChange::Arg arg;
    arg.source = topBottom(30, 20, Qt::red, Qt::blue);
    arg.across = 2;
    // The forced case has one row only, and row 0 is not flipped, so rowFlip must have no effect
    // there.
    arg.down = forced ? 1 : 4;
    arg.grid = forced;
    arg.rowFlip = rowFlip;
    const QImage canvas = ImageChange::layout(arg);
    QCOMPARE(canvas.size(), QSize(60, arg.down * 20));
    for (int j = 0; j < arg.down; ++j) {
        const bool flipped = rowFlip && j % 2 == 1;
        // Looks near the top of leaf 1 and near the bottom of leaf 2 in each row. In row 1 with
        // flipping, y = 22 must be blue and y = 37 red.
        QCOMPARE(canvas.pixelColor(5, j * 20 + 2), QColor(flipped ? Qt::blue : Qt::red));
        QCOMPARE(canvas.pixelColor(35, j * 20 + 17), QColor(flipped ? Qt::red : Qt::blue));
    }
}

void TestPolygonItem::wideTextureScaledToArea()
{
    ImageChange::Arg arg;
    arg.source = plain(2000, 100, Qt::red);
    arg.across = 3;
    arg.bounding = rect(599, 300);
    // The height follows the area too: the canvas is 587 x 300, not 100 high like the texture.
    const QImage canvas = ImageChange::layout(arg);
    // 3 x 2000 > 5000: a leaf is a third of the area, 600 / 3 = 200 wide
    QCOMPARE(canvas.size(), QSize(3 * 200 - 200 / 15, 300));
}

void TestPolygonItem::stripNoFinerThanTheArea_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("canvas");
    // a 900 x 400 strip of three 300 x 400 leaves
    QTest::newRow("over twice the area") << QSize(400, 300) << QSize(3 * 133 - 133 / 15, 300);
    QTest::newRow("within twice the area") << QSize(600, 300) << QSize(3 * 300 - 300 / 15, 400);
}

void TestPolygonItem::stripNoFinerThanTheArea()
{
    QFETCH(QSize, area);
    QFETCH(QSize, canvas);
    ImageChange::Arg arg;
    arg.source = halves(300, 400, Qt::red, Qt::green);
    arg.across = 3;
    arg.bounding = rect(area.width(), area.height());
    const QImage stitched = ImageChange::layout(arg);
    QCOMPARE(stitched.size(), canvas);
    // still three leaves: the first shows the texture, the second its mirror
    const int w = canvas.width() == 880 ? 300 : 133;
    QCOMPARE(stitched.pixelColor(w / 4, canvas.height() / 2), QColor(Qt::red));
    QCOMPARE(stitched.pixelColor(w + w / 4, canvas.height() / 2), QColor(Qt::green));
}

void TestPolygonItem::noLeavesKeepsTexture()
{
    ImageChange::Arg arg;
    arg.source = halves(50, 40, Qt::red, Qt::green);
    arg.across = 0;
    arg.leftRight = true;
    // With no leaves the texture comes back untouched even though leftRight is set; from one leaf
    // on the mirroring applies.
    QCOMPARE(ImageChange::layout(arg), arg.source);
    arg.across = 1;
    QCOMPARE(ImageChange::layout(arg), arg.source.mirrored(true, false));
}

void TestPolygonItem::fourLeavesFallBackToFirstLeafPicture()
{
    ImageChange::Arg arg;
    arg.source = plain(150, 40, Qt::red);
    // Only the first leaf picture is given, so leaves 2 and 4 both have to take it, while leaf 3
    // shows the texture.
    arg.leaves[0] = plain(150, 40, Qt::blue);
    arg.across = 4;
    arg.overlap = 1;
    const QImage canvas = ImageChange::layout(arg);
    const int w = 150, g = 10;
    // Four leaves overlap in two pairs: 600 - 2 x 10 = 580. Leaf 3 begins at 2 x 150 - 10 = 290,
    // so x = 295 is red and x = 289 is the last, unshaded column of leaf 2.
    QCOMPARE(canvas.width(), 4 * w - 2 * g);
    QCOMPARE(canvas.pixelColor(canvas.width() - 1, 20), QColor(Qt::blue)); // leaf 4
    QCOMPARE(canvas.pixelColor(2 * w - g + 5, 20), QColor(Qt::red));         // leaf 3 butts
    QCOMPARE(canvas.pixelColor(2 * w - g - 1, 20), QColor(Qt::blue));        // leaf 2, no shade
}

void TestPolygonItem::percentRendersOnlyForSeveralLeaves()
{
    PolygonItem item;
    item.setPoints(rect(100, 100));
    item.setBounding(rect(100, 100));
    item.fillProduct(plain(60, 60, Qt::red), ProductInfo());
    item.setPercent(20);
    QCOMPARE(item.divisor(), 20);
    QVERIFY(!item.isBusy());
    item.setPercent(0);
    // 0 stands for no choice and brings back the usual divisor of 15.
    QCOMPARE(item.divisor(), 15);
    QVERIFY(!item.isBusy()); // one leaf: nothing to render again

    // The argument is the index in the count list, one less than the number of leaves: 1 gives
    // two.
    item.horizontalChange(1);
    QTRY_VERIFY(!item.isBusy());
    QCOMPARE(item.stitchedImage().width(), 2 * 60 - 60 / 15);
    item.setPercent(6);
    QVERIFY(item.isBusy());
    QTRY_VERIFY(!item.isBusy());
    // A smaller divisor means a wider overlap: 60 / 6 = 10 gives 110, where 60 / 15 = 4 gave 116.
    QCOMPARE(item.stitchedImage().width(), 2 * 60 - 60 / 6);
}

void TestPolygonItem::filledPictureWinsOverOlderRender()
{
    PolygonItem item;
    item.setPoints(rect(200, 100));
    item.setBounding(rect(200, 100));
    item.fillProduct(plain(200, 100, Qt::green), ProductInfo());
    // The spy counts the moment the worker emits, which can be before the item has received the
    // picture. The test therefore processes events once more before it looks at the item.
    QSignalSpy over(item.worker(), &ImageChange::sOver);
    item.setAreaData(row(3, 1, 0));
    ProductInfo product;
    product.id = QStringLiteral("12");
    // Filled while the render of the row is still under way. The late result must be dropped, or
    // the area would show green under the id of product 12.
    item.fillProduct(plain(200, 100, Qt::red), product);
    QTRY_COMPARE(over.count(), 1);
    // the older render's picture reaches the item after the filled one
    QCoreApplication::processEvents();
    QCOMPARE(item.shownImage().pixelColor(10, 50), QColor(Qt::red));
    QCOMPARE(item.areaId(), 12);
    QVERIFY(!item.isBusy());
}

void TestPolygonItem::destroyedWhileRendering()
{
    // On the heap so that it can be deleted in the middle of a render.
    auto *item = new PolygonItem;
    item->setPoints(rect(3000, 3000));
    // The large, skewed outline makes the warp long enough for the render to be running still when
    // the item is deleted.
    item->setBounding({{0, 0}, {3000, 100}, {2900, 3000}, {100, 2900}});
    item->fillProduct(plain(1500, 3000, Qt::red), ProductInfo());
    // QPointer turns null when the worker is destroyed, which makes its end visible without
    // touching a dead object.
    const QPointer<ImageChange> worker = item->worker();
    item->setAreaData(row(3, 1, 2));
    QVERIFY(item->isBusy());
    delete item;
    // the worker ends on its own copy and goes with its thread; on a busy
    // machine that takes its time: only a worker that never ends fails
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 240000);
}

void TestPolygonItem::emptyOutlineKeepsOutline()
{
    PolygonItem item;
    item.setPoints(rect(80, 60));
    // An empty outline is ignored, so the area keeps a shape that can be hit and painted.
    item.setPoints({});
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 80, 60));
    QVERIFY(item.shape().contains(QPointF(40, 30)));
}

void TestPolygonItem::newItemAndAreaString()
{
    PolygonItem item;
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 500, 500));
    // The name gets its closing "t" only when it lacks one, so setting an area string as a name
    // again does not add a second.
    item.setName("0,0;1,0;1,1");
    QCOMPARE(item.areaString(), QStringLiteral("0,0;1,0;1,1t"));
    QCOMPARE(item.outlineText(), QStringLiteral("0,0;1,0;1,1t"));
    item.setName("0,0;1,0t");
    QCOMPARE(item.areaString(), QStringLiteral("0,0;1,0t"));
    QCOMPARE(item.areaId(), 0);
}

void TestPolygonItem::layerImagesNeedOneToThree()
{
    PolygonItem item;
    item.setBounding(rect(10, 10));
    item.fillProduct(plain(30, 20, Qt::red), ProductInfo());
    const QImage leaf = plain(5, 5, Qt::blue);
    item.setLayerImages({leaf, leaf, leaf});
    QCOMPARE(item.leafImage(3).size(), QSize(30, 20));
    // Four pictures are too many: the call clears the three leaves set before instead of keeping
    // them or taking the first three.
    item.setLayerImages({leaf, leaf, leaf, leaf});
    for (int k = 1; k <= 3; ++k)
        QVERIFY(item.leafImage(k).isNull());
}

void TestPolygonItem::watermarkFromSettings_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expectedColour");
    QTest::newRow("dealer takes the first brand") << 1 << "10,20,30" << "北岸" << QColor(10, 20, 30);
    // A colour needs three numbers; "10,20" has two and must give an invalid QColor rather than a
    // guess.
    QTest::newRow("factory takes the default brand") << 0 << "10,20" << "工厂牌" << QColor();
}

void TestPolygonItem::watermarkFromSettings()
{
    QFETCH(int, userType);
    QFETCH(QString, colour);
    QFETCH(QString, text);
    QFETCH(QColor, expectedColour);
    VSetting setting;
    setting.setValue("watermark", QVariantMap{{"using", true}, {"font_size", 30}, {"font_color", colour}});
    // The user type chooses the source: 1 takes the part of "brand" before the first comma, 0
    // takes "default_brand" as it is.
    setting.setValue("user_type", userType);
    setting.setValue("brand", "北岸,南门");
    setting.setValue("default_brand", "工厂牌");
    PolygonItem item;
    QCOMPARE(item.watermarkText(), text);
    QCOMPARE(item.watermarkColor(), expectedColour);
}

void TestPolygonItem::menuActions()
{
    PolygonItem item;
    const QList<QAction *> actions = item.actions();
    // Callers reach the actions by position, so their order counts: the cover entry at 3 is there
    // but hidden, and the one at 2 emits sClearBom.
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("更多设置"));
    QCOMPARE(actions.at(3)->text(), QStringLiteral("设为封面"));
    QVERIFY(!actions.at(3)->isVisible());
    QSignalSpy clear(&item, &PolygonItem::sClearBom);
    actions.at(2)->trigger();
    QCOMPARE(clear.count(), 1);
}

VOMIX_TEST_MAIN(TestPolygonItem)
#include "tst_polygonitem.moc"
