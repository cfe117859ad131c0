/*
 * Drives real ClientModificationDlg forms under QtTest and reads the outcome back from child
 * widgets found by object name, so renaming a child in the form means changing it here too. Each
 * test builds its own form, and no state passes from one to the next. Slots ending in _data supply
 * rows, and the slot of the same name runs once per row. Where a form is run with exec(), which
 * blocks, the answer is queued on a DialogAnswerer beforehand, and pending() is checked
 * afterwards.
 */
#include "testmain.h"

#include "clientmodificationdlg.h"
#include "dialoganswerer.h"
#include "lightwindow.h"
#include "vxdistributer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using VomixTest::DialogAnswerer;
using VomixTest::LightWindow;

// The dealer modification form: the sections of each mode, filling it from
// a dealer, the "全选" boxes, the ways it closes and how it lies over its
// window.
class TestClientModificationDlg : public QObject
{
    Q_OBJECT

private slots:
    void sectionsOfEachMode_data();
    void sectionsOfEachMode();
    void dealerFillsTheForm();
    void selectAllTicksItsList();
    void buttonsEndTheForm_data();
    void buttonsEndTheForm();
    void showsMaximisedEachTime();
    void keysStartInTheFirstField_data();
    void keysStartInTheFirstField();
    void dimsItsWindow();
};

void TestClientModificationDlg::sectionsOfEachMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("info");
    QTest::addColumn<bool>("library");
    QTest::addColumn<bool>("album");
    QTest::newRow("dealer") << 0 << true << true << true;
    QTest::newRow("libraries") << 1 << false << true << false;
    QTest::newRow("albums") << 2 << false << false << true;
    // A mode outside 0 to 2 falls back to showing every section, as mode 0 does.
    QTest::newRow("unknown") << 7 << true << true << true;
}

void TestClientModificationDlg::sectionsOfEachMode()
{
    QFETCH(int, mode);
    QFETCH(bool, info);
    QFETCH(bool, library);
    QFETCH(bool, album);
    ClientModificationDlg form("图库", mode);
    // isVisible() is false for any child of a hidden window, so the form must be shown before its
    // sections are compared.
    form.show();
    QCOMPARE(form.findChild<QLabel *>("label_title")->text(), QString("图库"));
    QCOMPARE(form.findChild<QWidget *>("widget_info")->isVisible(), info);
    QCOMPARE(form.findChild<QWidget *>("widget_library")->isVisible(), library);
    QCOMPARE(form.findChild<QWidget *>("widget_album")->isVisible(), album);
    QVERIFY(form.findChild<QPushButton *>("btn_confirm")->isVisible());
    // Holds for a form without a parent window; dimsItsWindow expects the opposite when there is
    // one.
    QVERIFY(form.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
}

void TestClientModificationDlg::dealerFillsTheForm()
{
    ClientModificationDlg form("经销商", 0);
    form.setLibraries({"客厅", "卧室", "厨房"});
    // libs and albums are comma-separated names. 书房 is not among the libraries offered above, and
    // no albums have been offered at all.
    VXDistributer dealer(QVariantMap{{"brand", "北岸"}, {"name", "张三"}, {"phone", "13800"}, {"city", "杭州"},
                                     {"libs", "卧室,书房"}, {"albums", "春"}});
    form.setDistributer(dealer);
    QCOMPARE(form.findChild<QLineEdit *>("lineEdit_client")->text(), QString("张三"));
    QCOMPARE(form.findChild<QLineEdit *>("lineEdit_telephone")->text(), QString("13800"));
    QCOMPARE(form.findChild<QComboBox *>("comboBox_city")->currentText(), QString("杭州"));
    QCOMPARE(form.findChild<QComboBox *>("comboBox_brand")->currentText(), QString("北岸"));
    // A dealer's own entries come back ticked even when the form was never offered them, so 书房 and
    // 春 are not lost.
    QCOMPARE(form.checkedLibraries(), QStringList({"卧室", "书房"}));
    QCOMPARE(form.checkedAlbums(), QStringList({"春"}));
    // Three libraries offered plus the added 书房 make four boxes; 卧室, present in both lists, gets
    // no second one.
    QCOMPARE(form.findChild<QWidget *>("scrollArea")->findChildren<QCheckBox *>().size(), 4);
}

void TestClientModificationDlg::selectAllTicksItsList()
{
    ClientModificationDlg form("经销商", 0);
    form.setLibraries({"客厅", "卧室"});
    // The second list names the albums ticked from the start.
    form.setAlbums({"春", "夏"}, {"夏"});
    form.show();
    QTest::mouseClick(form.findChild<QCheckBox *>("checkBox"), Qt::LeftButton);
    QCOMPARE(form.checkedLibraries(), QStringList({"客厅", "卧室"}));
    // The libraries' box leaves the album ticks as they were.
    QCOMPARE(form.checkedAlbums(), QStringList({"夏"}));
    QTest::mouseClick(form.findChild<QCheckBox *>("checkBox"), Qt::LeftButton);
    QCOMPARE(form.checkedLibraries(), QStringList());
    QTest::mouseClick(form.findChild<QCheckBox *>("checkBox_2"), Qt::LeftButton);
    // 夏 was ticked already and stays so: the box ticks the whole list rather than inverting each
    // entry.
    QCOMPARE(form.checkedAlbums(), QStringList({"春", "夏"}));
}

void TestClientModificationDlg::buttonsEndTheForm_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    // The cast matches the int column, since QtTest checks the type of each value streamed into a
    // row.
    QTest::newRow("close") << "btn_close" << int(QDialog::Rejected);
    QTest::newRow("cancel") << "btn_cancel" << int(QDialog::Rejected);
    QTest::newRow("confirm") << "btn_confirm" << int(QDialog::Accepted);
}

void TestClientModificationDlg::buttonsEndTheForm()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    ClientModificationDlg form("经销商", 0);
    DialogAnswerer answers;
    answers.clickNext(button);
    QCOMPARE(form.exec(), result);
    // Zero shows that the queued click was used up.
    QCOMPARE(answers.pending(), 0);
    QVERIFY(!form.isVisible());
}

void TestClientModificationDlg::showsMaximisedEachTime()
{
    ClientModificationDlg form("画册", 2);
    form.show();
    QVERIFY(form.windowState().testFlag(Qt::WindowMaximized));
    form.close();
    // Clears the maximised state left by the first show, so the second check passes only if
    // showing sets it anew.
    form.setWindowState(Qt::WindowNoState);
    form.show();
    QVERIFY(form.windowState().testFlag(Qt::WindowMaximized));
}

// Given its window, the form lies inside it: its backdrop dims the window
// with no compositor, covers it whole and holds it until answered.
void TestClientModificationDlg::dimsItsWindow()
{
    LightWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ClientModificationDlg form("经销商", 0, &window);
    DialogAnswerer answers;
    QStringList faults;
    // Faults are collected here and verified after exec(), because a QVERIFY inside the lambda
    // would only return from the lambda.
    answers.answerNext([&](QWidget *shown) {
        faults = window.coverFaults(shown, 150);
        QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_Escape);
        if (shown->isVisible()) {
            faults << "Escape left it open";
            // Ends exec() so the test cannot hang; -1 is neither Rejected (0) nor Accepted (1), so
            // the result check fails too.
            static_cast<QDialog *>(shown)->done(-1);
        }
    });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    QVERIFY(!form.testAttribute(Qt::WA_TranslucentBackground));
    // the window takes clicks again
    QSignalSpy clicked(window.button(), &QPushButton::clicked);
    QTest::mouseClick(window.button(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestClientModificationDlg::keysStartInTheFirstField_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("dealer, Return") << 0 << "lineEdit_client" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("dealer, Escape") << 0 << "lineEdit_client" << int(Qt::Key_Escape) << int(QDialog::Rejected);
    // Focus is expected on the select-all box of the one section shown, and Return pressed there
    // must still confirm the form.
    QTest::newRow("libraries, Return") << 1 << "checkBox" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("albums, Enter") << 2 << "checkBox_2" << int(Qt::Key_Enter) << int(QDialog::Accepted);
}

// Over its window the form opens with the keys in its first field shown,
// not on the caption's ×; Return confirms, Escape cancels.
void TestClientModificationDlg::keysStartInTheFirstField()
{
    QFETCH(int, mode);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, result);
    LightWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the window's button, so the form has to take the keys itself when it opens.
    window.button()->setFocus();
    ClientModificationDlg form("经销商", mode, &window);
    QString seen;
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *shown) {
        QWidget *keys = DialogAnswerer::focusOnceActive(shown);
        // An empty name records that nothing had focus; the key then goes to the form, and the
        // comparison after exec() fails.
        seen = keys ? keys->objectName() : QString();
        QTest::keyClick(keys ? keys : shown, Qt::Key(key));
        if (shown->isVisible())
            static_cast<QDialog *>(shown)->done(-1);
    });
    QCOMPARE(form.exec(), result);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(seen, focus);
}

// The test class is declared in this .cpp, so its moc output has to be included below for the
// meta-object to be defined.
VOMIX_TEST_MAIN(TestClientModificationDlg)
#include "tst_clientmodificationdlg.moc"
