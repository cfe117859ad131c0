/*
 * Checks how areas of a product picture choose a material, render it and pass it on to the
 * composed product picture, mainly by probing single pixels. One database and one picture cache
 * are filled once and shared by the tests, while init() builds a fresh scene and a 200 x 100
 * product before each test or data row. The picture tests add areas to that product, let
 * renderAll() wait for the area pictures, and then read the result of compose(). Renders run on
 * the global thread pool and report by signal, so a spy has to exist before its render starts, and
 * cleanup() waits for the pool before the next test.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "heldpicturefile.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxrenderworker.h"

#include <QFile>
#include <QGraphicsScene>
#include <QPointer>
#include <QSqlQuery>
#include <QThreadPool>

using Fendal::VDataBase;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// Material areas of a product picture and the composed product picture:
// materials by ordinal and colour, layers under and over the product,
// areas left out and areas that replace the product's pixels.
class TestVXBomItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outlineTextIsScaledToTheProductPicture_data();
    void outlineTextIsScaledToTheProductPicture();
    void areasTakeTheirMaterialsByOrdinal();
    void composedPictureShowsEachMaterialInsideItsOutline();
    void replacingMaterialErasesTheProductThere();
    void colourChangeChoosesTheColourNamedMaterial();
    void nullMaterialClearsThePicture();
    void missingPictureIsFetchedAndRendered();
    void itemMayGoWhileItsRenderRuns();
    void materialIsReadOffTheGuiThread();
    void productWithoutAreasComposesToItsPicture();
    void workerResultIsTakenOnlyFromAWorker();
    void cornerMirrorFollowsTheOrdinal_data();
    void cornerMirrorFollowsTheOrdinal();

private:
    static void exec(const QString &statement);
    static void cache(const QString &url, const QColor &colour);
    static QVariantMap area(const QString &name, const QString &outline, int bom, int priority = 1, int type = 0);
    VXBomItem *addArea(const QVariantMap &record, int index);
    static bool renderAll(const QList<VXBomItem *> &items);
    static QImage compose(VXProductItem *product);

    FakeMakerService *m_service = nullptr;
    QGraphicsScene *m_scene = nullptr;
    // Owned by m_scene once init() has added it, so cleanup() only resets the pointer.
    VXProductItem *m_product = nullptr;
};

// Fills the product picture, so a pixel of this colour in a composition means that no material
// covers that spot.
static const QColor Gray(128, 128, 128);
// The same name as the product_area row that initTestCase() inserts for product 5.
static const QString Door = QStringLiteral("门板");

void TestVXBomItem::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-bomitem");
    // The name is set before the database is asked for, and the schema runs before the inserts,
    // which need its tables.
    VDataBase::getInstance()->setName("bomitems");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Materials 11 and 13 share the part before "--" and differ in the colour after it, which the
    // colour change test relies on. Only 14 has is_replace set. 15 and 30 have no picture and none
    // is cached for them.
    exec("INSERT INTO bom(id,name,file_url,is_replace) VALUES(11,'Oak--White','http:/m/red.png',0)");
    exec("INSERT INTO bom(id,name,file_url,is_replace) VALUES(12,'Pine','http:/m/blue.png',0)");
    exec("INSERT INTO bom(id,name,file_url,is_replace) VALUES(13,'Oak--Black','http:/m/green.png',0)");
    exec("INSERT INTO bom(id,name,file_url,is_replace) VALUES(14,'Glass','http:/m/yellow.png',1)");
    exec("INSERT INTO bom(id,name,file_url,is_replace) VALUES(15,'Bare','',0)");
    exec("INSERT INTO bom(id,name,file_url,is_replace) VALUES(30,'Mirrored','',0)");
    // One h and v flag pair for each of four ordinals: none, h, v, both.
    // cornerMirrorFollowsTheOrdinal() expects its marks from this row.
    exec("INSERT INTO bom_property(bid,hFirst,vFirst,hSecond,vSecond,hThird,vThird,hFourth,vFourth)"
         " VALUES(30,0,0,1,0,0,1,1,1)");
    // Lists 11 and 12 only, while the area records carry 11,12,13; the ordinal test expects the
    // shorter list for a product in colour 1.
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',11,12,','doors','1')");
    exec("INSERT INTO color(id,name) VALUES(2,'Black')");
    exec("INSERT INTO product_area(id,pid,name,bids) VALUES(1,5,'门板','11,12,13')");
    cache("http:/m/red.png", Qt::red);
    cache("http:/m/blue.png", Qt::blue);
    cache("http:/m/green.png", Qt::green);
    cache("http:/m/yellow.png", Qt::yellow);
}

void TestVXBomItem::init()
{
    m_scene = new QGraphicsScene;
    m_product = new VXProductItem;
    // an opaque gray product with a window at (165..185, 30..70)
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Gray);
    // The ranges are half open: the window covers x 165 to 184 and y 30 to 69, so a probe at (175,
    // 50) falls well inside it.
    for (int y = 30; y < 70; ++y)
        for (int x = 165; x < 185; ++x)
            picture.setPixelColor(x, y, Qt::transparent);
    m_product->setPixmap(QPixmap::fromImage(picture));
    m_product->setProductData("5", "cabinet");
    m_product->setColor("1", "White");
    m_scene->addItem(m_product);
}

void TestVXBomItem::cleanup()
{
    // Deleting the scene also deletes the product in it. Renders may still be on the pool at that
    // point, so waiting for them keeps their work out of the next test.
    delete m_scene;
    m_scene = nullptr;
    m_product = nullptr;
    QThreadPool::globalInstance()->waitForDone();
}

void TestVXBomItem::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // runs on.
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

void TestVXBomItem::cache(const QString &url, const QColor &colour)
{
    // Writes to the very path the photo manager gives for the url, so the material's picture is
    // already on disk when an item looks for it. The file is flushed and closed as it leaves
    // scope.
    QFile file(PhotoManager::cachePathForUrl(url));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(30, 30, colour));
}

QVariantMap TestVXBomItem::area(const QString &name, const QString &outline, int bom, int priority, int type)
{
    // The candidate list is always 11,12,13, whatever the default material is. Areas made with the
    // same material also share an id, as the three doors of the ordinal test do.
    return QVariantMap{ { "id", "a" + QString::number(bom) }, { "name", name }, { "select_area", outline },
                        { "default_bid", QString::number(bom) }, { "bids", "11,12,13" },
                        { "priority", priority }, { "type", type }, { "ellipse", 0 } };
}

VXBomItem *TestVXBomItem::addArea(const QVariantMap &record, int index)
{
    auto *item = new VXBomItem(record, m_product);
    // The ordinal must be set before the choice, which is made by it. The choice may replace the
    // default material of the record.
    item->setIndex(index);
    item->selectBomByIndex();
    return item;
}

bool TestVXBomItem::renderAll(const QList<VXBomItem *> &items)
{
    QList<QSignalSpy *> spies;
    for (VXBomItem *item : items) {
        // All spies are connected and all renders started before any waiting, so the renders can
        // overlap.
        spies << new QSignalSpy(item, &VXBomItem::renderFinished);
        item->render();
    }
    bool done = true;
    for (QSignalSpy *spy : spies) {
        // An area may finish while an earlier one is being waited for. wait() reacts only to a new
        // signal, so without the count check it would run into its 10 second limit. After one
        // failure the rest are no longer waited for, but their spies are still deleted.
        done = done && (spy->count() > 0 || spy->wait(10000));
        delete spy;
    }
    return done;
}

QImage TestVXBomItem::compose(VXProductItem *product)
{
    QSignalSpy composed(product, &VXProductItem::renderFinished);
    product->render();
    // Only a signal that arrives during the wait counts, so the composition has to end after
    // render() has returned. A timeout gives a null image, whose size and pixels then fail the
    // caller's comparisons.
    if (!composed.wait(10000))
        return QImage();
    return product->getRenderedPixmap().toImage();
}

void TestVXBomItem::outlineTextIsScaledToTheProductPicture_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPolygonF>("points");
    // Fractions are multiplied by the picture's 200 x 100, so 0.5,0.5 becomes (100, 50). The
    // closing "t" is a field without a comma and yields no point.
    QTest::newRow("quarter") << "0.5,0.5;1,0.5;1,1;0.5,1;t"
                             << QPolygonF(QVector<QPointF>{ { 100, 50 }, { 200, 50 }, { 200, 100 }, { 100, 100 } });
    QTest::newRow("one and three fields skipped") << "0.5;0.1,0.2,0.3;1,1;t"
                                                  << QPolygonF(QVector<QPointF>{ { 200, 100 } });
    QTest::newRow("empty") << "" << QPolygonF();
}

void TestVXBomItem::outlineTextIsScaledToTheProductPicture()
{
    QFETCH(QString, text);
    QFETCH(QPolygonF, points);
    // Being on the stack, the item is gone before cleanup() deletes the product.
    VXBomItem item(area(Door, text, 11), m_product);
    QCOMPARE(item.polygon(), points);
    // Without a product there is no picture size to scale by, so even a valid text gives an empty
    // outline.
    VXBomItem orphan(area(Door, text, 11), nullptr);
    QVERIFY(orphan.polygon().isEmpty());
}

void TestVXBomItem::areasTakeTheirMaterialsByOrdinal()
{
    VXBomItem *first = addArea(area(Door, "0,0;0.25,0;0.25,1;0,1;t", 11), 0);
    VXBomItem *second = addArea(area(Door, "0.5,0;0.75,0;0.75,1;0.5,1;t", 11), 1);
    // Ordinal 2 with two candidates wraps round: 2 % 2 = 0, which is material 11 again.
    VXBomItem *third = addArea(area(Door, "0.8,0;0.9,0;0.9,1;0.8,1;t", 11), 2);
    QCOMPARE(first->bomIds(), (QList<int>{11, 12}));
    QCOMPARE(first->getBomId(), QString("11"));
    QCOMPARE(second->getBomId(), QString("12"));
    QCOMPARE(second->getBom().name, QString("Pine"));
    QCOMPARE(third->getBomId(), QString("11"));
    // Qt's QGraphicsItem::UserType is 65536, so this is UserType + 4; the product's own type,
    // 65537, is UserType + 1.
    QCOMPARE(first->type(), 65540);
    QCOMPARE(m_product->bomItems().size(), 3);
}

void TestVXBomItem::composedPictureShowsEachMaterialInsideItsOutline()
{
    // In pixels the left outline spans x 0 to 50 and the middle one x 100 to 150, both over the
    // full height, which leaves x 75 uncovered.
    VXBomItem *left = addArea(area(Door, "0,0;0.25,0;0.25,1;0,1;t", 11), 0);
    VXBomItem *middle = addArea(area(Door, "0.5,0;0.75,0;0.75,1;0.5,1;t", 11), 1);
    // under the product: shows only through the product's window
    VXBomItem *under = addArea(area("背板", "0.8,0.2;0.95,0.2;0.95,0.8;0.8,0.8;t", 12, -1), 1);
    QVERIFY(under->flags() & QGraphicsItem::ItemStacksBehindParent);
    QVERIFY(renderAll({ left, middle, under }));

    QImage image = compose(m_product);
    QCOMPARE(image.size(), QSize(200, 100));
    QCOMPARE(image.pixelColor(25, 50), QColor(Qt::red));
    QCOMPARE(image.pixelColor(125, 50), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(75, 50), Gray);   // between the outlines
    QCOMPARE(image.pixelColor(175, 50), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(162, 25), Gray);  // inside the outline, under the product
    QCOMPARE(image.pixelColor(175, 10), Gray);

    // An uncounted area is left out of the next composition without being rendered again, and the
    // other area stays.
    middle->setCounted(false);
    image = compose(m_product);
    QCOMPARE(image.pixelColor(125, 50), Gray);
    QCOMPARE(image.pixelColor(25, 50), QColor(Qt::red));
}

void TestVXBomItem::replacingMaterialErasesTheProductThere()
{
    // Built without addArea(): 14 is not in the record's list, so a choice by ordinal could
    // replace it. The outline spans x 60 to 90 and y 20 to 80, around the probe at (75, 50).
    VXBomItem *glass = new VXBomItem(area("玻璃", "0.3,0.2;0.45,0.2;0.45,0.8;0.3,0.8;t", 14, 2), m_product);
    VXBomItem *occlusion = new VXBomItem(area(VXBomItem::occlusionAreaName(), "0,0;0.1,0;0.1,0.1;0,0.1;t", 11, -5),
                                         m_product);
    // The occlusion area takes a fixed stacking value and ignores its priority of -5.
    QCOMPARE(occlusion->zValue(), 1000.0);
    QVERIFY(glass->getBom().isReplace);
    const qint64 before = m_product->pixmap().cacheKey();
    QVERIFY(renderAll({ glass }));
    // the product's picture is masked on the pool, with the composition
    QCOMPARE(m_product->pixmap().cacheKey(), before);
    const QImage image = compose(m_product);
    QCOMPARE(image.pixelColor(75, 50), QColor(Qt::yellow));
    const QImage product = m_product->pixmap().toImage();
    QCOMPARE(product.pixelColor(75, 50).alpha(), 0);
    QCOMPARE(product.pixelColor(25, 50), Gray);
    QVERIFY(m_product->isAreaErased());
    // The picture from before the erasing is kept separately, so the product can still be seen
    // whole there.
    QCOMPARE(m_product->savedPixmap().toImage().pixelColor(75, 50), Gray);
    // a second composition keeps the erased picture as it is
    compose(m_product);
    QCOMPARE(m_product->pixmap().toImage().pixelColor(75, 50).alpha(), 0);
}

void TestVXBomItem::colourChangeChoosesTheColourNamedMaterial()
{
    VXBomItem *door = addArea(area(Door, "0,0;0.25,0;0.25,1;0,1;t", 11), 0);
    QCOMPARE(door->getBom().name, QString("Oak--White"));
    m_product->setColor("2", "Black");
    // The new material keeps the "Oak" of Oak--White and takes the colour name Black, which leads
    // to 13 although the row for colour 1 does not list it.
    door->setColorId("2");
    QVERIFY(door->needRender());
    QCOMPARE(door->getBomId(), QString("13"));
    QCOMPARE(door->getBom().name, QString("Oak--Black"));
    QVERIFY(renderAll({ door }));
    QCOMPARE(compose(m_product).pixelColor(25, 50), QColor(Qt::green));
}

void TestVXBomItem::nullMaterialClearsThePicture()
{
    VXBomItem *door = addArea(area(Door, "0,0;0.25,0;0.25,1;0,1;t", 11), 0);
    // A first render gives the area a picture, so that the later null check proves it was cleared.
    QVERIFY(renderAll({ door }));
    QVERIFY(!door->getImg().isNull());
    Bom bare = door->getBom();
    bare.id = "15";
    bare.pixmap = QPixmap();
    bare.localPath.clear();
    door->setBom(bare);
    QSignalSpy finished(door, &VXBomItem::renderFinished);
    door->render();
    // The picture is cleared before render() returns, but the signal comes later through the event
    // loop, and exactly once.
    QVERIFY(door->getImg().isNull());
    QVERIFY(!door->isRendering());
    // the empty area still ends its render, so the product composes
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(compose(m_product).pixelColor(25, 50), Gray);
}

void TestVXBomItem::missingPictureIsFetchedAndRendered()
{
    FakeMakerService::Reply reply;
    reply.body = VomixTest::encodedPicture(30, 30, Qt::magenta);
    reply.contentType = "image/png";
    m_service->onPath("/late/", reply);
    const QString url = m_service->url("/late/pic.png");
    exec(QString("INSERT OR REPLACE INTO bom(id,name,file_url,is_replace) VALUES(20,'Late','%1',0)").arg(url));
    // With no file in the cache the material has to come from the service. The reply and the
    // database row are in place before the item is built.
    QFile::remove(PhotoManager::cachePathForUrl(url));

    auto *door = new VXBomItem(area(Door, "0,0;0.25,0;0.25,1;0,1;t", 20), m_product);
    QVERIFY(door->materialPixmap().isNull());
    // The test never calls render() here: the arrival of the picture must start it. The spy is in
    // time because no events have been processed since the item was built.
    QSignalSpy finished(door, &VXBomItem::renderFinished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(door->getImg().toImage().pixelColor(25, 50), QColor(Qt::magenta));
}

void TestVXBomItem::itemMayGoWhileItsRenderRuns()
{
    // fill mode 5 renders from the copied outline, never from the item
    for (int i = 0; i < 8; ++i) {
        auto *door = new VXBomItem(area(Door, "0,0.1;0.25,0;0.3,1;0,0.9;t", 11, 1, 5), m_product);
        door->render();
        QVERIFY(door->isRendering());
        delete door;
    }
    // Lets the renders of the deleted items run to their end inside this test, so a render that
    // touched its item would show up here.
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(m_product->bomItems().isEmpty());
}

void TestVXBomItem::productWithoutAreasComposesToItsPicture()
{
    VXProductItem::ProductRenderArg arg;
    arg.image = m_product->pixmap().toImage();
    const QImage composed = VXProductItem::composeImage(arg);
    QCOMPARE(composed.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(composed, arg.image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // The window stays transparent, so composing puts no background behind the product.
    QCOMPARE(compose(m_product).pixelColor(175, 50).alpha(), 0);
    QCOMPARE(m_product->type(), 65537);
}

void TestVXBomItem::workerResultIsTakenOnlyFromAWorker()
{
    auto *door = new VXBomItem(area(Door, "0,0;0.25,0;0.25,1;0,1;t", 11), m_product);
    // a result not sent by a worker is not taken
    door->renderImageFinished(QImage(5, 5, QImage::Format_ARGB32));
    QVERIFY(door->getImg().isNull());

    auto *worker = new VXRenderWorker;
    VXBomItem::BomRenderArg arg;
    arg.image = door->materialPixmap().toImage();
    arg.polygon = door->polygon();
    worker->setArguments(arg);
    connect(worker, &VXRenderWorker::renderFinished, door, &VXBomItem::renderImageFinished);
    connect(worker, &VXRenderWorker::renderError, door, &VXBomItem::renderError);
    QPointer<VXRenderWorker> alive(worker);
    // Worker and item live on the same thread, so the signal is delivered directly and the picture
    // is there as soon as render() returns.
    worker->render();
    // The outline is 50 x 100, and counting both edge pixels, 0 to 50 and 0 to 100, gives 51 x
    // 101.
    QCOMPARE(door->getImg().size(), QSize(51, 101));
    QCOMPARE(door->getImg().toImage().pixelColor(25, 50), QColor(Qt::red));
    // The test never deletes the worker; it has to disappear by itself once events are processed.
    QTRY_VERIFY(alive.isNull());

    auto *failing = new VXRenderWorker;
    connect(failing, &VXRenderWorker::renderError, door, &VXBomItem::renderError);
    QPointer<VXRenderWorker> failingAlive(failing);
    // No arguments were set, so the material is null and the worker reports an error. It must go
    // away as well, and the area keeps its earlier picture.
    failing->render();
    QTRY_VERIFY(failingAlive.isNull());
    QCOMPARE(door->getImg().size(), QSize(51, 101));
}

void TestVXBomItem::cornerMirrorFollowsTheOrdinal_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("candidates");
    QTest::addColumn<QPoint>("markAt");
    QTest::newRow("first: none") << 0 << 4 << QPoint(1, 1);
    // 5 % 4 = 1 selects the second flag pair. Mirrored left to right in a picture 10 wide, the
    // mark moves from x 1 to 9 - 1 = 8.
    QTest::newRow("5 of 4 is the second: left to right") << 5 << 4 << QPoint(8, 1);
    QTest::newRow("third: top to bottom") << 2 << 4 << QPoint(1, 8);
    QTest::newRow("fourth: both") << 3 << 4 << QPoint(8, 8);
    // 4 % 6 = 4 is a fifth ordinal, and the row holds flags for four, so the picture stays as it
    // is.
    QTest::newRow("4 of 6 has no key") << 4 << 6 << QPoint(1, 1);
}

void TestVXBomItem::cornerMirrorFollowsTheOrdinal()
{
    QFETCH(int, index);
    QFETCH(int, candidates);
    QFETCH(QPoint, markAt);
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    picture.setPixelColor(1, 1, Qt::green);
    Bom bom;
    bom.id = "30";
    // The ids run up from 30, but only 30 has a flag row; the length of the list is what the
    // ordinal wraps at.
    for (int i = 0; i < candidates; ++i)
        bom.bomIds << 30 + i;
    VXBomItem::applyCornerMirror(picture, bom, index);
    QCOMPARE(picture.pixelColor(markAt), QColor(Qt::green));
}


void TestVXBomItem::materialIsReadOffTheGuiThread()
{
    auto *door = addArea(area(Door, "0,0;0.25,0;0.25,1;0,1;t", 11), 0);
    VomixTest::HeldPictureFile held(PhotoManager::cachePathForUrl("http:/m/held.png"),
                                    VomixTest::encodedPicture(30, 30, Qt::cyan));
    QVERIFY(held.isValid());
    // a material chosen from the list comes as its file
    Bom chosen = door->getBom();
    chosen.id = "41";
    chosen.fileUrl = "http:/m/held.png";
    chosen.localPath = PhotoManager::cachePathForUrl(chosen.fileUrl);
    // With no pixmap in the material, the picture can only come from the file at localPath.
    chosen.pixmap = QPixmap();
    door->setBom(chosen);
    QSignalSpy finished(door, &VXBomItem::renderFinished);
    // Were the file read inside this call, the thread would be held up here and could not reach
    // the release below.
    door->render();
    // the picture is still on its way: this thread was not kept waiting for it
    held.release();
    QVERIFY(finished.count() > 0 || finished.wait(10000));
    QVERIFY(held.releasedInTime());
    QCOMPARE(door->getImg().toImage().pixelColor(25, 50), QColor(Qt::cyan));
}

VOMIX_TEST_MAIN(TestVXBomItem)
#include "tst_vxbomitem.moc"
