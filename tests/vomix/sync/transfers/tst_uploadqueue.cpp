/*
 * Takes tasks through the UploadThread singleton from addTask() to the end of a run and compares
 * what reached the store, the maker service and the two database tables. A task first puts its
 * file in the object store and then sends its server command, unless the address is "no_request".
 * init() builds new fakes and clears the tables for each case, but the queue itself is shared, so
 * cleanup() must empty and stop it before the fakes are deleted. Two cases change the singleton
 * for good: one releases it and the last one sets its end flag.
 */
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "testmain.h"
#include "uploadqueuefiles.h"
#include "threadjoin.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSqlQuery>

using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The upload queue's worker against the fake object store and maker service:
// the order of uploads, the server command, the "upload" and "upload_error"
// rows and what happens to tasks that keep failing.
class TestUploadQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twoTasksReachStoreAndServer();
    void commandReplies_data();
    void commandReplies();
    void failingTaskIsGivenUpAfterBoundedAttempts();
    void cancelAllEmptiesBothQueues();
    void cancelNewTaskDeletesRecordOnServer_data();
    void cancelNewTaskDeletesRecordOnServer();
    void releaseLetsTheUploadUnderWayFinishAlone();
    // Must stay the last slot declared, since Qt Test runs the slots in the order of their
    // declaration.
    void endedQueueLeavesTasks();

private:
    QString objectUrl(const QString &key) const { return m_store->baseUrl() + QLatin1Char('/') + key; }
    static QStringList column(const QString &sql);
    bool runQueue();

    FakeObjectStore *m_store = nullptr;
    FakeMakerService *m_service = nullptr;
    Fendal::VSetting m_settings;
};

// Gives the first column of each row as text. A case that needs several columns joins them into
// one in its SQL.
QStringList TestUploadQueue::column(const QString &sql)
{
    QStringList values;
    QSqlQuery query(sql, Fendal::VDataBase::getInstance()->getDataBase());
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// Starts the queue and handles events until the run is over. Returns false if that takes more than
// 20 seconds, so a queue that retries for ever fails the case instead of hanging it.
bool TestUploadQueue::runQueue()
{
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy over(queue, &UploadThread::sUploadOver);
    queue->startUpload();
    return over.wait(20000);
}

void TestUploadQueue::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000001"));
    QVERIFY(VomixTest::makeUploadTables());
    // Makes the type known under the name used in signal signatures, which queued connections and
    // spies need to copy such arguments.
    qRegisterMetaType<qint64>("qint64");
}

void TestUploadQueue::init()
{
    // New fakes for each case, so their request and operation counts start at zero and can be
    // compared as absolute numbers.
    m_store = new FakeObjectStore;
    m_service = new FakeMakerService;
    m_settings.setValue(QStringLiteral("session_id"), QStringLiteral("sess7"));
    m_settings.setValue(QStringLiteral("oss_picture_host"), m_store->baseUrl());
    m_settings.setValue(QStringLiteral("oss_endpoint"), m_store->baseUrl());
    // The two network objects get different paths, so the path of a request tells which of them
    // sent it.
    Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service->url(QStringLiteral("/api?")));
    Fendal::VNetwork::getInstance(QStringLiteral("store"))->setServerUrl(m_service->url(QStringLiteral("/store?")));
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // A task that was given up leaves rows behind, which would show up in the next case's queries.
    QVERIFY(query.exec("DELETE FROM upload"));
    QVERIFY(query.exec("DELETE FROM upload_error"));
}

void TestUploadQueue::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    // The worker may still be talking to the fakes; they can be deleted only after it has stopped.
    UploadThread::getInstance()->wait();
    delete m_service;
    delete m_store;
}

void TestUploadQueue::twoTasksReachStoreAndServer()
{
    m_service->onCommand(QStringLiteral("change_room_thumb"), FakeMakerService::yes());
    const QByteArray first(300000, 'a');
    const QByteArray second(5000, 'b');
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy count(queue, &UploadThread::sChangeCount);
    QSignalSpy added(queue, &UploadThread::sAddImage);
    QSignalSpy failed(queue, &UploadThread::sAddFail);

    const QString cmd = m_service->url(QStringLiteral("/api?&cmd=change_room_thumb&id=%1"));
    queue->addTask(cmd.arg(1), VomixTest::writeUploadFile("one.jpg", first), "room", "1", objectUrl("acme/room/one.jpg"), false);
    // The two dots in the name test how the title is cut: only the last suffix goes, so
    // "two.x.png" is announced as "two.x".
    queue->addTask(cmd.arg(2), VomixTest::writeUploadFile("two.x.png", second), "room", "2", objectUrl("acme/room/two.png"), false);
    QCOMPARE(queue->taskCount(), 2);
    QCOMPARE(added.at(1).at(0).toString(), objectUrl("acme/room/two.png"));
    QCOMPARE(added.at(1).at(1).toString(), QStringLiteral("two.x"));

    QVERIFY(runQueue());
    QCOMPARE(m_store->object("acme/room/one.jpg"), first);
    QCOMPARE(m_store->object("acme/room/two.png"), second);
    QCOMPARE(m_store->signatureFailures(), 0);
    QList<int> counts;
    for (const QList<QVariant> &step : qAsConst(count))
        counts << step.first().toInt();
    // The spy was there before the tasks were added, yet sees no 1 ahead of the 2: adding the
    // first task is not reported here. The count then falls by one as each task ends.
    QCOMPARE(counts, QList<int>({2, 1, 0}));
    QCOMPARE(failed.count(), 0);

    const QList<FakeMakerService::Request> requests = m_service->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).queryValue("id"), QStringLiteral("1"));
    // The commands arrive in the order of the queue, id 1 before id 2.
    QCOMPARE(requests.at(1).queryValue("id"), QStringLiteral("2"));
    // The session_id setting travels as the PHPSESSID cookie.
    QCOMPARE(requests.at(0).cookie(), QByteArray("PHPSESSID=sess7"));
    QCOMPARE(queue->taskCount(), 0);
    // Finished tasks leave no row behind, neither as waiting nor as failed.
    QCOMPARE(column("SELECT url FROM upload"), QStringList());
    QCOMPARE(column("SELECT id FROM upload_error"), QStringList());
}

void TestUploadQueue::commandReplies_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("noRequest");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("no request") << "room" << QByteArray("no") << true << true;
    QTest::newRow("product with new id") << "product" << QByteArray("57") << false << true;
    // What counts as success depends on the table: a product takes a new id such as 57 but not 0,
    // while for a room the same 57 is a refusal.
    QTest::newRow("product answered 0") << "product" << QByteArray("0") << false << false;
    QTest::newRow("room answered 57") << "room" << QByteArray("57") << false << false;
    QTest::newRow("goods yes") << "goods" << QByteArray("yes") << false << true;
}

// Runs one task per data row and derives the expected requests, signals and rows from whether the
// reply counts as success for its table.
void TestUploadQueue::commandReplies()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, reply);
    QFETCH(bool, noRequest);
    QFETCH(bool, succeeds);
    m_service->onCommand(QStringLiteral("save"), FakeMakerService::text(reply));
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy productOk(queue, &UploadThread::sUploadProductOk);
    QSignalSpy goodsOk(queue, &UploadThread::sAddSuccess);
    QSignalSpy deleted(queue, &UploadThread::sDeleteOne);
    const QString file = VomixTest::writeUploadFile("p.jpg", "picture");
    const QString url = noRequest ? QStringLiteral("no_request") : m_service->url(QStringLiteral("/api?&cmd=save"));
    queue->addTask(url, file, table, "9", objectUrl("acme/p.jpg"), false);
    QVERIFY(runQueue());

    // The file is stored even when the server command is refused, because the upload comes first.
    QVERIFY(m_store->hasObject("acme/p.jpg"));
    // Three outcomes: 0 requests for "no_request", 1 when the first reply is taken, and
    // MaxAttempts when each reply is a refusal.
    QCOMPARE(m_service->requestCount(), noRequest ? 0 : (succeeds ? 1 : UploadThread::MaxAttempts));
    QCOMPARE(deleted.count(), succeeds ? 0 : 1);
    // A task given up leaves the queue with sDeleteOne, but its row in "upload" stays; only
    // success removes it.
    QCOMPARE(column("SELECT url FROM upload").isEmpty(), succeeds);
    // Only a product reports a new id. The signal carries the local file path together with the id
    // as text, "57".
    QCOMPARE(productOk.count(), succeeds && table == "product" ? 1 : 0);
    if (productOk.count())
        QCOMPARE(productOk.first(), QList<QVariant>({file, QString("57")}));
    // Needs no test of succeeds, because the only goods row in the data is one that succeeds.
    QCOMPARE(goodsOk.count(), table == "goods" ? 1 : 0);
}

void TestUploadQueue::failingTaskIsGivenUpAfterBoundedAttempts()
{
    m_service->onCommand(QStringLiteral("ok"), FakeMakerService::yes());
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy deleted(queue, &UploadThread::sDeleteOne);
    QSignalSpy failed(queue, &UploadThread::sAddFail);
    // the object store refuses everything for the first task
    m_store->failNext(FakeObjectStore::Initiate, UploadThread::MaxAttempts, 500);
    // Both ways of storing have to fail: a refused initiate is followed by three single puts, so
    // an attempt uses up one initiate failure and three put failures.
    m_store->failNext(FakeObjectStore::Put, 3 * UploadThread::MaxAttempts, 500);
    queue->addTask("no_request", VomixTest::writeUploadFile("bad.jpg", "x"), "bom", "3", objectUrl("acme/bad.jpg"), false);
    queue->addTask(m_service->url("/api?&cmd=ok"), VomixTest::writeUploadFile("good.jpg", "y"), "room", "4",
                   objectUrl("acme/good.jpg"), false);
    // the queue must end on its own, not retry for ever
    QVERIFY(runQueue());

    QVERIFY(!m_store->hasObject("acme/bad.jpg"));
    // Equals the puts of the bad file alone, so good.jpg was stored without a single put, by way
    // of initiate.
    QCOMPARE(m_store->operationCount(FakeObjectStore::Put), 3 * UploadThread::MaxAttempts);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first().first().toString(), objectUrl("acme/bad.jpg"));
    QCOMPARE(failed.count(), 1);
    // The failure is recorded once, with table and file name, and starts out unread (0).
    QCOMPARE(column("SELECT tableName || '|' || fileName || '|' || is_read FROM upload_error"),
             QStringList{"bom|bad.jpg|0"});
    QCOMPARE(queue->taskCount(), 0);
    // the next task was not held up by the failing one
    QCOMPARE(m_store->object("acme/good.jpg"), QByteArray("y"));
    // The bad task has no server command, so the one request belongs to good.jpg.
    QCOMPARE(m_service->requestCount(), 1);
}

void TestUploadQueue::cancelAllEmptiesBothQueues()
{
    UploadThread *queue = UploadThread::getInstance();
    // The files need not exist, since the queue is not started and the tasks are only added and
    // removed.
    queue->addTask("no_request", "/nowhere/a.jpg", "room", "1", objectUrl("a.jpg"), false);
    // The apostrophe would end an SQL string early if the address were put into a statement
    // unquoted.
    queue->addTask("no_request", "/nowhere/b.jpg", "room", "2", objectUrl("b'.jpg"), false);
    queue->addTask("no_request", "/nowhere/c.jpg", "room", "3", objectUrl("c.jpg"), false);
    QCOMPARE(queue->taskCount(), 3);
    queue->cancelAll();
    QCOMPARE(queue->taskCount(), 0);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestUploadQueue::cancelNewTaskDeletesRecordOnServer_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // The id "1 2" must be percent-encoded on the way out, giving "1%202"; a raw space would break
    // the request line.
    QTest::newRow("goods") << "goods" << "/store" << "cmd=delete_goods&ids=1%202";
    QTest::newRow("room") << "room" << "/api" << "cmd=delete_upload&tableName=room&id=1%202";
    // An empty expectation means that no request may be sent for this table, even for a new task.
    QTest::newRow("color_setting") << "color_setting" << "" << "";
}

void TestUploadQueue::cancelNewTaskDeletesRecordOnServer()
{
    QFETCH(QString, table);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    m_service->setDefaultReply(FakeMakerService::yes());
    UploadThread *queue = UploadThread::getInstance();
    // The flag true marks the task as new, which is what makes cancelling it send a delete
    // command.
    queue->addTask("no_request", "/nowhere/a.jpg", table, "1 2", objectUrl("a.jpg"), true);
    queue->addTask("no_request", "/nowhere/b.jpg", table, "3", objectUrl("b.jpg"), false);
    queue->cancelTask(objectUrl("b.jpg")); // not new: nothing is sent
    queue->cancelTask(objectUrl("a.jpg"));
    QCOMPARE(queue->taskCount(), 0);
    if (expected.isEmpty()) {
        // Gives a request sent by mistake time to arrive before the count is read; otherwise 0
        // could simply mean "not yet". The round trip itself does not add to the count.
        QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("defalut")));
        QCOMPARE(m_service->requestCount(), 0);
        return;
    }
    // cancelTask() returns before the service has the request, so the case has to wait for it.
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.path, path);
    // Compares the undecoded target, because decoding would hide whether the space was encoded.
    QVERIFY2(request.rawTarget.endsWith(expected.toUtf8()), request.rawTarget);
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess7"));
    QCOMPARE(m_service->requestCount(), 1);
}

// Signing off while the store holds a part: the queue is released after a
// short while, the upload under way still ends whole, the next one never
// starts, and the queue object goes once its thread has ended.
void TestUploadQueue::releaseLetsTheUploadUnderWayFinishAlone()
{
    m_store->holdPartsUntil(2, 60000);
    UploadThread *queue = UploadThread::getInstance();
    queue->addTask("no_request", VomixTest::writeUploadFile("r1.jpg", "first"), "room", "1", objectUrl("acme/r1.jpg"), false);
    queue->addTask("no_request", VomixTest::writeUploadFile("r2.jpg", "second"), "room", "2", objectUrl("acme/r2.jpg"), false);
    // Watches the object without owning it. After the release the queue deletes itself, so the
    // plain pointer must not be used any more.
    const QPointer<UploadThread> released = queue;
    queue->startUpload();
    // Waits until a part has reached the store, so that the release falls into a running upload
    // and not ahead of it.
    QTRY_COMPARE(m_store->operationCount(FakeObjectStore::UploadPart), 1);

    QElapsedTimer clock;
    clock.start();
    UploadThread::releaseInstance();
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited < ThreadJoin::DefaultBoundMs + 3000, qPrintable(QString::number(waited)));
    // The object must outlive the release, as its thread is still busy with r1.
    QVERIFY(released);

    m_store->releaseParts();
    QTRY_VERIFY_WITH_TIMEOUT(released.isNull(), 20000);
    QCOMPARE(m_store->object("acme/r1.jpg"), QByteArray("first"));
    QVERIFY(!m_store->hasObject("acme/r2.jpg"));
    // Only r1 was ever begun; r2 did not even get as far as an initiate.
    QCOMPARE(m_store->operationCount(FakeObjectStore::Initiate), 1);
}

void TestUploadQueue::endedQueueLeavesTasks()
{
    // runs last: the end flag is never cleared
    UploadThread *queue = UploadThread::getInstance();
    queue->addTask("no_request", VomixTest::writeUploadFile("e.jpg", "e"), "room", "1", objectUrl("acme/e.jpg"), false);
    queue->setEnd();
    // A run with the end flag set still reports sUploadOver, so callers waiting for it are not
    // left hanging.
    QVERIFY(runQueue());
    QVERIFY(!m_store->hasObject("acme/e.jpg"));
    // Unlike a cancelled or failed task, this one is kept in the queue.
    QCOMPARE(queue->taskCount(), 1);
}

VOMIX_TEST_MAIN(TestUploadQueue)
#include "tst_uploadqueue.moc"
