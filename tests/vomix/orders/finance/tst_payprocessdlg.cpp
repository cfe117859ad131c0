/*
 * Types amounts into the payment dialog, presses OK and compares the command that reaches a fake
 * order service with the signal the dialog emits. The dialog is first given the total, the sum
 * already paid and, where it matters, the group id. An accepted amount is added to the paid sum,
 * and that new sum is sent and reported, not the amount typed. If the input or the service's
 * answer is refused, a message appears, no signal is emitted and the window stays open.
 */
#include "testmain.h"

#include "button.h"
#include "fakemakerservice.h"
#include "payprocessdlg.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// Money received for an order group: the check against what is still
// payable, the command by account kind and the amounts it reports.
class TestPayProcessDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void amountAgainstWhatIsPayable_data();
    void amountAgainstWhatIsPayable();
    void commandFollowsTheAccountKind_data();
    void commandFollowsTheAccountKind();
    void refusedPaymentKeepsTheInput();
    void secondPressWhileSendingSendsNothing();

private:
    FakeMakerService m_service;
};

void TestPayProcessDlg::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("pay1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

// Both commands are answered with yes, so a wrong choice of command shows up in the comparison and
// not as a missing reply. User type 1 is the default because most tests expect update_pay_client.
void TestPayProcessDlg::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    m_service.onCommand(QStringLiteral("update_pay_client"), FakeMakerService::yes());
    m_service.onCommand(QStringLiteral("update_pay_factory"), FakeMakerService::yes());
    VSetting().setValue(QStringLiteral("user_type"), 1);
}

// The amount may be at most total minus paid. The percentage is the new paid sum over the total,
// rounded to one decimal, while the sums themselves keep their cents.
void TestPayProcessDlg::amountAgainstWhatIsPayable_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("sentPay");   // empty: nothing sent
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("newPaid");
    QTest::addColumn<bool>("refused");      // a message, the window stays
    // The upper limit is included: 100 - 40 leaves 60, and 40 + 60 is sent as 100. One cent more
    // is refused in the next row.
    QTest::newRow("all that is left") << 100.0 << 40.0 << "60" << "100" << "100.0%" << "100" << false;
    QTest::newRow("above what is left") << 100.0 << 40.0 << "60.01" << "" << "" << "" << true;
    // 0.01 of 100 is 0.01 percent, which rounds to 0.0%, yet the cent is still sent.
    QTest::newRow("a cent") << 100.0 << 0.0 << "0.01" << "0.01" << "0.0%" << "0.01" << false;
    QTest::newRow("cents kept on the next payment") << 100.0 << 33.33 << "10" << "43.33" << "43.3%" << "43.33" << false;
    // 99.95 / 200 is 49.975 percent and rounds up to 50.0%.
    QTest::newRow("deposit with cents") << 200.0 << 0.0 << "99.95" << "99.95" << "50.0%" << "99.95" << false;
    // 1234567.8 + 0.05 has nine significant digits. A conversion with the default six would lose
    // the cents and switch to an exponent.
    QTest::newRow("past a million keeps its cents")
        << 2500000.0 << 1234567.8 << "0.05" << "1234567.85" << "49.4%" << "1234567.85" << false;
    QTest::newRow("ten million and a cent")
        << 20000000.0 << 0.0 << "10000000.01" << "10000000.01" << "50.0%" << "10000000.01" << false;
    QTest::newRow("negative lowers nothing") << 100.0 << 40.0 << "-10" << "" << "" << "" << true;
    QTest::newRow("zero is no payment") << 100.0 << 40.0 << "0" << "" << "" << "" << true;
    QTest::newRow("letters") << 100.0 << 40.0 << "abc" << "" << "" << "" << true;
    QTest::newRow("chinese numerals") << 100.0 << 40.0 << "五百" << "" << "" << "" << true;
    QTest::newRow("grouped with a unit") << 2000.0 << 0.0 << "1,200元" << "" << "" << "" << true;
    // An empty field is not an error: the window closes without a message, a request or a signal.
    QTest::newRow("nothing typed closes") << 100.0 << 40.0 << "" << "" << "" << "" << false;
}

void TestPayProcessDlg::amountAgainstWhatIsPayable()
{
    QFETCH(double, total);
    QFETCH(double, paid);
    QFETCH(QString, amount);
    QFETCH(QString, sentPay);
    QFETCH(QString, percent);
    QFETCH(QString, newPaid);
    QFETCH(bool, refused);
    PayProcessDlg dialog;
    dialog.setTotal(total);
    dialog.setPaid(paid);
    dialog.setGroupId(31);
    dialog.show();
    // The spy has to be connected before the press, as the signal is emitted while the press is
    // handled.
    QSignalSpy spy(&dialog, &PayProcessDlg::sChange);
    dialog.findChild<QLineEdit *>(QStringLiteral("leCurrentPay"))->setText(amount);
    WarnAnswerer answerer;
    QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnOk")), Qt::LeftButton);
    if (sentPay.isEmpty()) {
        if (refused)
            QTRY_COMPARE(answerer.messages.size(), 1);
        else
            QVERIFY(answerer.messages.isEmpty());
        QCOMPARE(m_service.requestCount(), 0);
        // Without a request the window stays open exactly when the input was refused; empty input
        // closes it.
        QCOMPARE(dialog.isVisible(), refused);
        QCOMPARE(spy.count(), 0);
        return;
    }
    const auto request = m_service.lastRequest(QStringLiteral("update_pay_client"));
    QCOMPARE(request.queryValue(QStringLiteral("gid")), QStringLiteral("31"));
    QCOMPARE(request.queryValue(QStringLiteral("pay")), sentPay);
    QCOMPARE(spy.count(), 1);
    // The signal carries the percentage text, the new paid sum as text and the group id, so a
    // listener can update its row without asking the service again.
    QCOMPARE(spy.at(0).at(0).toString(), percent);
    QCOMPARE(spy.at(0).at(1).toString(), newPaid);
    QCOMPARE(spy.at(0).at(2).toInt(), 31);
    QVERIFY(!dialog.isVisible());
}

// User type 1 reports the payment with the client command, 0 with the factory command.
void TestPayProcessDlg::commandFollowsTheAccountKind_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("command");
    QTest::newRow("dealer") << 1 << "update_pay_client";
    QTest::newRow("factory") << 0 << "update_pay_factory";
}

void TestPayProcessDlg::commandFollowsTheAccountKind()
{
    QFETCH(int, userType);
    QFETCH(QString, command);
    VSetting().setValue(QStringLiteral("user_type"), userType);
    PayProcessDlg dialog;
    dialog.setTotal(1000);
    dialog.setPaid(0);
    dialog.setGroupId(7);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("leTotal"))->text(), QStringLiteral("1000"));
    // The decimal is sent as it stands, "250.5", and not padded to two places.
    dialog.findChild<QLineEdit *>(QStringLiteral("leCurrentPay"))->setText(QStringLiteral("250.5"));
    QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QCOMPARE(m_service.requestCount(), 1);
    QCOMPARE(m_service.lastRequest().command(), command);
    QCOMPARE(m_service.lastRequest().queryValue(QStringLiteral("pay")), QStringLiteral("250.5"));
}

// An answer other than yes is shown to the user word for word. The typed amount must stay in the
// field so it can be tried again.
void TestPayProcessDlg::refusedPaymentKeepsTheInput()
{
    m_service.onCommand(QStringLiteral("update_pay_client"), FakeMakerService::text("账户已锁定"));
    PayProcessDlg dialog;
    dialog.setTotal(100);
    dialog.setPaid(0);
    dialog.show();
    QSignalSpy spy(&dialog, &PayProcessDlg::sChange);
    auto *input = dialog.findChild<QLineEdit *>(QStringLiteral("leCurrentPay"));
    input->setText(QStringLiteral("20"));
    WarnAnswerer answerer;
    QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList { QStringLiteral("账户已锁定") });
    QCOMPARE(spy.count(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(input->text(), QStringLiteral("20"));
}

// Presses OK a second time while the first payment is still unanswered. Sending it again could
// record the same money twice.
void TestPayProcessDlg::secondPressWhileSendingSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // The service receives the command but keeps back the answer until releaseAll(), which holds
    // the dialog in its sending state.
    held.held = true;
    m_service.onCommand(QStringLiteral("update_pay_client"), held);
    PayProcessDlg dialog;
    dialog.setTotal(100);
    dialog.setPaid(0);
    dialog.show();
    QSignalSpy spy(&dialog, &PayProcessDlg::sChange);
    dialog.findChild<QLineEdit *>(QStringLiteral("leCurrentPay"))->setText(QStringLiteral("20"));
    auto *ok = dialog.findChild<Button *>(QStringLiteral("btnOk"));
    bool enabledWhileHeld = true;
    // Runs while the first press is still waiting for its answer. The button state is read before
    // the second press, and the answer is released last, because after it the sending state is
    // over.
    m_service.whenHeld(QStringLiteral("update_pay_client"), this, [&] {
        enabledWhileHeld = ok->isEnabled();
        QTest::mouseClick(ok, Qt::LeftButton);
        m_service.releaseAll();
    });
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!enabledWhileHeld);
    // A second command would have arrived ahead of this round trip, so the count below can be
    // relied on.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("update_pay_client")), 1);
    QCOMPARE(spy.count(), 1);
}

VOMIX_TEST_MAIN(TestPayProcessDlg)
#include "tst_payprocessdlg.moc"
