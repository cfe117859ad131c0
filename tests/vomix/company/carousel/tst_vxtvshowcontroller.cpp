/*
 * Qt Test cases run the list building, the item downloads and the controller against one fake HTTP
 * service shared by the whole class. The service address and the database table are set up once,
 * before the first test. Scripted replies, the request log and the temp folder are cleared before
 * each test, and the shared download manager is drained after it, so request counts and file
 * checks concern a single test. Replies marked held stay pending until releaseAll, which lets a
 * test inspect the state before an answer arrives.
 */
#include "testmain.h"

#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "tvitem.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxtvshowcontroller.h"
#include "vxtvviewlist.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using VomixTest::FakeMakerService;

// Carousel entries, the lists built from rows, their downloads, and the
// controller's loads and deletes against the fake service and a real
// tv_photo table.
class TestVXTVShowController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsBecomePicturesAndVideos();
    void cachedItemStartsCompleteAndQueuesNothing();
    void pictureReachesHundredOnlyWithItsFile();
    void failedDownloadStaysBelowHundred();
    void videoIsFetchedOnlyOnItsFirstPick();

    void onlineLoadQuotesTheBrandAndEmitsItFirst();
    void onlineReplyThatIsNoListGivesNoRows_data();
    void onlineReplyThatIsNoListGivesNoRows();
    void overtakenOnlineLoadFillsNothing();
    void offlineLoadReadsTheBrandsRowsThenEmitsTheBrand_data();
    void offlineLoadReadsTheBrandsRowsThenEmitsTheBrand();
    void deleteSendsJoinedIdsAndReloadsOnYes_data();
    void deleteSendsJoinedIdsAndReloadsOnYes();
    void emptyIdListSendsNothing();

private:
    static QVariantMap row(const QString &id, const QString &type, const QString &fileUrl,
                           const QString &thumbUrl = QString());
    QString picUrl(const QString &name) const { return m_service->url("/pics/" + name); }
    static bool downloadsIdle();

    // Created in initTestCase with the test object as parent, so Qt deletes it. All tests share
    // it, hence the clearing in init.
    FakeMakerService *m_service = nullptr;
};

void TestVXTVShowController::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-tv");
    // Loads and deletes are later checked to arrive at /tv.php, the address given to the "tv"
    // instance here.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("tv")->setServerUrl(m_service->url("/api/tv.php?"));
    // The name is set before the database is fetched, and the schema runs before the insert, which
    // needs the tv_photo table to exist.
    VDataBase::getInstance()->setName("tvshow");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QSqlQuery insert = VDataBase::getInstance()->getQuery();
    QVERIFY(insert.prepare("INSERT INTO tv_photo(id,name,is_selected,type,priority,brand,thumb_url,file_url)"
                           " VALUES(?,?,?,?,?,?,?,?)"));
    // Values follow the column order of the insert: row 11 is selected, has type 0 and priority 2.
    // The offline test expects Oak to give 11 before 12 and O'Brien to give 13 alone, so changes
    // here must be matched there.
    const QList<QStringList> rows = {
        { "11", "Hall", "1", "0", "2", "Oak", "t11", "f11" },
        { "12", "Tour", "0", "3", "1", "Oak", "t12", "f12" },
        { "13", "Door", "0", "0", "1", "O'Brien", "t13", "f13" },
        { "14", "Bed", "0", "0", "1", "Pine", "t14", "f14" },
    };
    // One prepared statement serves all rows; each pass rebinds all eight positions before it
    // runs.
    for (const QStringList &values : rows) {
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        QVERIFY(insert.exec());
    }
}

void TestVXTVShowController::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // The folder itself goes as well as its files, so tests that plant a file call mkpath first.
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

void TestVXTVShowController::cleanup()
{
    // no download may outlive the test program's application object
    QTRY_VERIFY_WITH_TIMEOUT((m_service->releaseAll(), downloadsIdle()), 20000);
}

// Both counts must be zero, because a task that has not started yet shows up only in the waiting
// count.
bool TestVXTVShowController::downloadsIdle()
{
    return DownloadManager::getInstance()->runningCount() == 0
            && DownloadManager::getInstance()->waitingCount() == 0;
}

// Builds a row with the keys that fromRows reads. The name is derived from the id, so id "2" gives
// "entry 2"; selection, priority and brand are fixed.
QVariantMap TestVXTVShowController::row(const QString &id, const QString &type, const QString &fileUrl,
                                        const QString &thumbUrl)
{
    return { { "id", id },         { "name", "entry " + id },         { "thumb_url", thumbUrl },
             { "file_url", fileUrl }, { "is_selected", "0" },          { "type", type },
             { "priority", "1" },  { "brand", "Oak" } };
}

// Type 0 goes to images, type 3 to videos, and the type 5 row is dropped with a debug message, so
// four rows give two images and one video.
void TestVXTVShowController::rowsBecomePicturesAndVideos()
{
    // every file and thumbnail is cached, so nothing is fetched
    const QStringList urls = { picUrl("p1.png"), picUrl("v1.mp4"), picUrl("x.png"), picUrl("p2.png"),
                               picUrl("t1.png") };
    for (const QString &url : urls) {
        const QString path = PhotoManager::cachePathForUrl(url);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The .mp4 entry gets picture bytes too; this test compares paths and never looks at the
        // content.
        file.write(VomixTest::encodedPicture(8, 8, Qt::red));
    }
    const QString thumb = picUrl("t1.png");
    const QVariantList rows = { row("1", "0", urls.at(0), thumb), row("2", "3", urls.at(1), thumb),
                                row("3", "5", urls.at(2), thumb), row("1", "0", urls.at(3), thumb) };

    // Must be registered before fromRows runs. It also makes the test fail if the message for the
    // type 5 row does not appear.
    QTest::ignoreMessage(QtDebugMsg, "error tv item type, developer should checkclient's corresponding DB's table");
    const TVViewListPtr list = VXTVViewList::fromRows(rows);

    QCOMPARE(list->images.size(), 2);
    QCOMPARE(list->videos.size(), 1);
    // same id twice: both kept, in row order
    QCOMPARE(list->images.at(0)->file_url, urls.at(0));
    QCOMPARE(list->images.at(1)->file_url, urls.at(3));
    QCOMPARE(list->images.at(1)->id, QString("1"));
    QCOMPARE(list->images.at(0)->thumb_path, PhotoManager::cachePathForUrl(thumb));
    QCOMPARE(list->images.at(0)->file_path, PhotoManager::cachePathForUrl(urls.at(0)));
    // The video's row names t1.png as well, yet the item takes the built-in thumbnail instead.
    QCOMPARE(list->videos.at(0)->thumb_path, QString(TVItem::VideoThumbnail));
    QCOMPARE(list->videos.at(0)->type, QString("3"));
    QCOMPARE(list->videos.at(0)->name, QString("entry 2"));
}

// The files are planted before fromRows because the item is expected to be at 100 as soon as it
// exists, with no event loop run in between.
void TestVXTVShowController::cachedItemStartsCompleteAndQueuesNothing()
{
    const QString file = picUrl("cached.png");
    const QString thumb = picUrl("cached_t.png");
    for (const QString &url : { file, thumb }) {
        const QString path = PhotoManager::cachePathForUrl(url);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(VomixTest::encodedPicture(8, 8, Qt::blue));
    }
    // Makes the idle checks below meaningful: a busy manager after this point could only come from
    // this item.
    QVERIFY(downloadsIdle());
    const TVViewListPtr list = VXTVViewList::fromRows({ row("5", "0", file, thumb) });
    QCOMPARE(list->images.first()->percent, 100);
    // addTask starts or queues at once on the GUI thread
    QVERIFY(downloadsIdle());
    // An explicit request on a complete item must also do nothing.
    list->images.first()->RequestDownload();
    QVERIFY(downloadsIdle());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestVXTVShowController::pictureReachesHundredOnlyWithItsFile()
{
    const QByteArray picture = VomixTest::encodedPicture(64, 48, Qt::green);
    FakeMakerService::Reply reply = FakeMakerService::text(picture);
    reply.contentType = "image/png";
    reply.held = true;
    // The one prefix answers both the picture and its thumbnail, so two requests end up held.
    m_service->onPath("/pics/", reply);

    const TVViewListPtr list = VXTVViewList::fromRows({ row("6", "0", picUrl("pic6.png"), picUrl("t6.png")) });
    const QSharedPointer<TVItem> item = list->images.first();
    QCOMPARE(item->percent, 0);
    // A picture is requested while the list is being built, unlike a video, which waits for
    // RequestDownload.
    QVERIFY(item->download_requested);
    bool fileThereAtHundred = false;
    // The file is checked inside the signal handler, since a check after the wait could not tell
    // whether the file was already there when 100 was reported.
    connect(item.data(), &TVItem::_DownloadPercentChanged, this, [&](int percent) {
        if (percent == 100)
            fileThereAtHundred = QFile::exists(item->file_path);
    });
    QSignalSpy changed(item.data(), &TVItem::_DownloadPercentChanged);

    QVERIFY(m_service->waitForHeld(2));
    m_service->releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(item->percent, 100, 20000);
    QVERIFY(fileThereAtHundred);
    QCOMPARE(changed.last().first().toInt(), 100);
    for (const QList<QVariant> &report : changed)
        QVERIFY(report.first().toInt() <= 100);
    // The stored file must equal the served bytes exactly, so the download may not re-encode or
    // trim them.
    QFile written(item->file_path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), picture);
    // The percent waited for above belongs to the picture; the thumbnail may still be under way
    // and gets its own wait.
    QTRY_VERIFY(QFile::exists(PhotoManager::cachePathForUrl(picUrl("t6.png"))));
}

void TestVXTVShowController::failedDownloadStaysBelowHundred()
{
    m_service->onPath("/pics/", FakeMakerService::text("gone", 404));
    const TVViewListPtr list = VXTVViewList::fromRows({ row("7", "0", picUrl("pic7.png"), picUrl("t7.png")) });
    const QSharedPointer<TVItem> item = list->images.first();
    // The count must be exactly 2, one request for the picture and one for the thumbnail, so a
    // retry after the 404 would fail here.
    QTRY_VERIFY_WITH_TIMEOUT(downloadsIdle() && m_service->requestCount() == 2, 20000);
    // The error reply has a body, "gone", which must not be saved as if it were the picture.
    QVERIFY(!QFile::exists(item->file_path));
    QVERIFY(item->percent < 100);
}

void TestVXTVShowController::videoIsFetchedOnlyOnItsFirstPick()
{
    FakeMakerService::Reply reply = FakeMakerService::text(QByteArray(5000, 'v'));
    reply.contentType = "video/mp4";
    reply.held = true;
    m_service->onPath("/pics/", reply);

    const TVViewListPtr list = VXTVViewList::fromRows({ row("8", "3", picUrl("clip8.mp4"), picUrl("t8.png")) });
    const QSharedPointer<TVItem> video = list->videos.first();
    // its thumbnail is the built-in picture: nothing at all to fetch yet
    QVERIFY(QFile::exists(video->thumb_path));
    QCOMPARE(video->percent, 0);
    QVERIFY(!video->download_requested);
    QVERIFY(downloadsIdle());

    // The second call comes while the first download is still unanswered, and a third follows
    // after completion. Together they may cause only one request, as the count at the end shows.
    video->RequestDownload();
    video->RequestDownload();
    QVERIFY(video->download_requested);
    QVERIFY(m_service->waitForHeld(1));
    m_service->releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(video->percent, 100, 20000);
    video->RequestDownload();
    QTRY_VERIFY(downloadsIdle());
    QCOMPARE(m_service->requestCount(), 1);
    QVERIFY(m_service->requests().first().path.endsWith("/pics/clip8.mp4"));
}

// The brand contains a space and an ampersand to show that the query value is encoded: sent raw,
// the ampersand would end the parameter and the service would not see 'Oak & Ash' whole.
void TestVXTVShowController::onlineLoadQuotesTheBrandAndEmitsItFirst()
{
    m_service->onCommand("getTVShowData",
                         FakeMakerService::json(R"([{"id":"1","type":"0","brand":"Oak & Ash"},)"
                                                R"({"id":"2","type":"3","brand":"Oak & Ash"}])"));
    VXTVShowController controller;
    QStringList events;
    QVariantList rows;
    connect(&controller, &VXTVShowController::_BrandChanged, this,
            [&](const QString &brand) { events << "brand " + brand; });
    connect(&controller, &VXTVShowController::_LoadDataFinished, this, [&](const QVariantList &loaded) {
        events << "rows";
        rows = loaded;
    });

    controller.LoadDataOnline("Oak & Ash");
    // Checked straight after the call, before any event loop runs, so the brand signal must be
    // emitted synchronously, while the rows come later with the reply.
    QCOMPARE(events, QStringList { "brand Oak & Ash" });
    QTRY_COMPARE(events, (QStringList { "brand Oak & Ash", "rows" }));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).toMap().value("id").toString(), QString("2"));
    const FakeMakerService::Request request = m_service->requests().first();
    QVERIFY(request.path.endsWith("/tv.php"));
    QCOMPARE(request.command(), QString("getTVShowData"));
    QCOMPARE(request.queryValue("brand"), QString("'Oak & Ash'"));
}

// The first body is valid JSON but an object instead of an array, the second does not parse, and
// the third has no content.
void TestVXTVShowController::onlineReplyThatIsNoListGivesNoRows_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("object") << QByteArray(R"({"id":"1","type":"0"})");
    QTest::newRow("not json") << QByteArray("no");
    QTest::newRow("empty") << QByteArray();
}

// The load must still finish exactly once, with an empty list, so a receiver waiting for the
// signal is not left hanging.
void TestVXTVShowController::onlineReplyThatIsNoListGivesNoRows()
{
    QFETCH(QByteArray, body);
    m_service->onCommand("getTVShowData", FakeMakerService::text(body));
    VXTVShowController controller;
    QSignalSpy finished(&controller, &VXTVShowController::_LoadDataFinished);
    controller.LoadDataOnline("Oak");
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toList(), QVariantList());
}

void TestVXTVShowController::overtakenOnlineLoadFillsNothing()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "getTVShowData")
            return false;
        const QString brand = request.queryValue("brand");
        // Echoes the brand as it was sent, single quotes included, which is why the results below
        // are compared with 'Second' and 'Third' in quotes.
        reply = FakeMakerService::json("[{\"id\":\"1\",\"type\":\"0\",\"brand\":\"" + brand.toUtf8() + "\"}]");
        // Only the first load is held, so the second one can overtake it.
        reply.held = brand == "'First'";
        return true;
    });
    VXTVShowController controller;
    QSignalSpy finished(&controller, &VXTVShowController::_LoadDataFinished);
    controller.LoadDataOnline("First");
    // Makes sure the first request has reached the service before the second load starts.
    QVERIFY(m_service->waitForHeld(1));
    controller.LoadDataOnline("Second");
    QTRY_COMPARE(finished.count(), 1);
    m_service->releaseAll();
    // a later load, answered after the release, marks that the first answer is in
    controller.LoadDataOnline("Third");
    // Three requests give two results. Had the answer for First been delivered, it would add a
    // signal or take the place of 'Third' in the checks below.
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished.at(0).first().toList().first().toMap().value("brand").toString(), QString("'Second'"));
    QCOMPARE(finished.at(1).first().toList().first().toMap().value("brand").toString(), QString("'Third'"));
    QCOMPARE(m_service->requestCount("getTVShowData"), 3);
}

void TestVXTVShowController::offlineLoadReadsTheBrandsRowsThenEmitsTheBrand_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("two rows") << "Oak" << QStringList { "11", "12" };
    // the brand is a value of the query, not part of its text
    QTest::newRow("quote in the brand") << "O'Brien" << QStringList { "13" };
    // Pasted into the SQL text, this brand would turn the condition into brand='x' or '1'='1' and
    // match all four rows; as a bound value it matches none.
    QTest::newRow("quote trick") << "x' or '1'='1" << QStringList();
    QTest::newRow("no rows") << "Elm" << QStringList();
}

// The order is the reverse of the online load: rows first, then the brand. Both signals come
// before LoadDataOffLine returns, so no wait is needed, and both come even when no row matches.
void TestVXTVShowController::offlineLoadReadsTheBrandsRowsThenEmitsTheBrand()
{
    QFETCH(QString, brand);
    QFETCH(QStringList, ids);
    VXTVShowController controller;
    QStringList events;
    QVariantList rows;
    connect(&controller, &VXTVShowController::_BrandChanged, this,
            [&](const QString &changed) { events << "brand " + changed; });
    connect(&controller, &VXTVShowController::_LoadDataFinished, this, [&](const QVariantList &loaded) {
        events << "rows";
        rows = loaded;
    });
    controller.LoadDataOffLine(brand);
    QCOMPARE(events, (QStringList { "rows", "brand " + brand }));
    QStringList loadedIds;
    for (const QVariant &loaded : rows)
        loadedIds << loaded.toMap().value("id").toString();
    // A failed comparison leaves the test here, so rows.first() below is never called on an empty
    // list.
    QCOMPARE(loadedIds, ids);
    if (brand == "Oak") {
        const QVariantMap first = rows.first().toMap();
        QCOMPARE(first.value("name").toString(), QString("Hall"));
        QCOMPARE(first.value("is_selected").toString(), QString("1"));
        QCOMPARE(first.value("type").toString(), QString("0"));
        QCOMPARE(first.value("priority").toString(), QString("2"));
        QCOMPARE(first.value("thumb_url").toString(), QString("t11"));
        QCOMPARE(first.value("file_url").toString(), QString("f11"));
        QCOMPARE(rows.at(1).toMap().value("type").toString(), QString("3"));
    }
    QCOMPARE(m_service->requestCount(), 0);
}

// Only the exact answer "yes" counts as success. "no" and an empty answer are each reported with a
// fixed text, while other text such as "yes!" is passed on unchanged as the reason.
void TestVXTVShowController::deleteSendsJoinedIdsAndReloadsOnYes_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("reloads");
    QTest::addColumn<QString>("reason");
    QTest::newRow("yes") << QStringList { "4", "9" } << QByteArray("yes") << 1 << QString();
    QTest::newRow("refused") << QStringList { "4" } << QByteArray("no") << 0 << QString("服务器拒绝了请求");
    QTest::newRow("failed") << QStringList { "4", "9", "10" } << QByteArray("yes!") << 0 << QString("yes!");
    QTest::newRow("no words") << QStringList { "4" } << QByteArray() << 0 << QString("网络错误或请求超时");
}

// The reloads column is compared with the number of _DeleteDataFinished signals; the load made
// here serves only as a marker.
void TestVXTVShowController::deleteSendsJoinedIdsAndReloadsOnYes()
{
    QFETCH(QStringList, ids);
    QFETCH(QByteArray, answer);
    QFETCH(int, reloads);
    QFETCH(QString, reason);
    m_service->onCommand("deleteTVShowData", FakeMakerService::text(answer));
    VXTVShowController controller;
    QSignalSpy deleted(&controller, &VXTVShowController::_DeleteDataFinished);
    QSignalSpy failed(&controller, &VXTVShowController::_DeleteDataFailed);
    // Context object for the connection below, which ends when the marker is destroyed.
    QObject marker;
    bool markerIn = false;
    controller.DeleteTVItem(ids);
    // The delete must be in the log before the load is sent, because the checks at the end read
    // the first request.
    QVERIFY(m_service->waitForRequests(1));
    // a load answered after the delete proves its answer was handled
    connect(&controller, &VXTVShowController::_LoadDataFinished, &marker, [&] { markerIn = true; });
    m_service->onCommand("getTVShowData", FakeMakerService::json("[]"));
    controller.LoadDataOnline("Oak");
    QTRY_VERIFY(markerIn);
    QCOMPARE(deleted.count(), reloads);
    // what is not done is said, in the server's words
    QCOMPARE(failed.count(), reloads ? 0 : 1);
    if (!reloads)
        QCOMPARE(failed.first().first().toString(), reason);
    const FakeMakerService::Request request = m_service->requests().first();
    QVERIFY(request.path.endsWith("/tv.php"));
    QCOMPARE(request.command(), QString("deleteTVShowData"));
    QCOMPARE(request.queryValue("ids"), ids.join(","));
}

// An empty list and a list holding only an empty id must both be ignored. The third call gives the
// test something to wait for: one finished signal and one request with ids=3 show that the first
// two calls sent nothing.
void TestVXTVShowController::emptyIdListSendsNothing()
{
    m_service->onCommand("deleteTVShowData", FakeMakerService::yes());
    VXTVShowController controller;
    QSignalSpy deleted(&controller, &VXTVShowController::_DeleteDataFinished);
    controller.DeleteTVItem({});
    controller.DeleteTVItem({ QString() });
    controller.DeleteTVItem({ "3" });
    QTRY_COMPARE(deleted.count(), 1);
    QCOMPARE(m_service->requestCount("deleteTVShowData"), 1);
    QCOMPARE(m_service->requests().first().queryValue("ids"), QString("3"));
}

// Supplies the entry point for this class. The include after it brings in the moc code, which a
// Q_OBJECT class declared in a .cpp file needs.
VOMIX_TEST_MAIN(TestVXTVShowController)

#include "tst_vxtvshowcontroller.moc"
