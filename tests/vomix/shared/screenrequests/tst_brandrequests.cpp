/*
 * Runs the request objects behind the brand and logo dialogs against a fake HTTP service and
 * compares what arrives there with what was meant to be sent. Three named VNetwork instances point
 * at that one server under different paths, so the path of a request shows which instance carried
 * it. Replies are scripted before the call under test, because some calls block until the answer
 * and return it while others report through a signal. The data functions store the call itself as
 * a lambda, so one test body serves a whole table of commands. Replies, request log and time limit
 * are shared state, put back before each test and data row.
 */
#include "testmain.h"

#include "branddlgutil.h"
#include "fakemakerservice.h"
#include "setlogodlgutil.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSignalSpy>

#include <functional>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;

using Send = std::function<void()>;
using Run = std::function<QString(BrandDlgUtil &)>;
// QTest::addColumn and QFETCH keep their values as QVariant, which needs the function types
// registered; without these two lines the data tables would not compile.
Q_DECLARE_METATYPE(Send)
Q_DECLARE_METATYPE(Run)

// The brand request objects: the exact commands they send to which service,
// names and logo texts encoded, and the answers they hand back.
class TestBrandRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // This value must match the PHPSESSID=br7 cookie that unreadCommands() looks for.
        Fendal::VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("br7"));
        // The instance name becomes the first part of the path: a command sent through "card"
        // arrives at /card/index.php, one sent through "friend-dolmu" at /friend-dolmu/index.php.
        for (const char *name : {"card", "defalut", "friend-dolmu"})
            VNetwork::getInstance(QString::fromLatin1(name))
                    ->setServerUrl(m_service.url(QStringLiteral("/%1/index.php?").arg(QLatin1String(name))));
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.setDefaultReply(FakeMakerService::yes());
        // The limit is static, so a test that lowers it to 300 would pass that on to the tests
        // after it if it were not raised again here.
        VNetwork::setCommandTimeout(30000);
    }

    // The keys in the order sent, each value as a form decoder reads it.
    static QStringList pairs(const FakeMakerService::Request &request)
    {
        QStringList out;
        for (const auto &item : request.query.queryItems()) {
            // A query that begins with & has an empty first item: "&cmd=x" splits into an item
            // without a key and cmd=x. Only the named ones are compared.
            if (!item.first.isEmpty())
                out << item.first + QLatin1Char('=') + request.queryValue(item.first);
        }
        return out;
    }

    void unreadCommands_data()
    {
        QTest::addColumn<Send>("send");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QStringList>("sent");

        // Sent raw, A&B+C would break apart: the & would end the value at A, and a form decoder
        // would read the + as a space.
        QTest::newRow("add brand") << Send([] { SetLogoDlgUtil().addBrand(QStringLiteral("A&B+C")); })
                                   << "defalut" << QStringList{"cmd=add_brand", "addBrandName=A&B+C"};
        // The # would begin the URL's fragment if it were not encoded, and the server would see
        // new_brand=新 only.
        QTest::newRow("rename brand on the dealer service")
                << Send([] { SetLogoDlgUtil().renameBrand("9", QStringLiteral("旧牌"), QStringLiteral("新#牌")); })
                << "friend-dolmu"
                << QStringList{"cmd=rename_brand", "fid=9", QStringLiteral("old_brand=旧牌"), QStringLiteral("new_brand=新#牌")};
        // The empty entry between the two commas has to survive, and the closing % has to be
        // encoded itself because it starts no valid escape.
        QTest::newRow("set brand list") << Send([] { SetLogoDlgUtil().setBrand("9", QStringLiteral("甲,,乙%")); })
                                        << "friend-dolmu"
                                        << QStringList{"cmd=set_brand", "fid=9", QStringLiteral("brand=甲,,乙%")};
        QTest::newRow("logo text") << Send([] { BrandDlgUtil().changeLoginText("12", QStringLiteral("A&品牌")); })
                                   << "card"
                                   << QStringList{"cmd=change_login_txt", "id=12", QStringLiteral("logo_txt=A&品牌")};
        // This row and the next send the same clear_logo command; only type tells them apart, 0
        // for the sign-in logo and 2 for the main one.
        QTest::newRow("clear sign-in logo") << Send([] { BrandDlgUtil().clearLoginLogo("12", "a+b"); }) << "card"
                                            << QStringList{"cmd=clear_logo", "id=12", "brand=a+b", "type=0"};
        QTest::newRow("clear main logo") << Send([] { BrandDlgUtil().clearMainLogo("13", "ab"); }) << "card"
                                         << QStringList{"cmd=clear_logo", "id=13", "brand=ab", "type=2"};
    }

    // Fire-and-forget commands reach the right service once, with the
    // session, even when their sender is gone before the answer; names
    // come out at the server as typed.
    void unreadCommands()
    {
        QFETCH(Send, send);
        QFETCH(QString, endpoint);
        QFETCH(QStringList, sent);
        // The request object is a temporary inside the lambda and is destroyed before send()
        // returns, so the request must not depend on its lifetime. The wait that follows lets the
        // command reach the server.
        send();
        QVERIFY(m_service.waitForRequests(1));
        const FakeMakerService::Request request = m_service.lastRequest();
        QCOMPARE(request.path, QStringLiteral("/%1/index.php").arg(endpoint));
        // Compares whole lists, so a missing, additional or reordered key fails as well as a wrong
        // value.
        QCOMPARE(pairs(request), sent);
        QVERIFY(request.cookie().contains("PHPSESSID=br7"));
    }

    void loadLoginPhotoHandsOverTheText()
    {
        const QByteArray body = QStringLiteral("[{\"id\":\"3\",\"brand\":\"品牌\"}]").toUtf8();
        m_service.onCommand(QStringLiteral("load_login_photo"), FakeMakerService::json(body));
        SetLogoDlgUtil util;
        // The spy has to be connected before the load starts, since it records only signals
        // emitted after its creation.
        QSignalSpy loaded(&util, &SetLogoDlgUtil::sLoadDone);
        util.loadLoginPhoto();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.at(0).at(0).toString(), QString::fromUtf8(body));
        QCOMPARE(m_service.lastRequest().path, QStringLiteral("/card/index.php"));
        QCOMPARE(pairs(m_service.lastRequest()), QStringList{"cmd=load_login_photo"});
    }

    // Lets two loads overlap and answers them in reverse order. The second answer is delivered
    // first; the first one, released later, must not raise the signal count from 1 to 2.
    void olderLoginPhotoAnswerIsDropped()
    {
        FakeMakerService::Reply older = FakeMakerService::json("[{\"id\":\"3\"}]");
        older.held = true;
        m_service.onCommand(QStringLiteral("load_login_photo"), older);
        SetLogoDlgUtil util;
        QSignalSpy loaded(&util, &SetLogoDlgUtil::sLoadDone);
        util.loadLoginPhoto();
        // The first request has to be held at the server before the reply is scripted anew;
        // otherwise it could be given the newer answer and there would be no late one.
        QVERIFY(m_service.waitForHeld(1));
        m_service.onCommand(QStringLiteral("load_login_photo"), FakeMakerService::json("[{\"id\":\"4\"}]"));
        util.loadLoginPhoto();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.at(0).at(0).toString(), QStringLiteral("[{\"id\":\"4\"}]"));
        // The late answer must be dealt with on the client side before the count is read, or the
        // check would pass merely because it came too early.
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_login_photo"), VNetwork::getInstance("card")));
        QCOMPARE(loaded.count(), 1);
    }

    void synchronousCommands_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("sent");

        QTest::newRow("insert") << Run([](BrandDlgUtil &u) { return u.insertLoginPhoto("1", "A&B", "1"); })
                                << "insert_login_photo"
                                << QStringList{"cmd=insert_login_photo", "type=1", "brand=A&B", "default=1"};
        // Uses the same command as the plain insert, with state added as the last key.
        QTest::newRow("insert with state")
                << Run([](BrandDlgUtil &u) { return u.insertLoginPhotoWithState("3", QStringLiteral("品牌"), "0", 2); })
                << "insert_login_photo"
                << QStringList{"cmd=insert_login_photo", "type=3", QStringLiteral("brand=品牌"), "default=0", "state=2"};
        // Here the new name comes first, while SetLogoDlgUtil::renameBrand() takes the id, then
        // the old name, then the new one. All are texts, so the compiler would not notice a swap.
        QTest::newRow("rename") << Run([](BrandDlgUtil &u) { return u.renameBrand("new+1", "old#1"); })
                                << "rename_brand"
                                << QStringList{"cmd=rename_brand", "new_name=new+1", "old_name=old#1"};
    }

    // The answer comes back unchanged: the callers judge it.
    void synchronousCommands()
    {
        QFETCH(Run, run);
        QFETCH(QString, command);
        QFETCH(QStringList, sent);
        m_service.onCommand(command, FakeMakerService::text(QStringLiteral("41 号").toUtf8()));
        BrandDlgUtil util;
        // The call returns the answer itself, so the request is already logged by the next line
        // and needs no wait.
        QCOMPARE(run(util), QStringLiteral("41 号"));
        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(m_service.lastRequest().path, QStringLiteral("/card/index.php"));
        QCOMPARE(pairs(m_service.lastRequest()), sent);
    }

    void timedOutInsertIsEmpty()
    {
        VNetwork::setCommandTimeout(300);
        FakeMakerService::Reply hang;
        hang.action = FakeMakerService::Reply::Hang;
        m_service.onCommand(QStringLiteral("insert_login_photo"), hang);
        BrandDlgUtil util;
        // QString compares null and empty as equal, so either result passes.
        QCOMPARE(util.insertLoginPhoto("0", "b", "0"), QString());
    }

    // The brand record goes even when dropping its pictures timed out, and
    // only its own answer counts.
    void deleteSendsBothAndReturnsTheSecond_data()
    {
        QTest::addColumn<bool>("firstHangs");
        QTest::newRow("first answered") << false;
        QTest::newRow("first timed out") << true;
    }

    void deleteSendsBothAndReturnsTheSecond()
    {
        QFETCH(bool, firstHangs);
        // Only the row that hangs shortens the limit. The other keeps 30000, so a slow run does
        // not turn an answered request into a timed-out one.
        VNetwork::setCommandTimeout(firstHangs ? 300 : 30000);
        FakeMakerService::Reply first = FakeMakerService::text("first");
        if (firstHangs)
            first.action = FakeMakerService::Reply::Hang;
        m_service.onCommand(QStringLiteral("delete_login_photo"), first);
        m_service.onCommand(QStringLiteral("delete_brand_info"), FakeMakerService::text("second"));
        BrandDlgUtil util;
        // The first command is answered with a different text, or not at all, so "second" can only
        // come from delete_brand_info.
        QCOMPARE(util.deleteBrand(QStringLiteral("A&品")), QStringLiteral("second"));
        const QList<FakeMakerService::Request> requests = m_service.requests();
        QCOMPARE(requests.size(), 2);
        // The request log keeps the order of arrival: the pictures are dropped first, then the
        // brand record.
        QCOMPARE(pairs(requests.at(0)), (QStringList{"cmd=delete_login_photo", QStringLiteral("brand=A&品")}));
        QCOMPARE(pairs(requests.at(1)), (QStringList{"cmd=delete_brand_info", QStringLiteral("brand=A&品")}));
    }

    // Each awaited answer comes out of its own signal only.
    void awaitedAnswers_data()
    {
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("display state") << false;
        QTest::newRow("default brand") << true;
    }

    void awaitedAnswers()
    {
        QFETCH(bool, isDefault);
        // Both commands are scripted in both rows, with different texts, so an answer that took
        // the wrong signal would show.
        m_service.onCommand(QStringLiteral("change_back_state"), FakeMakerService::text("state-answer"));
        m_service.onCommand(QStringLiteral("update_default_state"), FakeMakerService::text("default-answer"));
        BrandDlgUtil util;
        QSignalSpy changed(&util, &BrandDlgUtil::sChangeDone);
        QSignalSpy defaulted(&util, &BrandDlgUtil::sDefaultDone);
        if (isDefault)
            util.setDefault(QStringLiteral("甲&乙"), "1");
        else
            util.changeState("17", 3);
        // Both branches are existing spies, so the reference is bound to one of them and no copy
        // is made; QSignalSpy cannot be copied.
        QSignalSpy &wanted = isDefault ? defaulted : changed;
        QVERIFY(wanted.wait(10000));
        QCOMPARE(wanted.at(0).at(0).toString(), isDefault ? QStringLiteral("default-answer") : QStringLiteral("state-answer"));
        QCOMPARE(pairs(m_service.lastRequest()),
                 isDefault ? (QStringList{"cmd=update_default_state", QStringLiteral("brand=甲&乙"), "default=1"})
                           : (QStringList{"cmd=change_back_state", "id=17", "state=3"}));
        QCOMPARE((isDefault ? changed : defaulted).count(), 0);
    }

private:
    // Lives as long as the test object, so the URLs handed out in initTestCase() stay valid for
    // all its tests.
    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestBrandRequests)
#include "tst_brandrequests.moc"
