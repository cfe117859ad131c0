/*
 * Tests ColorViewUtil on both of its sides: queries and changes on a local SQLite database, and
 * server commands answered by FakeMakerService. init() puts back the same catalogue tree and six
 * colours before each test, and column() reads the tables directly to check what a method changed.
 * Server commands are checked by the query values that reached the service and by the returned
 * text or the signals that follow. The last test relays label replies through ColorWidgetUtil.
 */
#include "testmain.h"

#include "colorviewutil.h"
#include "colorwidgetutil.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The colour-card library's requests and their local twins.
class TestColorViewUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadLocalListsTheBranch_data();
    void loadLocalListsTheBranch();
    void loadLocalNamesTheLabels();
    void deleteLocalTakesBindingsAndPrices();
    void deleteLocalIsAllOrNothing();
    void saveLocalBindsTheValues();
    void moveAndRenameLocal();
    void commandsCarryTheirValues_data();
    void commandsCarryTheirValues();
    void asynchronousAnswersNameTheirIds();
    void labelRepliesAreRelayed();

private:
    static void exec(const QString &statement);
    static QStringList column(const QString &statement);
    static QStringList ids(const QVariantList &records);

    FakeMakerService *m_service = nullptr;
};

void TestColorViewUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-colour");
    // The instance name is a lookup key; labelRepliesAreRelayed() uses the same spelling to reach
    // this server address.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("colourutil");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestColorViewUtil::init()
{
    // Dropped first: deleteLocalIsAllOrNothing() leaves this trigger and a price row behind, and
    // together they would make the clearing of client_color_price below fail.
    exec("DROP TRIGGER IF EXISTS refuse_price");
    for (const char *table : {"color", "color_catelog", "color_info", "label", "color_setting", "client_color_price"})
        exec(QString("DELETE FROM %1").arg(table));
    // 1 > 2 > 3, 4 apart; 5 and 6 name each other as parent
    exec("INSERT INTO color_catelog (id, lid, name, priority, f_id) VALUES (1, 1, 'Top', 1, 0), (2, 1, 'Mid', 2, 1),"
         " (3, 1, 'Low', 3, 2), (4, 1, 'Other', 4, 0), (5, 1, 'Loop', 5, 6), (6, 1, 'Back', 6, 5)");
    // One colour per catalogue, 10 in 1 up to 15 in 6, so the ids found tell which catalogues were
    // searched. The doubled quote is SQL for the name Gr'ey.
    exec("INSERT INTO color (id, cid, name, file_url, thumb_url, price, unit) VALUES"
         " (10, 1, 'Red', 'f10', 't10', 12.8, 1), (11, 2, 'Ruby', 'f11', 't11', 5, 2),"
         " (12, 3, 'Rose', 'f12', 't12', 7, 1), (13, 4, 'Blue', 'f13', 't13', 9, 1),"
         " (14, 5, 'Grey', 'f14', 't14', 1, 1), (15, 6, 'Gr''ey', 'f15', 't15', 1, 1)");
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestColorViewUtil::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + " in " + statement));
}

// Gives the first column as text, in the order of the statement. An empty list can mean no rows or
// a statement that failed.
QStringList TestColorViewUtil::column(const QString &statement)
{
    QStringList values;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (query.exec(statement)) {
        while (query.next())
            values << query.value(0).toString();
    }
    return values;
}

// Keeps the record order, so comparing with an expected list checks the sorting as well.
QStringList TestColorViewUtil::ids(const QVariantList &records)
{
    QStringList list;
    for (const QVariant &record : records)
        list << record.toMap().value("id").toString();
    return list;
}

// The text may match anywhere in the name, and an empty cid means all catalogues. Catalogue 1
// takes in 2 and 3 below it and so gives colours 10, 11 and 12, while 13 belongs to catalogue 4
// and stays out.
void TestColorViewUtil::loadLocalListsTheBranch_data()
{
    QTest::addColumn<QString>("cid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("catalogue and below") << "1" << "" << QStringList{"10", "11", "12"};
    QTest::newRow("middle") << "2" << "" << QStringList{"11", "12"};
    QTest::newRow("with text") << "1" << "R" << QStringList{"10", "11", "12"};
    QTest::newRow("text narrows") << "1" << "ub" << QStringList{"11"};
    QTest::newRow("everything") << "" << "" << QStringList{"10", "11", "12", "13", "14", "15"};
    QTest::newRow("text alone") << "" << "Blu" << QStringList{"13"};
    // The quote belongs to the search text: it finds Gr'ey, colour 15, and must not end the SQL
    // string.
    QTest::newRow("quote is text") << "" << "r'e" << QStringList{"15"};
    // The walk goes from 5 to 6 and back to 5, so it has to end by itself and still list each
    // colour once.
    QTest::newRow("loop of parents") << "5" << "" << QStringList{"14", "15"};
}

void TestColorViewUtil::loadLocalListsTheBranch()
{
    QFETCH(QString, cid);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    ColorViewUtil util;
    QCOMPARE(ids(util.loadLocal(cid, text)), expected);
}

void TestColorViewUtil::loadLocalNamesTheLabels()
{
    exec("INSERT INTO label (id, name, type) VALUES (1, 'A', 2), (2, 'B', 2), (3, 'C', 2)");
    // Colour 10 gets two labels and 11 none; 13 gets one but lies outside the branch of catalogue
    // 1 that is loaded.
    exec("INSERT INTO color_info (label_id, color_id) VALUES ('1', 10), ('2', 10), ('3', 13)");
    ColorViewUtil util;
    const QVariantList records = util.loadLocal("1", QString());
    // Two labels do not make two records: colour 10 comes once, with its label names joined by a
    // comma.
    QCOMPARE(records.size(), 3);
    const QVariantMap red = records.first().toMap();
    QCOMPARE(red.value("id").type(), QVariant::Int);
    QCOMPARE(red.value("id").toInt(), 10);
    QCOMPARE(red.value("name").toString(), QString("Red"));
    QCOMPARE(red.value("label_name").toString(), QString("A,B"));
    QCOMPARE(red.value("thumb_url").toString(), QString("t10"));
    QCOMPARE(red.value("file_url").toString(), QString("f10"));
    QCOMPARE(red.value("price").toString(), QString("12.8"));
    QCOMPARE(red.value("unit").toString(), QString("1"));
    QCOMPARE(records.at(1).toMap().value("label_name").toString(), QString());
}

void TestColorViewUtil::deleteLocalTakesBindingsAndPrices()
{
    // Colour 13 is not deleted, so its binding and price must outlast those of 10 and 11.
    exec("INSERT INTO color_setting (id, pid, color_id) VALUES (1, 100, 10), (2, 100, 11), (3, 101, 13)");
    exec("INSERT INTO client_color_price (client_id, cid, price) VALUES (7, 10, '3'), (7, 13, '4')");
    ColorViewUtil util;
    QVERIFY(util.deletePicLocal({"10", "11"}));
    QCOMPARE(column("SELECT id FROM color ORDER BY id"), (QStringList{"12", "13", "14", "15"}));
    QCOMPARE(column("SELECT color_id FROM color_setting"), QStringList{"13"});
    QCOMPARE(column("SELECT cid FROM client_color_price"), QStringList{"13"});
}

void TestColorViewUtil::deleteLocalIsAllOrNothing()
{
    exec("INSERT INTO color_setting (id, pid, color_id) VALUES (1, 100, 10)");
    exec("INSERT INTO client_color_price (client_id, cid, price) VALUES (7, 10, '3')");
    // Makes the deletion of a price fail. In SQLite, ABORT undoes just the failing statement and
    // leaves the transaction open, so deletePicLocal() has to roll back for its other deletions to
    // be undone.
    exec("CREATE TRIGGER refuse_price BEFORE DELETE ON client_color_price BEGIN SELECT RAISE(ABORT, 'kept'); END");
    ColorViewUtil util;
    QVERIFY(!util.deletePicLocal({"10"}));
    // the colour and its binding come back with the price that could not go
    QCOMPARE(column("SELECT id FROM color WHERE id = 10"), QStringList{"10"});
    QCOMPARE(column("SELECT color_id FROM color_setting"), QStringList{"10"});
    QCOMPARE(column("SELECT cid FROM client_color_price"), QStringList{"10"});
    // no transaction is left open
    QVERIFY(VDataBase::getInstance()->getDataBase().transaction());
    VDataBase::getInstance()->getDataBase().rollback();
}

void TestColorViewUtil::saveLocalBindsTheValues()
{
    ColorViewUtil util;
    QVERIFY(util.saveColorLocal({{"id", "30"}, {"cid", "4"}, {"name", "it's"}, {"file_url", "k/30.png"},
                                 {"thumb_url", "k/30.png@140h"}}));
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("SELECT cid, name, file_url, thumb_url, from_type, price, unit FROM color WHERE id = 30"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 4);
    QCOMPARE(query.value(1).toString(), QString("it's"));
    QCOMPARE(query.value(2).toString(), QString("k/30.png"));
    QCOMPARE(query.value(3).toString(), QString("k/30.png@140h"));
    // Fields that were not passed read as 0; toInt() gives 0 for NULL too.
    QCOMPARE(query.value(4).toInt(), 0);
    QCOMPARE(query.value(5).toInt(), 0);
    QCOMPARE(query.value(6).toInt(), 0);
    // a record without its id or catalogue is no row
    QVERIFY(!util.saveColorLocal({{"cid", "4"}, {"name", "lost"}}));
    QVERIFY(!util.saveColorLocal({{"id", "31"}, {"name", "lost"}}));
    QCOMPARE(column("SELECT id FROM color WHERE name = 'lost'"), QStringList());
}

void TestColorViewUtil::moveAndRenameLocal()
{
    ColorViewUtil util;
    QVERIFY(util.moveCatelogLocal("10,11", 4));
    QCOMPARE(column("SELECT id FROM color WHERE cid = 4 ORDER BY id"), (QStringList{"10", "11", "13"}));
    // Takes the catalogue first and the ids second, the other way round from moveCatelogLocal().
    util.updateCatelogLocal(1, "10");
    QCOMPARE(column("SELECT cid FROM color WHERE id = 10"), QStringList{"1"});
    // Were the name pasted into the SQL, its quote would end the string and every colour would be
    // renamed; as a bound value it stays text, and colour 13 keeps its name.
    QVERIFY(util.renameLocal("12", "x' WHERE 1=1 --"));
    QCOMPARE(column("SELECT name FROM color WHERE id = 12"), QStringList{"x' WHERE 1=1 --"});
    QCOMPARE(column("SELECT name FROM color WHERE id = 13"), QStringList{"Blue"});
}

// The list in pairs alternates query name and value, so the values sit at 1 and 3. Some contain &,
// +, % or spaces, which must be encoded to arrive unchanged: unencoded, a&b c+d would be cut at
// the &.
void TestColorViewUtil::commandsCarryTheirValues_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("result");
    QTest::newRow("save") << "save" << "save_color" << QStringList{"name", "a&b c+d", "cid", "3"} << "41";
    QTest::newRow("move") << "move" << "change_color_catelog" << QStringList{"ids", "4,9", "resetCid", "7"} << "yes";
    QTest::newRow("rename") << "rename" << "rename_color" << QStringList{"id", "9", "resetName", "50% & more"}
                            << "yes";
}

void TestColorViewUtil::commandsCarryTheirValues()
{
    QFETCH(QString, operation);
    QFETCH(QString, command);
    QFETCH(QStringList, pairs);
    QFETCH(QString, result);
    m_service->onCommand(command, FakeMakerService::text(result.toUtf8()));
    ColorViewUtil util;
    QString reply;
    if (operation == "save")
        reply = util.saveColor(pairs.at(1), pairs.at(3));
    else if (operation == "move")
        reply = util.moveCatelog(pairs.at(1), pairs.at(3).toInt());
    else
        reply = util.rename(pairs.at(1), pairs.at(3));
    QCOMPARE(reply, result);
    const FakeMakerService::Request request = m_service->lastRequest(command);
    QCOMPARE(request.command(), command);
    QCOMPARE(request.path, QString("/api/index.php"));
    QVERIFY(request.cookie().contains("sess-colour"));
    for (int i = 0; i < pairs.size(); i += 2)
        QCOMPARE(request.queryValue(pairs.at(i)), pairs.at(i + 1));
}

void TestColorViewUtil::asynchronousAnswersNameTheirIds()
{
    m_service->onCommand("del_color", FakeMakerService::text("yes"));
    m_service->onCommand("reload_color", FakeMakerService::json("[{\"id\":4}]"));
    ColorViewUtil util;
    QSignalSpy deleted(&util, &ColorViewUtil::sDeleteDone);
    QSignalSpy reloaded(&util, &ColorViewUtil::sReloadPhotoDone);
    QSignalSpy loaded(&util, &ColorViewUtil::sLoadDone);
    // The ids travel joined as 4,9, but the signal hands back the list itself, so a receiver can
    // match the answer to its request.
    util.deletePic({"4", "9"});
    QVERIFY(deleted.wait(10000));
    QCOMPARE(m_service->lastRequest("del_color").queryValue("ids"), QString("4,9"));
    QCOMPARE(deleted.first().at(0).toString(), QString("yes"));
    QCOMPARE(deleted.first().at(1).toStringList(), (QStringList{"4", "9"}));

    util.reloadPhoto("4,5");
    // Waits for sLoadDone alone and then expects one sReloadPhotoDone, which must therefore have
    // been sent by the time this wait ends.
    QVERIFY(loaded.wait(10000));
    QCOMPARE(m_service->lastRequest("reload_color").queryValue("ids"), QString("4,5"));
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(reloaded.first().at(0).toString(), QString("[{\"id\":4}]"));
    QCOMPARE(reloaded.first().at(1).toString(), QString("4,5"));
    QCOMPARE(loaded.first().first().toBool(), true);

    // a refused connection is an answer too, never a success
    m_service->onCommand("del_color", [] {
        FakeMakerService::Reply reply;
        reply.action = FakeMakerService::Reply::Drop;
        return reply;
    }());
    util.deletePic({"5"});
    QVERIFY(deleted.wait(10000));
    QCOMPARE(deleted.last().at(0).toString(), QString());
    QCOMPARE(deleted.last().at(1).toStringList(), QStringList{"5"});
}

void TestColorViewUtil::labelRepliesAreRelayed()
{
    m_service->onCommand("load_color_label", FakeMakerService::json("[{\"name\":\"A\"}]"));
    ColorWidgetUtil util;
    QSignalSpy labels(&util, &ColorWidgetUtil::sLoadLabelDone);
    QSignalSpy offline(&util, &ColorWidgetUtil::sLabelOffline);
    // Without a reply there is nothing to relay, and the call must return without a signal.
    util.loadLabelDone(nullptr);
    QCOMPARE(labels.size(), 0);
    QNetworkReply *reply = VNetwork::getInstance("defalut")->getData("&cmd=load_color_label");
    QVERIFY(reply);
    // The test releases the reply itself, after loadLabelDone() has read it. deleteLater() is
    // needed because the reply is still sending its finished() signal at that moment.
    connect(reply, &QNetworkReply::finished, &util, [&util, reply] {
        util.loadLabelDone(reply);
        reply->deleteLater();
    });
    QVERIFY(labels.wait(10000));
    QCOMPARE(labels.first().first().toString(), QString("[{\"name\":\"A\"}]"));
    util.labelOffline();
    QCOMPARE(offline.size(), 1);
}

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
VOMIX_TEST_MAIN(TestColorViewUtil)
#include "tst_colorviewutil.moc"
