#include "fakemakerservice.h"
#include "testenvironment.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <cstdio>

#include <unistd.h>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// This process's threads but the calling one: id and name.
QMap<QString, QString> otherThreadsById()
{
    QMap<QString, QString> threads;
    const QString self = QString::number(gettid());
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self)
            continue;
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        threads.insert(task, comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : task);
    }
    return threads;
}

QStringList otherThreads()
{
    return otherThreadsById().values();
}

int networkThreads()
{
    // a thread's name keeps its first 15 bytes: "QNetworkAccessManager thread"
    return otherThreads().filter(QStringLiteral("QNetworkAccess")).size();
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
    // what runs before the application object (the test environment's
    // watch) is not the program's
    const QStringList before = otherThreadsById().keys();
    int result = 0;
    {
        QApplication app(argc, argv);
        TestCleanExit tc;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&tc, argc, argv);
    }
    // The application object is gone: no thread may be left to touch it.
    // Qt's D-Bus connection keeps its thread until the library goes.
    QStringList left;
    const QMap<QString, QString> after = otherThreadsById();
    for (auto thread = after.cbegin(); thread != after.cend(); ++thread) {
        if (!before.contains(thread.key()) && thread.value() != QLatin1String("QDBusConnection"))
            left << thread.value();
    }
    if (!left.isEmpty()) {
        std::fprintf(stderr, "FAIL!  : threads still running after the application object: %s\n",
                     qPrintable(left.join(QStringLiteral(", "))));
        return 1;
    }
    std::printf("no thread left after the application object\n");
    return result;
}

#include "tst_cleanexit.moc"
