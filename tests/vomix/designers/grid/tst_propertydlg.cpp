/*
 * Drives PropertyDlg the way a user does, with clicks, key presses and text in its name box, and
 * checks its result, its signals and the names it leaves in the settings. Saved names pass from
 * one dialog to the next through the setting "areaDefaultName", which init removes so that each
 * test starts with the built-in names alone. Tests that click or press keys first show the dialog
 * and wait until its window is exposed.
 */
#include "testmain.h"

#include "button.h"
#include "combobox.h"
#include "confirmanswerer.h"
#include "propertydlg.h"
#include "vsetting.h"

#include <QComboBox>

using Fendal::VSetting;

// The area property dialog: names kept for next time, the turn button and
// its angle text, the change signals and the keys that end it.
class TestPropertyDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void newNameIsKeptForTheNextDialog();
    void nameBoxIsTheAreaNameBox();
    void knownNamesAreNotAddedAgain_data();
    void knownNamesAreNotAddedAgain();
    void turnButtonCountsQuarterTurns();
    void changesAreSignalledAtOnce();
    void escapeCancelsReturnAccepts();

private:
    static void click(QWidget *dialog, const char *button);
    static QComboBox *nameBox(QWidget *dialog) { return dialog->findChild<QComboBox *>("lnName"); }
};

void TestPropertyDlg::init()
{
    // VSetting objects are short-lived here; the value itself outlives them, so a name saved by
    // one test would reach the next without this.
    VSetting().remove("areaDefaultName");
}

void TestPropertyDlg::click(QWidget *dialog, const char *button)
{
    // Children are found by object name. A failing QVERIFY returns from this helper only; the
    // calling test goes on, already marked as failed.
    auto *target = dialog->findChild<Button *>(button);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

void TestPropertyDlg::newNameIsKeptForTheNextDialog()
{
    {
        PropertyDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        nameBox(&dialog)->setCurrentText("窗花");
        click(&dialog, "btnYes");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.name(), QString("窗花"));
    }
    QCOMPARE(VSetting().value("areaDefaultName").toStringList(), QStringList{"窗花"});
    PropertyDlg next;
    // Five built-in names plus the new one, which goes to the end at index 5.
    QCOMPARE(nameBox(&next)->count(), 6);
    QCOMPARE(nameBox(&next)->itemText(0), QString("玻璃"));
    QCOMPARE(nameBox(&next)->itemText(5), QString("窗花"));
}

void TestPropertyDlg::nameBoxIsTheAreaNameBox()
{
    VSetting().setValue("areaDefaultName", QStringList{"窗花", "天窗"});
    PropertyDlg dialog;
    // nameBox returns the QComboBox base; the cast checks that the dialog really uses the comboBox
    // class, whose doConfirm is needed below.
    auto *box = qobject_cast<comboBox *>(nameBox(&dialog));
    QVERIFY(box);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QCOMPARE(items, PropertyDlg::builtInNames() + QStringList({"窗花", "天窗"}));
    QCOMPARE(PropertyDlg::builtInNames(), (QStringList{"玻璃", "把手", "锁", "外景", "款式"}));

    // a name deleted in the box is gone from the next dialog as well
    box->setCurrentIndex(5);
    QCOMPARE(dialog.name(), QString("窗花"));
    // The answerer has to exist before doConfirm, which asks its question during the call. It
    // answers yes and records the question.
    VomixTest::ConfirmAnswerer answerer(true);
    box->doConfirm();
    QCOMPARE(answerer.questions.size(), 1);
    PropertyDlg next;
    // Five built-in names and one saved: the second saved name has moved up from index 6 to 5.
    QCOMPARE(nameBox(&next)->count(), 6);
    QCOMPARE(nameBox(&next)->itemText(5), QString("天窗"));
}

void TestPropertyDlg::knownNamesAreNotAddedAgain_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("built in") << "把手";
    QTest::newRow("saved") << "窗花";
    // Empty text and the prompt text do not count as names, so accepting the dialog with either
    // adds nothing.
    QTest::newRow("empty") << "";
    QTest::newRow("prompt") << "添加默认名称";
}

void TestPropertyDlg::knownNamesAreNotAddedAgain()
{
    QFETCH(QString, name);
    VSetting().setValue("areaDefaultName", QStringList{"窗花"});
    PropertyDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    nameBox(&dialog)->setCurrentText(name);
    click(&dialog, "btnYes");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Five built-in names and the saved one, the same as before the click.
    QCOMPARE(nameBox(&dialog)->count(), 6);
    QCOMPARE(VSetting().value("areaDefaultName").toStringList(), QStringList{"窗花"});
}

void TestPropertyDlg::turnButtonCountsQuarterTurns()
{
    PropertyDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setAngle(0);
    QSignalSpy turned(&dialog, &PropertyDlg::rotate);
    auto *angle = dialog.findChild<Button *>("btnAngle");
    QCOMPARE(angle->text(), QString("0度"));
    QStringList shown;
    // The fourth click goes from 270 back to 0 rather than on to 360, and it sends rotate like the
    // others.
    for (int i = 0; i < 4; ++i) {
        click(&dialog, "btnRight");
        shown << angle->text();
    }
    QCOMPARE(shown, (QStringList{"90度", "180度", "270度", "0度"}));
    QCOMPARE(turned.count(), 4);
}

void TestPropertyDlg::changesAreSignalledAtOnce()
{
    PropertyDlg dialog;
    QSignalSpy hori(&dialog, &PropertyDlg::horiChange);
    QSignalSpy verti(&dialog, &PropertyDlg::vertiChange);
    QSignalSpy type(&dialog, &PropertyDlg::typeChange);
    dialog.setHorizontal(true);
    dialog.setVertical(false); // no change, no signal
    dialog.setType(3);
    QCOMPARE(hori.count(), 1);
    // The signal carries 2 for on, the value of Qt::Checked, and not 1 as a bool would.
    QCOMPARE(hori.first().first().toInt(), 2);
    QCOMPARE(verti.count(), 0);
    QCOMPARE(type.count(), 1);
    QCOMPARE(type.first().first().toInt(), 3);
    QVERIFY(dialog.isHorizontal());
    QCOMPARE(dialog.type(), 3);
}

void TestPropertyDlg::escapeCancelsReturnAccepts()
{
    PropertyDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    nameBox(&dialog)->setCurrentText("窗花");
    // Escape cancels as the caption's close button does
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The same dialog is shown again with Rejected as its last result, so the Accepted below can
    // come only from the Return key.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Neither key stored the typed name, although Return accepted the dialog. A click on btnYes is
    // what stores it in newNameIsKeptForTheNextDialog.
    QVERIFY(VSetting().value("areaDefaultName").toStringList().isEmpty());
}

VOMIX_TEST_MAIN(TestPropertyDlg)
#include "tst_propertydlg.moc"
