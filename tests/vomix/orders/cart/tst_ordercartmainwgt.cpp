/*
 * Drives the order centre's cart page through real mouse and key events and checks three places
 * that must agree: what the page shows, what the shopping_cart table stores, and what is handed to
 * the checkout. Each test run starts from an emptied cart, fills it by SQL or through the product
 * form, and builds the page, which then reads the database. Column 0 ticks a line, 1 holds the
 * picture and name, 2 the rules, 3 the prices, 4 the amount editor and 5 deletes. The tests share
 * the page pointer, and cleanup deletes the page after each run.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "focusmark.h"
#include "focusring.h"
#include "localschema.h"
#include "money.h"
#include "ordercartmaindelegate.h"
#include "ordercartmaintableview.h"
#include "ordercartmainwgt.h"
#include "ordercellamountwgt.h"
#include "ordercommonheaderview.h"
#include "orderimageviewer.h"
#include "paginationtool.h"
#include "screenchecks.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vdatabase.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using VomixTest::ConfirmAnswerer;

namespace {

// QVERIFY2 returns from this helper alone when the statement fails: the run is marked as failed,
// but the calling test goes on to its next line.
void exec(const QString &statement)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY2(q.exec(statement), qPrintable(statement));
}

// Reads the stored amount and total past the page, so tests compare against the table itself. An
// empty list means the line is gone or the query failed, hence the size checks of 2 and 0 in the
// deletion tests. A NULL total comes back as 0.0 here, so this helper can't tell NULL from zero.
QVariantList dbLine(int id)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    q.prepare("SELECT amount, money_all FROM shopping_cart WHERE id = ?");
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toDouble()};
}

// Counts strongly red, weakly green and blue pixels, the accent colour of a ticked header box.
// QRect::right() and bottom() are the last pixels inside the rectangle, so both loops include
// them: a box at x 16, 22 wide, is read from 16 to 37.
int orangePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 for a match and 0 otherwise. The limits are wide enough to
            // take in smoothed edges near the full colour.
            count += c.red() > 200 && c.green() < 120 && c.blue() < 60;
        }
    return count;
}

} // namespace

// The cart page of the order centre over real cart lines.
class TestOrderCartMainWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eightLinesMakeTwoPages();
    void checksAddUpAndTheHeaderFollows();
    void amountChangesRewriteTheTotal();
    void lineWithoutPiecesIsOnePiece();
    void pageShownAgainIsFilledAgain();
    void emptiedAmountKeepsTheLastOne();
    void fieldShowsWhatTheLineHolds_data();
    void fieldShowsWhatTheLineHolds();
    void moneyStaysExact_data();
    void moneyStaysExact();
    void totalThatIsNoAmountStaysNone_data();
    void totalThatIsNoAmountStaysNone();
    void deletionAsksFirst();
    void deletingTheLastLineEmptiesThePage();
    void emptyCartSaysSo();
    void deletesGoTogetherAndThePageReloads_data();
    void deletesGoTogetherAndThePageReloads();
    void balanceHandsOnTheCheckedLines();
    void pictureIsFittedAndOpensTheViewer();
    void lineWrittenByTheFormAppears();
    void tabRunsAsThePageReads();
    void selectAllTakesTheKeys();
    void linesRead();
    void amountShowsWholeInItsCell_data();
    void amountShowsWholeInItsCell();

private:
    void seedEight();
    void showPage();
    QPoint cellCentre(int row, int column) const;
    void clickCell(int row, int column);
    OrderCellAmountWgt *amountEditor(int row) const;

    // Owned by the test and deleted in cleanup; null between runs. Tests that put the page into a
    // window of their own must take it out again before that window is destroyed.
    OrderCartMainWgt *m_page = nullptr;
    // Path of the 100 by 200 blue picture, written once in initTestCase and stored in the cart's
    // first seeded line.
    QString m_picture;
};

void TestOrderCartMainWgt::initTestCase()
{
    // QSignalSpy can record an argument of this enum only when its type is registered; the
    // checkout test reads it back from the spy by value.
    qRegisterMetaType<FROMPAGE>("FROMPAGE");
    // The name is set before the database is first fetched for the schema, so the tables are
    // created in the database the tests then use.
    VDataBase::getInstance()->setName("cartpage");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    m_picture = VomixTest::TestEnvironment::dataDir() + "/tall.png";
    QVERIFY(QImage::fromData(VomixTest::encodedPicture(100, 200, Qt::blue)).save(m_picture));
}

void TestOrderCartMainWgt::init()
{
    // Runs before every test and every data row, so no line carries over from one row to the next.
    exec("DELETE FROM shopping_cart");
    // SQLite keeps the last AUTOINCREMENT id in sqlite_sequence even after all rows are gone.
    // Resetting it makes the first inserted line id 1 again, and the tests address lines by such
    // fixed ids.
    exec("DELETE FROM sqlite_sequence WHERE name = 'shopping_cart'");
}

void TestOrderCartMainWgt::cleanup()
{
    // A test that never built a page leaves null here, which delete accepts. Resetting the pointer
    // keeps the next cleanup from deleting the same page twice.
    delete m_page;
    m_page = nullptr;
    exec("DROP TRIGGER IF EXISTS keep_line");
    // Viewers opened by a double click are windows of their own and don't go with the page; left
    // over, they would be counted by a later test. topLevelWidgets() returns a copy of the list,
    // so deleting while looping doesn't disturb the loop.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<OrderImageViewer *>(w))
            delete w;
}

// Lines 1 to 8: line n holds n pieces and a total of 100 n; line 1 has a
// 200-pixel picture.
void TestOrderCartMainWgt::seedEight()
{
    for (int n = 1; n <= 8; ++n) {
        QSqlQuery q = VDataBase::getInstance()->getQuery();
        q.prepare("INSERT INTO shopping_cart(file, name, rules, money_unit, unit, money_all, width, height, amount,"
                  " commodityID, commodityType) VALUES(?, ?, ?, ?, ?, ?, 900, 2100, ?, ?, 1)");
        q.addBindValue(n == 1 ? m_picture : QString());
        q.addBindValue(QString("柜%1").arg(n));
        q.addBindValue(QString("宽:900;高:2100"));
        q.addBindValue(100);
        q.addBindValue(n == 8 ? 9 : 0);
        q.addBindValue(100.0 * n);
        q.addBindValue(n);
        q.addBindValue(10 + n);
        QVERIFY(q.exec());
    }
}

void TestOrderCartMainWgt::showPage()
{
    // The page is large enough for the seven rows of a page to be clicked without scrolling. It is
    // shown and exposed before loading, so cell positions and editors exist when a test asks for
    // them.
    m_page = new OrderCartMainWgt;
    m_page->resize(1200, 900);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    m_page->loadData();
}

QPoint TestOrderCartMainWgt::cellCentre(int row, int column) const
{
    OrderCartMainTableView *table = m_page->table();
    // visualRect() answers in viewport coordinates, so clicks built from it have to go to the
    // table's viewport, not to the table, whose header would shift them.
    return table->visualRect(table->model()->index(row, column)).center();
}

void TestOrderCartMainWgt::clickCell(int row, int column)
{
    QTest::mouseClick(m_page->table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(row, column));
}

OrderCellAmountWgt *TestOrderCartMainWgt::amountEditor(int row) const
{
    OrderCartMainTableView *table = m_page->table();
    // The editor is set on the index as a widget, so it belongs to the row as it stands now. Fetch
    // it again after a reload or page change; the cast gives null when the cell has no such
    // editor.
    return qobject_cast<OrderCellAmountWgt *>(table->indexWidget(table->model()->index(row, 4)));
}

void TestOrderCartMainWgt::eightLinesMakeTwoPages()
{
    seedEight();
    showPage();
    QCOMPARE(m_page->pager()->pageCount(), 2);
    QCOMPARE(m_page->table()->model()->rowCount(), 7);
    // The footer counts pieces on the page shown, not in the whole cart: 1 + 2 + ... + 7 = 28
    // here, and 8 on the second page.
    QCOMPARE(m_page->countLabel()->text(), QString("28"));
    QCOMPARE(m_page->table()->allDataList().first().toMap().value("name"), QVariant("柜1"));

    // The pager's page buttons are found by their text, so a change to how page numbers are
    // written breaks this search before anything else.
    QPushButton *second = nullptr;
    for (QPushButton *button : m_page->pager()->findChildren<QPushButton *>())
        if (button->text() == "2")
            second = button;
    QVERIFY(second);
    QTest::mouseClick(second, Qt::LeftButton);
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 1);
    QCOMPARE(m_page->countLabel()->text(), QString("8"));
    QCOMPARE(amountEditor(0)->amountLine()->text(), QString("8"));
    const QModelIndex price = m_page->table()->model()->index(0, 3);
    // Unit code 9 has no name, so nothing follows the slash, while the price itself is still
    // shown.
    QCOMPARE(OrderCartMainDelegate::unitPriceText(price), QString("100/"));
    QCOMPARE(OrderCartMainDelegate::totalText(price), QString("800"));
}

void TestOrderCartMainWgt::checksAddUpAndTheHeaderFollows()
{
    seedEight();
    showPage();
    OrderCommonHeaderView *header = m_page->table()->headerView();
    clickCell(1, 0);
    clickCell(2, 0);
    QCOMPARE(m_page->selectLabel()->text(), QString("5"));
    // The tick is held in the model as an image path under the decoration role, so the check reads
    // the path and not the painted picture.
    QCOMPARE(m_page->table()->model()->index(1, 0).data(Qt::DecorationRole).toString(),
             QString(":/images/order_tableview_checked.png"));
    QVERIFY(!header->isChecked());

    // Area of the header's own box in header coordinates. Its middle is about (27, 22), the point
    // clicked further down to untick everything.
    const QRect box(16, 11, 22, 22);
    QCOMPARE(orangePixels(header->grab().toImage(), box), 0);
    // Ticks the five rows still open. Only with the seventh tick may the header turn on, and the
    // sum then reaches 28.
    for (int row : {0, 3, 4, 5, 6})
        clickCell(row, 0);
    QVERIFY(header->isChecked());
    QCOMPARE(m_page->selectLabel()->text(), QString("28"));
    // The area holds 22 x 22 = 484 pixels; asking for more than 100 shows a filled box without
    // depending on the exact drawing.
    QVERIFY(orangePixels(header->grab().toImage(), box) > 100);

    // the header box unchecks every line
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(27, 22));
    QVERIFY(!header->isChecked());
    QCOMPARE(m_page->selectLabel()->text(), QString("0"));
    QCOMPARE(m_page->table()->model()->index(4, 0).data(Qt::UserRole + 1).toBool(), false);
    QCOMPARE(orangePixels(header->grab().toImage(), box), 0);
}

void TestOrderCartMainWgt::amountChangesRewriteTheTotal()
{
    seedEight();
    showPage();
    OrderCellAmountWgt *editor = amountEditor(1);
    QCOMPARE(editor->amountLine()->text(), QString("2"));
    const QModelIndex price = m_page->table()->model()->index(1, 3);
    QTest::mouseClick(editor->plusButton(), Qt::LeftButton);
    QTest::mouseClick(editor->plusButton(), Qt::LeftButton);
    QCOMPARE(OrderCartMainDelegate::totalText(price), QString("400"));
    QTest::mouseClick(editor->minusButton(), Qt::LeftButton);
    QCOMPARE(OrderCartMainDelegate::totalText(price), QString("300"));
    // Each click is written through to the table and to the list behind the rows at once; there is
    // no save step to wait for.
    QCOMPARE(dbLine(2), QVariantList({3, 300.0}));
    const QVariantMap row = m_page->table()->allDataList().at(1).toMap();
    QCOMPARE(row.value("count").toInt(), 3);
    QCOMPARE(row.value("money_all").toDouble(), 300.0);

    // minus stops at one piece
    OrderCellAmountWgt *first = amountEditor(0);
    QTest::mouseClick(first->minusButton(), Qt::LeftButton);
    QCOMPARE(first->amountLine()->text(), QString("1"));
    QCOMPARE(dbLine(1), QVariantList({1, 100.0}));
    QTest::mouseClick(first->plusButton(), Qt::LeftButton);
    QCOMPARE(dbLine(1), QVariantList({2, 200.0}));
    // the footer follows every change of pieces
    QCOMPARE(m_page->countLabel()->text(), QString("30"));
    clickCell(0, 0);
    QCOMPARE(m_page->selectLabel()->text(), QString("2"));
    QTest::mouseClick(first->plusButton(), Qt::LeftButton);
    QCOMPARE(m_page->countLabel()->text(), QString("31"));
    QCOMPARE(m_page->selectLabel()->text(), QString("3"));
}

// A line kept with no piece is one piece at the money it was kept with;
// its total follows its pieces from there.
void TestOrderCartMainWgt::lineWithoutPiecesIsOnePiece()
{
    // Amount 0 and a unit price of 50 that doesn't match the total of 250.25: the test can tell
    // whether the new total comes from the stored total or from the unit price.
    exec("INSERT INTO shopping_cart(name, money_unit, unit, money_all, amount) VALUES('空', 50, 1, 250.25, 0)");
    showPage();
    QCOMPARE(amountEditor(0)->amountLine()->text(), QString("1"));
    QCOMPARE(m_page->table()->allDataList().at(0).toMap().value("count").toInt(), 1);
    QTest::mouseClick(amountEditor(0)->plusButton(), Qt::LeftButton);
    // The total for one piece is doubled, 2 x 250.25 = 500.5. Taken from the unit price it would
    // be 100.
    QCOMPARE(dbLine(1), QVariantList({2, 500.5}));
    QCOMPARE(OrderCartMainDelegate::totalText(m_page->table()->model()->index(0, 3)), QString("500.5"));
    QCOMPARE(OrderCartMainDelegate::unitPriceText(m_page->table()->model()->index(0, 3)), QString("50/套"));
    QCOMPARE(m_page->countLabel()->text(), QString("2"));
    // 0 typed is no amount: the line keeps its two pieces
    QLineEdit *line = amountEditor(0)->amountLine();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, "0");
    // The field is selected in full before typing, so an accepted 0 would have replaced the 2.
    QCOMPARE(line->text(), QString("2"));
    QCOMPARE(dbLine(1), QVariantList({2, 500.5}));
}

// The page shown again shows the cart as it is now.
void TestOrderCartMainWgt::pageShownAgainIsFilledAgain()
{
    seedEight();
    showPage();
    QCOMPARE(m_page->table()->model()->rowCount(), 7);
    m_page->hide();
    exec("DELETE FROM shopping_cart WHERE id > 2");
    m_page->show();
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 2);
    QCOMPARE(m_page->countLabel()->text(), QString("3"));
}

// Typing goes through an empty field on the way to a new number: the line
// keeps its amount and total until a number stands there again.
void TestOrderCartMainWgt::emptiedAmountKeepsTheLastOne()
{
    seedEight();
    showPage();
    QLineEdit *line = amountEditor(1)->amountLine();
    const QModelIndex price = m_page->table()->model()->index(1, 3);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(line->text(), QString());
    // An empty field must not reach the table as 0; the row, the database and the displayed total
    // all stay at the last number.
    QCOMPARE(dbLine(2), QVariantList({2, 200.0}));
    QCOMPARE(OrderCartMainDelegate::totalText(price), QString("200"));
    QCOMPARE(m_page->table()->allDataList().at(1).toMap().value("count").toInt(), 2);

    QTest::keyClicks(line, "5");
    QCOMPARE(dbLine(2), QVariantList({5, 500.0}));
    QCOMPARE(OrderCartMainDelegate::totalText(price), QString("500"));
    // From 5 the field goes through empty to 1 and then 12. Each valid step rewrites the total,
    // and the last one must still be the share of the original 200 for 2 pieces: 12 x 100 = 1200.
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, "12");
    QCOMPARE(dbLine(2), QVariantList({12, 1200.0}));
    QCOMPARE(m_page->table()->allDataList().at(1).toMap().value("count").toInt(), 12);
}

void TestOrderCartMainWgt::fieldShowsWhatTheLineHolds_data()
{
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leaveKey"); // 0: the focus goes to another field
    QTest::newRow("0 over it, another field") << true << "0" << 0;
    QTest::newRow("0 over it, Return") << true << "0" << int(Qt::Key_Return);
    // Without selecting, the 0 goes in front of the 2. The field must refuse it rather than show
    // 02, which has the same value but a different text.
    QTest::newRow("0 before it, Return") << false << "0" << int(Qt::Key_Return);
    QTest::newRow("emptied, another field") << true << "" << 0;
    QTest::newRow("emptied, Return") << true << "" << int(Qt::Key_Return);
}

// A line holds at least one piece: 0 is refused where it is typed, and a
// field left empty shows again the pieces stored and totalled.
void TestOrderCartMainWgt::fieldShowsWhatTheLineHolds()
{
    QFETCH(bool, selectAll);
    QFETCH(QString, typed);
    QFETCH(int, leaveKey);
    seedEight();
    showPage();
    // Keyboard focus is given only inside an active window; without this wait hasFocus() might
    // never become true.
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page));
    QLineEdit *line = amountEditor(1)->amountLine();
    line->setFocus();
    QTRY_VERIFY(line->hasFocus());
    if (selectAll) {
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Backspace);
    } else {
        QTest::keyClick(line, Qt::Key_Home);
    }
    // After the field is emptied, the 0 is refused and the field stays empty, so both the typed
    // and the emptied cases rest on the restore when the field is left.
    QTest::keyClicks(line, typed);
    // Return leaves the focus where it is; the other way out moves it to row 0's field. Both have
    // to bring the 2 back.
    if (leaveKey) {
        QTest::keyClick(line, Qt::Key(leaveKey));
    } else {
        amountEditor(0)->amountLine()->setFocus();
        QTRY_VERIFY(!line->hasFocus());
    }
    QCOMPARE(line->text(), QString("2"));
    QCOMPARE(dbLine(2), QVariantList({2, 200.0}));
    QCOMPARE(OrderCartMainDelegate::totalText(m_page->table()->model()->index(1, 3)), QString("200"));
    QCOMPARE(m_page->table()->allDataList().at(1).toMap().value("count").toInt(), 2);
}

// A line's total for a new count is its share of the total it was loaded
// with, to the cent: stored as that amount, shown to the cent, handed to
// the checkout as it is.
void TestOrderCartMainWgt::moneyStaysExact_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("amount");
    QTest::addColumn<int>("plus");
    QTest::addColumn<qlonglong>("cents");
    QTest::addColumn<QString>("shown");
    QTest::newRow("100.1 x 3") << QVariant(100.1) << 1 << 2 << 30030LL << "300.3";
    // The stored total covers 3 pieces, so one piece is 100.1 and four are 400.4. Multiplying the
    // stored total by the new count would give 1201.2.
    QTest::newRow("300.3 for 3, then 4") << QVariant(300.3) << 3 << 1 << 40040LL << "400.4";
    QTest::newRow("19.99 x 2") << QVariant(19.99) << 1 << 1 << 3998LL << "39.98";
    QTest::newRow("350.7") << QVariant(350.7) << 1 << 0 << 35070LL << "350.7";
    QTest::newRow("2.5") << QVariant(2.5) << 1 << 0 << 250LL << "2.5";
    QTest::newRow("99.5 as text") << QVariant("99.5") << 1 << 0 << 9950LL << "99.5";
    // Half a cent rounds up to 0.01 for display and hand-over, though no click has rewritten the
    // stored value.
    QTest::newRow("0.005") << QVariant(0.005) << 1 << 0 << 1LL << "0.01";
    QTest::newRow("4708.45 x 3") << QVariant(4708.45) << 1 << 2 << 1412535LL << "14125.35";
    QTest::newRow("negative") << QVariant(-12.34) << 1 << 1 << -2468LL << "-24.68";
}

void TestOrderCartMainWgt::moneyStaysExact()
{
    QFETCH(QVariant, stored);
    QFETCH(int, amount);
    QFETCH(int, plus);
    QFETCH(qlonglong, cents);
    QFETCH(QString, shown);
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    q.prepare("INSERT INTO shopping_cart(name, money_unit, unit, money_all, amount) VALUES('柜', 0, 1, ?, ?)");
    q.addBindValue(stored);
    q.addBindValue(amount);
    QVERIFY(q.exec());
    showPage();
    // The editor is fetched anew for each click, so the loop doesn't rely on one widget staying in
    // the cell.
    for (int i = 0; i < plus; ++i)
        QTest::mouseClick(amountEditor(0)->plusButton(), Qt::LeftButton);
    QCOMPARE(OrderCartMainDelegate::totalText(m_page->table()->model()->index(0, 3)), shown);
    // Rows without a plus click leave the stored value untouched, so there is no rewritten total
    // to compare; they check display and hand-over.
    if (plus > 0) {
        const QVariantList line = dbLine(1);
        QCOMPARE(line.value(0).toInt(), amount + plus);
        // the double nearest to the exact amount, not a product of doubles
        QVERIFY2(line.value(1).toDouble() == Money::toDouble(cents),
                 qPrintable(QString::number(line.value(1).toDouble(), 'g', 17)));
    }
    QSignalSpy balance(m_page, &OrderCartMainWgt::btnBalanceClicked);
    clickCell(0, 0);
    QTest::mouseClick(m_page->balanceButton(), Qt::LeftButton);
    QCOMPARE(balance.size(), 1);
    // The checkout gets the total as text, and it must equal what Money::toText makes of the exact
    // cents, 30030 for three pieces at 100.1.
    QCOMPARE(balance.at(0).at(1).toList().value(0).toMap().value("money_all").toString(),
             Money::toText(cents, Money::Cents, true));
}

void TestOrderCartMainWgt::totalThatIsNoAmountStaysNone_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text"); // as the column reads back
    QTest::newRow("empty") << QVariant("") << "";
    QTest::newRow("abc") << QVariant("abc") << "abc";
    // Starts with digits, yet must be neither read as 1 nor as 1200; the text as a whole is no
    // amount.
    QTest::newRow("1,200元") << QVariant("1,200元") << "1,200元";
    // A null QVariant with a type is bound as SQL NULL, which reads back as an empty string like
    // the first row; isNull() is what tells the two apart.
    QTest::newRow("NULL") << QVariant(QVariant::Double) << "";
}

// A line's total that is no amount shows none, and a count change keeps it
// as it is kept: never 0 in the cart nor handed on to the checkout.
void TestOrderCartMainWgt::totalThatIsNoAmountStaysNone()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    q.prepare("INSERT INTO shopping_cart(name, money_unit, unit, money_all, amount) VALUES('柜', 0, 1, ?, 1)");
    q.addBindValue(stored);
    QVERIFY(q.exec());
    showPage();
    const QModelIndex price = m_page->table()->model()->index(0, 3);
    QCOMPARE(OrderCartMainDelegate::totalText(price), QString());
    QTest::mouseClick(amountEditor(0)->plusButton(), Qt::LeftButton);
    QCOMPARE(OrderCartMainDelegate::totalText(price), QString());
    QSqlQuery kept = VDataBase::getInstance()->getQuery();
    // Queried directly because dbLine() turns the total into a double, and text, empty and NULL
    // would all come out as 0.
    QVERIFY(kept.exec("SELECT amount, money_all FROM shopping_cart WHERE id = 1") && kept.next());
    QCOMPARE(kept.value(0).toInt(), 2);
    QCOMPARE(kept.value(1).isNull(), stored.isNull());
    QCOMPARE(kept.value(1).toString(), text);

    QSignalSpy balance(m_page, &OrderCartMainWgt::btnBalanceClicked);
    clickCell(0, 0);
    QTest::mouseClick(m_page->balanceButton(), Qt::LeftButton);
    QCOMPARE(balance.size(), 1);
    const QVariantMap line = balance.at(0).at(1).toList().value(0).toMap();
    QCOMPARE(line.value("money_all").toString(), text);
    // The count still moves to 2: a total without a value blocks the money, not the change of
    // pieces.
    QCOMPARE(line.value("count").toInt(), 2);
}

void TestOrderCartMainWgt::deletionAsksFirst()
{
    seedEight();
    showPage();
    QPushButton *second = nullptr;
    for (QPushButton *button : m_page->pager()->findChildren<QPushButton *>())
        if (button->text() == "2")
            second = button;
    QTest::mouseClick(second, Qt::LeftButton);
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 1);

    {
        // The answerer lives in its own block so that it is gone before the one that says yes is
        // created.
        ConfirmAnswerer no(false);
        clickCell(0, 5);
        QCOMPARE(no.questions, QStringList({"提示|确定要删除这个订单吗?"}));
    }
    // After a no, the line is still stored and still shown.
    QCOMPARE(dbLine(8).size(), 2);
    QCOMPARE(m_page->table()->model()->rowCount(), 1);

    ConfirmAnswerer yes(true);
    clickCell(0, 5);
    QCOMPARE(yes.questions.size(), 1);
    QCOMPARE(dbLine(8), QVariantList());
    QCOMPARE(m_page->pager()->pageCount(), 1);
    QCOMPARE(m_page->pager()->currentPage(), 1);
    QCOMPARE(m_page->table()->model()->rowCount(), 7);
}

void TestOrderCartMainWgt::deletingTheLastLineEmptiesThePage()
{
    exec("INSERT INTO shopping_cart(name, money_unit, unit, money_all, amount) VALUES('一', 50, 1, 100, 2)");
    showPage();
    // The line is ticked first, so the deletion has something to clear: the selected sum must go
    // from 2 back to 0, and the checkout button must then emit nothing.
    clickCell(0, 0);
    QCOMPARE(m_page->selectLabel()->text(), QString("2"));
    QSignalSpy balance(m_page, &OrderCartMainWgt::btnBalanceClicked);
    // Called directly, past the delete cell, so no question is asked here; asking belongs to the
    // click.
    m_page->OnNeedRemoveCartRecord({1});
    QCOMPARE(m_page->table()->model()->rowCount(), 0);
    QCOMPARE(m_page->table()->allDataList(), QVariantList());
    QCOMPARE(m_page->countLabel()->text(), QString("0"));
    QCOMPARE(m_page->selectLabel()->text(), QString("0"));
    QTest::mouseClick(m_page->balanceButton(), Qt::LeftButton);
    QCOMPARE(balance.count(), 0);
}

// A cart without lines says it is empty over its table, whichever way it
// came to be empty, and says nothing once it holds a line.
void TestOrderCartMainWgt::emptyCartSaysSo()
{
    showPage();
    // The note's rectangle is mapped into the table's coordinates, the same ones
    // viewport()->geometry() uses, so the two can be compared. The size hint check catches words
    // that are visible but cut off.
    const auto said = [this] {
        const QLabel *note = m_page->emptyNote();
        const QRect shown(note->mapTo(m_page->table(), QPoint()), note->size());
        // over the table's rows, whole, below its header
        return note->isVisible() && note->text() == "购物车为空"
                && m_page->table()->viewport()->geometry().contains(shown)
                && note->width() >= note->sizeHint().width() && note->height() >= note->sizeHint().height();
    };
    QVERIFY(said());

    exec("INSERT INTO shopping_cart(name, money_unit, unit, money_all, amount) VALUES('一', 50, 1, 100, 2)");
    m_page->loadData();
    QCOMPARE(m_page->table()->model()->rowCount(), 1);
    QVERIFY(!m_page->emptyNote()->isVisible());

    // The cart was empty and its id counter reset, so the line just inserted is id 1.
    m_page->OnNeedRemoveCartRecord({1});
    QCOMPARE(m_page->table()->model()->rowCount(), 0);
    QVERIFY(said());
    // a larger window keeps the words over the middle of the table
    m_page->resize(1500, 1000);
    QTRY_COMPARE(m_page->emptyNote()->geometry(), m_page->table()->viewport()->rect());
    QVERIFY(said());
}

// The lines handed over go in one transaction: a delete refused part way
// leaves every line, and the page shows the cart as it stands afterwards.
void TestOrderCartMainWgt::deletesGoTogetherAndThePageReloads_data()
{
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<bool>("refused"); // line 2 may not go
    QTest::newRow("all go") << QVariantList{1, 3} << false;
    QTest::newRow("the last refused") << QVariantList{1, 2} << true;
    QTest::newRow("the first refused") << QVariantList{2, 1} << true;
}

void TestOrderCartMainWgt::deletesGoTogetherAndThePageReloads()
{
    QFETCH(QVariantList, ids);
    QFETCH(bool, refused);
    seedEight();
    showPage();
    // RAISE(ABORT) undoes the refused statement alone and leaves earlier deletes of the
    // transaction standing, so the page itself has to roll back. A TEMP trigger fires just for the
    // connection that created it, so the page has to delete through that same connection.
    if (refused)
        exec("CREATE TEMP TRIGGER keep_line BEFORE DELETE ON shopping_cart WHEN old.id = 2"
             " BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // changed behind the page's back: a reload shows it
    exec("UPDATE shopping_cart SET name = '改过' WHERE id = 4");
    m_page->OnNeedRemoveCartRecord(ids);
    for (const QVariant &id : ids)
        QCOMPARE(dbLine(id.toInt()).size(), refused ? 2 : 0);
    const QVariantList rows = m_page->table()->allDataList();
    // When refused, all eight lines remain and the first page shows seven; otherwise 8 - 2 = 6 fit
    // on one page.
    QCOMPARE(rows.size(), refused ? 7 : 6);
    int shown = -1;
    for (int row = 0; row < rows.size(); ++row)
        if (rows.at(row).toMap().value("id").toInt() == 4)
            shown = row;
    QVERIFY(shown >= 0);
    QCOMPARE(m_page->table()->model()->index(shown, 1).data(OrderCartMainTableView::NameRole).toString(),
             QString("改过"));
}

void TestOrderCartMainWgt::balanceHandsOnTheCheckedLines()
{
    seedEight();
    showPage();
    QSignalSpy spy(m_page, &OrderCartMainWgt::btnBalanceClicked);
    // With nothing ticked the button must stay silent, so the checkout is never opened with an
    // empty list.
    QTest::mouseClick(m_page->balanceButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);

    // Ticked bottom row first. The list handed over follows the rows, not the clicks: id 2 comes
    // first, then id 5.
    clickCell(4, 0);
    clickCell(1, 0);
    QTest::mouseClick(m_page->balanceButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<FROMPAGE>(), FROM_CART_PAGE);
    const QVariantList lines = spy.at(0).at(1).toList();
    QCOMPARE(lines.size(), 2);
    const QVariantMap first = lines.at(0).toMap();
    QCOMPARE(first.value("id"), QVariant("2"));
    QCOMPARE(first.value("name"), QVariant("柜2"));
    QCOMPARE(first.value("count"), QVariant("2"));
    QCOMPARE(first.value("money_all"), QVariant("200"));
    QCOMPARE(first.value("commodityID"), QVariant("12"));
    QCOMPARE(first.value("checked"), QVariant("true"));
    // Fixes the number of fields given to the checkout; a field added to or dropped from the line
    // has to be matched here.
    QCOMPARE(first.keys().size(), 13);
    QCOMPARE(lines.at(1).toMap().value("id"), QVariant("5"));
}

void TestOrderCartMainWgt::pictureIsFittedAndOpensTheViewer()
{
    seedEight();
    showPage();
    // The 200-pixel height is brought down to 90, and the width follows in proportion, 100 to 45.
    QCOMPARE(OrderCartMainDelegate::productPicture(m_picture).height(), 90);
    const QPixmap small = QPixmap::fromImage(QImage::fromData(VomixTest::encodedPicture(30, 60, Qt::red)));
    const QString smallPath = VomixTest::TestEnvironment::dataDir() + "/small.png";
    QVERIFY(small.save(smallPath));
    // Pictures lower than 90 keep their size; they are not enlarged.
    QCOMPARE(OrderCartMainDelegate::productPicture(smallPath).height(), 60);

    // the painted picture: blue, 45 wide and 90 high, 10 pixels into the cell
    OrderCartMainTableView *table = m_page->table();
    const QRect cell = table->visualRect(table->model()->index(0, 1));
    const QImage shot = table->viewport()->grab().toImage();
    // The picture is centred vertically in the cell, so half the spare height lies above it.
    const int top = cell.top() + (cell.height() - 90) / 2;
    QCOMPARE(shot.pixelColor(cell.left() + 12, top + 2), QColor(Qt::blue));
    // The picture covers x offsets 10 to 54 and y offsets 0 to 89, so the two blue probes sit just
    // inside opposite corners, and the third, 3 pixels above the top, has to miss it.
    QCOMPARE(shot.pixelColor(cell.left() + 52, top + 88), QColor(Qt::blue));
    QVERIFY(shot.pixelColor(cell.left() + 12, top - 3) != QColor(Qt::blue));

    auto viewers = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<OrderImageViewer *>(w) && w->isVisible();
        return n;
    };
    // 200 pixels into the cell is right of the picture and opens nothing; 30 pixels in is on it.
    // The cell alone doesn't count as a hit.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 200, cell.center().y()));
    QCOMPARE(viewers(), 0);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 30, cell.center().y()));
    QCOMPARE(viewers(), 1);
}

void TestOrderCartMainWgt::lineWrittenByTheFormAppears()
{
    {
        // The form is destroyed before the page is built, so the line can reach the page only
        // through the database.
        ProductDetailWgt form;
        form.setWidth(2000);
        form.setHeight(1500);
        form.updateProductDetail(QVariantMap{{"name", "Arco"}, {"price", "100"}, {"unit", 0}, {"note", "左开"},
                                             {"product_ID", "12"}});
        QTest::mouseClick(form.form()->btnPlace, Qt::LeftButton);
    }
    showPage();
    QCOMPARE(m_page->table()->model()->rowCount(), 1);
    QStandardItemModel *model = qobject_cast<QStandardItemModel *>(m_page->table()->model());
    QCOMPARE(model->index(0, 1).data(Qt::UserRole + 3).toString(), QString("Arco"));
    QCOMPARE(model->index(0, 2).data().toString(), QString("宽:2000;高:1500;备注:左开"));
    QCOMPARE("单价:" + OrderCartMainDelegate::unitPriceText(model->index(0, 3)), QString("单价:100/平方"));
    // Unit 0 is priced by area: 2000 x 1500 mm is 3 square metres, at 100 each 300.
    QCOMPARE("总价:" + OrderCartMainDelegate::totalText(model->index(0, 3)), QString("总价:300"));
    QCOMPARE(amountEditor(0)->amountLine()->text(), QString("1"));
    QCOMPARE(m_page->table()->allDataList().first().toMap().value("commodityID").toString(), QString("12"));
}

// Tab runs from the top left to the bottom right: the rows, the pager,
// then 结算.
void TestOrderCartMainWgt::tabRunsAsThePageReads()
{
    seedEight();
    // the page as it lies in the main window, with its controls around it
    QWidget window;
    auto *rail = new QPushButton(QStringLiteral("产品"), &window);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(rail);
    m_page = new OrderCartMainWgt(&window);
    // cleanup deletes the page: the window does not
    const auto release = qScopeGuard([this] { m_page->setParent(nullptr); });
    layout->addWidget(m_page);
    auto *after = new QPushButton(QStringLiteral("公司"), &window);
    layout->addWidget(after);
    window.resize(1300, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_page->loadData();
    auto *table = m_page->findChild<OrderCartMainTableView *>();
    auto *pager = m_page->findChild<PaginationTool *>();
    auto *balance = m_page->findChild<QPushButton *>(QStringLiteral("btnBalance"));
    auto *selectAll = m_page->findChild<QCheckBox *>(QStringLiteral("cbSelectAll"));
    QVERIFY(table && pager && balance && selectAll);
    // Waits for the pager's buttons, since the walk below would miss stops created later.
    QTRY_VERIFY(!pager->findChildren<QPushButton *>().isEmpty());
    QList<QWidget *> stops;
    // The focus chain is a ring, so the walk ends when it is back at the starting button. Widgets
    // that don't take Tab, or pass focus on to a proxy, are no stops and are left out.
    for (QWidget *w = rail->nextInFocusChain(); w != rail; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && m_page->isAncestorOf(w))
            stops << w;
    }
    // the header's 全选 above the rows, then the rows' fields
    const int first = stops.indexOf(selectAll);
    const int rows = stops.indexOf(table);
    int firstOfRow = -1;
    int firstOfPager = -1;
    for (int i = 0; i < stops.size(); ++i) {
        // isAncestorOf() also holds for the widget itself, so the table has to be excluded by
        // name, and so has the select-all box, to find the first field that really lies in a row.
        if (firstOfRow < 0 && stops.at(i) != selectAll && stops.at(i) != table && table->isAncestorOf(stops.at(i)))
            firstOfRow = i;
        if (firstOfPager < 0 && pager->isAncestorOf(stops.at(i)))
            firstOfPager = i;
    }
    const int last = stops.indexOf(balance);
    // A missing stop has index -1 and fails the chain of comparisons, so no separate checks are
    // needed. The message lists the five positions in the order they are expected.
    QVERIFY2(first == 0 && rows == 1 && rows < firstOfRow && firstOfRow < firstOfPager
                     && last == stops.size() - 1,
             qPrintable(QStringLiteral("%1 %2 %3 %4 %5").arg(first).arg(rows).arg(firstOfRow).arg(firstOfPager)
                                .arg(last)));
}

// Every text the cart's rows draw, the price captions beside their amounts
// too, reads on the row's ground.
void TestOrderCartMainWgt::linesRead()
{
    seedEight();
    showPage();
    // An empty table would have no text to object to and would pass, so rows must be there first.
    QTRY_VERIFY(m_page->table()->model()->rowCount() > 0);
    const QStringList faults = VomixTest::ScreenChecks::unreadableTexts(m_page->table());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// The quantity cell shows −, the number and + whole inside its own column
// at the width the order centre gives the cart on a 1280 and a 1600 wide
// screen: the + never lies under 操作.
void TestOrderCartMainWgt::amountShowsWholeInItsCell_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1280 screen") << 1160;
    QTest::newRow("1600 screen") << 1480;
}

void TestOrderCartMainWgt::amountShowsWholeInItsCell()
{
    QFETCH(int, width);
    seedEight();
    showPage();
    m_page->resize(width, 600);
    QTRY_COMPARE(m_page->width(), width);
    OrderCartMainTableView *table = m_page->table();
    QTRY_VERIFY(table->model()->rowCount() > 0);
    // Lets pending layout and resize events run, so column widths and editor positions belong to
    // the new width.
    QCoreApplication::processEvents();
    QWidget *view = table->viewport();
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        OrderCellAmountWgt *amount = amountEditor(row);
        QVERIFY(amount);
        const QRect cell = table->visualRect(table->model()->index(row, 4));
        // At 600 pixels high some rows may lie outside the view; their editors have no position
        // worth measuring.
        if (!view->rect().intersects(cell))
            continue;
        for (QWidget *part : {static_cast<QWidget *>(amount->minusButton()), static_cast<QWidget *>(amount->amountLine()),
                              static_cast<QWidget *>(amount->plusButton())}) {
            QTRY_VERIFY(part->isVisible());
            // Mapped into viewport coordinates, the ones visualRect() uses for the cell.
            const QRect at(part->mapTo(view, QPoint(0, 0)), part->size());
            // Being inside the cell isn't enough: a column may itself run past the right edge of
            // the view, which the second condition catches.
            QVERIFY2(cell.contains(at) && at.right() < view->width(),
                     qPrintable(QString("row %1: %2 at %3..%4 in the cell %5..%6 of a view %7 wide")
                                        .arg(row).arg(part->objectName()).arg(at.left()).arg(at.right())
                                        .arg(cell.left()).arg(cell.right()).arg(view->width())));
        }
        // the number sits between the two, not under them
        QVERIFY(amount->minusButton()->geometry().right() < amount->plusButton()->geometry().left());
    }
}

// The class is complete at this point and declares selectAllTakesTheKeys(), so that test's body
// can follow below.
VOMIX_TEST_MAIN(TestOrderCartMainWgt)
// 全选 is reached by Tab as the page reads, ticks every line of the page by
// Space and unticks them again, follows the lines' own boxes, and Tab goes
// on past it; every stop of the page shows where the keys are.
void TestOrderCartMainWgt::selectAllTakesTheKeys()
{
    seedEight();
    FocusRing::install();
    // Created before the window, so it runs after the window is gone: the ring stays installed for
    // as long as the window lives.
    const auto off = qScopeGuard([] { FocusRing::uninstall(); });
    QWidget window;
    auto *rail = new QPushButton(QStringLiteral("产品"), &window);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(rail);
    m_page = new OrderCartMainWgt(&window);
    // Takes the page out before the window's destructor would delete it as a child, since cleanup
    // deletes it through m_page.
    const auto release = qScopeGuard([this] { m_page->setParent(nullptr); });
    layout->addWidget(m_page);
    window.resize(1300, 900);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    m_page->loadData();
    auto *box = m_page->findChild<QCheckBox *>(QStringLiteral("cbSelectAll"));
    QVERIFY(box);
    OrderCartMainTableView *table = m_page->table();
    QTRY_COMPARE(table->model()->rowCount(), 7);
    const auto ticked = [table] {
        int count = 0;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            count += table->isRowChecked(row) ? 1 : 0;
        return count;
    };

    // Starts on the control in front of the page, so a single Tab has to land on the select-all
    // box as the page's first stop.
    rail->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(rail, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), box);
    // the box lies over the header's own, where a user looks for it
    const QRect drawn(box->mapTo(table->horizontalHeader(), QPoint(0, 0)), box->size());
    // (27, 22) is the point at which the header's own box is clicked in the earlier test, so the
    // check box must cover it.
    QVERIFY2(drawn.contains(QPoint(27, 22)), qPrintable(QStringLiteral("%1,%2").arg(drawn.x()).arg(drawn.y())));

    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(ticked(), 7);
    QVERIFY(box->isChecked());
    QVERIFY(table->headerView()->isChecked());
    QCOMPARE(m_page->selectLabel()->text(), QString("28"));
    // a line unticked by its own box unticks 全选; Space ticks them all again
    clickCell(3, 0);
    QVERIFY(!box->isChecked());
    QCOMPARE(m_page->selectLabel()->text(), QString("24"));
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(ticked(), 7);
    QVERIFY(box->isChecked());
    QTest::keyClick(box, Qt::Key_Space);
    // From fully ticked, Space goes the other way and clears every line, the header and the sum
    // together.
    QCOMPARE(ticked(), 0);
    QVERIFY(!box->isChecked());
    QVERIFY(!table->headerView()->isChecked());
    QCOMPARE(m_page->selectLabel()->text(), QString("0"));

    // Tab goes on past it, into the page
    QTest::keyClick(box, Qt::Key_Tab);
    QTRY_VERIFY(QApplication::focusWidget() != box);
    QVERIFY(m_page->isAncestorOf(QApplication::focusWidget()));

    box->setFocus(Qt::OtherFocusReason);
    // Goes over the whole window, so the button in front of the page is looked at too. It has to
    // run while the focus ring is still installed.
    const QStringList faults = VomixTest::ScreenChecks::focusMarkMissing(&window, FocusMark::accent());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

#include "tst_ordercartmainwgt.moc"
