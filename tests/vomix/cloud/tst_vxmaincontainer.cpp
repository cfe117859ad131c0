#include "testmain.h"

#include "vxmaincontainer.h"
#include "vxmiancontanieritemsdelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>

// The presentation page: its five module tiles, painted on the post face,
// and nothing that reacts to a click.
class TestVXMainContainer : public QObject {
  Q_OBJECT

private slots:
  void fiveTilesInOrder() {
    VXMainContainer page;
    const QStandardItemModel *model = page.tileModel();
    QCOMPARE(page.tileList()->model(), model);
    QStringList chinese;
    QStringList english;
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      chinese << index.data(Qt::UserRole + 3).toString();
      english << index.data(Qt::UserRole + 2).toString();
      QVERIFY2(!index.data(Qt::UserRole + 1).value<QPixmap>().isNull(),
               qPrintable(chinese.last()));
    }
    QCOMPARE(chinese, (QStringList{"公司", "产品", "画册", "订单", "商城"}));
    QCOMPARE(english, (QStringList{"COMPANY", "PRODUCTS", "PICTURES", "ORDERS",
                                   "MALL"}));
    QVERIFY(qobject_cast<vxMianContanierItemsdelegate *>(
        page.tileList()->itemDelegate()));
  }

  void spacingStaysAfterTheWindowIsLaidOut() {
    VXMainContainer page;
    QListView *list = page.tileList();
    const int spacing = list->spacing();
    page.resize(1400, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(list->width() > 200);
    QCOMPARE(list->spacing(), spacing);
  }

  void clicksChangeNothing() {
    VXMainContainer page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QListView *list = page.tileList();
    const int windows = QApplication::topLevelWidgets().size();
    const QRect tile = list->visualRect(page.tileModel()->index(2, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, tile.center());
    QTest::mouseClick(
        page.findChild<QPushButton *>(QStringLiteral("pushButton")),
        Qt::LeftButton);
    QTest::mouseClick(page.findChild<QLabel *>(QStringLiteral("label_2")),
                      Qt::LeftButton);
    QVERIFY(!list->isPersistentEditorOpen(page.tileModel()->index(2, 0)));
    QVERIFY(!list->findChild<QLineEdit *>());
    QCOMPARE(page.tileModel()->index(2, 0).data(Qt::UserRole + 3).toString(),
             QStringLiteral("画册"));
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QVERIFY(page.isVisible());
  }

  void tileIsPaintedOnThePostFace() {
    QListView list;
    QStandardItemModel model;
    auto *item = new QStandardItem;
    QPixmap mark(50, 50);
    mark.fill(QColor(0, 128, 255));
    item->setData(mark, Qt::UserRole + 1);
    item->setData(QStringLiteral("公司"), Qt::UserRole + 3);
    model.appendRow(item);
    list.setFlow(QListView::LeftToRight);
    list.setModel(&model);
    list.setItemDelegate(new vxMianContanierItemsdelegate(&list));
    list.resize(200, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect rect = list.visualRect(model.index(0, 0));
    const QImage image = list.viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(rect.left() + 30, rect.top() + 30),
             QColor(0, 128, 255));
    // outside the picture, the post face (drawn from a light gradient)
    QVERIFY(image.pixelColor(rect.left() + 70, rect.top() + 2) !=
            QColor(0, 128, 255));
    QVERIFY(!QPixmap(QStringLiteral(":/images/post_bg_normal.png")).isNull());
  }
};

VOMIX_TEST_MAIN(TestVXMainContainer)
#include "tst_vxmaincontainer.moc"
