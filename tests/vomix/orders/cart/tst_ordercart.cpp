/*
 * Exercises the in-memory cart through what a user touches: table cells, buttons and keys, with
 * the dialogs answered by helper objects. init() builds a new top window, the cart comes from
 * OrderCart::getInstance() with that window as its parent, and fill() and line() supply its lines.
 * Deleting the window in cleanup() destroys the cart, so the next test can ask for the same key
 * and get an empty one. The lines belong to the test object and are freed after the window.
 * Settings and the fake service last for the whole run, so init() resets the order type, the
 * replies and the recorded requests.
 */
#include "testmain.h"

#include "button.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "focusmark.h"
#include "focusring.h"
#include "fakemakerservice.h"
#include "orderadd.h"
#include "orderaddwood.h"
#include "orderattrwidget.h"
#include "ordercart.h"
#include "ordercartmodel.h"
#include "ordercartview.h"
#include "orderdata.h"
#include "ordersendview.h"
#include "ordersendwidget.h"
#include "screenchecks.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"
#include "woodfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>

#include <memory>
#include <vector>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The in-memory cart: its registry, table, checks, deleting, editing a
// line through the line form and going on to sending.
class TestOrderCart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registryHandsOutOneCartPerKey();
    void destroyedCartIsForgotten();
    void columnWidths_data();
    void columnWidths();
    void rowsShowTheLines();
    void clickTogglesTheCheck();
    void selectAllClearsEveryRow();
    void selectAllTakesTheKeys();
    void deletingCheckedRemovesExactlyThose();
    void deletingWithNothingCheckedWarns();
    void declinedDeletionKeepsTheLine();
    void lineEditedAfterDeletionRewritesItsOwnRow();
    void removeOrdersAfterDeletionHitsTheRightLines();
    void sendingNeedsACheckedLine();
    void sendingShowsTheCheckedLines();
    void woodLineIsEditedInTheWoodEditor();
    void escapeGoesBackAsTheBackButtonDoes();

private:
    OrderData *line(const QString &name);
    void fill(OrderCart &cart, int count);
    static void clickCell(OrderCartView *view, int row, int column);
    static QString cell(OrderCartView *view, int row, int column);

    FakeMakerService m_service;
    // Owns the lines, which the cart is given as plain pointers. Each record is an allocation of
    // its own, so it stays at its address when the vector grows.
    std::vector<std::unique_ptr<OrderData>> m_lines;
    // A QPointer turns null when the window is deleted, as destroyedCartIsForgotten() does itself,
    // so cleanup() cannot delete the same window twice.
    QPointer<QWidget> m_top;
};

void TestOrderCart::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("cart1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/default?")));
}

void TestOrderCart::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // Commands without a reply of their own are answered with an empty list.
    m_service.setDefaultReply(FakeMakerService::json("[]"));
    // woodLineIsEditedInTheWoodEditor() stores "wood" here and the setting outlasts that test.
    // Left in place, a later edit would open the wood editor instead of the line form.
    VSetting().remove(QStringLiteral("order_type"));
    VSetting().setValue(QStringLiteral("overlap"), false);
    // each test has a cart of its own: the old one goes with its parent
    m_top = new QWidget;
    m_top->resize(1000, 1200);
    m_top->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_top));
}

void TestOrderCart::cleanup()
{
    // The window goes first, taking the cart and its views along, and the lines after it. In the
    // other order the widgets could still reach records that are already freed.
    delete m_top;
    m_lines.clear();
}

// The returned record stays owned by m_lines and lives until cleanup(). Tests rely on these
// values, among them the colour 白 and the money_final of 216 that sending adds up.
OrderData *TestOrderCart::line(const QString &name)
{
    m_lines.push_back(std::make_unique<OrderData>());
    OrderData *record = m_lines.back().get();
    record->product_name = name;
    record->photo_id = QStringLiteral("8");
    record->color = QStringLiteral("白");
    record->position = QStringLiteral("卧室");
    record->price = QStringLiteral("120");
    record->user_note = name + QStringLiteral("备注");
    record->height = QStringLiteral("2000");
    record->width = QStringLiteral("900");
    record->money_final = QStringLiteral("216");
    return record;
}

// The names count from 0, so in a newly filled cart 门1 stands in row 1. After a deletion name and
// row no longer agree.
void TestOrderCart::fill(OrderCart &cart, int count)
{
    for (int i = 0; i < count; ++i)
        cart.addOrder(line(QStringLiteral("门%1").arg(i)));
}

// Column 0 holds the check, 6 edits the line and 7 deletes it. Rows are 200 high, so the cell is
// scrolled into view first: visualRect() gives viewport coordinates, and a click outside the
// viewport would miss the cell.
void TestOrderCart::clickCell(OrderCartView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

QString TestOrderCart::cell(OrderCartView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

// The key alone decides which cart comes back. A null parent leaves the cart where it is, while
// another parent moves the same cart over to it.
void TestOrderCart::registryHandsOutOneCartPerKey()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    QVERIFY(cart);
    QCOMPARE(OrderCart::getInstance(QStringLiteral("OrderCart"), nullptr), cart);
    QCOMPARE(cart->parentWidget(), m_top.data());

    QWidget other;
    cart->show();
    QCOMPARE(OrderCart::getInstance(QStringLiteral("OrderCart"), &other), cart);
    QCOMPARE(cart->parentWidget(), &other);
    // Qt hides a widget when its parent changes, so a cart that was visible must be shown again
    // after such a move.
    QVERIFY(!cart->isVisible());
    // Moved back because other is a local widget that deletes its children when the test ends. The
    // count of carts under m_top below also needs it there.
    cart->setParent(m_top);

    // Has to be announced before the call that prints it, and the test fails if the message never
    // comes.
    QTest::ignoreMessage(QtDebugMsg, "OrderCart::getInstance() error appKey can not be empty");
    QCOMPARE(OrderCart::getInstance(QString(), m_top), static_cast<OrderCart *>(nullptr));
    QCOMPARE(m_top->findChildren<OrderCart *>().size(), 1);
}

// The parent takes the cart down with it, and the registry must not hand out the dead pointer
// afterwards. The second cart has to work and start empty, so after one added line it holds
// exactly one.
void TestOrderCart::destroyedCartIsForgotten()
{
    QPointer<OrderCart> first = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    delete m_top;
    QVERIFY(first.isNull());
    m_top = new QWidget;
    m_top->show();
    OrderCart *second = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    QVERIFY(second);
    QCOMPARE(second->parentWidget(), m_top.data());
    second->addOrder(line(QStringLiteral("门")));
    QCOMPARE(second->view()->orders().size(), 1);
}

void TestOrderCart::columnWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("850") << 850;
    QTest::newRow("853") << 853;
}

void TestOrderCart::columnWidths()
{
    QFETCH(int, width);
    OrderCartView view;
    view.resize(width, 400);
    view.resizeColumns();
    QList<int> widths;
    for (int column = 0; column < 8; ++column)
        widths << view.columnWidth(column);
    // The widths add up to 850: 250 + 200 + 4 * 50 + 2 * 100. At 853 the three spare pixels go to
    // no column.
    QCOMPARE(widths, QList<int>({ 250, 200, 50, 50, 50, 50, 100, 100 }));
}

void TestOrderCart::rowsShowTheLines()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    QSignalSpy number(cart, &OrderCart::sUpdateOrderNumber);
    fill(*cart, 2);
    // Each added line sends its own signal, so two lines give two.
    QCOMPARE(number.size(), 2);
    OrderCartView *view = cart->view();
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(cell(view, 1, 1), QStringLiteral("门1"));
    QCOMPARE(cell(view, 1, 2), QStringLiteral("白"));
    QCOMPARE(cell(view, 1, 3), QStringLiteral("卧室"));
    QCOMPARE(cell(view, 1, 4), QStringLiteral("￥120"));
    QCOMPARE(cell(view, 1, 5), QStringLiteral("门1备注"));
    QCOMPARE(cell(view, 1, 6), QStringLiteral("修改"));
    QCOMPARE(cell(view, 1, 7), QStringLiteral("删除"));
    QCOMPARE(view->model()->index(0, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(view->model()->index(0, 6).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    QCOMPARE(view->rowHeight(1), 200);
    // New lines arrive checked. Later tests count on this: their first click on a check clears it.
    QVERIFY(view->isChecked(0) && view->isChecked(1));
    // cart_no starts at 1 in a new cart and so runs one ahead of the row.
    QCOMPARE(view->orders().at(0)->cart_no, 1);
    QCOMPARE(view->orders().at(1)->cart_no, 2);
}

void TestOrderCart::clickTogglesTheCheck()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 2);
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    QSignalSpy money(cart->view(), &OrderCartView::sUpdateMoney);
    clickCell(cart->view(), 1, 0);
    QVERIFY(!cart->view()->isChecked(1));
    QVERIFY(cart->view()->isChecked(0));
    clickCell(cart->view(), 1, 0);
    QVERIFY(cart->view()->isChecked(1));
    // Unchecking and checking again both change the sum, so each click sends one sUpdateMoney.
    QCOMPARE(money.size(), 2);
}

// The box starts unticked although new lines are checked. The first click therefore ticks it
// without a visible change in the rows, the second clears all three, and the third checks them
// again.
void TestOrderCart::selectAllClearsEveryRow()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 3);
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    auto *all = cart->findChild<QCheckBox *>(QStringLiteral("cbSelectAll"));
    // Clicked close to the left edge, where the indicator is, since the middle of a wide box may
    // lie beyond its text.
    QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(5, all->height() / 2));
    QVERIFY(all->isChecked());
    QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(5, all->height() / 2));
    QVERIFY(cart->view()->selectedOrders().isEmpty());
    QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(5, all->height() / 2));
    QCOMPARE(cart->view()->selectedOrders().size(), 3);
}

// 全选 is reached by Tab after the lines, ticks and unticks them all by
// Space, and Tab goes on past it; every stop shows where the keys are.
void TestOrderCart::selectAllTakesTheKeys()
{
    FocusRing::install();
    // Runs on each way out of the test, including the early return of a failed check, so the ring
    // does not stay installed for the tests after it.
    const auto off = qScopeGuard([] { FocusRing::uninstall(); });
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 3);
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    // Qt gives the keyboard focus only within the active window, so without this the Tab steps
    // below would have nothing to move.
    m_top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_top));
    auto *all = cart->findChild<QCheckBox *>(QStringLiteral("cbSelectAll"));
    QVERIFY(all);
    OrderCartView *view = cart->view();
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), all);
    QTest::keyClick(all, Qt::Key_Space);
    QVERIFY(all->isChecked());
    QCOMPARE(view->selectedOrders().size(), 3);
    QTest::keyClick(all, Qt::Key_Space);
    QVERIFY(!all->isChecked());
    QVERIFY(view->selectedOrders().isEmpty());
    QTest::keyClick(all, Qt::Key_Tab);
    QTRY_VERIFY(QApplication::focusWidget() != all);
    // Tab has to leave the box but still land on another widget inside the cart.
    QVERIFY(cart->isAncestorOf(QApplication::focusWidget()));

    const QStringList faults = VomixTest::ScreenChecks::focusMarkMissing(cart, FocusMark::accent());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

void TestOrderCart::deletingCheckedRemovesExactlyThose()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 5);
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    // The lines start checked, so these clicks uncheck rows 0, 2 and 4. That leaves rows 1 and 3
    // to be deleted.
    for (int row : { 0, 2, 4 })
        clickCell(cart->view(), row, 0);
    const QList<OrderData *> before = cart->view()->orders();

    ConfirmAnswerer answerer(true);
    QSignalSpy number(cart, &OrderCart::sUpdateOrderNumber);
    QTest::mouseClick(cart->findChild<Button *>(QStringLiteral("pbDeleteOrder")), Qt::LeftButton);
    QCOMPARE(answerer.questions, QStringList({ QStringLiteral("|是否删除订单？") }));
    // Compared as pointers, so the lines left are the same records in their old order. The cells
    // below show that the table moved up with them: 门2 is now in row 1 and 门4 in row 2.
    QCOMPARE(cart->view()->orders(), QList<OrderData *>({ before.at(0), before.at(2), before.at(4) }));
    QCOMPARE(cell(cart->view(), 0, 1), QStringLiteral("门0"));
    QCOMPARE(cell(cart->view(), 1, 1), QStringLiteral("门2"));
    QCOMPARE(cell(cart->view(), 2, 1), QStringLiteral("门4"));
    // One signal stands for the whole deletion, although two lines went.
    QCOMPARE(number.size(), 1);
}

void TestOrderCart::deletingWithNothingCheckedWarns()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 2);
    // Lines start checked, so they must be cleared before the cart has nothing to delete.
    cart->selectAll(false);
    cart->show();
    // the warning is a frame inside the cart
    WarnAnswerer answerer;
    // The warning is answered while this click is handled, so the answerer has to exist before it.
    QTest::mouseClick(cart->findChild<Button *>(QStringLiteral("pbDeleteOrder")), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList({ QStringLiteral("未选中订单") }));
    QCOMPARE(cart->view()->orders().size(), 2);
}

void TestOrderCart::declinedDeletionKeepsTheLine()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 2);
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    ConfirmAnswerer answerer(false);
    // The cell in column 7 asks before it deletes. The answer is no, so the question is counted
    // and both lines stay.
    clickCell(cart->view(), 1, 7);
    QCOMPARE(answerer.questions.size(), 1);
    QCOMPARE(cart->view()->orders().size(), 2);
}

void TestOrderCart::lineEditedAfterDeletionRewritesItsOwnRow()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 3);
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    {
        // The block ends the answerer's life with the one deletion it is for, so it is gone before
        // the form is opened.
        ConfirmAnswerer answerer(true);
        clickCell(cart->view(), 0, 7);
        QCOMPARE(answerer.questions, QStringList({ QStringLiteral("|是否删除订单？") }));
    }
    // counted by size, this line would get the number of 门2
    cart->addOrder(line(QStringLiteral("门3")));
    // The lines had the numbers 1, 2 and 3. With the first gone two remain, and size plus one
    // would give 3, which 门2 already holds. The set below has three entries only if no number
    // repeats.
    QList<int> numbers;
    for (const OrderData *entry : cart->view()->orders())
        numbers << entry->cart_no;
    QCOMPARE(numbers.size(), 3);
    QCOMPARE(QSet<int>(numbers.begin(), numbers.end()).size(), 3);

    // edit 门2 (row 1) while row 2 is current
    cart->view()->setCurrentIndex(cart->view()->model()->index(2, 1));
    clickCell(cart->view(), 1, 6);
    OrderAdd *form = cart->view()->editForm();
    QVERIFY(form);
    QTRY_VERIFY(form->isVisible());
    // The form works on the record the cart holds and not on a copy, so its save reaches the
    // cart's line directly.
    QCOMPARE(form->orderData(), cart->view()->orders().at(1));
    auto *colour = form->findChild<QLineEdit *>(QStringLiteral("lnColour"));
    colour->setText(QStringLiteral("黑"));
    // In an edit this button rewrites the line. Row 1 must take the new colour in the table and in
    // the record, while its neighbours keep 白.
    QTest::mouseClick(form->findChild<Button *>(QStringLiteral("btnAddOrder")), Qt::LeftButton);
    QCOMPARE(cell(cart->view(), 1, 2), QStringLiteral("黑"));
    QCOMPARE(cell(cart->view(), 1, 1), QStringLiteral("门2"));
    QCOMPARE(cell(cart->view(), 0, 2), QStringLiteral("白"));
    QCOMPARE(cell(cart->view(), 2, 2), QStringLiteral("白"));
    QCOMPARE(cart->view()->orders().at(1)->color, QStringLiteral("黑"));
}

void TestOrderCart::removeOrdersAfterDeletionHitsTheRightLines()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 3);
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    {
        ConfirmAnswerer answerer(true);
        clickCell(cart->view(), 0, 7);
        QTRY_COMPARE(cart->view()->orders().size(), 2);
    }
    OrderData *added = line(QStringLiteral("门3"));
    cart->addOrder(added);
    OrderData *keep = cart->view()->orders().at(1);
    // The rows are now 门1, 门2 and 门3, one up from where the first two of them began. Removing by a
    // position from before the deletion would take the wrong line, so 门2 is checked by pointer and
    // by cell.
    cart->removeOrders({ added });
    QCOMPARE(cart->view()->orders().size(), 2);
    QCOMPARE(cart->view()->orders().at(1), keep);
    QCOMPARE(cell(cart->view(), 1, 1), QStringLiteral("门2"));
}

void TestOrderCart::sendingNeedsACheckedLine()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 2);
    cart->selectAll(false);
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(cart->findChild<Button *>(QStringLiteral("PbPayMoney")), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("请选择订单！")));
    // The send page may not exist yet, or exist and be hidden; either way the cart has not gone on
    // to sending.
    QVERIFY(!cart->sendWidget() || !cart->sendWidget()->isVisible());
}

void TestOrderCart::sendingShowsTheCheckedLines()
{
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 3);
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    // Unchecks the middle line, so only rows 0 and 2 may reach the send page, in cart order.
    clickCell(cart->view(), 1, 0);
    QTest::mouseClick(cart->findChild<Button *>(QStringLiteral("PbPayMoney")), Qt::LeftButton);
    QVERIFY(cart->sendWidget());
    QVERIFY(cart->sendWidget()->isVisible());
    const QList<OrderData *> all = cart->view()->orders();
    QCOMPARE(cart->sendWidget()->view()->orders(), QList<OrderData *>({ all.at(0), all.at(2) }));
    // Two lines of 216 make 432, given as 43200, so the amount is counted in hundredths.
    QCOMPARE(cart->sendWidget()->payAmount(), Q_INT64_C(43200));
}

void TestOrderCart::woodLineIsEditedInTheWoodEditor()
{
    // This setting decides which editor an edit opens, so it has to be in place before the cell is
    // clicked. init() takes it out again for the next test.
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("wood"));
    VSetting().setValue(QStringLiteral("id"), WoodFixture::account());
    VNetwork::getInstance(QStringLiteral("order_wood"))->setServerUrl(m_service.url(QStringLiteral("/order_wood?")));
    WoodFixture::openDatabase(QStringLiteral("ordercartwood"));
    QVERIFY(WoodFixture::fill());
    m_service.onCommand(QStringLiteral("update_order_wood"), FakeMakerService::yes());

    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    fill(*cart, 2);
    OrderData *second = cart->view()->orders().at(1);
    second->id = QStringLiteral("W2");
    second->photo_id = WoodFixture::script();
    // The attributes follow the fixture's format, and the editor fills its inputs from them in
    // that order: 型材颜色 comes fourth, which is why inputs().at(3) reads 黑 below.
    second->woodAttributes = { { QStringLiteral("材质"), QStringLiteral("橡木") },
                               { QStringLiteral("宽"), QStringLiteral("1000") },
                               { QStringLiteral("高"), QStringLiteral("2000") },
                               { QStringLiteral("型材颜色"), QStringLiteral("黑") } };
    cart->show();
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    QSignalSpy money(cart->view(), &OrderCartView::sUpdateMoney);

    clickCell(cart->view(), 1, 6);
    OrderAddWood *editor = cart->view()->woodEditForm();
    QVERIFY(editor);
    // The plain line form must not have been made at all; the wood editor takes its place.
    QVERIFY(!cart->view()->editForm());
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->parentWidget(), cart->view()->parentWidget());
    QVERIFY(editor->isEditMode());
    QCOMPARE(editor->orderData(), second);
    QCOMPARE(editor->inputs().size(), WoodFixture::formatLabels().size());
    QCOMPARE(editor->inputs().at(3)->text(), QStringLiteral("黑"));
    // (a customer lookup of the test before may still come in: look for the money)
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_order_user_money")), 1);
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_order_user_money")).rawTarget,
             QByteArray("/order_wood?&cmd=load_order_user_money&id=W2"));

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The save goes out to the service and is finished when the reply comes, so the signal is
    // waited for. By then the editor is hidden and the line rewritten.
    QTRY_COMPARE(money.count(), 1);
    QVERIFY(!editor->isVisible());
    // line() set the colour to 白. The cell now shows the 黑 entered as 型材颜色, so the save carried
    // the attribute over into the line, and row 0 is untouched.
    QCOMPARE(cell(cart->view(), 1, 2), QStringLiteral("黑"));
    QCOMPARE(cell(cart->view(), 0, 2), QStringLiteral("白"));
    QCOMPARE(second->money_final, QStringLiteral("360.00"));

    // the next edit reuses the editor on the other line, buttons shown
    editor->setButtonsHidden(true);
    clickCell(cart->view(), 0, 6);
    // The editor is made once and then reused, so it must take on the new line's record and not
    // keep the one before.
    QCOMPARE(cart->view()->woodEditForm(), editor);
    QCOMPARE(editor->orderData(), cart->view()->orders().at(0));
    QVERIFY(!editor->saveButton()->isHidden());
    QVERIFY(editor->isVisible());
}

void TestOrderCart::escapeGoesBackAsTheBackButtonDoes()
{
    // laid over the page it was opened from, whose field holds the keys
    auto *below = new QLineEdit(m_top);
    below->show();
    QVERIFY(QTest::qWaitForWindowActive(m_top));
    below->setFocus();
    QTRY_VERIFY(below->hasFocus());
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    QSignalSpy back(cart, &OrderCart::sClickedBackBtn);
    cart->show();
    cart->raise();
    // The cart has to take the focus from the field when it is shown; otherwise Escape would go to
    // the field beneath it.
    QTRY_VERIFY(cart->hasFocus());
    // Sent to the window and not to the cart, so that the focus decides who receives the key, as
    // it does for a real one.
    QTest::keyClick(m_top->windowHandle(), Qt::Key_Escape);
    QCOMPARE(back.count(), 1);
    QVERIFY(!cart->isVisible());
}

VOMIX_TEST_MAIN(TestOrderCart)
#include "tst_ordercart.moc"
