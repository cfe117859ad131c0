#include "testmain.h"

#include "dialoganswerer.h"
#include "tiplabel.h"
#include "vxmarksettingdlg.h"
#include "vxyesornodlg.h"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using VomixTest::DialogAnswerer;

// The mark dialog (text and colour into "text:rgb(r,g,b)") and the yes/no
// question card.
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

private:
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
    QTest::newRow("colon in the name") << "a:b:rgb(1,2,3)" << "" << "a:b" << QColor(1, 2, 3) << "a:b:rgb(1,2,3)";
    QTest::newRow("not a mark") << "hello" << "hot" << "" << QColor(255, 68, 0) << "hot:rgb(255,68,0)";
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
    QFETCH(QString, button);
    QFETCH(int, result);
    VXYesOrNoDlg dialog;
    QCOMPARE(dialog.title(), QString("Title"));
    QCOMPARE(dialog.text(), QString("Content"));
    dialog.setText("删除", "确定删除吗？");
    DialogAnswerer answerer;
    answerer.clickNext(button);
    QCOMPARE(dialog.exec(), result);
    QVERIFY(answerer.lastSeen().texts.contains("确定删除吗？"));
    QVERIFY(answerer.lastSeen().texts.contains("删除"));
}

VOMIX_TEST_MAIN(TestVXMarkSettingDlg)
#include "tst_vxmarksettingdlg.moc"
