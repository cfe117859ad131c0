/*
 * Follows a viewed item from its local row to the server and on to the row's removal. A view
 * stores a row and then asks whether a batch is due; the third row makes it due, the batch goes
 * out as a form whose data field holds JSON, and only the exact answer yes deletes the rows that
 * were sent. ReadRecord is one shared instance, so init resets session, user, table and fake
 * service, and each slot waits for its last answer to take effect before it ends.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "readrecord.h"
#include "readrecordutil.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The reading history: stored locally, sent in batches to "activity".
class TestReadRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void thirdViewSendsAndYesClearsThoseRows();
    void rejectedReplyKeepsRows_data();
    void rejectedReplyKeepsRows();
    void viewsDuringTheRequestStay();
    void namesAreStoredAndSentAsWritten();
    void noSessionSendsNothing();

private:
    static int rowCount();
    static QVariantList sentRecords(const FakeMakerService::Request &request);
    void view(const QString &name, const QString &type = "0");

    FakeMakerService *m_service = nullptr;
};

void TestReadRecord::initTestCase()
{
    // The test object is the parent and deletes the service with itself.
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "s1");
    VNetwork::getInstance("activity")->setServerUrl(m_service->url("/activity.php?"));
    VDataBase::getInstance()->setName("reader");
    // IF NOT EXISTS accepts a table that is already in the database from an earlier run; init
    // empties it before the first test.
    QVERIFY(VDataBase::getInstance()->getQuery().exec(
            "CREATE TABLE IF NOT EXISTS read_record(id integer PRIMARY KEY autoincrement, uid int, type int, "
            "type_id int,name varchar(125),read_time varchar(255))"));
}

void TestReadRecord::init()
{
    VSetting().setValue("session_id", "s1");
    // Called for its effect, as the result is dropped. Each change of session_id in these tests is
    // followed by such a call, and a new one should keep to that.
    VNetwork::getInstance("activity");
    VSetting().setValue("uid", "42");
    QVERIFY(VDataBase::getInstance()->getQuery().exec("DELETE FROM read_record"));
    m_service->clearReplies();
    m_service->clearRequests();
}

int TestReadRecord::rowCount()
{
    return ReadRecord::instance()->util()->count().toInt();
}

QVariantList TestReadRecord::sentRecords(const FakeMakerService::Request &request)
{
    bool ok = false;
    // The ok flag is not looked at here. A body without readDatas gives an empty list, which the
    // callers notice by comparing the size.
    return parse(request.formValue("data"), ok).toMap().value("readDatas").toList();
}

void TestReadRecord::view(const QString &name, const QString &type)
{
    // The type id is the row count plus one, so the first view on an empty table gets 1 and the
    // next one 2.
    ReadRecord::instance()->addRecord(type, QString::number(rowCount() + 1), name);
    // Asked after storing, so the view just added counts towards the batch and travels with it.
    ReadRecord::instance()->sendIfDue();
}

void TestReadRecord::thirdViewSendsAndYesClearsThoseRows()
{
    m_service->onCommand("save_read_data", FakeMakerService::yes());
    view("a");
    view("b", "1");
    QCOMPARE(rowCount(), 2);
    QCOMPARE(m_service->requestCount(), 0);
    view("c");
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.command(), QString("save_read_data"));
    QVERIFY(request.cookie().contains("PHPSESSID=s1"));
    QVERIFY(request.body.startsWith("data="));
    const QVariantList sent = sentRecords(request);
    QCOMPARE(sent.size(), 3);
    const QVariantMap second = sent.at(1).toMap();
    // A QVariantMap lists its keys sorted, hence the alphabetical order. Comparing the whole list
    // also fails on a key too many, such as the row's own id.
    QCOMPARE(second.keys(), QStringList({ "name", "read_time", "type", "type_id", "uid" }));
    QCOMPARE(second.value("name").toString(), QString("b"));
    QCOMPARE(second.value("type").toString(), QString("1"));
    QCOMPARE(second.value("uid").toString(), QString("42"));
    QVERIFY(QDateTime::fromString(second.value("read_time").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
    // The rows go when the answer is read, which is later than the arrival of the request, so the
    // count is polled.
    QTRY_COMPARE(rowCount(), 0);
}

void TestReadRecord::rejectedReplyKeepsRows_data()
{
    QTest::addColumn<QByteArray>("reply");
    // Neither trimming nor ignoring case may turn one of these replies into a yes.
    QTest::newRow("trailing blank") << QByteArray("yes ");
    QTest::newRow("capitals") << QByteArray("YES");
    QTest::newRow("error text") << QByteArray("error");
}

void TestReadRecord::rejectedReplyKeepsRows()
{
    QFETCH(QByteArray, reply);
    m_service->onCommand("save_read_data", FakeMakerService::text(reply));
    // Set up before the views, so that the signal cannot come before anything listens for it.
    QSignalSpy done(ReadRecord::instance()->util(), &ReadRecordUtil::sSendReadDataDone);
    for (const char *name : { "a", "b", "c" })
        view(name);
    QVERIFY(done.wait(10000));
    QCOMPARE(rowCount(), 3);
    // the next view sends every row again, the rejected ones included
    m_service->onCommand("save_read_data", FakeMakerService::yes());
    view("d");
    QVERIFY(m_service->waitForRequests(2));
    // Three rows were kept and one was added, so the batch holds 3 + 1 = 4 records.
    QCOMPARE(sentRecords(m_service->lastRequest()).size(), 4);
    QTRY_COMPARE(rowCount(), 0);
}

void TestReadRecord::viewsDuringTheRequestStay()
{
    // Holding the answer back keeps the request open for as long as the fourth view needs to be
    // stored.
    FakeMakerService::Reply heldYes = FakeMakerService::yes();
    heldYes.held = true;
    m_service->onCommand("save_read_data", heldYes);
    QSignalSpy done(ReadRecord::instance()->util(), &ReadRecordUtil::sSendReadDataDone);
    for (const char *name : { "a", "b", "c" })
        view(name);
    QVERIFY(m_service->waitForRequests(1));
    view("d"); // stored while the batch is on its way: not sent twice, not deleted
    QCOMPARE(m_service->requestCount(), 1);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(done.wait(10000));
    // Four rows less the three in the batch leave one: the deletion has to go by the rows sent and
    // must not empty the table.
    QCOMPARE(rowCount(), 1);
    QCOMPARE(ReadRecord::instance()->readRecords().value(0).toMap().value("name").toString(), QString("d"));
}

void TestReadRecord::namesAreStoredAndSentAsWritten()
{
    m_service->onCommand("save_read_data", FakeMakerService::yes());
    // Pasted in bare, the quotes would end an SQL or JSON string, and the &, =, + and % of the
    // next name have a meaning in a form body. Both names have to come through storage, JSON and
    // form encoding unchanged.
    view("O'Brien \"柜\"");
    view("a&b=c+d%");
    QCOMPARE(rowCount(), 2);
    view("x");
    QVERIFY(m_service->waitForRequests(1));
    const QVariantList sent = sentRecords(m_service->lastRequest());
    QCOMPARE(sent.value(0).toMap().value("name").toString(), QString("O'Brien \"柜\""));
    QCOMPARE(sent.value(1).toMap().value("name").toString(), QString("a&b=c+d%"));
    QTRY_COMPARE(rowCount(), 0);
}

void TestReadRecord::noSessionSendsNothing()
{
    VSetting().setValue("session_id", "");
    VNetwork::getInstance("activity");
    for (const char *name : { "a", "b", "c" })
        view(name);
    // A completed round trip shows that the network has had its turn, so the zero below is not
    // just a request that has yet to arrive.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("activity")));
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(rowCount(), 3);
    // with a session again, the rows go out with the next view
    VSetting().setValue("session_id", "s1");
    VNetwork::getInstance("activity");
    m_service->onCommand("save_read_data", FakeMakerService::yes());
    view("d");
    QVERIFY(m_service->waitForRequests(1));
    // The three rows kept without a session and the new one go out together.
    QCOMPARE(sentRecords(m_service->lastRequest()).size(), 4);
    QTRY_COMPARE(rowCount(), 0);
}

VOMIX_TEST_MAIN(TestReadRecord)
#include "tst_readrecord.moc"
