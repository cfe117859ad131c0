/*
 * Drives the delivery company manager against a fake HTTP service and checks the table, the
 * widget's own list of companies, the requests sent and a reload flag in the settings. Each test
 * registers its replies, loads three companies and then works the widget through its search box,
 * its buttons or the table's click signal. Answers arrive asynchronously, so results that depend
 * on one are polled or waited for. Several tests filter the table first, because a row number then
 * no longer equals the position in the full list.
 */
#include "testmain.h"

#include "adddeliverycompanydialog.h"
#include "button.h"
#include "confirmanswerer.h"
#include "deliverymanagewidget.h"
#include "fakemakerservice.h"
#include "searchbox.h"
#include "testenvironment.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QLineEdit>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

namespace {

// The searches depend on these values: "1" occurs only in the first record, "a" in the first and
// third, a capital "C" only in the third. The last two records have no qq or weixin key, so
// loading has to cope with missing fields.
const QByteArray kCompanies = R"([
 {"id":"1","name":"Alpha快运","linkman":"王","phone":"111","note":"","qq":"77","weixin":"a"},
 {"id":"2","name":"顺路物流","linkman":"李","phone":"222","note":"夜班"},
 {"id":"3","name":"Cargo","linkman":"赵","phone":"333","note":""}])";

// Reads the rows now in the table, so the result shrinks and grows with the search. A row without
// an item in column 0 would crash here.
QStringList names(QTableWidget *table)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, 0)->text();
    return texts;
}

// Reads the widget's own list, which a search leaves whole. Comparing it with the table's names
// tells a company that is filtered out from one that is gone.
QStringList keptNames(const DeliveryManageWidget &widget)
{
    QStringList texts;
    for (const QVariant &company : widget.companies())
        texts << company.toMap().value("name").toString();
    return texts;
}

// Looks the field up by its object name. An unknown name gives a null pointer and a crash, not a
// failed check.
void fill(AddDeliveryCompanyDialog *dialog, const char *name, const QString &text)
{
    dialog->findChild<QLineEdit *>(QLatin1String(name))->setText(text);
}

void save(AddDeliveryCompanyDialog *dialog)
{
    QTest::mouseClick(dialog->findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
}

} // namespace

// The delivery companies: load, search, add, edit, delete, and the mark
// that makes the manager reload its picker.
class TestDeliveryManageWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void loadsAndSearches();
    void addAppendsUnderItsNewId();
    void addRefusedUnlessAnIdComesBack_data();
    void addRefusedUnlessAnIdComesBack();
    void editComesBackToItsRecordAfterASearch();
    void deleteInAFilteredTableRemovesThatCompany_data();
    void deleteInAFilteredTableRemovesThatCompany();

private:
    // Returns once all three companies are in the table. QTRY_COMPARE leaves only this function
    // when it fails, so a caller runs on after a failed load.
    void load(DeliveryManageWidget &widget);

    FakeMakerService m_service;
};

void TestDeliveryManageWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("delivery1"));
    // The network object is fetched by the name "order", so pointing it at the fake service here
    // also redirects the widget's requests. It must happen before the first widget loads.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestDeliveryManageWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
    // Settings outlive a single test and a successful add or delete leaves this flag true, so it
    // is put back before the next test reads it.
    VSetting().setValue(QStringLiteral("reload_delivery_company"), false);
    m_service.onCommand(QStringLiteral("load_delivery_company"), FakeMakerService::json(kCompanies));
}

void TestDeliveryManageWidget::load(DeliveryManageWidget &widget)
{
    widget.show();
    widget.loadCompanies();
    QTRY_COMPARE(widget.table()->rowCount(), 3);
}

void TestDeliveryManageWidget::loadsAndSearches()
{
    DeliveryManageWidget widget;
    load(widget);
    QCOMPARE(widget.table()->item(1, 3)->text(), QStringLiteral("夜班"));
    QCOMPARE(widget.table()->item(1, 4)->text(), QStringLiteral("修改"));
    QCOMPARE(widget.table()->item(1, 5)->text(), QStringLiteral("删除"));
    widget.searchBox()->setText(QStringLiteral("夜"));
    // The text "夜" is found in the note, not the name, so the search covers more than the column
    // being compared.
    QCOMPARE(names(widget.table()), QStringList { "顺路物流" });
    // case-sensitive
    widget.searchBox()->setText(QStringLiteral("alpha"));
    QVERIFY(names(widget.table()).isEmpty());
    widget.searchBox()->setText(QString());
    QCOMPARE(names(widget.table()), (QStringList { "Alpha快运", "顺路物流", "Cargo" }));
}

void TestDeliveryManageWidget::addAppendsUnderItsNewId()
{
    DeliveryManageWidget widget;
    load(widget);
    // The filter stays on during the add to show that the new company gets a row although "Cargo"
    // does not match it.
    widget.searchBox()->setText(QStringLiteral("Cargo"));
    m_service.onCommand(QStringLiteral("add_delivery_company"), FakeMakerService::text("12"));
    QTest::mouseClick(widget.findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    AddDeliveryCompanyDialog *dialog = widget.companyDialog();
    QVERIFY(dialog->isVisible());
    // The ampersand would cut a form value short if it were not escaped on sending. The name read
    // back from the request below shows that it arrives whole.
    fill(dialog, "lineEdit_name", QStringLiteral("快达&速运"));
    fill(dialog, "lineEdit_phone", QStringLiteral("999"));
    save(dialog);
    QTRY_COMPARE(names(widget.table()), (QStringList { "Cargo", "快达&速运" }));
    QVERIFY(!dialog->isVisible());
    bool ok = false;
    const QVariantMap sent =
        parse(m_service.lastRequest(QStringLiteral("add_delivery_company")).formValue("data"), ok).toMap();
    QCOMPARE(sent.value("name").toString(), QStringLiteral("快达&速运"));
    QCOMPARE(sent.value("phone").toString(), QStringLiteral("999"));
    // The id comes from the service's reply "12", as the dialog never had one. Later edits and
    // deletes need it in the row's record.
    QCOMPARE(widget.table()->item(1, 0)->data(DeliveryManageWidget::RecordRole).toMap().value("id").toString(),
             QStringLiteral("12"));
    QCOMPARE(VSetting().value(QStringLiteral("reload_delivery_company")).toBool(), true);
    // A new search refills the table from the full list. Finding the new company here proves that
    // it was added there too, not only as a table row.
    widget.searchBox()->setText(QStringLiteral("快"));
    QCOMPARE(names(widget.table()), (QStringList { "Alpha快运", "快达&速运" }));
    // a new company starts from empty fields
    QTest::mouseClick(widget.findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_name"))->text().isEmpty());
}

void TestDeliveryManageWidget::addRefusedUnlessAnIdComesBack_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("negative") << QByteArray("-3");
    QTest::newRow("error text") << QByteArray("no");
    // A lenient number parser would read 12 from this reply, so the whole text has to be a number.
    QTest::newRow("number then text") << QByteArray("12abc");
}

void TestDeliveryManageWidget::addRefusedUnlessAnIdComesBack()
{
    QFETCH(QByteArray, reply);
    DeliveryManageWidget widget;
    load(widget);
    m_service.onCommand(QStringLiteral("add_delivery_company"), FakeMakerService::text(reply));
    QTest::mouseClick(widget.findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    fill(widget.companyDialog(), "lineEdit_name", QStringLiteral("快达"));
    // Must exist before the save, so that it is there to record the warning when the refusal comes
    // back.
    WarnAnswerer warn;
    save(widget.companyDialog());
    QTRY_COMPARE(warn.messages, QStringList { QStringLiteral("保存出错:") + QString::fromUtf8(reply) });
    QCOMPARE(widget.table()->rowCount(), 3);
    QCOMPARE(widget.companies().size(), 3);
    // The dialog stays open after a refusal, so the typed data is not lost, and the reload flag
    // stays false.
    QVERIFY(widget.companyDialog()->isVisible());
    QCOMPARE(VSetting().value(QStringLiteral("reload_delivery_company")).toBool(), false);
}

void TestDeliveryManageWidget::editComesBackToItsRecordAfterASearch()
{
    DeliveryManageWidget widget;
    load(widget);
    // Holding the reply leaves time to change the table between sending the edit and receiving its
    // answer.
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service.onCommand(QStringLiteral("edit_delivery_company"), held);
    // Emits the table's signal directly. Column 4 is the edit cell, and row 0 is the first company
    // while no search is active.
    widget.table()->cellClicked(0, 4);
    AddDeliveryCompanyDialog *dialog = widget.companyDialog();
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_name"))->text(), QStringLiteral("Alpha快运"));
    fill(dialog, "lineEdit_note", QStringLiteral("周末不送"));
    save(dialog);
    QVERIFY(m_service.waitForHeld(1));
    // the search moves the company to another row before the answer comes
    widget.searchBox()->setText(QStringLiteral("1"));
    QCOMPARE(names(widget.table()), QStringList { "Alpha快运" });
    widget.searchBox()->setText(QStringLiteral("a"));
    QCOMPARE(names(widget.table()), (QStringList { "Alpha快运", "Cargo" }));
    // The edit began in row 0, which now shows Cargo. A result stored by row number would put the
    // new note on the wrong company.
    widget.searchBox()->setText(QStringLiteral("C"));
    QCOMPARE(names(widget.table()), QStringList { "Cargo" });
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("edit_delivery_company"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    bool ok = false;
    const QVariantMap sent =
        parse(m_service.lastRequest(QStringLiteral("edit_delivery_company")).formValue("data"), ok).toMap();
    QCOMPARE(sent.value("id").toString(), QStringLiteral("1"));
    // The test never touches qq, yet 77 is sent along, so an edit keeps the values that were not
    // changed.
    QCOMPARE(sent.value("qq").toString(), QStringLiteral("77"));
    QCOMPARE(sent.value("note").toString(), QStringLiteral("周末不送"));
    QCOMPARE(widget.table()->item(0, 3)->text(), QString());
    QCOMPARE(widget.companies().at(0).toMap().value("note").toString(), QStringLiteral("周末不送"));
    QCOMPARE(widget.companies().at(2).toMap().value("note").toString(), QString());
    // Clearing the search brings the edited company back into the table, and its row must show the
    // new note.
    widget.searchBox()->setText(QString());
    QCOMPARE(widget.table()->item(0, 3)->text(), QStringLiteral("周末不送"));
    QCOMPARE(widget.table()->item(2, 3)->text(), QString());
}

void TestDeliveryManageWidget::deleteInAFilteredTableRemovesThatCompany_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("left");
    // An empty list here also means that the delete succeeded. The test derives the expected
    // reload flag from it.
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("yes") << QByteArray("yes") << QStringList { "Alpha快运", "Cargo" } << QStringList {};
    QTest::newRow("refused") << QByteArray("in use") << QStringList { "Alpha快运", "顺路物流", "Cargo" }
                             << QStringList { QStringLiteral("删除失败：in use") };
}

void TestDeliveryManageWidget::deleteInAFilteredTableRemovesThatCompany()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, left);
    QFETCH(QStringList, warnings);
    DeliveryManageWidget widget;
    load(widget);
    m_service.onCommand(QStringLiteral("del_delivery_company"), FakeMakerService::text(reply));
    // Only the second company's contact matches, so it sits in table row 0 but at index 1 of the
    // full list. Deleting by table row would remove the first company instead.
    widget.searchBox()->setText(QStringLiteral("李"));
    // The question is asked while the click is still being handled, so the answerer must be in
    // place before it.
    ConfirmAnswerer answers;
    WarnAnswerer warn;
    widget.table()->cellClicked(0, 5);
    QCOMPARE(answers.questions, QStringList { QStringLiteral("提示|是否删除？") });
    QCOMPARE(m_service.lastRequest(QStringLiteral("del_delivery_company")).queryValue("id"), QStringLiteral("2"));
    QTRY_COMPARE(warn.messages, warnings);
    QCOMPARE(keptNames(widget), left);
    widget.searchBox()->setText(QString());
    QCOMPARE(names(widget.table()), left);
    QCOMPARE(VSetting().value(QStringLiteral("reload_delivery_company")).toBool(), warnings.isEmpty());
}

VOMIX_TEST_MAIN(TestDeliveryManageWidget)
#include "tst_deliverymanagewidget.moc"
