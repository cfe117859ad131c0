#include "fakemakerservice.h"
#include "processthreads.h"
#include "testenvironment.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSemaphore>
#include <QPointer>
#include <QProcess>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <memory>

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
    void endpointOfATaskRunningPastTheBoundIsLeft();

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

    // the task's own: it may outlive this function when the wait fails
    const auto fromWorker = std::make_shared<QString>();
    QThreadPool::globalInstance()->start([fromWorker] {
        *fromWorker = VNetwork::getInstance(QStringLiteral("exit"))->runCmd(QStringLiteral("&cmd=ping"));
    });
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCOMPARE(*fromWorker, QStringLiteral("pong"));

    FakeMakerService::Reply held = FakeMakerService::text("late");
    held.held = true;
    m_service->onCommand(QStringLiteral("late"), held);
    QVERIFY(net->getData(QStringLiteral("&cmd=late")));
    QVERIFY(m_service->waitForHeld(1));
}

// A task of the pool still at work as the application object goes, past
// the exit's bound, keeps the endpoint it holds: a program of its own, as
// the exit is the application object's.
void TestCleanExit::endpointOfATaskRunningPastTheBoundIsLeft()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FENDAL_LATE_TASK"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("task saw its endpoint: http://127.0.0.1:9/late?"), output.constData());
}

namespace {

// released once the endpoints have ended at exit
QSemaphore endpointsEnded;

// Routines run in the reverse order of their adding: this one added before
// the endpoints' own runs after it.
void noteEndpointsEnded()
{
    endpointsEnded.release();
}

// The child of endpointOfATaskRunningPastTheBoundIsLeft(): its task uses the
// endpoint only once the endpoints' end at exit is over (the application
// object then waits for the pool's tasks).
int lateTask(int argc, char *argv[])
{
    QString seen = QStringLiteral("deleted");
    {
        QCoreApplication app(argc, argv);
        qAddPostRoutine(noteEndpointsEnded);
        VNetwork::setCommandTimeout(50);
        VNetwork *net = VNetwork::getInstance(QStringLiteral("late"));
        net->setServerUrl(QStringLiteral("http://127.0.0.1:9/late?"));
        const QPointer<VNetwork> held(net);
        QThreadPool::globalInstance()->start([held, &seen] {
            endpointsEnded.tryAcquire(1, 60000);
            if (held)
                seen = held->getServerUrl();
        });
    }
    std::printf("task saw its endpoint: %s\n", qPrintable(seen));
    return seen.startsWith(QLatin1String("http")) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("FENDAL_LATE_TASK"))
        return lateTask(argc, argv);
    VomixTest::TestEnvironment environment;
    return VomixTest::execWithoutThreadsLeft<TestCleanExit>(argc, argv);
}

#include "tst_cleanexit.moc"
