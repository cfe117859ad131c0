/*
 * Sends real requests through Network endpoints to a local fake service and checks three sides:
 * the request that arrived, the text or reply that came back, and the warning boxes raised. init()
 * replaces the box with a handler that appends to m_boxes, so failures can be counted without a
 * dialog blocking the run, and cleanup() restores the default. The time limit and the handler are
 * shared by all endpoints, which is why they are reset around each test. DebugCapture collects
 * debug output for the tests that look at traces. Blocking calls return only after a reply or the
 * time limit, so a test must script the service before making them.
 */
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "network.h"
#include "testmain.h"
#include "threadrunner.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QNetworkCookieJar>
#include <QMutex>
#include <QNetworkReply>
#include <QSignalSpy>

using Tarkel::Network;
using VomixTest::FakeMakerService;

namespace {

// Keeps what goes to the debug output while it lives.
class DebugCapture
{
public:
    // Only one capture may live at a time: a second would store handle() itself as the previous
    // handler, and handle() would then call itself without end.
    DebugCapture() { s_previous = qInstallMessageHandler(&DebugCapture::handle); }
    // Only the handler is put back. The lines stay until clear(), which init() calls, so one
    // test's traces do not leak into the next.
    ~DebugCapture() { qInstallMessageHandler(s_previous); }

    // Returns a copy taken under the lock, so callers can walk through it while other threads go
    // on logging.
    static QStringList lines()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }
    static bool contains(const QString &part)
    {
        const QStringList all = lines();
        for (const QString &line : all) {
            if (line.contains(part))
                return true;
        }
        return false;
    }
    static void clear()
    {
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
    }

private:
    // Runs on whichever thread logs, hence the lock. It is held only for the append and released
    // before the text goes on to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        {
            QMutexLocker lock(&s_mutex);
            s_lines << text;
        }
        if (s_previous)
            s_previous(type, context, text);
    }

    // Static, like the list and its lock, because a message handler is a plain function without an
    // object to keep state in.
    static QtMessageHandler s_previous;
    static QStringList s_lines;
    static QMutex s_mutex;
};

QtMessageHandler DebugCapture::s_previous = nullptr;
QStringList DebugCapture::s_lines;
QMutex DebugCapture::s_mutex;

} // namespace

// Requests against the fake maker service: what goes on the wire, what comes
// back, and which boxes the user would see.
class TestNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registry();
    void rootPath_data();
    void rootPath();
    void getDataAddress_data();
    void getDataAddress();
    void noCookieEvenWhenTheServerSetsOne_data();
    void noCookieEvenWhenTheServerSetsOne();
    void postForm();
    void passwordsMaskedInTraces();
    void runCmdReturnsBody();
    void failedReplyStillReturnsItsBody();
    void errorBoxesByCode_data();
    void errorBoxesByCode();
    void runCmdTimeout_data();
    void runCmdTimeout();
    void getPostResultWaitsForSlowReply();
    void getPostResultEndsAtTheTimeLimit();
    void getPostResultShowsNoErrors();
    void uploadFileCmdUsesWholeUrl();
    void uploadFileCmdTimeoutShowsBox();
    void aReplyBrokenOffByTheCallerSaysNothing();
    void asyncErrorReachesTheBox();
    void noBoxForAnEmptyAddress();
    void defaultBoxIsAModalWarning();
    void requestsFromWorkerThread();

private:
    // Gives the endpoint most tests use, pointed at the fake service. The address ends in "?", so
    // a command such as "&cmd=list" yields "/api/index.php?&cmd=list".
    Network *endpoint();

    // One service serves the whole run; init() clears its scripted replies and recorded requests,
    // so requestCount() starts at 0 in each test.
    FakeMakerService *m_service = nullptr;
    // Title and text of each warning, in the order they were raised.
    QList<QPair<QString, QString>> m_boxes;
};

Network *TestNetwork::endpoint()
{
    // The key is only a name in the registry. The same object comes back each time, so the address
    // is set again on every call.
    Network *ep = Network::getInstance("defalut");
    ep->setServerUrl(m_service->url("/api/index.php?"));
    return ep;
}

void TestNetwork::initTestCase()
{
    m_service = new FakeMakerService(this);
}

void TestNetwork::init()
{
    // Long enough that an ordinary reply never meets the limit; the timeout tests lower it to 300
    // ms themselves.
    Network::setCommandTimeout(30000);
    m_boxes.clear();
    // The handler holds this, so cleanup() has to remove it before the test object goes.
    Network::setWarningHandler([this](const QString &title, const QString &text) { m_boxes.append({title, text}); });
    m_service->clearReplies();
    m_service->clearRequests();
    DebugCapture::clear();
}

void TestNetwork::cleanup()
{
    // An empty handler brings back the real message box. Both resets happen here because a failed
    // check leaves its test function early.
    Network::setWarningHandler(Network::WarningHandler());
    Network::setCommandTimeout(30000);
}

void TestNetwork::registry()
{
    DebugCapture capture;
    // An empty key gives no endpoint but null, with a line in the debug output.
    QVERIFY(!Network::getInstance(QString()));
    QVERIFY(DebugCapture::contains("Network::getInstance() error appKey can not be empty"));

    Network *a = Network::getInstance("store");
    QVERIFY(a);
    QCOMPARE(Network::getInstance("store"), a);
    QVERIFY(Network::getInstance("product") != a);
    // This key is used by no other test, so the endpoint is new and has no address yet.
    QCOMPARE(a->getServerUrl(), QString());
    a->setServerUrl("http://h/x?");
    // Asking for the key again must show the address set through the first pointer, as both are
    // one object.
    QCOMPARE(Network::getInstance("store")->getServerUrl(), QStringLiteral("http://h/x?"));
}

void TestNetwork::rootPath_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("root");
    // The query has to go before the last slash is looked for; otherwise the slash in "b/c" would
    // be taken and part of the query would stay in the root.
    QTest::newRow("query") << "http://h/api/index.php?a=b/c" << "http://h/api";
    QTest::newRow("no query") << "http://h/api/index.php" << "http://h/api";
    // With no slash left to cut at, the text before the query is the whole result.
    QTest::newRow("no slash") << "abc?x" << "abc";
    QTest::newRow("empty") << QString() << QString();
}

void TestNetwork::rootPath()
{
    QFETCH(QString, url);
    QFETCH(QString, root);
    Network *ep = Network::getInstance("root");
    ep->setServerUrl(url);
    QCOMPARE(ep->getServerRootPath(), root);
}

void TestNetwork::getDataAddress_data()
{
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("joined") << false << QByteArray("/api/index.php?&cmd=list&page=2");
    QTest::newRow("absolute") << true << QByteArray("/files/a.txt?v=1");
}

void TestNetwork::getDataAddress()
{
    QFETCH(bool, absolute);
    QFETCH(QByteArray, target);
    m_service->setDefaultReply(FakeMakerService::text("ok"));
    // With the absolute flag the command is the complete address and the endpoint's own address is
    // not put in front.
    const QString cmd = absolute ? m_service->url("/files/a.txt?v=1") : QStringLiteral("&cmd=list&page=2");

    QNetworkReply *reply = endpoint()->getData(cmd, absolute);
    QVERIFY(reply);
    // The spy is attached before the event loop runs again, so the finished signal cannot be
    // missed.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->readAll(), QByteArray("ok"));
    // getData() hands the reply over to the caller, who reads it and deletes it.
    delete reply;

    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().method, QByteArray("GET"));
    QCOMPARE(m_service->lastRequest().rawTarget, target);
}

void TestNetwork::noCookieEvenWhenTheServerSetsOne_data()
{
    QTest::addColumn<bool>("third");
    // Both values of the third argument have to lead to the same result: no cookie sent or stored.
    QTest::newRow("third flag off") << false;
    QTest::newRow("third flag on") << true;
}

void TestNetwork::noCookieEvenWhenTheServerSetsOne()
{
    QFETCH(bool, third);
    FakeMakerService::Reply reply = FakeMakerService::text("ok");
    reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("PHPSESSID=abc; path=/")));
    m_service->setDefaultReply(reply);

    // The first reply sets a cookie; only a second request could send it back, so one round would
    // prove nothing.
    for (int i = 0; i < 2; ++i) {
        QNetworkReply *r = endpoint()->getData("&cmd=ping", false, third);
        QVERIFY(r);
        QSignalSpy finished(r, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        delete r;
    }
    // The blocking call is the third request and must leave the cookie out as well.
    endpoint()->runCmd("&cmd=ping");
    QCOMPARE(m_service->requestCount(), 3);
    for (const FakeMakerService::Request &request : m_service->requests())
        QCOMPARE(request.cookie(), QByteArray());
    // The jar itself stays empty, so cookies are not merely withheld from the header.
    QVERIFY(endpoint()->cookieJar()->cookiesForUrl(QUrl(m_service->baseUrl())).isEmpty());
}

void TestNetwork::postForm()
{
    m_service->onCommand("save", FakeMakerService::text("saved"));
    // The three escaped bytes are the UTF-8 form of 桌. The body must arrive as these same 22
    // bytes, not encoded a second time, and decode to that one character.
    QByteArray body("name=%E6%A1%8C&count=2");
    QNetworkReply *reply = endpoint()->postData("&cmd=save", body);
    QVERIFY(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->readAll(), QByteArray("saved"));
    delete reply;

    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.rawTarget, QByteArray("/api/index.php?&cmd=save"));
    QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request.header("content-length"), QByteArray::number(body.size()));
    QCOMPARE(request.body, body);
    QCOMPARE(request.formValue("name"), QStringLiteral("桌"));
    QCOMPARE(request.cookie(), QByteArray());

    // The blocking variant has to send the same content type and an unchanged body.
    QByteArray again("a=1");
    QCOMPARE(endpoint()->getPostResult("&cmd=save", again), QStringLiteral("saved"));
    QCOMPARE(m_service->lastRequest().body, again);
    QCOMPARE(m_service->lastRequest().header("content-type"), QByteArray("application/x-www-form-urlencoded"));
}

void TestNetwork::passwordsMaskedInTraces()
{
    m_service->setDefaultReply(FakeMakerService::text("ok"));
    DebugCapture capture;
    // Two different secrets, one in the body and one in the address, so a trace that masks only
    // one of the places is caught.
    QByteArray body("password=s3cret&user=u");
    QNetworkReply *reply = endpoint()->postData("&cmd=login&pwd=hidd3n", body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    delete reply;
    endpoint()->runCmd("&cmd=x&password=hidd3n");

    // Masking applies to the trace alone; the service still gets the real password.
    QCOMPARE(m_service->lastRequest().queryValue("password"), QStringLiteral("hidd3n"));
    QVERIFY(DebugCapture::contains("postData http request: "));
    QVERIFY(DebugCapture::contains("postData:password=***&user=u"));
    QVERIFY(DebugCapture::contains("runCmd http request: "));
    // Checks every captured line, not just the two request traces, so a secret in some other
    // message fails as well.
    for (const QString &line : DebugCapture::lines()) {
        QVERIFY2(!line.contains("s3cret") && !line.contains("hidd3n"), qPrintable(line));
    }
}

void TestNetwork::runCmdReturnsBody()
{
    m_service->onCommand("list", FakeMakerService::json("{\"flag\":\"yes\",\"名\":1}"));
    // The non-ASCII key shows that the body is decoded as UTF-8.
    QCOMPARE(endpoint()->runCmd("&cmd=list&id=3"), QStringLiteral("{\"flag\":\"yes\",\"名\":1}"));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/api/index.php?&cmd=list&id=3"));
    QVERIFY(m_boxes.isEmpty());
}

void TestNetwork::failedReplyStillReturnsItsBody()
{
    DebugCapture capture;
    m_service->onCommand("gone", FakeMakerService::text("missing here", 404));
    const QString text = endpoint()->runCmd("&cmd=gone");
    // An HTTP error does not discard the body; the caller gets the server's own text as well as
    // the box.
    QCOMPARE(text, QStringLiteral("missing here"));
    QVERIFY(DebugCapture::contains("request error : "));
    QCOMPARE(m_boxes.size(), 1);
    // 203 is Qt's ContentNotFoundError, the network error code for HTTP 404, not the HTTP status
    // itself.
    QCOMPARE(m_boxes.at(0).second, QStringLiteral("服务器异常 203"));
}

void TestNetwork::errorBoxesByCode_data()
{
    // A value below 0 is no action of the service but selects the closed port; the status then
    // plays no part.
    QTest::addColumn<int>("action"); // -1: refused connection
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    // the words the rest of the program says for the same failures
    QTest::newRow("refused") << -1 << 200 << QStringLiteral("连接被拒绝");
    QTest::newRow("dropped") << int(FakeMakerService::Reply::Drop) << 200 << QStringLiteral("连接中断");
    QTest::newRow("not found") << int(FakeMakerService::Reply::Answer) << 404 << QStringLiteral("服务器异常 203");
    // HTTP 500 is Qt's InternalServerError, code 401, which must not be read as the HTTP status
    // 401.
    QTest::newRow("server error") << int(FakeMakerService::Reply::Answer) << 500
                                  << QStringLiteral("服务器异常 401");
}

void TestNetwork::errorBoxesByCode()
{
    QFETCH(int, action);
    QFETCH(int, status);
    QFETCH(QString, text);

    // A separate endpoint, so the closed port set here does not touch the one the other tests use.
    Network *ep = Network::getInstance("errors");
    if (action < 0) {
        ep->setServerUrl(QStringLiteral("http://127.0.0.1:%1/api?").arg(FakeMakerService::closedPort()));
    } else {
        ep->setServerUrl(m_service->url("/api?"));
        FakeMakerService::Reply reply = FakeMakerService::text("body", status);
        reply.action = FakeMakerService::Reply::Action(action);
        m_service->setDefaultReply(reply);
    }
    ep->runCmd("&cmd=x");
    // Exactly one box per failure, even for a broken connection.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).first, QStringLiteral("提示"));
    QCOMPARE(m_boxes.at(0).second, text);
}

void TestNetwork::runCmdTimeout_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QStringList>("boxes");
    // Quiet suppresses the box only; the wait and the empty result are the same.
    QTest::newRow("quiet") << true << QStringList();
    // the abort that ends the wait is no second failure
    QTest::newRow("not quiet") << false << QStringList({"网络请求超时"});
}

void TestNetwork::runCmdTimeout()
{
    QFETCH(bool, quiet);
    QFETCH(QStringList, boxes);
    FakeMakerService::Reply hang;
    // The service takes the request but never answers, so only the time limit can end the call.
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("slow", hang);
    Network::setCommandTimeout(300);

    QElapsedTimer clock;
    clock.start();
    const QString text = endpoint()->runCmd("&cmd=slow", quiet);
    // Shows that the call really waited. 250 instead of 300 allows for a timer that fires slightly
    // early.
    QVERIFY(clock.elapsed() >= 250);
    // A timeout gives an empty string that is not null, and callers may tell the two apart.
    QVERIFY(!text.isNull());
    QVERIFY(text.isEmpty());
    // A request that ran out of time is not sent again.
    QCOMPARE(m_service->requestCount("slow"), 1);

    // Collecting all texts makes a second box, raised by the abort, visible as an extra entry.
    QStringList shown;
    for (const auto &box : m_boxes) {
        QCOMPARE(box.first, QStringLiteral("提示"));
        shown << box.second;
    }
    QCOMPARE(shown, boxes);
}

void TestNetwork::getPostResultWaitsForSlowReply()
{
    FakeMakerService::Reply reply = FakeMakerService::text("late");
    reply.held = true;
    m_service->onCommand("post", reply);
    QByteArray body("x=1");
    Network *ep = endpoint();
    // Registered before the call because getPostResult() does not return until the reply is there.
    // The release runs while it waits, so the call has to keep handling events.
    m_service->whenHeld("cmd=post", this, [this] { m_service->releaseAt(0); });
    QCOMPARE(ep->getPostResult("&cmd=post", body), QStringLiteral("late"));
    QVERIFY(m_boxes.isEmpty());
}

void TestNetwork::getPostResultEndsAtTheTimeLimit()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("post", hang);
    // The limit set for commands applies to getPostResult() too.
    Network::setCommandTimeout(300);
    QByteArray body("x=1");
    const QString text = endpoint()->getPostResult("&cmd=post", body);
    QVERIFY(text.isEmpty());
    QCOMPARE(m_service->requestCount("post"), 1);
    // it reports nothing to the user
    QVERIFY(m_boxes.isEmpty());
}

void TestNetwork::getPostResultShowsNoErrors()
{
    // The same status makes runCmd() raise a box; here the body is returned and the user sees
    // nothing.
    m_service->onCommand("post", FakeMakerService::text("refused", 500));
    QByteArray body("x=1");
    QCOMPARE(endpoint()->getPostResult("&cmd=post", body), QStringLiteral("refused"));
    QVERIFY(m_boxes.isEmpty());
}

void TestNetwork::uploadFileCmdUsesWholeUrl()
{
    m_service->setDefaultReply(FakeMakerService::text("done"));
    Network *ep = endpoint();
    // The argument is the full address, so the request goes to /notify.php and not below the
    // endpoint's own /api/index.php.
    QCOMPARE(ep->uploadFileCmd(m_service->url("/notify.php?file=a.jpg")), QStringLiteral("done"));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/notify.php?file=a.jpg"));
    QCOMPARE(m_service->lastRequest().cookie(), QByteArray());
}

void TestNetwork::uploadFileCmdTimeoutShowsBox()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->setDefaultReply(hang);
    Network::setCommandTimeout(300);
    QCOMPARE(endpoint()->uploadFileCmd(m_service->url("/notify.php")), QString(""));
    // Unlike getPostResult(), this call tells the user about the timeout, and it does so once.
    QCOMPARE(m_boxes, (QList<QPair<QString, QString>>{ { "提示", "网络请求超时" } }));
}

void TestNetwork::aReplyBrokenOffByTheCallerSaysNothing()
{
    // a page left or a newer request: the caller aborts the reply it no
    // longer waits for, and that is no failure to tell
    FakeMakerService::Reply held = FakeMakerService::text("late");
    held.held = true;
    m_service->onCommand("slow", held);
    QNetworkReply *reply = endpoint()->getData("&cmd=slow");
    // Wait until the service holds the request, so that the abort hits one that is under way.
    QVERIFY(m_service->waitForHeld(1));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    reply->abort();
    // abort() may emit finished before it returns. The count is looked at first, since wait()
    // would only see a later signal.
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    delete reply;
    // Lets the service finish with the answer it still holds, so nothing held is left for the next
    // test.
    m_service->releaseAll();
    QCOMPARE(m_boxes, (QList<QPair<QString, QString>>()));
}

void TestNetwork::asyncErrorReachesTheBox()
{
    m_service->setDefaultReply(FakeMakerService::text("no", 404));
    // The box comes from the endpoint, not from the caller: a request nobody waits for inside
    // Network reports its failure as well, and the body stays readable.
    QNetworkReply *reply = endpoint()->getData("&cmd=x");
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->readAll(), QByteArray("no"));
    delete reply;
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).second, QStringLiteral("服务器异常 203"));
}

void TestNetwork::noBoxForAnEmptyAddress()
{
    DebugCapture capture;
    // As the address counts as absolute, the empty command is not completed with the endpoint's
    // address.
    QNetworkReply *reply = endpoint()->getData(QString(), true);
    QVERIFY(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Such a reply can already be finished when it is returned, and then no further signal would
    // come.
    QVERIFY(reply->isFinished() || finished.wait(10000));
    QVERIFY(reply->error() != QNetworkReply::NoError);
    delete reply;
    // The trace ends right after the colon because there is no address to show.
    QVERIFY(DebugCapture::lines().contains(QStringLiteral("error request: ")));
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestNetwork::defaultBoxIsAModalWarning()
{
    // Takes out the recording handler set by init(), so the next failure opens the real dialog.
    Network::setWarningHandler(Network::WarningHandler());
    VomixTest::DialogAnswerer answerer;
    QString title;
    QString text;
    int buttons = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Queued before the request, because the modal box keeps runCmd() from returning until someone
    // closes it. The lambda writes to locals of this function, which outlive that call.
    answerer.answerNext([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        buttons = box->buttons().size();
        icon = box->icon();
        // Closes the box; without this click the test would hang.
        box->button(QMessageBox::Ok)->click();
    });
    m_service->setDefaultReply(FakeMakerService::text("x", 500));
    QCOMPARE(endpoint()->runCmd("&cmd=x"), QStringLiteral("x"));
    // No answer left means the box really appeared; otherwise the values below would just be their
    // defaults.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(title, QStringLiteral("提示"));
    QCOMPARE(text, QStringLiteral("服务器异常 401"));
    QCOMPARE(buttons, 1);
    QCOMPARE(icon, QMessageBox::Warning);
}

void TestNetwork::requestsFromWorkerThread()
{
    m_service->onCommand("list", FakeMakerService::text("rows"));
    m_service->onCommand("bad", FakeMakerService::text("no", 500));
    // The address is set here, before the worker starts, so the worker only uses the endpoint and
    // does not change it.
    Network *ep = endpoint();
    DebugCapture capture;
    const QStringList texts = VomixTest::runOnThread([ep] {
        QByteArray body("a=1");
        QNetworkReply *reply = ep->getData("&cmd=list");
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Enter the loop only if the reply is still open; a finished signal that has already
        // passed would never end it.
        if (!reply->isFinished())
            loop.exec();
        const QString asynchronous = QString::fromUtf8(reply->readAll());
        // Deleted on the worker, the thread that made the request.
        delete reply;
        // A braced list is evaluated from left to right, so the three good requests come before
        // the failing one and only the last can raise a box.
        return QStringList({ep->runCmd("&cmd=list"), ep->getPostResult("&cmd=list", body), asynchronous,
                            ep->runCmd("&cmd=bad")});
    });
    QCOMPARE(texts, QStringList({"rows", "rows", "rows", "no"}));
    // the endpoint's own manager, on the GUI thread, was not used from the worker
    for (const QString &line : DebugCapture::lines())
        QVERIFY2(!line.contains("different thread"), qPrintable(line));
    // the worker's failure is shown on the GUI thread
    QTRY_COMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).second, QStringLiteral("服务器异常 401"));
}

VOMIX_TEST_MAIN(TestNetwork)
#include "tst_network.moc"
