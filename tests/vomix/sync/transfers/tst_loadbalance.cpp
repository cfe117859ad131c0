/*
 * Drives the LoadBalance singleton against a fake service in the same process. A request for the
 * server map goes out through the "data-dolmu" network instance, and its reply is turned into
 * further named VNetwork instances, a stored private address and a new window of speed samples.
 * The singleton, the named instances and the settings outlive a single test, so the setup before
 * each one puts them back to known values.
 */
#include "fakemakerservice.h"
#include "loadbalance.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"

using Fendal::VNetwork;
using VomixTest::FakeMakerService;

class TestLoadBalance : public QObject
{
    Q_OBJECT

private:
    FakeMakerService m_service;
    Fendal::VSetting m_settings;

private slots:
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_settings.setValue(QStringLiteral("session_id"), QStringLiteral("s1"));
        m_settings.setValue(QStringLiteral("private_ip"), QStringLiteral("unchanged"));
        VNetwork::getInstance(QStringLiteral("data-dolmu"))->setServerUrl(m_service.url(QStringLiteral("/data/?a=1")));
        VNetwork::getInstance(QStringLiteral("defalut"))
                ->setServerUrl(QStringLiteral("http://10.1.2.3:8080/vomix/index.php?x=1"));
        VNetwork::getInstance(QStringLiteral("public_image"))->setServerUrl(QStringLiteral("http://img"));
    }

    void serverMapRegistersOneEndpointPerAddress()
    {
        m_service.onCommand(QStringLiteral("get_server_ip_map"), FakeMakerService::json(
                "[{\"public_ip\":\"47.1.1.1\",\"other\":1},{\"public_ip\":\"files.example.com:81\"}]"));
        LoadBalance::getInstance()->requestServerMap();
        // The reply arrives through the event loop, so this waits. The expected text is the host
        // and port of the "defalut" address set in init().
        QTRY_COMPARE(m_settings.value(QStringLiteral("private_ip")).toString(), QStringLiteral("10.1.2.3:8080"));
        QCOMPARE(m_service.lastRequest().command(), QStringLiteral("get_server_ip_map"));
        QCOMPARE(m_service.lastRequest().cookie(), QByteArray("PHPSESSID=s1"));
        QCOMPARE(VNetwork::getInstance(QStringLiteral("47.1.1.1"))->getServerUrl(),
                 QStringLiteral("http://47.1.1.1/vomix/?r=appVomix2Data/index"));
        QCOMPARE(VNetwork::getInstance(QStringLiteral("files.example.com:81"))->getServerUrl(),
                 QStringLiteral("http://files.example.com:81/vomix/?r=appVomix2Data/index"));
        // Handling a reply also empties the "public_image" address that init() had filled.
        QCOMPARE(VNetwork::getInstance(QStringLiteral("public_image"))->getServerUrl(), QString());
        QCOMPARE(LoadBalance::getInstance()->samples(), QList<int>(QVector<int>(20, 0).toList()));
    }

    void unreadableReplyRegistersNothing()
    {
        m_service.onCommand(QStringLiteral("get_server_ip_map"), FakeMakerService::text("<html>oops"));
        LoadBalance::getInstance()->requestServerMap();
        // The emptied address is the sign that the reply has been handled; without this wait the
        // checks below could pass before it arrived.
        QTRY_COMPARE(VNetwork::getInstance(QStringLiteral("public_image"))->getServerUrl(), QString());
        QCOMPARE(m_settings.value(QStringLiteral("private_ip")).toString(), QStringLiteral("unchanged"));
        QCOMPARE(LoadBalance::getInstance()->samples().size(), 20);
    }

    void withoutSessionNothingIsSent()
    {
        m_settings.remove(QStringLiteral("session_id"));
        VNetwork::getInstance(QStringLiteral("data-dolmu")); // reads the session anew
        LoadBalance::getInstance()->requestServerMap();
        // A full round trip on the same instance gives a wrongly sent request time to arrive
        // before the count is read.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("data-dolmu"))));
        QCOMPARE(m_service.requestCount(), 0);
        QCOMPARE(VNetwork::getInstance(QStringLiteral("public_image"))->getServerUrl(), QStringLiteral("http://img"));
    }

    void speedAverage()
    {
        LoadBalance *balance = LoadBalance::getInstance();
        balance->applyServerMap(QStringLiteral("[]"));
        QSignalSpy speed(balance, &LoadBalance::sSpeed);
        // With no bytes counted the signal carries 100, not 0.
        balance->checkSpeed();
        QCOMPARE(speed.last().first().toInt(), 100);
        balance->applyServerMap(QStringLiteral("[]")); // a fresh window of 20 zeros
        for (int second = 0; second < 20; ++second) {
            // Sizes added between two checks are summed: 1500 + 500 gives 2000 for each second,
            // and 20 such seconds give 40000 / 20 = 2000.
            balance->addSize(1500);
            balance->addSize(500);
            balance->checkSpeed();
        }
        QCOMPARE(speed.last().first().toInt(), 2000);
        // a second without bytes shortens the window; the sum is still over 20
        balance->checkSpeed();
        // One sample of 2000 has gone, so 19 * 2000 = 38000, and 38000 / 20 = 1900.
        QCOMPARE(speed.last().first().toInt(), 1900);
    }

    void relaysTheDownloadCounts()
    {
        LoadBalance *balance = LoadBalance::getInstance();
        QSignalSpy done(balance, &LoadBalance::sLoadDone);
        QSignalSpy speed(balance, &LoadBalance::sSpeed);
        balance->emitLoadDone(3);
        balance->emitSpeed(4096);
        QCOMPARE(done.first().first().toInt(), 3);
        QCOMPARE(speed.first().first().toInt(), 4096);
    }
};

VOMIX_TEST_MAIN(TestLoadBalance)
#include "tst_loadbalance.moc"
