/*
 * Checks the words ReplyFailure gives the user for a failed request, and which failures stay
 * silent. Some tests hand it plain text; others send real requests to a local FakeMakerService and
 * pass the finished reply along with its body. The service and the command time limit are shared
 * by the tests, so init() resets both before each row. Where a reply is withheld from the user,
 * the test also expects a warning in the log.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "replyfailure.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;

// What the user reads when an answer is not the one asked for.
class TestReplyFailure : public QObject
{
    Q_OBJECT

    FakeMakerService *m_service = nullptr;

    // Sets the address on each call, so requests made through the named instance reach the fake
    // service. It needs m_service, which initTestCase creates.
    VNetwork *endpoint()
    {
        VNetwork *ep = VNetwork::getInstance(QStringLiteral("defalut"));
        ep->setServerUrl(m_service->url(QStringLiteral("/api/index.php?")));
        return ep;
    }

private slots:
    void initTestCase()
    {
        // Owned by the test object, which deletes it as its child.
        m_service = new FakeMakerService(this);
        Fendal::VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("s3ss10n"));
    }

    // Runs before each data row as well, so neither the short limit set by cancelApartFromTimeOut
    // nor a prepared reply leaks into the next one.
    void init()
    {
        VNetwork::setCommandTimeout(30000);
        m_service->clearReplies();
        m_service->clearRequests();
    }

    void serviceTextInWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // True where the text is replaced by the general refusal, so that the original can still
        // be found in the log.
        QTest::addColumn<bool>("logged");
        const QString refused = QStringLiteral("服务器拒绝了请求");
        QTest::newRow("nothing came") << QString() << QStringLiteral("网络错误或请求超时") << false;
        QTest::newRow("only blanks") << QStringLiteral(" \n") << QStringLiteral("网络错误或请求超时") << false;
        QTest::newRow("error page") << QStringLiteral("<html><body>502</body></html>") << QStringLiteral("服务器出错") << false;
        QTest::newRow("service's sentence") << QStringLiteral("名称已存在") << QStringLiteral("名称已存在") << false;
        QTest::newRow("english sentence") << QStringLiteral("Name already taken") << QStringLiteral("Name already taken") << false;
        QTest::newRow("json msg") << QStringLiteral("{\"flag\":\"no\",\"msg\":\"品牌不存在\"}") << QStringLiteral("品牌不存在") << false;
        QTest::newRow("json message") << QStringLiteral("{\"code\":3,\"message\":\"没有权限\"}") << QStringLiteral("没有权限") << false;
        // A message inside JSON is judged like bare text: "no" is only a flag and tells the user
        // nothing, while "busy" further down is shown.
        QTest::newRow("json msg only a flag") << QStringLiteral("{\"flag\":\"no\",\"msg\":\"no\"}") << refused << true;
        QTest::newRow("json without message") << QStringLiteral("{\"flag\":\"no\"}") << refused << true;
        QTest::newRow("json list") << QStringLiteral("[1,2]") << refused << true;
        // Text that begins like JSON but does not parse is not shown raw either.
        QTest::newRow("broken json") << QStringLiteral("{\"msg\":\"半") << refused << true;
        QTest::newRow("a word") << QStringLiteral("busy") << QStringLiteral("busy") << false;
        QTest::newRow("json msg a word") << QStringLiteral("{\"msg\":\"busy\"}") << QStringLiteral("busy") << false;
        QTest::newRow("a flag") << QStringLiteral("no") << refused << true;
        // Flags are recognised whatever their case.
        QTest::newRow("a flag in capitals") << QStringLiteral("ERROR") << refused << true;
        QTest::newRow("a status") << QStringLiteral("500") << refused << true;
        QTest::newRow("a code") << QStringLiteral("-1") << refused << true;
        QTest::newRow("an error code") << QStringLiteral("E1002") << refused << true;
        QTest::newRow("php error") << QStringLiteral("PHP Fatal error:  Uncaught Error: Call to undefined function x() in /srv/a.php on line 12")
                                   << refused << true;
        QTest::newRow("stack") << QStringLiteral("java.lang.NullPointerException: null\n    at com.x.Y.run(Y.java:10)") << refused << true;
    }

    void serviceTextInWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Decides whether a warning is awaited. ignoreMessage has to come before the call, and the
        // row fails if no matching warning arrives. The text is escaped because JSON brackets mean
        // something in a pattern, and only its first 40 characters are asked for.
        QFETCH(bool, logged);
        // what the user is not shown still reaches the log
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(text.trimmed().left(40))));
        QCOMPARE(ReplyFailure::reason(text), shown);
    }

    void longWordsAreCut()
    {
        // This character takes three bytes in UTF-8, so the limit shows itself as one of
        // characters, not bytes: 100 of them are cut to 80, both bare and inside JSON.
        const QString words = QString(100, QChar(0x957f));
        QCOMPARE(ReplyFailure::reason(words), words.left(80));
        QCOMPARE(ReplyFailure::reason(QStringLiteral("{\"msg\":\"%1\"}").arg(words)), words.left(80));
    }

    // A request the program broke off itself says nothing; only the time
    // limit says 请求超时.
    void cancelApartFromTimeOut_data()
    {
        QTest::addColumn<bool>("byTimeLimit");
        QTest::newRow("cancelled") << false;
        QTest::newRow("timed out") << true;
    }

    void cancelApartFromTimeOut()
    {
        QFETCH(bool, byTimeLimit);
        FakeMakerService::Reply held = FakeMakerService::text("yes");
        // The service holds its answer back, so the request can end only by the time limit or by
        // abort().
        held.held = true;
        m_service->onCommand(QStringLiteral("slow_cmd"), held);
        // The short limit is meant to end the wait itself; in the other row it is a hundred times
        // longer, so that abort() comes first.
        VNetwork::setCommandTimeout(byTimeLimit ? 300 : 30000);
        QNetworkReply *reply = endpoint()->getData(QStringLiteral("&cmd=slow_cmd"));
        QVERIFY(reply);
        // Deletes the reply on early returns from a failed check too. Being declared before the
        // spy, it runs after the spy is gone.
        const auto drop = qScopeGuard([reply] { delete reply; });
        VNetwork::limitWait(reply);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // Makes sure the request has reached the service, so that abort() breaks off one that is
        // really under way.
        QVERIFY(m_service->waitForHeld(1));
        if (!byTimeLimit)
            reply->abort();
        // abort() can emit finished before this line, and wait() only sees signals still to come;
        // hence the count is looked at first.
        QVERIFY(finished.count() == 1 || finished.wait(20000));
        m_service->releaseAll();
        // Both rows end with the same Qt error, so the error code cannot tell them apart and
        // cancelled() has to.
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(ReplyFailure::cancelled(reply), !byTimeLimit);
        QCOMPARE(ReplyFailure::reason(reply, QString()), byTimeLimit ? QStringLiteral("请求超时") : QString());
    }

    void transferFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The status decides here, and the body "oops" is not shown.
        QTest::newRow("server error") << 500 << QByteArray("oops") << QStringLiteral("服务器出错（500）");
        // The transfer itself succeeds in this row and the next, so the reason has to come from
        // the body.
        QTest::newRow("refusal in json") << 200 << QByteArray("{\"flag\":\"no\",\"msg\":\"已被删除\"}") << QStringLiteral("已被删除");
        QTest::newRow("bare flag") << 200 << QByteArray("no") << QStringLiteral("服务器拒绝了请求");
    }

    void transferFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        m_service->onCommand(QStringLiteral("some_cmd"), FakeMakerService::text(body, status));
        QNetworkReply *reply = endpoint()->getData(QStringLiteral("&cmd=some_cmd"));
        QVERIFY(reply);
        const auto drop = qScopeGuard([reply] { delete reply; });
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(20000));
        // Of the three rows only the bare flag is withheld from the user, so only it must leave a
        // warning.
        if (shown == QStringLiteral("服务器拒绝了请求"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no")));
        QCOMPARE(ReplyFailure::reason(reply, QString::fromUtf8(reply->readAll())), shown);
        QVERIFY(!ReplyFailure::cancelled(reply));
    }

    void refusedConnection()
    {
        // A manager of its own, since this request must not reach the fake service. The guard
        // below is declared later, so the reply is deleted before its manager.
        QNetworkAccessManager manager;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/x").arg(FakeMakerService::closedPort()));
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        const auto drop = qScopeGuard([reply] { delete reply; });
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(ReplyFailure::reason(reply, QString()), QStringLiteral("连接被拒绝"));
    }
};

VOMIX_TEST_MAIN(TestReplyFailure)
#include "tst_replyfailure.moc"
