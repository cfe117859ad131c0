/*
 * Checks that grid styles, sets of bars given in fractions of an area, are painted alike by two
 * separate paths: the product page's material render and the room view that lays bars into glass
 * areas. A fake service answers the style and picture requests, and material 5 is plain blue, so a
 * bar is recognised by colour and a gap by transparency or by what lies behind it. Caches and
 * request records are cleared before each test, because some tests count how often a style was
 * fetched. Room view tests must wait for the renders before they read pixels.
 */
#include "testmain.h"

#include "compositionfixture.h"
#include "fakemakerservice.h"
#include "griddraw.h"
#include "gridstyle.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductscenemodel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtConcurrent>

using CompositionFixture::box;
using CompositionFixture::named;
using CompositionFixture::record;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

QVariantMap frame(int group)
{
    // The frame spans the whole unit square; the bars of the same groupIndex are given in that
    // square, so they can be fitted to an area of any size.
    return {{"typeEx", 7}, {"groupIndex", group}, {"name", "格条框"}, {"select_area", "0,0;1,0;1,1;0,1;t"}};
}

// A cross: a horizontal and a vertical bar through the middle, part 9
// (the parts of the set laid in take its place).
QByteArray crossStyle(const QString &id)
{
    // Each bar is a centre line of two points plus a width. The JSON text built below is what the
    // fake service sends back, so the style passes through the real parsing.
    const QVariantList list{
        frame(0),
        QVariantMap{{"typeEx", 8}, {"groupIndex", 0}, {"name", "格条"}, {"bomId", 9}, {"setsIndex", 0},
                    {"gridWidth", 0.1}, {"select_area", "0,0.5;1,0.5;t"}},
        QVariantMap{{"typeEx", 9}, {"groupIndex", 0}, {"name", "格条"}, {"bomId", 9}, {"setsIndex", 0},
                    {"gridWidth", 0.1}, {"select_area", "0.5,0;0.5,1;t"}}};
    return QJsonDocument::fromVariant(QVariantList{QVariantMap{{"styleId", id}, {"name", "十字"}, {"gridList", list}}})
            .toJson(QJsonDocument::Compact);
}

// Two groups of polyline bars: group 0 a level band, group 1 an upright one.
QVariantMap bandStyle()
{
    // Each band is a closed outline with its thickness in the points, 0.45 to 0.55, so it needs no
    // gridWidth. The style is returned as a map because the test hands it over directly, without a
    // request.
    const QVariantList list{
        frame(0),
        QVariantMap{{"typeEx", 5}, {"groupIndex", 0}, {"name", "格条"}, {"select_area", "0,0.45;1,0.45;1,0.55;0,0.55;t"}},
        frame(1),
        QVariantMap{{"typeEx", 5}, {"groupIndex", 1}, {"name", "格条"}, {"select_area", "0.45,0;0.55,0;0.55,1;0.45,1;t"}}};
    return {{"styleId", "b2"}, {"name", "双带"}, {"gridList", list}};
}

} // namespace

// Grid styles painted by the product scenes: the area picture of a
// material that is a style, and the bars the composition editor lays into
// a group of glass areas.
class TestGridStyleBars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void styledAreaShowsTheBarsOfItsStyle();
    void workersPaintTheirOwnCopy();
    void styleChangeLaysTheGroupsIntoTheAreas();
    void roomDrawsGlassWithBarsAsTheProductPage();

private:
    FakeMakerService *m_service = nullptr;
    OrderView *m_view = nullptr;
};

void TestGridStyleBars::initTestCase()
{
    m_service = new FakeMakerService(this);
    // The database is opened before the material row is inserted below, and the endpoints are
    // pointed at the fake service before any test can send a request.
    CompositionFixture::openDatabase("gridstylebars");
    ProductPageFixture::pointEndpoints(m_service, "sess-bars");
    ProductPageFixture::exec("INSERT INTO bom(id, name, file_url) VALUES(5, 'm5', 'b/m5.png')");
}

void TestGridStyleBars::init()
{
    VSetting().setValue("no_network", false);
    // Both the scene model's cache and the shared grid style state are emptied; a style left over
    // from an earlier test would make the request counts below too low.
    VXProductSceneModel::clearCache(QString());
    GridStyle::resetSharedState();
    m_service->clearRequests();
    CompositionFixture::setMaterials({{5, Qt::blue}});
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(64, 64, Qt::blue));
    // The reply is built as text and then labelled as PNG, since its body is an encoded picture.
    picture.contentType = "image/png";
    m_service->onPath("/defalut/b/", picture);
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::json(crossStyle("g1")));
}

void TestGridStyleBars::cleanup()
{
    // Tests that never open a view leave the pointer null, which delete accepts; resetting it
    // prevents a second delete after the next test.
    delete m_view;
    m_view = nullptr;
}

void TestGridStyleBars::styledAreaShowsTheBarsOfItsStyle()
{
    VXBomItem::BomRenderArg arg;
    arg.image = QImage(64, 64, QImage::Format_ARGB32);
    // Yellow is neither the bar colour nor clear, so it would give itself away if the material's
    // own picture were painted into bars or gaps.
    arg.image.fill(Qt::yellow);
    arg.bom.styleId = "g1";
    // Part 5 takes the place of part 9 named in the style, so the bars must come out blue.
    arg.bom.bindBomId = "5";
    arg.color = "0";
    arg.polygon = QPolygonF(QRectF(0, 0, 200, 100));
    arg.productRect = QRectF(0, 0, 200, 100);
    const QImage picture = VXBomItem::renderWithMaterial(arg).picture;
    QVERIFY(picture.width() >= 200 && picture.height() >= 100);
    // along the bars the part, between them nothing
    for (const QPoint &p : {QPoint(20, 50), QPoint(180, 50), QPoint(100, 10), QPoint(100, 90)})
        QCOMPARE(picture.pixelColor(p), QColor(Qt::blue));
    for (const QPoint &p : {QPoint(20, 20), QPoint(160, 80)})
        QCOMPARE(picture.pixelColor(p).alpha(), 0);
    QCOMPARE(m_service->requestCount("selectGridStylesDetail"), 1);
}

void TestGridStyleBars::workersPaintTheirOwnCopy()
{
    // the style is fetched once; each worker paints its own copy of it
    QList<QFuture<QImage>> renders;
    // Four renders of the same style run at once on pool threads, so they can reach the first
    // fetch together; the count below still has to be one.
    for (int i = 0; i < 4; ++i)
        renders << QtConcurrent::run([] {
            return VXProductSceneModel::renderGridStyle("0", QSize(100, 100), "5", 0, "", "g1");
        });
    for (QFuture<QImage> &render : renders) {
        // result() blocks until that worker is done, so all four have finished before the requests
        // are counted.
        const QImage picture = render.result();
        QCOMPARE(picture.pixelColor(10, 50), QColor(Qt::blue));
        QCOMPARE(picture.pixelColor(10, 10).alpha(), 0);
    }
    QCOMPARE(m_service->requestCount("selectGridStylesDetail"), 1);
    // Asks for an id not used before, since g1 is already held and would not be requested again.
    // An empty list as reply has to give a null image.
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::json("[]"));
    QVERIFY(VXProductSceneModel::renderGridStyle("0", QSize(100, 100), "5", 0, "", "none").isNull());
}

void TestGridStyleBars::styleChangeLaysTheGroupsIntoTheAreas()
{
    m_view = CompositionFixture::showPicture("p/bars.png", 900, 720, Qt::gray);
    // The right area is loaded first on purpose of the check: group 0 must still go to the left
    // one, so groups are matched by position and not by load order.
    m_view->loadGridStyleAreas({record("玻璃", box(0.5, 0.1, 0.9, 0.9)), record("玻璃", box(0.1, 0.1, 0.4, 0.9))});
    m_view->setBomAttrName("玻璃");
    m_view->changeGridStyle("玻璃", bandStyle(), {5});
    QList<ProductItem *> bars;
    for (ProductItem *item : named(m_view, "玻璃")) {
        // Kind 5 matches the typeEx of the bands and separates the bar items from the glass areas,
        // which share their name.
        if (item->kind() == 5)
            bars << item;
    }
    QCOMPARE(bars.size(), 2);
    QVERIFY(CompositionFixture::rendersDone(m_view));
    QTRY_VERIFY(bars.first()->hasImage() && bars.last()->hasImage());
    const QImage picture = m_view->renderToImage();
    QVERIFY(!picture.isNull());
    // The rendered image may differ in size from the 900 x 720 picture, so positions are given in
    // picture units and scaled before reading.
    const double sx = picture.width() / 900.0;
    const double sy = picture.height() / 720.0;
    auto at = [&](double x, double y) { return picture.pixelColor(int(x * sx), int(y * sy)); };
    // left area (90..360 x 72..648): group 0, the level band through its middle
    QCOMPARE(at(225, 360), QColor(Qt::blue));
    QCOMPARE(at(120, 360), QColor(Qt::blue));
    // (225, 150) is on the area's vertical middle but above the level band, which covers about y =
    // 331 to 389. It would be blue if the upright group had been laid here.
    QCOMPARE(at(225, 150), QColor(Qt::gray));
    // right area (450..810): group 1, the upright band
    QCOMPARE(at(630, 150), QColor(Qt::blue));
    QCOMPARE(at(630, 600), QColor(Qt::blue));
    // (500, 360) is at middle height but left of the upright band at x = 612 to 648. It would be
    // blue if the level group had been laid here.
    QCOMPARE(at(500, 360), QColor(Qt::gray));
}

void TestGridStyleBars::roomDrawsGlassWithBarsAsTheProductPage()
{
    // the glass that carries the style, and a mirror laid in before it that
    // cut its outline out of the picture
    const QColor glass(180, 220, 235);
    CompositionFixture::setMaterials({{5, Qt::blue}, {6, QColor(60, 60, 60)}, {7, glass}},
                                     {{6, QVariantMap{{"is_replace", "1"}}}, {7, QVariantMap{{"style_id", "g1"}}}});
    m_view = CompositionFixture::showPicture("p/cross.png", 900, 720, Qt::gray);
    m_view->loadGridStyleAreas({record("上门板", box(0.2, 0.1, 0.8, 0.9))});
    m_view->setBomAttrName("上门板");
    m_view->changeBom(6);
    QVERIFY(CompositionFixture::rendersDone(m_view));
    const QList<ProductItem *> panels = named(m_view, "上门板");
    QCOMPARE(panels.size(), 1);
    QPointer<ProductItem> panel = panels.first();
    // The mirror has to be fully applied first, because the case under test is a glass that
    // follows a material which replaced the picture.
    QTRY_VERIFY(panel->appliedBomId() == 6 && panel->hasImage());

    QSignalSpy over(m_view, &OrderView::sChangeOver);
    m_view->changeGridStyle("上门板", VXProductSceneModel::getGridStyle("g1"), {5}, 7);
    // The change may delete the item. The QPointer then turns null and the check fails in a
    // controlled way, where a plain pointer would dangle.
    QTRY_VERIFY(panel && panel->appliedBomId() == 7 && panel->hasImage() && !panel->isRendering());
    QTRY_VERIFY(over.count() >= 1);
    const QImage room = m_view->renderToImage();
    QVERIFY(!room.isNull());

    // the product page's picture of the same material in an area of that size
    const QRectF area(180, 72, 540, 576);
    VXBomItem::BomRenderArg arg;
    arg.image = QImage(64, 64, QImage::Format_ARGB32);
    arg.image.fill(glass);
    arg.bom.styleId = "g1";
    arg.bom.bindBomId = "5";
    arg.color = "0";
    arg.polygon = QPolygonF(QRectF(QPointF(0, 0), area.size()));
    arg.productRect = arg.polygon.boundingRect();
    const QImage page = VXBomItem::renderWithMaterial(arg).picture;
    QVERIFY(page.width() >= area.width() && page.height() >= area.height());

    const double sx = room.width() / 900.0;
    const double sy = room.height() / 720.0;
    const auto distance = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
    };
    int onBars = 0;
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 9; ++j) {
            // Samples lie at tenths of the area, so i = 5 and j = 5 fall on the middle lines of
            // the two bars, and the outermost points stay a tenth away from the edges.
            const QPointF at(area.width() * i / 10.0, area.height() * j / 10.0);
            const QColor drawn = page.pixelColor(at.toPoint());
            // where the page leaves its area clear the glass shows
            const QColor expected = drawn.alpha() == 255 ? drawn : glass;
            onBars += drawn.alpha() == 255 ? 1 : 0;
            const QColor shown = room.pixelColor(int((area.left() + at.x()) * sx), int((area.top() + at.y()) * sy));
            // The distance sums the differences of three channels, so 40 allows for smoothing
            // only. Glass is 420 away from the blue bars, 455 from the mirror and 151 from the
            // gray picture.
            QVERIFY2(distance(shown, expected) <= 40,
                     qPrintable(QStringLiteral("at %1,%2 the room shows %3, the product page %4")
                                        .arg(i).arg(j).arg(shown.name(), expected.name())));
        }
    }
    // the level and the upright bar through the middle: 17 of the 81 points
    QCOMPARE(onBars, 17);

    // a material without a style takes the bars off the glass
    m_view->changeGridStyle("上门板", QVariantMap(), QList<int>());
    QVERIFY(panel->gridBars().isNull());
    const QImage plain = m_view->renderToImage();
    // (450, 360) is the middle of the panel, where the bars crossed before, so glass colour here
    // shows that they are gone.
    QVERIFY(distance(plain.pixelColor(int(450 * sx), int(360 * sy)), glass) <= 40);
}

VOMIX_TEST_MAIN(TestGridStyleBars)
#include "tst_gridstylebars.moc"
