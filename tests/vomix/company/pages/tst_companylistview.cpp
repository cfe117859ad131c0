/*
 * Checks a list view that turns a list of maps into one model row per map. Each case sets the data
 * keys first, loads rows and then reads the item model or moves the current index. A key of the
 * form name, dot, role stores the row's shown text a second time under that role. Selecting a row
 * hands back its whole map, through the signal and through the current row getters.
 */
#include "testmain.h"

#include "companylistview.h"

#include <QSignalSpy>
#include <QStandardItemModel>

// The brand list fed with maps: shown texts, extra roles and what a
// selection reports.
class TestCompanyListView : public QObject
{
    Q_OBJECT

private slots:
    void rolesFromKeys_data();
    void rolesFromKeys();
    void missingKeyShowsEmpty();
    void selectionReportsTheRowMap();
    void reloadReportsTheSameRowAgain();
    void clearKeepsTheDataList();
};

void TestCompanyListView::rolesFromKeys_data()
{
    QTest::addColumn<QString>("roleKey");
    QTest::addColumn<int>("role");
    QTest::newRow("tooltip") << "brand_name.ToolTipRole" << int(Qt::ToolTipRole);
    QTest::newRow("tooltip lower case") << "brand_name.tooltiprole" << int(Qt::ToolTipRole);
    QTest::newRow("decoration") << "brand_name.DecorationRole" << int(Qt::DecorationRole);
    QTest::newRow("customerrole3") << "brand_name.customerrole3" << 1003;
    // The number is added to 1000 up to 10, so 10 gives 1010. From 11 on the name counts as
    // unknown and lands on 1100, as the Colour row does.
    QTest::newRow("CustomerRole10") << "brand_name.CustomerRole10" << 1010;
    QTest::newRow("CustomerRole11") << "brand_name.CustomerRole11" << 1100;
    QTest::newRow("unknown name") << "brand_name.Colour" << 1100;
    QTest::newRow("last dot counts") << "brand_name.x.ToolTipRole" << int(Qt::ToolTipRole);
}

void TestCompanyListView::rolesFromKeys()
{
    QFETCH(QString, roleKey);
    QFETCH(int, role);
    CompanyListView view;
    view.setDataKeys({"brand_name"});
    // Both keys sit in one map with different values, so a mix-up of the two shows up as y.
    view.loadData({QVariantMap{{"brand_name", "x"}, {roleKey, "y"}}});
    const QModelIndex index = view.itemModel()->index(0, 0);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QString("x"));
    // the value of the data key, never the one stored under the role key
    QCOMPARE(index.data(role).toString(), QString("x"));
}

void TestCompanyListView::missingKeyShowsEmpty()
{
    CompanyListView view;
    view.setDataKeys({"brand_name"});
    view.loadData({QVariantMap{{"other", "x"}, {"brand_name2", "z"}}, QVariantMap{{"brand_name", "b"}}});
    QCOMPARE(view.itemModel()->rowCount(), 2);
    QCOMPARE(view.itemModel()->index(0, 0).data().toString(), QString());
    // a key without the dot adds no role
    QVERIFY(!view.itemModel()->index(0, 0).data(1100).isValid());
}

void TestCompanyListView::selectionReportsTheRowMap()
{
    CompanyListView view;
    view.setDataKeys({"brand_name"});
    // The id is no data key and is never shown; it must still come back in the reported map.
    view.loadData({QVariantMap{{"brand_name", "A"}}, QVariantMap{{"brand_name", "B"}, {"id", 2}}});
    QSignalSpy spy(&view, &CompanyListView::selectionChanged);
    view.setCurrentIndex(view.itemModel()->index(1, 0));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toMap().value("id").toInt(), 2);
    QCOMPARE(view.currentRowDataMap().value("brand_name").toString(), QString("B"));
    // The list getter stays empty here because the rows were loaded as maps.
    QVERIFY(view.currentRowDataList().isEmpty());
}

void TestCompanyListView::reloadReportsTheSameRowAgain()
{
    CompanyListView view;
    view.setDataKeys({"brand_name"});
    const QVariantList rows{QVariantMap{{"brand_name", "A"}}, QVariantMap{{"brand_name", "B"}}};
    view.loadData(rows);
    QSignalSpy spy(&view, &CompanyListView::selectionChanged);
    view.setCurrentIndex(view.itemModel()->index(0, 0));
    // Loading drops the current row. Otherwise the second setCurrentIndex on row 0 would be no
    // change and emit nothing.
    view.loadData(rows);
    QVERIFY(view.currentRowDataMap().isEmpty());
    view.setCurrentIndex(view.itemModel()->index(0, 0));
    // One report per setCurrentIndex; the reload in between adds none.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().first().toMap().value("brand_name").toString(), QString("A"));
}

void TestCompanyListView::clearKeepsTheDataList()
{
    CompanyListView view;
    view.setDataKeys({"brand_name"});
    view.loadData({QVariantMap{{"brand_name", "A"}}});
    // Only the model rows go. The loaded list and the keys outlive the call.
    view.clear();
    QCOMPARE(view.itemModel()->rowCount(), 0);
    QCOMPARE(view.dataList().size(), 1);
    QCOMPARE(view.dataKeys(), QStringList{"brand_name"});
}

VOMIX_TEST_MAIN(TestCompanyListView)
#include "tst_companylistview.moc"
