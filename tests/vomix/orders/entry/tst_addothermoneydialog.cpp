/*
 * Drives AddOtherMoneyDialog as a user would, by clicks and cell edits, and checks the cells, the
 * total and the requests that come of it. One FakeMakerService serves the whole run: initTestCase
 * points the "order" VNetwork at it, init empties it before a test and cleanup lets held replies
 * go afterwards. A test sets its replies first, then makes a dialog on the stack, loads or types
 * lines and presses buttons found by object name. Replies arrive through the event loop, so checks
 * on their effects wait, while checks on typed money follow the edit directly.
 */
#include "testmain.h"

#include "addothermoneydialog.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QLabel>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The other-money dialog: money to the cent, the total, and the lines of
// an order group loaded from and saved to the fake maker service.
class TestAddOtherMoneyDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs the two by name: the _data slot fills the table, then moneyToTheCent runs once
    // for each row of it, with init and cleanup around each run. Renaming one without the other
    // breaks the pair.
    void moneyToTheCent_data();
    void moneyToTheCent();
    void totalOfTheRows();
    void typedMoneyStays();
    void deletingSelectedRows();
    void deletingWithoutSelectionWarns();
    void localSaveKeepsTheLines();
    void groupLinesLoadWithTheirMoney();
    void groupSaveGoesToTheServer();
    void lateLinesOfAnEarlierGroupStayOut();
    void secondSavePressSendsNothing();

private:
    // Columns are 0 name, 1 price, 2 quantity and 3 money, as the saved lines show. An edit to
    // price or quantity makes the dialog work out the money again; an edit to the money itself
    // stands.
    static void edit(AddOtherMoneyDialog &dialog, int row, int column, const QString &text);

    // Shared by the tests, so a reply, a logged request or a held answer left over from one would
    // reach the next without init and cleanup.
    FakeMakerService m_service;
};

void TestAddOtherMoneyDialog::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("money1"));
    // The VNetwork is shared by name, so a URL set here once holds for the dialogs made later. It
    // ends in "?" and the parameters each bring their own "&", hence the "?&cmd=" in the targets
    // checked below.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestAddOtherMoneyDialog::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
}

void TestAddOtherMoneyDialog::cleanup()
{
    // A test that stops at a failed check can leave a reply held. Releasing has to come before the
    // wait, because a held reply keeps its request open and the count would not come down to 0.
    m_service.releaseAll();
    QTRY_COMPARE(m_service.openRequests(), 0);
}

// as the table's editor commits a typed text
void TestAddOtherMoneyDialog::edit(AddOtherMoneyDialog &dialog, int row, int column, const QString &text)
{
    QTableWidgetItem *item = dialog.view()->item(row, column);
    // item() gives null for a cell that has no item yet. The new item goes into the table before
    // its text is set, so the text arrives as a change to a cell of the table, which is what the
    // dialog reacts to.
    if (!item) {
        item = new QTableWidgetItem;
        dialog.view()->setItem(row, column, item);
    }
    item->setData(Qt::EditRole, text);
}

void TestAddOtherMoneyDialog::moneyToTheCent_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("money");
    QTest::newRow("12.5 x 3") << "12.5" << "3" << "37.5";
    QTest::newRow("0.1 x 3") << "0.1" << "3" << "0.3";
    // The double nearest to 1.005 lies just below it and would round to 1.00, so 1.01 asks for
    // exact decimal arithmetic with the half rounded up. The next row is the same case after a
    // product: 100.05 x 1.5 = 150.075, shown as 150.08.
    QTest::newRow("1.005 x 1") << "1.005" << "1" << "1.01";
    QTest::newRow("100.05 x 1.5") << "100.05" << "1.5" << "150.08";
    QTest::newRow("99.95") << "99.95" << "1" << "99.95";
    QTest::newRow("123,456.78") << "123456.78" << "1" << "123456.78";
    // Ten digits, more than the six QString::number gives a double by default: the cent has to
    // survive and the text must not turn to exponent notation.
    QTest::newRow("10,000,000.01") << "10000000.01" << "1" << "10000000.01";
    QTest::newRow("negative") << "-99.95" << "2" << "-199.9";
    // An empty price counts as zero, and the money cell then reads "0" instead of staying empty.
    QTest::newRow("empty") << "" << "2" << "0";
    // Text that is not a plain number is not read in part: 1,200元 yields 0, not 1 or 1200.
    QTest::newRow("with a unit") << "1,200元" << "1" << "0";
    // 33.333 x 3 = 99.999, which rounds to 100.00. Trailing zeros are dropped, so the text is
    // "100", just as 37.50 reads "37.5" in the first row.
    QTest::newRow("33.333 x 3") << "33.333" << "3" << "100";
    // The product is -0.0125. It goes to the nearest cent, -0.01, and not down to -0.02.
    QTest::newRow("-0.125 x 0.1") << "-0.125" << "0.1" << "-0.01";
    QTest::newRow("no number") << "abc" << "3" << "0";
}

void TestAddOtherMoneyDialog::moneyToTheCent()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, money);
    AddOtherMoneyDialog dialog;
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("tbAdd")), Qt::LeftButton);
    QCOMPARE(dialog.view()->rowCount(), 1);
    edit(dialog, 0, 0, QStringLiteral("安装费"));
    edit(dialog, 0, 1, price);
    edit(dialog, 0, 2, quantity);
    // No wait is needed: the dialog has worked out the money by the time setData returns. With a
    // single row, the total has to read the same as the cell.
    QCOMPARE(dialog.view()->item(0, 3)->text(), money);
    QCOMPARE(dialog.totalText(), money);
}

void TestAddOtherMoneyDialog::totalOfTheRows()
{
    AddOtherMoneyDialog dialog;
    dialog.addRow();
    edit(dialog, 0, 1, QStringLiteral("12.5"));
    edit(dialog, 0, 2, QStringLiteral("3"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lTotal"))->text(), QStringLiteral("合计:37.5 元"));
    dialog.addRow();
    edit(dialog, 1, 1, QStringLiteral("2345641"));
    edit(dialog, 1, 2, QStringLiteral("1"));
    // total() counts in cents: 37.5 + 2345641 = 2345678.5 makes 234567850. Six significant digits
    // would turn the text into 2.34568e+06, so a sum of this size shows whether label and
    // totalText keep the digits. The third row then adds a single cent, which has to appear at the
    // end.
    QCOMPARE(dialog.total(), Q_INT64_C(234567850));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lTotal"))->text(), QStringLiteral("合计:2345678.5 元"));
    QCOMPARE(dialog.totalText(), QStringLiteral("2345678.5"));
    dialog.addRow();
    edit(dialog, 2, 1, QStringLiteral("0.01"));
    edit(dialog, 2, 2, QStringLiteral("1"));
    QCOMPARE(dialog.total(), Q_INT64_C(234567851));
    QCOMPARE(dialog.totalText(), QStringLiteral("2345678.51"));
}

void TestAddOtherMoneyDialog::typedMoneyStays()
{
    AddOtherMoneyDialog dialog;
    dialog.addRow();
    edit(dialog, 0, 1, QStringLiteral("10"));
    edit(dialog, 0, 2, QStringLiteral("2"));
    // Price and quantity had set the cell to 20. The 15 typed over it is kept, and it is the 15
    // that enters the total.
    edit(dialog, 0, 3, QStringLiteral("15"));
    QCOMPARE(dialog.view()->item(0, 3)->text(), QStringLiteral("15"));
    QCOMPARE(dialog.totalText(), QStringLiteral("15"));
}

void TestAddOtherMoneyDialog::deletingSelectedRows()
{
    AddOtherMoneyDialog dialog;
    for (int row = 0; row < 4; ++row) {
        dialog.addRow();
        edit(dialog, row, 0, QStringLiteral("行%1").arg(row));
        edit(dialog, row, 1, QString::number(row + 1));
        edit(dialog, row, 2, QStringLiteral("1"));
    }
    // Rows 3 and 1 are selected, with a gap between them. Taking out row 1 first would move the
    // old row 3 to index 2, so a deletion by row number has to run from the bottom up. Rows 0 and
    // 2 remain with prices 1 and 3, total 4.
    dialog.view()->selectRow(3);
    dialog.view()->selectionModel()->select(dialog.view()->model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("tbDel")), Qt::LeftButton);
    QCOMPARE(dialog.view()->rowCount(), 2);
    QCOMPARE(dialog.view()->item(0, 0)->text(), QStringLiteral("行0"));
    QCOMPARE(dialog.view()->item(1, 0)->text(), QStringLiteral("行2"));
    QCOMPARE(dialog.totalText(), QStringLiteral("4"));
}

void TestAddOtherMoneyDialog::deletingWithoutSelectionWarns()
{
    AddOtherMoneyDialog dialog;
    dialog.addRow();
    // The answerer has to exist before the click, since the warning appears while the click is
    // being handled.
    WarnAnswerer answerer;
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("tbDel")), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList({ QStringLiteral("请选择行!") }));
    QCOMPARE(dialog.view()->rowCount(), 1);
}

void TestAddOtherMoneyDialog::localSaveKeepsTheLines()
{
    AddOtherMoneyDialog dialog;
    // No group is loaded here, so the button just closes the dialog and the lines wait in
    // moneyList. The dialog must be shown first, or the isVisible check after the click would
    // prove nothing.
    dialog.show();
    dialog.addRow();
    edit(dialog, 0, 0, QStringLiteral("运费"));
    edit(dialog, 0, 1, QStringLiteral("20"));
    edit(dialog, 0, 2, QStringLiteral("2"));
    // This row stays blank, yet it is saved as a line of its own with an empty name.
    dialog.addRow();
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("pbSave")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    const QVariantList lines = dialog.moneyList();
    QCOMPARE(lines.size(), 2);
    // The values are strings, numbers included: money is 20 x 2 as "40", and priority is the row
    // number counted from 0.
    QCOMPARE(lines.at(0).toMap(), (QVariantMap { { "name", "运费" },
                                                 { "price", "20" },
                                                 { "quantity", "2" },
                                                 { "money", "40" },
                                                 { "priority", "0" } }));
    QCOMPARE(lines.at(1).toMap().value(QStringLiteral("priority")).toString(), QStringLiteral("1"));
    QCOMPARE(lines.at(1).toMap().value(QStringLiteral("name")).toString(), QString());
    // The round trip gives a request sent by the save time to reach the service before the count.
    // It does not count itself, as the 0 shows.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
    dialog.clearLines();
    QCOMPARE(dialog.view()->rowCount(), 0);
    QVERIFY(dialog.moneyList().isEmpty());
}

void TestAddOtherMoneyDialog::groupLinesLoadWithTheirMoney()
{
    // The money 25 differs from 10 x 3 = 30, which tells a loaded value from a computed one. The
    // second line has neither quantity nor money: its money cell stays empty and adds nothing to
    // the total.
    m_service.onCommand(QStringLiteral("load_order_group_other_money"),
                        FakeMakerService::json(QStringLiteral("[{\"name\":\"运费\",\"price\":\"10\",\"quantity\":\"3\","
                                                              "\"money\":\"25\"},{\"name\":\"搬运\",\"price\":\"5\"}]")
                                                   .toUtf8()));
    AddOtherMoneyDialog dialog;
    dialog.loadOrderGroupOtherMoney(QStringLiteral("41"));
    QTRY_COMPARE(dialog.view()->rowCount(), 2);
    QCOMPARE(m_service.requests().first().rawTarget, QByteArray("/order?&cmd=load_order_group_other_money&gid=41"));
    // loaded money stays until a price is edited
    QCOMPARE(dialog.view()->item(0, 3)->text(), QStringLiteral("25"));
    QCOMPARE(dialog.view()->item(1, 3)->text(), QString());
    QCOMPARE(dialog.totalText(), QStringLiteral("25"));
    QTRY_VERIFY(!QApplication::overrideCursor());
    // Editing the price ends the hold of the loaded 25: 11 x 3 = 33 takes its place.
    edit(dialog, 0, 1, QStringLiteral("11"));
    QCOMPARE(dialog.view()->item(0, 3)->text(), QStringLiteral("33"));
    QCOMPARE(dialog.totalText(), QStringLiteral("33"));
}

void TestAddOtherMoneyDialog::groupSaveGoesToTheServer()
{
    m_service.onCommand(QStringLiteral("load_order_group_other_money"), FakeMakerService::json("[]"));
    // A refusal comes as plain text, which the warning repeats after "保存出错:". The dialog stays
    // open with its row, so the same lines can be sent again below.
    m_service.onCommand(QStringLiteral("update_order_group_other_money"), FakeMakerService::text("没有权限"));
    AddOtherMoneyDialog dialog;
    dialog.show();
    dialog.loadOrderGroupOtherMoney(QStringLiteral("41"));
    // The load has to be over before a row is added, or its empty list could still arrive on top
    // of it. waitForRequests tells that the request came in; the cursor going back to normal tells
    // that the reply was dealt with.
    QVERIFY(m_service.waitForRequests(1));
    QTRY_VERIFY(!QApplication::overrideCursor());
    dialog.addRow();
    edit(dialog, 0, 0, QStringLiteral("运费"));
    edit(dialog, 0, 1, QStringLiteral("7.5"));
    edit(dialog, 0, 2, QStringLiteral("2"));
    WarnAnswerer answerer;
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("pbSave")), Qt::LeftButton);
    QTRY_COMPARE(answerer.messages, QStringList({ QStringLiteral("保存出错:没有权限") }));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.view()->rowCount(), 1);
    const FakeMakerService::Request request = m_service.requests().last();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.rawTarget, QByteArray("/order?&cmd=update_order_group_other_money&gid=41"));
    bool ok = false;
    // The lines travel as JSON in the form field "data", and ok reports whether it could be
    // parsed. The money sent is the computed 7.5 x 2 = 15.
    const QVariantList sent = parse(request.formValue(QStringLiteral("data")), ok).toList();
    QVERIFY(ok);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().toMap().value(QStringLiteral("money")).toString(), QStringLiteral("15"));

    m_service.onCommand(QStringLiteral("update_order_group_other_money"), FakeMakerService::yes());
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("pbSave")), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    QTRY_VERIFY(!QApplication::overrideCursor());
}

// The dialog moved on to another group while the first group's lines were
// on their way: they are not shown, and not saved with the second group.
void TestAddOtherMoneyDialog::lateLinesOfAnEarlierGroupStayOut()
{
    // Both groups are answered by their gid and held, so the test decides which answer comes
    // first. Returning false leaves a request to the replies set with onCommand, which is how the
    // update gets its yes.
    m_service.onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QStringLiteral("load_order_group_other_money"))
            return false;
        reply = FakeMakerService::json(request.queryValue(QStringLiteral("gid")) == QStringLiteral("41")
                                               ? QStringLiteral("[{\"name\":\"运费\",\"price\":\"10\",\"quantity\":\"3\","
                                                                "\"money\":\"30\"}]").toUtf8()
                                               : QStringLiteral("[{\"name\":\"安装\",\"price\":\"5\",\"quantity\":\"2\","
                                                                "\"money\":\"10\"}]").toUtf8());
        reply.held = true;
        return true;
    });
    m_service.onCommand(QStringLiteral("update_order_group_other_money"), FakeMakerService::yes());
    AddOtherMoneyDialog dialog;
    dialog.show();
    dialog.loadOrderGroupOtherMoney(QStringLiteral("41"));
    QVERIFY(m_service.waitForHeld(1));
    dialog.loadOrderGroupOtherMoney(QStringLiteral("42"));
    QVERIFY(m_service.waitForHeld(2));
    QVERIFY(m_service.release(QStringLiteral("gid=42")));
    QTRY_COMPARE(dialog.view()->rowCount(), 1);
    // Waits until the client has dealt with the late answer for 41. Without that, the row count
    // could be checked before the late line had a chance to appear.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("gid=41"), VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(dialog.view()->rowCount(), 1);
    QCOMPARE(dialog.view()->item(0, 0)->text(), QStringLiteral("安装"));
    QCOMPARE(dialog.totalText(), QStringLiteral("10"));

    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("pbSave")), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    const FakeMakerService::Request saved = m_service.lastRequest(QStringLiteral("update_order_group_other_money"));
    QCOMPARE(saved.queryValue(QStringLiteral("gid")), QStringLiteral("42"));
    bool ok = false;
    const QVariantList sent = parse(saved.formValue(QStringLiteral("data")), ok).toList();
    QVERIFY(ok);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("安装"));
    QTRY_VERIFY(!QApplication::overrideCursor());
}

// "保存" is off while the lines are being saved: a second press sends nothing.
void TestAddOtherMoneyDialog::secondSavePressSendsNothing()
{
    m_service.onCommand(QStringLiteral("load_order_group_other_money"), FakeMakerService::json("[]"));
    FakeMakerService::Reply held = FakeMakerService::yes();
    // Held, the reply keeps the save running for as long as the test needs to look at the button
    // and press it again.
    held.held = true;
    m_service.onCommand(QStringLiteral("update_order_group_other_money"), held);
    AddOtherMoneyDialog dialog;
    dialog.show();
    dialog.loadOrderGroupOtherMoney(QStringLiteral("41"));
    QVERIFY(m_service.waitForRequests(1));
    dialog.addRow();
    edit(dialog, 0, 1, QStringLiteral("7.5"));
    edit(dialog, 0, 2, QStringLiteral("2"));
    auto *save = dialog.findChild<QWidget *>(QStringLiteral("pbSave"));
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(!save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("update_order_group_other_money")), 1);
    QVERIFY(m_service.releaseAt(0));
    QTRY_VERIFY(!dialog.isVisible());
    // The button comes back once the save is answered, even though the dialog has closed; a dialog
    // shown again could not save otherwise.
    QVERIFY(save->isEnabled());
    QTRY_VERIFY(!QApplication::overrideCursor());
}

// The Q_OBJECT class is defined in this .cpp file, so the moc output has to be included here,
// after the class.
VOMIX_TEST_MAIN(TestAddOtherMoneyDialog)
#include "tst_addothermoneydialog.moc"
