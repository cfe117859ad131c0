#include "testmain.h"

#include "compositionfixture.h"
#include "fakemakerservice.h"
#include "griddraw.h"
#include "gridstyle.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductscenemodel.h"

#include <QtConcurrent>

using CompositionFixture::box;
using CompositionFixture::named;
using CompositionFixture::record;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

QVariantMap frame(int group)
{
    return {{"typeEx", 7}, {"groupIndex", group}, {"name", "格条框"}, {"select_area", "0,0;1,0;1,1;0,1;t"}};
}

// A cross: a horizontal and a vertical bar through the middle, part 5.
QByteArray crossStyle(const QString &id)
{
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

private:
    FakeMakerService *m_service = nullptr;
    OrderView *m_view = nullptr;
};

void TestGridStyleBars::initTestCase()
{
    m_service = new FakeMakerService(this);
    CompositionFixture::openDatabase("gridstylebars");
    ProductPageFixture::pointEndpoints(m_service, "sess-bars");
    ProductPageFixture::exec("INSERT INTO bom(id, name, file_url) VALUES(5, 'm5', 'b/m5.png')");
}

void TestGridStyleBars::init()
{
    VSetting().setValue("no_network", false);
    VXProductSceneModel::clearCache(QString());
    GridStyle::resetSharedState();
    m_service->clearRequests();
    CompositionFixture::setMaterials({{5, Qt::blue}});
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(64, 64, Qt::blue));
    picture.contentType = "image/png";
    m_service->onPath("/defalut/b/", picture);
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::json(crossStyle("g1")));
}

void TestGridStyleBars::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void TestGridStyleBars::styledAreaShowsTheBarsOfItsStyle()
{
    VXBomItem::BomRenderArg arg;
    arg.image = QImage(64, 64, QImage::Format_ARGB32);
    arg.image.fill(Qt::yellow);
    arg.bom.styleId = "g1";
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
    for (int i = 0; i < 4; ++i)
        renders << QtConcurrent::run([] {
            return VXProductSceneModel::renderGridStyle("0", QSize(100, 100), "5", 0, "", "g1");
        });
    for (QFuture<QImage> &render : renders) {
        const QImage picture = render.result();
        QCOMPARE(picture.pixelColor(10, 50), QColor(Qt::blue));
        QCOMPARE(picture.pixelColor(10, 10).alpha(), 0);
    }
    QCOMPARE(m_service->requestCount("selectGridStylesDetail"), 1);
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::json("[]"));
    QVERIFY(VXProductSceneModel::renderGridStyle("0", QSize(100, 100), "5", 0, "", "none").isNull());
}

void TestGridStyleBars::styleChangeLaysTheGroupsIntoTheAreas()
{
    m_view = CompositionFixture::showPicture("p/bars.png", 900, 720, Qt::gray);
    m_view->loadGridStyleAreas({record("玻璃", box(0.5, 0.1, 0.9, 0.9)), record("玻璃", box(0.1, 0.1, 0.4, 0.9))});
    m_view->setBomAttrName("玻璃");
    m_view->changeGridStyle("玻璃", bandStyle(), {5});
    QList<ProductItem *> bars;
    for (ProductItem *item : named(m_view, "玻璃")) {
        if (item->kind() == 5)
            bars << item;
    }
    QCOMPARE(bars.size(), 2);
    QVERIFY(CompositionFixture::rendersDone(m_view));
    QTRY_VERIFY(bars.first()->hasImage() && bars.last()->hasImage());
    const QImage picture = m_view->renderToImage();
    QVERIFY(!picture.isNull());
    const double sx = picture.width() / 900.0;
    const double sy = picture.height() / 720.0;
    auto at = [&](double x, double y) { return picture.pixelColor(int(x * sx), int(y * sy)); };
    // left area (90..360 x 72..648): group 0, the level band through its middle
    QCOMPARE(at(225, 360), QColor(Qt::blue));
    QCOMPARE(at(120, 360), QColor(Qt::blue));
    QCOMPARE(at(225, 150), QColor(Qt::gray));
    // right area (450..810): group 1, the upright band
    QCOMPARE(at(630, 150), QColor(Qt::blue));
    QCOMPARE(at(630, 600), QColor(Qt::blue));
    QCOMPARE(at(500, 360), QColor(Qt::gray));
}

VOMIX_TEST_MAIN(TestGridStyleBars)
#include "tst_gridstylebars.moc"
