/*
 * Tests the edit form OrderEdit: how it builds its inputs from the format rows, works out area and
 * money, and saves. Without a mode a save writes straight into the line, emits sUpdataOrder and
 * sends nothing. In the mode order_save it posts edit_order first, and the line changes and
 * sEditOrderOk follows only after the service has agreed. The tests share the fake service and the
 * format rows stored at the start; each takes a line from line(), sets inputs by label and presses
 * the button through save().
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "orderattrwidget.h"
#include "orderdata.h"
#include "orderedit.h"
#include "screenchecks.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextEdit>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// Lets the tests read the line pointer out of a recorded signal with value<OrderData *>().
// QSignalSpy also needs the type registered at run time, which initTestCase() does.
Q_DECLARE_METATYPE(OrderData *)

// The line edit form over the order_format rows of a real account
// database, against the fake maker service.
class TestOrderEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void areaAndMoney_data();
    void areaAndMoney();
    void moneySumIsSentExactly_data();
    void moneySumIsSentExactly();
    void inputsTakeTheirInitialValues();
    void scriptIdIsBound();
    void saveSendsTheEdit();
    void refusalLeavesTheLine();
    void saveAnsweredAfterTheLineIsGoneWritesNothing();
    void woodLineGoesToOrderWood();
    void noteCaptionIsWhole();

private:
    static void addFormatRow(int scriptId, const QString &label, const QString &options = QString());
    static OrderData line();
    static void setInput(OrderEdit &form, const QString &label, const QString &text);
    static void save(OrderEdit &form);

    FakeMakerService m_service;
};

void TestOrderEdit::initTestCase()
{
    qRegisterMetaType<OrderData *>();
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("edit1"));
    // Both network objects talk to the same fake service. Only the path, /order or /wood, tells
    // which of them sent a request.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("order_wood"))->setServerUrl(m_service.url(QStringLiteral("/wood?")));
    VDataBase::getInstance()->setName(QStringLiteral("edittest"));
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Tests also reach the inputs by position in this order: at(0) is the height and at(2) the
    // colour.
    for (const char *label : { "总高", "总宽", "颜色", "备注", "把手" })
        addFormatRow(55, QString::fromUtf8(label));
    addFormatRow(56, QStringLiteral("别的"));
}

void TestOrderEdit::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // The wood test stores this setting; left in place, it would send the saves of later tests to
    // the other address.
    VSetting().remove(QStringLiteral("order_type"));
}

// A failed insert ends only this helper; the caller runs on, though the test is marked as failed.
void TestOrderEdit::addFormatRow(int scriptId, const QString &label, const QString &options)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("insert into order_format (script_id, label, combox_list, price_list, priority) "
                                 "values (?, ?, ?, '', 0)"));
    query.addBindValue(scriptId);
    query.addBindValue(label);
    query.addBindValue(options);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Returned by value, so a test can change its line freely. The old money of 700 is what
// saveSendsTheEdit() measures the change against. The overlap fields stay empty.
OrderData TestOrderEdit::line()
{
    OrderData record;
    record.id = QStringLiteral("77");
    record.photo_id = QStringLiteral("55");
    record.product_name = QStringLiteral("推拉门");
    record.height = QStringLiteral("2000");
    record.width = QStringLiteral("900");
    record.price = QStringLiteral("380");
    record.money_final = QStringLiteral("700");
    record.discount = QStringLiteral("0");
    record.color = QStringLiteral("白");
    record.note = QStringLiteral("小心");
    return record;
}

// Fills the first input with this label. If there is none, QFAIL marks the test as failed but
// leaves only this helper, so the caller runs on.
void TestOrderEdit::setInput(OrderEdit &form, const QString &label, const QString &text)
{
    for (OrderAttrWidget *input : form.inputs()) {
        if (input->label() == label) {
            input->textField()->setText(text);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no input ") + label));
}

// Presses the real button instead of calling a slot, so a disabled button swallows the press;
// saveSendsTheEdit() depends on that.
void TestOrderEdit::save(OrderEdit &form)
{
    QTest::mouseClick(form.findChild<Button *>(QStringLiteral("lbAddOrder")), Qt::LeftButton);
}

// Sizes are in millimetres and the area in square metres.
void TestOrderEdit::areaAndMoney_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("overlapWidth");
    QTest::addColumn<QString>("overlapCount");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("money");
    // The overlap widens the line: 900 + 50 * 2 = 1000, times 2000 gives 2.00, and 2.00 * 380 =
    // 760.00.
    QTest::newRow("overlap") << "2000" << "900" << "50" << "2" << "380" << "2.00" << "760.00";
    // 1999 * 1001 gives 2.000999, shown as 2.00. The money uses the full value, 200.0999, and so
    // becomes 200.10; the shown area would give 200.00.
    QTest::newRow("unrounded area") << "1999" << "1001" << "" << "" << "100" << "2.00" << "200.10";
    // A height of blanks counts as not entered, so the line's 2000 stays: 2000 * 800 is 1.60,
    // times 455 is 728.00.
    QTest::newRow("blank height keeps the old") << " " << "800" << "" << "" << "455" << "1.60" << "728.00";
    // rounded once from the exact product: a double gave 150.07
    QTest::newRow("100.05 x 1.5") << "1500" << "1000" << "" << "" << "100.05" << "1.50" << "150.08";
    QTest::newRow("a cent") << "1000" << "1000" << "" << "" << "0.01" << "1.00" << "0.01";
    QTest::newRow("millions") << "1000" << "1000" << "" << "" << "1234567.80" << "1.00" << "1234567.80";
    QTest::newRow("ten million") << "1000" << "1000" << "" << "" << "10000000.01" << "1.00" << "10000000.01";
    // 1.5 * -99.95 is -149.925, so a half cent is rounded away from zero for negative amounts too.
    QTest::newRow("negative price") << "1500" << "1000" << "" << "" << "-99.95" << "1.50" << "-149.93";
    // A price that is not a number counts as 0; the area is still worked out.
    QTest::newRow("price no amount") << "1500" << "1000" << "" << "" << "abc" << "1.50" << "0.00";
}

// money_sum is discount + money, sent with every cent
void TestOrderEdit::moneySumIsSentExactly_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("sum");
    QTest::newRow("123,456.78") << "0" << "123456.78" << "123456.78";
    QTest::newRow("12,345.65 + 0.50") << "0.50" << "12345.65" << "12346.15";
    // The sum goes out without trailing zeros: 1234567.80 + 200 is sent as 1234767.8.
    QTest::newRow("1,234,567.80 + 200") << "200" << "1234567.80" << "1234767.8";
    QTest::newRow("2,345,678.50") << "" << "2345678.50" << "2345678.5";
    QTest::newRow("10,000,000.01") << "0" << "10000000.01" << "10000000.01";
    QTest::newRow("negative discount") << "-10" << "0.01" << "-9.99";
    // A discount that is not a number, like the empty one above, adds nothing to the sum.
    QTest::newRow("no amount") << "abc" << "99.95" << "99.95";
}

void TestOrderEdit::moneySumIsSentExactly()
{
    QFETCH(QString, discount);
    QFETCH(QString, money);
    QFETCH(QString, sum);
    OrderData record = line();
    record.discount = discount;
    record.money_final = money;
    // editRecord() is static and works from the line alone, so no form is needed. money_final
    // passes through as the text it was, trailing zeros included, while money_sum is worked out
    // anew.
    const QVariantMap sent = OrderEdit::editRecord(&record);
    QCOMPARE(sent.value(QStringLiteral("money_sum")).toString(), sum);
    QCOMPARE(sent.value(QStringLiteral("money_final")).toString(), money);
}

// No mode is set here, so the save is purely local: the signal has come and the line is written as
// soon as the press returns, and the form hides.
void TestOrderEdit::areaAndMoney()
{
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, overlapWidth);
    QFETCH(QString, overlapCount);
    QFETCH(QString, price);
    QFETCH(QString, area);
    QFETCH(QString, money);
    OrderData record = line();
    record.overlap_width = overlapWidth;
    record.overlap_count = overlapCount;
    record.price = price;
    OrderEdit form;
    form.setOrderData(&record);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    setInput(form, QStringLiteral("总高"), height);
    setInput(form, QStringLiteral("总宽"), width);
    QSignalSpy updated(&form, &OrderEdit::sUpdataOrder);
    save(form);
    QCOMPARE(updated.size(), 1);
    QCOMPARE(record.area, area);
    QCOMPARE(record.money_final, money);
    QVERIFY(!form.isVisible());
    // A request that was sent by mistake could still be on its way. The round trip over the same
    // network object gives it time to arrive, so the count of 0 below means something.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
}

void TestOrderEdit::inputsTakeTheirInitialValues()
{
    OrderData record = line();
    record.attributes = { { QStringLiteral("把手"), QStringLiteral("金") } };
    // Entries are split at semicolons, and label from value at the colon. The entry without a
    // value must not displace the saved 金, and the width of 1 goes before the line's 900.
    record.user_select = QStringLiteral("颜色:黑;把手;总宽:1");
    OrderEdit form;
    form.setOrderData(&record);
    form.show();
    QStringList texts;
    for (OrderAttrWidget *input : form.inputs())
        texts << input->label() + QLatin1Char('=') + input->text();
    // saved attributes first, then the selection text, then the line's sizes
    QCOMPARE(texts, QStringList({ QStringLiteral("总高=2000"), QStringLiteral("总宽=1"), QStringLiteral("颜色=黑"),
                                  QStringLiteral("备注="), QStringLiteral("把手=金") }));
    QCOMPARE(form.noteEdit()->toPlainText(), QStringLiteral("小心"));

    // the note replaces the "备注" input and stays out of attrs
    form.noteEdit()->setPlainText(QStringLiteral("轻放"));
    // The input for the note gets a different text on purpose: the note editor has to win, both in
    // the attributes and in line.note.
    setInput(form, QStringLiteral("备注"), QStringLiteral("别的"));
    save(form);
    QCOMPARE(record.attributes.value(QStringLiteral("备注")).toString(), QStringLiteral("轻放"));
    QCOMPARE(record.note, QStringLiteral("轻放"));
    const QVariantMap sent = OrderEdit::editRecord(&record);
    QCOMPARE(sent.value(QStringLiteral("note")).toString(), QStringLiteral("轻放"));
    QStringList labels;
    for (const QVariant &attr : sent.value(QStringLiteral("attrs")).toList())
        labels << attr.toMap().value(QStringLiteral("label")).toString();
    // The attributes have to go out ordered by label, so the list is compared with a sorted copy
    // of itself.
    QStringList sorted = labels;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(labels, sorted);
    QVERIFY(!labels.contains(QStringLiteral("备注")));
    // Five format rows less the one for the note.
    QCOMPARE(labels.size(), 4);
}

void TestOrderEdit::scriptIdIsBound()
{
    // glued into the statement this id would select every format row
    OrderData record = line();
    record.photo_id = QStringLiteral("55' or '1'='1");
    OrderEdit form;
    form.setOrderData(&record);
    QCOMPARE(form.inputs().size(), 0);
    record.photo_id = QStringLiteral("56");
    // The same form takes the line again after its photo_id has changed, and has to read the
    // format rows anew.
    form.setOrderData(&record);
    QCOMPARE(form.inputs().size(), 1);
}

// Follows a save in the mode order_save through its two halves: while the answer is held the
// button is locked and the line untouched; after the release the line is written, the signal sent
// and the form hidden.
void TestOrderEdit::saveSendsTheEdit()
{
    FakeMakerService::Reply yes = FakeMakerService::yes();
    // A held reply stays back until it is released, which leaves time to look at the form and the
    // line in between.
    yes.held = true;
    m_service.onCommand(QStringLiteral("edit_order"), yes);
    OrderData record = line();
    record.price = QStringLiteral("455");
    OrderEdit form;
    form.setMode(QStringLiteral("order_save"));
    form.setOrderData(&record);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // 1200 * 800 gives an area of 0.96, and 0.96 * 455 = 436.80. With a discount of 0 the sum is
    // the same, sent as 436.8.
    setInput(form, QStringLiteral("总高"), QStringLiteral("1200"));
    setInput(form, QStringLiteral("总宽"), QStringLiteral("800"));
    QSignalSpy ok(&form, &OrderEdit::sEditOrderOk);
    save(form);
    QVERIFY(m_service.waitForHeld(1));
    auto *confirm = form.findChild<Button *>(QStringLiteral("lbAddOrder"));
    QVERIFY(!confirm->isEnabled());
    // The button is disabled, so this second press must not send another request; the count of 1
    // further down confirms it.
    save(form);
    QCOMPARE(record.height, QStringLiteral("2000"));

    const FakeMakerService::Request request = m_service.heldRequests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    // The server address ends in a question mark and the command is added with a leading
    // ampersand. The oid is the id of the line.
    QCOMPARE(request.rawTarget, QByteArray("/order?&cmd=edit_order&oid=77"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=edit1"));
    bool parsed = false;
    const QVariantMap sent = parse(request.formValue(QStringLiteral("data")), parsed).toMap();
    QVERIFY(parsed);
    QCOMPARE(sent.value(QStringLiteral("money_sum")).toString(), QStringLiteral("436.8"));
    QCOMPARE(sent.value(QStringLiteral("money_final")).toString(), QStringLiteral("436.80"));
    QCOMPARE(sent.value(QStringLiteral("area")).toString(), QStringLiteral("0.96"));
    QCOMPARE(sent.value(QStringLiteral("height")).toString(), QStringLiteral("1200"));
    QCOMPARE(sent.value(QStringLiteral("photo_id")).toString(), QStringLiteral("55"));

    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("edit_order"), VNetwork::getInstance(QStringLiteral("order"))));
    // One more round trip, so that a second edit_order would have arrived before the requests are
    // counted.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requests().size(), 1);
    QCOMPARE(ok.size(), 1);
    QCOMPARE(ok.first().at(0).value<OrderData *>(), &record);
    // The signal carries new money less old, 436.8 - 700, so it is negative when the line gets
    // cheaper.
    QCOMPARE(ok.first().at(1).toDouble(), 436.8 - 700);
    QCOMPARE(record.height, QStringLiteral("1200"));
    QCOMPARE(record.money_final, QStringLiteral("436.80"));
    QVERIFY(!form.isVisible());
    QVERIFY(confirm->isEnabled());
    // A null override cursor means that every cursor set during the save has been taken back.
    QVERIFY(!QApplication::overrideCursor());
}

void TestOrderEdit::refusalLeavesTheLine()
{
    // An answer other than yes is a refusal, and its text is shown to the user behind the words
    // 保存出错.
    m_service.onCommand(QStringLiteral("edit_order"), FakeMakerService::text("已结算"));
    OrderData record = line();
    // A copy to compare with, as the form works on the record through a pointer.
    const OrderData before = record;
    OrderEdit form;
    form.setMode(QStringLiteral("order_save"));
    form.setOrderData(&record);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    setInput(form, QStringLiteral("总高"), QStringLiteral("1500"));
    QSignalSpy ok(&form, &OrderEdit::sEditOrderOk);
    DialogAnswerer answerer;
    // Set up before the press, so that the message box is answered as soon as it opens and cannot
    // hold up the test.
    answerer.acceptNext();
    save(form);
    QTRY_COMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("保存出错:已结算")));
    QVERIFY(ok.isEmpty());
    QCOMPARE(record.height, before.height);
    QCOMPARE(record.area, before.area);
    QCOMPARE(record.money_final, before.money_final);
    QVERIFY(record.attributes.isEmpty());
    // The form stays open with its button enabled, so the user can correct the input and try
    // again.
    QVERIFY(form.isVisible());
    QVERIFY(form.findChild<Button *>(QStringLiteral("lbAddOrder"))->isEnabled());
    QTRY_VERIFY(!QApplication::overrideCursor());
}

void TestOrderEdit::saveAnsweredAfterTheLineIsGoneWritesNothing()
{
    FakeMakerService::Reply yes = FakeMakerService::yes();
    yes.held = true;
    m_service.onCommand(QStringLiteral("edit_order"), yes);
    // On the heap, so that the line can be destroyed while the form still exists.
    auto *record = new OrderData(line());
    OrderEdit form;
    form.setMode(QStringLiteral("order_save"));
    form.setOrderData(record);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    setInput(form, QStringLiteral("总高"), QStringLiteral("1200"));
    QSignalSpy ok(&form, &OrderEdit::sEditOrderOk);
    save(form);
    QVERIFY(m_service.waitForHeld(1));

    // its owner lets the line go while the save is on its way
    delete record;
    // The answer is a yes, yet there is no line left to write to: no signal may follow, and the
    // form stays open with its button enabled again.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("edit_order"), VNetwork::getInstance(QStringLiteral("order"))));
    QVERIFY(ok.isEmpty());
    auto *confirm = form.findChild<Button *>(QStringLiteral("lbAddOrder"));
    QVERIFY(confirm->isEnabled());
    QVERIFY(form.isVisible());
    QVERIFY(!QApplication::overrideCursor());

    // nor does a press send anything for it now
    QSignalSpy updated(&form, &OrderEdit::sUpdataOrder);
    save(form);
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    // Still the one request from before the line was deleted.
    QCOMPARE(m_service.requestCount(QStringLiteral("edit_order")), 1);
    QVERIFY(ok.isEmpty() && updated.isEmpty());
}

void TestOrderEdit::woodLineGoesToOrderWood()
{
    // The setting decides which network object the save uses, so it is stored before the form is
    // made.
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("wood"));
    m_service.onCommand(QStringLiteral("edit_order"), FakeMakerService::yes());
    OrderData record = line();
    record.woodAttributes = { { QStringLiteral("颜色"), QStringLiteral("胡桃") } };
    // A saved attribute of blanks counts as empty, so the colour comes from woodAttributes and not
    // from the line's own 白.
    record.attributes = { { QStringLiteral("颜色"), QStringLiteral("  ") } };
    OrderEdit form;
    form.setMode(QStringLiteral("order_save"));
    form.setOrderData(&record);
    form.show();
    QCOMPARE(form.inputs().at(2)->text(), QStringLiteral("胡桃"));
    // the sizes are not taken from the line for wood
    QCOMPARE(form.inputs().at(0)->text(), QString());
    QSignalSpy ok(&form, &OrderEdit::sEditOrderOk);
    save(form);
    QTRY_COMPARE(ok.size(), 1);
    QCOMPARE(m_service.requests().first().rawTarget, QByteArray("/wood?&cmd=edit_order&oid=77"));
}

// The bold 备注 caption above the note has the height of its line: no
// stroke of it is cut at its bottom edge.
void TestOrderEdit::noteCaptionIsWhole()
{
    OrderData record = line();
    OrderEdit form;
    form.setOrderData(&record);
    form.show();
    // The caption has its final size only once the form is laid out and on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLabel *caption = nullptr;
    // There is no break, so the last label that contains the word is the one that gets checked.
    for (QLabel *label : form.findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("备注")))
            caption = label;
    QVERIFY(caption);
    // Both checks return the texts they find cut, so an empty list is a pass. The second looks at
    // the whole form but keeps only hits with this word; other cut texts do not fail this test.
    QCOMPARE(VomixTest::ScreenChecks::cutAtTheBottom(caption), QStringList());
    QCOMPARE(VomixTest::ScreenChecks::cutTexts(&form).filter(QStringLiteral("备注")), QStringList());
}

VOMIX_TEST_MAIN(TestOrderEdit)
#include "tst_orderedit.moc"
