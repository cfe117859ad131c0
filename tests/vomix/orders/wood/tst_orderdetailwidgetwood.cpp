/*
 * Exercises OrderDetailWidgetWood against a local picture server and a test database that is
 * refilled before each test. The usual path is that a test adjusts the label tables or the line,
 * hands the line to a helper that nests the widget four levels below a shown top window, and then
 * reads texts, buttons and pixels back from the widget. Labels, fields and server replies have to
 * be in place before that helper runs, because it fills the widget before returning. The lines
 * belong to the test object and must outlive the widgets that point at them.
 */
#include "testmain.h"

#include "button.h"
#include "orderaddwood.h"
#include "orderdata.h"
#include "orderdetailwidgetwood.h"
#include "orderedit.h"
#include "photomanager.h"
#include "pictureserver.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "woodfixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// QSignalSpy keeps signal arguments as QVariants, so a pointer type has to be known to the
// meta-type system before a spy can record it.
Q_DECLARE_METATYPE(OrderData *)

// A placed wood line in its group's detail: where the factory's and the
// dealer's values stand, the status, the picture from the cache, and the
// two editors.
class TestOrderDetailWidgetWood : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void factoryLabels_data();
    void factoryLabels();
    void missingFactoryValuesFallBackToTheLine();
    void userSideShowsAtMostTen();
    void measuredOrderOpensTheUserEditorReadOnly();
    void userEditReportsTheMoneyBeforeAndAfter();
    void missingPictureIsDownloadedIntoTheFileItShows();
    void slowPictureEndsAtTheTimeOut();
    void quotedScriptIdMatchesNoLabels();

private:
    OrderDetailWidgetWood *detail(OrderData *line, const QString &status = QStringLiteral("未量尺寸"));
    static void setFactoryLabels(int count);
    static QString textAt(QGridLayout *grid, int row, int column);
    OrderData *line();

    PictureServer m_service;
    // Clears itself when the window is deleted, so no stale pointer is left between tests.
    QPointer<QWidget> m_top;
    // Owns the lines handed out as raw pointers. Each one sits in its own heap block, so a pointer
    // stays valid when a later call grows the vector.
    std::vector<std::unique_ptr<OrderData>> m_lines;
};

void TestOrderDetailWidgetWood::initTestCase()
{
    qRegisterMetaType<OrderData *>();
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("wooddetail"));
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("wood"));
    VSetting().setValue(QStringLiteral("id"), WoodFixture::account());
    // Points the network instance named order_wood at the local service, so its commands are
    // answered by the replies the tests register.
    VNetwork::getInstance(QStringLiteral("order_wood"))->setServerUrl(m_service.url(QStringLiteral("/order_wood?")));
    WoodFixture::openDatabase(QStringLiteral("orderdetailwood"));
}

void TestOrderDetailWidgetWood::init()
{
    // The reset comes before the default reply is registered, so each test starts from the same
    // set of replies.
    m_service.reset();
    m_service.onCommand(QStringLiteral("load_order_user_money"), FakeMakerService::json("[]"));
    QVERIFY(WoodFixture::fill());
    setFactoryLabels(3);
    // dialog > page > list > row > the line's detail
    m_top = new QWidget;
    m_top->resize(1200, 900);
    m_top->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_top));
}

void TestOrderDetailWidgetWood::cleanup()
{
    // The window goes first and takes the details and their editors with it; only then are the
    // lines they were given released.
    delete m_top;
    m_lines.clear();
    // Undoes the 1000 ms limit of the slow picture test, even when that test stops early at a
    // failed check.
    VNetwork::setCommandTimeout(30000);
}

// Builds a line whose own height and width, 2100 and 900, differ from the 2000 and 1000 in list2,
// so a check can tell which source a shown value came from.
OrderData *TestOrderDetailWidgetWood::line()
{
    m_lines.push_back(std::make_unique<OrderData>());
    OrderData *record = m_lines.back().get();
    record->id = QStringLiteral("L1");
    record->photo_id = WoodFixture::script();
    record->product_name = QStringLiteral("实木门");
    record->height = QStringLiteral("2100");
    record->width = QStringLiteral("900");
    record->color = QStringLiteral("白");
    record->note = QStringLiteral("轻放");
    record->money_final = QStringLiteral("100");
    record->list2 = { QVariantMap { { "label", "材质" }, { "value", "橡木" } },
                      QVariantMap { { "label", "宽" }, { "value", "1000" } },
                      QVariantMap { { "label", "高" }, { "value", "2000" } } };
    return record;
}

// Adds the page, list and row levels below the window and puts the widget in the row. The depth
// matters because the tests expect both editors to be children of the top window, not of the row.
OrderDetailWidgetWood *TestOrderDetailWidgetWood::detail(OrderData *record, const QString &status)
{
    QWidget *parent = m_top;
    for (int level = 0; level < 3; ++level) {
        auto *child = new QWidget(parent);
        child->resize(1200, 900);
        // A child added to a parent that is already visible stays hidden until it is shown, and
        // isVisible() on a button needs every ancestor visible.
        child->show();
        parent = child;
    }
    auto *widget = new OrderDetailWidgetWood(parent);
    widget->setOrder(record, status);
    widget->show();
    return widget;
}

// Replaces all factory labels with count new ones. The first four get fixed names and later ones
// are numbered by index, so index 9 becomes 项9.
void TestOrderDetailWidgetWood::setFactoryLabels(int count)
{
    WoodFixture::exec(QStringLiteral("DELETE FROM order_format"));
    const QStringList fixed { QStringLiteral("总高"), QStringLiteral("总宽"), QStringLiteral("扇数"),
                              QStringLiteral("型材颜色") };
    for (int i = 0; i < count; ++i)
        WoodFixture::exec(QStringLiteral("INSERT INTO order_format(script_id, label, "
                                         "combox_list, price_list, priority) "
                                         "VALUES(?, ?, '', '', ?)"),
                          { WoodFixture::script(), i < fixed.size() ? fixed.at(i) : QStringLiteral("项%1").arg(i), i });
    // A label of another product, which must not show up; if it did, the label counts in the tests
    // would be one too high.
    WoodFixture::exec(QStringLiteral("INSERT INTO order_format(script_id, label, "
                                     "combox_list, price_list, priority) "
                                     "VALUES('8', '别的产品', '', '', 1)"));
}

// Returns a marker for a cell that is empty or holds no QLabel, which keeps it apart from a label
// whose text is empty.
QString TestOrderDetailWidgetWood::textAt(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

// Entries fill ten rows, then move on to the next pair of columns. The product name is entry 0 and
// the note is entry count + 1: for twelve labels that is entry 13, so row 3 of the second pair,
// column 2.
void TestOrderDetailWidgetWood::factoryLabels_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("noteRow");
    QTest::addColumn<int>("noteColumn");
    QTest::newRow("none") << 0 << 1 << 0;
    QTest::newRow("three") << 3 << 4 << 0;
    QTest::newRow("nine fill the first pair") << 9 << 0 << 2;
    QTest::newRow("twelve") << 12 << 3 << 2;
    QTest::newRow("nineteen") << 19 << 0 << 4;
}

void TestOrderDetailWidgetWood::factoryLabels()
{
    QFETCH(int, count);
    QFETCH(int, noteRow);
    QFETCH(int, noteColumn);
    setFactoryLabels(count);
    OrderDetailWidgetWood *widget = detail(line());
    QGridLayout *grid = widget->factoryGrid();
    QCOMPARE(textAt(grid, 0, 0), QStringLiteral("产品名称："));
    QCOMPARE(textAt(grid, 0, 1), QStringLiteral("实木门"));
    // The value labels cover the factory labels plus the note, but not the product name.
    QCOMPARE(widget->factoryValueLabels().size(), count + 1);
    QCOMPARE(textAt(grid, noteRow, noteColumn), QStringLiteral("备注："));
    QCOMPARE(textAt(grid, noteRow, noteColumn + 1), QStringLiteral("轻放"));
    // Label 9 is entry 10, the first one past the ten rows, so it opens the second pair.
    if (count > 9)
        QCOMPARE(textAt(grid, 0, 2), QStringLiteral("项9："));
}

void TestOrderDetailWidgetWood::missingFactoryValuesFallBackToTheLine()
{
    setFactoryLabels(4);
    OrderData *record = line();
    record->list1 = { QVariantMap { { "label", "总宽" }, { "value", "950" } } };
    OrderDetailWidgetWood *widget = detail(record);
    // Height and colour are not in list1 and come from the line's own fields, while the width in
    // list1, 950, wins over the line's 900.
    QCOMPARE(textAt(widget->factoryGrid(), 1, 1), QStringLiteral("2100"));
    QCOMPARE(textAt(widget->factoryGrid(), 2, 1), QStringLiteral("950"));
    QCOMPARE(textAt(widget->factoryGrid(), 4, 1), QStringLiteral("白"));

    // after a factory save the attribute values show, empty or not
    record->attributes = { { QStringLiteral("总宽"), QStringLiteral("960") },
                           { QStringLiteral("备注"), QStringLiteral("新备注") } };
    widget->editFactoryOk(record, 0);
    // The height is missing from the saved attributes, so the cell is now empty instead of falling
    // back to 2100.
    QCOMPARE(textAt(widget->factoryGrid(), 1, 1), QString());
    QCOMPARE(textAt(widget->factoryGrid(), 2, 1), QStringLiteral("960"));
    QCOMPARE(textAt(widget->factoryGrid(), 5, 1), QStringLiteral("新备注"));

    // the factory side opens the line's edit form in its saving mode
    QTest::mouseClick(widget->factoryButton(), Qt::LeftButton);
    QVERIFY(widget->factoryEditor());
    QCOMPARE(widget->factoryEditor()->parentWidget(), m_top.data());
    QVERIFY(widget->factoryEditor()->isVisible());
}

void TestOrderDetailWidgetWood::userSideShowsAtMostTen()
{
    for (int i = 0; i < 8; ++i)
        WoodFixture::exec(QStringLiteral("INSERT INTO order_format_wood(cid, script_id, label, "
                                         "combox_list, price_list, "
                                         "priority) VALUES(?, ?, ?, '', '', 1)"),
                          { WoodFixture::account(), WoodFixture::script(), QStringLiteral("附加%1").arg(i) });
    OrderDetailWidgetWood *widget = detail(line());
    QCOMPARE(widget->userValueLabels().size(), 10);
    QCOMPARE(textAt(widget->userGrid(), 0, 0), QStringLiteral("材质："));
    QCOMPARE(textAt(widget->userGrid(), 0, 1), QStringLiteral("橡木"));
    // Rows 0 to 9 are used up at 附加4, so the last three added labels are dropped.
    QCOMPARE(textAt(widget->userGrid(), 9, 0), QStringLiteral("附加4："));
    QCOMPARE(textAt(widget->userGrid(), 10, 0), QStringLiteral("<none>"));
}

void TestOrderDetailWidgetWood::measuredOrderOpensTheUserEditorReadOnly()
{
    OrderData *record = line();
    OrderDetailWidgetWood *open = detail(record);
    QVERIFY(open->factoryButton()->isVisible());
    QCOMPARE(open->userButton()->text(), QStringLiteral("修改"));

    OrderDetailWidgetWood *measured = detail(record, QStringLiteral("已量尺寸"));
    // isHidden() reports the button's own state, so the check cannot pass merely because an
    // ancestor is not shown.
    QVERIFY(measured->factoryButton()->isHidden());
    QCOMPARE(measured->userButton()->text(), QStringLiteral("详情"));
    QTest::mouseClick(measured->userButton(), Qt::LeftButton);
    OrderAddWood *editor = measured->userEditor();
    QVERIFY(editor);
    QCOMPARE(editor->parentWidget(), m_top.data());
    QVERIFY(editor->isVisible());
    QVERIFY(editor->isEditMode());
    QCOMPARE(editor->orderData(), record);
    QVERIFY(editor->saveButton()->isHidden());
    QVERIFY(editor->findChild<QWidget *>(QStringLiteral("btnAdd"))->isHidden());
    QVERIFY(editor->findChild<QWidget *>(QStringLiteral("btnDel"))->isHidden());
    QCOMPARE(editor->inputs().size(), WoodFixture::formatLabels().size());
}

void TestOrderDetailWidgetWood::userEditReportsTheMoneyBeforeAndAfter()
{
    m_service.onCommand(QStringLiteral("update_order_wood"), FakeMakerService::yes());
    OrderData *record = line();
    OrderDetailWidgetWood *widget = detail(record);
    QSignalSpy money(widget, &OrderDetailWidgetWood::sUpdateMoney);
    QTest::mouseClick(widget->userButton(), Qt::LeftButton);
    OrderAddWood *editor = widget->userEditor();
    QVERIFY(editor && !editor->saveButton()->isHidden());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The save is answered through the event loop, so the signal is waited for instead of being
    // expected right after the click.
    QTRY_COMPARE(money.count(), 1);
    // The first argument is the line's money_final from before the edit, the second the new amount
    // with two decimals.
    QCOMPARE(money.first().at(0).toString(), QStringLiteral("100"));
    QCOMPARE(money.first().at(1).toString(), QStringLiteral("310.00"));
    QCOMPARE(widget->userValueLabels().at(0)->text(), QStringLiteral("橡木"));
}

void TestOrderDetailWidgetWood::missingPictureIsDownloadedIntoTheFileItShows()
{
    m_service.serve(QStringLiteral("upload/door.png"), 100, 150, Qt::blue);
    OrderData *record = line();
    record->file_url = QStringLiteral("upload/door.png");
    OrderDetailWidgetWood *widget = detail(record);
    const QString cache = PhotoManager::cachePathForUrl(record->file_url);
    // Checked without waiting: the download has finished by the time the helper returns.
    QVERIFY(QFileInfo(cache).size() > 0);
    const QImage shown = widget->photoLabel()->pixmap()->toImage();
    QCOMPARE(shown.size(), QSize(200, 300));
    QCOMPARE(QColor(shown.pixel(100, 150)), QColor(Qt::blue));
    // The centre is blue but the corner is white, so the picture is drawn with a margin inside the
    // 200 by 300 image.
    QCOMPARE(QColor(shown.pixel(5, 5)), QColor(Qt::white));

    // cached now: the next detail asks for nothing
    m_service.clearRequests();
    detail(record);
    QCOMPARE(m_service.requestCount(), 0);

    // no address, no download
    OrderData *none = line();
    // An address made of just two quote characters counts as no address.
    none->file_url = QStringLiteral("''");
    OrderDetailWidgetWood *empty = detail(none);
    QCOMPARE(m_service.requestCount(), 0);
    QCOMPARE(QColor(empty->photoLabel()->pixmap()->toImage().pixel(100, 150)), QColor(Qt::white));
}

void TestOrderDetailWidgetWood::slowPictureEndsAtTheTimeOut()
{
    // four bytes every 100 ms: the whole picture would take far longer
    const QByteArray picture = VomixTest::encodedPicture(200, 120, Qt::blue, "JPG");
    // At four bytes per 100 ms, 600 bytes need 15 seconds. Finishing within the 10 seconds allowed
    // below therefore shows that the time-out ended the download.
    QVERIFY(picture.size() > 600);
    FakeMakerService::Reply slow = FakeMakerService::text(picture);
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 100;
    m_service.onPath(QStringLiteral("/vomix/upload/slow.png"), slow);
    VNetwork::setCommandTimeout(1000);
    OrderData *record = line();
    record->file_url = QStringLiteral("upload/slow.png");
    QElapsedTimer clock;
    clock.start();
    OrderDetailWidgetWood *widget = detail(record);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(QColor(widget->photoLabel()->pixmap()->toImage().pixel(100, 150)), QColor(Qt::white));
}

void TestOrderDetailWidgetWood::quotedScriptIdMatchesNoLabels()
{
    OrderData *record = line();
    // Pasted into the query text, this id would make the condition true for every row. Getting no
    // labels shows that it is compared as one plain string.
    record->photo_id = QStringLiteral("7' OR '1'='1");
    OrderDetailWidgetWood *widget = detail(record);
    QVERIFY(widget->userValueLabels().isEmpty());
    // the note alone
    QCOMPARE(widget->factoryValueLabels().size(), 1);
}

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included after it.
VOMIX_TEST_MAIN(TestOrderDetailWidgetWood)
#include "tst_orderdetailwidgetwood.moc"
