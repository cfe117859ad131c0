/*
 * Tests the network class by sending HTTP requests to a scripted fake service, then comparing the
 * returned text, the request the service recorded and the lines in the log files. A test scripts
 * its reply on m_service, sends through a named VNetwork instance, usually the one from
 * endpoint(), and then looks at lastRequest() or logText(). init() puts back the time limit,
 * session id, replies and request record, but the named instances and the log files carry over
 * from one test to the next. A check that a line is absent from the log therefore needs a command
 * name used nowhere else.
 */
#include "fakemakerservice.h"
#include "testmain.h"
#include "threadrunner.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtConcurrent>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;


// Requests against the fake maker service: what goes on the wire, what comes
// back, and what the log says about it.
class TestVNetwork : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in declaration order, with init() before every test and every data
    // row. A slot ending in _data only fills the table for its namesake. The order matters to the
    // log checks, since later tests also see what earlier ones wrote.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void registry();
    void rootPath_data();
    void rootPath();
    void noSessionSendsNothing();
    void getDataSendsUrlAndCookie();
    void getDataAbsoluteWithoutSession();
    void postForm();
    void postJsonContentType();
    void runCmdAnswers_data();
    void runCmdAnswers();
    void runCmdTimesOut();
    void runCmdQuietTimeout();
    void runCmdErrorPage();
    void refusedAndDroppedConnections_data();
    void refusedAndDroppedConnections();
    void closedPortStaysClosed();
    void getPostResultWaitsForSlowReply();
    void getPostResultEndsAtTheTimeLimit();
    void limitWaitCountsSilence_data();
    void limitWaitCountsSilence();
    void uploadFileCmdUsesWholeUrl();
    void errorMessagesByCode_data();
    void errorMessagesByCode();
    void commandValuesSurviveFormDecoding_data();
    void commandValuesSurviveFormDecoding();
    void formBodySurvivesFormDecoding();
    void passwordsMaskedInLog();
    void requestsFromWorkerThreads();
    void asyncRequestFromWorkerThread();

private:
    static QString logText(const QString &prefix);
    VNetwork *endpoint();

    // Child of the test object, so Qt deletes it along with the test.
    FakeMakerService *m_service = nullptr;
};

// Joins the content of the log files whose names start with the prefix, for example "WARN_". The
// result covers the whole run so far and not just the current test.
QString TestVNetwork::logText(const QString &prefix)
{
    QString text;
    const QDir dir(VomixTest::TestEnvironment::dataDir() + "/Logs");
    for (const QString &name : dir.entryList({prefix + "*"}, QDir::Files)) {
        QFile f(dir.filePath(name));
        // A file that cannot be opened adds nothing, so a missing log shows up as a failed
        // contains() and not as an error here.
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

// Points the shared instance at the fake service again on each call. The lookup also reloads the
// session id from the settings, so a test that changes the session has to do so before calling
// this. The base URL ends in "?", and commands are appended to it as they are.
VNetwork *TestVNetwork::endpoint()
{
    VNetwork *ep = VNetwork::getInstance("defalut");
    ep->setServerUrl(m_service->url("/api/index.php?"));
    return ep;
}

void TestVNetwork::initTestCase()
{
    // Static, so the bytes behind the pointer given to the log system stay valid after this
    // function returns.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
}

void TestVNetwork::cleanupTestCase()
{
    Fendal::VXLog::ShutdownLogSystem();
}

// Runs before each data row too, so a short time limit or an emptied session id never leaks into
// the next row.
void TestVNetwork::init()
{
    VNetwork::setCommandTimeout(30000);
    // This only writes the setting. VNetwork picks it up at the next getInstance() call, which
    // endpoint() makes.
    VSetting().setValue("session_id", "s3ss10n");
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestVNetwork::registry()
{
    // An empty key gives a null pointer and a warning, not an unnamed instance.
    QVERIFY(!VNetwork::getInstance(""));
    QVERIFY(logText("WARN_").contains("VNetwork::getInstance() error appKey can not be empty"));

    VNetwork *a = VNetwork::getInstance("user");
    QVERIFY(a);
    // The same key has to give the same object, because settings such as the server URL are kept
    // per instance.
    QCOMPARE(VNetwork::getInstance("user"), a);
    QVERIFY(VNetwork::getInstance("order") != a);
    // Holds only while no earlier test gives the "user" instance a URL, as instances outlive a
    // single test.
    QCOMPARE(a->getServerUrl(), QString());

    // every lookup reloads the session id from the settings
    VSetting().setValue("session_id", "other");
    // Still the value loaded by the lookups above. Writing the setting alone changes nothing until
    // getInstance() runs again two lines down.
    QCOMPARE(VNetwork::sessionId(), QStringLiteral("s3ss10n"));
    VNetwork::getInstance("user");
    QCOMPARE(VNetwork::sessionId(), QStringLiteral("other"));
}

void TestVNetwork::rootPath_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("root");
    QTest::newRow("route") << "http://h/api/index.php?r=x" << "http://h/api";
    QTest::newRow("path") << "http://h/a/b" << "http://h/a";
    QTest::newRow("slash inside query") << "http://h/a/b.php?x=c/d" << "http://h/a";
    QTest::newRow("no slash") << "abc?x" << "abc";
    QTest::newRow("empty") << "" << "";
}

void TestVNetwork::rootPath()
{
    QFETCH(QString, base);
    QFETCH(QString, root);
    // A key of its own keeps these made-up URLs away from the instance that the request tests use.
    VNetwork *ep = VNetwork::getInstance("rootpath");
    ep->setServerUrl(base);
    QCOMPARE(ep->getServerUrl(), base);
    QCOMPARE(ep->getServerRootPath(), root);
}

void TestVNetwork::noSessionSendsNothing()
{
    // Has to come before endpoint(), whose lookup loads the session id that the calls below test
    // for.
    VSetting().setValue("session_id", "");
    VNetwork *ep = endpoint();
    QByteArray body("data=1");
    // With no session the calls that hand out a reply return a null pointer, so callers must check
    // before connecting to it.
    QVERIFY(!ep->getData("&cmd=x", false, false));
    QVERIFY(!ep->postData("&cmd=x", body));
    QVERIFY(!ep->postJson("&cmd=x", body));
    // A null string means the request was never sent. A request that was sent but got no answer
    // gives an empty string that is not null, as the timeout tests check.
    QVERIFY(ep->runCmd("&cmd=x").isNull());
    QVERIFY(ep->getPostResult("&cmd=x", body).isNull());
    QVERIFY(logText("WARN_").contains("not exists session"));
    // The count is read only after a round trip has come back, so that a request sent by mistake
    // would have had time to arrive.
    QVERIFY(m_service->roundTrip(ep));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestVNetwork::getDataSendsUrlAndCookie()
{
    m_service->onCommand("load_all_city", FakeMakerService::json("{\"city\":[]}"));
    QNetworkReply *reply = endpoint()->getData("&cmd=load_all_city&pid=3");
    QVERIFY(reply);
    // The spy is set up before control returns to the event loop, so the finished signal cannot be
    // missed.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->readAll(), QByteArray("{\"city\":[]}"));
    // The reply belongs to the caller, who has to delete it after reading.
    reply->deleteLater();

    const auto req = m_service->lastRequest();
    QCOMPARE(req.method, QByteArray("GET"));
    // Base and command are simply joined: "/api/index.php?" plus "&cmd=load_all_city&pid=3" keeps
    // the "?&" on the wire.
    QCOMPARE(req.rawTarget, QByteArray("/api/index.php?&cmd=load_all_city&pid=3"));
    QCOMPARE(req.cookie(), QByteArray("PHPSESSID=s3ss10n"));
    QVERIFY(logText("INFO_").contains("getData http request: " + m_service->url("/api/index.php?&cmd=load_all_city&pid=3")));
}

void TestVNetwork::getDataAbsoluteWithoutSession()
{
    VSetting().setValue("session_id", "");
    m_service->onPath("/VX_Common/login", FakeMakerService::json("{\"msg\":\"yes\"}"));
    // With both flags set, the address is taken whole instead of being appended to the base, and
    // the request goes out although there is no session. noSessionSendsNothing() covers the same
    // call with both flags off.
    QNetworkReply *reply = endpoint()->getData(m_service->url("/VX_Common/login/u"), true, true);
    QVERIFY(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    delete reply;
    const auto req = m_service->lastRequest();
    QCOMPARE(req.rawTarget, QByteArray("/VX_Common/login/u"));
    // Without a session id the header is left out altogether, not sent with an empty value.
    QVERIFY(!req.headers.contains("cookie"));
}

void TestVNetwork::postForm()
{
    m_service->onCommand("save_orders", FakeMakerService::yes());
    QByteArray body("data=12345");
    QNetworkReply *reply = endpoint()->postData("&cmd=save_orders", body);
    QVERIFY(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->readAll(), QByteArray("yes"));
    delete reply;

    const auto req = m_service->lastRequest();
    QCOMPARE(req.method, QByteArray("POST"));
    QCOMPARE(req.rawTarget, QByteArray("/api/index.php?&cmd=save_orders"));
    QCOMPARE(req.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // "data=" is five bytes and "12345" another five, so the body must be announced as 10.
    QCOMPARE(req.header("content-length"), QByteArray("10"));
    QCOMPARE(req.body, QByteArray("data=12345"));
    QCOMPARE(req.cookie(), QByteArray("PHPSESSID=s3ss10n"));
    QVERIFY(logText("INFO_").contains("postData http request: "));
}

void TestVNetwork::postJsonContentType()
{
    // Here the service picks its reply by the "r" parameter of the URL and not by "cmd".
    m_service->onRoute("order/save", FakeMakerService::json("{\"status\":1,\"msg\":\"ok\",\"data\":[]}"));
    QByteArray body("{\"a\":1}");
    QNetworkReply *reply = endpoint()->postJson("r=order/save", body);
    QVERIFY(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    delete reply;
    const auto req = m_service->lastRequest();
    // The body is sent unchanged by both post calls; the content type is what sets postJson()
    // apart from postData().
    QCOMPARE(req.header("content-type"), QByteArray("application/json"));
    QCOMPARE(req.body, body);
    QCOMPARE(req.route(), QStringLiteral("order/save"));
}

void TestVNetwork::runCmdAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("json") << QByteArray("{\"list\":[{\"name\":\"\xe6\xb2\x99\xe5\x8f\x91\"}]}");
    QTest::newRow("error text") << QByteArray("\xe4\xbf\x9d\xe5\xad\x98\xe5\xa4\xb1\xe8\xb4\xa5"); // 保存失败
    // An answer without a body is still an answer, and must not look like a request that was never
    // sent.
    QTest::newRow("empty") << QByteArray();
}

// runCmd() waits for the reply and returns its body decoded as UTF-8. An error text from the
// server comes back like any other text, so the caller has to tell the two apart.
void TestVNetwork::runCmdAnswers()
{
    QFETCH(QByteArray, body);
    m_service->onCommand("get", FakeMakerService::text(body));
    const QString text = endpoint()->runCmd("&cmd=get&id=1");
    QCOMPARE(text, QString::fromUtf8(body));
    // Needs a check of its own, because QCOMPARE treats a null and an empty QString as equal.
    QVERIFY(!text.isNull());
    QCOMPARE(m_service->lastRequest().cookie(), QByteArray("PHPSESSID=s3ss10n"));
    QVERIFY(logText("INFO_").contains("runCmd http request: " + m_service->url("/api/index.php?&cmd=get&id=1")));
}

void TestVNetwork::runCmdTimesOut()
{
    // Set before the request is sent, as the wait inside runCmd() works with this limit.
    VNetwork::setCommandTimeout(300);
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("slow_cmd", hang);

    QElapsedTimer timer;
    timer.start();
    const QString text = endpoint()->runCmd("&cmd=slow_cmd");
    // The bound is 250 and not 300 because a coarse timer may fire slightly early.
    QVERIFY(timer.elapsed() >= 250);
    // the limit set, not the 30 s default, however busy the machine
    QVERIFY(timer.elapsed() < 15000);
    QVERIFY(!text.isNull());
    QVERIFY(text.isEmpty());

    const QString errors = logText("ERROR_");
    // The full address is part of the expected text, which ties the line to this command in a log
    // shared by the whole run.
    QVERIFY(errors.contains(QString::fromUtf8("网络请求超时，请求地址：") + m_service->url("/api/index.php?&cmd=slow_cmd")));
    // the abort itself is logged as a network error with code 5
    QVERIFY(errors.contains(QString::fromUtf8("网络连接出错：无法连接到服务器，请检查您的网络连接5")));
}

void TestVNetwork::runCmdQuietTimeout()
{
    VNetwork::setCommandTimeout(200);
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("quiet_cmd", hang);
    // The second argument turns off the timeout line in the error log. The result stays the same
    // as for a timeout that is logged: empty text.
    QCOMPARE(endpoint()->runCmd("&cmd=quiet_cmd", true), QString(""));
    // Proves something only as long as no other test sends quiet_cmd, since the log still holds
    // the lines of earlier tests.
    QVERIFY(!logText("ERROR_").contains(QString::fromUtf8("网络请求超时，请求地址：") + m_service->url("/api/index.php?&cmd=quiet_cmd")));
}

void TestVNetwork::runCmdErrorPage()
{
    m_service->onCommand("missing", FakeMakerService::text("no such page", 404));
    const QString text = endpoint()->runCmd("&cmd=missing");
    // The body of an error page is returned like a normal answer, so a caller cannot see the HTTP
    // failure from the text alone. It shows in the log.
    QCOMPARE(text, QStringLiteral("no such page"));
    const QString errors = logText("ERROR_");
    const QString url = m_service->url("/api/index.php?&cmd=missing");
    QVERIFY(errors.contains("request error : " + url));
    QVERIFY(errors.contains("error request: " + url));
    // A 404 reaches the client as QNetworkReply error 203, ContentNotFoundError. That code has no
    // message of its own, so the general one is used with the number appended.
    QVERIFY(errors.contains(QString::fromUtf8("网络连接出错：无法连接到服务器，请检查您的网络连接203")));
}

void TestVNetwork::refusedAndDroppedConnections_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << true << QString::fromUtf8("网络连接出错：连接被拒绝，服务器没有运行或地址不对");
    QTest::newRow("dropped") << false << QString::fromUtf8("网络连接出错：服务器响应故障");
}

void TestVNetwork::refusedAndDroppedConnections()
{
    QFETCH(bool, refused);
    QFETCH(QString, message);

    // Each row uses its own instance, so the address of the closed port never ends up in the
    // instance endpoint() returns.
    VNetwork *ep = VNetwork::getInstance(refused ? "refused" : "dropped");
    if (refused) {
        ep->setServerUrl(QStringLiteral("http://127.0.0.1:%1/api?").arg(FakeMakerService::closedPort()));
    } else {
        ep->setServerUrl(m_service->url("/api?"));
        FakeMakerService::Reply drop;
        drop.action = FakeMakerService::Reply::Drop;
        m_service->onCommand("drop", drop);
    }
    const QString text = ep->runCmd("&cmd=drop");
    QVERIFY(text.isEmpty());
    // Should stay ahead of errorMessagesByCode(), which writes the same two messages to the shared
    // log and would make this check pass by itself.
    QVERIFY(logText("ERROR_").contains(message));
}

void TestVNetwork::closedPortStaysClosed()
{
    // Tests run side by side: a fake service of another test must not get
    // the port this one counts on being refused.
    const quint16 port = FakeMakerService::closedPort();
    QTcpServer other;
    // Listening must fail while connecting is refused: the port is taken, yet nobody accepts on
    // it.
    QVERIFY(!other.listen(QHostAddress::LocalHost, port));
    QTcpSocket socket;
    QSignalSpy failed(&socket, &QAbstractSocket::errorOccurred);
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The error may already have been signalled during connectToHost(). Waiting without looking at
    // the count first would then wait for a second signal that never comes.
    QVERIFY(failed.count() == 1 || failed.wait());
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
    // Asking again gives the same port, so the refused row above and this test talk about the same
    // one.
    QCOMPARE(FakeMakerService::closedPort(), port);
}

void TestVNetwork::getPostResultWaitsForSlowReply()
{
    FakeMakerService::Reply slow = FakeMakerService::text("{\"ok\":\"yes\"}");
    slow.action = FakeMakerService::Reply::Slow;
    // The 12 bytes go out four at a time, so three pieces 30 ms apart take roughly 90 ms, far
    // below the limit set below.
    slow.delayMs = 30;
    m_service->onCommand("post_slow", slow);
    VNetwork::setCommandTimeout(5000); // pieces keep coming well within the limit
    QByteArray body("data={}");
    QCOMPARE(endpoint()->getPostResult("&cmd=post_slow", body), QStringLiteral("{\"ok\":\"yes\"}"));
    const auto req = m_service->lastRequest();
    QCOMPARE(req.method, QByteArray("POST"));
    QCOMPARE(req.body, body);
    QVERIFY(logText("INFO_").contains("getPostResult http request: "));
}

void TestVNetwork::getPostResultEndsAtTheTimeLimit()
{
    FakeMakerService::Reply hang = FakeMakerService::yes();
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("post_hang", hang);
    VNetwork::setCommandTimeout(300);
    QByteArray body("data={}");
    QElapsedTimer clock;
    clock.start();
    const QString text = endpoint()->getPostResult("&cmd=post_hang", body);
    QVERIFY(text.isEmpty());
    QVERIFY(!text.isNull()); // sent, not answered
    QVERIFY(clock.elapsed() >= 250);
    // The service did receive the command, so the time ran out while waiting for the answer and
    // not while connecting.
    QCOMPARE(m_service->lastRequest().command(), QStringLiteral("post_hang"));
}

void TestVNetwork::limitWaitCountsSilence_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("answered");
    // 240 bytes four at a time: the whole answer takes twice the limit
    QTest::newRow("talking slowly past the limit") << int(FakeMakerService::Reply::Slow) << 50 << true;
    QTest::newRow("silent") << int(FakeMakerService::Reply::Hang) << 0 << false;
    // Same action and gap as the first row; only the false in the last column makes the test stop
    // the reply part of the way.
    QTest::newRow("falls silent half-way") << int(FakeMakerService::Reply::Slow) << 50 << false;
}

// The limit counts the time since data last arrived, not the time since the request. The 240 bytes
// need 60 pieces 50 ms apart, about 3000 ms against a limit of 1500, and must still arrive whole.
// A reply that stops talking is aborted.
void TestVNetwork::limitWaitCountsSilence()
{
    QFETCH(int, action);
    QFETCH(int, gapMs);
    QFETCH(bool, answered);
    const QByteArray body(240, 'x');
    FakeMakerService::Reply reply = FakeMakerService::text(body);
    reply.action = FakeMakerService::Reply::Action(action);
    reply.delayMs = gapMs;
    if (!answered && action == FakeMakerService::Reply::Slow)
        reply.stallAfter = 40;
    m_service->onCommand("limited", reply);
    const int limit = 1500;
    VNetwork::setCommandTimeout(limit);
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *sent = endpoint()->getData("&cmd=limited");
    QVERIFY(sent);
    // A failed check returns from the function at once, so the guard is what deletes the reply on
    // that path.
    const auto drop = qScopeGuard([sent] { delete sent; });
    // getData() hands back the reply without waiting; this call puts the limit on it, and has to
    // come before the event loop runs.
    VNetwork::limitWait(sent);
    QSignalSpy finished(sent, &QNetworkReply::finished);
    // 16 seconds in all, well beyond the 3 seconds of the slow answer, so that a busy machine does
    // not fail the test.
    QVERIFY(finished.wait(4 * limit + 10000));
    if (answered) {
        QCOMPARE(sent->error(), QNetworkReply::NoError);
        QCOMPARE(sent->readAll(), body);
        QVERIFY(!VNetwork::timedOut(sent));
        QVERIFY(clock.elapsed() > limit); // longer than the limit, and never cut
    } else {
        // The abort gives the same error code 5 that runCmdTimesOut() finds in the log. As that
        // code only says cancelled, timedOut() is what tells that the limit was the cause.
        QCOMPARE(sent->error(), QNetworkReply::OperationCanceledError);
        QVERIFY(VNetwork::timedOut(sent));
        // 1500 * 9 / 10 allows an end from 1350 ms on.
        QVERIFY(clock.elapsed() >= limit * 9 / 10); // a coarse timer may end a little early
    }
}

void TestVNetwork::uploadFileCmdUsesWholeUrl()
{
    m_service->onPath("/callback", FakeMakerService::yes());
    VNetwork *ep = endpoint();
    // The address is used as given although the instance has a base URL. Unlike the absolute
    // getData() call above, this one still carries the session cookie.
    QCOMPARE(ep->uploadFileCmd(m_service->url("/callback?&cmd=upload_done&file=a.jpg")), QStringLiteral("yes"));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/callback?&cmd=upload_done&file=a.jpg"));
    QCOMPARE(m_service->lastRequest().cookie(), QByteArray("PHPSESSID=s3ss10n"));
}

void TestVNetwork::errorMessagesByCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << 1 << QString::fromUtf8("连接被拒绝，服务器没有运行或地址不对");
    QTest::newRow("closed") << 2 << QString::fromUtf8("服务器响应故障");
    QTest::newRow("timeout") << 4 << QString::fromUtf8("请求超时");
    QTest::newRow("session") << 8 << QString::fromUtf8("登录失效");
    QTest::newRow("unknown content") << 299 << QString::fromUtf8("无效的网络请求");
    // A code without a text of its own gets the general message with the number at its end, here
    // 3.
    QTest::newRow("host not found") << 3 << QString::fromUtf8("无法连接到服务器，请检查您的网络连接3");
}

void TestVNetwork::errorMessagesByCode()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    VNetwork *ep = endpoint();
    // Called by name, so renaming the slot breaks this at run time and not at compile time. The
    // direct connection makes it finish before the log is read.
    QVERIFY(QMetaObject::invokeMethod(ep, "error", Qt::DirectConnection,
                                      Q_ARG(QNetworkReply::NetworkError, QNetworkReply::NetworkError(code))));
    // The line end is part of the match: without it, the message for code 3 would also be found in
    // one for a longer code starting with 3.
    QVERIFY(logText("ERROR_").contains(QString::fromUtf8("网络连接出错：") + message + "\n"));
}

// Values that a form decoder would change if they were sent raw: "1+1" would arrive as "1 1",
// "a&b=c" would split into two parameters, "100%41" would become "100A", and everything from "#"
// on would be cut off as a fragment.
void TestVNetwork::commandValuesSurviveFormDecoding_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plus") << "1+1";
    QTest::newRow("ampersand") << "a&b=c";
    QTest::newRow("percent") << "100%41";
    QTest::newRow("hash") << "#1 sofa";
    QTest::newRow("chinese and blanks") << QString::fromUtf8("实木 书桌");
    QTest::newRow("plain") << "desk-12_a.b";
}

void TestVNetwork::commandValuesSurviveFormDecoding()
{
    QFETCH(QString, value);
    m_service->onCommand("save_name", FakeMakerService::yes());
    const QString cmd = VCommand("save_name").add("name", value).add("id", 7);
    QCOMPARE(endpoint()->runCmd(cmd), QStringLiteral("yes"));
    const auto req = m_service->lastRequest();
    QCOMPARE(req.command(), QStringLiteral("save_name"));
    QCOMPARE(req.queryValue("name"), value);
    // Numbers travel as text, so 7 comes back as "7".
    QCOMPARE(req.queryValue("id"), QStringLiteral("7"));
}

void TestVNetwork::formBodySurvivesFormDecoding()
{
    QVariantMap data{{"name", QString::fromUtf8("a+b & 50% 柜")}, {"price", 10.0}};
    bool ok = false;
    const QByteArray json = serialize(data, ok);
    // formData() puts "data=" in front and escapes what form decoding would alter, such as the
    // plus, ampersand and percent sign in the name. Quotes, braces, colons and blanks stay as they
    // are, as the next check shows.
    QByteArray body = VCommand::formData(json);
    // plain JSON looks the same on the wire
    QCOMPARE(VCommand::formData("{ \"id\" : \"12\" }"), QByteArray("data={ \"id\" : \"12\" }"));

    m_service->onCommand("save", FakeMakerService::yes());
    QCOMPARE(endpoint()->getPostResult("&cmd=save", body), QStringLiteral("yes"));
    const QString received = m_service->lastRequest().formValue("data");
    QCOMPARE(received, QString::fromUtf8(json));
    // Compared as parsed values too, so the data itself has to survive the trip and not just its
    // text.
    QCOMPARE(parse(received, ok).toMap(), data);
}

void TestVNetwork::passwordsMaskedInLog()
{
    m_service->onCommand("change_pwd", FakeMakerService::yes());
    m_service->onPath("/VX_Common/login", FakeMakerService::yes());
    VNetwork *ep = endpoint();
    // The secrets share the beginning "Secr3t", so one search further down finds a leak of any of
    // them.
    QCOMPARE(ep->runCmd("&cmd=change_pwd&uid=3&password=Secr3tOne&new_password=Secr3tTwo"), QStringLiteral("yes"));
    QNetworkReply *reply = ep->getData(m_service->url("/VX_Common/login/13800000000/Secr3tThree/0/vomix1.0"), true, true);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    delete reply;

    // the server still gets the real values
    QCOMPARE(m_service->requests().first().queryValue("password"), QStringLiteral("Secr3tOne"));

    Fendal::VXLog::ShutdownLogSystem(); // flush everything to the files
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    // Logging starts again at once, because the tests that follow and cleanupTestCase() expect it
    // to be running.
    Fendal::VXLog::InitLogSystem(program.constData());
    const QString all = logText("INFO_") + logText("WARN_") + logText("ERROR_");
    QVERIFY(!all.contains("Secr3t"));
    QVERIFY(all.contains("password=***&new_password=***"));
    QVERIFY(all.contains("/VX_Common/login/13800000000/***/0/vomix1.0"));
    QCOMPARE(VNetwork::maskedUrl("http://h/a?&pwd=x&name=y"), QStringLiteral("http://h/a?&pwd=***&name=y"));
    QCOMPARE(VNetwork::maskedUrl("http://h/?r=user/ModifyPassword&uid=3&new_p=abc"),
             QStringLiteral("http://h/?r=user/ModifyPassword&uid=3&new_p=***"));
    // Parameter names are compared whole: "renew_p" ends in "new_p" but is left alone.
    QCOMPARE(VNetwork::maskedUrl("http://h/?&renew_p=1"), QStringLiteral("http://h/?&renew_p=1"));
    // the sign-in endpoint ends in "/login/" and the command starts with "login/"
    QCOMPARE(VNetwork::maskedUrl("http://h/VX_Common/login/login/13800000000/pw/0/vomix1.0"),
             QStringLiteral("http://h/VX_Common/login/login/13800000000/***/0/vomix1.0"));
    // Here the password is itself the word "login". Counting from the last "login" in the path
    // would mask "vomix1.0" and leave the password readable.
    QCOMPARE(VNetwork::maskedUrl("http://h/VX_Common/login/login/u/login/0/vomix1.0"),
             QStringLiteral("http://h/VX_Common/login/login/u/***/0/vomix1.0"));
}

void TestVNetwork::requestsFromWorkerThreads()
{
    // The handler works out the reply from the request, so each thread can check that it got its
    // own answer back and not a neighbour's. Returning false means it did not handle the request.
    m_service->onRequest([](const FakeMakerService::Request &req, FakeMakerService::Reply &reply) {
        if (req.command() != "echo")
            return false;
        reply = FakeMakerService::text(req.queryValue("n").toUtf8());
        return true;
    });
    VNetwork *ep = endpoint(); // made on this thread, used from the pool
    // Sized before the threads start, since each one writes to its own element and the vector must
    // not grow meanwhile.
    QVector<QString> results(6);
    QList<QThread *> threads;
    for (int i = 0; i < 6; ++i) {
        threads.append(QThread::create([ep, i, &results] {
            results[i] = ep->runCmd(QStringLiteral("&cmd=echo&n=%1").arg(i));
        }));
    }
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        // This blocks without running events, so neither the endpoint nor the service may depend
        // on this thread's event loop to complete the six requests.
        QVERIFY(t->wait(10000));
        delete t;
    }
    for (int i = 0; i < 6; ++i)
        QCOMPARE(results[i], QString::number(i));

    // a worker may also be the first to ask for an endpoint
    const QString fromWorker = VomixTest::runOnThread([this] {
        VNetwork *fresh = VNetwork::getInstance("worker-made");
        fresh->setServerUrl(m_service->url("/api?"));
        return fresh->runCmd("&cmd=echo&n=w");
    });
    QCOMPARE(fromWorker, QStringLiteral("w"));
    // Although a worker asked first, the instance lives on the main thread and so stays usable
    // after that worker has ended.
    QCOMPARE(VNetwork::getInstance("worker-made")->thread(), QThread::currentThread());
    QCOMPARE(VNetwork::getInstance("worker-made")->runCmd("&cmd=echo&n=gui"), QStringLiteral("gui"));
}

void TestVNetwork::asyncRequestFromWorkerThread()
{
    m_service->onCommand("async", FakeMakerService::text("from worker"));
    VNetwork *ep = endpoint();
    QThread worker;
    QObject context;
    context.moveToThread(&worker);
    worker.start();
    // the worker's handler uses this function's locals: it ends before they
    // go, also when a check below fails
    const auto joinWorker = qScopeGuard([&worker] {
        worker.quit();
        worker.wait();
    });

    QString received;
    QThread *replyThread = nullptr;
    QSemaphore done;
    // The context object lives on the worker, so the call is queued there and getData() runs on
    // that thread.
    QMetaObject::invokeMethod(&context, [&] {
        QNetworkReply *reply = ep->getData("&cmd=async");
        // Connected without a receiver object, so the lambda runs directly on the thread that
        // emits the signal.
        QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
            received = QString::fromUtf8(reply->readAll());
            replyThread = reply->thread();
            reply->deleteLater();
            // Released last: once the main thread has acquired it, the two variables written above
            // are complete.
            done.release();
        });
    });
    QVERIFY(done.tryAcquire(1, 10000));
    QCOMPARE(received, QStringLiteral("from worker"));
    // The reply belongs to the thread that asked for it, not to the one the endpoint lives on.
    QCOMPARE(replyThread, &worker);
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
VOMIX_TEST_MAIN(TestVNetwork)
#include "tst_vnetwork.moc"
