/*
 * Exercises BomLogic, which keeps the material catalogue in static maps: records by id, names by
 * id, and id lists by colour and by group. A small SQLite catalogue is built once, then the maps
 * are filled from those tables, from reply text or by the setters, and read back through static
 * getters. The maps outlive each test, so the order of the slots matters: the field and list
 * checks read what the offline reload before them left behind. The isOffLine setting chooses
 * between the local tables and the fake service for grid materials.
 */
#include "bomlogic.h"
#include "bomlogicutil.h"
#include "noticedialog.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "testmain.h"
#include "threadrunner.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <QSqlQuery>

using VomixTest::FakeMakerService;

// The material catalogue: filled from the local tables (offline, and online
// from a loader thread whose loop has already quit), from a server reply,
// guarded while another thread fills it, and the grid-material lookups.
class TestBomLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this after each test function, so every test starts online with no canned
    // replies and a request count of zero. The catalogue maps are not reset here.
    void cleanup();

    void offlineReloadFillsMapsAtOnce();
    void recordFieldsFromTheTables();
    void colourAndGroupLists();
    void onlineReloadOnQuitThreadCompletes();
    void catalogueFromServerText();
    void parseErrorKeepsMapsAndWarns();
    void removeBomDropsRecordAndName();
    void catalogueById();
    void gridMaterialOnline();
    void gridMaterialOffline();

private:
    static void exec(const QString &sql);
    // Shared with the code under test: writing isOffLine here is how a test steers BomLogic, which
    // takes no such argument.
    Fendal::VSetting m_settings;
    // A member rather than a local, because initTestCase hands its URL to VNetwork once and later
    // tests still send requests to it.
    FakeMakerService m_service;
};

// A failing QVERIFY2 returns from this helper only. The failure is recorded with the SQL text, but
// the calling function carries on with its next statement.
void TestBomLogic::exec(const QString &sql)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

void TestBomLogic::initTestCase()
{
    // the parse error comes through the widgets' notice dialog
    NoticeDialog::install();
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000003"));
    // The inserts below give no column names, so their values depend on the column order here. For
    // oak the last values 6, 7, 0 are left_value, right_value and cid, which is why right_value is
    // later expected to be 7.
    exec("CREATE TABLE bom(id integer primary key, name text, thumb_url text, file_url text, is_under int, "
         "is_replace int, hdensity_value int, vdensity_value int, up_value int, down_value int, "
         "left_value int, right_value int, cid int)");
    exec("CREATE TABLE bom_property(bid integer, hFirst int, vFirst int, hSecond int, vSecond int, "
         "hThird int, vThird int, hFourth int, vFourth int)");
    exec("CREATE TABLE bom_relationship(id integer primary key, bids text, color_id int, color_id_ex text, "
         "group_name text)");
    exec("CREATE TABLE color(id integer primary key, name text)");
    exec("CREATE TABLE grid_bom(id integer primary key, name text, thumb_url text, file_url text, "
         "catelog int, discard int)");
    exec("INSERT INTO bom VALUES(1, 'oak', 't1', 'f1', 1, 0, 2, 3, 4, 5, 6, 7, 0)");
    exec("INSERT INTO bom VALUES(2, 'pine', 't2', 'f2', 0, 1, 0, 0, 0, 0, 0, 0, 0)");
    // Covers two edge cases: the doubled quote is SQL's escape for the name ash's, and the NULL
    // is_under has to read back as 0. With no property or usable relationship row, the record must
    // still be made.
    exec("INSERT INTO bom VALUES(3, 'ash''s', 't3', 'f3', NULL, 0, 0, 0, 0, 0, 0, 0, 0)");
    exec("INSERT INTO bom_property VALUES(1, 1, 0, 1, 0, 0, 1, 0, 1)");
    exec("INSERT INTO color VALUES(3, 'red')");
    exec("INSERT INTO color VALUES(4, 'blue')");
    exec("INSERT INTO bom_relationship VALUES(1, ',1,2,', 3, ',3,5,', 'doors')");
    // a later row naming material 2 wins; "2," without a leading comma names nothing
    exec("INSERT INTO bom_relationship VALUES(2, ',2,', 4, '4', 'panels')");
    exec("INSERT INTO bom_relationship VALUES(3, '3,', 4, '9', 'none')");
    m_settings.setValue(QStringLiteral("session_id"), QStringLiteral("s1"));
    // The path ends in a question mark so that the command and its parameters follow as the query.
    // The online test then sees the bare path /app.
    Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))->setServerUrl(m_service.url(QStringLiteral("/app?")));
}

void TestBomLogic::cleanup()
{
    m_settings.setValue(QStringLiteral("isOffLine"), false);
    m_service.clearReplies();
    m_service.clearRequests();
}

void TestBomLogic::offlineReloadFillsMapsAtOnce()
{
    m_settings.setValue(QStringLiteral("isOffLine"), true);
    // A name with no row in the tables. It has to be gone afterwards, which shows that the reload
    // replaces the names instead of merging into them.
    BomLogic::setBomNames({{QStringLiteral("99"), QStringLiteral("stale")}});
    BomLogic::instance()->reloadBom();
    // Compared straight after the call with no waiting, so the offline path must finish before
    // reloadBom returns.
    QCOMPARE(BomLogic::bomNames(),
             (QMap<QString, QString>{{"1", "oak"}, {"2", "pine"}, {"3", "ash's"}}));
    QCOMPARE(BomLogic::bomMap().size(), 3);
    QVERIFY(BomLogic::containsBom("3"));
    QVERIFY(!BomLogic::containsBom("99"));
}

// Reads the records left by the offline reload and does not load anything itself, so it fails when
// run alone or moved ahead of that test.
void TestBomLogic::recordFieldsFromTheTables()
{
    const QVariantMap oak = BomLogic::bomMap().value("1").toMap();
    QCOMPARE(oak.value("thumb_url").toString(), QStringLiteral("t1"));
    QCOMPARE(oak.value("file_url").toString(), QStringLiteral("f1"));
    QCOMPARE(oak.value("is_under").toInt(), 1);
    QCOMPARE(oak.value("right_value").toInt(), 7);
    QCOMPARE(oak.value("hFirst").toInt(), 1);
    QCOMPARE(oak.value("vFourth").toInt(), 1);
    QCOMPARE(oak.value("bids").toString(), QStringLiteral(",1,2,"));
    QCOMPARE(oak.value("color_name").toString(), QStringLiteral("red"));

    // Pine is named in both relationship rows 1 and 2. Group, colour id and colour name must all
    // come from row 2, giving panels, 4 and blue, not a mix with doors and red.
    const QVariantMap pine = BomLogic::bomMap().value("2").toMap();
    QCOMPARE(pine.value("hFirst").toInt(), 0); // no property row
    QCOMPARE(pine.value("group_name").toString(), QStringLiteral("panels"));
    QCOMPARE(pine.value("color_id").toString(), QStringLiteral("4"));
    QCOMPARE(pine.value("color_name").toString(), QStringLiteral("blue"));

    const QVariantMap ash = BomLogic::bomMap().value("3").toMap();
    QCOMPARE(ash.value("is_under").toInt(), 0);
    QCOMPARE(ash.value("bids").toString(), QString());
    QCOMPARE(ash.value("group_name").toString(), QString());
}

void TestBomLogic::colourAndGroupLists()
{
    const QVariantMap byColour = BomLogic::bomIdsByColour();
    QCOMPARE(byColour.value("3").toStringList(), QStringList{"1"});
    QCOMPARE(byColour.value("5").toStringList(), QStringList{"1"});
    // The colour list is split with its empty parts kept: ',3,5,' gives an empty part, 3, 5 and
    // another empty part. Material 1 is therefore listed twice under the empty key.
    QCOMPARE(byColour.value("").toStringList(), (QStringList{"1", "1"}));
    QCOMPARE(byColour.value("4").toStringList(), QStringList{"2"});
    // Colour 9 appears only in the row whose bids are '3,', which names no material, so no key is
    // made for it. The group none is missing from the group list for the same reason.
    QVERIFY(!byColour.contains("9"));
    const QVariantMap byGroup = BomLogic::bomIdsByGroup();
    QCOMPARE(byGroup.keys(), (QStringList{"doors", "panels"}));
    QCOMPARE(byGroup.value("doors").toStringList(), QStringList{"1"});
}

void TestBomLogic::onlineReloadOnQuitThreadCompletes()
{
    m_settings.setValue(QStringLiteral("isOffLine"), false);
    // Emptied first so that the three names seen later can only come from this reload, not from an
    // earlier test.
    BomLogic::setBomMap(QVariantMap());
    BomLogic::setBomNames({});
    // the library loader's thread runs no event loop after the call
    VomixTest::runOnThread([] { BomLogic::instance()->reloadBom(); });
    // The result may arrive after the thread has ended, so this keeps the main event loop turning
    // until the names are there or the wait times out. A plain compare could run too early.
    QTRY_COMPARE(BomLogic::bomNames().size(), 3);
    QCOMPARE(BomLogic::bomIdsByGroup().value("doors").toStringList(), QStringList{"1"});
}

void TestBomLogic::catalogueFromServerText()
{
    BomLogic::setBomMap(QVariantMap());
    BomLogic::setBomNames({});
    BomLogic::setBomIdsByColour(QVariantMap());
    BomLogic::setBomIdsByGroup(QVariantMap());
    // the request object hands the catalogue's text on
    auto *util = BomLogic::instance()->findChild<BomLogicUtil *>();
    // Stops here if the child object is not found, since the emit below would otherwise go through
    // a null pointer.
    QVERIFY(util);
    // Emitting the signal by hand stands in for a finished download. Id 7 comes twice on purpose:
    // the later name replaces the first, while the group list gains an entry for each record. Only
    // the first record carries colour 8, so that list has one entry.
    emit util->sLoadCatalogDone(QStringLiteral(
            R"([{"id":"7","name":"walnut","group_name":"g","color_id":"8"},
                {"id":"7","name":"walnut2","group_name":"g","color_id":""}])"));
    QVERIFY(BomLogic::containsBom("7"));
    QCOMPARE(BomLogic::bomNames().value("7"), QStringLiteral("walnut2"));
    QCOMPARE(BomLogic::bomIdsByGroup().value("g").toStringList(), (QStringList{"7", "7"}));
    QCOMPARE(BomLogic::bomIdsByColour().value("8").toStringList(), QStringList{"7"});
}

void TestBomLogic::parseErrorKeepsMapsAndWarns()
{
    const QVariantMap before = BomLogic::bomMap();
    VomixTest::DialogAnswerer answerer;
    // The answer has to be queued before setupBom, because the notice is shown and answered during
    // that call; pending is already 0 on the next line.
    answerer.acceptNext();
    BomLogic::instance()->setupBom(QStringLiteral("[{broken"));
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("解析服务器素材出错：")));
    QCOMPARE(BomLogic::bomMap(), before);

    // from a loader thread the message still comes up on the GUI thread
    answerer.acceptNext();
    VomixTest::runOnThread([] { BomLogic::instance()->setupBom(QStringLiteral("nope")); });
    // Here the notice reaches the GUI thread only when its event loop runs, so the check has to
    // wait, unlike the same-thread case above.
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(BomLogic::bomMap(), before);
}

void TestBomLogic::removeBomDropsRecordAndName()
{
    BomLogic::setBomMap({{"5", QVariantMap{{"name", "x"}}}, {"6", QVariantMap{{"name", "y"}}}});
    BomLogic::setBomNames({{"5", "x"}, {"6", "y"}});
    BomLogic::removeBom("5");
    QCOMPARE(BomLogic::bomMap().keys(), QStringList{"6"});
    QCOMPARE(BomLogic::bomNames().keys(), QStringList{"6"});
}

void TestBomLogic::catalogueById()
{
    // An id that has not been stored gives an empty map.
    QCOMPARE(BomLogic::catalogueById(42), QVariantMap());
    BomLogic::setCatalogueById(42, {{"name", "frames"}});
    QCOMPARE(BomLogic::catalogueById(42).value("name").toString(), QStringLiteral("frames"));
}

void TestBomLogic::gridMaterialOnline()
{
    // An empty array stands for an unknown material. It must give an empty map and must not be
    // remembered, or the second lookup of 11 would not reach the service.
    m_service.onCommand(QStringLiteral("select_grid_bom_info"), FakeMakerService::json("[]"));
    QCOMPARE(BomLogic::getBomsByIds(11), QVariantMap());
    m_service.clearReplies();
    m_service.onCommand(QStringLiteral("select_grid_bom_info"),
                        FakeMakerService::json(R"([{"id":11,"name":"bar","file_url":"f"},{"id":12}])"));
    // The reply holds records 11 and 12; the lookup must return the one that was asked for.
    const QVariantMap record = BomLogic::getBomsByIds(11);
    QCOMPARE(record.value("name").toString(), QStringLiteral("bar"));
    QCOMPARE(m_service.requestCount(), 2); // the empty answer was not cached
    QCOMPARE(m_service.lastRequest().queryValue("bids"), QStringLiteral("11"));
    QCOMPARE(m_service.lastRequest().path, QStringLiteral("/app"));

    // cached: no request, also offline
    m_settings.setValue(QStringLiteral("isOffLine"), true);
    QCOMPARE(BomLogic::getBomsByIds(11), record);
    QCOMPARE(m_service.requestCount(), 2);
}

void TestBomLogic::gridMaterialOffline()
{
    m_settings.setValue(QStringLiteral("isOffLine"), true);
    exec("INSERT INTO grid_bom VALUES(21, 'rail', '', 'rf', 3, 0)");
    // Uses an id the online test did not fetch, so the answer has to come from the grid_bom row
    // and not from the cache.
    const QVariantMap record = BomLogic::getBomsByIds(21);
    QCOMPARE(record.value("name").toString(), QStringLiteral("rail"));
    QCOMPARE(record.value("catelog").toInt(), 3);
    QCOMPARE(BomLogic::getBomsByIds(22), QVariantMap());
    QCOMPARE(m_service.requestCount(), 0);
}

// The Q_OBJECT class is declared in a .cpp, so moc's output has to be included below for the slots
// to be found and linked.
VOMIX_TEST_MAIN(TestBomLogic)
#include "tst_bomlogic.moc"
