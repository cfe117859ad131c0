#include "fakemakerservice.h"
#include "network.h"
#include "processthreads.h"
#include "testenvironment.h"
#include "testmain.h"

#include <QThreadPool>

#include <cstdio>

using Tarkel::Network;
using VomixTest::FakeMakerService;

namespace {

int networkThreads()
{
    return VomixTest::otherThreadsById().values().filter(QStringLiteral("QNetworkAccess")).size();
}

} // namespace

// The library's endpoints and the threads behind them end while the
// application object is still there; main() below checks that nothing of
// theirs runs on once it is gone.
class TestTarkelCleanExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endAllEndsTheNetworkThreads();
    void requestsOfTheWindowAndOfWorkersAreLeftRunning();

private:
    FakeMakerService *m_service = nullptr;
};

void TestTarkelCleanExit::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_service->onCommand(QStringLiteral("ping"), FakeMakerService::text("pong"));
}

void TestTarkelCleanExit::endAllEndsTheNetworkThreads()
{
    Network *net = Network::getInstance(QStringLiteral("exit"));
    net->setServerUrl(m_service->url(QStringLiteral("/api/index.php?")));
    QCOMPARE(net->runCmd(QStringLiteral("&cmd=ping")), QStringLiteral("pong"));
    QVERIFY(networkThreads() > 0);

    Network::endAll();
    QTRY_COMPARE(networkThreads(), 0);

    // a new endpoint after the end works as the first did
    net = Network::getInstance(QStringLiteral("exit"));
    QVERIFY(net->getServerUrl().isEmpty());
    net->setServerUrl(m_service->url(QStringLiteral("/api/index.php?")));
    QCOMPARE(net->runCmd(QStringLiteral("&cmd=ping")), QStringLiteral("pong"));
}

// Left to the end of the program: a request of the window, one of a pool
// thread and one still waiting at the service when the test ends.
void TestTarkelCleanExit::requestsOfTheWindowAndOfWorkersAreLeftRunning()
{
    Network *net = Network::getInstance(QStringLiteral("exit"));
    net->setServerUrl(m_service->url(QStringLiteral("/api/index.php?")));
    QCOMPARE(net->runCmd(QStringLiteral("&cmd=ping")), QStringLiteral("pong"));

    QString fromWorker;
    QThreadPool::globalInstance()->start([&fromWorker] {
        fromWorker = Network::getInstance(QStringLiteral("exit"))->runCmd(QStringLiteral("&cmd=ping"));
    });
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCOMPARE(fromWorker, QStringLiteral("pong"));

    FakeMakerService::Reply held = FakeMakerService::text("late");
    held.held = true;
    m_service->onCommand(QStringLiteral("late"), held);
    QVERIFY(net->getData(QStringLiteral("&cmd=late")));
    QVERIFY(m_service->waitForHeld(1));
}

int main(int argc, char *argv[])
{
    VomixTest::TestEnvironment environment;
    return VomixTest::execWithoutThreadsLeft<TestTarkelCleanExit>(argc, argv);
}

#include "tst_tarkelcleanexit.moc"
