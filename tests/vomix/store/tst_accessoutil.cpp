/*
 * Runs AccessoUtil against a local database and a fake server whose answers can be held back.
 * initTestCase fills the catalogue and accessory tables once, and the later tests read those rows.
 * The first tests follow catalogue ids down the tree and load the accessories found there. The
 * last two hold server answers and release them in a chosen order, counting the signals to see
 * which answer is handed on.
 */
#include "testmain.h"

#include "accessoutil.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "systembuffer.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using VomixTest::FakeMakerService;

// The accessories' catalogue walk, their local load, and which of the
// server's loads reaches the view.
class TestAccessoUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void subtree_data();
    void subtree();
    void accessoriesOfTheBranch();
    void onlyTheNewestServerLoadIsHandedOn_data();
    void onlyTheNewestServerLoadIsHandedOn();
    void localCataloguesOutrankAnOlderServerLoad();

private:
    FakeMakerService *m_service = nullptr;
};

void TestAccessoUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-accessoutil");
    // The product requests go to the fake server from here on, so this has to come before any test
    // that loads something.
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/product?"));
    VDataBase::getInstance()->setName("accesso");
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    // The tables must exist before the rows below can be inserted.
    LocalSchema::run(db);
    QSqlQuery query(db);
    // f_id names the parent: 3 has the children 5 and 6, and 5 has 9. Catalogues 20 and 21 name
    // each other as parent, a loop that a walk down the tree must get out of.
    QVERIFY2(query.exec("INSERT INTO accesso_catelog (id, lid, name, priority, f_id) VALUES"
                        " (3, 1, 'Top', 1, 0), (5, 1, 'A', 1, 3), (6, 1, 'B', 2, 3), (9, 1, 'A1', 1, 5),"
                        " (20, 1, 'Loop A', 1, 21), (21, 1, 'Loop B', 1, 20)"),
             qPrintable(query.lastError().text()));
    // Lamp, Rail and Knob lie in catalogues 3, 6 and 9 of the same branch, Else in the loop.
    QVERIFY2(query.exec("INSERT INTO accesso (id, name, cid, thumb_url, file_url) VALUES"
                        " (1, 'Lamp', 3, 't1', 'f1'), (2, 'Knob', 9, 't2', 'f2'), (3, 'Rail', 6, 't3', 'f3'),"
                        " (4, 'Else', 20, 't4', 'f4')"),
             qPrintable(query.lastError().text()));
}

void TestAccessoUtil::subtree_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("expected");
    // The ids come level by level: 3, then its children 5 and 6, then 9 below 5. Going down each
    // branch first would give 3,5,9,6.
    QTest::newRow("branch") << "3" << "3,5,6,9";
    QTest::newRow("leaf") << "9" << "9";
    // 21 leads to 20, and 20 leads back to 21, which is already in the list, so the walk ends
    // there.
    QTest::newRow("loop") << "21" << "21,20";
    QTest::newRow("empty") << "" << "";
    // Text that isn't made of ids gives an empty result, like an empty one, and not the part that
    // could be read.
    QTest::newRow("not a number") << "3) OR (1=1" << "";
}

void TestAccessoUtil::subtree()
{
    QFETCH(QString, ids);
    QFETCH(QString, expected);
    QCOMPARE(AccessoUtil::appendChildCatelogs(ids), expected);
}

void TestAccessoUtil::accessoriesOfTheBranch()
{
    AccessoUtil util;
    QStringList names;
    for (const QVariant &accessory : util.loadAccessories("3"))
        names << accessory.toMap().value("name").toString();
    // Sorted here, so the test doesn't depend on the order in which the rows are loaded.
    names.sort();
    QCOMPARE(names, (QStringList{"Knob", "Lamp", "Rail"}));
    // value(0) gives an empty variant for an empty list, so a failed load shows up in the
    // comparisons below.
    const QVariantMap knob = util.loadAccessories("9").value(0).toMap();
    QCOMPARE(knob.value("file_url").toString(), QString("f2"));
    QCOMPARE(knob.value("id").toString(), QString("2"));
    QVERIFY(util.loadAccessories(QString()).isEmpty());
    // Else comes once, although its catalogue is part of a loop.
    QCOMPARE(util.loadAccessories("20").size(), 1);
}

void TestAccessoUtil::onlyTheNewestServerLoadIsHandedOn_data()
{
    QTest::addColumn<bool>("catalogues");
    QTest::addColumn<bool>("newestFirst");
    QTest::newRow("accessories, newest answers first") << false << true;
    QTest::newRow("accessories, newest answers last") << false << false;
    QTest::newRow("catalogues, newest answers first") << true << true;
    QTest::newRow("catalogues, newest answers last") << true << false;
}

// The view asks for another catalogue before the first answer is in:
// whatever order the answers come in, only the newest is handed on, and an
// accessory load is kept under the catalogue it was asked for.
void TestAccessoUtil::onlyTheNewestServerLoadIsHandedOn()
{
    QFETCH(bool, catalogues);
    QFETCH(bool, newestFirst);
    m_service->clearReplies();
    m_service->clearRequests();
    // Each answer carries the cid it was asked with as its id, for example id 5 and name n5, so
    // the list handed on tells which request it belongs to.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        reply = FakeMakerService::json(QStringLiteral(R"([{"id":"%1","name":"n%1"}])")
                                               .arg(request.queryValue("cid"))
                                               .toUtf8());
        reply.held = true;
        return true;
    });
    const QString command = catalogues ? "load_accesso_catelog" : "load_accesso";
    // The buffer is shared by the whole process and an accessory row fills "5", so what an earlier
    // row stored has to go first.
    SystemBuffer::instance()->remove("3", "accesso");
    SystemBuffer::instance()->remove("5", "accesso");
    AccessoUtil util;
    util.setStoreInBuffer(true);
    QSignalSpy handedOn(&util, catalogues ? SIGNAL(sAccessoCata(QVariantList)) : SIGNAL(sAccessoData(QVariantList)));
    for (const char *cid : {"3", "5"}) {
        // Set before each watch call. When the answers arrive the id is 5 for both loads,
        // whichever of them is answered.
        util.setCatalogueId(cid);
        QNetworkReply *reply = VNetwork::getInstance("product")->getData("&cmd=" + command + "&cid=" + cid);
        if (catalogues)
            util.watchCataLoad(reply);
        else
            util.watchAccessoLoad(reply);
    }
    // Both requests must be waiting at the server before one is released, or the order of the
    // answers would be left to chance.
    QVERIFY(m_service->waitForHeld(2));

    QVERIFY(m_service->releaseAndWaitHandled(newestFirst ? "cid=5" : "cid=3", VNetwork::getInstance("product")));
    // The answer for 3 is already out of date when it comes first, so nothing is handed on until 5
    // arrives.
    QCOMPARE(handedOn.count(), newestFirst ? 1 : 0);
    QVERIFY(m_service->releaseAndWaitHandled(newestFirst ? "cid=3" : "cid=5", VNetwork::getInstance("product")));
    QCOMPARE(handedOn.count(), 1);
    QCOMPARE(handedOn.first().first().toList().value(0).toMap().value("id").toString(), QString("5"));
    // The answer that was overtaken isn't kept in the buffer either, not even under its own
    // catalogue.
    QVERIFY(SystemBuffer::instance()->text("3", "accesso").toString().isEmpty());
    // Only accessory loads are stored under this key, so for the catalogue rows the entry for 5
    // has to stay empty.
    QCOMPARE(SystemBuffer::instance()->text("5", "accesso").toString().isEmpty(), catalogues);
}

// Offline the catalogues are read from the table at once: a server answer
// asked for before that is not handed on.
void TestAccessoUtil::localCataloguesOutrankAnOlderServerLoad()
{
    m_service->clearReplies();
    FakeMakerService::Reply held = FakeMakerService::json(R"([{"id":"77","name":"From the server"}])");
    held.held = true;
    m_service->onCommand("load_accesso_catelog", held);
    AccessoUtil util;
    QSignalSpy handedOn(&util, &AccessoUtil::sAccessoCata);
    util.watchCataLoad(VNetwork::getInstance("product")->getData("&cmd=load_accesso_catelog"));
    QVERIFY(m_service->waitForHeld(1));
    // Hands the list on before it returns, which is why the count can be checked without waiting.
    util.doCataOff();
    QCOMPARE(handedOn.count(), 1);
    QVERIFY(m_service->releaseAndWaitHandled("load_accesso_catelog", VNetwork::getInstance("product")));
    QCOMPARE(handedOn.count(), 1);
    // Six are the catalogue rows inserted by initTestCase; the server's answer would have been a
    // list of one.
    QCOMPARE(handedOn.first().first().toList().size(), 6);
}

VOMIX_TEST_MAIN(TestAccessoUtil)
#include "tst_accessoutil.moc"
