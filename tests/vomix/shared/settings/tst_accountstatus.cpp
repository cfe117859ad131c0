/*
 * Tests the account singleton that holds the signed-in user's data, partly in its own members and
 * partly in VSetting. initModuleAndPermission() asks the user service for the record of the
 * current client id and, on success, fills members and settings before it returns; on failure both
 * must stay as they were. Since the singleton, the settings and the network instance outlive a
 * single test, init() puts them back first. Tests then set only what they need, often by writing
 * members directly, and read both places afterwards.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "fakemakerservice.h"
#include "threadrunner.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QThread>

using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// The permission ids leave out 1, so a fill must turn hasPermission1() from its reset value true
// to false. The module ids contain 8, which switches ordering on. The role is a number while the
// other values are texts.
const char kUserReply[] = "{\"status\":\"1\",\"msg\":\"yes\",\"data\":{\"id\":\"301\",\"client_id\":\"77\","
                          "\"user_id\":\"9001\",\"group_id\":\"12\",\"group_name\":\"销售组\",\"role\":255,"
                          "\"allowed_module_id\":\"1,8\",\"permission_id\":\"2,3\"}}";

} // namespace

// Lets a whole scripted reply be a column of the failure table.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

class TestAccountStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void instanceIsOneObject();
    void startValues();
    void brands();
    void defaultBrand();
    void allowedModules_data();
    void allowedModules();
    void permissions_data();
    void permissions();
    void dealerFilledFromService();
    void successIsTakenFromMsg();
    void clientIdStaysOneValue();
    void failedRepliesChangeNothing_data();
    void failedRepliesChangeNothing();
    void unreachableServiceChangesNothing();

private:
    void reset();
    void setUserEndpoint(const QString &base);

    FakeMakerService *m_service = nullptr;
};

void TestAccountStatus::initTestCase()
{
    m_service = new FakeMakerService(this);
}

// Writes the members directly instead of calling setters such as setPermissions(), which would
// store settings as well. The three permissions go back to granted, everything else to empty or 0.
void TestAccountStatus::reset()
{
    AccountStatus *status = AccountStatus::instance();
    status->m_userName.clear();
    status->m_userPassword.clear();
    status->m_pricePermission = status->m_hasPermission1 = status->m_productEditPermission = true;
    status->m_clientId.clear();
    status->m_factoryId.clear();
    status->m_retUid.clear();
    status->m_userId.clear();
    status->m_id.clear();
    status->m_userType = 0;
    status->m_userGroup = VXUserGroup();
    status->m_backgroundVersion.clear();
    status->m_brands.clear();
    status->m_defaultBrand.clear();
}

// The base must end in a slash, because the method name is joined to it: /mabrel/public/user/
// becomes /mabrel/public/user/getUser.
void TestAccountStatus::setUserEndpoint(const QString &base)
{
    Fendal::VNetwork::getInstance("user")->setServerUrl(base);
}

void TestAccountStatus::init()
{
    reset();
    VSetting settings;
    // The keys are removed and not just blanked, since unreachableServiceChangesNothing() checks
    // that they do not exist at all.
    for (const char *key : {"brand", "default_brand", "user_type", "tobrin_order_enable",
                            "product_edit_permission", "price_permission"})
        settings.remove(key);
    // Without a session id no request is sent, so the service tests depend on this value.
    settings.setValue("session_id", "sess42");
    Fendal::VNetwork::setCommandTimeout(30000);
    setUserEndpoint(m_service->url("/mabrel/public/user/"));
    m_service->clearReplies();
    m_service->clearRequests();
}

// Asks for the instance from eight threads at once and expects the same pointer each time.
void TestAccountStatus::instanceIsOneObject()
{
    AccountStatus *mine = AccountStatus::instance();
    QVERIFY(mine);
    // Having no parent, it is not deleted along with some other object.
    QVERIFY(!mine->parent());
    QList<AccountStatus *> seen;
    QMutex mutex;
    QList<QThread *> threads;
    for (int i = 0; i < 8; ++i) {
        threads << QThread::create([&] {
            AccountStatus *s = AccountStatus::instance();
            // The lock covers only the shared list. instance() is called before it is taken, so
            // the calls themselves may overlap.
            QMutexLocker lock(&mutex);
            seen << s;
        });
    }
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        // The threads write to local variables by reference, so each has to end before the list is
        // read without the lock.
        QVERIFY(t->wait(10000));
        delete t;
    }
    QCOMPARE(seen.size(), 8);
    for (AccountStatus *s : seen)
        QCOMPARE(s, mine);
}

void TestAccountStatus::startValues()
{
    const AccountStatus *status = AccountStatus::instance();
    QVERIFY(status->pricePermission());
    QVERIFY(status->hasPermission1());
    QVERIFY(status->productEditPermission());
    QCOMPARE(status->userType(), 0);
    QVERIFY(status->userGroup().m_id.isEmpty());
    QVERIFY(status->clientId().isEmpty() && status->factoryId().isEmpty());

    // Set through a fresh instance() call and read through the earlier pointer, which shows the
    // same object from the other side.
    AccountStatus::instance()->setUserName("13900001111");
    AccountStatus::instance()->setUserPassword("secret");
    QCOMPARE(status->userName(), QString("13900001111"));
    QCOMPARE(status->userPassword(), QString("secret"));
}

// Pins where the list comes from: the member wins when it is filled, otherwise the comma-separated
// setting is split.
void TestAccountStatus::brands()
{
    AccountStatus *status = AccountStatus::instance();
    // Splitting an empty text gives one empty entry, not an empty list, so a caller cannot take
    // the list's size as the number of brands.
    QCOMPARE(status->brands(), QStringList{""});

    // Empty parts are kept: "a,,b" gives three entries, the middle one empty.
    VSetting().setValue("brand", "a,,b");
    QCOMPARE(status->brands(), (QStringList{"a", "", "b"}));

    status->m_brands = QStringList{"自有"};
    QCOMPARE(status->brands(), QStringList{"自有"});
}

void TestAccountStatus::defaultBrand()
{
    AccountStatus *status = AccountStatus::instance();
    QVERIFY(status->defaultBrand().isEmpty());
    VSetting().setValue("default_brand", "B");
    QCOMPARE(status->defaultBrand(), QString("B"));
    // The setting still says "B" here, so reading "A" shows that the member goes first.
    status->m_defaultBrand = "A";
    QCOMPARE(status->defaultBrand(), QString("A"));
}

// The rows pin that ordering hangs on id 8 read as a whole number: "18" only contains the digit
// and does not count, "08" equals 8 and does, "8x" is not a number and does not.
void TestAccountStatus::allowedModules_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("ordering");
    QTest::newRow("1,8") << QStringList{"1", "8"} << true;
    QTest::newRow("1,18") << QStringList{"1", "18"} << false;
    QTest::newRow("08") << QStringList{"08"} << true;
    QTest::newRow("empty") << QStringList{""} << false;
    QTest::newRow("8x") << QStringList{"8x"} << false;
}

void TestAccountStatus::allowedModules()
{
    QFETCH(QStringList, ids);
    QFETCH(bool, ordering);
    // Starts from the opposite value, so the check passes only if the call really wrote the
    // setting, also when the result is false.
    VSetting().setValue("tobrin_order_enable", !ordering);
    AccountStatus::instance()->setAllowedModules(ids);
    const QVariant stored = VSetting().value("tobrin_order_enable");
    QVERIFY(stored.isValid());
    QCOMPARE(stored.toBool(), ordering);
}

// Each call replaces the former permissions instead of adding to them: with the single id 1 the
// other two flags go from true to false. Ids that are unknown or not plain numbers, such as "3a",
// grant nothing.
void TestAccountStatus::permissions_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("one");
    QTest::addColumn<bool>("productEdit");
    QTest::addColumn<bool>("price");
    QTest::newRow("2,3") << QStringList{"2", "3"} << false << true << true;
    QTest::newRow("1") << QStringList{"1"} << true << false << false;
    QTest::newRow("1,2,3") << QStringList{"1", "2", "3"} << true << true << true;
    QTest::newRow("none") << QStringList{""} << false << false << false;
    QTest::newRow("unknown") << QStringList{"4", "x", "3a"} << false << false << false;
}

void TestAccountStatus::permissions()
{
    QFETCH(QStringList, ids);
    QFETCH(bool, one);
    QFETCH(bool, productEdit);
    QFETCH(bool, price);

    AccountStatus *status = AccountStatus::instance();
    // Both settings start out wrong on purpose, so that an unwritten one is noticed.
    VSetting().setValue("product_edit_permission", !productEdit);
    VSetting().setValue("price_permission", !price);
    status->setPermissions(ids);
    QCOMPARE(status->hasPermission1(), one);
    QCOMPARE(status->productEditPermission(), productEdit);
    QCOMPARE(status->pricePermission(), price);
    QCOMPARE(VSetting().value("product_edit_permission").toBool(), productEdit);
    QCOMPARE(VSetting().value("price_permission").toBool(), price);
}

void TestAccountStatus::dealerFilledFromService()
{
    m_service->onPath("/mabrel/public/user/getUser", FakeMakerService::json(kUserReply));
    AccountStatus *status = AccountStatus::instance();
    // The client id is what the request is built from; here it must appear as clientId=77 in the
    // query.
    status->m_clientId = "77";
    status->m_userType = 1;
    // The reply has no factory id, and the fill must leave this one alone.
    status->m_factoryId = "5";
    VSetting().setValue("user_type", "1");

    // Blocks until the answer has been applied, so the results can be read straight away.
    status->initModuleAndPermission();

    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.rawTarget, QByteArray("/mabrel/public/user/getUser?clientId=77"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess42"));

    QCOMPARE(status->id(), QString("301"));
    QCOMPARE(status->clientId(), QString("77"));
    QCOMPARE(status->userId(), QString("9001"));
    QCOMPARE(status->factoryId(), QString("5"));
    const VXUserGroup group = status->userGroup();
    QCOMPARE(group.m_id, QString("12"));
    QCOMPARE(group.m_name, QString("销售组"));
    QCOMPARE(group.m_role, 255);
    // The ids in the reply end up in the settings and permission flags; the group's own two lists
    // stay empty.
    QVERIFY(group.m_allowedModuleIds.isEmpty());
    QVERIFY(group.m_permissionIds.isEmpty());
    QCOMPARE(status->userType(), 1);

    QVERIFY(!status->hasPermission1());
    QVERIFY(status->productEditPermission());
    QVERIFY(status->pricePermission());
    VSetting settings;
    QCOMPARE(settings.value("tobrin_order_enable").toBool(), true);
    QCOMPARE(settings.value("product_edit_permission").toBool(), true);
    QCOMPARE(settings.value("price_permission").toBool(), true);
}

// The reply says "no" in status and "yes" in msg, and still counts as a success. Its only
// permission is 1, so the price permission drops from true to false.
void TestAccountStatus::successIsTakenFromMsg()
{
    AccountStatus *status = AccountStatus::instance();
    status->m_clientId = "77";
    m_service->onPath("/mabrel/public/user/getUser",
                      FakeMakerService::json(R"({"status":"no","msg":"yes","data":{"id":"1","permission_id":"1"}})"));
    status->initModuleAndPermission();
    QCOMPARE(status->id(), QString("1"));
    QVERIFY(status->hasPermission1());
    QVERIFY(!status->pricePermission());
    // Keys the data lacks give empty texts and 0.
    QVERIFY(status->clientId().isEmpty());
    QCOMPARE(status->userGroup().m_role, 0);
    QCOMPARE(status->userType(), 0);
}

void TestAccountStatus::clientIdStaysOneValue()
{
    AccountStatus *status = AccountStatus::instance();
    // Unencoded, the & would start a second key named permission and the # would cut off the rest.
    // The service has to get the whole text back as one value.
    status->m_clientId = "7&permission=1 #x";
    // A refusal is enough here, as only the request is examined.
    m_service->onPath("/mabrel/public/user/getUser", FakeMakerService::json(R"({"msg":"no"})"));
    status->initModuleAndPermission();
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/mabrel/public/user/getUser"));
    QCOMPARE(request.queryValue("clientId"), QString("7&permission=1 #x"));
    QVERIFY(!request.query.hasQueryItem("permission"));
}

void TestAccountStatus::failedRepliesChangeNothing_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    // Has a usable record and "yes" in status, so msg alone makes it a failure.
    QTest::newRow("msg no") << FakeMakerService::json(R"({"status":"yes","msg":"no","data":{"id":"1","permission_id":"1"}})");
    QTest::newRow("failure text") << FakeMakerService::json(R"({"status":"0","msg":"用户不存在"})");
    // The bare word is no JSON object, so it does not count as a success here.
    QTest::newRow("plain yes") << FakeMakerService::text("yes");
    // Breaks off after "yes", so a parser that took the readable part would wrongly accept it.
    QTest::newRow("bad json") << FakeMakerService::json(R"({"msg":"yes","data":{"id":)");
    // The object is wrapped in an array, so there is no msg at the top level.
    QTest::newRow("list") << FakeMakerService::json(R"([{"msg":"yes"}])");
    QTest::newRow("server error") << FakeMakerService::text("<html>500</html>", 500);
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    QTest::newRow("connection dropped") << dropped;
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    QTest::newRow("time-out") << hang;
}

void TestAccountStatus::failedRepliesChangeNothing()
{
    QFETCH(FakeMakerService::Reply, reply);

    // State of a first successful fill.
    m_service->onPath("/mabrel/public/user/getUser", FakeMakerService::json(kUserReply));
    AccountStatus *status = AccountStatus::instance();
    status->m_clientId = "77";
    // The reply names no user type. A successful fill takes it from this setting, which is why
    // userType() is 1 below although reset() made it 0.
    VSetting().setValue("user_type", "1");
    status->initModuleAndPermission();
    QCOMPARE(status->userGroup().m_name, QString("销售组"));

    // Settings changed behind its back must stay as they are now.
    VSetting().setValue("tobrin_order_enable", "untouched");
    VSetting().setValue("price_permission", "untouched");
    VSetting().setValue("product_edit_permission", "untouched");
    // If the failed call read the type again, userType() would drop from 1 to 0.
    VSetting().setValue("user_type", "0");

    m_service->clearReplies();
    // Replaces the good answer only after the first fill, so the second call starts from known,
    // filled members.
    m_service->onPath("/mabrel/public/user/getUser", reply);
    // only the silent server waits for the limit
    Fendal::VNetwork::setCommandTimeout(reply.action == FakeMakerService::Reply::Hang ? 300 : 30000);
    status->initModuleAndPermission();
    // A dropped connection may be retried once by the network stack.
    QVERIFY(m_service->requestCount() >= 2);

    QCOMPARE(status->id(), QString("301"));
    QCOMPARE(status->clientId(), QString("77"));
    QCOMPARE(status->userId(), QString("9001"));
    QCOMPARE(status->userGroup().m_id, QString("12"));
    QCOMPARE(status->userGroup().m_role, 255);
    QCOMPARE(status->userType(), 1);
    QVERIFY(!status->hasPermission1());
    QVERIFY(status->productEditPermission() && status->pricePermission());
    for (const char *key : {"tobrin_order_enable", "price_permission", "product_edit_permission"})
        QCOMPARE(VSetting().value(key).toString(), QString("untouched"));
}

// Covers two ways of getting no answer at all: a request that is not sent and a connection that
// finds no listener. Both calls must return with the members as reset() left them, permissions
// still granted.
void TestAccountStatus::unreachableServiceChangesNothing()
{
    AccountStatus *status = AccountStatus::instance();
    status->m_clientId = "77";

    // No session: nothing is sent.
    VSetting().setValue("session_id", "");
    status->initModuleAndPermission();
    QCOMPARE(m_service->requestCount(), 0);

    // Nobody listening.
    VSetting().setValue("session_id", "sess42");
    // The session is valid again, so this time it is the connection that fails. init() points the
    // endpoint back at the fake service before another test runs.
    setUserEndpoint(QStringLiteral("http://127.0.0.1:%1/user/").arg(FakeMakerService::closedPort()));
    status->initModuleAndPermission();

    QVERIFY(status->userGroup().m_id.isEmpty());
    QVERIFY(status->pricePermission() && status->hasPermission1() && status->productEditPermission());
    QCOMPARE(status->clientId(), QString("77"));
    // init() removed these keys, so an invalid value means that neither call created them, not
    // even with a false.
    QVERIFY(!VSetting().value("price_permission").isValid());
    QVERIFY(!VSetting().value("tobrin_order_enable").isValid());
}

VOMIX_TEST_MAIN(TestAccountStatus)
#include "tst_accountstatus.moc"
