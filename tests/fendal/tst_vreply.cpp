/*
 * Checks which thread a handler given to VReply::onFinished() runs on, and what it can still read
 * from the reply it gets. A test takes the endpoint on the main thread, sends from there or from a
 * worker, and in most cases lets recorder() copy the reply's details into a Seen on its own stack,
 * since the reply is gone by the time of the checks. Worker requests are started through an anchor
 * object moved to that thread. Where a handler must not run, a marker queued behind it shows that
 * its turn has passed.
 */
#include "fakemakerservice.h"
#include "testmain.h"
#include "threadendsfirst.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

using Fendal::VNetwork;
using Fendal::VReply;
using VomixTest::FakeMakerService;
using VomixTest::ThreadEndsFirst;

// Lets the type travel in a QVariant, which the "answer" column and its QFETCH need.
Q_DECLARE_METATYPE(FakeMakerService::Reply)

namespace {

// What a handler saw of the reply it was given.
struct Seen
{
    int calls = 0;
    QThread *thread = nullptr;
    // Kept for comparing addresses only; the object may be deleted once the handler has returned.
    QNetworkReply *reply = nullptr;
    bool finished = false;
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::UnknownOperation;
    QString url;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    int status = 0;
    QByteArray reason;
    QByteArray rawHeader;
    QString contentType;
    QVariant tag;
    QByteArray body;
    QByteArray afterBody;
};

// The handler holds a bare pointer, so the Seen must outlive any call that may still come.
VReply::Handler recorder(Seen *seen)
{
    return [seen](QNetworkReply *reply) {
        ++seen->calls;
        seen->thread = QThread::currentThread();
        seen->reply = reply;
        seen->finished = reply->isFinished() && !reply->isRunning();
        seen->operation = reply->operation();
        seen->url = reply->url().toString();
        seen->error = reply->error();
        seen->errorString = reply->errorString();
        // Stays 0 when the connection broke before an HTTP answer, because the missing attribute
        // converts to 0.
        seen->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        seen->reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        seen->rawHeader = reply->rawHeader("X-Shelf");
        seen->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        seen->tag = reply->property("tag");
        seen->body = reply->readAll();
        // A second read must find nothing: a copy has to use up its body just as a real reply
        // does.
        seen->afterBody = reply->readAll();
    };
}

} // namespace

// The one place where a reply's end meets its handler: on the reply's own
// thread the reply itself, on any other thread a finished copy, whatever has
// become of the worker thread that asked.
class TestVReply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sameThreadGetsTheReplyItself();
    void workerEndedBeforeTheHandler_data();
    void workerEndedBeforeTheHandler();
    void memberHandlerOnTheContextsThread();
    void contextGoneBeforeTheHandler();
    void workerEndedBeforeTheReply();

private:
    VNetwork *endpoint();
    FakeMakerService *m_service = nullptr;
};

void TestVReply::initTestCase()
{
    m_service = new FakeMakerService(this);
}

void TestVReply::init()
{
    Fendal::VSetting().setValue("session_id", "r1");
    m_service->clearReplies();
    m_service->clearRequests();
}

VNetwork *TestVReply::endpoint()
{
    VNetwork *ep = VNetwork::getInstance("reply-test");
    ep->setServerUrl(m_service->url("/api/index.php?"));
    return ep;
}

void TestVReply::sameThreadGetsTheReplyItself()
{
    FakeMakerService::Reply answer = FakeMakerService::text("same thread");
    answer.headers.append(qMakePair(QByteArray("X-Shelf"), QByteArray("7")));
    m_service->onCommand("here", answer);
    QObject context;
    Seen seen;
    QNetworkReply *reply = endpoint()->getData("&cmd=here");
    QVERIFY(reply);
    // Turns null when the reply is destroyed, which makes the deletion visible without touching
    // the object.
    const QPointer<QNetworkReply> held(reply);
    VReply::onFinished(reply, &context, recorder(&seen));

    QTRY_COMPARE(seen.calls, 1);
    QCOMPARE(seen.reply, reply);
    QCOMPARE(seen.thread, QThread::currentThread());
    QCOMPARE(seen.body, QByteArray("same thread"));
    QCOMPARE(seen.rawHeader, QByteArray("7"));
    QCOMPARE(seen.status, 200);
    // the reply is deleted once handled
    QTRY_VERIFY(held.isNull());
}

void TestVReply::workerEndedBeforeTheHandler_data()
{
    QTest::addColumn<FakeMakerService::Reply>("answer");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    FakeMakerService::Reply list = FakeMakerService::json(R"([{"id":1}])");
    list.headers.append(qMakePair(QByteArray("X-Shelf"), QByteArray("12")));
    QTest::newRow("answer") << list << int(QNetworkReply::NoError) << 200 << QByteArray(R"([{"id":1}])");
    FakeMakerService::Reply missing = FakeMakerService::text("no such thing", 404);
    missing.headers.append(qMakePair(QByteArray("X-Shelf"), QByteArray("0")));
    QTest::newRow("not found") << missing << int(QNetworkReply::ContentNotFoundError) << 404
                               << QByteArray("no such thing");
    // No HTTP answer at all: status 0, no headers and no body, just the error. The handler must be
    // called all the same.
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    QTest::newRow("dropped") << dropped << int(QNetworkReply::RemoteHostClosedError) << 0 << QByteArray();
}

void TestVReply::workerEndedBeforeTheHandler()
{
    QFETCH(FakeMakerService::Reply, answer);
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_service->onCommand("far", answer);
    VNetwork *ep = endpoint();

    QThread worker;
    // Has no task but to live on the worker, so that a call invoked on it runs there.
    QObject anchor;
    anchor.moveToThread(&worker);
    QObject context;
    Seen seen;
    QPointer<QNetworkReply> original;
    QThread *replyThread = nullptr;
    QString url;
    QString errorString;
    bool threadGone = false;
    // Inside this callback the worker must have finished and the original reply must be destroyed.
    // What the handler records after that can only come from the copy.
    ThreadEndsFirst order(&context, &worker, [&] {
        threadGone = worker.isFinished();
        // the worker's manager went with its thread, and the reply with it
        QVERIFY(original.isNull());
    });
    worker.start();
    QMetaObject::invokeMethod(&anchor, [&] {
        QNetworkReply *reply = ep->getData("&cmd=far");
        // Callers may attach their own properties to a reply, so the copy has to carry them too.
        reply->setProperty("tag", QStringLiteral("mine"));
        original = reply;
        replyThread = reply->thread();
        url = reply->url().toString();
        VReply::onFinished(reply, &context, recorder(&seen));
        // The error text is noted on the worker while the original still exists, to have something
        // to compare the copy's text with.
        connect(reply, &QNetworkReply::finished, reply,
                [&errorString, reply] { errorString = reply->errorString(); });
    });

    QTRY_COMPARE(seen.calls, 1);
    QVERIFY(order.happened());
    QVERIFY(threadGone);
    QCOMPARE(replyThread, &worker);
    QCOMPARE(seen.thread, QThread::currentThread());
    QVERIFY(seen.finished);
    QCOMPARE(seen.operation, QNetworkAccessManager::GetOperation);
    // Shows that the worker's code did fill in the address; two empty strings would also pass the
    // comparison that follows.
    QVERIFY(url.endsWith("cmd=far"));
    QCOMPARE(seen.url, url);
    QCOMPARE(int(seen.error), error);
    QCOMPARE(seen.errorString, errorString);
    QCOMPARE(seen.status, status);
    // An HTTP answer must come with a reason phrase. With status 0 there was none, so it must be
    // empty.
    QCOMPARE(seen.reason.isEmpty(), status == 0);
    QCOMPARE(seen.rawHeader, answer.headers.isEmpty() ? QByteArray() : answer.headers.first().second);
    QCOMPARE(seen.contentType.isEmpty(), status == 0);
    QCOMPARE(seen.tag, QVariant(QStringLiteral("mine")));
    QCOMPARE(seen.body, body);
    QCOMPARE(seen.afterBody, QByteArray());
}

void TestVReply::memberHandlerOnTheContextsThread()
{
    // A handler object living on a worker gets a reply made on this thread
    // on the worker, in a copy of its own.
    class Keeper : public QObject
    {
    public:
        void take(QNetworkReply *reply)
        {
            thread = QThread::currentThread();
            text = reply->readAll();
            // Comes last, so both fields are written before the main thread sees the semaphore.
            done.release();
        }
        QThread *thread = nullptr;
        QByteArray text;
        QSemaphore done;
    };

    m_service->onCommand("member", FakeMakerService::text("to the worker"));
    QThread worker;
    Keeper keeper;
    keeper.moveToThread(&worker);
    worker.start();
    QNetworkReply *reply = endpoint()->getData("&cmd=member");
    VReply::onFinished(reply, &keeper, &Keeper::take);
    // The reply lives on this thread and needs its event loop to finish, so the wait has to keep
    // running events. A blocking acquire would hold up the very reply it waits for.
    QVERIFY(QTest::qWaitFor([&keeper] { return keeper.done.tryAcquire(); }, 5000));
    worker.quit();
    // The worker has ended before the fields are read and before keeper is destroyed.
    worker.wait();
    QCOMPARE(keeper.thread, &worker);
    QCOMPARE(keeper.text, QByteArray("to the worker"));
}

void TestVReply::contextGoneBeforeTheHandler()
{
    m_service->onCommand("late", FakeMakerService::text("nobody reads this"));
    VNetwork *ep = endpoint();
    QThread worker;
    QObject anchor;
    anchor.moveToThread(&worker);
    worker.start();

    // On the heap so that it can be deleted in the middle of the test, between the queuing of the
    // handler call and its delivery.
    auto *context = new QObject;
    Seen seen;
    QSemaphore ended;
    QMetaObject::invokeMethod(&anchor, [&] {
        QNetworkReply *reply = ep->getData("&cmd=late");
        VReply::onFinished(reply, context, recorder(&seen));
        // connected after the handler: the call for this thread is queued by now
        connect(reply, &QNetworkReply::finished, reply, [&ended] { ended.release(); });
    });
    // Blocks without running events, so the call queued for this thread cannot be delivered before
    // the context is deleted. Qt then drops the events still waiting for that object.
    QVERIFY(ended.tryAcquire(1, 5000));
    delete context;
    worker.quit();
    worker.wait();

    bool marker = false;
    // Events queued for one thread are delivered in order, so once the marker is set an earlier
    // handler call would have run too.
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(seen.calls, 0);
}

void TestVReply::workerEndedBeforeTheReply()
{
    FakeMakerService::Reply never;
    never.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("never", never);
    VNetwork *ep = endpoint();
    QThread worker;
    QObject anchor;
    anchor.moveToThread(&worker);
    worker.start();

    QObject context;
    Seen seen;
    QPointer<QNetworkReply> original;
    QMetaObject::invokeMethod(&anchor, [&] {
        QNetworkReply *reply = ep->getData("&cmd=never");
        original = reply;
        VReply::onFinished(reply, &context, recorder(&seen));
    });
    // Makes sure the request is under way before the worker is told to stop, so that it ends with
    // an open reply.
    QVERIFY(m_service->waitForRequests(1));
    worker.quit();
    worker.wait();
    QVERIFY(original.isNull());

    // the reply went with its thread: dropped, never handled
    bool marker = false;
    // Queued on the context itself, behind a handler call that might wrongly have been posted to
    // it.
    QMetaObject::invokeMethod(&context, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(seen.calls, 0);
}

VOMIX_TEST_MAIN(TestVReply)
#include "tst_vreply.moc"
