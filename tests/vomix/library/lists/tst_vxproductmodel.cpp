/*
 * Checks the product model from the records handed to it to the marks stored for them. Records
 * wait in the model until addItems turns a batch of them into items, whose thumbnails come from
 * the picture cache or through the download manager. Marks go to the service first and reach the
 * local database and the items only when it agrees. The database, the download manager and the
 * network instances are shared by all cases, so each case starts and ends with no download under
 * way. Items belong to the caller: a case takes them out of the model before deleting them.
 */
#include "testmain.h"

#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "shownastooltip.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxproductmodel.h"

#include <QFile>
#include <QPixmap>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItem>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The product model: records waiting for their turn, the card roles,
// thumbnails from the cache or the download queue, and marks.
class TestVXProductModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void batchesComeFromThePendingRecords_data();
    void batchesComeFromThePendingRecords();
    void itemCarriesTheRecord_data();
    void itemCarriesTheRecord();
    void cachedThumbnailNeedsNoRequest();
    void downloadedThumbnailLaysItsRowOutAgain();
    void foreignDownloadChangesNothing();
    void resetLeavesTheItemsToTheirOwner();

    void markIsStoredOnlyAfterYes_data();
    void markIsStoredOnlyAfterYes();
    void emptyMarkClearsIt();

private:
    static ProductItemData record(int id, const QString &name, const QString &thumb = QString());
    void fillProducts();
    QString columnMark(int id);
    // the latest mark command; thumbnail downloads run beside it
    FakeMakerService::Request markRequest() const;

    FakeMakerService *m_service = nullptr;
};

// Two endpoints are set because the model uses both: relative thumbnail addresses are fetched
// below the "/api/" of one, and mark commands go to the other. The schema has to be in place
// before the first init, which already writes to the product table.
void TestVXProductModel::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-products");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("products");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// A case's thumbnail downloads end while the service still answers them:
// one left running at exit kept the program waiting for its worker.
void TestVXProductModel::cleanup()
{
    // Waiting downloads are counted as well as running ones, since a waiting one would start as
    // soon as a place is free.
    QTRY_VERIFY_WITH_TIMEOUT(DownloadManager::getInstance()->runningCount() == 0
                                     && DownloadManager::getInstance()->waitingCount() == 0,
                             30000);
}

void TestVXProductModel::init()
{
    m_service->clearReplies();
    // every thumbnail address serves a picture, so every download ends
    m_service->setDefaultReply(FakeMakerService::Reply{200, VomixTest::encodedPicture(8, 8, Qt::gray), "image/png"});
    // the downloads of the case before have ended
    QTRY_VERIFY(DownloadManager::getInstance()->runningCount() == 0
                && DownloadManager::getInstance()->waitingCount() == 0);
    // The log and the cache are cleared only after the downloads have ended. A late one would
    // otherwise appear among the new case's requests or put its picture back into the emptied
    // folder.
    m_service->clearRequests();
    QDir(PhotoManager::tempFolder()).removeRecursively();
    fillProducts();
}

// Writes the three products that the mark cases work on. They begin with the same mark, so a
// change to one that was not chosen stands out.
void TestVXProductModel::fillProducts()
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("DELETE FROM product"));
    QVERIFY(q.exec("INSERT INTO product (id, cid, name, mark) VALUES (1, 5, 'Arco', 'old:rgb(1,2,3)'), "
                   "(2, 5, 'Brio', 'old:rgb(1,2,3)'), (3, 5, 'Cala', 'old:rgb(1,2,3)')"));
}

QString TestVXProductModel::columnMark(int id)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    q.prepare("SELECT mark FROM product WHERE id = ?");
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

// Later matches replace earlier ones. With no mark command in the log the result is a default
// request with an empty path, which is how a case can tell that nothing was sent.
FakeMakerService::Request TestVXProductModel::markRequest() const
{
    FakeMakerService::Request found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == QLatin1String("set_product_mark"))
            found = request;
    return found;
}

// Without a given address each id gets one of its own, such as "thumbs/7.png" for id 7, so records
// do not share a thumbnail by accident. The short name is filled in here because the record
// carries it to the item.
ProductItemData TestVXProductModel::record(int id, const QString &name, const QString &thumb)
{
    ProductItemData d;
    d.id = id;
    d.name = name;
    d.shortName = ProductItemData::shortNameOf(name);
    d.thumbUrl = thumb.isEmpty() ? QStringLiteral("thumbs/%1.png").arg(id) : thumb;
    return d;
}

// addItems reports whether nothing is left waiting. Asking for 8 of 8 already returns true, with
// no further empty call needed, while 15 of 20 leaves 5 and returns false.
void TestVXProductModel::batchesComeFromThePendingRecords_data()
{
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("made");
    QTest::addColumn<bool>("drained");
    QTest::newRow("fewer than asked") << 4 << 15 << 4 << true;
    QTest::newRow("more than asked") << 20 << 15 << 15 << false;
    QTest::newRow("none") << 0 << 15 << 0 << true;
    QTest::newRow("exactly") << 8 << 8 << 8 << true;
}

void TestVXProductModel::batchesComeFromThePendingRecords()
{
    QFETCH(int, pending);
    QFETCH(int, count);
    QFETCH(int, made);
    QFETCH(bool, drained);
    VXProductModel model;
    for (int i = 0; i < pending; ++i)
        model.addProduct(record(100 + i, QStringLiteral("P%1").arg(i)));
    QList<QStandardItem *> shown;
    QCOMPARE(model.addItems(count, shown), drained);
    QCOMPARE(shown.size(), made);
    QCOMPARE(model.rowCount(), made);
    QCOMPARE(model.pendingCount(), pending - made);
    // in the order they were handed over
    for (int i = 0; i < made; ++i) {
        QCOMPARE(model.item(i)->data(ProductRole::Id).toInt(), 100 + i);
        QCOMPARE(shown.at(i), model.item(i));
    }
    // The order matters: a QStandardItemModel deletes the items it still holds, so reset has to
    // release them before the list of items is deleted.
    model.reset();
    qDeleteAll(shown);
}

// The short name keeps twelve characters, so the thirteenth is the first to bring the dots. The
// Chinese name has fifteen and loses three, and the markup name has exactly twelve and stays
// whole. The display text uses the full name, with the number of colours on a second line.
void TestVXProductModel::itemCarriesTheRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<int>("colours");
    QTest::addColumn<QString>("display");
    QTest::newRow("twelve characters") << "ABCDEFGHIJKL" << "ABCDEFGHIJKL" << 3 << "ABCDEFGHIJKL\n3色";
    QTest::newRow("thirteen characters") << "ABCDEFGHIJKLM" << "ABCDEFGHIJKL..." << 1 << "ABCDEFGHIJKLM\n1色";
    QTest::newRow("chinese") << "北欧风格双人沙发组合套装系列款" << "北欧风格双人沙发组合套装..." << 5
                             << "北欧风格双人沙发组合套装系列款\n5色";
    QTest::newRow("markup") << "<b>x</b> & 1" << "<b>x</b> & 1" << 2 << "<b>x</b> & 1\n2色";
}

// Uses createItem, which adds a row at once and bypasses the waiting records. Every field gets a
// value that can be told from an unset one, so a role that is not filled shows up.
void TestVXProductModel::itemCarriesTheRecord()
{
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    QFETCH(int, colours);
    QFETCH(QString, display);
    VXProductModel model;
    ProductItemData d = record(7, name);
    d.colourCount = colours;
    d.price = "12.5";
    d.viewCount = 9;
    d.buyCount = 4;
    d.catalogueName = "Sofas";
    d.mark = "new:rgb(255,0,0)";
    d.labelNames = "a,b";
    d.pinTime = "2026-01-01 10:00:00";
    d.trialDays = 2;
    d.isTrial = 1;
    d.unboundColourCount = 1;
    QStandardItem *item = model.createItem(d);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(item->text(), display);
    QCOMPARE(item->data(ProductRole::ShortName).toString(), shortName);
    QCOMPARE(item->data(ProductRole::Name).toString(), name);
    QCOMPARE(item->data(ProductRole::Id).toInt(), 7);
    QCOMPARE(item->data(ProductRole::ColourCount).toInt(), colours);
    QCOMPARE(item->data(ProductRole::Price).toString(), QString("12.5"));
    QCOMPARE(item->data(ProductRole::Mark).toString(), QString("new:rgb(255,0,0)"));
    QCOMPARE(item->data(ProductRole::LabelNames).toString(), QString("a,b"));
    QCOMPARE(item->data(ProductRole::PinTime).toString(), QString("2026-01-01 10:00:00"));
    QCOMPARE(item->data(ProductRole::TrialDays).toInt(), 2);
    QCOMPARE(item->data(ProductRole::IsTrial).toInt(), 1);
    QCOMPARE(item->data(ProductRole::UnboundColourCount).toInt(), 1);
    // the tip shows the name as typed; a plain one leaves the tip as it was
    const QString tip = QString("名称:%1\n浏览次数:9\n购买次数:4\n所在目录:Sofas").arg(name);
    // Compared as the tip appears on screen, since a name with markup has to be held in another
    // form to be shown as typed.
    QCOMPARE(VomixTest::shownAsToolTip(item->toolTip()), tip);
    if (!Qt::mightBeRichText(tip))
        QCOMPARE(item->toolTip(), tip);
    // the same for an item of the local library
    QStandardItem *local = model.createLocalItem(8, QString(), QString(), name, colours, 9, 4, 0);
    // The tip of a local item has no line for the catalogue.
    const QString localTip = QString("名称:%1\n浏览次数:9\n购买次数:4").arg(name);
    QCOMPARE(VomixTest::shownAsToolTip(local->toolTip()), localTip);
    if (!Qt::mightBeRichText(localTip))
        QCOMPARE(local->toolTip(), localTip);
    // takeRow passes the items to the caller, so they are deleted here. The last row goes first,
    // which leaves the position of the other one unchanged.
    QList<QStandardItem *> owned = model.takeRow(1);
    owned += model.takeRow(0);
    qDeleteAll(owned);
}

void TestVXProductModel::cachedThumbnailNeedsNoRequest()
{
    const QString thumb = "thumbs/cached.png";
    // The cache turns the relative address into a file name, the same way for this write as for
    // the lookup made when the item is created.
    QFile file(PhotoManager::cachePathForUrl(thumb));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(40, 20, Qt::green));
    file.close();

    VXProductModel model;
    QStandardItem *item = model.createItem(record(1, "Arco", thumb));
    const QPixmap picture = item->data(ProductRole::Picture).value<QPixmap>();
    // The picture is there as soon as the item exists, and in its own size. The counts are read
    // without returning to the event loop, so a download asked for by mistake would still be
    // running or waiting.
    QCOMPARE(picture.size(), QSize(40, 20));
    QCOMPARE(DownloadManager::getInstance()->runningCount(), 0);
    QCOMPARE(DownloadManager::getInstance()->waitingCount(), 0);
    model.reset();
    delete item;
}

// Follows two thumbnails from request to arrival and watches how the model tells its views. An
// arrival has to show up as a change of layout, because taking a row out and putting it back would
// invalidate persistent indexes and lose a page's place.
void TestVXProductModel::downloadedThumbnailLaysItsRowOutAgain()
{
    m_service->onPath("/api/thumbs/", FakeMakerService::Reply{200, VomixTest::encodedPicture(30, 60, Qt::blue), "image/png"});
    VXProductModel model;
    QList<QStandardItem *> shown;
    model.addProduct(record(1, "Arco", "thumbs/one.png"));
    model.addProduct(record(2, "Brio", "thumbs/two.png"));
    QSignalSpy inserted(&model, &QStandardItemModel::rowsInserted);
    QSignalSpy removed(&model, &QStandardItemModel::rowsRemoved);
    QSignalSpy laidOut(&model, &QStandardItemModel::layoutChanged);
    model.addItems(2, shown);
    // Drops the insertions made by addItems itself, so that any counted later would come from an
    // arriving thumbnail.
    inserted.clear();
    // what a product page holds on to while the thumbnails arrive
    const QPersistentModelIndex first(model.index(0, 0));
    const QPersistentModelIndex second(model.index(1, 0));
    // The event loop has not run since the items were made, so no download can have been delivered
    // yet.
    QVERIFY(shown.at(0)->data(ProductRole::Picture).value<QPixmap>().isNull());

    QTRY_VERIFY(!shown.at(0)->data(ProductRole::Picture).value<QPixmap>().isNull());
    QTRY_VERIFY(!shown.at(1)->data(ProductRole::Picture).value<QPixmap>().isNull());
    QCOMPARE(shown.at(0)->data(ProductRole::Picture).value<QPixmap>().size(), QSize(30, 60));
    // each arrival lays the cards out again; the rows stay where they are
    QTRY_VERIFY(laidOut.size() >= 2);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(removed.size(), 0);
    QCOMPARE(model.item(0), shown.at(0));
    QCOMPARE(model.item(1), shown.at(1));
    QVERIFY(first.isValid() && second.isValid());
    QCOMPARE(first.data(ProductRole::Id).toInt(), 1);
    QCOMPARE(second.data(ProductRole::Id).toInt(), 2);
    model.reset();
    qDeleteAll(shown);
}

void TestVXProductModel::foreignDownloadChangesNothing()
{
    VXProductModel model;
    QList<QStandardItem *> shown;
    model.addProduct(record(1, "Arco", "thumbs/mine.png"));
    model.addItems(1, shown);
    QSignalSpy inserted(&model, &QStandardItemModel::rowsInserted);
    QSignalSpy changed(&model, &QStandardItemModel::dataChanged);
    QSignalSpy laidOut(&model, &QStandardItemModel::layoutChanged);
    // Called directly with the full address of a picture that no item of this model uses. The
    // checks follow without the event loop in between, which keeps the item's own thumbnail out of
    // the counts.
    model.downloadFinished(VNetwork::getInstance("defalut")->getServerRootPath() + "/thumbs/other.png");
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(laidOut.size(), 0);
    model.reset();
    qDeleteAll(shown);
}

// Of five records three become items and two keep waiting. The reset has to drop both kinds: the
// rows leave the model without being deleted, and the two waiting records are forgotten, so a
// later call for eight finds none.
void TestVXProductModel::resetLeavesTheItemsToTheirOwner()
{
    VXProductModel model;
    QList<QStandardItem *> shown;
    for (int i = 0; i < 5; ++i)
        model.addProduct(record(i + 1, QStringLiteral("P%1").arg(i)));
    model.addItems(3, shown);
    model.reset();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.pendingCount(), 0);
    QList<QStandardItem *> more;
    QVERIFY(model.addItems(8, more));
    QVERIFY(more.isEmpty());
    // still alive and ours to delete: no double free under the sanitizer
    QCOMPARE(shown.at(2)->data(ProductRole::Id).toInt(), 3);
    // A released item no longer points to the model, so deleting it does not reach back into it.
    QVERIFY(!shown.at(0)->model());
    qDeleteAll(shown);
}

// Only the exact answer "yes" counts as agreement; an answer that merely begins with it is a
// refusal.
void TestVXProductModel::markIsStoredOnlyAfterYes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("stored");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("refused") << QByteArray("no right") << false;
    QTest::newRow("yes with more") << QByteArray("yes!") << false;
}

// Marks the first and third of three products and compares four places: the command, the return
// value, the database and the items. After a refusal the last two must still hold the old mark, so
// that neither runs ahead of the service.
void TestVXProductModel::markIsStoredOnlyAfterYes()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, stored);
    m_service->onCommand("set_product_mark", FakeMakerService::text(reply));
    VXProductModel model;
    QList<QStandardItem *> shown;
    for (int id : {1, 2, 3}) {
        ProductItemData d = record(id, QStringLiteral("P%1").arg(id));
        d.mark = "old:rgb(1,2,3)";
        model.addProduct(d);
    }
    model.addItems(3, shown);
    // Creating the items may already have asked for thumbnails; the log starts afresh just before
    // the command under test.
    m_service->clearRequests();
    // a mark with characters that a form decoder and SQL would misread
    const QString mark = "it's & 50%:rgb(0,0,255)";
    QCOMPARE(model.setProductMark({model.index(0, 0), model.index(2, 0)}, mark), stored);

    const FakeMakerService::Request request = markRequest();
    QCOMPARE(request.path, QString("/product/index.php"));
    QCOMPARE(request.command(), QString("set_product_mark"));
    QCOMPARE(request.queryValue("ids"), QString("1,3"));
    // The query value is compared after decoding, so "&", "%" and the space only come back intact
    // if they were escaped on the way out.
    QCOMPARE(request.queryValue("mark"), mark);
    const QString expected = stored ? mark : QString("old:rgb(1,2,3)");
    // The quote in "it's" would end an SQL text early if the mark were pasted into the statement,
    // so reading it back whole shows that it was stored as a value.
    QCOMPARE(columnMark(1), expected);
    QCOMPARE(columnMark(3), expected);
    QCOMPARE(model.item(0)->data(ProductRole::Mark).toString(), expected);
    QCOMPARE(model.item(2)->data(ProductRole::Mark).toString(), expected);
    // the product not chosen keeps its mark everywhere
    QCOMPARE(columnMark(2), QString("old:rgb(1,2,3)"));
    QCOMPARE(model.item(1)->data(ProductRole::Mark).toString(), QString("old:rgb(1,2,3)"));
    model.reset();
    qDeleteAll(shown);
}

// An empty mark is a valid order to clear and is sent like any other. An empty choice of products
// is different: it returns false without sending a command.
void TestVXProductModel::emptyMarkClearsIt()
{
    m_service->onCommand("set_product_mark", FakeMakerService::yes());
    VXProductModel model;
    QList<QStandardItem *> shown;
    ProductItemData d = record(2, "Brio");
    d.mark = "old:rgb(1,2,3)";
    model.addProduct(d);
    model.addItems(1, shown);
    QVERIFY(model.setProductMark({model.index(0, 0)}, QString()));
    QCOMPARE(markRequest().queryValue("mark"), QString());
    QCOMPARE(columnMark(2), QString());
    QCOMPARE(model.item(0)->data(ProductRole::Mark).toString(), QString());

    // nothing chosen: nothing sent
    m_service->clearRequests();
    QVERIFY(!model.setProductMark({}, QString()));
    QVERIFY(markRequest().path.isEmpty());
    model.reset();
    qDeleteAll(shown);
}

VOMIX_TEST_MAIN(TestVXProductModel)
#include "tst_vxproductmodel.moc"
