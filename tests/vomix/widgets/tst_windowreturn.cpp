#include "button.h"
#include "modaldialog.h"
#include "renamedlg.h"
#include "testmain.h"
#include "windowreturn.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The main window as the program has it: a field that holds the keys, and
// a page not shown at the moment (a dialog asked for by it is a window of
// its own).
class MainWindow : public QWidget
{
public:
    MainWindow()
    {
        setWindowTitle(QStringLiteral("main"));
        resize(800, 500);
        auto *column = new QVBoxLayout(this);
        field = new QLineEdit(this);
        column->addWidget(field);
        column->addWidget(new QPushButton(QStringLiteral("添加"), this));
        hiddenPage = new QWidget(this);
        hiddenPage->hide();
    }

    QLineEdit *field;
    QWidget *hiddenPage;
};

// A plain dialog of its own with an answer button, as the program's
// smaller questions are.
QDialog *plainDialog(QWidget *parent, bool programs)
{
    QDialog *dialog = programs ? new ModalDialog(parent, Qt::Dialog) : new QDialog(parent);
    dialog->resize(300, 150);
    auto *column = new QVBoxLayout(dialog);
    auto *field = new QLineEdit(dialog);
    column->addWidget(field);
    auto *ok = new QPushButton(QStringLiteral("确定"), dialog);
    ok->setObjectName(QStringLiteral("ok"));
    column->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

} // namespace

class TestWindowReturn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void keysComeBackWhenADialogWindowCloses_data();
    void keysComeBackWhenADialogWindowCloses();
    void nextDialogKeepsTheKeys();
};

void TestWindowReturn::initTestCase()
{
    WindowReturn::install();
}

void TestWindowReturn::cleanupTestCase()
{
    WindowReturn::uninstall();
}

void TestWindowReturn::keysComeBackWhenADialogWindowCloses_data()
{
    QTest::addColumn<QString>("dialogKind");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("name box, Escape") << QStringLiteral("rename") << true;
    QTest::newRow("name box, 取消") << QStringLiteral("rename") << false;
    QTest::newRow("program's dialog, Escape") << QStringLiteral("modal") << true;
    QTest::newRow("program's dialog, 确定") << QStringLiteral("modal") << false;
    QTest::newRow("plain dialog, Escape") << QStringLiteral("plain") << true;
    QTest::newRow("plain dialog, 确定") << QStringLiteral("plain") << false;
}

void TestWindowReturn::keysComeBackWhenADialogWindowCloses()
{
    QFETCH(QString, dialogKind);
    QFETCH(bool, byEscape);
    MainWindow main;
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.field->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), main.field);

    QDialog *dialog = nullptr;
    QWidget *answer = nullptr;
    if (dialogKind == QLatin1String("rename")) {
        // asked for by a page not on screen: a window of its own
        dialog = new RenameDlg(main.hiddenPage);
        answer = dialog->findChild<Button *>(QStringLiteral("btnNo"));
    } else {
        dialog = plainDialog(&main, dialogKind == QLatin1String("modal"));
        answer = dialog->findChild<QPushButton *>(QStringLiteral("ok"));
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->show();
    QVERIFY(dialog->isWindow());
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));

    if (byEscape) {
        // the press closes and deletes it: no release goes to a window gone
        QTest::keyPress(dialog->windowHandle(), Qt::Key_Escape);
    } else {
        QVERIFY(answer);
        const QPoint at = answer->mapTo(dialog, answer->rect().center());
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QTRY_COMPARE(finished.count(), 1);
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    QTRY_COMPARE(QApplication::focusWidget(), main.field);
    // and the keys reach it
    QTest::keyClick(main.windowHandle(), Qt::Key_A);
    QTest::keyClick(main.windowHandle(), Qt::Key_B);
    QTRY_COMPARE(main.field->text(), QStringLiteral("ab"));
}

// A dialog closing as the next one opens leaves the keys with the next.
void TestWindowReturn::nextDialogKeepsTheKeys()
{
    MainWindow main;
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.field->setFocus(Qt::MouseFocusReason);

    QDialog *first = plainDialog(&main, true);
    first->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QDialog> second;
    connect(first, &QDialog::accepted, &main, [&main, &second] {
        second = plainDialog(&main, true);
        second->setAttribute(Qt::WA_DeleteOnClose);
        second->show();
    });
    first->show();
    QVERIFY(QTest::qWaitForWindowActive(first));
    first->accept();
    QTRY_VERIFY(second);
    QTRY_COMPARE(QApplication::activeWindow(), second.data());
    // a marker queued after any hand-back: the keys stay in the second
    bool marked = false;
    QMetaObject::invokeMethod(&main, [&marked] { marked = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marked);
    QCOMPARE(QApplication::activeWindow(), second.data());
    QVERIFY(second->isAncestorOf(QApplication::focusWidget()));
    second->close();
}

VOMIX_TEST_MAIN(TestWindowReturn)
#include "tst_windowreturn.moc"
