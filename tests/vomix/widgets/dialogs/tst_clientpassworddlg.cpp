/*
 * Fills in the new-password dialog, presses its buttons and checks the emitted password, the
 * result code and the messages. The fields and most buttons are reached by object name. A stored
 * hash under "price_password" decides whether the old password is asked for, so init() clears that
 * setting before each row. Where a run or a click opens something modal, the answerer is set up
 * first, because the call does not return until it has been answered.
 */
#include "testmain.h"

#include "clientpassworddlg.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "passwordhash.h"
#include "vsetting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;

// The new-password dialog: its checks in order, the old price-viewing
// password checked against its stored hash, and how it ends.
class TestClientPasswordDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void checks_data();
    void checks();
    void oldPasswordRowFollowsTheSetting();
    void validEntryEndsAccepted();
    void acceptRunsTheChecksToo();
    void closingEmitsNothing_data();
    void closingEmitsNothing();

private:
    static void fill(ClientPasswordDlg &dialog, const QString &old, const QString &one, const QString &two);
};

void TestClientPasswordDlg::init()
{
    // The setting outlives a dialog, so a hash left by one row would make the next one demand an
    // old password.
    VSetting().remove("price_password");
}

// The names must match the dialog's object names, as findChild() returns null for an unknown one
// and the result is used unchecked.
void TestClientPasswordDlg::fill(ClientPasswordDlg &dialog, const QString &old, const QString &one,
                                 const QString &two)
{
    dialog.findChild<QLineEdit *>("letOldPsd")->setText(old);
    dialog.findChild<QLineEdit *>("letOne")->setText(one);
    dialog.findChild<QLineEdit *>("letTwo")->setText(two);
}

void TestClientPasswordDlg::checks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("two");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString empty = QStringLiteral("密码不能为空！");
    const QString format = QStringLiteral("密码须为6到16位的数字或字母的组合！");
    const QString wrongOld = QStringLiteral("原密码错误！忘记密码请联系厂家");
    const QString differ = QStringLiteral("两次输入密码不一致！");
    // Both fields empty and only the confirmation empty give the same message. In the second case
    // the two entries also differ, so the check for emptiness has to come before the comparison.
    QTest::newRow("both empty") << "" << "" << "" << "" << empty;
    QTest::newRow("confirmation empty") << "" << "" << "abc123" << "" << empty;
    // The limits are tested from both sides: 5 and 17 characters are refused here, 6 and 16 are
    // accepted below.
    QTest::newRow("five") << "" << "" << "abc12" << "abc12" << format;
    QTest::newRow("seventeen") << "" << "" << "abcdefghij1234567" << "abcdefghij1234567" << format;
    QTest::newRow("space") << "" << "" << "abc 123" << "abc 123" << format;
    QTest::newRow("underscore") << "" << "" << "abc_123" << "abc_123" << format;
    QTest::newRow("chinese") << "" << "" << "abc123密" << "abc123密" << format;
    QTest::newRow("six") << "" << "" << "abc123" << "abc123" << "";
    QTest::newRow("sixteen") << "" << "" << "abcdefghij123456" << "abcdefghij123456" << "";
    // Full-width digits pass as digits, while the Chinese character above is refused, although
    // Unicode counts it as a letter.
    QTest::newRow("full-width digits") << "" << "" << "abc１２３" << "abc１２３" << "";
    // With no hash stored there is nothing to compare with, so whatever the old field holds is
    // ignored.
    QTest::newRow("nothing stored, any old") << "" << "whatever" << "abc123" << "abc123" << "";
    QTest::newRow("stored, old empty") << "old1234" << "" << "abc123" << "abc123" << wrongOld;
    QTest::newRow("stored, old wrong") << "old1234" << "old12345" << "abc123" << "abc123" << wrongOld;
    QTest::newRow("stored, old right") << "old1234" << "old1234" << "abc123" << "abc123" << "";
    // Letter case counts when the two entries are compared.
    QTest::newRow("case differs") << "" << "" << "abc123" << "ABC123" << differ;
}

void TestClientPasswordDlg::checks()
{
    QFETCH(QString, stored);
    QFETCH(QString, old);
    QFETCH(QString, one);
    QFETCH(QString, two);
    QFETCH(QString, message);
    // Only a hash is stored, never the plain text, so the dialog has to verify the typed old
    // password against it. This must come before updateOldPasswordRow(), which reads the setting.
    if (!stored.isEmpty())
        VSetting().setValue("price_password", PasswordHash::make(stored, 1000));
    ClientPasswordDlg dialog;
    dialog.updateOldPasswordRow();
    dialog.show();
    fill(dialog, old, one, two);
    QSignalSpy password(&dialog, &ClientPasswordDlg::sPassword);
    // In place before the click, because a refused entry raises its message inside that click.
    ConfirmAnswerer answerer;
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(answerer.questions.isEmpty());
        QCOMPARE(password.size(), 1);
        QCOMPARE(password.first().at(0).toString(), one);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(answerer.questions.size(), 1);
        // The recorded question has more in front of the last bar; only the message after it is
        // compared.
        QVERIFY2(answerer.questions.first().endsWith(QLatin1Char('|') + message),
                 qPrintable(answerer.questions.first()));
        QCOMPARE(password.size(), 0);
        QVERIFY(dialog.isVisible());
        // the fields stay as typed
        QCOMPARE(dialog.findChild<QLineEdit *>("letOne")->text(), one);
    }
}

void TestClientPasswordDlg::oldPasswordRowFollowsTheSetting()
{
    // The dialog is shown first because isVisible() is false for every child of a hidden window,
    // whatever the row's own state. The setting starts out empty, so the first update hides the
    // row and the second, after a hash is stored, brings it back.
    ClientPasswordDlg dialog;
    dialog.show();
    // other openers never call the update: the row stays
    QVERIFY(dialog.findChild<QLineEdit *>("letOldPsd")->isVisible());
    dialog.updateOldPasswordRow();
    QVERIFY(!dialog.findChild<QLineEdit *>("letOldPsd")->isVisible());
    QVERIFY(!dialog.findChild<QLabel *>("lOldPsd")->isVisible());
    VSetting().setValue("price_password", PasswordHash::make("old1234", 1000));
    dialog.updateOldPasswordRow();
    QVERIFY(dialog.findChild<QLineEdit *>("letOldPsd")->isVisible());
    // The old password is typed in clear text, while the new one is masked.
    QCOMPARE(dialog.findChild<QLineEdit *>("letOldPsd")->echoMode(), QLineEdit::Normal);
    QCOMPARE(dialog.findChild<QLineEdit *>("letOne")->echoMode(), QLineEdit::Password);
}

void TestClientPasswordDlg::validEntryEndsAccepted()
{
    ClientPasswordDlg dialog;
    QSignalSpy password(&dialog, &ClientPasswordDlg::sPassword);
    DialogAnswerer answerer;
    // Queued before exec(), which blocks: the lambda runs while the dialog is up and ends it by
    // pressing save.
    answerer.answerNext([](QWidget *shown) {
        auto *d = static_cast<ClientPasswordDlg *>(shown);
        fill(*d, QString(), "Secret99", "Secret99");
        QTest::mouseClick(d->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(password.size(), 1);
    // The entry can still be read after the dialog has closed, so a caller may use either the
    // signal or this getter.
    QCOMPARE(dialog.password(), QString("Secret99"));
    // the dialog stores nothing itself
    QVERIFY(VSetting().value("price_password").toString().isEmpty());
}

// Calling accept() directly must not get round the checks. "short" has five characters, one below
// the minimum, so a message is raised, the dialog stays open and nothing is emitted.
void TestClientPasswordDlg::acceptRunsTheChecksToo()
{
    ClientPasswordDlg dialog;
    dialog.show();
    fill(dialog, QString(), "short", "short");
    QSignalSpy password(&dialog, &ClientPasswordDlg::sPassword);
    ConfirmAnswerer answerer;
    dialog.accept();
    QCOMPARE(answerer.questions.size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(password.size(), 0);
}

void TestClientPasswordDlg::closingEmitsNothing_data()
{
    // Holds the object name of the button to click, except for "escape", which stands for the key.
    QTest::addColumn<QString>("how");
    QTest::newRow("close") << "btnClose";
    QTest::newRow("cancel") << "btnCancel";
    QTest::newRow("escape") << "escape";
}

void TestClientPasswordDlg::closingEmitsNothing()
{
    QFETCH(QString, how);
    ClientPasswordDlg dialog;
    QSignalSpy password(&dialog, &ClientPasswordDlg::sPassword);
    DialogAnswerer answerer;
    answerer.answerNext([how](QWidget *shown) {
        // The entry is valid on purpose: saving it would emit the password, so the silence checked
        // below is due to the way of leaving alone.
        fill(*static_cast<ClientPasswordDlg *>(shown), QString(), "Secret99", "Secret99");
        if (how == "escape")
            QTest::keyClick(shown, Qt::Key_Escape);
        else
            QTest::mouseClick(shown->findChild<QWidget *>(how), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(password.size(), 0);
}

VOMIX_TEST_MAIN(TestClientPasswordDlg)
#include "tst_clientpassworddlg.moc"
