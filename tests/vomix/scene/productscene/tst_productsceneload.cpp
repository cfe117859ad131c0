/*
 * Drives the model that fills a product's scene against a scripted HTTP service and a local
 * database, then compares the items, signals and requests that result. The tables and cached
 * pictures are written once; the scene and model are built anew for each case, which starts off
 * line and has to turn no_network off when it wants the server's areas. A case scripts replies by
 * command or path, calls load() with a row made for it, and waits on signals or on the service
 * before it looks at the scene. Settings, the named network instances and the database are shared
 * by the whole process, so a change to them must be undone by init() or by the case itself. A
 * reply marked as held stays back until it is released, and that is how a case fixes the order of
 * arrival.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxgraphicspixmapitem.h"
#include "vxgraphicstextitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductscenemodel.h"

#include <QDir>
#include <QDialog>
#include <QFile>
#include <QGraphicsView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTextDocumentFragment>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

using IntList = QList<int>;

// Loading a product into the page's scene: the product item from the list
// row and the local tables, the material areas on line or off line, the
// material items once picture and areas are both there, and the product's
// descriptions with their save.
class TestProductSceneLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void areaRecordIsRead_data();
    void areaRecordIsRead();
    void areasAreListedByPriority();
    void offLineLoadIsCompleteWhenLoadReturns();
    void onLineLoadGivesTheSameItems();
    void areaReadThatFailsIsReported_data();
    void areaReadThatFailsIsReported();
    void replyToAnEarlierLoadIsIgnored();
    void descriptionReadThatFailsIsReported_data();
    void descriptionReadThatFailsIsReported();
    void lateDescriptionFailureOfAnotherProductIsNotReported();
    void productWithoutColourHasNoColourRow();
    void itemsWaitForTheDownloadedPicture();
    void offlineAsksForNoPictureAndPromisesNone();
    void pictureIsComposedOnceItIsIn();

    void descriptionsArePlacedAtTheirFractions();
    void positionIsAFractionOfTheProduct_data();
    void positionIsAFractionOfTheProduct();
    void saveSendsTheItemsAsTheServerReadsThem();
    void failedSaveWarns_data();
    void failedSaveWarns();

private:
    static void exec(const QString &statement);
    // Tables, list rows, cached files and scripted replies must all take a picture's address from
    // here, since the cache path is computed from the whole address.
    QString url(const QString &path) const { return m_service->url(path); }
    // Returns the cache file's path, so that a caller can damage or empty the file afterwards.
    QString cachedPicture(const QString &path, int w, int h, const QColor &colour);
    // The index belongs to m_products and is good until init() clears that model for the next
    // case.
    QModelIndex productRow(int id, const QString &picturePath);
    void answerDescriptions(const QByteArray &json);
    // Every material item as text: area name, id, outline and stacking.
    QStringList itemSummary() const;

    // Child of the test object and kept for all cases; init() only empties its replies and its
    // request log.
    FakeMakerService *m_service = nullptr;
    // Parent of the scene and the model, so deleting it ends both. The two pointers below own
    // nothing.
    QWidget *m_host = nullptr;
    VXProductScene *m_scene = nullptr;
    VXProductSceneModel *m_model = nullptr;
    QStandardItemModel m_products;
};

static const QString Door = QStringLiteral("门板");
static const QString Drawer = QStringLiteral("抽屉");
// The model goes by this name: such an area gets a material item but is left out of the sorted
// list. Product 5 has three records, so it gives three items and two listed areas.
static const QString Shade = QStringLiteral("遮挡区");

// The service has to exist first, because the server addresses and the picture addresses in the
// tables are made from it.
void TestProductSceneLoad::initTestCase()
{
    m_service = new FakeMakerService(this);
    // The requests are expected to carry this value back as the PHPSESSID cookie.
    VSetting().setValue("session_id", "sess-load");
    // Area reads go through this instance, descriptions and their save through "product". The two
    // paths differ, so a request's path shows which instance sent it.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    // The name is set before the database is first asked for, so the tables are created under this
    // test's own name.
    VDataBase::getInstance()->setName("productsceneload");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());

    // Product 5 shows its default colour's picture; 6 has no colour; 7's
    // picture is not in the cache.
    exec(QStringLiteral("INSERT INTO product(id,name,rids,file_url) VALUES(5,'Cupboard','3,4','%1')").arg(url("/pics/p5.png")));
    exec(QStringLiteral("INSERT INTO product(id,name,rids,file_url) VALUES(6,'Shelf','','%1')").arg(url("/pics/p6.png")));
    exec(QStringLiteral("INSERT INTO product(id,name,rids,file_url) VALUES(7,'Table','9','%1')").arg(url("/pics/p7.png")));
    // The default colour 3 leads to the picture through color_setting and to the name and prices
    // through color. For product 7 it is 0, so the product's own picture is the one shown.
    exec("INSERT INTO product_info(pid,default_cid) VALUES(5,3)");
    exec("INSERT INTO product_info(pid,default_cid) VALUES(7,0)");
    exec(QStringLiteral("INSERT INTO color_setting(id,pid,color_id,file_url) VALUES(1,5,3,'%1')").arg(url("/pics/p5-walnut.png")));
    exec("INSERT INTO color(id,name,price,retail_price,unit) VALUES(3,'Walnut',8,9,2)");
    // An outline is a list of x,y fractions of the picture, closed by "t". The empty entry in
    // '12,,15' is deliberate input: it has to come out as 0. Priorities 1, 5 and 3 are out of
    // order so that the listing has something to sort.
    exec("INSERT INTO product_area(id,pid,name,select_area,bids,default_bid,priority,type) "
         "VALUES(11,5,'门板','0.1,0.2;0.4,0.2;0.4,0.8;0.1,0.8;t','12,,15',0,1,0)");
    exec("INSERT INTO product_area(id,pid,name,select_area,bids,default_bid,priority,type) "
         "VALUES(12,5,'遮挡区','0.8,0;1,0;1,1;0.8,1;t','',0,5,0)");
    exec("INSERT INTO product_area(id,pid,name,select_area,bids,default_bid,priority,type) "
         "VALUES(13,5,'抽屉','0.5,0.2;0.7,0.2;0.7,0.5;0.5,0.5;t','20',20,3,0)");
    // The outline covers the left half of the picture, which makes the scaled rectangle easy to
    // work out once the picture's size is known.
    exec("INSERT INTO product_area(id,pid,name,select_area,bids,default_bid,priority,type) "
         "VALUES(14,7,'门板','0,0;0.5,0;0.5,1;0,1;t','',0,1,0)");
    // The sizes differ, so a pixmap's size tells which picture was taken. Nothing is cached for
    // /pics/p5.png, the address in product 5's row: its loads have to find the colour's picture.
    cachedPicture("/pics/p5-walnut.png", 200, 100, Qt::darkRed);
    cachedPicture("/pics/p6.png", 120, 60, Qt::darkGreen);
}

// Also undoes what a case may have left behind in the service, the no_network setting and the
// command timeout.
void TestProductSceneLoad::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // This setting moves the area read to the local tables. Descriptions are still asked of the
    // service, so a reply for them is set below.
    VSetting().setValue("no_network", true);
    // Puts back the long limit after a case with a silent server has cut it to half a second.
    VNetwork::setCommandTimeout(30000);
    m_products.clear();
    m_host = new QWidget;
    m_scene = new VXProductScene(m_host);
    // Larger than the products' pictures, so a product centred in it does not sit at the scene's
    // origin and a mix-up of scene and item coordinates shows.
    m_scene->setSceneRect(0, 0, 800, 400);
    m_model = new VXProductSceneModel(m_host);
    m_model->setScene(m_scene);
    // An empty list is a valid answer, so a case that does not care about descriptions gets no
    // failure from them.
    answerDescriptions("[]");
}

// Requests still under way are not waited for. They can reach the service during the next case,
// and cases that look at the request log have to allow for it.
void TestProductSceneLoad::cleanup()
{
    delete m_host;
    m_host = nullptr;
    m_scene = nullptr;
    m_model = nullptr;
}

// The check returns from this helper and not from its caller: a failed statement marks the test as
// failed while the caller goes on to its next line.
void TestProductSceneLoad::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

QString TestProductSceneLoad::cachedPicture(const QString &path, int w, int h, const QColor &colour)
{
    // The file goes exactly where the picture lookup will search, so a load finds it without a
    // download.
    const QString file = PhotoManager::cachePathForUrl(url(path));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Closed when the function returns, which puts the bytes on disk before a load can read them.
    // If it cannot be opened, the path is returned all the same and the picture counts as not
    // cached.
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(VomixTest::encodedPicture(w, h, colour));
    return file;
}

// Builds a row as the product list holds it. Qt::UserRole is 256 and carries the id; 257 is the
// name, 259 the raw price, 260 the base price, 262 the note, 266 the picture's address and 273 the
// unit, as the off-line case reads them back from the product item.
QModelIndex TestProductSceneLoad::productRow(int id, const QString &picturePath)
{
    auto *row = new QStandardItem(QStringLiteral("product %1").arg(id));
    row->setData(id, Qt::UserRole);
    row->setData(QStringLiteral("product %1").arg(id), 257);
    row->setData("100", 259);
    row->setData("80", 260);
    row->setData("a note", 262);
    row->setData(url(picturePath), 266);
    row->setData(1, 273);
    row->setData(QString(), 280);
    // Appended before the index is taken: an item that is in no model gives an invalid index.
    m_products.appendRow(row);
    return row->index();
}

// Takes the place of the empty list from init(), so it has to be called before the load whose
// descriptions it answers.
void TestProductSceneLoad::answerDescriptions(const QByteArray &json)
{
    m_service->onCommand("load_product_desp", FakeMakerService::json(json));
}

// Turns the items into comparable text, so that two loads can be checked against each other after
// the items of the first are gone.
QStringList TestProductSceneLoad::itemSummary() const
{
    QStringList summary;
    for (VXBomItem *item : m_scene->bomItems()) {
        QStringList points;
        for (const QPointF &p : item->polygon())
            points << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
        summary << QStringLiteral("%1 #%2 z%3 [%4] %5")
                       .arg(item->area(), item->areaId())
                       .arg(item->zValue())
                       .arg(points.join(QLatin1Char(';')))
                       .arg(item->bids().join(QLatin1Char(',')));
    }
    // Sorted because the comparison is about what the items hold, not about the order in which the
    // scene hands them over.
    std::sort(summary.begin(), summary.end());
    return summary;
}

void TestProductSceneLoad::areaRecordIsRead_data()
{
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QPolygonF>("polygon");
    QTest::addColumn<QString>("bids");
    QTest::addColumn<IntList>("ids");
    // The gap between the commas becomes 0 instead of vanishing, so the ids keep their positions:
    // "12,,15" gives three entries.
    QTest::newRow("two points, empty id kept") << "0.1,0.2;0.3,0.4;t" << QPolygonF(QVector<QPointF>{{0.1, 0.2}, {0.3, 0.4}}) << "12,,15"
                                               << IntList{12, 0, 15};
    // The first part has one number and the second has three; neither is a pair, so the polygon
    // stays empty.
    QTest::newRow("no pair anywhere") << "0.5;0.1,0.2,0.3;t" << QPolygonF() << "7" << IntList{7};
    // An empty id text still gives one entry, 0, because splitting an empty string yields one
    // empty part.
    QTest::newRow("empty") << "" << QPolygonF() << "" << IntList{0};
    // a pair that is not two numbers is skipped, and "t" ends a polygon
    QTest::newRow("not numbers") << "a,b;0.5,t0.5" << QPolygonF() << "x,3" << IntList{0, 3};
    // The unreadable pair is dropped by itself, and the reading goes on with the next one.
    QTest::newRow("one pair readable") << "a,b;0.5,0.5;t" << QPolygonF(QVector<QPointF>{{0.5, 0.5}}) << "3" << IntList{3};
}

void TestProductSceneLoad::areaRecordIsRead()
{
    QFETCH(QString, outline);
    QFETCH(QPolygonF, polygon);
    QFETCH(QString, bids);
    QFETCH(IntList, ids);
    // default_bid is handed over as text and priority as a number; both have to come out as
    // integers.
    const BomArea area(QVariantMap{{"name", Door}, {"select_area", outline}, {"bids", bids},
                                   {"default_bid", "42"}, {"priority", 3}});
    QCOMPARE(area.name, Door);
    QCOMPARE(area.area, polygon);
    QCOMPARE(area.bids, ids);
    QCOMPARE(area.defaultBid, 42);
    QCOMPARE(area.priority, 3);
}

void TestProductSceneLoad::areasAreListedByPriority()
{
    // This model has no scene: parsing and sorting the records do not need one.
    VXProductSceneModel model;
    auto record = [](const QString &name, int priority) {
        return QVariantMap{{"name", name}, {"priority", priority}, {"select_area", ""}, {"bids", ""}};
    };
    model.parseBomAreaData({record("A", 1), record("B", 3), record(Shade, 9), record("C", 3), record("D", 2)});
    QStringList names;
    for (const BomArea &area : model.sortedBomAreas())
        names << area.name;
    // Highest priority first, and among equals the later record first: B and C both have 3, and C
    // comes before B. The occlusion area is missing although its 9 is the highest.
    QCOMPARE(names, QStringList({"C", "B", "D", "A"}));
    // appended, not replaced
    model.parseBomAreaData({record("E", 4)});
    // Five records and one more. This list keeps the occlusion area, unlike the sorted one.
    QCOMPARE(model.bomAreaList().size(), 6);
    QCOMPARE(model.sortedBomAreas().first().name, QString("E"));
    model.clear();
    QVERIFY(model.sortedBomAreas().isEmpty());
}

void TestProductSceneLoad::offLineLoadIsCompleteWhenLoadReturns()
{
    // The spies are in place before load(), because off line the signals are sent while load() is
    // still running.
    QSignalSpy rooms(m_model, &VXProductSceneModel::roomDataReceived);
    QSignalSpy areas(m_model, &VXProductSceneModel::bomDataReceived);
    QSignalSpy built(m_model, &VXProductSceneModel::loadBomFinished);
    QSignalSpy downloading(m_model, &VXProductSceneModel::productImageDownloading);
    m_model->load(productRow(5, "/pics/p5.png"));

    QCOMPARE(rooms.count(), 1);
    // The text of the product's rids column is passed on as it stands, not split into ids.
    QCOMPARE(rooms.first().first().toMap(), QVariantMap({{"rids", "3,4"}}));
    QCOMPARE(areas.count(), 1);
    const QList<BomArea> listed = areas.first().first().value<QList<BomArea>>();
    QCOMPARE(listed.size(), 2); // the occlusion area is not listed
    QCOMPARE(listed.at(0).name, Drawer);
    QCOMPARE(listed.at(1).name, Door);
    QCOMPARE(listed.at(1).bids, IntList({12, 0, 15}));
    // Areas and picture are both at hand, so the items are built within load() and no download is
    // announced.
    QCOMPARE(built.count(), 1);
    QCOMPARE(downloading.count(), 0);
    // The raw records include the occlusion area, which the list sent with the signal leaves out.
    QCOMPARE(m_model->areaRecords().size(), 3);

    // The product item: the list row, and the default colour with its picture.
    VXProductItem *product = m_scene->productItem();
    QVERIFY(product);
    QCOMPARE(product->getProductId(), QString("5"));
    QCOMPARE(product->name(), QString("product 5"));
    QCOMPARE(product->rawPrice(), QString("100"));
    QCOMPARE(product->basePrice(), QString("80"));
    QCOMPARE(product->note(), QString("a note"));
    QCOMPARE(product->unit(), 1);
    // From here on the values come from the colour tables and not from the list row; the unit 2 is
    // the colour's, beside the product's 1.
    QCOMPARE(product->getColorId(), QString("3"));
    QCOMPARE(product->getColorName(), QString("Walnut"));
    // Compared as numbers, so the text form the database gives a price does not matter.
    QCOMPARE(product->colorPrice().toDouble(), 8.0);
    QCOMPARE(product->colorRetailPrice().toDouble(), 9.0);
    QCOMPARE(product->colorUnit(), 2);
    QCOMPARE(product->getLocalPicturePath(), PhotoManager::cachePathForUrl(url("/pics/p5-walnut.png")));
    QCOMPARE(product->pixmap().size(), QSize(200, 100));
    QCOMPARE(m_scene->bomItems().size(), 3);
    // As children of the product the items use its coordinates and move along with it.
    for (VXBomItem *item : m_scene->bomItems())
        QCOMPARE(item->parentItem(), product);

    // nothing asked of the server but the descriptions
    QVERIFY(m_service->waitForRequests(1));
    // One more exchange gives a stray request time to reach the log before the log is checked.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    for (const FakeMakerService::Request &request : m_service->requests())
        QCOMPARE(request.command(), QString("load_product_desp"));
}

void TestProductSceneLoad::onLineLoadGivesTheSameItems()
{
    m_model->load(productRow(5, "/pics/p5.png"));
    // The off-line result serves as the reference, so the case states no coordinates of its own
    // and compares the two ways of loading.
    const QStringList offLine = itemSummary();
    QCOMPARE(offLine.size(), 3);

    // The server sends the same records as the local table holds.
    bool ok = false;
    // loadLocal() gives the records in the form the server's reply has, and the same data then
    // runs through the on-line path.
    const QByteArray reply = serialize(VXProductSceneModel::loadLocal("5"), ok);
    QVERIFY(ok);
    m_service->onCommand("load_pro_area", FakeMakerService::json(reply));
    VSetting().setValue("no_network", false);
    m_service->clearRequests();
    // Without this the items of the first load could pass for those of the second.
    m_scene->clear();

    QSignalSpy rooms(m_model, &VXProductSceneModel::roomDataReceived);
    QSignalSpy areas(m_model, &VXProductSceneModel::bomDataReceived);
    m_model->load(productRow(5, "/pics/p5.png"));
    QCOMPARE(areas.count(), 0); // on line it comes later
    // Returns at the first areas that arrive after load() has returned; the items are compared
    // after that.
    QVERIFY(areas.wait(10000));
    QCOMPARE(rooms.first().first().toMap(), QVariantMap({{"rids", "3,4"}}));
    QCOMPARE(areas.first().first().value<QList<BomArea>>().size(), 2);
    QCOMPARE(itemSummary(), offLine);

    // Stays empty if no area request was made, and then the checks below fail on the method.
    FakeMakerService::Request request;
    for (const FakeMakerService::Request &r : m_service->requests()) {
        if (r.command() == QLatin1String("load_pro_area"))
            request = r;
    }
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QString("/api/index.php"));
    QCOMPARE(request.queryValue("pid"), QString("5"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-load"));
}

void TestProductSceneLoad::areaReadThatFailsIsReported_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("reason");
    // The action is kept as an int column, which needs no metatype declaration, and is cast back
    // in the test.
    const int answered = int(FakeMakerService::Reply::Answer);
    QTest::newRow("error page") << answered << QByteArray("<html>busy</html>") << 200 << false << "服务器出错";
    // Plain words from the server are shown as they are, while an HTML page is replaced by a
    // general message.
    QTest::newRow("words, not JSON") << answered << QByteArray("产品不存在") << 200 << false << "产品不存在";
    // Valid JSON of the wrong shape counts as a refusal, not as an empty list of areas.
    QTest::newRow("JSON, not the areas") << answered << QByteArray("[1,2]") << 200 << false << "服务器拒绝了请求";
    QTest::newRow("server error status") << answered << QByteArray("{}") << 500 << false << "服务器出错（500）";
    QTest::newRow("server stays silent") << int(FakeMakerService::Reply::Hang) << QByteArray() << 200 << false
                                         << "请求超时";
    // The answer is not used here: the address is changed to a closed port, so no reply can come.
    QTest::newRow("connection refused") << answered << QByteArray() << 200 << true << "连接被拒绝";
}

// A read that brings no areas tells why, so the page can say it once for
// all its reads; the model itself shows nothing and fills nothing.
void TestProductSceneLoad::areaReadThatFailsIsReported()
{
    QFETCH(int, action);
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(bool, refused);
    QFETCH(QString, reason);
    VSetting().setValue("no_network", false);
    FakeMakerService::Reply reply = FakeMakerService::json(answer, status);
    reply.action = FakeMakerService::Reply::Action(action);
    m_service->onCommand("load_pro_area", reply);
    // only the silent server meets the short clock: an answer never races it
    if (reply.action == FakeMakerService::Reply::Hang)
        VNetwork::setCommandTimeout(500);
    if (refused)
        VNetwork::getInstance("defalut")
                ->setServerUrl(QString("http://127.0.0.1:%1/api/index.php?").arg(FakeMakerService::closedPort()));
    // Runs on each way out, a failed check included. init() does not set the addresses again, so
    // without it the following cases would keep calling the closed port.
    const auto restore = qScopeGuard([this] {
        VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    });
    QSignalSpy areas(m_model, &VXProductSceneModel::bomDataReceived);
    QSignalSpy rooms(m_model, &VXProductSceneModel::roomDataReceived);
    QSignalSpy failed(m_model, &VXProductSceneModel::loadFailed);
    DialogAnswerer answerer;
    // Should a dialog open against expectation, it is answered and noted instead of blocking the
    // run; seen() then shows that there was one.
    answerer.acceptNext();

    m_model->load(productRow(5, "/pics/p5.png"));
    // wait() counts signals sent after it starts, so the failure has to be reported after load()
    // has returned, even for a refused connection.
    QVERIFY(failed.wait(15000));
    QCOMPARE(failed.first().first().toString(), reason);
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(areas.count(), 0);
    // The rooms are held back too: a failed read passes on nothing that could be taken for a
    // half-loaded product.
    QCOMPARE(rooms.count(), 0);
    QVERIFY(m_model->areaRecords().isEmpty());
    QVERIFY(m_scene->bomItems().isEmpty());
}

void TestProductSceneLoad::descriptionReadThatFailsIsReported_data()
{
    // Tells whether a failed description read should be reported at all; off line the service is
    // still asked.
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("reason");
    const int answered = int(FakeMakerService::Reply::Answer);
    QTest::newRow("words, not JSON") << true << answered << QByteArray("产品不存在") << false << "产品不存在";
    QTest::newRow("JSON, not a list") << true << answered << QByteArray("{\"a\":1}") << false << "服务器拒绝了请求";
    QTest::newRow("server stays silent") << true << int(FakeMakerService::Reply::Hang) << QByteArray() << false
                                         << "请求超时";
    QTest::newRow("connection refused") << true << answered << QByteArray() << true << "连接被拒绝";
    // offline a description the service cannot give is nothing to tell
    QTest::newRow("offline, refused") << false << answered << QByteArray() << true << "";
}

// The descriptions' read is bounded, and when it brings none it tells why,
// as the product's other reads do.
void TestProductSceneLoad::descriptionReadThatFailsIsReported()
{
    QFETCH(bool, online);
    QFETCH(int, action);
    QFETCH(QByteArray, answer);
    QFETCH(bool, refused);
    QFETCH(QString, reason);
    bool ok = false;
    // The areas are answered properly, so a failure that is reported can only come from the
    // descriptions.
    m_service->onCommand("load_pro_area", FakeMakerService::json(serialize(VXProductSceneModel::loadLocal("5"), ok)));
    QVERIFY(ok);
    FakeMakerService::Reply reply = FakeMakerService::json(answer);
    reply.action = FakeMakerService::Reply::Action(action);
    m_service->onCommand("load_product_desp", reply);
    VSetting().setValue("no_network", !online);
    // only the silent server meets the short clock: an answer never races it
    if (reply.action == FakeMakerService::Reply::Hang)
        VNetwork::setCommandTimeout(500);
    if (refused)
        VNetwork::getInstance("product")
                ->setServerUrl(QString("http://127.0.0.1:%1/product/index.php?").arg(FakeMakerService::closedPort()));
    const auto restore = qScopeGuard([this] {
        VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    });
    QSignalSpy failed(m_model, &VXProductSceneModel::loadFailed);
    DialogAnswerer answerer;
    answerer.acceptNext();

    m_model->load(productRow(5, "/pics/p5.png"));
    if (reason.isEmpty()) {
        // The failed reply has to be handled first. Waiting for silence before that would prove
        // nothing, as the signal might still be on its way.
        QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance("product"), "load_product_desp", 15000));
        QVERIFY(!failed.wait(300));
    } else {
        QVERIFY(failed.wait(15000));
        // One failed read gives one report, not one for each step that notices it.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), reason);
    }
    QVERIFY(answerer.seen().isEmpty());
}

void TestProductSceneLoad::lateDescriptionFailureOfAnotherProductIsNotReported()
{
    bool ok = false;
    m_service->onCommand("load_pro_area", FakeMakerService::json(serialize(VXProductSceneModel::loadLocal("5"), ok)));
    // Plain words in place of a list make a failure that would be reported if product 5 were still
    // shown.
    FakeMakerService::Reply held = FakeMakerService::text("产品不存在");
    held.held = true;
    m_service->onCommand("load_product_desp", held);
    VSetting().setValue("no_network", false);
    QSignalSpy failed(m_model, &VXProductSceneModel::loadFailed);
    QSignalSpy areas(m_model, &VXProductSceneModel::bomDataReceived);
    m_model->load(productRow(5, "/pics/p5.png"));
    // Makes sure the first product's description request has reached the service before the
    // product is changed.
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(areas.wait(10000));

    // another product is shown before the first one's descriptions fail
    answerDescriptions("[]");
    // The area reply is chosen by command, so product 6 receives product 5's records. Only their
    // arrival matters here.
    m_model->load(productRow(6, "/pics/p5.png"));
    QVERIFY(areas.wait(10000));
    // Returns once the client has dealt with the late failure, so the count of zero below is a
    // real result and not merely an early look.
    QVERIFY(m_service->releaseAndWaitHandled("load_product_desp", VNetwork::getInstance("product")));
    QCOMPARE(failed.size(), 0);
}

void TestProductSceneLoad::replyToAnEarlierLoadIsIgnored()
{
    bool ok = false;
    // One held reply serves both loads. As the product is the same, its id cannot tell the answers
    // apart; the model has to know which load each belongs to.
    FakeMakerService::Reply held = FakeMakerService::json(serialize(VXProductSceneModel::loadLocal("5"), ok));
    held.held = true;
    m_service->onCommand("load_pro_area", held);
    VSetting().setValue("no_network", false);
    QSignalSpy areas(m_model, &VXProductSceneModel::bomDataReceived);
    m_model->load(productRow(5, "/pics/p5.png"));
    m_model->load(productRow(5, "/pics/p5.png"));
    // Both requests must be waiting before the first release, or the second load could begin after
    // the first answer.
    QVERIFY(m_service->waitForHeld(2));

    Fendal::VNetwork *network = VNetwork::getInstance("defalut");
    QVERIFY(m_service->releaseAndWaitHandled("load_pro_area", network));
    QVERIFY(m_service->releaseAndWaitHandled("load_pro_area", network));
    QCOMPARE(areas.count(), 1);
    // Parsing appends, so accepting both answers would leave six records here instead of three.
    QCOMPARE(m_model->bomAreaList().size(), 3);
    QCOMPARE(m_scene->bomItems().size(), 3);
}

void TestProductSceneLoad::productWithoutColourHasNoColourRow()
{
    // Product 6 has no row in product_info, so no default colour is found and the product's own
    // picture is used.
    m_model->load(productRow(6, "/pics/p6.png"));
    VXProductItem *product = m_scene->productItem();
    QVERIFY(product);
    // A missing colour is marked by this text as the id, while the name and price stay empty.
    QCOMPARE(product->getColorId(), QString("NoColor"));
    QVERIFY(product->getColorName().isEmpty());
    QVERIFY(product->colorPrice().isEmpty());
    QCOMPARE(product->pixmap().size(), QSize(120, 60));
}

void TestProductSceneLoad::itemsWaitForTheDownloadedPicture()
{
    FakeMakerService::Reply picture;
    picture.body = VomixTest::encodedPicture(160, 80, Qt::darkBlue);
    picture.contentType = "image/png";
    // Held back to keep open the time between areas and picture, the state this case looks at.
    picture.held = true;
    m_service->onPath("/pics/p7.png", picture);
    // A picture that another case has downloaded would be found on disk, and no download would
    // start.
    QFile::remove(PhotoManager::cachePathForUrl(url("/pics/p7.png")));

    QSignalSpy downloading(m_model, &VXProductSceneModel::productImageDownloading);
    QSignalSpy arrived(m_model, &VXProductSceneModel::productImageDownloadFinished);
    QSignalSpy areas(m_model, &VXProductSceneModel::bomDataReceived);
    QSignalSpy built(m_model, &VXProductSceneModel::loadBomFinished);
    m_model->load(productRow(7, "/pics/p7.png"));
    // The download is announced during load(), before the service has sent anything.
    QCOMPARE(downloading.count(), 1);
    QCOMPARE(downloading.first().first().toString(), QString("产品图片正在下载"));
    // the areas are in, the picture is not: no items yet, no descriptions
    QCOMPARE(areas.count(), 1);
    // The product item is there at once; its picture and the material items follow later.
    QVERIFY(m_scene->productItem());
    QVERIFY(m_scene->bomItems().isEmpty());
    QCOMPARE(built.count(), 0);
    QVERIFY(m_service->waitForHeld(1));
    // a late request of an earlier case may arrive too: only this product's
    // descriptions matter here
    const auto descriptionsOf7 = [this] {
        int count = 0;
        for (const auto &request : m_service->requests())
            count += request.command() == "load_product_desp" && request.queryValue("id") == "7";
        return count;
    };
    QCOMPARE(descriptionsOf7(), 0);

    QVERIFY(m_service->release("/pics/p7.png"));
    QVERIFY(arrived.wait(10000));
    // The picture was the last part missing, so its arrival builds the items from the areas that
    // were kept.
    QCOMPARE(built.count(), 1);
    QCOMPARE(m_scene->productItem()->pixmap().size(), QSize(160, 80));
    QCOMPARE(m_scene->bomItems().size(), 1);
    // The outline runs from 0,0 to 0.5,1. On the 160 by 80 picture that is 0.5 * 160 = 80 wide and
    // 1 * 80 = 80 high.
    QCOMPARE(m_scene->bomItems().first()->polygon().boundingRect(), QRectF(0, 0, 80, 80));
    // Polled, because the request reaches the service some time after the signal. It must be
    // exactly one.
    QTRY_COMPARE_WITH_TIMEOUT(descriptionsOf7(), 1, 10000);
}

// Offline the pictures are those on disk: a missing one is not fetched, and
// no notice promises it.
void TestProductSceneLoad::offlineAsksForNoPictureAndPromisesNone()
{
    // The service could deliver the picture, so if it is not asked for, that is the model's choice
    // and not a failed download.
    m_service->onPath("/pics/p7.png", FakeMakerService::text(VomixTest::encodedPicture(160, 80, Qt::darkBlue)));
    QFile::remove(PhotoManager::cachePathForUrl(url("/pics/p7.png")));
    VSetting().setValue("isOffLine", true);
    QSignalSpy downloading(m_model, &VXProductSceneModel::productImageDownloading);
    m_model->load(productRow(7, "/pics/p7.png"));
    // Put back right after the load and before the checks, since a failed check returns early and
    // init() does not reset this setting.
    VSetting().setValue("isOffLine", false);
    QCOMPARE(downloading.count(), 0);
    QVERIFY(m_scene->productItem());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    for (const FakeMakerService::Request &request : m_service->requests())
        QVERIFY2(!request.path.startsWith("/pics/"), qPrintable(request.path));
}

namespace {

// Kept at file level because Qt's message handler is a plain function and cannot carry state of
// its own.
QStringList g_painterWarnings;
QtMessageHandler g_previousHandler = nullptr;

// Collects the painter's complaints and passes each message on, so the test log stays complete.
void keepPainterWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith("QPainter"))
        g_painterWarnings << text;
    g_previousHandler(type, context, text);
}

} // namespace

// A product whose picture is still coming is composed once it is in, not
// before: painting a picture that is not there only fills the log.
void TestProductSceneLoad::pictureIsComposedOnceItIsIn()
{
    FakeMakerService::Reply picture;
    picture.body = VomixTest::encodedPicture(160, 80, Qt::darkBlue);
    picture.contentType = "image/png";
    picture.held = true;
    m_service->onPath("/pics/p7.png", picture);
    QFile::remove(PhotoManager::cachePathForUrl(url("/pics/p7.png")));

    // The handler goes in before load(), so a warning from painting the product without its
    // picture is caught as well.
    g_painterWarnings.clear();
    g_previousHandler = qInstallMessageHandler(keepPainterWarning);
    QSignalSpy arrived(m_model, &VXProductSceneModel::productImageDownloadFinished);
    m_model->load(productRow(7, "/pics/p7.png"));
    VXProductItem *product = m_scene->productItem();
    QVERIFY(product);
    // The product item comes from load(), so this spy can only be made afterwards. The picture is
    // still held, so its composition cannot have been missed.
    QSignalSpy composed(product, &VXProductItem::renderFinished);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(m_service->release("/pics/p7.png"));
    // The result is stored, not checked at once: a failed check would return with the collecting
    // handler still installed.
    const bool pictureArrived = arrived.wait(10000);
    // The composition may finish while the picture is being waited for. A further wait would then
    // run out, so the count is looked at first.
    const bool compositionDone = composed.count() > 0 || composed.wait(10000);
    qInstallMessageHandler(g_previousHandler);
    QVERIFY(pictureArrived);
    QVERIFY(compositionDone);
    QCOMPARE(product->getRenderedPixmap().size(), QSize(160, 80));
    QCOMPARE(g_painterWarnings, QStringList());
}

void TestProductSceneLoad::descriptionsArePlacedAtTheirFractions()
{
    // The three pictures cover three states of the cache: d1 is there, d2 is absent and d3 is a
    // file without content.
    cachedPicture("/pics/d1.png", 30, 30, Qt::yellow);
    // d3 is in the cache but empty: fetched again
    const QString empty = cachedPicture("/pics/d3.png", 30, 30, Qt::yellow);
    QFile(empty).resize(0);
    QFile::remove(PhotoManager::cachePathForUrl(url("/pics/d2.png")));
    FakeMakerService::Reply picture;
    picture.body = VomixTest::encodedPicture(20, 20, Qt::cyan);
    picture.contentType = "image/png";
    m_service->onPath("/pics/d2.png", picture);
    m_service->onPath("/pics/d3.png", picture);

    const QString reply = QStringLiteral(
        "[{\"content\":\"<b>Hello</b>\",\"select_area\":\"0.25,0.5;t\",\"is_picture\":\"0\",\"font\":\"\",\"color\":\"\"},"
        "{\"file_url\":\"%1\",\"scale\":\"0.5\",\"select_area\":\"0.5,0.75;t\",\"is_picture\":\"1\"},"
        "{\"file_url\":\"%2\",\"scale\":\"1\",\"select_area\":\"0.1,0.2;t\",\"is_picture\":\"1\"},"
        "{\"file_url\":\"%3\",\"scale\":\"2\",\"select_area\":\"0.75,0.25;t\",\"is_picture\":\"1\"}]")
        .arg(url("/pics/d1.png"), url("/pics/d2.png"), url("/pics/d3.png"));
    answerDescriptions(reply.toUtf8());
    m_model->load(productRow(5, "/pics/p5.png"));
    VXProductItem *product = m_scene->productItem();
    QVERIFY(product);

    // Picks items by their type number, which is also what makes the static_casts below valid.
    auto ofType = [this](int type) {
        QList<QGraphicsItem *> found;
        for (QGraphicsItem *item : m_scene->items()) {
            if (item->type() == type)
                found << item;
        }
        return found;
    };
    // Two of the pictures have to be downloaded, so their items are complete only some time after
    // load().
    QTRY_COMPARE(ofType(VXGraphicsPixmapItem::Type).size(), 3);
    const QList<QGraphicsItem *> texts = ofType(VXGraphicsTextItem::Type);
    QCOMPARE(texts.size(), 1);
    auto *text = static_cast<VXGraphicsTextItem *>(texts.first());
    QCOMPARE(text->toPlainText(), QString("Hello"));
    QCOMPARE(text->parentItem(), product);
    // fractions of the product's bounding rectangle, as the save reads them back
    const QSizeF size = product->boundingRect().size();
    // On a rectangle of 200 by 100, for example, 0.25,0.5 is the point 50,50.
    auto at = [size](double x, double y) { return QPointF(x * size.width(), y * size.height()); };
    QCOMPARE(text->pos(), at(0.25, 0.5));
    QVERIFY(text->isVisible());

    // Keyed by file name, so the order in which the downloads finish does not matter.
    QMap<QString, VXGraphicsPixmapItem *> pictures;
    for (QGraphicsItem *item : ofType(VXGraphicsPixmapItem::Type)) {
        auto *picture = static_cast<VXGraphicsPixmapItem *>(item);
        pictures.insert(picture->fileUrl().section(QLatin1Char('/'), -1), picture);
    }
    QCOMPARE(pictures.keys(), QStringList({"d1.png", "d2.png", "d3.png"}));
    QCOMPARE(pictures.value("d1.png")->pos(), at(0.5, 0.75));
    QCOMPARE(pictures.value("d1.png")->itemScale(), 0.5);
    QCOMPARE(pictures.value("d1.png")->pixmap().size(), QSize(30, 30));
    QCOMPARE(pictures.value("d2.png")->pos(), at(0.1, 0.2));
    QCOMPARE(pictures.value("d2.png")->pixmap().size(), QSize(20, 20));
    QCOMPARE(pictures.value("d3.png")->pos(), at(0.75, 0.25));
    QCOMPARE(pictures.value("d3.png")->itemScale(), 2.0);
    for (VXGraphicsPixmapItem *picture : pictures)
        QCOMPARE(picture->parentItem(), product);

    QStringList fetched;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.path.startsWith("/pics/"))
            fetched << request.path;
    }
    // Sorted because the two downloads may be asked for in either order. d1 must not appear, as
    // its cached file is usable.
    fetched.sort();
    QCOMPARE(fetched, QStringList({"/pics/d2.png", "/pics/d3.png"}));
    // the descriptions were asked for this product (a load an earlier case
    // left running may have asked for its own meanwhile)
    QStringList asked;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == QLatin1String("load_product_desp") && request.path == QLatin1String("/product/index.php"))
            asked << request.queryValue("id");
    }
    QVERIFY2(asked.contains(QStringLiteral("5")), qPrintable(asked.join(QLatin1Char(','))));
}

void TestProductSceneLoad::positionIsAFractionOfTheProduct_data()
{
    // as fractions of the product's bounding rectangle
    QTest::addColumn<QPointF>("fraction");
    QTest::addColumn<QString>("text");
    QTest::newRow("top left") << QPointF(0, 0) << "0,0;t";
    QTest::newRow("bottom right") << QPointF(1, 1) << "1,1;t";
    QTest::newRow("quarter") << QPointF(0.25, 0.25) << "0.25,0.25;t";
    // A third is cut to four decimals, while 0.1 is written without trailing zeros.
    QTest::newRow("four digits") << QPointF(1.0 / 3, 0.1) << "0.3333,0.1;t";
}

void TestProductSceneLoad::positionIsAFractionOfTheProduct()
{
    QFETCH(QPointF, fraction);
    QFETCH(QString, text);
    m_model->load(productRow(5, "/pics/p5.png"));
    VXProductItem *product = m_scene->productItem();
    QVERIFY(product);
    QVERIFY(product->scenePos() != QPointF(0, 0)); // centred in the scene
    // A plain rectangle without a parent, so its position is in scene coordinates and has to be
    // set against the product's own.
    auto *item = m_scene->addRect(0, 0, 5, 5);
    const QSizeF size = product->boundingRect().size();
    // The size is cut to whole pixels before the fraction is taken. With a width of 200 the
    // quarter row lies 50 to the right of the product's position.
    item->setPos(product->scenePos() + QPointF(fraction.x() * int(size.width()), fraction.y() * int(size.height())));
    QCOMPARE(m_model->normalizeItemPosition(item), text);

    m_scene->clear();
    // Without a product there is nothing to measure against: the result is a null string and not
    // "0,0;t".
    QVERIFY(m_model->normalizeItemPosition(m_scene->addRect(0, 0, 5, 5)).isNull());
}

void TestProductSceneLoad::saveSendsTheItemsAsTheServerReadsThem()
{
    // Loaded twice, descriptions handled each time: one save still sends once.
    FakeMakerService::Reply held = FakeMakerService::json("[]");
    // Held so that each pass can wait until its own descriptions have been handled, before the
    // next load or the save.
    held.held = true;
    m_service->onCommand("load_product_desp", held);
    // If each load connected the save once more, the second pass would make one save send two
    // requests.
    for (int i = 0; i < 2; ++i) {
        m_model->load(productRow(5, "/pics/p5.png"));
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(m_service->releaseAndWaitHandled("load_product_desp", VNetwork::getInstance("product")));
    }
    VXProductItem *product = m_scene->productItem();
    QVERIFY(product);

    // The apostrophe, the ampersand and the plus sign test the three conversions: doubled quotes,
    // HTML entities and form encoding.
    auto *text = new VXGraphicsTextItem;
    text->setPlainText("It's a & b+c");
    text->setDefaultTextColor(QColor(0x12, 0x34, 0x56));
    text->setParentItem(product);
    const QSizeF size = product->boundingRect().size();
    text->setPos(0.25 * size.width(), 0.25 * size.height());
    // The stacking values set the order in the saved list, highest first: text 3, first picture 2,
    // second picture 1. The blank text would lead with 4 if it were saved.
    text->setZValue(3);
    auto *blank = new VXGraphicsTextItem; // nothing to show: not saved
    blank->setParentItem(product);
    blank->setZValue(4);
    auto *first = new VXGraphicsPixmapItem;
    first->setFileUrl("http://pictures/a.png");
    first->setItemScale(0.5);
    first->setParentItem(product);
    first->setPos(0.5 * size.width(), 0.5 * size.height());
    first->setZValue(2);
    // Gets neither position nor scale, so it has to be saved with the defaults 0,0 and 1.
    auto *second = new VXGraphicsPixmapItem;
    second->setFileUrl("http://pictures/b.png");
    second->setParentItem(product);
    second->setZValue(1);

    // Drops the requests of the two loads, so the count below is that of the save.
    m_service->clearRequests();
    m_service->onCommand("save_product_desp", FakeMakerService::yes());
    DialogAnswerer answerer;
    // The save is started by the scene's signal, which also proves that the model is connected to
    // it.
    emit m_scene->productDescriptionSave();
    // the request reaches the peer when it does, on a busy machine late
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount(), 1, 30000);
    QCOMPARE(answerer.seen().size(), 0);

    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/product/index.php"));
    QCOMPARE(request.command(), QString("save_product_desp"));
    QCOMPARE(request.queryValue("id"), QString("5"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-load"));

    // The server splits what it reads at "AA_BB": the records, then the
    // texts, each ended by "AB_BA", with their quotes doubled.
    const QString data = request.formValue("data");
    const int split = data.indexOf("AA_BB");
    // Must be above 0: a separator at the very start would mean that no records were sent.
    QVERIFY(split > 0);
    QString html = text->toHtml();
    QVERIFY(html.contains("It's a &amp; b+c"));
    html.replace("'", "''");
    // Five is the length of "AA_BB". There is one text for each of the three records; the two
    // pictures have none and leave just their end marks.
    QCOMPARE(data.mid(split + 5), html + "AB_BA" + "AB_BA" + "AB_BA");
    QVERIFY(data.contains("It''s a &amp; b+c"));

    bool ok = false;
    const QVariantList records = parse(data.left(split), ok).toList();
    QVERIFY(ok);
    QCOMPARE(records.size(), 3);
    // A QVariantMap runs through its keys in sorted order, so the line does not depend on how the
    // records were written.
    auto fields = [](const QVariant &record) {
        QStringList out;
        const QVariantMap map = record.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out << it.key() + "=" + it.value().toString();
        return out.join(' ');
    };
    // A text has no scale of its own and is sent with 0; font and colour are filled in here and
    // stay empty for pictures.
    QCOMPARE(fields(records.at(0)), QString("area=0.25,0.25;t color=#123456 fileUrl= font=%1 isPicture=0 scale=0")
                                        .arg(text->font().toString()));
    QCOMPARE(fields(records.at(1)), QString("area=0.5,0.5;t color= fileUrl=http://pictures/a.png font= isPicture=1 scale=0.5"));
    QCOMPARE(fields(records.at(2)), QString("area=0,0;t color= fileUrl=http://pictures/b.png font= isPicture=1 scale=1"));

    // On the wire: "data=" and that text, with only what a form decoder
    // would misread encoded.
    QCOMPARE(request.body, Fendal::VCommand::formData(data.toUtf8()));
    // "&amp;" becomes "%26amp;" and "+" becomes "%2B", as a form decoder would take the bare signs
    // for a field's end and a space. Blanks and quotes stay as they are.
    QVERIFY(request.body.contains("It''s a %26amp; b%2Bc"));
}

void TestProductSceneLoad::failedSaveWarns_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    const int answered = int(FakeMakerService::Reply::Answer);
    // A bare "no" gives no reason, so the general one is shown; other plain words are passed on to
    // the user.
    QTest::newRow("server says no") << answered << QByteArray("no") << false << "描述保存失败（服务器拒绝了请求）";
    QTest::newRow("server's words") << answered << QByteArray("产品已删除") << false << "描述保存失败（产品已删除）";
    QTest::newRow("error page") << answered << QByteArray("<html>502 Bad Gateway</html>") << false
                                << "描述保存失败（服务器出错）";
    // The body "yes" would mean success if it came through, so in this row and the two below the
    // warning must come from the failed transfer.
    QTest::newRow("server stays silent") << int(FakeMakerService::Reply::Hang) << QByteArray("yes") << false
                                         << "描述保存失败（网络错误或请求超时）";
    QTest::newRow("connection dropped") << int(FakeMakerService::Reply::Drop) << QByteArray("yes") << false
                                        << "描述保存失败（网络错误或请求超时）";
    QTest::newRow("connection refused") << answered << QByteArray("yes") << true
                                        << "描述保存失败（网络错误或请求超时）";
}

// A failed save is told in the program's own message over the page's
// window, with why it failed after the message.
void TestProductSceneLoad::failedSaveWarns()
{
    QFETCH(int, action);
    QFETCH(QByteArray, answer);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    // Loaded before the clock and the address are changed, as those changes are meant for the
    // save.
    m_model->load(productRow(5, "/pics/p5.png"));
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    reply.action = FakeMakerService::Reply::Action(action);
    m_service->onCommand("save_product_desp", reply);
    // only the silent server meets the short clock: an answer never races it
    if (reply.action == FakeMakerService::Reply::Hang)
        VNetwork::setCommandTimeout(500);
    if (refused)
        VNetwork::getInstance("product")
                ->setServerUrl(QString("http://127.0.0.1:%1/product/index.php?").arg(FakeMakerService::closedPort()));
    const auto restore = qScopeGuard([this] {
        VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    });

    // the messages go over the window the page's view lies in
    QWidget window;
    auto *view = new QGraphicsView(m_scene, &window);
    window.resize(800, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<QWidget *> over;
    QString title;
    // Called with the open message: notes the window it lies over and its title, then accepts it
    // so that the save can go on.
    auto acceptNoting = [&over, &title](QWidget *box) {
        over << (box->parentWidget() ? box->parentWidget()->window() : nullptr);
        auto *bar = box->findChild<TitleBar *>();
        // the bar shows its title in its own colour
        title = bar ? QTextDocumentFragment::fromHtml(bar->title()).toPlainText() : box->windowTitle();
        static_cast<QDialog *>(box)->accept();
    };
    // a text typed and not yet saved: after the message, the edit is
    // offered to be dropped (kept)
    VXProductItem *product = m_scene->productItem();
    QVERIFY(product);
    // An unsaved text makes the scene count as edited, and that is what brings up the question
    // after the warning.
    auto *typed = new VXGraphicsTextItem;
    typed->setPlainText("新写的描述");
    typed->setParentItem(product);
    DialogAnswerer answerer;
    // Set before the save is started, so the answer is ready whenever the message opens.
    answerer.answerNext(acceptNoting);
    // Answers the question with no, so the edit has to survive, as the edit status checked below
    // shows.
    VomixTest::ConfirmAnswerer keep(false);
    m_model->saveProductDescription();
    // The save's failure arrives after the call has returned, so the case waits until the prepared
    // answer has been used.
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QTRY_COMPARE(keep.questions, QStringList{"提示|描述未保存，是否放弃修改？"});
    QVERIFY(m_scene->productDescriptionEditStatus());
    QCOMPARE(title, QString("错误"));
    QVERIFY2(answerer.lastSeen().texts.contains(message), qPrintable(answerer.lastSeen().texts.join('|')));

    // without a product there is nothing to save
    m_scene->clear();
    m_service->clearRequests();
    answerer.answerNext(acceptNoting);
    m_model->saveProductDescription();
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("保存描述失败"));
    // One entry for each of the two messages, both over the window that holds the view.
    QCOMPARE(over, QList<QWidget *>({ view->window(), view->window() }));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    // The round trip itself is not counted, so zero means that the save without a product sent
    // nothing.
    QCOMPARE(m_service->requestCount(), 0);
}

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it, at
// the end.
VOMIX_TEST_MAIN(TestProductSceneLoad)
#include "tst_productsceneload.moc"
