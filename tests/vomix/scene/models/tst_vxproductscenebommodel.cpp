/*
 * Drives the BOM list model against a fake HTTP service and a small local database. A test sets up
 * replies or turns on no_network, calls loadData, and reads rows, roles, icons and cache files
 * back. The service, the database, the settings and the network and download singletons are shared
 * by the tests, so downloads are drained and replies, requests and pictures are cleared between
 * them. initTestCase has to run first, since it points the network at the service and fills the
 * tables the offline tests read.
 */
#include "testmain.h"

#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vsetting.h"
#include "vxproductscenebommodel.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::centreOf;
using VomixTest::iconImage;
using VomixTest::itemTexts;

// The BOM list of one product area: server and local rows, their roles and
// order, label names, and the thumbnails and material pictures it fetches.
class TestVXProductSceneBomModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverRowsInNaturalOrderWithEveryRole();
    // Qt Test pairs a _data slot with the slot of the same name and runs the latter once per row,
    // so the two must be renamed together. init and cleanup run around each row.
    void newestLoadDecides_data();
    void newestLoadDecides();
    void replyThatIsNoListLeavesTheModelEmpty_data();
    void replyThatIsNoListLeavesTheModelEmpty();
    void localRowsMatchServerRowsWithLabelNames();
    void localLoadWithoutLabelTableStillGivesRows();
    void localIdsAreTakenOnlyAsNumbers_data();
    void localIdsAreTakenOnlyAsNumbers();
    void emptyThumbnailIsFetchedAgainAndReplacesPlaceholder();
    void failedThumbnailKeepsThePlaceholder();
    void materialPictureIsPrefetchedOnlyWhenMissing();

private:
    static void exec(const QString &statement);
    // The common /pics/ prefix lets a single onPath rule answer thumbnails and material pictures
    // alike.
    QString picUrl(const QString &name) const { return m_service->url("/pics/" + name); }
    QByteArray serverRecord(int id, const QString &name, const QString &cid, const QString &catelog) const;
    void waitDownloadsIdle();

    // Owned by this test object through the QObject parent; null until initTestCase has run.
    FakeMakerService *m_service = nullptr;
};

void TestVXProductSceneBomModel::initTestCase()
{
    QThreadPool::globalInstance()->setMaxThreadCount(40);
    m_service = new FakeMakerService(this);
    // The session id is expected back as the request cookie PHPSESSID=sess-boms.
    VSetting().setValue("session_id", "sess-boms");
    // The address ends in "?" and parameters are appended with a leading "&", hence the "?&cmd="
    // in the expected request target.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // The name is set before getDataBase is first called, so the schema and the rows below go into
    // the database of that name.
    VDataBase::getInstance()->setName("bomlist");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    exec("INSERT INTO bom_catelog(id,name) VALUES(4,'Wood')");
    exec("INSERT INTO bom_catelog(id,name) VALUES(5,'Stone')");
    exec("INSERT INTO label(id,name) VALUES(1,'Matte')");
    exec("INSERT INTO label(id,name) VALUES(2,'Warm')");
    exec("INSERT INTO label(id,name) VALUES(3,'Gloss')");
    // The values follow the column list of the INSERT below. The names tell natural order from a
    // plain byte sort: bytes would give "", "Oak 10", "Oak 2", "ash", while the model must give
    // "", "ash", "Oak 2", "Oak 10".
    const QStringList boms = {
        "(1,4,'Oak 10','2.5','3',1,'','','t1','f1',1)",
        "(2,4,'','1','1',2,'s2','9','t2','f2',0)",
        "(3,5,'Oak 2','4','5',1,'','','t3','f3',1)",
        "(4,5,'ash','7','8',3,'','','t4','f4',0)",
    };
    for (const QString &values : boms)
        exec("INSERT INTO bom(id,cid,name,price,retail_price,unit,style_id,bind_bom_id,thumb_url,file_url,"
             "is_replace) VALUES" + values);
    // Six different numbers, so that a mixed-up column shows: the offline test expects 11 at role
    // 265 and 16 at role 270.
    exec("UPDATE bom SET hdensity_value=11, vdensity_value=12, up_value=13, down_value=14, left_value=15,"
         " right_value=16 WHERE id=1");
    // label_id is text holding a comma list of label ids, so '1,2' reads back as "Matte,Warm". BOM
    // 2 has no row here.
    exec("INSERT INTO bom_info(label_id,bom_id) VALUES('1,2',1)");
    exec("INSERT INTO bom_info(label_id,bom_id) VALUES('0',3)");
    exec("INSERT INTO bom_info(label_id,bom_id) VALUES('3',4)");
    exec("INSERT INTO bom_info(label_id,bom_id) VALUES('2',4)");
}

void TestVXProductSceneBomModel::init()
{
    // Drained before the replies are cleared, as a running download still needs its answer from
    // the service.
    waitDownloadsIdle();
    m_service->clearReplies();
    m_service->clearRequests();
    // The offline tests leave this setting on, so it has to be reset before each test.
    VSetting().setValue("no_network", false);
    // Pictures left from an earlier test would otherwise count as cached and suppress the
    // downloads a test waits for.
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

void TestVXProductSceneBomModel::cleanup()
{
    // no download may outlive the test program's application object
    waitDownloadsIdle();
}

void TestVXProductSceneBomModel::waitDownloadsIdle()
{
    // QTRY_COMPARE evaluates the comma expression on each poll, so replies that become held
    // between two polls are released as well. A single releaseAll beforehand could miss those and
    // leave the count above 0 until the wait times out.
    QTRY_COMPARE((m_service->releaseAll(), DownloadManager::getInstance()->runningCount()), 0);
}

void TestVXProductSceneBomModel::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A failed check returns from this helper only: the caller goes on, but the test is marked as
    // failed with the statement and the driver's error.
    QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
}

// Builds one record of the list reply. The id goes out as a JSON number and is_replace as a
// string, whereas the model must give the id as the string "10" and is_replace as the int 1.
QByteArray TestVXProductSceneBomModel::serverRecord(int id, const QString &name, const QString &cid,
                                                    const QString &catelog) const
{
    QJsonObject record{{"id", id}, {"cid", cid}, {"catelog_name", catelog}, {"name", name},
                       {"unit", "2"}, {"price", "9.5"}, {"retail_price", "12"}, {"bids", "1,2,3"},
                       {"color_id", "7"}, {"is_replace", "1"}, {"thumb_url", picUrl(QString("t%1").arg(id))},
                       {"file_url", picUrl(QString("f%1").arg(id))}, {"label_name", "Matte,Warm"},
                       {"hdensity_value", "21"}, {"vdensity_value", "22"}, {"up_value", "23"},
                       {"down_value", "24"}, {"left_value", "25"}, {"right_value", "26"},
                       {"style_id", "st"}, {"bind_bom_id", "88"}};
    // Only a null QString drops the key; an empty one would send "name":"" instead.
    if (name.isNull())
        record.remove("name");
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

void TestVXProductSceneBomModel::serverRowsInNaturalOrderWithEveryRole()
{
    m_service->onPath("/pics/", FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::blue)));
    const QByteArray body = "[" + serverRecord(10, "Oak 10", "4", "Wood") + ","
            + serverRecord(11, QString(), "4", "Wood old") + "," + serverRecord(12, "Oak 2", "5", "Stone")
            + "," + serverRecord(13, "ash", "5", "Stone") + "]";
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json(body));

    VXProductSceneBomModel model;
    // The spy is in place before the load, so the first insertion cannot be missed.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.loadData("10,11,12,13", "Door");
    // wait ends after the first insertion, and the row checks below do not wait again. The rows
    // therefore have to be added in one pass through the event loop.
    QVERIFY(inserted.wait());

    // init emptied the request log, and picture urls are known only from the reply, so the list
    // command is the first entry.
    const FakeMakerService::Request request = m_service->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QString("/api/index.php"));
    QCOMPARE(request.rawTarget, QByteArray("/api/index.php?&cmd=load_bom_with_bids&bids=10,11,12,13"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-boms"));

    // the nameless record first, then natural order, whatever the reply's order
    QCOMPARE(itemTexts(model), (QStringList{"", "ash", "Oak 2", "Oak 10"}));
    const QStandardItem *item = model.item(3);
    QCOMPARE(item->data(256), QVariant(QString("10")));
    // Roles are given as numbers, so a renumbered enum fails here. The url roles 258 and 260 are
    // each followed by the cache path of the same url.
    const QList<QPair<int, QString>> texts = {
        {257, "4"}, {258, picUrl("t10")}, {259, PhotoManager::cachePathForUrl(picUrl("t10"))},
        {260, picUrl("f10")}, {261, PhotoManager::cachePathForUrl(picUrl("f10"))}, {262, "1,2,3"},
        {263, "7"}, {264, "Matte,Warm"}, {265, "21"}, {266, "22"}, {267, "23"}, {268, "24"},
        {269, "25"}, {270, "26"}, {271, "9.5"}, {272, "12"}, {273, "2"}, {274, "Door"},
        {275, "st"}, {276, "88"}, {278, "Wood"}};
    for (const auto &role : texts)
        QCOMPARE(item->data(role.first), QVariant(role.second));
    QCOMPARE(item->data(277), QVariant(1));
    // of one catalogue, the record built later (the later row) names it
    QCOMPARE(model.catelogMap(), (QMap<QString, QString>{{"4", "Wood"}, {"5", "Stone"}}));
    // the page's chosen BOM is kept, not read
    model.setCurrentBid("12");
    QCOMPARE(model.currentBid(), QString("12"));
}

void TestVXProductSceneBomModel::newestLoadDecides_data()
{
    QTest::addColumn<bool>("newestFirst");
    QTest::newRow("newest answers first") << true;
    QTest::newRow("newest answers last") << false;
}

// The page switches products before either answer is in: whatever order the
// answers come in, the BOMs of the newest load stay, under its own area.
void TestVXProductSceneBomModel::newestLoadDecides()
{
    QFETCH(bool, newestFirst);
    const QByteArray oak = "[" + serverRecord(1, "Oak", "4", "Wood") + "]";
    const QByteArray ash = "[" + serverRecord(2, "ash", "5", "Stone") + "]";
    // The two bodies are captured by value because the service still holds this handler when the
    // test's locals are gone. Requests other than the list command are declined with false.
    m_service->onRequest([oak, ash](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_bom_with_bids")
            return false;
        reply = FakeMakerService::json(request.queryValue("bids") == "1" ? oak : ash);
        reply.held = true;
        return true;
    });
    VXProductSceneBomModel model;
    model.loadData("1", "door");
    model.loadData("2", "panel");
    // Both requests must be held before one is released, or the order of the answers would be left
    // to chance.
    QVERIFY(m_service->waitForHeld(2));
    QVERIFY(m_service->releaseAndWaitHandled(newestFirst ? "bids=2" : "bids=1", VNetwork::getInstance("defalut")));
    // The first answer has been handled by now, so an empty list means that the older answer was
    // dropped, not that it is still under way.
    QCOMPARE(itemTexts(model), newestFirst ? QStringList{"ash"} : QStringList());
    QVERIFY(m_service->releaseAndWaitHandled(newestFirst ? "bids=1" : "bids=2", VNetwork::getInstance("defalut")));
    QCOMPARE(itemTexts(model), QStringList{"ash"});
    QCOMPARE(model.item(0)->data(VXProductSceneBomModel::IdRole).toString(), QString("2"));
    // The area belongs to the load, not to the reply, so a mix of both loads would show "door"
    // here.
    QCOMPARE(model.item(0)->data(VXProductSceneBomModel::AreaNameRole).toString(), QString("panel"));
}

void TestVXProductSceneBomModel::replyThatIsNoListLeavesTheModelEmpty_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not json") << 200 << QByteArray("no") << false << "服务器拒绝了请求";
    QTest::newRow("object") << 200 << QByteArray("{\"id\":1}") << false << "服务器拒绝了请求";
    // The body is a well-formed list, so the status alone has to make the load fail; it also
    // appears in the reason.
    QTest::newRow("server error") << 500 << QByteArray("[{\"id\":2,\"name\":\"x\"}]") << false << "服务器出错（500）";
    QTest::newRow("no answer in time") << 200 << QByteArray("[]") << true << "请求超时";
}

// A failed read empties the list and says why, for the page to tell.
void TestVXProductSceneBomModel::replyThatIsNoListLeavesTheModelEmpty()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(QString, reason);
    // A good load first puts a row and a catalogue into the model. Without it the checks for
    // emptiness at the end would pass even if nothing were cleared.
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json("[" + serverRecord(1, "Oak", "4", "W") + "]"));
    VXProductSceneBomModel model;
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Watches the good load too, so the count of 1 below also means that the first load reported
    // no failure.
    QSignalSpy failed(&model, &VXProductSceneBomModel::loadFailed);
    model.loadData("1", "Door");
    QTRY_COMPARE(model.rowCount(), 1);

    FakeMakerService::Reply reply = FakeMakerService::json(body, status);
    if (hang)
        reply.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("load_bom_with_bids", reply);
    // only the silent server meets the short clock: an answer never races it
    if (hang)
        VNetwork::setCommandTimeout(500);
    // The timeout is static and outlives this test. The guard puts it back even when a failing
    // check returns early.
    const auto restore = qScopeGuard([] { VNetwork::setCommandTimeout(30000); });
    model.loadData("1", "Door");
    // 15 seconds leave ample room for the 500 ms clock of the silent server.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 15000);
    QCOMPARE(failed.first().first().toString(), reason);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.catelogMap().isEmpty());
}

void TestVXProductSceneBomModel::localRowsMatchServerRowsWithLabelNames()
{
    VSetting().setValue("no_network", true);
    VXProductSceneBomModel model;
    model.loadData("1,2,3,4", "Door");
    // there when loadData returns, nothing asked of the server
    QCOMPARE(itemTexts(model), (QStringList{"", "ash", "Oak 2", "Oak 10"}));
    // Picture requests carry no command and would be let through; a request with a command fails
    // and is named in the message.
    for (const FakeMakerService::Request &request : m_service->requests())
        QVERIFY2(request.command().isEmpty(), qPrintable(request.command()));

    const QStandardItem *oak10 = model.item(3);
    QCOMPARE(oak10->data(256), QVariant(QString("1")));
    QCOMPARE(oak10->data(264), QVariant(QString("Matte,Warm")));
    QCOMPARE(oak10->data(265), QVariant(QString("11")));
    QCOMPARE(oak10->data(270), QVariant(QString("16")));
    QCOMPARE(oak10->data(271), QVariant(QString("2.5")));
    QCOMPARE(oak10->data(278), QVariant(QString("Wood")));
    QCOMPARE(oak10->data(277), QVariant(1));
    // local records know no bid lists nor colours
    QCOMPARE(oak10->data(262), QVariant(QString()));
    QCOMPARE(oak10->data(263), QVariant(QString()));
    // label "0" gives no names; of two rows the later one counts
    QCOMPARE(model.item(2)->data(264), QVariant(QString()));
    // BOM 4 has the label rows '3' and then '2', so "Warm" is expected and not "Gloss".
    QCOMPARE(model.item(1)->data(264), QVariant(QString("Warm")));
    // Row 0 is the nameless BOM 2, the only local record with a style id.
    QCOMPARE(model.item(0)->data(275), QVariant(QString("s2")));
    // Offline the names come from bom_catelog by cid, as the bom rows hold no catalogue name.
    QCOMPARE(model.catelogMap(), (QMap<QString, QString>{{"4", "Wood"}, {"5", "Stone"}}));
}

void TestVXProductSceneBomModel::localLoadWithoutLabelTableStillGivesRows()
{
    VSetting().setValue("no_network", true);
    // Renaming the table away makes the label lookup fail while the bom table stays readable.
    exec("ALTER TABLE bom_info RENAME TO bom_info_away");
    VXProductSceneBomModel model;
    model.loadData("3,1", "Door");
    // Put back before the first check: a failing QCOMPARE returns at once and would leave the
    // later tests without the table. The offline load is complete when loadData returns, so it is
    // not affected.
    exec("ALTER TABLE bom_info_away RENAME TO bom_info");
    QCOMPARE(itemTexts(model), (QStringList{"Oak 2", "Oak 10"}));
    // This is BOM 1, which has the names "Matte,Warm" when the table is there.
    QCOMPARE(model.item(1)->data(264), QVariant(QString()));
}

void TestVXProductSceneBomModel::localIdsAreTakenOnlyAsNumbers_data()
{
    QTest::addColumn<QString>("bids");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << "" << QStringList();
    // Split at the commas, this leaves " 3 " and "1" as usable parts; blanks around a number are
    // allowed and empty parts are skipped.
    QTest::newRow("blanks and empty parts") << " 3 ,,1," << QStringList{"Oak 2", "Oak 10"};
    // Without a comma this is a single part, and as a whole it is no number, so not even BOM 3 is
    // listed.
    QTest::newRow("statement text") << "3) OR (1=1" << QStringList();
    // The parts are "1" and "4); DROP TABLE bom; --". The second is no number, so "ash" with id 4
    // is missing and only BOM 1 is left.
    QTest::newRow("statement after an id") << "1,4); DROP TABLE bom; --" << QStringList{"Oak 10"};
}

void TestVXProductSceneBomModel::localIdsAreTakenOnlyAsNumbers()
{
    QFETCH(QString, bids);
    QFETCH(QStringList, expected);
    VSetting().setValue("no_network", true);
    VXProductSceneBomModel model;
    model.loadData(bids, "Door");
    QCOMPARE(itemTexts(model), expected);
    // Four rows show that the table is still there and complete; without the table exec itself
    // would fail.
    QSqlQuery count(VDataBase::getInstance()->getDataBase());
    QVERIFY(count.exec("SELECT COUNT(*) FROM bom") && count.next());
    QCOMPARE(count.value(0).toInt(), 4);
}

void TestVXProductSceneBomModel::emptyThumbnailIsFetchedAgainAndReplacesPlaceholder()
{
    // Held back, so that the state before the picture arrives can be checked at leisure.
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(40, 40, Qt::green));
    picture.held = true;
    m_service->onPath("/pics/", picture);
    const QString thumb = PhotoManager::cachePathForUrl(picUrl("t5"));
    // Opening for writing and closing again leaves a file of zero bytes at the cache path, which
    // must not pass for a cached thumbnail.
    QFile empty(thumb);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    m_service->onCommand("load_bom_with_bids", FakeMakerService::json("[" + serverRecord(5, "Oak", "4", "W") + "]"));
    VXProductSceneBomModel model;
    model.loadData("5", "Door");
    QTRY_COMPARE(model.rowCount(), 1);
    const QStandardItem *item = model.item(0);
    // The empty file is removed during the load, before the held answer can write a new one.
    QVERIFY(!QFile::exists(thumb));
    // the shared placeholder meanwhile
    QVERIFY(!placeholderIcon().isNull());
    QCOMPARE(iconImage(item->icon()), iconImage(placeholderIcon()));

    // Two requests are due, the thumbnail t5 and the material picture f5, as neither has usable
    // content in the cache.
    QVERIFY(m_service->waitForHeld(2));
    m_service->releaseAll();
    // The same item pointer is read again: the icon changes in place, without a new row.
    QTRY_COMPARE(centreOf(item->icon()), QColor(Qt::green));
    QCOMPARE(QFileInfo(thumb).size(), VomixTest::encodedPicture(40, 40, Qt::green).size());
}

void TestVXProductSceneBomModel::failedThumbnailKeepsThePlaceholder()
{
    m_service->onPath("/pics/", FakeMakerService::text("gone", 404));
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json("[" + serverRecord(6, "Oak", "4", "W") + "]"));
    VXProductSceneBomModel model;
    // The download manager is shared by the whole program. The count of 2 is exact only because
    // init waited for earlier downloads to end.
    QSignalSpy finished(DownloadManager::getInstance(), &DownloadManager::downloadFinished);
    model.loadData("6", "Door");
    // thumbnail and material picture both end
    QTRY_COMPARE(finished.size(), 2);
    // Gives handlers still queued for the finished downloads a turn before the icon is examined.
    QCoreApplication::processEvents();
    QCOMPARE(iconImage(model.item(0)->icon()), iconImage(placeholderIcon()));
    // The body "gone" of the 404 answer must not end up as a cached picture, or the next load
    // would take it for one.
    QVERIFY(!QFile::exists(PhotoManager::cachePathForUrl(picUrl("t6"))));
}

void TestVXProductSceneBomModel::materialPictureIsPrefetchedOnlyWhenMissing()
{
    m_service->onPath("/pics/", FakeMakerService::text(VomixTest::encodedPicture(30, 30, Qt::red)));
    // one BOM's material and thumbnail are cached already
    for (const QString &name : {QString("f8"), QString("t8")}) {
        QFile cached(PhotoManager::cachePathForUrl(picUrl(name)));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        // Yellow in the cache against red from the service: the colour of the icon tells where the
        // picture came from. The file is closed at the end of each pass, which flushes it.
        cached.write(VomixTest::encodedPicture(30, 30, Qt::yellow));
    }
    m_service->onCommand("load_bom_with_bids", FakeMakerService::json(
            "[" + serverRecord(7, "Oak", "4", "W") + "," + serverRecord(8, "Ash", "4", "W") + "]"));
    VXProductSceneBomModel model;
    model.loadData("7,8", "Door");
    QTRY_COMPARE(model.rowCount(), 2);
    // f7 belongs to the uncached BOM "Oak". Row 0, checked next, is "Ash" with id 8, which sorts
    // first.
    QTRY_VERIFY(QFile::exists(PhotoManager::cachePathForUrl(picUrl("f7"))));
    // the cached thumbnail is shown without a download
    QTRY_COMPARE(centreOf(model.item(0)->icon()), QColor(Qt::yellow));
    // The request log is read only after the downloads have ended, otherwise t7 might not be in it
    // yet.
    waitDownloadsIdle();
    QStringList fetched;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        // The six characters of "/pics/" are cut off, so "/pics/f7" becomes "f7".
        if (request.path.startsWith("/pics/"))
            fetched << request.path.mid(6);
    }
    // Downloads may reach the service in any order, so the names are sorted before they are
    // compared.
    fetched.sort();
    QCOMPARE(fetched, (QStringList{"f7", "t7"}));
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it;
// without that the link fails on the missing meta object.
VOMIX_TEST_MAIN(TestVXProductSceneBomModel)
#include "tst_vxproductscenebommodel.moc"
