/*
 * Checks the table that lists the format entries of a scanned order's script, and the catalogue
 * tree view. Replies are fed to the table as text, or fetched through its util from a fake
 * service, and the test then reads the items back. The catalogue part clicks a real viewport and
 * reads the id from the signal. The last test depends on the order of the answers: it holds the
 * first one back until the second has filled the table.
 */
#include "testmain.h"

#include "catelogview.h"
#include "fakemakerservice.h"
#include "scanorderformattable.h"
#include "scanorderformattableutil.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSignalSpy>
#include <QStandardItemModel>

// The format table of scanned orders and the catalogue view.
class TestScanOrderFormatTable : public QObject
{
    Q_OBJECT

private slots:
    void replyFillsTheRows_data();
    void replyFillsTheRows();
    void entryRowsCarryTheirEntry();
    void catalogueClickGivesItsId_data();
    void catalogueClickGivesItsId();
    void formatOfTheScriptBeforeFillsNothing();
};

void TestScanOrderFormatTable::replyFillsTheRows_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("labels");
    const QStringList defaults { "型材颜色", "总高", "总宽", "扇数", "单价" };
    // A reply that can't be parsed falls back to the five default labels, while valid JSON without
    // a format list leaves the table empty.
    QTest::newRow("not JSON") << "no" << defaults;
    QTest::newRow("JSON without format") << "{\"flag\":\"yes\"}" << QStringList();
    QTest::newRow("entries") << "{\"format\":[{\"label\":\"总宽\",\"auto_value\":\"1200\"},{\"label\":\"颜色\"}]}"
                             << QStringList({ "总宽", "颜色" });
}

void TestScanOrderFormatTable::replyFillsTheRows()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, labels);
    // Six rows go in first, more than any data row expects, so a row left over from them would
    // show in the label comparison.
    ScanOrderFormatTable table;
    // rows of an earlier reply never stay
    table.loadDataDone(QStringLiteral("{\"format\":[{\"label\":\"a\"},{\"label\":\"b\"},{\"label\":\"c\"},"
                                      "{\"label\":\"d\"},{\"label\":\"e\"},{\"label\":\"f\"}]}"));
    table.loadDataDone(reply);
    QCOMPARE(table.columnCount(), 3);
    QStringList shown;
    for (int row = 0; row < table.rowCount(); ++row) {
        shown << table.item(row, 0)->text();
        QCOMPARE(table.item(row, 2)->toolTip(), QStringLiteral("单击设置下拉项"));
    }
    QCOMPARE(shown, labels);
}

void TestScanOrderFormatTable::entryRowsCarryTheirEntry()
{
    ScanOrderFormatTable table;
    const QVariantMap width { { "label", "总宽" }, { "auto_value", "1200" }, { "id", "4" } };
    const QVariantMap colour { { "label", "颜色" } };
    table.setFormats({ width, colour });
    QCOMPARE(table.formats(), QVariantList({ width, colour }));
    QCOMPARE(table.item(0, 1)->text(), QStringLiteral("1200"));
    QCOMPARE(table.item(1, 1)->text(), QString());
    // The third column keeps the whole entry under Qt::UserRole, including the id that no column
    // shows.
    QCOMPARE(table.item(0, 2)->data(Qt::UserRole).toMap(), width);
    QCOMPARE(table.item(0, 2)->foreground().color(), QColor(Qt::blue));
    QCOMPARE(table.item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    // Default rows come from no entry, so the third column must hold no data under Qt::UserRole
    // after the switch.
    table.setDefaultRows();
    QCOMPARE(table.rowCount(), 5);
    QVERIFY(!table.item(0, 2)->data(Qt::UserRole).isValid());
}

void TestScanOrderFormatTable::catalogueClickGivesItsId_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("id");
    QTest::newRow("number") << "12" << "12";
    // A first column that is no number is reported as "0", not as its own text.
    QTest::newRow("not a number") << "门窗" << "0";
}

void TestScanOrderFormatTable::catalogueClickGivesItsId()
{
    QFETCH(QString, value);
    QFETCH(QString, id);
    QStandardItemModel model;
    // The model takes ownership of the items appended to it, so nothing is deleted here.
    auto *parent = new QStandardItem(QStringLiteral("3"));
    parent->appendRow({ new QStandardItem(value), new QStandardItem(QStringLiteral("名称")) });
    model.appendRow({ parent, new QStandardItem(QStringLiteral("根")) });
    CatelogView view;
    view.setModel(&model);
    // The clicked row is a child, and it has a visual rectangle to click only while its parent is
    // expanded.
    view.expandAll();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicked(&view, &CatelogView::sClicked);
    // a click on the second column reports the first column's id
    const QModelIndex child = model.index(0, 1, model.index(0, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(child).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), id);
    // An invalid index must still emit, with an empty id. Without a new signal, last() would still
    // give the id of the mouse click and the comparison would fail.
    view.doClick(QModelIndex());
    QCOMPARE(clicked.last().first().toString(), QString());
}

// The format of the script asked before, answered after the one asked
// now, leaves the rows of the script asked now.
void TestScanOrderFormatTable::formatOfTheScriptBeforeFillsNothing()
{
    VomixTest::FakeMakerService service;
    Fendal::VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("scan1"));
    Fendal::VNetwork::getInstance(QStringLiteral("scan_order"))->setServerUrl(service.url(QStringLiteral("/scan?")));
    // Script 1 gets its answer held back and script 2 is answered at once, which turns the order
    // of the answers round.
    service.onRequest([](const VomixTest::FakeMakerService::Request &request,
                         VomixTest::FakeMakerService::Reply &reply) {
        const bool first = request.queryValue(QStringLiteral("script_id")) == QLatin1String("1");
        reply = VomixTest::FakeMakerService::json(first ? "{\"format\":[{\"label\":\"旧\"}]}"
                                                        : "{\"format\":[{\"label\":\"新\"}]}");
        reply.held = first;
        return true;
    });
    ScanOrderFormatTable table;
    table.util()->loadFormat(QStringLiteral("1"));
    // The second request must not go out before the first has reached the service, or the order
    // under test would not be certain.
    QVERIFY(service.waitForHeld(1));
    table.util()->loadFormat(QStringLiteral("2"));
    QTRY_COMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("新"));
    // Returns after the late answer has been handled, so the checks below see its effect, if it
    // had one.
    QVERIFY(service.releaseAndWaitHandled(QStringLiteral("script_id=1"),
                                          Fendal::VNetwork::getInstance(QStringLiteral("scan_order"))));
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("新"));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
VOMIX_TEST_MAIN(TestScanOrderFormatTable)
#include "tst_scanorderformattable.moc"
