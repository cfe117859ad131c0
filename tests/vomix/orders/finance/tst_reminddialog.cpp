/*
 * Clicks through a RemindDialog and checks the two things it leaves behind: the flag its radio
 * button stores in VSetting, and the answer given by passwordChosen() and the sSetPassword signal.
 * The stored flag outlives a dialog, so init() removes it before each test function and each data
 * row.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "reminddialog.h"
#include "vsetting.h"

#include <QLabel>
#include <QRadioButton>

using Fendal::VSetting;
using VomixTest::DialogAnswerer;

// The order password reminder: its answer and the remembered "不再提示".
class TestRemindDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void radioButtonRemembersNotToAsk();
    void storedChoiceShowsChecked();
    void answers_data();
    void answers();

private:
    static const QString kKey;
};

const QString TestRemindDialog::kKey = QStringLiteral("no_remind_password_finance");

void TestRemindDialog::init()
{
    VSetting().remove(kKey);
}

void TestRemindDialog::radioButtonRemembersNotToAsk()
{
    RemindDialog dialog;
    dialog.setUserId(QStringLiteral("finance"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *radio = dialog.findChild<QRadioButton *>(QStringLiteral("radioButton"));
    QVERIFY(!radio->isChecked());
    // Giving the user id and showing the dialog must store nothing; only the click may.
    QVERIFY(!VSetting().value(kKey).isValid());
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(5, radio->height() / 2));
    QCOMPARE(VSetting().value(kKey).toBool(), true);
    QVERIFY(radio->isChecked());
    QVERIFY(dialog.isVisible());
    // The flag is turned back so that the last check can pass only if the second click stores true
    // itself.
    VSetting().setValue(kKey, false);
    // a checked radio button stays checked, and stores true again
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(5, radio->height() / 2));
    QVERIFY(radio->isChecked());
    QCOMPARE(VSetting().value(kKey).toBool(), true);
}

void TestRemindDialog::storedChoiceShowsChecked()
{
    // Stored before the dialog exists, so the checked state can come only from the setting.
    VSetting().setValue(kKey, true);
    RemindDialog dialog;
    dialog.setUserId(QStringLiteral("finance"));
    QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("radioButton"))->isChecked());
    dialog.setMessage(QStringLiteral("您还未设置查看密码,是否需要立即设置？？"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("您还未设置查看密码,是否需要立即设置？？"));
}

void TestRemindDialog::answers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("立即设置") << "btnSet" << true;
    QTest::newRow("取消") << "btnNo" << false;
}

void TestRemindDialog::answers()
{
    QFETCH(QString, button);
    QFETCH(bool, chosen);
    RemindDialog dialog;
    dialog.setUserId(QStringLiteral("finance"));
    QSignalSpy set(&dialog, &RemindDialog::sSetPassword);
    // The same dialog runs twice: resetChoice() must clear the first answer, and the signal must
    // come once a run, 2 in all for btnSet.
    for (int run = 0; run < 2; ++run) {
        dialog.resetChoice();
        DialogAnswerer answerer;
        // Queued before exec(), which does not return until the dialog closes.
        answerer.clickNext(button);
        dialog.exec();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(dialog.passwordChosen(), chosen);
        QVERIFY(!dialog.isVisible());
    }
    QCOMPARE(set.size(), chosen ? 2 : 0);
    QVERIFY(!VSetting().value(kKey).isValid());
}

VOMIX_TEST_MAIN(TestRemindDialog)
#include "tst_reminddialog.moc"
