/*
 * Tests the material library's local methods against a small database, and its commands against a
 * fake HTTP service. initTestCase() points the session, the two network instances and the database
 * at test values once; init() puts the same catalogue tree and four materials back before each
 * test. The local tests call a MaterialViewUtil method and compare the records it returns or the
 * table rows it leaves, read as joined strings through rows(). The command tests inspect the
 * requests the service recorded, or hold its replies to decide which answer arrives first. Session
 * id and server addresses outlive a test, so a test that changes them puts them back.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "materialviewutil.h"
#include "materialwidgetutil.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The material library's commands and their local twins: catalogue walks,
// label names, link rows, and what each command puts on the wire.
class TestMaterialViewUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void catalogueWalk_data();
    void catalogueWalk();
    void loadLocalListsTheBranch_data();
    void loadLocalListsTheBranch();
    void labelNamesAndPrices();
    void colourGroupLinks_data();
    void colourGroupLinks();
    void colourGroupIsAllOrNothing();
    void groupNames();
    void localTwinsBindTheirValues();
    void commandsCarryTheirValues();
    void eachDeletionGetsItsOwnAnswer();
    void reloadEndsTheLoad();
    void widgetUtilRelaysLabels();

private:
    static void exec(const QString &statement);
    static QStringList rows(const QString &sql);

    // Made as a child of the test object, which deletes it. The handlers and replies set on it are
    // shared by all tests until init() clears the replies.
    FakeMakerService *m_service = nullptr;
};

// Runs once, so nothing set here is renewed between tests. The "defalut" and "label" instances get
// different paths on the same service, which is how commandsCarryTheirValues() can tell which of
// them a command went through. The keys must match the ones the tested code asks for, spelling
// included.
void TestMaterialViewUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-materials");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("label")->setServerUrl(m_service->url("/label/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("materialviewutil");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Empties the five tables the tests write to and fills two of them again. The expected values
// below count on catalogues 1 to 4 and materials 10 to 13; tests that need more materials add them
// under other ids.
void TestMaterialViewUtil::init()
{
    for (const char *table : {"bom", "bom_catelog", "bom_info", "label", "bom_relationship"})
        exec(QString("DELETE FROM %1").arg(table));
    // colourGroupIsAllOrNothing() leaves this trigger in the database. Kept, it would refuse a
    // later link row for material 9 alone.
    exec("DROP TRIGGER IF EXISTS refuse_link");
    // 1 > 2 > 3, and 4 beside them
    exec("INSERT INTO bom_catelog (id, name, priority, f_id) VALUES"
         " (1, 'Woods', 1, 0), (2, 'Oak', 2, 1), (3, 'Light oak', 3, 2), (4, 'Stones', 4, 0)");
    // The doubled quote is SQL's way to write one, so the stored name is It's oak. Pale oak's
    // price is stored empty, a case labelNamesAndPrices() reads back.
    exec("INSERT INTO bom (id, cid, name, fid, fname, price, unit, thumb_url, file_url) VALUES"
         " (10, 1, 'Walnut', 0, '', '30', 1, 't10', 'f10'),"
         " (11, 3, 'Pale oak', 0, '', '', 2, 't11', 'f11'),"
         " (12, 2, 'It''s oak', 0, '', '12.5', 1, 't12', 'f12'),"
         " (13, 4, 'Granite', 0, '', '90', 1, 't13', 'f13')");
    m_service->clearReplies();
    m_service->clearRequests();
}

// QVERIFY2 returns from this helper only: a failing statement marks the running test as failed,
// yet the caller goes on with its next line.
void TestMaterialViewUtil::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + " in " + statement));
}

// Gives one string per row with the fields joined by '|', so a whole table compares against one
// QStringList. NULL and an empty string both come out empty. A failing query returns its error
// text as the only entry, which then shows up in the failed comparison.
QStringList TestMaterialViewUtil::rows(const QString &sql)
{
    QStringList result;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (!query.exec(sql))
        return {query.lastError().text()};
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString();
        result << fields.join('|');
    }
    return result;
}

void TestMaterialViewUtil::catalogueWalk_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("leaf") << QString() << "3" << "3";
    QTest::newRow("levels") << QString() << "1" << "1,2,3";
    // The roots keep the order given and each is followed by its own descendants: 4 has no
    // children, then come 1 and, below it, 2 and 3.
    QTest::newRow("two roots") << QString() << "4,1" << "4,1,2,3";
    // a parent link back up must not walk for ever
    QTest::newRow("loop") << "UPDATE bom_catelog SET f_id = 3 WHERE id = 1" << "1" << "1,2,3";
}

void TestMaterialViewUtil::catalogueWalk()
{
    QFETCH(QString, extra);
    QFETCH(QString, ids);
    QFETCH(QString, expected);
    // Changes the tree after init() has built it, so the change holds for this data row only.
    if (!extra.isEmpty())
        exec(extra);
    QCOMPARE(MaterialViewUtil::childCatelogIds(ids), expected);
}

// An empty cid sets no limit by catalogue and an empty text none by name; with both given, a
// material must pass both. The names are compared as lists, so the order of the records counts
// too.
void TestMaterialViewUtil::loadLocalListsTheBranch_data()
{
    QTest::addColumn<QString>("cid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Catalogue 1 takes in 2 and 3 below it, so the materials with cid 1, 3 and 2 are found, while
    // Granite in catalogue 4 is not.
    QTest::newRow("whole branch") << "1" << QString() << QStringList{"Walnut", "Pale oak", "It's oak"};
    QTest::newRow("sub-catalogue") << "2" << QString() << QStringList{"Pale oak", "It's oak"};
    QTest::newRow("every material") << QString() << QString()
                                    << QStringList{"Walnut", "Pale oak", "It's oak", "Granite"};
    QTest::newRow("name only") << QString() << "oak" << QStringList{"Pale oak", "It's oak"};
    QTest::newRow("branch and name") << "1" << "Wal" << QStringList{"Walnut"};
    // the quote is part of the text searched for, not of the statement
    QTest::newRow("quote") << "1" << "It's" << QStringList{"It's oak"};
    // Two materials have oak in their names but neither lies in catalogue 4, so the answer is an
    // empty list.
    QTest::newRow("nothing") << "4" << "oak" << QStringList{};
}

void TestMaterialViewUtil::loadLocalListsTheBranch()
{
    QFETCH(QString, cid);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    MaterialViewUtil util;
    QStringList found;
    for (const QVariant &record : util.loadLocal(cid, text))
        found << record.toMap().value("name").toString();
    QCOMPARE(found, names);
}

void TestMaterialViewUtil::labelNamesAndPrices()
{
    exec("INSERT INTO label (id, name, type) VALUES (5, 'A', 4), (6, 'B', 4), (7, 'C', 4)");
    // The links go in as 6 then 5 and the names still read A,B, so they do not follow the order of
    // the link rows. Label 7 belongs to Granite, outside the catalogue loaded here. The label ids
    // are written as text in this table and as numbers in the label table, and must match all the
    // same.
    exec("INSERT INTO bom_info (label_id, bom_id) VALUES ('6', 10), ('5', 10), ('7', 13)");
    MaterialViewUtil util;
    const QVariantList records = util.loadLocal("1", QString());
    QCOMPARE(records.size(), 3);
    const QVariantMap walnut = records.at(0).toMap();
    // The type is checked apart from the value, because toInt() would turn a text "10" into 10 as
    // well.
    QCOMPARE(walnut.value("id").type(), QVariant::Int);
    QCOMPARE(walnut.value("id").toInt(), 10);
    QCOMPARE(walnut.value("label_name").toString(), QString("A,B"));
    QCOMPARE(walnut.value("price").toString(), QString("30"));
    QCOMPARE(walnut.value("thumb_url").toString(), QString("t10"));
    QCOMPARE(walnut.value("file_url").toString(), QString("f10"));
    const QVariantMap pale = records.at(1).toMap();
    // A material without labels is still listed, with an empty label_name, and its empty price is
    // given as 0.
    QCOMPARE(pale.value("label_name").toString(), QString());
    QCOMPARE(pale.value("price").toString(), QString("0"));
    QCOMPARE(pale.value("unit").toString(), QString("2"));
}

// Each entry of links is one row as bids|color_id|color_id_ex|group_name. bids has four places
// between commas: a smaller family repeats in turn until they are full, a larger one is cut after
// its fourth member. Of the colours "3,8" the first goes to color_id and the whole list to
// color_id_ex.
void TestMaterialViewUtil::colourGroupLinks_data()
{
    QTest::addColumn<QString>("materials");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("one of a family")
        << "(7, 1, 'a', 3, 'Fam')" << "7" << QString() << QStringList{",7,7,7,7,|3|3,8|"};
    // The material tuples are id, cid, name, fid and fname, and an equal fid makes a family. Here
    // 5 and 9 share fid 3 and fill the four places as 5,9,5,9.
    QTest::newRow("family of two") << "(5, 1, 'a', 3, 'Fam'), (9, 1, 'b', 3, 'Fam')"
                                   << "5,9" << QString() << QStringList{",5,9,5,9,|3|3,8|"};
    QTest::newRow("family of six")
        << "(21, 1, 'a', 3, 'F'), (22, 1, 'b', 3, 'F'), (23, 1, 'c', 3, 'F'), (24, 1, 'd', 3, 'F'),"
           " (25, 1, 'e', 3, 'F'), (26, 1, 'f', 3, 'F')"
        << "21,22,23,24,25,26" << QString() << QStringList{",21,22,23,24,|3|3,8|"};
    // The fids 3 and 4 differ, so the two materials get a row each although they were selected
    // together.
    QTest::newRow("two families") << "(5, 1, 'a', 3, 'F'), (9, 1, 'b', 4, 'G')"
                                  << "5,9" << QString() << QStringList{",5,5,5,5,|3|3,8|", ",9,9,9,9,|3|3,8|"};
    // the old row goes, its group name with it
    QTest::newRow("regrouped family")
        << "(5, 1, 'a', 3, 'F'), (9, 1, 'b', 3, 'F')" << "5,9"
        << "INSERT INTO bom_relationship (bids, color_id, group_name) VALUES (',5,7,5,7,', 1, 'Old')"
        << QStringList{",5,9,5,9,|3|3,8|"};
    // An fid of 0 is no family: 7 and 8 share it and still get a row each. The row that 8 already
    // had is updated in place, keeping its id and its name Mine, so it sorts before the new row
    // for 7.
    QTest::newRow("singles") << "(7, 1, 'a', 0, ''), (8, 1, 'b', 0, '')" << "7,8"
                             << "INSERT INTO bom_relationship (bids, color_id, group_name) VALUES (',8,8,8,8,', 1, 'Mine')"
                             << QStringList{",8,8,8,8,|3|3,8|Mine", ",7,7,7,7,|3|3,8|"};
}

void TestMaterialViewUtil::colourGroupLinks()
{
    QFETCH(QString, materials);
    QFETCH(QString, selected);
    QFETCH(QString, before);
    QFETCH(QStringList, links);
    exec("INSERT INTO bom (id, cid, name, fid, fname) VALUES " + materials);
    if (!before.isEmpty())
        exec(before);
    MaterialViewUtil util;
    QVERIFY(util.setColorByGroupLocal(selected, "3,8"));
    QCOMPARE(rows("SELECT bids, color_id, color_id_ex, group_name FROM bom_relationship ORDER BY id"), links);
}

void TestMaterialViewUtil::colourGroupIsAllOrNothing()
{
    exec("INSERT INTO bom (id, cid, name, fid, fname) VALUES (5, 1, 'a', 3, 'F'), (9, 1, 'b', 4, 'G')");
    exec("INSERT INTO bom_relationship (bids, color_id, group_name) VALUES (',5,5,5,5,', 1, 'Old')");
    MaterialViewUtil util;
    // With no colour to set, the call is refused and the old link must stay as it was.
    QVERIFY(!util.setColorByGroupLocal("5,9", QString()));
    QCOMPARE(rows("SELECT bids, group_name FROM bom_relationship"), QStringList{",5,5,5,5,|Old"});

    // the second family's row fails: the first family's change goes back too
    exec("CREATE TRIGGER refuse_link BEFORE INSERT ON bom_relationship WHEN NEW.bids = ',9,9,9,9,'"
         " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // RAISE(ABORT) undoes only the failing insert in SQLite and leaves the transaction open, so
    // the first family's old row comes back only through a rollback. The trigger lets ',5,5,5,5,'
    // pass, which puts the failure in the middle of the work.
    QVERIFY(!util.setColorByGroupLocal("5,9", "3"));
    QCOMPARE(rows("SELECT bids, group_name FROM bom_relationship"), QStringList{",5,5,5,5,|Old"});
    // Material 5 has a row to rename, while 9 has none and needs a new one, which the trigger
    // still refuses. The rename of 5 has to go back with it.
    QVERIFY(!util.setNameByGroupLocal("New", "5,9"));
    QCOMPARE(rows("SELECT bids, group_name FROM bom_relationship"), QStringList{",5,5,5,5,|Old"});
}

void TestMaterialViewUtil::groupNames()
{
    exec("INSERT INTO bom_relationship (bids, color_id, group_name) VALUES (',5,9,5,9,', 1, 'Old')");
    MaterialViewUtil util;
    // 5 and 9 are found in the one row they share, which is renamed; 7 has no row and gets one
    // with its id in all four places. None of the three is in the bom table here, so naming a
    // group does not depend on material rows. The quote in the name must be stored as typed.
    QVERIFY(util.setNameByGroupLocal("Tom's", "5,9,7"));
    QCOMPARE(rows("SELECT bids, group_name FROM bom_relationship ORDER BY id"),
             (QStringList{",5,9,5,9,|Tom's", ",7,7,7,7,|Tom's"}));
}

void TestMaterialViewUtil::localTwinsBindTheirValues()
{
    exec("INSERT INTO bom (id, cid, name, fid, fname) VALUES (30, 4, 'a', 8, 'Old'), (31, 4, 'b', 8, 'Old'),"
         " (32, 4, 'c', 9, 'Other')");
    MaterialViewUtil util;
    QVERIFY(util.renameLocal("10", "Bob's walnut"));
    // One member's id is enough to rename a family: 31 has fid 8, so 30 changes along with it,
    // while 32 with fid 9 stays.
    QVERIFY(MaterialViewUtil::updateBomFamilyName("31", "O'Neil"));
    // changePicLocal() writes the path to both thumb_url and file_url, whereas changeFaceLocal()
    // writes thumb_url alone, as rows 11 and 12 below show.
    QVERIFY(util.changePicLocal("11", "bom/x'1.jpg"));
    QVERIFY(util.changeFaceLocal("12", "bom/y.jpg"));
    // Moving goes by id and not by family: 30 lands in catalogue 2 while 31, of the same family,
    // stays in 4.
    QVERIFY(util.moveCatelogLocal("13,30", 2));
    QCOMPARE(rows("SELECT id, cid, name, fname, thumb_url, file_url FROM bom ORDER BY id"),
             (QStringList{"10|1|Bob's walnut||t10|f10", "11|3|Pale oak||bom/x'1.jpg|bom/x'1.jpg",
                          "12|2|It's oak||bom/y.jpg|f12", "13|2|Granite||t13|f13", "30|2|a|O'Neil||",
                          "31|4|b|O'Neil||", "32|4|c|Other||"}));
    // an id list that is no list of numbers deletes nothing else
    QVERIFY(util.deletePicLocal("10,11) OR (1=1"));
    QCOMPARE(rows("SELECT id FROM bom ORDER BY id"), (QStringList{"11", "12", "13", "30", "31", "32"}));
    QVERIFY(util.deletePicLocal("11,12"));
    QCOMPARE(rows("SELECT id FROM bom ORDER BY id"), (QStringList{"13", "30", "31", "32"}));
}

// Each call waits for its answer and returns the text, so the recorded requests stand in calling
// order and can be checked by index. The names hold characters with a meaning in a URL, such as &,
// #, %, + and the space, and must arrive as typed once decoded.
void TestMaterialViewUtil::commandsCarryTheirValues()
{
    m_service->setDefaultReply(FakeMakerService::yes());
    MaterialViewUtil util;
    QCOMPARE(util.setColorByGroup("5,9", "3,8"), QString("yes"));
    QCOMPARE(util.setNameByGroup("A&B #1", "5,9,5,9"), QString("yes"));
    QCOMPARE(util.moveCatelog("7,3", 20), QString("yes"));
    QCOMPARE(util.rename("7", "50% oak"), QString("yes"));
    QCOMPARE(util.renameGroup("7", "a+b"), QString("yes"));
    const QList<FakeMakerService::Request> requests = m_service->requests();
    QCOMPARE(requests.size(), 5);
    for (const FakeMakerService::Request &request : requests)
        QVERIFY(request.cookie().contains("PHPSESSID=sess-materials"));
    QCOMPARE(requests.at(0).path, QString("/label/index.php"));
    QCOMPARE(requests.at(0).command(), QString("set_color_by_group"));
    QCOMPARE(requests.at(0).queryValue("ids"), QString("5,9"));
    QCOMPARE(requests.at(0).queryValue("colorId"), QString("3,8"));
    QCOMPARE(requests.at(1).path, QString("/label/index.php"));
    QCOMPARE(requests.at(1).command(), QString("set_name_by_group"));
    QCOMPARE(requests.at(1).queryValue("name"), QString("A&B #1"));
    // Repeated ids are sent on as given, not reduced to one of each.
    QCOMPARE(requests.at(1).queryValue("ids"), QString("5,9,5,9"));
    QCOMPARE(requests.at(2).path, QString("/api/index.php"));
    QCOMPARE(requests.at(2).command(), QString("change_bom_catelog"));
    QCOMPARE(requests.at(2).queryValue("ids"), QString("7,3"));
    QCOMPARE(requests.at(2).queryValue("resetCid"), QString("20"));
    QCOMPARE(requests.at(3).command(), QString("rename_boms"));
    QCOMPARE(requests.at(3).queryValue("id"), QString("7"));
    QCOMPARE(requests.at(3).queryValue("resetName"), QString("50% oak"));
    QCOMPARE(requests.at(4).command(), QString("rename_boms_Group"));
    QCOMPARE(requests.at(4).queryValue("resetName"), QString("a+b"));

    // a refused connection gives an empty answer, never "yes"
    VNetwork::getInstance("label")->setServerUrl(
        QString("http://127.0.0.1:%1/label/index.php?").arg(FakeMakerService::closedPort()));
    QCOMPARE(util.setColorByGroup("5", "3"), QString());
    // The instance is shared by its key, so the address goes back for whatever uses "label" next.
    VNetwork::getInstance("label")->setServerUrl(m_service->url("/label/index.php?"));
}

// Two deletions are under way at once and the later one is answered first. The number that
// deletePic() returned comes back as the first argument of sDeleteDone, which ties each answer to
// its call.
void TestMaterialViewUtil::eachDeletionGetsItsOwnAnswer()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "del_bom")
            return false;
        reply = FakeMakerService::text(request.queryValue("ids") == "7" ? "yes" : "no");
        // Both replies are held until release() lets them go; otherwise the order of arrival would
        // be left to chance.
        reply.held = true;
        return true;
    });
    MaterialViewUtil util;
    QSignalSpy done(&util, &MaterialViewUtil::sDeleteDone);
    const int first = util.deletePic("7");
    const int second = util.deletePic("8,9");
    QVERIFY(first > 0 && second > 0 && first != second);
    QVERIFY(m_service->waitForHeld(2));
    // The text "ids=8" picks the second request, whose list is 8,9, so its "no" arrives while the
    // first is still open.
    QVERIFY(m_service->release("ids=8"));
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), second);
    QCOMPARE(done.at(0).at(1).toString(), QString("no"));
    QVERIFY(m_service->release("ids=7"));
    QTRY_COMPARE(done.count(), 2);
    QCOMPARE(done.at(1).at(0).toInt(), first);
    QCOMPARE(done.at(1).at(1).toString(), QString("yes"));
    // Override cursors stack in Qt, so each one set must be restored. One left over from either
    // deletion would show here.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Both signals write to one list, which makes their order visible: the reply text first, then the
// end of the load. A sLoadDone(false) would show up as "busy" and fail the comparison.
void TestMaterialViewUtil::reloadEndsTheLoad()
{
    m_service->onCommand("reload_bom", FakeMakerService::json("[{\"id\":7}]"));
    MaterialViewUtil util;
    QStringList order;
    connect(&util, &MaterialViewUtil::sReloadPhotoDone, this, [&order](const QString &text) { order << text; });
    connect(&util, &MaterialViewUtil::sLoadDone, this, [&order](bool done) { order << (done ? "done" : "busy"); });
    util.reloadPhoto("7,8");
    QTRY_COMPARE(order, (QStringList{"[{\"id\":7}]", "done"}));
    QCOMPARE(m_service->lastRequest("reload_bom").queryValue("ids"), QString("7,8"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // no session: nothing is sent, and the screen is not left loading
    VSetting().setValue("session_id", QString());
    order.clear();
    util.reloadPhoto("7");
    // Compared without waiting, so with no session the end of the load must be signalled within
    // the call itself.
    QCOMPARE(order, QStringList{"done"});
    VSetting().setValue("session_id", "sess-materials");
}

void TestMaterialViewUtil::widgetUtilRelaysLabels()
{
    MaterialWidgetUtil util;
    QSignalSpy offline(&util, &MaterialWidgetUtil::sLabelOffline);
    QSignalSpy labels(&util, &MaterialWidgetUtil::sLoadLabelDone);
    util.labelOffline();
    QCOMPARE(offline.count(), 1);
    // A null argument is dropped here, so receivers of sLoadLabelDone are not called with it.
    util.loadLabelDone(nullptr);
    QCOMPARE(labels.count(), 0);
}

VOMIX_TEST_MAIN(TestMaterialViewUtil)
#include "tst_materialviewutil.moc"
