/*
 * Checks that product tabs handed to a sorter come back in the order of the comma-separated list
 * stored in the database. The sorter reads that list when it is constructed, so each test first
 * writes the setting, or drops its table, and only then creates the sorter. Tabs are then inserted
 * one by one and collected with takeTabs(), which also empties the sorter. Tabs whose kinds share
 * a place keep the order in which they were inserted.
 */
#include "testmain.h"

#include "localschema.h"
#include "vdatabase.h"
#include "vxproducttab.h"
#include "vxproducttabsort.h"

#include <QSqlQuery>

using Fendal::VDataBase;

// The order of the product page's tabs, read from the account's setting.
class TestVXProductTabSort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void tabKeepsWhatItIsGiven();
    void storedOrderPlacesTabs_data();
    void storedOrderPlacesTabs();
    void withoutTableInsertionOrderStays();
    void takeTabsEmptiesTheSorter();

private:
    static void setPriority(const QString &priority);
    static QString titles(const QList<VXProductTab *> &tabs);
};

void TestVXProductTabSort::initTestCase()
{
    VDataBase::getInstance()->setName("tabsort");
}

// Must run before the sorter is created. The schema is run on each call because
// withoutTableInsertionOrderStays() drops the table, and the old rows are deleted so that the new
// one comes first.
void TestVXProductTabSort::setPriority(const QString &priority)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QVERIFY(q.exec("DELETE FROM system_setting"));
    QVERIFY(q.prepare("INSERT INTO system_setting(welecome_music, label_display, generate_color, priority)"
                      " VALUES('', 0, 0, ?)"));
    // Bound as a value, so an empty string or a list with empty pieces is stored just as the data
    // row gives it.
    q.addBindValue(priority);
    QVERIFY(q.exec());
    // a second row is not read
    QVERIFY(q.exec("INSERT INTO system_setting(welecome_music, label_display, generate_color, priority)"
                   " VALUES('', 0, 0, 'bom,detail,room')"));
}

QString TestVXProductTabSort::titles(const QList<VXProductTab *> &tabs)
{
    QStringList names;
    for (VXProductTab *tab : tabs)
        names << tab->title();
    return names.join(',');
}

void TestVXProductTabSort::tabKeepsWhatItIsGiven()
{
    VXProductTab tab(VXProductTab::Bom);
    // Pins the number behind the Bom kind as well as the getter.
    QCOMPARE(tab.type(), 2);
    QVERIFY(tab.title().isEmpty());
    QVERIFY(!tab.widget());
    QVERIFY(!tab.parent());
    QWidget page;
    tab.setWidget(&page);
    tab.setTitle(QStringLiteral("门板"));
    QCOMPARE(tab.widget(), &page);
    QCOMPARE(tab.title(), QStringLiteral("门板"));
}

void TestVXProductTabSort::storedOrderPlacesTabs_data()
{
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored order, inserted in it") << "detail,bom,room" << "detail,bom,room" << "detail,bom,room";
    // Inserted against the stored order, so a sorter that only kept the order of arrival would
    // fail here.
    QTest::newRow("stored order, inserted reversed") << "detail,bom,room" << "room,bom,detail" << "detail,bom,room";
    QTest::newRow("room first") << "room,bom,detail" << "detail,bom,room" << "room,bom,detail";
    // bom has no position and counts as 0, like room
    QTest::newRow("a kind left out") << "room,detail" << "detail,bom,room" << "bom,room,detail";
    // Counting from 0, bom is first given place 0 and then 3, room has 1 and detail 2, which puts
    // bom at the end.
    QTest::newRow("a word twice keeps its last place") << "bom,room,detail,bom" << "bom,room,detail" << "room,detail,bom";
    QTest::newRow("unknown words and empty pieces") << "x,,detail,room,bom" << "bom,room,detail" << "detail,room,bom";
    // With nothing stored the three kinds are all on place 0, so only the order of insertion is
    // left to decide.
    QTest::newRow("equal places keep arrival") << "" << "detail,room,bom" << "detail,room,bom";
    // several BOM tabs stay in the order they came
    QTest::newRow("several material tabs") << "bom,room,detail" << "room,bom,detail,bom2,bom3"
                                           << "bom,bom2,bom3,room,detail";
}

void TestVXProductTabSort::storedOrderPlacesTabs()
{
    QFETCH(QString, priority);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    setPriority(priority);

    VXProductTabSort sorter;
    QList<VXProductTab *> made;
    for (const QString &name : inserted.split(',')) {
        // A name other than room or detail makes a Bom tab, which is how bom2 and bom3 become
        // further tabs of the same kind.
        const int type = name == "room" ? VXProductTab::Room
                       : name == "detail" ? VXProductTab::Detail : VXProductTab::Bom;
        auto *tab = new VXProductTab(type);
        tab->setTitle(name);
        // The tabs have no parent, so the test keeps its own list and deletes them from it after
        // the sorter has given them back.
        made << tab;
        sorter.insertTab(tab);
    }
    const QList<VXProductTab *> tabs = sorter.takeTabs();
    QCOMPARE(titles(tabs), expected);
    qDeleteAll(made);
}

void TestVXProductTabSort::withoutTableInsertionOrderStays()
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // Dropped before the sorter is constructed, since that is when the order is read. Without the
    // table the tabs must come back just as they were inserted.
    QVERIFY(q.exec("DROP TABLE IF EXISTS system_setting"));
    VXProductTabSort sorter;
    // These tabs live on the stack and are destroyed before the sorter, which was declared
    // earlier; takeTabs() has emptied it by then.
    VXProductTab detail(VXProductTab::Detail), room(VXProductTab::Room), bom(VXProductTab::Bom);
    detail.setTitle("detail");
    room.setTitle("room");
    bom.setTitle("bom");
    sorter.insertTab(&detail);
    sorter.insertTab(&room);
    sorter.insertTab(&bom);
    QCOMPARE(titles(sorter.takeTabs()), QString("detail,room,bom"));
}

void TestVXProductTabSort::takeTabsEmptiesTheSorter()
{
    setPriority("room,bom,detail");
    QObject owner;
    VXProductTabSort sorter(&owner);
    QCOMPARE(sorter.parent(), &owner);
    VXProductTab detail(VXProductTab::Detail), room(VXProductTab::Room);
    // Inserted in the reverse of the stored order, where room has place 0 and detail 2, so each
    // take shows that sorting took place.
    sorter.insertTab(&detail);
    sorter.insertTab(&room);
    QCOMPARE(sorter.takeTabs(), (QList<VXProductTab *>{&room, &detail}));
    QVERIFY(sorter.takeTabs().isEmpty());
    // the order read at construction stays for the next product
    sorter.insertTab(&detail);
    sorter.insertTab(&room);
    QCOMPARE(sorter.takeTabs(), (QList<VXProductTab *>{&room, &detail}));
}

VOMIX_TEST_MAIN(TestVXProductTabSort)
#include "tst_vxproducttabsort.moc"
