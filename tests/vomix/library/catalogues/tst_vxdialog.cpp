/*
 * Checks the name and confirmation box on screen: its place inside the window, its readability,
 * its focus, and the ways to confirm, refuse or cancel it. Each test builds a Page, waits until
 * that window is active, puts a VXDialog over it, and sends real key and mouse events through the
 * window's handle. Where exec() blocks, a DialogAnswerer callback acts on the box and collects
 * faults that are checked once exec() returns. Where open() is used, the checks follow directly.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "screenchecks.h"
#include "titlebar.h"
#include "vxdialog.h"
#include "warndlg.h"
#include "windowreturn.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

using VomixTest::DialogAnswerer;
using namespace VomixTest::ScreenChecks;

namespace {

QRect inWindow(const QWidget *widget)
{
    // Coordinates are those of the top-level window. For a box laid inside the page that is the
    // page's window, so parts of the box can be compared with each other and clicked through the
    // page's handle.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Typed as a user types: through the window that holds the keys.
void type(QWindow *window, const QString &text)
{
    // toLatin1() gives 0 for a character outside Latin-1, so text passed here must stay within
    // that range. The Chinese names are set through the dialog's own methods instead.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The keys go to a box inside a window a moment after it shows: what it
// still lacks then.
QStringList keysOutside(QWidget *dialog)
{
    // Waits up to five seconds for the focus to settle. An empty result means it did, so callers
    // can append it to their faults as it is.
    const bool inside = QTest::qWaitFor([dialog] { return focusOutside(dialog).isEmpty(); }, 5000);
    return inside ? QStringList() : focusOutside(dialog);
}

QString plainText(const QLabel *label)
{
    // A label may hold rich text; going through a document leaves the bare words to compare.
    QTextDocument text;
    text.setHtml(label->text());
    return text.toPlainText().trimmed();
}

// The window the box is asked for over, as the brand and catalogue pages
// have it; a page of it that is not on screen asks for a box that is then a
// window of its own.
struct Page
{
    Page()
    {
        window.resize(1280, 720);
        hidden = new QWidget(&window);
        // A child hidden explicitly stays hidden when its parent is shown, so window.show() below
        // does not bring it up.
        hidden->hide();
        window.show();
        window.activateWindow();
    }

    QWidget window;
    QWidget *hidden = nullptr;
};

} // namespace

// The catalogue and brand name box: where it lies, what it shows, where the
// keys are and how it is left.
class TestVXDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void liesInItsWindowUnderTheBar_data();
    void liesInItsWindowUnderTheBar();
    void returnConfirms_data();
    void returnConfirms();
    void takenNameWarnsAndStays_data();
    void takenNameWarnsAndStays();
    void closeAndEscapeCancel_data();
    void closeAndEscapeCancel();
};

// as the program runs: a dialog window that goes gives the keys back
void TestVXDialog::initTestCase()
{
    WindowReturn::install();
}

void TestVXDialog::cleanupTestCase()
{
    WindowReturn::uninstall();
}

void TestVXDialog::liesInItsWindowUnderTheBar_data()
{
    QTest::addColumn<bool>("message");
    QTest::newRow("name") << false;
    QTest::newRow("message") << true;
}

void TestVXDialog::liesInItsWindowUnderTheBar()
{
    QFETCH(bool, message);
    Page page;
    // Only an active window gives its widgets the keyboard focus, so the focus checks further down
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    VXDialog dialog(&page.window);
    if (message)
        dialog.setMessage(QStringLiteral("目录中的图片将无法找回，确定删除吗？"));
    else
        dialog.setName(QStringLiteral("新的目录"), {QStringLiteral("Tables")});
    // open() returns at once, so the box can be examined while it is up, with no callback.
    dialog.open();

    QVERIFY(!dialog.isWindow());
    QCOMPARE(dialog.parentWidget(), &page.window);
    QVERIFY(page.window.rect().contains(dialog.geometry()));
    auto *bar = dialog.findChild<TitleBar *>(QStringLiteral("title"));
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->dialogMode(), 1);
    // The slack leaves room for a thin frame: a box 400 wide needs a bar at least 396 wide,
    // starting no lower than 2.
    QVERIFY(bar->geometry().top() <= 2);
    QVERIFY(bar->width() >= dialog.width() - 4);
    auto *caption = bar->findChild<QLabel *>(QStringLiteral("lblTitle"));
    QCOMPARE(plainText(caption), QStringLiteral("目录"));
    QVERIFY(bar->findChild<Button *>(QStringLiteral("btnClose"))->isVisible());
    for (const char *folded : {"btnMin", "btnHelp"})
        QVERIFY(!bar->findChild<Button *>(QLatin1String(folded))->isVisible());
    // everything in it below the bar
    for (QWidget *part : {static_cast<QWidget *>(dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))),
                          static_cast<QWidget *>(dialog.findChild<QLabel *>(QStringLiteral("label"))),
                          static_cast<QWidget *>(dialog.findChild<QPushButton *>(QStringLiteral("btn_yes")))}) {
        // What is shown depends on the mode, so parts that are hidden are passed over.
        if (part->isVisible()) {
            QVERIFY(inWindow(part).top() > inWindow(bar).bottom());
            QVERIFY(inWindow(dialog.findChild<QWidget *>(QStringLiteral("dialogBody"))).contains(inWindow(part)));
        }
    }
    // These helpers return the texts at fault, so comparing with an empty list makes a failure
    // show which ones they are.
    QCOMPARE(unreadableTexts(&dialog), QStringList());
    QCOMPARE(cutTexts(&dialog), QStringList());
    QCOMPARE(cutAtTheBottom(caption), QStringList());

    // the keys are where the answer is given
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    QWidget *expected = message ? static_cast<QWidget *>(dialog.findChild<QPushButton *>(QStringLiteral("btn_yes")))
                                : field;
    // Focus arrives a moment after the box shows, hence the retry. With a message it belongs on
    // the confirm button, with a name in the field.
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(focusOutside(&dialog), QStringList());
    if (!message)
        QCOMPARE(field->selectedText(), QStringLiteral("新的目录"));
}

void TestVXDialog::returnConfirms_data()
{
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name");
    QTest::newRow("new name") << false << "Gates" << int(QDialog::Accepted) << "Gates";
    QTest::newRow("name unchanged") << false << "Doors" << int(QDialog::Rejected) << "Doors";
    // setMessage comes after setName here, and confirming the message must leave the name as it
    // was given.
    QTest::newRow("message") << true << QString() << int(QDialog::Accepted) << "Doors";
}

// As the pages ask for it: the name typed over the one given, and Return.
void TestVXDialog::returnConfirms()
{
    QFETCH(bool, message);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, name);
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    VXDialog dialog(&page.window);
    dialog.setName(QStringLiteral("Doors"), {QStringLiteral("Tables")});
    if (message)
        dialog.setMessage(QStringLiteral("目录中的图片将无法找回，确定删除吗？"));

    // A failed QtTest check inside the callback would leave only the callback, with exec() still
    // running. Faults are gathered as text and checked after it returns.
    QStringList faults;
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *shown) {
        if (shown != &dialog || shown->isWindow())
            faults << QStringLiteral("not laid inside its window");
        // A box laid inside the page is not a window and receives its keys through the page's
        // window.
        QWindow *keys = page.window.windowHandle();
        // Keys typed before the focus is inside the box would miss it, so this wait has to precede
        // the typing.
        faults << keysOutside(shown);
        if (!typed.isEmpty())
            type(keys, typed);
        QTest::keyClick(keys, Qt::Key_Return);
        if (shown->isVisible()) {
            faults << QStringLiteral("still open");
            // Closes a box that ignored the key, since exec() would otherwise not return. The code
            // -2 is neither Accepted nor Rejected, so the result check fails as well.
            static_cast<QDialog *>(shown)->done(-2);
        }
    });
    QCOMPARE(dialog.exec(), result);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(dialog.name(), name);
}

void TestVXDialog::takenNameWarnsAndStays_data()
{
    QTest::addColumn<bool>("ownWindow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    // The two refusals, a taken name and a blank one, are each tried with the box inside the page
    // and as a window of its own, because the warning is placed differently.
    QTest::newRow("over its window") << false << QStringLiteral("Tables") << QStringLiteral("目录名称已存在!");
    QTest::newRow("window of its own") << true << QStringLiteral("Tables") << QStringLiteral("目录名称已存在!");
    QTest::newRow("blank, over its window") << false << QStringLiteral("   ") << QStringLiteral("名称不能为空!");
    QTest::newRow("blank, window of its own") << true << QStringLiteral("   ") << QStringLiteral("名称不能为空!");
}

// A name another catalogue has, or none, is refused in the program's warning,
// over the window the box lies in; the box stays with the name to type again.
void TestVXDialog::takenNameWarnsAndStays()
{
    QFETCH(bool, ownWindow);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    // With the hidden widget as parent the box becomes a window of its own; with the visible
    // window it is laid inside it.
    VXDialog dialog(ownWindow ? page.hidden : &page.window);
    dialog.setName(QStringLiteral("Doors"), {QStringLiteral("Tables")});
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.open();
    QCOMPARE(dialog.isWindow(), ownWindow);
    if (ownWindow)
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    QTRY_COMPARE(QApplication::focusWidget(), field);

    QStringList faults;
    QString title;
    QString text;
    bool answered = false;
    QTimer lookout;
    // The Return key may not come back until the warning is closed, so a timer started beforehand
    // looks for the warning and answers it.
    connect(&lookout, &QTimer::timeout, &dialog, [&] {
        auto *warning = qobject_cast<WarnDlg *>(QApplication::activeModalWidget());
        if (!warning) {
            // A warning laid inside a window is a child widget and may not be reported as the
            // active modal one, so both windows are searched for a visible one.
            const QList<WarnDlg *> shown = dialog.window()->findChildren<WarnDlg *>()
                                           + page.window.findChildren<WarnDlg *>();
            for (WarnDlg *candidate : shown) {
                if (candidate->isVisible())
                    warning = candidate;
            }
        }
        if (!warning || answered)
            return;
        // Set before agree() is called: the timer keeps ticking, and a further tick must not
        // answer the same warning twice.
        answered = true;
        // A box with its own window needs a warning that is a window too. Otherwise the warning
        // must be a direct child of the page's window, not of the box.
        if (ownWindow ? !warning->isWindow() : warning->isWindow() || warning->parentWidget() != &page.window)
            faults << QStringLiteral("not over the box's window");
        if (!warning->isWindow() && !page.window.rect().contains(warning->geometry()))
            faults << QStringLiteral("reaches past its window");
        title = plainText(warning->findChild<TitleBar *>()->findChild<QLabel *>(QStringLiteral("lblTitle")));
        text = warning->findChild<QLabel *>(QStringLiteral("lbContent"))->text();
        faults << cutTexts(warning) << unreadableTexts(warning);
        warning->agree();
    });
    lookout.start(10);
    type(dialog.window()->windowHandle(), typed);
    // Makes sure the keys reached the field, so that the refusal concerns this text and not the
    // name given at first.
    QCOMPARE(field->text(), typed);
    QTest::keyClick(dialog.window()->windowHandle(), Qt::Key_Return);
    QTRY_VERIFY(answered);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(title, QStringLiteral("提示"));
    QCOMPARE(text, said);

    // still open, nothing taken, the name ready to be typed over
    QVERIFY(dialog.isVisible());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(dialog.name(), QStringLiteral("Doors"));
    QTRY_COMPARE(QApplication::focusWidget(), field);
    // With the refused text selected, the next keys replace it. Without that, Tables would become
    // TablesChairs and the final name check would fail.
    QCOMPARE(field->selectedText(), typed);
    type(dialog.window()->windowHandle(), QStringLiteral("Chairs"));
    QTest::keyClick(dialog.window()->windowHandle(), Qt::Key_Return);
    // The signal count goes from 0 to 1 over the whole test: the refusal sent none, the accepted
    // name sends one.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(dialog.name(), QStringLiteral("Chairs"));
}

void TestVXDialog::closeAndEscapeCancel_data()
{
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("name, ×") << false << false;
    QTest::newRow("name, Escape") << false << true;
    QTest::newRow("message, ×") << true << false;
    QTest::newRow("message, Escape") << true << true;
}

void TestVXDialog::closeAndEscapeCancel()
{
    QFETCH(bool, message);
    QFETCH(bool, byEscape);
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    VXDialog dialog(&page.window);
    dialog.setName(QStringLiteral("Doors"), {QStringLiteral("Tables")});
    if (message)
        dialog.setMessage(QStringLiteral("目录中的图片将无法找回，确定删除吗？"));

    QStringList faults;
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *shown) {
        faults << keysOutside(shown);
        // Text is typed before cancelling to show that it is dropped: the field holds Gates, yet
        // name() must still give Doors. A message has no field to type into.
        if (!message)
            type(page.window.windowHandle(), QStringLiteral("Gates"));
        if (byEscape) {
            QTest::keyClick(page.window.windowHandle(), Qt::Key_Escape);
        } else {
            auto *close = shown->findChild<TitleBar *>()->findChild<Button *>(QStringLiteral("btnClose"));
            // The click goes to the window at the button's position rather than to the button
            // itself, so it would miss a close button that is covered or misplaced.
            QTest::mouseClick(page.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(close).center());
        }
        if (shown->isVisible()) {
            faults << QStringLiteral("still open");
            static_cast<QDialog *>(shown)->done(-2);
        }
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(dialog.name(), QStringLiteral("Doors"));
}

VOMIX_TEST_MAIN(TestVXDialog)
#include "tst_vxdialog.moc"
