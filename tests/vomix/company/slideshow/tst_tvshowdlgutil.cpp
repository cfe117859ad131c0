/*
 * Tests TVShowDlgUtil against a fake service and a local database. One half follows loadData: a
 * brand goes out as a query value, the reply text comes back through sLoadDataDone, and an answer
 * that a newer load has overtaken must not surface. The other half fills tv_news, tv_news_photo
 * and tv_photo, calls loadLocalData and parses the JSON text carried by the same signal. Service,
 * session setting and schema are set up once and shared, while replies, requests and table rows
 * are cleared before every test and data row.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "tvshowdlgutil.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using VomixTest::FakeMakerService;

// The older slideshow's list load: the server's list as it came, only the
// newest load answered, and the local list built from the three tables.
class TestTVShowDlgUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadSendsTheBrandAndPassesTheText_data();
    void loadSendsTheBrandAndPassesTheText();
    void overtakenLoadPassesNothing();
    void localListHoldsNewsAndSelectedItems();
    void localListWithoutSelectedItemsStillHoldsTheNews();

private:
    static void exec(const QString &statement, const QVariantList &values = {});
    static QVariantMap localList(TVShowDlgUtil &util);

    FakeMakerService *m_service = nullptr;
};

// The service must exist before its address can be given to the "tv" network, and the schema has
// to run before init(), whose deletes need the three tables.
void TestTVShowDlgUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    // The load test expects this value back in the PHPSESSID cookie.
    Fendal::VSetting().setValue("session_id", "sess-tvshow");
    VNetwork::getInstance("tv")->setServerUrl(m_service->url("/api/tv.php?"));
    VDataBase::getInstance()->setName("tvshowdlg");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Empty tables and an empty request record let the tests compare exact row and request counts.
void TestTVShowDlgUtil::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    exec("delete from tv_news");
    exec("delete from tv_news_photo");
    exec("delete from tv_photo");
}

// Values are bound to the question marks by position, so their order must match the column list. A
// failed check marks the running test as failed but returns only from this helper; the caller
// carries on.
void TestTVShowDlgUtil::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY(query.prepare(statement));
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    QVERIFY(query.exec());
}

// An empty map stands for a load that did not signal exactly once or whose text did not parse, so
// callers see either case as missing keys.
QVariantMap TestTVShowDlgUtil::localList(TVShowDlgUtil &util)
{
    QSignalSpy done(&util, &TVShowDlgUtil::sLoadDataDone);
    util.loadLocalData();
    // the receivers have run before the call returns
    if (done.count() != 1)
        return {};
    bool ok = false;
    const QVariant parsed = ::parse(done.first().first().toString(), ok);
    return ok ? parsed.toMap() : QVariantMap();
}

void TestTVShowDlgUtil::loadSendsTheBrandAndPassesTheText_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("plain") << "Oak" << QByteArray("{\"tv_photo\":[{\"id\":\"4\"}]}");
    // a brand with "&" stays one value; a reply that is no JSON goes on as it came
    QTest::newRow("ampersand") << "Oak & Pine" << QByteArray("not json");
    // Characters outside ASCII must survive the encoding in the query.
    QTest::newRow("chinese") << "样品家居" << QByteArray("[]");
}

void TestTVShowDlgUtil::loadSendsTheBrandAndPassesTheText()
{
    QFETCH(QString, brand);
    QFETCH(QByteArray, reply);
    m_service->onCommand("load_data", FakeMakerService::text(reply));
    TVShowDlgUtil util;
    QSignalSpy done(&util, &TVShowDlgUtil::sLoadDataDone);
    util.loadData(brand);
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toString(), QString::fromUtf8(reply));
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/api/tv.php"));
    // For the ampersand row, an unescaped brand would end at the "&" and not come back whole.
    QCOMPARE(request.queryValue("brand"), brand);
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-tvshow"));
}

// A dropped answer gives no signal to wait for, so each half sends one more load after the release
// and checks that its text takes the next place in the spy.
void TestTVShowDlgUtil::overtakenLoadPassesNothing()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_data")
            return false;
        const QString brand = request.queryValue("brand");
        reply = FakeMakerService::text(brand.toUtf8());
        reply.held = brand == "First";
        return true;
    });
    TVShowDlgUtil util;
    QSignalSpy done(&util, &TVShowDlgUtil::sLoadDataDone);
    util.loadData("First");
    // Without this wait "Second" could overtake "First" before the service had received it, and no
    // old answer would be left to release.
    QVERIFY(m_service->waitForHeld(1));
    util.loadData("Second");
    QTRY_COMPARE(done.count(), 1);
    m_service->releaseAll();
    // a later load, answered after the release, marks that the first answer is in
    util.loadData("Third");
    QTRY_COMPARE(done.count(), 2);
    QCOMPARE(done.at(0).first().toString(), QString("Second"));
    // Had "First" been passed on after its release, ahead of "Third", it would sit at this index.
    QCOMPARE(done.at(1).first().toString(), QString("Third"));

    // the local list overtakes a load that is still out
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_data")
            return false;
        reply = FakeMakerService::text("late");
        reply.held = true;
        return true;
    });
    util.loadData("Fourth");
    QVERIFY(m_service->waitForHeld(1));
    util.loadLocalData();
    // The local load signals before it returns, so a plain compare is enough; "Fourth" is still
    // held at this point.
    QCOMPARE(done.count(), 3);
    m_service->releaseAll();
    // The holding handler has to go, or "Fifth" would be held too and the count would stay at 3.
    m_service->clearReplies();
    m_service->onCommand("load_data", FakeMakerService::text("marker"));
    util.loadData("Fifth");
    QTRY_COMPARE(done.count(), 4);
    // Indexes 0 to 2 are "Second", "Third" and the local list; a leaked "Fourth" would show here
    // as "late".
    QCOMPARE(done.at(3).first().toString(), QString("marker"));
}

// Rows go in against the expected order: news 2 before 1 and photo 9 before 7, while the list must
// start with news 1 and photo 7. Photo 8 has is_selected 0, which leaves two of the three photos.
void TestTVShowDlgUtil::localListHoldsNewsAndSelectedItems()
{
    exec("insert into tv_news(id,title,content,create_time,priority,brand) values(?,?,?,?,?,?)",
         { 2, "新品", "它's here", "2024-01-02", 1, "Oak" });
    exec("insert into tv_news(id,title,content,create_time,priority,brand) values(?,?,?,?,?,?)",
         { 1, "Opening", "Doors open", "2024-01-01", 2, "Oak" });
    exec("insert into tv_news_photo(id,nid,priority) values(?,?,?)", { 5, 2, 1 });
    exec("insert into tv_photo(id,name,thumb_url,file_url,is_selected,type,priority,brand)"
         " values(?,?,?,?,?,?,?,?)",
         { 9, "Tour", "t9", "f9.mp4", 1, 3, 1, "Oak" });
    exec("insert into tv_photo(id,name,thumb_url,file_url,is_selected,type,priority,brand)"
         " values(?,?,?,?,?,?,?,?)",
         { 7, "Hall", "t7", "f7.jpg", 1, 0, 2, "Oak" });
    exec("insert into tv_photo(id,name,thumb_url,file_url,is_selected,type,priority,brand)"
         " values(?,?,?,?,?,?,?,?)",
         { 8, "Off", "t8", "f8.jpg", 0, 0, 3, "Oak" });

    TVShowDlgUtil util;
    const QVariantMap list = localList(util);
    const QVariantMap news = list.value("news").toMap();
    const QVariantList rows = news.value("news").toList();
    QCOMPARE(rows.size(), 2);
    // Comparing whole maps also fails on an extra or missing key.
    QCOMPARE(rows.at(0).toMap(), (QVariantMap { { "id", "1" }, { "title", "Opening" }, { "content", "Doors open" },
                                                { "create_time", "2024-01-01" }, { "priority", "2" },
                                                { "brand", "Oak" } }));
    QCOMPARE(rows.at(1).toMap().value("content").toString(), QString("它's here"));
    QCOMPARE(news.value("photos").toList(),
             (QVariantList { QVariantMap { { "id", "5" }, { "nid", "2" }, { "priority", "1" } } }));

    const QVariantList items = list.value("tv_photo").toList();
    QCOMPARE(items.size(), 2);
    const QVariantMap first = items.at(0).toMap();
    QCOMPARE(first.value("id").toString(), QString("7"));
    QCOMPARE(first.value("file_url").toString(), QString("f7.jpg"));
    QCOMPARE(first.value("is_selected").toString(), QString("1"));
    QCOMPARE(first.value("table").toString(), QString("0"));
    QCOMPARE(items.at(1).toMap().value("type").toInt(), 3);
    // the type is a number in the text, the other values texts
    bool ok = false;
    // toInt() would accept the text "0" as well, so the item is written out again: the pattern
    // wants the digit right after the colon and does not match a quoted value.
    QVERIFY(QString::fromUtf8(::serialize(first, ok)).contains(QRegularExpression("\"type\"\\s*:\\s*0\\b")));
    QCOMPARE(m_service->requestCount(), 0);
}

// With one unselected photo and no rows in tv_news_photo, the list must still carry the keys
// "tv_photo" and "photos".
void TestTVShowDlgUtil::localListWithoutSelectedItemsStillHoldsTheNews()
{
    exec("insert into tv_news(id,title,content,create_time,priority,brand) values(?,?,?,?,?,?)",
         { 1, "Opening", "Doors open", "2024-01-01", 2, "Oak" });
    exec("insert into tv_photo(id,name,thumb_url,file_url,is_selected,type,priority,brand)"
         " values(?,?,?,?,?,?,?,?)",
         { 8, "Off", "t8", "f8.jpg", 0, 0, 3, "Oak" });
    TVShowDlgUtil util;
    QSignalSpy done(&util, &TVShowDlgUtil::sLoadDataDone);
    util.loadLocalData();
    QCOMPARE(done.count(), 1);
    const QString text = done.first().first().toString();
    // In the parsed map a missing key and an empty array would both read as an empty list, so the
    // text itself is searched.
    QVERIFY2(text.contains(QRegularExpression("\"tv_photo\"\\s*:\\s*\\[\\s*\\]")), qPrintable(text));
    bool ok = false;
    const QVariantMap list = ::parse(text, ok).toMap();
    QVERIFY(ok);
    QCOMPARE(list.value("news").toMap().value("news").toList().size(), 1);
    QVERIFY(list.value("news").toMap().contains("photos"));
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included below.
VOMIX_TEST_MAIN(TestTVShowDlgUtil)
#include "tst_tvshowdlgutil.moc"
