/*
 * Drives the order attribute input with simulated mouse and key events and checks what it shows
 * and gives back. The widget cases build a fresh OrderAttrWidget, fill it through setAttribute()
 * and, where visibility, focus or pop-ups matter, show it and wait for the window before sending
 * events. Flat options are checked through the model of the completer's pop-up, options written
 * with braces through the tree dialog and its LineEditTreemodel. The outcome is read back from
 * text(), options() and prices(). The tree model and the dialog also have cases of their own,
 * without the widget around them.
 */
#include "testmain.h"

#include "comboxview.h"
#include "lineedittreemodel.h"
#include "orderattrcombobox.h"
#include "orderattrwidget.h"
#include "shownastooltip.h"
#include "treedialog.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeView>

// The order attribute input: which input a format row gets, the flat
// option pop-up, grouped options in the tree dialog and the values read back.
class TestOrderAttrWidget : public QObject
{
    Q_OBJECT

private slots:
    void inputFollowsTheOptions_data();
    void inputFollowsTheOptions();
    void typingFiltersThePopup();
    void popupListsEachOptionOnceInTextOrder();
    void choosingFromThePopupPutsTheTextBeforeTheSpace();
    void returnWithThePopupOpenIsTheCompleters();
    void bracedOptionsMakeATree();
    void braceWithoutPricesKeepsTheRest();
    void treeModelReadsAnOutline();
    void treeDialogReportsOptionsOnly();
    void treeModeChoosesFromTheDialog();
    void textBeforeShowingIsTheTextFields();
    void toolTipAndChangeSignal();

private:
    static QStringList popupTexts(OrderAttrComboBox *box);
    static void clickPopupRow(OrderAttrComboBox *box, const QString &text);
};

// Reads the model behind the pop-up view, not the option list, so the result is the rows left
// after filtering, in display order. It also works once the pop-up has closed, which the choosing
// case relies on.
QStringList TestOrderAttrWidget::popupTexts(OrderAttrComboBox *box)
{
    QStringList texts;
    QAbstractItemModel *model = box->completer()->popup()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

// Looks the row up by text in the list as it is filtered now, so the click lands on the row on
// screen. A failed check in here returns from this helper only; the caller goes on, with the test
// already marked as failed.
void TestOrderAttrWidget::clickPopupRow(OrderAttrComboBox *box, const QString &text)
{
    QAbstractItemView *popup = box->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    const int row = popupTexts(box).indexOf(text);
    QVERIFY(row >= 0);
    const QRect rect = popup->visualRect(popup->model()->index(row, 0));
    // An item view takes its mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so the click has to go there and not to the popup itself.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

void TestOrderAttrWidget::inputFollowsTheOptions_data()
{
    // For the given options, optionBox tells whether the option box or the plain text field must
    // show, and listed holds the rows expected in the pop-up.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("optionBox");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("three options") << QStringList { "A", "B", "C" } << true << QStringList { "A", "B", "C" };
    // A single empty option counts the same as no option at all: the row gets the text field.
    QTest::newRow("one empty option") << QStringList { "" } << false << QStringList();
    QTest::newRow("no option") << QStringList() << false << QStringList();
    // The pop-up lists the option without its outer spaces, while options() must still return it
    // with them.
    QTest::newRow("one option with spaces") << QStringList { "  x  " } << true << QStringList { "x" };
    // Two options are enough for the box even when both are blank. "" and " " both trim to "", and
    // equal texts are listed once, so one empty row is left.
    QTest::newRow("two blank options") << QStringList { "", " " } << true << QStringList { "" };
}

void TestOrderAttrWidget::inputFollowsTheOptions()
{
    QFETCH(QStringList, options);
    QFETCH(bool, optionBox);
    QFETCH(QStringList, listed);
    OrderAttrWidget input;
    // Two prices go in whatever the number of options, and prices() must give both back even for a
    // row without any option.
    input.setAttribute(QString(), QStringLiteral("款式"), options, { "1", "2" }, QString(), 1, QString());
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    // A child of a window that has not been shown is never visible, so these two checks depend on
    // the show() and the wait above.
    QCOMPARE(input.optionBox()->isVisible(), optionBox);
    QCOMPARE(input.textField()->isVisible(), !optionBox);
    // The colon belongs to the caption only; label() gives the name back without it.
    QCOMPARE(input.caption()->text(), QStringLiteral("款式:"));
    QCOMPARE(input.label(), QStringLiteral("款式"));
    QCOMPARE(input.options(), options);
    QCOMPARE(input.prices(), QStringList({ "1", "2" }));
    if (optionBox) {
        input.optionBox()->showPopupAll();
        QCOMPARE(popupTexts(input.optionBox()), listed);
    }
}

void TestOrderAttrWidget::typingFiltersThePopup()
{
    OrderAttrWidget input;
    input.setAttribute(QString(), QStringLiteral("型号"), { "A", "B", "C", "AB" }, {}, QString(), 1, QString());
    input.show();
    // Key input and focus need the active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&input));
    OrderAttrComboBox *box = input.optionBox();
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->completer()->popup()->isVisible());
    // The list is in text order, not in the order given: "AB" was passed last and comes second.
    QCOMPARE(popupTexts(box), QStringList({ "A", "AB", "B", "C" }));
    QTest::keyClick(box, 'B');
    QCOMPARE(box->text(), QStringLiteral("B"));
    // The filter matches anywhere in the text: "B" keeps "AB" as well as "B".
    QCOMPARE(popupTexts(box), QStringList({ "AB", "B" }));
    // Without this the next key would make the text "BC", which matches none of the options.
    box->clear();
    QTest::keyClicks(box, "C");
    QCOMPARE(popupTexts(box), QStringList({ "C" }));
    QCOMPARE(input.text(), QStringLiteral("C"));
}

void TestOrderAttrWidget::popupListsEachOptionOnceInTextOrder()
{
    OrderAttrWidget input;
    input.setAttribute(QString(), QStringLiteral("颜色"), { "黑色", "白色", "灰色", "白色", "黑色" }, {}, QString(), 1,
                       QString());
    input.show();
    QVERIFY(QTest::qWaitForWindowActive(&input));
    // Focus alone opens the list; no click is needed.
    input.optionBox()->setFocus();
    QTRY_VERIFY(input.optionBox()->completer()->popup()->isVisible());
    const QStringList sorted { QStringLiteral("灰色"), QStringLiteral("白色"), QStringLiteral("黑色") };
    QStringList expected = sorted;
    // Sorted with QString's own comparison, which goes by code unit and not by locale. Five
    // options come down to three rows because two of them are given twice.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(popupTexts(input.optionBox()), expected);
}

void TestOrderAttrWidget::choosingFromThePopupPutsTheTextBeforeTheSpace()
{
    OrderAttrWidget input;
    input.setAttribute(QString(), QStringLiteral("型号"), { "z", "x y", "w" }, {}, QString(), 1, QString());
    input.show();
    QVERIFY(QTest::qWaitForWindowActive(&input));
    OrderAttrComboBox *box = input.optionBox();
    QSignalSpy finished(box, &OrderAttrComboBox::sFinished);
    // a filtered list: the row clicked is a row of the list the user saw
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->completer()->popup()->isVisible());
    QCOMPARE(popupTexts(box), QStringList({ "w", "x y", "z" }));
    // Typing "y" matches the second part of "x y" only, so the pop-up shrinks from three rows to
    // one.
    QTest::keyClick(box, 'y');
    QCOMPARE(popupTexts(box), QStringList({ "x y" }));
    // The row clicked is row 0 of the filtered list. In the full list row 0 is "w", so a choice
    // looked up by row number after a refill would come out as "w" and not "x".
    clickPopupRow(box, QStringLiteral("x y"));
    // Waits, as the choice may arrive through the event loop, and requires that one click finishes
    // once.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(box->text(), QStringLiteral("x"));
    QCOMPARE(box->selectedText(), QStringLiteral("x"));
    QCOMPARE(input.text(), QStringLiteral("x"));
    // closing the pop-up gave the box the focus back, which refilled the
    // list with every option before the choice was read: row 0 of the
    // list the user saw was still "x y"
    QCOMPARE(popupTexts(box), QStringList({ "w", "x y", "z" }));
}

void TestOrderAttrWidget::returnWithThePopupOpenIsTheCompleters()
{
    OrderAttrWidget input;
    input.setAttribute(QString(), QStringLiteral("型号"), { "A", "B" }, {}, QString(), 1, QString());
    input.show();
    QVERIFY(QTest::qWaitForWindowActive(&input));
    OrderAttrComboBox *box = input.optionBox();
    QSignalSpy returned(&input, &OrderAttrWidget::returnPressed);
    // popup closed: Return is the input's
    QTest::keyClick(box, Qt::Key_Return);
    // The baseline for the last check: the spy holds one signal before the pop-up opens.
    QCOMPARE(returned.size(), 1);
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView *popup = box->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    // The second half only means something when the pop-up is the active window; where it isn't,
    // the case ends as skipped after the checks above have run.
    if (!popup->isActiveWindow())
        QSKIP("the platform gives the pop-up no active window");
    QTest::keyClick(box, Qt::Key_Return);
    // Still one: the Return pressed with the pop-up open was not passed on as the input's
    // returnPressed.
    QCOMPARE(returned.size(), 1);
}

void TestOrderAttrWidget::bracedOptionsMakeATree()
{
    OrderAttrWidget input;
    // The text before the brace is a heading, the comma-separated names up to "^" are its options
    // and the numbers after "^" are their prices. Of all the prices here, the 1 and 2 passed in
    // and the 10 and 20 of the first group are dropped, and only the 5 of the last group remains.
    input.setAttribute(QString(), QStringLiteral("门型"), { QStringLiteral("平开{单开,双开^10,20}"), QStringLiteral("推拉{两轨^5}") },
                       { "1", "2" }, QString(), 1, QString());
    OrderAttrComboBox *box = input.optionBox();
    QCOMPARE(box->kind(), QStringLiteral("TreeView"));
    // The tree is held as a flat outline in which one leading space puts a line under the heading
    // before it.
    QCOMPARE(box->treeItems(), QStringList({ QStringLiteral("平开"), QStringLiteral(" 单开"), QStringLiteral(" 双开"),
                                             QStringLiteral("推拉"), QStringLiteral(" 两轨") }));
    // the last group's prices stand for the row; the options stay as given
    QCOMPARE(input.prices(), QStringList({ "5" }));
    QCOMPARE(input.options(), QStringList({ QStringLiteral("平开{单开,双开^10,20}"), QStringLiteral("推拉{两轨^5}") }));

    // The dialog's model is filled by setAttribute() already; neither the input nor the dialog has
    // been shown.
    LineEditTreemodel *model = box->treeDialog()->model();
    QCOMPARE(model->rowCount(), 2);
    const QModelIndex first = model->index(0, 0);
    const QModelIndex second = model->index(1, 0);
    QCOMPARE(first.data().toString(), QStringLiteral("平开"));
    QCOMPARE(model->rowCount(first), 2);
    QCOMPARE(model->index(1, 0, first).data().toString(), QStringLiteral("双开"));
    QCOMPARE(second.data().toString(), QStringLiteral("推拉"));
    QCOMPARE(model->rowCount(second), 1);
    // parent() has to lead back to the very index the child was reached through, or a tree view
    // could not walk the model.
    QCOMPARE(model->parent(model->index(0, 0, second)), second);
}

void TestOrderAttrWidget::braceWithoutPricesKeepsTheRest()
{
    OrderAttrWidget input;
    input.setAttribute(QString(), QStringLiteral("门型"), { QStringLiteral("g{a,b}") }, { "7" }, QString(), 1, QString());
    // The closing brace is only taken off along with a price part. With no "^" in "g{a,b}" it
    // stays on the last option, giving " b}", and the price "7" passed in is replaced as well.
    QCOMPARE(input.optionBox()->treeItems(), QStringList({ "g", " a", " b}" }));
    // the empty prices text is one empty price
    QCOMPARE(input.prices(), QStringList({ "" }));
}

void TestOrderAttrWidget::treeModelReadsAnOutline()
{
    // Indentation sets the depth, a tab splits a line into columns and blank lines are skipped. So
    // a1 and a2 hang under a, a11 under a1, and b1 still lands under b although an empty line and
    // a line of spaces stand between them.
    LineEditTreemodel model(QStringLiteral("a\n  a1\n    a11\n  a2\nb\tsecond\n\n   \n  b1"));
    QCOMPARE(model.rowCount(), 2);
    const QModelIndex a = model.index(0, 0);
    QCOMPARE(model.rowCount(a), 2);
    const QModelIndex a1 = model.index(0, 0, a);
    QCOMPARE(a1.data().toString(), QStringLiteral("a1"));
    QCOMPARE(model.index(0, 0, a1).data().toString(), QStringLiteral("a11"));
    QCOMPARE(model.index(1, 0, a).data().toString(), QStringLiteral("a2"));
    const QModelIndex b = model.index(1, 0);
    QCOMPARE(b.data().toString(), QStringLiteral("b"));
    QCOMPARE(model.columnCount(b), 2);
    QCOMPARE(model.rowCount(b), 1);
    QCOMPARE(model.index(0, 0, b).data().toString(), QStringLiteral("b1"));
    // A row out of range gives an invalid index, and so does the parent of a top-level row below.
    QVERIFY(!model.index(5, 0).isValid());
    QVERIFY(!model.parent(a).isValid());
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString());
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);

    // a deeper first line has nothing to hang under: it stays at the top
    LineEditTreemodel loose(QStringLiteral("  x\ny"));
    QCOMPARE(loose.rowCount(), 2);
}

void TestOrderAttrWidget::treeDialogReportsOptionsOnly()
{
    TreeDialog dialog;
    dialog.setItems({ QStringLiteral("平开"), QStringLiteral(" 单开"), QStringLiteral(" 双开"), QStringLiteral("推拉"),
                      QStringLiteral(" 两轨") });
    // The clicks are aimed at visualRect(), so the rows have to lie inside the visible viewport.
    dialog.resize(200, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy clicked(&dialog, &TreeDialog::TreeClicked);
    QTreeView *tree = dialog.treeView();
    const QModelIndex heading = dialog.model()->index(0, 0);
    QVERIFY(!tree->isExpanded(heading));
    // One click on a heading opens it and must not be reported, since a heading is no option to
    // choose.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(heading).center());
    QTRY_VERIFY(tree->isExpanded(heading));
    QCOMPARE(clicked.size(), 0);
    // This row can be clicked only now that its heading is expanded; under a closed heading
    // visualRect() has no area to hit.
    const QModelIndex option = dialog.model()->index(1, 0, heading);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(option).center());
    QCOMPARE(clicked.size(), 1);
    // The signal carries the model index. The first first() picks the emission, the second its
    // only checked argument.
    QCOMPARE(clicked.first().first().value<QModelIndex>().data().toString(), QStringLiteral("双开"));
    // a second click on the heading closes it, still without a report
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(heading).center());
    QTRY_VERIFY(!tree->isExpanded(heading));
    QCOMPARE(clicked.size(), 1);

    // An empty list clears the tree instead of leaving the former items.
    dialog.setItems({});
    QCOMPARE(dialog.model()->rowCount(), 0);
}

void TestOrderAttrWidget::treeModeChoosesFromTheDialog()
{
    OrderAttrWidget input;
    // The first option has a space in it, so the case also shows that the tree keeps only the text
    // before the space: "单开 左" is read back as "单开".
    input.setAttribute(QString(), QStringLiteral("门型"), { QStringLiteral("平开{单开 左,双开^10,20}") }, {}, QString(), 1,
                       QString());
    input.show();
    QVERIFY(QTest::qWaitForWindowActive(&input));
    OrderAttrComboBox *box = input.optionBox();
    TreeDialog *dialog = box->treeDialog();
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(dialog->isVisible());
    // The dialog takes the box's width, a height of 200 and a place right under the box, in screen
    // coordinates.
    QCOMPARE(dialog->width(), box->width());
    QCOMPARE(dialog->height(), 200);
    QCOMPARE(dialog->pos(), box->mapToGlobal(box->rect().bottomLeft()));
    // no flat pop-up in tree mode
    QVERIFY(!box->completer()->popup()->isVisible());

    QTreeView *tree = dialog->treeView();
    const QModelIndex heading = dialog->model()->index(0, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(heading).center());
    QTRY_VERIFY(tree->isExpanded(heading));
    const QModelIndex option = dialog->model()->index(0, 0, heading);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(option).center());
    // Choosing an option closes the dialog, while the click on the heading above left it open.
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(box->text(), QStringLiteral("单开"));
    QCOMPARE(input.text(), QStringLiteral("单开"));

    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(dialog->isVisible());
    // Hiding the input has to take an open dialog with it at once: the check after it does not
    // wait.
    input.hide();
    QVERIFY(!dialog->isVisible());
}

void TestOrderAttrWidget::textBeforeShowingIsTheTextFields()
{
    OrderAttrWidget input;
    input.setAttribute(QString(), QStringLiteral("颜色"), { "A", "B" }, {}, QStringLiteral("B"), 1, QString());
    // Field and box are given different texts on purpose, so the result tells which of the two
    // text() has read: "B" from the field before showing, "A" from the box after it. Code that
    // reads the value early gets the starting text, whatever the box holds.
    input.optionBox()->setText(QStringLiteral("A"));
    QCOMPARE(input.text(), QStringLiteral("B"));
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    QCOMPARE(input.text(), QStringLiteral("A"));
}

void TestOrderAttrWidget::toolTipAndChangeSignal()
{
    OrderAttrWidget input;
    input.setAttribute(QString(), QStringLiteral("备注"), { "" }, {}, QString(), 1, QString());
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    QSignalSpy changed(&input, &OrderAttrWidget::sValueChanged);
    QTest::keyClicks(input.textField(), "ab");
    // One signal for each character typed, not one for the finished text.
    QCOMPARE(changed.size(), 2);
    QVERIFY2(input.textField()->toolTip().contains(QStringLiteral("<td>ab</td>")), qPrintable(input.textField()->toolTip()));
    // text with markup shows in the tip as typed
    input.textField()->setText(QStringLiteral("<b>x</b> & 1"));
    // The tip is markup with the text in a table cell, so the text must be escaped on its way in.
    // Otherwise the tags would turn into formatting and be gone from the rendered tip.
    QVERIFY2(VomixTest::shownAsToolTip(input.textField()->toolTip()).contains(QStringLiteral("\n<b>x</b> & 1\n")),
             qPrintable(input.textField()->toolTip()));
    input.setFixedWidths();
    // The field's width is fixed at exactly 170, while for the caption 100 is only an upper limit.
    QCOMPARE(input.textField()->width(), 170);
    QCOMPARE(input.caption()->maximumWidth(), 100);
    QVERIFY(input.caption()->isReadOnly());
}

// The test class with its Q_OBJECT is defined in this .cpp, so moc's output has to be included
// after it, at the end.
VOMIX_TEST_MAIN(TestOrderAttrWidget)
#include "tst_orderattrwidget.moc"
