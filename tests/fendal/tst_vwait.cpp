/*
 * Drives VNetwork::runCmd() against a fake service that can hold its replies, so a test decides
 * what happens while the GUI thread waits. The usual path is to register a held reply, hook
 * whenHeld() for its command, call runCmd(), act inside the hook and release the reply, upon which
 * runCmd() returns. The hook must be set first, because runCmd() blocks. Checks then come in two
 * steps: what had happened by the end of the wait, and what follows once the event loop runs
 * again. The service, the endpoint and the command timeout are shared by the tests, so init() and
 * cleanup() reset what a test may leave behind.
 */
#include "fakemakerservice.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"

#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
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
    void textTypedDuringAWaitArrivesAfterItInOrder();
    void keysTypedIntoAFieldDuringAWaitEditItInOrder_data();
    void keysTypedIntoAFieldDuringAWaitEditItInOrder();
    void keysThatActDuringAWaitStayDropped_data();
    void keysThatActDuringAWaitStayDropped();
    void textForAFieldGoneOrUnfocusedIsDropped();
    void inputMethodTextDuringAWaitArrivesAfterIt();
    void userCloseDuringAWaitClosesAfterIt();
    void dialogOpenedByAQueuedAnswerGetsItsAnswers();
    void answersDuringAWaitRunAfterItInOrder();
    void answerForAGoneContextIsDroppedAndItsReplyFreed();
    void nestedWaitsHoldAnswersUntilTheOutermostEnds();
    void timeOutEndsTheWaitAndInputComesBack();
    void whenQuietRunsAtOnceOutsideAWait();
    void programClosingAWindowDuringAWaitStillCloses();
    void dialogOpenedDuringAWaitTakesItsInput();
    void dialogUnderAModalClosedDuringAWaitGetsNoInput();

private:
    VNetwork *endpoint();
    // Runs a synchronous command held at the service, runs `during` while it
    // waits, then lets it go and returns once the wait has returned.
    void duringAHeldWait(const std::function<void()> &during);
    // Child of the test object, which deletes it.
    FakeMakerService *m_service = nullptr;
    // Timeout found before the first test ran; cleanup() puts it back.
    int m_defaultTimeout = 0;
};

void TestVWait::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Must be read here, before a test such as timeOutEndsTheWaitAndInputComesBack() changes it.
    m_defaultTimeout = VNetwork::commandTimeout();
}

void TestVWait::init()
{
    Fendal::VSetting().setValue("session_id", "w1");
    // Several tests register the same command name, such as "held", so replies left from an
    // earlier test must not answer a later one.
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestVWait::cleanup()
{
    // A test that failed early may have left replies held.
    m_service->releaseAll();
    VNetwork::setCommandTimeout(m_defaultTimeout);
    // A wait still open here would hold back the input and answers of the tests that follow.
    QCOMPARE(VWait::depth(), 0);
}

VNetwork *TestVWait::endpoint()
{
    VNetwork *ep = VNetwork::getInstance("wait-test");
    ep->setServerUrl(m_service->url("/api/index.php?"));
    return ep;
}

void TestVWait::duringAHeldWait(const std::function<void()> &during)
{
    // The hook runs inside runCmd(), from the events it lets through while it blocks. A check that
    // fails inside `during` leaves only that lambda, so the reply is still released and the wait
    // can end.
    FakeMakerService::Reply held = FakeMakerService::text("done");
    held.held = true;
    m_service->onCommand("held", held);
    // Without this flag a hook that never ran would go unnoticed, together with the checks in it.
    bool ran = false;
    m_service->whenHeld(QStringLiteral("cmd=held"), this, [&] {
        QVERIFY(VWait::isWaiting());
        during();
        ran = true;
        m_service->release(QStringLiteral("cmd=held"));
    });
    // The text "done" shows that the wait ended by the answer and not by the timeout.
    QCOMPARE(endpoint()->runCmd("&cmd=held"), QStringLiteral("done"));
    QVERIFY(ran);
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
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QSignalSpy clicked(button, &QPushButton::clicked);

    bool acted = false;
    m_service->whenHeld(QStringLiteral("cmd=slow"), this, [&] {
        QVERIFY(VWait::isWaiting());
        // through the window, as the platform delivers them
        const QPoint onButton = button->mapTo(&window, button->rect().center());
        // A push button reacts to the presses of a double click too, so both kinds must be held
        // off.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
        // Sent to the field directly and not through the window, so this route has to be covered
        // by the wait as well.
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(&window, Qt::Key_Escape);
        acted = true;
        m_service->release(QStringLiteral("cmd=slow"));
    });
    QCOMPARE(endpoint()->runCmd("&cmd=slow"), QStringLiteral("done"));
    QVERIFY(acted);
    QCOMPARE(clicked.count(), 0);
    // nothing reached the field during the wait; its text follows it
    QCOMPARE(edit->text(), QString());
    // This macro runs the event loop until the text fits or time runs out. The plain comparison
    // before it does not, so it sees the field just as the wait left it.
    QTRY_COMPARE(edit->text(), QStringLiteral("abc"));
    QVERIFY(window.isVisible());

    // after the wait, input reaches the widgets again
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QTest::keyClicks(edit, QStringLiteral("ok"));
    // "abcok" also shows that the kept text arrived once and was not replayed again.
    QCOMPARE(edit->text(), QStringLiteral("abcok"));
}

void TestVWait::textTypedDuringAWaitArrivesAfterItInOrder()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // Typed before the wait, so it enters the field at once.
    QTest::keyClicks(edit, QStringLiteral("ab"));

    QString seenDuring;
    duringAHeldWait([&] {
        // as a real keyboard delivers them: to the window, which hands
        // them on to the field with the focus
        QTest::keyClick(window.windowHandle(), 'c');
        // 'c' went through the window and 'd' goes straight to the field; their order must hold
        // across both routes.
        QTest::keyClicks(edit, QStringLiteral("d"));
        seenDuring = edit->text();
    });
    QCOMPARE(seenDuring, QStringLiteral("ab"));
    // what the user types next comes through the event loop, after the wait
    QTimer::singleShot(0, edit, [edit] { QTest::keyClicks(edit, QStringLiteral("ef")); });
    // The kept "cd" has to come before the timer's "ef". Were it replayed later, the field would
    // read "abefcd".
    QTRY_COMPARE(edit->text(), QStringLiteral("abcdef"));
}

// Keys as a real keyboard delivers them, through the window: text as it
// stands, "<Key>" or "<Shift+Key>" for a key, "{text}" for what an input
// method commits.
void TestVWait::keysTypedIntoAFieldDuringAWaitEditItInOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");
    // The field holds "ab" with the cursor at its end before each row. Here "12" makes "ab12",
    // Backspace leaves "ab1" and "3" gives "ab13".
    QTest::newRow("Backspace") << QStringList{"12", "<Backspace>", "3"} << QStringLiteral("ab13");
    QTest::newRow("Home") << QStringList{"23", "<Home>", "1"} << QStringLiteral("1ab23");
    QTest::newRow("Left") << QStringList{"ab", "<Left>", "c"} << QStringLiteral("abacb");
    // "abxy" with the cursor moved two left and one right stands at "abx|y", so the dash lands
    // before the y.
    QTest::newRow("Right after Left") << QStringList{"xy", "<Left>", "<Left>", "<Right>", "-"}
                                      << QStringLiteral("abx-y");
    QTest::newRow("Delete") << QStringList{"<Home>", "<Delete>", "z"} << QStringLiteral("zb");
    QTest::newRow("End") << QStringList{"<Home>", "0", "<End>", "9"} << QStringLiteral("0ab9");
    QTest::newRow("Shift+Home selects") << QStringList{"cd", "<Shift+Home>", "x"} << QStringLiteral("x");
    // The two steps select "cd" of "abcd", and Z replaces the selection. The Shift state must
    // therefore be kept along with each key.
    QTest::newRow("Shift+Left selects") << QStringList{"cd", "<Shift+Left>", "<Shift+Left>", "Z"}
                                        << QStringLiteral("abZ");
    // Pressing Shift by itself must not count as a key that acts, or the capital after it would be
    // lost.
    QTest::newRow("Shift alone, then a capital") << QStringList{"<Shift>", "<Shift+C>"} << QStringLiteral("abC");
    // The commit gives "ab你好", Backspace takes 好 away and the last step adds 们. Input method text
    // and keys thus share one order.
    QTest::newRow("committed text, then Backspace") << QStringList{"{你好}", "<Backspace>", "们"}
                                                    << QStringLiteral("ab你们");
    // a key that acts cannot be replayed: nothing typed with it arrives
    QTest::newRow("Ctrl+A among text") << QStringList{"12", "<Ctrl+A>", "3"} << QStringLiteral("ab");
    QTest::newRow("Tab among text") << QStringList{"12", "<Tab>", "3"} << QStringLiteral("ab");
    // In this row and the next the acting key comes last, and the "12" typed before it is dropped
    // all the same.
    QTest::newRow("Ctrl+Backspace among text") << QStringList{"12", "<Ctrl+Backspace>"} << QStringLiteral("ab");
    QTest::newRow("Return after text") << QStringList{"12", "<Return>"} << QStringLiteral("ab");
}

void TestVWait::keysTypedIntoAFieldDuringAWaitEditItInOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    // Gives Tab somewhere to go, so a Tab that slips through shows as lost focus.
    auto *next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QSignalSpy returned(edit, &QLineEdit::returnPressed);

    const QHash<QString, Qt::Key> named{{"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete},
                                        {"Left", Qt::Key_Left},           {"Right", Qt::Key_Right},
                                        {"Home", Qt::Key_Home},           {"End", Qt::Key_End},
                                        {"Tab", Qt::Key_Tab},             {"Return", Qt::Key_Return},
                                        {"Shift", Qt::Key_Shift},         {"A", Qt::Key_A},
                                        {"C", Qt::Key_C}};
    QString seenDuring;
    duringAHeldWait([&] {
        QWindow *keyboard = window.windowHandle();
        for (const QString &step : keys) {
            // Committed text belongs to no key, so it goes to the field as an input method event
            // and not through the window.
            if (step.startsWith('{')) {
                QInputMethodEvent committed;
                committed.setCommitString(step.mid(1, step.size() - 2));
                QCoreApplication::sendEvent(edit, &committed);
            } else if (step.startsWith('<')) {
                // "<Shift+Home>" loses its brackets and splits into "Shift" and "Home". The last
                // part is the key, and what remains are the modifiers.
                QStringList parts = step.mid(1, step.size() - 2).split('+');
                const QString name = parts.takeLast();
                Qt::KeyboardModifiers modifiers;
                if (parts.contains("Shift"))
                    modifiers |= Qt::ShiftModifier;
                if (parts.contains("Ctrl"))
                    modifiers |= Qt::ControlModifier;
                // value() gives a zero key for an unknown name, so a misspelt step would otherwise
                // be sent as a key that means nothing.
                QVERIFY2(named.contains(name), qPrintable(name));
                const Qt::Key key = named.value(name);
                // The capital is passed as the key's text, as a keyboard with Shift held delivers
                // it.
                if (key == Qt::Key_C)
                    QTest::sendKeyEvent(QTest::Click, keyboard, key, QStringLiteral("C"), modifiers);
                else
                    QTest::keyClick(keyboard, key, modifiers);
            } else {
                // Only the text matters here, so characters without a Qt key of their own, such as
                // 们, take the same path as digits.
                for (const QChar c : step)
                    QTest::sendKeyEvent(QTest::Click, keyboard, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
        seenDuring = edit->text();
    });
    QCOMPARE(seenDuring, QStringLiteral("ab"));
    // Rows that expect an unchanged "ab" would pass before any replay had happened. The marker
    // waits its turn behind the kept keys, so once it is set the text is final.
    bool marker = false;
    VWait::whenQuiet(this, [&] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(edit->text(), expected);
    // These checks catch acting keys that slipped through: Tab would move the focus to the second
    // field, and Return would emit returnPressed.
    QCOMPARE(next->text(), QString());
    QVERIFY(edit->hasFocus());
    QCOMPARE(returned.count(), 0);
}

// Keys that would submit, leave the field, select or run a shortcut. Unlike a plain Backspace or
// Shift+Left they must not be kept for later.
void TestVWait::keysThatActDuringAWaitStayDropped_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier);
    QTest::newRow("Alt+X") << int(Qt::Key_X) << int(Qt::AltModifier);
    // Would delete the whole word "ab" if it were replayed.
    QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier);
    // Shift+Delete cuts the selection, so it belongs here although Shift with a cursor key is
    // kept.
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
}

void TestVWait::keysThatActDuringAWaitStayDropped()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QSignalSpy returned(edit, &QLineEdit::returnPressed);

    duringAHeldWait([&] {
        // Sent once to the field and once through the window, since either route could let it in.
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    // a marker queued behind anything the wait could have kept
    bool marker = false;
    VWait::whenQuiet(this, [&] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(returned.count(), 0);
    QCOMPARE(edit->text(), QStringLiteral("ab"));
    // Catches Ctrl+A, which changes neither text nor focus.
    QVERIFY(!edit->hasSelectedText());
    QVERIFY(edit->hasFocus());
}

// Kept text belongs to the field it was typed into. It must not reach a field that has been
// deleted, one that has lost the focus, or the field that holds the focus when the wait ends.
void TestVWait::textForAFieldGoneOrUnfocusedIsDropped()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *gone = new QLineEdit(&window);
    auto *left = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(gone);
    layout->addWidget(left);
    layout->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QPointer<QLineEdit> watchGone(gone);

    duringAHeldWait([&] {
        gone->setFocus();
        QTest::keyClicks(gone, QStringLiteral("xy"));
        // Deleted while "xy" is still waiting for it, so the replay must notice that the field has
        // gone.
        delete gone;
        left->setFocus();
        QTest::keyClicks(left, QStringLiteral("zz"));
        // the program moves the focus before the wait ends
        other->setFocus();
    });
    bool marker = false;
    VWait::whenQuiet(this, [&] { marker = true; });
    QTRY_VERIFY(marker);
    // Confirms that the first field really went away; the two checks after it show that "zz" went
    // neither to its own field nor to the focused one.
    QVERIFY(watchGone.isNull());
    QCOMPARE(left->text(), QString());
    QCOMPARE(other->text(), QString());
}

void TestVWait::inputMethodTextDuringAWaitArrivesAfterIt()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("a"));

    duringAHeldWait([&] {
        // "ni" is only being composed and is no text yet, so it must not show up in the result;
        // only the commit counts.
        QInputMethodEvent composing(QStringLiteral("ni"), {});
        QCoreApplication::sendEvent(edit, &composing);
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("你好"));
        QCoreApplication::sendEvent(edit, &committed);
    });
    // Compared without running the event loop, so the field still holds what it had before the
    // wait.
    QCOMPARE(edit->text(), QStringLiteral("a"));
    QTRY_COMPARE(edit->text(), QStringLiteral("a你好"));
}

// A close asked for by the user is put off until the wait has ended, then carried out on that
// window alone. If the program has closed the window in the meantime, the put-off close must not
// be delivered as well.
void TestVWait::userCloseDuringAWaitClosesAfterIt()
{
    QWidget window;
    // A second window that must stay open, to show that only the window asked to close does so.
    QWidget stays;
    window.show();
    stays.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitForWindowExposed(&stays));

    bool openAtTheEnd = false;
    duringAHeldWait([&] {
        // the window's close button, as the platform reports it
        QCloseEvent close;
        // Marks the event as coming from the window system, which tells it apart from a close()
        // called by the program.
        QSpontaneKeyEvent::setSpontaneous(&close);
        // notify() is called directly because sendEvent() would clear the spontaneous mark again.
        qApp->notify(window.windowHandle(), &close);
        openAtTheEnd = window.isVisible();
    });
    QVERIFY(openAtTheEnd);
    // The close follows from the event loop, hence the retrying check.
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(stays.isVisible());

    // closed by the program during the wait already: nothing more to do
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int closes = 0;
    struct CloseCounter : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Counts and returns false, so the window still handles the event itself.
            if (event->type() == QEvent::Close)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &closes;
    window.installEventFilter(&counter);
    duringAHeldWait([&] {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(window.windowHandle(), &close);
        // The program's own close takes effect at once, while the user's is still waiting.
        window.close();
    });
    bool marker = false;
    VWait::whenQuiet(this, [&] { marker = true; });
    QTRY_VERIFY(marker);
    QVERIFY(!window.isVisible());
    // One event for the program's close; a second would mean that the user's close had been
    // replayed on a window already closed.
    QCOMPARE(closes, 1);
}

// Two answers end during a wait and are queued. The handler of the first opens a dialog with its
// own event loop, and that loop must still deliver the second queued answer and the dialog's own
// reply. Otherwise accept() would never be called and exec() would not return.
void TestVWait::dialogOpenedByAQueuedAnswerGetsItsAnswers()
{
    for (const char *name : {"opens", "behind", "own"}) {
        FakeMakerService::Reply reply = FakeMakerService::text(name);
        reply.held = true;
        m_service->onCommand(name, reply);
    }
    QObject context;
    QStringList events;
    bool ownHandledWhileOpen = false;
    bool behindHandledWhileOpen = false;

    QNetworkReply *opens = endpoint()->getData("&cmd=opens");
    VReply::onFinished(opens, &context, [&](QNetworkReply *) {
        events.append(QStringLiteral("opens"));
        // the answer's handler asks the user something, and the dialog
        // loads something of its own
        QDialog dialog;
        QNetworkReply *own = endpoint()->getData("&cmd=own");
        // Bound to the dialog as context, so the handler cannot outlive the locals it uses.
        VReply::onFinished(own, &dialog, [&](QNetworkReply *reply) {
            events.append(QString::fromUtf8(reply->readAll()));
            ownHandledWhileOpen = dialog.isVisible();
            // By now the answer queued behind the first must have been handled, although the first
            // handler has not returned.
            behindHandledWhileOpen = events.contains(QStringLiteral("behind"));
            dialog.accept();
        });
        m_service->whenHeld(QStringLiteral("cmd=own"), &dialog,
                            [&] { m_service->release(QStringLiteral("cmd=own")); });
        // Blocks inside the first handler until the reply to "own" calls accept().
        dialog.exec();
        events.append(QStringLiteral("closed"));
    });
    QNetworkReply *behind = endpoint()->getData("&cmd=behind");
    VReply::onFinished(behind, &context, [&](QNetworkReply *reply) {
        events.append(QString::fromUtf8(reply->readAll()));
    });
    // Both requests must have reached the service before the wait starts, so that the hook below
    // can release them.
    QVERIFY(m_service->waitForHeld(2));

    // both end during a quiet wait, so both are queued when it returns
    int ended = 0;
    // Lets the synchronous command go only after both replies have finished, which makes sure that
    // they end during the wait.
    const auto oneEnded = [&] {
        if (++ended == 2)
            m_service->release(QStringLiteral("cmd=held"));
    };
    // A plain connection to finished() fires during the wait, unlike the handlers given to
    // VReply::onFinished().
    connect(opens, &QNetworkReply::finished, this, oneEnded);
    connect(behind, &QNetworkReply::finished, this, oneEnded);
    FakeMakerService::Reply held = FakeMakerService::text("done");
    held.held = true;
    m_service->onCommand("held", held);
    m_service->whenHeld(QStringLiteral("cmd=held"), this, [&] {
        m_service->release(QStringLiteral("cmd=opens"));
        m_service->release(QStringLiteral("cmd=behind"));
    });
    QCOMPARE(endpoint()->runCmd("&cmd=held"), QStringLiteral("done"));

    QTRY_COMPARE(events.size(), 4);
    // "behind" was queued before "own" was even requested, so it comes first; "closed" is added
    // only after exec() has returned.
    QCOMPARE(events, QStringList({QStringLiteral("opens"), QStringLiteral("behind"), QStringLiteral("own"),
                                  QStringLiteral("closed")}));
    QVERIFY(ownHandledWhileOpen);
    QVERIFY(behindHandledWhileOpen);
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
    // Notes the wait depth along with the text, to tell a handler run after the wait from one run
    // at its very end.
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
    // These direct connections see the replies finish while the handlers registered above are
    // still held back.
    connect(a, &QNetworkReply::finished, this, oneEnded);
    connect(b, &QNetworkReply::finished, this, oneEnded);
    // Released only once the synchronous command is at the service, so neither answer can end
    // before the wait has begun.
    m_service->whenHeld(QStringLiteral("cmd=sync"), this, [&] {
        m_service->release(QStringLiteral("cmd=first"));
        m_service->release(QStringLiteral("cmd=second"));
    });

    QCOMPARE(endpoint()->runCmd("&cmd=sync"), QStringLiteral("sync"));
    // Both replies had finished when runCmd() returned, and yet no handler had run.
    QCOMPARE(ended, 2);
    QVERIFY2(handled.isEmpty(), qPrintable(handled.join(',')));

    QTRY_COMPARE(handled, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    // Depth 0 for both: the wait was fully left before the first handler ran.
    QCOMPARE(depths, QList<int>({0, 0}));
    // once each: a marker round trip later nothing more has come
    QVERIFY(m_service->roundTrip(endpoint()));
    // Delivers what may still be posted, so a second call of a handler would show in the count.
    QCoreApplication::processEvents();
    QCOMPARE(handled.size(), 2);
}

// An answer whose context is deleted during the wait must not call its handler, which would use
// objects that no longer exist. Its reply still has to be freed, because the handler that would
// have seen it never runs.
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
    // Turns null when the reply is deleted, which is the only way to see that without touching
    // freed memory.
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
    // The reply is freed from the event loop some time after the wait, so this check retries.
    QTRY_VERIFY(watched.isNull());
    QCOMPARE(calls, 0);
}

// The outer command is held, and a timer then starts the inner one from within that wait. Once the
// inner is held too, "async" is released; its finish releases the inner command, and the inner's
// return releases the outer. The events must read "inner", "outer" and last "answer", since the
// end of the inner wait alone must not let the answer through.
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
        // The timer lets the hook return first, so the second runCmd() starts from the outer
        // wait's own event handling.
        QTimer::singleShot(0, this, [&] {
            // Only the outer wait is open at this point.
            QCOMPARE(VWait::depth(), 1);
            events.append(endpoint()->runCmd("&cmd=inner"));
            m_service->release(QStringLiteral("cmd=outer"));
        });
    });

    events.append(endpoint()->runCmd("&cmd=outer"));
    // The answer finished before either command returned, but it is not among the events yet.
    QCOMPARE(events, QStringList({QStringLiteral("inner"), QStringLiteral("outer")}));
    QTRY_COMPARE(events.size(), 3);
    QCOMPARE(events.last(), QStringLiteral("answer"));
}

void TestVWait::timeOutEndsTheWaitAndInputComesBack()
{
    FakeMakerService::Reply silent;
    // No answer ever comes, so only the command timeout can end this wait.
    silent.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("silent", silent);
    VNetwork::setCommandTimeout(300);

    QPushButton button(QStringLiteral("save"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    bool clickedDuring = false;
    // Queued, so the click comes from the event loop during the wait and not from inside the
    // service's signal.
    connect(m_service, &FakeMakerService::requestReceived, this, [&] {
        QTest::mouseClick(&button, Qt::LeftButton);
        clickedDuring = true;
    }, Qt::QueuedConnection);

    QElapsedTimer time;
    time.start();
    const QString text = endpoint()->runCmd("&cmd=silent", true);
    // On a timeout this call returns text that is empty but not null, and the two checks keep
    // these cases apart.
    QVERIFY(!text.isNull());
    QVERIFY(text.isEmpty());
    // Allows 50 ms below the 300 ms limit for inexact timers, and still shows that runCmd() did
    // wait.
    QVERIFY(time.elapsed() >= 250);
    // The lambda uses a button local to this test, so a request made by a later test must not
    // reach it.
    disconnect(m_service, &FakeMakerService::requestReceived, this, nullptr);
    QVERIFY(clickedDuring);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(VWait::depth(), 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    // One click and not two: the click made during the wait was dropped, not kept for later as
    // typed text is.
    QCOMPARE(clicked.count(), 1);
}

void TestVWait::whenQuietRunsAtOnceOutsideAWait()
{
    QObject context;
    int calls = 0;
    VWait::whenQuiet(&context, [&] { ++calls; });
    // No event loop runs in between, so the function was called before whenQuiet() returned.
    QCOMPARE(calls, 1);
    QVERIFY(!VWait::isWaiting());
}

// The counterpart of userCloseDuringAWaitClosesAfterIt(): here the close is not put off.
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
    // Checked without retrying, because the window must be closed by the time runCmd() returns.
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
        // exec() below does not return until the dialog closes, so the click has to come from a
        // timer.
        QTimer::singleShot(0, &notice, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&notice));
            // Released before the click, so the answer may arrive while the notice is open.
            // runCmd() still cannot return before exec() does, as the notice runs inside its wait.
            m_service->release(QStringLiteral("cmd=notice"));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        result = notice.exec();
        behindDuringNotice = !behindClicked.isEmpty();
    });
    QCOMPARE(endpoint()->runCmd("&cmd=notice"), QStringLiteral("done"));
    // Accepted can only come from the OK button, so the click did reach the notice.
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!behindDuringNotice);

    // with the notice gone, input is dropped again until the wait ends
    held.held = true;
    m_service->onCommand("again", held);
    m_service->whenHeld(QStringLiteral("cmd=again"), this, [&] {
        // The same window gets its click without a dialog open, so the exemption must have ended
        // with the notice.
        QTest::mouseClick(behind, Qt::LeftButton);
        m_service->release(QStringLiteral("cmd=again"));
    });
    QCOMPARE(endpoint()->runCmd("&cmd=again"), QStringLiteral("done"));
    QCOMPARE(behindClicked.count(), 0);
}

// Only a dialog opened during a wait may take input. A dialog that was open before the wait must
// not gain that right when the modal dialog above it closes.
void TestVWait::dialogUnderAModalClosedDuringAWaitGetsNoInput()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog below(&window);
    auto *button = new QPushButton(QStringLiteral("below"), &below);
    // open() shows the dialog as modal but returns at once, which lets the test stack a second one
    // on it.
    below.open();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    QDialog above(&below);
    above.open();
    QVERIFY(QTest::qWaitForWindowExposed(&above));
    QSignalSpy clicked(button, &QPushButton::clicked);

    // Starts as true, so the check after the wait fails if the lambda never got as far as setting
    // it.
    bool clickedDuring = true;
    duringAHeldWait([&] {
        // the dialog on top goes while the wait runs; the one under it was
        // there before the wait and is no dialog the wait opened
        above.reject();
        QVERIFY(!above.isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        const QPoint onButton = button->mapTo(&below, button->rect().center());
        // Clicked a second time through the window, the way the platform delivers it.
        QTest::mouseClick(below.windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
        clickedDuring = !clicked.isEmpty();
    });
    QVERIFY(!clickedDuring);
    bool marker = false;
    VWait::whenQuiet(this, [&] { marker = true; });
    QTRY_VERIFY(marker);
    // Neither click was kept, so nothing reaches the button after the wait either.
    QCOMPARE(clicked.count(), 0);
    // after the wait it answers again
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

VOMIX_TEST_MAIN(TestVWait)
#include "tst_vwait.moc"
