/*
 * Checks a dialog that holds Qt's colour chooser inside its own frame, with its own confirm and
 * cancel buttons. Confirming emits the current colour once and closes; cancel, the title bar's
 * close and Escape close without a signal. The chooser itself must survive each of these, as it is
 * a child that is shown again with the frame.
 */
#include "button.h"
#include "colordlg.h"
#include "testmain.h"
#include "titlebar.h"

#include <QColorDialog>
#include <QSignalSpy>

// The framed colour chooser: the colour confirmed with its alpha, and the
// ways of leaving that report nothing.
class TestColorDlg : public QObject
{
    Q_OBJECT

private slots:
    void frame();
    void confirmReportsColour_data();
    void confirmReportsColour();
    void leavingReportsNothing_data();
    void leavingReportsNothing();
};

void TestColorDlg::frame()
{
    ColorDlg dlg;
    dlg.show();
    QCOMPARE(dlg.titleBar()->dialogMode(), 1);
    QVERIFY(!dlg.titleBar()->findChild<Button *>("btnHelp")->isVisible());
    QVERIFY(!dlg.titleBar()->findChild<Button *>("btnMin")->isVisible());
    QVERIFY(dlg.colorDialog()->testOption(QColorDialog::ShowAlphaChannel));
    // Qt's own buttons are switched off because the frame supplies them, and the chooser must be a
    // plain child, not a window of its own.
    QVERIFY(dlg.colorDialog()->testOption(QColorDialog::NoButtons));
    QVERIFY(!dlg.colorDialog()->isWindow());
    QCOMPARE(dlg.confirmButton()->size(), QSize(69, 29));
    QCOMPARE(dlg.confirmButton()->text(), QStringLiteral("确定"));
    QCOMPARE(dlg.cancelButton()->text(), QStringLiteral("取消"));
    QVERIFY(dlg.cancelButton()->x() < dlg.confirmButton()->x());
}

void TestColorDlg::confirmReportsColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::newRow("opaque") << QColor(10, 120, 230);
    // The fourth value is an alpha of 90, which would come back as 255 if the transparency were
    // dropped.
    QTest::newRow("translucent") << QColor(200, 30, 40, 90);
}

void TestColorDlg::confirmReportsColour()
{
    QFETCH(QColor, colour);
    ColorDlg dlg;
    dlg.show();
    dlg.setCurrentColor(colour);
    QSignalSpy spy(&dlg, &ColorDlg::colorSelected);
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    const QColor got = spy.at(0).at(0).value<QColor>();
    // Compared as packed 8-bit channels, so a colour held in another form, such as HSV, still
    // matches.
    QCOMPARE(got.rgba(), colour.rgba());
    QVERIFY(!dlg.isVisible());
}

void TestColorDlg::leavingReportsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "btnCancel";
    QTest::newRow("title bar close") << "btnClose";
    // An empty name selects the Escape key instead of a button.
    QTest::newRow("escape") << "";
}

void TestColorDlg::leavingReportsNothing()
{
    QFETCH(QString, button);
    ColorDlg dlg;
    dlg.show();
    QSignalSpy spy(&dlg, &ColorDlg::colorSelected);
    if (button.isEmpty()) {
        // The key goes to the window, which passes it to the focused widget, so the dialog has to
        // be active with the focus inside it first.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // the keys are in the chooser as it shows
        QTRY_VERIFY(dlg.isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(dlg.findChild<Button *>(button), Qt::LeftButton);
    }
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(spy.count(), 0);
    // the chooser stays in its frame for the next showing
    QVERIFY(!dlg.colorDialog()->isHidden());
}

VOMIX_TEST_MAIN(TestColorDlg)
#include "tst_colordlg.moc"
