/*
 * Filters four names down to the two that contain oak, then changes the sort type and checks that
 * the proxy reports the new number but sends no layout change or reset and keeps the filtered rows
 * in source order.
 */
#include "testmain.h"

#include "sortproxymodel.h"

#include <QStandardItemModel>

// The product list's proxy keeps its sort type without touching the rows.
class TestSortProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void sortTypeLeavesRowsAndFilter();
};

void TestSortProxyModel::sortTypeLeavesRowsAndFilter()
{
    QStandardItemModel source;
    for (const char *name : {"pine", "Oak", "birch", "oak chair"})
        source.appendRow(new QStandardItem(QString::fromLatin1(name)));
    SortProxyModel proxy;
    QCOMPARE(proxy.sortType(), 0);
    proxy.setSourceModel(&source);
    proxy.setDynamicSortFilter(true);
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterRegExp(QRegExp("oak", Qt::CaseInsensitive, QRegExp::RegExp2));
    QCOMPARE(proxy.rowCount(), 2);

    // The spies start after the filter is set, so its own effects on the rows are not counted.
    QSignalSpy layout(&proxy, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
    proxy.setSortType(3);
    QCOMPARE(proxy.sortType(), 3);
    QCOMPARE(layout.size(), 0);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(proxy.rowCount(), 2);
    QCOMPARE(proxy.index(0, 0).data().toString(), QString("Oak"));
    QCOMPARE(proxy.index(1, 0).data().toString(), QString("oak chair"));
}

VOMIX_TEST_MAIN(TestSortProxyModel)
#include "tst_sortproxymodel.moc"
