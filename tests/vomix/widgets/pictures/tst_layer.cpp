/*
 * Fills the Layer dialog's list, drives it with clicks or direct calls, and reads the signals it
 * sends through a QSignalSpy. The spy is created before the action under test, since it records
 * nothing emitted earlier. Confirming hands over the names in their displayed order, with an index
 * worked out from that same order.
 */
#include "layer.h"
#include "testmain.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

// The layer order list: the order confirmed and the product layer's index.
class TestLayer : public QObject
{
    Q_OBJECT

private slots:
    void confirm_data();
    void confirm();
    void reorderedThenConfirmed();
    void currentItemNamed();
    void showAll();
};

void TestLayer::confirm_data()
{
    QTest::addColumn<QStringList>("layers");
    QTest::addColumn<int>("productIndex");
    QTest::newRow("product in the middle") << QStringList{"背景", "产品层", "前景"} << 1;
    // Without a product layer the index is the length of the list, one past the last entry: 2 for
    // two layers, 0 for an empty list.
    QTest::newRow("no product layer") << QStringList{"背景", "前景"} << 2;
    QTest::newRow("two product layers: the last") << QStringList{"产品层", "a", "产品层"} << 2;
    QTest::newRow("empty") << QStringList{} << 0;
}

void TestLayer::confirm()
{
    QFETCH(QStringList, layers);
    QFETCH(int, productIndex);
    Layer dlg;
    dlg.setLayers(layers);
    dlg.show();
    QSignalSpy spy(&dlg, &Layer::sNewSort);
    QTest::mouseClick(dlg.findChild<QPushButton *>("btnConfirm"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), layers);
    QCOMPARE(spy.at(0).at(1).toInt(), productIndex);
    QVERIFY(!dlg.isVisible());
}

void TestLayer::reorderedThenConfirmed()
{
    Layer dlg;
    dlg.setLayers({"产品层", "背景"});
    // takeItem() passes ownership to the caller and addItem() gives it back to the list, so
    // nothing is deleted here.
    QListWidgetItem *item = dlg.listWidget()->takeItem(0);
    dlg.listWidget()->addItem(item);
    QSignalSpy spy(&dlg, &Layer::sNewSort);
    dlg.doConfirm();
    QCOMPARE(spy.at(0).at(0).toStringList(), QStringList({"背景", "产品层"}));
    QCOMPARE(spy.at(0).at(1).toInt(), 1);
}

void TestLayer::currentItemNamed()
{
    Layer dlg;
    dlg.setLayers({"a", "b"});
    dlg.show();
    QSignalSpy spy(&dlg, &Layer::sItemName);
    QListWidget *list = dlg.listWidget();
    // An item view gets its mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("b"));
    // Clearing the current item changes it too, but there is no name to send.
    list->setCurrentItem(nullptr);
    QCOMPARE(spy.count(), 1);
}

void TestLayer::showAll()
{
    Layer dlg;
    dlg.show();
    QSignalSpy spy(&dlg, &Layer::sShowAllItems);
    QTest::mouseClick(dlg.findChild<QPushButton *>("btnShowAll"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

VOMIX_TEST_MAIN(TestLayer)
#include "tst_layer.moc"
