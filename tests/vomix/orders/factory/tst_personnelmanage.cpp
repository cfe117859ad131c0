/*
 * Drives a personnel table, its entry form and a name picker through clicks, then checks both what
 * the widgets show and what requests reached the fake service. One service object and one JSON
 * list of two people serve all the tests. The "order" network instance is pointed at the service
 * once, and the recorded requests are emptied before each test. A test registers its replies
 * first, then creates the widget, since the picker starts loading without a further call.
 */
#include "testmain.h"

#include "addpersonnelwidget.h"
#include "button.h"
#include "confirmanswerer.h"
#include "fakemakerservice.h"
#include "personnelmanage.h"
#include "personnelselect.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"
#include "xlineedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The personnel list with its entry form, and the picker of the order-group
// detail, against the fake order service.
class TestPersonnelManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void addEditDeleteSearch();
    void refusedDeleteKeepsTheRow();
    void pickerChoosesAListedName();
    void pickerRefusesABlankName();

private:
    FakeMakerService m_service;
    // One person of each type, so every filter or split by role has exactly one match at the
    // start. Ids 1 and 2 leave 7 free for the record added later.
    const QString m_list = QStringLiteral(
        R"([{"id":"1","cid":"21","personnel_name":"张师傅","type":"0","telephone":"139","note":"量尺","create_time":"2017-05-03 09:30:00"},
            {"id":"2","cid":"21","personnel_name":"李师傅","type":"1","telephone":"138","note":"","create_time":"2017-05-04 10:00:00"}])");
};

void TestPersonnelManage::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("personnel1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestPersonnelManage::init()
{
    // Request counts and lastRequest read an accumulated log. Without clearing, the add_personnel
    // sent by the first test would break the zero counts in the picker tests.
    m_service.clearReplies();
    m_service.clearRequests();
    // Expected back as the cid of an added record and as the cid of the picker's query.
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("21"));
}

// One page is carried through all the steps, so each relies on the rows left by the one before:
// two rows, three after the add, one when filtered, two for the role search, one after the delete,
// two unfiltered.
void TestPersonnelManage::addEditDeleteSearch()
{
    // The plain text reply is the new record's id; the row data and the later delete request must
    // both carry 7.
    m_service.onCommand(QStringLiteral("add_personnel"), FakeMakerService::text("7"));
    m_service.onCommand(QStringLiteral("edit_personnel"), FakeMakerService::yes());
    m_service.onCommand(QStringLiteral("del_personnel"), FakeMakerService::yes());
    PersonnelManage page;
    page.show();
    page.fillTable(m_list);
    QTableWidget *table = page.table();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 7);
    // Type "0" is displayed as 测量人员 and "1" as 安装人员.
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("测量人员"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("安装人员"));
    // Only the date part of the creation time is displayed.
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("2017-05-03"));
    // a reply that is no list leaves everything
    page.fillTable(QStringLiteral("error"));
    QCOMPARE(table->rowCount(), 2);

    // add
    QTest::mouseClick(page.findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    AddPersonnelWidget *form = page.form();
    QVERIFY(form && form->isVisible());
    // An ampersand separates form fields, so the name comes back whole only if the data field was
    // escaped when sent.
    form->findChild<QLineEdit *>(QStringLiteral("letName"))->setText(QStringLiteral("赵 & 钱"));
    form->findChild<QLineEdit *>(QStringLiteral("letPhone"))->setText(QStringLiteral("137"));
    form->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentText(QStringLiteral("测量人员"));
    QTest::mouseClick(form->findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    // The row appears only once the reply has arrived, hence the polling; by then the request is
    // in the log too.
    QTRY_COMPARE(table->rowCount(), 3);
    bool ok = false;
    const QVariantMap added =
        parse(m_service.lastRequest(QStringLiteral("add_personnel")).formValue(QStringLiteral("data")), ok).toMap();
    QCOMPARE(added.value("personnel_name").toString(), QStringLiteral("赵 & 钱"));
    QCOMPARE(added.value("type").toString(), QStringLiteral("0"));
    QCOMPARE(added.value("cid").toString(), QStringLiteral("21"));
    // The first cell of a row keeps the whole record under Qt::UserRole + 1.
    QCOMPARE(table->item(2, 0)->data(Qt::UserRole + 1).toMap().value("id").toString(), QStringLiteral("7"));
    QVERIFY(!form->isVisible());

    // edit after a search moved the row: creation time kept
    page.doSearch(QStringLiteral("安装"));
    QCOMPARE(table->rowCount(), 1);
    // Column 5 opens the form and column 6 deletes. The filter moved 李师傅 from row 1 to row 0, so
    // using the visible row as an index into the full list would open 张师傅 instead.
    page.doClicked(0, 5);
    QVERIFY(form->isVisible());
    QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("letName"))->text(), QStringLiteral("李师傅"));
    QSignalSpy edited(form, &AddPersonnelWidget::sEditOk);
    form->findChild<QLineEdit *>(QStringLiteral("letNote"))->setText(QStringLiteral("新组长"));
    QTest::mouseClick(form->findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    QTRY_COMPARE(edited.count(), 1);
    // The time of day must survive the edit although the table shows just 2017-05-04, so it cannot
    // be rebuilt from the cell.
    QCOMPARE(edited.at(0).at(0).toMap().value("create_time").toString(), QStringLiteral("2017-05-04 10:00:00"));
    const QVariantMap sentEdit =
        parse(m_service.lastRequest(QStringLiteral("edit_personnel")).formValue(QStringLiteral("data")), ok).toMap();
    QCOMPARE(sentEdit.value("id").toString(), QStringLiteral("2"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("新组长"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("2017-05-04"));

    // search by the role word
    page.doSearch(QStringLiteral("测量人员"));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("张师傅"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("赵 & 钱"));

    // delete with the question
    ConfirmAnswerer confirm;
    page.doClicked(1, 6);
    QCOMPARE(confirm.questions, QStringList { QStringLiteral("提示|是否删除？") });
    QCOMPARE(m_service.lastRequest(QStringLiteral("del_personnel")).queryValue(QStringLiteral("id")), QStringLiteral("7"));
    QCOMPARE(table->rowCount(), 1);
    // personnel() ignores the filter: three records less one is two, while the table shows one.
    QCOMPARE(page.personnel().size(), 2);
    page.doSearch(QString());
    QCOMPARE(table->rowCount(), 2);
    // The note is still there after the rows are rebuilt, so the edit reached the stored list and
    // not just the visible cell.
    QCOMPARE(table->item(1, 3)->text(), QStringLiteral("新组长"));
}

void TestPersonnelManage::refusedDeleteKeepsTheRow()
{
    // A reply other than yes is a refusal, and its text is quoted in the warning.
    m_service.onCommand(QStringLiteral("del_personnel"), FakeMakerService::text("busy"));
    PersonnelManage page;
    page.show();
    page.fillTable(m_list);
    ConfirmAnswerer confirm;
    WarnAnswerer answerer;
    page.doClicked(0, 6);
    QCOMPARE(answerer.messages, QStringList { QStringLiteral("删除失败：busy") });
    QCOMPARE(page.table()->rowCount(), 2);
    QCOMPARE(page.personnel().size(), 2);
}

void TestPersonnelManage::pickerChoosesAListedName()
{
    m_service.onCommand(QStringLiteral("load_personnel_select"), FakeMakerService::json(m_list.toUtf8()));
    PersonnelSelect picker;
    // The list is split by type: "0" goes to the measuring names and "1" to the installing names.
    QTRY_COMPARE(picker.measureNames(), QStringList { QStringLiteral("张师傅") });
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_personnel_select")).queryValue(QStringLiteral("cid")),
             QStringLiteral("21"));
    QCOMPARE(picker.installNames(), QStringList { QStringLiteral("李师傅") });
    picker.setMeasure(QStringLiteral("张师傅"));
    picker.show();
    QSignalSpy spy(&picker, &PersonnelSelect::sMeasureSelect);
    QTest::mouseClick(picker.findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("张师傅"));
    // The signal carries the id found for the chosen name, here "1" from the list.
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("1"));
    QVERIFY(!picker.isVisible());
    QCOMPARE(m_service.requestCount(QStringLiteral("add_personnel")), 0);
}

void TestPersonnelManage::pickerRefusesABlankName()
{
    m_service.onCommand(QStringLiteral("load_personnel_select"), FakeMakerService::json("[]"));
    PersonnelSelect picker;
    // The placeholder 无 is treated as no name and leaves the edit empty.
    picker.setMeasure(QStringLiteral("无"));
    QVERIFY(picker.measureEdit()->text().isEmpty());
    picker.show();
    WarnAnswerer answerer;
    QTest::mouseClick(picker.findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList { QStringLiteral("请选择测量人员") });
    QVERIFY(picker.isVisible());
    // Sends traffic through the same network instance first, so that a stray add request has had
    // its chance to arrive before zero is counted.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("add_personnel")), 0);
}

VOMIX_TEST_MAIN(TestPersonnelManage)
#include "tst_personnelmanage.moc"
