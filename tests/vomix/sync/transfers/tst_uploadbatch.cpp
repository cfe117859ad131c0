/*
 * Runs tagged and untagged uploads through the UploadThread singleton against a fake object store
 * and checks what sBatchOver reports. A signal carries the tag, the addresses stored and the
 * addresses given up. Tasks are queued first and started together by startUpload(), and
 * sUploadOver marks the end of a run. The store and settings are set up once for the class, while
 * cleanup() empties the queue and waits for its worker between cases.
 */
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "testmain.h"
#include "uploadqueuefiles.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QSqlQuery>

using VomixTest::FakeObjectStore;

// The upload queue's batch tags: a tagged batch is reported once, when all
// of its tasks have ended, with the files stored and those given up; runs
// and tasks without a tag report nothing.
class TestUploadBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void batchesAreReportedWithTheirOwnFiles();
    void cancelledTaskEndsItsBatch();

private:
    // Joins a key to the store's base address, the same address the settings name as picture host
    // and endpoint.
    QString objectUrl(const QString &key) const { return m_store->baseUrl() + QLatin1Char('/') + key; }

    FakeObjectStore *m_store = nullptr;
};

void TestUploadBatch::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("uploadbatch"));
    QVERIFY(VomixTest::makeUploadTables());
    m_store = new FakeObjectStore;
    Fendal::VSetting settings;
    settings.setValue(QStringLiteral("session_id"), QStringLiteral("sess-batch"));
    settings.setValue(QStringLiteral("oss_picture_host"), m_store->baseUrl());
    settings.setValue(QStringLiteral("oss_endpoint"), m_store->baseUrl());
}

void TestUploadBatch::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    // Cancelling alone does not show that the worker has stopped; the wait keeps it from running
    // on into the next case.
    UploadThread::getInstance()->wait();
}

void TestUploadBatch::batchesAreReportedWithTheirOwnFiles()
{
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy batches(queue, &UploadThread::sBatchOver);
    QSignalSpy over(queue, &UploadThread::sUploadOver);
    // every attempt at the first file of batch "a" is refused
    m_store->failNext(FakeObjectStore::Initiate, UploadThread::MaxAttempts, 500);
    // An attempt makes one initiate and then three single puts. The failures cover exactly the
    // attempts at a1, so the tasks after it meet a store that works again.
    m_store->failNext(FakeObjectStore::Put, 3 * UploadThread::MaxAttempts, 500);
    queue->addTask("no_request", VomixTest::writeUploadFile("a1.jpg"), "case", "0", objectUrl("k/a1.jpg"), true, 0, "a");
    queue->addTask("no_request", VomixTest::writeUploadFile("b1.jpg"), "case", "0", objectUrl("k/b1.jpg"), true, 0, "b");
    // Has no tag: the file is stored, but it adds no third batch report.
    queue->addTask("no_request", VomixTest::writeUploadFile("x.jpg"), "room", "0", objectUrl("k/x.jpg"), false);
    // Batch "a" stays open until this last task ends, which is why "b" is reported first although
    // a1 was queued before b1.
    queue->addTask("no_request", VomixTest::writeUploadFile("a2.jpg"), "case", "0", objectUrl("k/a2.jpg"), true, 0, "a");
    queue->startUpload();
    QTRY_COMPARE_WITH_TIMEOUT(over.count(), 1, 30000);
    QTRY_COMPARE(batches.count(), 2);
    QCOMPARE(batches.at(0).at(0).toString(), QString("b"));
    QCOMPARE(batches.at(0).at(1).toStringList(), QStringList{ objectUrl("k/b1.jpg") });
    QCOMPARE(batches.at(0).at(2).toStringList(), QStringList());
    QCOMPARE(batches.at(1).at(0).toString(), QString("a"));
    QCOMPARE(batches.at(1).at(1).toStringList(), QStringList{ objectUrl("k/a2.jpg") });
    // The refused file is listed in the third value, apart from the stored one, so one failure
    // does not hide the rest of the batch.
    QCOMPARE(batches.at(1).at(2).toStringList(), QStringList{ objectUrl("k/a1.jpg") });
    QVERIFY(m_store->hasObject("k/x.jpg"));

    // a later run without tags reports no batch
    queue->addTask("no_request", VomixTest::writeUploadFile("y.jpg"), "room", "0", objectUrl("k/y.jpg"), false);
    queue->startUpload();
    QTRY_COMPARE_WITH_TIMEOUT(over.count(), 2, 30000);
    QCOMPARE(batches.count(), 2);
}

void TestUploadBatch::cancelledTaskEndsItsBatch()
{
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy batches(queue, &UploadThread::sBatchOver);
    // The run is never started here; the tasks end through cancelTask() alone.
    queue->addTask("no_request", VomixTest::writeUploadFile("c1.jpg"), "case", "0", objectUrl("k/c1.jpg"), false, 0, "c");
    queue->addTask("no_request", VomixTest::writeUploadFile("c2.jpg"), "case", "0", objectUrl("k/c2.jpg"), false, 0, "c");
    queue->cancelTask(objectUrl("k/c1.jpg"));
    // One task of the batch is still queued, so nothing may be reported yet.
    QCOMPARE(batches.count(), 0);
    queue->cancelTask(objectUrl("k/c2.jpg"));
    // Checked without waiting: the report has to come from within cancelTask().
    QCOMPARE(batches.count(), 1);
    QCOMPARE(batches.at(0).at(1).toStringList(), QStringList());
    // Cancelled files count as given up and are listed in the order they were queued.
    QCOMPARE(batches.at(0).at(2).toStringList(), (QStringList{ objectUrl("k/c1.jpg"), objectUrl("k/c2.jpg") }));
}

VOMIX_TEST_MAIN(TestUploadBatch)
#include "tst_uploadbatch.moc"
