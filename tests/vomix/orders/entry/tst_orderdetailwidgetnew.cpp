/*
 * Drives the order line panel OrderDetailWidgetNew with a local database for the order formats and
 * a fake HTTP service for pictures and size saves. The setup stores two formats once, and they
 * stay for the whole run, while the replies and requests of the service are reset before each
 * test. A test fills an OrderData, picks a format through photo_id, hands the line to setOrder()
 * and reads the attribute grid back cell by cell through gridText(). The edit tests then change
 * the line, through the real size form or by calling editOrderOk(), and check that the grid, the
 * labels and the money signal agree.
 */
#include "testmain.h"

#include "button.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "orderadd.h"
#include "orderdata.h"
#include "orderdetailwidgetnew.h"
#include "orderedit.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The order line panel: the attribute grid from the local order formats,
// the picture canvas, the edit buttons by size state and the size edit
// through the order line form against the fake maker service.
class TestOrderDetailWidgetNew : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once before the first test and init() before every test function
    // and every data row.
    void initTestCase();
    void init();

    void gridRunsTenRowsToAPair_data();
    void gridRunsTenRowsToAPair();
    void emptySizeAttributesShowTheLine();
    void editButtonsOnlyBeforeMeasuring_data();
    void editButtonsOnlyBeforeMeasuring();
    void pictureOnTheCanvas_data();
    void pictureOnTheCanvas();
    void sizeEditReportsTheMoneyAndRefreshes();
    void attributeEditShowsTheStoredValues();

private:
    // These helpers are not slots, so Qt Test does not run them as tests.
    static QString gridText(QGridLayout *grid, int row, int column);
    static void addFormat(int scriptId, int count);
    static void fillLine(OrderData &line);

    FakeMakerService m_service;
};

// The schema has to be in place before addFormat() inserts into order_format. The pictures are
// served below /api/, which is why the second network object gets a base address in that
// directory.
void TestOrderDetailWidgetNew::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("detail1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
    VDataBase::getInstance()->setName(QStringLiteral("detailnew"));
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // The format id equals its number of attributes, so a photo_id of "10" or "9" tells how many
    // attribute rows to expect.
    addFormat(10, 10);
    addFormat(9, 9);
}

void TestOrderDetailWidgetNew::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // clearReplies() drops this answer too, so it is set again each time; the size form asks for
    // the colours when it opens.
    m_service.onCommand(QStringLiteral("load_all_colors"), FakeMakerService::json("[]"));
}

// The index goes in as the priority, so the labels keep this order. The count may be 10 at most,
// since labels.at() does not allow an index past the end. A failing QVERIFY leaves only this
// helper; the caller runs on, though the test is marked as failed.
void TestOrderDetailWidgetNew::addFormat(int scriptId, int count)
{
    // the four with fall-backs first, then plain ones
    const QStringList labels { "总宽", "总高", "扇数", "型材颜色", "开向", "把手", "玻璃", "锁具", "合页", "门槛" };
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.prepare(QStringLiteral("insert into order_format (script_id, label, priority) values (?, ?, ?)")));
    for (int i = 0; i < count; ++i) {
        // The values are bound by position. exec() starts the count again, so one prepared
        // statement serves all rows.
        query.addBindValue(scriptId);
        query.addBindValue(labels.at(i));
        query.addBindValue(i);
        QVERIFY(query.exec());
    }
}

QString TestOrderDetailWidgetNew::gridText(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

// Leaves photo_id, file_url and list1 alone; a test sets those it needs. Width, height and count
// differ from one another, so a cell shows which field it was filled from.
void TestOrderDetailWidgetNew::fillLine(OrderData &line)
{
    line.id = QStringLiteral("31");
    line.group_id = QStringLiteral("7");
    line.product_name = QStringLiteral("平开门");
    line.color = QStringLiteral("白");
    line.position = QStringLiteral("客厅");
    line.price = QStringLiteral("100");
    line.height = QStringLiteral("2000");
    line.width = QStringLiteral("1000");
    line.count = QStringLiteral("2");
    line.overlap_width = QStringLiteral("0");
    line.overlap_count = QStringLiteral("0");
    line.area = QStringLiteral("2.00");
    line.money_final = QStringLiteral("100");
    line.user_note = QStringLiteral("原来");
    line.note = QStringLiteral("厂家备注");
}

// The points hold (row, column), so x() is the row. The product name is entry 0, the attributes
// follow and the note comes last; entry n stands in row n % 10 and caption column 2 * (n / 10).
// With ten attributes the last is entry 10 at (0, 2) and the note entry 11 at (1, 2). With nine
// the last is entry 9 at (9, 0), and the note opens the second pair.
void TestOrderDetailWidgetNew::gridRunsTenRowsToAPair_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QPoint>("last");
    QTest::addColumn<QPoint>("note");
    QTest::newRow("ten attributes") << "10" << QPoint(0, 2) << QPoint(1, 2);
    QTest::newRow("nine attributes") << "9" << QPoint(9, 0) << QPoint(0, 2);
    QTest::newRow("none") << "77" << QPoint(-1, -1) << QPoint(1, 0);
    // a glued statement would match every format
    QTest::newRow("id widening glued SQL") << "9' or '1'='1" << QPoint(-1, -1) << QPoint(1, 0);
}

void TestOrderDetailWidgetNew::gridRunsTenRowsToAPair()
{
    QFETCH(QString, script);
    QFETCH(QPoint, last); // (row, column) of the last caption
    QFETCH(QPoint, note);
    // setOrder() takes a pointer, so the line is declared before the panel and outlives it.
    OrderData line;
    fillLine(line);
    line.photo_id = script;
    OrderDetailWidgetNew panel;
    panel.setOrder(&line, QStringLiteral("未量尺寸"));
    QGridLayout *grid = panel.attributeGrid();
    QCOMPARE(gridText(grid, 0, 0), QStringLiteral("产品名称："));
    QCOMPARE(gridText(grid, 0, 1), QStringLiteral("平开门"));
    // A negative row marks the cases without a matching format, where only the product name and
    // the note are left.
    if (last.x() >= 0) {
        QCOMPARE(gridText(grid, 1, 0), QStringLiteral("总宽："));
        // The ninth label is in both formats and falls on the last row of the first pair.
        QCOMPARE(gridText(grid, 9, 0), QStringLiteral("合页："));
        QVERIFY(gridText(grid, last.x(), last.y()) != QStringLiteral("<none>"));
    }
    QCOMPARE(gridText(grid, note.x(), note.y()), QStringLiteral("备注："));
    QCOMPARE(gridText(grid, note.x(), note.y() + 1), QStringLiteral("厂家备注"));
    if (script == QLatin1String("10"))
        QCOMPARE(gridText(grid, 0, 2), QStringLiteral("门槛："));
}

void TestOrderDetailWidgetNew::emptySizeAttributesShowTheLine()
{
    OrderData line;
    fillLine(line);
    line.photo_id = QStringLiteral("10");
    // The stored 2100 differs from the line's height of 2000, so the check below shows that a
    // stored value goes before the line's own field. Width, leaf count and colour have no stored
    // value and fall back to the line.
    line.list1 = { QVariantMap { { "label", "总高" }, { "value", "2100" } },
                   QVariantMap { { "label", "开向" }, { "value", "左开" } } };
    OrderDetailWidgetNew panel;
    panel.setOrder(&line, QStringLiteral("未量尺寸"));
    QGridLayout *grid = panel.attributeGrid();
    QCOMPARE(gridText(grid, 1, 1), QStringLiteral("1000"));  // 总宽 from the line
    QCOMPARE(gridText(grid, 2, 1), QStringLiteral("2100"));  // 总高 as stored
    QCOMPARE(gridText(grid, 3, 1), QStringLiteral("2"));     // 扇数 from the line
    QCOMPARE(gridText(grid, 4, 1), QStringLiteral("白"));    // 型材颜色 from the line
    QCOMPARE(gridText(grid, 5, 1), QStringLiteral("左开"));
    // An attribute with neither a stored value nor a fall-back still gets its value label, with an
    // empty text.
    QCOMPARE(gridText(grid, 6, 1), QString());
    // setOrder() also writes the entries of list1 into the attributes of the caller's line.
    QCOMPARE(line.attributes.value(QStringLiteral("总高")).toString(), QStringLiteral("2100"));
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblWidth"))->text(), QStringLiteral("1000"));
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblMoney"))->text(), QStringLiteral("100"));
}

void TestOrderDetailWidgetNew::editButtonsOnlyBeforeMeasuring_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("shown");
    QTest::newRow("未量尺寸") << "未量尺寸" << true;
    QTest::newRow("已定货") << "已定货" << false;
    QTest::newRow("empty") << "" << false;
}

void TestOrderDetailWidgetNew::editButtonsOnlyBeforeMeasuring()
{
    QFETCH(QString, state);
    QFETCH(bool, shown);
    OrderData line;
    fillLine(line);
    OrderDetailWidgetNew panel;
    // isVisible() is true only if every ancestor is shown as well. Without this call the rows that
    // expect hidden buttons would pass whatever the panel did.
    panel.show();
    panel.setOrder(&line, state);
    QCOMPARE(panel.findChild<Button *>(QStringLiteral("btnEditUser"))->isVisible(), shown);
    QCOMPARE(panel.findChild<Button *>(QStringLiteral("btnEditFactor"))->isVisible(), shown);
    QCOMPARE(panel.findChild<Button *>(QStringLiteral("btnEditUser"))->text(), QStringLiteral("修改"));
    // The state can change without a new setOrder(): after the rows that hid the buttons this call
    // alone has to bring them back.
    panel.setSizeState(QStringLiteral("未量尺寸"));
    QVERIFY(panel.findChild<Button *>(QStringLiteral("btnEditFactor"))->isVisible());
}

// The canvas is 200 x 300 and the picture is centred on it. For 150 x 400 the width becomes 150 *
// 260 / 400 = 97.5, taken as 97, and the top is (300 - 260) / 2 = 20. For 190 x 100 the height
// becomes 100 * 260 / 190, taken as 136, and the top is (300 - 136) / 2 = 82; its 260 columns
// exceed the canvas, so all 200 are covered.
void TestOrderDetailWidgetNew::pictureOnTheCanvas_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("covered");
    // narrow and tall: scaled to 260 high, width in proportion, centred
    QTest::newRow("150 x 400") << QSize(150, 400) << QRect(52, 20, 97, 260);
    // wider than 180: enlarged to 260 wide and cut at both sides
    QTest::newRow("190 x 100") << QSize(190, 100) << QRect(0, 82, 200, 136);
    // Drawn at its own size: left is (200 - 100) / 2 = 50 and top is (300 - 50) / 2 = 125.
    QTest::newRow("small") << QSize(100, 50) << QRect(50, 125, 100, 50);
}

void TestOrderDetailWidgetNew::pictureOnTheCanvas()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, covered);
    // The size is part of the name, so each row asks for a picture of its own.
    const QString url = QStringLiteral("pics/%1x%2.png").arg(picture.width()).arg(picture.height());
    // The reply has to be registered before setOrder(), which starts the loading. The canvas is
    // read right after that call with no wait between, so the picture must be drawn by the time it
    // returns.
    m_service.onPath(QStringLiteral("/api/") + url,
                     FakeMakerService::text(VomixTest::encodedPicture(picture.width(), picture.height(), Qt::red)));
    OrderData line;
    fillLine(line);
    line.file_url = url;
    OrderDetailWidgetNew panel;
    panel.setOrder(&line, QString());
    const QImage canvas = panel.photo()->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(canvas.size(), QSize(200, 300));
    // Thresholds instead of an exact colour, so that small changes from scaling still count as red
    // while white does not.
    auto red = [&canvas](int x, int y) { return canvas.pixelColor(x, y).red() > 200 && canvas.pixelColor(x, y).green() < 60; };
    // The samples lie one pixel inside the expected edges and two pixels outside them, so an edge
    // that is rounded by one pixel still passes.
    QVERIFY(red(covered.left() + 1, covered.top() + 1));
    QVERIFY(red(covered.right() - 1, covered.bottom() - 1));
    // The picture that is cut at both sides starts at column 0 and has no white to its left;
    // column -2 would be outside the image.
    if (covered.left() > 1)
        QCOMPARE(canvas.pixelColor(covered.left() - 2, covered.center().y()), QColor(Qt::white));
    QCOMPARE(canvas.pixelColor(covered.center().x(), covered.top() - 2), QColor(Qt::white));
    QCOMPARE(canvas.pixelColor(covered.center().x(), covered.bottom() + 2), QColor(Qt::white));
}

// Follows a size edit from the button on the panel through the form and the service back to the
// panel: the answer updates the line, and the panel redraws its labels and grid and reports the
// old and new money.
void TestOrderDetailWidgetNew::sizeEditReportsTheMoneyAndRefreshes()
{
    m_service.onCommand(QStringLiteral("update_order_size"), FakeMakerService::yes());
    OrderData line;
    fillLine(line);
    line.photo_id = QStringLiteral("10");
    line.list1 = { QVariantMap { { "label", "总宽" }, { "value", "900" } } };
    // Counted from the panel, level3, level2 and level1 are the first three ancestors and owner is
    // the fourth. Parents are declared before their children, so the widgets on the stack are
    // destroyed child first; the panel on the heap belongs to level3.
    QWidget owner;
    QWidget level1(&owner);
    QWidget level2(&level1);
    QWidget level3(&level2);
    auto *panel = new OrderDetailWidgetNew(&level3);
    panel->setOrder(&line, QStringLiteral("未量尺寸"));
    owner.show();
    QGridLayout *grid = panel->attributeGrid();
    QCOMPARE(gridText(grid, 1, 1), QStringLiteral("900"));
    // Attached after setOrder(), so only the edit is counted.
    QSignalSpy money(panel, &OrderDetailWidgetNew::sUpdateMoney);

    QTest::mouseClick(panel->findChild<Button *>(QStringLiteral("btnEditUser")), Qt::LeftButton);
    OrderAdd *form = panel->sizeForm();
    QVERIFY(form);
    // a child of the panel's fourth ancestor, in its size-saving mode
    QCOMPARE(form->parentWidget(), &owner);
    QCOMPARE(form->findChild<Button *>(QStringLiteral("btnAddOrder"))->text(), QStringLiteral("保存尺寸"));
    QVERIFY(m_service.waitForRequests(1));
    QCOMPARE(m_service.lastRequest().command(), QStringLiteral("load_all_colors"));
    auto *width = form->findChild<QLineEdit *>(QStringLiteral("lnWidth"));
    // The old text has to go first, or the typed digits would be added to it.
    width->selectAll();
    QTest::keyClick(width, Qt::Key_Backspace);
    QTest::keyClicks(width, QStringLiteral("1500"));
    QTest::mouseClick(form->findChild<Button *>(QStringLiteral("btnAddOrder")), Qt::LeftButton);
    // The answer of the service arrives through the event loop, so the signal has to be waited
    // for. Once it has come, line, labels and grid are expected to be up to date without further
    // waiting.
    QTRY_COMPARE(money.count(), 1);
    QCOMPARE(line.width, QStringLiteral("1500"));
    // The first argument is the money before the edit, the second the money after it.
    QCOMPARE(money.first().at(0).toString(), QStringLiteral("100"));
    QCOMPARE(money.first().at(1).toString(), line.money_final);
    QVERIFY(line.money_final != QStringLiteral("100"));
    QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("lblWidth"))->text(), QStringLiteral("1500"));
    QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("lblMoney"))->text(), line.money_final);
    // the stored 900 gives way to the line's new width
    QCOMPARE(gridText(grid, 1, 1), QStringLiteral("1500"));
    // the form is made once
    QTest::mouseClick(panel->findChild<Button *>(QStringLiteral("btnEditUser")), Qt::LeftButton);
    // A second press must bring back the same form and add no other OrderAdd below the owner.
    QCOMPARE(panel->sizeForm(), form);
    QCOMPARE(owner.findChildren<OrderAdd *>().size(), 1);
}

// Calls editOrderOk() directly, without opening the attribute form. The line already holds its new
// values at that point, and the panel has to show them.
void TestOrderDetailWidgetNew::attributeEditShowsTheStoredValues()
{
    OrderData line;
    fillLine(line);
    line.photo_id = QStringLiteral("9");
    OrderDetailWidgetNew panel;
    panel.setOrder(&line, QStringLiteral("未量尺寸"));
    QSignalSpy money(&panel, &OrderDetailWidgetNew::sUpdateMoney);
    // as the attribute form hands the saved line back
    line.attributes = { { "总宽", "1200" }, { "开向", "右开" }, { "备注", "改过" } };
    line.money_final = QStringLiteral("150.5");
    line.area = QStringLiteral("2.52");
    // The second argument is the change in money: 150.5 - 50.5 gives the 100 that the signal must
    // report as the old amount.
    panel.editOrderOk(&line, 50.5);
    QGridLayout *grid = panel.attributeGrid();
    QCOMPARE(gridText(grid, 1, 1), QStringLiteral("1200"));
    // no fall-back to the line's own fields here
    QCOMPARE(gridText(grid, 2, 1), QString());
    QCOMPARE(gridText(grid, 5, 1), QStringLiteral("右开"));
    // With nine attributes the note's caption is at (0, 2) and its text at (0, 3). The text comes
    // from the attributes here; line.note still holds the earlier one.
    QCOMPARE(gridText(grid, 0, 3), QStringLiteral("改过"));
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblArea"))->text(), QStringLiteral("2.52"));
    QCOMPARE(money.count(), 1);
    QCOMPARE(money.first(), QVariantList({ QStringLiteral("100"), QStringLiteral("150.5") }));
}

VOMIX_TEST_MAIN(TestOrderDetailWidgetNew)
#include "tst_orderdetailwidgetnew.moc"
