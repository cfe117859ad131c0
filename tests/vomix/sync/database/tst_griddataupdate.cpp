/*
 * Drives GridDataUpdate against a fake server and a database of its own, and checks what it asks
 * for, writes, downloads and signals. The style ids in the bom table become one POST; its reply
 * fills grid_style and grid_bom on a pool thread, and the pictures named in those rows then go
 * into the PhotoManager cache. Settings, database, network object and fake server are shared
 * between the tests, so init() puts them back before each one. The last test uses an updater of
 * its own and a second connection that locks the database, to delete the updater while its writer
 * waits.
 */
#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "griddataupdate.h"
#include "photomanager.h"
#include "testmain.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSemaphore>
#include <QSqlQuery>
#include <QThreadPool>

#include <atomic>

using VomixTest::FakeMakerService;

class TestGridDataUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void onlineDoesNothing();
    void noGridStylesDoesNothing();
    void offlineRefreshWritesTablesAndPictures();
    void aWriteInProgressIsNotWaitedFor();

private:
    QByteArray reply() const;
    // The /gp/ prefix is what the fake server's picture answers are registered under, and what
    // tells picture requests from the style request in the request list.
    QString pic(const QString &name) const { return m_service->url("/gp/" + name); }
    static int rows(const QString &table);

    FakeMakerService *m_service = nullptr;
};

void TestGridDataUpdate::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VDataBase::getInstance()->setName("grid");
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    // bom is the input and is made here; grid_style and grid_bom are left to the code under test.
    // The table may still be there from an earlier run, which is why init() empties it.
    QVERIFY(q.exec("CREATE TABLE IF NOT EXISTS bom(id int primary key, price text, unit int, style_id text)"));
}

void TestGridDataUpdate::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    Fendal::VSetting().setValue("session_id", "sess1");
    // Offline is the starting state because the refresh runs only then; onlineDoesNothing() turns
    // it off for itself.
    Fendal::VSetting().setValue("isOffLine", true);
    Fendal::VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("DELETE FROM bom"));
    // The results are ignored: a drop fails when the table isn't there, as on a first run.
    // Dropping instead of emptying lets rows() tell a table never made from one made and left
    // empty.
    q.exec("DROP TABLE grid_style");
    q.exec("DROP TABLE grid_bom");
}

// Gives -1 when the count can't be run, here because the table is missing; an empty table gives 0.
// The name is pasted into the statement, since a table name can't be bound.
int TestGridDataUpdate::rows(const QString &table)
{
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    if (!q.exec("SELECT count(*) FROM " + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

QByteArray TestGridDataUpdate::reply() const
{
    // Numbers are sent as JSON strings, so the writer has to convert them. The three texts go in
    // through one arg() call, which replaces them in a single pass: a percent sign inside a name
    // or address is not taken for a placeholder.
    auto style = [](int id, const QString &name, const QString &file, const QString &thumb) {
        return QString("{\"id\":\"%1\",\"groupIndex\":\"0\",\"styleId\":\"s1\",\"typeEx\":\"2\",\"gridWidth\":\"1.5\","
                       "\"select_area\":\"0,0;1,1\",\"name\":\"%2\",\"priority\":\"1\",\"bomId\":\"7\",\"horizontal\":\"1\","
                       "\"vertical\":\"0\",\"lineEnd1\":\"0\",\"lineEnd2\":\"0\",\"setsIndex\":\"0\",\"rotate\":\"0\","
                       "\"catelog\":\"3\",\"price\":\"12.5\",\"file_url\":\"%3\",\"thumb_url\":\"%4\",\"discard\":\"0\"}")
                .arg(id).arg(name, file, thumb);
    };
    // Here the thumb comes before the file, the other way round from style().
    auto bom = [](int id, const QString &thumb, const QString &file) {
        return QString("{\"id\":\"%1\",\"name\":\"bar\",\"thumb_url\":\"%2\",\"file_url\":\"%3\",\"catelog\":\"3\",\"discard\":\"0\"}")
                .arg(id).arg(thumb, file);
    };
    // Ten picture addresses, six of them different: a is named three times, b and c twice, d, e
    // and f once. The quote in O'Neil would break a statement put together from plain text.
    const QString text = "{\"grid_style\":[" + style(1, "O'Neil", pic("a"), pic("b")) + ","
            + style(2, "two", pic("a"), pic("c")) + "," + style(3, "three", pic("d"), pic("b"))
            + "],\"grid_bom\":[" + bom(1, pic("e"), pic("a")) + "," + bom(2, pic("c"), pic("f")) + "]}";
    return text.toUtf8();
}

void TestGridDataUpdate::onlineDoesNothing()
{
    Fendal::VSetting().setValue("isOffLine", false);
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    // A material with a style id, so that the setting alone is what stops the request.
    QVERIFY(q.exec("INSERT INTO bom VALUES(1,'1',0,'s1')"));
    QSignalSpy progress(GridDataUpdate::getInstance(), &GridDataUpdate::sImageResourceDownloadProgress);
    QSignalSpy done(GridDataUpdate::getInstance(), &GridDataUpdate::sImageResourceDownloadDone);
    GridDataUpdate::getInstance()->startUpdate();
    // a request for the styles would have gone ahead of this one
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("app-dolmu")));
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(progress.isEmpty() && done.isEmpty());
    QCOMPARE(rows("grid_style"), -1); // not even made
}

void TestGridDataUpdate::noGridStylesDoesNothing()
{
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    // A material is there but its style id is empty, which must not count as an id to ask for.
    QVERIFY(q.exec("INSERT INTO bom VALUES(1,'1',0,'')"));
    QSignalSpy done(GridDataUpdate::getInstance(), &GridDataUpdate::sImageResourceDownloadDone);
    GridDataUpdate::getInstance()->startUpdate();
    // a request for the styles would have gone ahead of this one
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("app-dolmu")));
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(done.isEmpty());
    QCOMPARE(rows("grid_style"), 0); // the tables are made all the same
    QCOMPARE(rows("grid_bom"), 0);
}

void TestGridDataUpdate::offlineRefreshWritesTablesAndPictures()
{
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    // s1 twice, s2 once and one empty id: the request should carry s1 and s2.
    QVERIFY(q.exec("INSERT INTO bom VALUES(1,'1',0,'s1'),(2,'1',0,'s2'),(3,'1',0,'s1'),(4,'1',0,'')"));
    m_service->onCommand("select_grid_style_detail_by_grid_style_ids", FakeMakerService::json(reply()));
    m_service->onPath("/gp/", FakeMakerService::text("PICTURE"));
    m_service->onPath("/gp/f", FakeMakerService::text("gone", 404)); // asked first
    // one picture is in the cache already
    QFile cached(PhotoManager::cachePathForUrl(pic("b")));
    QVERIFY(cached.open(QIODevice::WriteOnly));
    cached.write("CACHED");
    cached.close();

    GridDataUpdate *grid = GridDataUpdate::getInstance();
    QList<int> values;
    QSet<QThread *> tableThreads;
    // A direct connection runs the lambda in the thread that emits, so currentThread() names the
    // sender. A queued one would run it on this thread whatever the sender was, and the thread
    // check below would prove nothing.
    auto record = connect(grid, &GridDataUpdate::sImageResourceDownloadProgress, this,
                          [&](int v) {
                              values << v;
                              if (v <= grid->tableShare)
                                  tableThreads.insert(QThread::currentThread());
                          }, Qt::DirectConnection);
    QSignalSpy tablesDone(grid, &GridDataUpdate::sLoacalDBUpdateDone);
    QSignalSpy done(grid, &GridDataUpdate::sImageResourceDownloadDone);
    grid->startUpdate();
    QVERIFY(done.wait(10000));
    QCOMPARE(tablesDone.size(), 1);
    // The numbers fit ten points for each table and 80 for the pictures, rounded down. Three
    // styles give 10*1/3 = 3, then 6 and 10; two bom rows give 15 and 20; six pictures give 20 +
    // 80*1/6 = 33, then 46, 60, 73, 86 and 100. The cached b and the failed f are steps as well,
    // or the count would stop short of 100.
    QCOMPARE(values, (QList<int>{3, 6, 10, 15, 20, 33, 46, 60, 73, 86, 100}));
    // the writer reports through its future: the table phase comes on this thread too
    QCOMPARE(tableThreads, QSet<QThread *>{QThread::currentThread()});

    // the request: the style ids of the materials, once each
    const auto request = m_service->requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.command(), QStringLiteral("select_grid_style_detail_by_grid_style_ids"));
    bool ok = false;
    QCOMPARE(parse(request.formValue("data"), ok).toStringList(), (QStringList{"s1", "s2"}));
    QVERIFY(ok);
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess1"));

    QCOMPARE(rows("grid_style"), 3);
    QCOMPARE(rows("grid_bom"), 2);
    QVERIFY(q.exec("SELECT name, price, file_url FROM grid_style WHERE id = 1") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("O'Neil"));
    QCOMPARE(q.value(1).toDouble(), 12.5);
    QCOMPARE(q.value(2).toString(), pic("a"));
    q.finish(); // a reader left open would hold off the next refresh's commit

    // each address fetched once; the cached one not at all; the failed one is missing
    QStringList fetched;
    for (const auto &r : m_service->requests())
        if (r.path.startsWith("/gp/"))
            fetched << r.path;
    // Downloads may reach the server in any order, so the paths are sorted before they are
    // compared.
    fetched.sort();
    QCOMPARE(fetched, (QStringList{"/gp/a", "/gp/c", "/gp/d", "/gp/e", "/gp/f"}));
    QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(pic("a"))));
    QVERIFY(!QFile::exists(PhotoManager::cachePathForUrl(pic("f"))));

    // a second refresh counts from 0 again and ends again
    values.clear();
    grid->startUpdate();
    QVERIFY(done.wait(10000));
    QCOMPARE(values, (QList<int>{3, 6, 10, 15, 20, 33, 46, 60, 73, 86, 100}));
    // Still three rows, so a refresh replaces the styles and doesn't add to them.
    QCOMPARE(rows("grid_style"), 3);
    // The lambda refers to locals of this function while the updater is a shared instance that
    // lives on; left connected, it would write to dead variables in a later refresh.
    disconnect(record);
    QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
}

namespace {

// Holds the database file locked from a connection of its own thread until
// release(), or for `limitMs` when nobody releases it (because the thread
// that should is stuck waiting for a writer behind the lock).
class DatabaseLock
{
public:
    // Returns once the lock has been tried, whether or not it was got, so isLocked() has its final
    // value by then. The thread starts in the body, after the semaphores and flags it uses have
    // been built.
    DatabaseLock(const QString &path, int limitMs)
    {
        m_thread = QThread::create([this, path, limitMs] {
            {
                // A Qt connection may be used only in the thread that made it, so it is opened,
                // used and closed in here.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "grid-lock");
                db.setDatabaseName(path);
                QSqlQuery query(db);
                m_locked = db.open() && query.exec("BEGIN EXCLUSIVE");
                m_taken.release();
                // True only when release() came before the limit; it tells a test whether the
                // releasing thread was free to go on.
                m_inTime = m_released.tryAcquire(1, limitMs);
                query.exec("ROLLBACK");
                db.close();
            }
            // The block above has ended, so the query and the handle are gone; removing a
            // connection still in use makes Qt warn and leaves its queries broken.
            QSqlDatabase::removeDatabase("grid-lock");
        });
        m_thread->start();
        m_taken.acquire();
    }
    ~DatabaseLock()
    {
        // Without a release the wait below could last for the whole limit.
        release();
        m_thread->wait();
        delete m_thread;
    }
    bool isLocked() const { return m_locked; }
    void release()
    {
        // The test and the destructor both call this; the exchange lets just the first call add a
        // permit.
        if (!m_releasedOnce.exchange(true))
            m_released.release();
    }
    bool isOver() const { return m_thread->isFinished(); }
    // Has its final value only once isOver() is true.
    bool releasedInTime() const { return m_inTime; }

private:
    QThread *m_thread = nullptr;
    QSemaphore m_taken;
    QSemaphore m_released;
    std::atomic<bool> m_releasedOnce{false};
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_inTime{false};
};

} // namespace

// The writer waits behind another connection's lock: the object goes at
// once, and the writer finishes its tables without it.
void TestGridDataUpdate::aWriteInProgressIsNotWaitedFor()
{
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("INSERT INTO bom VALUES(1,'1',0,'s1')"));
    QVERIFY(GridDataUpdate::createTables());
    FakeMakerService::Reply held = FakeMakerService::json(reply());
    held.held = true;
    m_service->onCommand("select_grid_style_detail_by_grid_style_ids", held);

    // Not the shared instance, because this one is deleted in the middle of its work.
    auto *grid = new GridDataUpdate;
    QSignalSpy progress(grid, &GridDataUpdate::sImageResourceDownloadProgress);
    grid->startUpdate();
    // The order matters: the updater has read bom and sent its request before the lock is taken,
    // so that the lock meets the writer and not the start of the refresh.
    QVERIFY(m_service->waitForHeld(1));
    DatabaseLock lock(Fendal::VDataBase::getInstance()->path(), 30000);
    QVERIFY(lock.isLocked());
    QVERIFY(m_service->releaseAndWaitHandled("select_grid_style_detail_by_grid_style_ids",
                                             Fendal::VNetwork::getInstance("app-dolmu")));
    // the answer is handled, the writer is on the pool behind the lock; this thread goes on
    QVERIFY(progress.isEmpty());
    // If the destructor waited for the writer, this thread couldn't reach release(), the lock
    // would run out its 30 seconds and releasedInTime() would be false.
    delete grid;
    lock.release();
    QTRY_VERIFY(lock.isOver());
    QVERIFY(lock.releasedInTime());
    // Counting waits until the pool is idle, or the rows could be read before the writer has
    // committed them.
    QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
    QCOMPARE(rows("grid_style"), 3);
    QCOMPARE(rows("grid_bom"), 2);
}

// The test class is declared in a source file, so its moc output has to be included after it.
VOMIX_TEST_MAIN(TestGridDataUpdate)
#include "tst_griddataupdate.moc"
