/*
 * Opens the logistics box over a plain parent widget and uses it as a user would, with key presses
 * and clicks. The send button must emit the typed text once, the other two buttons nothing, and
 * after any of the three the dialog must delete itself. A QPointer shows the deletion, while a
 * signal spy made before the input records what was sent.
 */
#include "testmain.h"

#include "orderplacematerialdialog.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

// The logistics box laid over its parent: what "发货" hands on, and that
// every way out closes and deletes it.
class TestOrderPlaceMaterialDialog : public QObject
{
    Q_OBJECT

private slots:
    void coversItsParent();
    void sendHandsOnTheTextAsTyped_data();
    void sendHandsOnTheTextAsTyped();
    void cancelAndCloseSendNothing_data();
    void cancelAndCloseSendNothing();
};

void TestOrderPlaceMaterialDialog::coversItsParent()
{
    QWidget parent;
    parent.resize(900, 700);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    auto *dialog = new OrderPlaceMaterialDialog(&parent);
    dialog->show();
    // A child's geometry is in its parent's coordinates, so covering the parent means starting at
    // 0,0 with the same size.
    QCOMPARE(dialog->geometry(), parent.rect());
    QCOMPARE(dialog->materialEdit()->placeholderText(), QString("请输入物流信息..."));
    QCOMPARE(dialog->sendButton()->text(), QString("发货"));
    QCOMPARE(dialog->cancelButton()->text(), QString("取消"));
    // the box sits above the middle of the cover
    const QPoint box = dialog->materialEdit()->mapTo(dialog, QPoint(0, 0));
    QVERIFY(box.y() < parent.height() / 2);
}

// Empty text is sent too. The other case has blanks at both line ends and the signs &, + and %, so
// trimming or URL encoding on the way would change it.
void TestOrderPlaceMaterialDialog::sendHandsOnTheTextAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("two lines with blanks") << QString("SF1234 a&b \n+fast 100% ");
}

void TestOrderPlaceMaterialDialog::sendHandsOnTheTextAsTyped()
{
    QFETCH(QString, typed);
    QWidget parent;
    parent.resize(900, 700);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QPointer<OrderPlaceMaterialDialog> dialog = new OrderPlaceMaterialDialog(&parent);
    dialog->show();
    // Delivers pending layout requests before the mouse is used. Handling one may post another for
    // a nested layout, hence several passes; a click aimed at a button that still moves could miss
    // it.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QSignalSpy sent(dialog.data(), &OrderPlaceMaterialDialog::sendMaterial);
    dialog->materialEdit()->setFocus();
    // Splitting an empty string gives one empty line, so nothing is typed in that case. Line
    // breaks are entered with the Return key between the lines.
    const QStringList lines = typed.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(dialog->materialEdit(), Qt::Key_Return);
        QTest::keyClicks(dialog->materialEdit(), lines.at(i));
    }
    QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().toString(), typed);
    // Waited for, so the deletion may happen later in the event loop and not within the click.
    QTRY_VERIFY(dialog.isNull());
}

void TestOrderPlaceMaterialDialog::cancelAndCloseSendNothing_data()
{
    // The values are object names, by which findChild() picks the button.
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << QString("cancelButton");
    QTest::newRow("close") << QString("closeButton");
}

void TestOrderPlaceMaterialDialog::cancelAndCloseSendNothing()
{
    QFETCH(QString, button);
    QWidget parent;
    parent.resize(900, 700);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QPointer<OrderPlaceMaterialDialog> dialog = new OrderPlaceMaterialDialog(&parent);
    dialog->show();
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QSignalSpy sent(dialog.data(), &OrderPlaceMaterialDialog::sendMaterial);
    // Some text is typed first, so that there is something the buttons could wrongly send.
    QTest::keyClicks(dialog->materialEdit(), "SF");
    QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
    QTRY_VERIFY(dialog.isNull());
    // Checked after the dialog is gone, so a signal sent while closing would be counted as well.
    QCOMPARE(sent.count(), 0);
}

VOMIX_TEST_MAIN(TestOrderPlaceMaterialDialog)
#include "tst_orderplacematerialdialog.moc"
