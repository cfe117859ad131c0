/*
 * Works the payment page and its record dialog through their buttons, cells and search box, while
 * a fake service on the order connection answers the commands. Server address and session are set
 * once; replies, request log and account settings are put back before each test. Tests of the page
 * start with load(), which waits for three sample payments, then act on a row and compare the
 * request that went out with the rows that remain. Warnings and questions are taken by answerer
 * objects created before the press that raises them.
 */
#include "testmain.h"

#include "addpaymentdlg.h"
#include "button.h"
#include "confirmanswerer.h"
#include "fakemakerservice.h"
#include "paymentwidget.h"
#include "searchbox.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <functional>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The payment centre and its record dialog against the fake order service.
class TestPaymentWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void loadFillsTheTable();
    void saveAnsweredWithAnIdAddsARow_data();
    void saveAnsweredWithAnIdAddsARow();
    void editComesBackToItsPayment();
    void checkedPaymentRefusesEditAndDelete_data();
    void checkedPaymentRefusesEditAndDelete();
    void deleteRemovesExactlyThatRow();
    void payTimeInBothForms();
    void onlyAnAmountIsRecorded_data();
    void onlyAnAmountIsRecorded();

private:
    void load(PaymentWidget &page);
    FakeMakerService m_service;
};

// Runs once. The tests give the page no address, so its commands reach the fake service only
// because the connection named "order" is pointed there.
void TestPaymentWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("payment1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

// Qt Test calls this before every test function and every data row, so request counts start at
// zero and a reply set in one row can't answer the next.
void TestPaymentWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // This id has to come back as "cid", both in the load query and in a newly saved record.
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("21"));
    VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("东店"));
    VSetting().setValue(QStringLiteral("factory_name"), QStringLiteral("木门厂"));
    // The tests rely on this order and content: row 1 is the one checked payment (status 1), rows
    // 0 and 2 can still be changed, and each bank name occurs once, so a search for it leaves one
    // row.
    m_service.onCommand(
        QStringLiteral("load_all_payment"),
        FakeMakerService::json(R"([{"id":"1","factory_name":"木门厂","bank_name":"工商银行","money":"1000","pay_time":"2016-05-12 08:30:00","status":"0","note":"首付","extra":"x"},
                                   {"id":"2","factory_name":"石材厂","bank_name":"农业银行","money":"500","pay_time":"2016-06-01 09:00:00","status":"1","note":""},
                                   {"id":"3","factory_name":"木门厂","bank_name":"建设银行","money":"300","pay_time":"2016-07-01 10:00:00","status":"0","note":"尾款"}])"));
}

void TestPaymentWidget::load(PaymentWidget &page)
{
    // The answer comes in through the event loop, so the row count is polled. The callers use rows
    // 0 to 2 straight afterwards and need all three in place.
    page.loadPayments();
    QTRY_COMPARE(page.table()->rowCount(), 3);
}

void TestPaymentWidget::loadFillsTheTable()
{
    PaymentWidget page;
    load(page);
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_all_payment")).queryValue(QStringLiteral("cid")),
             QStringLiteral("21"));
    // The cell shortens "2016-05-12 08:30:00" to a two-digit year and drops the time.
    QCOMPARE(page.table()->item(0, 3)->text(), QStringLiteral("16-05-12"));
    QCOMPARE(page.table()->item(0, 4)->text(), QStringLiteral("厂家未核对"));
    QCOMPARE(page.table()->item(1, 4)->text(), QStringLiteral("厂家已核对"));
    QCOMPARE(page.table()->item(1, 4)->foreground().color(), QColor(Qt::red));
    // search by the status words
    page.searchBox()->lineEdit()->setText(QStringLiteral("未核"));
    // Payments 1 and 3 have status 0, so their status text contains the words and the checked one
    // is filtered out.
    QCOMPARE(page.table()->rowCount(), 2);
    page.searchBox()->lineEdit()->setText(QStringLiteral("08:30"));
    // The date cell shows no time of day, yet "08:30" still finds payment 1: the search looks at
    // more than that cell's text.
    QCOMPARE(page.table()->rowCount(), 1);
    QCOMPARE(page.table()->item(0, 0)->text(), QStringLiteral("木门厂"));
}

void TestPaymentWidget::saveAnsweredWithAnIdAddsARow_data()
{
    // The answer to a save is the id of the new record. "15" is taken as one, while "0" and text
    // that is no number both count as a failed save.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("added");
    QTest::newRow("15") << QByteArray("15") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("text") << QByteArray("error") << false;
}

// The checks follow the press on btnAdd directly, with no wait between, so the dialog has to be
// filled in and finished while that press is still being handled. A timer started beforehand does
// this.
void TestPaymentWidget::saveAnsweredWithAnIdAddsARow()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, added);
    m_service.onCommand(QStringLiteral("save_payment"), FakeMakerService::text(answer));
    PaymentWidget page;
    page.show();
    load(page);
    WarnAnswerer answerer;
    QTimer filling;
    filling.setInterval(10);
    connect(&filling, &QTimer::timeout, this, [&] {
        // Until the dialog exists and is visible the timer keeps running and tries again 10 ms
        // later.
        auto *dialog = page.paymentDialog();
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the click, since waiting for the answer runs the event loop and another
        // timeout would fill in and save a second time.
        filling.stop();
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_factory"))->setText(QStringLiteral("木门厂"));
        // The ampersand separates fields in a form body. Sent unescaped, it would cut the record
        // short, and the bank name below would not come back whole.
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_bank"))->setText(QStringLiteral("工商 & 银行"));
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_money"))->setText(QStringLiteral("1234567.89"));
        dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"))->setPlainText(QStringLiteral("三期"));
        QTest::mouseClick(dialog->findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
        // A refused save does not close the dialog, so the test closes it, but only after the
        // warning has arrived.
        if (!added) {
            QTRY_COMPARE(answerer.messages.size(), 1);
            dialog->close();
        }
    });
    filling.start();
    QTest::mouseClick(page.findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    bool ok = false;
    const QVariantMap sent =
        parse(m_service.lastRequest(QStringLiteral("save_payment")).formValue(QStringLiteral("data")), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(sent.value("bank_name").toString(), QStringLiteral("工商 & 银行"));
    // This value, the cid and the status were not typed in; the code under test adds them to the
    // record.
    QCOMPARE(sent.value("is_factory").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("cid").toString(), QStringLiteral("21"));
    QCOMPARE(sent.value("status").toString(), QStringLiteral("0"));
    QCOMPARE(page.table()->rowCount(), added ? 4 : 3);
    QCOMPARE(page.payments().size(), added ? 4 : 3);
    if (added) {
        // The new payment is appended behind the three loaded ones. Column 0 carries the whole
        // record as item data, and its id is the number the service answered.
        const QVariantMap row = page.table()->item(3, 0)->data(Qt::UserRole + 1).toMap();
        QCOMPARE(row.value("id").toString(), QStringLiteral("15"));
        // All digits have to survive: a number written with six significant digits would show as
        // 1.23457e+06.
        QCOMPARE(page.table()->item(3, 2)->text(), QStringLiteral("1234567.89"));
    } else {
        // The message is the same for "0" and "error", so the service's answer is not appended to
        // it.
        QCOMPARE(answerer.messages, QStringList { QStringLiteral("保存出错:") });
    }
}

// The row number of a payment changes while its dialog is open, so a finished edit has to find its
// row by the payment and not by the number that was clicked.
void TestPaymentWidget::editComesBackToItsPayment()
{
    m_service.onCommand(QStringLiteral("edit_payment"), FakeMakerService::yes());
    PaymentWidget page;
    page.show();
    load(page);
    // edit the third payment, then a search moves it to the first row
    page.doCellClicked(2, 6);
    // Column 6 opens the edit. The call returns with the dialog still open, which lets the test
    // search the page meanwhile.
    AddPaymentDlg *dialog = page.paymentDialog();
    QVERIFY(dialog && dialog->isVisible());
    page.searchBox()->lineEdit()->setText(QStringLiteral("建设"));
    QCOMPARE(page.table()->rowCount(), 1);
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_money"))->setText(QStringLiteral("350"));
    QTest::mouseClick(dialog->findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    bool ok = false;
    const QVariantMap sent =
        parse(m_service.lastRequest(QStringLiteral("edit_payment")).formValue(QStringLiteral("data")), ok).toMap();
    QCOMPARE(sent.value("id").toString(), QStringLiteral("3"));
    // The time was loaded with a space before the hours and goes out with a T.
    QCOMPARE(sent.value("pay_time").toString(), QStringLiteral("2016-07-01T10:00:00"));
    QCOMPARE(page.table()->item(0, 2)->text(), QStringLiteral("350"));
    QCOMPARE(page.table()->item(0, 0)->data(Qt::UserRole + 1).toMap().value("id").toString(), QStringLiteral("3"));
    // Clearing the search shows all payments again: the new amount must have been kept behind the
    // filter, and the other two must be unchanged.
    page.searchBox()->lineEdit()->clear();
    QCOMPARE(page.table()->rowCount(), 3);
    QCOMPARE(page.table()->item(0, 2)->text(), QStringLiteral("1000"));
    QCOMPARE(page.table()->item(1, 2)->text(), QStringLiteral("500"));
    QCOMPARE(page.table()->item(2, 2)->text(), QStringLiteral("350"));

    // an edit whose payment is not shown any more touches no row
    page.doCellClicked(0, 6);
    // Payment 1 is being edited while only payment 2 is shown. Writing to the clicked row 0 would
    // overwrite the 500 with 1000.
    page.searchBox()->lineEdit()->setText(QStringLiteral("石材"));
    // The pointer from the first edit is used again, so the page has to keep the same dialog
    // object between edits.
    QTest::mouseClick(dialog->findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(page.table()->rowCount(), 1);
    QCOMPARE(page.table()->item(0, 2)->text(), QStringLiteral("500"));
}

void TestPaymentWidget::checkedPaymentRefusesEditAndDelete_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("edit") << 6 << "厂家已核对,不能修改！";
    QTest::newRow("delete") << 7 << "厂家已核对,不能删除！";
}

// Row 1 is the checked payment. The refusal must come before a dialog is created or a command is
// sent.
void TestPaymentWidget::checkedPaymentRefusesEditAndDelete()
{
    QFETCH(int, column);
    QFETCH(QString, message);
    PaymentWidget page;
    load(page);
    WarnAnswerer answerer;
    page.doCellClicked(1, column);
    QCOMPARE(answerer.messages, QStringList { message });
    QVERIFY(!page.paymentDialog());
    // The round trip lets a wrongly sent command arrive before counting. The single request
    // expected is the load itself.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 1);
}

void TestPaymentWidget::deleteRemovesExactlyThatRow()
{
    m_service.onCommand(QStringLiteral("del_payment"), FakeMakerService::yes());
    PaymentWidget page;
    page.show();
    load(page);
    ConfirmAnswerer confirm;
    // Column 7 deletes. The last row is used, so the two rows before it must keep their amounts
    // and places.
    page.doCellClicked(2, 7);
    QCOMPARE(confirm.questions.size(), 1);
    QVERIFY(confirm.questions.first().endsWith(QStringLiteral("是否删除付款记录？")));
    QCOMPARE(m_service.lastRequest(QStringLiteral("del_payment")).queryValue(QStringLiteral("id")), QStringLiteral("3"));
    QCOMPARE(page.table()->rowCount(), 2);
    // The record list behind the table has to shrink too, or a later search could bring the
    // payment back.
    QCOMPARE(page.payments().size(), 2);
    QCOMPARE(page.table()->item(0, 2)->text(), QStringLiteral("1000"));
    QCOMPARE(page.table()->item(1, 2)->text(), QStringLiteral("500"));
}

// Loaded payments separate date and time with a space, edited ones are sent with a T, so the
// dialog has to read both.
void TestPaymentWidget::payTimeInBothForms()
{
    QCOMPARE(AddPaymentDlg::readPayTime(QStringLiteral("2016-05-12 08:30:00")),
             QDateTime(QDate(2016, 5, 12), QTime(8, 30)));
    QCOMPARE(AddPaymentDlg::readPayTime(QStringLiteral("2016-05-12T08:30:00")),
             QDateTime(QDate(2016, 5, 12), QTime(8, 30)));
    AddPaymentDlg dialog;
    dialog.setPayment({ { "id", "9" }, { "pay_time", "2015-01-02T03:04:05" } });
    QCOMPARE(dialog.findChild<QDateTimeEdit *>()->dateTime(), QDateTime(QDate(2015, 1, 2), QTime(3, 4, 5)));
}

void TestPaymentWidget::onlyAnAmountIsRecorded_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // empty: refused, nothing goes out
    // Such input is refused as a whole, not read up to the comma as 1 or cleaned up to 1200.
    QTest::newRow("yuan and a comma") << QStringLiteral("1,200元") << QString();
    QTest::newRow("letters") << QStringLiteral("abc") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("negative") << QStringLiteral("-500") << QString();
    QTest::newRow("zero") << QStringLiteral("0") << QString();
    QTest::newRow("cents") << QStringLiteral("99.95") << QStringLiteral("99.95");
    // Spaces at the ends are the one thing removed, and the trimmed text is what goes out.
    QTest::newRow("spaces around") << QStringLiteral(" 1200 ") << QStringLiteral("1200");
}

// Uses the dialog without a page, so the signal it emits can be watched directly.
void TestPaymentWidget::onlyAnAmountIsRecorded()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    m_service.onCommand(QStringLiteral("save_payment"), FakeMakerService::text("16"));
    AddPaymentDlg dialog;
    dialog.show();
    // Factory and bank are filled in so that the amount is the only possible reason for a refusal.
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_factory"))->setText(QStringLiteral("木门厂"));
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_bank"))->setText(QStringLiteral("工商银行"));
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_money"))->setText(typed);
    QSignalSpy added(&dialog, &AddPaymentDlg::sAddok);
    WarnAnswerer answerer;
    QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    if (sent.isEmpty()) {
        QTRY_COMPARE(answerer.messages, QStringList { QStringLiteral("请输入正确的金额！") });
        // a marker behind the press: a record sent by it would be ahead of it
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
        QCOMPARE(m_service.requestCount(QStringLiteral("save_payment")), 0);
        QCOMPARE(added.count(), 0);
        // The dialog stays open so the amount can be corrected.
        QVERIFY(dialog.isVisible());
        return;
    }
    QTRY_COMPARE(added.count(), 1);
    bool ok = false;
    const QVariantMap record =
        parse(m_service.lastRequest(QStringLiteral("save_payment")).formValue(QStringLiteral("data")), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(record.value("money").toString(), sent);
    // The signal hands over the record as a map, with the same amount text as was sent.
    QCOMPARE(added.first().first().toMap().value("money").toString(), sent);
    QVERIFY(answerer.messages.isEmpty());
}

VOMIX_TEST_MAIN(TestPaymentWidget)
#include "tst_paymentwidget.moc"
