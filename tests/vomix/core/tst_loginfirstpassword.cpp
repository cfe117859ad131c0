/*
 * Drives the first-login password dialog by clicks and keys, and checks which signals it emits,
 * which message it shows and where the focus goes. Tests that call exec() give a DialogAnswerer
 * its handler beforehand, since exec() blocks until something closes the dialog. Tests that call
 * show() get control back at once and can look at the dialog after each step. The data functions
 * supply the rows that the tests of the same name run over.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "firstloginpsswrdmodifydlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>

using VomixTest::DialogAnswerer;

// The first-login password dialog: its rule, its messages and what it sends.
class TestLoginFirstPassword : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void seventeenthCharacterCannotBeTyped();
    void enterChecksOnlyInTheConfirmation();
    void noShowAndCancelSendNothing_data();
    void noShowAndCancelSendNothing();
    void liesOverItsWindowWithTheKeysInTheNewPassword();
    void tabGoesFromTheNewPasswordToItsConfirmation();
    void passwordFieldsLineUp_data();
    void passwordFieldsLineUp();
};

// Shown over the sign-in window it lies inside it, in the middle, in its own
// colour, with the keys in the new password; Escape closes it and gives them
// back.
void TestLoginFirstPassword::liesOverItsWindowWithTheKeysInTheNewPassword()
{
    QWidget window;
    window.setGeometry(200, 100, 1280, 720);
    // a dark picture behind, as the sign-in window has
    QPalette dark = window.palette();
    dark.setBrush(QPalette::Window, QColor(0x1f, 0x33, 0x56));
    window.setPalette(dark);
    window.setAutoFillBackground(true);
    auto *behind = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The field behind takes the focus first, so that the end of the test can tell whether the
    // dialog gave it back.
    behind->setFocus();
    QTRY_VERIFY(behind->hasFocus());

    FirstLoginPsswrdModifyDlg dialog(&window);
    auto *first = dialog.findChild<QLineEdit *>("newPsswrdLinEdit");
    bool inside = false;
    QPoint middle;
    QWidget *focus = nullptr;
    QList<QColor> body;
    DialogAnswerer answerer;
    // This runs while exec() blocks, so it only acts and records. The checks wait until exec() has
    // returned, because a failing QVERIFY in here would leave just the lambda and not the test.
    answerer.answerNext([&](QWidget *shown) {
        inside = !shown->isWindow() && shown->parentWidget() == &window;
        middle = shown->geometry().center();
        focus = QApplication::focusWidget();
        // The whole window is grabbed, not the dialog alone, so a see-through body would show the
        // dark ground in the shot.
        const QImage shot = window.grab().toImage();
        // One pixel in from the two lower corners: for a dialog of 400 by 300 these are (1, 298)
        // and (398, 298). Adding the dialog's top left turns them into window coordinates, which
        // holds because the dialog is a child of the window.
        for (const QPoint &corner : {QPoint(1, shown->height() - 2), QPoint(shown->width() - 2, shown->height() - 2)})
            body << shot.pixelColor(shown->geometry().topLeft() + corner);
        // The keys go to the native window, so Qt hands them to whichever widget has the focus, as
        // it does with a keyboard. Sent straight to the field, they would not show where the focus
        // is.
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        // keys that went elsewhere fail the checks below instead of leaving
        // it open
        if (shown->isVisible())
            dialog.done(-1);
    });
    QSignalSpy sent(&dialog, &FirstLoginPsswrdModifyDlg::sFirstLoginPassword);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // Nothing pending means the handler ran; otherwise the values below would still be the ones
    // they started with.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(inside);
    QCOMPARE(focus, first);
    QCOMPARE(first->text(), QString("a"));
    QVERIFY(behind->text().isEmpty());
    // QRect rounds the centre of 1280 by 720 down to (639, 359). A dialog centred on (640, 360) is
    // 1 + 1 = 2 away and passes, while (641, 360) is 3 away and fails.
    QVERIFY2((middle - window.rect().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(middle.x()).arg(middle.y())));
    QCOMPARE(sent.count(), 0);
    // its own light body, not the window's picture through it
    QCOMPARE(body, QList<QColor>({ QApplication::palette().color(QPalette::Window),
                                   QApplication::palette().color(QPalette::Window) }));
    QTRY_VERIFY(behind->hasFocus());
}

// Tab from the new password goes to its confirmation, and on round the
// dialog's own controls, never to the window behind it.
void TestLoginFirstPassword::tabGoesFromTheNewPasswordToItsConfirmation()
{
    QWidget window;
    window.setGeometry(200, 100, 1280, 720);
    auto *behind = new QLineEdit(&window);
    behind->setObjectName("behind");
    auto *after = new QLineEdit(&window);
    after->setObjectName("after");
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    FirstLoginPsswrdModifyDlg dialog(&window);
    QStringList stops;
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *shown) {
        for (int i = 0; i < 8; ++i) {
            QWidget *focus = QApplication::focusWidget();
            // The name is noted before the check, so a control outside the dialog that took the
            // focus is named in the failure text.
            stops << (focus ? focus->objectName() : QStringLiteral("nothing"));
            if (!focus || !shown->isAncestorOf(focus))
                break;
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        }
        dialog.done(-1);
    });
    dialog.exec();
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(stops.size() == 8, qPrintable(stops.join(" > ")));
    QCOMPARE(stops.mid(0, 2), (QStringList{"newPsswrdLinEdit", "psswrdConfirmLineEdit"}));
    // Meeting the first field again after the first two stops shows that the tab order runs in a
    // ring.
    QVERIFY2(stops.mid(2).contains("newPsswrdLinEdit"), qPrintable(stops.join(" > ")));
}

void TestLoginFirstPassword::rule_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message"); // empty: accepted

    const QString empty = "密码不能为空！";
    const QString pattern = "密码须为6到16位的数字或字母的组合！";
    const QString differ = "两次输入密码不一致！";
    QTest::newRow("both empty") << "" << "" << empty;
    // In this row and the next the two texts also differ, yet the message is the one for empty
    // fields, so emptiness has to be tested before equality.
    QTest::newRow("confirmation empty") << "abc123" << "" << empty;
    QTest::newRow("password empty") << "" << "abc123" << empty;
    // The pattern rows enter the same text twice, which rules out the mismatch message. Here only
    // the length is wrong, 5 characters where 6 are needed.
    QTest::newRow("five characters") << "ab123" << "ab123" << pattern;
    // Seven characters fit the length, so the underscore alone is refused, as is the blank in the
    // next row.
    QTest::newRow("underscore") << "abc_123" << "abc_123" << pattern;
    QTest::newRow("blank inside") << "abc 123" << "abc 123" << pattern;
    // Six characters that Unicode counts as digits: a check with QChar::isDigit() would let them
    // through, but the rule must not. The Chinese row does the same for letters.
    QTest::newRow("full-width digits") << "１２３４５６" << "１２３４５６" << pattern;
    QTest::newRow("letters other than latin") << "密码密码密码" << "密码密码密码" << pattern;
    QTest::newRow("different texts") << "abc123" << "abc124" << differ;
    QTest::newRow("case matters") << "Abc123" << "abc123" << differ;
    // Six and sixteen are the two ends of the allowed length, and both are accepted.
    QTest::newRow("six") << "abc123" << "abc123" << "";
    QTest::newRow("sixteen") << "ABCDEFGH12345678" << "ABCDEFGH12345678" << "";
}

void TestLoginFirstPassword::rule()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);

    FirstLoginPsswrdModifyDlg dialog;
    dialog.show();
    QSignalSpy sent(&dialog, &FirstLoginPsswrdModifyDlg::sFirstLoginPassword);
    auto *first = dialog.findChild<QLineEdit *>("newPsswrdLinEdit");
    auto *second = dialog.findChild<QLineEdit *>("psswrdConfirmLineEdit");
    QVERIFY(first && second);
    QCOMPARE(first->echoMode(), QLineEdit::Password);
    first->setText(password);
    second->setText(confirmation);

    DialogAnswerer answerer;
    // The answer is queued before the click, so that it is ready when the message opens. Accepted
    // rows expect no message and queue nothing.
    if (!message.isEmpty())
        answerer.acceptNext();
    QWidget *ok = dialog.findChild<QWidget *>("ok");
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);

    if (message.isEmpty()) {
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), password);
        QCOMPARE(dialog.newPassword(), password);
        QVERIFY(!dialog.isVisible());
    } else {
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY2(answerer.lastSeen().texts.contains(message), qPrintable(answerer.lastSeen().texts.join('|')));
        QCOMPARE(sent.count(), 0);
        QVERIFY(dialog.isVisible()); // the user stays to correct it
    }
}

void TestLoginFirstPassword::seventeenthCharacterCannotBeTyped()
{
    FirstLoginPsswrdModifyDlg dialog;
    dialog.show();
    for (const char *name : { "newPsswrdLinEdit", "psswrdConfirmLineEdit" }) {
        auto *edit = dialog.findChild<QLineEdit *>(name);
        // Eight letters and nine digits make 17 keys; the final 9 is dropped and 16 characters
        // stay.
        QTest::keyClicks(edit, "ABCDEFGH123456789");
        QCOMPARE(edit->text(), QString("ABCDEFGH12345678"));
    }
}

void TestLoginFirstPassword::enterChecksOnlyInTheConfirmation()
{
    FirstLoginPsswrdModifyDlg dialog;
    dialog.show();
    QSignalSpy sent(&dialog, &FirstLoginPsswrdModifyDlg::sFirstLoginPassword);
    auto *first = dialog.findChild<QLineEdit *>("newPsswrdLinEdit");
    auto *second = dialog.findChild<QLineEdit *>("psswrdConfirmLineEdit");
    // Both fields hold a valid pair, so when Enter in the first one sends nothing, the reason is
    // the field and not the rule.
    first->setText("abc123");
    second->setText("abc123");
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(sent.count(), 0);
    QTest::keyClick(second, Qt::Key_Return);
    QCOMPARE(sent.count(), 1);
}

void TestLoginFirstPassword::noShowAndCancelSendNothing_data()
{
    QTest::addColumn<QString>("button");
    // The row's name is only its label in the report; the value is the object name by which the
    // test finds the button.
    QTest::newRow("不再提示") << "noshow";
    QTest::newRow("取消") << "cancel";
}

void TestLoginFirstPassword::noShowAndCancelSendNothing()
{
    QFETCH(QString, button);
    FirstLoginPsswrdModifyDlg dialog;
    dialog.show();
    QSignalSpy sent(&dialog, &FirstLoginPsswrdModifyDlg::sFirstLoginPassword);
    QSignalSpy noShow(&dialog, &FirstLoginPsswrdModifyDlg::sShowModifyPSW);
    QSignalSpy cancel(&dialog, &FirstLoginPsswrdModifyDlg::sCancel);
    // With a valid pair filled in, nothing being sent is due to the button pressed and not to a
    // refused password.
    dialog.findChild<QLineEdit *>("newPsswrdLinEdit")->setText("abc123");
    dialog.findChild<QLineEdit *>("psswrdConfirmLineEdit")->setText("abc123");
    QTest::mouseClick(dialog.findChild<QWidget *>(button), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(sent.count(), 0);
    QCOMPARE(noShow.count(), button == "noshow" ? 1 : 0);
    QCOMPARE(cancel.count(), button == "cancel" ? 1 : 0);
}

void TestLoginFirstPassword::passwordFieldsLineUp_data()
{
    QTest::addColumn<QSize>("size");
    // A default QSize is -1 by -1 and therefore invalid, so the test skips the resize and the
    // dialog keeps its own size.
    QTest::newRow("as built") << QSize();
    QTest::newRow("wider") << QSize(560, 240);
}

// The two password fields stand one above the other, on one left edge and
// of one width, whatever room the dialog has.
void TestLoginFirstPassword::passwordFieldsLineUp()
{
    QFETCH(QSize, size);
    FirstLoginPsswrdModifyDlg dialog;
    if (size.isValid())
        dialog.resize(size);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Corners are mapped to the dialog before they are compared, since pos() is relative to each
    // field's own parent and the two parents may differ.
    const auto place = [&dialog](const char *name) {
        QWidget *field = dialog.findChild<QLineEdit *>(QLatin1String(name));
        return QRect(field->mapTo(&dialog, QPoint(0, 0)), field->size());
    };
    const QRect first = place("newPsswrdLinEdit");
    const QRect second = place("psswrdConfirmLineEdit");
    QCOMPARE(second.left(), first.left());
    QCOMPARE(second.width(), first.width());
    // QRect's bottom is top + height - 1: a first field at 40 and 24 high ends at 63, so a second
    // one starting at 64 passes.
    QVERIFY2(second.top() >= first.bottom(), "the confirmation lies below the new password");
}

VOMIX_TEST_MAIN(TestLoginFirstPassword)
#include "tst_loginfirstpassword.moc"
