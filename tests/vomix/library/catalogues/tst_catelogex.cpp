/*
 * Fills the local catalogue tables, loads them into a CatelogEx column and checks the cells it
 * builds, their order and visibility, the JSON it gives out and the signals its clicks send. The
 * database gets its schema once, and the tables and library names are emptied before each test, so
 * a test first sets its libraries and rows and then loads a fresh tree. Product rows and library
 * names reach the tree by separate ways, the table and PublicFunc, and a product load needs both.
 * Room loads need rows alone.
 */
#include "testmain.h"

#include "catelogex.h"
#include "catelogexcell.h"
#include "localschema.h"
#include "publicfunc.h"
#include "vdatabase.h"
#include "vjson.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;

// The catalogue column: which cells a load makes and shows, the shared
// catalogues, rows in any order or in a loop, clicks and the selected look.
class TestCatelogEx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void libraryLoadShowsLibrariesAndTopLevels();
    void sharedCatalogueListedUnderEachLibrary();
    void shareListMatchesWholeItems_data();
    void shareListMatchesWholeItems();
    void childBeforeParentGetsItsCell();
    void loopOfParentLinksEnds();
    void clicksOpenAndCloseBranches();
    void selectedCellShowsOrangeBar();
    void flatLoadClicksFirstCatalogue();
    void flatLoadWithoutRowsClicksNothing();

private:
    static void addCatalogue(int id, int lid, const QString &name, int priority, int parentId,
                             int sortType = 0, const QString &shareIds = QString());
    static void addRoomCatalogue(int id, const QString &name, int priority, int parentId);
    static void setLibraries(const QList<QPair<int, QString>> &libraries);
    static CatelogExCell *cellOf(const CatelogEx &tree, int id, int listedUnder = -1);
    static QList<int> jsonIds(const CatelogEx &tree);
};

void TestCatelogEx::initTestCase()
{
    VDataBase::getInstance()->setName("catelogex");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Qt Test runs this before each test and also before each data row, so all rows of the share list
// test can insert id 50 without a clash. The library names are held outside the database and would
// otherwise carry over into the next test.
void TestCatelogEx::init()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM product_catelog"));
    QVERIFY(query.exec("DELETE FROM room_catelog"));
    PublicFunc::setLibraryNames({});
}

// A parentId of 0 makes a top-level catalogue. lid is the library that owns the row, and shareIds
// is a comma separated list of further libraries that list it too.
void TestCatelogEx::addCatalogue(int id, int lid, const QString &name, int priority, int parentId,
                                 int sortType, const QString &shareIds)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The values follow the column order of the statement, not the parameter order: shareIds comes
    // third and sortType last. Binding also stores a share list with quotes in it exactly as
    // given.
    query.addBindValue(id);
    query.addBindValue(lid);
    query.addBindValue(shareIds);
    query.addBindValue(name);
    query.addBindValue(priority);
    query.addBindValue(parentId);
    query.addBindValue(sortType);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Room rows have no share list or sort type here, and the library id is fixed at 1.
void TestCatelogEx::addRoomCatalogue(int id, const QString &name, int priority, int parentId)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES (?, 1, ?, ?, ?)");
    query.addBindValue(id);
    query.addBindValue(name);
    query.addBindValue(priority);
    query.addBindValue(parentId);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

void TestCatelogEx::setLibraries(const QList<QPair<int, QString>> &libraries)
{
    QVariantList list;
    for (const auto &library : libraries)
        list.append(QVariantMap{{"id", library.first}, {"name", library.second}});
    PublicFunc::setLibraryNames(list);
}

// Finds a catalogue by id and passes over library cells, whose ids may equal a catalogue's. A
// shared catalogue has one cell for each library that lists it: listedUnder picks one of them, and
// -1 takes the first in cell order. The result is nullptr when there is no such cell, which tests
// also use to prove that a catalogue was left out.
CatelogExCell *TestCatelogEx::cellOf(const CatelogEx &tree, int id, int listedUnder)
{
    for (CatelogExCell *cell : tree.cells()) {
        if (cell->m_id == id && cell->m_libraryId == -1
            && (listedUnder == -1 || cell->m_listLibrary == listedUnder))
            return cell;
    }
    return nullptr;
}

// Keeps the order and the repeats of the JSON rows, so a catalogue listed under three libraries
// gives its id three times.
QList<int> TestCatelogEx::jsonIds(const CatelogEx &tree)
{
    bool ok = true;
    const QVariantList rows = parse(tree.catelogJson(), ok).toList();
    QList<int> ids;
    for (const QVariant &row : rows)
        ids.append(row.toMap().value("id").toInt());
    return ids;
}

void TestCatelogEx::libraryLoadShowsLibrariesAndTopLevels()
{
    setLibraries({{3, "Oak"}, {7, "Pine"}, {-1, "Skipped"}, {9, "Empty"}});
    addCatalogue(10, 3, "Doors", 1, 0, 2);
    addCatalogue(11, 3, "Sliding", 2, 10);
    addCatalogue(20, 7, "Windows", 1, 0);

    CatelogEx tree;
    tree.mode = 0;
    tree.loadProductCatelog();

    QList<int> order;
    for (CatelogExCell *cell : tree.cells())
        order.append(cell->m_id);
    // Each library is followed by its catalogues, and each catalogue by its children. The entry
    // with id -1 gets no cell, while library 9 keeps one though it has no catalogues.
    QCOMPARE(order, (QList<int>{3, 10, 11, 7, 20, 9}));
    // isHidden() reads the cell's own state, so it can be checked on a tree that was never shown,
    // where isVisible() would be false for every cell.
    for (CatelogExCell *cell : tree.cells())
        QCOMPARE(cell->isHidden(), cell->level() == 2);

    // every library's arrow says its catalogues show, the first's too
    QCOMPARE(tree.findCell(3)->m_expanded, true);
    QCOMPARE(tree.findCell(7)->m_expanded, true);
    QCOMPARE(tree.findCell(9)->m_expanded, true);
    // The first catalogue becomes the current cell, not the library cell above it.
    QCOMPARE(tree.currentCell(), cellOf(tree, 10));
    QVERIFY(cellOf(tree, 10)->m_hasChildren);
    // The owner is the cell one step up: the library for a top-level catalogue, the parent
    // catalogue for a deeper one.
    QCOMPARE(cellOf(tree, 10)->m_ownerId, 3);
    QCOMPARE(cellOf(tree, 11)->m_ownerId, 10);

    bool ok = true;
    const QVariantList rows = parse(tree.catelogJson(), ok).toList();
    QVERIFY(ok);
    // Only catalogues get a JSON row: three of them here, with no rows for the library cells.
    QCOMPARE(rows.size(), 3);
    const QVariantMap doors = rows.at(0).toMap();
    QCOMPARE(doors.value("name").toString(), QString("Doors"));
    QCOMPARE(doors.value("f_id").toInt(), 0);
    QCOMPARE(doors.value("sort_type").toInt(), 2);
    QCOMPARE(tree.catelogNames().value("11"), QString("Sliding"));
}

void TestCatelogEx::sharedCatalogueListedUnderEachLibrary()
{
    setLibraries({{3, "Oak"}, {5, "Ash"}, {7, "Pine"}});
    // Owned by library 5 and shared with 3 and 7, so it must turn up three times. Catalogue 41 has
    // no share list and stays under 5 alone.
    addCatalogue(40, 5, "Shared", 1, 0, 1, "3,7");
    addCatalogue(41, 5, "Own", 2, 0);

    CatelogEx tree;
    tree.loadProductCatelog();

    for (int lid : {3, 5, 7}) {
        CatelogExCell *cell = cellOf(tree, 40, lid);
        QVERIFY2(cell, qPrintable(QString("not under %1").arg(lid)));
        // Each cell's owner is the library it is listed under, not library 5, which owns the row.
        QCOMPARE(cell->m_ownerId, lid);
        QVERIFY(!cell->isHidden());
    }
    QVERIFY(!cellOf(tree, 41, 3));
    // Oak gives 40, Ash gives 40 and 41, and Pine gives 40 again.
    QCOMPARE(jsonIds(tree), (QList<int>{40, 40, 41, 40}));
}

void TestCatelogEx::shareListMatchesWholeItems_data()
{
    QTest::addColumn<QString>("shareIds");
    QTest::addColumn<bool>("listed");
    // Id 7 has to be found wherever it stands in the list, but only as a whole item. The lists 17,
    // 70 and 27,8 contain the digit and not the id, and the quoted text is a single item that
    // differs from 7.
    QTest::newRow("alone") << "7" << true;
    QTest::newRow("first") << "7,9" << true;
    QTest::newRow("last") << "3,7" << true;
    QTest::newRow("middle") << "3,7,9" << true;
    QTest::newRow("17") << "17" << false;
    QTest::newRow("70") << "70" << false;
    QTest::newRow("27,8") << "27,8" << false;
    QTest::newRow("quote") << "7' OR '1'='1" << false;
}

void TestCatelogEx::shareListMatchesWholeItems()
{
    QFETCH(QString, shareIds);
    QFETCH(bool, listed);
    setLibraries({{7, "Pine"}});
    // Library 4 is not among the names set above, so the share list is the only way this row can
    // come in under Pine.
    addCatalogue(50, 4, "Elsewhere", 1, 0, 0, shareIds);

    CatelogEx tree;
    tree.loadProductCatelog();
    QCOMPARE(cellOf(tree, 50) != nullptr, listed);
    QCOMPARE(jsonIds(tree), listed ? QList<int>{50} : QList<int>{});
}

void TestCatelogEx::childBeforeParentGetsItsCell()
{
    setLibraries({{3, "Oak"}});
    // the child sorts first by priority
    addCatalogue(61, 3, "Child", 1, 62);
    addCatalogue(62, 3, "Parent", 2, 0);
    addCatalogue(63, 3, "Grandchild", 3, 61);
    addCatalogue(64, 3, "Orphan", 4, 99);

    CatelogEx tree;
    tree.loadProductCatelog();

    QList<int> order;
    for (CatelogExCell *cell : tree.cells())
        order.append(cell->m_id);
    // The parent comes before its child although the child has the lower priority. Row 64 names
    // parent 99, which no row has, so it gets no cell.
    QCOMPARE(order, (QList<int>{3, 62, 61, 63}));
    QVERIFY(cellOf(tree, 62)->m_hasChildren);
    QVERIFY(cellOf(tree, 61)->m_hasChildren);
    QVERIFY(cellOf(tree, 61)->isHidden());
}

void TestCatelogEx::loopOfParentLinksEnds()
{
    setLibraries({{3, "Oak"}});
    // Rows 71 and 72 are each other's parent and 73 is its own, so no path leads to them from a
    // top-level catalogue. The load must end and leave them out, yet still place 74 below 70.
    addCatalogue(70, 3, "Top", 1, 0);
    addCatalogue(71, 3, "A", 2, 72);
    addCatalogue(72, 3, "B", 3, 71);
    addCatalogue(73, 3, "Self", 4, 73);
    addCatalogue(74, 3, "Below", 5, 70);

    CatelogEx tree;
    tree.loadProductCatelog();
    QList<int> order;
    for (CatelogExCell *cell : tree.cells())
        order.append(cell->m_id);
    QCOMPARE(order, (QList<int>{3, 70, 74}));

    // a loop whose entry hangs below a top-level catalogue
    const QList<CatelogEx::Record> records = {
        {80, 0, 0, 0, "Top"}, {81, 0, 80, 0, "A"}, {82, 0, 81, 0, "B"}, {81, 0, 82, 0, "A again"}};
    // The two records with id 81 have different parents, 80 and 82. Each record comes out once:
    // 80, then 81 below it, 82 below that, and the second 81, where the walk stops instead of
    // going round to 82 again.
    QList<int> ids;
    for (const CatelogEx::Record &record : CatelogEx::orderRecords(records))
        ids.append(record.id);
    QCOMPARE(ids, (QList<int>{80, 81, 82, 81}));
}

void TestCatelogEx::clicksOpenAndCloseBranches()
{
    setLibraries({{3, "Oak"}, {7, "Pine"}});
    addCatalogue(10, 3, "Doors", 1, 0, 2);
    addCatalogue(11, 3, "Sliding", 2, 10);
    addCatalogue(20, 7, "Windows", 1, 0);

    CatelogEx tree;
    tree.loadProductCatelog();
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // Connected after the load, so the counts below come from the mouse clicks alone.
    QSignalSpy clicked(&tree, &CatelogEx::sCatelogClicked);

    CatelogExCell *doors = cellOf(tree, 10);
    CatelogExCell *sliding = cellOf(tree, 11);
    QTest::mouseClick(doors, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // Both arguments are text: the catalogue's id and its sort type.
    QCOMPARE(clicked.at(0), (QVariantList{"10", "2"}));
    QVERIFY(!sliding->isHidden());
    QVERIFY(doors->isSelected());
    QVERIFY(doors->m_expanded);

    QTest::mouseClick(doors, Qt::LeftButton);
    QVERIFY(sliding->isHidden());
    QVERIFY(!doors->m_expanded);

    // The branch was just closed, so it is opened again to bring Sliding back before it is
    // clicked.
    QTest::mouseClick(doors, Qt::LeftButton);
    QTest::mouseClick(sliding, Qt::LeftButton);
    QCOMPARE(clicked.last(), (QVariantList{"11", "0"}));
    QVERIFY(sliding->isSelected());
    QVERIFY(!doors->isSelected());
    // the sub-catalogue's parent chain is marked open
    QVERIFY(doors->m_expanded);
    QVERIFY(tree.findCell(3)->m_expanded);

    // a library closes its catalogues and the open sub-catalogue lists
    const int before = clicked.count();
    QTest::mouseClick(tree.findCell(3), Qt::LeftButton);
    // A library cell only opens and closes its list, so it sends no catalogue signal.
    QCOMPARE(clicked.count(), before);
    QVERIFY(doors->isHidden());
    QVERIFY(sliding->isHidden());
    QVERIFY(!cellOf(tree, 20)->isHidden());
}

void TestCatelogEx::selectedCellShowsOrangeBar()
{
    setLibraries({{3, "Oak"}});
    addCatalogue(10, 3, "Doors", 1, 0);
    addCatalogue(12, 3, "Tables", 2, 0);

    CatelogEx tree;
    tree.loadProductCatelog();
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QTest::mouseClick(cellOf(tree, 10), Qt::LeftButton);

    const QColor orange(255, 68, 0);
    // grab() draws one cell by itself, so the pixel positions below count from that cell's own top
    // left corner and not from the tree's.
    const QImage selected = cellOf(tree, 10)->grab().toImage();
    const QImage other = cellOf(tree, 12)->grab().toImage();
    QCOMPARE(selected.pixelColor(0, 25), orange);
    QCOMPARE(selected.pixelColor(1, 25), orange);
    // Column 3 is already right of the bar, where the selected cell is plain white.
    QCOMPARE(selected.pixelColor(3, 10), QColor(Qt::white));
    QVERIFY(other.pixelColor(0, 25) != orange);
    QVERIFY(other.pixelColor(1, 25) != orange);
}

void TestCatelogEx::flatLoadClicksFirstCatalogue()
{
    addRoomCatalogue(5, "Halls", 2, 0);
    addRoomCatalogue(6, "Small", 3, 5);
    addRoomCatalogue(4, "Kitchens", 1, 0);

    CatelogEx tree;
    tree.mode = 1;
    // Connected before the load this time, because a flat load clicks its first catalogue by
    // itself and that signal is the one to be counted.
    QSignalSpy clicked(&tree, &CatelogEx::sCatelogClicked);
    tree.loadRoomCatelog();

    QCOMPARE(clicked.count(), 1);
    // Catalogue 4 was inserted last but has priority 1, so it comes first. Room rows send 0 as
    // their sort type.
    QCOMPARE(clicked.at(0), (QVariantList{"4", "0"}));
    QVERIFY(cellOf(tree, 4)->isSelected());
    QVERIFY(cellOf(tree, 6)->isHidden());

    QTest::mouseClick(cellOf(tree, 5), Qt::LeftButton);
    QCOMPARE(clicked.last(), (QVariantList{"5", "0"}));
    QVERIFY(!cellOf(tree, 6)->isHidden());
    QVERIFY(!cellOf(tree, 4)->isSelected());
}

void TestCatelogEx::flatLoadWithoutRowsClicksNothing()
{
    CatelogEx tree;
    tree.mode = 1;
    QSignalSpy clicked(&tree, &CatelogEx::sCatelogClicked);
    tree.loadRoomCatelog();
    // With no rows there is no first cell for the load to click, so it must end without a signal.
    QVERIFY(tree.cells().isEmpty());
    // a later click on the empty column is still nothing
    tree.cellClicked();
    QCOMPARE(clicked.count(), 0);
}

// The moc include has to follow because the Q_OBJECT class is declared in this source file and not
// in a header.
VOMIX_TEST_MAIN(TestCatelogEx)
#include "tst_catelogex.moc"
