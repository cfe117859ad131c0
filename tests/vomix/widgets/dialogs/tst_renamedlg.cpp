/*
 * Shows the name box both laid over a page and as a window of its own, and checks its caption bar:
 * title, close button, position, legibility and keyboard focus. A second test closes it by Escape
 * or by the close button and expects one rejection. Positions are compared in the coordinates of
 * the top-level window, so the same checks fit both ways of showing it.
 */
#include "button.h"
#include "renamedlg.h"
#include "screenchecks.h"
#include "testmain.h"
#include "titlebar.h"

#include <QLabel>
#include <QLineEdit>

using namespace VomixTest::ScreenChecks;

namespace {

// Maps the widget's top left corner to its top-level window. For a dialog laid over the page that
// is the page, so the result can be used both to compare positions and to aim a click at the
// page's native window.
QRect inWindow(QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

// The one-line name box as the program shows it: laid over its window, or
// a window of its own where that window is not on screen.
class TestRenameDlg : public QObject
{
    Q_OBJECT

private slots:
    void captionBarNamesTheBox_data();
    void captionBarNamesTheBox();
    void captionCloseCancels_data();
    void captionCloseCancels();
};

void TestRenameDlg::captionBarNamesTheBox_data()
{
    QTest::addColumn<bool>("ownWindow");
    QTest::newRow("over its window") << false;
    QTest::newRow("window of its own") << true;
}

void TestRenameDlg::captionBarNamesTheBox()
{
    QFETCH(bool, ownWindow);
    QWidget page;
    page.resize(1280, 720);
    QWidget hidden(&page);
    hidden.hide();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The parent decides the form: over the visible page the box is a child, while under the
    // hidden widget it has to become a window, or it would stay invisible with its parent.
    RenameDlg dialog(ownWindow ? &hidden : &page);
    dialog.setTitle(QStringLiteral("添加品牌"));
    dialog.setLabelText(QStringLiteral("品牌名："));
    dialog.show();
    QCOMPARE(dialog.isWindow(), ownWindow);
    QVERIFY(QTest::qWaitForWindowExposed(dialog.window()));

    auto *caption = dialog.findChild<TitleBar *>();
    QVERIFY(caption);
    QTRY_VERIFY(caption->isVisible());
    QCOMPARE(caption->dialogMode(), 1);
    auto *title = caption->findChild<QLabel *>(QStringLiteral("lblTitle"));
    QVERIFY(title);
    QVERIFY(title->text().contains(QStringLiteral("添加品牌")));
    // over the panel, as wide as it, above its field
    auto *field = dialog.findChild<QLineEdit *>();
    // Caption and field may have different parents, so their own y values could not be compared;
    // window coordinates can.
    QVERIFY(inWindow(caption).bottom() < inWindow(field).top());
    QCOMPARE(caption->width(), caption->parentWidget()->width());
    auto *close = caption->findChild<Button *>(QStringLiteral("btnClose"));
    QVERIFY(close && close->isVisible());
    // These two buttons exist in the bar but are not shown for this box, unlike the close button.
    for (const char *folded : {"btnMin", "btnHelp"})
        QVERIFY(!caption->findChild<Button *>(QLatin1String(folded))->isVisible());
    // readable and whole
    QCOMPARE(unreadableTexts(caption), QStringList());
    QCOMPARE(cutTexts(caption), QStringList());
    QCOMPARE(cutAtTheBottom(title), QStringList());
    // the keys stay in the field to type the name
    QTRY_COMPARE(QApplication::focusWidget(), field);
}

void TestRenameDlg::captionCloseCancels_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("×") << false;
    QTest::newRow("Escape") << true;
}

void TestRenameDlg::captionCloseCancels()
{
    QFETCH(bool, byEscape);
    QWidget page;
    page.resize(1280, 720);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    RenameDlg dialog(&page);
    dialog.setTitle(QStringLiteral("重命名"));
    dialog.setText(QStringLiteral("样品家居"));
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // The key below is sent to the window and handed on to whichever widget has the focus, so the
    // field must have it first.
    QTRY_VERIFY(dialog.findChild<QLineEdit *>()->hasFocus());

    if (byEscape) {
        // Key and click enter through the page's native window, as real input does, so the page
        // has to route them to the panel lying over it. Sending them to the panel directly would
        // skip that step.
        QTest::keyClick(page.windowHandle(), Qt::Key_Escape);
    } else {
        auto *close = dialog.findChild<TitleBar *>()->findChild<Button *>(QStringLiteral("btnClose"));
        QTest::mouseClick(page.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(close).center());
    }
    // Exactly one finished signal is expected; a close that was handled twice would be counted
    // here.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

VOMIX_TEST_MAIN(TestRenameDlg)
#include "tst_renamedlg.moc"
