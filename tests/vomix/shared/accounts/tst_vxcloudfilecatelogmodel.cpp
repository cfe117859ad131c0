/*
 * Runs the cloud folder model against a scripted service and checks both the requests it sends and
 * the tree it ends up with. A typical test fills the model through the helper loaded(), registers
 * a reply for the route under test, calls a change or a read, waits until the answer has been
 * handled and compares the flattened names. The network object named "cloud" is shared by the
 * tests, so a test that moves its address or its timeout puts it back with a scope guard. Replies
 * and requests are cleared before each run. Replies marked as held fix the order in which answers
 * arrive, which is how the late and crossing cases are built.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "foreachindex.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxcloudfilecatelogmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Starts and ends with a slash, so a route name is appended directly. Registered alone as a path
// it also matches the routes below it, which lets a test answer whatever operation comes.
const QString kCloud = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCase/");

// The status stays "200" even for a refusal: msg alone says "yes" or gives the reason. Both
// arguments are pasted in unescaped, so msg must not hold quotes and data must already be JSON
// text.
QByteArray envelope(const QByteArray &msg, const QByteArray &data = "[]")
{
    return "{\"status\":\"200\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

// Three top-level folders: 1 "一" with 11 (which holds 111, which holds
// 1111), 2 "二", 3 "三" with 31. Ids come as numbers and as text.
const QByteArray kTree = "[{\"id\":1,\"name\":\"一\",\"priority\":0,\"subDir\":["
                         "{\"id\":\"11\",\"name\":\"一一\",\"subDir\":[{\"id\":111,\"name\":\"一一一\",\"subDir\":["
                         "{\"id\":1111,\"name\":\"深\"}]}]}]},"
                         "{\"id\":2,\"name\":\"二\",\"subDir\":[]},"
                         "{\"id\":\"3\",\"name\":\"三\",\"subDir\":[{\"id\":31,\"name\":\"三一\"}]}]";

// The tree after a change: "一" gone, "新" (12) under the top.
const QByteArray kTreeAfter = "[{\"id\":2,\"name\":\"二\",\"subDir\":[]},{\"id\":12,\"name\":\"新\"},"
                              "{\"id\":\"3\",\"name\":\"三\",\"subDir\":[{\"id\":31,\"name\":\"三一\"}]}]";

// Lists a folder before its children, so kTree gives 一, 一一, 一一一, 深, 二, 三, 三一. Depth is lost in the
// list: where the nesting matters, a test has to check parents or row counts as well.
QStringList namesOf(const QAbstractItemModel &model)
{
    QStringList names;
    forEachIndex(&model, [&names](const QModelIndex &index) { names << index.data().toString(); });
    return names;
}

} // namespace

// The drive's folder tree: built from the service's nested lists, changed
// only when the service says "yes", and found again by its rows' identity
// when an answer comes late.
class TestVXCloudFileCatelogModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, ahead of the first test. The address is set on the shared "cloud"
    // object and holds for the whole run, which is why tests that redirect it must restore it.
    void initTestCase()
    {
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("cl1"));
        VNetwork::getInstance(QStringLiteral("cloud"))->setServerUrl(m_service.url(kCloud));
    }

    // Qt Test calls this before each test and each data row. Clearing comes first so that no reply
    // or request count leaks from the run before. The full tree is then the default answer for a
    // load; a test overrides it by registering another reply for the same path later.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.onPath(kCloud + QStringLiteral("getAllCatelog"), FakeMakerService::json(envelope("yes", kTree)));
    }

    void loadBuildsTheNestedTree()
    {
        VXCloudFileCatelogModel model;
        loaded(model);
        QCOMPARE(model.rowCount(), 3);
        // Seven folders come out of four levels. 深 and 三一 have no "subDir" key at all and are read
        // as folders without children, just as 二 with its empty list.
        QCOMPARE(namesOf(model), QStringList({"一", "一一", "一一一", "深", "二", "三", "三一"}));
        // The service sent the number 1, and the role gives it back as the text "1".
        QCOMPARE(model.index(0, 0).data(VXCloudFileCatelogModel::IdRole), QVariant(QStringLiteral("1")));
        QCOMPARE(model.rowCount(model.index(1, 0)), 0);
        // ids compare as text, whichever JSON type they came in
        QVERIFY(model.findItem(QStringLiteral("1111")));
        QCOMPARE(model.findItem(QStringLiteral("1111"))->text(), QStringLiteral("深"));
        QCOMPARE(model.findItem(QStringLiteral("3"))->text(), QStringLiteral("三"));
        QVERIFY(!model.findItem(QStringLiteral("4")));
        QCOMPARE(m_service.lastRequest().path, kCloud + QStringLiteral("getAllCatelog"));
    }

    void aRefusedOrEmptyLoadGivesNoTree_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty list") << envelope("yes", "[]");
        // Carries the complete tree on purpose: the model can stay empty only if it looks at msg
        // before it takes the data.
        QTest::newRow("refused") << envelope("no", kTree);
        QTest::newRow("not json") << QByteArray("<html>");
    }

    void aRefusedOrEmptyLoadGivesNoTree()
    {
        QFETCH(QByteArray, body);
        // Removes the default tree that init() registered, so the body of this row is the only
        // answer to a load.
        m_service.clearReplies();
        m_service.onPath(kCloud + QStringLiteral("getAllCatelog"), FakeMakerService::json(body));
        VXCloudFileCatelogModel model;
        model.loadCatelog();
        // The model is empty before the answer too, so the row count proves something only once
        // the reply has been handled. The helper loaded() can't serve here, as it waits for three
        // rows.
        QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance(QStringLiteral("cloud")), "getAllCatelog"));
        QCOMPARE(model.rowCount(), 0);
    }

    // The route carries the parent id, the position among its children, the name and, at the end,
    // the level of the new folder. The top counts as parent 0.
    void addDirSendsParentPositionAndLevel_data()
    {
        QTest::addColumn<QString>("parentId");
        QTest::addColumn<QString>("route");
        // Three folders are already at the top, so the new one gets position 3 and level 0.
        QTest::newRow("root") << QString() << QStringLiteral("addCatelog/0/3/新/0/null/0");
        QTest::newRow("under top level") << QStringLiteral("2") << QStringLiteral("addCatelog/2/0/新/0/null/1");
        // 111 holds one child, 1111, so the position is 1. With 1 at level 0, 11 is at level 1 and
        // 111 at level 2, which puts the new folder at level 3.
        QTest::newRow("under level 2") << QStringLiteral("111") << QStringLiteral("addCatelog/111/1/新/0/null/3");
    }

    void addDirSendsParentPositionAndLevel()
    {
        QFETCH(QString, parentId);
        QFETCH(QString, route);
        VXCloudFileCatelogModel model;
        loaded(model);
        // An invalid index stands for the top of the tree, as usual in Qt models.
        const QModelIndex parent = parentId.isEmpty() ? QModelIndex() : model.findItem(parentId)->index();
        // The answer names the parent again in fId, with "0" for the top, and gives the id the
        // service chose. The model needs both to place the folder. The registered path stops after
        // "addCatelog/" because the rest of the route differs from row to row.
        m_service.onPath(kCloud + QStringLiteral("addCatelog/"),
                         FakeMakerService::json(envelope("yes", "[{\"fId\":\"" + (parentId.isEmpty() ? QByteArray("0") : parentId.toUtf8())
                                                                     + "\",\"id\":77,\"name\":\"新\"}]")));
        model.addDir(QStringLiteral("新"), parent);
        // The folder shows up only after the answer, so the check is repeated while events are
        // processed.
        QTRY_VERIFY(model.findItem(QStringLiteral("77")));
        QCOMPARE(m_service.lastRequest().path, kCloud + route);
        QStandardItem *added = model.findItem(QStringLiteral("77"));
        QCOMPARE(added->text(), QStringLiteral("新"));
        // the new folder goes last under its parent
        QStandardItem *expectedParent = parentId.isEmpty() ? model.invisibleRootItem() : model.findItem(parentId);
        QCOMPARE(expectedParent->child(expectedParent->rowCount() - 1), added);
    }

    // The place of a new folder comes from the fId in the answer, not from the index passed to
    // addDir. Here the call names 一, which exists, while the answer names 999, which doesn't, and
    // so nothing is added.
    void aNewFolderOfAnUnknownParentIsNotShown()
    {
        VXCloudFileCatelogModel model;
        loaded(model);
        m_service.onPath(kCloud + QStringLiteral("addCatelog/"),
                         FakeMakerService::json(envelope("yes", "[{\"fId\":\"999\",\"id\":78,\"name\":\"孤\"}]")));
        const QStringList before = namesOf(model);
        model.addDir(QStringLiteral("孤"), model.index(0, 0));
        // The tree is expected not to change, so there is no new row to wait for; only the handled
        // reply shows that the model had its chance to add one.
        QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance(QStringLiteral("cloud")), "addCatelog"));
        QCOMPARE(namesOf(model), before);
        QVERIFY(!model.findItem(QStringLiteral("78")));
    }

    // A folder name travels as one segment of the route. Sent as it is, the slash in "a/b?c" would
    // start another segment and the question mark a query; encoded, it becomes a%2Fb%3Fc and stays
    // in one piece.
    void aNameWithSlashReachesTheServiceWhole()
    {
        VXCloudFileCatelogModel model;
        loaded(model);
        // A refusal is enough for the new folder, since only its request is looked at. The rename
        // needs a "yes", as its result is checked in the tree.
        m_service.onPath(kCloud + QStringLiteral("addCatelog/"), FakeMakerService::json(envelope("no")));
        m_service.onPath(kCloud + QStringLiteral("editCatelog/"), FakeMakerService::json(envelope("yes")));
        model.addDir(QStringLiteral("a/b?c"), QModelIndex());
        // Two requests: the load and the new folder.
        QVERIFY(m_service.waitForRequests(2));
        // rawTarget keeps the percent signs as they were sent, whereas path is compared with plain
        // text elsewhere, so only rawTarget can show the encoding.
        QCOMPARE(m_service.lastRequest().rawTarget, kCloud.toUtf8() + "addCatelog/0/3/a%2Fb%3Fc/0/null/0");
        model.renameDir(QStringLiteral("x/y"), model.index(1, 0));
        QTRY_COMPARE(model.index(1, 0).data().toString(), QStringLiteral("x/y"));
        QCOMPARE(m_service.lastRequest().rawTarget, kCloud.toUtf8() + "editCatelog/2/x%2Fy");
    }

    // Checks one move from both sides: the list of new positions sent to the service, and the tree
    // after its "yes".
    void moveFirstToTheEndOfTheThird()
    {
        VXCloudFileCatelogModel model;
        loaded(model);
        m_service.onPath(kCloud + QStringLiteral("moveCatelog"), FakeMakerService::json(envelope("yes")));
        const QModelIndex third = model.index(2, 0);
        // Source parent and row come first, then the target parent and the row to insert at. 三 has
        // one child, so the row is 1, the end of its children.
        model.moveDir(QModelIndex(), 0, third, model.rowCount(third));
        QTRY_COMPARE(model.rowCount(), 2);
        const FakeMakerService::Request request = m_service.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, kCloud + QStringLiteral("moveCatelog"));
        const QJsonArray list = QJsonDocument::fromJson(request.body).object().value("data").toArray();
        // Only folders whose parent or position changes are listed. With 一 gone from the top, 二
        // goes from 1 to 0 and 三 from 2 to 1; 一 itself gets parent 3 and position 1. 三一 keeps
        // position 0 and is left out, and so are the folders inside 一, whose parents stay the
        // same.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).toObject(), QJsonObject({{"cid", "2"}, {"f_id", "0"}, {"priority", 0}}));
        QCOMPARE(list.at(1).toObject(), QJsonObject({{"cid", "3"}, {"f_id", "0"}, {"priority", 1}}));
        QCOMPARE(list.at(2).toObject(), QJsonObject({{"cid", "1"}, {"f_id", "3"}, {"priority", 1}}));
        // 三 slid from row 2 to row 1 when 一 left the top. The index taken before the move must not
        // be used any more, as a plain QModelIndex isn't kept up to date.
        const QModelIndex thirdNow = model.index(1, 0);
        QCOMPARE(thirdNow.data().toString(), QStringLiteral("三"));
        QCOMPARE(model.rowCount(thirdNow), 2);
        QCOMPARE(model.index(1, 0, thirdNow).data().toString(), QStringLiteral("一"));
        // the folder moves with its whole sub-tree
        QCOMPARE(namesOf(model), QStringList({"二", "三", "三一", "一", "一一", "一一一", "深"}));
    }

    void aMoveIntoItselfOrBelowIsNeverSent_data()
    {
        QTest::addColumn<QStringList>("target"); // ids from the top down; empty: the top
        QTest::addColumn<bool>("sent");
        QTest::newRow("itself") << QStringList({"1"}) << false;
        QTest::newRow("its subfolder") << QStringList({"1", "11"}) << false;
        QTest::newRow("deep below it") << QStringList({"1", "11", "111", "1111"}) << false;
        QTest::newRow("a sibling") << QStringList({"2"}) << true;
    }

    // Folder "一" goes into the target: into itself or its own subtree the
    // service is never asked and the tree stays as it was.
    void aMoveIntoItselfOrBelowIsNeverSent()
    {
        QFETCH(QStringList, target);
        QFETCH(bool, sent);
        VXCloudFileCatelogModel model;
        loaded(model);
        // Drops the load from the count, so that the counts below are about the move alone.
        m_service.clearRequests();
        m_service.onPath(kCloud + QStringLiteral("moveCatelog"), FakeMakerService::json(envelope("yes")));
        QModelIndex dest;
        // Walks down one level for each id. The parent is copied before the search because dest is
        // overwritten as soon as a row matches. For 1, 11 the first turn searches the top and the
        // second the children of 一.
        for (const QString &id : qAsConst(target)) {
            const QModelIndex parent = dest;
            for (int row = 0; row < model.rowCount(parent); ++row) {
                if (model.index(row, 0, parent).data(VXCloudFileCatelogModel::IdRole).toString() == id)
                    dest = model.index(row, 0, parent);
            }
            // An unchanged dest means that the id wasn't found at this level; the message names
            // it.
            QVERIFY2(dest != parent, qPrintable(id));
        }
        // A folder counts as within itself, so the row "itself" expects true just like the deeper
        // ones.
        QCOMPARE(VXCloudFileCatelogModel::isWithin(dest, model.index(0, 0)), !sent);
        model.moveDir(QModelIndex(), 0, dest, model.rowCount(dest));
        if (sent) {
            // 二 was empty, so 一 lands there as its only child with its sub-tree, and the flat list
            // shows 二 first.
            QTRY_COMPARE(namesOf(model), QStringList({"二", "一", "一一", "一一一", "深", "三", "三一"}));
            QCOMPARE(m_service.requestCount(), 1);
        } else {
            // Nothing happens when a move is held back, so there is no answer to wait for. A round
            // trip through the same network object gives a request sent by mistake the time to
            // arrive before the count is read.
            QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("cloud"))));
            QCOMPARE(m_service.requestCount(), 0);
            QCOMPARE(namesOf(model), QStringList({"一", "一一", "一一一", "深", "二", "三", "三一"}));
        }
    }

    // Qt Test pairs this with changesWaitForYes(), further down, by its name. The refusals use
    // "no" as well as a sentence, since anything but "yes" has to leave the tree alone. The
    // accepted rename is covered by aNameWithSlashReachesTheServiceWhole().
    void changesWaitForYes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("msg");
        QTest::addColumn<QStringList>("expected");
        const QStringList whole({"一", "一一", "一一一", "深", "二", "三", "三一"});
        QTest::newRow("delete, refused") << "delete" << QByteArray("no") << whole;
        QTest::newRow("delete, yes") << "delete" << QByteArray("yes") << QStringList({"二", "三", "三一"});
        QTest::newRow("move, refused") << "move" << QByteArray("不允许") << whole;
        // The target row 2 is counted while 一 is still in place: it goes in front of 三, and once
        // row 0 is gone it stands at row 1, between 二 and 三.
        QTest::newRow("move, yes") << "move" << QByteArray("yes")
                                   << QStringList({"二", "一", "一一", "一一一", "深", "三", "三一"});
        QTest::newRow("rename, refused") << "rename" << QByteArray("no") << whole;
    }

    // A change the service refused, or that never got an answer, is said in
    // words, the reason of a failed request as its failure names it; the
    // tree stays as it was.
    void aFailedChangeIsSaid_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("how"); // "answer", "drop", "refuse" or "silent"
        QTest::addColumn<QString>("told");
        // Added only to the texts of the timed-out rows. A refusal or a cut connection is told
        // without it.
        const QString mayStill = QStringLiteral("。服务器恢复后仍可能完成此操作，届时资料库将重新读取。");
        // The part before the colon names the operation. The part after it is the msg of the
        // service in an "answer" row and the network failure in the others.
        QTest::newRow("new folder, refused") << "add" << "answer" << "新建目录失败：目录已存在";
        QTest::newRow("new folder, cut") << "add" << "drop" << "新建目录失败：连接中断";
        QTest::newRow("delete, refused") << "delete" << "answer" << "删除目录失败：目录已存在";
        QTest::newRow("delete, cut") << "delete" << "drop" << "删除目录失败：连接中断";
        QTest::newRow("delete, service stopped") << "delete" << "refuse" << "删除目录失败：连接被拒绝";
        QTest::newRow("rename, refused") << "rename" << "answer" << "重命名目录失败：目录已存在";
        QTest::newRow("rename, cut") << "rename" << "drop" << "重命名目录失败：连接中断";
        QTest::newRow("rename, service stopped") << "rename" << "refuse" << "重命名目录失败：连接被拒绝";
        QTest::newRow("move, cut") << "move" << "drop" << "移动目录失败：连接中断";
        QTest::newRow("move, service stopped") << "move" << "refuse" << "移动目录失败：连接被拒绝";
        // given up, not refused: the service may still make it
        QTest::newRow("new folder, timed out") << "add" << "silent" << "新建目录失败：请求超时" + mayStill;
        QTest::newRow("delete, timed out") << "delete" << "silent" << "删除目录失败：请求超时" + mayStill;
        QTest::newRow("rename, timed out") << "rename" << "silent" << "重命名目录失败：请求超时" + mayStill;
        QTest::newRow("move, timed out") << "move" << "silent" << "移动目录失败：请求超时" + mayStill;
    }

    void aFailedChangeIsSaid()
    {
        QFETCH(QString, operation);
        QFETCH(QString, how);
        QFETCH(QString, told);
        VXCloudFileCatelogModel model;
        loaded(model);
        // This refusal is what the "answer" rows get. The other rows turn the same reply into a
        // dropped or a held one, or never reach the service.
        FakeMakerService::Reply reply = FakeMakerService::json(envelope("目录已存在"));
        if (how == QLatin1String("drop"))
            reply.action = FakeMakerService::Reply::Drop;
        const bool silent = how == QLatin1String("silent");
        reply.held = silent;
        // Matches whichever route the operation uses. It has to come after the load, because it
        // also covers getAllCatelog and would refuse the tree.
        m_service.onPath(kCloud, reply);
        // The Qt checks leave the function when they fail, so the clean-up sits in guards: a held
        // reply is let go and the shared settings return on every way out.
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        VNetwork *cloud = VNetwork::getInstance(QStringLiteral("cloud"));
        const auto restore = qScopeGuard([this, cloud] { cloud->setServerUrl(m_service.url(kCloud)); });
        // Nothing listens on the closed port, so the connection itself is refused. The tree was
        // loaded before, while the address was still good.
        if (how == QLatin1String("refuse"))
            cloud->setServerUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FakeMakerService::closedPort()).arg(kCloud));
        // short only for the change that is to time out
        const int timeout = VNetwork::commandTimeout();
        const auto restoreTimeout = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        if (silent)
            VNetwork::setCommandTimeout(1000);
        // Both spies start after the load and before the change, so they count only what the
        // change emits.
        QSignalSpy failed(&model, &VXCloudFileCatelogModel::failed);
        QSignalSpy timedOut(&model, &VXCloudFileCatelogModel::changeTimedOut);
        if (operation == QLatin1String("add"))
            model.addDir(QStringLiteral("新"), QModelIndex());
        else if (operation == QLatin1String("delete"))
            model.deleteDir({model.index(0, 0)});
        else if (operation == QLatin1String("move"))
            model.moveDir(QModelIndex(), 0, QModelIndex(), 2);
        else
            model.renameDir(QStringLiteral("改"), model.index(0, 0));
        // Once the service holds the request, the change is on its way and the usual timeout can
        // return. This happens ahead of the guard, so that nothing sent later is given up early.
        if (silent) {
            QVERIFY(m_service.waitForHeld(1));
            VNetwork::setCommandTimeout(timeout);
        }
        // Allows 20 seconds instead of the usual 5 of QTRY_COMPARE, as some rows end only when the
        // network gives up.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QCOMPARE(failed.first().first().toString(), told);
        // only a change given up asks for the drive to be read again
        QCOMPARE(timedOut.count(), silent ? 1 : 0);
        QCOMPARE(namesOf(model), QStringList({"一", "一一", "一一一", "深", "二", "三", "三一"}));
    }

    // A read again keeps the folders shown until its answer: a new tree
    // replaces them; one that fails leaves them and says why.
    void aReadAgainKeepsTheTreeUntilItsAnswer_data()
    {
        QTest::addColumn<QString>("how"); // "answer", "drop" or "refused"
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("told"); // empty: loaded
        // The names come from kTreeAfter: 一 is gone with all it held, and 新 stands between 二 and
        // 三.
        QTest::newRow("answered") << "answer" << QStringList({"二", "新", "三", "三一"}) << QString();
        QTest::newRow("cut") << "drop" << QStringList({"一", "一一", "一一一", "深", "二", "三", "三一"})
                             << QStringLiteral("连接中断");
        QTest::newRow("refused") << "refused" << QStringList({"一", "一一", "一一一", "深", "二", "三", "三一"})
                                 << QStringLiteral("资料库维护中");
    }

    void aReadAgainKeepsTheTreeUntilItsAnswer()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, after);
        QFETCH(QString, told);
        VXCloudFileCatelogModel model;
        loaded(model);
        FakeMakerService::Reply reply = FakeMakerService::json(
                how == QLatin1String("refused") ? envelope("资料库维护中") : envelope("yes", kTreeAfter));
        // a connection closed unanswered is tried once more by the network
        // layer: only an answer is held
        const bool dropped = how == QLatin1String("drop");
        if (dropped)
            reply.action = FakeMakerService::Reply::Drop;
        // Both the new tree and the refusal are held, which leaves a moment between request and
        // answer in which the shown folders can be checked.
        reply.held = !dropped;
        m_service.onPath(kCloud + QStringLiteral("getAllCatelog"), reply);
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        // The spies are made after the first load, so its own signals don't count. Here loaded is
        // the signal of the model; loaded(model) above is the helper of this test.
        QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy read(&model, &VXCloudFileCatelogModel::loaded);
        QSignalSpy failed(&model, &VXCloudFileCatelogModel::loadFailed);
        VNetwork *cloud = VNetwork::getInstance(QStringLiteral("cloud"));
        if (dropped) {
            QVERIFY(model.readAgain());
            // The longer wait leaves room for the second try after the dropped connection.
            QVERIFY(FakeMakerService::waitForHandledReply(cloud, QStringLiteral("getAllCatelog"), 20000));
        } else {
            QVERIFY(model.readAgain());
            QVERIFY(m_service.waitForHeld(1));
            // while the service is silent the tree stays whole
            QCOMPARE(namesOf(model), QStringList({"一", "一一", "一一一", "深", "二", "三", "三一"}));
            QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getAllCatelog"), cloud));
        }
        // Replacing the tree may show as one reset or as one removal of rows, hence the sum. A
        // failed read must cause neither, as even a tree cleared and filled again would drop the
        // indexes held by a view.
        QCOMPARE(reset.count() + removed.count(), told.isEmpty() ? 1 : 0);
        QCOMPARE(namesOf(model), after);
        QCOMPARE(read.count(), told.isEmpty() ? 1 : 0);
        QCOMPARE(failed.count(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty())
            QCOMPARE(failed.first().first().toString(), told);
    }

    // A read again answered after a newer load fills nothing: the newer
    // answer stays.
    void aReadAgainAnsweredAfterANewerLoadChangesNothing()
    {
        VXCloudFileCatelogModel model;
        loaded(model);
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", kTreeAfter));
        held.held = true;
        m_service.onPath(kCloud + QStringLiteral("getAllCatelog"), held);
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        QVERIFY(model.readAgain());
        // Makes sure that the first read has been matched with the held reply. If the next reply
        // were registered sooner, this read could take it and nothing would be left to arrive
        // late.
        QVERIFY(m_service.waitForHeld(1));
        m_service.onPath(kCloud + QStringLiteral("getAllCatelog"), FakeMakerService::json(envelope("yes", kTree)));
        QSignalSpy read(&model, &VXCloudFileCatelogModel::loaded);
        model.loadCatelog();
        QVERIFY(read.wait());
        // The older answer carries kTreeAfter, without 一. If it were used, the names would change
        // and a second loaded signal would be counted.
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getAllCatelog"), VNetwork::getInstance(QStringLiteral("cloud"))));
        QCOMPARE(namesOf(model), QStringList({"一", "一一", "一一一", "深", "二", "三", "三一"}));
        QCOMPARE(read.count(), 1);
    }

    // A new folder and a read again cross on their way: the folder shows
    // once, whichever answer comes first. A read sent before the folder was
    // made may not list it, so it is asked again.
    void aChangeAndAReadAgainCross_data()
    {
        QTest::addColumn<bool>("changeFirst"); // the change answered before the read
        QTest::newRow("change answered first") << true;
        QTest::newRow("read answered first") << false;
    }

    void aChangeAndAReadAgainCross()
    {
        QFETCH(bool, changeFirst);
        VXCloudFileCatelogModel model;
        loaded(model);
        VNetwork *cloud = VNetwork::getInstance(QStringLiteral("cloud"));
        // Cuts off the closing bracket and appends the new folder as the last one at the top. That
        // is also where addDir puts it, so both ways lead to the same list.
        const QByteArray withNew = kTree.left(kTree.size() - 1) + ",{\"id\":77,\"name\":\"新\"}]";
        // Uses the same id, 77, as the tree above: a folder taken from both answers would show up
        // as a second 新.
        FakeMakerService::Reply change = FakeMakerService::json(envelope("yes", "[{\"fId\":\"0\",\"id\":77,\"name\":\"新\"}]"));
        change.held = true;
        m_service.onPath(kCloud + QStringLiteral("addCatelog/"), change);
        // a read sent before the change reaches the service misses it
        FakeMakerService::Reply before = FakeMakerService::json(envelope("yes", kTree));
        before.held = true;
        m_service.onPath(kCloud + QStringLiteral("getAllCatelog"), before);
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        if (changeFirst) {
            QVERIFY(model.readAgain());
            QVERIFY(m_service.waitForHeld(1));
            // Only reads sent from here on get the list with the new folder. The one already held
            // keeps its older answer.
            m_service.onPath(kCloud + QStringLiteral("getAllCatelog"), FakeMakerService::json(envelope("yes", withNew)));
            model.addDir(QStringLiteral("新"), QModelIndex());
            // Two replies are now held, the read and the new folder, so the test alone decides
            // which comes first.
            QVERIFY(m_service.waitForHeld(2));
            QSignalSpy read(&model, &VXCloudFileCatelogModel::loaded);
            QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("addCatelog"), cloud));
            QVERIFY(model.findItem(QStringLiteral("77")));
            // the read out before is asked again, and its answer fills nothing
            QTRY_COMPARE(read.count(), 1);
            // The older answer lacks 77, so filling the tree from it would make 新 disappear again.
            QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getAllCatelog"), cloud));
            QCOMPARE(read.count(), 1);
            // Three reads in all: the first load, the read that was held and the one asked again
            // after the change.
            QCOMPARE(m_service.requestCount([](const FakeMakerService::Request &r) {
                         return r.path.endsWith(QLatin1String("/getAllCatelog"));
                     }), 3);
        } else {
            model.addDir(QStringLiteral("新"), QModelIndex());
            QVERIFY(m_service.waitForHeld(1));
            // sent after the change: it lists the new folder
            m_service.onPath(kCloud + QStringLiteral("getAllCatelog"), FakeMakerService::json(envelope("yes", withNew)));
            QSignalSpy read(&model, &VXCloudFileCatelogModel::loaded);
            QVERIFY(model.readAgain());
            QVERIFY(read.wait());
            // The read has already brought 77, so the answer to the change finds the folder in
            // place and must not add it twice.
            QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("addCatelog"), cloud));
        }
        QCOMPARE(namesOf(model), QStringList({"一", "一一", "一一一", "深", "二", "三", "三一", "新"}));
    }

    // A tree that could not be read says why, so the drive can read it
    // again; one that was read, even empty, says nothing.
    void aFailedLoadIsSaid_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("told"); // empty: nothing
        QTest::newRow("service stopped") << "refuse" << QByteArray() << "连接被拒绝";
        QTest::newRow("cut") << "drop" << QByteArray() << "连接中断";
        QTest::newRow("refused") << "answer" << envelope("资料库维护中") << "资料库维护中";
        // A "yes" with an empty list is a successful read of an empty drive, unlike the rows
        // above.
        QTest::newRow("empty") << "answer" << envelope("yes", "[]") << QString();
    }

    void aFailedLoadIsSaid()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, body);
        QFETCH(QString, told);
        FakeMakerService::Reply reply = FakeMakerService::json(body);
        if (how == QLatin1String("drop"))
            reply.action = FakeMakerService::Reply::Drop;
        m_service.clearReplies();
        m_service.onPath(kCloud + QStringLiteral("getAllCatelog"), reply);
        VNetwork *cloud = VNetwork::getInstance(QStringLiteral("cloud"));
        const auto restore = qScopeGuard([this, cloud] { cloud->setServerUrl(m_service.url(kCloud)); });
        if (how == QLatin1String("refuse"))
            cloud->setServerUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FakeMakerService::closedPort()).arg(kCloud));
        VXCloudFileCatelogModel model;
        QSignalSpy failed(&model, &VXCloudFileCatelogModel::loadFailed);
        model.loadCatelog();
        // A connection that was refused or cut counts as handled too, so one wait serves all rows.
        QVERIFY(FakeMakerService::waitForHandledReply(cloud, "getAllCatelog", 20000));
        QCOMPARE(model.rowCount(), 0);
        if (told.isEmpty()) {
            QVERIFY(failed.isEmpty());
        } else {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first().first().toString(), told);
        }
    }

    // A refused change leaves the tree untouched and an accepted one shows in it. Comparing right
    // after the wait is enough, because the reply has been handled by then.
    void changesWaitForYes()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, msg);
        QFETCH(QStringList, expected);
        VXCloudFileCatelogModel model;
        loaded(model);
        // Answers every route below the prefix in the same way. Registered after the load, or it
        // would replace the tree there too.
        m_service.onPath(kCloud, FakeMakerService::json(envelope(msg)));
        if (operation == QLatin1String("delete"))
            model.deleteDir({model.index(0, 0)});
        else if (operation == QLatin1String("move"))
            model.moveDir(QModelIndex(), 0, QModelIndex(), 2);
        else
            model.renameDir(QStringLiteral("改"), model.index(0, 0));
        QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance(QStringLiteral("cloud"))));
        QCOMPARE(namesOf(model), expected);
        // The folder is named to the service by its id, 1, and not by its row, 0.
        if (operation == QLatin1String("delete"))
            QCOMPARE(m_service.lastRequest().path, kCloud + QStringLiteral("vulexDeleteCatelog/1"));
    }

    // The row of a folder can change while its answer is under way. 三 is asked for at row 2 and
    // answered when it stands at row 1; a model that remembered the row would miss it.
    void aLateAnswerActsOnItsOwnFolders()
    {
        VXCloudFileCatelogModel model;
        loaded(model);
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        held.held = true;
        // the later entry is asked first
        m_service.onPath(kCloud + QStringLiteral("vulexDeleteCatelog/"), FakeMakerService::json(envelope("yes")));
        // Holds the deletion of 3 only. The deletion of 1 still gets the general reply and
        // overtakes it.
        m_service.onPath(kCloud + QStringLiteral("vulexDeleteCatelog/3"), held);
        model.deleteDir({model.index(2, 0)});
        QVERIFY(m_service.waitForHeld(1));
        // meanwhile the first folder goes: "三" is now row 1
        model.deleteDir({model.index(0, 0)});
        QTRY_COMPARE(model.rowCount(), 2);
        // The answer for 三 now meets a tree of two rows, and just 二 must remain.
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("vulexDeleteCatelog/3"),
                                                VNetwork::getInstance(QStringLiteral("cloud"))));
        QCOMPARE(namesOf(model), QStringList({"二"}));
    }

    // A move is answered after the tree has been read again. The new tree has the same ids, yet
    // the answer belongs to folders of the old one, so the "yes" must not move anything.
    void anAnswerAfterAReloadChangesNothing()
    {
        VXCloudFileCatelogModel model;
        loaded(model);
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        held.held = true;
        m_service.onPath(kCloud + QStringLiteral("moveCatelog"), held);
        model.moveDir(QModelIndex(), 0, model.index(2, 0), 1);
        QVERIFY(m_service.waitForHeld(1));
        loaded(model);
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("moveCatelog"),
                                                VNetwork::getInstance(QStringLiteral("cloud"))));
        QCOMPARE(namesOf(model), QStringList({"一", "一一", "一一一", "深", "二", "三", "三一"}));
    }

private:
    // Loads the tree and returns when it is there. It expects the load to be answered with three
    // top-level folders, as in kTree. A failed check leaves only this helper: the calling test is
    // marked as failed but runs on.
    void loaded(VXCloudFileCatelogModel &model)
    {
        // Counts from the present number of requests, so the helper also works for a second load
        // within a test.
        const int before = m_service.requestCount();
        model.loadCatelog();
        QVERIFY(m_service.waitForRequests(before + 1));
        QTRY_COMPARE(model.rowCount(), 3);
    }

    // One service for all tests of the class. It keeps its replies and requests until they are
    // cleared, and held replies until they are released.
    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestVXCloudFileCatelogModel)
#include "tst_vxcloudfilecatelogmodel.moc"
