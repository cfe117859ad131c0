/*
 * Checks how the map from public to network photo addresses is loaded, using a fake service in
 * place of the server. The network object "app-dolmu" is pointed at that service once, and
 * loadReply() sets the answer, starts a load and waits for it to finish. The map is read through a
 * static function and outlives each slot, so slots that check its content first load a known one.
 * Beyond the parsing of replies, the slots cover the request sent, an asker deleted early and
 * reading from a second thread.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "publicphotologic.h"
#include "threadrunner.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <atomic>

using VomixTest::FakeMakerService;
using PhotoMap = QMap<QString, QString>;

// Everything but the reader in the last slot runs on the test's own thread, where waiting keeps
// the event loop going so that replies can arrive.
class TestPublicPhotoLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void replies_data();
    void replies();
    void requestSent();
    void askerGoneBeforeTheReply();
    void readersSeeWholeMaps();

private:
    // Loads a reply and waits until it has been taken in.
    bool loadReply(const FakeMakerService::Reply &reply);

    // Created in initTestCase() and owned by the test object as its parent, so no slot deletes it.
    FakeMakerService *m_service = nullptr;
};

// Runs once before the other slots. The service has to exist first because it supplies the address
// for the network object.
void TestPublicPhotoLogic::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
}

// Runs before each slot and each table row. It puts back the session that requestSent() empties,
// and clears prepared replies and recorded requests so that counts start at zero.
void TestPublicPhotoLogic::init()
{
    Fendal::VSetting().setValue("session_id", "s1");
    m_service->clearReplies();
    m_service->clearRequests();
}

// Returns false if no reply finishes within ten seconds, so callers wrap it in QVERIFY.
bool TestPublicPhotoLogic::loadReply(const FakeMakerService::Reply &reply)
{
    m_service->onCommand("load_public_photo_map", reply);
    PublicPhotoLogic *logic = PublicPhotoLogic::instance();
    QNetworkReply *done = nullptr;
    // The reply is released later; finished() tells us it was read.
    QMetaObject::Connection watch = connect(Fendal::VNetwork::getInstance("app-dolmu"),
                                            &QNetworkAccessManager::finished,
                                            this, [&done](QNetworkReply *r) { done = r; });
    // The load starts only after the watch is connected, so even a very quick reply is noticed.
    logic->loadData();
    const bool ok = QTest::qWaitFor([&done] { return done != nullptr; }, 10000);
    // The lambda holds a reference to the local variable done, so the connection must be cut
    // before returning; a later reply would otherwise write to a variable that is gone.
    disconnect(watch);
    return ok;
}

void TestPublicPhotoLogic::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<PhotoMap>("expected");

    QTest::newRow("list") << QByteArray(R"([{"public_url":"http://pub/a.jpg","network_url":"http://net/a.jpg"},)"
                                        R"({"public_url":"http://pub/b.jpg","network_url":"http://net/b.jpg"}])")
                          << 200
                          << PhotoMap{{"http://pub/a.jpg", "http://net/a.jpg"}, {"http://pub/b.jpg", "http://net/b.jpg"}};
    // The network address of the last entry with the same key is kept, here n2.
    QTest::newRow("later entry wins") << QByteArray(R"([{"public_url":"p","network_url":"n1"},{"public_url":"p","network_url":"n2"}])")
                                      << 200 << PhotoMap{{"p", "n2"}};
    // An entry that lacks a field is not skipped: the absent field counts as an empty string, as
    // key or as value.
    QTest::newRow("missing keys") << QByteArray(R"([{"network_url":"n"},{"public_url":"p"}])")
                                  << 200 << PhotoMap{{"", "n"}, {"p", ""}};
    QTest::newRow("empty list") << QByteArray("[]") << 200 << PhotoMap();
    // From here on the replies are unusable, and they must leave an empty map rather than the old
    // one.
    QTest::newRow("object instead of list") << QByteArray(R"({"public_url":"p","network_url":"n"})")
                                            << 200 << PhotoMap();
    QTest::newRow("not json") << QByteArray("<html>error</html>") << 200 << PhotoMap();
    QTest::newRow("server error") << QByteArray("") << 500 << PhotoMap();
}

void TestPublicPhotoLogic::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(PhotoMap, expected);

    // Start from a filled map so an empty result shows the replacement.
    QVERIFY(loadReply(FakeMakerService::json(R"([{"public_url":"old","network_url":"old"}])")));
    // Confirms the starting map; without it, an empty result could not be told from a load that
    // never filled anything.
    QCOMPARE(PublicPhotoLogic::publicPhotoMap(), (PhotoMap{{"old", "old"}}));

    QVERIFY(loadReply(FakeMakerService::json(body, status)));
    QCOMPARE(PublicPhotoLogic::publicPhotoMap(), expected);
}

void TestPublicPhotoLogic::requestSent()
{
    QVERIFY(loadReply(FakeMakerService::json("[]")));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QString("/app/index.php"));
    QCOMPARE(request.command(), QString("load_public_photo_map"));
    // The cookie carries the session_id that init() stored.
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s1"));

    // Without a session nothing goes out and the map stays.
    QVERIFY(loadReply(FakeMakerService::json(R"([{"public_url":"k","network_url":"v"}])")));
    Fendal::VSetting().setValue("session_id", "");
    // Forgets the request of the load just above, so the count below covers only the call made
    // without a session.
    m_service->clearRequests();
    PublicPhotoLogic::instance()->loadData();
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("app-dolmu")));
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(PublicPhotoLogic::publicPhotoMap(), (PhotoMap{{"k", "v"}}));
}

void TestPublicPhotoLogic::askerGoneBeforeTheReply()
{
    QVERIFY(loadReply(FakeMakerService::json(R"([{"public_url":"k","network_url":"v"}])")));

    // a reply that ends after the object that asked is gone is not taken in
    m_service->onCommand("load_public_photo_map", FakeMakerService::json(R"([{"public_url":"x","network_url":"y"}])"));
    QNetworkReply *done = nullptr;
    QMetaObject::Connection watch = connect(Fendal::VNetwork::getInstance("app-dolmu"),
                                            &QNetworkAccessManager::finished,
                                            this, [&done](QNetworkReply *r) { done = r; });
    // A separate object is used instead of instance(), because it has to be deleted while its
    // request is under way.
    auto *asker = new PublicPhotoLogic;
    asker->loadData();
    // The event loop does not run between loadData() and this line, so the reply is still to come
    // when the asker goes.
    delete asker;
    QVERIFY(QTest::qWaitFor([&done] { return done != nullptr; }, 5000));
    disconnect(watch);
    // Proves that the request really went out; otherwise an unchanged map would show nothing.
    QCOMPARE(m_service->lastRequest().command(), QString("load_public_photo_map"));
    QCOMPARE(PublicPhotoLogic::publicPhotoMap(), (PhotoMap{{"k", "v"}}));
}

void TestPublicPhotoLogic::readersSeeWholeMaps()
{
    // Two maps told apart by size and values; a reader must never see a mix
    // or a half-filled map while replies replace each other.
    QByteArray big = "[";
    // The big map has 400 keys that all hold "a", the small one 50 keys that all hold "b". The
    // comma goes before each entry but the first.
    for (int i = 0; i < 400; ++i)
        big += QByteArray(i ? "," : "") + "{\"public_url\":\"p" + QByteArray::number(i) + "\",\"network_url\":\"a\"}";
    big += "]";
    QByteArray small = "[";
    for (int i = 0; i < 50; ++i)
        small += QByteArray(i ? "," : "") + "{\"public_url\":\"p" + QByteArray::number(i) + "\",\"network_url\":\"b\"}";
    small += "]";
    // The reader must not start on an empty map, which it would count as bad: no value means 50
    // entries are expected, and 0 are found.
    QVERIFY(loadReply(FakeMakerService::json(small)));

    // These three are used by both threads at once, hence atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<int> reads{0};
    QThread *reader = QThread::create([&] {
        while (!stop) {
            const PhotoMap map = PublicPhotoLogic::publicPhotoMap();
            const QString value = map.isEmpty() ? QString() : map.first();
            // One value tells which map this should be, and then both the size and the number of
            // equal values must fit. A map of 400 with a single "b" among the "a" values fails,
            // since a count falls short of the size.
            const int size = value == "a" ? 400 : 50;
            if (map.size() != size || map.values().count(value) != size)
                ++bad;
            ++reads;
        }
    });
    reader->start();
    // Even rounds load the big map and odd ones the small, so each load changes the content,
    // beginning with big over small.
    for (int round = 0; round < 20; ++round)
        QVERIFY(loadReply(FakeMakerService::json(round % 2 ? small : big)));
    // Makes sure the reader had enough turns for zero bad reads to mean something.
    QTRY_VERIFY(reads > 100);
    stop = true;
    // The thread must have ended before it is deleted, as destroying a running QThread ends the
    // program. It also uses the local variables by reference until then.
    reader->wait();
    delete reader;
    QCOMPARE(bad.load(), 0);
}

VOMIX_TEST_MAIN(TestPublicPhotoLogic)
#include "tst_publicphotologic.moc"
