/*
 * Drives the album request object by its numeric codes against a fake maker service and local
 * tables, checking what goes over the wire and what comes back. Codes 120 to 122 load from the
 * service and are then answered from a cache; 123, 124 and 130 post a body; 127 to 129 are GET
 * commands; 125 and 126 are answered from the tables with no request. The tests share one service,
 * which init() clears together with the tables before each test. The cache is not cleared there,
 * so a new test of a cached load needs an album id that the others don't use.
 */
#include "albumdlgutil.h"
#include "lissarfixture.h"
#include "testmain.h"

using Lissar::AlbumBaseUtil;
using Lissar::AlbumDlgUtil;
using VomixTest::FakeMakerService;
using namespace LissarFixture;

// The album page request object: the cached page loads, the saves and page
// commands, and the local pages and areas in the server's shape.
class TestAlbumDlgUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pagesCachedUntilCleared();
    void cacheKindsAndKeys();
    void cacheSharedBetweenObjects();
    void timedOutReplyIsCached();
    void posts_data();
    void posts();
    void pageCommands_data();
    void pageCommands();
    void offlinePagesHaveServerShape();
    void offlinePagesOfEmptyAlbum();
    void offlineAreas();
    void otherCodes();

private:
    FakeMakerService *m_service = nullptr;
};

void TestAlbumDlgUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service);
    createTables();
}

// Qt Test calls this before each test function and each data row. The time-out is set again
// because timedOutReplyIsCached() lowers it to 200 ms, and a failed check returns before the line
// that raises it.
void TestAlbumDlgUtil::init()
{
    clearTables();
    m_service->clearReplies();
    m_service->clearRequests();
    Fendal::VNetwork::setCommandTimeout(5000);
}

void TestAlbumDlgUtil::pagesCachedUntilCleared()
{
    m_service->onCommand("load_album", FakeMakerService::json("{\"album\":[],\"area\":[]}"));
    m_service->onCommand("add_album", FakeMakerService::text("31"));
    AlbumDlgUtil util;
    util.setId("7");
    QCOMPARE(util.request(120), QString("{\"album\":[],\"area\":[]}"));
    QCOMPARE(util.request(120), QString("{\"album\":[],\"area\":[]}"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/album/index.php?&cmd=load_album&aid=7"));

    // a page is added, the screen clears the album's entry, the next load asks again
    util.setPriority("3");
    QCOMPARE(util.request(127), QString("31"));
    m_service->onCommand("load_album", FakeMakerService::json("{\"album\":[{\"id\":31}],\"area\":[]}"));
    // Kind 3 with the album id names the entry that code 120 filled. The reply was changed first,
    // so a stale entry would show in the text.
    util.clearCache(3, "7");
    QCOMPARE(util.request(120), QString("{\"album\":[{\"id\":31}],\"area\":[]}"));
    QCOMPARE(m_service->requestCount(), 3);
    QCOMPARE(util.request(120), QString("{\"album\":[{\"id\":31}],\"area\":[]}"));
    QCOMPARE(m_service->requestCount(), 3);
}

void TestAlbumDlgUtil::cacheKindsAndKeys()
{
    m_service->onCommand("load_album", FakeMakerService::json("pages"));
    m_service->onCommand("load_album_area", FakeMakerService::json("areas"));
    m_service->onCommand("load_album_desp", FakeMakerService::json("descriptions"));
    AlbumDlgUtil util;
    util.setId("17");
    QCOMPARE(util.request(120), QString("pages"));
    QCOMPARE(util.request(121), QString("areas"));
    QCOMPARE(util.request(122), QString("descriptions"));
    QCOMPARE(m_service->requestCount(), 3);
    QCOMPARE(m_service->requests().at(1).rawTarget, QByteArray("/album/index.php?&cmd=load_album_area&id=17"));
    QCOMPARE(m_service->requests().at(2).rawTarget, QByteArray("/album/index.php?&cmd=load_album_desp&id=17"));

    // other kinds, unknown kinds and other keys leave the entries alone
    AlbumBaseUtil::clearCache(1, "18");
    // Kind 1 exists but has no entry under key 18, while 0, 7 and -1 match no kind. The three
    // loads below must still find their entries for 17.
    AlbumBaseUtil::clearCache(0, "17");
    AlbumBaseUtil::clearCache(7, "17");
    AlbumBaseUtil::clearCache(-1, "17");
    QCOMPARE(util.request(120), QString("pages"));
    QCOMPARE(util.request(121), QString("areas"));
    QCOMPARE(util.request(122), QString("descriptions"));
    QCOMPARE(m_service->requestCount(), 3);

    // one kind cleared: only that load asks again
    AlbumBaseUtil::clearCache(2, "17");
    // Kind 2 belongs to code 121, as 3 does to 120 and 1 to 122. Of these three loads one goes
    // out, so the count moves from 3 to 4.
    QCOMPARE(util.request(120), QString("pages"));
    QCOMPARE(util.request(121), QString("areas"));
    QCOMPARE(util.request(122), QString("descriptions"));
    QCOMPARE(m_service->requestCount(), 4);
    QCOMPARE(m_service->lastRequest().command(), QString("load_album_area"));

    // The id is part of the cache key: descriptions for 17 are still held, but 18 has no entry and
    // makes the fifth request.
    util.setId("18");
    QCOMPARE(util.request(122), QString("descriptions"));
    QCOMPARE(m_service->requestCount(), 5);
}

void TestAlbumDlgUtil::cacheSharedBetweenObjects()
{
    m_service->onCommand("load_album_area", FakeMakerService::json("[{\"pid\":\"1\",\"select_area\":\"t\"}]"));
    AlbumDlgUtil first;
    first.setId("27");
    const QString areas = first.request(121);
    // The second object has sent nothing itself, so its answer can only come from a cache that
    // lives outside the objects.
    AlbumDlgUtil second;
    second.setId("27");
    QCOMPARE(second.request(121), areas);
    QCOMPARE(m_service->requestCount(), 1);
}

void TestAlbumDlgUtil::timedOutReplyIsCached()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("load_album_desp", hang);
    Fendal::VNetwork::setCommandTimeout(200);
    AlbumDlgUtil util;
    util.setId("37");
    QCOMPARE(util.request(122), QString());
    // A proper reply is ready now, so an empty answer with the count still at 1 proves that
    // nothing was sent.
    m_service->onCommand("load_album_desp", FakeMakerService::json("[]"));
    QCOMPARE(util.request(122), QString()); // the empty reply stands until cleared
    QCOMPARE(m_service->requestCount(), 1);
    util.clearCache(1, "37");
    Fendal::VNetwork::setCommandTimeout(5000);
    m_service->clearReplies();
    m_service->onCommand("load_album_desp", FakeMakerService::json("[]"));
    QCOMPARE(util.request(122), QString("[]"));
}

void TestAlbumDlgUtil::posts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("areas") << 123 << QByteArray("data=[{\"pid\":\"3\",\"name\":\"Sofa\",\"area\":\"0.1,0.1;t\"}]")
                           << QByteArray("/album/index.php?&cmd=save_album_area&id=41");
    // %26 is an encoded ampersand; the body has to arrive byte for byte, neither decoded nor
    // encoded again.
    QTest::newRow("descriptions") << 124 << QByteArray("data=[{\"text\":\"a %26 b\"}]")
                                  << QByteArray("/album/index.php?&cmd=save_album_desp&id=41");
    QTest::newRow("page order") << 130 << QByteArray("data=[{\"id\":\"1\",\"priority\":\"2\"}]")
                                << QByteArray("/album/index.php?&cmd=change_pages&aid=41");
}

void TestAlbumDlgUtil::posts()
{
    QFETCH(int, code);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, target);
    m_service->setDefaultReply(FakeMakerService::yes());
    AlbumDlgUtil util;
    util.setId("41");
    util.setByteArray(body);
    QCOMPARE(util.request(code), QString("yes"));
    const auto req = m_service->lastRequest();
    QCOMPARE(req.method, QByteArray("POST"));
    QCOMPARE(req.rawTarget, target);
    QCOMPARE(req.body, body);
}

void TestAlbumDlgUtil::pageCommands_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("add page") << 127 << QByteArray("/album/index.php?&cmd=add_album&aid=51&priority=4");
    QTest::newRow("delete page") << 128 << QByteArray("/album/index.php?&cmd=delete_album&id=51");
    QTest::newRow("move page") << 129 << QByteArray("/album/index.php?&cmd=change_page&id=51&aid=9&priority=4");
}

void TestAlbumDlgUtil::pageCommands()
{
    QFETCH(int, code);
    QFETCH(QByteArray, target);
    m_service->setDefaultReply(FakeMakerService::yes());
    AlbumDlgUtil util;
    // Each row sets the same three values, so the target shows which of them a code sends: delete
    // leaves out priority and the other id.
    util.setId("51");
    util.setPriority("4");
    util.setStrOther("9");
    QCOMPARE(util.request(code), QString("yes"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().method, QByteArray("GET"));
    QCOMPARE(m_service->lastRequest().rawTarget, target);
}

void TestAlbumDlgUtil::offlinePagesHaveServerShape()
{
    // Page 11 goes in before page 10 but has the higher priority number, so insert order would
    // give the wrong result. Page 12 belongs to album 8 and must stay out.
    exec("INSERT INTO album(id, aid, name, priority, thumb_url, file_url) VALUES "
         "(11, 7, 'Second', 2, 't11', 'f11'), (10, 7, 'First', 1, 't10', 'f10'), (12, 8, 'Other', 1, 't12', 'f12')");
    // Here aid is the id of a page, not of an album: Sofa and Lamp hang on pages 10 and 11 of
    // album 7, Bed on page 12.
    exec("INSERT INTO album_area(aid, pid, name, select_area) VALUES (10, 3, 'Sofa', 't'), (11, 4, 'Lamp', 't'), "
         "(12, 5, 'Bed', 't')");
    const QString server = "{\"album\":[{\"id\":\"10\",\"aid\":\"7\",\"name\":\"First\",\"priority\":\"1\","
                           "\"file_url\":\"f10\",\"thumb_url\":\"t10\"}],\"area\":[{\"aid\":\"10\",\"name\":\"Sofa\"}]}";
    AlbumDlgUtil util;
    util.setId("7");
    const QVariantMap local = json(util.request(125)).toMap();
    const QVariantMap remote = json(server).toMap();
    // QVariantMap sorts its keys, so the order of fields in the JSON plays no part; a missing or
    // extra field does.
    QCOMPARE(local.keys(), remote.keys());
    const QVariantList pages = local.value("album").toList();
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(0).toMap().keys(), remote.value("album").toList().at(0).toMap().keys());
    QCOMPARE(pages.at(0).toMap().value("name").toString(), QString("First")); // by priority
    QCOMPARE(pages.at(1).toMap().value("id").toInt(), 11);
    const QVariantList areas = local.value("area").toList();
    QCOMPARE(areas.size(), 2);
    QCOMPARE(areas.at(0).toMap().keys(), remote.value("area").toList().at(0).toMap().keys());
    QStringList names;
    for (const QVariant &area : areas)
        names << area.toMap().value("name").toString();
    names.sort();
    QCOMPARE(names, QStringList({ "Lamp", "Sofa" }));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumDlgUtil::offlinePagesOfEmptyAlbum()
{
    AlbumDlgUtil util;
    util.setId("99");
    const QVariantMap local = json(util.request(125)).toMap();
    QCOMPARE(local.keys(), QStringList({ "album", "area" }));
    QVERIFY(local.value("album").toList().isEmpty());
    QVERIFY(local.value("area").toList().isEmpty());
    util.setId("7) OR (1=1");
    QCOMPARE(json(util.request(125)).toMap().keys(), QStringList({ "album", "area" }));
}

void TestAlbumDlgUtil::offlineAreas()
{
    exec("INSERT INTO album_area(aid, pid, name, select_area) VALUES (10, 3, 'Sofa', '0.1,0.2;0.3,0.4;t'), (11, 4, 'Lamp', 't')");
    AlbumDlgUtil util;
    // Code 126 takes a page id: 10 matches the Sofa row and leaves out the Lamp row of page 11.
    // The name column is not part of the reply.
    util.setId("10");
    const QVariantList areas = json(util.request(126)).toList();
    QCOMPARE(areas.size(), 1);
    QCOMPARE(areas.at(0).toMap().keys(), QStringList({ "pid", "select_area" }));
    QCOMPARE(areas.at(0).toMap().value("pid"), QVariant("3"));
    QCOMPARE(areas.at(0).toMap().value("select_area"), QVariant("0.1,0.2;0.3,0.4;t"));
    util.setId("12");
    const QVariant none = json(util.request(126));
    // toList() on an invalid variant is empty too, so the type check is what tells an empty array
    // from no reply.
    QCOMPARE(none.type(), QVariant::List);
    QVERIFY(none.toList().isEmpty());
}

void TestAlbumDlgUtil::otherCodes()
{
    AlbumDlgUtil util;
    util.setId("7");
    // 131 lies just past the last code used here, 0 and 100 below the first. Each returns empty
    // text and sends nothing.
    QVERIFY(util.request(0).isEmpty());
    QVERIFY(util.request(131).isEmpty());
    QVERIFY(util.request(100).isEmpty());
    QCOMPARE(m_service->requestCount(), 0);
}

VOMIX_TEST_MAIN(TestAlbumDlgUtil)
#include "tst_albumdlgutil.moc"
