/*
 * Drives the order composer page as a user would, with mouse and keyboard on its table and
 * buttons, against a local database and a fake server that records requests. initTestCase lays
 * down the settings, server addresses and format rows once, and the tests rely on those ids. init
 * then builds a new page for each test, and cleanup removes it and waits until the server has no
 * open request. A typical test builds an order from line(), measuredEntry() and order(), passes it
 * to loadData, acts on the table, and compares the table's per-row values or the JSON body of the
 * add_order request.
 */
#include "testmain.h"

#include "cellitemtableview.h"
#include "confirmanswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "money.h"
#include "ordermessagebox.h"
#include "orderplaceformatdialog.h"
#include "orderplaceformatinfodialog.h"
#include "orderplaceoperationtableview.h"
#include "orderplaceoperationwgt.h"
#include "orderthreadhelper.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;

namespace {

// columns: 0 picture, 1 品名, 2 宽度, 3 颜色, 4 高度, 5 门型, 6 details, 7 delete
enum { Name = 1, Width, Colour, Height, DoorType, Details, Delete };

// Runs one statement on the composer database and returns whether it succeeded, so that callers
// can wrap it in QVERIFY and stop on bad SQL.
bool exec(const QString &sql)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    return query.exec(sql);
}

// Puts a picture where the page looks for the downloaded file of this url, so painting needs no
// download. It must run before loadData. QVERIFY returns only from this helper, so on failure the
// test is marked failed but its caller runs on.
void cachePicture(const QString &url, const QColor &colour, int size = 60)
{
    QFile file(PhotoManager::cachePathForUrl(url));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(size, size, colour));
}

// One order line as the server delivers it. With the defaults one piece costs 100 + 5 = 105 and
// the two pieces 210; tests that need other figures overwrite the keys. The measured entries refer
// to ids of measure_format, not of new_format.
QVariantMap line(const QString &id, const QString &rules, const QVariantList &measured = {})
{
    return QVariantMap{{"id", id},          {"name", "木门" + id}, {"amount", "2"},  {"file_url", "l/" + id + ".png"},
                       {"vip_price", 100},  {"other_price", 5},    {"ps", "轻放"},   {"rules", rules},
                       {"measure_format_attr", measured}};
}

// The customer's fields carry spaces, & and = on purpose: they travel in the query string, where
// an unescaped one would cut the value short or start another field.
QVariantMap order(const QVariantList &lines)
{
    return QVariantMap{{"name", "王&先生"}, {"phone", "138 0000"},    {"address", "长街 1 号&2 室"},
                       {"ps", "先量=后做"}, {"measure_time", "2024-03-05"}, {"down_payment", "500"},
                       {"gid", "41"},       {"custom_orders", lines}};
}

// A value measured on site. The fid leads through related_fid to the column: 7 fills 高度 (format 4)
// and 8 fills 门型 (format 5).
QVariantMap measuredEntry(int fid, const QString &value)
{
    return QVariantMap{{"fid", fid}, {"value", value}};
}

// Finds dialogs by type, since the page opens them itself and hands out no pointer. Hidden widgets
// are left out, so a dialog that has closed but is not yet deleted does not count.
template <typename T>
QList<T *> visible()
{
    QList<T *> found;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *t = qobject_cast<T *>(widget))
            if (t->isVisible())
                found << t;
    return found;
}

// Reads the posted body as the list of lines. A body that does not parse yields a list with one
// text entry, so it cannot pass for the empty list that a group without lines must send.
QVariantList sentOrders(const FakeMakerService::Request &request)
{
    bool ok = false;
    const QVariant list = parse(QString::fromUtf8(request.body), ok);
    return ok ? list.toList() : QVariantList{"not json"};
}

// "fid=value" of each attribute entry, in the order sent
QStringList attrPairs(const QVariantMap &order)
{
    QStringList pairs;
    for (const QVariant &attr : order.value("attr").toList())
        pairs << attr.toMap().value("fid").toString() + "=" + attr.toMap().value("value").toString();
    return pairs;
}

// Counts add_order requests only, because the same service also answers the picture downloads.
int sentCount(const FakeMakerService *service)
{
    int count = 0;
    for (const FakeMakerService::Request &request : service->requests())
        if (request.command() == "add_order")
            ++count;
    return count;
}

// Sends a plain click ahead of the double click, as a real mouse does, so the table sees the first
// press too.
void doubleClick(QWidget *widget, const QPoint &pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

} // namespace

// The composer: columns from the default formats, cell values, the
// drop-down of options, details, deleting and sending the order group.
class TestOrderPlaceOperationWgt : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class. The session, client id and nickname set here come back in the
    // sent request as the cookie, cid and customer.
    void initTestCase()
    {
        m_service = new FakeMakerService(this);
        VSetting setting;
        setting.setValue("session_id", "s54");
        setting.setValue("client_id", 9);
        setting.setValue("nickname", "店&铺");
        VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
        VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/index.php?"));
        // The schema has to exist before the rows below are inserted.
        VDataBase::getInstance()->setName("composer");
        LocalSchema::run(VDataBase::getInstance()->getDataBase());
        // The five rows with is_default 1 become the table's middle columns. detail_id names the
        // default option: 32 is 红色 for 颜色 and 51 is 推拉 for 门型. Formats 20 and 21 belong to title 1
        // and show up only in the details dialog. The labels are empty, blank or filled so that
        // each case is covered.
        QVERIFY(exec("INSERT INTO new_format (id, tid, name, priority, is_default, detail_id, label) VALUES "
                     "(1, 0, '品名', 1, 1, NULL, ''), (2, 0, '宽度', 2, 1, NULL, '  '), "
                     "(3, 0, '颜色', 3, 1, 32, 'color'), (4, 0, '高度', 4, 1, NULL, 'H'), "
                     "(5, 0, '门型', 5, 1, 51, ''), "
                     "(20, 1, '门套', 1, 0, NULL, ''), (21, 1, '线条', 2, 0, NULL, '')"));
        // fid ties an option to its format. 黑色 has no picture, which covers an option of text
        // alone, and 线条 (21) has options, so the details dialog shows it as a drop-down while 门套
        // (20) gets a text field.
        QVERIFY(exec("INSERT INTO new_order_format_detail (id, fid, text, image, priority) VALUES "
                     "(31, 3, '白色', 'opt/white.png', 1), (32, 3, '红色', 'opt/red.png', 2), "
                     "(33, 3, '黑色', '', 3), (51, 5, '推拉', 'opt/green.png', 1), "
                     "(211, 21, '直线', '', 1), (212, 21, '弧线', '', 2)"));
        // H and T are the names of the measured values; the last column names the format each one
        // fills.
        QVERIFY(exec("INSERT INTO measure_format (id, name, priority, related_fid) VALUES "
                     "(7, 'H', 1, 4), (8, 'T', 2, 5)"));
        QVERIFY(exec("INSERT INTO new_format_title (id, name, priority) VALUES "
                     "(1, '门套', 1), (2, '窗套', 2), (3, '柜体', 3)"));
    }

    // Runs before each test and each data row. Replies and requests are cleared so that counts and
    // lastRequest see this test alone.
    void init()
    {
        m_service->clearReplies();
        m_service->clearRequests();
        // Any request without a reply of its own gets a small blue picture, which is what the
        // background downloads of line and option pictures expect.
        m_service->setDefaultReply(FakeMakerService::text(VomixTest::encodedPicture(8, 8, Qt::blue)));
        // Empties the picture cache, so a file found there later was written during the current
        // test.
        QDir(PhotoManager::tempFolder()).removeRecursively();
        // the page sits as deep as in the order centre, so the dialogs
        // cover the window
        m_window = new QWidget;
        m_window->resize(1500, 900);
        auto *outer = new QVBoxLayout(m_window);
        auto *middle = new QWidget(m_window);
        outer->addWidget(middle);
        auto *middleLayout = new QVBoxLayout(middle);
        auto *inner = new QWidget(middle);
        middleLayout->addWidget(inner);
        auto *innerLayout = new QVBoxLayout(inner);
        m_page = new OrderPlaceOperationWgt(inner);
        innerLayout->addWidget(m_page);
        m_window->show();
        // The tests click at cell positions and grab pixels, which needs a window that is laid out
        // and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // Deleting the window takes the page and its child dialogs with it, so both pointers are
    // cleared. The sweep then removes format dialogs that are still top-level widgets.
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        m_page = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<OrderPlaceFormatDialog *>(w) || qobject_cast<OrderPlaceFormatInfoDialog *>(w))
                delete w;
        // Held replies are let go and the open requests run out here, so that a late answer cannot
        // reach the next test.
        m_service->releaseAll();
        QTRY_COMPARE(m_service->openRequests(), 0);
    }

    // The picture column comes first and the details and delete columns last, with the default
    // formats between them by priority. The id map is what later turns a column into the fid that
    // is sent.
    void columnsComeFromTheDefaultFormats()
    {
        OrderPlaceOperationTableView *table = m_page->tableView();
        QCOMPARE(table->headerLabels(),
                 (QStringList{"图片", "品名", "宽度", "颜色", "高度", "门型", "详情", "操作"}));
        QCOMPARE(table->dynamicLabel2IdMap(),
                 (QVariantMap{{"品名", "1"}, {"宽度", "2"}, {"颜色", "3"}, {"高度", "4"}, {"门型", "5"}}));
        // the blank label of 宽度 makes no entry
        QCOMPARE(table->dynamicName2LabelMap(), (QVariantMap{{"颜色", "color"}, {"高度", "H"}}));
        QCOMPARE(table->columnWidth(Details), 160);
        QCOMPARE(m_page->placeButton()->text(), QString("下单"));
    }

    // Values come from the measured entry, else the rules by name or label,
    // and the default option; a measured value is never replaced by it.
    void cellValuesOfTheLines()
    {
        m_page->loadData(order({line("11", "宽度:800;H:2100;甲:乙;color:x;备注:急;门型:y", {measuredEntry(8, "平开")}),
                                line("12", "H:2000;高度:1", {measuredEntry(7, "")})}));
        OrderPlaceOperationTableView *table = m_page->tableView();
        QStandardItemModel *model = table->itemModel();
        QCOMPARE(model->rowCount(), 2);
        const QVariantList values = table->dynamicAttrValueList();
        // 颜色 has options, so its default 红色 wins over the rule color:x. 门型 takes the measured 平开,
        // neither the rule y nor the default 推拉.
        QCOMPARE(values.at(0).toMap(),
                 (QVariantMap{{"1", "木门11"}, {"2", "800"}, {"3", "红色"}, {"4", "2100"}, {"5", "平开"}}));
        // an empty measured value still counts as measured
        QCOMPARE(values.at(1).toMap(), (QVariantMap{{"1", "木门12"}, {"3", "红色"}, {"4", ""}, {"5", "推拉"}}));
        QCOMPARE(model->index(1, Height).data(Qt::UserRole + 4).toString(), QString());
        QCOMPARE(model->index(0, Height).data(Qt::DisplayRole).toString(), QString("2100"));
        // UserRole + 1 holds the options of a cell, + 2 the chosen one, + 3 the format name and +
        // 4 the plain text value. A measured cell has no chosen option, even where its format has
        // a default.
        QCOMPARE(model->index(0, Colour).data(Qt::UserRole + 2).toMap().value("text").toString(), QString("红色"));
        QCOMPARE(model->index(0, Colour).data(Qt::UserRole + 1).toList().size(), 3);
        QVERIFY(model->index(0, DoorType).data(Qt::UserRole + 2).toMap().isEmpty());
        QCOMPARE(model->index(1, DoorType).data(Qt::UserRole + 2).toMap().value("text").toString(), QString("推拉"));
        // Only rules that no column claims remain for the details. They come out in order of their
        // names, so 备注 precedes 甲 although the line gives them the other way round.
        QCOMPARE(model->index(0, Details).data(Qt::UserRole + 12).toString(), QString("备注:急;甲:乙"));
        QCOMPARE(model->index(1, Details).data(Qt::UserRole + 12).toString(), QString());
        QCOMPARE(model->index(0, Delete).data(Qt::DecorationRole).toString(), QString(":/images/delOption.png"));
        // There is one entry per row even before any details are saved; an invalid value means
        // nothing is saved yet.
        QCOMPARE(table->detailAttrValueList(), (QVariantList{QVariant(), QVariant()}));

        // A second load replaces the rows and the per-row lists instead of adding to them.
        m_page->loadData(order({line("13", "")}));
        QCOMPARE(table->dynamicAttrValueList().size(), 1);
        QCOMPARE(table->detailAttrValueList().size(), 1);
    }

    // The format name reaches the option lookup with a quote in it, which would break a statement
    // that pastes the name in unescaped.
    void aQuotedFormatNameStillFindsItsOptions()
    {
        QVERIFY(exec("UPDATE new_format SET name = '颜''色' WHERE id = 3"));
        // This test needs a page of its own, because the one from init was built before the name
        // changed.
        OrderPlaceOperationWgt page;
        page.loadData(order({line("11", "")}));
        // The name is restored before the first comparison: a failing QCOMPARE returns at once and
        // would leave the changed name to the tests that follow.
        QVERIFY(exec("UPDATE new_format SET name = '颜色' WHERE id = 3"));
        const QModelIndex cell = page.tableView()->itemModel()->index(0, Colour);
        QCOMPARE(cell.data(Qt::UserRole + 3).toString(), QString("颜'色"));
        QCOMPARE(cell.data(Qt::UserRole + 1).toList().size(), 3);
        QCOMPARE(cell.data(Qt::UserRole + 2).toMap().value("text").toString(), QString("红色"));
    }

    void theDefaultOptionIsPainted()
    {
        // Both pictures are in the cache before loading, so the first grab can already show them.
        cachePicture("opt/red.png", Qt::red);
        cachePicture("opt/green.png", Qt::green);
        m_page->loadData(order({line("11", "", {measuredEntry(8, "平开")})}));
        OrderPlaceOperationTableView *table = m_page->tableView();
        const QRect colour = table->visualRect(table->itemModel()->index(0, Colour));
        const QRect door = table->visualRect(table->itemModel()->index(0, DoorType));
        // visualRect gives viewport coordinates, so the viewport is grabbed and not the whole
        // table with its header.
        const QImage image = table->viewport()->grab().toImage();
        // the picture, scaled to 50, from (left + 40, top + 20)
        QCOMPARE(image.pixelColor(colour.left() + 65, colour.top() + 45), QColor(Qt::red));
        // The picture spans 40 to 89 across and 20 to 69 down, which puts the point above, 65 and
        // 45, at its centre. This one lies 5 pixels left of its edge and shows that it does not
        // fill the cell.
        QVERIFY(image.pixelColor(colour.left() + 35, colour.top() + 45) != QColor(Qt::red));
        // Counts dark pixels, those with all three channels below 160. Pure red and pure green
        // each have a channel at 255, so the option pictures do not count as ink.
        const auto inked = [&image](const QRect &box) {
            int count = 0;
            for (int x = box.left(); x <= box.right(); ++x)
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() < 160 && c.green() < 160 && c.blue() < 160)
                        ++count;
                }
            return count;
        };
        QVERIFY(inked(QRect(colour.left() + 100, colour.top() + 40, 15, 15)) > 5); // the arrow
        QVERIFY(inked(QRect(colour.left() + 40, colour.top() + 66, 40, 16)) > 5);  // 红色 on its baseline
        // the measured door type is painted as text, never as its default option
        int green = 0;
        for (int x = door.left(); x <= door.right(); ++x)
            for (int y = door.top(); y <= door.bottom(); ++y)
                if (image.pixelColor(x, y) == QColor(Qt::green))
                    ++green;
        QCOMPARE(green, 0);
        QVERIFY(inked(door) > 5);
    }

    // Opens the option list on a cell, picks an entry and checks that only that row changes.
    void theDropDownOfOptions()
    {
        m_page->loadData(order({line("11", ""), line("12", "")}));
        OrderPlaceOperationTableView *table = m_page->tableView();
        const QModelIndex cell = table->itemModel()->index(0, Colour);
        const QRect rect = table->visualRect(cell);
        doubleClick(table->viewport(), rect.center());
        // The list is created by the double click, so it is looked up again on each try until it
        // is visible.
        CellItemTableView *list = nullptr;
        QTRY_VERIFY((list = table->viewport()->findChild<CellItemTableView *>()) && list->isVisible());
        // QRect::bottom() is the last row of pixels inside the cell, so the list starts one below
        // it.
        QCOMPARE(list->geometry(), QRect(rect.left(), rect.bottom() + 1, 231, 270));
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(list->model()->index(2, 0).data(Qt::UserRole + 10).toString(), QString("黑色"));
        QCOMPARE(list->model()->index(0, 1).data(Qt::UserRole + 11).toString(), QString("opt/white.png"));

        // Picking an option may hide the list or delete it. The guarded pointer allows for both,
        // where a plain one would dangle.
        QPointer<CellItemTableView> guard = list;
        doubleClick(list->viewport(), list->visualRect(list->model()->index(2, 0)).center());
        QTRY_VERIFY(!guard || !guard->isVisible());
        QCOMPARE(table->dynamicAttrValueList().at(0).toMap().value("3").toString(), QString("黑色"));
        QCOMPARE(table->dynamicAttrValueList().at(1).toMap().value("3").toString(), QString("红色"));
        // The whole option is stored in the cell, including the empty picture, so that 红色's
        // picture does not stay behind.
        QCOMPARE(cell.data(Qt::UserRole + 2).toMap(), (QVariantMap{{"text", "黑色"}, {"image", ""}}));
    }

    void typingAValue()
    {
        m_page->loadData(order({line("11", "宽度:800")}));
        OrderPlaceOperationTableView *table = m_page->tableView();
        const QModelIndex cell = table->itemModel()->index(0, Width);
        doubleClick(table->viewport(), table->visualRect(cell).center());
        QLineEdit *edit = nullptr;
        QTRY_VERIFY((edit = table->viewport()->findChild<QLineEdit *>()) && edit->isVisible());
        // Without the selection the typed digits would be added to the 800 already in the field.
        edit->selectAll();
        QTest::keyClicks(edit, "900");
        QTest::keyClick(edit, Qt::Key_Return);
        // The committed text must reach both the value list, which is what gets sent, and the cell
        // that is painted.
        QTRY_COMPARE(table->dynamicAttrValueList().at(0).toMap().value("2").toString(), QString("900"));
        QCOMPARE(cell.data(Qt::UserRole + 4).toString(), QString("900"));
        // the details and picture columns never edit
        const QModelIndex details = table->itemModel()->index(0, Details);
        doubleClick(table->viewport(), table->visualRect(details).center());
        // indexWidget returns null when no editor is open on the cell.
        QVERIFY(!table->indexWidget(details));
    }

    // The first press on a line's details opens the chooser, a title its
    // information dialog; once saved, the press opens that dialog directly.
    void detailsThroughTheChooser()
    {
        m_page->loadData(order({line("11", "门套:A1;线条:弧线;备注:急")}));
        OrderPlaceOperationTableView *table = m_page->tableView();
        const QPoint details = table->visualRect(table->itemModel()->index(0, Details)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, details);
        const QList<OrderPlaceFormatDialog *> choosers = visible<OrderPlaceFormatDialog>();
        QCOMPARE(choosers.size(), 1);
        // The dialogs go away by themselves after a press, so they are watched through QPointer.
        QPointer<OrderPlaceFormatDialog> chooser = choosers.first();
        QCOMPARE(chooser->parentWidget(), m_window);
        QCOMPARE(chooser->panel()->height(), 210);
        QCOMPARE(chooser->rules(), QString("备注:急;线条:弧线;门套:A1"));
        // The first title is 门套, id 1, whose formats are 20 and 21.
        QTest::mouseClick(chooser->titleButtons().first(), Qt::LeftButton);
        QTRY_VERIFY(!chooser);

        QList<OrderPlaceFormatInfoDialog *> infos = visible<OrderPlaceFormatInfoDialog>();
        QCOMPARE(infos.size(), 1);
        QPointer<OrderPlaceFormatInfoDialog> info = infos.first();
        QCOMPARE(info->parentWidget(), m_window);
        // The rules are split over the dialog: 门套:A1 fills format 20 and 线条:弧线 selects an option
        // of format 21. 备注:急 matches no format and ends in the free text.
        QCOMPARE(qobject_cast<QLineEdit *>(info->inputById("20"))->text(), QString("A1"));
        QCOMPARE(qobject_cast<QComboBox *>(info->inputById("21"))->currentText(), QString("弧线"));
        QCOMPARE(info->extraBox()->toPlainText(), QString("备注:急"));
        qobject_cast<QLineEdit *>(info->inputById("20"))->setText("A2");
        QTest::mouseClick(info->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!info);
        // Saving files the values, the remaining rules and the title under the row, the last two
        // with the row number as a text key.
        QCOMPARE(table->detailAttrValueList().at(0).toMap(), (QVariantMap{{"20", "A2"}, {"21", "弧线"}}));
        QCOMPARE(table->rowNewRuleMap().value("0").toString(), QString("备注:急"));
        QCOMPARE(table->detailTitleNames().value("0"), QString("门套"));

        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, details);
        QVERIFY(visible<OrderPlaceFormatDialog>().isEmpty());
        infos = visible<OrderPlaceFormatInfoDialog>();
        QCOMPARE(infos.size(), 1);
        info = infos.first();
        // The saved title is what lets the press skip the chooser, and the field holds the saved
        // A2, not the A1 of the line's rules.
        QCOMPARE(info->titleId(), 1);
        QCOMPARE(info->titleName(), QString("门套"));
        QCOMPARE(qobject_cast<QLineEdit *>(info->inputById("20"))->text(), QString("A2"));
        info->close();
    }

    void sendingTheOrderGroup()
    {
        m_service->onCommand("add_order", FakeMakerService::yes());
        // The rules hold an empty piece, a piece with two colons and one with none, besides three
        // that belong to columns.
        QVariantMap first = line("11", "a:b;;c:d:e;f;宽度:1;color:z;H:3");
        first.insert("amount", "3");
        first.insert("other_price", 10);
        first.insert("vip_price", 2.5);
        m_page->loadData(order({first, line("12", "x:1", {measuredEntry(8, "平开")})}));
        OrderPlaceOperationTableView *table = m_page->tableView();
        // Stands in for saving the details dialog: row 1, title 1, the values by format id, and
        // the remaining rules.
        table->onSaveData(1, 1, "门套", {{"21", "直线"}, {"20", "A1"}}, "备注:急");

        QSignalSpy placed(m_page, &OrderPlaceOperationWgt::placeOrderClicked);
        // The spy exists before the press. The reply is handled in the event loop, which wait()
        // runs, so the signal cannot be missed.
        QTest::mouseClick(m_page->placeButton(), Qt::LeftButton);
        QVERIFY(placed.wait());
        QCOMPARE(sentCount(m_service), 1);
        const FakeMakerService::Request request = m_service->lastRequest("add_order");
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QString("/order.php"));
        QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s54"));
        QCOMPARE(request.queryValue("cid"), QString("9"));
        QCOMPARE(request.queryValue("customer"), QString("店&铺"));
        QCOMPARE(request.queryValue("name"), QString("王&先生"));
        QCOMPARE(request.queryValue("tel"), QString("138 0000"));
        QCOMPARE(request.queryValue("address"), QString("长街 1 号&2 室"));
        QCOMPARE(request.queryValue("ps"), QString("先量=后做"));
        QCOMPARE(request.queryValue("ios"), QString("0"));
        QCOMPARE(request.queryValue("consumer_gid"), QString("41"));

        const QVariantList orders = sentOrders(request);
        QCOMPARE(orders.size(), 2);
        const QVariantMap one = orders.at(0).toMap();
        QCOMPARE(one.value("id").toString(), QString("11"));
        QCOMPARE(one.value("count").toString(), QString("3"));
        // (2.5 + 10) = 12.5 for one piece, times 3 pieces = 37.5.
        QCOMPARE(one.value("money_unit").toDouble(), 12.5);
        QCOMPARE(one.value("money_all").toDouble(), 37.5);
        QCOMPARE(one.value("isSelected").toInt(), 1);
        QCOMPARE(one.value("file").toString(), QString("l/11.png"));
        QCOMPARE(one.value("other_info").toString(), QString("轻放"));
        // The outer rules go out as they came; only those inside order are tidied.
        QCOMPARE(one.value("rules").toString(), QString("a:b;;c:d:e;f;宽度:1;color:z;H:3"));
        const QVariantMap oneOrder = one.value("order").toMap();
        // The text before the first colon is the name and the text after the last is the value, so
        // c:d:e becomes c:e and f becomes f:f. The empty piece and the three rules claimed by
        // columns are dropped.
        QCOMPARE(oneOrder.value("rules").toString(), QString("a:b;c:e;f:f"));
        QCOMPARE(oneOrder.value("fileUrl").toString(), QString("l/11.png"));
        QCOMPARE(oneOrder.value("money_all").toDouble(), 37.5);
        // color:z does not displace the default 红色 here either.
        QCOMPARE(attrPairs(one), (QStringList{"1=木门11", "2=1", "3=红色", "4=3", "5=推拉"}));
        QCOMPARE(one.value("attr").toList().first().toMap().value("oid").toString(), QString("11"));

        const QVariantMap two = orders.at(1).toMap();
        // Saving the details replaced the line's own rules, so x:1 is gone.
        QCOMPARE(two.value("order").toMap().value("rules").toString(), QString("备注:急"));
        // the measured door type is sent, then the saved details by key
        QCOMPARE(attrPairs(two), (QStringList{"1=木门12", "3=红色", "5=平开", "20=A1", "21=直线"}));
    }

    // A line's price of one piece is its price plus its other costs; the
    // pieces' money is that times the count, both to the cent.
    void moneySentIsExact_data()
    {
        QTest::addColumn<QVariant>("vip");
        QTest::addColumn<QVariant>("other");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qlonglong>("unitCents");
        QTest::addColumn<qlonglong>("allCents");
        QTest::newRow("100.1 x 3") << QVariant(100.1) << QVariant(0) << "3" << 10010LL << 30030LL;
        // Added as doubles, 0.1 + 0.2 gives 0.30000000000000004. Counted in cents it is 10 + 20 =
        // 30, and three pieces make 90.
        QTest::newRow("0.1 + 0.2, x 3") << QVariant(0.1) << QVariant(0.2) << "3" << 30LL << 90LL;
        QTest::newRow("19.99 + 0.01, x 7") << QVariant(19.99) << QVariant(0.01) << "7" << 2000LL << 14000LL;
        QTest::newRow("350.7") << QVariant(350.7) << QVariant(0) << "1" << 35070LL << 35070LL;
        QTest::newRow("99.5 as text") << QVariant("99.5") << QVariant("0.5") << "2" << 10000LL << 20000LL;
        // Half a cent is rounded up to one whole cent.
        QTest::newRow("0.005") << QVariant("0.005") << QVariant("0") << "1" << 1LL << 1LL;
        QTest::newRow("other costs left out") << QVariant("99.5") << QVariant("") << "2" << 9950LL << 19900LL;
        QTest::newRow("other costs missing") << QVariant("99.5") << QVariant() << "2" << 9950LL << 19900LL;
        QTest::newRow("negative") << QVariant(-12.34) << QVariant(0) << "3" << -1234LL << -3702LL;
        // A count may be a fraction: 10010 cents times 1.5 is 15015.
        QTest::newRow("part of a piece") << QVariant(100.1) << QVariant(0) << "1.5" << 10010LL << 15015LL;
        // An amount that is no number counts as zero pieces; unlike a bad price, it does not hold
        // the order back.
        QTest::newRow("no amount") << QVariant(100.1) << QVariant(0) << "abc" << 10010LL << 0LL;
    }

    void moneySentIsExact()
    {
        QFETCH(QVariant, vip);
        QFETCH(QVariant, other);
        QFETCH(QString, amount);
        QFETCH(qlonglong, unitCents);
        QFETCH(qlonglong, allCents);
        m_service->onCommand("add_order", FakeMakerService::yes());
        QVariantMap first = line("11", "");
        first.insert("vip_price", vip);
        // An invalid QVariant means that the key itself is absent, which is a different case from
        // the empty text in the row before it.
        if (other.isValid())
            first.insert("other_price", other);
        else
            first.remove("other_price");
        first.insert("amount", amount);
        m_page->loadData(order({first}));
        QSignalSpy placed(m_page, &OrderPlaceOperationWgt::placeOrderClicked);
        QTest::mouseClick(m_page->placeButton(), Qt::LeftButton);
        QVERIFY(placed.wait());
        const QVariantMap sent = sentOrders(m_service->lastRequest("add_order")).value(0).toMap();
        // each number reads back as the exact amount, not a sum or product of doubles
        const auto exact = [](const QVariant &number, qlonglong cents) {
            return number.toDouble() == Money::toDouble(cents);
        };
        QVERIFY2(exact(sent.value("money_unit"), unitCents), qPrintable(sent.value("money_unit").toString()));
        QVERIFY2(exact(sent.value("money_all"), allCents), qPrintable(sent.value("money_all").toString()));
        const QVariantMap order = sent.value("order").toMap();
        QVERIFY2(exact(order.value("money_unit"), unitCents), qPrintable(order.value("money_unit").toString()));
        QVERIFY2(exact(order.value("money_all"), allCents), qPrintable(order.value("money_all").toString()));
    }

    // A line whose price, or other costs given, are no amount holds the
    // order back with a warning: nothing goes with 0 in their place.
    void aPriceThatIsNoAmountIsNeverSent_data()
    {
        QTest::addColumn<QVariant>("vip");
        QTest::addColumn<QVariant>("other");
        QTest::addColumn<bool>("sent");
        QTest::newRow("price 1,200元") << QVariant("1,200元") << QVariant(5) << false;
        // An empty price blocks the order, whereas empty other costs count as zero in
        // moneySentIsExact.
        QTest::newRow("price empty") << QVariant("") << QVariant(5) << false;
        QTest::newRow("price abc") << QVariant("abc") << QVariant(5) << false;
        QTest::newRow("no price") << QVariant() << QVariant(5) << false;
        QTest::newRow("other costs abc") << QVariant(100) << QVariant("abc") << false;
        QTest::newRow("an amount") << QVariant("100") << QVariant(5) << true;
    }

    void aPriceThatIsNoAmountIsNeverSent()
    {
        QFETCH(QVariant, vip);
        QFETCH(QVariant, other);
        QFETCH(bool, sent);
        m_service->onCommand("add_order", FakeMakerService::yes());
        QVariantMap second = line("12", "");
        if (vip.isValid())
            second.insert("vip_price", vip);
        else
            second.remove("vip_price");
        second.insert("other_price", other);
        // The first line is well priced, so the test shows that one bad line holds back the whole
        // group.
        m_page->loadData(order({line("11", ""), second}));
        QCOMPARE(m_page->linesPriced(), sent);
        // the list the send would post holds no 0 for the line either
        const QVariantMap listed = m_page->orderList().value(1).toMap();
        // An unpriced line carries null for both sums, which tells it apart from a line that costs
        // nothing.
        QCOMPARE(listed.value("money_unit").isNull(), !sent);
        QCOMPARE(listed.value("money_all").isNull(), !sent);

        QSignalSpy placed(m_page, &OrderPlaceOperationWgt::placeOrderClicked);
        QTest::mouseClick(m_page->placeButton(), Qt::LeftButton);
        if (sent) {
            QVERIFY(placed.wait());
            const QVariantMap two = sentOrders(m_service->lastRequest("add_order")).value(1).toMap();
            // 100 + 5 = 105 for one piece, and the default amount of 2 makes 210.
            QCOMPARE(two.value("money_unit").toDouble(), 105.0);
            QCOMPARE(two.value("money_all").toDouble(), 210.0);
            QVERIFY(visible<OrderMessageBox>().isEmpty());
            return;
        }
        const QList<OrderMessageBox *> boxes = visible<OrderMessageBox>();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->textLabel()->text(), QString("有商品的价格不是金额，订单未发送"));
        QVERIFY(m_page->placeButton()->isEnabled());
        // a request behind the press would have reached the service by now
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
        QCOMPARE(sentCount(m_service), 0);
        QCOMPARE(placed.size(), 0);
        // The sweep in cleanup looks only for the two format dialogs, so the message box is
        // deleted here and cannot be counted in a later data row.
        delete boxes.first();
    }

    // Only "yes" places the order; the button waits for the reply.
    void onlyYesPlacesTheOrder_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("placed");
        QTest::newRow("yes") << QByteArray("yes") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("error") << QByteArray("参数错误") << false;
    }

    void onlyYesPlacesTheOrder()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, placed);
        FakeMakerService::Reply reply = FakeMakerService::text(body);
        // Holding the reply keeps the request in flight long enough to see the button disabled.
        reply.held = true;
        m_service->onCommand("add_order", reply);
        m_page->loadData(order({line("11", "")}));
        QSignalSpy spy(m_page, &OrderPlaceOperationWgt::placeOrderClicked);
        QTest::mouseClick(m_page->placeButton(), Qt::LeftButton);
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(!m_page->placeButton()->isEnabled());
        // A press during the wait must do nothing; the count of 1 at the end proves it.
        QTest::mouseClick(m_page->placeButton(), Qt::LeftButton);
        QVERIFY(m_service->releaseAt(0));
        QTRY_VERIFY(m_page->placeButton()->isEnabled());
        // A second request, had there been one, would have arrived before this round trip ends, so
        // the counts below are final.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
        QCOMPARE(spy.size(), placed ? 1 : 0);
        QCOMPARE(sentCount(m_service), 1);
    }

    void aFailedConnectionIsNoPlacedOrder()
    {
        FakeMakerService::Reply reply;
        reply.action = FakeMakerService::Reply::Drop;
        m_service->onCommand("add_order", reply);
        m_page->loadData(order({line("11", "")}));
        QSignalSpy spy(m_page, &OrderPlaceOperationWgt::placeOrderClicked);
        QTest::mouseClick(m_page->placeButton(), Qt::LeftButton);
        QVERIFY(!m_page->placeButton()->isEnabled());
        // the network layer may try a dropped request once more: wait for the end
        QTRY_VERIFY(m_page->placeButton()->isEnabled());
        // Because of a possible retry the number of requests has only a lower bound.
        QVERIFY(sentCount(m_service) >= 1);
        QCOMPARE(spy.size(), 0);
    }

    void aSilentServerEndsThePlacing()
    {
        FakeMakerService::Reply silent;
        silent.action = FakeMakerService::Reply::Hang;
        m_service->onCommand("add_order", silent);
        const int timeout = VNetwork::commandTimeout();
        // The limit is static and shared by the connections, so the old value is kept and put
        // back. At 300 ms it runs out well within the five seconds QTRY_VERIFY waits by default.
        VNetwork::setCommandTimeout(300);
        m_page->loadData(order({line("11", "")}));
        QSignalSpy spy(m_page, &OrderPlaceOperationWgt::placeOrderClicked);
        QTest::mouseClick(m_page->placeButton(), Qt::LeftButton);
        QVERIFY(!m_page->placeButton()->isEnabled());
        // with no answer the button used to stay off for good
        QTRY_VERIFY(m_page->placeButton()->isEnabled());
        VNetwork::setCommandTimeout(timeout);
        QCOMPARE(spy.size(), 0);
        QCOMPARE(sentCount(m_service), 1);
    }

    void deletingRowsKeepsTheOthers()
    {
        m_page->loadData(order({line("11", "宽度:1"), line("12", "宽度:2"), line("13", "宽度:3")}));
        OrderPlaceOperationTableView *table = m_page->tableView();
        // Rows 1 and 2 get different details and row 0 none, so any entry left under its old row
        // number shows up after the deletion.
        table->onSaveData(1, 2, "窗套", {{"20", "B"}}, "r2");
        table->onSaveData(2, 3, "柜体", {{"20", "C"}}, "r3");
        const auto pressDelete = [table](int row) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              table->visualRect(table->itemModel()->index(row, Delete)).center());
        };
        {
            // The block ends the declining answerer before the accepting one is created.
            ConfirmAnswerer no(false);
            pressDelete(0);
            QCOMPARE(no.questions, QStringList{"提示|确定要删除这个订单吗?"});
            QCOMPARE(table->itemModel()->rowCount(), 3);
        }
        ConfirmAnswerer yes(true);
        pressDelete(0);
        QCOMPARE(table->itemModel()->rowCount(), 2);
        QCOMPARE(table->allDataList().first().toMap().value("id").toString(), QString("12"));
        QCOMPARE(table->dynamicAttrValueList().at(0).toMap().value("2").toString(), QString("2"));
        QCOMPARE(table->dynamicAttrValueList().at(1).toMap().value("2").toString(), QString("3"));
        QCOMPARE(table->detailAttrValueList(), (QVariantList{QVariantMap{{"20", "B"}}, QVariantMap{{"20", "C"}}}));
        // The maps are keyed by row number, so removing row 0 must move key 1 to 0 and key 2 to 1;
        // otherwise the saved details would go out with the wrong line.
        QCOMPARE(table->rowNewRuleMap(), (QVariantMap{{"0", "r2"}, {"1", "r3"}}));
        QCOMPARE(table->detailTitleIds(), (QMap<QString, QString>{{"0", "2"}, {"1", "3"}}));
        QCOMPARE(table->detailTitleNames(), (QMap<QString, QString>{{"0", "窗套"}, {"1", "柜体"}}));

        // The last row goes first, so that the other one keeps its number.
        pressDelete(1);
        pressDelete(0);
        QCOMPARE(table->itemModel()->rowCount(), 0);
        m_service->onCommand("add_order", FakeMakerService::yes());
        QSignalSpy placed(m_page, &OrderPlaceOperationWgt::placeOrderClicked);
        QTest::mouseClick(m_page->placeButton(), Qt::LeftButton);
        QVERIFY(placed.wait());
        // An empty group can still be placed and sends a valid empty JSON list.
        QCOMPARE(sentOrders(m_service->lastRequest("add_order")), QVariantList());
    }

    void linePicturesArriveFromTheThread()
    {
        m_service->onPath("/l/", FakeMakerService::text(VomixTest::encodedPicture(200, 100, Qt::blue)));
        m_page->loadData(order({line("11", ""), line("12", "")}));
        QStandardItemModel *model = m_page->tableView()->itemModel();
        // The rows may be filled in either order, so each is waited for separately.
        QTRY_COMPARE(model->index(1, 0).data(Qt::DecorationRole).toString(),
                     PhotoManager::cachePathForUrl("l/12.png"));
        QTRY_COMPARE(model->index(0, 0).data(Qt::DecorationRole).toString(),
                     PhotoManager::cachePathForUrl("l/11.png"));
        // the option pictures are fetched into the cache as well
        QTRY_VERIFY(QFile::exists(PhotoManager::cachePathForUrl("opt/green.png")));
        const QRect cell = m_page->tableView()->visualRect(model->index(0, 0));
        const QImage image = m_page->tableView()->viewport()->grab().toImage();
        // 200 x 100 is scaled to 140 x 70 at left + 10
        QCOMPARE(image.pixelColor(cell.left() + 80, cell.center().y()), QColor(Qt::blue));
        QVERIFY(image.pixelColor(cell.left() + 5, cell.center().y()) != QColor(Qt::blue));
        // a report for a row the table no longer has changes nothing
        m_page->onDownloadFinished(5, "x.png");
        m_page->onDownloadFinished(-1, "x.png");
        QCOMPARE(model->rowCount(), 2);
    }

private:
    // A child of the test object, so it serves all tests; the window and the page below are made
    // anew for each one, and the window owns the page.
    FakeMakerService *m_service = nullptr;
    QWidget *m_window = nullptr;
    OrderPlaceOperationWgt *m_page = nullptr;
};

// The .moc include has to follow, because a class with Q_OBJECT is declared in this source file
// and not in a header.
VOMIX_TEST_MAIN(TestOrderPlaceOperationWgt)
#include "tst_orderplaceoperationwgt.moc"
