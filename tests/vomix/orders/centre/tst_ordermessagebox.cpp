#include "testmain.h"

#include "focusmark.h"
#include "focusring.h"
#include "ordermessagebox.h"
#include "screenchecks.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {

// A window of the order centre: a field and the button that brings a message.
struct Page
{
    Page()
    {
        window.resize(800, 600);
        field = new QLineEdit(&window);
        field->setGeometry(20, 20, 200, 30);
        button = new QPushButton(QStringLiteral("下单"), &window);
        button->setGeometry(20, 70, 100, 30);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Made the way the screens make it: over the whole window.
    OrderMessageBox *tell(const QString &text) const
    {
        auto *box = new OrderMessageBox(field->window());
        box->setTitle(QStringLiteral("警告"));
        box->setText(text);
        box->show();
        return box;
    }

    QWidget window;
    QLineEdit *field;
    QPushButton *button;
};

} // namespace

// The message laid over a window: while shown it holds the keyboard.
class TestOrderMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void holdsTheKeysUntilClosed_data();
    void holdsTheKeysUntilClosed();
    void spaceOnOkCloses();
    void tabShowsTheRingOnOk_data();
    void tabShowsTheRingOnOk();
    void okHasRoomInsideTheCard_data();
    void okHasRoomInsideTheCard();
    void newestBoxHoldsTheKeys();
    void dialogOverTheBoxKeepsItsKeys();
    void returnThatOpensItLeavesItOpen_data();
    void returnThatOpensItLeavesItOpen();
};

void TestOrderMessageBox::holdsTheKeysUntilClosed_data()
{
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("field, Return") << false << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("field, Escape") << false << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("button, Return") << true << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("button, Enter") << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("button, Escape") << true << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

// "确定" takes the focus from the window's field or button; a key sent
// there meanwhile types or presses nothing, Tab stays on "确定", and Return,
// Enter or Escape close the box and give the focus back.
void TestOrderMessageBox::holdsTheKeysUntilClosed()
{
    QFETCH(bool, onButton);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    QWidget *before = onButton ? static_cast<QWidget *>(page.button) : page.field;
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    QSignalSpy pressed(page.button, &QPushButton::clicked);

    QPointer<OrderMessageBox> box = page.tell(QStringLiteral("客户,电话不为空"));
    QTRY_VERIFY(box->okButton()->hasFocus());

    QTest::keyClick(page.button, Qt::Key_Space);
    QTest::keyClicks(page.field, QStringLiteral("x "));
    QCOMPARE(pressed.count(), 0);
    QVERIFY(page.field->text().isEmpty());
    QVERIFY(box && box->isVisible());
    QVERIFY(box->okButton()->hasFocus());
    QTest::keyClick(box->okButton(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(box->okButton()->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(box.isNull());
    QCOMPARE(pressed.count(), 0);
    QTRY_VERIFY(before->hasFocus());
}

void TestOrderMessageBox::spaceOnOkCloses()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    page.button->setFocus();
    QTRY_VERIFY(page.button->hasFocus());
    QSignalSpy pressed(page.button, &QPushButton::clicked);
    QPointer<OrderMessageBox> box = page.tell(QStringLiteral("有商品的价格不是金额，订单未发送"));
    QTRY_VERIFY(box->okButton()->hasFocus());
    QTest::keyClick(box->okButton(), Qt::Key_Space);
    QTRY_VERIFY(box.isNull());
    QCOMPARE(pressed.count(), 0);
}

void TestOrderMessageBox::tabShowsTheRingOnOk_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
    QTest::newRow("Shift+Tab") << int(Qt::Key_Tab) << int(Qt::ShiftModifier);
}

// Tab has nowhere to go but "确定": the focus stays there and the ring
// shows it, and the box still holds the keys.
void TestOrderMessageBox::tabShowsTheRingOnOk()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FocusRing::install();
    const auto off = qScopeGuard([] { FocusRing::uninstall(); });
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    page.field->setFocus();
    QTRY_VERIFY(page.field->hasFocus());
    QPointer<OrderMessageBox> box = page.tell(QStringLiteral("客户,电话不为空"));
    QTRY_VERIFY(box->okButton()->hasFocus());
    QCOMPARE(FocusRing::instance()->markedWidget(), nullptr);

    QTest::keyClick(box->okButton(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(box->okButton()->hasFocus());
    QTRY_COMPARE(FocusRing::instance()->markedWidget(), box->okButton());
    // as the walk sees it: every stop Tab reaches in the box ringed
    const QStringList faults = VomixTest::ScreenChecks::focusMarkMissing(box, FocusMark::accent());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    QVERIFY(box->okButton()->hasFocus());

    QTest::keyClicks(page.field, QStringLiteral("x"));
    QVERIFY(page.field->text().isEmpty());
    QTest::keyClick(box->okButton(), Qt::Key_Return);
    QTRY_VERIFY(box.isNull());
    QTRY_VERIFY(page.field->hasFocus());
}

void TestOrderMessageBox::okHasRoomInsideTheCard_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// "确定" lies inside the card with room about it for its ring, not on the
// card's lower edge.
void TestOrderMessageBox::okHasRoomInsideTheCard()
{
    QFETCH(QSize, size);
    Page page;
    page.window.resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QPointer<OrderMessageBox> box = page.tell(QStringLiteral("有商品的价格不是金额，订单未发送"));
    QTRY_VERIFY(box->isVisible());
    auto *card = box->findChild<QWidget *>(QStringLiteral("messageCard"));
    QVERIFY(card);
    QTRY_VERIFY(card->height() > 0);
    const QRect ok(box->okButton()->mapTo(card, QPoint(0, 0)), box->okButton()->size());
    const int room = FocusMark::Margin + 2;
    QVERIFY2(card->rect().contains(ok.adjusted(-room, -room, room, room)),
             qPrintable(QStringLiteral("确定 at %1,%2 %3x%4 in a card of %5x%6")
                                .arg(ok.x()).arg(ok.y()).arg(ok.width()).arg(ok.height())
                                .arg(card->width()).arg(card->height())));
    box->close();
}

// Two boxes over one window: the one shown last has the keys, a Space on its
// "确定" closes it alone, then the first has them again.
void TestOrderMessageBox::newestBoxHoldsTheKeys()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    page.field->setFocus();
    QTRY_VERIFY(page.field->hasFocus());
    QPointer<OrderMessageBox> first = page.tell(QStringLiteral("一"));
    QPointer<OrderMessageBox> second = page.tell(QStringLiteral("二"));
    QTRY_VERIFY(second->okButton()->hasFocus());
    QTest::keyClick(first->okButton(), Qt::Key_Space);
    QVERIFY(first && second);
    QVERIFY(second->okButton()->hasFocus());

    QTest::keyClick(second->okButton(), Qt::Key_Space);
    QTRY_VERIFY(second.isNull());
    QVERIFY(first && first->isVisible());
    QTRY_VERIFY(first->okButton()->hasFocus());
    QTest::keyClick(first->okButton(), Qt::Key_Escape);
    QTRY_VERIFY(first.isNull());
    QTRY_VERIFY(page.field->hasFocus());
}

// A dialog laid in the window over the box (a question a late answer
// brings) takes what is typed into it; the box has the keys again after it.
void TestOrderMessageBox::dialogOverTheBoxKeepsItsKeys()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    QPointer<OrderMessageBox> box = page.tell(QStringLiteral("保存失败"));
    QTRY_VERIFY(box->okButton()->hasFocus());

    auto *dialog = new QDialog(&page.window, Qt::Widget);
    auto *input = new QLineEdit(dialog);
    dialog->setGeometry(200, 200, 300, 100);
    dialog->show();
    input->setFocus();
    QTRY_VERIFY(input->hasFocus());
    QTest::keyClicks(input, QStringLiteral("ab"));
    QCOMPARE(input->text(), QStringLiteral("ab"));
    QTest::keyClick(input, Qt::Key_Escape);
    QTRY_VERIFY(dialog->isHidden());
    QVERIFY(box && box->isVisible());
    delete dialog;

    // a Return sent under the box is held too, not taken as its 确定: the
    // box closes on a Return pressed on it
    QTest::keyClick(page.field, Qt::Key_Return);
    QVERIFY(box && box->isVisible());
    QTest::keyClick(box->okButton(), Qt::Key_Return);
    QTRY_VERIFY(box.isNull());
    QVERIFY(page.field->text().isEmpty());
}

void TestOrderMessageBox::returnThatOpensItLeavesItOpen_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("held");
    QTest::newRow("window, Return") << false << int(Qt::Key_Return) << false;
    QTest::newRow("window, Enter") << false << int(Qt::Key_Enter) << false;
    QTest::newRow("window, Return held") << false << int(Qt::Key_Return) << true;
    QTest::newRow("dialog with a default button, Return") << true << int(Qt::Key_Return) << false;
    QTest::newRow("dialog with a default button, Enter held") << true << int(Qt::Key_Enter) << true;
}

// A field whose Return brings a message (a refusal of what was typed): the
// same Return, on its way up from the field, its release and its
// auto-repeat leave the box open, and a dialog's default button takes none
// of them; a Return pressed on the box closes it.
void TestOrderMessageBox::returnThatOpensItLeavesItOpen()
{
    QFETCH(bool, inDialog);
    QFETCH(int, key);
    QFETCH(bool, held);
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    QDialog dialog(&page.window);
    dialog.resize(500, 300);
    auto *dialogField = new QLineEdit(&dialog);
    dialogField->setGeometry(20, 20, 200, 30);
    auto *defaultButton = new QPushButton(QStringLiteral("保存"), &dialog);
    defaultButton->setGeometry(20, 70, 100, 30);
    defaultButton->setDefault(true);
    QSignalSpy defaultPressed(defaultButton, &QPushButton::clicked);
    QLineEdit *field = page.field;
    if (inDialog) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field = dialogField;
    }
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QPointer<OrderMessageBox> box;
    connect(field, &QLineEdit::returnPressed, field, [&box, field] {
        box = new OrderMessageBox(field->window());
        box->setText(QStringLiteral("请填写报价"));
        box->show();
    });

    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyPress(field, Qt::Key(key), modifiers);
    QVERIFY(box && box->isVisible());
    if (held) {
        // the key held down: the window system repeats it where the keys go now
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), true);
            QApplication::sendEvent(focus, &repeat);
            QKeyEvent release(QEvent::KeyRelease, key, modifiers, QStringLiteral("\r"), true);
            QApplication::sendEvent(focus, &release);
        }
    }
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QVERIFY(box && box->isVisible());
    QCOMPARE(defaultPressed.count(), 0);
    QVERIFY(!inDialog || dialog.isVisible());
    QTRY_VERIFY(box->okButton()->hasFocus());

    QTest::keyClick(box->okButton(), Qt::Key(key), modifiers);
    QTRY_VERIFY(box.isNull());
    QCOMPARE(defaultPressed.count(), 0);
    QVERIFY(!inDialog || dialog.isVisible());
    QTRY_VERIFY(field->hasFocus());
}

VOMIX_TEST_MAIN(TestOrderMessageBox)
#include "tst_ordermessagebox.moc"
