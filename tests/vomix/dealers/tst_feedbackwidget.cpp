/*
 * Tests the page that lists dealer feedback and the rows in which a report is answered. Some tests
 * use a FeedbackDetail alone, set up through setFeedback; others load a whole page from the fake
 * service. Sending a reply waits inside the call until the answer or the timeout, so checks can
 * follow directly, and other events, such as a reload of the page, can happen during that wait.
 * The last test is built on exactly that.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "feedbackdetail.h"
#include "feedbackwidget.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QLineEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {
// The name must be the object name of a label inside the row; the result of findChild is used
// unchecked, so a wrong name crashes the test.
QString label(QWidget *row, const char *name)
{
    return row->findChild<QLabel *>(QLatin1String(name))->text();
}

bool hidden(QWidget *row, const char *name)
{
    // isHidden tells whether the widget itself was hidden, and so also works on a page that was
    // never shown, where isVisible would be false for all its widgets.
    return row->findChild<QWidget *>(QLatin1String(name))->isHidden();
}

QStringList ids(const FeedbackWidget &page)
{
    QStringList shown;
    for (FeedbackDetail *row : page.rows())
        shown << row->id();
    return shown;
}

// Builds a report that is still open: kind 0 with an empty reply. The text goes in as it is, so it
// must not contain quotes or backslashes.
QByteArray openReport(const char *id, const char *text)
{
    return QByteArray("{\"id\":\"") + id + "\",\"feedback\":\"" + text + "\",\"feedback_type\":\"0\",\"reply\":\"\"}";
}
} // namespace

// The dealer feedback page: the reports, and answering one.
class TestFeedbackWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void reportsAreListed();
    void answerIsSentEncodedAndShown_data();
    void answerIsSentEncodedAndShown();
    void failedAnswerKeepsTheRow();
    void blankAnswerIsRefused();
    void pageReloadedWhileReplying();

private:
    FakeMakerService *m_service = nullptr;
};

void TestFeedbackWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-fw");
    VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/api/app.php?"));
}

void TestFeedbackWidget::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // The timeout is shared by the tests, and one of them lowers it to 300.
    VNetwork::setCommandTimeout(30000);
}

void TestFeedbackWidget::reportsAreListed()
{
    // Three cases: a fixed kind with a reply, a reply to a report with neither text nor kind, and
    // an open report with text.
    m_service->onCommand(
        "client_load_feedback",
        FakeMakerService::json("[{\"id\":\"1\",\"feedback_time\":\"2016-01-02 03:04:05\",\"feedback\":\"x\","
                               "\"feedback_type\":\"2\",\"reply\":\"修好了\",\"reply_time\":\"2016-01-03 00:00:00\"},"
                               "{\"id\":\"2\",\"feedback\":\"\",\"feedback_type\":\"0\",\"reply\":\"r\"},"
                               "{\"id\":\"3\",\"feedback\":\"加个搜索\",\"feedback_type\":\"0\",\"reply\":\"\"}]"));
    FeedbackWidget page;
    page.loadFeedback("c&1");
    QTRY_COMPARE(page.rows().size(), 3);
    QCOMPARE(m_service->lastRequest().command(), QString("client_load_feedback"));
    QCOMPARE(m_service->lastRequest().queryValue("cid"), QString("c&1"));

    FeedbackDetail *fixedKind = page.rows().at(0);
    // For kind 2 the row shows the fixed phrase, not the text "x" that came with the record.
    QCOMPARE(label(fixedKind, "lbFeed"), QString("编号错误"));
    QCOMPARE(label(fixedKind, "lbFeedbackTime"), QString("2016-01-02 03:04:05"));
    QCOMPARE(label(fixedKind, "lbReply"), QString("修好了"));
    QVERIFY(fixedKind->answered());
    // a reply to nothing to show is answered again
    QVERIFY(!page.rows().at(1)->answered());
    QVERIFY(hidden(page.rows().at(1), "lbReply"));
    QCOMPARE(label(page.rows().at(2), "lbFeed"), QString("加个搜索"));
    // An open report offers the line for typing an answer.
    QVERIFY(!hidden(page.rows().at(2), "lineEdit"));
}

void TestFeedbackWidget::answerIsSentEncodedAndShown_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("yes") << QByteArray("yes");
    // An answer with a line break ahead of the "yes" must count as success too.
    QTest::newRow("line break first") << QByteArray("\r\nyes");
}

void TestFeedbackWidget::answerIsSentEncodedAndShown()
{
    QFETCH(QByteArray, answer);
    m_service->onCommand("add_feed_back_reply", FakeMakerService::text(answer));
    FeedbackDetail row;
    // The null strings stand for the reply and its time, which leaves the report open.
    row.setFeedback("17", "t", "加个搜索", QString(), QString());
    row.show();
    // The outer spaces, the ampersand and the percent sign must all reach the service and the
    // reply label unchanged.
    row.findChild<QLineEdit *>("lineEdit")->setText(" 好的 & 100% ");
    // a failure would show a message: answered here, so that it shows up as a failure
    DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(row.findChild<QWidget *>("btnReply"), Qt::LeftButton);
    // No wait is needed, as the click returns after the answer has been handled. An empty list
    // means that no error message came up; otherwise its text is printed.
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.lastSeen().texts.join('|')));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.command(), QString("add_feed_back_reply"));
    QCOMPARE(request.queryValue("id"), QString("17"));
    QCOMPARE(request.queryValue("reply"), QString(" 好的 & 100% "));
    QVERIFY(request.cookie().contains("sess-fw"));
    QVERIFY(row.answered());
    QCOMPARE(label(&row, "lbReply"), QString(" 好的 & 100% "));
    // written as the report's own time is, with the whole year
    const QDateTime replied = QDateTime::fromString(label(&row, "lbReplyTime"), "yyyy-MM-dd hh:mm:ss");
    QVERIFY2(replied.isValid(), qPrintable(label(&row, "lbReplyTime")));
    // Ten minutes leave room for a slow run, yet a wrong day or year would still fail.
    QVERIFY(qAbs(replied.secsTo(QDateTime::currentDateTime())) < 600);
    QVERIFY(!hidden(&row, "btnShowReply"));
}

void TestFeedbackWidget::failedAnswerKeepsTheRow()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("add_feed_back_reply", hang);
    // Keeps the wait inside backReply short, since this service never answers.
    VNetwork::setCommandTimeout(300);
    FeedbackDetail row;
    row.setFeedback("17", "t", "加个搜索", QString(), QString());
    row.show();
    row.findChild<QLineEdit *>("lineEdit")->setText("好的");
    DialogAnswerer answerer;
    answerer.acceptNext();
    row.backReply();
    // Nothing pending means that the message did come up and was closed by the answerer.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("保存出错"));
    QVERIFY(!row.answered());
    // The typed answer stays in the line, so it can be sent again without typing it anew.
    QCOMPARE(row.findChild<QLineEdit *>("lineEdit")->text(), QString("好的"));
}

void TestFeedbackWidget::blankAnswerIsRefused()
{
    m_service->onCommand("add_feed_back_reply", FakeMakerService::yes());
    FeedbackDetail row;
    row.setFeedback("17", "t", "加个搜索", QString(), QString());
    row.show();
    // Spaces alone count as empty, although the outer spaces of a real answer are sent as typed.
    row.findChild<QLineEdit *>("lineEdit")->setText("   ");
    DialogAnswerer answerer;
    answerer.acceptNext();
    row.backReply();
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("回复内容为空！"));
    // Read straight after the call: the refusal comes before any request is made.
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(!row.answered());
}

// The page loads again while a reply is on its way: the row that sent it
// lives until the answer, and the answer goes to that report only.
void TestFeedbackWidget::pageReloadedWhileReplying()
{
    m_service->onCommand("client_load_feedback",
                         FakeMakerService::json("[" + openReport("17", "加个搜索") + "," + openReport("18", "导出") + "]"));
    FeedbackWidget page;
    page.show();
    page.loadFeedback("5");
    QTRY_COMPARE(ids(page), QStringList({ "17", "18" }));
    // This pointer is kept across the reload on purpose; the row must outlive its place on the
    // page until its reply is answered.
    FeedbackDetail *row = page.rows().at(0);

    // the next load is on its way, with other reports first
    m_service->clearReplies();
    // Report 30 now stands where 17 stood, so a reply matched by position instead of by id would
    // land on the wrong report.
    FakeMakerService::Reply reload =
        FakeMakerService::json("[" + openReport("30", "新的") + "," + openReport("17", "加个搜索") + "]");
    reload.held = true;
    m_service->onCommand("client_load_feedback", reload);
    page.loadFeedback("5");
    // The reload has to be on its way before the reply is sent, so that its answer can arrive
    // during the reply's wait.
    QVERIFY(m_service->waitForHeld(1));

    FakeMakerService::Reply accepted = FakeMakerService::yes();
    accepted.held = true;
    m_service->onCommand("add_feed_back_reply", accepted);
    bool reloadAnswered = false;
    bool buttonOff = false;
    // Runs while the click further down is still waiting for its answer, so the captured locals
    // are alive. It notes the button's state, lets the reload be handled first and then releases
    // the reply, which ends the wait.
    m_service->whenHeld("add_feed_back_reply", &page, [&] {
        buttonOff = !row->findChild<QWidget *>("btnReply")->isEnabled();
        // the load's answer arrives while the reply still waits
        reloadAnswered = m_service->releaseAndWaitHandled("client_load_feedback", VNetwork::getInstance("app-dolmu"));
        m_service->release("add_feed_back_reply");
    });
    row->findChild<QLineEdit *>("lineEdit")->setText("好的");
    DialogAnswerer answerer;
    answerer.acceptNext();
    // Returns after the reply is answered. The row is not used past this point, because the reload
    // may have removed it.
    QTest::mouseClick(row->findChild<QWidget *>("btnReply"), Qt::LeftButton);
    QVERIFY(reloadAnswered);
    QVERIFY(buttonOff);
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.lastSeen().texts.join('|')));
    // One reply in all: neither the wait nor the reload made the row send it again.
    QCOMPARE(m_service->requestCount("add_feed_back_reply"), 1);
    QCOMPARE(m_service->lastRequest("add_feed_back_reply").queryValue("id"), QString("17"));

    // the load fills the page after the wait; no other report took the reply
    QTRY_COMPARE(ids(page), QStringList({ "30", "17" }));
    for (FeedbackDetail *shown : page.rows()) {
        // The reloaded row 17 is left out of this check; what matters is that report 30 did not
        // take over the answer.
        if (shown->id() != "17") {
            QVERIFY(!shown->answered());
            QVERIFY(label(shown, "lbReply") != QString("好的"));
        }
    }
    // The first load and the reload; the reply itself caused no third one.
    QCOMPARE(m_service->requestCount("client_load_feedback"), 2);
}

VOMIX_TEST_MAIN(TestFeedbackWidget)
#include "tst_feedbackwidget.moc"
