/*
 * Drives COrderLine against a fake picture server and checks what comes out at each end: the
 * fields read from a reply, a table row, the details dialog and the export map. The input is
 * either the parsed reply literal or a small line built from single attributes, and both go in
 * through read(). Table and dialog cells are turned into short strings by orderCell(), so text,
 * picture size, colour and caption are compared together. The server and the global command
 * time-out are shared by the tests, which is why init() puts both back before each run.
 */
#include "testmain.h"

#include "corderline.h"
#include "dlgordermore.h"
#include "fakemakerservice.h"
#include "ordercellview.h"
#include "ordertableview.h"
#include "photomanager.h"
#include "pictureserver.h"
#include "testpictures.h"
#include "vnetwork.h"

#include <QDir>
#include <QJsonDocument>

using VomixTest::FakeMakerService;
using VomixTest::orderCell;

namespace {

// A line as "load_order" answers it: one of each kind of attribute value,
// a field id twice (the later counts) and other_info pairs.
const char LineReply[] = R"([
{"id": 31, "gid": 7, "name": "衣柜", "color": "白", "style": "现代", "width": 1200, "height": 2400,
 "count": 2, "thick": 18, "thumb_url": "pic/t1.png", "file_url": "pic/f1.png",
 "other_info": "材质:实木;长:1200",
 "attr": [
  {"fid": 2, "value": "平开", "detail_text": "双开门", "detail_image": ""},
  {"fid": 3, "value": "早的", "detail_text": "", "detail_image": ""},
  {"fid": 5, "value": "A", "detail_text": "金拉手", "detail_image": "pic/d5.png"},
  {"fid": 3, "value": "白橡", "detail_text": "", "detail_image": ""},
  {"fid": 10, "value": "B", "detail_text": "损坏图", "detail_image": "pic/missing.png"},
  {"fid": 6, "value": "橡木"}
 ]},
{"id": 32, "gid": 7, "name": "层板"}
])";

// Names by field id for the dialog and the export. Id 20, used in the data below, is left out on
// purpose: an attribute without a name here appears in neither of them.
const QMap<int, QString> FieldNames{{2, "门型"}, {3, "颜色"}, {5, "拉手"}, {6, "材质"}, {7, "高度"},
                                    {8, "把手"}, {9, "玻璃"}, {10, "把手图"}, {11, "封边"}};

// Parsing the literal gives read() the variant types of a parsed JSON reply. A syntax error in the
// literal would yield an empty list, and lines.at(0) would then be out of range.
QVariantList replyLines()
{
    return QJsonDocument::fromJson(LineReply).toVariant().toList();
}

// The rows of the details dialog as "name|content".
QStringList dialogRows(const DlgOrderMore &dialog)
{
    QStringList rows;
    const OrderTableView &table = *dialog.table();
    // Names are plain text, but the content may be a picture cell, so only column 1 goes through
    // orderCell(): "材质|橡木" for text, "玻璃|[70x70 #008080 磨砂]" for a picture.
    for (int row = 0; row < table.rowCount(); ++row)
        rows << table.cellText(row, 0) + QLatin1Char('|') + orderCell(table, row, 1).summary();
    return rows;
}

COrderLine lineOf(const QVariantList &attributes, const QString &otherInfo)
{
    COrderLine line;
    line.read({{"id", 1}, {"attr", attributes}, {"other_info", otherInfo}});
    return line;
}

// Omitted arguments still produce their keys, with empty strings. Elements that lack the keys
// altogether are covered by field 6 of LineReply.
QVariantMap attribute(int fid, const QString &value, const QString &text = QString(),
                      const QString &image = QString())
{
    return {{"fid", fid}, {"value", value}, {"detail_text", text}, {"detail_image", image}};
}

} // namespace

// One line of an order group: read from the server's layout, shown as a
// table row, its details in the details dialog and in the export.
class TestCOrderLine : public QObject
{
    Q_OBJECT

private:
    PictureServer m_service;

private slots:
    // QtTest calls this before each test function and before each data row. The time-out must be
    // restored because slowPictureEndsAtTheTimeout() lowers it to one second. The tests compare
    // whole request lists, and two of them expect a request for pic/t1.png, so neither requests
    // nor cached pictures may carry over.
    void init()
    {
        Fendal::VNetwork::setCommandTimeout(30000);
        m_service.reset();
    }

    void readsTheLoadOrderLayout();
    void rowShowsTheLineInTheShownColumns();
    void pictureFileIsTheBigPicture();
    void slowPictureEndsAtTheTimeout();
    void fillMoreDialogListsTheRest_data();
    void fillMoreDialogListsTheRest();
    void exportAttributes_data();
    void exportAttributes();
};

void TestCOrderLine::readsTheLoadOrderLayout()
{
    const QVariantList lines = replyLines();
    QCOMPARE(lines.size(), 2);

    COrderLine line;
    line.read(lines.at(0).toMap());
    QCOMPARE(line.id, 31);
    QCOMPARE(line.gid, 7);
    QCOMPARE(line.name, QString("衣柜"));
    QCOMPARE(line.color, QString("白"));
    QCOMPARE(line.style, QString("现代"));
    QCOMPARE(line.width, 1200);
    QCOMPARE(line.height, 2400);
    QCOMPARE(line.count, 2);
    QCOMPARE(line.thick, 18);
    QCOMPARE(line.thumb_url, QString("pic/t1.png"));
    QCOMPARE(line.file_url, QString("pic/f1.png"));
    QCOMPARE(line.other_info, QString("材质:实木;长:1200"));

    // Six elements give five keys, since field 3 occurs twice. The map sorts by id, so the reply's
    // order 2, 3, 5, 3, 10, 6 is lost.
    QCOMPARE(line.attr.keys(), (QList<int>{2, 3, 5, 6, 10}));
    // the later of two elements of one field
    QCOMPARE(line.attr.value(3).value("value").toString(), QString("白橡"));
    QCOMPARE(line.attr.value(5),
             (QVariantMap{{"value", "A"}, {"detail_text", "金拉手"}, {"detail_image", "pic/d5.png"}}));
    // exactly the three keys, the missing ones empty
    const QVariantMap sparse = line.attr.value(6);
    QCOMPARE(sparse.keys(), (QStringList{"detail_image", "detail_text", "value"}));
    // A missing key is kept as an invalid variant, not as an empty string; toString() gives an
    // empty text for both.
    QVERIFY(!sparse.value("detail_text").isValid());
    QCOMPARE(sparse.value("value").toString(), QString("橡木"));

    // a record read again holds only the new line
    line.read(lines.at(1).toMap());
    // The first line left width 1200, count 2 and five attributes behind. The second has only id,
    // gid and name, so any field that read() failed to reset would show up here.
    QCOMPARE(line.id, 32);
    QCOMPARE(line.name, QString("层板"));
    QCOMPARE(line.width, 0);
    QCOMPARE(line.count, 0);
    QVERIFY(line.other_info.isEmpty());
    QVERIFY(line.thumb_url.isEmpty());
    QVERIFY(line.attr.isEmpty());
}

void TestCOrderLine::rowShowsTheLineInTheShownColumns()
{
    m_service.serve("pic/t1.png", 60, 30, Qt::red);
    m_service.serve("pic/d5.png", 20, 20, Qt::blue);

    // the detail's table: check box, picture, the shown fields, "更多..."
    OrderTableView table;
    // One column per id, in ascending order, between the picture and the last column. Field 7 has
    // no attribute in the line and gives an empty cell; field 6 has one but is not listed here, so
    // it stays out of the row.
    const QMap<int, QString> shown{{2, "门型"}, {3, "颜色"}, {5, "拉手"}, {7, "高度"}, {10, "把手图"}};
    table.initTable({"", "产品图片", "门型", "颜色", "拉手", "高度", "把手图", "更多..."}, 200, 150, true);

    const QVariantList lines = replyLines();
    COrderLine full;
    full.read(lines.at(0).toMap());
    COrderLine bare;
    bare.read(lines.at(1).toMap());
    full.addToTable(&table, shown);
    bare.addToTable(&table, shown);

    QCOMPARE(table.rowCount(), 2);
    // Addresses are compared: the row refers to the record itself and not to a copy, so a line
    // must outlive the use of its row.
    QCOMPARE(rowRecord<COrderLine>(&table, 0), &full);
    QCOMPARE(rowRecord<COrderLine>(&table, 1), &bare);
    QCOMPARE(table.rowHeight(0), 150);

    QStringList cells;
    for (int column = 0; column < table.columnCount(); ++column)
        cells << orderCell(table, 0, column).summary();
    // Detail text wins over the value ("双开门", not "平开"), and the value steps in when the text is
    // empty ("白橡"). Pictures are scaled with their proportions kept, 60x30 to 140x70 and 20x20 to
    // 70x70. The picture that cannot be loaded leaves a picture cell with its caption only.
    QCOMPARE(cells, (QStringList{"", "[140x70 #ff0000]", "双开门", "白橡", "[70x70 #0000ff 金拉手]", "",
                                 "[损坏图]", "双击显示详情"}));
    // captions stay with the cells for the export
    QCOMPARE(orderCell(table, 0, 4).caption, QString("金拉手"));
    QCOMPARE(orderCell(table, 0, 6).caption, QString("损坏图"));
    QCOMPARE(orderCell(table, 0, 1).caption, QString());
    QCOMPARE(m_service.requestedPaths(),
             (QStringList{"/vomix/pic/t1.png", "/vomix/pic/d5.png", "/vomix/pic/missing.png"}));

    // no picture, no values, no details: an empty picture cell and no hint
    cells.clear();
    for (int column = 0; column < table.columnCount(); ++column)
        cells << orderCell(table, 1, column).summary();
    QCOMPARE(cells, (QStringList{"", "[]", "", "", "", "", "", ""}));
    // Still the three requests of the first row: an empty thumb_url is not asked for.
    QCOMPARE(m_service.requestCount(), 3);

    // pictures already in the cache are not fetched again
    m_service.clearRequests();
    full.addToTable(&table, shown);
    QCOMPARE(orderCell(table, 2, 4).summary(), QString("[70x70 #0000ff 金拉手]"));
    // A failed download is not remembered, so the missing picture is requested again for each new
    // row.
    QCOMPARE(m_service.requestedPaths(), QStringList{"/vomix/pic/missing.png"});
}

void TestCOrderLine::pictureFileIsTheBigPicture()
{
    m_service.serve("pic/f1.png", 30, 20, Qt::darkGreen);
    COrderLine line;
    line.read(replyLines().at(0).toMap());
    const QString file = line.pictureFile();
    QCOMPARE(file, PhotoManager::cachePathForUrl("pic/f1.png"));
    // The file keeps the served size; the scaling seen in table cells does not apply to it.
    QCOMPARE(QImage(file).size(), QSize(30, 20));
    QCOMPARE(m_service.requestedPaths(), QStringList{"/vomix/pic/f1.png"});

    COrderLine without;
    without.read(replyLines().at(1).toMap());
    QCOMPARE(without.pictureFile(), QString());
    QCOMPARE(m_service.requestCount(), 1);
}

void TestCOrderLine::slowPictureEndsAtTheTimeout()
{
    // a picture that keeps trickling in holds the row up until the command
    // time-out only; then the row has an empty picture
    FakeMakerService::Reply slow = FakeMakerService::text(VomixTest::encodedPicture(200, 120, Qt::blue, "JPG"));
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 100;
    m_service.onPath("/vomix/pic/t1.png", slow);
    m_service.onPath("/vomix/pic/f1.png", slow);
    Fendal::VNetwork::setCommandTimeout(1000);

    COrderLine line;
    line.read(replyLines().at(0).toMap());
    OrderTableView table;
    table.initTable({"", "产品图片", "更多..."}, 200, 150, true);
    // With no fields shown, the hint column follows the picture directly and has index 2.
    line.addToTable(&table, {});
    QCOMPARE(orderCell(table, 0, 1).summary(), QString("[]"));
    QCOMPARE(table.cellText(0, 2), QString("双击显示详情"));

    const QString file = line.pictureFile();
    // The cache path comes back even though the download failed. A non-empty result therefore does
    // not prove that there is a readable picture; only loading it tells.
    QCOMPARE(file, PhotoManager::cachePathForUrl("pic/f1.png"));
    QVERIFY(QImage(file).isNull());
    QCOMPARE(m_service.requestedPaths(), (QStringList{"/vomix/pic/t1.png", "/vomix/pic/f1.png"}));
}

void TestCOrderLine::fillMoreDialogListsTheRest_data()
{
    // In the first data row field 2 is dropped as a column and field 20 for want of a name. Fields
    // 8 and 6 remain and are listed in id order, 6 first.
    QTest::addColumn<QVariantList>("attributes");
    QTest::addColumn<QString>("otherInfo");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QStringList>("rows");

    // the detail shows the fields 2 and 3 as columns
    QTest::newRow("attributes that are no column, by id")
            << QVariantList{attribute(8, "A", "金色"), attribute(2, "平开"), attribute(6, "橡木"),
                            attribute(20, "没有名字")}
            << QString() << true << QStringList{"材质|橡木", "把手|金色"};
    QTest::newRow("pairs between semicolons")
            << QVariantList() << "长:1200;宽:600" << true << QStringList{"长|1200", "宽|600"};
    // Empty parts and parts without a colon are dropped, while an empty name or an empty content
    // is kept. Of "a:b:c" only the first two pieces count.
    QTest::newRow("malformed pairs")
            << QVariantList() << ";;无冒号;:空名;尾:;a:b:c;" << true << QStringList{"|空名", "尾|", "a|b"};
    // The whole text is one pair here. Cut at the colons it gives "长", "1200,宽" and "600", and the
    // third piece is lost.
    QTest::newRow("a comma separates nothing here")
            << QVariantList() << "长:1200,宽:600" << true << QStringList{"长|1200,宽"};
    // "材质" is taken by attribute 6, so both pairs of that name are dropped. Field 3 is a column
    // and not listed, which leaves "颜色" free for the pair.
    QTest::newRow("a pair named like a listed attribute")
            << QVariantList{attribute(6, "橡木"), attribute(3, "白")} << "材质:松木;颜色:红;材质:柚木" << true
            << QStringList{"材质|橡木", "颜色|红"};
    // Without a loadable picture the content becomes a plain text cell, unlike in the table row,
    // where a picture cell with the caption remains.
    QTest::newRow("detail pictures")
            << QVariantList{attribute(9, "v", "磨砂", "pic/glass.png"), attribute(11, "v", "直边", "pic/none.png")}
            << QString() << true << QStringList{"玻璃|[70x70 #008080 磨砂]", "封边|直边"};
    // With nothing to list the call returns false and leaves the dialog's earlier rows alone.
    QTest::newRow("nothing to show") << QVariantList() << QString() << false << QStringList{"旧|行"};
}

void TestCOrderLine::fillMoreDialogListsTheRest()
{
    QFETCH(QVariantList, attributes);
    QFETCH(QString, otherInfo);
    QFETCH(bool, filled);
    QFETCH(QStringList, rows);

    m_service.serve("pic/glass.png", 40, 40, Qt::darkCyan);
    DlgOrderMore dialog;
    dialog.clearRows();
    // A marker row: it must be gone when the dialog was filled and still be there when it was not.
    dialog.addRow("旧", "行", QPixmap());

    const COrderLine line = lineOf(attributes, otherInfo);
    QCOMPARE(line.fillMoreDialog(&dialog, FieldNames, {2, 3}), filled);
    QCOMPARE(dialogRows(dialog), rows);
    QCOMPARE(dialog.table()->columnCount(), 2);
}

void TestCOrderLine::exportAttributes_data()
{
    QTest::addColumn<QVariantList>("attributes");
    QTest::addColumn<QString>("otherInfo");
    QTest::addColumn<QStringList>("details");

    QTest::newRow("nothing") << QVariantList() << QString() << QStringList();
    QTest::newRow("detail text before value")
            << QVariantList{attribute(6, "橡木"), attribute(8, "A", "金色", "pic/x.png"), attribute(2, "平开"),
                            attribute(20, "没有名字")}
            << QString() << QStringList{"把手=金色", "材质=橡木"};
    // The result is a map sorted by name, so the pairs come out as "", "宽", "长" whatever their
    // order in the text.
    QTest::newRow("pairs between commas")
            << QVariantList() << "长:1200,宽:600,,无冒号,:空名" << QStringList{"=空名", "宽=600", "长=1200"};
    // The export splits at commas and the dialog at semicolons, so each takes the other's
    // separator as content. Here the value is the piece between the two colons, "1200;宽".
    QTest::newRow("a semicolon stays inside a value")
            << QVariantList() << "长:1200;宽:600" << QStringList{"长=1200;宽"};
    QTest::newRow("a later pair replaces an earlier one")
            << QVariantList() << "长:1,长:2" << QStringList{"长=2"};
    // Attributes win over pairs of the same name, though among pairs the last one wins. Field 3 is
    // excluded as a column, so the pair "颜色" gets through.
    QTest::newRow("a listed attribute keeps its name")
            << QVariantList{attribute(6, "橡木"), attribute(3, "白")} << "材质:松木,颜色:红"
            << QStringList{"材质=橡木", "颜色=红"};
}

void TestCOrderLine::exportAttributes()
{
    QFETCH(QVariantList, attributes);
    QFETCH(QString, otherInfo);
    QFETCH(QStringList, details);

    const COrderLine line = lineOf(attributes, otherInfo);
    const QMap<QString, QString> exported = line.exportAttributes(FieldNames, {2, 3});
    QStringList pairs;
    for (auto it = exported.constBegin(); it != exported.constEnd(); ++it)
        pairs << it.key() + QLatin1Char('=') + it.value();
    QCOMPARE(pairs, details);
    // the export fetches no pictures
    QCOMPARE(m_service.requestCount(), 0);
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
VOMIX_TEST_MAIN(TestCOrderLine)
#include "tst_corderline.moc"
