/*
 * Checks the frame that FontDlg puts around a QFontDialog: its title bar, its own confirm and
 * cancel buttons, and the signal that carries the chosen font. Confirming emits sSelectedFont once
 * and hides the window; the other ways out hide it without a signal. Each test shows a fresh
 * dialog and attaches its spy before the click or key that closes it.
 */
#include "button.h"
#include "fontdlg.h"
#include "testmain.h"
#include "titlebar.h"

#include <QFontDialog>
#include <QSignalSpy>

// The framed font chooser.
class TestFontDlg : public QObject
{
    Q_OBJECT

private slots:
    void frame();
    void confirmReportsFont();
    void leavingReportsNothing_data();
    void leavingReportsNothing();
};

void TestFontDlg::frame()
{
    FontDlg dlg;
    dlg.show();
    TitleBar plain(nullptr); // what the edition shows by default
    // Whether the help button shows depends on the edition, so it is compared with a plain title
    // bar instead of a fixed value. isVisibleTo() is used because the plain bar is not shown,
    // which makes isVisible() false for its children.
    QCOMPARE(dlg.titleBar()->findChild<Button *>("btnHelp")->isVisibleTo(dlg.titleBar()),
             plain.findChild<Button *>("btnHelp")->isVisibleTo(&plain));
    QVERIFY(!dlg.titleBar()->findChild<Button *>("btnMin")->isVisible());
    QCOMPARE(dlg.titleBar()->dialogMode(), 1);
    QVERIFY(dlg.fontDialog()->testOption(QFontDialog::NoButtons));
    QVERIFY(!dlg.fontDialog()->isWindow());
    QVERIFY(dlg.confirmButton()->x() < dlg.cancelButton()->x());
    QCOMPARE(dlg.cancelButton()->size(), QSize(69, 29));
}

void TestFontDlg::confirmReportsFont()
{
    FontDlg dlg;
    dlg.show();
    QFont wanted = dlg.fontDialog()->currentFont();
    wanted.setPointSize(19);
    dlg.setCurrentFont(wanted);
    QSignalSpy spy(&dlg, &FontDlg::sSelectedFont);
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    const QFont got = spy.at(0).at(0).value<QFont>();
    QCOMPARE(got.pointSize(), 19);
    QCOMPARE(got.family(), wanted.family());
    QVERIFY(!dlg.isVisible());
}

void TestFontDlg::leavingReportsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "btnCancel";
    QTest::newRow("title bar close") << "btnClose";
    QTest::newRow("escape") << "";
}

void TestFontDlg::leavingReportsNothing()
{
    QFETCH(QString, button);
    FontDlg dlg;
    dlg.show();
    QSignalSpy spy(&dlg, &FontDlg::sSelectedFont);
    if (button.isEmpty()) {
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // the keys are in the chooser as it shows
        QTRY_VERIFY(dlg.isAncestorOf(QApplication::focusWidget()));
        // Sent to the window rather than to a widget, so Escape takes the user's path through
        // whichever part of the chooser has the focus.
        QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(dlg.findChild<Button *>(button), Qt::LeftButton);
    }
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(spy.count(), 0);
    // the chooser stays in its frame for the next showing
    QVERIFY(!dlg.fontDialog()->isHidden());
}

VOMIX_TEST_MAIN(TestFontDlg)
#include "tst_fontdlg.moc"
