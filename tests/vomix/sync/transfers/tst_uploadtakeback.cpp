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
    void oneTakingBackOutAtATime();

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
             QStringList{ "album|page907.png|NetworkError|无法连接图片服务器" });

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

VOMIX_TEST_MAIN(TestUploadTakeBack)
#include "tst_uploadtakeback.moc"
