/*
 * Drives the order group detail with mouse events against a fake local server and checks what can
 * be seen of it: headings, cell texts, pixel colours, dialogs, ticks and the cells of the exported
 * sheet. init() sets the replies, empties the picture and export folders and makes a new top
 * window. A test then changes the format replies if it needs to, builds the detail with
 * makeDialog() and fills it with setGroup(), in that order, so that the detail meets the right
 * replies. The fake server and the folder opener are shared by the whole run, and m_opened
 * collects the urls that the opener is given. The last test drives DlgOrderEx directly, without
 * makeDialog().
 */
#include "testmain.h"

#include "button.h"
#include "corderline.h"
#include "dlgorder.h"
#include "dlgorderex.h"
#include "dlgorderimage.h"
#include "dlgordermore.h"
#include "fakemakerservice.h"
#include "folderopener.h"
#include "ordercellview.h"
#include "orderheaderview.h"
#include "ordertableview.h"
#include "photomanager.h"
#include "testpictures.h"
#include "xlsxsheet.h"

#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;
using VomixTest::orderCell;

namespace {

// The fixed columns, not in id order: the table shows them by ascending id.
const char FixedFormat[] = R"([
 {"id": 12, "name": "颜色", "options": [], "detail_id": 0},
 {"id": 4, "name": "品名", "options": []},
 {"id": 7, "name": "宽度", "options": []}
])";

// Two custom formats; field 21 is named twice and the later format's name counts.
const char CustomFormats[] = R"({
 "5": {"name": "门板", "type": true, "fields": [{"id": 21, "name": "B"}, {"id": 22, "name": "C"}]},
 "3": {"name": "柜体", "type": false, "fields": [{"id": 20, "name": "A"}, {"id": 21, "name": "旧B"}]}
})";

// A full line, one whose details are only other_info pairs, and a bare one.
const char GroupLines[] = R"([
{"id": 1, "gid": 9, "thumb_url": "pic/thumb.png", "file_url": "pic/big.png",
 "other_info": "材质:实木;封边:PVC",
 "attr": [
  {"fid": 4, "value": "衣柜", "detail_text": "", "detail_image": ""},
  {"fid": 7, "value": "1200", "detail_text": "", "detail_image": ""},
  {"fid": 12, "value": "x", "detail_text": "白橡", "detail_image": "pic/oak.png"},
  {"fid": 20, "value": "a1", "detail_text": "", "detail_image": ""},
  {"fid": 21, "value": "b-value", "detail_text": "b1", "detail_image": ""},
  {"fid": 30, "value": "nameless", "detail_text": "", "detail_image": ""}
 ]},
{"id": 2, "gid": 9, "other_info": "长:800",
 "attr": [{"fid": 4, "value": "层板", "detail_text": "", "detail_image": ""}]},
{"id": 3, "gid": 9, "attr": [{"fid": 7, "value": "600", "detail_text": "", "detail_image": ""}]}
])";

// The name nested under "title" is the text that columnsFollowTheFixedFormat() expects in the
// label "title".
const QVariantMap GroupFormat{{"title", QVariantMap{{"name", "柜体"}}}};

// Text that is not valid JSON gives an empty list and no error, so a slip in a fixture shows up as
// a table without rows.
QVariantList jsonList(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).toVariant().toList();
}

// Read from the model by column number, so the result does not depend on scrolling or on what the
// header paints.
QStringList headerTexts(const OrderTableView *table)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->model()->headerData(column, Qt::Horizontal).toString();
    return texts;
}

// Scrolls first, because visualRect() answers for the current scroll position and a cell outside
// the viewport could not be clicked. The point is in viewport coordinates.
QPoint cellCentre(OrderTableView *table, int row, int column)
{
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    return table->visualRect(index).center();
}

// The double click lands on what the cell shows (a picture, if it has one).
void doubleClickCell(OrderTableView *table, int row, int column)
{
    const QPoint pos = cellCentre(table, row, column);
    // childAt() finds the widget set into the cell, if there is one. A cell with painted text has
    // none, and the viewport itself takes the click.
    QWidget *target = table->viewport()->childAt(pos);
    if (!target)
        target = table->viewport();
    // QTest expects a point in the target's own coordinates. If the target is the viewport, the
    // mapping changes nothing.
    const QPoint local = target->mapFrom(table->viewport(), pos);
    // A plain click goes first, as it does when a user double clicks.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, local);
}

// Hits the middle of section 0, the one with the empty heading. At a width of 70 and no scrolling
// that is x = 35. The events go to the header's viewport, since that is the widget which receives
// the mouse in a scroll area.
void clickHeaderBox(OrderTableView *table)
{
    QHeaderView *header = table->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// Waits for the box, which may not be visible right after the dialog is shown. A failed wait
// returns from this helper alone: the test is marked as failed, but its next lines still run.
void clickBox(QCheckBox *box)
{
    QTRY_VERIFY(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
}

// Keeps the order of checkBoxes(), so entry n belongs to the box that a test clicks through
// checkBoxes().at(n).
QList<bool> boxStates(const DlgOrder &dialog)
{
    QList<bool> states;
    for (const QCheckBox *box : dialog.checkBoxes())
        states << box->isChecked();
    return states;
}

// The rows of the details dialog as "name|content".
QStringList dialogRows(const DlgOrderMore *dialog)
{
    QStringList rows;
    const OrderTableView &table = *dialog->table();
    // The content goes through summary(), which gives a text cell as its text and a picture cell
    // as size, colour and caption in brackets.
    for (int row = 0; row < table.rowCount(); ++row)
        rows << table.cellText(row, 0) + QLatin1Char('|') + orderCell(table, row, 1).summary();
    return rows;
}

// grab() renders the widget itself, so windows lying over it do not matter. One pixel is enough
// because the test pictures are of a single colour.
QColor centreOf(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// init() deletes this folder with everything in it, so the data directory has to be one that the
// tests may empty.
QString exportFolder()
{
    return Fendal::VPaths::childPath(Fendal::VPaths::dataDir(), QStringLiteral("excel"));
}

// A folder that does not exist gives an empty set, which is the state init() leaves. A set lets
// exportOnce() subtract the names found before from those found after.
QSet<QString> exportFiles()
{
    const QStringList names = QDir(exportFolder()).entryList(QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

// Cells of the sheet as rows of texts, "A1" first, up to `columns` wide.
QList<QStringList> sheetRows(const QString &path, int columns)
{
    const QMap<QString, QString> cells = VomixTest::sheetCells(path);
    int rows = 0;
    // The last row in use is the highest number in the references: "B12" gives 12. One letter is
    // cut off, so this holds for columns A to Z.
    for (const QString &ref : cells.keys())
        rows = qMax(rows, ref.mid(1).toInt());
    QList<QStringList> table;
    for (int row = 1; row <= rows; ++row) {
        QStringList texts;
        // A cell missing from the sheet reads as an empty text. Asking for one column more than
        // expected therefore shows that nothing stands to the right of the last one.
        for (int column = 0; column < columns; ++column)
            texts << cells.value(QString(QChar('A' + column)) + QString::number(row));
        table << texts;
    }
    return table;
}

} // namespace

// The detail of an order group: columns from the fixed format, the line
// picture and details dialogs, the check boxes and the spreadsheet export.
class TestDlgOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls init() before and cleanup() after each test function, and again for each data
    // row of it.
    void init();
    void cleanup();

    void columnsFollowTheFixedFormat();
    void emptyFormatRepliesLeaveOnlyTheFixedColumns();
    void pictureColumnOpensThePictureDialog();
    void lastColumnOpensTheDetails();
    void otherCellsOpenNothing();
    void checkBoxesFollowTheHeader();
    void headerStateCarriesToTheNextGroup();
    void backButtonHidesTheDetail();
    void exportWritesTheSheet();
    void extraColumnsInFirstMetOrder_data();
    void extraColumnsInFirstMetOrder();
    void emptyGroupExportsTheHeaderRow();
    void twoExportsInOneSecondGiveTwoFiles();
    void orderExDoubleClick_data();
    void orderExDoubleClick();

private:
    // The detail as the list makes it: over the list, a child of the list's parent.
    DlgOrder *makeDialog();
    void serveFormats(const QByteArray &fixed, const QByteArray &custom);
    QString exportOnce();

    FakeMakerService *m_service = nullptr;
    // Owns the widgets of the running test through Qt's parent links. Resetting it destroys the
    // detail, the list under it and their dialogs.
    std::unique_ptr<QWidget> m_window;
    // Filled by the opener set in initTestCase() and emptied by init(). Its size tells
    // exportOnce() how often a folder was opened.
    QList<QUrl> m_opened;
};

void TestDlgOrder::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "s-detail");
    VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
    // The pictures are fetched from beside index.php: "pic/big.png" is requested as
    // "/app/pic/big.png". That is why init() serves them under "/app/".
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/app/index.php?"));
    // Stands in for the real opener, so no file manager comes up during the tests. It records the
    // url and reports success.
    FolderOpener::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestDlgOrder::init()
{
    VNetwork::setCommandTimeout(10000);
    // The service outlives a single test. Without clearing, the replies of the previous test would
    // still answer and checks such as requestCount() being 1 would count its requests too.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("missing", 404));
    // text() is used to carry the encoded bytes, so the content type has to be set to a picture's
    // afterwards. The fills differ, so a pixel tells which of the three is on show: red the
    // thumbnail, blue the big picture, green the one of field 12.
    const auto picture = [this](const QString &path, int width, int height, const QColor &fill) {
        FakeMakerService::Reply reply = FakeMakerService::text(VomixTest::encodedPicture(width, height, fill));
        reply.contentType = "image/png";
        m_service->onPath("/app/" + path, reply);
    };
    picture("pic/thumb.png", 120, 90, Qt::red);
    picture("pic/big.png", 300, 200, Qt::blue);
    picture("pic/oak.png", 60, 40, Qt::green);
    serveFormats(FixedFormat, CustomFormats);
    // A picture left from an earlier test could be shown without a request, and
    // pictureColumnOpensThePictureDialog() checks which path was requested last.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    m_opened.clear();
    QDir(exportFolder()).removeRecursively();
    m_window.reset(new QWidget);
    m_window->resize(1000, 700);
}

void TestDlgOrder::cleanup()
{
    // Runs after a failed test as well, so a detail left open there does not reach the next test.
    m_window.reset();
}

// The parents run from m_window to home, with the list and the detail side by side in home. The
// detail is made last and so lies over the list. The caller does not own the result, though it may
// delete it early, as one test does.
DlgOrder *TestDlgOrder::makeDialog()
{
    auto *home = new QWidget(m_window.get());
    home->setGeometry(m_window->rect());
    auto *list = new QWidget(home);
    list->setGeometry(home->rect());
    auto *dialog = new DlgOrder(list->geometry(), home);
    m_window->show();
    return dialog;
}

// May be called again after init() to put other replies in place of the usual ones, but before
// makeDialog(). Empty bytes make an empty reply body, while "[]" is a valid list without columns.
void TestDlgOrder::serveFormats(const QByteArray &fixed, const QByteArray &custom)
{
    m_service->onCommand("load_default_order_format", FakeMakerService::json(fixed));
    m_service->onCommand("load_formats", FakeMakerService::json(custom));
}

// Clicks the export button and returns the path of the file that appeared, or an empty string if
// the export did not go as expected. It looks straight after the click, so the export has to be
// finished when the click returns. The detail must already exist under m_window.
QString TestDlgOrder::exportOnce()
{
    const QSet<QString> before = exportFiles();
    const int opened = m_opened.size();
    DlgOrder *dialog = m_window->findChild<DlgOrder *>();
    auto *button = dialog->findChild<Button *>("btnExport");
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    const QSet<QString> added = exportFiles() - before;
    // Exactly one new name and one opened folder are required. Names are compared, not contents,
    // so an export that overwrote an existing file counts as none.
    if (added.size() != 1 || m_opened.size() != opened + 1)
        return QString();
    return Fendal::VPaths::childPath(exportFolder(), *added.begin());
}

void TestDlgOrder::columnsFollowTheFixedFormat()
{
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(GroupLines), "门店甲");
    dialog->show();

    QCOMPARE(m_service->requestCount("load_default_order_format"), 1);
    QCOMPARE(m_service->requestCount("load_formats"), 1);
    QCOMPARE(m_service->lastRequest("load_formats").path, QString("/order.php"));
    OrderTableView *table = dialog->table();
    // The reply lists the ids 12, 4, 7 and the table shows 4, 7, 12, between the box and picture
    // columns on the left and the details column on the right. The custom fields 20 to 22 get no
    // column here.
    QCOMPARE(headerTexts(table), (QStringList{"", "产品图片", "品名", "宽度", "颜色", "更多..."}));
    QCOMPARE(dialog->findChild<QLabel *>("title")->text(), QString("柜体"));
    QVERIFY(!dialog->findChild<QLabel *>("title")->isVisible());

    QCOMPARE(table->rowCount(), 3);
    QVERIFY(rowRecord<COrderLine>(table, 0));
    const VomixTest::OrderCellView small = orderCell(*table, 0, 1);
    QCOMPARE(small.pictureCell, true);
    // Red is thumb_url. The blue file_url picture appears in the picture dialog, not in the table.
    QCOMPARE(small.centre, QColor(Qt::red));
    // each value under its own field's header
    QCOMPARE(table->cellText(0, 2), QString("衣柜"));
    QCOMPARE(table->cellText(0, 3), QString("1200"));
    const VomixTest::OrderCellView oak = orderCell(*table, 0, 4);
    QCOMPARE(oak.centre, QColor(Qt::green));
    // Field 12 has the value "x" and the detail_text "白橡", and the detail_text is what shows.
    // Where it is empty, as for field 4, the value shows instead.
    QCOMPARE(oak.caption, QString("白橡"));
    QCOMPARE(table->cellText(0, 5), QString("双击显示详情"));
    QCOMPARE(table->cellText(1, 2), QString("层板"));
    // The second line has no attribute for field 7, so its cell stays empty and the later columns
    // do not move up.
    QCOMPARE(table->cellText(1, 3), QString());
    QCOMPARE(table->cellText(1, 5), QString("双击显示详情"));
    QCOMPARE(table->cellText(2, 3), QString("600"));
    // The third line has no details at all, yet it bears the same hint as the others.
    QCOMPARE(table->cellText(2, 5), QString("双击显示详情"));

    QCOMPARE(table->columnWidth(0), 70);
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->rowHeight(row), 90);
    // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
    QCOMPARE(table->horizontalHeader(), static_cast<QHeaderView *>(dialog->header()));
    QCOMPARE(dialog->checkBoxes().size(), 3);
}

void TestDlgOrder::emptyFormatRepliesLeaveOnlyTheFixedColumns()
{
    // Has to come before makeDialog(), in place of the replies set by init().
    serveFormats("", "");
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(GroupLines), "门店甲");
    dialog->show();

    OrderTableView *table = dialog->table();
    // Without the three value columns the details column moves from 5 to 2, which is where the
    // double click below goes.
    QCOMPARE(headerTexts(table), (QStringList{"", "产品图片", "更多..."}));
    QCOMPARE(table->cellText(0, 2), QString("双击显示详情"));
    // without field names only the other_info pairs are details
    doubleClickCell(table, 0, 2);
    QVERIFY(dialog->moreDialog());
    QTRY_VERIFY(dialog->moreDialog()->isVisible());
    QCOMPARE(dialogRows(dialog->moreDialog()), (QStringList{"材质|实木", "封边|PVC"}));
}

void TestDlgOrder::pictureColumnOpensThePictureDialog()
{
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(GroupLines), "门店甲");
    dialog->show();
    OrderTableView *table = dialog->table();

    // The dialog is made by the first double click on a picture cell, so there is none yet.
    QVERIFY(!dialog->imageDialog());
    doubleClickCell(table, 0, 1);
    DlgOrderImage *image = dialog->imageDialog();
    QVERIFY(image);
    // The parent is the top window, not the detail. The end of this test depends on that.
    QCOMPARE(image->parentWidget(), m_window.get());
    QTRY_VERIFY(image->isVisible());
    QCOMPARE(centreOf(image), QColor(Qt::blue));
    QCOMPARE(m_service->lastRequest().path, QString("/app/pic/big.png"));

    // a line without a big picture: the same dialog, now without a picture
    image->close();
    doubleClickCell(table, 1, 1);
    // The dialog is reused, so the blue picture of the first line has to be taken out of it.
    QCOMPARE(dialog->imageDialog(), image);
    QTRY_VERIFY(image->isVisible());
    QVERIFY(centreOf(image) != QColor(Qt::blue));

    // the dialog lives as long as the detail, though it sits higher up
    QPointer<DlgOrderImage> watched = image;
    // The window stays alive here, so Qt's parent link alone would keep the picture dialog. The
    // detail itself has to see to its deletion.
    delete dialog;
    // from the event loop, so that a message inside it ends first
    QTRY_VERIFY(!watched);
}

void TestDlgOrder::lastColumnOpensTheDetails()
{
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(GroupLines), "门店甲");
    dialog->show();
    OrderTableView *table = dialog->table();

    doubleClickCell(table, 0, 5);
    DlgOrderMore *more = dialog->moreDialog();
    QVERIFY(more);
    // Unlike the picture dialog, this one is a child of the detail and goes with it.
    QCOMPARE(more->parentWidget(), static_cast<QWidget *>(dialog));
    QTRY_VERIFY(more->isVisible());
    // the attributes that are no column and have a name, then other_info
    QCOMPARE(dialogRows(more), (QStringList{"A|a1", "B|b1", "材质|实木", "封边|PVC"}));

    more->close();
    // The second line has one pair and no further attributes. Its single row must replace the four
    // rows of the first line, not follow them.
    doubleClickCell(table, 1, 5);
    QCOMPARE(dialog->moreDialog(), more);
    QTRY_VERIFY(more->isVisible());
    QCOMPARE(dialogRows(more), (QStringList{"长|800"}));
}

void TestDlgOrder::otherCellsOpenNothing()
{
    DlgOrder *dialog = makeDialog();
    // This line has no attributes, no other_info and no pictures, so neither dialog would have
    // anything to show.
    dialog->setGroup(GroupFormat, jsonList(R"([{"id": 8, "name": "裸"}])"), "门店甲");
    dialog->show();
    OrderTableView *table = dialog->table();

    // a line without details, a value cell, and the empty space below the rows
    doubleClickCell(table, 0, 5);
    doubleClickCell(table, 0, 3);
    // The single row leaves the lower part of the viewport free. This click goes to the viewport
    // directly because there is no cell to look up.
    const QPoint below(table->viewport()->width() / 2, table->viewport()->height() - 5);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    QVERIFY(!dialog->imageDialog());
    // The details dialog may have been made, as long as it is not on show.
    QVERIFY(!dialog->moreDialog() || !dialog->moreDialog()->isVisible());
}

void TestDlgOrder::checkBoxesFollowTheHeader()
{
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(GroupLines), "门店甲");
    dialog->show();
    OrderTableView *table = dialog->table();
    OrderHeaderView *header = dialog->header();
    QCOMPARE(boxStates(*dialog), (QList<bool>{false, false, false}));

    clickHeaderBox(table);
    QVERIFY(header->isChecked());
    QCOMPARE(boxStates(*dialog), (QList<bool>{true, true, true}));

    clickBox(dialog->checkBoxes().at(1));
    // Unticking one row takes the tick from the header, but that change must not run back down and
    // clear rows 0 and 2.
    QVERIFY(!header->isChecked());
    QCOMPARE(boxStates(*dialog), (QList<bool>{true, false, true}));

    // unticking the header unticks every box; ticking two of three leaves it unticked
    clickHeaderBox(table);
    QVERIFY(header->isChecked());
    // The first of the two header clicks ticked the whole column again from a mixed state. This
    // second one clears it.
    clickHeaderBox(table);
    QCOMPARE(boxStates(*dialog), (QList<bool>{false, false, false}));
    clickBox(dialog->checkBoxes().at(0));
    clickBox(dialog->checkBoxes().at(2));
    QVERIFY(!header->isChecked());
    clickBox(dialog->checkBoxes().at(1));
    // The header gets its tick back when the last open row is ticked, without being clicked
    // itself.
    QVERIFY(header->isChecked());
    QCOMPARE(boxStates(*dialog), (QList<bool>{true, true, true}));
}

void TestDlgOrder::headerStateCarriesToTheNextGroup()
{
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(GroupLines), "门店甲");
    dialog->show();
    clickHeaderBox(dialog->table());

    // The boxes of the first group are replaced by new ones here, while the header keeps its tick.
    // The new boxes have to start ticked to agree with it.
    dialog->setGroup(GroupFormat, jsonList(R"([{"id": 4}, {"id": 5}])"), "门店乙");
    QVERIFY(dialog->header()->isChecked());
    QCOMPARE(boxStates(*dialog), (QList<bool>{true, true}));
    // Shows that the new boxes are tied to the header too and do not merely start with its state.
    clickBox(dialog->checkBoxes().at(0));
    QVERIFY(!dialog->header()->isChecked());
}

void TestDlgOrder::backButtonHidesTheDetail()
{
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(GroupLines), "门店甲");
    dialog->show();
    QTRY_VERIFY(dialog->isVisible());

    QTest::mouseClick(dialog->findChild<QPushButton *>("btn_back"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // the list under it stays
    QVERIFY(dialog->parentWidget()->isVisible());
}

void TestDlgOrder::exportWritesTheSheet()
{
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(GroupLines), "门店甲");
    dialog->show();

    const QString path = exportOnce();
    QVERIFY(!path.isEmpty());
    QCOMPARE(QFileInfo(path).dir().absolutePath(), QDir(exportFolder()).absolutePath());
    // init() emptied the folder, so the plain time name is free and a name with a number after it
    // would fail here.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.xlsx$").match(QFileInfo(path).fileName()).hasMatch(),
             qPrintable(path));
    // The opener is given the folder, not the new file.
    QCOMPARE(QDir(m_opened.last().toLocalFile()).absolutePath(), QDir(exportFolder()).absolutePath());

    // the value columns as shown (a picture cell by its caption), the
    // details by name (other_info split at ","), then the customer
    const QList<QStringList> rows = sheetRows(path, 9);
    // The heading row and one row for each of the three lines.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), (QStringList{"品名", "宽度", "颜色", "A", "B", "材质", "长", "下单人", ""}));
    // This other_info has no comma, so it is one pair here: 材质 with the text between the first and
    // the second colon. The details dialog makes two pairs of the same text.
    QCOMPARE(rows.at(1), (QStringList{"衣柜", "1200", "白橡", "a1", "b1", "实木;封边", "", "门店甲", ""}));
    // 长 is first met on this line and gets a column for the whole sheet, left empty in the other
    // rows.
    QCOMPARE(rows.at(2), (QStringList{"层板", "", "", "", "", "", "800", "门店甲", ""}));
    QCOMPARE(rows.at(3), (QStringList{"", "600", "", "", "", "", "", "门店甲", ""}));
}

// Names first met on the same line stand in alphabetical order in these cases, whatever order the
// line has them in. A name first met on a later line goes to the right of those already there,
// just before the customer.
void TestDlgOrder::extraColumnsInFirstMetOrder_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");

    // fields 20, 21, 22 are named A, B, C
    QTest::newRow("A B, then B C")
            << QByteArray(R"([{"id": 1, "attr": [{"fid": 20, "value": "a1"}, {"fid": 21, "value": "b1"}]},
                              {"id": 2, "attr": [{"fid": 21, "value": "b2"}, {"fid": 22, "value": "c2"}]}])")
            << QStringList{"A", "B", "C", "下单人"} << QStringList{"a1", "b1", "", "门店甲"}
            << QStringList{"", "b2", "c2", "门店甲"};
    QTest::newRow("B C, then A B")
            << QByteArray(R"([{"id": 1, "attr": [{"fid": 22, "value": "c1"}, {"fid": 21, "value": "b1"}]},
                              {"id": 2, "attr": [{"fid": 21, "value": "b2"}, {"fid": 20, "value": "a2"}]}])")
            << QStringList{"B", "C", "A", "下单人"} << QStringList{"b1", "c1", "", "门店甲"}
            << QStringList{"b2", "", "a2", "门店甲"};
    QTest::newRow("other_info pairs")
            << QByteArray(R"([{"id": 1, "other_info": "C:c1,A:a1"},
                              {"id": 2, "other_info": "B:b2,C:c2"}])")
            << QStringList{"A", "C", "B", "下单人"} << QStringList{"a1", "c1", "", "门店甲"}
            << QStringList{"", "c2", "b2", "门店甲"};
}

void TestDlgOrder::extraColumnsInFirstMetOrder()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, header);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);

    // With no fixed columns the sheet holds nothing but the extra columns and the customer.
    serveFormats("[]", CustomFormats);
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(lines), "门店甲");
    const QString path = exportOnce();
    QVERIFY(!path.isEmpty());
    // Comparing the whole list also checks that there are exactly three rows.
    QCOMPARE(sheetRows(path, header.size()), (QList<QStringList>{header, first, second}));
}

void TestDlgOrder::emptyGroupExportsTheHeaderRow()
{
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, QVariantList(), "门店甲");
    dialog->show();
    QCOMPARE(dialog->table()->rowCount(), 0);
    // The columns come from the formats and not from the lines: box, picture, three value columns
    // and details.
    QCOMPARE(headerTexts(dialog->table()).size(), 6);

    const QString path = exportOnce();
    QVERIFY(!path.isEmpty());
    // Without lines no extra names are met, so the customer follows the value columns directly.
    QCOMPARE(sheetRows(path, 5), (QList<QStringList>{{"品名", "宽度", "颜色", "下单人", ""}}));
}

void TestDlgOrder::twoExportsInOneSecondGiveTwoFiles()
{
    DlgOrder *dialog = makeDialog();
    dialog->setGroup(GroupFormat, jsonList(GroupLines), "门店甲");

    // files of this and the coming seconds stand in for an export just made
    QDir().mkpath(exportFolder());
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    // The clock may move on between here and the export. Taking the names of 60 seconds from now
    // on makes sure that the plain name is in use whenever the export runs within that minute.
    for (int second = 0; second < 60; ++second) {
        const QString name = now.addSecs(second).toString("yyyy-MM-dd-hh-mm-ss") + ".xlsx";
        QFile file(Fendal::VPaths::childPath(exportFolder(), name));
        // The file is closed at the end of each round, when the QFile goes out of scope, so the
        // text is written before the first export.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier export");
        taken << name;
    }

    const QString first = exportOnce();
    const QString second = exportOnce();
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    QVERIFY(first != second);
    for (const QString &path : {first, second}) {
        const QString name = QFileInfo(path).fileName();
        // Two exports in the same second end in "-1" and "-2". If the second changes between them,
        // both end in "-1".
        QVERIFY2(name.endsWith("-1.xlsx") || name.endsWith("-2.xlsx"), qPrintable(name));
        // The time part "yyyy-MM-dd-hh-mm-ss" is 19 characters long. Cutting the name there and
        // adding ".xlsx" gives the plain name that was taken.
        QVERIFY2(taken.contains(name.left(19) + ".xlsx"), qPrintable(name));
        // The first line's value in column A shows that this is a real export. value(1) gives an
        // empty list if that row is missing, so the test fails instead of running past the end.
        QCOMPARE(sheetRows(path, 1).value(1), QStringList{"衣柜"});
    }
    // The files that were there before must still hold their own text.
    for (const QString &name : qAsConst(taken)) {
        QFile file(Fendal::VPaths::childPath(exportFolder(), name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier export"));
    }
}

// Column 1 leads to the picture and column 2 to the details. The other rows check that nothing
// opens for empty details, for column 0 and for a row without a record.
void TestDlgOrder::orderExDoubleClick_data()
{
    QTest::addColumn<bool>("record");
    QTest::addColumn<QString>("details");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("picture"); // the picture dialog shows the big picture
    QTest::addColumn<bool>("more");    // the details dialog shows

    QTest::newRow("picture") << true << "长:800" << 1 << true << false;
    QTest::newRow("details") << true << "长:800" << 2 << false << true;
    QTest::newRow("no details") << true << "" << 2 << false << false;
    QTest::newRow("first column") << true << "长:800" << 0 << false << false;
    QTest::newRow("row without record") << false << "" << 1 << false << false;
}

void TestDlgOrder::orderExDoubleClick()
{
    QFETCH(bool, record);
    QFETCH(QString, details);
    QFETCH(int, column);
    QFETCH(bool, picture);
    QFETCH(bool, more);

    auto *view = new DlgOrderEx(m_window.get());
    view->setGeometry(m_window->rect());
    // addRow() returns the index of the new row, 0 for the first. The other branch adds a row that
    // has no record behind it, and its details text goes unused.
    if (record)
        QCOMPARE(view->addRow(details, "pic/big.png"), 0);
    else
        view->table()->appendRow();
    m_window->show();
    QTRY_VERIFY(view->isVisible());

    doubleClickCell(view->table(), 0, column);

    DlgOrderImage *image = view->imageDialog();
    // Where no picture is expected the dialog must not even have been made.
    QCOMPARE(image != nullptr, picture);
    if (picture) {
        // The parent is the view itself here, while DlgOrder puts its picture dialog under the top
        // window.
        QCOMPARE(image->parentWidget(), static_cast<QWidget *>(view));
        QTRY_VERIFY(image->isVisible());
        QCOMPARE(centreOf(image), QColor(Qt::blue));
    }
    DlgOrderMore *dialog = view->moreDialog();
    // A dialog that was never made counts as not shown.
    QCOMPARE(dialog && dialog->isVisible(), more);
    if (more) {
        QCOMPARE(dialog->parentWidget(), static_cast<QWidget *>(view));
        // shown as it is: nothing gives it rows
        QCOMPARE(dialog->table()->rowCount(), 0);
    }
}

// The .moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
VOMIX_TEST_MAIN(TestDlgOrder)
#include "tst_dlgorder.moc"
