/*
 * Drives the user table, the group list and the filter against a fake service, then checks the
 * rows they show and the requests they sent. A test sets replies by route, calls a model, waits
 * for a signal or a handled reply, and only then looks at the result. Where the order of answers
 * matters, replies are held and released by hand. The service object, the "user" network instance
 * and the account and edition singletons are shared by the tests; init() restores the replies,
 * requests and account settings before each one.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "shownastooltip.h"
#include "testlog.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxusergroupmodel.h"
#include "vxusermodel.h"
#include "vxusersortfiltermodel.h"

#include <QBrush>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// The same prefix serves for the server address, the matching of routes in answer() and the
// expected paths, so the three stay in step.
const QString kBase = QStringLiteral("/DO_DO_Dazi/1.0.1/user/");

// Both parts are pasted in as they are: msg must need no JSON escaping, and data must already be
// valid JSON, such as "null". The status is "1" even for replies that stand for a refusal, so the
// tests tell success from refusal by msg alone, with "yes" for success.
QByteArray envelope(const QByteArray &msg, const QByteArray &data)
{
    return "{\"status\":\"1\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

// The three groups differ in role, 255, 1 and 0, which the binding tests rely on. Group 13 also
// lacks both id lists, so loading has to cope with missing keys.
const QByteArray kGroups = "[{\"id\":\"11\",\"group_name\":\"经理\",\"editable\":\"0\",\"role\":255,"
                           "\"allowed_module_id\":\"1,2\",\"permission_id\":\"3\"},"
                           "{\"id\":\"12\",\"group_name\":\"导购\",\"editable\":\"1\",\"role\":1,"
                           "\"allowed_module_id\":\"\",\"permission_id\":\"\"},"
                           "{\"id\":\"13\",\"group_name\":\"设计\",\"editable\":\"1\",\"role\":0}]";

// 501 is the signed-in manager, 502 is bound to them, 503 to someone else,
// 504 belongs to an ordinary group.
const QByteArray kUsers =
    "[{\"id\":\"501\",\"user_id\":\"9501\",\"client_id\":\"71\",\"username\":\"王经理\",\"telephone\":\"13800000001\","
    "\"password\":\"pw-501\",\"city\":\"杭州\",\"remark\":\"西湖\",\"address\":\"一号\",\"contact\":\"0571\","
    "\"is_start\":\"1\",\"brand\":\"北欧\",\"login_times\":\"4\",\"bind_user_id\":\"\",\"group_id\":\"11\","
    "\"group_name\":\"经理\",\"role\":255,\"albums\":[{\"id\":\"a1\",\"name\":\"春季\"},{\"id\":\"a2\",\"name\":\"秋季\"}],"
    "\"libs\":[{\"id\":\"l1\",\"name\":\"沙发库\"}]},"
    "{\"id\":\"502\",\"username\":\"李导购\",\"telephone\":\"13800000002\",\"city\":\"宁波\",\"is_start\":\"0\","
    "\"brand\":\"中式\",\"bind_user_id\":\"501\",\"group_id\":\"12\",\"group_name\":\"导购\",\"role\":1},"
    "{\"id\":\"503\",\"username\":\"赵导购\",\"telephone\":\"13800000003\",\"city\":\"北欧\",\"is_start\":\"1\","
    "\"brand\":\"北欧\",\"bind_user_id\":\"599\",\"group_id\":\"12\",\"group_name\":\"导购\",\"role\":1},"
    "{\"id\":\"504\",\"username\":\"钱设计\",\"telephone\":\"13800000004\",\"city\":\"上海\",\"is_start\":\"1\","
    "\"brand\":\"中式\",\"bind_user_id\":\"\",\"group_id\":\"13\",\"group_name\":\"设计\",\"role\":0}]";

// Takes the abstract base class, so the same helper reads the list, the table and the filter
// proxy, in the row order each of them shows.
QStringList columnTexts(const QAbstractItemModel &model, int column = 0)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, column).data().toString();
    return out;
}

} // namespace

// The user service's models: what each route sends and how the replies fill
// the group list, the user table and its filter.
class TestVXUserModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // the log files that logText() reads
        static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
        // The array is static so that the pointer passed here stays valid after this function
        // returns.
        Fendal::VXLog::InitLogSystem(program.constData());
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("um1"));
        // The models are given no address themselves. Their requests reach the fake service
        // because this named instance is pointed at it before the first test.
        Fendal::VNetwork::getInstance(QStringLiteral("user"))->setServerUrl(m_service.url(kBase));
    }

    // Qt Test calls this before each test function and each data row, so a reply or account
    // setting made by one test does not reach the next. The two list replies are defaults that a
    // test can replace by calling answer() again.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        answer(QStringLiteral("getUserGroup"), FakeMakerService::json(envelope("yes", kGroups)));
        answer(QStringLiteral("getUser"), FakeMakerService::json(envelope("yes", kUsers)));
        setAccount(false, 0, 0, QString());
    }

    void groupListStartsWithAllGroups()
    {
        VXUserGroupModel model;
        QSignalSpy finished(&model, &VXUserGroupModel::loadFinished);
        model.loadUserGroups();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(columnTexts(model), (QStringList{ "全部分组", "经理", "导购", "设计" }));
        // The first row is added by the model and is not in the reply. Service groups therefore
        // start at row 1, an offset that the row numbers in the group tests depend on.
        QVERIFY(model.index(0, 0).data(VXUserGroupModel::GroupRole).value<VXUserGroup>().isAllGroup());
        const QModelIndex manager = model.index(1, 0);
        QCOMPARE(manager.data(VXUserGroupModel::IdRole).toString(), QStringLiteral("11"));
        QCOMPARE(manager.data(VXUserGroupModel::EditableRole).toBool(), false);
        const VXUserGroup group = manager.data(VXUserGroupModel::GroupRole).value<VXUserGroup>();
        QCOMPARE(group.m_role, 255);
        QCOMPARE(group.m_allowedModuleIds, (QStringList{ "1", "2" }));
        QCOMPARE(model.index(2, 0).data(VXUserGroupModel::EditableRole).toBool(), true);

        QStringList names;
        // groups() gives the service's groups only, without the added first row that the list
        // shows.
        for (const VXUserGroup &g : model.groups())
            names << g.m_name;
        QCOMPARE(names, (QStringList{ "经理", "导购", "设计" }));
        QCOMPARE(m_service.lastRequest().method, QByteArray("GET"));
        QCOMPARE(m_service.lastRequest().path, kBase + "getUserGroup");
    }

    void groupBindingRules_data()
    {
        QTest::addColumn<bool>("binding");
        QTest::addColumn<int>("userType");
        QTest::addColumn<int>("ownRole");
        QTest::addColumn<QStringList>("rows");
        const QStringList all{ "全部分组", "经理", "导购", "设计" };
        QTest::newRow("flag off, manager dealer") << false << 1 << 255 << all;
        QTest::newRow("factory") << true << 0 << 255 << all;
        QTest::newRow("dealer, plain role") << true << 1 << 3 << all;
        // The list is narrowed only when the flag is on, the account type is 1 and the own role is
        // 255; each row above breaks one of these. What remains is the role 1 group: the added
        // first row, the role 255 group and the role 0 group all go.
        QTest::newRow("dealer manager") << true << 1 << 255 << QStringList{ "导购" };
    }

    void groupBindingRules()
    {
        QFETCH(bool, binding);
        QFETCH(int, userType);
        QFETCH(int, ownRole);
        QFETCH(QStringList, rows);
        setAccount(binding, userType, ownRole, QStringLiteral("501"));
        VXUserGroupModel model;
        QSignalSpy finished(&model, &VXUserGroupModel::loadFinished);
        model.loadUserGroups();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(columnTexts(model), rows);
    }

    // Two loads run at once and their answers come back in reverse order. The newer one fills the
    // list, and the older one must neither add its rows again nor signal a second finish.
    void overlappingGroupLoadsLeaveOneSet()
    {
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", kGroups));
        held.held = true;
        answer(QStringLiteral("getUserGroup"), held);
        VXUserGroupModel model;
        QSignalSpy finished(&model, &VXUserGroupModel::loadFinished);
        model.loadUserGroups();
        model.loadUserGroups();
        QVERIFY(m_service.waitForHeld(2));
        // the newer answers first, then the older one arrives late
        QVERIFY(m_service.releaseAt(1));
        QTRY_COMPARE(finished.count(), 1);
        // Waiting until the late answer has been handled is what gives the next two checks their
        // meaning; without it they could pass before that answer arrived.
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getUserGroup"), net()));
        QCOMPARE(columnTexts(model), (QStringList{ "全部分组", "经理", "导购", "设计" }));
        QCOMPARE(finished.count(), 1);
    }

    // The counterpart with the answers in order of sending. The first answer belongs to a load
    // that has been superseded, so the table stays at 0 rows; the second fills it with 4. Adding
    // both would give 8.
    void overlappingUserLoadsLeaveOneSet()
    {
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", kUsers));
        held.held = true;
        answer(QStringLiteral("getUser"), held);
        VXUserModel model;
        model.loadUsers();
        model.loadUsers();
        QVERIFY(m_service.waitForHeld(2));
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getUser"), net()));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getUser"), net()));
        QCOMPARE(model.rowCount(), 4);
    }

    void userRowsShowTheRecord()
    {
        VXUserModel model;
        model.loadUsers();
        QTRY_COMPARE(model.rowCount(), 4);
        // Nine columns show data and the last two hold the words for editing and deleting, which
        // are the same texts as their headers.
        QCOMPARE(model.columnCount(), 11);
        QStringList headers;
        for (int c = 0; c < model.columnCount(); ++c)
            headers << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{ "用户名", "账号", "所在地", "品牌", "图库", "画册", "状态", "登录次数", "用户组",
                                        "编辑", "删除" }));
        QStringList first;
        for (int c = 0; c < 11; ++c)
            first << model.index(0, c).data().toString();
        // Album names are joined with a comma into one cell, and an is_start of "1" is shown as a
        // word.
        QCOMPARE(first, (QStringList{ "王经理", "13800000001", "杭州", "北欧", "沙发库", "春季,秋季", "启用中", "4",
                                      "经理", "编辑", "删除" }));
        QCOMPARE(model.index(1, 6).data().toString(), QStringLiteral("停用中"));
        // The tip of the state column gives the raw value "0", not the word shown in the cell.
        QCOMPARE(model.index(1, 6).data(Qt::ToolTipRole).toString(), QStringLiteral("0"));
        QCOMPARE(model.index(0, 6).data(Qt::ForegroundRole).value<QBrush>().color(), QColor("green"));
        QCOMPARE(model.index(1, 6).data(Qt::ForegroundRole).value<QBrush>().color(), QColor("gray"));
        QCOMPARE(model.index(0, 10).data(Qt::ForegroundRole).value<QBrush>().color(), QColor("blue"));
        QCOMPARE(model.index(0, 3).data(Qt::ToolTipRole).toString(), QStringLiteral("北欧"));
        QCOMPARE(model.index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

        const VXClient user = model.user(0);
        // Three ids must not be mixed up: the record's "id" lands in m_accountId, "user_id" in
        // m_userId and "client_id" in m_id. Changing and deleting a user go by the first of them.
        QCOMPARE(user.m_accountId, QStringLiteral("501"));
        QCOMPARE(user.m_userId, QStringLiteral("9501"));
        QCOMPARE(user.m_id, QStringLiteral("71"));
        QCOMPARE(user.m_cityRemark, QStringLiteral("西湖"));
        QCOMPARE(user.m_contactPhone, QStringLiteral("0571"));
        QCOMPARE(user.m_group.m_id, QStringLiteral("11"));
        QCOMPARE(user.m_group.m_role, 255);
        QCOMPARE(user.m_albumList.size(), 2);
        QCOMPARE(user.m_albumList.at(1).m_id, QStringLiteral("a2"));
        QCOMPARE(user.m_libraryList.at(0).m_name, QStringLiteral("沙发库"));
        // The record's bind_user_id is kept in m_grade, and addUser() sends it back under the old
        // key.
        QCOMPARE(model.user(1).m_grade, QStringLiteral("501"));
    }

    // a city or group typed with markup shows in the cell's tip as typed
    void tipsShowDataAsTyped()
    {
        const QByteArray users = "[{\"id\":\"601\",\"username\":\"<u>王</u> 店长\",\"telephone\":\"138\","
                                 "\"city\":\"<b>x</b> & 1\",\"is_start\":\"1\",\"group_id\":\"11\","
                                 "\"group_name\":\"<i>经理</i>\",\"role\":255}]";
        answer(QStringLiteral("getUser"), FakeMakerService::json(envelope("yes", users)));
        VXUserModel model;
        model.loadUsers();
        QTRY_COMPARE(model.rowCount(), 1);
        // Qt draws a tip that looks like rich text as markup and would swallow the tags. The
        // comparison is therefore made on what the tip would show, not on the string the model
        // returns.
        QCOMPARE(VomixTest::shownAsToolTip(model.index(0, 2).data(Qt::ToolTipRole).toString()),
                 QStringLiteral("<b>x</b> & 1"));
        QCOMPARE(VomixTest::shownAsToolTip(model.index(0, 8).data(Qt::ToolTipRole).toString()),
                 QStringLiteral("<i>经理</i>"));
        // Text without markup is handed out unchanged, so here the raw string can be compared
        // directly.
        QCOMPARE(model.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("138"));
        // a name cut in its cell is read whole in its tip
        QCOMPARE(VomixTest::shownAsToolTip(model.index(0, 0).data(Qt::ToolTipRole).toString()),
                 QStringLiteral("<u>王</u> 店长"));
    }

    void userBindingRules_data()
    {
        QTest::addColumn<bool>("binding");
        QTest::addColumn<int>("userType");
        QTest::addColumn<int>("ownRole");
        QTest::addColumn<QStringList>("names");
        const QStringList all{ "王经理", "李导购", "赵导购", "钱设计" };
        QTest::newRow("flag off") << false << 1 << 255 << all;
        QTest::newRow("factory") << true << 0 << 255 << all;
        QTest::newRow("dealer, plain role") << true << 1 << 0 << all;
        // User 501 is the account itself and 502 is bound to it. User 503 is bound to 599 and 504
        // to nobody, so both are left out.
        QTest::newRow("dealer manager") << true << 1 << 255 << QStringList{ "王经理", "李导购" };
        // With the flag on, an account type other than 0 or 1 gets an empty table and not the full
        // list.
        QTest::newRow("unknown account type") << true << 2 << 255 << QStringList();
    }

    void userBindingRules()
    {
        QFETCH(bool, binding);
        QFETCH(int, userType);
        QFETCH(int, ownRole);
        QFETCH(QStringList, names);
        setAccount(binding, userType, ownRole, QStringLiteral("501"));
        // One data row expects no users at all, which is also true before any answer comes.
        // Holding the reply and waiting until it has been handled makes sure the check runs after
        // the load.
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", kUsers));
        held.held = true;
        answer(QStringLiteral("getUser"), held);
        VXUserModel model;
        model.loadUsers();
        QVERIFY(m_service.waitForHeld(1));
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getUser"), net()));
        QCOMPARE(columnTexts(model), names);
    }

    void filterByBrandGroupAndText_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        // The text 全部品牌 switches the brand test off; other texts have to match the user's brand.
        QTest::newRow("everything") << "全部品牌" << "" << "" << QStringList{ "王经理", "李导购", "赵导购", "钱设计" };
        QTest::newRow("brand") << "中式" << "" << "" << QStringList{ "李导购", "钱设计" };
        QTest::newRow("group") << "全部品牌" << "12" << "" << QStringList{ "李导购", "赵导购" };
        QTest::newRow("brand and group") << "北欧" << "12" << "" << QStringList{ "赵导购" };
        QTest::newRow("name") << "全部品牌" << "" << "导购" << QStringList{ "李导购", "赵导购" };
        // The search text is a regular expression: the $ ties 0004 to the end of the account,
        // which only 13800000004 satisfies.
        QTest::newRow("account") << "全部品牌" << "" << "0004$" << QStringList{ "钱设计" };
        QTest::newRow("brand column") << "全部品牌" << "" << "北欧" << QStringList{ "王经理", "赵导购" };
        QTest::newRow("library") << "全部品牌" << "" << "沙发" << QStringList{ "王经理" };
        QTest::newRow("album") << "全部品牌" << "" << "秋季" << QStringList{ "王经理" };
        QTest::newRow("city is not searched") << "全部品牌" << "" << "宁波" << QStringList();
        QTest::newRow("group name is not searched") << "全部品牌" << "" << "设计" << QStringList{ "钱设计" };
        // The state cells do show 启用中, yet the search finds nothing, because it does not look at
        // the state column.
        QTest::newRow("state is not searched") << "全部品牌" << "" << "启用" << QStringList();
        QTest::newRow("case matters") << "全部品牌" << "" << "Nothing" << QStringList();
        QTest::newRow("unknown brand") << "现代" << "" << "" << QStringList();
    }

    void filterByBrandGroupAndText()
    {
        QFETCH(QString, brand);
        QFETCH(QString, groupId);
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        VXUserModel model;
        model.loadUsers();
        QTRY_COMPARE(model.rowCount(), 4);
        VXUserSortFilterModel filter;
        filter.setSourceModel(&model);
        VXUserGroup group;
        // An empty id in the data row stands for the all-groups entry. Otherwise only the id is
        // set, so the filter has to match groups by id and cannot lean on the name.
        if (groupId.isEmpty())
            group.makeAllGroup();
        else
            group.m_id = groupId;
        filter.setGroup(group);
        // The brand is assigned before the expression is set: an assignment to a member does not
        // make the proxy filter again, while setFilterRegularExpression() does.
        filter.brand = brand;
        filter.setFilterRegularExpression(search);
        QCOMPARE(columnTexts(filter), names);
    }

    void addUserPostsTheRecord()
    {
        // The new user's own record has no factory id. The model takes it from the signed-in
        // account, and the body is checked for it below.
        AccountStatus::instance()->m_factoryId = QStringLiteral("f-88");
        answer(QStringLiteral("addUser"), FakeMakerService::json(envelope("yes", "{\"user_id\":\"9700\",\"client_id\":\"700\"}")));
        VXUserModel model;
        QSignalSpy finished(&model, &VXUserModel::finished);
        VXClient user;
        user.m_name = QStringLiteral("新用户");
        user.m_phone = QStringLiteral("13900000000");
        user.m_password = QStringLiteral("secret-pass-1");
        user.m_grade = QStringLiteral("501");
        user.m_group.m_id = QStringLiteral("12");
        user.m_group.m_name = QStringLiteral("导购");
        VXAlbum album;
        album.m_id = QStringLiteral("a1");
        album.m_name = QStringLiteral("春季");
        // Albums and libraries are filled in twice: as records, whose ids the body needs, and as
        // plain name lists. Code that builds a user should keep the two in step.
        user.m_albumList << album;
        user.m_albums << album.m_name;
        VXLibrary library;
        library.m_id = QStringLiteral("l1");
        library.m_name = QStringLiteral("沙发库");
        user.m_libraryList << library;
        user.m_libs << library.m_name;
        model.addUser(user);
        QTRY_COMPARE(finished.count(), 1);

        FakeMakerService::Request request;
        // lastRequest() would not do here. The answer carries no "id", so the model may already
        // have asked for the user list to find it; the loop picks out the request by its path.
        for (const FakeMakerService::Request &sent : m_service.requests()) {
            if (sent.path == kBase + "addUser")
                request = sent;
        }
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, kBase + "addUser");
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("factory_id").toString(), QStringLiteral("f-88"));
        QCOMPARE(body.value("username").toString(), QStringLiteral("新用户"));
        QCOMPARE(body.value("telephone").toString(), QStringLiteral("13900000000"));
        QCOMPARE(body.value("password").toString(), QStringLiteral("secret-pass-1"));
        QCOMPARE(body.value("bind_user_id").toString(), QStringLiteral("501"));
        QCOMPARE(body.value("group_id").toString(), QStringLiteral("12"));
        QCOMPARE(body.value("group_name").toString(), QStringLiteral("导购"));
        // The test never sets the state, so this shows that a new user is sent as enabled.
        QCOMPARE(body.value("is_start").toString(), QStringLiteral("1"));
        QCOMPARE(body.value("albums").toArray(), QJsonArray({ QJsonObject{ { "id", "a1" }, { "name", "春季" } } }));
        QCOMPARE(body.value("libs").toArray(), QJsonArray({ QJsonObject{ { "id", "l1" }, { "name", "沙发库" } } }));

        // No list was loaded into this model, so the single row comes from the add itself, with
        // its two ids filled in from the answer.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.user(0).m_userId, QStringLiteral("9700"));
        QCOMPARE(model.user(0).m_id, QStringLiteral("700"));
        QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("春季"));
        // The password has to be in the request body but must not reach the log.
        QVERIFY(!VomixTest::logText().contains(QStringLiteral("secret-pass-1")));
    }

    // An added user is edited and deleted by the id its answer (or, without
    // one, the service's list) gives; a row still without an id sends nothing.
    void addedUserIsChangedByItsId_data()
    {
        QTest::addColumn<QByteArray>("added");
        QTest::addColumn<QByteArray>("listed");
        QTest::addColumn<QString>("id");
        const QByteArray withNew = QByteArray(kUsers).replace(
                "]", ",{\"id\":\"611\",\"user_id\":\"9611\",\"username\":\"新用户\",\"telephone\":\"13900000000\"}]");
        QTest::newRow("id in the answer") << QByteArray("{\"id\":\"610\",\"user_id\":\"9700\",\"client_id\":\"700\"}")
                                          << QByteArray(kUsers) << "610";
        QTest::newRow("id from the list") << QByteArray("{\"user_id\":\"9700\",\"client_id\":\"700\"}") << withNew
                                          << "611";
        QTest::newRow("no id anywhere") << QByteArray("{\"user_id\":\"9700\",\"client_id\":\"700\"}")
                                        << QByteArray(kUsers) << "";
        // An id of "0" is treated like a missing one: the row keeps an empty id.
        QTest::newRow("id that is no id") << QByteArray("{\"id\":\"0\",\"user_id\":\"9700\",\"client_id\":\"700\"}")
                                          << QByteArray(kUsers) << "";
    }

    void addedUserIsChangedByItsId()
    {
        QFETCH(QByteArray, added);
        QFETCH(QByteArray, listed);
        QFETCH(QString, id);
        answer(QStringLiteral("addUser"), FakeMakerService::json(envelope("yes", added)));
        answer(QStringLiteral("getUser"), FakeMakerService::json(envelope("yes", listed)));
        answer(QStringLiteral("modifyUser"), FakeMakerService::json(envelope("yes", "null")));
        answer(QStringLiteral("deleteUser"), FakeMakerService::json(envelope("yes", "null")));
        VXUserModel model;
        QSignalSpy finished(&model, &VXUserModel::finished);
        VXClient user;
        user.m_name = QStringLiteral("新用户");
        user.m_phone = QStringLiteral("13900000000");
        model.addUser(user);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(m_service.roundTrip(net()));
        // finished comes with the answer to the add, and an id taken from the list arrives later,
        // so it has to be waited for. Where an empty id is expected the comparison holds at once,
        // which is why the round trip comes first.
        QTRY_COMPARE_WITH_TIMEOUT(model.user(0).m_accountId, id, 20000);
        // Emptying the record here lets the count of 0 below speak only of what the change and the
        // delete send.
        m_service.clearRequests();

        VXClient changed = model.user(0);
        changed.m_name = QStringLiteral("改名");
        QList<bool> answers;
        const auto told = [&answers](bool saved, const QString &) { answers << saved; };
        QNetworkReply *modify = model.modifyUser(model.index(0, 0), changed, told);
        // Without an id both calls return null and tell the callback false before they return,
        // which is why the answers can be compared without waiting. The row keeps its old name.
        if (id.isEmpty()) {
            QVERIFY(!modify);
            QVERIFY(!model.deleteUser(model.index(0, 0), told));
            QCOMPARE(answers, (QList<bool>{ false, false }));
            QVERIFY(m_service.roundTrip(net()));
            QCOMPARE(m_service.requestCount(), 0);
            QCOMPARE(columnTexts(model), QStringList{ "新用户" });
            return;
        }
        QTRY_COMPARE(answers.size(), 1);
        // The row's new name shows up only once the service has accepted the change, and the body
        // names the user by the id found above.
        QCOMPARE(QJsonDocument::fromJson(m_service.lastRequest().body).object().value("id").toString(), id);
        QCOMPARE(columnTexts(model), QStringList{ "改名" });
        model.deleteUser(model.index(0, 0), told);
        QTRY_COMPARE(model.rowCount(), 0);
        QCOMPARE(m_service.lastRequest().rawTarget, (kBase + "deleteUser?id=" + id).toUtf8());
        QCOMPARE(answers, (QList<bool>{ true, true }));
    }

    // The list asked for an added user's id answers after a reload: the
    // reload's rows are left as they came.
    void idAnswerAfterAReloadChangesNothing()
    {
        answer(QStringLiteral("addUser"),
               FakeMakerService::json(envelope("yes", "{\"user_id\":\"9700\",\"client_id\":\"700\"}")));
        const QByteArray withNew = QByteArray(kUsers).replace(
                "]", ",{\"id\":\"611\",\"username\":\"新用户\",\"telephone\":\"13800000001\"}]");
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", withNew));
        held.held = true;
        answer(QStringLiteral("getUser"), held);
        VXUserModel model;
        QSignalSpy finished(&model, &VXUserModel::finished);
        VXClient user;
        user.m_name = QStringLiteral("新用户");
        user.m_phone = QStringLiteral("13800000001"); // also 王经理's, in the reload
        model.addUser(user);
        QTRY_COMPARE(finished.count(), 1);
        // The lookup must have reached the service before the reply is replaced; otherwise it
        // would get the immediate list meant for the reload.
        QVERIFY(m_service.waitForHeld(1));
        answer(QStringLiteral("getUser"), FakeMakerService::json(envelope("yes", kUsers)));
        model.loadUsers();
        QTRY_COMPARE(model.rowCount(), 4);
        // The late list holds user 611 with the same telephone as 王经理. If it were still matched
        // against the rows, row 0 could take 611 in place of its own 501.
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getUser"), net()));
        QCOMPARE(columnTexts(model), (QStringList{ "王经理", "李导购", "赵导购", "钱设计" }));
        QCOMPARE(model.user(0).m_accountId, QStringLiteral("501"));
    }

    // Any msg other than "yes" is a refusal, and its text is passed on as the error. A body that
    // is not JSON also ends in an error, but with an empty text.
    void refusedWritesChangeNothing_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("add user refused") << "addUser" << envelope("账号已存在", "null") << "账号已存在";
        QTest::newRow("modify user refused") << "modifyUser" << envelope("no", "null") << "no";
        QTest::newRow("delete user refused") << "deleteUser" << envelope("不能删除", "null") << "不能删除";
        QTest::newRow("not json") << "modifyUser" << QByteArray("<html>502</html>") << "";
    }

    void refusedWritesChangeNothing()
    {
        QFETCH(QString, route);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        answer(route, FakeMakerService::json(body));
        VXUserModel model;
        model.loadUsers();
        QTRY_COMPARE(model.rowCount(), 4);
        QSignalSpy errors(&model, &VXUserModel::error);
        QSignalSpy finished(&model, &VXUserModel::finished);
        VXClient changed = model.user(1);
        changed.m_name = QStringLiteral("改名");
        // The edited copy of row 1 goes to whichever call the route names. Since the names are
        // unchanged at the end, the model must wait for the service's consent before it touches
        // its rows.
        if (route == QLatin1String("addUser"))
            model.addUser(changed);
        else if (route == QLatin1String("modifyUser"))
            model.modifyUser(model.index(1, 0), changed);
        else
            model.deleteUser(model.index(1, 0));
        QTRY_COMPARE(errors.count(), 1);
        // The first call takes the first recorded signal, the second that signal's first argument.
        QCOMPARE(errors.first().first().toString(), message);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(columnTexts(model), (QStringList{ "王经理", "李导购", "赵导购", "钱设计" }));
    }

    void modifyAndDeleteActOnTheirRow()
    {
        answer(QStringLiteral("modifyUser"), FakeMakerService::json(envelope("yes", "null")));
        answer(QStringLiteral("deleteUser"), FakeMakerService::json(envelope("yes", "null")));
        VXUserModel model;
        model.loadUsers();
        QTRY_COMPARE(model.rowCount(), 4);
        QSignalSpy finished(&model, &VXUserModel::finished);
        VXClient changed = model.user(2);
        changed.m_name = QStringLiteral("赵店长");
        changed.m_isStart = QStringLiteral("0");
        // The table changes after the answer has come, so the new name and state are read only
        // once finished has been seen.
        model.modifyUser(model.index(2, 0), changed);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("赵店长"));
        QCOMPARE(model.index(2, 6).data().toString(), QStringLiteral("停用中"));
        QCOMPARE(QJsonDocument::fromJson(m_service.lastRequest().body).object().value("id").toString(),
                 QStringLiteral("503"));

        model.deleteUser(model.index(1, 0));
        QTRY_COMPARE(model.rowCount(), 3);
        // path leaves the query out, so the raw target is used to check the id. Row 1 is user 502.
        QCOMPARE(m_service.lastRequest().rawTarget, (kBase + "deleteUser?id=502").toUtf8());
        // Deleting row 1 moves the renamed user up from row 2, and the earlier change must move
        // with him.
        QCOMPARE(columnTexts(model), (QStringList{ "王经理", "赵店长", "钱设计" }));
    }

    // A delete is answered only after the table has been reloaded. The row it was meant for no
    // longer exists, so the answer must remove nothing; going by the remembered row number 1 would
    // take 李导购 out of the new rows.
    void answerAfterReloadLeavesNewRowsAlone()
    {
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", "null"));
        held.held = true;
        answer(QStringLiteral("deleteUser"), held);
        VXUserModel model;
        model.loadUsers();
        QTRY_COMPARE(model.rowCount(), 4);
        model.deleteUser(model.index(1, 0));
        QVERIFY(m_service.waitForHeld(1));
        model.loadUsers();
        QTRY_COMPARE(model.rowCount(), 4);
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("deleteUser"), net()));
        QCOMPARE(columnTexts(model), (QStringList{ "王经理", "李导购", "赵导购", "钱设计" }));
    }

    void groupWrites()
    {
        // The new group's id comes as the number 21 and is read back through IdRole as text.
        answer(QStringLiteral("addUserGroup"), FakeMakerService::json(envelope("yes", "{\"id\":21}")));
        answer(QStringLiteral("modifyUserGroup"), FakeMakerService::json(envelope("yes", "null")));
        answer(QStringLiteral("deleteUserGroup"), FakeMakerService::json(envelope("yes", "null")));
        VXUserGroupModel model;
        QSignalSpy finished(&model, &VXUserGroupModel::loadFinished);
        model.loadUserGroups();
        QTRY_COMPARE(finished.count(), 1);

        VXUserGroup added;
        added.m_name = QStringLiteral("售后");
        added.m_editable = true;
        added.m_allowedModuleIds = QStringList{ "1", "8" };
        model.addUserGroup(added);
        QTRY_COMPARE(model.rowCount(), 5);
        // The body must be byte for byte what toJson() gives, so the role is not sent.
        QCOMPARE(m_service.lastRequest().body, added.toJson());
        // Three service groups and the added first row fill rows 0 to 3, so the new group is
        // appended as row 4.
        QCOMPARE(model.index(4, 0).data().toString(), QStringLiteral("售后"));
        QCOMPARE(model.index(4, 0).data(VXUserGroupModel::IdRole).toString(), QStringLiteral("21"));

        VXUserGroup renamed = model.index(2, 0).data(VXUserGroupModel::GroupRole).value<VXUserGroup>();
        renamed.m_name = QStringLiteral("店员");
        model.modifyUserGroup(model.index(2, 0), renamed);
        // The change is visible through GroupRole first; the display text is checked separately
        // below because it does not follow.
        QTRY_COMPARE(model.index(2, 0).data(VXUserGroupModel::GroupRole).value<VXUserGroup>().m_name,
                     QStringLiteral("店员"));
        QCOMPARE(m_service.lastRequest().path, kBase + "modifyUserGroup");
        QCOMPARE(QJsonDocument::fromJson(m_service.lastRequest().body).object().value("group_name").toString(),
                 QStringLiteral("店员"));
        // the list shows the old name until the next load
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("导购"));

        // Row 3 is 设计 with id 13. The group appended before it is deleted then closes up to row 3.
        model.deleteUserGroup(model.index(3, 0));
        QTRY_COMPARE(model.rowCount(), 4);
        QCOMPARE(m_service.lastRequest().rawTarget, (kBase + "deleteUserGroup?id=13").toUtf8());
        QCOMPARE(columnTexts(model), (QStringList{ "全部分组", "经理", "导购", "售后" }));
    }

    void refusedGroupWrites_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << envelope("名称重复", "null") << "名称重复";
        // The service agrees, but "x" is no usable id. The add counts as failed, with an empty
        // message because there is no refusal text.
        QTest::newRow("no id") << envelope("yes", "{\"id\":\"x\"}") << "";
    }

    void refusedGroupWrites()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        answer(QStringLiteral("addUserGroup"), FakeMakerService::json(body));
        VXUserGroupModel model;
        QSignalSpy finished(&model, &VXUserGroupModel::loadFinished);
        model.loadUserGroups();
        QTRY_COMPARE(finished.count(), 1);
        // The spy is set up after the load, so it records only errors that come from the add.
        QSignalSpy errors(&model, &VXUserGroupModel::error);
        model.addUserGroup(VXUserGroup());
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), message);
        // Four rows are what the load left, so the failed add has not appended a group.
        QCOMPARE(model.rowCount(), 4);
    }

private:
    // Exact route names: "getUser" must not answer "getUserGroup".
    void answer(const QString &route, const FakeMakerService::Reply &reply)
    {
        // The handler runs long after this call returns, so route and reply are captured by value.
        // Returning false leaves the request to the other handlers. The path has no query, so
        // "deleteUser" also matches a request that ends in "?id=502".
        m_service.onRequest([route, reply](const FakeMakerService::Request &request, FakeMakerService::Reply &out) {
            if (request.path != kBase + route)
                return false;
            out = reply;
            return true;
        });
    }

    // Sets what the binding rules depend on. It writes to singletons, so the values last beyond
    // the test until init() calls it again, and it must run before the load whose result depends
    // on them. The group is replaced as a whole so that nothing of an earlier one remains beside
    // the new role.
    void setAccount(bool binding, int userType, int role, const QString &ownId)
    {
        EditionConfig::instance()->m_userBindingEdition = binding;
        AccountStatus *account = AccountStatus::instance();
        account->m_userType = userType;
        account->m_userGroup = VXUserGroup();
        account->m_userGroup.m_role = role;
        account->m_id = ownId;
    }

    // Asks for the same name as initTestCase(), so waiting on this instance covers the requests
    // the models send.
    static Fendal::VNetwork *net() { return Fendal::VNetwork::getInstance(QStringLiteral("user")); }

    // One service lives as long as the test object, because its address is handed out once in
    // initTestCase(); a new one for each test would leave the network instance pointing at the old
    // address.
    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestVXUserModel)
#include "tst_vxusermodel.moc"
