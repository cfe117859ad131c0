/*
 * Checks two small parts of the dealer screens without a server: the order of ClientItem cells and
 * the badge painted by VXBrandListViewDelegate. The order is tried first on bare items with
 * hand-made keys, then through a real table sort with keys from PublicFunc::toPinyin. The badge is
 * painted into an image whose pixels are read back. Each test builds its own objects, so none
 * depends on another.
 */
#include "testmain.h"

#include "clientitem.h"
#include "publicfunc.h"
#include "vxbrandlistviewdelegate.h"

#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableWidget>

// The pinyin-sorted name cell and the default-brand badge.
class TestClientItem : public QObject
{
    Q_OBJECT

private slots:
    void ordersByKey();
    void tableSortsByPinyin();
    void badge_data();
    void badge();
};

void TestClientItem::ordersByKey()
{
    ClientItem a("甲", 0), b("乙", 0), none("丙", 0);
    a.setData(ClientItem::SortKeyRole, "~jia");
    b.setData(ClientItem::SortKeyRole, "~jia");
    // Equal keys must compare as not less both ways, or the sort would have no consistent order to
    // work with.
    QVERIFY(!(a < b));
    QVERIFY(!(b < a));
    b.setData(ClientItem::SortKeyRole, "~yi");
    QVERIFY(a < b);
    QVERIFY(none < a); // no key sorts first
}

void TestClientItem::tableSortsByPinyin()
{
    QTableWidget table(0, 1);
    const QStringList names = {"张三", "阿明", "李四", "Bob"};
    for (const QString &name : names) {
        auto *item = new ClientItem(name, 0);
        // The key has to be stored before sortItems runs, since an item without one sorts to the
        // front.
        item->setData(ClientItem::SortKeyRole, PublicFunc::toPinyin(name));
        table.insertRow(table.rowCount());
        table.setItem(table.rowCount() - 1, 0, item);
    }
    table.sortItems(0);
    QStringList sorted;
    for (int row = 0; row < table.rowCount(); ++row)
        sorted << table.item(row, 0)->text();
    // Bob comes before 阿明 although "a" precedes "b": Latin names go ahead of all the Chinese ones,
    // which then follow by pinyin.
    QCOMPARE(sorted, QStringList({"Bob", "阿明", "李四", "张三"}));
}

void TestClientItem::badge_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<bool>("shown");
    QTest::newRow("one") << QVariant("1") << true;
    QTest::newRow("seven") << QVariant(7) << true;
    QTest::newRow("zero") << QVariant("0") << false;
    QTest::newRow("empty") << QVariant("") << false;
    // Text that is no number counts as unset, like zero.
    QTest::newRow("text") << QVariant("yes") << false;
}

void TestClientItem::badge()
{
    QFETCH(QVariant, flag);
    QFETCH(bool, shown);
    QStandardItemModel model;
    auto *item = new QStandardItem(QString());
    item->setData(flag, VXBrandListViewDelegate::DefaultBrandRole);
    model.appendRow(item);
    VXBrandListViewDelegate delegate;
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 40);
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    const QRect badge = VXBrandListViewDelegate::badgeRect(option.rect);
    QCOMPARE(badge.topLeft(), QPoint(149, 7));
    // a point of the badge away from its text
    const QColor colour = image.pixelColor(badge.left() + 3, badge.center().y());
    // One comparison serves both outcomes: the pixel must be the badge colour when the flag is set
    // and anything else when it is not.
    QCOMPARE(colour == QColor(255, 68, 0), shown);
    QCOMPARE(image.pixelColor(10, 20), QColor(Qt::white));
}

VOMIX_TEST_MAIN(TestClientItem)
#include "tst_clientitem.moc"
