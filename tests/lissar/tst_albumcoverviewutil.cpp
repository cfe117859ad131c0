/*
 * Runs AlbumCoverViewUtil::request with codes 0 to 9 and checks the returned text, the address
 * sent and the rows of album_cover. Codes 0, 1, 3 and 4 go to the album endpoint and 6 to 9 to
 * album-dolmu, while 2 returns the address of the album endpoint without a request and 5 reads the
 * local table. Code 4 works on two sides: the local name changes only after the server has
 * answered "yes".
 */
#include "albumcoverviewutil.h"
#include "lissarfixture.h"
#include "testmain.h"

using Fendal::VSetting;
using Lissar::AlbumCoverViewUtil;
using VomixTest::FakeMakerService;
using namespace LissarFixture;

// The album cover request object: covers from the server and the local
// table, renaming, and the albums of the online service.
class TestAlbumCoverViewUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void codesOfOtherClasses_data();
    void codesOfOtherClasses();
    void coverListFromServer();
    void commands_data();
    void commands();
    void albumBaseAddress();
    void renameAfterYes();
    void renameRefused_data();
    void renameRefused();
    void renameLocalFailure();
    void offlineListHasTheServerShape();
    void offlineListByName();

private:
    FakeMakerService *m_service = nullptr;
};

void TestAlbumCoverViewUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service);
    createTables();
    VSetting settings;
    settings.setValue("nickname", "Casa & Co");
    settings.setValue("url", "http://casa.example/shop");
    settings.setValue("telephone", "13800000000");
    settings.setValue("id", "88");
}

void TestAlbumCoverViewUtil::init()
{
    clearTables();
    m_service->clearReplies();
    m_service->clearRequests();
    Fendal::VNetwork::setCommandTimeout(5000);
    // The priorities 2, 1, 3 differ from the id order, so a list sorted by id can be told from one
    // sorted by priority, which starts with Bedrooms. Kitchens has a NULL mark to cover that case
    // too.
    exec("INSERT INTO album_cover(id, name, uid, priority, thumb_url, file_url, mark) VALUES "
         "(1, 'Living rooms', 3, 2, 't1', 'f1', ''), (2, 'Bedrooms', 3, 1, 't2', 'f2', 'hot'), "
         "(3, 'Kitchens', 4, 3, 't3', 'f3', NULL)");
}

void TestAlbumCoverViewUtil::codesOfOtherClasses_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("120") << 120;
    QTest::newRow("50") << 50;
    QTest::newRow("10") << 10;
}

void TestAlbumCoverViewUtil::codesOfOtherClasses()
{
    QFETCH(int, code);
    AlbumCoverViewUtil util;
    util.setId("1");
    // QtTest needs the expected message before the call that writes it, and fails the test if the
    // message does not come; the text has to match exactly, with both spaces before the number.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("request id not exist:  %1").arg(code)));
    const QString result = util.request(code);
    QVERIFY(result.isEmpty());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumCoverViewUtil::coverListFromServer()
{
    const QByteArray covers = "[{\"id\":\"1\",\"name\":\"A\",\"uid\":\"3\",\"thumb_url\":\"t\",\"file_url\":\"f\",\"mark\":\"\"}]";
    m_service->onCommand("load_album_cover", FakeMakerService::json(covers));
    AlbumCoverViewUtil util;
    QCOMPARE(util.request(0), QString::fromUtf8(covers));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/album/index.php?&cmd=load_album_cover"));
    QCOMPARE(m_service->lastRequest().cookie(), QByteArray("PHPSESSID=s3ss10n"));
}

void TestAlbumCoverViewUtil::commands_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("add") << 1 << "Spring" << "" << QByteArray("/album/index.php?&cmd=add_album_cover&name=Spring&uname=7");
    QTest::newRow("delete") << 3 << "" << "" << QByteArray("/album/index.php?&cmd=delete_album_cover&id=7");
    // The extra text is empty here, so factroyId=88 can only come from the stored id setting. The
    // & in the shop name has to be encoded, or it would end factory_name, while the url value goes
    // out unencoded.
    QTest::newRow("publish") << 6 << "Spring" << ""
                             << QByteArray("/album-dolmu/index.php?&cmd=add_album_cover_ex&name=Spring&factory_name=Casa%20%26%20Co"
                                           "&url=http://casa.example/shop&aid=7&phone=13800000000&factroyId=88");
    QTest::newRow("online picture") << 7 << "" << "" << QByteArray("/album-dolmu/index.php?&cmd=change_album_cover_pic&aid=7&url=covers/7.jpg");
    QTest::newRow("withdraw") << 8 << "" << "" << QByteArray("/album-dolmu/index.php?&cmd=delete_album_cover_ex&aid=7&factroyId=88");
    // An unencoded # would start the fragment, and the request would lose the rest of the name and
    // factroyId.
    QTest::newRow("online rename") << 9 << "Summer #2" << "88"
                                   << QByteArray("/album-dolmu/index.php?&cmd=rename_album_cover_new&aid=7&resetName=Summer%20%232&factroyId=88");
}

void TestAlbumCoverViewUtil::commands()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, other);
    QFETCH(QByteArray, target);
    m_service->setDefaultReply(FakeMakerService::yes());
    AlbumCoverViewUtil util;
    util.setId("7");
    util.setName(name);
    util.setUrl("covers/7.jpg");
    util.setStrOther(other);
    QCOMPARE(util.request(code), QString("yes"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().rawTarget, target);
    if (!name.isEmpty() && code == 9)
        QCOMPARE(m_service->lastRequest().queryValue("resetName"), name);
    QCOMPARE(scalar("SELECT COUNT(*) FROM album_cover").toInt(), 3);
}

void TestAlbumCoverViewUtil::albumBaseAddress()
{
    AlbumCoverViewUtil util;
    QCOMPARE(util.request(2), m_service->url("/album/index.php?"));
    Fendal::VNetwork::getInstance("album")->setServerUrl(QString());
    QCOMPARE(util.request(2), QString());
    // init does not restore the addresses, so the later tests need this call to reach the fake
    // service again.
    pointEndpoints(m_service);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumCoverViewUtil::renameAfterYes()
{
    m_service->onCommand("rename_album_cover", FakeMakerService::yes());
    AlbumCoverViewUtil util;
    util.setId("2");
    // The apostrophe stays as it is in the address but must not end the text literal in the local
    // update.
    util.setName("Kids' rooms");
    QCOMPARE(util.request(4), QString("yes"));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/album/index.php?&cmd=rename_album_cover&id=2&resetName=Kids'%20rooms"));
    QCOMPARE(scalar("SELECT name FROM album_cover WHERE id = 2").toString(), QString("Kids' rooms"));
    QCOMPARE(scalar("SELECT name FROM album_cover WHERE id = 1").toString(), QString("Living rooms"));
}

void TestAlbumCoverViewUtil::renameRefused_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no") << QByteArray("no");
    QTest::newRow("empty") << QByteArray();
    // Only the exact reply "yes" counts: a line break after it is enough to leave the local name
    // alone.
    QTest::newRow("yes with more") << QByteArray("yes\n");
}

void TestAlbumCoverViewUtil::renameRefused()
{
    QFETCH(QByteArray, reply);
    m_service->onCommand("rename_album_cover", FakeMakerService::text(reply));
    AlbumCoverViewUtil util;
    util.setId("2");
    util.setName("New");
    QCOMPARE(util.request(4), QString::fromUtf8(reply));
    QCOMPARE(scalar("SELECT name FROM album_cover WHERE id = 2").toString(), QString("Bedrooms"));
}

void TestAlbumCoverViewUtil::renameLocalFailure()
{
    m_service->onCommand("rename_album_cover", FakeMakerService::yes());
    // With the table out of the way the local update fails although the server says yes, and the
    // result becomes "no". Renaming it back keeps its rows and lets clearTables work for the next
    // test.
    exec("ALTER TABLE album_cover RENAME TO covers_aside");
    AlbumCoverViewUtil util;
    util.setId("2");
    util.setName("New");
    QCOMPARE(util.request(4), QString("no"));
    exec("ALTER TABLE covers_aside RENAME TO album_cover");
    QCOMPARE(scalar("SELECT name FROM album_cover WHERE id = 2").toString(), QString("Bedrooms"));

    // an id that is no number cannot become part of the statement
    util.setId("2 OR 1=1");
    QCOMPARE(util.request(4), QString("no"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM album_cover WHERE name = 'New'").toInt(), 0);
}

void TestAlbumCoverViewUtil::offlineListHasTheServerShape()
{
    AlbumCoverViewUtil util;
    const QVariantList covers = json(util.request(5)).toList();
    QCOMPARE(covers.size(), 3);
    QStringList names;
    for (const QVariant &cover : covers) {
        names << cover.toMap().value("name").toString();
        // QVariantMap sorts its keys, hence the alphabetical list. Each cover needs all six,
        // including Kitchens with its NULL mark; priority only sets the order and is left out.
        QCOMPARE(cover.toMap().keys(), QStringList({ "file_url", "id", "mark", "name", "thumb_url", "uid" }));
    }
    QCOMPARE(names, QStringList({ "Bedrooms", "Living rooms", "Kitchens" })); // by priority
    QCOMPARE(covers.at(0).toMap().value("mark").toString(), QString("hot"));
    QCOMPARE(covers.at(0).toMap().value("id").toInt(), 2);

    exec("DELETE FROM album_cover");
    const QVariant none = json(util.request(5));
    // json gives an invalid QVariant for text that does not parse, and its toList is empty as
    // well, so the type check is what tells an empty list from a failure.
    QCOMPARE(none.type(), QVariant::List);
    QVERIFY(none.toList().isEmpty());
}

void TestAlbumCoverViewUtil::offlineListByName()
{
    AlbumCoverViewUtil util;
    // The name is matched as a part of the cover name: rooms finds Bedrooms and Living rooms,
    // again by priority.
    util.setName("rooms");
    QVariantList covers = json(util.request(5)).toList();
    QCOMPARE(covers.size(), 2);
    QCOMPARE(covers.at(0).toMap().value("name").toString(), QString("Bedrooms"));
    QCOMPARE(covers.at(1).toMap().value("name").toString(), QString("Living rooms"));

    // The quotes have to be taken as part of the search text; no cover name contains it, so
    // nothing is found.
    util.setName("' OR '1'='1");
    QCOMPARE(json(util.request(5)).toList().size(), 0);
}

VOMIX_TEST_MAIN(TestAlbumCoverViewUtil)
#include "tst_albumcoverviewutil.moc"
