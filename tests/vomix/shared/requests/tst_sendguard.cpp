/*
 * Checks that a control can have only one send running and comes back when that send ends, and
 * that late answers of superseded loads are ignored. The tests send real requests to a fake
 * service that can hold, drop or never give an answer, which lets them look at the control while a
 * request is still open. Most sends follow one path: SendGuard::begin(), the request, then
 * endWith() to tie the control to the reply. The service is shared by the tests, so init() clears
 * its replies and requests and cleanup() releases what is still held.
 */
#include "fakemakerservice.h"
#include "loadserial.h"
#include "sendguard.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QAction>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VReply;
using VomixTest::FakeMakerService;

// Lets QTest store a Reply in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(FakeMakerService::Reply)

// A send button and the request it starts: one request at a time, the
// button back however the request ends.
class SendForm : public QObject
{
public:
    explicit SendForm(VNetwork *endpoint)
        : m_endpoint(endpoint)
    {
        button.setText(QStringLiteral("保存"));
        connect(&button, &QPushButton::clicked, this, &SendForm::send);
    }

    void send()
    {
        // False means a send of this button is still running, so the method leaves before any
        // request is made.
        if (!SendGuard::begin(&button))
            return;
        QNetworkReply *reply = m_endpoint->getData("&cmd=save_thing&id=7");
        VNetwork::limitWait(reply);
        // The handler is attached before endWith(), and it notes whether the button is still off
        // when the answer arrives.
        VReply::onFinished(reply, this, [this](QNetworkReply *r) {
            answers.append(QString::fromUtf8(r->readAll()));
            enabledInHandler = button.isEnabled();
        });
        SendGuard::endWith(&button, reply);
    }

    QPushButton button;
    QStringList answers;
    // Starts as true, the value the test does not want, so a handler that never ran cannot pass
    // for one that found the button off.
    bool enabledInHandler = true;

private:
    VNetwork *m_endpoint;
};

class TestSendGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void secondPressDuringAHeldAnswerSendsNothing();
    void controlComesBackHoweverTheRequestEnds_data();
    void controlComesBackHoweverTheRequestEnds();
    void controlComesBackWhenTheReplyIsDestroyedUnfinished();
    void lateEndOfAnOldSendLeavesTheNewOne();
    void controlOffBeforeStaysOff();
    void scopeGuardsASynchronousSend();
    void actionsAreGuardedToo();
    void loadSerialFillsOnlyTheNewest();

private:
    VNetwork *endpoint();
    FakeMakerService *m_service = nullptr;
    // Read once before the tests run; cleanup() puts it back after a test has shortened the
    // timeout.
    int m_defaultTimeout = 0;
};

void TestSendGuard::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_defaultTimeout = VNetwork::commandTimeout();
}

void TestSendGuard::init()
{
    Fendal::VSetting().setValue("session_id", "g1");
    m_service->clearReplies();
    m_service->clearRequests();
}

// Runs after a failed test too, so neither a held answer nor a short timeout reaches the next one.
void TestSendGuard::cleanup()
{
    m_service->releaseAll();
    VNetwork::setCommandTimeout(m_defaultTimeout);
}

VNetwork *TestSendGuard::endpoint()
{
    VNetwork *ep = VNetwork::getInstance("guard-test");
    ep->setServerUrl(m_service->url("/api/index.php?"));
    return ep;
}

void TestSendGuard::secondPressDuringAHeldAnswerSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_thing", held);
    SendForm form(endpoint());
    form.button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.button));

    // a double click as the window system delivers it
    QTest::mouseClick(&form.button, Qt::LeftButton);
    QTest::mouseDClick(&form.button, Qt::LeftButton);
    QTest::mouseRelease(&form.button, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // a press straight on the slot too: the guard, not the disabled button, refuses it
    form.send();
    QTest::mouseClick(&form.button, Qt::LeftButton);
    QVERIFY(!form.button.isEnabled());
    // Counting at once could miss a wrongly sent second request that is still on its way, hence
    // the round trip first.
    QVERIFY(m_service->roundTrip(endpoint()));
    QCOMPARE(m_service->requestCount(QStringLiteral("save_thing")), 1);

    QVERIFY(m_service->release(QStringLiteral("cmd=save_thing")));
    QTRY_COMPARE(form.answers, QStringList({QStringLiteral("yes")}));
    // the handler ran before the button came back
    QVERIFY(!form.enabledInHandler);
    QTRY_VERIFY(form.button.isEnabled());
    QTest::mouseClick(&form.button, Qt::LeftButton);
    // The prepared answer is still a held one, so the new press shows up as held again and brings
    // the count to 2.
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->requestCount(QStringLiteral("save_thing")), 2);
}

void TestSendGuard::controlComesBackHoweverTheRequestEnds_data()
{
    QTest::addColumn<FakeMakerService::Reply>("answer");
    QTest::addColumn<bool>("shortTimeout");
    QTest::addRow("refused") << FakeMakerService::text("名称已存在") << false;
    QTest::addRow("server error") << FakeMakerService::text("oops", 500) << false;
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    QTest::addRow("dropped") << dropped << false;
    // No answer ever comes for this row, so it alone asks for the short timeout.
    FakeMakerService::Reply silent;
    silent.action = FakeMakerService::Reply::Hang;
    QTest::addRow("timed out") << silent << true;
}

void TestSendGuard::controlComesBackHoweverTheRequestEnds()
{
    QFETCH(FakeMakerService::Reply, answer);
    QFETCH(bool, shortTimeout);
    if (shortTimeout)
        VNetwork::setCommandTimeout(300);
    m_service->onCommand("save_thing", answer);
    SendForm form(endpoint());
    form.send();
    QVERIFY(!form.button.isEnabled());
    // One handler call is expected in each row, also when the connection is dropped or times out;
    // the text is not compared because it differs by row.
    QTRY_COMPARE(form.answers.size(), 1);
    QTRY_VERIFY(form.button.isEnabled());
    QVERIFY(!SendGuard::isSending(&form.button));
}

void TestSendGuard::controlComesBackWhenTheReplyIsDestroyedUnfinished()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_thing", held);
    QPushButton button;
    QVERIFY(SendGuard::begin(&button));
    QNetworkReply *reply = endpoint()->getData("&cmd=save_thing");
    SendGuard::endWith(&button, reply);
    // The request must have reached the service and be held there, so that the delete below hits a
    // reply that is truly unanswered.
    QVERIFY(m_service->waitForHeld(1));
    delete reply;
    QTRY_VERIFY(button.isEnabled());
    // That begin() succeeds again shows the sending mark is gone as well, not just that the button
    // looks enabled.
    QVERIFY(SendGuard::begin(&button));
    SendGuard::end(&button);
}

void TestSendGuard::lateEndOfAnOldSendLeavesTheNewOne()
{
    QPushButton button;
    QVERIFY(SendGuard::begin(&button));
    SendGuard::endWith(&button, nullptr); // nothing was sent: over at once
    QVERIFY(button.isEnabled());

    // an old send ended by hand, a new one begun; the old reply goes later
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_thing", held);
    QVERIFY(SendGuard::begin(&button));
    QNetworkReply *first = endpoint()->getData("&cmd=save_thing&n=1");
    SendGuard::endWith(&button, first);
    // Ends the send by hand while the first reply is still tied to the button through endWith().
    SendGuard::end(&button);
    QVERIFY(SendGuard::begin(&button));
    QVERIFY(m_service->waitForHeld(1));
    delete first;
    // Gives a late effect of the deleted reply the chance to arrive before the button is checked;
    // without this the checks could pass too early.
    QVERIFY(m_service->roundTrip(endpoint()));
    QCoreApplication::processEvents();
    QVERIFY(SendGuard::isSending(&button));
    QVERIFY(!button.isEnabled());
    SendGuard::end(&button);
    QVERIFY(button.isEnabled());
}

void TestSendGuard::controlOffBeforeStaysOff()
{
    QPushButton button;
    button.setEnabled(false);
    // begin() accepts a control that is already off, and end() restores the state found then, so
    // the button stays disabled.
    QVERIFY(SendGuard::begin(&button));
    SendGuard::end(&button);
    QVERIFY(!button.isEnabled());
}

void TestSendGuard::scopeGuardsASynchronousSend()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_thing", held);
    QPushButton button;
    // Both flags start with the opposite of what is expected, so the test fails if the callback
    // below never runs.
    bool secondStarted = true;
    bool offDuring = false;
    // runCmd() returns only with its answer, so the look at the button and the second attempt
    // happen in this callback, which must also release the answer.
    m_service->whenHeld(QStringLiteral("cmd=save_thing"), this, [&] {
        offDuring = !button.isEnabled();
        SendGuard::Scope second(&button);
        secondStarted = second.started();
        m_service->release(QStringLiteral("cmd=save_thing"));
    });
    {
        // The inner block ends the guard before the button is checked; the scope gives the button
        // back when it is destroyed.
        SendGuard::Scope guard(&button);
        QVERIFY(guard);
        QCOMPARE(endpoint()->runCmd("&cmd=save_thing"), QStringLiteral("yes"));
    }
    QVERIFY(offDuring);
    QVERIFY(!secondStarted);
    QVERIFY(button.isEnabled());
    QCOMPARE(m_service->requestCount(QStringLiteral("save_thing")), 1);
}

void TestSendGuard::actionsAreGuardedToo()
{
    QAction action(QStringLiteral("删除"), nullptr);
    QVERIFY(SendGuard::begin(&action));
    QVERIFY(!action.isEnabled());
    QVERIFY(!SendGuard::begin(&action));
    SendGuard::end(&action);
    QVERIFY(action.isEnabled());
    // Without a control there is nothing to block, and the send may go ahead.
    QVERIFY(SendGuard::begin(nullptr));
}

void TestSendGuard::loadSerialFillsOnlyTheNewest()
{
    FakeMakerService::Reply held = FakeMakerService::text("rows");
    held.held = true;
    m_service->onCommand("load_rows", held);
    LoadSerial loads;
    QStringList filled;
    // Starts a load under a new serial. The handler runs after this lambda has returned, so it
    // holds serial and dealer by value, while loads and filled are shared by reference.
    const auto load = [&](const QString &dealer) {
        const quint64 serial = loads.begin();
        QNetworkReply *reply = endpoint()->getData("&cmd=load_rows&dealer=" + dealer);
        VReply::onFinished(reply, this, [&, serial, dealer](QNetworkReply *) {
            if (loads.isLatest(serial))
                filled.append(dealer);
        });
    };
    load(QStringLiteral("A"));
    load(QStringLiteral("B"));
    QVERIFY(m_service->waitForHeld(2));
    // The answers come in the reverse order of the requests: B is the latest and fills, then A
    // arrives with an older serial and is ignored.
    QVERIFY(m_service->releaseAndWaitHandled(QStringLiteral("dealer=B"), endpoint()));
    QVERIFY(m_service->releaseAndWaitHandled(QStringLiteral("dealer=A"), endpoint()));
    QCOMPARE(filled, QStringList({QStringLiteral("B")}));

    load(QStringLiteral("C"));
    // Makes the open load of C outdated although no newer one was begun, so its answer leaves the
    // list as it was.
    loads.dropAll();
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(m_service->releaseAndWaitHandled(QStringLiteral("dealer=C"), endpoint()));
    QCOMPARE(filled, QStringList({QStringLiteral("B")}));
}

VOMIX_TEST_MAIN(TestSendGuard)
#include "tst_sendguard.moc"
