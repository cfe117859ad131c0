/*
 * Checks the panel that edits the options and prices of one format row, and the table that lists a
 * template's rows. A record enters the panel through setData() as a map whose combox_list and
 * price_list are texts joined by semicolons, and becomes one table row per option. Confirming
 * joins the cells again and sends the whole map through sMapUpdate, then the panel closes with
 * sClose; cancelling or pressing Escape gives sClose alone. OrderTable keeps each record with its
 * row and falls back to five basic rows when it gets none.
 */
#include "testmain.h"

#include "button.h"
#include "orderdetail.h"
#include "ordertable.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>

Q_DECLARE_METATYPE(QVariantMap)

// The option and price editor of a format row and the table of template rows.
class TestOrderDetail : public QObject
{
    Q_OBJECT

private slots:
    void loadsOptionsWithTheirPrices_data();
    void loadsOptionsWithTheirPrices();
    void confirmWritesTheTableBack_data();
    void confirmWritesTheTableBack();
    void addAndDeleteRows();
    void cancelEmitsNoUpdate();
    void escapeLeavesLikeItsCloseButton();
    void templateRowsAndBasicRows();

private:
    static QStringList column(QTableWidget *table, int column);
    static void click(OrderDetail &panel, const char *name);
};

QStringList TestOrderDetail::column(QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>"));
    return texts;
}

// Finds the button by its object name, so renaming one in the panel breaks these cases. A button
// that isn't found fails the test but returns only from this helper.
void TestOrderDetail::click(OrderDetail &panel, const char *name)
{
    Button *button = panel.findChild<Button *>(QLatin1String(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestOrderDetail::loadsOptionsWithTheirPrices_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("prices");
    QTest::addColumn<QStringList>("shownOptions");
    QTest::addColumn<QStringList>("shownPrices");
    // The options set the number of rows; an option beyond the end of the prices gets "0".
    QTest::newRow("third without a price") << "A;B;C" << "10;20" << QStringList { "A", "B", "C" }
                                           << QStringList { "10", "20", "0" };
    QTest::newRow("no prices") << "A;B" << "" << QStringList { "A", "B" } << QStringList { "0", "0" };
    // An empty piece between two semicolons also shows as "0", and the prices after it keep their
    // places.
    QTest::newRow("empty price in between") << "A;B;C" << "1;;3" << QStringList { "A", "B", "C" }
                                            << QStringList { "1", "0", "3" };
    // An empty text means no rows, not one row with an empty option, and prices without an option
    // are dropped.
    QTest::newRow("no options") << "" << "5;6" << QStringList() << QStringList();
    // One semicolon separates two empty options, so there are two rows. "5;" splits into 5 and an
    // empty price, which shows as "0".
    QTest::newRow("empty options kept") << ";" << "5;" << QStringList { "", "" } << QStringList { "5", "0" };
}

void TestOrderDetail::loadsOptionsWithTheirPrices()
{
    QFETCH(QString, options);
    QFETCH(QString, prices);
    QFETCH(QStringList, shownOptions);
    QFETCH(QStringList, shownPrices);
    OrderDetail panel;
    // an earlier row's lines go
    panel.setData({ { "combox_list", "X;Y;Z;W" }, { "price_list", "1;2;3;4" } });
    panel.setData({ { "label", "颜色" }, { "combox_list", options }, { "price_list", prices } });
    QCOMPARE(column(panel.table(), 0), shownOptions);
    QCOMPARE(column(panel.table(), 1), shownPrices);
    // The headings must still be there after the rows have been replaced by a second setData().
    QCOMPARE(panel.table()->horizontalHeaderItem(0)->text(), QStringLiteral("名称"));
    QCOMPARE(panel.table()->horizontalHeaderItem(1)->text(), QStringLiteral("单价"));
}

void TestOrderDetail::confirmWritesTheTableBack_data()
{
    QTest::addColumn<QStringList>("cells"); // option, price per row; "<none>" leaves the cell empty
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("prices");
    QTest::newRow("two rows") << QStringList { "白色", "50", "黑色", "0" } << QStringLiteral("白色;黑色") << "50;0";
    // Here the second row has items with empty text. Its price is written as nothing, giving "5;",
    // and is not turned into "0".
    QTest::newRow("empty options, 5 and nothing") << QStringList { "", "5", "", "" } << ";" << "5;";
    // A row left just as btnAdd made it gives an empty option and the price "0".
    QTest::newRow("untouched added row") << QStringList { "<none>", "<none>" } << "" << "0";
    // With no rows both texts come out empty, so the "9" the record came with is overwritten.
    QTest::newRow("empty table") << QStringList() << "" << "";
}

void TestOrderDetail::confirmWritesTheTableBack()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, options);
    QFETCH(QString, prices);
    OrderDetail panel;
    // The panel starts with no rows, as there is no option for the price "9". label and basic_type
    // are not in the table and must come through the confirmation unchanged.
    panel.setData({ { "label", "颜色" }, { "basic_type", "color" }, { "combox_list", "" }, { "price_list", "9" } });
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTableWidget *table = panel.table();
    // cells holds pairs: i is a row's option and i + 1 its price, so {"白色", "50", "黑色", "0"} makes
    // two rows.
    for (int i = 0; i < cells.size(); i += 2) {
        click(panel, "btnAdd");
        // The new row is taken to be the last one.
        const int row = table->rowCount() - 1;
        for (int c = 0; c < 2; ++c) {
            if (cells.at(i + c) != QLatin1String("<none>"))
                table->setItem(row, c, new QTableWidgetItem(cells.at(i + c)));
        }
    }
    // Catches an add that didn't work, which click() alone would not stop at.
    QCOMPARE(table->rowCount(), cells.size() / 2);
    QSignalSpy updated(&panel, &OrderDetail::sMapUpdate);
    QSignalSpy closed(&panel, &OrderDetail::sClose);
    click(panel, "btnConfirm");
    QCOMPARE(updated.size(), 1);
    const QVariantMap record = updated.first().first().toMap();
    QCOMPARE(record.value("combox_list").toString(), options);
    QCOMPARE(record.value("price_list").toString(), prices);
    QCOMPARE(record.value("label").toString(), QStringLiteral("颜色"));
    QCOMPARE(record.value("basic_type").toString(), QStringLiteral("color"));
    QCOMPARE(closed.size(), 1);
    QVERIFY(!panel.isVisible());
}

void TestOrderDetail::addAndDeleteRows()
{
    OrderDetail panel;
    panel.setData({ { "combox_list", "A;B;C" }, { "price_list", "1;2;3" } });
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // no current row: nothing goes
    panel.table()->setCurrentCell(-1, -1);
    click(panel, "btnDelete");
    QCOMPARE(panel.table()->rowCount(), 3);
    // The current cell decides which row goes. Deleting row 1 takes "B" away together with its
    // price 2.
    panel.table()->setCurrentCell(1, 0);
    click(panel, "btnDelete");
    QCOMPARE(column(panel.table(), 0), QStringList({ "A", "C" }));
    click(panel, "btnAdd");
    QCOMPARE(panel.table()->rowCount(), 3);
    QSignalSpy updated(&panel, &OrderDetail::sMapUpdate);
    click(panel, "btnConfirm");
    // The rows left are A with 1, C with 3 and the added one, whose empty option leaves a trailing
    // semicolon and whose price is "0".
    QCOMPARE(updated.first().first().toMap().value("combox_list").toString(), QStringLiteral("A;C;"));
    QCOMPARE(updated.first().first().toMap().value("price_list").toString(), QStringLiteral("1;3;0"));
}

void TestOrderDetail::cancelEmitsNoUpdate()
{
    OrderDetail panel;
    panel.setTitle(QStringLiteral("_颜色"));
    panel.setData({ { "combox_list", "A" }, { "price_list", "1" } });
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy updated(&panel, &OrderDetail::sMapUpdate);
    QSignalSpy closed(&panel, &OrderDetail::sClose);
    click(panel, "btnCancel");
    // sClose is sent without an update, so a listener can't take closing to mean that something
    // was saved.
    QCOMPARE(updated.size(), 0);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!panel.isVisible());
}

// Laid over the format screen as it is used: Escape first ends a cell's
// edit, then leaves as the caption's close button does, updating nothing.
void TestOrderDetail::escapeLeavesLikeItsCloseButton()
{
    QWidget host;
    host.resize(600, 500);
    // A field outside the panel holds the focus first, so that the panel has to take it over when
    // it is shown.
    auto *below = new QLineEdit(&host);
    below->move(400, 450);
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    below->setFocus();
    QTRY_VERIFY(below->hasFocus());

    // The host owns the panel as its parent and deletes it at the end of the test.
    auto *panel = new OrderDetail(&host);
    panel->setData({ { "combox_list", "A;B" }, { "price_list", "1;2" } });
    QSignalSpy updated(panel, &OrderDetail::sMapUpdate);
    QSignalSpy closed(panel, &OrderDetail::sClose);
    panel->show();
    // Either the panel or a widget in it must have the focus; otherwise the Escape keys below
    // would go to the field underneath.
    QTRY_VERIFY(panel->isAncestorOf(QApplication::focusWidget()) || panel->hasFocus());

    panel->table()->setCurrentCell(0, 0);
    panel->table()->editItem(panel->table()->item(0, 0));
    // The view deletes the editor once the edit ends. The QPointer then turns null, which the wait
    // after the first Escape accepts as closed.
    QPointer<QLineEdit> editor = panel->table()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    editor->setText(QStringLiteral("X"));
    // Sent to the host's window and not to a widget, so the key takes the way a real one does, by
    // way of the focus.
    QTest::keyClick(host.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!editor || !editor->isVisible());
    QVERIFY(panel->isVisible());
    QCOMPARE(closed.size(), 0);

    // No editor is open any more, so this second Escape reaches the panel and closes it.
    QTest::keyClick(host.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!panel->isVisible());
    QCOMPARE(closed.size(), 1);
    QCOMPARE(updated.size(), 0);
    // The "X" typed in the editor was thrown away by the first Escape; the cell has its "A" back.
    QCOMPARE(column(panel->table(), 0), QStringList({ "A", "B" }));
    QVERIFY(host.isVisible());
}

void TestOrderDetail::templateRowsAndBasicRows()
{
    OrderTable table;
    QCOMPARE(table.horizontalHeaderItem(0)->text(), QStringLiteral("属性"));
    QCOMPARE(table.horizontalHeaderItem(1)->text(), QStringLiteral("值"));
    const QVariantList records { QVariantMap { { "label", "颜色" }, { "combox_list", "白色;黑色" } },
                                 QVariantMap { { "label", "把手" }, { "combox_list", "" } } };
    table.setRows(records);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.item(1, 0)->text(), QStringLiteral("把手"));
    // The value cell carries the full record under Qt::UserRole, so it can be read back from the
    // row.
    QCOMPARE(table.item(0, 1)->data(Qt::UserRole).toMap(), records.first().toMap());
    QCOMPARE(table.item(0, 0)->textAlignment(), int(Qt::AlignCenter));

    // No records gives the five basic rows instead of an empty table.
    table.setRows({});
    QCOMPARE(table.rowCount(), 5);
    const QStringList labels { QStringLiteral("洞口高"), QStringLiteral("洞口宽"), QStringLiteral("面积"),
                               QStringLiteral("颜色"), QStringLiteral("套数") };
    const QStringList types { "height", "width", "area", "color", "count" };
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(table.item(row, 0)->text(), labels.at(row));
        // A basic row carries only its basic_type, without a label or options in the map.
        QCOMPARE(table.item(row, 1)->data(Qt::UserRole).toMap(), QVariantMap({ { "basic_type", types.at(row) } }));
    }
    // the records shown before are still what the table gives back
    QCOMPARE(table.rows(), records);

    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy moved(&table, &OrderTable::mouseMove);
    // No button is held, and Qt sends such moves only to a widget with mouse tracking on, so the
    // signal depends on that. At least one report is asked for, not one per move.
    QTest::mouseMove(table.viewport(), QPoint(20, 20));
    QTest::mouseMove(table.viewport(), QPoint(40, 30));
    QTRY_VERIFY(moved.size() >= 1);
}

VOMIX_TEST_MAIN(TestOrderDetail)
#include "tst_orderdetail.moc"
