#include "datainit.h"
#include "fakemakerservice.h"
#include "loadbalance.h"
#include "publicfunc.h"
#include "publicphotologic.h"
#include "testmain.h"
#include "threadendsfirst.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QThread>

#include <atomic>
#include <memory>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;
using VomixTest::ThreadEndsFirst;
using PhotoMap = QMap<QString, QString>;

namespace {

// A worker thread that is stopped when a test ends early.
class Worker : public QThread
{
public:
    ~Worker() override
    {
        quit();
        wait();
    }
};

} // namespace

Q_DECLARE_METATYPE(FakeMakerService::Reply)

// The requests the global-data loader starts on its own thread (the dealer
// list, the public photo map and the file server map): the loader thread,
// its network manager and the reply are gone before the GUI thread gets to
// the answer, and the answer is still taken in, on the GUI thread.
class TestWorkerReplies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void dealerList_data();
    void dealerList();
    void publicPhotoMap_data();
    void publicPhotoMap();
    void serverMap_data();
    void serverMap();
    void globalLoaderEndsAfterItsOwnReplies();

private:
    // Runs `ask` on a new worker thread with an event loop of its own.
    template <typename Ask>
    static void askFromWorker(QThread *worker, Ask ask)
    {
        auto *anchor = new QObject;
        anchor->moveToThread(worker);
        connect(worker, &QThread::finished, anchor, &QObject::deleteLater);
        worker->start();
        QMetaObject::invokeMethod(anchor, ask);
    }

    FakeMakerService m_service;
    Fendal::VSetting m_settings;
};

void TestWorkerReplies::initTestCase()
{
    m_settings.setValue(QStringLiteral("session_id"), QStringLiteral("w1"));
    m_settings.setValue(QStringLiteral("id"), QStringLiteral("41"));
    for (const char *name : {"friend-dolmu", "app-dolmu", "data-dolmu"})
        VNetwork::getInstance(QLatin1String(name))->setServerUrl(m_service.url(QStringLiteral("/api?")));
    VNetwork::getInstance(QStringLiteral("defalut"))
            ->setServerUrl(QStringLiteral("http://10.1.2.3:8080/vomix/index.php?x=1"));
    // the objects the answers go to belong to this thread
    PublicFunc::getInstance();
    PublicPhotoLogic::instance();
    LoadBalance::getInstance();
}

void TestWorkerReplies::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
}

void TestWorkerReplies::dealerList_data()
{
    QTest::addColumn<FakeMakerService::Reply>("answer");
    QTest::addColumn<int>("total");

    QTest::newRow("list") << FakeMakerService::json(R"({"clients":[{"id":1},{"id":2}],"total":2})") << 2;
    QTest::newRow("server error") << FakeMakerService::text("", 500) << 0;
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    QTest::newRow("dropped") << dropped << 0;
}

void TestWorkerReplies::dealerList()
{
    QFETCH(FakeMakerService::Reply, answer);
    QFETCH(int, total);
    m_service.onCommand(QStringLiteral("load_all_client"), answer);
    PublicFunc *func = PublicFunc::getInstance();
    PublicFunc::setAllClients(QVariantMap{{"total", 99}});

    Worker worker;
    bool loadedWhenEnded = true;
    ThreadEndsFirst order(func, &worker, [&] { loadedWhenEnded = PublicFunc::isAllClientLoaded(); });
    QSignalSpy done(func, &PublicFunc::sLoadAllClientOk);
    askFromWorker(&worker, [func] { func->loadAllClient(); });

    QVERIFY(done.wait());
    QVERIFY(order.happened());
    QVERIFY(!loadedWhenEnded);
    QCOMPARE(done.count(), 1);
    QVERIFY(PublicFunc::isAllClientLoaded());
    QCOMPARE(PublicFunc::allClients().value("total").toInt(), total);
    QCOMPARE(PublicFunc::allClients().value("clients").toList().size(), total);
    QCOMPARE(m_service.lastRequest().command(), QStringLiteral("load_all_client"));
    QCOMPARE(m_service.lastRequest().queryValue("id"), QStringLiteral("41"));
}

void TestWorkerReplies::publicPhotoMap_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<PhotoMap>("expected");

    QTest::newRow("list") << QByteArray(R"([{"public_url":"http://pub/a.jpg","network_url":"http://net/a.jpg"}])")
                          << PhotoMap{{"http://pub/a.jpg", "http://net/a.jpg"}};
    QTest::newRow("not json") << QByteArray("<html>error</html>") << PhotoMap();
}

void TestWorkerReplies::publicPhotoMap()
{
    QFETCH(QByteArray, body);
    QFETCH(PhotoMap, expected);

    // start from a map that neither answer leaves
    m_service.onCommand(QStringLiteral("load_public_photo_map"),
                        FakeMakerService::json(R"([{"public_url":"old","network_url":"old"}])"));
    PublicPhotoLogic::instance()->loadData();
    QTRY_COMPARE(PublicPhotoLogic::publicPhotoMap(), (PhotoMap{{"old", "old"}}));

    m_service.onCommand(QStringLiteral("load_public_photo_map"), FakeMakerService::json(body));
    Worker worker;
    PhotoMap whenEnded;
    ThreadEndsFirst order(PublicPhotoLogic::instance(), &worker,
                          [&] { whenEnded = PublicPhotoLogic::publicPhotoMap(); });
    askFromWorker(&worker, [] { PublicPhotoLogic::instance()->loadData(); });

    QTRY_VERIFY(order.happened());
    // nothing was taken in on the worker; the map changes here
    QCOMPARE(whenEnded, (PhotoMap{{"old", "old"}}));
    QCOMPARE(PublicPhotoLogic::publicPhotoMap(), expected);
}

void TestWorkerReplies::serverMap_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("privateIp");

    QTest::newRow("two servers") << QByteArray(R"([{"public_ip":"47.1.1.1"},{"public_ip":"files.example.com:81"}])")
                                 << QStringLiteral("10.1.2.3:8080");
    QTest::newRow("unreadable") << QByteArray("<html>oops") << QStringLiteral("unchanged");
}

void TestWorkerReplies::serverMap()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, privateIp);
    m_settings.setValue(QStringLiteral("private_ip"), QStringLiteral("unchanged"));
    VNetwork::getInstance(QStringLiteral("public_image"))->setServerUrl(QStringLiteral("http://img"));
    VNetwork::getInstance(QStringLiteral("47.1.1.1"))->setServerUrl(QString());
    m_service.onCommand(QStringLiteral("get_server_ip_map"), FakeMakerService::json(body));

    Worker worker;
    QString imageServerWhenEnded;
    ThreadEndsFirst order(LoadBalance::getInstance(), &worker, [&] {
        imageServerWhenEnded = VNetwork::getInstance(QStringLiteral("public_image"))->getServerUrl();
    });
    askFromWorker(&worker, [] { LoadBalance::getInstance()->requestServerMap(); });

    QTRY_VERIFY(order.happened());
    // the map is applied where the balance's timer and samples live
    QCOMPARE(imageServerWhenEnded, QStringLiteral("http://img"));
    QCOMPARE(VNetwork::getInstance(QStringLiteral("public_image"))->getServerUrl(), QString());
    QCOMPARE(m_settings.value(QStringLiteral("private_ip")).toString(), privateIp);
    QCOMPARE(VNetwork::getInstance(QStringLiteral("47.1.1.1"))->getServerUrl(),
             privateIp == QLatin1String("unchanged") ? QString()
                                                     : QStringLiteral("http://47.1.1.1/vomix/?r=appVomix2Data/index"));
    QCOMPARE(LoadBalance::getInstance()->samples().size(), 20);
}

// The loader's thread, and the replies that live on it, stay until the
// loader's own three answers are in: a dealer list that someone else asked
// for does not end it.
void TestWorkerReplies::globalLoaderEndsAfterItsOwnReplies()
{
    FakeMakerService::Reply photos = FakeMakerService::json(R"([{"public_url":"p","network_url":"n"}])");
    photos.held = true;
    m_service.onCommand(QStringLiteral("load_public_photo_map"), photos);
    m_service.onCommand(QStringLiteral("get_server_ip_map"), FakeMakerService::json("[]"));
    m_service.onCommand(QStringLiteral("load_all_client"), FakeMakerService::json(R"({"total":3})"));
    PublicFunc *func = PublicFunc::getInstance();

    auto loader = std::make_unique<DataInit>();
    Worker worker;
    loader->moveToThread(&worker);
    connect(loader.get(), &DataInit::sLoadGlobalDone, &worker, &QThread::quit);
    QSignalSpy done(loader.get(), &DataInit::sLoadGlobalDone);
    worker.start();
    QMetaObject::invokeMethod(loader.get(), &DataInit::loadGlobalData);

    QVERIFY(m_service.waitForHeld(1));
    // the list an earlier case loaded may still stand until the new one is in
    QTRY_COMPARE(PublicFunc::allClients().value("total").toInt(), 3);
    emit func->sLoadAllClientOk(); // an answer to another request
    std::atomic<bool> passed { false };
    QMetaObject::invokeMethod(loader.get(), [&passed] { passed = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(passed);
    QCOMPARE(done.count(), 0);
    QVERIFY(worker.isRunning());

    QVERIFY(m_service.releaseAt(0));
    // the service answers on this thread: wait with its events running
    QTRY_VERIFY_WITH_TIMEOUT(worker.isFinished(), 10000);
    QCOMPARE(done.count(), 1);
    QTRY_COMPARE(PublicPhotoLogic::publicPhotoMap(), (PhotoMap{{"p", "n"}}));
}

VOMIX_TEST_MAIN(TestWorkerReplies)
#include "tst_workerreplies.moc"
