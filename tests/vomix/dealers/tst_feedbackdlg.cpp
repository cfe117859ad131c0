/*
 * Checks the feedback window from both ends: how earlier feedback is listed, and what a submission
 * sends, lists and does to the window. A submission turns ticked boxes and free text into two
 * parallel lists, and the window hides and lists the new entries once the service answers yes. A
 * refusal leaves the form as it was. Held replies and round trips make the cases testable in which
 * nothing may be sent.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "feedbackdlg.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QLabel>
#include <QTextEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The feedback window: earlier feedback, and what a submission sends and lists.
class TestFeedBackDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void earlierFeedbackIsListed();
    void ticksAndTextAreSentAsParallelLists();
    void refusalKeepsTheWindowOpen();
    void returnSubmitsAndAnEmptyFormSendsNothing();
    void secondSubmitWhileAnsweringSendsNothing();

private:
    FakeMakerService *m_service = nullptr;
};

void TestFeedBackDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-fd");
    // client_id and factory_id are what the window sends as cid and fid, so the tests expect 31
    // and 4 in the requests.
    settings.setValue("client_id", "31");
    settings.setValue("factory_id", "4");
    VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/api/app.php?"));
}

void TestFeedBackDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestFeedBackDlg::earlierFeedbackIsListed()
{
    // The first record has no text and kind 2, so a fixed phrase is listed for it; the second has
    // kind 0 and is listed with its own text. Its empty reply must show as the "no reply yet"
    // phrase.
    m_service->onCommand("client_load_feedback",
                         FakeMakerService::json("[{\"feedback\":\"\",\"feedback_type\":2,\"feedback_time\":\"t1\","
                                                "\"reply\":\"已改\",\"reply_time\":\"t2\"},"
                                                "{\"feedback\":\"更多颜色\",\"feedback_type\":0,\"feedback_time\":\"t3\","
                                                "\"reply\":\"\",\"reply_time\":\"\"}]"));
    FeedBackDlg dlg;
    dlg.loadFeedback();
    QTRY_COMPARE(dlg.entryTexts().size(), 2);
    QCOMPARE(m_service->lastRequest().queryValue("cid"), QString("31"));
    QCOMPARE(dlg.entryTexts(), QStringList({ "图片信息有错误", "更多颜色" }));
    QStringList replies;
    for (QLabel *label : dlg.findChildren<QLabel *>("feedbackReply"))
        replies << label->text();
    QCOMPARE(replies, QStringList({ "已改", "暂无回复" }));
}

void TestFeedBackDlg::ticksAndTextAreSentAsParallelLists()
{
    // An older entry is loaded first, so that the test can tell where new entries go.
    m_service->onCommand("client_load_feedback",
                         FakeMakerService::json("[{\"feedback\":\"旧的\",\"feedback_type\":0,\"feedback_time\":\"t\"}]"));
    m_service->onCommand("add_feed_back", FakeMakerService::yes());
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    auto *dlg = new FeedBackDlg(&parent);
    dlg->loadFeedback();
    QTRY_COMPARE(dlg->entryTexts().size(), 1);
    dlg->clearForm();
    dlg->show();
    dlg->photoBox()->setChecked(true);
    dlg->hardBox()->setChecked(true);
    dlg->moreEdit()->setPlainText("a&b");
    QTest::mouseClick(dlg->confirmButton(), Qt::LeftButton);
    QTRY_VERIFY(dlg->isHidden());
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.command(), QString("add_feed_back"));
    QCOMPARE(request.queryValue("cid"), QString("31"));
    QCOMPARE(request.queryValue("fid"), QString("4"));
    // The lists match by position: the photo box is kind 1 with no text, the hard box kind 3 with
    // no text, and the free text kind 0. That gives "1,3,0" beside ",,a&b", three items each.
    QCOMPARE(request.queryValue("type"), QString("1,3,0"));
    QCOMPARE(request.queryValue("feedback"), QString(",,a&b"));
    // New entries go on top one after another in the order sent, so kind 0, sent last, comes first
    // and the older entry ends up at the bottom.
    QCOMPARE(dlg->entryTexts(), QStringList({ "a&b", "软件太难，不会操作", "产品图片不全", "旧的" }));

    dlg->clearForm();
    QVERIFY(!dlg->photoBox()->isChecked());
    QVERIFY(dlg->moreEdit()->toPlainText().isEmpty());
}

void TestFeedBackDlg::refusalKeepsTheWindowOpen()
{
    m_service->onCommand("add_feed_back", FakeMakerService::text("no"));
    FeedBackDlg dlg;
    dlg.show();
    dlg.wrongBox()->setChecked(true);
    DialogAnswerer answerer;
    // Set up before the click, because the message of the refusal waits for an answer.
    answerer.acceptNext();
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    // The service's own answer, "no", is appended to the error message.
    QVERIFY(answerer.lastSeen().texts.contains("保存出错no"));
    QCOMPARE(m_service->lastRequest().queryValue("type"), QString("2"));
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.wrongBox()->isChecked());
    QVERIFY(dlg.entryTexts().isEmpty());
}

void TestFeedBackDlg::returnSubmitsAndAnEmptyFormSendsNothing()
{
    m_service->onCommand("add_feed_back", FakeMakerService::yes());
    FeedBackDlg dlg;
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Return);
    // Checked without waiting: an empty form has no answer to wait for and closes at once.
    QVERIFY(dlg.isHidden());
    // The round trip gives a wrongly sent submission time to arrive before the count is read.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("app-dolmu")));
    QCOMPARE(m_service->requestCount(), 0);

    dlg.show();
    dlg.moreEdit()->setPlainText("建议");
    // Key_Enter is the key of the number pad; it must submit just as Return does.
    QTest::keyClick(&dlg, Qt::Key_Enter);
    QTRY_VERIFY(dlg.isHidden());
    // With no box ticked the lists have one item each and no commas.
    QCOMPARE(m_service->lastRequest().queryValue("type"), QString("0"));
    QCOMPARE(m_service->lastRequest().queryValue("feedback"), QString("建议"));
}

void TestFeedBackDlg::secondSubmitWhileAnsweringSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // A held answer keeps the first submission open while the second one is tried.
    held.held = true;
    m_service->onCommand("add_feed_back", held);
    FeedBackDlg dlg;
    dlg.show();
    dlg.moreEdit()->setPlainText("一次");
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!dlg.confirmButton()->isEnabled());
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    // The key goes to the window and not to the disabled button, so the button's state alone does
    // not stop this way of submitting.
    QTest::keyClick(&dlg, Qt::Key_Return);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("app-dolmu")));
    QCOMPARE(m_service->requestCount("add_feed_back"), 1);
    QVERIFY(dlg.isVisible());

    QVERIFY(m_service->release("add_feed_back"));
    QTRY_VERIFY(dlg.isHidden());
    QCOMPARE(dlg.entryTexts(), QStringList({ "一次" }));
    // Polled, since the button may be enabled again a moment after the window hides.
    QTRY_VERIFY(dlg.confirmButton()->isEnabled());
}

VOMIX_TEST_MAIN(TestFeedBackDlg)
#include "tst_feedbackdlg.moc"
