/*
 * Exercises the static lookups of VXProductSceneModel against a local database filled once and a
 * fake service. The material cases read rows seeded in initTestCase() and compare groups, id sets
 * and records. The style cases let the fake service answer, hold or hang a request, then use its
 * request count to tell a cached answer from a fresh fetch. Several cases run lookups on worker
 * threads and order them with held replies and semaphores. Caches, settings and the time-out are
 * shared by the whole process, so init() puts the style cache, time-out and network flag back
 * before each case.
 */
#include "testmain.h"

#include "bomlogic.h"
#include "fakemakerservice.h"
#include "griddataupdate.h"
#include "localschema.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxproductscenemodel.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTimer>
#include <QtConcurrent>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

using IntList = QList<int>;

// Material groups, material records and grid styles as the product scene
// and its render workers look them up.
class TestVXProductSceneModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once before the cases and init() before each of them, once per
    // data row where there is a _data function.
    void initTestCase();
    void init();

    // Qt Test pairs a _data slot with the case of the same name, so the two must be renamed
    // together.
    void groupIsFoundForEveryMember_data();
    void groupIsFoundForEveryMember();
    void listWithoutOuterCommasIsOnlySeenByColourIds();
    void idWithoutGroupIsNotQueriedAgain();
    void idsByColour_data();
    void idsByColour();
    void idsByColourInBidsFallsBackToColourName();
    void recordTakesCornerKeysOnlyWithProperty();
    void lookupsFromManyThreadsAgree();

    void styleIsFetchedOncePerId();
    void twoThreadsFetchOneStyleOnce();
    void otherStyleIsNotHeldUpByAFetch();
    void styleAskedAgainDuringItsOwnFetchIsFetchedOnce();
    void styleWithoutItemsIsNotKept();
    void styleFetchEndsAtTheTimeLimit();
    void waitForAnotherThreadsFetchEndsAtItsBound();
    void styleIsReadLocallyWithoutNetwork();

private:
    // A failing QVERIFY2 in here marks the case as failed but returns from this helper alone; the
    // caller goes on with its next line.
    static void exec(const QString &statement);
    // Builds the service's answer for one style, with the given number of entries in its gridList.
    static QByteArray styleReply(const QString &styleId, int items);

    // Created in initTestCase() with the test object as its parent, and shared by the cases, so
    // its replies and counters must be cleared between them.
    FakeMakerService *m_service = nullptr;
};

void TestVXProductSceneModel::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-scene");
    VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/dolmu/index.php?"));
    // The database is named before it is first asked for here, so that the schema and the rows
    // below go to the test's own data.
    VDataBase::getInstance()->setName("scenelookups");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QVERIFY(GridDataUpdate::createTables());

    // The stored form of the id lists matters. Rows with the same group_name are sets of one
    // group: doors has 7,8 in colour 1 and 9,10 in colour 2. The flat row lacks the outer commas,
    // the zero row starts with an id 0, and the second wood row has no colour id; each of these
    // serves a case of its own.
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',7,8,','doors','1')");
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',9,10,','doors','2')");
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES('30,31','flat','5')");
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',0,50,51,','zero','4')");
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',52,53,','zero','6')");
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',60,61,','wood','1')");
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',62,63,','wood','')");
    // The name is what ties colour 2 to a material called "Oak--Black" when no set carries that
    // colour id.
    exec("INSERT INTO color(id,name) VALUES(2,'Black')");
    // Material 7 gets a bom_property row below and material 8 gets none, which is the difference
    // recordTakesCornerKeysOnlyWithProperty() measures.
    exec("INSERT INTO bom(id,name,file_url,is_replace,unit,style_id,bind_bom_id,price,retail_price,thumb_url)"
         " VALUES(7,'Oak','f7',1,3,'','','12','15','t7')");
    exec("INSERT INTO bom(id,name,file_url) VALUES(8,'Ash','f8')");
    exec("INSERT INTO bom_property(bid,hFirst,vFirst,hSecond,vSecond,hThird,vThird,hFourth,vFourth)"
         " VALUES(7,0,0,1,0,0,1,1,1)");
}

void TestVXProductSceneModel::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Undoes styleIsReadLocallyWithoutNetwork(), which would otherwise keep later cases from
    // reaching the service.
    VSetting().setValue("no_network", false);
    // Some cases shorten the time limit to as little as 200 ms; the long value keeps held replies
    // in the others from running out.
    VNetwork::setCommandTimeout(30000);
    // An empty id drops all kept styles, so a case that counts requests starts from an unfilled
    // style cache.
    VXProductSceneModel::clearCache(QString());
}

void TestVXProductSceneModel::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

QByteArray TestVXProductSceneModel::styleReply(const QString &styleId, int items)
{
    QStringList list;
    // Ids count from 1: two items give entries with the ids 1 and 2, and zero items give
    // "gridList":[], the answer of a style that has no content.
    for (int i = 0; i < items; ++i)
        list << QStringLiteral("{\"id\":%1,\"groupIndex\":0,\"bomId\":7}").arg(i + 1);
    // Both texts go in with one arg() call, so a percent sign and digit inside the first would not
    // be taken for a place marker of the second.
    return QStringLiteral("[{\"styleId\":\"%1\",\"name\":\"bars\",\"price\":\"3\",\"gridList\":[%2]}]")
            .arg(styleId, list.join(','))
            .toUtf8();
}

void TestVXProductSceneModel::groupIsFoundForEveryMember_data()
{
    QTest::addColumn<int>("bomId");
    QTest::addColumn<IntList>("set");
    QTest::newRow("first of ,7,8,") << 7 << IntList{7, 8};
    QTest::newRow("last of ,7,8,") << 8 << IntList{7, 8};
    // Id 10 sits in the second set, yet the group it leads to must still list the set of 7 and 8
    // first.
    QTest::newRow("other set of the group") << 10 << IntList{9, 10};
}

void TestVXProductSceneModel::groupIsFoundForEveryMember()
{
    QFETCH(int, bomId);
    QFETCH(IntList, set);
    const QVariantList sets = VXProductSceneModel::getBomGroup(bomId).value("bom_set").toList();
    // The size is checked before at(0) and at(1), which must not be called with an index outside
    // the list.
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets.at(0).toMap().value("ids").toStringList(), (QStringList{"7", "8"}));
    QCOMPARE(sets.at(1).toMap().value("colors").toStringList(), QStringList{"2"});
    // only the set holding the id, not the whole group
    QCOMPARE(VXProductSceneModel::getBomIds(bomId), set);
}

void TestVXProductSceneModel::listWithoutOuterCommasIsOnlySeenByColourIds()
{
    // The row holds '30,31', so a search for an id with a comma on both sides finds neither the
    // first nor the last member.
    QVERIFY(VXProductSceneModel::getBomGroup(30).isEmpty());
    QVERIFY(VXProductSceneModel::getBomGroup(31).isEmpty());
    QCOMPARE(VXProductSceneModel::bomColorIds("30"), QStringList{"5"});
    QCOMPARE(VXProductSceneModel::bomColorIds("31"), QStringList{"5"});
    QCOMPARE(VXProductSceneModel::bomColorIds("8"), QStringList{"1"});
    // a text that is no plain id matches nothing rather than every id
    QVERIFY(VXProductSceneModel::bomColorIds("%").isEmpty());
    // In an SQL LIKE pattern the underscore stands for any one character, so "3_" used as a
    // pattern would hit both 30 and 31.
    QVERIFY(VXProductSceneModel::bomColorIds("3_").isEmpty());
}

void TestVXProductSceneModel::idWithoutGroupIsNotQueriedAgain()
{
    // This lookup has to come before the insert: it is the one that leaves the "no group" answer
    // behind for id 40.
    QVERIFY(VXProductSceneModel::getBomGroup(40).isEmpty());
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',40,41,','late','1')");
    // remembered as having no group: the new row is not read for 40 ...
    QVERIFY(VXProductSceneModel::getBomGroup(40).isEmpty());
    // ... while an id never asked for finds it
    QCOMPARE(VXProductSceneModel::getBomIds(41), (IntList{40, 41}));
}

void TestVXProductSceneModel::idsByColour_data()
{
    QTest::addColumn<int>("bomId");
    QTest::addColumn<int>("colorId");
    QTest::addColumn<IntList>("ids");
    // Colour 4 belongs to the row ',0,50,51,', and asking for it by number returns the list as
    // stored, with its leading 0.
    QTest::newRow("own set and colour keeps the 0") << 50 << 4 << IntList{0, 50, 51};
    QTest::newRow("colour 0 gives the own set without 0") << 50 << 0 << IntList{50, 51};
    // Colour 6 is on ',52,53,', a set that does not hold 50 but shares its group name, so the
    // search spans the whole group.
    QTest::newRow("other set of the colour") << 50 << 6 << IntList{52, 53};
    QTest::newRow("unknown colour") << 50 << 9 << IntList{};
    // The row of 30 does carry colour 5, but without outer commas the id has no group, and so the
    // answer is empty.
    QTest::newRow("no group") << 30 << 5 << IntList{};
    QTest::newRow("colour 0 in another group") << 8 << 0 << IntList{7, 8};
}

void TestVXProductSceneModel::idsByColour()
{
    QFETCH(int, bomId);
    QFETCH(int, colorId);
    QFETCH(IntList, ids);
    QCOMPARE(VXProductSceneModel::getBomIdsByColor(bomId, colorId), ids);
}

void TestVXProductSceneModel::idsByColourInBidsFallsBackToColourName()
{
    // The map is keyed by the material id as text, and the part of the name after the two dashes
    // is the colour's name.
    QVariantMap catalogue;
    catalogue.insert("60", QVariantMap{{"name", "Oak--White"}});
    catalogue.insert("62", QVariantMap{{"name", "Oak--Black"}});
    BomLogic::setBomMap(catalogue);
    // colour 2 is in no set of the group: found by the material named after it
    QCOMPARE(VXProductSceneModel::getBomIdsByColorInBids(60, 2, {60, 62}), (IntList{62, 63}));
    // colour 1 is the first set's own
    QCOMPARE(VXProductSceneModel::getBomIdsByColorInBids(62, 1, {60, 62}), (IntList{60, 61}));
    // no set touches the product's materials and no colour matches
    QVERIFY(VXProductSceneModel::getBomIdsByColorInBids(60, 7, {99}).isEmpty());
    // The map was set through a static call and outlives this case, so it is emptied again for the
    // cases that follow.
    BomLogic::setBomMap(QVariantMap());
}

void TestVXProductSceneModel::recordTakesCornerKeysOnlyWithProperty()
{
    const QVariantMap oak = VXProductSceneModel::getBomInfo(7);
    // A record has 10 keys of its own, and a property row adds an h and a v flag for four corners:
    // 10 + 8 = 18. Ash, without such a row, stays at 10.
    QCOMPARE(oak.size(), 18);
    QCOMPARE(oak.value("name").toString(), QString("Oak"));
    QCOMPARE(oak.value("is_replace").toInt(), 1);
    // The property row gives the second corner the values 1 and 0, so checking both flags would
    // show up swapped columns.
    QVERIFY(oak.value("hSecond").toBool());
    QVERIFY(!oak.value("vSecond").toBool());
    const QVariantMap ash = VXProductSceneModel::getBomInfo(8);
    QCOMPARE(ash.size(), 10);
    QVERIFY(!ash.contains("hFirst"));
    // Both an unknown id and the id 0 give an empty map instead of a record with blank fields.
    QVERIFY(VXProductSceneModel::getBomInfo(999).isEmpty());
    QVERIFY(VXProductSceneModel::getBomInfo(0).isEmpty());
}

void TestVXProductSceneModel::lookupsFromManyThreadsAgree()
{
    // Ids no earlier case has looked up, so every cache starts empty.
    exec("INSERT INTO bom_relationship(bids,group_name,color_id_ex) VALUES(',170,171,','threads','1')");
    exec("INSERT INTO bom(id,name,file_url) VALUES(170,'Elm','f170')");
    exec("INSERT INTO bom(id,name,file_url) VALUES(171,'Yew','f171')");

    // Eight threads are all standing at the gate before any of them looks
    // up: the lookups then run at once, each thread through its own
    // connection, against the empty caches. What it catches: a connection
    // or cache shared without care fails or answers wrongly here; it cannot
    // force one particular interleaving.
    const int threads = 8;
    QThreadPool pool;
    // Each run blocks at the gate, so the pool needs one thread per run; with fewer, the last runs
    // would never start and the wait for all arrivals would time out.
    pool.setMaxThreadCount(threads);
    QSemaphore arrived;
    QSemaphore gate;
    QList<QFuture<QString>> runs;
    for (int i = 0; i < threads; ++i) {
        runs << QtConcurrent::run(&pool, [i, &arrived, &gate] {
            // Reporting the arrival before blocking lets the main thread know when to open the
            // gate.
            arrived.release();
            gate.acquire();
            // Even runs ask for 170 and odd ones for 171, so four threads compete for each record
            // while both ids lead to the same group.
            const int id = (i % 2) ? 171 : 170;
            const QVariantMap record = VXProductSceneModel::getBomInfo(id);
            const QList<int> ids = VXProductSceneModel::getBomIds(id);
            // Packs the record's name, the number of ids and the first id into one text: run 1
            // reads Yew, 2 ids and 170, which gives "Yew2170".
            return record.value("name").toString() + QString::number(ids.size()) + QString::number(ids.value(0));
        });
    }
    QVERIFY(arrived.tryAcquire(threads, 10000));
    // Hands out all eight permits in one call, so no thread gets a head start from a loop.
    gate.release(threads);
    for (int i = 0; i < runs.size(); ++i) {
        runs[i].waitForFinished();
        QCOMPARE(runs[i].result(), QString(i % 2 ? "Yew2170" : "Elm2170"));
    }
}

void TestVXProductSceneModel::otherStyleIsNotHeldUpByAFetch()
{
    // s4 is held at the service while s5 is answered at once.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "selectGridStylesDetail")
            return false;
        // The wanted style id is part of the posted data, which lets one handler tell the two
        // fetches apart.
        const bool slow = request.formValue("data").contains("s4");
        reply = FakeMakerService::json(styleReply(slow ? "s4" : "s5", 1));
        reply.held = slow;
        return true;
    });
    QFuture<QVariantMap> slow = QtConcurrent::run([] { return VXProductSceneModel::getGridStyle("s4"); });
    // Without this wait the s5 lookup could run before the s4 fetch had begun, and the case would
    // prove nothing.
    QVERIFY(m_service->waitForHeld(1));

    const QVariantMap other = VXProductSceneModel::getGridStyle("s5");
    QCOMPARE(other.value("styleId").toString(), QString("s5"));
    // the first fetch is still waiting for its answer
    QCOMPARE(m_service->heldCount(), 1);
    QVERIFY(slow.isRunning());

    // The held answer must go out before waitForFinished(), since the worker cannot end without
    // it.
    QVERIFY(m_service->releaseAt(0));
    slow.waitForFinished();
    QCOMPARE(slow.result().value("styleId").toString(), QString("s4"));
    // One request for each of the two styles: neither lookup caused a second one.
    QCOMPARE(m_service->requestCount(), 2);
}

void TestVXProductSceneModel::styleIsFetchedOncePerId()
{
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::json(styleReply("s1", 2)));
    const QVariantMap style = VXProductSceneModel::getGridStyle("s1");
    QCOMPARE(style.value("gridList").toList().size(), 2);
    QCOMPARE(VXProductSceneModel::getGridStyle("s1"), style);
    QCOMPARE(m_service->requestCount(), 1);
    bool ok = false;
    // The posted data is a JSON list of ids, even when one style is wanted.
    QCOMPARE(parse(m_service->lastRequest().formValue("data"), ok).toStringList(), QStringList{"s1"});
    QVERIFY(ok);

    // Clearing a different id must leave s1 in place, so the count stays at 1; clearing s1 itself
    // brings it to 2, and clearing everything to 3.
    VXProductSceneModel::clearCache("other");
    VXProductSceneModel::getGridStyle("s1");
    QCOMPARE(m_service->requestCount(), 1);
    VXProductSceneModel::clearCache("s1");
    QCOMPARE(VXProductSceneModel::getGridStyle("s1"), style);
    QCOMPARE(m_service->requestCount(), 2);
    VXProductSceneModel::clearCache(QString());
    VXProductSceneModel::getGridStyle("s1");
    QCOMPARE(m_service->requestCount(), 3);
}

void TestVXProductSceneModel::twoThreadsFetchOneStyleOnce()
{
    FakeMakerService::Reply reply = FakeMakerService::json(styleReply("s2", 1));
    // Holding the reply keeps the first fetch open while the second lookup is started.
    reply.held = true;
    m_service->onCommand("selectGridStylesDetail", reply);
    QFuture<QVariantMap> first = QtConcurrent::run([] { return VXProductSceneModel::getGridStyle("s2"); });
    // The first request must have reached the service before the second thread starts, so it is
    // known which of them does the fetching.
    QVERIFY(m_service->waitForHeld(1));
    QFuture<QVariantMap> second = QtConcurrent::run([] { return VXProductSceneModel::getGridStyle("s2"); });
    // The second thread may be waiting for the fetch by now or may start after it has ended and
    // read the cache; both ways must end with the same style and a single request.
    QVERIFY(m_service->releaseAt(0));
    first.waitForFinished();
    second.waitForFinished();
    QCOMPARE(first.result().value("gridList").toList().size(), 1);
    QCOMPARE(second.result(), first.result());
    QCOMPARE(m_service->requestCount(), 1);
}

void TestVXProductSceneModel::styleAskedAgainDuringItsOwnFetchIsFetchedOnce()
{
    // The fetch waits in a local event loop; a lookup of the same style from
    // that loop (a render started there) must neither wait for itself nor
    // fetch the style a second time. A second fetch would end only at the
    // time limit, kept short here.
    VNetwork::setCommandTimeout(3000);
    FakeMakerService::Reply reply = FakeMakerService::json(styleReply("s7", 1));
    reply.held = true;
    m_service->onCommand("selectGridStylesDetail", reply);
    bool asked = false;
    // Filled beforehand so that finding it empty later shows that the nested lookup returned an
    // empty map, not merely that nothing was assigned.
    QVariantMap nested{{"unset", true}};
    QTimer poll;
    poll.setInterval(5);
    // The timer belongs to this thread, which is busy inside getGridStyle(), so it can fire solely
    // from the event loop that the fetch runs.
    connect(&poll, &QTimer::timeout, this, [&] {
        // Ticks before the request is held are passed over, since the fetch has not got far enough
        // to be asked again.
        if (asked || m_service->heldCount() != 1)
            return;
        // Set before the nested lookup, so that a tick during that lookup cannot start another
        // one.
        asked = true;
        nested = VXProductSceneModel::getGridStyle("s7");
        // Released after the nested lookup has returned; until then the outer fetch has no answer,
        // which makes the overlap certain.
        m_service->releaseAll();
    });
    poll.start();
    const QVariantMap style = VXProductSceneModel::getGridStyle("s7");
    poll.stop();
    // Makes sure the timer really asked during the fetch; the later counts would also hold if it
    // had not.
    QVERIFY(asked);
    QVERIFY(nested.isEmpty());
    QCOMPARE(style.value("styleId").toString(), QString("s7"));
    QCOMPARE(m_service->requestCount(), 1);
    // kept: asked again, it is not fetched
    QCOMPARE(VXProductSceneModel::getGridStyle("s7"), style);
    QCOMPARE(m_service->requestCount(), 1);
}

void TestVXProductSceneModel::styleWithoutItemsIsNotKept()
{
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::json(styleReply("s3", 0)));
    QVERIFY(VXProductSceneModel::getGridStyle("s3").isEmpty());
    QVERIFY(VXProductSceneModel::getGridStyle("s3").isEmpty());
    // An answer without items gives an empty result and is not cached, so two lookups make two
    // requests.
    QCOMPARE(m_service->requestCount(), 2);
    m_service->onCommand("selectGridStylesDetail", FakeMakerService::text("not json"));
    QVERIFY(VXProductSceneModel::getGridStyle("s3").isEmpty());
    // a render asks again for a style that could not be had
    const int asked = m_service->requestCount();
    VXProductSceneModel::renderGridStyle("1", QSize(10, 10), "0", 0, "0", "s3");
    QCOMPARE(m_service->requestCount(), asked + 1);
}

void TestVXProductSceneModel::styleFetchEndsAtTheTimeLimit()
{
    FakeMakerService::Reply reply = FakeMakerService::json(styleReply("s4", 1));
    // The request is accepted but gets no answer, which leaves the time limit as the way out of
    // the fetch.
    reply.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("selectGridStylesDetail", reply);
    VNetwork::setCommandTimeout(300);
    QFuture<QVariantMap> run = QtConcurrent::run([] { return VXProductSceneModel::getGridStyle("s4"); });
    // Polls with a deadline of its own, five seconds by default, so a fetch that ignores the 300
    // ms limit fails the case and does not block it.
    QTRY_VERIFY(run.isFinished());
    QVERIFY(run.result().isEmpty());
    QCOMPARE(m_service->requestCount(), 1);
}

// The GUI thread asks for a style that a render worker is fetching, and
// that fetch outlasts the command time-out (it began under a longer one):
// the GUI thread gets nothing after the time-out and a margin instead of
// waiting on, and the worker's answer still fills the cache, once.
void TestVXProductSceneModel::waitForAnotherThreadsFetchEndsAtItsBound()
{
    FakeMakerService::Reply reply = FakeMakerService::json(styleReply("s9", 1));
    reply.held = true;
    m_service->onCommand("selectGridStylesDetail", reply);
    QSemaphore inFetch;
    QFuture<QVariantMap> worker = QtConcurrent::run([this, &inFetch] {
        // runs on the worker once its fetch waits for the held answer
        QObject context;
        // Registered before the lookup because getGridStyle() does not return until the held
        // answer is let go.
        m_service->whenHeld("selectGridStylesDetail", &context, [&inFetch] { inFetch.release(); });
        return VXProductSceneModel::getGridStyle("s9");
    });
    QVERIFY(inFetch.tryAcquire(1, 10000));
    // Shortened after the worker's fetch has begun under the 30000 ms set by init(), so the new
    // limit bounds this thread's wait while the worker's fetch goes on.
    VNetwork::setCommandTimeout(200);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(VXProductSceneModel::getGridStyle("s9").isEmpty());
    const qint64 waited = clock.elapsed();
    // The wait is the 200 ms limit plus a margin, and the margin makes up most of it: at least
    // 2000 ms must pass. The upper bound of 10000 ms lies well below the worker's 30000 ms, so
    // waiting for the worker to end would fail here.
    QVERIFY2(waited >= 2000 && waited < 10000, qPrintable(QString::number(waited)));
    QVERIFY(worker.isRunning());
    // Giving up must not lead this thread to send a request of its own.
    QCOMPARE(m_service->requestCount(), 1);

    QVERIFY(m_service->releaseAt(0));
    worker.waitForFinished();
    QCOMPARE(worker.result().value("styleId").toString(), QString("s9"));
    // Answered from what the worker stored, as the unchanged request count below confirms.
    QCOMPARE(VXProductSceneModel::getGridStyle("s9"), worker.result());
    QCOMPARE(m_service->requestCount(), 1);
}

void TestVXProductSceneModel::styleIsReadLocallyWithoutNetwork()
{
    // With this flag set the style comes from the grid_style table, and the service must see no
    // request.
    VSetting().setValue("no_network", true);
    const char *insert = "INSERT INTO grid_style(groupIndex,styleId,typeEx,gridWidth,select_area,name,priority,"
                         "bomId,horizontal,vertical,lineEnd1,lineEnd2,setsIndex,rotate,catelog,price,"
                         "file_url,thumb_url,discard) VALUES(%1,'loc',5,2.5,'0,0;1,1;t','frame',%2,7,0,0,0,0,"
                         "%3,0,1,9.5,'u','th',0)";
    // The three values are groupIndex, priority and setsIndex. The row inserted first gets
    // priority 3 and the second gets 1, so sorting by priority has to reverse the order of
    // insertion.
    exec(QString(insert).arg(0).arg(3).arg(1));
    exec(QString(insert).arg(1).arg(1).arg(2));
    const QVariantMap style = VXProductSceneModel::getGridStyle("loc");
    QCOMPARE(style.value("name").toString(), QString("frame"));
    const QVariantList items = style.value("gridList").toList();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).toMap().size(), 20);
    QCOMPARE(items.at(0).toMap().value("setsIndex").toInt(), 2); // priority 1 first
    QCOMPARE(items.at(1).toMap().value("priority").toInt(), 3);
    QVERIFY(VXProductSceneModel::getGridStyle("missing").isEmpty());
    // Holds for the missing style too: not finding it locally does not lead to a request.
    QCOMPARE(m_service->requestCount(), 0);
}

// The moc output is included below because a class with Q_OBJECT is declared in this source
// itself.
VOMIX_TEST_MAIN(TestVXProductSceneModel)
#include "tst_vxproductscenemodel.moc"
