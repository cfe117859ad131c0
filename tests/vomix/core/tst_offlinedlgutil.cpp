/*
 * Runs OffLineDlgUtil against the user database and a FakeMakerService, checking the rows that
 * saveRates stores and the request and signal that requestPasswordChange produces. The setup
 * points the "main-dolmu" VNetwork at that service and creates the user_info table, and the test
 * functions share both. Settings carry over between tests, so a password test first sets or
 * removes session_id, then calls getInstance so that the network object picks the change up, and
 * then sends its request.
 */
#include "fakemakerservice.h"
#include "offlinedlgutil.h"
#include "testmain.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "testlog.h"

#include <QSqlQuery>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;
using VomixTest::logText;

class TestOffLineDlgUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ratesReplaceTheAccountsRow();
    void passwordChange_data();
    void passwordChange();
    void passwordNeverInLog();
    void noSessionSendsNothing();

private:
    FakeMakerService *m_service = nullptr;
};

void TestOffLineDlgUtil::initTestCase()
{
    // Static, so the characters behind the pointer handed to InitLogSystem outlive this function.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    QSqlQuery q(Fendal::VDataBase::getInstance()->getUserDataBase());
    // The primary key on phone allows one row for a number, so saving the same account twice has
    // to replace its row.
    QVERIFY(q.exec("CREATE TABLE IF NOT EXISTS user_info(phone varchar(20) primary key,"
                   "tvRate int(11) NOT NULL DEFAULT 0,albumRate int(11) NOT NULL DEFAULT 0,"
                   "companyRate int(11) NOT NULL DEFAULT 0,videoRate int(11) NOT NULL DEFAULT 0,"
                   "musicRate int(11) NOT NULL DEFAULT 0,collectRate int(11) NOT NULL DEFAULT 0,"
                   "caseRate int(11) NOT NULL DEFAULT 0,bomRate int(11) NOT NULL DEFAULT 0,"
                   "colorRate int(11) NOT NULL DEFAULT 0,productRate int(11) NOT NULL DEFAULT 0,"
                   "roomRate int(11) NOT NULL DEFAULT 0)"));
}

void TestOffLineDlgUtil::cleanupTestCase()
{
    Fendal::VXLog::ShutdownLogSystem();
}

void TestOffLineDlgUtil::ratesReplaceTheAccountsRow()
{
    QWidget dialog;
    auto *util = new OffLineDlgUtil(&dialog);
    QVERIFY(!util->isVisible());
    Fendal::VSetting().setValue("telephone", "13800000000");
    util->saveRates("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11");
    // The eleven values differ, so two swapped columns would show in the comparison below.
    util->saveRates("100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0");
    Fendal::VSetting().setValue("telephone", "139'00"); // a quote in the key is data, not SQL
    util->saveRates("5", "5", "5", "5", "5", "5", "5", "5", "5", "5", "5");

    QSqlQuery q(Fendal::VDataBase::getInstance()->getUserDataBase());
    QVERIFY(q.exec("SELECT count(*) FROM user_info") && q.next());
    // Three saves under two different phones must leave two rows.
    QCOMPARE(q.value(0).toInt(), 2);
    QVERIFY(q.exec("SELECT tvRate,albumRate,companyRate,videoRate,musicRate,collectRate,caseRate,"
                   "bomRate,colorRate,productRate,roomRate FROM user_info WHERE phone = '13800000000'"));
    QVERIFY(q.next());
    QList<int> stored;
    for (int i = 0; i < 11; ++i)
        stored << q.value(i).toInt();
    QCOMPARE(stored, (QList<int>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
    // Inside an SQL literal a doubled quote stands for one, so this looks up the phone 139'00.
    QVERIFY(q.exec("SELECT roomRate FROM user_info WHERE phone = '139''00'") && q.next());
    QCOMPARE(q.value(0).toInt(), 5);
}

void TestOffLineDlgUtil::passwordChange_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("plain") << "abc123" << QByteArray("yes");
    // Unescaped, & would end the parameter and # would cut off the rest of the URL.
    QTest::newRow("reserved characters") << "a&b+c%d#e" << QByteArray("yes");
    // A refusal arrives through the same signal as a success, with the service's text unchanged.
    QTest::newRow("refused") << "abc123" << QString("原密码错误").toUtf8();
}

void TestOffLineDlgUtil::passwordChange()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, answer);
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onRoute("user/ModifyPassword", FakeMakerService::text(answer));
    Fendal::VSetting().setValue("session_id", "s3ss");
    VNetwork::getInstance("main-dolmu"); // reads the session again

    OffLineDlgUtil util;
    // The spy must exist before the request is sent, or an early answer could be missed.
    QSignalSpy answered(&util, &OffLineDlgUtil::sReturnedNewPasswordCheck);
    util.requestPasswordChange("42", password);
    QVERIFY(answered.wait(10000));
    QCOMPARE(answered.first().first().toString(), QString::fromUtf8(answer));
    const auto request = m_service->lastRequest();
    QCOMPARE(request.path, QStringLiteral("/main/index.php"));
    QCOMPARE(request.queryValue("uid"), QStringLiteral("42"));
    QCOMPARE(request.queryValue("new_p"), password);
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s3ss"));
    // For a password with nothing to escape, the whole target can be compared, which also fixes
    // the parameter order.
    if (password == "abc123")
        QCOMPARE(request.rawTarget, QByteArray("/main/index.php?r=user/ModifyPassword&uid=42&new_p=abc123"));
}

void TestOffLineDlgUtil::passwordNeverInLog()
{
    m_service->onRoute("user/ModifyPassword", FakeMakerService::yes());
    Fendal::VSetting().setValue("session_id", "s3ss");
    VNetwork::getInstance("main-dolmu");
    OffLineDlgUtil util;
    QSignalSpy answered(&util, &OffLineDlgUtil::sReturnedNewPasswordCheck);
    util.requestPasswordChange("42", "Zq9Secret77");
    QVERIFY(answered.wait(10000));

    Fendal::VXLog::ShutdownLogSystem(); // flushes the files
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    // Logging is started again because later tests and cleanupTestCase expect a running log
    // system.
    Fendal::VXLog::InitLogSystem(program.constData());
    const QString log = logText();
    // Finding the request in the log first shows that the missing password below is due to masking
    // and not to an empty log.
    QVERIFY(log.contains("ModifyPassword"));
    QVERIFY(log.contains("new_p=***"));
    QVERIFY(!log.contains("Zq9Secret77"));
}

void TestOffLineDlgUtil::noSessionSendsNothing()
{
    m_service->clearRequests();
    Fendal::VSetting().remove("session_id");
    VNetwork::getInstance("main-dolmu");
    OffLineDlgUtil util;
    QSignalSpy answered(&util, &OffLineDlgUtil::sReturnedNewPasswordCheck);
    util.requestPasswordChange("42", "x");
    // A full exchange with the service gives a wrongly sent request time to arrive before the
    // count is read.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("main-dolmu")));
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(answered.isEmpty());
}

// The Q_OBJECT class lives in this source file, so its moc output has to be included here.
VOMIX_TEST_MAIN(TestOffLineDlgUtil)
#include "tst_offlinedlgutil.moc"
