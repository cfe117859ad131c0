/*
 * Checks how the one object behind getInstance() hands out SQLite connections: one to the data
 * file chosen by setName() and one to user.db3, both registered with Qt under their file path on
 * the thread that runs the tests. The slots share that object and the files in the test data
 * folder, and the chosen name stays set from slot to slot, so a slot that uses the data side first
 * names its own file. What Qt still holds is checked through the static functions of QSqlDatabase.
 * Two slots start workers, whose connections must have names of their own.
 */
#include "testmain.h"
#include "threadrunner.h"
#include "vdatabase.h"

#include <QSqlError>
#include <QThread>
#include <QtConcurrent>

using Fendal::VDataBase;

// Connections to the data and accounts databases, on several threads.
class TestVDataBase : public QObject
{
    Q_OBJECT

private slots:
    void singleton();
    void filesInDataFolder();
    void switchingAccountsKeepsOldConnection();
    void closeAndReopen();
    void userDatabaseCloseRemoves();
    void twoDatabasesAtOnce();
    void workerThreadGetsOwnConnection();
    void workerConnectionsGoAwayWithThread();
    void userNameSelectsAccountsFile();

private:
    static QString home() { return VomixTest::TestEnvironment::dataDir(); }
};

void TestVDataBase::singleton()
{
    QCOMPARE(VDataBase::getInstance(), VDataBase::getInstance());
    const VDataBase *fromWorker = VomixTest::runOnThread([] { return VDataBase::getInstance(); });
    QCOMPARE(fromWorker, VDataBase::getInstance());
}

void TestVDataBase::filesInDataFolder()
{
    VDataBase *db = VDataBase::getInstance();
    db->setName("u1");
    QCOMPARE(db->path(), home() + "/u1.db3");
    QSqlQuery q = db->getQuery();
    QVERIFY(q.exec("CREATE TABLE IF NOT EXISTS t(v TEXT)"));
    QVERIFY(q.exec("INSERT INTO t VALUES('one')"));
    // Checked after the writes, because SQLite may put off creating the file until it is first
    // used.
    QVERIFY(QFile::exists(home() + "/u1.db3"));
    QCOMPARE(db->getDataBase().databaseName(), home() + "/u1.db3");
    QCOMPARE(db->getDataBase().connectionName(), home() + "/u1.db3");
    QCOMPARE(db->getUserDataBase().databaseName(), home() + "/user.db3");
}

void TestVDataBase::switchingAccountsKeepsOldConnection()
{
    VDataBase *db = VDataBase::getInstance();
    db->setName("u1");
    QVERIFY(db->getQuery().exec("CREATE TABLE IF NOT EXISTS a(v INT)"));
    db->setName("u2");
    QSqlQuery q = db->getQuery();
    QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE name='a'"));
    QVERIFY(!q.next()); // u2.db3 is a different file
    QVERIFY(QSqlDatabase::contains(home() + "/u1.db3"));
    // The false keeps database() from opening the connection itself, so isOpen() tells whether
    // setName("u2") left u1.db3 open.
    QVERIFY(QSqlDatabase::database(home() + "/u1.db3", false).isOpen());
    db->setName("u1");
    QSqlQuery back = db->getQuery();
    QVERIFY(back.exec("SELECT name FROM sqlite_master WHERE name='a'"));
    QVERIFY(back.next());
}

void TestVDataBase::closeAndReopen()
{
    VDataBase *db = VDataBase::getInstance();
    db->setName("u3");
    // Closing the data side leaves the connection registered but not open; the next getQuery()
    // opens it again.
    db->closeDataBase();
    QVERIFY(QSqlDatabase::contains(home() + "/u3.db3"));
    QVERIFY(!QSqlDatabase::database(home() + "/u3.db3", false).isOpen());
    QSqlQuery q = db->getQuery();
    QVERIFY2(q.exec("SELECT 1"), qPrintable(q.lastError().text()));
}

void TestVDataBase::userDatabaseCloseRemoves()
{
    VDataBase *db = VDataBase::getInstance();
    QVERIFY(db->getUserDataBase().isOpen());
    // Unlike closeDataBase(), this also takes the connection out of Qt's list. The copy used in
    // the line above is already destroyed, so none is held here during the removal.
    db->closeUserDataBase();
    QVERIFY(!QSqlDatabase::contains(VDataBase::userDataBasePath()));
    QSqlDatabase user = db->getUserDataBase();
    QVERIFY(user.isOpen());
    QSqlQuery q(user);
    QVERIFY(q.exec("CREATE TABLE IF NOT EXISTS user(phone TEXT)"));
}

void TestVDataBase::twoDatabasesAtOnce()
{
    VDataBase *db = VDataBase::getInstance();
    db->setName("acc");
    QSqlQuery data = db->getQuery();
    QSqlQuery users(db->getUserDataBase());
    QVERIFY(data.exec("CREATE TABLE IF NOT EXISTS product(id INT)"));
    QVERIFY(users.exec("CREATE TABLE IF NOT EXISTS user(phone TEXT)"));
    QVERIFY(data.exec("INSERT INTO product VALUES(1)"));
    QVERIFY(users.exec("INSERT INTO user VALUES('138')"));

    // Each side must miss the other's table, which shows that the two open connections reach
    // separate files.
    QVERIFY(data.exec("SELECT name FROM sqlite_master WHERE name='user'"));
    QVERIFY(!data.next());
    QVERIFY(users.exec("SELECT name FROM sqlite_master WHERE name='product'"));
    QVERIFY(!users.next());
}

void TestVDataBase::workerThreadGetsOwnConnection()
{
    VDataBase *db = VDataBase::getInstance();
    db->setName("shared");
    QSqlQuery q = db->getQuery();
    QVERIFY(q.exec("CREATE TABLE IF NOT EXISTS item(id INT)"));
    // Rows left by an earlier run would upset the count at the end.
    QVERIFY(q.exec("DELETE FROM item"));
    QVERIFY(q.exec("INSERT INTO item VALUES(1)"));

    // several workers read and write the file this thread opened
    QVector<QString> results;
    // The threads start only after the loop, when results has its full size, so no append can move
    // the strings while a worker writes its own entry.
    QList<QThread *> threads;
    for (int i = 0; i < 4; ++i) {
        results.append(QString());
        // The inner lambda returns an error text, or an empty one on success, and the comparing is
        // left to the test's thread.
        threads.append(QThread::create([i, &results] { results[i] = [i] {
            QSqlDatabase conn = VDataBase::getInstance()->getDataBase();
            if (conn.connectionName() == VDataBase::getInstance()->path())
                return QStringLiteral("shared the GUI thread's connection");
            QSqlQuery wq(conn);
            if (!wq.exec(QStringLiteral("INSERT INTO item VALUES(%1)").arg(10 + i)))
                return wq.lastError().text();
            if (!wq.exec("SELECT count(*) FROM item") || !wq.next())
                return wq.lastError().text();
            return QString();
        }(); }));
    }
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        // A worker's result may be read only after wait() has returned.
        QVERIFY(t->wait(10000));
        delete t;
    }
    for (const QString &r : results)
        QCOMPARE(r, QString());

    QVERIFY(q.exec("SELECT count(*) FROM item"));
    QVERIFY(q.next());
    // One row from this thread and one from each of the four workers, 10 to 13.
    QCOMPARE(q.value(0).toInt(), 5);
}

void TestVDataBase::workerConnectionsGoAwayWithThread()
{
    VDataBase::getInstance()->setName("threaded");
    QString name;
    QThread *thread = QThread::create([&name] {
        name = VDataBase::getInstance()->getDataBase().connectionName();
        QSqlQuery(VDataBase::getInstance()->getUserDataBase()).exec("SELECT 1");
    });
    thread->start();
    QVERIFY(thread->wait(10000));
    delete thread;
    QVERIFY(name.startsWith(home() + "/threaded.db3"));
    // The worker's name begins with the file path but has more after it; the bare path is the name
    // used on the test's thread.
    QVERIFY(name != home() + "/threaded.db3");
    QVERIFY(!QSqlDatabase::contains(name));
    for (const QString &c : QSqlDatabase::connectionNames())
        QVERIFY2(!c.contains("#thread-") || !c.startsWith(home() + "/threaded"), qPrintable(c));
}

void TestVDataBase::userNameSelectsAccountsFile()
{
    VDataBase *db = VDataBase::getInstance();
    db->setName("user");
    // The name "user" gives the accounts file's own path, so both sides share one connection and
    // closing the accounts side removes it for both.
    QCOMPARE(db->path(), VDataBase::userDataBasePath());
    QCOMPARE(db->getDataBase().connectionName(), db->getUserDataBase().connectionName());
    db->closeUserDataBase();
    QVERIFY(!QSqlDatabase::contains(VDataBase::userDataBasePath()));
    // the data side opens it again on demand
    QVERIFY(db->getQuery().exec("SELECT 1"));
}

VOMIX_TEST_MAIN(TestVDataBase)
#include "tst_vdatabase.moc"
