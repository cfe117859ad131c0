/*
 * Checks that a line edit keeps its visible text and its stored id in step when a class is picked
 * from its menu or set by id, and that the two may part when the id is unknown or the user types.
 * The entries come from a JSON list given to setItems(), which has to run before an id can be
 * turned into a name.
 */
#include "testmain.h"

#include "shopclasslineedit.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

// The class field: its menu, the chosen class and ids without a class.
class TestShopClassLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void releaseOpensMenuAndChoiceSetsTextAndId();
    void unknownIdEmptiesTextKeepsId();
    void typingKeepsIdAndBadListAddsNothing();
};

void TestShopClassLineEdit::releaseOpensMenuAndChoiceSetsTextAndId()
{
    ShopClassLineEdit field;
    field.setItems(R"([{"id":"4","name":"欧式"},{"id":"7","name":"中式"}])");
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QCOMPARE(field.menu()->actions().size(), 2);

    QPoint shownAt;
    // Queued before the click, because the click is expected to return after the menu has closed:
    // shownAt is compared right behind it without a wait. The lambda therefore runs while the menu
    // is open and must close it.
    QTimer::singleShot(0, &field, [&] {
        QTRY_VERIFY(field.menu()->isVisible());
        shownAt = field.menu()->pos();
        field.menu()->actions().at(1)->trigger();
        field.menu()->close();
    });
    QTest::mouseClick(&field, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // The menu belongs at the field's lower left corner, in screen coordinates.
    QCOMPARE(shownAt, field.mapToGlobal(QPoint(0, field.height())));
    QCOMPARE(field.text(), QString("中式"));
    QCOMPARE(field.id(), QString("7"));

    field.setId("4");
    QCOMPARE(field.text(), QString("欧式"));
    QCOMPARE(field.id(), QString("4"));
}

void TestShopClassLineEdit::unknownIdEmptiesTextKeepsId()
{
    ShopClassLineEdit field;
    field.setItems(R"([{"id":"4","name":"欧式"}])");
    field.setId("4");
    // Setting the known id first matters: the name left by 4 must be cleared, or the field would
    // show a class that 99 is not.
    field.setId("99");
    QCOMPARE(field.text(), QString());
    QCOMPARE(field.id(), QString("99"));
}

void TestShopClassLineEdit::typingKeepsIdAndBadListAddsNothing()
{
    ShopClassLineEdit field;
    // Unreadable text must leave the menu empty, and a later good list must still work on the same
    // field.
    field.setItems("not json");
    field.setType("style");
    QCOMPARE(field.menu()->actions().size(), 0);
    field.setItems(R"([{"id":"4","name":"欧式"}])");
    field.setId("4");
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    // Typed text goes behind the name and is free text; the id still points at the class chosen
    // before.
    QTest::keyClicks(&field, "x");
    QCOMPARE(field.text(), QString("欧式x"));
    QCOMPARE(field.id(), QString("4"));
}

VOMIX_TEST_MAIN(TestShopClassLineEdit)
#include "tst_shopclasslineedit.moc"
