/*
 * Checks AlbumUtilHolder, which creates one of four request classes from a type number and passes
 * request codes and cache clearing on to it. Parameters such as the album id are set on the object
 * that util() returns, and request() then answers with a string. The chapter request is answered
 * from rows that initTestCase() puts into the local database, the album request by a fake service
 * whose request count shows whether a cached answer was used. A type outside 0 to 3 leaves util()
 * null, and the holder must still accept every call.
 */
#include "albumaddpageutil.h"
#include "albumcatelogwgtutil.h"
#include "albumcoverviewutil.h"
#include "albumdlgutil.h"
#include "albumutilholder.h"
#include "fakemakerservice.h"
#include "testmain.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSqlQuery>

using VomixTest::FakeMakerService;

// The holder through which album screens reach their request object.
class TestAlbumUtilHolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void typeMakesItsClass_data();
    void typeMakesItsClass();
    void unknownTypeAnswersEmpty_data();
    void unknownTypeAnswersEmpty();
    void codeOfAnotherType();
    void parametersStaySet();
    void clearCacheForwards();

private:
    FakeMakerService *m_service = nullptr;
};

void TestAlbumUtilHolder::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "s3ss10n");
    // The address already ends in "?" and a command is appended beginning with "&", which is why
    // the raw target checked in clearCacheForwards() contains "?&cmd=".
    Fendal::VNetwork::getInstance("album")->setServerUrl(m_service->url("/album/index.php?"));
    Fendal::VDataBase::getInstance()->setName("account");
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    // When a check fails in initTestCase(), Qt Test skips the test functions, so none of them runs
    // without this table.
    QVERIFY(q.exec("CREATE TABLE album_catelog (id integer primary key autoincrement, aid int, name varchar(255), "
                   "start_page int, end_page int, priority int)"));
    // The two chapters belong to different albums, 7 and 8, so parametersStaySet() can tell from
    // the answer which id was used.
    QVERIFY(q.exec("INSERT INTO album_catelog(id, aid, name, start_page, end_page) VALUES (1, 7, 'Intro', 1, 4), "
                   "(2, 8, 'Beds', 1, 9)"));
}

void TestAlbumUtilHolder::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestAlbumUtilHolder::typeMakesItsClass_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("covers") << 0;
    QTest::newRow("page tags") << 1;
    QTest::newRow("chapters") << 2;
    QTest::newRow("pages") << 3;
}

void TestAlbumUtilHolder::typeMakesItsClass()
{
    QFETCH(int, type);
    AlbumUtilHolder holder(type);
    QVERIFY(holder.util());
    // The four comparisons together require that exactly one cast succeeds: type 2 must be an
    // AlbumCatelogWgtUtil and none of the other three.
    QCOMPARE(dynamic_cast<Lissar::AlbumCoverViewUtil *>(holder.util()) != nullptr, type == 0);
    QCOMPARE(dynamic_cast<Lissar::AlbumAddPageUtil *>(holder.util()) != nullptr, type == 1);
    QCOMPARE(dynamic_cast<Lissar::AlbumCatelogWgtUtil *>(holder.util()) != nullptr, type == 2);
    QCOMPARE(dynamic_cast<Lissar::AlbumDlgUtil *>(holder.util()) != nullptr, type == 3);
}

void TestAlbumUtilHolder::unknownTypeAnswersEmpty_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("4") << 4;
    QTest::newRow("-1") << -1;
}

void TestAlbumUtilHolder::unknownTypeAnswersEmpty()
{
    QFETCH(int, type);
    // Created with new so that deleting a holder without a request object is part of the test,
    // ahead of the final count.
    auto *holder = new AlbumUtilHolder(type);
    QVERIFY(!holder->util());
    QVERIFY(holder->request(0).isEmpty());
    QVERIFY(holder->request(120).isEmpty());
    // With no request object to forward to, this must simply do nothing.
    holder->clearCache(3, "7");
    delete holder;
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumUtilHolder::codeOfAnotherType()
{
    AlbumUtilHolder holder(0);
    // Qt Test fails the test if this message does not appear. The two spaces are real: one ends
    // the text and qDebug() adds another before the number.
    QTest::ignoreMessage(QtDebugMsg, "request id not exist:  50");
    QVERIFY(holder.request(50).isEmpty());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumUtilHolder::parametersStaySet()
{
    AlbumUtilHolder holder(2);
    holder.util()->setId("7");
    // The answer is the chapter's id, name, first and last page joined by "&". Asking twice shows
    // that a request does not use up the id; it holds until setId() replaces it.
    QCOMPARE(holder.request(104), QString("1&Intro&1&4"));
    QCOMPARE(holder.request(104), QString("1&Intro&1&4"));
    holder.util()->setId("8");
    QCOMPARE(holder.request(104), QString("2&Beds&1&9"));
}

void TestAlbumUtilHolder::clearCacheForwards()
{
    m_service->onCommand("load_album", FakeMakerService::json("{\"album\":[],\"area\":[]}"));
    AlbumUtilHolder holder(3);
    holder.util()->setId("70");
    QCOMPARE(holder.request(120), QString("{\"album\":[],\"area\":[]}"));
    QCOMPARE(holder.request(120), QString("{\"album\":[],\"area\":[]}"));
    // Two equal answers but one request, so the second came from the cache.
    QCOMPARE(m_service->requestCount(), 1);
    holder.clearCache(3, "70");
    holder.request(120);
    // Clearing the entry for album 70 sends the next request out again, taking the count from 1 to
    // 2.
    QCOMPARE(m_service->requestCount(), 2);
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/album/index.php?&cmd=load_album&aid=70"));
}

VOMIX_TEST_MAIN(TestAlbumUtilHolder)
#include "tst_albumutilholder.moc"
