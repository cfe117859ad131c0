/*
 * Runs the OrderAddWood editor against a filled test database and a fake HTTP service.
 * setOrderData() builds the inputs from the wood format and asks the service for the line's stored
 * money rows; a quotation then fills the money table from the product's script. Saving in edit
 * mode posts the line and reports it through sEditOrderOk, while add mode puts a copy into the
 * cart and sends nothing. The editor works on an OrderData the test owns, so those objects must
 * outlive it. Since stored rows arrive later over the network, several tests wait for that answer
 * before they quote.
 */
#include "screenchecks.h"
#include "testmain.h"

#include "button.h"
#include "fakemakerservice.h"
#include "orderaddwood.h"
#include "orderattrwidget.h"
#include "ordercart.h"
#include "ordercartview.h"
#include "orderdata.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"
#include "woodfixture.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>

#include <memory>
#include <vector>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// Lets a QVariant hold the pointer, which QSignalSpy needs to record the signal's argument and
// value<OrderData *>() needs to read it back.
Q_DECLARE_METATYPE(OrderData *)

// The wood order line: its inputs from the wood format, the quotation by
// the product's script, hand-made rows and their discounts, the totals,
// saving an edited line and putting a new one into the cart.
class TestOrderAddWood : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noteCaptionIsWhole();

    void inputsFollowTheFormatWithTheLinesValues();
    void quotationFillsTheRowsFromTheScript_data();
    void quotationFillsTheRowsFromTheScript();
    void quotedPricesKeepEveryDigit_data();
    void quotedPricesKeepEveryDigit();
    void editedCellsAreRepriced_data();
    void editedCellsAreRepriced();
    void nameCellChangesNothing();
    void removingWithoutARowWarns();
    void savePostsSortedAttributesAndMoneys();
    void refusedSaveKeepsTheLineAndTheWindow();
    void secondPressWhileSavingSendsNothing();
    void savingAnUnquotedLineKeepsItsArea();
    void addModePutsTheLineIntoTheCart();
    void moneyRowsOfALineShownBeforeAreDropped();
    void buttonsHiddenStillQuote();
    void quotedScriptIdMatchesNoFormat();
    void aFailedFormulaQuotesNothing_data();
    void aFailedFormulaQuotesNothing();

private:
    // Returns a pointer that m_lines owns; callers must not delete it.
    OrderData *line(const QString &id, const QVariantMap &values = {});
    QStringList row(int index) const;
    void showLine(OrderData *record);
    static QVariantMap savedRecord(const FakeMakerService::Request &request);

    // One service for the whole run; init() resets its replies and its request list.
    FakeMakerService m_service;
    // Owns the order lines of one test. The unique_ptrs keep each OrderData at its address when
    // the vector grows, so pointers handed out earlier stay valid.
    std::vector<std::unique_ptr<OrderData>> m_lines;
    QPointer<QWidget> m_top;
    // Belongs to its holder widget. The QPointer turns null when the editor is deleted, and a test
    // may put another editor in its place.
    QPointer<OrderAddWood> m_editor;
};

// Settings, the server address and the database are set up once, before any editor exists. Only
// the contents of the database are renewed for each test.
void TestOrderAddWood::initTestCase()
{
    qRegisterMetaType<OrderData *>();
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("wood1"));
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("wood"));
    VSetting().setValue(QStringLiteral("id"), WoodFixture::account());
    VNetwork::getInstance(QStringLiteral("order_wood"))->setServerUrl(m_service.url(QStringLiteral("/order_wood?")));
    WoodFixture::openDatabase(QStringLiteral("orderaddwood"));
}

void TestOrderAddWood::init()
{
    // Refilled each time because some tests change prices or formulas in the tables, and filled
    // before the editor is made so that it finds the data.
    QVERIFY(WoodFixture::fill());
    m_service.clearReplies();
    m_service.clearRequests();
    // Lines without a reply of their own get an empty list, so their money table starts without
    // rows.
    m_service.setDefaultReply(FakeMakerService::json("[]"));
    m_top = new QWidget;
    m_top->resize(1100, 700);
    // The editor sits in a holder inside the top window and not directly in it. The cart test
    // relies on the difference when it checks which of the two the cart belongs to.
    auto *holder = new QWidget(m_top);
    holder->resize(1100, 700);
    m_editor = new OrderAddWood(holder);
    // The tests need the editing behavior by default; an editor without this call is in add mode,
    // as the cart test shows.
    m_editor->setEditMode(true);
    m_top->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_top));
}

// The widgets go first because the editor still points at the last line it was given; clearing the
// lines first would leave it with a dangling pointer.
void TestOrderAddWood::cleanup()
{
    delete m_top;
    m_lines.clear();
}

// Gives each line the same starting values. The money of 100 is what a later price is compared
// with, so a save at 730 reports a change of 630, and the area of 1.5 shows whether a save has
// replaced it.
OrderData *TestOrderAddWood::line(const QString &id, const QVariantMap &values)
{
    m_lines.push_back(std::make_unique<OrderData>());
    OrderData *record = m_lines.back().get();
    record->id = id;
    record->group_id = QStringLiteral("G5");
    record->photo_id = WoodFixture::script();
    record->product_name = QStringLiteral("实木门");
    record->money_final = QStringLiteral("100");
    record->area = QStringLiteral("1.5");
    record->user_note = QStringLiteral("加急");
    record->woodAttributes = values;
    return record;
}

// Setting the data also sends load_order_user_money. A test that quotes afterwards should let that
// answer arrive first.
void TestOrderAddWood::showLine(OrderData *record)
{
    m_editor->setOrderData(record);
    m_editor->show();
    m_editor->fitColumns();
}

QStringList TestOrderAddWood::row(int index) const
{
    QStringList texts;
    for (int column = 0; column < 5; ++column) {
        const QTableWidgetItem *item = m_editor->moneyTable()->item(index, column);
        texts << (item ? item->text() : QStringLiteral("<none>"));
    }
    return texts;
}

// Takes the posted line out of the form field "data". The text goes back to UTF-8 because
// fromJson() reads bytes.
QVariantMap TestOrderAddWood::savedRecord(const FakeMakerService::Request &request)
{
    return QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8()).toVariant().toMap();
}

void TestOrderAddWood::inputsFollowTheFormatWithTheLinesValues()
{
    // The third attribute is not in the wood format and must get no input. Format fields for which
    // the line has no value show an empty text.
    OrderData *record = line(QStringLiteral("L1"),
                             { { QStringLiteral("材质"), QStringLiteral("胡桃木") },
                               { QStringLiteral("宽"), QStringLiteral("900") },
                               { QStringLiteral("不在格式里"), QStringLiteral("x") } });
    showLine(record);
    QStringList labels;
    QStringList values;
    for (const OrderAttrWidget *input : m_editor->inputs()) {
        labels << input->label();
        values << input->text();
    }
    QCOMPARE(labels, WoodFixture::formatLabels());
    QCOMPARE(values, QStringList({ QStringLiteral("胡桃木"), QStringLiteral("900"), QString(), QString(), QString() }));
    QVERIFY(m_editor->title().contains(QStringLiteral("修改")));
    QCOMPARE(m_editor->saveButton()->text(), QStringLiteral("保存"));
    QCOMPARE(m_editor->noteEdit()->toPlainText(), QStringLiteral("加急"));
    QVERIFY(m_service.waitForRequests(1));
    // The server address already ends in "?", so the command follows as "&cmd=".
    QCOMPARE(m_service.requests().first().rawTarget, QByteArray("/order_wood?&cmd=load_order_user_money&id=L1"));

    // Return in one input moves on to the next
    m_top->activateWindow();
    // focusWidget() is null while no window of the application is active, so the focus check needs
    // an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_top));
    OrderAttrWidget *width = m_editor->inputs().at(1);
    width->setFocus();
    QTest::keyClick(width->textField(), Qt::Key_Return);
    // The focus lands on a child of the next input and not on the input itself, hence
    // isAncestorOf().
    QTRY_VERIFY(m_editor->inputs().at(2)->isAncestorOf(QApplication::focusWidget()));

    // another line rebuilds them
    showLine(line(QStringLiteral("L2")));
    // Five inputs and not ten: the old ones are replaced. The width of 900 must not carry over to
    // a line without one.
    QCOMPARE(m_editor->inputs().size(), 5);
    QCOMPARE(m_editor->inputs().at(1)->text(), QString());
}

void TestOrderAddWood::quotationFillsTheRowsFromTheScript_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("totals"); // 总计, 优惠, 应付款

    // 1000 by 2000 gives a quantity of 2. The panel costs 120 × 2 = 240 and the hardware 35 × 2 =
    // 70, together 310.
    QTest::newRow("oak, white") << QVariantMap { { "材质", "橡木" }, { "宽", "1000" }, { "高", "2000" } }
                                << QList<QStringList> { { "门板", "120", "2", "10", "240" },
                                                        { "五金", "35", "2", "10", "70" } }
                                << QStringList { "310.00", "0", "310.00" };
    // 1500 by 2000 gives 3, so the panel is 180 × 3 = 540. The hardware count rises to 4, which
    // makes 140, and black adds a row of 50: 730 in all.
    QTest::newRow("walnut, black, two leaves")
            << QVariantMap { { "材质", "胡桃木" }, { "宽", "1500" }, { "高", "2000" }, { "型材颜色", "黑" } }
            << QList<QStringList> { { "门板", "180", "3", "10", "540" },
                                    { "五金", "35", "4", "10", "140" },
                                    { "黑色加价", "50", "1", "10", "50" } }
            << QStringList { "730.00", "0", "730.00" };
    QTest::newRow("below the minimum area")
            << QVariantMap { { "材质", "橡木" }, { "宽", "600" }, { "高", "800" } }
            << QList<QStringList> { { "门板", "120", "1", "10", "120" }, { "五金", "35", "2", "10", "70" } }
            << QStringList { "190.00", "0", "190.00" };
}

void TestOrderAddWood::quotationFillsTheRowsFromTheScript()
{
    QFETCH(QVariantMap, values);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, totals);

    // A stored row is loaded first, so that the test shows the quotation replacing it and not
    // adding to it.
    m_service.onCommand(
            QStringLiteral("load_order_user_money"),
            FakeMakerService::json(R"([{"name":"旧行","price":"1","count":"1","discount":"10","money":"1"}])"));
    showLine(line(QStringLiteral("L1"), values));
    // Waits for the stored row. An answer that came after the click could put the old row over the
    // quoted ones.
    QTRY_COMPARE(m_editor->moneyTable()->rowCount(), 1);
    QCOMPARE(m_editor->payLabel()->text(), QStringLiteral("1.00"));

    QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnUserCalculate")), Qt::LeftButton);
    // Read without waiting: the quotation is finished when the click returns.
    QCOMPARE(m_editor->moneyTable()->rowCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(row(i), rows.at(i));
    // The total, the discount amount and the sum to pay have to follow the new rows too.
    QCOMPARE((QStringList { m_editor->totalLabel()->text(), m_editor->cheapLabel()->text(),
                            m_editor->payLabel()->text() }),
             totals);
}

// The material's price goes into the row as it is: six digits made
// 12,345.67 into 12345.7 and 1,000,000 into "1e+06", worth nothing.
void TestOrderAddWood::quotedPricesKeepEveryDigit_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<QString>("pay");
    // 12345.67 × 2 = 24691.34 for the panel, and the hardware adds 35 × 2 = 70, which gives
    // 24761.34.
    QTest::newRow("12,345.67 x 2") << "橡木" << "1000" << QStringList { "门板", "12345.67", "2", "10", "24691.34" }
                                   << "24761.34";
    // 1000000 × 3 = 3000000 for the panel, and the hardware adds 35 × 4 = 140.
    QTest::newRow("1,000,000 x 3") << "胡桃木" << "1500"
                                   << QStringList { "门板", "1000000", "3", "10", "3000000" } << "3000140.00";
}

void TestOrderAddWood::quotedPricesKeepEveryDigit()
{
    QFETCH(QString, material);
    QFETCH(QString, width);
    QFETCH(QStringList, firstRow);
    QFETCH(QString, pay);
    // The list holds one price for each material, divided by semicolons: oak takes the first and
    // walnut the second. It is changed before the line is shown, because that is when the inputs
    // are built from the format.
    QVERIFY(WoodFixture::exec(QStringLiteral("UPDATE order_format_wood SET price_list = '12345.67;1000000' "
                                             "WHERE label = ?"),
                              { QStringLiteral("材质") }));
    showLine(line(QStringLiteral("L1"),
                  { { QStringLiteral("材质"), material }, { QStringLiteral("宽"), width },
                    { QStringLiteral("高"), QStringLiteral("2000") } }));
    // The empty answer for the stored rows must be in before the click, so that it cannot
    // interfere with the quoted ones.
    QVERIFY(m_service.waitForRequests(1));
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order_wood"))));
    QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnUserCalculate")), Qt::LeftButton);
    // Stops here if the quotation made no row, before row(0) is compared.
    QVERIFY(m_editor->moneyTable()->rowCount() >= 1);
    QCOMPARE(row(0), firstRow);
    QCOMPARE(m_editor->payLabel()->text(), pay);
    QCOMPARE(m_editor->totalLabel()->text(), pay);
}

// The discount is in tenths, so 10 means the full price. Money is price × quantity × discount /
// 10, the total leaves the discount out, and the discount amount is the total less the sum to pay.
void TestOrderAddWood::editedCellsAreRepriced_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QStringList>("totals"); // 总计, 优惠, 应付款

    // 100 × 2 × 8 / 10 = 160, which leaves a discount amount of 40.
    QTest::newRow("discount 8 pays 80 %") << "100"
                                          << "2"
                                          << "8"
                                          << "160" << QStringList { "200.00", "40.0", "160.00" };
    // A blank discount means none given, so the full 200 is due and not 0.
    QTest::newRow("empty discount counts 10") << "100"
                                              << "2"
                                              << " "
                                              << "200" << QStringList { "200.00", "0", "200.00" };
    // 100.4 × 0.99601593625 comes to 100. The difference of 0.40 is below 1 and shows as "0",
    // though the total still reads 100.40.
    QTest::newRow("discount amount below 1 shows 0") << "100.4"
                                                     << "1"
                                                     << "9.9601593625"
                                                     << "100" << QStringList { "100.40", "0", "100.00" };
    // Above 10 the sum to pay of 120 exceeds the total of 100. The difference of -20 shows as "0"
    // and not as a negative discount.
    QTest::newRow("discount above 10 lowers the total") << "100"
                                                        << "1"
                                                        << "12"
                                                        << "120" << QStringList { "100.00", "0", "120.00" };
    // 19.99 × 1.5 = 29.985 is expected as 29.99 in the row as well as in the totals.
    QTest::newRow("fractional quantity") << "19.99"
                                         << "1.5"
                                         << "10"
                                         << "29.99" << QStringList { "29.99", "0", "29.99" };
    // seven digits keep their cents
    QTest::newRow("large amount") << "1234567.89"
                                  << "1"
                                  << ""
                                  << "1234567.89" << QStringList { "1234567.89", "0", "1234567.89" };
    // A price that is no number counts as 0, so the whole row is worth 0.
    QTest::newRow("no number") << "abc"
                               << "2"
                               << "10"
                               << "0" << QStringList { "0.00", "0", "0.00" };
}

void TestOrderAddWood::editedCellsAreRepriced()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, discount);
    QFETCH(QString, money);
    QFETCH(QStringList, totals);

    showLine(line(QStringLiteral("L1")));
    // Adds a row by hand; the cells set below take the place of typing.
    QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QCOMPARE(m_editor->moneyTable()->rowCount(), 1);
    QTableWidget *table = m_editor->moneyTable();
    table->item(0, 0)->setText(QStringLiteral("人工"));
    // Each of these changes reprices the row by itself. No button is pressed before the money is
    // read.
    table->item(0, 1)->setText(price);
    table->item(0, 2)->setText(quantity);
    table->item(0, 3)->setText(discount);
    QCOMPARE(table->item(0, 4)->text(), money);
    QCOMPARE((QStringList { m_editor->totalLabel()->text(), m_editor->cheapLabel()->text(),
                            m_editor->payLabel()->text() }),
             totals);
    // a money typed by hand is priced again
    table->item(0, 4)->setText(QStringLiteral("1"));
    // The money cell follows from the other three, so the typed 1 has to give way to the computed
    // amount.
    QCOMPARE(table->item(0, 4)->text(), money);
}

void TestOrderAddWood::nameCellChangesNothing()
{
    // The stored money of 7 deliberately does not fit 100 × 2 = 200. If loading the row or
    // changing its name priced it again, the cell would turn to 200 and give it away.
    m_service.onCommand(
            QStringLiteral("load_order_user_money"),
            FakeMakerService::json(R"([{"name":"门板","price":"100","count":"2","discount":"10","money":"7"}])"));
    showLine(line(QStringLiteral("L1")));
    QTRY_COMPARE(m_editor->moneyTable()->rowCount(), 1);
    // loaded rows are shown as they came
    QCOMPARE(row(0), QStringList({ "门板", "100", "2", "10", "7" }));
    m_editor->moneyTable()->item(0, 0)->setText(QStringLiteral("木门"));
    QCOMPARE(row(0), QStringList({ "木门", "100", "2", "10", "7" }));
}

void TestOrderAddWood::removingWithoutARowWarns()
{
    showLine(line(QStringLiteral("L1")));
    QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    // Adding a row may leave one of its cells current, so the current cell is cleared to reach the
    // case with nothing chosen.
    m_editor->moneyTable()->setCurrentCell(-1, -1);
    {
        // Made before the click, because the warning is answered inside it and its text is read
        // straight afterwards.
        WarnAnswerer answerer;
        QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnDel")), Qt::LeftButton);
        QCOMPARE(answerer.messages, QStringList({ QStringLiteral("请选择行！") }));
    }
    QCOMPARE(m_editor->moneyTable()->rowCount(), 1);
    // Any cell of the row will do; here the price cell is current and the whole row goes.
    m_editor->moneyTable()->setCurrentCell(0, 1);
    QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnDel")), Qt::LeftButton);
    QCOMPARE(m_editor->moneyTable()->rowCount(), 0);
}

// Follows one save from the button to the posted request and on to the changed record. No
// quotation button is pressed: the money table is empty, so saving has to quote by itself first.
void TestOrderAddWood::savePostsSortedAttributesAndMoneys()
{
    m_service.onCommand(QStringLiteral("update_order_wood"), FakeMakerService::yes());
    OrderData *record = line(QStringLiteral("L1"),
                             { { QStringLiteral("材质"), QStringLiteral("胡桃木") },
                               { QStringLiteral("宽"), QStringLiteral("1500") },
                               { QStringLiteral("高"), QStringLiteral("2000") },
                               { QStringLiteral("型材颜色"), QStringLiteral("黑") },
                               { QStringLiteral("安装位置"), QStringLiteral("卧室&客厅") } });
    showLine(record);
    QVERIFY(m_service.waitForRequests(1));
    QSignalSpy saved(m_editor.data(), &OrderAddWood::sEditOrderOk);
    m_editor->noteEdit()->setPlainText(QStringLiteral("先送货"));
    // an empty table is quoted first
    QTest::mouseClick(m_editor->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 1);

    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("update_order_wood"));
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/order_wood"));
    QCOMPARE(request.queryValue(QStringLiteral("id")), QStringLiteral("L1"));
    QCOMPARE(request.queryValue(QStringLiteral("group_id")), QStringLiteral("G5"));
    const QVariantMap sent = savedRecord(request);
    QVariantList attrs;
    // The attributes are expected in the order of their labels' character codes, not in the order
    // of the format or of the record.
    for (const char *label : { "型材颜色", "安装位置", "宽", "材质", "高" })
        attrs << QVariantMap { { "label", QString::fromUtf8(label) },
                               { "value", record->woodAttributes.value(QString::fromUtf8(label)) } };
    QCOMPARE(sent.value(QStringLiteral("attrs")).toList(), attrs);
    // The rows are sorted by name in the same way, so "priority" carries each row's place in the
    // table: the panel comes second here but keeps 0.
    const QVariantList moneys { QVariantMap { { "name", "五金" },
                                              { "price", "35" },
                                              { "count", "4" },
                                              { "discount", "10" },
                                              { "money", "140" },
                                              { "priority", "1" } },
                                QVariantMap { { "name", "门板" },
                                              { "price", "180" },
                                              { "count", "3" },
                                              { "discount", "10" },
                                              { "money", "540" },
                                              { "priority", "0" } },
                                QVariantMap { { "name", "黑色加价" },
                                              { "price", "50" },
                                              { "count", "1" },
                                              { "discount", "10" },
                                              { "money", "50" },
                                              { "priority", "2" } } };
    QCOMPARE(sent.value(QStringLiteral("moneys")).toList(), moneys);
    // 540 + 140 + 50, as in the walnut row of the quotation test.
    QCOMPARE(sent.value(QStringLiteral("money_final")).toString(), QStringLiteral("730.00"));
    QCOMPARE(sent.value(QStringLiteral("user_note")).toString(), QStringLiteral("先送货"));
    QCOMPARE(sent.value(QStringLiteral("color")).toString(), QStringLiteral("黑"));
    // The ampersand has to be encoded in the form body; left as it is, it would end the field in
    // the middle of the value.
    QCOMPARE(sent.value(QStringLiteral("position")).toString(), QStringLiteral("卧室&客厅"));
    // 1500 by 2000 gives 3, which replaces the 1.5 the line started with.
    QCOMPARE(sent.value(QStringLiteral("area")).toString(), QStringLiteral("3"));
    QCOMPARE(sent.value(QStringLiteral("photo_id")).toString(), WoodFixture::script());

    QCOMPARE(saved.first().at(0).value<OrderData *>(), record);
    // The signal carries the change in price and not the price: 730 - 100 = 630.
    QCOMPARE(saved.first().at(1).toDouble(), 630.0);
    QVERIFY(!m_editor->isVisible());
    // After an accepted save the record itself is updated. The note goes into both the attributes
    // and user_note, while the list of attributes sent does not contain it.
    QCOMPARE(record->woodAttributes.value(QStringLiteral("备注")).toString(), QStringLiteral("先送货"));
    QCOMPARE(record->user_note, QStringLiteral("先送货"));
    QCOMPARE(record->list2, attrs);
    QCOMPARE(record->moneys.size(), 3);
    // The record keeps the discount with one decimal, although the label shows a plain "0" for
    // none.
    QCOMPARE(record->discount, QStringLiteral("0.0"));
}

// The answer "no" leaves the window open and sends no signal. The record does take over the quoted
// figures: its money and area are expected as 310.00 and 2, no longer the 100 and 1.5 it started
// with.
void TestOrderAddWood::refusedSaveKeepsTheLineAndTheWindow()
{
    m_service.onCommand(QStringLiteral("update_order_wood"), FakeMakerService::text("no"));
    OrderData *record = line(QStringLiteral("L1"),
                             { { QStringLiteral("材质"), QStringLiteral("橡木") },
                               { QStringLiteral("宽"), QStringLiteral("1000") },
                               { QStringLiteral("高"), QStringLiteral("2000") } });
    showLine(record);
    QSignalSpy saved(m_editor.data(), &OrderAddWood::sEditOrderOk);
    QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnUserCalculate")), Qt::LeftButton);
    WarnAnswerer answerer;
    QTest::mouseClick(m_editor->saveButton(), Qt::LeftButton);
    // The refusal arrives over the network after the click has returned, so this has to wait. The
    // server's text becomes part of the message.
    QTRY_COMPARE(answerer.messages, QStringList({ QStringLiteral("保存出错:no") }));
    // The button has to come back, or the user could not try again.
    QTRY_VERIFY(m_editor->saveButton()->isEnabled());
    QCOMPARE(saved.count(), 0);
    QVERIFY(m_editor->isVisible());
    QCOMPARE(record->money_final, QStringLiteral("310.00"));
    QCOMPARE(record->area, QStringLiteral("2"));
}

void TestOrderAddWood::secondPressWhileSavingSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // Holding the answer keeps the first save unfinished while the second is tried.
    held.held = true;
    m_service.onCommand(QStringLiteral("update_order_wood"), held);
    // every size given: without the height the area's formula fails, and a
    // line its formulas cannot price is not saved
    showLine(line(QStringLiteral("L1"), { { QStringLiteral("材质"), QStringLiteral("橡木") },
                                          { QStringLiteral("宽"), QStringLiteral("1000") },
                                          { QStringLiteral("高"), QStringLiteral("2000") } }));
    QSignalSpy saved(m_editor.data(), &OrderAddWood::sEditOrderOk);
    QTest::mouseClick(m_editor->saveButton(), Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    // The disabled button is the first barrier. The next click therefore does nothing, and
    // addOrder() is called directly to check that the editor refuses a second save by itself as
    // well.
    QVERIFY(!m_editor->saveButton()->isEnabled());
    QTest::mouseClick(m_editor->saveButton(), Qt::LeftButton);
    m_editor->addOrder();
    // Exactly one request was waiting, so neither of the later tries got through.
    QCOMPARE(m_service.releaseAll(), 1);
    QTRY_COMPARE(saved.count(), 1);
    // Gives a stray second request time to arrive before the requests are counted.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order_wood"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("update_order_wood")), 1);
}

// An area computed for one line must not be sent with the next. The first line is quoted at 1000
// by 2000, an area of 2, while the second has stored rows and its own area of 1.5. Saving with
// rows in the table does not quote, so 1.5 must remain.
void TestOrderAddWood::savingAnUnquotedLineKeepsItsArea()
{
    m_service.onCommand(QStringLiteral("update_order_wood"), FakeMakerService::yes());
    showLine(line(QStringLiteral("L1"),
                  { { QStringLiteral("材质"), QStringLiteral("橡木") },
                    { QStringLiteral("宽"), QStringLiteral("1000") },
                    { QStringLiteral("高"), QStringLiteral("2000") } }));
    QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnUserCalculate")), Qt::LeftButton);
    QCOMPARE(m_editor->moneyTable()->rowCount(), 2);

    // the next line keeps the rows it was saved with and is not quoted
    m_service.onCommand(
            QStringLiteral("load_order_user_money"),
            FakeMakerService::json(R"([{"name":"门板","price":"100","count":"1","discount":"10","money":"100"}])"));
    OrderData *next = line(QStringLiteral("L2"));
    showLine(next);
    // The two quoted rows have to give way to the single stored one before the save, or the wrong
    // rows would be posted.
    QTRY_COMPARE(m_editor->moneyTable()->rowCount(), 1);
    QSignalSpy saved(m_editor.data(), &OrderAddWood::sEditOrderOk);
    QTest::mouseClick(m_editor->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(savedRecord(m_service.lastRequest(QStringLiteral("update_order_wood"))).value("area").toString(),
             QStringLiteral("1.5"));
    QCOMPARE(next->area, QStringLiteral("1.5"));
    // The stored row pays 100, the same as the line's earlier money, so the reported change is 0.
    QCOMPARE(saved.first().at(1).toDouble(), 0.0);
}

// In add mode the quoted line ends up in the cart as an object of its own, and the editor closes
// without a request to the server.
void TestOrderAddWood::addModePutsTheLineIntoTheCart()
{
    auto *holder = new QWidget(m_top);
    holder->resize(1100, 700);
    holder->show();
    // setEditMode() is not called, so this editor keeps its default mode, as the title and the
    // button text confirm.
    auto *editor = new OrderAddWood(holder);
    QVERIFY(editor->title().contains(QStringLiteral("下单")));
    QCOMPARE(editor->saveButton()->text(), QStringLiteral("加入购物车"));
    OrderData *record = line(QStringLiteral("L1"),
                             { { QStringLiteral("材质"), QStringLiteral("橡木") },
                               { QStringLiteral("宽"), QStringLiteral("1000") },
                               { QStringLiteral("高"), QStringLiteral("2000") },
                               { QStringLiteral("型材颜色"), QStringLiteral("黑") } });
    record->picture = QPixmap(40, 40);
    editor->setOrderData(record);
    editor->show();
    QSignalSpy added(editor, &OrderAddWood::sAddOrder);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The line is in the cart when the click returns; there is no answer to wait for.
    QCOMPARE(added.count(), 1);
    QVERIFY(!editor->isVisible());
    // The button must be usable again for the next line although the editor is now hidden.
    QVERIFY(editor->saveButton()->isEnabled());

    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"));
    QCOMPARE(editor->cart(), cart);
    // The cart belongs to the top window and not to the editor's holder.
    QCOMPARE(cart->parentWidget(), m_top.data());
    QCOMPARE(cart->view()->orders().size(), 1);
    OrderData *added0 = cart->view()->orders().first();
    // The cart gets a copy, so the record the test owns can be freed without touching the cart.
    QVERIFY(added0 != record);
    QCOMPARE(added0->photo_id, WoodFixture::script());
    QCOMPARE(added0->product_name, QStringLiteral("实木门"));
    // 120 × 2 + 35 × 2 + 50 for black = 360.
    QCOMPARE(added0->money_final, QStringLiteral("360.00"));
    QCOMPARE(added0->color, QStringLiteral("黑"));
    // The moneys are kept by row name as price, count, discount, money and place in the table; the
    // final 2 marks the third row.
    QCOMPARE(added0->moneys.value(QStringLiteral("黑色加价")).toStringList(),
             QStringList({ "50", "1", "10", "50", "2" }));
    QVERIFY(!added0->picture.isNull());
    // nothing was sent for it
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order_wood"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("update_order_wood")), 0);
    // Taken out of the view before it is deleted, so the cart is left without a pointer to a freed
    // line.
    cart->view()->removeOrders({ added0 });
    delete added0;
}

// Line A's answer is held while line B is shown and filled. When A's rows finally arrive, the
// editor already shows B and must ignore them.
void TestOrderAddWood::moneyRowsOfALineShownBeforeAreDropped()
{
    FakeMakerService::Reply stale
            = FakeMakerService::json(R"([{"name":"旧行","price":"1","count":"1","discount":"10","money":"1"}])");
    stale.held = true;
    // Both lines send the same command, so the reply is chosen by the id in the query: A gets the
    // held one and any other id an immediate one.
    m_service.onRequest([stale](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("load_order_user_money"))
            return false;
        if (request.queryValue(QStringLiteral("id")) == QLatin1String("A")) {
            reply = stale;
            return true;
        }
        reply = FakeMakerService::json(R"([{"name":"新行","price":"2","count":"1","discount":"10","money":"2"}])");
        return true;
    });
    showLine(line(QStringLiteral("A")));
    QVERIFY(m_service.waitForHeld(1));
    OrderData *second = line(QStringLiteral("B"));
    showLine(second);
    QTRY_COMPARE(m_editor->moneyTable()->rowCount(), 1);
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("id=A"),
                                            VNetwork::getInstance(QStringLiteral("order_wood"))));
    // A's answer has been handled by now. One row alone would not prove much, since A also has
    // one, so the name and the sum of 2.00 are checked too.
    QCOMPARE(m_editor->moneyTable()->rowCount(), 1);
    QCOMPARE(row(0).first(), QStringLiteral("新行"));
    QCOMPARE(m_editor->payLabel()->text(), QStringLiteral("2.00"));
}

void TestOrderAddWood::buttonsHiddenStillQuote()
{
    showLine(line(QStringLiteral("L1"),
                  { { QStringLiteral("材质"), QStringLiteral("橡木") },
                    { QStringLiteral("宽"), QStringLiteral("1000") },
                    { QStringLiteral("高"), QStringLiteral("2000") } }));
    m_editor->setButtonsHidden(true);
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false
    // because of a hidden parent.
    for (const char *name : { "btnAddOrder", "btnAdd", "btnDel" })
        QVERIFY2(m_editor->findChild<Button *>(QLatin1String(name))->isHidden(), name);
    // The calculate button is not among the hidden ones and must still fill the table.
    QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnUserCalculate")), Qt::LeftButton);
    QCOMPARE(m_editor->moneyTable()->rowCount(), 2);
    m_editor->setButtonsHidden(false);
    QVERIFY(!m_editor->saveButton()->isHidden());

    // the name column gives up four pixels to the others
    m_editor->moneyTable()->resize(503, 200);
    m_editor->fitColumns();
    // 503 / 5 is 100 in whole pixels; the name column gets 100 - 4 = 96 and the last column the
    // full 100.
    QCOMPARE(m_editor->moneyTable()->columnWidth(0), 96);
    QCOMPARE(m_editor->moneyTable()->columnWidth(4), 100);
}

void TestOrderAddWood::quotedScriptIdMatchesNoFormat()
{
    OrderData *record = line(QStringLiteral("L1"));
    // The quotes belong to the id. Taken as a plain value, the text equals no script's id and
    // finds no format; read as part of the SQL condition, its OR would hold for every row.
    record->photo_id = QStringLiteral("7' OR '1'='1");
    showLine(record);
    QVERIFY(m_editor->inputs().isEmpty());
    // Without a format there is nothing to quote, and the click has to leave the table empty.
    QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnUserCalculate")), Qt::LeftButton);
    QCOMPARE(m_editor->moneyTable()->rowCount(), 0);
}

void TestOrderAddWood::aFailedFormulaQuotesNothing_data()
{
    QTest::addColumn<QString>("formula"); // the price formula of "五金"
    QTest::addColumn<QString>("error");
    // The unclosed bracket fails when the formula is read, so the message must name a SyntaxError.
    QTest::newRow("a wrong formula") << "35*(" << "SyntaxError";
    // This formula is valid but never ends, so only the time limit can stop it.
    QTest::newRow("a stopped formula") << "(function(){while(true){}})()" << "stopped after";
}

// A price line whose formula fails is never quoted at 0: the user is told
// which line and why, no row is filled, and the line is neither saved nor
// put into the cart.
void TestOrderAddWood::aFailedFormulaQuotesNothing()
{
    QFETCH(QString, formula);
    QFETCH(QString, error);
    // Only the hardware's formula is broken. The panel could still be priced, which is why a table
    // without any row shows that the quotation is all or nothing.
    QVERIFY(WoodFixture::exec(QStringLiteral("UPDATE script_money_wood SET price = ? WHERE name = ?"),
                              { formula, QStringLiteral("五金") }));
    // The limit is taken over when an editor is made: the setting is removed again before anything
    // is quoted. The editor from init() was made without it and has to be replaced. 200 ms keeps
    // the endless formula short.
    VSetting().setValue(QStringLiteral("script_time_limit_ms"), 200);
    m_service.onCommand(QStringLiteral("update_order_wood"), FakeMakerService::yes());
    const QVariantMap values { { QStringLiteral("材质"), QStringLiteral("橡木") },
                               { QStringLiteral("宽"), QStringLiteral("1000") },
                               { QStringLiteral("高"), QStringLiteral("2000") } };

    // edit mode: quoting and saving
    delete m_editor;
    auto *holder = new QWidget(m_top);
    holder->resize(1100, 700);
    holder->show();
    m_editor = new OrderAddWood(holder);
    m_editor->setEditMode(true);
    VSetting().remove(QStringLiteral("script_time_limit_ms"));
    OrderData *record = line(QStringLiteral("L1"), values);
    showLine(record);
    // Lets the empty list of stored rows arrive first, so the empty table checked below is due to
    // the failed quotation alone.
    QVERIFY(m_service.waitForRequests(1));
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order_wood"))));
    {
        WarnAnswerer answerer;
        QTest::mouseClick(m_editor->findChild<Button *>(QStringLiteral("btnUserCalculate")), Qt::LeftButton);
        QTRY_COMPARE(answerer.messages.size(), 1);
        // The message has to name the price line as well as the reason, since a product can have
        // several formulas.
        QVERIFY2(answerer.messages.first().contains(QStringLiteral("“五金”的公式无法计算")), qPrintable(answerer.messages.first()));
        QVERIFY2(answerer.messages.first().contains(error), qPrintable(answerer.messages.first()));
    }
    QCOMPARE(m_editor->moneyTable()->rowCount(), 0);
    QSignalSpy saved(m_editor.data(), &OrderAddWood::sEditOrderOk);
    {
        // The table is still empty, so saving quotes again, fails again and warns once more
        // instead of sending the line.
        WarnAnswerer answerer;
        QTest::mouseClick(m_editor->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(answerer.messages.size(), 1);
    }
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order_wood"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("update_order_wood")), 0);
    QCOMPARE(saved.count(), 0);
    // The record keeps its earlier money; a failed quotation writes nothing into it.
    QCOMPARE(record->money_final, QStringLiteral("100"));

    // add mode: nothing goes into the cart
    VSetting().setValue(QStringLiteral("script_time_limit_ms"), 200);
    // A second editor in the same holder, without setEditMode(), made while the short limit is
    // set.
    auto *adder = new OrderAddWood(holder);
    VSetting().remove(QStringLiteral("script_time_limit_ms"));
    adder->setOrderData(line(QStringLiteral("L2"), values));
    adder->show();
    QSignalSpy added(adder, &OrderAddWood::sAddOrder);
    {
        WarnAnswerer answerer;
        QTest::mouseClick(adder->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(answerer.messages.size(), 1);
    }
    QCOMPARE(added.count(), 0);
    QVERIFY(adder->isVisible());
    // The adder may not have a cart yet, because nothing was put into one; if it has, the cart
    // must be empty.
    QVERIFY(!adder->cart() || adder->cart()->view()->orders().isEmpty());
}

// The bold 备注 caption above the note has the height of its line: no
// stroke of it is cut at its bottom edge.
void TestOrderAddWood::noteCaptionIsWhole()
{
    // The caption is found by its text, so a changed wording fails at the QVERIFY below and not in
    // the measurement.
    QLabel *caption = nullptr;
    for (QLabel *label : m_editor->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("备注"))
            caption = label;
    QVERIFY(caption);
    // The check returns a list of what is cut off; an empty list means the caption is whole.
    QCOMPARE(VomixTest::ScreenChecks::cutAtTheBottom(caption), QStringList());
}

VOMIX_TEST_MAIN(TestOrderAddWood)
#include "tst_orderaddwood.moc"
