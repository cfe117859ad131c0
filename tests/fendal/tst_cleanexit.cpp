#include "fakemakerservice.h"
#include "processthreads.h"
#include "testenvironment.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QThreadPool>

#include <cstdio>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

int networkThreads()
{
    return VomixTest::otherThreadsById().values().filter(QStringLiteral("QNetworkAccess")).size();
}

} // namespace

// The network endpoints and the threads behind them end while the
// application object is still there; main() below checks that nothing of
// ours runs on once it is gone.
class TestCleanExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endAllEndsTheNetworkThreads();
    void requestsOfTheWindowAndOfWorkersAreLeftRunning();

private:
    FakeMakerService *m_service = nullptr;
};

void TestCleanExit::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_service->onCommand(QStringLiteral("ping"), FakeMakerService::text("pong"));
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("s1"));
}

void TestCleanExit::endAllEndsTheNetworkThreads()
{
    VNetwork *net = VNetwork::getInstance(QStringLiteral("exit"));
    net->setServerUrl(m_service->url(QStringLiteral("/api/index.php?")));
    QCOMPARE(net->runCmd(QStringLiteral("&cmd=ping")), QStringLiteral("pong"));
    QVERIFY(networkThreads() > 0);

    VNetwork::endAll();
    QTRY_COMPARE(networkThreads(), 0);

    // a new endpoint after the end works as the first did
    net = VNetwork::getInstance(QStringLiteral("exit"));
    QVERIFY(net->getServerUrl().isEmpty());
    net->setServerUrl(m_service->url(QStringLiteral("/api/index.php?")));
    QCOMPARE(net->runCmd(QStringLiteral("&cmd=ping")), QStringLiteral("pong"));
}

// Left to the end of the program: a request of the window, one of a pool
// thread and one still waiting at the service when the test ends.
void TestCleanExit::requestsOfTheWindowAndOfWorkersAreLeftRunning()
{
    VNetwork *net = VNetwork::getInstance(QStringLiteral("exit"));
    net->setServerUrl(m_service->url(QStringLiteral("/api/index.php?")));
    QCOMPARE(net->runCmd(QStringLiteral("&cmd=ping")), QStringLiteral("pong"));

    QString fromWorker;
    QThreadPool::globalInstance()->start([&fromWorker] {
        fromWorker = VNetwork::getInstance(QStringLiteral("exit"))->runCmd(QStringLiteral("&cmd=ping"));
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
    return VomixTest::execWithoutThreadsLeft<TestCleanExit>(argc, argv);
}

#include "tst_cleanexit.moc"
