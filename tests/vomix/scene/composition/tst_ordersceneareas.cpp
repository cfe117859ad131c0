/*
 * Loads area records into an order view and checks which material ids, modes, pictures and signals
 * come out. Most tests follow one path: load the records, name a group with setBomAttrName, call
 * changeBom, then read the ids back from the areas. Rendering finishes later than the call, so
 * checks on pixels or on the change-over signal wait first, while applied ids can be read at once.
 * Material catalogue and view are rebuilt before each test, and several tests then swap in a
 * catalogue of their own.
 */
#include "testmain.h"

#include "compositionfixture.h"
#include "fakemakerservice.h"
#include "vsetting.h"

#include <QSignalSpy>

using CompositionFixture::box;
using CompositionFixture::named;
using CompositionFixture::record;
using VomixTest::FakeMakerService;

// Area records made into areas, and materials put on groups of areas: plain
// ones toggling, multi-materials and series spread back and forth, the
// arrangements rendered for export, and the change-over counter.
class TestOrderSceneAreas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twoOutlinesMakeTwoAreasOfOneGridIndex();
    void occludingOutlineIsKeptOnceAndShowsThePicture();
    void defaultsOfAGroupInARowCountUp();
    void plainMaterialTogglesWithOneChangeOverPerBatch();
    void pendingRequestsHoldTheChangeOver();
    void rendersNobodyAskedForLeaveTheCountAlone();
    void bidsSpreadBackAndForthInReadingOrder();
    void seriesNameSpreadsItsSeries_data();
    void seriesNameSpreadsItsSeries();
    void renderStateImagesStopsWhereAStateCannotApply();
    void removeBomByNameAndExteriorAreasClear();

private:
    static QList<int> applied(const QList<ProductItem *> &items);
    // Takes picture pixels, not the 0 to 1 fractions that the records use.
    static QColor colourAt(const QImage &image, const QPointF &p) { return image.pixelColor(p.toPoint()); }

    FakeMakerService *m_service = nullptr;
    OrderView *m_view = nullptr;
};

void TestOrderSceneAreas::initTestCase()
{
    m_service = new FakeMakerService(this);
    CompositionFixture::openDatabase("ordersceneareas");
    ProductPageFixture::pointEndpoints(m_service, "sess-areas");
}

void TestOrderSceneAreas::init()
{
    // Material 4 is the multi-material: its "bids" list names the plain materials 1, 2 and 3 that
    // are laid in its place.
    CompositionFixture::setMaterials({{1, Qt::red}, {2, Qt::green}, {3, Qt::blue}, {4, Qt::yellow}},
                                     {{4, {{"bids", ",1,2,3,"}}}});
    m_view = CompositionFixture::showPicture("p/areas.png", 900, 720);
}

void TestOrderSceneAreas::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

// Ids come back in the order of the given list, with 0 for an area that has no material, so the
// result can be compared with a literal list.
QList<int> TestOrderSceneAreas::applied(const QList<ProductItem *> &items)
{
    QList<int> ids;
    for (ProductItem *item : items)
        ids << item->appliedBomId();
    return ids;
}

void TestOrderSceneAreas::twoOutlinesMakeTwoAreasOfOneGridIndex()
{
    // Joining two boxes puts two outlines into one record. The third argument is the priority, and
    // the grid index is 256 times that: 2 gives 512, 1 gives 256.
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.4, 0.4) + box(0.5, 0.1, 0.9, 0.4), 2),
                                record("框", box(0.1, 0.5, 0.9, 0.9), 1)});
    const QList<ProductItem *> doors = named(m_view, "门");
    QCOMPARE(doors.size(), 2);
    QCOMPARE(doors.at(0)->gridIndex(), 512);
    QCOMPARE(doors.at(1)->gridIndex(), 512);
    QCOMPARE(named(m_view, "框").first()->gridIndex(), 256);
    // The second outline starts at (0.5, 0.1), which on the 900 by 720 picture is (450, 72).
    QCOMPARE(doors.at(1)->points().first(), QPointF(450, 72));
    QVERIFY(doors.at(0)->isClosed());
    QCOMPARE(m_view->countItemsNamed("门"), 2);
    // Records are counted here, not areas: three areas were made from two records.
    QCOMPARE(m_view->areaRecords().size(), 2);
}

void TestOrderSceneAreas::occludingOutlineIsKeptOnceAndShowsThePicture()
{
    const QString cover = box(0.2, 0.2, 0.4, 0.4);
    // The same cover is passed twice on purpose; a single polygon may remain.
    m_view->loadGridStyleAreas({record("门", box(0, 0, 1, 1), 1, "3"), record("遮挡区", cover, 2),
                                record("遮挡区", cover, 2)});
    QCOMPARE(m_view->occlusionPolygons().size(), 1);
    QVERIFY(CompositionFixture::rendersDone(m_view));
    QVERIFY(named(m_view, "门").first()->hasImage());

    const QImage image = m_view->renderToImage();
    QCOMPARE(image.size(), QSize(900, 720));
    // Inside the occluding area the unchanged picture lies over the material.
    QCOMPARE(colourAt(image, {270, 216}), QColor(Qt::gray));
    // The cover spans 180 to 360 across and 144 to 288 down, so (270, 216) lies inside it. This
    // point lies outside, where the full-size door shows the blue of material 3.
    QCOMPARE(colourAt(image, {700, 500}), QColor(Qt::blue));
}

void TestOrderSceneAreas::defaultsOfAGroupInARowCountUp()
{
    m_view->loadGridStyleAreas({record("门", box(0.0, 0.0, 0.2, 0.2), 1, "1"),
                                record("门", box(0.3, 0.0, 0.5, 0.2), 1, "2"),
                                record("门", box(0.6, 0.0, 0.8, 0.2), 1, "3"),
                                record("框", box(0.0, 0.5, 0.2, 0.7), 1, "1"),
                                record("框", box(0.3, 0.5, 0.5, 0.7), 1, "0")});
    QList<int> modes;
    for (ProductItem *item : m_view->orderScene()->materialItems())
        modes << item->bomMode();
    // The doors count 0, 1, 2 along their row and the next group starts again at 0. Its second
    // area has default "0", so it gets no material and keeps mode 0.
    QCOMPARE(modes, QList<int>({0, 1, 2, 0, 0}));
    QCOMPARE(applied(m_view->orderScene()->materialItems()), QList<int>({1, 2, 3, 1, 0}));
    QCOMPARE(m_view->orderScene()->materialItems().first()->label(), QString("1"));
}

void TestOrderSceneAreas::plainMaterialTogglesWithOneChangeOverPerBatch()
{
    m_view->loadGridStyleAreas({record("门", box(0.0, 0.0, 0.2, 0.2)), record("门", box(0.3, 0.0, 0.5, 0.2)),
                                record("门", box(0.6, 0.0, 0.8, 0.2))});
    QSignalSpy over(m_view, &OrderView::sChangeOver);
    QSignalSpy removed(m_view, &OrderView::bomRemoved);
    m_view->setBomAttrName("门");
    m_view->changeBom(1);
    // The signal comes after the renders, hence the waiting compare. Three areas change but it is
    // emitted once.
    QTRY_COMPARE(over.count(), 1);
    QCOMPARE(applied(named(m_view, "门")), QList<int>({1, 1, 1}));
    QCOMPARE(m_view->getBomMap().value("门"), 1);

    // Picked again it goes: every area is reported, and the batch is still finished.
    m_view->changeBom(1);
    // One removal signal per area. The spy adds up over the whole test, so the later check for 3
    // means that no further removal happened.
    QCOMPARE(removed.count(), 3);
    QCOMPARE(applied(named(m_view, "门")), QList<int>({0, 0, 0}));
    for (ProductItem *item : named(m_view, "门"))
        QVERIFY(!item->hasImage());
    // Taking materials off needs no render, so the signal has already arrived and no wait is
    // needed.
    QCOMPARE(over.count(), 2);

    m_view->changeBom(2);
    QTRY_COMPARE(over.count(), 3);
    QCOMPARE(applied(named(m_view, "门")), QList<int>({2, 2, 2}));

    // "is_replace" lays it again instead of taking it off.
    CompositionFixture::setMaterials({{2, Qt::green}}, {{2, {{"is_replace", "1"}}}});
    m_view->changeBom(2);
    QCOMPARE(removed.count(), 3);
    QCOMPARE(applied(named(m_view, "门")), QList<int>({2, 2, 2}));
}

void TestOrderSceneAreas::pendingRequestsHoldTheChangeOver()
{
    m_view->loadGridStyleAreas({record("门", box(0.0, 0.0, 0.2, 0.2)), record("框", box(0.3, 0.0, 0.5, 0.2))});
    QSignalSpy over(m_view, &OrderView::sChangeOver);
    m_view->setChangeOverFlag(true);
    // Two requests are announced, so the first finished change brings the count to one and stays
    // silent, and the second brings it to zero and emits.
    m_view->setChangeOverPending(2);
    m_view->setBomAttrName("门");
    m_view->changeBom(1);
    // Waiting for the renders first makes the zero below meaningful: the signal is held back by
    // the count, not by unfinished work.
    QVERIFY(CompositionFixture::rendersDone(m_view));
    QCOMPARE(over.count(), 0);
    m_view->setBomAttrName("框");
    m_view->changeBom(2);
    QTRY_COMPARE(over.count(), 1);
}

// Defaults laid with the areas, a flip and the arrangements rendered for
// export are no request: a material chosen after them still ends its
// change, and only once its own areas are in.
void TestOrderSceneAreas::rendersNobodyAskedForLeaveTheCountAlone()
{
    CompositionFixture::setMaterials({{1, Qt::red}, {2, Qt::green}, {3, Qt::blue}, {4, Qt::yellow}},
                                     {{4, {{"bids", ",1,2,3,"}}}});
    // Attached before the areas are loaded, so a signal caused by their default materials would be
    // caught as well.
    QSignalSpy over(m_view, &OrderView::sChangeOver);
    m_view->loadGridStyleAreas({record("门", box(0.0, 0.0, 0.2, 0.2), 1, "1"),
                                record("框", box(0.3, 0.0, 0.5, 0.2), 1, "3"),
                                record("柜", box(0.6, 0.0, 0.8, 0.2), 1, "3")});
    QVERIFY(CompositionFixture::rendersDone(m_view));
    // The flip makes the area render again without any material being chosen.
    named(m_view, "框").first()->horiChange(-1);
    QVERIFY(CompositionFixture::rendersDone(m_view));
    QCOMPARE(over.count(), 0);

    ProductItem *door = named(m_view, "门").first();
    QColor shownAtTheEnd;
    // Records what the door shows at the moment of the signal. If it were still rendering, the
    // colour would be invalid and the compare with green would fail. The connection stays active,
    // so later changes overwrite the value and it must be checked before the next one.
    connect(m_view, &OrderView::sChangeOver, door, [door, &shownAtTheEnd] {
        shownAtTheEnd = door->isRendering() ? QColor() : door->renderedImage().pixelColor(10, 10);
    });
    m_view->setBomAttrName("门");
    m_view->changeBom(2);
    QTRY_COMPARE(over.count(), 1);
    QCOMPARE(shownAtTheEnd, QColor(Qt::green));

    // A multi-material group: one change-over, when its areas are in.
    m_view->setBomAttrName("柜");
    m_view->changeBom(4);
    QTRY_COMPARE(over.count(), 2);
    // Reaching 2 is not enough: a surplus signal could still follow from a late render, so the
    // count is checked again once all are done.
    QVERIFY(CompositionFixture::rendersDone(m_view));
    QCOMPARE(over.count(), 2);
    // Export arrangements are rendered here, and the count must still be 2 afterwards.
    QVERIFY(!m_view->renderStateImages().isEmpty());
    QCOMPARE(over.count(), 2);

    m_view->setBomAttrName("框");
    m_view->changeBom(1);
    QTRY_COMPARE(over.count(), 3);
    QCOMPARE(named(m_view, "框").first()->appliedBomId(), 1);
}

void TestOrderSceneAreas::bidsSpreadBackAndForthInReadingOrder()
{
    // Made out of order: two rows of three.
    m_view->loadGridStyleAreas({record("门", box(0.7, 0.5, 0.9, 0.7)), record("门", box(0.1, 0.1, 0.3, 0.3)),
                                record("门", box(0.4, 0.5, 0.6, 0.7)), record("门", box(0.7, 0.1, 0.9, 0.3)),
                                record("门", box(0.1, 0.5, 0.3, 0.7)), record("门", box(0.4, 0.1, 0.6, 0.3))});
    m_view->setBomAttrName("门");
    m_view->changeBom(4);
    // The target areas come back sorted by row and then from left to right, whatever order the
    // records had.
    const QList<ProductItem *> sorted = m_view->orderScene()->targetItems();
    QCOMPARE(sorted.size(), 6);
    QList<QPointF> corners;
    for (ProductItem *item : sorted)
        corners << item->points().first();
    // Fractions turned into pixels: 0.1, 0.4 and 0.7 of 900 give 90, 360 and 630, and 0.1 and 0.5
    // of 720 give 72 and 360.
    QCOMPARE(corners, QList<QPointF>({{90, 72}, {360, 72}, {630, 72}, {90, 360}, {360, 360}, {630, 360}}));
    // At the end of the list the direction turns and the last id is repeated, so six areas get 1,
    // 2, 3 and then 3, 2, 1.
    QCOMPARE(applied(sorted), QList<int>({1, 2, 3, 3, 2, 1}));
    // The outer commas in ",1,2,3," must not produce empty entries.
    QCOMPARE(m_view->orderScene()->multiBomGroups().value("门"), QStringList({"1", "2", "3"}));
}

void TestOrderSceneAreas::seriesNameSpreadsItsSeries_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QList<int>>("expected");
    // The varying part may stand after or before the dash. Picking the middle name still starts at
    // the first of its series, so 12 gives 11, 12, 13. With two names for three areas the spread
    // turns back: 21, 22, 22.
    QTest::newRow("suffix") << "Oak-b" << QList<int>({11, 12, 13});
    QTest::newRow("prefix") << "b-Pine" << QList<int>({21, 22, 22});
}

void TestOrderSceneAreas::seriesNameSpreadsItsSeries()
{
    QFETCH(QString, picked);
    QFETCH(QList<int>, expected);
    CompositionFixture::setMaterials({{11, Qt::red}, {12, Qt::green}, {13, Qt::blue}, {21, Qt::cyan}, {22, Qt::magenta}});
    // "Oak-x" shares the prefix but is left out of the series a, b, c, as the seriesNames check
    // below shows.
    BomLogic::setBomNames({{"11", "Oak-a"}, {"12", "Oak-b"}, {"13", "Oak-c"}, {"14", "Oak-x"},
                           {"21", "a-Pine"}, {"22", "b-Pine"}});
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.3, 0.3)), record("门", box(0.4, 0.1, 0.6, 0.3)),
                                record("门", box(0.7, 0.1, 0.9, 0.3))});
    m_view->setBomAttrName("门");
    // Looks the id up by its name; a name missing from the map would give 0.
    const int id = BomLogic::bomNames().key(picked).toInt();
    m_view->changeBom(id);
    QCOMPARE(applied(m_view->orderScene()->targetItems()), expected);
    QCOMPARE(m_view->orderScene()->seriesNames("Oak-c"), QStringList({"Oak-a", "Oak-b", "Oak-c"}));
    // A name without a series comes back alone, not as an empty list.
    QCOMPARE(m_view->orderScene()->seriesNames("Plain"), QStringList({"Plain"}));
}

void TestOrderSceneAreas::renderStateImagesStopsWhereAStateCannotApply()
{
    CompositionFixture::setMaterials({{1, Qt::red}, {2, Qt::green}, {3, Qt::blue}, {5, Qt::white},
                                      {4, Qt::yellow}},
                                     {{4, {{"bids", ",1,2,3,5,"}}}});
    // The door group has two areas for the four ids of material 4, so not all ids can be shown at
    // the same time.
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.4, 0.4)), record("门", box(0.5, 0.1, 0.9, 0.4)),
                                record("框", box(0.1, 0.6, 0.9, 0.9))});
    m_view->setBomAttrName("门");
    m_view->changeBom(4);
    // Right after a change of a group of two, nothing can be arranged.
    QCOMPARE(m_view->renderStateImages().size(), 0);

    // Choosing a plain material for the other group makes that the latest change, after which the
    // doors can be arranged.
    m_view->setBomAttrName("框");
    m_view->changeBom(3);
    const QList<QImage> images = m_view->renderStateImages();
    QCOMPARE(images.size(), 1);
    // State 0 starts one id further: 2 and 3.
    QCOMPARE(images.first().pixelColor(200, 180), QColor(Qt::green));
    // The doors span 90 to 360 and 450 to 810 across, so x = 200 samples the first and x = 600 the
    // second.
    QCOMPARE(images.first().pixelColor(600, 180), QColor(Qt::blue));
}

void TestOrderSceneAreas::removeBomByNameAndExteriorAreasClear()
{
    m_view->loadGridStyleAreas({record("门", box(0.1, 0.1, 0.3, 0.3), 1, "1"),
                                record("外景", box(0.5, 0.1, 0.9, 0.3), 1, "3")});
    QVERIFY(CompositionFixture::rendersDone(m_view));
    m_view->removeBomByName("门");
    // A removed area is marked as cleared, not merely empty; the skipping change at the end
    // depends on that mark.
    QVERIFY(named(m_view, "门").first()->isCleared());
    QVERIFY(!named(m_view, "门").first()->hasImage());
    // Just the id of the exterior area is left. It keeps its material id although it shows no
    // image.
    QCOMPARE(m_view->bomNames(), QString("3"));
    QVERIFY(!named(m_view, "外景").first()->hasImage());
    // skipWhenCleared with every area cleared changes nothing.
    QSignalSpy over(m_view, &OrderView::sChangeOver);
    m_view->setBomAttrName("门");
    m_view->changeBom(2, true);
    // No change-over either: a skipped change does not count as a finished batch, unlike taking a
    // material off.
    QCOMPARE(over.count(), 0);
    QCOMPARE(m_view->getBomMap().value("门"), 0);
}

VOMIX_TEST_MAIN(TestOrderSceneAreas)
#include "tst_ordersceneareas.moc"
