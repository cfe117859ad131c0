/*
 * Drives four overlay dialogs by key and mouse and checks what their signals carry. The early
 * tests use dialogs without a parent and look at titles, values and the order of signals; the last
 * two put each kind over a LightWindow and check cover, readability, focus, Escape and Return.
 * Those two share one table of kinds, whose strings pick the class to create. A dialog is shown
 * before keys or clicks are sent to it, and its spy is connected before the confirming press.
 */
#include "testmain.h"

#include "dlgchangestatus.h"
#include "dlgmovegallery.h"
#include "dlgneweditfold.h"
#include "dlgneweditimg.h"
#include "lightwindow.h"
#include "screenchecks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QApplication>
#include <QPointer>

// The gallery's overlay dialogs: their titles, what each hands back, and how
// each lies over its window.
class TestCaseDialogs : public QObject
{
    Q_OBJECT

private slots:
    void foldTitleFollowsStatus_data();
    void foldTitleFollowsStatus();
    void namesGoOutAsTyped();
    void statusEmitsBothSignalsWithOneValue_data();
    void statusEmitsBothSignalsWithOneValue();
    void moveHandsBackTheChosenFolder();
    void cancelAndCloseEmitNothing();
    void eachDimsItsWindow_data();
    void eachDimsItsWindow();
    void opensInItsFieldAndTakesReturn_data();
    void opensInItsFieldAndTakesReturn();
};

// Status 1 alone of the three gives the title for a new folder; 0, like 2, gives the one for
// editing.
void TestCaseDialogs::foldTitleFollowsStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("title");
    QTest::newRow("1") << 1 << "新建文件夹";
    QTest::newRow("2") << 2 << "编辑文件夹";
    QTest::newRow("0") << 0 << "编辑文件夹";
}

void TestCaseDialogs::foldTitleFollowsStatus()
{
    QFETCH(int, status);
    QFETCH(QString, title);
    DlgNewEditFold dialog;
    dialog.setStatus(DlgNewEditFold::Status(status));
    QCOMPARE(dialog.findChild<QLabel *>("lblTitle")->text(), title);
    QCOMPARE(dialog.findChild<QLabel *>("newFoldTitle")->text(), QString("文件夹名"));
}

void TestCaseDialogs::namesGoOutAsTyped()
{
    DlgNewEditFold fold;
    fold.setFoldId(12);
    fold.show();
    QSignalSpy foldSpy(&fold, &DlgNewEditFold::sendFoldIdAndName);
    QTest::keyClicks(fold.nameEdit(), "  shop ");
    // Two values come from one field: foldName() returns the text trimmed, the signal carries it
    // with its spaces.
    QCOMPARE(fold.foldName(), QString("shop"));
    QTest::mouseClick(fold.confirmButton(), Qt::LeftButton);
    QCOMPARE(foldSpy.count(), 1);
    QCOMPARE(foldSpy.at(0).at(0).toInt(), 12);
    QCOMPARE(foldSpy.at(0).at(1).toString(), QString("  shop "));
    QVERIFY(!fold.isVisible());

    DLgNewEditImg image;
    image.setStatus(DLgNewEditImg::EditImg);
    QCOMPARE(image.title(), QString("编辑图片名称"));
    // A negative id and a name with a quote must come out of the signal unchanged, without
    // escaping.
    image.setImgId(-5);
    image.setImgName("a'b");
    image.show();
    QSignalSpy imageSpy(&image, &DLgNewEditImg::sendImgIdAndName);
    QTest::mouseClick(image.confirmButton(), Qt::LeftButton);
    QCOMPARE(imageSpy.count(), 1);
    QCOMPARE(imageSpy.at(0), (QVariantList{ -5, "a'b" }));
}

void TestCaseDialogs::statusEmitsBothSignalsWithOneValue_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("isHide");
    // A chosen value of -1 leaves the box as setStatus() put it. Status 1 then gives hide 0 and
    // status 2 gives hide 1; in the last row index 1 overrides status 1 and gives hide 1.
    QTest::newRow("public as set") << 1 << -1 << 0;
    QTest::newRow("private as set") << 2 << -1 << 1;
    QTest::newRow("switched to private") << 1 << 1 << 1;
}

void TestCaseDialogs::statusEmitsBothSignalsWithOneValue()
{
    QFETCH(int, status);
    QFETCH(int, chosen);
    QFETCH(int, isHide);
    DlgChangeStatus dialog;
    QCOMPARE(dialog.title(), QString("更改图片状态"));
    dialog.setStatus(DlgChangeStatus::Status(status));
    dialog.setCaseId(33);
    if (chosen >= 0)
        dialog.statusBox()->setCurrentIndex(chosen);
    dialog.show();
    // Both handlers write into the same two lists, so the order of the signals shows as well as
    // their values; two separate spies would not tell which came first. For case 33 set to private
    // the values are 33, 1, 1.
    QStringList order;
    QVariantList values;
    connect(&dialog, &DlgChangeStatus::sendCaseIdAndHide, this, [&](int id, int hide) {
        order << "idAndHide";
        values << id << hide;
    });
    connect(&dialog, &DlgChangeStatus::sendCaseHide, this, [&](int hide) {
        order << "hide";
        values << hide;
    });
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    QCOMPARE(order, (QStringList{ "idAndHide", "hide" }));
    QCOMPARE(values, (QVariantList{ 33, isHide, isHide }));
}

void TestCaseDialogs::moveHandsBackTheChosenFolder()
{
    DlgMoveGallery dialog;
    QCOMPARE(dialog.title(), QString("移动图片"));
    QSignalSpy spy(&dialog, &DlgMoveGallery::caseCatelogClicked);
    dialog.show();
    // No folder list has been set yet: confirming still emits, with folder id 0.
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);

    dialog.setCaseCatelogList({ QVariantMap{ { "id", 3 }, { "name", "杭州" } },
                                QVariantMap{ { "id", -5 }, { "name", "杭州-滨江" } } });
    QCOMPARE(dialog.folderBox()->count(), 2);
    QCOMPARE(dialog.folderBox()->itemText(1), QString("杭州-滨江"));
    // Entry 1 has id -5, so the signal must carry the entry's id and not its index in the box.
    dialog.folderBox()->setCurrentIndex(1);
    dialog.show();
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), -5);
}

void TestCaseDialogs::cancelAndCloseEmitNothing()
{
    DlgNewEditFold fold;
    DlgChangeStatus status;
    DlgMoveGallery move;
    QSignalSpy foldSpy(&fold, &DlgNewEditFold::sendFoldIdAndName);
    QSignalSpy statusSpy(&status, &DlgChangeStatus::sendCaseHide);
    QSignalSpy moveSpy(&move, &DlgMoveGallery::caseCatelogClicked);
    // The cast to the common base lets one list hold three dialog types. Each is shown again
    // before each button, as the press before has hidden it.
    for (CaseOverlayDialog *dialog : { static_cast<CaseOverlayDialog *>(&fold), static_cast<CaseOverlayDialog *>(&status),
                                       static_cast<CaseOverlayDialog *>(&move) }) {
        for (QPushButton *button : { dialog->cancelButton(), dialog->closeButton() }) {
            dialog->show();
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        }
    }
    // Counts cannot be negative, so a sum of 0 means each of the three is 0.
    QCOMPARE(foldSpy.count() + statusSpy.count() + moveSpy.count(), 0);
}

void TestCaseDialogs::eachDimsItsWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("picture name") << "picture";
    QTest::newRow("status") << "status";
    QTest::newRow("move") << "move";
}

// Given its window, each lies inside it as the gallery shows it: its
// backdrop dims the window with no compositor, covers it whole and holds it
// until closed; Escape closes it.
void TestCaseDialogs::eachDimsItsWindow()
{
    QFETCH(QString, kind);
    VomixTest::LightWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Each dialog is created with the window as parent, so the window deletes it when it goes out
    // of scope.
    CaseOverlayDialog *dialog = nullptr;
    if (kind == "folder")
        dialog = new DlgNewEditFold(&window);
    else if (kind == "picture")
        dialog = new DLgNewEditImg(&window);
    else if (kind == "status")
        dialog = new DlgChangeStatus(&window);
    else
        dialog = new DlgMoveGallery(&window);
    dialog->show();
    dialog->raise();
    const QStringList faults = window.coverFaults(dialog, 200);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    // and every text on it, the grey caption of its field too, stands out
    const QStringList unreadable = VomixTest::ScreenChecks::unreadableTexts(dialog);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join("; ")));
    // Escape goes to the focused child where there is one, so the key must get past an input
    // field; otherwise it goes to the dialog itself.
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QSignalSpy clicked(window.button(), &QPushButton::clicked);
    QTest::mouseClick(window.button(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestCaseDialogs::opensInItsFieldAndTakesReturn_data()
{
    // Uses the same four kinds, so a kind added there runs here too. Both tests need a branch for
    // its name, as an unknown name falls through to DlgMoveGallery.
    eachDimsItsWindow_data();
}

// Over its window the dialog has the focus in its field (or on its confirm
// button where it has none), so typing goes in at once and Return confirms.
void TestCaseDialogs::opensInItsFieldAndTakesReturn()
{
    QFETCH(QString, kind);
    VomixTest::LightWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Qt reports a focus widget only for an active window, so the window must be active before the
    // dialog's focus is checked.
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    // The QPointer turns null if the dialog is destroyed on its own, so the delete at the end
    // cannot hit it twice.
    QPointer<CaseOverlayDialog> dialog;
    QLineEdit *field = nullptr;
    if (kind == "folder") {
        auto *fold = new DlgNewEditFold(&window);
        field = fold->nameEdit();
        dialog = fold;
    } else if (kind == "picture") {
        auto *image = new DLgNewEditImg(&window);
        field = image->nameEdit();
        dialog = image;
    } else if (kind == "status")
        dialog = new DlgChangeStatus(&window);
    else
        dialog = new DlgMoveGallery(&window);
    dialog->show();
    QWidget *expected = field ? static_cast<QWidget *>(field) : dialog->confirmButton();
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    if (field) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("shop"));
        QCOMPARE(field->text(), QStringLiteral("shop"));
    }
    // Listening to the button's clicked signal instead of a dialog's own signal makes one check
    // fit all four kinds.
    QSignalSpy confirmed(dialog->confirmButton(), &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(confirmed.count(), 1);
    delete dialog;
}

VOMIX_TEST_MAIN(TestCaseDialogs)
#include "tst_casedialogs.moc"
