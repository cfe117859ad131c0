/*
 * Clicks material and colour rows on a product scene and checks the outcome in the pixels of the
 * composed picture, then checks doorColourPixmap by itself with hand-written settings. The fake
 * service, the local database and the pre-filled picture cache are set up once, while the host,
 * the scene and a 200 x 100 red product are built anew for each test. A scene test adds areas as
 * fractions of the product, puts a row into m_rows and hands its index to the scene. Renders end
 * through the event loop, so composedAfter wraps the click, waits, and composes once more before
 * pixels are read.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QUrl>

#include <algorithm>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// Materials and colours picked on the product page: the material items they
// fill or empty, the renders they start, the composed product picture, and
// the picture of a door product painted in a colour's texture.
class TestProductSceneMaterials : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, and init and cleanup around every test function and every
    // data row. Slots ending in _data only supply rows to the test of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void materialClickFillsTheAreaAndASecondClickEmptiesIt();
    void materialSetIsHandedOutLeftToRight();
    void missingMaterialPictureChangesNothing();
    void areaWhoseMaterialCannotBeFetchedEndsEmpty();
    void colourClickRendersOnlyItemsThatNeedIt();
    void colourClickWithoutPendingItemsComposesTheProduct();
    void colourClickEndsWhenAnItemHasNoPicture();
    void productRenderEndNeedsTheRoomInRoomMode();

    void emptyDoorSettingGivesTheColoursOwnPicture();
    void textureIsLaidIntoTheBars_data();
    void textureIsLaidIntoTheBars();
    void longTextureGivesTheSameSliceEveryTime();
    void archIsPaintedOnlyWhenItRises_data();
    void archIsPaintedOnlyWhenItRises();
    void badDoorSettingGivesNoPicture_data();
    void badDoorSettingGivesNoPicture();

private:
    static void exec(const QString &statement);
    static QString writePicture(const QString &name, int w, int h, const QColor &colour);
    static QString writeImage(const QString &name, const QImage &image);
    static QString encodedSetting(const QByteArray &json);
    QString cachedPicture(const QString &name, const QColor &colour);
    VXBomItem *addArea(const QString &name, double left, int defaultBid = 0);
    QModelIndex materialRow(int id, const QString &area, const QString &picture);
    QModelIndex colourRow(int id, const QString &name, const QString &picture, const QString &texture);
    QImage composedAfter(const std::function<void()> &action);

    FakeMakerService *m_service = nullptr;
    QWidget *m_host = nullptr;
    VXProductScene *m_scene = nullptr;
    VXProductItem *m_product = nullptr;
    // Owns the rows behind the indexes that materialRow and colourRow return. It is cleared in
    // init, so an index is good for one test only.
    QStandardItemModel m_rows;
};

// Pixels are compared for exact equality, so these colours must survive writing and loading
// unchanged. Red is the bare product; the other colours tell which picture a pixel came from.
static const QColor Red(220, 0, 0);
static const QColor Green(0, 200, 0);
static const QColor Blue(0, 0, 230);
static const QColor Yellow(240, 240, 0);

void TestProductSceneMaterials::initTestCase()
{
    // The service has to exist first, because the server address and the file_url values below are
    // built from its url().
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-materials");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // The name is set before getDataBase() is called, and the schema has to be in place before the
    // inserts below.
    VDataBase::getInstance()->setName("productmaterials");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());

    // A set of two panels, and a door material with a second colour variant.
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',81,82,','panels','')");
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',91,92,','doors','')");
    exec(QStringLiteral("INSERT INTO bom(id,name,file_url,price,unit) VALUES(81,'Panel A','%1','5',1)")
             .arg(m_service->url("/pics/81.png")));
    exec(QStringLiteral("INSERT INTO bom(id,name,file_url,price,unit) VALUES(82,'Panel B','%1','6',1)")
             .arg(m_service->url("/pics/82.png")));
    // A set whose pictures are not in the cache.
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',93,94,','glass','')");
    exec(QStringLiteral("INSERT INTO bom(id,name,file_url) VALUES(93,'Glass A','%1')").arg(m_service->url("/pics/93.png")));
    exec(QStringLiteral("INSERT INTO bom(id,name,file_url) VALUES(94,'Glass B','%1')").arg(m_service->url("/pics/94.png")));
    exec(QStringLiteral("INSERT INTO bom(id,name,file_url) VALUES(91,'Door A','%1')").arg(m_service->url("/pics/91.png")));
    exec(QStringLiteral("INSERT INTO bom(id,name,file_url) VALUES(92,'Door B','%1')").arg(m_service->url("/pics/92.png")));
    // Pictures put at their cache path are found without a request. The two members of each set
    // get different colours, so a pixel shows which member an area took: 81 green and 82 blue, 91
    // green and 92 yellow.
    cachedPicture("/pics/81.png", Green);
    cachedPicture("/pics/82.png", Blue);
    cachedPicture("/pics/91.png", Green);
    cachedPicture("/pics/92.png", Yellow);
}

void TestProductSceneMaterials::init()
{
    m_rows.clear();
    m_host = new QWidget;
    m_host->resize(800, 400);
    m_scene = new VXProductScene(m_host);
    m_scene->setSceneRect(0, 0, 800, 400);
    m_product = new VXProductItem;
    // All pixel positions in the scene tests rest on this size: an area from 0.05 to 0.25 of the
    // width and 0.2 to 0.8 of the height covers x 10 to 50 and y 20 to 80.
    QPixmap picture(200, 100);
    picture.fill(Red);
    m_product->setPixmap(picture);
    m_product->setProductData("17", "cupboard");
    m_scene->addItem(m_product);
    m_scene->activeProductItem(m_product);
    // As the scene model wires them.
    connect(m_product, &VXProductItem::renderFinished, m_scene, &VXProductScene::productRenderFinished);
}

void TestProductSceneMaterials::cleanup()
{
    // Only the host is deleted here. The scene was constructed with it and the product was added
    // to the scene, so neither gets a delete of its own.
    delete m_host;
    m_host = nullptr;
    m_scene = nullptr;
}

void TestProductSceneMaterials::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // QVERIFY2 returns from this helper only: a failing statement marks the test as failed, but
    // the caller carries on with its next line.
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

QString TestProductSceneMaterials::writePicture(const QString &name, int w, int h, const QColor &colour)
{
    const QString path = QDir(qEnvironmentVariable("VOMIX_HOME")).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(w, h, colour));
    return path;
}

QString TestProductSceneMaterials::writeImage(const QString &name, const QImage &image)
{
    const QString path = QDir(qEnvironmentVariable("VOMIX_HOME")).filePath(name);
    // PNG is lossless, so the exact colours that the texture tests look for are still there when
    // the file is loaded.
    image.save(path, "PNG");
    return path;
}

QString TestProductSceneMaterials::cachedPicture(const QString &name, const QColor &colour)
{
    // The path comes from PhotoManager itself, so the file lies where the lookup for the same
    // address will search.
    const QString path = PhotoManager::cachePathForUrl(m_service->url(name));
    // Opening a QFile for writing does not create missing directories, so the folder is made
    // first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(32, 32, colour));
    return path;
}

// The door setting as the product list carries it: percent-encoded JSON.
QString TestProductSceneMaterials::encodedSetting(const QByteArray &json)
{
    // Percent-encoding turns a "+" of the JSON into "%2B", which keeps it apart from a bare "+" in
    // the setting text.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json)));
}

// Builds a rectangular area 0.2 of the product wide, from 0.2 to 0.8 of its height, starting at
// the fraction left. With left 0.55 the area covers x 110 to 150 on the 200-pixel product. A
// defaultBid of 0 stands for an area that starts without a material.
VXBomItem *TestProductSceneMaterials::addArea(const QString &name, double left, int defaultBid)
{
    const QString x1 = QString::number(left);
    const QString x2 = QString::number(left + 0.2);
    // The id joins the name and the left edge, as in "door0.05", so areas that share a name still
    // differ by id as long as they start at different places.
    const QVariantMap area{{"id", name + x1},
                           {"name", name},
                           {"select_area", x1 + ",0.2;" + x2 + ",0.2;" + x2 + ",0.8;" + x1 + ",0.8;t"},
                           {"default_bid", QString::number(defaultBid)},
                           {"bids", ""},
                           {"priority", 1},
                           {"type", 0},
                           {"ellipse", 0}};
    auto *item = new VXBomItem(area, m_product);
    // Hands the end of an item's render to the scene, which keeps track of the items a colour
    // click is waiting for.
    connect(item, &VXBomItem::renderFinished, m_scene, &VXProductScene::bomRenderFinished);
    return item;
}

// Builds a row under the role numbers that bomClicked reads. The tests confirm the item text as
// the material's name, 261 as the picture file, 271 as the price, 273 as the unit and 274 as the
// name of the areas to fill.
QModelIndex TestProductSceneMaterials::materialRow(int id, const QString &area, const QString &picture)
{
    auto *row = new QStandardItem(QStringLiteral("material %1").arg(id));
    row->setData(id, Qt::UserRole);
    row->setData(picture, 261);
    row->setData("12.5", 271);
    row->setData("20", 272);
    row->setData(2, 273);
    row->setData(area, 274);
    row->setData(QString(), 275);
    row->setData(QString(), 276);
    row->setData(0, 277);
    // An item has a valid index only once it belongs to a model, so the row is appended before
    // index() is asked for.
    m_rows.appendRow(row);
    return row->index();
}

// Builds a row for colorClicked. The item text becomes the colour's name, 262 holds the texture
// file and 265 the picture file, and 267, 268 and 269 come back as colorPrice, colorRetailPrice
// and colorUnit.
QModelIndex TestProductSceneMaterials::colourRow(int id, const QString &name, const QString &picture,
                                                 const QString &texture)
{
    auto *row = new QStandardItem(name);
    row->setData(id, Qt::UserRole);
    row->setData(texture, 262);
    row->setData(picture, 265);
    row->setData("3", 267);
    row->setData("4", 268);
    row->setData(1, 269);
    m_rows.appendRow(row);
    return row->index();
}

// What the product shows once the renders started by `action` have ended.
QImage TestProductSceneMaterials::composedAfter(const std::function<void()> &action)
{
    // QSignalSpy::wait counts only signals that arrive after it is called, so the action has to
    // start a render that ends later, in the event loop. A null image is returned on a timeout,
    // which makes the callers' pixel checks fail. Three waits of 10 seconds each limit a stuck
    // render to about 30 seconds.
    QSignalSpy composed(m_product, &VXProductItem::renderFinished);
    action();
    if (!composed.wait(10000))
        return QImage();
    // Later item renders compose the product again; wait until all are in.
    const bool settled = QTest::qWaitFor([this] {
        const QList<VXBomItem *> items = m_product->bomItems();
        return std::none_of(items.cbegin(), items.cend(), [](VXBomItem *item) { return item->isRendering(); });
    }, 10000);
    if (!settled)
        return QImage();
    // With every item finished, one more composition is started under a fresh spy. The picture
    // read below then holds all the areas, whichever order their renders ended in.
    QSignalSpy last(m_product, &VXProductItem::renderFinished);
    m_product->render();
    if (!last.wait(10000))
        return QImage();
    return m_product->getRenderedPixmap().toImage();
}

void TestProductSceneMaterials::materialClickFillsTheAreaAndASecondClickEmptiesIt()
{
    VXBomItem *left = addArea("door", 0.05);
    VXBomItem *right = addArea("door", 0.55);
    VXBomItem *glass = addArea("glass", 0.3);
    // This area is filled and emptied together with the doors although the row names only "door";
    // the glass area shows that other names are left alone.
    VXBomItem *shade = addArea(QStringLiteral("遮挡区"), 0.8);
    m_scene->bomItemsByName();
    const QModelIndex oak = materialRow(70, "door", writePicture("oak.png", 40, 40, Green));

    const QImage filled = composedAfter([&] { m_scene->bomClicked(oak); });
    for (VXBomItem *item : {left, right, shade}) {
        QCOMPARE(item->getBomId(), QString("70"));
        QVERIFY(item->isCounted());
        QVERIFY(item->isVisible());
        QCOMPARE(item->getBom().name, QString("material 70"));
        QCOMPARE(item->getBom().price, QString("12.5"));
        QCOMPARE(item->getBom().unit, 2);
    }
    QCOMPARE(glass->getBomId(), QString("0"));
    // the left door's middle now shows the material, the glass does not
    QCOMPARE(filled.pixelColor(30, 50), Green);
    // The glass area covers x 60 to 100, so x 80 is its middle and must still show the red
    // product.
    QCOMPARE(filled.pixelColor(80, 50), Red);
    QTRY_VERIFY(m_scene->tipLabel()->isHidden());

    // The same index is clicked again. The items already show material 70, so the click switches
    // them off instead of filling them.
    const QImage emptied = composedAfter([&] { m_scene->bomClicked(oak); });
    for (VXBomItem *item : {left, right, shade}) {
        QVERIFY(!item->isCounted());
        QVERIFY(!item->isVisible());
    }
    QCOMPARE(emptied.pixelColor(30, 50), Red);

    // A third click fills the areas again, so switching off is a toggle and leaves the item
    // usable.
    composedAfter([&] { m_scene->bomClicked(oak); });
    QVERIFY(left->isCounted());
    QVERIFY(left->isVisible());
}

void TestProductSceneMaterials::materialSetIsHandedOutLeftToRight()
{
    // The areas are added out of order on purpose of the check: the set follows position, not the
    // order of creation. From left to right the members are 81, 82 and then 81 again, because two
    // members are shared among three areas.
    VXBomItem *right = addArea("panel", 0.7);
    VXBomItem *left = addArea("panel", 0.05);
    VXBomItem *middle = addArea("panel", 0.4);
    m_scene->bomItemsByName();
    const QModelIndex panel = materialRow(81, "panel", writePicture("panel.png", 40, 40, Green));

    const QImage image = composedAfter([&] { m_scene->bomClicked(panel); });
    QCOMPARE(left->getBomId(), QString("81"));
    QCOMPARE(middle->getBomId(), QString("82"));
    QCOMPARE(right->getBomId(), QString("81"));
    // each member comes with its own record and picture
    QCOMPARE(middle->getBom().name, QString("Panel B"));
    // The row itself carries the price 12.5; the 6 shows that member 82 brings the values of its
    // own database record.
    QCOMPARE(middle->getBom().price, QString("6"));
    QCOMPARE(middle->getBom().bomIds, QList<int>({81, 82}));
    QCOMPARE(image.pixelColor(30, 50), Green);
    QCOMPARE(image.pixelColor(100, 50), Blue);
    QCOMPARE(image.pixelColor(170, 50), Green);

    // the same set again: every item already shows its member and goes off
    QSignalSpy composed(m_product, &VXProductItem::renderFinished);
    m_scene->bomClicked(panel);
    for (VXBomItem *item : {left, middle, right}) {
        QVERIFY(!item->isCounted());
        QVERIFY(!item->isVisible());
    }
    // Switching off needs no item picture, so the notice is already hidden when the click returns,
    // while the composition without the panels still ends later.
    QVERIFY(m_scene->tipLabel()->isHidden());
    QVERIFY(composed.wait(10000));
}

void TestProductSceneMaterials::missingMaterialPictureChangesNothing()
{
    VXBomItem *door = addArea("door", 0.05);
    // The expected message is announced before the click that logs it. Qt Test fails the function
    // if the message does not appear.
    QTest::ignoreMessage(QtDebugMsg, "[VXProductScene::bomClicked] picture does not exist!");
    m_scene->bomClicked(materialRow(70, "door", QDir(qEnvironmentVariable("VOMIX_HOME")).filePath("none.png")));
    QCOMPARE(door->getBomId(), QString("0"));
    QVERIFY(!door->isRendering());
    QCOMPARE(m_scene->tipLabel()->text(), QString("图片正在下载"));

    // an area the product does not have: the notice goes, nothing renders
    m_scene->bomClicked(materialRow(70, "roof", writePicture("oak.png", 40, 40, Green)));
    QVERIFY(m_scene->tipLabel()->isHidden());
    QVERIFY(!door->isRendering());
}

void TestProductSceneMaterials::areaWhoseMaterialCannotBeFetchedEndsEmpty()
{
    // The area's member of the set is not cached and cannot be fetched.
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',95,96,','frames','')");
    exec(QStringLiteral("INSERT INTO bom(id,name,file_url) VALUES(95,'Frame A','%1')").arg(m_service->url("/frames/95.png")));
    exec(QStringLiteral("INSERT INTO bom(id,name,file_url) VALUES(96,'Frame B','%1')").arg(m_service->url("/frames/96.png")));
    // These paths and ids belong to this test alone, because database rows and cached pictures
    // outlive a single test.
    m_service->onPath("/frames/", FakeMakerService::text("gone", 404));
    VXBomItem *frame = addArea("frame", 0.05);
    m_scene->bomItemsByName();
    const QModelIndex row = materialRow(95, "frame", writePicture("frame.png", 40, 40, Green));

    QSignalSpy composed(m_product, &VXProductItem::renderFinished);
    m_scene->bomClicked(row);
    // A failed fetch must still end in renderFinished; otherwise the product would not be composed
    // and the notice would stay up.
    QVERIFY(composed.wait(10000));
    QCOMPARE(frame->getBomId(), QString("95"));
    QVERIFY(!frame->isRendering());
    // The row's own picture file exists, yet the item stays without an image: for a member of a
    // set the picture comes from that member's record, here the one answered with 404.
    QVERIFY(frame->getImg().isNull());
    QTRY_VERIFY(m_scene->tipLabel()->isHidden());
    // the product shows, without the area
    const QImage image = m_product->getRenderedPixmap().toImage();
    QCOMPARE(image.size(), QSize(200, 100));
    QCOMPARE(image.pixelColor(30, 50), Red);
}

void TestProductSceneMaterials::colourClickRendersOnlyItemsThatNeedIt()
{
    VXBomItem *door = addArea("door", 0.05, 91);   // one of a set: takes the colour's member
    VXBomItem *plain = addArea("glass", 0.55, 99); // no set: nothing to change
    m_scene->bomItemsByName();
    QSignalSpy changed(m_scene, &VXProductScene::contentChanged);
    const QModelIndex walnut = colourRow(5, "Walnut", writePicture("walnut.png", 200, 100, Blue),
                                         writePicture("walnut-grain.png", 20, 20, Yellow));

    const QImage image = composedAfter([&] {
        m_scene->colorClicked(walnut);
        // Checked inside the action, right after the click and before the event loop runs, while
        // the door's render is still under way.
        QCOMPARE(m_scene->pendingBomItems(), QList<VXBomItem *>({door}));
        QVERIFY(door->isRendering());
        QVERIFY(!plain->isRendering());
    });
    QCOMPARE(m_product->getColorId(), QString("5"));
    QCOMPARE(m_product->getColorName(), QString("Walnut"));
    QCOMPARE(m_product->colorPrice(), QString("3"));
    QCOMPARE(m_product->colorRetailPrice(), QString("4"));
    QCOMPARE(m_product->colorUnit(), 1);
    QCOMPARE(door->getColorId(), QString("5"));
    QCOMPARE(plain->getColorId(), QString("5"));
    // No exact count is asked for, because composedAfter composes the product once more and the
    // end of each product render can report a change too.
    QVERIFY(changed.count() >= 1);
    // the product picture takes the colour; the door area its material
    QCOMPARE(image.pixelColor(100, 5), Blue);
    // Green is the cached picture of 91, so the door keeps that member; yellow would point to 92
    // or to the grain texture. The pixel at y 5 checked before lies above the areas, which begin
    // at y 20.
    QCOMPARE(image.pixelColor(30, 50), Green);
    QTRY_VERIFY(m_scene->tipLabel()->isHidden());
}

void TestProductSceneMaterials::colourClickWithoutPendingItemsComposesTheProduct()
{
    VXBomItem *plain = addArea("glass", 0.55, 99);
    const QString picture = writePicture("oakcolour.png", 200, 100, Yellow);

    // the colour's picture is not there yet: nothing changes
    m_scene->colorClicked(colourRow(6, "Oak", QDir(qEnvironmentVariable("VOMIX_HOME")).filePath("none.png"), QString()));
    QCOMPARE(m_scene->tipLabel()->text(), QString("图片正在下载"));
    QVERIFY(m_product->getColorId().isEmpty());

    // With no item to wait for, the end of an item render cannot trigger the composition, so the
    // click has to start the product's render itself.
    const QImage image = composedAfter([&] { m_scene->colorClicked(colourRow(6, "Oak", picture, QString())); });
    QVERIFY(m_scene->pendingBomItems().isEmpty());
    QVERIFY(!plain->isRendering());
    QCOMPARE(image.pixelColor(100, 50), Yellow);
}

void TestProductSceneMaterials::colourClickEndsWhenAnItemHasNoPicture()
{
    // The item asks for its picture itself; there is none to have.
    m_service->onPath("/pics/9", FakeMakerService::text("gone", 404));
    VXBomItem *glass = addArea("glass", 0.55, 93);
    const QModelIndex oak = colourRow(6, "Oak", writePicture("oak2.png", 200, 100, Yellow), QString());

    const QImage image = composedAfter([&] { m_scene->colorClicked(oak); });
    // The item counts as pending although its picture cannot be had, and its failed render must
    // still complete the round. It stays in the list afterwards.
    QCOMPARE(m_scene->pendingBomItems(), QList<VXBomItem *>({glass}));
    QVERIFY(!glass->isRendering());
    QCOMPARE(image.pixelColor(100, 5), Yellow);
    QTRY_VERIFY(m_scene->tipLabel()->isHidden());
}

void TestProductSceneMaterials::productRenderEndNeedsTheRoomInRoomMode()
{
    QSignalSpy changed(m_scene, &VXProductScene::contentChanged);
    QTest::ignoreMessage(QtDebugMsg, "[VXProductScene::enterRoomMode] RoomItem does not exist!");
    // Room mode is entered while no room item exists, which sets up the refused case below. The
    // render-finished slots are then called directly, without a real render.
    m_scene->enterRoomMode();
    m_scene->showTipLabel(true);
    // no room to draw the product into: the notice stays
    m_scene->productRenderFinished();
    QCOMPARE(changed.count(), 0);
    QVERIFY(!m_scene->tipLabel()->isHidden());

    m_scene->createRoomItem();
    m_scene->productRenderFinished();
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_scene->tipLabel()->isHidden());

    m_scene->showTipLabel(true);
    m_scene->roomAreaRenderFinished();
    QVERIFY(m_scene->tipLabel()->isHidden());
}

void TestProductSceneMaterials::emptyDoorSettingGivesTheColoursOwnPicture()
{
    const QString picture = writePicture("own.png", 64, 48, Blue);
    // An empty setting returns the first picture at its own size, 64 x 48, and the grain file
    // plays no part. Both sides are converted to one format so that only the colours are compared.
    const QImage image = VXProductScene::doorColourPixmap(picture, writePicture("grain.png", 8, 8, Green), QString()).toImage();
    QCOMPARE(image.size(), QSize(64, 48));
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), QImage(picture).convertToFormat(QImage::Format_RGB32));
}

void TestProductSceneMaterials::textureIsLaidIntoTheBars_data()
{
    QTest::addColumn<QByteArray>("bar");
    QTest::addColumn<bool>("horizontal");
    // Bar points are fractions of the door's 200 x 100 size, and each expected piece is 20 pixels
    // long.
    QTest::addColumn<QList<QColor>>("pieces");
    // The texture is 20 x 40, red above blue. A long bar turns it on its
    // side (blue left, red right) and lays 40-pixel copies end to end, the
    // last one cut to 20; a tall bar stacks it as it is.
    QTest::newRow("horizontal 100 x 20") << QByteArray("0,0.4;0.5,0.4;0.5,0.6;0,0.6") << true
                                         << QList<QColor>{Blue, Red, Blue, Red, Blue};
    // A width of 0.1 gives 20 pixels and the full height gives 100, so the 40-pixel texture fits
    // twice and a third copy is cut to its upper, red half.
    QTest::newRow("vertical 20 x 100") << QByteArray("0,0;0.1,0;0.1,1;0,1") << false
                                       << QList<QColor>{Red, Blue, Red, Blue, Red};
}

void TestProductSceneMaterials::textureIsLaidIntoTheBars()
{
    QFETCH(QByteArray, bar);
    QFETCH(bool, horizontal);
    QFETCH(QList<QColor>, pieces);
    QImage texture(20, 40, QImage::Format_RGB32);
    texture.fill(Blue);
    // The temporary painter ends with this statement, so the painting is finished before the image
    // is saved.
    QPainter(&texture).fillRect(0, 0, 20, 20, Red);
    const QString textureFile = writeImage("twotone.png", texture);

    // "+" signs are dropped before decoding, "%2B" is a plus of the JSON
    QString setting = encodedSetting("{\"setting\":{\"width\":200,\"height\":100,\"frame_bar_width\":10},"
                                     "\"archArea\":{},\"barArea\":[\"" + bar + "\"],\"shelter\":\"a+b\"}");
    // The encoded text begins with "%7B", so position 3 is the first place after that escape and
    // the added sign does not split it.
    setting.insert(3, QLatin1Char('+'));
    const QImage image = VXProductScene::doorColourPixmap(QString(), textureFile, setting).toImage();
    QCOMPARE(image.size(), QSize(200, 100));
    for (int i = 0; i < pieces.size(); ++i) {
        // Samples the middle of each piece, at 10, 30, 50, 70 and 90 along the bar, away from the
        // seams where two copies meet.
        const QPoint at = horizontal ? QPoint(10 + 20 * i, 50) : QPoint(10, 10 + 20 * i);
        QVERIFY2(image.pixelColor(at) == pieces.at(i), qPrintable(QStringLiteral("piece %1").arg(i)));
    }
    // nothing outside the bar
    QCOMPARE(image.pixelColor(150, 20).alpha(), 0);
}

void TestProductSceneMaterials::longTextureGivesTheSameSliceEveryTime()
{
    // 400 columns, each its own colour; the bar is 100 x 20.
    QImage texture(400, 20, QImage::Format_RGB32);
    // Red counts the columns modulo 256 and green marks those past 255, so column 300 is (44, 100,
    // 0) and no two columns look alike.
    for (int x = 0; x < texture.width(); ++x) {
        for (int y = 0; y < texture.height(); ++y)
            texture.setPixelColor(x, y, QColor(x % 256, x / 256 * 100, 0));
    }
    const QString textureFile = writeImage("stripes.png", texture);
    const QString setting = encodedSetting("{\"setting\":{\"width\":200,\"height\":100},"
                                           "\"barArea\":[\"0,0.4;0.5,0.4;0.5,0.6;0,0.6\"]}");
    // Called twice with the same input: the slice is picked by a random draw, and equal pictures
    // require the generator to be seeded afresh for each call.
    const QImage first = VXProductScene::doorColourPixmap(QString(), textureFile, setting).toImage();
    const QImage second = VXProductScene::doorColourPixmap(QString(), textureFile, setting).toImage();
    QCOMPARE(first, second);
    // The generator's first draw after seeding with 0 is 2357136044, which
    // leaves 44 over the 300 spare columns: the slice starts at column 44.
    QCOMPARE(first.pixelColor(10, 50), QColor(54, 0, 0));
    // Pixel 60 of the bar shows texture column 44 + 60 = 104, so the slice runs on without a jump
    // or scaling.
    QCOMPARE(first.pixelColor(60, 50), QColor(104, 0, 0));
}

void TestProductSceneMaterials::archIsPaintedOnlyWhenItRises_data()
{
    QTest::addColumn<int>("rise");
    QTest::addColumn<bool>("painted");
    QTest::newRow("rise 50 over a band of 10") << 50 << true;
    QTest::newRow("no rise") << 0 << false;
    // The rise must be greater than the band's width of 10, so an equal rise already counts as no
    // arch.
    QTest::newRow("rise equal to the band") << 10 << false;
}

void TestProductSceneMaterials::archIsPaintedOnlyWhenItRises()
{
    QFETCH(int, rise);
    QFETCH(bool, painted);
    const QString textureFile = writePicture("archgrain.png", 30, 30, Green);
    // Unlike bar points, the arch points are in pixels: with a rise of 50 from y 50 the apex
    // touches y 0. The rise is filled in before encoding, because arg() could take escapes such as
    // "%22" for place markers.
    const QString setting = encodedSetting(QStringLiteral("{\"setting\":{\"width\":200,\"height\":100,\"frame_bar_width\":10},"
                                                          "\"archArea\":{\"startPoint\":\"0,50\",\"endPoint\":\"200,50\","
                                                          "\"height\":%1},\"barArea\":[]}")
                                               .arg(rise)
                                               .toUtf8());
    const QImage image = VXProductScene::doorColourPixmap(QString(), textureFile, setting).toImage();
    QCOMPARE(image.size(), QSize(200, 100));
    // the band under the apex, and the opening below it
    QCOMPARE(image.pixelColor(100, 5) == Green, painted);
    // Below a 10-pixel band at the apex the opening stays transparent. For a rise of 10 the apex
    // would be at y 40, so this check also covers an arch that should not be there.
    QCOMPARE(image.pixelColor(100, 40).alpha(), 0);
}

void TestProductSceneMaterials::badDoorSettingGivesNoPicture_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("texture");
    // A valid size shared by the rows, so that each of them fails for the one reason in its name.
    const QByteArray size = "\"setting\":{\"width\":200,\"height\":100,\"frame_bar_width\":10}";
    QTest::newRow("no texture") << "{" + size + "}" << false;
    QTest::newRow("not JSON") << QByteArray("{\"setting\":") << true;
    QTest::newRow("arch end without y") << "{" + size + ",\"archArea\":{\"startPoint\":\"0,50\",\"endPoint\":\"200\",\"height\":50}}"
                                        << true;
    // Only the middle point lacks its y, yet the whole picture is refused rather than the single
    // bar.
    QTest::newRow("bar point without y") << "{" + size + ",\"barArea\":[\"0,0.4;0.5;0.5,0.6\"]}" << true;
    QTest::newRow("no size") << QByteArray("{\"barArea\":[\"0,0.4;0.5,0.4;0.5,0.6\"]}") << true;
}

void TestProductSceneMaterials::badDoorSettingGivesNoPicture()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, texture);
    const QString textureFile = texture ? writePicture("grain2.png", 20, 20, Green)
                                        : QDir(qEnvironmentVariable("VOMIX_HOME")).filePath("none.png");
    // The colour's own picture is empty here as in the passing texture tests, so the null result
    // comes from the setting or the texture.
    QVERIFY(VXProductScene::doorColourPixmap(QString(), textureFile, encodedSetting(json)).isNull());
}

// Q_OBJECT is used inside a .cpp file, so moc's output has to be included after the class; without
// it the class's meta-object code would be missing at link time.
VOMIX_TEST_MAIN(TestProductSceneMaterials)
#include "tst_productscenematerials.moc"
