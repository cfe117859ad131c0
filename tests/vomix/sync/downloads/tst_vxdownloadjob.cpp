/*
 * Runs download jobs against a fake HTTP service and checks three things: the bytes that end up on
 * disk, the requests the service logged, and the job lists kept as XML. A typical test puts bodies
 * and switches into the shared FileServer, builds a task with makeTask, gives it to a
 * VXDownloadThreadManager and waits for the finish or the error signal. The handler installed by
 * serve reads that same FileServer on every request, so the switches have to be set before
 * startJob. Between tests init puts in a fresh FileServer and clears the folders, and cleanup
 * deletes the tasks.
 */
#include "fakemakerservice.h"
#include "testmain.h"
#include "threadjoin.h"
#include "vxdownloadinterface.h"
#include "vxdownloadtask.h"
#include "vxdownloadtaskinfo.h"
#include "vxdownloadthread.h"
#include "vxdownloadthreadmanager.h"
#include "vxdownloadurlinfogeter.h"
#include "vxdownloadxmlhandler.h"

#include <QDomDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSemaphore>

#include <memory>

using namespace VXDOWNLOAD;
using VomixTest::FakeMakerService;

namespace {

// Files served under "/files/<name>" with byte ranges; "/moved/<name>"
// redirects there. Each switch changes how the next requests are answered.
struct FileServer
{
    // Held by the request handler for its whole run and by makeTask while it reads a size. The
    // tests set the fields without it, before startJob brings in the first request.
    QMutex mutex;
    QHash<QString, QByteArray> files;
    bool refuseRanges = false;
    // -1 matches no request, because the start offset parsed from a range header is not negative.
    int dropFirstOfRange = -1;   // start offset whose first request is dropped
    // Set once the drop has happened, so the retry for the same offset gets a normal answer. It is
    // not reset within a test; init brings a new FileServer.
    bool dropped = false;
    int truncateFirst = 0;       // first N ranged answers send half their bytes
    // Held answers stay open until releaseAll, so a test can decide which range is still under way
    // when something else happens.
    QSet<qint64> holdRanges;     // start offsets whose answers wait for the test
    int missingStatus = 404;
};

// The lambda copies the shared_ptr, so the state stays alive as long as the handler does, even
// after init has put a new FileServer in m_files. It returns true for the paths it answers and
// false for others, such as the /stall/ and /hang/ paths that tests register with onPath.
void serve(FakeMakerService *service, const std::shared_ptr<FileServer> &server)
{
    service->onRequest([server](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        QMutexLocker lock(&server->mutex);
        if (request.path.startsWith("/moved/")) {
            reply.status = 302;
            reply.body = "moved";
            // Both prefixes are seven characters long, so mid(7) leaves the bare name:
            // "/moved/m.bin" is sent on to "/files/m.bin".
            reply.headers.append({"Location", "/files/" + request.path.mid(7).toUtf8()});
            return true;
        }
        if (!request.path.startsWith("/files/"))
            return false;
        const QString name = request.path.mid(7);
        // The error answer has a body on purpose: a job that stored it as file data would show a
        // ready size above 0, which errorStatusNeverDone checks.
        if (!server->files.contains(name)) {
            reply.status = server->missingStatus;
            reply.body = "<html>not found</html>";
            return true;
        }
        const QByteArray body = server->files.value(name);
        reply.contentType = "application/octet-stream";
        const QByteArray range = request.header("range");
        // Refusing ranges means sending the whole body without setting 206 or a Content-Range
        // header, which is how a server without range support behaves. The client has to notice
        // this by itself.
        if (server->refuseRanges || !range.startsWith("bytes=")) {
            reply.body = body;
            return true;
        }
        // "bytes=100000-199999" splits into 100000 and 199999. An open range such as "bytes=500-"
        // has an empty second part and runs to the last byte of the body.
        const QList<QByteArray> bounds = range.mid(6).split('-');
        const qint64 from = bounds.value(0).toLongLong();
        const qint64 to = bounds.value(1).isEmpty() ? body.size() - 1 : bounds.value(1).toLongLong();
        if (from == server->dropFirstOfRange && !server->dropped) {
            server->dropped = true;
            reply.action = FakeMakerService::Reply::Drop;
            return true;
        }
        reply.held = server->holdRanges.contains(from);
        reply.status = 206;
        // Both bounds are inclusive, hence the + 1: 0-999 is 1000 bytes.
        reply.body = body.mid(int(from), int(to - from + 1));
        if (server->truncateFirst > 0) {
            --server->truncateFirst;
            reply.body.truncate(reply.body.size() / 2);
        }
        // Built after the truncation, so the header describes what is really sent. With half of
        // 0-99999 of a 200000-byte file it reads "bytes 0-49999/200000"; the answer is consistent
        // in itself, and only a comparison with the range asked for shows that bytes are lacking.
        reply.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-'
                                      + QByteArray::number(from + reply.body.size() - 1) + '/'
                                      + QByteArray::number(body.size())});
        return true;
    });
}

// A xorshift generator with a fixed start value, so the same size gives the same bytes and a test
// can call it again instead of keeping the body. The varied content makes a range written at the
// wrong offset show up, which a constant fill would hide. The start value must not be 0, since
// xorshift would then yield only zeros.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

// A file that cannot be opened gives an empty array, so comparing the result with a non-empty body
// also fails when the file is missing.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// QtTest calls init before and cleanup after every test function, and again for each row of a
// _data table, so rows do not see each other's files, logged requests or server switches.
class TestVXDownloadJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rangesOfAJob_data();
    void rangesOfAJob();
    void threeRangesByteIdentical();
    void emptyFileCompletes();
    void droppedConnectionResumes();
    void truncatedAnswersResume();
    void refusedRangesFallBackToOneThread();
    void redirectIsFollowed();
    void errorStatusNeverDone_data();
    void errorStatusNeverDone();
    void stalledServerTimesOut();
    void stoppedJobLetsGoOfItsConnections();
    void partialFileCannotBeWritten();
    void threadWritesItsRangeOnly();
    void threadBusyPastItsStopIsLetGo();

    void urlInfoFromHeaders();
    void registryRefusesSecondWriter();
    void interfaceKeepsFiveAndPausesSlowest();

private:
    VXDownloadTaskInfo *makeTask(const QString &name, const QString &path, int threads);
    QString saveDir() const { return VomixTest::TestEnvironment::dataDir() + "/save"; }

    // One service for the whole run, owned by the test object through its parent. Its replies and
    // request log are cleared in init, so requestCount covers the current test only.
    FakeMakerService *m_service = nullptr;
    std::shared_ptr<FileServer> m_files;
    // Owns the tasks from makeTask and the bare one made in interfaceKeepsFiveAndPausesSlowest
    // until cleanup.
    QList<VXDownloadTaskInfo *> m_tasks;
};

void TestVXDownloadJob::initTestCase()
{
    // QSignalSpy can record an argument only if its type is known to the meta-type system.
    // threeRangesByteIdentical reads DownloadingItemInfo back from the recorded sRealTimeData
    // signals.
    qRegisterMetaType<DownloadingItemInfo>("VXDOWNLOAD::DownloadingItemInfo");
    m_service = new FakeMakerService(this);
}

void TestVXDownloadJob::init()
{
    m_files = std::make_shared<FileServer>();
    m_service->clearReplies();
    m_service->clearRequests();
    // Has to follow both the new FileServer, which the handler captures, and clearReplies, which
    // would otherwise come after the handler is installed.
    serve(m_service, m_files);
    // The timeout is static and outlives a test. stalledServerTimesOut lowers it to 300 ms, which
    // would otherwise stay in force for the tests after it.
    VXDownloadThread::setTransferTimeout(30000);
    // The XML lists live here. A job left by an earlier test would still be listed and could be
    // found under the same address.
    QDir(VomixTest::TestEnvironment::dataDir() + "/VXDownloadConfig").removeRecursively();
    QDir(saveDir()).removeRecursively();
    QDir().mkpath(saveDir());
}

// Runs once the test function has returned, also after a failed check, so managers on the test's
// stack are destroyed before the tasks they were given.
void TestVXDownloadJob::cleanup()
{
    qDeleteAll(m_tasks);
    m_tasks.clear();
}

// The size is looked up in the FileServer, so the body must be inserted before this call. A name
// the server does not hold gives size 0, and tests that use such names set the size themselves.
// The address starts out as its own redirect address.
VXDownloadTaskInfo *TestVXDownloadJob::makeTask(const QString &name, const QString &path, int threads)
{
    auto *task = new VXDownloadTaskInfo;
    m_tasks.append(task);
    task->url = m_service->url(path);
    task->redirectUrl = task->url;
    task->savePath = saveDir();
    task->threadCount = threads;
    task->needUI = 1;
    QMutexLocker lock(&m_files->mutex);
    task->urlInfos.append({"application/octet-stream", name, m_files->files.value(name).size()});
    return task;
}

void TestVXDownloadJob::rangesOfAJob_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QStringList>("ranges");
    QTest::newRow("one") << 1000 << 1 << QStringList{"0-999"};
    QTest::newRow("ten in three") << 10 << 3 << QStringList{"0-2", "3-5", "6-9"};
    // Each range but the last gets size / threads bytes and the last takes the rest: 10 in three
    // gives 3, 3 and 4. For 2 in three the quotient is 0, so the first two ranges end at -1,
    // written "0--1", and are empty, while the last covers 0-1.
    QTest::newRow("two in three") << 2 << 3 << QStringList{"0--1", "0--1", "0-1"};
    // A thread count of 0 is treated as one.
    QTest::newRow("zero threads") << 10 << 0 << QStringList{"0-9"};
}

void TestVXDownloadJob::rangesOfAJob()
{
    QFETCH(int, size);
    QFETCH(int, threads);
    QFETCH(QStringList, ranges);
    m_files->files.insert("r.bin", pattern(size));
    VXDownloadTaskInfo *task = makeTask("r.bin", "/files/r.bin", threads);
    VXDownloadThreadManager manager(task);
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    manager.startJob();
    // Read straight after startJob, because a finished job is taken off the downloading list.
    const DownloadJobRecord job = VXDownloadXMLHandler().getDownloadingJob(task->url);
    QStringList stored;
    for (const DownloadThreadRecord &t : job.Threads)
        stored << t.StartBlockIndex + "-" + t.EndBlockIndex;
    QCOMPARE(stored, ranges);
    QCOMPARE(job.TotalSize, QString::number(size));
    // The two-byte row has to finish as well, although two of its three ranges are empty.
    QVERIFY(done.wait(10000));
    QCOMPARE(fileBytes(saveDir() + "/r.bin"), pattern(size));
}

// 1048576 / 3 is 349525 with one byte left over, so the ranges start at 0, 349525 and 699050, and
// the last one is a byte longer than the others.
void TestVXDownloadJob::threeRangesByteIdentical()
{
    const QByteArray body = pattern(1024 * 1024);
    m_files->files.insert("big.bin", body);
    VXDownloadTaskInfo *task = makeTask("big.bin", "/files/big.bin", 3);
    VXDownloadThreadManager manager(task);
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    QSignalSpy reports(&manager, &VXDownloadThreadManager::sRealTimeData);
    manager.startJob();

    // the new job is in the downloading file with its three ranges
    const DownloadJobRecord job = VXDownloadXMLHandler().getDownloadingJob(task->url);
    QCOMPARE(job.Name, QStringLiteral("big.bin"));
    QCOMPARE(job.State, QStringLiteral("dlstate_downloading"));
    QCOMPARE(job.SavePath, saveDir());
    QCOMPARE(job.needUI, QStringLiteral("1"));
    QCOMPARE(job.Threads.size(), 3);
    QCOMPARE(job.Threads[2].EndBlockIndex, QStringLiteral("1048575"));
    // Six fields, down to the second. The completion date of the downloaded list, checked further
    // down, has only five.
    QVERIFY(QRegularExpression("^\\d{4}:\\d\\d:\\d\\d:\\d\\d:\\d\\d:\\d\\d$").match(job.LastModifyTime).hasMatch());

    QVERIFY(done.wait(10000));
    QCOMPARE(done.first().first().toString(), task->url);
    QVERIFY(fileBytes(saveDir() + "/big.bin") == body);
    // While the job runs the data is in a file with ".VX" added to its name; after the finish only
    // the final name may be left.
    QVERIFY(!QFile::exists(saveDir() + "/big.bin.VX"));

    // three ranged requests, each for its own bytes
    QStringList asked;
    for (const auto &r : m_service->requests())
        asked << QString::fromLatin1(r.header("range"));
    // The three threads send their requests in no fixed order. Sorting as text puts them in order
    // of their offsets here because the first digits 0, 3 and 6 differ.
    asked.sort();
    QCOMPARE(asked, (QStringList{"bytes=0-349524", "bytes=349525-699049", "bytes=699050-1048575"}));
    QCOMPARE(m_service->requests().first().header("connection"), QByteArray("keep-alive"));

    VXDownloadXMLHandler handler;
    // Finishing moves the job from one list to the other: it must be gone from the first and
    // present in the second.
    QVERIFY(handler.getDownloadingJobs().isEmpty());
    QVERIFY(handler.jobExists(task->url, "downloaded"));
    QDomDocument doc;
    QFile f(handler.downloadedFile());
    QVERIFY(f.open(QIODevice::ReadOnly) && doc.setContent(&f));
    const QDomElement file = doc.documentElement().firstChildElement("File");
    QCOMPARE(file.firstChildElement("Name").text(), QStringLiteral("big.bin"));
    QCOMPARE(file.firstChildElement("Size").text(), QStringLiteral("1048576"));
    QCOMPARE(file.firstChildElement("Path").text(), saveDir());
    QCOMPARE(file.firstChildElement("Exist").text(), QStringLiteral("true"));
    QVERIFY(QRegularExpression("^\\d{4}:\\d\\d:\\d\\d:\\d\\d:\\d\\d$")
                    .match(file.firstChildElement("CompleteDate").text()).hasMatch());

    QVERIFY(!reports.isEmpty());
    // The last report has to say 100 percent, so a display fed by these signals does not stop just
    // short of the end.
    QCOMPARE(reports.last().first().value<DownloadingItemInfo>().percent, 100.0);
    QVERIFY(reports.last().first().value<DownloadingItemInfo>().speed.endsWith(" KB/S"));
}

void TestVXDownloadJob::emptyFileCompletes()
{
    m_files->files.insert("empty.bin", QByteArray());
    VXDownloadTaskInfo *task = makeTask("empty.bin", "/files/empty.bin", 3);
    VXDownloadThreadManager manager(task);
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    manager.startJob();
    // QSignalSpy::wait counts only a signal that arrives while it waits. With nothing to fetch,
    // the finish must therefore still be reported after startJob has returned, not from within it.
    QVERIFY(done.wait(10000));
    QVERIFY(QFileInfo(saveDir() + "/empty.bin").isFile());
    QCOMPARE(QFileInfo(saveDir() + "/empty.bin").size(), 0);
    // A known size of 0 needs no request; the empty final file is made locally.
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(VXDownloadXMLHandler().jobExists(task->url, "downloaded"));
}

void TestVXDownloadJob::droppedConnectionResumes()
{
    const QByteArray body = pattern(300000);
    m_files->files.insert("d.bin", body);
    // 300000 bytes in three ranges start at 0, 100000 and 200000, so this hits the middle one.
    m_files->dropFirstOfRange = 100000; // the second range's first try
    // the other two are still coming when the dropped one is tried again
    m_files->holdRanges = {0, 200000};
    VXDownloadTaskInfo *task = makeTask("d.bin", "/files/d.bin", 3);
    VXDownloadThreadManager manager(task);
    manager.retryDelayMs = 100;
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    manager.startJob();
    // Three first tries and one retry. The held answers keep the other two ranges unfinished, so
    // the fourth request can only be the retry of the dropped one.
    QVERIFY(m_service->waitForRequests(4, 10000));
    // the retry came while the two others still wait at the service
    QVERIFY(m_service->waitForHeld(2));
    // The count of 2 proves that both other ranges were still open when the retry came, so a retry
    // does not wait for the rest of the job.
    QCOMPARE(m_service->releaseAll(), 2);
    QVERIFY(done.wait(20000));
    QVERIFY(fileBytes(saveDir() + "/d.bin") == body);
    // 3 requests, then only the dropped range again
    QStringList asked;
    for (const auto &r : m_service->requests())
        asked << QString::fromLatin1(r.header("range"));
    QCOMPARE(asked.size(), 4);
    QCOMPARE(asked.count("bytes=100000-199999"), 2);
    QCOMPARE(asked.count("bytes=0-99999"), 1);
    QCOMPARE(asked.count("bytes=200000-299999"), 1);
}

void TestVXDownloadJob::truncatedAnswersResume()
{
    const QByteArray body = pattern(200000);
    m_files->files.insert("t.bin", body);
    // The ranges are 0-99999 and 100000-199999. Each first answer carries 50000 bytes, so the next
    // requests must start at 50000 and 150000.
    m_files->truncateFirst = 2; // both ranges come back half full first
    VXDownloadTaskInfo *task = makeTask("t.bin", "/files/t.bin", 2);
    VXDownloadThreadManager manager(task);
    manager.retryDelayMs = 100;
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    QSignalSpy failed(&manager, &VXDownloadThreadManager::sHttpError);
    manager.startJob();
    QVERIFY(done.wait(10000));
    // An answer that ends early is continued and not reported as an error.
    QVERIFY(failed.isEmpty());
    QVERIFY(fileBytes(saveDir() + "/t.bin") == body);
    // each range went on from the byte after what it had
    QStringList asked;
    for (const auto &r : m_service->requests())
        asked << QString::fromLatin1(r.header("range"));
    QVERIFY2(asked.contains("bytes=50000-99999"), qPrintable(asked.join(' ')));
    QVERIFY2(asked.contains("bytes=150000-199999"), qPrintable(asked.join(' ')));
}

void TestVXDownloadJob::refusedRangesFallBackToOneThread()
{
    const QByteArray body = pattern(400000);
    m_files->files.insert("n.bin", body);
    m_files->refuseRanges = true;
    VXDownloadTaskInfo *task = makeTask("n.bin", "/files/n.bin", 4);
    VXDownloadThreadManager manager(task);
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    manager.startJob();
    QVERIFY(done.wait(10000));
    // The manager writes the fallback into the task itself, so the caller sees one thread instead
    // of the four it asked for.
    QCOMPARE(task->threadCount, 1);
    QVERIFY(fileBytes(saveDir() + "/n.bin") == body);
    // the whole file asked once, in one range; the refused ranged asks may
    // be logged after it on a busy machine
    QStringList asked;
    for (const auto &r : m_service->requests())
        asked << QString::fromLatin1(r.header("range"));
    QVERIFY2(asked.count("bytes=0-399999") == 1, qPrintable(asked.join(' ')));
}

void TestVXDownloadJob::redirectIsFollowed()
{
    const QByteArray body = pattern(120000);
    m_files->files.insert("m.bin", body);
    VXDownloadTaskInfo *task = makeTask("m.bin", "/moved/m.bin", 2);
    VXDownloadThreadManager manager(task);
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    manager.startJob();
    QVERIFY(done.wait(10000));
    // The finish signal names the address the caller started with, while the task's redirectUrl
    // moves on to the place the file was really served from.
    QCOMPARE(done.first().first().toString(), m_service->url("/moved/m.bin"));
    QCOMPARE(task->redirectUrl, m_service->url("/files/m.bin"));
    QVERIFY(fileBytes(saveDir() + "/m.bin") == body);
    // the redirect's page is not part of the file
    int toFiles = 0;
    for (const auto &r : m_service->requests())
        toFiles += r.path == "/files/m.bin";
    // One request per range reaches the final address, so neither range is fetched twice because
    // of the redirect.
    QCOMPARE(toFiles, 2);
}

void TestVXDownloadJob::errorStatusNeverDone_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("404") << 404;
    QTest::newRow("410") << 410;
    QTest::newRow("second 403") << 403;
}

void TestVXDownloadJob::errorStatusNeverDone()
{
    QFETCH(int, status);
    m_files->missingStatus = status;
    VXDownloadTaskInfo *task = makeTask("gone.bin", "/files/gone.bin", 2);
    // The server does not know this name, so makeTask set the size to 0. A job of size 0 finishes
    // without a request, as emptyFileCompletes shows, and would not meet the error status.
    task->urlInfos.first().size = 5000;
    VXDownloadThreadManager manager(task);
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    QSignalSpy failed(&manager, &VXDownloadThreadManager::sHttpError);
    manager.startJob();
    QVERIFY(failed.wait(10000));
    // The second argument of sHttpError is the message, and it has to contain the status number.
    QVERIFY(failed.first().at(1).toString().contains(QString::number(status)));
    // the ranges' threads have ended: their last reports are queued by now
    QCoreApplication::sendPostedEvents();
    QVERIFY(done.isEmpty());
    QVERIFY(!QFile::exists(saveDir() + "/gone.bin"));
    VXDownloadXMLHandler handler;
    QVERIFY(!handler.jobExists(task->url, "downloaded"));
    // nothing of the error page counts as fetched
    QCOMPARE(handler.getDownloadingJob(task->url).ReadySize, QStringLiteral("0"));
    // QFileInfo also gives 0 for a file that does not exist, so this holds whether an empty
    // partial file is left or none.
    QCOMPARE(QFileInfo(saveDir() + "/gone.bin.VX").size(), 0);
}

void TestVXDownloadJob::stalledServerTimesOut()
{
    // Together with the short retry delay this keeps three tries well inside the ten-second wait
    // below.
    VXDownloadThread::setTransferTimeout(300);
    // The lambda is called on the spot, so onPath receives a finished Reply and not a callback.
    m_service->onPath("/stall/", [] {
        FakeMakerService::Reply r;
        r.action = FakeMakerService::Reply::Hang;
        return r;
    }());
    VXDownloadTaskInfo *task = makeTask("s.bin", "/stall/s.bin", 1);
    task->urlInfos.first().size = 1000;
    VXDownloadThreadManager manager(task);
    manager.retryDelayMs = 50;
    manager.maxIdleRetries = 2;
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    QSignalSpy failed(&manager, &VXDownloadThreadManager::sHttpError);
    manager.startJob();
    QVERIFY(failed.wait(10000));
    QVERIFY(done.isEmpty());
    // maxIdleRetries counts the retries after the first try that bring no data: 1 + 2 requests.
    QCOMPARE(m_service->requestCount(), 3); // the first try and two retries
    QVERIFY(!QFile::exists(saveDir() + "/s.bin"));
}

void TestVXDownloadJob::stoppedJobLetsGoOfItsConnections()
{
    FakeMakerService::Reply held = FakeMakerService::text("late");
    held.held = true;
    m_service->onPath("/held/", held);
    VXDownloadTaskInfo *task = makeTask("h.bin", "/held/h.bin", 3);
    task->urlInfos.first().size = 3000;
    VXDownloadThreadManager manager(task);
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    manager.startJob();
    // All three ranges must be waiting before the stop. Otherwise a count of 0 afterwards could
    // just mean that a range had not connected yet.
    QVERIFY(m_service->waitForHeld(3));
    manager.stopThreads();
    // every range hung up: nothing is left waiting at the server
    QTRY_COMPARE(m_service->heldCount(), 0);
    QVERIFY(done.isEmpty());
    QVERIFY(!QFile::exists(saveDir() + "/h.bin"));
}

void TestVXDownloadJob::partialFileCannotBeWritten()
{
    m_files->files.insert("w.bin", pattern(100000));
    VXDownloadTaskInfo *task = makeTask("w.bin", "/files/w.bin", 2);
    // init creates only the save folder, so this one does not exist and the partial file cannot be
    // opened there.
    task->savePath = VomixTest::TestEnvironment::dataDir() + "/no-such-folder";
    VXDownloadThreadManager manager(task);
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    QSignalSpy failed(&manager, &VXDownloadThreadManager::sHttpError);
    manager.startJob();
    QVERIFY(failed.wait(10000));
    QVERIFY(done.isEmpty());
    // The failure to write is found before anything is asked of the server, and it is reported
    // through the same sHttpError signal as an HTTP error.
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(!VXDownloadXMLHandler().jobExists(task->url, "downloaded"));
}

void TestVXDownloadJob::threadWritesItsRangeOnly()
{
    // a server that answers more than asked must not spill into the next range
    m_files->files.insert("o.bin", pattern(100000));
    m_files->refuseRanges = true;
    VXDownloadTaskInfo *task = makeTask("o.bin", "/files/o.bin", 1);
    VXDownloadThreadManager manager(task);
    manager.startJob(); // makes the job so the thread finds its file
    QSignalSpy done(&manager, &VXDownloadThreadManager::sDownloadFinish);
    QVERIFY(done.wait(10000));

    // The finished job has left no partial file, so an empty one is put back by hand, together
    // with a matching job entry, for the single thread to find.
    QFile partial(saveDir() + "/o.bin.VX");
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.close();
    VXDownloadXMLHandler handler;
    DownloadJobRecord job;
    job.Name = "o.bin";
    job.SavePath = saveDir();
    job.URL = task->url;
    job.RedirectURL = task->url;
    // Start, end and completed count of one range, as text.
    job.Threads = {{"0", "999", "0"}};
    QVERIFY(handler.addDownloadingJob(job));

    // Asks for the first 1000 bytes of a 100000-byte file from a server that ignores ranges. The
    // thread must not take the first 1000 bytes of the oversized answer: it signals
    // threadsIslimited once, counts nothing as done and leaves the partial file empty. A range
    // covering the whole file accepts such an answer, as in refusedRangesFallBackToOneThread.
    VXDownloadThread thread(0, 0, 999, 0, QUrl(task->url));
    QSignalSpy limited(&thread, &VXDownloadThread::threadsIslimited);
    QSignalSpy finished(&thread, &VXDownloadThread::finish);
    thread.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(limited.size(), 1);
    QCOMPARE(thread.doneThisRun(), 0);
    QCOMPARE(QFileInfo(saveDir() + "/o.bin.VX").size(), 0);
    thread.stopDownload();
    // The thread object is on this stack and has to have ended before the function returns, since
    // destroying a running QThread aborts the program.
    QVERIFY(thread.wait(10000));
}

// The job manager ends its threads as here: a stop, then a short wait. A
// thread busy with something the stop does not reach is let go and goes
// once it is through.
void TestVXDownloadJob::threadBusyPastItsStopIsLetGo()
{
    // no job is listed for the address: the thread reports that it cannot write
    QPointer<VXDownloadThread> thread = new VXDownloadThread(0, 0, 999, 0, QUrl(m_service->url("/files/none.bin")));
    // busy tells the test that the thread is inside the slot, and gate keeps it there. Both are
    // shared, because the thread may still use them after a failed check has ended this function.
    auto busy = std::make_shared<QSemaphore>();
    auto gate = std::make_shared<QSemaphore>();
    // Without a context object the lambda runs directly in the thread that emits the signal, so it
    // blocks the download thread and not the test.
    connect(thread, &VXDownloadThread::writeFailed, [busy, gate] {
        busy->release();
        // The limit lets the thread go on by itself if a check fails before the gate is released.
        gate->tryAcquire(1, 20000);
    });
    thread->start();
    QVERIFY(busy->tryAcquire(1, 10000));

    thread->stopDownload();
    // False means that the thread did not end within the 200 ms. It must be neither deleted nor
    // killed then, which the next two checks confirm.
    QVERIFY(!ThreadJoin::finish(thread, nullptr, 200));
    QVERIFY(thread);
    QVERIFY(thread->isRunning());

    gate->release();
    // The QPointer turns null when the object is deleted. QTRY_VERIFY keeps the event loop running
    // while it polls.
    QTRY_VERIFY(thread.isNull());
}

void TestVXDownloadJob::urlInfoFromHeaders()
{
    m_service->onPath("/info/", [] {
        FakeMakerService::Reply r = FakeMakerService::text("12345");
        r.contentType = "application/pdf";
        return r;
    }());
    VXDownloadTaskInfo *task = makeTask("x", "/info/dir/report.pdf", 1);
    // Removes the entry makeTask added, so what is found later can only come from the answer.
    // Without entries fileSize gives 0.
    task->urlInfos.clear();
    QCOMPARE(task->fileSize(), 0);
    QNetworkAccessManager nam;
    VXDownloadUrlInfoGeter geter;
    QSignalSpy got(&geter, &VXDownloadUrlInfoGeter::_UrlInfoGet);
    geter.watch(nam.get(QNetworkRequest(QUrl(task->url))), task);
    QVERIFY(got.wait(10000));
    QCOMPARE(task->urlInfos.size(), 1);
    // The name is the last part of the address path, and the size of 5 is the length of the body
    // "12345".
    QCOMPARE(task->urlInfos.first().fileName, QStringLiteral("report.pdf"));
    QCOMPARE(task->urlInfos.first().contentType, QStringLiteral("application/pdf"));
    QCOMPARE(task->urlInfos.first().size, 5);
    QCOMPARE(task->fileSize(), 5);
}

void TestVXDownloadJob::registryRefusesSecondWriter()
{
    m_files->files.insert("same.bin", pattern(50000));
    VXDownloadTaskInfo *a = makeTask("same.bin", "/files/same.bin", 1);
    VXDownloadTaskInfo *b = makeTask("same.bin", "/moved/same.bin", 1); // other address, same file
    VXDownloadTaskInfo *again = makeTask("same.bin", "/files/same.bin", 1);
    // Unanswered requests keep the first job running while the others try to start.
    m_service->onPath("/files/same.bin", [] {
        FakeMakerService::Reply r;
        r.action = FakeMakerService::Reply::Hang;
        return r;
    }());
    VXDownloadTask *registry = VXDownloadTask::instance();
    QVERIFY(registry->startTask(a));
    // b has its own address but the same folder and file name as a, so two jobs would write into
    // one file. The next start is refused for using the same address.
    QVERIFY(!registry->startTask(b));
    QVERIFY(!registry->startTask(again));
    QVERIFY(registry->isRunning(a->url));
    registry->stopTask(a->url);
    QVERIFY(!registry->isRunning(a->url));
    // Stopping a frees the file name as well as the address. canStart only asks, so b is not left
    // running in the registry.
    QVERIFY(registry->canStart(b));
}

void TestVXDownloadJob::interfaceKeepsFiveAndPausesSlowest()
{
    // six downloads that never finish; the job of "f0" is the slowest
    m_service->onPath("/hang/", [] {
        FakeMakerService::Reply r;
        r.action = FakeMakerService::Reply::Hang;
        return r;
    }());
    VXDownloadInterface iface;
    QSignalSpy changed(&iface, &VXDownloadInterface::sDownloadItemChanged);
    QList<VXDownloadTaskInfo *> tasks;
    for (int i = 0; i < 6; ++i) {
        VXDownloadTaskInfo *task = makeTask(QString("f%1").arg(i), QString("/hang/f%1").arg(i), 1);
        task->urlInfos.first().size = 1000;
        tasks << task;
        if (i == 0) {
            // a stale final file of this download is cleared, a user's file is not
            QFile stale(saveDir() + "/f0");
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("old");
            stale.close();
            QFile other(saveDir() + "/f0.txt");
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.close();
        }
        iface.startDownload(task);
        // The speeds are stored before the sixth start, which is when the job to pause is chosen.
        // f0 gets 1 and f1 to f4 get 101 to 104, so f0 must be the one.
        if (i < 5) {
            DownloadJobRecord speed;
            speed.URL = task->url;
            speed.AverageSpeed = QString::number(i == 0 ? 1 : 100 + i);
            QVERIFY(VXDownloadXMLHandler().updateDownloadingJob(speed));
        }
    }
    QVERIFY(!QFile::exists(saveDir() + "/f0"));
    QVERIFY(QFile::exists(saveDir() + "/f0.txt"));
    // Only the pause of f0 is announced; the six starts send no such signal.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(iface.runningTasks().size(), 5);
    QVERIFY(!iface.runningTasks().contains(tasks[0]->url));
    QVERIFY(!VXDownloadTask::instance()->isRunning(tasks[0]->url));
    // The paused job stays on the downloading list and only changes its state.
    QCOMPARE(VXDownloadXMLHandler().getDownloadingJob(tasks[0]->url).State, QStringLiteral("dlstate_ready"));

    // a task without file information is refused
    auto *bare = new VXDownloadTaskInfo;
    m_tasks << bare;
    bare->url = m_service->url("/hang/bare");
    iface.startDownload(bare);
    QCOMPARE(iface.runningTasks().size(), 5);

    // f0 is already stopped. The registry is shared by the whole program and outlives iface, so
    // the other five must be stopped before cleanup deletes their tasks.
    for (int i = 1; i < 6; ++i)
        VXDownloadTask::instance()->stopTask(tasks[i]->url);
}

VOMIX_TEST_MAIN(TestVXDownloadJob)
#include "tst_vxdownloadjob.moc"
