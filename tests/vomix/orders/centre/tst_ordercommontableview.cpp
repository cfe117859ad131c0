/*
 * Exercises the base order table and its header through a small subclass that fills the model and
 * answers the header's check box. Rows go in as a list of maps through loadData, and fillRows
 * turns them into model items, while the check states stay in the maps. A click on the header's
 * check box emits checked and ends in onChecked, which passes the new state on to the rows.
 * Painting and mouse tests need the table shown and exposed first, since they use real section
 * positions and pixels.
 */
#include "testmain.h"

#include "ordercommonheaderview.h"
#include "ordercommontableview.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// A table with a check column, filled one item per row map.
class CheckTable : public OrderCommonTableView
{
public:
    using OrderCommonTableView::OrderCommonTableView;
    // Keeps the values handed to onChecked in order, so a test sees both what the header reported
    // and how often.
    QList<bool> toggles;

protected:
    // Only appends, so it relies on m_dataList holding the new rows and on the model having been
    // emptied before. Model row i then stands for entry i of the list.
    void fillRows() override
    {
        for (const QVariant &row : qAsConst(m_dataList))
            m_model->appendRow(new QStandardItem(row.toMap().value("name").toString()));
    }
    // Passes the header's state on to the rows by index, which makes isAllChecked() follow the
    // header after a click.
    void onChecked(bool checked) override
    {
        toggles << checked;
        for (int row = 0; row < m_dataList.size(); ++row)
            setRowChecked(row, checked);
    }
};

// Builds rows that all start unchecked, so a freshly loaded, non-empty table is not all checked.
QVariantList rows(const QStringList &names)
{
    QVariantList list;
    for (const QString &name : names)
        list << QVariantMap{{"name", name}, {"checked", false}};
    return list;
}

// Counts the strongly orange pixels in an area. QRect::right() and bottom() are the last pixels
// inside, hence the <= in both loops: a box at x 16 with width 22 covers 16 to 37.
int orangePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // The condition adds 1 or 0. White and grey fail on green and blue, black fails on
            // red, so ordinary header text and background do not count.
            count += c.red() > 200 && c.green() < 120 && c.blue() < 60;
        }
    return count;
}

} // namespace

// The base of the order tables and its header with the check box.
class TestOrderCommonTableView : public QObject
{
    Q_OBJECT

private slots:
    void headerKeysMatchInAnyCase_data();
    void headerKeysMatchInAnyCase();
    void headerLabelsSkipColumnsWithoutText();
    void loadingRowsReplacesThemAndUnchecksTheHeader();
    void removeRowOutsideTheRowsChangesNothing_data();
    void removeRowOutsideTheRowsChangesNothing();
    void rowChecksLiveInTheRowMaps();
    void headerCheckBoxFlipsOnItsSectionOnly();
    void headerPaintsTheCheckPicture();
    void leftPressOnTheHeaderAsksForItsMenu();
};

void TestOrderCommonTableView::headerKeysMatchInAnyCase_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("customIcon") << "customIcon" << QVariant(":/images/x.png") << int(Qt::UserRole + 2)
                                << QVariant(":/images/x.png");
    QTest::newRow("CUSTOMICON") << "CUSTOMICON" << QVariant("a") << int(Qt::UserRole + 2) << QVariant("a");
    QTest::newRow("accessibleTextRole") << "accessibleTextRole" << QVariant("t") << int(Qt::AccessibleTextRole)
                                        << QVariant("t");
    QTest::newRow("ToolTip") << "ToolTip" << QVariant("tip") << int(Qt::ToolTipRole) << QVariant("tip");
    // A key of its own and not a short form of TextAlignment: the value is stored unchanged under
    // a user role.
    QTest::newRow("textalign") << "TextAlign" << QVariant("x") << int(Qt::UserRole + 1) << QVariant("x");
    // Alignment words are turned into Qt flags, stored as an int.
    QTest::newRow("alignment left_vcenter") << "TextAlignment" << QVariant("left_vcenter")
                                            << int(Qt::TextAlignmentRole)
                                            << QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    QTest::newRow("alignment center") << "textalignment" << QVariant("center") << int(Qt::TextAlignmentRole)
                                      << QVariant(int(Qt::AlignCenter));
    // A word that is not known as an alignment stores nothing, so the role reads back as an
    // invalid QVariant.
    QTest::newRow("alignment unknown") << "textalignment" << QVariant("right") << int(Qt::TextAlignmentRole)
                                       << QVariant();
    QTest::newRow("unknown key") << "whatsthis" << QVariant("w") << int(Qt::WhatsThisRole) << QVariant();
}

void TestOrderCommonTableView::headerKeysMatchInAnyCase()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    CheckTable table;
    table.setHeaderItems({QVariantMap{{key, value}}});
    QStandardItem *item = table.itemModel()->horizontalHeaderItem(0);
    // Leaves the test here if the column has no header item, before the pointer is used.
    QVERIFY(item);
    QCOMPARE(item->data(role), expected);
}

void TestOrderCommonTableView::headerLabelsSkipColumnsWithoutText()
{
    CheckTable table;
    // The empty map still makes a column but adds no label. Label numbers therefore differ from
    // column numbers: the last text is label 1 but column 2.
    table.setHeaderItems({QVariantMap(), QVariantMap{{"Display", "产品"}}, QVariantMap{{"display", "规格"}}});
    QCOMPARE(table.itemModel()->columnCount(), 3);
    QCOMPARE(table.headerLabels(), QStringList({"产品", "规格"}));
    QCOMPARE(table.itemModel()->horizontalHeaderItem(1)->text(), QString("产品"));
    // labels are only ever added to
    table.setHeaderItems({QVariantMap{{"display", "数量"}}});
    QCOMPARE(table.headerLabels(), QStringList({"产品", "规格", "数量"}));
}

void TestOrderCommonTableView::loadingRowsReplacesThemAndUnchecksTheHeader()
{
    CheckTable table;
    table.setHeaderItems({QVariantMap{{"display", "名"}}});
    table.loadData(rows({"a", "b", "c"}));
    QCOMPARE(table.itemModel()->rowCount(), 3);
    // Checked by hand first, so that the reload has something to undo.
    table.headerView()->setChecked(true);

    QSignalSpy spy(&table, &OrderCommonTableView::checkStateChanged);
    table.loadData(rows({"d"}));
    QCOMPARE(table.itemModel()->rowCount(), 1);
    QCOMPARE(table.itemModel()->item(0)->text(), QString("d"));
    QVERIFY(!table.headerView()->isChecked());
    // One load gives one signal, however many rows it replaces.
    QCOMPARE(spy.count(), 1);

    table.loadData(QVariantList());
    QCOMPARE(table.itemModel()->rowCount(), 0);
    QCOMPARE(spy.count(), 2);
    // With no rows there is none unchecked, so an empty table counts as all checked.
    QVERIFY(table.isAllChecked());
}

void TestOrderCommonTableView::removeRowOutsideTheRowsChangesNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("-1") << -1 << QStringList({"a", "b"});
    // Two rows have the indexes 0 and 1, so 2 is the first one outside.
    QTest::newRow("past the end") << 2 << QStringList({"a", "b"});
    QTest::newRow("first") << 0 << QStringList({"b"});
}

void TestOrderCommonTableView::removeRowOutsideTheRowsChangesNothing()
{
    QFETCH(int, row);
    QFETCH(QStringList, left);
    CheckTable table;
    table.loadData(rows({"a", "b"}));
    table.removeRow(row);
    // Both the list of maps and the model are read back, because a removal must keep the two in
    // step.
    QStringList dataNames, modelNames;
    for (const QVariant &r : table.allDataList())
        dataNames << r.toMap().value("name").toString();
    for (int i = 0; i < table.itemModel()->rowCount(); ++i)
        modelNames << table.itemModel()->item(i)->text();
    QCOMPARE(dataNames, left);
    QCOMPARE(modelNames, left);
}

void TestOrderCommonTableView::rowChecksLiveInTheRowMaps()
{
    CheckTable table;
    table.loadData(rows({"a", "b"}));
    QVERIFY(!table.isAllChecked());
    table.setRowChecked(1, true);
    QVERIFY(table.isRowChecked(1));
    QVERIFY(!table.isRowChecked(0));
    // Setting the check changes the row's map, and its other values must survive that.
    QCOMPARE(table.allDataList().at(1).toMap().value("name"), QVariant("b"));
    table.setRowChecked(0, true);
    QVERIFY(table.isAllChecked());
}

void TestOrderCommonTableView::headerCheckBoxFlipsOnItsSectionOnly()
{
    CheckTable table;
    table.setHeaderItems({QVariantMap(), QVariantMap{{"display", "名"}}});
    table.loadData(rows({"a", "b"}));
    table.resize(400, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    OrderCommonHeaderView *header = table.headerView();
    QSignalSpy spy(header, &OrderCommonHeaderView::checked);
    // A point 5 pixels into the section, in viewport coordinates, which is where the clicks are
    // sent. The positions are read once the table is shown.
    const QPoint first(header->sectionViewportPosition(0) + 5, 20);
    const QPoint second(header->sectionViewportPosition(1) + 5, 20);

    // no check box yet
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QCOMPARE(spy.count(), 0);

    table.setHeaderCheckBoxIndex(0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    // The signal has also reached onChecked once, and that has checked both rows.
    QCOMPARE(table.toggles, QList<bool>({true}));
    QVERIFY(table.isAllChecked());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    QCOMPARE(spy.count(), 1);

    // The click left the header checked, so the second call here really changes its state. Setting
    // it from code must still not emit checked, or the count would rise.
    header->setChecked(true);
    header->setChecked(false);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!header->isChecked());
}

void TestOrderCommonTableView::headerPaintsTheCheckPicture()
{
    CheckTable table;
    table.setHeaderItems({QVariantMap(), QVariantMap{{"display", "名"}}});
    table.setHeaderCheckBoxIndex(0);
    // A fixed width of 55 lets the last check move the same box by 55 pixels, from x 16 to x 71,
    // and so look at the matching place in section 1.
    table.horizontalHeader()->resizeSection(0, 55);
    table.resize(400, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    OrderCommonHeaderView *header = table.headerView();
    const QRect box(16, 11, 22, 22);
    QCOMPARE(orangePixels(header->grab().toImage(), box), 0);
    header->setChecked(true);
    // The box has 22 * 22 = 484 pixels, so over 100 orange ones mean a picture and not a stray
    // edge.
    QVERIFY(orangePixels(header->grab().toImage(), box) > 100);
    // no other section carries it
    QCOMPARE(orangePixels(header->grab().toImage(), box.translated(55, 0)), 0);
}

void TestOrderCommonTableView::leftPressOnTheHeaderAsksForItsMenu()
{
    CheckTable table;
    table.setHeaderItems({QVariantMap{{"display", "名"}}});
    table.resize(300, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy spy(table.headerView(), &QWidget::customContextMenuRequested);
    // Only a press is sent, so the request must come before the release. It carries the pressed
    // point unchanged, in viewport coordinates.
    QTest::mousePress(table.headerView()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(30, 12));
    QTest::mouseRelease(table.headerView()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
}

VOMIX_TEST_MAIN(TestOrderCommonTableView)
#include "tst_ordercommontableview.moc"
