/*
 * Raises one notice per style through UserNotice and checks which dialog the widgets library opens
 * for it. The answer is queued on the DialogAnswerer before the notice is shown, so it meets the
 * dialog while that is open, notes what it sees and closes it. Class name, texts and cancel button
 * are compared after show() has returned.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "noticedialog.h"
#include "usernotice.h"

#include <QLabel>
#include <QMessageBox>

// The widgets library shows the notices of the layers below it.
class TestNoticeDialog : public QObject
{
    Q_OBJECT

private slots:
    void installedWhenTheLibraryLoads() { QVERIFY(UserNotice::hasHandler()); }

    void styleChoosesTheDialog_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("cancelShown");
        QTest::newRow("warning") << int(UserNotice::Warning) << "WarnDlg" << false;
        QTest::newRow("warning with cancel") << int(UserNotice::WarningWithCancel) << "WarnDlg" << true;
        QTest::newRow("message box") << int(UserNotice::PlainMessageBox) << "QMessageBox" << false;
    }

    void styleChoosesTheDialog()
    {
        QFETCH(int, style);
        QFETCH(QString, className);
        QFETCH(bool, cancelShown);
        NoticeDialog::install();
        VomixTest::DialogAnswerer answerer;
        bool cancelVisible = false;
        answerer.answerNext([&](QWidget *dialog) {
            // Visibility is read while the dialog is open, since a closed one reports its children
            // as not visible. A dialog without btnNo leaves the flag false, as the message box row
            // expects.
            if (QWidget *cancel = dialog->findChild<QWidget *>(QStringLiteral("btnNo")))
                cancelVisible = cancel->isVisible();
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                box->accept();
            else
                QMetaObject::invokeMethod(dialog, "accept");
        });
        UserNotice::show(UserNotice::Style(style), QStringLiteral("错误"), QStringLiteral("解析出错"));
        // Nothing pending proves that the lambda ran; otherwise a false cancelVisible would say
        // nothing about the dialog.
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.lastSeen().className, className);
        QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("解析出错")));
        QCOMPARE(cancelVisible, cancelShown);
    }
};

VOMIX_TEST_MAIN(TestNoticeDialog)
#include "tst_noticedialog.moc"
