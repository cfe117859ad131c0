/*
 * Checks the details dialog of an order line by itself: its fixed layout, its rows, filling it
 * again and closing it. Rows get in directly through addRow() or from a COrderLine through
 * fillMoreDialog(), and a test calls clearRows() or fillMoreDialog() before its first addRow().
 * Pictures are made in memory, so no server is needed.
 */
#include "testmain.h"

#include "corderline.h"
#include "dlgordermore.h"
#include "ordercellview.h"
#include "ordertableview.h"
#include "titlebar.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>

using VomixTest::orderCell;

// The details dialog of an order line: its form, its rows of a name and a
// text or a picture with caption, refilling and closing.
class TestDlgOrderMore : public QObject
{
    Q_OBJECT

private slots:
    void formIsTheDetailsForm();
    void rowsHoldTextOrPictureWithCaption();
    void fillingForAnotherLineReplacesTheRows();
    void closeButtonHidesTheDialog();
};

void TestDlgOrderMore::formIsTheDetailsForm()
{
    QWidget detail;
    DlgOrderMore dialog(&detail);
    QCOMPARE(dialog.windowFlags(),
             Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    QCOMPARE(dialog.size(), QSize(672, 570));

    auto *title = dialog.findChild<TitleBar *>("title");
    QVERIFY(title);
    QCOMPARE(title->dialogMode(), 1);
    auto *header = dialog.findChild<QFrame *>("frame");
    QVERIFY(header);
    auto *close = header->findChild<QPushButton *>("pushButton");
    QVERIFY(close);
    QVERIFY(close->text().isEmpty());
    QVERIFY(close->styleSheet().contains("image: url(:/images/product_close.png)"));
    auto *bottom = dialog.findChild<QFrame *>("frame_bottom");
    QVERIFY(bottom);
    QCOMPARE(dialog.table()->parentWidget(), bottom);
    QCOMPARE(dialog.table()->objectName(), QString("tableView"));

    // The geometry is checked after showing, when the layouts have given the widgets their final
    // places.
    detail.resize(800, 700);
    detail.show();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&detail));
    // the title bar takes no room: the blue header starts at the top
    QTRY_COMPARE(header->geometry(), QRect(0, 0, 672, 40));
    QCOMPARE(title->height(), 0);
    QCOMPARE(close->size(), QSize(30, 30));
    // The header's 40 and these 530 make up the dialog's height of 570, which leaves nothing for
    // the title bar.
    QCOMPARE(bottom->geometry(), QRect(0, 40, 672, 530));
    QCOMPARE(dialog.table()->geometry(), bottom->rect());
}

void TestDlgOrderMore::rowsHoldTextOrPictureWithCaption()
{
    DlgOrderMore dialog;
    // After this call the empty table already has its two columns with headings and widths.
    dialog.clearRows();
    OrderTableView *table = dialog.table();
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QString("名称"));
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QString("内容"));
    QCOMPARE(table->columnWidth(0), 250);
    QCOMPARE(table->columnWidth(1), 355);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);

    QPixmap picture(40, 20);
    picture.fill(Qt::magenta);
    // A null pixmap makes a plain text row. With a picture the same text becomes the caption.
    dialog.addRow("材质", "橡木", QPixmap());
    dialog.addRow("玻璃", "磨砂", picture);
    QCOMPARE(table->rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(table->rowHeight(row), 50);

    QCOMPARE(table->cellText(0, 0), QString("材质"));
    QCOMPARE(orderCell(*table, 0, 1).summary(), QString("橡木"));
    // A text row has no widget in its cell; a picture row does, as the next test relies on.
    QVERIFY(!table->indexWidget(table->model()->index(0, 1)));

    QCOMPARE(table->cellText(1, 0), QString("玻璃"));
    const auto cell = orderCell(*table, 1, 1);
    // The 40 x 20 picture is shown 3.5 times as large, 140 x 70, with its ratio kept.
    QCOMPARE(cell.summary(), QString("[140x70 #ff00ff 磨砂]"));
    QCOMPARE(cell.caption, QString("磨砂"));
}

void TestDlgOrderMore::fillingForAnotherLineReplacesTheRows()
{
    const QMap<int, QString> names{{4, "颜色"}, {6, "材质"}};
    COrderLine first;
    first.read({{"attr", QVariantList{QVariantMap{{"fid", 6}, {"value", "橡木"}}}}, {"other_info", "长:1;宽:2"}});
    COrderLine second;
    second.read({{"other_info", "高:3"}});

    DlgOrderMore dialog;
    // Field 6 is not among the excluded ids and has a name, so it gives one row. The two
    // other_info pairs bring the count to 3.
    QVERIFY(first.fillMoreDialog(&dialog, names, {4}));
    OrderTableView *table = dialog.table();
    QCOMPARE(table->rowCount(), 3);
    QPixmap picture(10, 10);
    picture.fill(Qt::red);
    // A picture row is added by hand at index 3, so that there is a cell widget whose end can be
    // watched.
    dialog.addRow("图", "说明", picture);
    QPointer<QWidget> oldCell = table->indexWidget(table->model()->index(3, 1));
    QVERIFY(oldCell);

    QVERIFY(second.fillMoreDialog(&dialog, names, {4}));
    // The four old rows are gone and the one pair of the second line is left.
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->cellText(0, 0), QString("高"));
    QCOMPARE(table->cellText(0, 1), QString("3"));
    QCOMPARE(table->columnWidth(1), 355);
    // The old cell widget may be deleted later from the event loop, so the test waits for it.
    QTRY_VERIFY(oldCell.isNull());
}

void TestDlgOrderMore::closeButtonHidesTheDialog()
{
    QWidget detail;
    detail.resize(800, 700);
    // Shows at the end that closing hides the dialog without destroying it, so its rows are still
    // there when it is shown again.
    QPointer<DlgOrderMore> dialog = new DlgOrderMore(&detail);
    dialog->clearRows();
    dialog->addRow("长", "1200", QPixmap());
    detail.show();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(&detail));
    QVERIFY(dialog->isVisible());

    auto *close = dialog->findChild<QPushButton *>("pushButton");
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(dialog);
    // shown again as it was left
    dialog->show();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->table()->cellText(0, 1), QString("1200"));
}

VOMIX_TEST_MAIN(TestDlgOrderMore)
#include "tst_dlgordermore.moc"
