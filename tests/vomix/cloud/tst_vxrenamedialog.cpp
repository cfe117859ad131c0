/*
 * Drives the folder name dialog through its own widgets, found by object name, so that acceptance,
 * visibility, hint and returned text are checked together. A table of typed names covers the rules
 * for a name, while the remaining tests look at the prompt's place, a run inside a parent window
 * and a prefilled name that is already taken. No state is shared: each test builds its own dialog,
 * so their order does not matter.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "titlebar.h"
#include "vxrenamedialog.h"

#include <QApplication>
#include <QTextDocumentFragment>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

// The folder name dialog: refuses an empty name and a taken one.
class TestVXRenameDialog : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("hint");
        QTest::newRow("empty") << "" << false << "名字不能为空!";
        QTest::newRow("taken") << "Plans" << false << "名称已存在";
        // Names are compared with case, so "plans" does not clash with the "Plans" set below.
        QTest::newRow("other case") << "plans" << true << "";
        // Blanks are not trimmed: three spaces count as a name and text() has to hand them back
        // unchanged.
        QTest::newRow("spaces only") << "   " << true << "";
        QTest::newRow("new") << "图纸" << true << "";
    }

    void names()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, hint);
        VXRenameDialog dialog;
        dialog.setNames({"Plans", "文档"});
        dialog.show();
        // The spy has to exist before the click, because the signal is sent while the click is
        // handled.
        QSignalSpy done(&dialog, &QDialog::accepted);
        dialog.findChild<QLineEdit *>("lineEdit")->setText(typed);
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_yes"), Qt::LeftButton);
        QCOMPARE(done.count(), accepted ? 1 : 0);
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(dialog.findChild<QLabel *>("label_hint")->text(), hint);
        QCOMPARE(dialog.text(), typed);
    }

    void itSaysWhatToType()
    {
        VXRenameDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.windowTitle().isEmpty());
        auto *prompt = dialog.findChild<QLabel *>("label_prompt");
        QVERIFY(prompt && prompt->isVisible());
        QVERIFY(prompt->text().contains(QStringLiteral("文件夹名称")));
        // above the field it names
        QVERIFY(prompt->geometry().bottom() <= dialog.findChild<QLineEdit *>("lineEdit")->geometry().top());
    }

    // Run over the drive's window it lies inside it under the program's
    // caption bar naming what it asks for, the keys in the name; typing and
    // Return give the name.
    void captionedInItsWindowWithTheKeysInTheName()
    {
        QWidget window;
        window.resize(1280, 720);
        auto *behind = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        behind->setFocus();
        QTRY_VERIFY(behind->hasFocus());

        VXRenameDialog dialog(&window);
        dialog.setNames({"Plans"});
        QString caption;
        bool captionShown = false;
        bool inside = false;
        QWidget *focus = nullptr;
        VomixTest::DialogAnswerer answerer;
        // exec() blocks until the dialog ends, so the callback only records what it sees in the
        // locals above; the comparisons follow once exec() has returned.
        answerer.answerNext([&](QWidget *shown) {
            inside = !shown->isWindow() && window.rect().contains(shown->geometry());
            auto *bar = shown->findChild<TitleBar *>(QStringLiteral("title"));
            captionShown = bar && bar->isVisible();
            caption = bar ? QTextDocumentFragment::fromHtml(bar->title()).toPlainText() : QString();
            focus = QApplication::focusWidget();
            if (focus) {
                QTest::keyClicks(focus, QStringLiteral("Docs"));
                QTest::keyClick(focus, Qt::Key_Return);
            }
            // If Return did not close the dialog, this ends exec() with a result that fails the
            // comparison below, where the test would otherwise hang.
            if (shown->isVisible())
                dialog.done(-1);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(inside);
        QVERIFY(captionShown);
        QCOMPARE(caption, QStringLiteral("文件夹名称"));
        QCOMPARE(focus, dialog.findChild<QLineEdit *>("lineEdit"));
        QCOMPARE(dialog.text(), QStringLiteral("Docs"));
        // The field behind had the focus before, so its empty text shows that no key went past the
        // dialog.
        QVERIFY(behind->text().isEmpty());
    }

    void keepingTheOwnNameOfARename()
    {
        VXRenameDialog dialog;
        dialog.setNames({"Plans", "文档"});
        dialog.setText("文档");
        dialog.show();
        // The prefilled name is in the list too, so confirming it unchanged is refused like any
        // other taken name.
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_yes"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findChild<QLabel *>("label_hint")->text(), QStringLiteral("名称已存在"));
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

VOMIX_TEST_MAIN(TestVXRenameDialog)
#include "tst_vxrenamedialog.moc"
