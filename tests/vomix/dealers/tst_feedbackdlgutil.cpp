/*
 * Tests the request objects behind the feedback and library record windows without the windows: a
 * call goes in, a request reaches the fake service, and the answer comes back as the string
 * argument of a signal. Spies are attached before each call so that no signal is missed. Besides
 * the plain path it covers an answer that never comes and two answers that arrive in reverse
 * order.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "feedbackdlgutil.h"
#include "librarydelcontrolutil.h"
#include "libraryrecordutil.h"
#include "vnetwork.h"
#include "vsetting.h"

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The request objects of the feedback window and the library record windows.
class TestFeedBackDlgUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void loadFeedbackSendsTheCid();
    void uploadSendsEncodedListsAndHandsBackTheAnswer();
    void uploadAnswerEndsAfterTheCommandTimeout();
    void libraryRecordsAreHandedOn();
    void twoDeletionRecordsGiveTwoAnswers();

private:
    FakeMakerService *m_service = nullptr;
};

void TestFeedBackDlgUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-fb");
    VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/api/app.php?"));
    VNetwork::getInstance("library")->setServerUrl(m_service->url("/api/library.php?"));
}

void TestFeedBackDlgUtil::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // The timeout is static and so shared by the tests; without this reset, the 300 set in the
    // timeout test would carry over to those after it.
    VNetwork::setCommandTimeout(30000);
}

void TestFeedBackDlgUtil::loadFeedbackSendsTheCid()
{
    m_service->onCommand("client_load_feedback", FakeMakerService::json("[{\"feedback\":\"x\"}]"));
    FeedBackDlgUtil util;
    QSignalSpy loaded(&util, &FeedBackDlgUtil::sLoadDataDone);
    // A null cid is still sent, as a parameter with an empty value, which is why the target must
    // end in "cid=".
    util.loadFeedback(QString());
    QVERIFY(loaded.wait());
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QVERIFY2(request.rawTarget.endsWith("&cmd=client_load_feedback&cid="), request.rawTarget);
    QVERIFY(request.cookie().contains("sess-fb"));
    QCOMPARE(loaded.at(0).at(0).toString(), QString("[{\"feedback\":\"x\"}]"));
}

void TestFeedBackDlgUtil::uploadSendsEncodedListsAndHandsBackTheAnswer()
{
    m_service->onCommand("add_feed_back", FakeMakerService::yes());
    FeedBackDlgUtil util;
    QSignalSpy loaded(&util, &FeedBackDlgUtil::sLoadDataDone);
    QSignalSpy uploaded(&util, &FeedBackDlgUtil::sUploadDone);
    // The ampersand, the equals sign and the plus sign have a meaning in a query. Unencoded, the
    // text would be cut at the ampersand, and the plus sign could be read as a space.
    util.doUpload("12", "7", ",,a&b=c+d", "1,3,0");
    QVERIFY(uploaded.wait());
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.queryValue("cid"), QString("12"));
    QCOMPARE(request.queryValue("fid"), QString("7"));
    QCOMPARE(request.queryValue("feedback"), QString(",,a&b=c+d"));
    QCOMPARE(request.queryValue("type"), QString("1,3,0"));
    QCOMPARE(uploaded.at(0).at(0).toString(), QString("yes"));
    // Loading and uploading report through separate signals; an upload must not look like freshly
    // loaded feedback.
    QCOMPARE(loaded.count(), 0);
}

void TestFeedBackDlgUtil::uploadAnswerEndsAfterTheCommandTimeout()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("add_feed_back", hang);
    // Far below the five seconds a spy waits by default, so the signal can still come within the
    // wait.
    VNetwork::setCommandTimeout(300);
    FeedBackDlgUtil util;
    QSignalSpy uploaded(&util, &FeedBackDlgUtil::sUploadDone);
    util.doUpload("12", "7", "x", "0");
    QVERIFY(uploaded.wait());
    // A request that times out still gives the signal, with an empty string, so a window waiting
    // for the answer is not left waiting.
    QCOMPARE(uploaded.at(0).at(0).toString(), QString());
}

void TestFeedBackDlgUtil::libraryRecordsAreHandedOn()
{
    m_service->onCommand("load_library_record", FakeMakerService::json("[]"));
    LibraryRecordUtil util;
    QSignalSpy loaded(&util, &LibraryRecordUtil::sLoadDataDone);
    util.loadData();
    QVERIFY(loaded.wait());
    QCOMPARE(loaded.at(0).at(0).toString(), QString("[]"));
    QVERIFY(m_service->lastRequest().path.endsWith("library.php"));
    // A null override cursor means that none is left set once the load is over.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestFeedBackDlgUtil::twoDeletionRecordsGiveTwoAnswers()
{
    // Picks out the first record by the form value and holds its answer; the record with data=2
    // falls through to the command reply and is answered at once.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.formValue("data") != "1")
            return false;
        reply = FakeMakerService::text("first");
        reply.held = true;
        return true;
    });
    m_service->onCommand("run_del_record", FakeMakerService::text("second"));
    LibraryDelControlUtil util;
    QSignalSpy saved(&util, &LibraryDelControlUtil::sSaveDone);
    util.doSave("data=1");
    QVERIFY(m_service->waitForHeld(1));
    util.doSave("data=2");
    QVERIFY(saved.wait());
    // The later save reports first, since its answer was not held.
    QCOMPARE(saved.at(0).at(0).toString(), QString("second"));
    QVERIFY(m_service->releaseAt(0));
    // The second save must not cancel the first: each answer gives a signal of its own, in order
    // of arrival.
    QTRY_COMPARE(saved.count(), 2);
    QCOMPARE(saved.at(1).at(0).toString(), QString("first"));
}

VOMIX_TEST_MAIN(TestFeedBackDlgUtil)
#include "tst_feedbackdlgutil.moc"
