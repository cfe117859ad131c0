/*
 * Checks how LoginUtil reads the accounts stored for offline sign-in and how LoginLogicUtil asks
 * the service whether the network is there. The account tests delete the user database, build it
 * anew with raw SQL and compare what loadUsers() returns. The network tests run against a fake
 * service and look at both the returned text and the request sent. The database connection, the
 * session setting and the command time-out are shared, so the order of closing, deleting and
 * reopening matters.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "loginlogicutil.h"
#include "loginutil.h"
#include "passwordhash.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The sign-in request objects: stored accounts and the reachability check.
class TestLoginUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noAccountsDatabase();
    void storedAccountsInTableOrder();
    void clearPasswordsOfOlderVersionsAreHashed();
    void haveNetwork_data();
    void haveNetwork();
    void haveNetworkWithoutSession();

private:
    FakeMakerService *m_service = nullptr;
};

void TestLoginUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/index.php"));
    VNetwork::setCommandTimeout(30000); // answered requests never come near it, however busy the machine
}

void TestLoginUtil::noAccountsDatabase()
{
    VDataBase::getInstance()->closeUserDataBase(); // a removed file stays open otherwise
    QFile::remove(VDataBase::userDataBasePath());
    // Loading the accounts has to move away from this database to the one that holds the users,
    // which the path check at the end confirms. A missing file gives an empty list.
    VDataBase::getInstance()->setName("someone"); // another account was current
    LoginUtil util;
    util.loadUsers();
    QVERIFY(util.users().isEmpty());
    QCOMPARE(VDataBase::getInstance()->path(), VDataBase::userDataBasePath());
}

void TestLoginUtil::storedAccountsInTableOrder()
{
    VDataBase::getInstance()->closeUserDataBase(); // a removed file stays open otherwise
    QFile::remove(VDataBase::userDataBasePath());
    QSqlQuery q(VDataBase::getInstance()->getUserDataBase());
    QVERIFY(q.exec("CREATE TABLE user(phone varchar(20) primary key, password varchar(255), name varchar(40), "
                   "user_type int, db_name varchar(40), factory_uid varchar(40), label_display int(10))"));
    const QString hashB = PasswordHash::make("pw-b", 2000);
    // 139 goes in before 138, so the checks below can tell table order from an order sorted by
    // phone.
    QVERIFY(q.exec("INSERT INTO user VALUES('139', '', 'Factory', 0, 'db139', '', 1)"));
    // The number 77 is put into a varchar column, which SQLite turns into text, and it has to come
    // back as "77".
    q.prepare("INSERT INTO user VALUES('138', ?, '经销商', 1, 'db138', 77, 0)");
    q.addBindValue(hashB);
    QVERIFY(q.exec());

    LoginUtil util;
    util.loadUsers();
    const QVariantList users = util.users();
    QCOMPARE(users.size(), 2);
    const QVariantMap first = users.at(0).toMap();
    // QVariantMap returns its keys sorted, so this list is alphabetical. It also fixes the names:
    // db_name is handed out as dbName and user_type as type, while label_display is left out.
    QCOMPARE(first.keys(), QStringList({ "dbName", "factory_uid", "name", "password", "phone", "type" }));
    QCOMPARE(first.value("phone").toString(), QString("139"));
    QCOMPARE(first.value("type").toString(), QString("0"));
    QCOMPARE(first.value("dbName").toString(), QString("db139"));
    const QVariantMap second = users.at(1).toMap();
    QCOMPARE(second.value("name").toString(), QString("经销商"));
    QCOMPARE(second.value("type").toString(), QString("1"));
    QCOMPARE(second.value("factory_uid").toString(), QString("77"));
    QCOMPARE(second.value("password").toString(), hashB);
    // The check takes the whole account map, hashes the typed password and compares, so upper and
    // lower case count.
    QVERIFY(LoginUtil::checkPassword(second, "pw-b"));
    QVERIFY(!LoginUtil::checkPassword(second, "PW-B"));
    QVERIFY(!LoginUtil::checkPassword(first, "")); // no password stored: no offline sign-in
    QCOMPARE(VDataBase::getInstance()->path(), VDataBase::userDataBasePath());
}

void TestLoginUtil::clearPasswordsOfOlderVersionsAreHashed()
{
    VDataBase::getInstance()->closeUserDataBase(); // a removed file stays open otherwise
    QFile::remove(VDataBase::userDataBasePath());
    QSqlQuery q(VDataBase::getInstance()->getUserDataBase());
    QVERIFY(q.exec("CREATE TABLE user(phone varchar(20) primary key, password varchar(255), name varchar(40), "
                   "user_type int, db_name varchar(40), factory_uid varchar(40), label_display int(10))"));
    // The password column holds plain text here, so loadUsers() has to recognise that it isn't a
    // hash and convert it.
    QVERIFY(q.exec("INSERT INTO user VALUES('138', 'old-clear', 'A', 1, 'db138', '', 0)"));

    LoginUtil util;
    util.loadUsers();
    // value(0) gives an empty map if no account was loaded, so the next check fails instead of the
    // index running out of range.
    const QVariantMap user = util.users().value(0).toMap();
    QVERIFY(PasswordHash::isHash(user.value("password").toString()));
    QVERIFY(LoginUtil::checkPassword(user, "old-clear"));
    // Reads the row again from the database, because a hash in the returned list alone would leave
    // the clear text on disk.
    QVERIFY(q.exec("SELECT password FROM user"));
    QVERIFY(q.next());
    QVERIFY(!q.value(0).toString().contains("old-clear"));
}

// The body is handed on without interpretation, so "YES" stays in capitals and comparing it is up
// to the caller. In the last row the service never answers, and a time-out looks like an empty
// reply.
void TestLoginUtil::haveNetwork_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("yes") << QByteArray("yes") << false << "yes";
    QTest::newRow("capitals are passed as they are") << QByteArray("YES") << false << "YES";
    QTest::newRow("time-out gives empty text") << QByteArray() << true << "";
}

void TestLoginUtil::haveNetwork()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(QString, expected);
    VSetting().setValue("session_id", "sess1");
    VNetwork::getInstance("main-dolmu");
    m_service->clearReplies();
    m_service->clearRequests();
    FakeMakerService::Reply reply = FakeMakerService::text(body);
    if (hang)
        reply.action = FakeMakerService::Reply::Hang;
    m_service->onRoute("user/HaveNetwork", reply);
    // Half a second keeps the hanging row short. The value is shared, so each row sets it again.
    VNetwork::setCommandTimeout(hang ? 500 : 30000);

    LoginLogicUtil util;
    // The call blocks until the answer or the time-out and returns the text, and reply() keeps the
    // same text afterwards.
    QCOMPARE(util.haveNetwork(), expected);
    QCOMPARE(util.reply(), expected);
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.rawTarget, QByteArray("/index.php?r=user/HaveNetwork"));
    QVERIFY(request.cookie().contains("PHPSESSID=sess1"));
}

void TestLoginUtil::haveNetworkWithoutSession()
{
    VSetting().setValue("session_id", "");
    VNetwork::getInstance("main-dolmu");
    // Requests of the rows before would otherwise be counted. Without a session the call returns a
    // null string at once and sends nothing.
    m_service->clearRequests();
    LoginLogicUtil util;
    QCOMPARE(util.haveNetwork(), QString());
    QCOMPARE(m_service->requestCount(), 0);
}

VOMIX_TEST_MAIN(TestLoginUtil)
#include "tst_loginutil.moc"
