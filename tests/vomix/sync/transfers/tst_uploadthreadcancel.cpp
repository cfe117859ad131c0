/*
 * Exercises the shared upload queue and compares two things after each step: the queue's own task
 * count and the rows left in the table. Both outlive a single test, so init() empties them first.
 * add() puts a task and its row in place together, while addRow() alone leaves a row that no task
 * stands behind; the difference shows which rows a cancel call touches.
 */
#include "testmain.h"
#include "uploadthread.h"
#include "vdatabase.h"

#include <QSqlQuery>

// Counting and cancelling queued uploads, with their rows in the table "upload".
class TestUploadThreadCancel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sameQueueForEveryone();
    void countsAddedTasks();
    void cancelAllEmptiesQueueAndRows();
    void cancelOneTask();
    void cancelUnknownTaskOnlyDeletesRow();

private:
    static void addRow(const QString &url);
    static QStringList rows();
    static void add(const QString &serverfile);
};

void TestUploadThreadCancel::addRow(const QString &url)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare("INSERT OR REPLACE INTO upload (url,fileName) VALUES(?, ?)");
    query.addBindValue(url);
    query.addBindValue("/tmp/x.jpg");
    QVERIFY(query.exec());
}

QStringList TestUploadThreadCancel::rows()
{
    QStringList urls;
    // Sorted, so the comparisons don't depend on the order of insertion.
    QSqlQuery query("SELECT url FROM upload ORDER BY url", Fendal::VDataBase::getInstance()->getDataBase());
    while (query.next())
        urls << query.value(0).toString();
    return urls;
}

void TestUploadThreadCancel::add(const QString &serverfile)
{
    UploadThread::getInstance()->addTask("no_request", "/tmp/x.jpg", "room", "1", serverfile, false);
    addRow(serverfile);
}

void TestUploadThreadCancel::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName("13800000000");
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // The primary key is what lets "INSERT OR REPLACE" keep one row per address.
    QVERIFY(query.exec("CREATE TABLE IF NOT EXISTS upload(url text primary key, fileName text)"));
}

void TestUploadThreadCancel::init()
{
    // Cancelling removes only the rows of queued tasks, so the DELETE below is still needed for
    // rows without one.
    UploadThread::getInstance()->cancelAll();
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM upload"));
}

void TestUploadThreadCancel::sameQueueForEveryone()
{
    UploadThread *queue = UploadThread::getInstance();
    QVERIFY(queue);
    QCOMPARE(UploadThread::getInstance(), queue);
    // A parent would delete the queue along with itself.
    QVERIFY(!queue->parent());
}

void TestUploadThreadCancel::countsAddedTasks()
{
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
    add("http://oss/a.jpg");
    add("http://oss/b.jpg");
    QCOMPARE(UploadThread::getInstance()->taskCount(), 2);
}

void TestUploadThreadCancel::cancelAllEmptiesQueueAndRows()
{
    add("http://oss/a.jpg");
    add("http://oss/b.jpg");
    // The quote would end an SQL string early if the address were pasted into the statement; this
    // row has to go like the others.
    add("http://oss/c'.jpg");
    addRow("http://oss/other.jpg"); // not queued: stays
    UploadThread::getInstance()->cancelAll();
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
    QCOMPARE(rows(), QStringList{"http://oss/other.jpg"});
}

void TestUploadThreadCancel::cancelOneTask()
{
    add("http://oss/a.jpg");
    add("http://oss/b.jpg");
    UploadThread::getInstance()->cancelTask("http://oss/a.jpg");
    QCOMPARE(UploadThread::getInstance()->taskCount(), 1);
    QCOMPARE(rows(), QStringList{"http://oss/b.jpg"});
}

void TestUploadThreadCancel::cancelUnknownTaskOnlyDeletesRow()
{
    add("http://oss/a.jpg");
    addRow("http://oss/gone.jpg");
    // No task has this address: the count stays 1, yet the row goes.
    UploadThread::getInstance()->cancelTask("http://oss/gone.jpg");
    QCOMPARE(UploadThread::getInstance()->taskCount(), 1);
    QCOMPARE(rows(), QStringList{"http://oss/a.jpg"});
}

VOMIX_TEST_MAIN(TestUploadThreadCancel)
#include "tst_uploadthreadcancel.moc"
