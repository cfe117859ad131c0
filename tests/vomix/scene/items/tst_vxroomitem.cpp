/*
 * Drives the room picture item through both of its inputs: rows in the local room and room_area
 * tables, loaded by reload(), and area records handed straight to rebuildAreas(). Each test starts
 * with emptied tables and a new scene whose door has already been rendered, since the areas are
 * drawn with that picture. Area renders run asynchronously, so a test waits for the room's own
 * finished signal before it reads pixels. The room picture is 400 x 200 and outlines are fractions
 * of it, which gives the pixel positions checked throughout.
 */
#include "testmain.h"

#include "localschema.h"
#include "vdatabase.h"
#include "scenefixture.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxroomareaitem.h"
#include "vxroomitem.h"

#include <QSignalSpy>
#include <QSqlQuery>

#include <algorithm>

using Fendal::VDataBase;

// The room picture item: areas read from the local tables, masks ordered
// first with inner outlines as holes, renders with the active product's
// picture, and the composed room picture.
class TestVXRoomItem : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, but init() and cleanup() around each test function and
    // each data row, so the three reload rows can all insert room 1.
    void initTestCase();
    void init();
    void cleanup();

    void reloadPutsMasksBeforeAreas_data();
    void reloadPutsMasksBeforeAreas();
    void orderPutsMasksFirst();
    void roomWithoutAreasUsesItsOwnOutline();
    void idTextReachesTheDatabaseOnlyAsNumbers();
    void renderAreasFollowsTheSelection();
    void rebuildWithoutPictureLeavesNoAreas();
    void composedPictureCarriesTheAreas();

private:
    static void exec(const QString &statement);
    static QImage halves(int w, int h, const QColor &left, const QColor &right);
    // Returns an item made by the current scene; it must not be used after cleanup() has deleted
    // that scene.
    VXRoomItem *room(const QString &id);

    VXProductScene *m_scene = nullptr;
    VXProductItem *m_product = nullptr;
};

void TestVXRoomItem::initTestCase()
{
    // The name is set before the connection is asked for, so that the schema is created in the
    // database named here.
    VDataBase::getInstance()->setName("roomitems");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestVXRoomItem::init()
{
    exec("DELETE FROM room");
    exec("DELETE FROM room_area");
    m_scene = new VXProductScene;
    m_scene->setSceneRect(0, 0, 800, 600);
    m_product = SceneFixture::addDoor(m_scene, QPixmap::fromImage(halves(100, 200, Qt::red, Qt::blue)));
    // The door has to finish rendering before a room is made; otherwise there might be no product
    // picture to lay into the areas.
    QSignalSpy rendered(m_product, &VXProductItem::renderFinished);
    m_product->render();
    QVERIFY(rendered.wait());
}

void TestVXRoomItem::cleanup()
{
    // Takes the scene's items with it; init() assigns both members anew before the next test uses
    // them.
    delete m_scene;
    m_scene = nullptr;
}

void TestVXRoomItem::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // QVERIFY2 leaves only this helper when it fails. The test is marked as failed, but its caller
    // goes on to the next line.
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

QImage TestVXRoomItem::halves(int w, int h, const QColor &left, const QColor &right)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // Fills the whole image with the left colour, then overwrites from w / 2 onwards, so an odd
    // width gives the right colour the extra column.
    image.fill(left);
    for (int y = 0; y < h; ++y) {
        for (int x = w / 2; x < w; ++x)
            image.setPixel(x, y, right.rgb());
    }
    return image;
}

VXRoomItem *TestVXRoomItem::room(const QString &id)
{
    VXRoomItem *item = m_scene->createRoomItem();
    QImage picture(400, 200, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // Sets up picture and id only. The areas come later, when the test calls reload() or
    // rebuildAreas(), so a spy can be attached in between.
    item->setPixmap(QPixmap::fromImage(picture));
    item->setRoomId(id);
    return item;
}

void TestVXRoomItem::reloadPutsMasksBeforeAreas_data()
{
    QTest::addColumn<QString>("shelter");
    QTest::addColumn<int>("masks");
    QTest::addColumn<bool>("hole");
    // Each outline ends in t, so one text can hold several of them; these two do not touch and
    // give two masks.
    QTest::newRow("apart") << "0.5,0.5;0.7,0.5;0.7,0.9;0.5,0.9t0.8,0.1;0.9,0.1;0.9,0.3;0.8,0.3t" << 2 << false;
    // The second outline, 0.6 to 0.8, lies inside the first, 0.5 to 0.9, and becomes its hole
    // instead of a mask of its own.
    QTest::newRow("nested") << "0.5,0.5;0.9,0.5;0.9,0.9;0.5,0.9t0.6,0.6;0.8,0.6;0.8,0.8;0.6,0.8t" << 1 << true;
    // The same two outlines the other way round stay two masks: a hole is only recognised when it
    // comes after the outline that contains it.
    QTest::newRow("inner first") << "0.6,0.6;0.8,0.6;0.8,0.8;0.6,0.8t0.5,0.5;0.9,0.5;0.9,0.9;0.5,0.9t" << 2 << false;
}

void TestVXRoomItem::reloadPutsMasksBeforeAreas()
{
    QFETCH(QString, shelter);
    QFETCH(int, masks);
    QFETCH(bool, hole);

    // The room has an outline of its own as well, but with rows in room_area it adds no area: the
    // count below is the masks plus 3.
    exec(QString("INSERT INTO room(id,name,select_area,shelter_area) VALUES(1,'hall','0,0;1,0;1,1;0,1t','%1')").arg(shelter));
    exec("INSERT INTO room_area(id,rid,select_area,door_count,door_vcount,overlap) VALUES(11,1,'0.1,0.1;0.3,0.1;0.3,0.4;0.1,0.4t',2,1,0)");
    exec("INSERT INTO room_area(id,rid,select_area,door_count) VALUES(12,1,'0.35,0.1;0.45,0.1;0.45,0.4;0.35,0.4t',1)");
    exec("INSERT INTO room_area(id,rid,select_area,door_count,bounding) VALUES(13,1,'0.1,0.5;0.3,0.5;0.3,0.9;0.1,0.9t',3,"
         "'0.1,0.5;0.3,0.5;0.3,0.9;0.1,0.9t')");

    VXRoomItem *item = room("1");
    QSignalSpy finished(item, &VXRoomItem::renderFinished);
    item->reload();
    // Child order is stacking order: the masks, made first, stand above the doors.
    const QList<VXRoomAreaItem *> children = item->areaItems();
    QCOMPARE(children.size(), masks + 3);
    QList<VXRoomAreaItem *> areas;
    for (VXRoomAreaItem *area : children) {
        // prepend() collects the masks backwards and std::reverse() below restores child order.
        // The door areas are appended afterwards, so index masks is the first of them.
        if (area->areaType() == 1) {
            QCOMPARE(area->zValue(), 1000.0);
            areas.prepend(area);
        }
    }
    QCOMPARE(areas.size(), masks);
    std::reverse(areas.begin(), areas.end());
    for (VXRoomAreaItem *area : children) {
        if (area->areaType() == 0) {
            QCOMPARE(area->zValue(), 0.0);
            areas << area;
        }
    }
    QCOMPARE(areas.at(masks)->areaId(), QString("11"));
    QCOMPARE(areas.at(masks + 1)->areaId(), QString("12"));
    QCOMPARE(areas.at(masks + 2)->areaId(), QString("13"));
    QCOMPARE(areas.at(masks)->doorCount(), 2);
    QVERIFY(finished.wait());
    // The room reports once for the whole set, not once per area: with two masks and three door
    // areas that is still a single signal.
    QCOMPARE(finished.count(), 1);

    // The first mask covers (200, 100)-(360, 180) of the room picture.
    const QImage mask = areas.first()->pixmap().toImage();
    QVERIFY(!mask.isNull());
    // The first mask starts at (200, 100) in the first two rows and at (240, 120) in the last.
    // (10, 10) lies inside it each time and must show the green of the room picture.
    QCOMPARE(qAlpha(mask.pixel(10, 10)), 255);
    QCOMPARE(mask.pixel(10, 10) | 0xff000000u, qRgb(0, 255, 0));
    if (hole) {
        // The inner outline covers (240, 120) to (320, 160) in the room, which is (40, 20) to
        // (120, 60) in the mask; (80, 40) is its middle.
        QCOMPARE(qAlpha(mask.pixel(80, 40)), 0);
        QCOMPARE(areas.first()->innerPoints().size(), 4);
    } else {
        QCOMPARE(qAlpha(mask.pixel(areas.first()->pixmap().width() / 2, areas.first()->pixmap().height() / 2)), 255);
        QVERIFY(areas.first()->innerPoints().isEmpty());
    }
    for (VXRoomAreaItem *area : areas)
        QVERIFY(!area->pixmap().isNull());
}

void TestVXRoomItem::orderPutsMasksFirst()
{
    const QVariantMap door1({{"select_area", "0.1,0.1;0.2,0.1;0.2,0.2t"}, {"area_type", "normal"}, {"area_id", "1"}});
    const QVariantMap door2({{"select_area", "0.3,0.1;0.4,0.1;0.4,0.2t"}, {"area_type", "normal"}, {"area_id", "2"}});
    const QVariantMap outer({{"select_area", "0.5,0.5;0.9,0.5;0.9,0.9;0.5,0.9t"}, {"area_type", "mask"}});
    const QVariantMap inner({{"select_area", "0.6,0.6;0.8,0.6;0.8,0.8t"}, {"area_type", "mask"}});
    const QVariantMap apart({{"select_area", "0.1,0.6;0.2,0.6;0.2,0.8t"}, {"area_type", "mask"}});

    QVariantMap holed = outer;
    // The hole is stored as the complete record of the inner mask, not just as its outline text.
    holed.insert("inner_polygon", inner);
    // Masks move to the front and both groups keep their own order. inner is absorbed by outer
    // although apart stands between them, so the two need not be neighbours.
    QCOMPARE(VXRoomItem::orderAreas({door1, outer, door2, apart, inner}),
             QVariantList({holed, apart, door1, door2}));
    // Here inner comes before outer, so neither record changes; only the door area moves to the
    // back.
    QCOMPARE(VXRoomItem::orderAreas({inner, door1, outer}), QVariantList({inner, outer, door1}));
}

void TestVXRoomItem::roomWithoutAreasUsesItsOwnOutline()
{
    // No room_area rows exist for this room, so its own columns describe the single area, and that
    // area has no id.
    exec("INSERT INTO room(id,name,select_area,door_count,turn_over) VALUES(2,'bare','0.1,0.1;0.9,0.1;0.9,0.9;0.1,0.9t',2,1)");
    VXRoomItem *item = room("2");
    item->reload();
    const QList<VXRoomAreaItem *> areas = item->areaItems();
    QCOMPARE(areas.size(), 1);
    QCOMPARE(areas.first()->areaType(), 0);
    QVERIFY(areas.first()->areaId().isEmpty());
    QCOMPARE(areas.first()->doorCount(), 2);
    QCOMPARE(areas.first()->turnOver(), 1);
    // The insert names no value for this setting, and the area has to read that as 0.
    QCOMPARE(areas.first()->doorHsType(), 0);
}

void TestVXRoomItem::idTextReachesTheDatabaseOnlyAsNumbers()
{
    exec("INSERT INTO room(id,name,select_area) VALUES(3,'one','0.1,0.1;0.9,0.1;0.9,0.9;0.1,0.9t')");
    exec("INSERT INTO room(id,name,select_area) VALUES(4,'two','0.1,0.1;0.5,0.1;0.5,0.5;0.1,0.5t')");
    // Pasted into a statement as it stands, this text would match every room. The item must find
    // none, not even room 3.
    VXRoomItem *item = room("3 OR 1=1");
    item->reload();
    QVERIFY(item->areaItems().isEmpty());

    // A comma separated list is allowed, spaces included; each of the two rooms adds one area from
    // its own outline.
    item->setRoomId("3, 4");
    item->reload();
    QCOMPARE(item->areaItems().size(), 2);
}

void TestVXRoomItem::renderAreasFollowsTheSelection()
{
    exec("INSERT INTO room(id,name) VALUES(5,'pair')");
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(51,5,'0.1,0.1;0.3,0.1;0.3,0.4;0.1,0.4t')");
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(52,5,'0.5,0.1;0.7,0.1;0.7,0.4;0.5,0.4t')");
    VXRoomItem *item = room("5");
    QSignalSpy finished(item, &VXRoomItem::renderFinished);
    item->reload();
    // The first round of renders must be over before the check below, or area 0 would still count
    // as rendering from the reload.
    QVERIFY(finished.wait());
    const QList<VXRoomAreaItem *> areas = item->areaItems();
    QCOMPARE(areas.size(), 2);

    m_product->setProductData("abc", "renamed");
    areas.at(1)->setSelected(true);
    item->renderAreas();
    // With a selection only the selected area is rendered again. The flags are read before the
    // event loop runs, so no render can have reported its end yet.
    QVERIFY(!areas.at(0)->isRendering());
    QVERIFY(areas.at(1)->isRendering());
    // A product id that is not a number, here "abc", arrives as 0.
    QCOMPARE(areas.at(1)->productId, 0);
    QVERIFY(finished.wait());

    m_product->setProductData("23", "again");
    areas.at(1)->setSelected(false);
    item->renderAreas();
    // Without a selection every area is rendered again, and area 0 now takes the new product id as
    // well.
    QVERIFY(areas.at(0)->isRendering() && areas.at(1)->isRendering());
    QCOMPARE(areas.at(0)->productId, 23);
    QVERIFY(finished.wait());
}

void TestVXRoomItem::rebuildWithoutPictureLeavesNoAreas()
{
    const QVariantList areas = {QVariantMap({{"select_area", "0.1,0.1;0.3,0.1;0.3,0.4;0.1,0.4t"}, {"area_type", "normal"}})};
    // Id 9 has no row in the tables; the records are passed in directly, so the database plays no
    // part.
    VXRoomItem *item = room("9");
    item->rebuildAreas(areas);
    QCOMPARE(item->areaItems().size(), 1);
    item->setPixmap(QPixmap());
    item->rebuildAreas(areas);
    // Rebuilding without a room picture has to remove the area made before and create none,
    // although the same records are passed.
    QVERIFY(item->areaItems().isEmpty());
}

void TestVXRoomItem::composedPictureCarriesTheAreas()
{
    const QVariantList areas = {QVariantMap({{"select_area", "0.25,0.5;0.5,0.5;0.5,1;0.25,1t"}, {"area_type", "normal"}})};
    VXRoomItem *item = room("9");
    QSignalSpy finished(item, &VXRoomItem::renderFinished);
    item->rebuildAreas(areas);
    QVERIFY(finished.wait());
    // Must run before composedPicture() is read, and after the renders have finished, so that the
    // areas have pictures to contribute.
    item->composedPixmap();
    const QImage composed = item->composedPicture().toImage();
    QCOMPARE(composed.size(), QSize(400, 200));
    // The 100 x 100 area takes a 50 x 100 leaf stretched over it.
    QCOMPARE(composed.pixel(120, 150) | 0xff000000u, qRgb(255, 0, 0));
    // The area covers (100, 100) to (200, 200), so the leaf changes from red to blue at x = 150;
    // 120 and 180 lie on either side. (50, 50) is outside and keeps the room's green.
    QCOMPARE(composed.pixel(180, 150) | 0xff000000u, qRgb(0, 0, 255));
    QCOMPARE(composed.pixel(50, 50) | 0xff000000u, qRgb(0, 255, 0));
}

VOMIX_TEST_MAIN(TestVXRoomItem)
#include "tst_vxroomitem.moc"
