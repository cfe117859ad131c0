/*
 * Checks the rule that a command of the store card can be under way once at a time: send() gives a
 * reply object when the command went out and null while the same command is still unanswered. The
 * tests hold, refuse, drop or ignore the first answer through the fake service, then require that
 * a further send works once the first has ended. Three static helpers map a command name to its
 * call, its finishing signal and the VNetwork instance that carries it, so one test body serves
 * all three commands. The command time-out is global, so init() puts it back for every test.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "storedisplaywdtutil.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <QSignalSpy>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;

// Lets Reply travel through a test data column; addColumn() and QFETCH need the type declared
// before they use it.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The store card's commands: each goes out once at a time, and its answer,
// failure or time-out lets the next one out.
class TestStoreDisplayWdtUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondSendWhileHeldSendsNothing_data();
    void secondSendWhileHeldSendsNothing();
    void commandsDoNotHoldEachOther();
    void nextSendGoesOutHoweverTheFirstEnds_data();
    void nextSendGoesOutHoweverTheFirstEnds();

private:
    static QNetworkReply *send(StoreDisplayWdtUtil &util, const QString &command);
    static const char *doneSignal(const QString &command);
    static QString endpointOf(const QString &command);

    FakeMakerService *m_service = nullptr;
};

void TestStoreDisplayWdtUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-storecard");
    // Both instances point to the same service and differ in the path, /store or /friend-dolmu.
    for (const char *name : {"store", "friend-dolmu"})
        VNetwork::getInstance(QLatin1String(name))->setServerUrl(m_service->url(QStringLiteral("/%1?").arg(name)));
}

void TestStoreDisplayWdtUtil::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // The "no answer in time" row lowers this global value to 300, which would otherwise stay in
    // force for the tests after it.
    VNetwork::setCommandTimeout(30000);
}

void TestStoreDisplayWdtUtil::cleanup()
{
    // Tests may end with replies still held, three of them in commandsDoNotHoldEachOther(), and
    // these must not wait on into the next test.
    m_service->releaseAll();
}

// Returns null when the util refuses to send. A name other than the first two falls through to
// addGoodsToStore(), so a new command needs its own branch here and in doneSignal().
QNetworkReply *TestStoreDisplayWdtUtil::send(StoreDisplayWdtUtil &util, const QString &command)
{
    // The argument is already percent-encoded form data; decoded it reads data={"state":"1"}.
    if (command == "change_client_store")
        return util.changeClientStore("data=%7B%22state%22%3A%221%22%7D");
    if (command == "modify_all_goods")
        return util.modifyAllGoods("1", "31");
    return util.addGoodsToStore("4,5", "8", "31");
}

// The old string form of the signal is used because the signal is picked at run time, and
// QSignalSpy accepts such a string.
const char *TestStoreDisplayWdtUtil::doneSignal(const QString &command)
{
    if (command == "change_client_store")
        return SIGNAL(sUpdateDone(QString));
    if (command == "modify_all_goods")
        return SIGNAL(sModifyDone(QString));
    return SIGNAL(sGoodsOnsaleDone(QString));
}

// The round trip has to use the instance that carries the command; one on the other instance would
// say nothing about a stray request on this one.
QString TestStoreDisplayWdtUtil::endpointOf(const QString &command)
{
    return command == "change_client_store" ? "friend-dolmu" : "store";
}

void TestStoreDisplayWdtUtil::secondSendWhileHeldSendsNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("store state") << "change_client_store";
    QTest::newRow("goods state") << "modify_all_goods";
    QTest::newRow("goods on sale") << "add_goods_to_store";
}

void TestStoreDisplayWdtUtil::secondSendWhileHeldSendsNothing()
{
    QFETCH(QString, command);
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand(command, held);
    StoreDisplayWdtUtil util;
    QSignalSpy done(&util, doneSignal(command));
    QVERIFY(send(util, command));
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!send(util, command));
    // Gives a wrongly sent second request time to arrive before the count is taken.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance(endpointOf(command))));
    QCOMPARE(m_service->requestCount(command), 1);

    QVERIFY(m_service->releaseAndWaitHandled(command, VNetwork::getInstance(endpointOf(command))));
    // Two calls but one signal: the refused call must not report an end of its own.
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toString(), QString("yes"));
    // the answer is in: the command goes out again
    QNetworkReply *next = nullptr;
    // QTRY_VERIFY evaluates its expression again and again, once more even after it has held.
    // Keeping the first non-null reply in next stops that from calling send() a second time, which
    // would return null while the new request is unanswered and fail the check.
    QTRY_VERIFY((next = next ? next : send(util, command)) != nullptr);
    // The scripted reply is still the held one, so the repeated command is held as well and the
    // total comes to 2.
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->requestCount(command), 2);
}

// Closing a store sends its state and its goods' state together: neither
// waits for the other.
void TestStoreDisplayWdtUtil::commandsDoNotHoldEachOther()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    for (const char *command : {"change_client_store", "modify_all_goods", "add_goods_to_store"})
        m_service->onCommand(QLatin1String(command), held);
    StoreDisplayWdtUtil util;
    QVERIFY(send(util, "change_client_store"));
    QVERIFY(send(util, "modify_all_goods"));
    QVERIFY(send(util, "add_goods_to_store"));
    // Three replies held at the same moment prove that all three commands left while none had been
    // answered.
    QVERIFY(m_service->waitForHeld(3));
}

void TestStoreDisplayWdtUtil::nextSendGoesOutHoweverTheFirstEnds_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::addColumn<int>("timeout");
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    // With no answer and no closed connection, nothing but the time-out can end this request, so
    // its row uses 300 in place of 30000.
    FakeMakerService::Reply silent;
    silent.action = FakeMakerService::Reply::Hang;
    QTest::newRow("refused") << FakeMakerService::text("no") << 30000;
    QTest::newRow("server error") << FakeMakerService::text("oops", 500) << 30000;
    QTest::newRow("connection dropped") << dropped << 30000;
    QTest::newRow("no answer in time") << silent << 300;
}

void TestStoreDisplayWdtUtil::nextSendGoesOutHoweverTheFirstEnds()
{
    QFETCH(FakeMakerService::Reply, reply);
    QFETCH(int, timeout);
    m_service->onCommand("change_client_store", reply);
    // Set before the send, so that the limit is in place when the request starts.
    VNetwork::setCommandTimeout(timeout);
    StoreDisplayWdtUtil util;
    QSignalSpy done(&util, &StoreDisplayWdtUtil::sUpdateDone);
    QVERIFY(send(util, "change_client_store"));
    QVERIFY(!send(util, "change_client_store"));
    // The finishing signal has to come exactly once for every kind of ending, a dropped connection
    // and a time-out included; otherwise the caller would wait for good.
    QTRY_COMPARE(done.count(), 1);
    // Scripted after the first request has ended, so the second one gets a plain "yes" and its
    // signal can be told from the first.
    m_service->onCommand("change_client_store", FakeMakerService::yes());
    // sent once, as soon as the first one has ended
    QNetworkReply *next = nullptr;
    QTRY_VERIFY((next = next ? next : send(util, "change_client_store")) != nullptr);
    QTRY_COMPARE(done.count(), 2);
    QCOMPARE(done.last().first().toString(), QString("yes"));
}

VOMIX_TEST_MAIN(TestStoreDisplayWdtUtil)
#include "tst_storedisplaywdtutil.moc"
