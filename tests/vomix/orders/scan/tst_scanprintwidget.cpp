/*
 * Drives a ScanPrintWidget with made-up orders and reads the results back through its order model,
 * its total texts and child widgets found by object name. Orders go in as QVariantMaps through
 * setOrders, which replaces the rows, the customer cells and the totals together. The title and
 * the shop lines pass through VSetting, so a second sheet shows what an earlier one stored, and
 * init() has to empty those keys before each run. Printing and renaming wait for an answer inside
 * the click, so whatever answers the dialog is set up before the click.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "renamedlg.h"
#include "scanprintwidget.h"
#include "vsetting.h"

#include <QDate>

#include <cctype>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using Fendal::VSetting;
using VomixTest::DialogAnswerer;

// The sales sheet: rows and totals of the orders, the customer, the title
// and shop lines that are remembered, and printing what the sheet shows.
class TestScanPrintWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void totals_data();
    void totals();
    void rowsReplacedUnderTheCaptionRow();
    void everyRowIsShownAndPrinted();
    void cancelledPrintPrintsNothing();
    void titleIsRemembered_data();
    void titleIsRemembered();
    void shopLinesComeBack();

private:
    static QVariantMap order(const QString &name, const QString &money, const QString &area);
    static QStringList rowTexts(const ScanPrintWidget &sheet, int row);
};

// Runs before each test function and each data row. A title stored by one row would otherwise be
// the starting title of the next, and the checks for the default title would fail.
void TestScanPrintWidget::init()
{
    for (const char *key : { "scan_report_title", "scan_report_phone", "scan_report_address", "scan_report_statement" })
        VSetting().remove(QLatin1String(key));
}

// Builds one order with text values, as the sheet gets them. The telephone is derived from the
// name ("甲" gives "tel-甲"), so a test can tell whose customer data is shown. There is no remark
// key, hence the empty last cell in the expected rows.
QVariantMap TestScanPrintWidget::order(const QString &name, const QString &money, const QString &area)
{
    return QVariantMap { { "name", name },       { "telephone", QStringLiteral("tel-") + name },
                         { "pName", "平开窗" },  { "型材颜色", "白色" },
                         { "总高", "1500" },     { "总宽", "1200" },
                         { "扇数", "2" },        { "单价", "100" },
                         { "area", area },       { "money", money } };
}

// Reads one model row as texts. An index outside the model gives an empty text and no failure, so
// tests compare whole rows or check rowCount() as well.
QStringList TestScanPrintWidget::rowTexts(const ScanPrintWidget &sheet, int row)
{
    QStringList texts;
    for (int column = 0; column < ScanPrintWidget::ColumnCount; ++column)
        texts << sheet.orderModel()->index(row, column).data().toString();
    return texts;
}

// Money is expected with two decimals and area with three: 120.5 + 80 gives "200.50" and 1.2 +
// 0.75 gives "1.950".
void TestScanPrintWidget::totals_data()
{
    QTest::addColumn<QStringList>("moneys");
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("area");
    QTest::newRow("two orders") << QStringList({ "120.5", "80" }) << QStringList({ "1.2", "0.75" }) << "200.50"
                                << "1.950";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; the fixed number of decimals has to hide that.
    QTest::newRow("tenths that add up in binary badly") << QStringList({ "0.1", "0.2" })
                                                        << QStringList({ "0.1", "0.2" }) << "0.30" << "0.300";
    // Each field counts on its own: the second order has no money but still adds its area of 1,
    // and the third adds 5 without an area.
    QTest::newRow("not numbers count nothing") << QStringList({ "abc", "", "5" }) << QStringList({ "x", "1", "" })
                                               << "5.00" << "1.000";
    // An empty order list must still give formatted zeros, not empty texts.
    QTest::newRow("none") << QStringList() << QStringList() << "0.00" << "0.000";
}

void TestScanPrintWidget::totals()
{
    QFETCH(QStringList, moneys);
    QFETCH(QStringList, areas);
    QFETCH(QString, money);
    QFETCH(QString, area);
    QVariantList orders;
    // The two lists are read with the same index, so a data row needs as many areas as moneys.
    for (int i = 0; i < moneys.size(); ++i)
        orders << order(QStringLiteral("c%1").arg(i), moneys.at(i), areas.at(i));
    ScanPrintWidget sheet;
    sheet.setOrders(orders);
    QCOMPARE(sheet.moneyText(), money);
    QCOMPARE(sheet.areaText(), area);
}

// Checks that setOrders replaces and does not append, and that the model's row 0 stays the caption
// row, so order i stands in row i + 1.
void TestScanPrintWidget::rowsReplacedUnderTheCaptionRow()
{
    ScanPrintWidget sheet;
    // The captions are there before any order has been set.
    QCOMPARE(rowTexts(sheet, 0),
             QStringList({ "产品名称", "型材颜色", "总高", "总宽", "数量", "单价", "面积", "金额", "备注" }));
    sheet.setOrders({ order(QStringLiteral("甲"), "1", "1"), order(QStringLiteral("乙"), "2", "2") });
    auto *customer = sheet.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    // Typed into the customer table so that the check for an empty cell further down proves the
    // next setOrders clears it.
    customer->item(1, 1)->setText(QStringLiteral("a note"));
    QVariantMap other = order(QStringLiteral("丙"), "120.5", "1.2");
    other.insert(QStringLiteral("扇数"), QStringLiteral("4"));
    other.remove(QStringLiteral("型材颜色"));
    sheet.setOrders({ other });
    // Two rows are the caption and the one new order; appending would have given four.
    QCOMPARE(sheet.orderModel()->rowCount(), 2);
    QCOMPARE(rowTexts(sheet, 0).at(4), QStringLiteral("数量"));
    // "数量" is the sash count; a missing key is an empty cell
    QCOMPARE(rowTexts(sheet, 1), QStringList({ "平开窗", "", "1500", "1200", "4", "100", "1.2", "120.5", "" }));
    QCOMPARE(customer->item(0, 1)->text(), QStringLiteral("丙"));
    QCOMPARE(customer->item(0, 3)->text(), QStringLiteral("tel-丙"));
    QCOMPARE(customer->item(0, 5)->text(), QDate::currentDate().toString(QStringLiteral("yy-MM-dd")));
    QCOMPARE(customer->item(1, 1)->text(), QString());
    // the last order's customer
    sheet.setOrders({ order(QStringLiteral("甲"), "1", "1"), order(QStringLiteral("乙"), "2", "2") });
    QCOMPARE(customer->item(0, 1)->text(), QStringLiteral("乙"));
}

// 25 orders and the caption make 26 rows, so the last one has index 25. The test follows that row
// from the table to the report and then into the printed PDF.
void TestScanPrintWidget::everyRowIsShownAndPrinted()
{
    QVariantList orders;
    for (int i = 0; i < 25; ++i)
        orders << order(QStringLiteral("c%1").arg(i), "1", "1");
    ScanPrintWidget sheet;
    sheet.setOrders(orders);
    sheet.show();
    // The sheet has to be on screen before its geometry means anything, since the checks below use
    // laid out rectangles.
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    auto *table = sheet.findChild<QTableView *>(QStringLiteral("tableView"));
    // the last row lies inside the table and the table inside the sheet
    const QRect last = table->visualRect(sheet.orderModel()->index(25, 0));
    QVERIFY(!last.isEmpty());
    QVERIFY2(table->viewport()->rect().contains(last), qPrintable(QStringLiteral("%1 in %2").arg(last.bottom()).arg(table->viewport()->height())));
    // The point is taken once, while the report's rectangle is read again on each try below, so
    // the wait is for the report to grow around it.
    const QPoint bottom = table->viewport()->mapTo(sheet.report(), last.bottomLeft());
    // once the layout has taken the new rows in
    QTRY_VERIFY(sheet.report()->rect().contains(bottom));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    DialogAnswerer answerer;
    // Registered before the click because the dialog is answered within it: seen() is read right
    // afterwards without waiting. The lambda copies the path.
    answerer.answerNext([pdf](QWidget *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        QVERIFY(print);
        // Format and file name are set before done(), so the printer already points at the PDF
        // when the dialog returns.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(QDialog::Accepted);
    });
    QTest::mouseClick(sheet.findChild<Button *>(QStringLiteral("btnPrint")), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // the page's picture is the whole sheet, as high as all its rows
    const QByteArray bytes = file.readAll();
    // An image in a PDF states its pixel height after "/Height ". The key and its space take 8
    // characters, so "/Height 1040" leaves "1040" from at + 8, and the loop stops at the first
    // character that is no digit.
    const int at = bytes.indexOf("/Height ");
    QVERIFY(at >= 0);
    const QByteArray digits = bytes.mid(at + 8, 12);
    int end = 0;
    // isdigit() is undefined for negative values, which a plain char from binary PDF data can
    // have.
    while (end < digits.size() && isdigit(static_cast<unsigned char>(digits.at(end))))
        ++end;
    QCOMPARE(digits.left(end).toInt(), sheet.report()->height());
    QVERIFY(sheet.report()->height() > 26 * ScanPrintWidget::RowHeight);
}

// The output file is set just as in the accepted case, so its absence can only come from the
// rejection and not from a missing file name.
void TestScanPrintWidget::cancelledPrintPrintsNothing()
{
    ScanPrintWidget sheet;
    sheet.setOrders({ order(QStringLiteral("甲"), "1", "1") });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    DialogAnswerer answerer;
    answerer.answerNext([pdf](QWidget *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        QVERIFY(print);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(QDialog::Rejected);
    });
    sheet.doPrint();
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(!QFileInfo::exists(pdf));
}

// "shown" is both the title after the dialog and the stored setting; "next" is what a fresh sheet
// starts with.
void TestScanPrintWidget::titleIsRemembered_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("next");
    QTest::newRow("accepted") << true << "门窗店销售单" << "门窗店销售单" << "门窗店销售单";
    // init() removed the key, yet the default title is expected in the settings even after a
    // cancel.
    QTest::newRow("cancelled keeps the default") << false << "ignored" << "Selvane销售单" << "Selvane销售单";
    // An empty title is stored and shown as empty, but a fresh sheet falls back to the default.
    QTest::newRow("emptied") << true << "" << "" << "Selvane销售单";
}

void TestScanPrintWidget::titleIsRemembered()
{
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, next);
    ScanPrintWidget sheet;
    QCOMPARE(sheet.titleText(), QStringLiteral("Selvane销售单"));
    // the rename dialog is a frame inside the sheet, not a window of its own
    int answered = 0;
    // The click returns only after the rename dialog has been answered, so the answer must come
    // from a timer that fires while the click is still running.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, &sheet, [&] {
        auto *rename = sheet.findChild<RenameDlg *>();
        // Ticks before the dialog exists or is visible do nothing, and ticks after the answer must
        // not give a second one.
        if (!rename || rename->isHidden() || answered)
            return;
        ++answered;
        QCOMPARE(rename->text(), QStringLiteral("Selvane销售单"));
        rename->setText(typed);
        if (accept)
            rename->accept();
        else
            rename->reject();
    });
    answer.start();
    QTest::mouseClick(sheet.findChild<Button *>(QStringLiteral("lblTitle")), Qt::LeftButton);
    QCOMPARE(answered, 1);
    QCOMPARE(sheet.titleText(), shown);
    QCOMPARE(VSetting().value(QStringLiteral("scan_report_title")).toString(), shown);
    // A second sheet can know the title only from the settings.
    ScanPrintWidget later;
    QCOMPARE(later.titleText(), next);
}

// The inner block destroys the first sheet before the second is made, so the texts cannot come
// from a live widget.
void TestScanPrintWidget::shopLinesComeBack()
{
    {
        ScanPrintWidget sheet;
        // setText() sends textChanged but not textEdited, while the typed address below sends
        // both. The lines must be remembered either way.
        sheet.findChild<QLineEdit *>(QStringLiteral("lineEdit_Phone"))->setText(QStringLiteral("0571-1234"));
        QTest::keyClicks(sheet.findChild<QLineEdit *>(QStringLiteral("lineEdit_address")), QStringLiteral("Lane 8"));
        sheet.findChild<QLineEdit *>(QStringLiteral("lineEdit_statement"))->setText(QStringLiteral("货物当面点清"));
    }
    ScanPrintWidget sheet;
    QCOMPARE(sheet.findChild<QLineEdit *>(QStringLiteral("lineEdit_Phone"))->text(), QStringLiteral("0571-1234"));
    QCOMPARE(sheet.findChild<QLineEdit *>(QStringLiteral("lineEdit_address"))->text(), QStringLiteral("Lane 8"));
    QCOMPARE(sheet.findChild<QLineEdit *>(QStringLiteral("lineEdit_statement"))->text(), QStringLiteral("货物当面点清"));
}

// The test class has Q_OBJECT in a .cpp file, so the moc file has to be included below it;
// otherwise its meta object is missing at link time.
VOMIX_TEST_MAIN(TestScanPrintWidget)
#include "tst_scanprintwidget.moc"
