#include "testmain.h"

#include "addpostdialog.h"
#include "dialoganswerer.h"
#include "lightwindow.h"
#include "vxcomment.h"
#include "vxmarksettingdlg.h"
#include "vxratedialog.h"
#include "vxrateview.h"
#include "vxyesornodlg.h"

#include <QLineEdit>

using VomixTest::DialogAnswerer;

namespace {

enum Kind { YesOrNo, Mark, Rate, AddPost };

QDialog *makeDialog(int kind, QWidget *parent)
{
    switch (kind) {
    case YesOrNo: {
        auto *dialog = new VXYesOrNoDlg(parent);
        dialog->setText(QStringLiteral("删除"), QStringLiteral("确定删除吗？"));
        return dialog;
    }
    case Mark:
        return new VXMarkSettingDlg(parent);
    case Rate:
        return new VXRateDialog(QModelIndex(), VXComment(QStringLiteral("好"), QString(), QString(), QStringLiteral("3")),
                                parent);
    default:
        return new AddPostDialog(parent);
    }
}

QString nameOf(const QWidget *widget)
{
    return widget ? widget->objectName() : QStringLiteral("(nothing)");
}

} // namespace

// The forum's and the cards' dialogs open with the keys where they are of
// use: on the first field, or, without one, on the answer Return should
// give; Return gives that answer, Escape what 取消 or × give.
class TestCloudDialogKeys : public QObject
{
    Q_OBJECT

private slots:
    void opensOnItsFirstField_data();
    void opensOnItsFirstField();
    void keysAnswer_data();
    void keysAnswer();
    void returnInThePostTitleGoesOnToTheText();
    void tabLeavesTheTextBox_data();
    void tabLeavesTheTextBox();
    void typingGoesOnAfterTheComment_data();
    void typingGoesOnAfterTheComment();

private:
    // Runs the dialog of `kind` over a shown window, given it as parent
    // (`inside`) or none; `answer` gets it once it holds the keys. What
    // exec() returned (-1: the answer left it open), or -2 when the window
    // never became active, -3 when the dialog never showed.
    int runInWindow(int kind, bool inside, const std::function<void(QDialog *)> &answer);
};

int TestCloudDialogKeys::runInWindow(int kind, bool inside, const std::function<void(QDialog *)> &answer)
{
    // the keys are in the window before the dialog comes
    VomixTest::LightWindow window;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return -2;
    window.button()->setFocus();
    QScopedPointer<QDialog> dialog(makeDialog(kind, inside ? &window : nullptr));
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *shown) {
        DialogAnswerer::focusOnceActive(shown);
        auto *shownDialog = static_cast<QDialog *>(shown);
        answer(shownDialog);
        // whatever the answer did, the dialog ends here
        if (shownDialog->isVisible())
            shownDialog->done(-1);
    });
    const int result = dialog->exec();
    return answerer.pending() == 0 ? result : -3;
}

void TestCloudDialogKeys::opensOnItsFirstField_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("focus");
    QTest::newRow("是否 in its window") << int(YesOrNo) << true << "btnYes";
    QTest::newRow("是否 as a window") << int(YesOrNo) << false << "btnYes";
    QTest::newRow("角标 in its window") << int(Mark) << true << "lineEdit";
    QTest::newRow("角标 as a window") << int(Mark) << false << "lineEdit";
    QTest::newRow("评价 in its window") << int(Rate) << true << "textEdit";
    QTest::newRow("评价 as a window") << int(Rate) << false << "textEdit";
    QTest::newRow("添加 in its window") << int(AddPost) << true << "intput_title";
    QTest::newRow("添加 as a window") << int(AddPost) << false << "intput_title";
}

void TestCloudDialogKeys::opensOnItsFirstField()
{
    QFETCH(int, kind);
    QFETCH(bool, inside);
    QFETCH(QString, focus);
    QString seen;
    runInWindow(kind, inside, [&](QDialog *) { seen = nameOf(QApplication::focusWidget()); });
    QCOMPARE(seen, focus);
}

void TestCloudDialogKeys::keysAnswer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("at"); // where the key is pressed; empty: where the keys are
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("是否 Return") << int(YesOrNo) << "" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("是否 Enter") << int(YesOrNo) << "" << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("是否 Escape") << int(YesOrNo) << "" << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("角标 Return after its text") << int(Mark) << "typed" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("角标 Escape") << int(Mark) << "" << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("评价 Escape") << int(Rate) << "" << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("评价 Return on a star") << int(Rate) << "star" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("添加 Escape") << int(AddPost) << "" << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("添加 Return in the list") << int(AddPost) << "list_attatch" << int(Qt::Key_Return)
                                             << int(QDialog::Accepted);
}

void TestCloudDialogKeys::keysAnswer()
{
    QFETCH(int, kind);
    QFETCH(QString, at);
    QFETCH(int, key);
    QFETCH(int, result);
    int score = -1;
    const int answered = runInWindow(kind, true, [&](QDialog *dialog) {
        QWidget *target = QApplication::focusWidget();
        if (at == QLatin1String("typed")) {
            QTest::keyClicks(target, QStringLiteral("hot"));
        } else if (at == QLatin1String("star")) {
            target = dialog->findChild<VXRateView *>()->buttons().first();
        } else if (!at.isEmpty()) {
            target = dialog->findChild<QWidget *>(at);
        }
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        if (auto *rate = qobject_cast<VXRateDialog *>(dialog))
            score = rate->comment().score.toInt();
    });
    QCOMPARE(answered, result);
    // a key on a star answers the dialog, and leaves the score as it was
    if (kind == Rate)
        QCOMPARE(score, 3);
}

void TestCloudDialogKeys::returnInThePostTitleGoesOnToTheText()
{
    QString focus;
    bool open = false;
    const int answered = runInWindow(AddPost, true, [&](QDialog *dialog) {
        auto *title = dialog->findChild<QLineEdit *>(QStringLiteral("intput_title"));
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral("sofa"));
        QTest::keyClick(title, Qt::Key_Return);
        open = dialog->isVisible();
        focus = nameOf(QApplication::focusWidget());
    });
    QVERIFY(open);
    QCOMPARE(focus, QString("input_content"));
    QCOMPARE(answered, -1);
}

void TestCloudDialogKeys::tabLeavesTheTextBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("box");
    QTest::newRow("评价's comment") << int(Rate) << "textEdit";
    QTest::newRow("添加's text") << int(AddPost) << "input_content";
}

void TestCloudDialogKeys::tabLeavesTheTextBox()
{
    QFETCH(int, kind);
    QFETCH(QString, box);
    QString text;
    QString focus;
    runInWindow(kind, true, [&](QDialog *dialog) {
        auto *edit = dialog->findChild<QWidget *>(box);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("ok"));
        QTest::keyClick(edit, Qt::Key_Tab);
        focus = nameOf(QApplication::focusWidget());
        text = edit->property("plainText").toString();
    });
    // no tab character typed, and the keys went on to the next control
    QVERIFY2(!text.contains(QLatin1Char('\t')), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("ok")), qPrintable(text));
    QVERIFY2(focus != box, qPrintable(focus));
}

void TestCloudDialogKeys::typingGoesOnAfterTheComment_data()
{
    QTest::addColumn<bool>("inside");
    QTest::newRow("in its window") << true;
    QTest::newRow("as a window") << false;
}

// The 评价 box holds the comment already given: what is typed goes on after
// it, not before it.
void TestCloudDialogKeys::typingGoesOnAfterTheComment()
{
    QFETCH(bool, inside);
    QString text;
    QString focus;
    runInWindow(Rate, inside, [&](QDialog *dialog) {
        focus = nameOf(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ok"));
        text = static_cast<VXRateDialog *>(dialog)->comment().text;
    });
    QCOMPARE(focus, QStringLiteral("textEdit"));
    QCOMPARE(text, QStringLiteral("好ok"));
}

VOMIX_TEST_MAIN(TestCloudDialogKeys)
#include "tst_clouddialogkeys.moc"
