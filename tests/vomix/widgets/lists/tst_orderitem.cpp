/*
 * Tests OrderItem, which shows one of two parts depending on its edit mode and sends its caption
 * along with its signals, so that a receiver knows which order was meant.
 */
#include "button.h"
#include "orderitem.h"
#include "testmain.h"

#include <QSignalSpy>

// The order cell: caption signals and the delete control of edit mode.
class TestOrderItem : public QObject
{
    Q_OBJECT

private slots:
    void partsFollowEditMode();
    void deleteCarriesCaption();
    void captionPressed();
};

void TestOrderItem::partsFollowEditMode()
{
    OrderItem item("订单 A-001");
    // isVisible() is false for any child of a hidden window, so the item has to be shown before
    // its parts can be told apart.
    item.show();
    QVERIFY(!item.deletePart()->isVisible());
    QVERIFY(item.plainPart()->isVisible());
    item.setEditMode(true);
    QVERIFY(item.deletePart()->isVisible());
    QVERIFY(!item.plainPart()->isVisible());
    item.setEditMode(false);
    QVERIFY(!item.deletePart()->isVisible());
}

void TestOrderItem::deleteCarriesCaption()
{
    OrderItem item("订单 A-001");
    // The delete button lies in the part that only edit mode shows. It is looked up by its object
    // name, which therefore must stay "btnDelete".
    item.setEditMode(true);
    item.show();
    QSignalSpy spy(&item, &OrderItem::deleteOrder);
    QTest::mouseClick(item.findChild<Button *>("btnDelete"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("订单 A-001"));
}

void TestOrderItem::captionPressed()
{
    OrderItem item("B-7");
    item.show();
    QSignalSpy spy(&item, &OrderItem::sPressed);
    QTest::mouseClick(item.captionButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("B-7"));
}

VOMIX_TEST_MAIN(TestOrderItem)
#include "tst_orderitem.moc"
