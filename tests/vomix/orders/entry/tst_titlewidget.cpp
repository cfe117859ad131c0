/*
 * Drives a TitleWidget through its slots, mouse clicks and keys, and compares what the bar
 * announces with what its buttons show. The tool tests share two helpers: recordTools logs tool
 * and save signals in the order they come, and checks reads the marks of the five tool buttons.
 * The tests play the bar's owner, for instance by calling setEditable once a save counts as done.
 * Where visibility matters the window is shown first, because Qt reports the children of a hidden
 * window as not visible.
 */
#include "testmain.h"

#include "button.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "titlewidget.h"
#include "vsetting.h"

#include <QLineEdit>
#include <QSignalSpy>

using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;

// The editor tool bar: how its five tools exclude one another and how it
// changes between viewing and editing.
class TestTitleWidget : public QObject
{
    Q_OBJECT

private slots:
    void penTwice();
    void toolExclusions_data();
    void toolExclusions();
    void clipKeptByPen();
    void itemEditableUnchecksOnlyTheFirstShapeTool();
    void enteringEditModeSavesThenTurnsOnTheRectangle();
    void leavingEditModeShowsTheDealerPart_data();
    void leavingEditModeShowsTheDealerPart();
    void cancelledEdit_data();
    void cancelledEdit();
    void clearAndLayer();
    void commentCount();
    void moreOptions();
    void priceWarning();
    void escapeFoldsTheOptionsThenCloses();

private:
    static QList<bool> checks(const TitleWidget &bar);
    void recordTools(TitleWidget &bar, QStringList &log);
};

// The order is fixed as pen, rect, ellipse, poly, clip, and the expected lists depend on it: {
// true, false, false, false, true } means pen and clip.
QList<bool> TestTitleWidget::checks(const TitleWidget &bar)
{
    return { bar.penButton()->isChecked(), bar.rectButton()->isChecked(), bar.ellipseButton()->isChecked(),
             bar.polyButton()->isChecked(), bar.clipButton()->isChecked() };
}

// A tool signal is logged as the tool's name with + for on and - for off, a save as "save", all in
// one list so that the order across signals can be compared. The log is kept by reference and must
// be alive whenever the bar signals. Marks set before this call leave no entry.
void TestTitleWidget::recordTools(TitleWidget &bar, QStringList &log)
{
    // The name is copied into the inner lambda, since the parameter is gone by the time a signal
    // arrives.
    const auto note = [&log](const QString &name) {
        return [&log, name](bool on) { log << name + (on ? QStringLiteral("+") : QStringLiteral("-")); };
    };
    connect(&bar, &TitleWidget::sPen, &bar, note(QStringLiteral("pen")));
    connect(&bar, &TitleWidget::sRect, &bar, note(QStringLiteral("rect")));
    connect(&bar, &TitleWidget::sEllipse, &bar, note(QStringLiteral("ellipse")));
    connect(&bar, &TitleWidget::sPoly, &bar, note(QStringLiteral("poly")));
    connect(&bar, &TitleWidget::sClip, &bar, note(QStringLiteral("clip")));
    connect(&bar, &TitleWidget::sDosave, &bar, [&log] { log << QStringLiteral("save"); });
}

// penFlag is a toggle: the first call checks the button and signals on, the second undoes both.
void TestTitleWidget::penTwice()
{
    TitleWidget bar;
    QStringList log;
    recordTools(bar, log);
    bar.penFlag();
    QVERIFY(bar.penButton()->isChecked());
    bar.penFlag();
    QVERIFY(!bar.penButton()->isChecked());
    QCOMPARE(log, QStringList({ "pen+", "pen-" }));
}

// Each tool, turned on with all five checked before, leaves checked only
// itself and the tools it does not exclude.
void TestTitleWidget::toolExclusions_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QList<bool>>("after"); // pen, rect, ellipse, poly, clip
    // the rectangle and the clip tool are announced before the marks change
    QTest::addColumn<bool>("signalAfterChange");
    // Pen and poly spare the clip tool, while rect and ellipse clear all the others.
    QTest::newRow("pen") << "pen" << QList<bool> { true, false, false, false, true } << true;
    QTest::newRow("rect") << "rect" << QList<bool> { false, true, false, false, false } << false;
    QTest::newRow("ellipse") << "ellipse" << QList<bool> { false, false, true, false, false } << true;
    QTest::newRow("poly") << "poly" << QList<bool> { false, false, false, true, true } << true;
    // The clip tool spares pen and poly, so three marks can stand at once.
    QTest::newRow("clip") << "clip" << QList<bool> { true, false, false, true, true } << false;
}

// The row's name leads to both button and slot: "pen" gives penButton and penFlag. The log may
// hold just the signal of the tool switched on, so the tools that lose their mark must do so
// silently.
void TestTitleWidget::toolExclusions()
{
    QFETCH(QString, tool);
    QFETCH(QList<bool>, after);
    QFETCH(bool, signalAfterChange);
    TitleWidget bar;
    Button *button = bar.findChild<Button *>(tool + QStringLiteral("Button"));
    QVERIFY(button);
    // The tool under test starts unchecked and the other four checked, so the toggle below
    // switches it on and each exclusion has a mark to remove.
    for (Button *other : { bar.penButton(), bar.rectButton(), bar.ellipseButton(), bar.polyButton(), bar.clipButton() })
        other->setChecked(other != button);
    QStringList log;
    recordTools(bar, log);
    QList<bool> atSignal;
    // Runs inside the emit, as sender and receiver share a thread, and so catches the marks at
    // that very moment.
    const auto look = [&] { atSignal = checks(bar); };
    connect(&bar, &TitleWidget::sPen, &bar, look);
    connect(&bar, &TitleWidget::sRect, &bar, look);
    connect(&bar, &TitleWidget::sEllipse, &bar, look);
    connect(&bar, &TitleWidget::sPoly, &bar, look);
    connect(&bar, &TitleWidget::sClip, &bar, look);
    const QList<bool> before = checks(bar);
    // A call by name reaches only slots and invokable methods; with a wrong name nothing runs and
    // the next comparison fails.
    QMetaObject::invokeMethod(&bar, qPrintable(tool + QStringLiteral("Flag")));
    QCOMPARE(checks(bar), after);
    QCOMPARE(log, QStringList({ tool + QStringLiteral("+") }));
    QCOMPARE(atSignal, signalAfterChange ? after : before);
}

void TestTitleWidget::clipKeptByPen()
{
    TitleWidget bar;
    bar.clipFlag();
    QVERIFY(bar.clipButton()->isChecked());
    bar.penFlag();
    QCOMPARE(checks(bar), QList<bool>({ true, false, false, false, true }));
}

// Three marks are set by hand, two of them on shape tools. The first call takes off the rectangle
// and leaves the clip tool checked though disabled; the second call finds the clip tool and takes
// that off, although it enables the tools. The pen is not announced in either.
void TestTitleWidget::itemEditableUnchecksOnlyTheFirstShapeTool()
{
    TitleWidget bar;
    bar.rectButton()->setChecked(true);
    bar.clipButton()->setChecked(true);
    bar.penButton()->setChecked(true);
    QStringList log;
    recordTools(bar, log);
    bar.setItemEditable(false);
    QCOMPARE(log, QStringList({ "rect-" }));
    QCOMPARE(checks(bar), QList<bool>({ true, false, false, false, true }));
    for (Button *button : { bar.rectButton(), bar.ellipseButton(), bar.polyButton(), bar.clipButton(), bar.shapeButton() })
        QVERIFY(!button->isEnabled());
    QVERIFY(bar.penButton()->isEnabled());
    bar.setItemEditable(true);
    QCOMPARE(log, QStringList({ "rect-", "clip-" }));
    QVERIFY(bar.rectButton()->isEnabled());
}

// One click enters edit mode and another leaves it, each announcing a save. On the way in the save
// is announced before the rectangle, so the owner hears of it before any tool is on.
void TestTitleWidget::enteringEditModeSavesThenTurnsOnTheRectangle()
{
    TitleWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(bar.viewBar()->isVisible());
    QVERIFY(!bar.editBar()->isVisible());
    QCOMPARE(bar.editButton()->text(), QStringLiteral("编辑"));
    QStringList log;
    recordTools(bar, log);
    QTest::mouseClick(bar.editButton(), Qt::LeftButton);
    QCOMPARE(log, QStringList({ "save", "rect+" }));
    QVERIFY(bar.isEditing());
    QCOMPARE(bar.editButton()->text(), QStringLiteral("保存"));
    // The button stays disabled until setEditable is called, which keeps a second click out while
    // the owner is saving.
    QVERIFY(!bar.editButton()->isEnabled());
    QVERIFY(bar.editBar()->isVisible());
    QVERIFY(!bar.viewBar()->isVisible());
    QVERIFY(!bar.moreButton()->isVisible());
    QCOMPARE(checks(bar), QList<bool>({ false, true, false, false, false }));

    // the owner's save is done: the button works again
    bar.setEditable();
    QVERIFY(bar.editButton()->isEnabled());
    // The pen replaces the rectangle, so leaving has to clear a tool that the bar did not choose
    // itself.
    bar.penFlag();
    QTest::mouseClick(bar.editButton(), Qt::LeftButton);
    QVERIFY(!bar.isEditing());
    QCOMPARE(bar.editButton()->text(), QStringLiteral("编辑"));
    QVERIFY(bar.viewBar()->isVisible());
    QVERIFY(!bar.editBar()->isVisible());
    QVERIFY(bar.moreButton()->isVisible());
    for (QWidget *widget : bar.viewWidgets())
        QVERIFY(widget->isVisible());
    QCOMPARE(checks(bar), QList<bool>({ false, false, false, false, false }));
    QCOMPARE(log.last(), QStringLiteral("save"));
}

void TestTitleWidget::leavingEditModeShowsTheDealerPart_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("userType");
    QTest::addColumn<bool>("shown");
    // The part needs flag 1 and user type 1 together; each of the other rows breaks one half.
    QTest::newRow("dealer") << "1" << "1" << true;
    QTest::newRow("factory") << "1" << "0" << false;
    QTest::newRow("no flag") << "0" << "1" << false;
}

void TestTitleWidget::leavingEditModeShowsTheDealerPart()
{
    QFETCH(QString, flag);
    QFETCH(QString, userType);
    QFETCH(bool, shown);
    // Stored before the bar is built, so the value is in place whenever the bar reads it.
    VSetting().setValue(QStringLiteral("user_type"), userType);
    TitleWidget bar;
    bar.setDealerFlag(flag);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // UIchange toggles the mode: this call enters editing, where the part is hidden in each row,
    // and the next one leaves it.
    bar.UIchange();
    QVERIFY(!bar.dealerWidget()->isVisible());
    bar.UIchange();
    QCOMPARE(bar.dealerWidget()->isVisible(), shown);
}

void TestTitleWidget::cancelledEdit_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Yes leaves edit mode and emits sDoConfirm without a save; no keeps the mode, the button text and
// the rectangle as they were.
void TestTitleWidget::cancelledEdit()
{
    QFETCH(bool, confirm);
    TitleWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.UIchange();
    // The spies start after edit mode is entered, so a save announced on entry is not counted.
    QSignalSpy confirmed(&bar, &TitleWidget::sDoConfirm);
    QSignalSpy saved(&bar, &TitleWidget::sDosave);
    // Must exist before UICancelChange, which asks the question and takes the answer within the
    // call.
    ConfirmAnswerer answerer(confirm);
    bar.UICancelChange();
    QCOMPARE(answerer.questions, QStringList({ QStringLiteral("提示|取消后本次编辑内容将不会保存,确认取消?") }));
    QCOMPARE(confirmed.size(), confirm ? 1 : 0);
    QCOMPARE(saved.size(), 0);
    QCOMPARE(bar.isEditing(), !confirm);
    QCOMPARE(bar.viewBar()->isVisible(), confirm);
    QCOMPARE(bar.editButton()->text(), confirm ? QStringLiteral("编辑") : QStringLiteral("保存"));
    QCOMPARE(bar.rectButton()->isChecked(), !confirm);
}

void TestTitleWidget::clearAndLayer()
{
    TitleWidget bar;
    // Pen and clip can be on together, which gives doClear two marks to remove.
    bar.penFlag();
    bar.clipFlag();
    QSignalSpy cleared(&bar, &TitleWidget::sClear);
    bar.doClear();
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(checks(bar), QList<bool>({ false, false, false, false, false }));
    bar.rectFlag();
    QSignalSpy layered(&bar, &TitleWidget::sLayer);
    QTest::mouseClick(bar.shapeButton(), Qt::LeftButton);
    QCOMPARE(layered.size(), 1);
    QCOMPARE(checks(bar), QList<bool>({ false, false, false, false, false }));
}

void TestTitleWidget::commentCount()
{
    TitleWidget bar;
    bar.countChange(0);
    QCOMPARE(bar.commentButton()->text(), QStringLiteral(" 评论(0)"));
    bar.countChange(12);
    QCOMPARE(bar.commentButton()->text(), QStringLiteral(" 评论(12)"));
}

void TestTitleWidget::moreOptions()
{
    QWidget owner;
    owner.resize(900, 300);
    auto *bar = new TitleWidget(&owner);
    bar->resize(900, 50);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QVERIFY(!bar->moreWidget()->isVisible());
    bar->showMoreOptions();
    QVERIFY(bar->moreWidget()->isVisible());
    // The pop-up opens 57 pixels below the button's top edge, more than the 50 pixel height of the
    // bar, and 10 pixels to its left.
    QCOMPARE(bar->moreWidget()->pos(), QPoint(bar->moreButton()->x() - 10, bar->moreButton()->y() + 57));
    QCOMPARE(bar->moreWidget()->size(), QSize(80, 60));
    // The first map comes back as the argument of sSetPrice, here with price 12, and the same
    // click folds the pop-up.
    bar->setPriceData({ { QStringLiteral("price"), 12 } }, {});
    QSignalSpy price(bar, &TitleWidget::sSetPrice);
    QTest::mouseClick(bar->moreWidget()->findChild<QWidget *>(QStringLiteral("setPriceButton")), Qt::LeftButton);
    QCOMPARE(price.size(), 1);
    QCOMPARE(price.first().first().toMap().value("price").toInt(), 12);
    QVERIFY(!bar->moreWidget()->isVisible());
    bar->clearPriceData();
    QVERIFY(bar->priceData().isEmpty());
}

void TestTitleWidget::priceWarning()
{
    TitleWidget bar;
    DialogAnswerer answerer;
    // Queued before priceWarn, because the dialog is opened and answered inside that call.
    answerer.acceptNext();
    bar.priceWarn();
    // A string list's contains compares whole entries, so the 31 spaces between the two sentences
    // count as well.
    const QString text = QStringLiteral("素材单位不匹配！如果素材单位是平方，计算价格自动按照一平方米。") + QString(31, QLatin1Char(' '))
            + QStringLiteral("如果需要详细报价请点击购买按钮输入门的详细参数");
    QVERIFY2(answerer.lastSeen().texts.contains(text), qPrintable(answerer.lastSeen().texts.join('|')));
}

// Escape in the editor the bar heads: an open pop-up of options goes
// first, then the editor is left as by 关闭.
void TestTitleWidget::escapeFoldsTheOptionsThenCloses()
{
    QWidget owner;
    owner.resize(900, 400);
    auto *bar = new TitleWidget(&owner);
    bar->resize(900, 50);
    auto *field = new QLineEdit(&owner);
    field->move(10, 200);
    QSignalSpy closing(bar, &TitleWidget::sClose);
    owner.show();
    owner.activateWindow();
    // Keyboard focus needs an active window; without it the wait for the field's focus below would
    // fail.
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    bar->showMoreOptions();
    QVERIFY(bar->moreWidget()->isVisible());
    // Sent to the window and not to the field, so Qt routes it like a real key press: shortcuts
    // first, then the focus widget.
    QTest::keyClick(owner.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!bar->moreWidget()->isVisible());
    QCOMPARE(closing.size(), 0);

    QTest::keyClick(owner.windowHandle(), Qt::Key_Escape);
    QTRY_COMPARE(closing.size(), 1);
    // 关闭 does the same
    QTest::mouseClick(bar->findChild<Button *>(QStringLiteral("closeButton")), Qt::LeftButton);
    QCOMPARE(closing.size(), 2);
}

VOMIX_TEST_MAIN(TestTitleWidget)
#include "tst_titlewidget.moc"
