/*
 * Drives the cell editors for amount, price, rule and remark as free-standing widgets, with no
 * table around them. A test changes a value through a setter, a click or key strokes, then
 * compares the getters and the arguments that a QSignalSpy caught. The signals carry row, column
 * and value in that order, so setRowColumn comes before the change that is checked. Tests that
 * type keys first show the widget and wait until it is exposed.
 */
#include "testmain.h"

#include "ordercellamountwgt.h"
#include "ordercellpricewgt.h"
#include "ordercellremarkwgt.h"
#include "ordercellrulewgt.h"
#include "shownastooltip.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

// The editors inside order table cells: each reports its cell and value.
class TestOrderCellEditors : public QObject
{
    Q_OBJECT

private slots:
    void amountButtons_data();
    void amountButtons();
    void setAmountIsSilent();
    void amountInputTakesDigitsUpTo9999();
    void priceUnitWords_data();
    void priceUnitWords();
    void priceLinesReportTheirCell();
    void longRuleIsElidedAndWholeInItsToolTip();
    void positionChoiceAndTypingAreReported();
    void remarkReportsItsText();
};

void TestOrderCellEditors::amountButtons_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<QString>("shown");
    // Holds the value argument of each expected signal; an empty list means the click must report
    // nothing.
    QTest::addColumn<QVariantList>("reported");
    // a line holds at least one piece: minus stops at 1
    QTest::newRow("minus on 0") << "0" << false << "1" << QVariantList{1};
    // Empty text counts as a change too: minus brings it up to 1 and reports that.
    QTest::newRow("minus on empty") << "" << false << "1" << QVariantList{1};
    // Already at the minimum, so the text stays and no signal is sent.
    QTest::newRow("minus on 1") << "1" << false << "1" << QVariantList();
    QTest::newRow("minus on 2") << "2" << false << "1" << QVariantList{1};
    // The button may go past 9999, although typing stops at four digits.
    QTest::newRow("plus on 9999") << "9999" << true << "10000" << QVariantList{10000};
}

void TestOrderCellEditors::amountButtons()
{
    QFETCH(QString, start);
    QFETCH(bool, plus);
    QFETCH(QString, shown);
    QFETCH(QVariantList, reported);
    OrderCellAmountWgt editor(20);
    editor.setRowColumn(3, 4);
    editor.setAmount(start);
    QSignalSpy spy(&editor, &OrderCellAmountWgt::amountChanged);
    QTest::mouseClick(plus ? editor.plusButton() : editor.minusButton(), Qt::LeftButton);
    QCOMPARE(editor.amountLine()->text(), shown);
    QVariantList amounts;
    // Collecting the value of every call also checks how many there were: two signals for one
    // click would give a longer list than expected.
    for (const QList<QVariant> &call : spy) {
        QCOMPARE(call.at(0).toInt(), 3);
        QCOMPARE(call.at(1).toInt(), 4);
        amounts << call.at(2);
    }
    QCOMPARE(amounts, reported);
}

void TestOrderCellEditors::setAmountIsSilent()
{
    OrderCellAmountWgt editor(150);
    editor.setRowColumn(0, 4);
    QSignalSpy spy(&editor, &OrderCellAmountWgt::amountChanged);
    editor.setAmount("3");
    QCOMPARE(editor.amountLine()->text(), QString("3"));
    QCOMPARE(spy.count(), 0);
    QTest::mouseClick(editor.plusButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // Row 0, column 4, then the new amount 3 + 1 = 4.
    QCOMPARE(spy.at(0), QVariantList({0, 4, 4}));
    QCOMPARE(editor.amount(), 4);
    // The base amount keeps the text given to setAmount; the click moves only amount().
    QCOMPARE(editor.baseAmount(), QString("3"));
}

void TestOrderCellEditors::amountInputTakesDigitsUpTo9999()
{
    OrderCellAmountWgt editor(20);
    editor.setAmount("");
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The letters are refused and only the digit gets in.
    QTest::keyClicks(editor.amountLine(), "a1b");
    QCOMPARE(editor.amountLine()->text(), QString("1"));
    // Four zeros after "1" would make 10000; the last one is refused, which leaves 1000.
    QTest::keyClicks(editor.amountLine(), "0000");
    QCOMPARE(editor.amountLine()->text(), QString("1000"));
}

void TestOrderCellEditors::priceUnitWords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("back");
    QTest::newRow("0") << 0 << "平方" << 0;
    QTest::newRow("2") << 2 << "个" << 2;
    QTest::newRow("3") << 3 << "米" << 3;
    // A code without a word leaves the label empty, and unit() then gives -1 instead of the 7 that
    // was set.
    QTest::newRow("7") << 7 << "" << -1;
}

void TestOrderCellEditors::priceUnitWords()
{
    QFETCH(int, code);
    QFETCH(QString, word);
    QFETCH(int, back);
    OrderCellPriceWgt editor;
    editor.setUnit(code);
    QCOMPARE(editor.unitLabel()->text(), word);
    QCOMPARE(editor.unit(), back);
}

void TestOrderCellEditors::priceLinesReportTheirCell()
{
    OrderCellPriceWgt editor;
    editor.setRowColumn(2, 3);
    editor.setOriginalPrice("99");
    QCOMPARE(editor.originalPrice(), QString("99"));
    QSignalSpy vip(&editor, &OrderCellPriceWgt::vipPriceChanged);
    QSignalSpy other(&editor, &OrderCellPriceWgt::otherPriceChanged);
    // Unlike setAmount, this setter does report the new value.
    editor.setVipPrice("12");
    QCOMPARE(vip.count(), 1);
    QCOMPARE(vip.at(0), QVariantList({2, 3, "12"}));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTest::keyClicks(editor.otherPriceLine(), "5");
    QCOMPARE(other.count(), 1);
    QCOMPARE(other.at(0), QVariantList({2, 3, "5"}));
    QCOMPARE(editor.otherPrice(), QString("5"));
}

void TestOrderCellEditors::longRuleIsElidedAndWholeInItsToolTip()
{
    // The closing word occurs only once, at the very end, so a tool tip that lost the tail would
    // fail the check below.
    const QString rule = QString("门框:红橡木;宽:900;高:2100;备注:左开,").repeated(6) + "末尾";
    OrderCellRuleWgt editor;
    editor.setCellSize(200, 100);
    editor.setRuleContent(rule);
    const QString shown = editor.ruleLine()->text();
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(shown.size() < rule.size());
    // With the ellipsis character chopped off, the rest must be an unbroken beginning of the rule.
    QVERIFY(rule.startsWith(shown.chopped(1)));
    QCOMPARE(editor.ruleContent(), rule);
    QVERIFY(editor.ruleLine()->toolTip().contains(rule));

    // a short rule stays whole
    editor.setRuleContent("宽:900");
    QCOMPARE(editor.ruleLine()->text(), QString("宽:900"));

    // a rule with markup in it shows in the tip as it is, line breaks too
    const QString marked = QStringLiteral("<b>宽</b>:900 & 高<2100\n备注:  左开");
    // The sample has tags, an ampersand, a lone angle bracket, a line break and two spaces in a
    // row. The comparison fails if the tip reads them as markup or folds the blanks.
    editor.setRuleContent(marked);
    QCOMPARE(VomixTest::shownAsToolTip(editor.ruleLine()->toolTip()), marked);
}

void TestOrderCellEditors::positionChoiceAndTypingAreReported()
{
    OrderCellRuleWgt editor;
    editor.setRowColumn(1, 2);
    QCOMPARE(editor.location(), QString());
    QSignalSpy spy(&editor, &OrderCellRuleWgt::locationChanged);
    editor.positionBox()->setCurrentIndex(editor.positionBox()->findText("厨房"));
    // The number of signals is left open, but each one must already carry the final choice.
    QVERIFY(spy.count() >= 1);
    for (const QList<QVariant> &call : spy)
        QCOMPARE(call, QVariantList({1, 2, "厨房"}));
    QCOMPARE(editor.location(), QString("厨房"));

    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.positionBox()->lineEdit()->clear();
    // Emptied after clear(), so that a report of the cleared text does not mix with the typed
    // ones.
    spy.clear();
    QTest::keyClicks(editor.positionBox()->lineEdit(), "ab");
    QStringList typed;
    for (const QList<QVariant> &call : spy)
        typed << call.at(2).toString();
    // The text is reported while it is being typed, so the half-finished "a" must be among the
    // values and "ab" the last.
    QVERIFY(typed.contains("a"));
    QCOMPARE(typed.last(), QString("ab"));
}

void TestOrderCellEditors::remarkReportsItsText()
{
    OrderCellRemarkWgt editor;
    editor.setRowColumn(5, 6);
    editor.setPlaceholderText("选填,可填写您的新要求");
    QCOMPARE(editor.remarkEdit()->placeholderText(), QString("选填,可填写您的新要求"));
    QSignalSpy spy(&editor, &OrderCellRemarkWgt::remarkChanged);
    editor.setText("左开 100%");
    QVERIFY(spy.count() >= 1);
    QCOMPARE(spy.last(), QVariantList({5, 6, "左开 100%"}));
}

VOMIX_TEST_MAIN(TestOrderCellEditors)
#include "tst_ordercelleditors.moc"
