/*
 * Exercises a table view over a standard item model, along with its model and two header views
 * that draw a check box. The tests write cells through the table's own calls and read them back
 * through the table, the model, the cell widgets or signals. fill() gives a common start of two
 * rows by three columns, and snapshot() shows whether a call changed texts, values or flags. Each
 * test builds its own table, so no state passes from one to the next. Tests that send events to
 * the table or grab its header show it first, since they work with the positions of laid-out cells
 * and sections.
 */
#include "testmain.h"

#include "ordercommonheaderview.h"
#include "orderheaderview.h"
#include "ordertablemodel.h"
#include "ordertableview.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Something for a row to point at in the rowRecord() tests; the name tells one instance from
// another.
struct Record
{
    QString name;
};

// Pixels of the header's checked picture (a blue box).
int bluePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    // Clipped because pixelColor() is only valid for positions inside the image.
    const QRect inside = area.intersected(image.rect());
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Each match adds 1. The window on green leaves out pure blue, which has green 0, as
            // well as white and greys, whose red is as high as their blue.
            count += c.blue() > 200 && c.red() < 100 && c.green() > 100 && c.green() < 180;
        }
    return count;
}

// A table of three columns and two rows, every cell written.
void fill(OrderTableView &table)
{
    // The rows written below are 0 and 1, so the table must have no rows when this is called;
    // otherwise appendRow() adds at the end while the texts go to the old rows.
    table.initTable({"名称", "图片", "数量"}, 70, 90, true);
    for (int row = 0; row < 2; ++row) {
        table.appendRow();
        for (int column = 0; column < 3; ++column)
            table.setCellText(row, column, QStringLiteral("%1-%2").arg(row).arg(column));
    }
}

// Every cell's text and value, to see that nothing changed.
QStringList snapshot(const OrderTableView &table)
{
    QStringList cells;
    // The const model gives read access to the items themselves, so a cell without an item can be
    // told from one with an empty text.
    const auto *model = qobject_cast<const QStandardItemModel *>(table.model());
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QStandardItem *item = model->item(row, column);
            // A cell reads as text|value|flags. Colours, captions and cell widgets are not part of
            // it, so a test that cares about those checks them separately.
            cells << (item ? item->text() + "|" + item->data(Qt::UserRole).toString()
                                   + "|" + QString::number(int(item->flags()))
                           : QStringLiteral("<none>"));
        }
    return cells;
}

} // namespace

// The older order module's table: its cells, its model and its header with
// the check box.
class TestOrderTableView : public QObject
{
    Q_OBJECT

private slots:
    void everyCellIsCentred();
    void initTableSetsLabelsRowHeightAndReadOnly();
    void cellOperationsOutOfRangeChangeNothing_data();
    void cellOperationsOutOfRangeChangeNothing();
    void cellsAreMadeWhereTheyAreWritten();
    void foregroundOnlyForCellsWithAnItem();
    void rowRecordGivesTheRowsPointer();
    void removingRowsKeepsOrDropsTheHeader();
    void pictureCellShowsThePictureAndKeepsItsCaption();
    void widgetsSitSideBySideInTheirCell();
    void contextMenuNamesTheCellOrNone();
    void headerCheckBoxFollowsLeftPressesOnItsSection();
    void headerIgnoresOtherButtonsAndSections_data();
    void headerIgnoresOtherButtonsAndSections();
    void headerPaintsTheBoxCentredInItsSection_data();
    void headerPaintsTheBoxCentredInItsSection();
};

void TestOrderTableView::everyCellIsCentred()
{
    OrderTableView table;
    table.initTable({"a", "b"}, 16, 16, false);
    table.appendRow();
    table.setCellText(0, 0, "左");
    auto *model = qobject_cast<OrderTableModel *>(table.model());
    QVERIFY(model);
    // Stores another alignment in the item itself, to show that the model's answer wins over what
    // the item holds.
    model->item(0, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    // 132 is Qt::AlignCenter: AlignHCenter (4) plus AlignVCenter (128).
    QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt(), 132);
    // a cell without item too
    QCOMPARE(model->data(model->index(0, 1), Qt::TextAlignmentRole).toInt(), 132);
    QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(), QString("左"));
}

void TestOrderTableView::initTableSetsLabelsRowHeightAndReadOnly()
{
    OrderTableView table;
    QVERIFY(table.verticalHeader()->isHidden());
    table.appendRow();
    // The height of a row before initTable() has set one.
    QCOMPARE(table.rowHeight(0), 25);

    table.initTable({"名称", "图片"}, 70, 90, true);
    QCOMPARE(table.iconSize(), QSize(70, 90));
    QCOMPARE(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The new row gets index 1: the row added before initTable() is still there. It takes its
    // height from the call's second size, 90, which is also the icon height.
    QCOMPARE(table.appendRow(), 1);
    QCOMPARE(table.rowHeight(1), 90);
    QCOMPARE(table.columnCount(), 2);
    // Appends after the two columns set by initTable(), so the new label is at section 2.
    table.addHeaderColumn("数量");
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(table.model()->headerData(2, Qt::Horizontal).toString(), QString("数量"));

    OrderTableView editable;
    // Read before initTable(), because false for read-only must leave the triggers as they were,
    // not set particular ones.
    const auto triggers = editable.editTriggers();
    editable.initTable({"a"}, 10, 40, false);
    QCOMPARE(editable.editTriggers(), triggers);
    // If a new view could not be edited anyway, the comparison above would hold without showing
    // anything.
    QVERIFY(triggers != QAbstractItemView::NoEditTriggers);
}

void TestOrderTableView::cellOperationsOutOfRangeChangeNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    const QStringList operations{"setCellData", "setCellText", "setCellFlags", "setCellForeground",
                                 "setCellPixmap", "setCellWidgets", "cellData", "cellText"};
    // Each point holds the column in x and the row in y, so {0, 2} means row 2, column 0. Valid
    // rows are 0 to 1 and valid columns 0 to 2, and each place breaks just one of the two limits.
    // Eight operations at four places make 32 data rows.
    const QList<QPair<QString, QPoint>> places{{"row -1", {0, -1}},
                                               {"row past the end", {0, 2}},
                                               {"column -1", {-1, 0}},
                                               {"column past the end", {3, 1}}};
    for (const QString &operation : operations)
        for (const auto &place : places)
            QTest::newRow(qPrintable(operation + ", " + place.first))
                    << operation << place.second.y() << place.second.x();
}

void TestOrderTableView::cellOperationsOutOfRangeChangeNothing()
{
    QFETCH(QString, operation);
    QFETCH(int, row);
    QFETCH(int, column);

    OrderTableView table;
    fill(table);
    // Taken after fill(), so that the comparison at the end covers cells which all have an item
    // and a text.
    const QStringList before = snapshot(table);
    if (operation == "setCellData") {
        QVERIFY(!table.setCellData(row, column, 5));
    } else if (operation == "setCellText") {
        QVERIFY(!table.setCellText(row, column, "x"));
    } else if (operation == "setCellFlags") {
        QVERIFY(!table.setCellFlags(row, column, Qt::NoItemFlags));
    } else if (operation == "setCellForeground") {
        QVERIFY(!table.setCellForeground(row, column, Qt::red));
    } else if (operation == "setCellPixmap") {
        QPixmap picture(10, 10);
        picture.fill(Qt::red);
        QVERIFY(!table.setCellPixmap(row, column, picture, "cap"));
    } else if (operation == "setCellWidgets") {
        auto *button = new QPushButton("b");
        QVERIFY(!table.setCellWidgets(row, column, {button}));
        // A refused call does not take over the widgets, so the button still belongs to the
        // caller.
        delete button;
    } else if (operation == "cellData") {
        // Outside the table the answer is a valid QVariant holding false, not an invalid one. An
        // empty cell inside the table gives an invalid QVariant, so the two cases can be told
        // apart.
        const QVariant value = table.cellData(row, column);
        QCOMPARE(value.userType(), int(QMetaType::Bool));
        QCOMPARE(value.toBool(), false);
        // With a bad column the row itself may exist, yet fill() stores texts only, so there is no
        // pointer to find there either.
        QCOMPARE(rowRecord<Record>(&table, row), nullptr);
    } else if (operation == "cellText") {
        QCOMPARE(table.cellText(row, column), QString());
    }
    QCOMPARE(snapshot(table), before);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.columnCount(), 3);
    // snapshot() does not see cell widgets, hence this separate look at each cell.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            QVERIFY(!table.indexWidget(table.model()->index(r, c)));
}

void TestOrderTableView::cellsAreMadeWhereTheyAreWritten()
{
    OrderTableView table;
    table.initTable({"a", "b", "c"}, 16, 30, false);
    table.appendRow();
    const auto *model = qobject_cast<const QStandardItemModel *>(table.model());
    // Appending a row makes no items; each is made by the first call that writes to its cell.
    // Reading, as in the next two lines, copes with the missing item.
    QVERIFY(!model->item(0, 0));
    QVERIFY(!table.cellData(0, 0).isValid());
    QCOMPARE(table.cellText(0, 0), QString());

    QVERIFY(table.setCellData(0, 0, 42));
    QCOMPARE(table.cellData(0, 0), QVariant(42));
    QVERIFY(table.setCellText(0, 1, "文本"));
    QCOMPARE(table.cellText(0, 1), QString("文本"));
    QVERIFY(table.setCellFlags(0, 2, Qt::ItemIsEnabled));
    QCOMPARE(model->item(0, 2)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));

    // a cleared row keeps its texts and has every value gone, items made where missing
    table.appendRow();
    // Value and text are both set in one cell, so clearing can be seen to take the first and leave
    // the second.
    table.setCellData(1, 1, "v");
    table.setCellText(1, 1, "t");
    table.clearRowData(1);
    for (int column = 0; column < 3; ++column) {
        QVERIFY(model->item(1, column));
        QVERIFY(!table.cellData(1, column).isValid());
    }
    QCOMPARE(table.cellText(1, 1), QString("t"));
    // Row 0 still has its value: only the row named in the call is cleared.
    QCOMPARE(table.cellData(0, 0), QVariant(42));
}

void TestOrderTableView::foregroundOnlyForCellsWithAnItem()
{
    OrderTableView table;
    table.initTable({"a", "b"}, 16, 30, true);
    table.appendRow();
    const auto *model = qobject_cast<const QStandardItemModel *>(table.model());
    // Unlike the setters for data, text and flags, this one makes no item for an empty cell: it
    // returns false and leaves the cell as it was.
    QVERIFY(!table.setCellForeground(0, 1, Qt::red));
    QVERIFY(!model->item(0, 1));

    table.setCellText(0, 1, "x");
    QVERIFY(table.setCellForeground(0, 1, Qt::red));
    QCOMPARE(model->item(0, 1)->foreground(), QBrush(Qt::red));
}

void TestOrderTableView::rowRecordGivesTheRowsPointer()
{
    OrderTableView table;
    table.initTable({"a", "b"}, 16, 30, true);
    Record first{"first"};
    Record second{"second"};
    for (Record *record : {&first, &second}) {
        const int row = table.appendRow();
        // A row's record is a plain void pointer stored as the value of column 0. The pointer
        // carries no type, so the type given to rowRecord() must be the one that was stored, and
        // the record has to outlive its use through the table.
        table.setCellData(row, 0, QVariant::fromValue(static_cast<void *>(record)));
    }
    QCOMPARE(rowRecord<Record>(&table, 0), &first);
    QCOMPARE(rowRecord<Record>(&table, 1)->name, QString("second"));

    // a row without a pointer, or with another value, has no record
    table.appendRow();
    QCOMPARE(rowRecord<Record>(&table, 2), nullptr);
    // An int must not be taken for an address: only a stored pointer counts.
    table.setCellData(2, 0, 7);
    QCOMPARE(rowRecord<Record>(&table, 2), nullptr);
    // Row 3 does not exist, and the next line passes no table at all; both give a null pointer, so
    // callers can test the result alone.
    QCOMPARE(rowRecord<Record>(&table, 3), nullptr);
    QCOMPARE(rowRecord<Record>(nullptr, 0), nullptr);

    // removing the row leaves the record alone
    QVERIFY(table.removeRow(0));
    // The second record moved up to row 0 together with its row. The table does not own the
    // records, so removing a row leaves them to whoever made them.
    QCOMPARE(rowRecord<Record>(&table, 0), &second);
    QCOMPARE(first.name, QString("first"));
}

void TestOrderTableView::removingRowsKeepsOrDropsTheHeader()
{
    OrderTableView table;
    fill(table);
    table.appendRow();
    table.setCellText(2, 0, "2-0");
    // Rows 0 to 2 exist, so 3 is the first index past the end.
    QVERIFY(!table.removeRow(3));
    QVERIFY(!table.removeRow(-1));
    QCOMPARE(table.rowCount(), 3);

    // With -1 as second argument everything from the given row to the end goes: rows 1 and 2 of
    // the three, leaving row 0.
    table.removeRows(1, -1);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.cellText(0, 0), QString("0-0"));

    table.appendRow();
    // Starting at row 0 this empties the table, but the columns and their labels stay, so it can
    // be filled again without new headers.
    table.removeRows(0, -1);
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(table.model()->headerData(1, Qt::Horizontal).toString(), QString("图片"));

    fill(table);
    table.removeAllRows();
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.model()->headerData(0, Qt::Horizontal).toString(), QString("名称"));

    fill(table);
    // The harder reset: columns and labels go as well, where removeAllRows() keeps them. The next
    // header column therefore starts again at section 0.
    table.clearTable();
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.columnCount(), 0);
    table.addHeaderColumn("新");
    QCOMPARE(table.model()->headerData(0, Qt::Horizontal).toString(), QString("新"));
}

void TestOrderTableView::pictureCellShowsThePictureAndKeepsItsCaption()
{
    OrderTableView table;
    fill(table);
    QPixmap picture(40, 20);
    picture.fill(Qt::red);
    QVERIFY(table.setCellPixmap(0, 1, picture, "门板"));

    // QPointer turns null when the widget is destroyed, which lets the test notice further down
    // that the old cell widget is gone.
    QPointer<QWidget> cell = table.indexWidget(table.model()->index(0, 1));
    QVERIFY(cell);
    const auto labels = cell->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    auto *layout = qobject_cast<QHBoxLayout *>(cell->layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(10, 10, 10, 10));
    auto *shown = qobject_cast<QLabel *>(layout->itemAt(0)->widget());
    QVERIFY(shown && shown->pixmap());
    // The 40 by 20 picture is enlarged 3.5 times both ways, to 140 by 70, so its proportions are
    // kept.
    QCOMPARE(shown->pixmap()->size(), QSize(140, 70));
    QCOMPARE(shown->pixmap()->toImage().pixelColor(70, 35), QColor(Qt::red));
    QCOMPARE(qobject_cast<QLabel *>(layout->itemAt(1)->widget())->text(), QString("门板"));
    // 257 is Qt::UserRole + 1. The caption has a role of its own, next to the cell value in
    // Qt::UserRole, so neither overwrites the other.
    QCOMPARE(table.model()->data(table.model()->index(0, 1), 257).toString(), QString("门板"));
    // the cell's own text and value stay
    QCOMPARE(table.cellText(0, 1), QString("0-1"));

    // another picture replaces the cell's widget; without caption there is one label
    QVERIFY(table.setCellPixmap(0, 1, picture, QString()));
    // The view gets rid of a replaced index widget through deleteLater(), so it disappears only
    // once the event loop runs; a plain QVERIFY could come too early.
    QTRY_VERIFY(cell.isNull());
    QWidget *replaced = table.indexWidget(table.model()->index(0, 1));
    QCOMPARE(replaced->findChildren<QLabel *>().size(), 1);
    // The empty caption replaces the earlier one instead of leaving it in the model.
    QCOMPARE(table.model()->data(table.model()->index(0, 1), 257).toString(), QString());

    // a cell that had no item gets one for its caption
    table.appendRow();
    // Row 2 was only appended, so no text or value has been written to this cell before.
    QVERIFY(table.setCellPixmap(2, 2, picture, "抽屉"));
    QCOMPARE(table.model()->data(table.model()->index(2, 2), 257).toString(), QString("抽屉"));
}

void TestOrderTableView::widgetsSitSideBySideInTheirCell()
{
    OrderTableView table;
    fill(table);
    QPointer<QPushButton> edit = new QPushButton("编辑");
    QPointer<QPushButton> remove = new QPushButton("删除");
    // The order of the list is the order in the layout, from the first item on. The call also
    // takes the buttons over: their parent becomes the cell's widget.
    QVERIFY(table.setCellWidgets(1, 2, {edit, remove}));
    QWidget *cell = table.indexWidget(table.model()->index(1, 2));
    QVERIFY(cell);
    QCOMPARE(cell->layout()->count(), 2);
    QCOMPARE(cell->layout()->itemAt(0)->widget(), edit.data());
    QCOMPARE(cell->layout()->itemAt(1)->widget(), remove.data());
    QCOMPARE(edit->parentWidget(), cell);

    // the view deletes them with their row
    table.removeRow(1);
    // Nothing here deletes the buttons. They go with the cell widget that is their parent, after
    // the event loop has run, hence the waiting check.
    QTRY_VERIFY(edit.isNull() && remove.isNull());
}

void TestOrderTableView::contextMenuNamesTheCellOrNone()
{
    OrderTableView table;
    fill(table);
    table.resize(400, 400);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy spy(&table, &OrderTableView::sContextMenu);

    // visualRect() is in viewport coordinates, so the event below goes to the viewport and not to
    // the table, whose origin lies elsewhere because of the header.
    const QRect cell = table.visualRect(table.model()->index(1, 2));
    // An arbitrary point unrelated to the cell: it shows that the signal passes on the event's
    // global position and does not work one out from the cell.
    const QPoint global(500, 600);
    QContextMenuEvent onCell(QContextMenuEvent::Mouse, cell.center(), global);
    // sendEvent() delivers at once, so the signal can be counted right after it.
    QApplication::sendEvent(table.viewport(), &onCell);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(0).at(1).toInt(), 2);
    QCOMPARE(spy.at(0).at(2).toPoint(), global);

    // Row 1 is the last row, so 60 pixels below it there is no cell.
    const QPoint below(cell.center().x(), cell.bottom() + 60);
    QContextMenuEvent offCells(QContextMenuEvent::Mouse, below, QPoint(7, 8));
    QApplication::sendEvent(table.viewport(), &offCells);
    QCOMPARE(spy.size(), 2);
    // The signal still comes when no cell is hit, with -1 for both row and column, so receivers
    // must check for that before they use the numbers.
    QCOMPARE(spy.at(1).at(0).toInt(), -1);
    QCOMPARE(spy.at(1).at(1).toInt(), -1);
    QCOMPARE(spy.at(1).at(2).toPoint(), QPoint(7, 8));
}

void TestOrderTableView::headerCheckBoxFollowsLeftPressesOnItsSection()
{
    OrderTableView table;
    auto *header = new OrderHeaderView(Qt::Horizontal, &table);
    // The header is put in place before fill() creates the columns, so it is the one that gets
    // their sections.
    table.setHorizontalHeader(header);
    fill(table);
    table.resize(400, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy spy(header, &OrderHeaderView::sectionCheckStateChanged);
    QVERIFY(!header->isChecked());

    // The middle of section 0 in the header viewport's own coordinates, which is where the box is
    // drawn.
    const QPoint onBox(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onBox);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QVERIFY(header->isChecked());
    // anywhere in the section, not only on the picture
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 3, 3));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QVERIFY(!header->isChecked());

    // a screen mirroring its rows hears nothing back
    header->setChecked(true);
    QVERIFY(header->isChecked());
    header->setChecked(false);
    QCOMPARE(spy.size(), 2);
}

void TestOrderTableView::headerIgnoresOtherButtonsAndSections_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("section");
    QTest::newRow("right on the box") << int(Qt::RightButton) << 0;
    QTest::newRow("middle on the box") << int(Qt::MiddleButton) << 0;
    QTest::newRow("left on another section") << int(Qt::LeftButton) << 1;
    QTest::newRow("left on the last section") << int(Qt::LeftButton) << 2;
}

void TestOrderTableView::headerIgnoresOtherButtonsAndSections()
{
    QFETCH(int, button);
    QFETCH(int, section);

    OrderTableView table;
    auto *header = new OrderHeaderView(Qt::Horizontal, &table);
    table.setHorizontalHeader(header);
    // Clickable sections, the sort indicator and sorting are all switched on so that a press
    // reaching the base header would have something to set off.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    table.setSortingEnabled(true);
    fill(table);
    table.setCellText(1, 1, "a");
    table.resize(400, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy toggled(header, &OrderHeaderView::sectionCheckStateChanged);
    QSignalSpy clicked(header, &QHeaderView::sectionClicked);
    QSignalSpy pressed(header, &QHeaderView::sectionPressed);
    // The snapshot lists cells row by row, so a changed row order would show in it too.
    const QStringList rowsBefore = snapshot(table);

    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    // The data column holds the button as an int, hence the cast back. The click is a press and a
    // release, and neither may have an effect here.
    QTest::mouseClick(header->viewport(), Qt::MouseButton(button), Qt::NoModifier, at);
    QVERIFY(!header->isChecked());
    QCOMPARE(toggled.size(), 0);
    // the press never reached the base header: no selection, no sorting
    QCOMPARE(clicked.size(), 0);
    QCOMPARE(pressed.size(), 0);
    QVERIFY(table.selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(snapshot(table), rowsBefore);
}

void TestOrderTableView::headerPaintsTheBoxCentredInItsSection_data()
{
    QTest::addColumn<int>("width");
    // Two widths, because with an odd one the middle falls on half a pixel and the rounding shows.
    QTest::newRow("even width") << 120;
    QTest::newRow("odd width") << 77;
}

void TestOrderTableView::headerPaintsTheBoxCentredInItsSection()
{
    QFETCH(int, width);

    OrderTableView table;
    auto *header = new OrderHeaderView(Qt::Horizontal, &table);
    table.setHorizontalHeader(header);
    fill(table);
    header->setFixedHeight(45);
    header->resizeSection(0, width);
    table.resize(500, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    const int left = header->sectionViewportPosition(0);
    // The box is 22 by 22, so it starts 11 before the middle, and int() cuts off the fraction. For
    // a width of 120 that gives left 60 - 11 = 49, and for 77 it gives 38.5 - 11 = 27.5, cut to
    // 27. The top is 22.5 - 11 = 11.5, cut to 11.
    const QRect box(int(left + width * 0.5 - 11), int(45 * 0.5 - 11), 22, 22);
    // The base line: an unchecked header has no pixel in this blue, so whatever is counted later
    // comes from the checked picture.
    QCOMPARE(bluePixels(header->grab().toImage(), header->rect()), 0);

    header->setChecked(true);
    QImage checked = header->grab().toImage();
    const int inBox = bluePixels(checked, box);
    // More than half of the 484 pixels, so above 242; the rest may belong to the tick or the
    // border.
    QVERIFY2(inBox > 22 * 22 / 2, qPrintable(QString::number(inBox)));
    // The whole header counts no more blue than the box alone, so nothing is painted outside it.
    QCOMPARE(bluePixels(checked, header->rect()), inBox);
    // filled up to the box's edges on both sides: centred to the pixel
    QVERIFY(bluePixels(checked, QRect(box.left() + 1, box.top() + 11, 1, 1)) == 1);
    // right() is left + 21, so the pixel looked at is left + 20. For the width of 120 the two
    // pixels are at x = 50 and x = 69, each one in from the edge. A box shifted by two pixels
    // would miss one of them.
    QVERIFY(bluePixels(checked, QRect(box.right() - 1, box.top() + 11, 1, 1)) == 1);

    // the order centre's header draws its own pictures at the same place
    OrderCommonHeaderView common(Qt::Horizontal);
    // This header stands alone without a table, so it needs a model of its own: sections exist
    // only once there are columns, and resizeSection() below relies on them.
    QStandardItemModel model(1, 2);
    common.setModel(&model);
    common.setFixedHeight(45);
    common.resizeSection(0, width);
    common.setCheckBoxIndex(0);
    common.setChecked(true);
    common.resize(300, 45);
    checked = common.grab().toImage();
    // No pixel in the other header's blue, so this one does not share its checked picture; the
    // orange at the centre of the same box shows that it draws its own there.
    QCOMPARE(bluePixels(checked, common.rect()), 0);
    const QColor orange = checked.pixelColor(box.center());
    QVERIFY2(orange.red() > 200 && orange.blue() < 60, qPrintable(orange.name()));
}

VOMIX_TEST_MAIN(TestOrderTableView)
#include "tst_ordertableview.moc"
