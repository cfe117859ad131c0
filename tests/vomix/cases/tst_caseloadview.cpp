/*
 * Checks how a ClientCaseView switches the hide flag of its current case through the
 * update_case_hide command. viewAction or doView sends the id with the opposite flag, the action
 * stays off while the request is out, and the answer is applied to the kept list. The fake service
 * holds, refuses, drops or ignores the request to reach each ending. The command timeout is shared
 * by all tests and is therefore reset before each one.
 */
#include "testmain.h"

#include "clientcaseview.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAction>
#include <QDialog>

using Fendal::VNetwork;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// Lets a Reply be stored in a QVariant, which a column of test data needs.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The visibility of one case in a case grid: sent once at a time, and its
// answer changes the case it was asked for.
class TestCaseLoadView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondChangeWhileHeldSendsNothing();
    void actionComesBackHoweverTheChangeEnds_data();
    void actionComesBackHoweverTheChangeEnds();

private:
    static QVariantMap caseMap(int id, const QString &hide, const QString &views = "3");
    static QVariantMap sentBody(const FakeMakerService::Request &request);
    static QString hideOf(const CaseLoadView &view, int id);

    FakeMakerService *m_service = nullptr;
};

void TestCaseLoadView::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-caseview");
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

void TestCaseLoadView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // One data row shortens the timeout to 300 ms, and it would otherwise stay so for the tests
    // after it.
    VNetwork::setCommandTimeout(30000);
}

// Runs after a failed test too, so no held request is carried over into the next one.
void TestCaseLoadView::cleanup()
{
    m_service->releaseAll();
}

QVariantMap TestCaseLoadView::caseMap(int id, const QString &hide, const QString &views)
{
    return { { "id", QString::number(id) }, { "city", "杭州" },  { "address", "翠苑" },
             { "pid", "0" },                { "hide", hide },    { "view_times", views },
             { "thumb_url", "''" },         { "file_url", "''" }, { "create_time", "2026-02-03 09:00:00" } };
}

QVariantMap TestCaseLoadView::sentBody(const FakeMakerService::Request &request)
{
    // The command's arguments travel as JSON text in the form field "data".
    bool ok = false;
    return ::parse(request.formValue("data"), ok).toMap();
}

QString TestCaseLoadView::hideOf(const CaseLoadView &view, int id)
{
    for (const QVariant &entry : view.keptList()) {
        if (entry.toMap().value("id").toString() == QString::number(id))
            return entry.toMap().value("hide").toString();
    }
    // An empty string for an id that is not in the list differs from both "0" and "1", so a lost
    // case fails the comparison.
    return QString();
}

// A change is on its way: the action is off, a second change sends nothing,
// and the answer finds its case by id though the list was refilled meanwhile.
void TestCaseLoadView::secondChangeWhileHeldSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("update_case_hide", held);
    ClientCaseView view;
    view.setData(QVariantList{ caseMap(1, "0"), caseMap(2, "1") });
    view.setCurrentIndex(view.model()->index(0, 0));
    view.viewAction()->trigger();
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!view.viewAction()->isEnabled());
    // The body carries the flag to be set, not the present one: case 1 has "0" and asks for "1".
    QCOMPARE(sentBody(m_service->heldRequests().first()), (QVariantMap{ { "id", "1" }, { "hide", "1" } }));

    view.setCurrentIndex(view.model()->index(1, 0));
    // Called directly because triggering a disabled action does nothing, and the guard inside
    // doView is what is tested here.
    view.doView();
    // Sends something else through the same channel and waits for it, so a second change would
    // have been counted by now.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("case")));
    QCOMPARE(m_service->requestCount("update_case_hide"), 1);

    // the grid is refilled with case 1 seen once more and moved to the end
    view.setData(QVariantList{ caseMap(2, "1"), caseMap(1, "0", "4") });
    QVERIFY(m_service->releaseAndWaitHandled("update_case_hide", VNetwork::getInstance("case")));
    QCOMPARE(hideOf(view, 1), QString("1"));
    QCOMPARE(hideOf(view, 2), QString("1"));
    // The count of "4" comes from the refill, so the answer changed only the hide flag and did not
    // put the older map back.
    QCOMPARE(view.keptList().at(1).toMap().value("view_times").toString(), QString("4"));
    QTRY_VERIFY(view.viewAction()->isEnabled());

    // the next change goes out
    m_service->onCommand("update_case_hide", FakeMakerService::yes());
    // After the refill row 0 is case 2, whose flag goes from "1" to "0".
    view.setCurrentIndex(view.model()->index(0, 0));
    view.doView();
    QTRY_COMPARE(m_service->requestCount("update_case_hide"), 2);
    QCOMPARE(sentBody(m_service->lastRequest("update_case_hide")), (QVariantMap{ { "id", "2" }, { "hide", "0" } }));
    QTRY_COMPARE(hideOf(view, 2), QString("0"));
}

// Only the silent service needs the short timeout; the other two end by themselves long before 30
// seconds.
void TestCaseLoadView::actionComesBackHoweverTheChangeEnds_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::addColumn<int>("timeout");
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    FakeMakerService::Reply silent;
    silent.action = FakeMakerService::Reply::Hang;
    QTest::newRow("refused") << FakeMakerService::text("no") << 30000;
    QTest::newRow("connection dropped") << dropped << 30000;
    QTest::newRow("no answer in time") << silent << 300;
}

void TestCaseLoadView::actionComesBackHoweverTheChangeEnds()
{
    QFETCH(FakeMakerService::Reply, reply);
    QFETCH(int, timeout);
    m_service->onCommand("update_case_hide", reply);
    VNetwork::setCommandTimeout(timeout);
    ClientCaseView view;
    view.setData(QVariantList{ caseMap(1, "0") });
    view.setCurrentIndex(view.model()->index(0, 0));

    bool offWhileOut = false;
    DialogAnswerer answerer;
    // Must be registered before doView, since the failure is reported in a dialog that waits to be
    // closed. The action is read while that dialog is open, when it must still be off.
    answerer.answerNext([&offWhileOut, &view](QWidget *dialog) {
        offWhileOut = !view.viewAction()->isEnabled();
        static_cast<QDialog *>(dialog)->accept();
    });
    view.doView();
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(offWhileOut);
    QVERIFY(answerer.lastSeen().texts.join(' ').contains("设置失败:"));
    QTRY_VERIFY(view.viewAction()->isEnabled());
    // A failed change leaves the flag in the list as it was.
    QCOMPARE(hideOf(view, 1), QString("0"));
}

VOMIX_TEST_MAIN(TestCaseLoadView)
#include "tst_caseloadview.moc"
