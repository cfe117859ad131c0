/*
 * Checks a single contact row made of a name field, a value field and a delete button. The row
 * starts out editable, and its mode text decides whether it reads or edits: one particular text
 * locks both fields, hides the button and changes the background. Filling it from a map replaces
 * both fields, and the delete button only emits a signal.
 */
#include "testmain.h"

#include "button.h"
#include "companyothermodel.h"

#include <QLineEdit>
#include <QSignalSpy>

// An extra contact row: what it reads back and how it reads or edits.
class TestCompanyOtherModel : public QObject
{
    Q_OBJECT

private slots:
    void newRowIsEditable();
    void modeSwitchesReading_data();
    void modeSwitchesReading();
    void dataFillsTheFields_data();
    void dataFillsTheFields();
    void deleteButtonAsksForDeletion();
};

void TestCompanyOtherModel::newRowIsEditable()
{
    CompanyOtherModel row;
    // isVisible is true only for a widget whose window is shown, so the row has to be on screen
    // before the button is checked.
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QVERIFY(!row.nameEdit()->isReadOnly());
    QVERIFY(!row.valueEdit()->isReadOnly());
    QVERIFY(row.deleteButton()->isVisible());
    QTest::keyClicks(row.valueEdit(), "0571-88886666");
    QCOMPARE(row.value(), QString("0571-88886666"));
}

void TestCompanyOtherModel::modeSwitchesReading_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("reading");
    QTest::newRow("reading") << QString("编辑") << true;
    QTest::newRow("saving") << QString("保存") << false;
    // An empty mode counts as editing, just like the saving text.
    QTest::newRow("empty") << QString() << false;
}

void TestCompanyOtherModel::modeSwitchesReading()
{
    QFETCH(QString, mode);
    QFETCH(bool, reading);
    CompanyOtherModel row;
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    row.setNameValue("传真", "0571-1234");
    // Starting from the reading mode makes the other rows prove that they undo it: fields
    // unlocked, button back, background changed.
    row.setMode("编辑");
    row.setMode(mode);
    QCOMPARE(row.mode(), mode);
    QCOMPARE(row.nameEdit()->isReadOnly(), reading);
    QCOMPARE(row.valueEdit()->isReadOnly(), reading);
    QCOMPARE(row.deleteButton()->isVisible(), !reading);
    QCOMPARE(row.valueEdit()->styleSheet(), reading ? QString("background-color:rgb(237,230,216)")
                                                    : QString("background-color:rgb(240,240,240)"));

    // a read-only row takes no typing
    row.valueEdit()->setFocus();
    QTest::keyClicks(row.valueEdit(), "9");
    // Typing goes on at the end of the text, so an editable 0571-1234 becomes 0571-12349 while a
    // locked one stays the same.
    QCOMPARE(row.value(), reading ? QString("0571-1234") : QString("0571-12349"));
}

void TestCompanyOtherModel::dataFillsTheFields_data()
{
    QTest::addColumn<QVariantMap>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("both") << QVariantMap { { "name", "第二电话" }, { "value", "13800000000" } } << "第二电话"
                          << "13800000000";
    // A missing key reads as empty text and must not leave the former content standing.
    QTest::newRow("no value") << QVariantMap { { "name", "微信" } } << "微信" << "";
    QTest::newRow("nothing") << QVariantMap() << "" << "";
}

void TestCompanyOtherModel::dataFillsTheFields()
{
    QFETCH(QVariantMap, entry);
    QFETCH(QString, name);
    QFETCH(QString, value);
    CompanyOtherModel row;
    // Old content in both fields shows that setData overwrites them even when the map lacks a key.
    row.setNameValue("旧名", "旧值");
    row.setData(entry);
    QCOMPARE(row.name(), name);
    QCOMPARE(row.value(), value);
}

void TestCompanyOtherModel::deleteButtonAsksForDeletion()
{
    CompanyOtherModel row;
    QSignalSpy deleted(&row, &CompanyOtherModel::sDelete);
    // The row is never shown here; the click is delivered straight to the button, and one click
    // gives one signal.
    QTest::mouseClick(row.deleteButton(), Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
}

VOMIX_TEST_MAIN(TestCompanyOtherModel)
#include "tst_companyothermodel.moc"
