#include "testmain.h"

#include "button.h"
#include "caseeditdlg.h"
#include "caseeditview.h"
#include "caseloadview.h"
#include "caseloadwdt.h"
#include "choosecitywidget.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "systembuffer.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The gallery hands a case of its grid to the editor and takes the edit
// back into the grid's cell.
class TestCaseHooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void mineCasesFillTheGrid_data();
    void mineCasesFillTheGrid();
    void editedCaseReturnsToTheList();
    void deletedCaseLeavesTheList();

private:
    static QVariantMap caseMap(const QString &id, const QString &address);
    static QString mineReply(int count);

    FakeMakerService *m_service = nullptr;
};

QVariantMap TestCaseHooks::caseMap(const QString &id, const QString &address)
{
    return { { "id", id },         { "city", "杭州" },   { "address", address }, { "pid", "0" },
             { "hide", "1" },      { "view_times", "2" }, { "thumb_url", "''" },  { "file_url", "''" },
             { "create_time", "2026-01-02 10:00:00" } };
}

void TestCaseHooks::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting setting;
    setting.setValue("session_id", "sess-hooks");
    setting.setValue("user_type", 0);
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    VDataBase::getInstance()->setName("casehooks");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestCaseHooks::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("load_case_photo", FakeMakerService::json("[]"));
}

QString TestCaseHooks::mineReply(int count)
{
    QVariantList mine;
    for (int i = 0; i < count; ++i)
        mine << caseMap(QString::number(100 + i), QString("小区%1").arg(i));
    bool ok = false;
    return QString::fromUtf8(::serialize(QVariantMap{ { "mine", mine }, { "other", QVariantList() } }, ok));
}

void TestCaseHooks::mineCasesFillTheGrid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("more");
    QTest::newRow("14") << 14 << false;
    QTest::newRow("15") << 15 << true;
}

void TestCaseHooks::mineCasesFillTheGrid()
{
    QFETCH(int, count);
    QFETCH(bool, more);
    CaseLoadWdt window;
    window.loadDataDone(mineReply(count));
    QCOMPARE(window.caseList().size(), count);
    bool moreCell = false;
    for (int row = 0; row < window.caseView()->model()->rowCount(); ++row)
        moreCell |= window.caseView()->model()->index(row, 0).data(CaseLoadView::IdRole).toInt() == -10000;
    QCOMPARE(moreCell, more);
    // a reply that does not parse leaves the window as it was
    window.loadDataDone("{broken");
    QCOMPARE(window.caseList().size(), count);
}

void TestCaseHooks::editedCaseReturnsToTheList()
{
    FakeMakerService::Reply yes = FakeMakerService::yes();
    yes.held = true;
    m_service->onCommand("edit_case", yes);
    CaseLoadWdt window;
    window.show();
    window.loadDataDone(mineReply(3));
    SystemBuffer::instance()->store("0", "case", "cached");
    const QVariantMap edited = window.caseList().at(1).toMap();
    emit window.caseView()->sEdit(edited);
    CaseEditDlg *editor = window.editDlg();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    QVERIFY(!editor->isNew());
    QCOMPARE(editor->caseRecord().value("id").toString(), QString("101"));
    editor->cityChooser()->setDetailText("西溪湿地");
    QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().command(), QString("edit_case"));
    // the editor is opened for a new case before the answer comes
    window.doAdd();
    window.editDlg()->close();
    m_service->releaseAll();
    QTRY_COMPARE(window.caseList().at(1).toMap().value("address").toString(), QString("西溪湿地"));
    QCOMPARE(window.caseList().at(0).toMap().value("address").toString(), QString("小区0"));
    QCOMPARE(window.caseList().size(), 3);
    QVERIFY(SystemBuffer::instance()->text("0", "case").toString().isEmpty());
    QCOMPARE(m_service->requestCount("save_case"), 0);
}

void TestCaseHooks::deletedCaseLeavesTheList()
{
    CaseLoadWdt window;
    window.loadDataDone(mineReply(3));
    SystemBuffer::instance()->store("0", "case", "cached");
    const QVariantMap gone = window.caseList().at(2).toMap();
    emit window.caseView()->sDeleteOne(gone);
    QCOMPARE(window.caseList().size(), 2);
    QVERIFY(!window.caseList().contains(gone));
    QVERIFY(SystemBuffer::instance()->text("0", "case").toString().isEmpty());
}

VOMIX_TEST_MAIN(TestCaseHooks)
#include "tst_casehooks.moc"
