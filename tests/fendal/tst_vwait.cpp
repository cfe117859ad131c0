#include "fakemakerservice.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"

#include <QDialog>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QElapsedTimer>

using Fendal::VNetwork;
using Fendal::VReply;
using Fendal::VWait;
using VomixTest::FakeMakerService;

// A synchronous wait on the GUI thread lets nothing in but timers: no input
// reaches a widget and other answers wait for its end, so a screen finds
// what it held across the wait as it left it.
class TestVWait : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void inputDuringAHeldCommandDoesNothing();
    void answersDuringAWaitRunAfterItInOrder();
    void answerForAGoneContextIsDroppedAndItsReplyFreed();
    void nestedWaitsHoldAnswersUntilTheOutermostEnds();
    void timeOutEndsTheWaitAndInputComesBack();
    void whenQuietRunsAtOnceOutsideAWait();
    void programClosingAWindowDuringAWaitStillCloses();
    void dialogOpenedDuringAWaitTakesItsInput();

private:
    VNetwork *endpoint();
    FakeMakerService *m_service = nullptr;
    int m_defaultTimeout = 0;
};

void TestVWait::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_defaultTimeout = VNetwork::commandTimeout();
}

void TestVWait::init()
{
    Fendal::VSetting().setValue("session_id", "w1");
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestVWait::cleanup()
{
    m_service->releaseAll();
    VNetwork::setCommandTimeout(m_defaultTimeout);
    QCOMPARE(VWait::depth(), 0);
}

VNetwork *TestVWait::endpoint()
{
    VNetwork *ep = VNetwork::getInstance("wait-test");
    ep->setServerUrl(m_service->url("/api/index.php?"));
    return ep;
}

void TestVWait::inputDuringAHeldCommandDoesNothing()
{
    FakeMakerService::Reply held = FakeMakerService::text("done");
    held.held = true;
    m_service->onCommand("slow", held);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("save"), &window);
    auto *edit = new QLineEdit(&window);
    layout->addWidget(button);
    layout->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    QSignalSpy clicked(button, &QPushButton::clicked);

    bool acted = false;
    m_service->whenHeld(QStringLiteral("cmd=slow"), this, [&] {
        QVERIFY(VWait::isWaiting());
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(&window, Qt::Key_Escape);
        acted = true;
        m_service->release(QStringLiteral("cmd=slow"));
    });
    QCOMPARE(endpoint()->runCmd("&cmd=slow"), QStringLiteral("done"));
    QVERIFY(acted);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(edit->text(), QString());
    QVERIFY(window.isVisible());

    // after the wait, input reaches the widgets again
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QTest::keyClicks(edit, QStringLiteral("ok"));
    QCOMPARE(edit->text(), QStringLiteral("ok"));
}

void TestVWait::answersDuringAWaitRunAfterItInOrder()
{
    FakeMakerService::Reply held = FakeMakerService::text("sync");
    held.held = true;
    m_service->onCommand("sync", held);
    FakeMakerService::Reply first = FakeMakerService::text("first");
    first.held = true;
    m_service->onCommand("first", first);
    FakeMakerService::Reply second = FakeMakerService::text("second");
    second.held = true;
    m_service->onCommand("second", second);

    QObject context;
    QStringList handled;
    QList<int> depths;
    const auto record = [&](QNetworkReply *reply) {
        handled.append(QString::fromUtf8(reply->readAll()));
        depths.append(VWait::depth());
    };
    QNetworkReply *a = endpoint()->getData("&cmd=first");
    VReply::onFinished(a, &context, record);
    QNetworkReply *b = endpoint()->getData("&cmd=second");
    VReply::onFinished(b, &context, record);
    QVERIFY(m_service->waitForHeld(2));

    // both asynchronous answers end while the synchronous one is held; the
    // synchronous one is let go only once they have
    int ended = 0;
    const auto oneEnded = [&] {
        if (++ended == 2)
            m_service->release(QStringLiteral("cmd=sync"));
    };
    connect(a, &QNetworkReply::finished, this, oneEnded);
    connect(b, &QNetworkReply::finished, this, oneEnded);
    m_service->whenHeld(QStringLiteral("cmd=sync"), this, [&] {
        m_service->release(QStringLiteral("cmd=first"));
        m_service->release(QStringLiteral("cmd=second"));
    });

    QCOMPARE(endpoint()->runCmd("&cmd=sync"), QStringLiteral("sync"));
    QCOMPARE(ended, 2);
    QVERIFY2(handled.isEmpty(), qPrintable(handled.join(',')));

    QTRY_COMPARE(handled, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(depths, QList<int>({0, 0}));
    // once each: a marker round trip later nothing more has come
    QVERIFY(m_service->roundTrip(endpoint()));
    QCoreApplication::processEvents();
    QCOMPARE(handled.size(), 2);
}

void TestVWait::answerForAGoneContextIsDroppedAndItsReplyFreed()
{
    FakeMakerService::Reply held = FakeMakerService::text("sync");
    held.held = true;
    m_service->onCommand("sync", held);
    FakeMakerService::Reply late = FakeMakerService::text("late");
    late.held = true;
    m_service->onCommand("late", late);

    auto *context = new QObject;
    int calls = 0;
    QNetworkReply *reply = endpoint()->getData("&cmd=late");
    const QPointer<QNetworkReply> watched(reply);
    VReply::onFinished(reply, context, [&](QNetworkReply *) { ++calls; });
    QVERIFY(m_service->waitForHeld(1));
    connect(reply, &QNetworkReply::finished, this, [&] {
        // the screen goes while its answer waits in the queue
        delete context;
        m_service->release(QStringLiteral("cmd=sync"));
    });
    m_service->whenHeld(QStringLiteral("cmd=sync"), this,
                        [&] { m_service->release(QStringLiteral("cmd=late")); });

    QCOMPARE(endpoint()->runCmd("&cmd=sync"), QStringLiteral("sync"));
    QTRY_VERIFY(watched.isNull());
    QCOMPARE(calls, 0);
}

void TestVWait::nestedWaitsHoldAnswersUntilTheOutermostEnds()
{
    FakeMakerService::Reply outer = FakeMakerService::text("outer");
    outer.held = true;
    m_service->onCommand("outer", outer);
    FakeMakerService::Reply inner = FakeMakerService::text("inner");
    inner.held = true;
    m_service->onCommand("inner", inner);
    FakeMakerService::Reply async = FakeMakerService::text("async");
    async.held = true;
    m_service->onCommand("async", async);

    QObject context;
    QStringList events;
    QNetworkReply *reply = endpoint()->getData("&cmd=async");
    VReply::onFinished(reply, &context, [&](QNetworkReply *) { events.append(QStringLiteral("answer")); });
    QVERIFY(m_service->waitForHeld(1));

    // a timer (timers do run) waits itself while the outer wait runs; the
    // answer ends inside the inner wait and must wait for both
    connect(reply, &QNetworkReply::finished, this, [&] { m_service->release(QStringLiteral("cmd=inner")); });
    m_service->whenHeld(QStringLiteral("cmd=outer"), this, [&] {
        m_service->whenHeld(QStringLiteral("cmd=inner"), this,
                            [&] { m_service->release(QStringLiteral("cmd=async")); });
        QTimer::singleShot(0, this, [&] {
            QCOMPARE(VWait::depth(), 1);
            events.append(endpoint()->runCmd("&cmd=inner"));
            m_service->release(QStringLiteral("cmd=outer"));
        });
    });

    events.append(endpoint()->runCmd("&cmd=outer"));
    QCOMPARE(events, QStringList({QStringLiteral("inner"), QStringLiteral("outer")}));
    QTRY_COMPARE(events.size(), 3);
    QCOMPARE(events.last(), QStringLiteral("answer"));
}

void TestVWait::timeOutEndsTheWaitAndInputComesBack()
{
    FakeMakerService::Reply silent;
    silent.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("silent", silent);
    VNetwork::setCommandTimeout(300);

    QPushButton button(QStringLiteral("save"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    bool clickedDuring = false;
    connect(m_service, &FakeMakerService::requestReceived, this, [&] {
        QTest::mouseClick(&button, Qt::LeftButton);
        clickedDuring = true;
    }, Qt::QueuedConnection);

    QElapsedTimer time;
    time.start();
    const QString text = endpoint()->runCmd("&cmd=silent", true);
    QVERIFY(!text.isNull());
    QVERIFY(text.isEmpty());
    QVERIFY(time.elapsed() >= 250);
    disconnect(m_service, &FakeMakerService::requestReceived, this, nullptr);
    QVERIFY(clickedDuring);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(VWait::depth(), 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestVWait::whenQuietRunsAtOnceOutsideAWait()
{
    QObject context;
    int calls = 0;
    VWait::whenQuiet(&context, [&] { ++calls; });
    QCOMPARE(calls, 1);
    QVERIFY(!VWait::isWaiting());
}

void TestVWait::programClosingAWindowDuringAWaitStillCloses()
{
    FakeMakerService::Reply held = FakeMakerService::text("done");
    held.held = true;
    m_service->onCommand("closing", held);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_service->whenHeld(QStringLiteral("cmd=closing"), this, [&] {
        // a close the program asks for itself is no user input
        window.close();
        m_service->release(QStringLiteral("cmd=closing"));
    });
    QCOMPARE(endpoint()->runCmd("&cmd=closing"), QStringLiteral("done"));
    QVERIFY(!window.isVisible());
}

void TestVWait::dialogOpenedDuringAWaitTakesItsInput()
{
    FakeMakerService::Reply held = FakeMakerService::text("done");
    held.held = true;
    m_service->onCommand("notice", held);
    QWidget window;
    auto *behind = new QPushButton(QStringLiteral("behind"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy behindClicked(behind, &QPushButton::clicked);

    // something run by a timer during the wait shows a notice and waits for
    // the user: its button must work, or neither it nor the wait would end
    int result = -1;
    bool behindDuringNotice = false;
    m_service->whenHeld(QStringLiteral("cmd=notice"), this, [&] {
        QDialog notice;
        auto *ok = new QPushButton(QStringLiteral("OK"), &notice);
        connect(ok, &QPushButton::clicked, &notice, &QDialog::accept);
        QTimer::singleShot(0, &notice, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&notice));
            m_service->release(QStringLiteral("cmd=notice"));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        result = notice.exec();
        behindDuringNotice = !behindClicked.isEmpty();
    });
    QCOMPARE(endpoint()->runCmd("&cmd=notice"), QStringLiteral("done"));
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!behindDuringNotice);

    // with the notice gone, input is dropped again until the wait ends
    held.held = true;
    m_service->onCommand("again", held);
    m_service->whenHeld(QStringLiteral("cmd=again"), this, [&] {
        QTest::mouseClick(behind, Qt::LeftButton);
        m_service->release(QStringLiteral("cmd=again"));
    });
    QCOMPARE(endpoint()->runCmd("&cmd=again"), QStringLiteral("done"));
    QCOMPARE(behindClicked.count(), 0);
}

VOMIX_TEST_MAIN(TestVWait)
#include "tst_vwait.moc"
