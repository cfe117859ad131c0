/*
 * Runs the grid style functions against a fake HTTP server and a local database with two products
 * and their sets of bars. The server shows how often and in what form a style is asked for, and
 * the tables decide which bars and which glass a product gets. The view tests then put a style on
 * areas built from records and look at the items and the change signal. Server and database last
 * for the whole run, while replies, recorded requests and materials are set anew before each test.
 */
#include "testmain.h"

#include "compositionfixture.h"
#include "fakemakerservice.h"
#include "gridstyledetail.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxproductscenemodel.h"

#include <QJsonDocument>
#include <QSignalSpy>

using CompositionFixture::box;
using CompositionFixture::named;
using CompositionFixture::record;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// Grid styles of material areas: the one style cache, the bar materials of
// a product's grid-bar group, and a style put on a group of the view.
class TestGridStyleDetail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneStyleIsFetchedOnce();
    void emptyGridListIsAskedAgain();
    void silentServerEndsAtTheCommandTimeout();
    void barMaterialsComeFromTheFirstKnownRow_data();
    void barMaterialsComeFromTheFirstKnownRow();
    void sameStyleTwiceLeavesTheAreasAlone();
    void noStyleTakesTheBarsAway();
    void glassUnderTheBarsIsTheMaterialChosen_data();
    void glassUnderTheBarsIsTheMaterialChosen();

private:
    static QByteArray style(const QString &id, bool withGrid)
    {
        return QStringLiteral(R"([{"styleId":"%1","name":"格","gridList":%2}])")
                .arg(id, withGrid ? QStringLiteral(R"([{"id":"1","groupIndex":"0"}])") : QStringLiteral("[]"))
                .toUtf8();
    }
    int styleRequests() const
    {
        int n = 0;
        for (const FakeMakerService::Request &r : m_service->requests())
            n += r.command() == "selectGridStylesDetail" ? 1 : 0;
        return n;
    }

    FakeMakerService *m_service = nullptr;
    OrderView *m_view = nullptr;
};

void TestGridStyleDetail::initTestCase()
{
    m_service = new FakeMakerService(this);
    CompositionFixture::openDatabase("gridstyledetail");
    ProductPageFixture::pointEndpoints(m_service, "sess-grid");
    ProductPageFixture::exec("INSERT INTO product(id, name, grid_bom_id) VALUES(40, 'Lattice', '5'), (41, 'Plain', '')");
    // The grid id 5 of product 40 leads to the group 'bars', whose rows are then chosen by colour:
    // colour 4 picks ',6,8,' although that row does not name 5. Row order matters, since the first
    // two rows share colour 3.
    ProductPageFixture::exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES"
                             "(',5,9,', 3, '', 'bars'), (',5,8,', 3, ',7,', 'bars'), (',6,8,', 4, '', 'bars'),"
                             "(',12,', 0, '', 'other')");
}

void TestGridStyleDetail::init()
{
    VSetting().setValue("no_network", false);
    // Two tests load s7 and each expects exactly one request, so a style fetched by one test must
    // not still be cached in the next.
    VXProductSceneModel::clearCache(QString());
    m_service->clearReplies();
    m_service->clearRequests();
    CompositionFixture::setMaterials({{5, Qt::red}, {6, Qt::green}, {8, Qt::blue}, {12, Qt::yellow}, {14, Qt::cyan}});
}

void TestGridStyleDetail::cleanup()
{
    // The view belongs to the test. Tests that open none leave the pointer null, and deleting null
    // does nothing.
    delete m_view;
    m_view = nullptr;
    VNetwork::setCommandTimeout(30000);
    // A request left hanging stays open until it is released, so the count must reach zero before
    // the next test begins.
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
}

void TestGridStyleDetail::oneStyleIsFetchedOnce()
{
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::json(style("s7", true)));
    const QVariantMap first = loadGridStylesDetail("s7");
    QCOMPARE(first.value("styleId").toString(), QString("s7"));
    // The same id again must give an equal map with the request count still at one, so the second
    // answer came from the cache.
    QCOMPARE(loadGridStylesDetail("s7"), first);
    QCOMPARE(styleRequests(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/app-dolmu/index.php"));
    QCOMPARE(QJsonDocument::fromJson(request.formValue("data").toUtf8()).toVariant(), QVariant(QVariantList{"s7"}));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-grid"));
}

void TestGridStyleDetail::emptyGridListIsAskedAgain()
{
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::json(style("s8", false)));
    QVERIFY(loadGridStylesDetail("s8").isEmpty());
    QVERIFY(loadGridStylesDetail("s8").isEmpty());
    // An empty result is not kept, so each call asks again: two calls make two requests, and the
    // unreadable reply below makes a third.
    QCOMPARE(styleRequests(), 2);
    m_service->clearReplies();
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::text("not json"));
    QVERIFY(loadGridStylesDetail("s8").isEmpty());
    QCOMPARE(styleRequests(), 3);
}

void TestGridStyleDetail::silentServerEndsAtTheCommandTimeout()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("selectGridStylesDetail", hang);
    VNetwork::setCommandTimeout(300);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(loadGridStylesDetail("s9").isEmpty());
    // Far above the 300 ms set here and well below the 30000 ms that cleanup() restores, so a call
    // that ignored the shorter limit would fail.
    QVERIFY(clock.elapsed() < 10000);
}

void TestGridStyleDetail::barMaterialsComeFromTheFirstKnownRow_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("bind");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QList<int>>("ids");
    // ",5,9," names 9, which the catalogue lacks: the next row holds.
    QTest::newRow("no colour") << "40" << "" << "0" << QList<int>({5, 8});
    QTest::newRow("by colour") << "40" << "" << "4" << QList<int>({6, 8});
    // Colour 7 stands in no color_id, only in the color_id_ex list ',7,' of the second row.
    QTest::newRow("in the extra colours") << "40" << "" << "7" << QList<int>({5, 8});
    QTest::newRow("bind id without a grid id") << "41" << "12" << "" << QList<int>({12});
    QTest::newRow("quote in the colour") << "40" << "" << "3' or '1'='1" << QList<int>();
    // A percent sign would fit any list as a LIKE pattern; taken as an id it stands in none.
    QTest::newRow("wildcard in the bind id") << "41" << "%" << "" << QList<int>();
    // no set of bars names the part: its own material, as the product page
    // draws it, and nothing for a part the catalogue lacks
    QTest::newRow("part in no set") << "41" << "14" << "3" << QList<int>({14});
    QTest::newRow("unknown part in no set") << "41" << "15" << "" << QList<int>();
}

void TestGridStyleDetail::barMaterialsComeFromTheFirstKnownRow()
{
    QFETCH(QString, product);
    QFETCH(QString, bind);
    QFETCH(QString, colour);
    QFETCH(QList<int>, ids);
    QCOMPARE(gridBarBomIds(product, bind, colour), ids);
}

void TestGridStyleDetail::sameStyleTwiceLeavesTheAreasAlone()
{
    m_view = CompositionFixture::showPicture("p/grid.png", 900, 720);
    m_view->loadGridStyleAreas({record("玻璃", box(0.1, 0.1, 0.4, 0.9), 1, "6"),
                                record("玻璃", box(0.5, 0.1, 0.9, 0.9), 1, "6")});
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::json(style("s7", true)));
    QSignalSpy over(m_view, &OrderView::sChangeOver);
    applyGridStyleToView(m_view, "玻璃", "s7", "40", "", "0");
    // The signal has come by the time the call returns, so nothing waits here; the one after
    // changeBom() is polled for.
    QCOMPARE(over.count(), 1);
    // A new style starts its areas over.
    for (ProductItem *item : named(m_view, "玻璃"))
        QVERIFY(!item->hasImage());

    m_view->setBomAttrName("玻璃");
    m_view->changeBom(8);
    QTRY_COMPARE(over.count(), 2);
    // Applying s7 a second time still signals a change, but the areas keep material 8 instead of
    // starting over as they did above.
    applyGridStyleToView(m_view, "玻璃", "s7", "40", "", "0");
    QCOMPARE(over.count(), 3);
    for (ProductItem *item : named(m_view, "玻璃"))
        QCOMPARE(item->appliedBomId(), 8);
    QCOMPARE(m_view->orderScene()->gridStyleId(), QString("s7"));
    QCOMPARE(styleRequests(), 1);
}

void TestGridStyleDetail::noStyleTakesTheBarsAway()
{
    m_view = CompositionFixture::showPicture("p/grid.png", 900, 720);
    m_view->loadGridStyleAreas({record("玻璃", box(0.1, 0.1, 0.4, 0.9)),
                                record("玻璃", box(0.2, 0.1, 0.25, 0.9), 1, "", "3"),
                                record("框", box(0.5, 0.1, 0.9, 0.9), 1, "", "3")});
    // An empty style map stands for no style. Of the two 玻璃 areas one is left, while the 框 area,
    // whose record also ends in "3", stays: only the named group is touched.
    m_view->changeGridStyle("玻璃", QVariantMap(), {});
    QCOMPARE(named(m_view, "玻璃").size(), 1);
    QCOMPARE(named(m_view, "框").size(), 1);
    QCOMPARE(m_view->orderScene()->gridStyleId(), QString());
}

void TestGridStyleDetail::glassUnderTheBarsIsTheMaterialChosen_data()
{
    QTest::addColumn<QString>("styleId");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("glass");
    QTest::newRow("chosen carries it") << "gx" << 32 << 32;
    // Material 33 carries gz, so the choice gives way to 31, the first of the two that carry gx.
    QTest::newRow("chosen carries another") << "gx" << 33 << 31;
    QTest::newRow("none chosen") << "gx" << 0 << 31;
    QTest::newRow("no carrier") << "gy" << 0 << 0;
    QTest::newRow("no style") << "" << 32 << 0;
}

void TestGridStyleDetail::glassUnderTheBarsIsTheMaterialChosen()
{
    QFETCH(QString, styleId);
    QFETCH(int, chosen);
    QFETCH(int, glass);
    // The statement runs once for each data row; OR REPLACE lets the same ids be written again.
    ProductPageFixture::exec("INSERT OR REPLACE INTO bom(id, name, style_id) VALUES"
                             "(31, 'g31', 'gx'), (32, 'g32', 'gx'), (33, 'g33', 'gz'), (34, 'g34', '')");
    QCOMPARE(gridGlassBomId(styleId, chosen), glass);
}

VOMIX_TEST_MAIN(TestGridStyleDetail)
#include "tst_gridstyledetail.moc"
