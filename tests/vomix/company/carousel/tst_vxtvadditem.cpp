/*
 * Drives VXTVAddItem from files on disk to the end of a batch: which files become rows, what is
 * posted, what gets uploaded and when the finishing signal comes. Rows go to a fake service and
 * file contents to a fake object store, both set up once for the run. The store keeps its objects
 * from test to test, so checks compare with the number of keys before the batch. Posting and
 * uploading go on after AddFiles returns, so the tests wait for requests and signals; the slots
 * run in the order they are declared.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxtvadditem.h"
#include "vxuploadmanager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// Local files added to the carousel: the rows posted, the uploads of a
// batch and its end, against the fake service and the fake object store.
class TestVXTVAddItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fileTypeBySuffix_data();
    void fileTypeBySuffix();
    void filesBecomeRowsThenUploadsThenOneReload();
    void refusedRowsUploadNothing();
    void secondBatchWhileRowsAreHeldSendsNothing_data();
    void secondBatchWhileRowsAreHeldSendsNothing();
    void choiceWithoutRowsSendsNothing();
    // last: the store's refusals stay armed
    void failedUploadStillEndsTheBatch();

private:
    QString file(const QString &name, const QByteArray &content);
    QVariantList postedRows(int index) const;

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // Set and created in initTestCase(), before file() first writes into it.
    QString m_folder;
};

void TestVXTVAddItem::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    m_store->setParent(this);
    Fendal::VSetting setting;
    setting.setValue("session_id", "sess-tvadd");
    // Both oss settings point at the one fake store and are in place before the first VXTVAddItem
    // is made.
    setting.setValue("oss_picture_host", m_store->baseUrl());
    setting.setValue("oss_endpoint", m_store->baseUrl());
    Fendal::VNetwork::getInstance("tv")->setServerUrl(m_service->url("/tv/index.php?"));
    AccountStatus::instance()->setUserName("tovra01");
    // The upload manager is a shared instance, so this holds for all the tests of the run.
    VXUploadManager::instance()->setShowDialog(false);
    m_folder = Fendal::VPaths::dataDir() + "/chosen";
    QDir().mkpath(m_folder);
}

void TestVXTVAddItem::init()
{
    // Only the service is reset here. Objects stored by earlier tests stay, which is why the tests
    // note the number of keys first.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("addTVShowItems", FakeMakerService::yes());
}

QString TestVXTVAddItem::file(const QString &name, const QByteArray &content)
{
    const QString path = m_folder + "/" + name;
    // WriteOnly truncates, so a name used again holds just the later content.
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(content);
    return path;
}

// Decodes the rows from the "data" field of the form. The index counts requests since init() and
// has to exist, so callers wait for the request first.
QVariantList TestVXTVAddItem::postedRows(int index) const
{
    bool ok = false;
    return ::parse(m_service->requests().at(index).formValue("data"), ok).toList();
}

void TestVXTVAddItem::fileTypeBySuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    // Pictures are type 0, videos type 3, and -1 stands for a file that becomes no row.
    QTest::newRow("jpg") << "/a/b.jpg" << 0;
    QTest::newRow("upper-case JPG") << "/a/b.JPG" << 0;
    QTest::newRow("jpeg") << "/a/b.jpeg" << 0;
    QTest::newRow("gif") << "/a/b.Gif" << 0;
    QTest::newRow("mp4") << "/a/b.mp4" << 3;
    QTest::newRow("upper-case MP4") << "/a/b.MP4" << 3;
    QTest::newRow("rmvb") << "/a/b.rmvb" << 3;
    QTest::newRow("text") << "/a/b.txt" << -1;
    // The suffix is that of the file name, not of the path: the name here is "b", which has none.
    QTest::newRow("suffix only in the folder") << "/a.jpg/b" << -1;
    // For "b.mp4.txt" the suffix is "txt", so the inner "mp4" does not make it a video.
    QTest::newRow("last suffix counts") << "/a/b.mp4.txt" << -1;
}

void TestVXTVAddItem::fileTypeBySuffix()
{
    QFETCH(QString, path);
    QFETCH(int, type);
    QCOMPARE(VXTVAddItem::FileType(path), type);
}

void TestVXTVAddItem::filesBecomeRowsThenUploadsThenOneReload()
{
    const QByteArray picture("picture bytes");
    const QByteArray video("video bytes, a few more");
    // Three files but two rows expected: the text file has type -1 and is dropped without stopping
    // the other two.
    const QStringList files = { file("hall.jpg", picture), file("tour.MP4", video), file("notes.txt", "text") };
    const int stored = m_store->keys().size();
    VXTVAddItem adder;
    QSignalSpy finished(&adder, &VXTVAddItem::_AddItemsFinished);
    adder.AddFiles(files, "样品家居");
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request request = m_service->requests().first();
    QCOMPARE(request.command(), QString("addTVShowItems"));
    QVERIFY(request.path.startsWith("/tv/"));
    const QVariantList rows = postedRows(0);
    QCOMPARE(rows.size(), 2);
    const QVariantMap first = rows.at(0).toMap();
    const QVariantMap second = rows.at(1).toMap();
    // The name is the file name without its suffix: "hall.jpg" gives "hall" and "tour.MP4" gives
    // "tour".
    QCOMPARE(first.value("name").toString(), QString("hall"));
    QCOMPARE(first.value("type").toInt(), 0);
    QCOMPARE(first.value("brand").toString(), QString("样品家居"));
    // The row already carries the address of the file, although uploading waits until the rows are
    // accepted.
    QVERIFY(first.value("file_url").toString().contains("tv_photo"));
    QVERIFY(!first.value("thumb_url").toString().isEmpty());
    QCOMPARE(second.value("name").toString(), QString("tour"));
    QCOMPARE(second.value("type").toInt(), 3);

    // One signal for the whole batch, after both uploads, not one for each file.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QCOMPARE(m_store->keys().size(), stored + 2);
    QStringList contents;
    // The keys are not known beforehand, so the uploads are recognised by their contents.
    for (const QString &key : m_store->keys())
        contents << QString::fromUtf8(m_store->object(key));
    QVERIFY(contents.contains(QString::fromUtf8(picture)));
    QVERIFY(contents.contains(QString::fromUtf8(video)));
    // shown from the cache without a download
    QFile cached(PhotoManager::cachePathForUrl(first.value("file_url").toString()));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QCOMPARE(cached.readAll(), picture);
    QCOMPARE(finished.count(), 1);
}

void TestVXTVAddItem::refusedRowsUploadNothing()
{
    FakeMakerService::Reply refused = FakeMakerService::text("no");
    refused.held = true;
    m_service->onCommand("addTVShowItems", refused);
    const int stored = m_store->keys().size();
    VXTVAddItem adder;
    QSignalSpy finished(&adder, &VXTVAddItem::_AddItemsFinished);
    adder.AddFiles({ file("refused.png", "png bytes") }, "Oak");
    QVERIFY(m_service->waitForHeld(1));
    // The refusal has to be handled before the next add, because files added while rows are still
    // unanswered are dropped.
    QVERIFY(m_service->releaseAndWaitHandled("addTVShowItems", Fendal::VNetwork::getInstance("tv")));
    // a second add, answered "yes", is the only one that finishes
    m_service->onCommand("addTVShowItems", FakeMakerService::yes());
    adder.AddFiles({ file("accepted.png", "accepted bytes") }, "Oak");
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    // One more object, from accepted.png; an upload of refused.png would make it two.
    QCOMPARE(m_store->keys().size(), stored + 1);
}

void TestVXTVAddItem::secondBatchWhileRowsAreHeldSendsNothing_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("batches");
    // The number is how many finishing signals the first batch gives: one when its rows are
    // accepted, none when they are refused.
    QTest::newRow("rows accepted") << QByteArray("yes") << 1;
    QTest::newRow("rows refused") << QByteArray("no") << 0;
}

// The rows of a batch are on their way: files added meanwhile post nothing;
// once the answer is in, the next batch goes out.
void TestVXTVAddItem::secondBatchWhileRowsAreHeldSendsNothing()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, batches);
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    held.held = true;
    m_service->onCommand("addTVShowItems", held);
    VXTVAddItem adder;
    QSignalSpy finished(&adder, &VXTVAddItem::_AddItemsFinished);
    adder.AddFiles({ file("first.jpg", "first") }, "Oak");
    QVERIFY(m_service->waitForHeld(1));
    adder.AddFiles({ file("second.jpg", "second") }, "Oak");
    // A request from the second add would have had time to arrive by the end of this round trip,
    // so the count of 1 means it sent none.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("tv")));
    QCOMPARE(m_service->requestCount("addTVShowItems"), 1);

    QVERIFY(m_service->releaseAndWaitHandled("addTVShowItems", Fendal::VNetwork::getInstance("tv")));
    // For accepted rows this waits until the upload has ended, before the next batch is added. For
    // refused rows the expected 0 holds at once.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), batches, 30000);
    // Replaces the held reply, or the third batch would be held as well.
    m_service->onCommand("addTVShowItems", FakeMakerService::yes());
    adder.AddFiles({ file("third.jpg", "third") }, "Oak");
    QTRY_COMPARE(m_service->requestCount("addTVShowItems"), 2);
    QCOMPARE(postedRows(1).size(), 1);
    // The files added meanwhile are neither queued nor merged into the next batch: it holds
    // "third" alone.
    QCOMPARE(postedRows(1).first().toMap().value("name").toString(), QString("third"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), batches + 1, 30000);
}

void TestVXTVAddItem::choiceWithoutRowsSendsNothing()
{
    VXTVAddItem adder;
    adder.AddFiles({ file("readme.txt", "text") }, "Oak");
    adder.AddFiles({}, "Oak");
    // The marker shows two things: the choices before it posted nothing, since its row is in the
    // first request, and they did not leave the adder busy, since it goes out at all.
    adder.AddFiles({ file("marker.jpg", "marker") }, "Oak");
    QVERIFY(m_service->waitForRequests(1));
    QTRY_COMPARE(m_service->requestCount("addTVShowItems"), 1);
    QCOMPARE(postedRows(0).size(), 1);
    QCOMPARE(postedRows(0).first().toMap().value("name").toString(), QString("marker"));
}

void TestVXTVAddItem::failedUploadStillEndsTheBatch()
{
    // Both a plain put and the start of a multipart upload are refused, so a file fails whichever
    // way it is sent. A thousand refusals leave room for repeated attempts.
    for (FakeObjectStore::Operation operation : { FakeObjectStore::Put, FakeObjectStore::Initiate })
        m_store->failNext(operation, 1000, 403);
    VXTVAddItem adder;
    QSignalSpy finished(&adder, &VXTVAddItem::_AddItemsFinished);
    adder.AddFiles({ file("broken.jpg", "broken"), file("broken2.jpg", "broken too") }, "Oak");
    // Two failed files still give one finishing signal; a batch that never ended would block the
    // adder for later files.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
}

VOMIX_TEST_MAIN(TestVXTVAddItem)

#include "tst_vxtvadditem.moc"
