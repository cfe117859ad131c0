/*
 * Drives AlbumAddPageUtil::request with codes 50 to 59 and compares both the returned text and the
 * exact address the fake service received. The setters fill in the id, name, priority and extra
 * text, and the code decides which of them go into the request. Codes 50 to 52 and 54 to 58 hand
 * back the reply as it came, 53 turns a JSON product list into compact text, and 59 builds nearly
 * the same text from the local tables without any request.
 */
#include "albumaddpageutil.h"
#include "lissarfixture.h"
#include "testmain.h"

using Fendal::VSetting;
using Lissar::AlbumAddPageUtil;
using VomixTest::FakeMakerService;
using namespace LissarFixture;

// The page-tag request object: tags and tag types, and a product's display
// data from the server and from the local tables.
class TestAlbumAddPageUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tagCommands_data();
    void tagCommands();
    void productFromServer_data();
    void productFromServer();
    void productOffline_data();
    void productOffline();
    void otherCodes();

private:
    FakeMakerService *m_service = nullptr;
};

void TestAlbumAddPageUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service);
    createTables();
}

// QtTest runs this before each test function and again before each data row, so replies, request
// counts and table rows start empty; client_id goes too because productOffline stores it in the
// settings.
void TestAlbumAddPageUtil::init()
{
    clearTables();
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting().remove("client_id");
}

// The targets read "?&cmd=" because the endpoint address already ends in "?" and the command is
// appended with a leading "&".
void TestAlbumAddPageUtil::tagCommands_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("page tags") << 50 << "" << QByteArray("/album/index.php?&cmd=load_album_tag&id=6");
    QTest::newRow("tag types") << 51 << "" << QByteArray("/album/index.php?&cmd=getalbum_tag_type");
    QTest::newRow("tags") << 52 << "" << QByteArray("/album/index.php?&cmd=getalbum_tag");
    QTest::newRow("add type") << 54 << "" << QByteArray("/album/index.php?&cmd=add_album_tag_type&name=Style%20%26%20mood&priority=2");
    QTest::newRow("add tag") << 55 << "" << QByteArray("/album/index.php?&cmd=add_album_tag&aid=6&name=Style%20%26%20mood&priority=2");
    QTest::newRow("delete type") << 56 << "" << QByteArray("/album/index.php?&cmd=del_album_tag_type&id=6");
    QTest::newRow("delete tag") << 57 << "" << QByteArray("/album/index.php?&cmd=del_album_tag&id=6");
    QTest::newRow("page tags set") << 58 << "1,2,3" << QByteArray("/album/index.php?&cmd=update_album_tag&id=6&tagids=1,2,3");
    // An empty tag set is still sent, as tagids with nothing after it.
    QTest::newRow("page tags none") << 58 << "" << QByteArray("/album/index.php?&cmd=update_album_tag&id=6&tagids=");
}

void TestAlbumAddPageUtil::tagCommands()
{
    QFETCH(int, code);
    QFETCH(QString, other);
    QFETCH(QByteArray, target);
    m_service->setDefaultReply(FakeMakerService::text("15"));
    AlbumAddPageUtil util;
    util.setId("6");
    util.setName("Style & mood");
    util.setPriority("2");
    util.setStrOther(other);
    QCOMPARE(util.request(code), QString("15"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().rawTarget, target);
    // The raw target proves the encoding, this the way back: an unencoded & would end the name
    // after "Style ".
    if (code == 54)
        QCOMPARE(m_service->lastRequest().queryValue("name"), QString("Style & mood"));
}

void TestAlbumAddPageUtil::productFromServer_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    // Only the first product of the list is used: Brio does not appear in the text.
    QTest::newRow("two products") << QByteArray("[{\"name\":\"Arco\",\"price\":\"100\",\"note\":\"n\",\"unit\":\"1\","
                                                "\"thumb_url\":\"t\",\"file_url\":\"f\",\"default_cid\":\"9\"},{\"name\":\"Brio\"}]")
                                  << "name&Arco#price&100#note&n#unit&1#thumb_url&t#file_url&f#default_cid&9";
    // A key the server leaves out keeps its place with an empty value, so the field order stays
    // fixed.
    QTest::newRow("missing keys") << QByteArray("[{\"name\":\"Arco\"}]")
                                  << "name&Arco#price&#note&#unit&#thumb_url&#file_url&#default_cid&";
    QTest::newRow("empty list") << QByteArray("[]") << "";
    QTest::newRow("not JSON") << QByteArray("no") << "";
}

void TestAlbumAddPageUtil::productFromServer()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    m_service->onCommand("reload_photo", FakeMakerService::json(reply));
    AlbumAddPageUtil util;
    util.setId("12");
    QCOMPARE(util.request(53), text);
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/defalut/index.php?&cmd=reload_photo&ids=12"));
}

// The expected price is price times coefficient, rounded to two decimals with halves going away
// from zero and written without trailing zeros: 100.05 x 1.5 = 150.075 gives 150.08, and -12.35 x
// 1.5 = -18.525 gives -18.53.
void TestAlbumAddPageUtil::productOffline_data()
{
    QTest::addColumn<QString>("price");       // an SQL value; empty: no product row
    QTest::addColumn<QString>("coefficient"); // empty: no coefficient row
    QTest::addColumn<QString>("expected");
    QTest::newRow("coefficient") << "100" << "0.9" << "90";
    // The amount has to be written out in full; Qt's default conversion of a double would give
    // 1.5e+06.
    QTest::newRow("large") << "1500" << "1000" << "1500000";
    QTest::newRow("no coefficient") << "120" << "" << "120";
    QTest::newRow("no product") << "" << "" << "0";
    QTest::newRow("a cent") << "0.01" << "1" << "0.01";
    QTest::newRow("half a cent rounds up") << "0.01" << "0.5" << "0.01";
    QTest::newRow("99.95") << "99.95" << "1" << "99.95";
    QTest::newRow("100.05 x 1.5") << "100.05" << "1.5" << "150.08";
    QTest::newRow("123456.78") << "123456.78" << "1" << "123456.78";
    QTest::newRow("2345678.50") << "2345678.50" << "" << "2345678.5";
    QTest::newRow("10000000.01") << "10000000.01" << "1" << "10000000.01";
    QTest::newRow("negative") << "-12.35" << "1.5" << "-18.53";
    // no amount: no price, never 0
    QTest::newRow("empty price") << "''" << "1.5" << "";
    QTest::newRow("price no number") << "'abc'" << "" << "";
    QTest::newRow("price with a separator and unit") << "'1,200元'" << "2" << "";
    QTest::newRow("coefficient no number") << "100" << "abc" << "";
}

void TestAlbumAddPageUtil::productOffline()
{
    QFETCH(QString, price);
    QFETCH(QString, coefficient);
    QFETCH(QString, expected);
    if (!price.isEmpty())
        exec("INSERT INTO product(id, cid, name, price, note, unit, thumb_url, file_url) VALUES "
             "(12, 1, 'Arco', " + price + ", 'soft', 1, 't12', 'f12')");
    VSetting().setValue("client_id", "5");
    // A coefficient row of another client: if it were picked, a price of 100 would come out as
    // 300.
    exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES (6, '3')");
    if (!coefficient.isEmpty())
        exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES (5, '" + coefficient + "')");
    AlbumAddPageUtil util;
    util.setId("12");
    const QString text = util.request(59);
    if (price.isEmpty())
        QCOMPARE(text, QString("name&#price&0#note&#unit&#thumb_url&#file_url&"));
    else
        QCOMPARE(text, QString("name&Arco#price&%1#note&soft#unit&1#thumb_url&t12#file_url&f12").arg(expected));
    // No request may go out: code 59 has to answer from the local tables alone.
    QCOMPARE(m_service->requestCount(), 0);
}

// 49 and 60 lie just outside the range 50 to 59 that the other tests use, so a range check off by
// one would show here.
void TestAlbumAddPageUtil::otherCodes()
{
    AlbumAddPageUtil util;
    QVERIFY(util.request(49).isEmpty());
    QVERIFY(util.request(60).isEmpty());
    QVERIFY(util.request(0).isEmpty());
    QCOMPARE(m_service->requestCount(), 0);
}

VOMIX_TEST_MAIN(TestAlbumAddPageUtil)
#include "tst_albumaddpageutil.moc"
