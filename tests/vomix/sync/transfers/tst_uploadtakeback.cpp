#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "testmain.h"
#include "uploadqueuefiles.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QScopeGuard>
#include <QSqlQuery>

using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// A record the server made for a file that was never stored (an album page
// after "add_album") is taken back with "delete_upload". A taking back the
// service does not take stays kept in the account's database and goes out
// again at the next upload or sign-in until the service answers it.
class TestUploadTakeBack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keptUntilTheServiceTakesIt_data();
    void keptUntilTheServiceTakesIt();
    void keptAcrossARestartAndSentAtSignIn();
    void aSilentStoreIsGivenUpAfterFewTries();
    void oneTakingBackOutAtATime();
    void timedResendsDoubleAndStop_data();
    void timedResendsDoubleAndStop();
    void timedResendWaitsOfflineForTheSignIn();

private:
    QString objectUrl(const QString &key) const { return m_store->baseUrl() + QLatin1Char('/') + key; }
    void storeUnreachable(bool unreachable);
    void serviceAt(const QString &root);
    static QStringList rows(const QString &sql);
    // Queues a new album page whose picture cannot be stored and runs the
    // queue until it gives the page up.
    void givePageUp(const QString &id);
    int takeBacksSent() const { return m_service->requestCount(QStringLiteral("delete_upload")); }

    FakeObjectStore *m_store = nullptr;
    FakeMakerService *m_service = nullptr;
};

void TestUploadTakeBack::storeUnreachable(bool unreachable)
{
    const QString host = unreachable ? QStringLiteral("http://127.0.0.1:%1").arg(FakeMakerService::closedPort())
                                     : m_store->baseUrl();
    Fendal::VSetting settings;
    settings.setValue(QStringLiteral("oss_picture_host"), host);
    settings.setValue(QStringLiteral("oss_endpoint"), host);
}

void TestUploadTakeBack::serviceAt(const QString &root)
{
    Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(root + QStringLiteral("/api?"));
}

QStringList TestUploadTakeBack::rows(const QString &sql)
{
    QStringList values;
    QSqlQuery query(sql, Fendal::VDataBase::getInstance()->getDataBase());
    while (query.next())
        values << query.value(0).toString();
    return values;
}

void TestUploadTakeBack::givePageUp(const QString &id)
{
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy over(queue, &UploadThread::sUploadOver);
    storeUnreachable(true);
    queue->addTask(m_service->url(QStringLiteral("/api?&cmd=change_album_pic&id=") + id),
                   VomixTest::writeUploadFile(QStringLiteral("page%1.png").arg(id)), QStringLiteral("album"), id,
                   objectUrl(QStringLiteral("acme/album/") + id + QStringLiteral(".png")), true);
    queue->startUpload();
    QVERIFY(over.wait(60000));
    storeUnreachable(false);
}

void TestUploadTakeBack::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("uploadtakeback"));
    QVERIFY(VomixTest::makeUploadTables());
    qRegisterMetaType<qint64>("qint64");
    // these cases send again at the occasions they name; the timer's
    // resends are tried with the album viewer
    UploadThread::setRetryDelay(0);
}

void TestUploadTakeBack::init()
{
    m_store = new FakeObjectStore;
    m_service = new FakeMakerService;
    Fendal::VSetting settings;
    settings.setValue(QStringLiteral("session_id"), QStringLiteral("sess-back"));
    storeUnreachable(false);
    serviceAt(m_service->baseUrl());
    m_service->onCommand(QStringLiteral("change_album_pic"), FakeMakerService::yes());
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM upload"));
    QVERIFY(query.exec("DELETE FROM upload_error"));
    query.exec("DELETE FROM upload_takeback");
}

void TestUploadTakeBack::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
    // nothing of one case is sent in the next
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.exec("DELETE FROM upload_takeback");
    delete m_service;
    delete m_store;
}

void TestUploadTakeBack::keptUntilTheServiceTakesIt_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("service away") << "away";
    QTest::newRow("answered no") << "no";
    QTest::newRow("server error") << "500";
    QTest::newRow("connection dropped") << "drop";
}

void TestUploadTakeBack::keptUntilTheServiceTakesIt()
{
    QFETCH(QString, refusal);
    if (refusal == QLatin1String("away"))
        serviceAt(QStringLiteral("http://127.0.0.1:%1").arg(FakeMakerService::closedPort()));
    FakeMakerService::Reply refused = FakeMakerService::text("no");
    if (refusal == QLatin1String("500"))
        refused = FakeMakerService::text("", 500);
    if (refusal == QLatin1String("drop"))
        refused.action = FakeMakerService::Reply::Drop;
    m_service->onCommand(QStringLiteral("delete_upload"), refused);

    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy ended(queue, &UploadThread::sTakeBackEnded);
    givePageUp(QStringLiteral("907"));
    QVERIFY(ended.count() > 0 || ended.wait(20000));
    QCOMPARE(ended.last(), QList<QVariant>({ QString("album"), QString("907"), false }));
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList{ "album:907" });
    // the failure says what failed and why
    QCOMPARE(rows("SELECT tableName || '|' || fileName || '|' || error_code || '|' || error_msg FROM upload_error"),
             QStringList{ "album|page907.png|连接被拒绝|无法连接图片服务器" });

    // the service is back and takes it: the next upload sends it again
    serviceAt(m_service->baseUrl());
    m_service->onCommand(QStringLiteral("delete_upload"), FakeMakerService::yes());
    const int sentBefore = takeBacksSent();
    ended.clear();
    QSignalSpy over(queue, &UploadThread::sUploadOver);
    queue->addTask(QStringLiteral("no_request"), VomixTest::writeUploadFile("next.png"), QStringLiteral("room"), QStringLiteral("4"),
                   objectUrl(QStringLiteral("acme/room/next.png")), false);
    queue->startUpload();
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.last(), QList<QVariant>({ QString("album"), QString("907"), true }));
    QCOMPARE(takeBacksSent(), sentBefore + 1);
    const FakeMakerService::Request sent = m_service->lastRequest(QStringLiteral("delete_upload"));
    QCOMPARE(sent.queryValue("tableName"), QString("album"));
    QCOMPARE(sent.queryValue("id"), QString("907"));
    QCOMPARE(sent.cookie(), QByteArray("PHPSESSID=sess-back"));
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList());
    QVERIFY(over.count() > 0 || over.wait(20000));

    // answered: a later sign-in sends nothing
    UploadThread::resendTakeBacks();
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance(QStringLiteral("defalut"))));
    QCOMPARE(takeBacksSent(), sentBefore + 1);
}

// The program ends before the service is back: the next session's queue
// is a new object and the sign-in sends what the last one kept.
void TestUploadTakeBack::keptAcrossARestartAndSentAtSignIn()
{
    m_service->onCommand(QStringLiteral("delete_upload"), FakeMakerService::text("no"));
    QSignalSpy refused(UploadThread::getInstance(), &UploadThread::sTakeBackEnded);
    givePageUp(QStringLiteral("908"));
    QVERIFY(refused.count() > 0 || refused.wait(20000));
    UploadThread::releaseInstance();
    Fendal::VDataBase::getInstance()->closeDataBase();
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("uploadtakeback"));
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList{ "album:908" });

    m_service->onCommand(QStringLiteral("delete_upload"), FakeMakerService::yes());
    QSignalSpy taken(UploadThread::getInstance(), &UploadThread::sTakeBackEnded);
    UploadThread::resendTakeBacks();
    QVERIFY(taken.wait(20000));
    QCOMPARE(taken.last().at(2).toBool(), true);
    QCOMPARE(m_service->lastRequest(QStringLiteral("delete_upload")).queryValue("id"), QString("908"));
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList());
}

// A sign-in and an upload close together send a kept taking back once.
// A store that takes every request and never answers (a frozen service):
// the page's upload ends after two tries of one request each, instead of
// trying the multipart and three single puts over and over, the failure
// says it was a time-out, and the page made for it is taken back.
void TestUploadTakeBack::aSilentStoreIsGivenUpAfterFewTries()
{
    FakeMakerService silent;
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    silent.setDefaultReply(hang);
    Fendal::VSetting settings;
    settings.setValue(QStringLiteral("oss_picture_host"), silent.baseUrl());
    settings.setValue(QStringLiteral("oss_endpoint"), silent.baseUrl());
    // nothing ever answers, so the clock cannot beat an answer
    const int timeout = Fendal::VNetwork::commandTimeout();
    Fendal::VNetwork::setCommandTimeout(1000);
    const auto restore = qScopeGuard([timeout] { Fendal::VNetwork::setCommandTimeout(timeout); });
    m_service->onCommand(QStringLiteral("delete_upload"), FakeMakerService::yes());

    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy over(queue, &UploadThread::sUploadOver);
    QSignalSpy ended(queue, &UploadThread::sTakeBackEnded);
    queue->addTask(m_service->url(QStringLiteral("/api?&cmd=change_album_pic&id=909")),
                   VomixTest::writeUploadFile(QStringLiteral("page909.png")), QStringLiteral("album"),
                   QStringLiteral("909"), objectUrl(QStringLiteral("acme/album/909.png")), true);
    queue->startUpload();
    QVERIFY(over.wait(60000));

    QCOMPARE(silent.requestCount(), 2);
    QCOMPARE(rows("SELECT error_code || '|' || error_msg FROM upload_error"),
             QStringList{ "请求超时|图片服务器没有应答" });
    QCOMPARE(m_service->requestCount(QStringLiteral("change_album_pic")), 0);
    QVERIFY(ended.count() > 0 || ended.wait(20000));
    QCOMPARE(ended.last(), QList<QVariant>({ QString("album"), QString("909"), true }));
    QCOMPARE(m_service->lastRequest(QStringLiteral("delete_upload")).queryValue("id"), QString("909"));
}

void TestUploadTakeBack::oneTakingBackOutAtATime()
{
    m_service->onCommand(QStringLiteral("delete_upload"), FakeMakerService::text("no"));
    QSignalSpy ended(UploadThread::getInstance(), &UploadThread::sTakeBackEnded);
    givePageUp(QStringLiteral("909"));
    QVERIFY(ended.count() > 0 || ended.wait(20000));
    const int sentBefore = takeBacksSent();

    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand(QStringLiteral("delete_upload"), held);
    ended.clear();
    UploadThread::resendTakeBacks();
    QVERIFY(m_service->waitForHeld(1));
    UploadThread::resendTakeBacks();
    UploadThread::resendTakeBacks();
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance(QStringLiteral("defalut"))));
    QCOMPARE(takeBacksSent(), sentBefore + 1);
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList{ "album:909" });

    QVERIFY(m_service->release(QStringLiteral("delete_upload")));
    QVERIFY(ended.wait(20000));
    QCOMPARE(ended.last().at(2).toBool(), true);
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList());
}

void TestUploadTakeBack::timedResendsDoubleAndStop_data()
{
    QTest::addColumn<int>("firstMs");
    QTest::addColumn<int>("maxMs");
    QTest::addColumn<QList<int>>("waits");
    QTest::newRow("doubling") << 1 << int(UploadThread::MaxRetryDelayMs)
                              << QList<int>{ 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
    QTest::newRow("bounded") << 3 << 10 << QList<int>{ 3, 6, 10, 10, 10, 10, 10, 10, 10, 10 };
}

// The service keeps refusing a taking back: the timer sends it again after
// a wait that doubles each round up to its bound, for ten rounds, and then
// times nothing more (the next upload or sign-in still sends it).
void TestUploadTakeBack::timedResendsDoubleAndStop()
{
    QFETCH(int, firstMs);
    QFETCH(int, maxMs);
    QFETCH(QList<int>, waits);
    UploadThread::setRetryDelay(firstMs, maxMs);
    const auto untimed = qScopeGuard([] { UploadThread::setRetryDelay(0); });
    m_service->onCommand(QStringLiteral("delete_upload"), FakeMakerService::text("no"));
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy ended(queue, &UploadThread::sTakeBackEnded);
    // the wait timed as each refusal is handled
    QList<int> timed;
    QObject listening;
    connect(queue, &UploadThread::sTakeBackEnded, &listening, [&timed] { timed << UploadThread::retryDelayDue(); });
    givePageUp(QStringLiteral("910"));
    const int rounds = UploadThread::RetryRounds;
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), rounds + 1, 60000);
    waits << -1;
    QCOMPARE(timed, waits);
    QCOMPARE(UploadThread::retryDelayDue(), -1);
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance(QStringLiteral("defalut"))));
    QCOMPARE(takeBacksSent(), rounds + 1);
    for (const QList<QVariant> &end : qAsConst(ended))
        QCOMPARE(end, QList<QVariant>({ QString("album"), QString("910"), false }));
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList{ "album:910" });
}

// Signed in offline, the timed round sends nothing; the taking back stays
// kept for the next online sign-in.
void TestUploadTakeBack::timedResendWaitsOfflineForTheSignIn()
{
    UploadThread::setRetryDelay(1);
    const auto untimed = qScopeGuard([] {
        UploadThread::setRetryDelay(0);
        Fendal::VSetting settings;
        settings.setValue(QStringLiteral("isOffLine"), false);
        settings.setValue(QStringLiteral("no_network"), false);
    });
    m_service->onCommand(QStringLiteral("delete_upload"), FakeMakerService::text("no"));
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy ended(queue, &UploadThread::sTakeBackEnded);
    bool offlineAtEnd = false;
    QObject listening;
    // offline before the timer can fire: the refusal's handler times the round
    connect(queue, &UploadThread::sTakeBackEnded, &listening, [&offlineAtEnd] {
        Fendal::VSetting settings;
        settings.setValue(QStringLiteral("isOffLine"), true);
        settings.setValue(QStringLiteral("no_network"), true);
        offlineAtEnd = UploadThread::retryDelayDue() == 1;
    });
    givePageUp(QStringLiteral("911"));
    QVERIFY(ended.count() > 0 || ended.wait(20000));
    QVERIFY(offlineAtEnd);
    QTRY_COMPARE(UploadThread::retryDelayDue(), -1);
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance(QStringLiteral("defalut"))));
    QCOMPARE(takeBacksSent(), 1);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList{ "album:911" });
}

VOMIX_TEST_MAIN(TestUploadTakeBack)
#include "tst_uploadtakeback.moc"
