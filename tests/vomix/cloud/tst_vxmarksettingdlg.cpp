/*
 * Drives two modal cards, one that edits a mark and one that asks yes or no, by pressing their
 * buttons and reading back their result, text and colour. Since exec() doesn't return until the
 * dialog is closed, a DialogAnswerer is told beforehand what to do with the next dialog, and only
 * then is exec() or the colour picker started. The mark tests follow a string through setMark(),
 * the text field and the colour, and out again through mark(). The final test runs both cards over
 * a light window and measures their veil while they are open.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "lightwindow.h"
#include "tiplabel.h"
#include "vxmarksettingdlg.h"
#include "vxyesornodlg.h"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using VomixTest::DialogAnswerer;

// The mark dialog (text and colour into "text:rgb(r,g,b)") and the yes/no
// question card, and how both lie over their window.
class TestVXMarkSettingDlg : public QObject
{
    Q_OBJECT

private slots:
    void presetMarkComesBack_data();
    void presetMarkComesBack();
    void emptyTextStaysOpen();
    void cancelledPickerGivesBlack();
    void pickedColourIsUsed();
    void closeRejects();
    void yesOrNo_data();
    void yesOrNo();
    void veilDimsItsWindow_data();
    void veilDimsItsWindow();

private:
    // Gives null when the dialog has no button of that name; the callers use the result without a
    // check, so the names must match the form.
    static QPushButton *button(QWidget *dialog, const char *name)
    {
        return dialog->findChild<QPushButton *>(QLatin1String(name));
    }
};

void TestVXMarkSettingDlg::presetMarkComesBack_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("typed");   // empty: keep the preset text
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("mark");
    QTest::newRow("mark form") << "新品:rgb(255,0,0)" << "" << "新品" << QColor(255, 0, 0) << "新品:rgb(255,0,0)";
    // Only the colon before rgb( separates name and colour, so the name keeps its own: a:b and
    // (1,2,3) come out, and the same string goes back in.
    QTest::newRow("colon in the name") << "a:b:rgb(1,2,3)" << "" << "a:b" << QColor(1, 2, 3) << "a:b:rgb(1,2,3)";
    // A preset that can't be parsed leaves the name empty and the colour at (255,68,0). Text has
    // to be typed here, since the card doesn't accept an empty one.
    QTest::newRow("not a mark") << "hello" << "hot" << "" << QColor(255, 68, 0) << "hot:rgb(255,68,0)";
    // A component that isn't a number counts as 0 while the other two are kept, so (a,20,30)
    // becomes (0,20,30).
    QTest::newRow("not a number") << "x:rgb(a,20,30)" << "" << "x" << QColor(0, 20, 30) << "x:rgb(0,20,30)";
}

void TestVXMarkSettingDlg::presetMarkComesBack()
{
    QFETCH(QString, preset);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    QFETCH(QString, mark);
    VXMarkSettingDlg dialog;
    dialog.setMark(preset);
    QCOMPARE(dialog.text(), name);
    QCOMPARE(dialog.colour(), colour);
    // the swatch shows the colour
    const QImage swatch = button(&dialog, "btnColor")->icon().pixmap(16, 16).toImage();
    QCOMPARE(swatch.pixelColor(8, 8), colour);
    if (!typed.isEmpty())
        dialog.findChild<QLineEdit *>("lineEdit")->setText(typed);
    DialogAnswerer answerer;
    // Has to be set up before exec(), which blocks this function until the press on btnYes ends
    // the dialog.
    answerer.answerNext([](QWidget *shown) { QTest::mouseClick(button(shown, "btnYes"), Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.mark(), mark);
}

void TestVXMarkSettingDlg::emptyTextStaysOpen()
{
    VXMarkSettingDlg dialog;
    dialog.show();
    QTest::mouseClick(button(&dialog, "btnYes"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // A dialog that hasn't finished and a rejected one both give 0, so it is the visibility check
    // above that shows the card stayed open.
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(dialog.mark(), QString());
    TipLabel *tip = dialog.findChild<TipLabel *>();
    QVERIFY(tip && tip->isVisible());
    QCOMPARE(tip->text(), QString("文本不能为空"));
}

void TestVXMarkSettingDlg::cancelledPickerGivesBlack()
{
    VXMarkSettingDlg dialog;
    dialog.findChild<QLineEdit *>("lineEdit")->setText("sale");
    DialogAnswerer answerer;
    answerer.rejectNext();
    dialog.showColorPickDlg();
    QCOMPARE(answerer.seen().size(), 1);
    // An invalid QColor doesn't compare equal to QColor(0, 0, 0), so the card must hold a real
    // black after the cancel, not an unset colour.
    QCOMPARE(dialog.colour(), QColor(0, 0, 0));
    dialog.addTag();
    QCOMPARE(dialog.mark(), QString("sale:rgb(0,0,0)"));
}

void TestVXMarkSettingDlg::pickedColourIsUsed()
{
    VXMarkSettingDlg dialog;
    dialog.findChild<QLineEdit *>("lineEdit")->setText("sale");
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *shown) {
        auto *picker = qobject_cast<QColorDialog *>(shown);
        QVERIFY(picker);
        picker->setCurrentColor(QColor(10, 200, 30));
        // Accepting takes the picker's current colour as the chosen one, so the colour has to be
        // set first.
        picker->accept();
    });
    QTest::mouseClick(button(&dialog, "btnColor"), Qt::LeftButton);
    QCOMPARE(dialog.colour(), QColor(10, 200, 30));
    dialog.addTag();
    QCOMPARE(dialog.mark(), QString("sale:rgb(10,200,30)"));
}

void TestVXMarkSettingDlg::closeRejects()
{
    VXMarkSettingDlg dialog;
    // With text filled in, the empty mark at the end comes from closing the card, not from an
    // empty field.
    dialog.findChild<QLineEdit *>("lineEdit")->setText("sale");
    DialogAnswerer answerer;
    answerer.clickNext("btnClose");
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(dialog.mark(), QString());
}

void TestVXMarkSettingDlg::yesOrNo_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("yes") << "btnYes" << int(QDialog::Accepted);
    QTest::newRow("no") << "btnNo" << int(QDialog::Rejected);
    QTest::newRow("close") << "btnClose" << int(QDialog::Rejected);
}

void TestVXMarkSettingDlg::yesOrNo()
{
    // Within this test the fetched name hides the static helper button(), so the click goes
    // through clickNext() by object name.
    QFETCH(QString, button);
    QFETCH(int, result);
    VXYesOrNoDlg dialog;
    // These are the captions the card has before setText() replaces them.
    QCOMPARE(dialog.title(), QString("Title"));
    QCOMPARE(dialog.text(), QString("Content"));
    dialog.setText("删除", "确定删除吗？");
    DialogAnswerer answerer;
    answerer.clickNext(button);
    QCOMPARE(dialog.exec(), result);
    QVERIFY(answerer.lastSeen().texts.contains("确定删除吗？"));
    QVERIFY(answerer.lastSeen().texts.contains("删除"));
}

void TestVXMarkSettingDlg::veilDimsItsWindow_data()
{
    QTest::addColumn<bool>("mark");
    QTest::addColumn<int>("alpha");
    QTest::newRow("mark") << true << 150;
    QTest::newRow("yes or no") << false << 60;
}

// Given its window, each card's veil lies inside it: it dims the window with
// no compositor, covers it whole and holds it until answered; Escape rejects.
void TestVXMarkSettingDlg::veilDimsItsWindow()
{
    QFETCH(bool, mark);
    QFETCH(int, alpha);
    VomixTest::LightWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The dialog is declared after its parent window and so is destroyed before it; the other way
    // round, the window would delete a child that the scoped pointer still owns.
    QScopedPointer<QDialog> dialog(mark ? static_cast<QDialog *>(new VXMarkSettingDlg(&window))
                                        : static_cast<QDialog *>(new VXYesOrNoDlg(&window)));
    DialogAnswerer answerer;
    QStringList faults;
    answerer.answerNext([&](QWidget *shown) {
        faults = window.coverFaults(shown, alpha);
        // Keys go to the widget that has the focus, or to the card itself when none has.
        QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_Escape);
        if (shown->isVisible()) {
            faults << "Escape left it open";
            // Ends exec() even if Escape did nothing, so the test can't hang. The result -1 is
            // neither Accepted nor Rejected, so the comparison below fails too.
            static_cast<QDialog *>(shown)->done(-1);
        }
    });
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    // Shows that the handler really ran; otherwise an empty fault list would mean nothing.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

VOMIX_TEST_MAIN(TestVXMarkSettingDlg)
#include "tst_vxmarksettingdlg.moc"
