/*
 * Runs a CatelogModel against a local database and a FakeMakerService that plays the server, and
 * checks after each edit that the tree, the commands sent and the local rows agree. A test inserts
 * rows, sets the reply for a command, loads the model and then edits it, in that order, since the
 * model shows the rows as they were at the load. An accepted product edit changes both the tree
 * and the local table, while a refused one leaves the local rows as they were. Edits of room
 * catalogues stay in the model and send nothing. Questions and notices to the user are answered or
 * collected by the test, so no test waits for a person.
 */
#include "testmain.h"

#include "catelogitem.h"
#include "catelogmodel.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "publicfunc.h"
#include "usernotice.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The catalogue model: libraries with their catalogues and shared copies,
// and the edits with their commands and local mirror.
class TestCatelogModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void productLoadGroupsAndShares();
    void roomLoadOrdersByPriority();
    void descendantsOfALoop();
    void leftOutBranchesAreFreedOnce_data();
    void leftOutBranchesAreFreedOnce();
    void newCatalogue_data();
    void newCatalogue();
    void addReplyNotJsonTakesTheItemOut();
    void addReplyWithoutAnIdTakesTheItemOut_data();
    void addReplyWithoutAnIdTakesTheItemOut();
    void moveIntoCatalogue();
    void moveIntoOwnBranchSendsNothing();
    void moveToALibrary_data();
    void moveToALibrary();
    void shareCopiesTheBranchIntoTheTarget();
    void inPlaceRename_data();
    void inPlaceRename();
    void deleteRemovesTheBranch_data();
    void deleteRemovesTheBranch();
    void roomEditsStayInTheModel();
    void shiftStaysInsideTheParent();

private:
    static void exec(const QString &statement);
    static void addCatalogue(int id, int lid, const QString &name, int priority, int parentId,
                             const QString &shareIds = QString());
    static QStandardItem *child(QStandardItem *parent, int id);
    static QStringList ids(QStandardItem *parent);
    static QString localValue(const QString &statement);
    QStringList commands() const;

    // A child of the test object, which deletes it.
    FakeMakerService *m_service = nullptr;
    // The texts of the notices raised since init(), in the order they came.
    QStringList m_notices;
};

void TestCatelogModel::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-catalogues");
    // Has to be in place before a test edits a catalogue, so that the model's commands reach the
    // fake service.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("catelogmodel");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Collects the notices, so that a test can compare their texts. The lambda keeps a pointer to
    // this object and must not outlive it.
    UserNotice::setHandler([this](UserNotice::Style, const QString &, const QString &text) { m_notices << text; });
}

void TestCatelogModel::cleanupTestCase()
{
    // Takes out the handler that points to this object before the object goes away.
    UserNotice::setHandler(nullptr);
}

void TestCatelogModel::init()
{
    exec("DELETE FROM product_catelog");
    exec("DELETE FROM room_catelog");
    exec("DELETE FROM product");
    // The tests compare request counts and notice lists exactly, so nothing may be left from the
    // test or data row before.
    m_service->clearRequests();
    m_notices.clear();
    // The entry with id -1 gets no item, so after a product load item(0) is Oak, item(1) is Ash
    // and item(2) is Pine. Many tests rely on these positions.
    PublicFunc::setLibraryNames({QVariantMap{{"id", 3}, {"name", "Oak"}}, QVariantMap{{"id", 5}, {"name", "Ash"}},
                                 QVariantMap{{"id", -1}, {"name", "None"}}, QVariantMap{{"id", 7}, {"name", "Pine"}}});
}

void TestCatelogModel::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}

// As in the table, parentId 0 means top level and shareIds is a comma separated list of library
// ids. The sort type is 0 throughout, as these tests do not look at it.
void TestCatelogModel::addCatalogue(int id, int lid, const QString &name, int priority, int parentId,
                                    const QString &shareIds)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type)"
                  " VALUES (?, ?, ?, ?, ?, ?, 0)");
    for (const QVariant &value : QVariantList{id, lid, shareIds, name, priority, parentId})
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Searches the direct children only. A null parent ends the loop at once and gives nullptr, so the
// result of a failed search can be passed in again.
QStandardItem *TestCatelogModel::child(QStandardItem *parent, int id)
{
    for (int row = 0; parent && row < parent->rowCount(); ++row) {
        if (parent->child(row)->data(CatelogItem::IdRole).toInt() == id)
            return parent->child(row);
    }
    return nullptr;
}

// Lists the direct children in row order, which makes it a check of both content and order. The
// parent must not be null.
QStringList TestCatelogModel::ids(QStandardItem *parent)
{
    QStringList list;
    for (int row = 0; row < parent->rowCount(); ++row)
        list << parent->child(row)->data(CatelogItem::IdRole).toString();
    return list;
}

QString TestCatelogModel::localValue(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (!query.exec(statement) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).toString();
}

// The commands in the order they were sent, so a comparison also proves their sequence.
QStringList TestCatelogModel::commands() const
{
    QStringList list;
    for (const FakeMakerService::Request &request : m_service->requests())
        list << request.command();
    return list;
}

void TestCatelogModel::productLoadGroupsAndShares()
{
    // The trailing comma is part of the test: "5," has to share with library 5 just as the plain
    // "5" of the next row does.
    addCatalogue(10, 3, "Doors", 2, 0, "5,");
    addCatalogue(11, 3, "Sliding", 1, 10, "5");
    addCatalogue(12, 5, "Tables", 1, 0);
    addCatalogue(9, 3, "Beds", 1, 0);
    // This row and the next three must stay out of the tree: 13 has a parent that does not exist,
    // 14 belongs to a library that is not listed, and 15 and 16 are each other's parent.
    addCatalogue(13, 3, "Orphan", 1, 99);
    addCatalogue(14, 8, "No library", 1, 0);
    addCatalogue(15, 3, "Loop A", 1, 16);
    addCatalogue(16, 3, "Loop B", 1, 15);

    CatelogModel model;
    model.loadProductCatelog();
    QCOMPARE(model.rowCount(), 3);
    QStandardItem *oak = model.item(0);
    QStandardItem *ash = model.item(1);
    QStandardItem *pine = model.item(2);
    QVERIFY(oak->data(CatelogItem::LibraryItemRole).toBool());
    QCOMPARE(pine->data(CatelogItem::LibraryIdRole).toInt(), 7);

    // Beds has priority 1 and Doors 2, so 9 comes first although it was inserted later.
    QCOMPARE(ids(oak), (QStringList{"9", "10"}));
    QCOMPARE(ids(child(oak, 10)), QStringList{"11"});
    // Ash holds its own Tables and the shared copy of Doors. Catalogue 11 is shared with Ash as
    // well, but it is not listed a second time at this level.
    QCOMPARE(ids(ash), (QStringList{"12", "10"}));
    QStandardItem *copy = child(ash, 10);
    QVERIFY(copy->data(CatelogItem::SharedCopyRole).toBool());
    QVERIFY(!child(oak, 10)->data(CatelogItem::SharedCopyRole).toBool());
    // the shared child travels with its shared parent only
    QCOMPARE(ids(copy), QStringList{"11"});
    QVERIFY(child(copy, 11)->data(CatelogItem::SharedCopyRole).toBool());
    QCOMPARE(pine->rowCount(), 0);

    const QStringList names = model.allNames();
    // The names run depth first and count shared copies too, so Doors and Sliding appear under
    // both Oak and Ash.
    QCOMPARE(names, (QStringList{"Oak", "Beds", "Doors", "Sliding", "Ash", "Tables", "Doors", "Sliding", "Pine"}));
}

void TestCatelogModel::roomLoadOrdersByPriority()
{
    exec("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES"
         " (1, 1, 'Late', 5, 0), (2, 1, 'Early', 1, 0), (3, 1, 'Sub', 2, 1), (4, 1, 'Lost', 1, 77)");
    CatelogModel model;
    model.loadRoomCatelog();
    QCOMPARE(model.kind(), int(CatelogModel::RoomKind));
    // Rooms have no library level, so their top-level catalogues hang directly below the root.
    // Catalogue 2 with priority 1 precedes 1 with priority 5, and 4 is left out because parent 77
    // does not exist.
    QCOMPARE(ids(model.invisibleRootItem()), (QStringList{"2", "1"}));
    QCOMPARE(ids(model.item(1)), QStringList{"3"});
}

void TestCatelogModel::descendantsOfALoop()
{
    addCatalogue(3, 1, "Top", 1, 0);
    addCatalogue(5, 1, "A", 1, 3);
    addCatalogue(6, 1, "B", 2, 3);
    addCatalogue(9, 1, "A1", 1, 5);
    addCatalogue(30, 1, "Loop A", 1, 31);
    addCatalogue(31, 1, "Loop B", 1, 30);
    // The list starts with the given id itself. The grandchild 9 comes after both children, not
    // right behind its parent 5. No model is loaded here, because the function reads the table.
    QCOMPARE(CatelogModel::descendantIdText("3"), QString("3,5,6,9"));
    // Each id is listed once, which is what ends the walk when 31 leads back to 30.
    QCOMPARE(CatelogModel::descendantIdText("30"), QString("30,31"));
    QCOMPARE(CatelogModel::descendantIdText("9"), QString("9"));
    // A text that is not a plain id gives an empty result, not a list.
    QCOMPARE(CatelogModel::descendantIdText("3) OR (1=1"), QString());
}

void TestCatelogModel::leftOutBranchesAreFreedOnce_data()
{
    // A catalogue whose parent is missing (or whose library is not in the
    // account's list) stays out of the tree with the child and grandchild
    // placed under it; the table lists them top first or bottom first.
    QTest::addColumn<bool>("products");
    QTest::addColumn<bool>("topFirst");
    // Products and rooms are loaded by different methods, so each order is tried on both.
    QTest::newRow("products, orphan first") << true << true;
    QTest::newRow("products, orphan last") << true << false;
    QTest::newRow("rooms, orphan first") << false << true;
    QTest::newRow("rooms, orphan last") << false << false;
}

// A QStandardItem deletes its children, but an orphan has no place in the tree and so no parent to
// delete it. The load must free such a branch from its top alone: deleting the child or grandchild
// separately as well would free them twice, which tends to show as a crash and not as a failed
// comparison.
void TestCatelogModel::leftOutBranchesAreFreedOnce()
{
    QFETCH(bool, products);
    QFETCH(bool, topFirst);
    // the product table lists rows as inserted, the room table by id
    const QList<int> branch = topFirst ? QList<int>{40, 41, 42} : QList<int>{42, 41, 40};
    // Gives each row priority 1, so that priorities do not disturb the row order under test. The
    // library is used for products only, as room rows go in with lid 1.
    auto add = [&](int id, int library, const QString &name, int parentId) {
        if (products) {
            addCatalogue(id, library, name, 1, parentId);
        } else {
            QSqlQuery query(VDataBase::getInstance()->getDataBase());
            query.prepare("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES (?, 1, ?, 1, ?)");
            for (const QVariant &value : QVariantList{id, name, parentId})
                query.addBindValue(value);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
    };
    add(10, 3, "Kept", 0);
    const QStringList names{"Orphan", "Child", "Grandchild"};
    const QList<int> order = topFirst ? QList<int>{0, 1, 2} : QList<int>{2, 1, 0};
    // Position 0 is the orphan with the missing parent 99, and each later position hangs below the
    // one before. Top first inserts 40, 41 and 42 with parents 99, 40 and 41. Bottom first inserts
    // 40 as Grandchild below 41, 41 as Child below 42, and 42 as the orphan. The ids rise either
    // way, so sorting by id and sorting by insertion give the same order.
    for (int at : order)
        add(branch.at(at), 3, names.at(at), at == 0 ? 99 : branch.at(at - 1));
    if (products) {
        // a library the account no longer lists, with a child after it
        addCatalogue(60, 8, "Gone library", 1, 0);
        addCatalogue(61, 8, "Under it", 1, 60);
        addCatalogue(62, 8, "Below that", 1, 61);
    }

    CatelogModel model;
    // twice: the second load frees the first load's rows too
    for (int load = 0; load < 2; ++load) {
        if (products)
            model.loadProductCatelog();
        else
            model.loadRoomCatelog();
        // The three libraries are listed even when empty, while a room load has no library items.
        // Nothing from the left-out branches may show up.
        const QStringList expected = products ? QStringList{"Oak", "Kept", "Ash", "Pine"} : QStringList{"Kept"};
        QCOMPARE(model.allNames(), expected);
    }
}

void TestCatelogModel::newCatalogue_data()
{
    QTest::addColumn<int>("underId");
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("parentId");
    // An underId of -1 stands for the empty library itself. The first child of an empty parent
    // gets priority 1, and otherwise the last child's priority plus one is used, here 7 + 1 = 8.
    // Directly below a library the parent id is 0.
    QTest::newRow("empty library") << -1 << 1 << 0;
    QTest::newRow("catalogue whose last child has 7") << 10 << 8 << 10;
}

void TestCatelogModel::newCatalogue()
{
    QFETCH(int, underId);
    QFETCH(int, priority);
    QFETCH(int, parentId);
    addCatalogue(10, 7, "Doors", 1, 0);
    addCatalogue(11, 7, "Old", 7, 10);
    // Replaces the libraries from init(): Pine with its catalogues is now item(0) and the empty
    // Elm is item(1).
    PublicFunc::setLibraryNames({QVariantMap{{"id", 7}, {"name", "Pine"}}, QVariantMap{{"id", 8}, {"name", "Elm"}}});
    // The reply's priority 6 differs from the model's own 1 and 8, so the checks can tell which of
    // the two numbers a row holds.
    m_service->onCommand("add_product_catelog", FakeMakerService::json(R"({"id":40,"priority":6})"));

    CatelogModel model;
    model.loadProductCatelog();
    QStandardItem *under = underId < 0 ? model.item(1) : child(model.item(0), underId);
    QVERIFY(under);
    const int libraryId = underId < 0 ? 8 : 7;

    // the priority the new row has when it goes in, before the server answers
    int insertedPriority = -1;
    // The signal arrives while the row goes in, which is the only moment to see the model's own
    // priority. Once appendCatelog has returned, the server's number has already replaced it.
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &parent, int first) {
                insertedPriority = model.index(first, 0, parent).data(CatelogItem::PriorityRole).toInt();
            });
    const QModelIndex added = model.appendCatelog(under->index(), "New & shiny");
    QCOMPARE(insertedPriority, priority);
    QVERIFY(added.isValid());
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.command(), QString("add_product_catelog"));
    // The & would split the query if it were sent unescaped, so this also checks the encoding.
    QCOMPARE(request.queryValue("name"), QString("New & shiny"));
    // The new catalogue has no id until the server gives one, so -1 is sent in its place.
    QCOMPARE(request.queryValue("id"), QString("-1"));
    QCOMPARE(request.queryValue("lid"), QString::number(libraryId));
    QCOMPARE(request.queryValue("f_id"), QString::number(parentId));
    QCOMPARE(added.data(CatelogItem::ParentIdRole).toInt(), parentId);
    QCOMPARE(added.data(CatelogItem::LibraryIdRole).toInt(), libraryId);
    // the server's priority wins once it answers; the id comes with the row
    QCOMPARE(added.data(CatelogItem::PriorityRole).toInt(), 6);
    QCOMPARE(added.data(CatelogItem::IdRole).toInt(), 40);
    // The local row is stored under the id from the reply, with the same library and parent as
    // were sent.
    QCOMPARE(localValue("SELECT name || '|' || lid || '|' || f_id FROM product_catelog WHERE id = 40"),
             QString("New & shiny|%1|%2").arg(libraryId).arg(parentId));
}

// The row is put into the tree before the server answers, so a reply that cannot be read has to
// take it out again, and no local row may be written.
void TestCatelogModel::addReplyNotJsonTakesTheItemOut()
{
    m_service->onCommand("add_product_catelog", FakeMakerService::text("<html>busy</html>"));
    CatelogModel model;
    model.loadProductCatelog();
    QStandardItem *pine = model.item(2);
    QVERIFY(!model.appendCatelog(pine->index(), "New").isValid());
    QCOMPARE(pine->rowCount(), 0);
    QCOMPARE(localValue("SELECT count(*) FROM product_catelog"), QString("0"));
}

void TestCatelogModel::addReplyWithoutAnIdTakesTheItemOut_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("refusal");
    // An id must be a whole number above 0, so a missing id, abc, 0, -4 and 4.5 all count as a
    // refusal. The refusal text is the msg of the reply if it has one, otherwise the whole reply
    // as received.
    QTest::newRow("no id") << QByteArray(R"({"priority":6})") << R"({"priority":6})";
    QTest::newRow("text id") << QByteArray(R"({"id":"abc","priority":6})") << R"({"id":"abc","priority":6})";
    QTest::newRow("id 0") << QByteArray(R"({"id":0,"priority":6})") << R"({"id":0,"priority":6})";
    QTest::newRow("negative id") << QByteArray(R"({"id":-4})") << R"({"id":-4})";
    QTest::newRow("fraction") << QByteArray(R"({"id":4.5})") << R"({"id":4.5})";
    QTest::newRow("refusal") << QByteArray(R"({"flag":"no","msg":"名称已存在"})") << "名称已存在";
}

void TestCatelogModel::addReplyWithoutAnIdTakesTheItemOut()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, refusal);
    m_service->onCommand("add_product_catelog", FakeMakerService::json(reply));
    CatelogModel model;
    model.loadProductCatelog();
    QStandardItem *pine = model.item(2);
    QVERIFY(!model.appendCatelog(pine->index(), "New").isValid());
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(pine->rowCount(), 0);
    QCOMPARE(localValue("SELECT count(*) FROM product_catelog"), QString("0"));
    QCOMPARE(model.lastRefusal(), refusal);

    // an id given as text of digits is an id
    m_service->onCommand("add_product_catelog", FakeMakerService::json(R"({"id":"41","priority":2})"));
    // The same model is used again, to show that a failed add does not stop the next one.
    const QModelIndex added = model.appendCatelog(pine->index(), "New");
    QVERIFY(added.isValid());
    QCOMPARE(added.data(CatelogItem::IdRole).toInt(), 41);
    // Only 41 is stored, so the failed add before it left nothing behind in the table.
    QCOMPARE(localValue("SELECT group_concat(id) FROM product_catelog"), QString("41"));
}

void TestCatelogModel::moveIntoCatalogue()
{
    addCatalogue(10, 3, "Doors", 1, 0);
    addCatalogue(11, 3, "Old", 4, 10);
    addCatalogue(20, 3, "Moved", 2, 0);
    addCatalogue(21, 3, "Moved child", 1, 20);
    m_service->onCommand("move_product_catelog_normal", FakeMakerService::yes());
    m_service->onCommand("change_product_catelog_lid", FakeMakerService::yes());

    CatelogModel model;
    model.loadProductCatelog();
    QStandardItem *oak = model.item(0);
    QStandardItem *target = child(model.item(0), 10);
    // into the catalogue of another library's tree: library id of the target
    target->setData(5, CatelogItem::LibraryIdRole);
    // Only the target's library id was changed to 5, while both items still hang below Oak in the
    // tree. The move thus crosses libraries, and both lists can be checked in one place.
    QVERIFY(model.moveCatelog(child(oak, 20)->index(), target->index()));

    // The first command sets the new parent. The second is needed because the library differs, and
    // it takes the whole branch along.
    QCOMPARE(commands(), (QStringList{"move_product_catelog_normal", "change_product_catelog_lid"}));
    const QList<FakeMakerService::Request> requests = m_service->requests();
    QCOMPARE(requests.at(0).queryValue("id"), QString("20"));
    QCOMPARE(requests.at(0).queryValue("fid"), QString("10"));
    // The moved catalogue takes the priority of the target's last child as it is, 4, in place of
    // its own 2. A newly appended one would get one more.
    QCOMPARE(requests.at(0).queryValue("priority"), QString("4"));
    QCOMPARE(requests.at(0).queryValue("lid"), QString("5"));
    // The child is listed before the moved catalogue itself.
    QCOMPARE(requests.at(1).queryValue("ids"), QString("21,20"));
    QCOMPARE(requests.at(1).queryValue("lid"), QString("5"));
    QCOMPARE(localValue("SELECT f_id || '|' || priority FROM product_catelog WHERE id = 20"), QString("10|4"));
    // The child keeps its parent 20 but must change its library together with it.
    QCOMPARE(localValue("SELECT group_concat(id) FROM product_catelog WHERE lid = 5 ORDER BY id"), QString("20,21"));
    QCOMPARE(ids(target), (QStringList{"11", "20"}));
    QCOMPARE(ids(oak), QStringList{"10"});
}

void TestCatelogModel::moveIntoOwnBranchSendsNothing()
{
    addCatalogue(20, 3, "Moved", 2, 0);
    addCatalogue(21, 3, "Moved child", 1, 20);
    CatelogModel model;
    model.loadProductCatelog();
    QStandardItem *moved = child(model.item(0), 20);
    // A branch hung below itself would lose its link to the root, so both targets are turned down
    // before a command is sent.
    QVERIFY(!model.moveCatelog(moved->index(), child(moved, 21)->index()));
    QVERIFY(!model.moveCatelog(moved->index(), moved->index()));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestCatelogModel::moveToALibrary_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("refused") << QByteArray(R"({"flag":"no","msg":"无权移动"})");
}

void TestCatelogModel::moveToALibrary()
{
    QFETCH(QByteArray, reply);
    const bool yes = reply == "yes";
    addCatalogue(20, 3, "Moved", 2, 0);
    addCatalogue(21, 3, "Moved child", 1, 20);
    addCatalogue(22, 3, "Moved grandchild", 1, 21);
    addCatalogue(30, 3, "Stays", 1, 0);
    m_service->onCommand("move_product_catelog", FakeMakerService::text(reply));

    CatelogModel model;
    model.loadProductCatelog();
    QStandardItem *oak = model.item(0);
    QStandardItem *pine = model.item(2);
    // The return value follows the server's answer, not merely whether the command could be sent.
    QCOMPARE(model.moveCatelog(child(oak, 20)->index(), pine->index()), yes);

    // onto a library: the one command, with the library's id
    QCOMPARE(commands(), QStringList{"move_product_catelog"});
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("20"));
    QCOMPARE(m_service->lastRequest().queryValue("lid"), QString("7"));
    // Child and grandchild change library along with 20. The inner SELECT sorts the ids before
    // they are joined, which makes the text comparable. When refused, no row has library 7 and the
    // result is an empty string.
    QCOMPARE(localValue("SELECT group_concat(id) FROM (SELECT id FROM product_catelog WHERE lid = 7 ORDER BY id)"),
             yes ? QString("20,21,22") : QString());
    QCOMPARE(localValue("SELECT group_concat(id) FROM (SELECT id FROM product_catelog WHERE lid = 3 ORDER BY id)"),
             yes ? QString("30") : QString("20,21,22,30"));
    QCOMPARE(ids(pine), yes ? QStringList{"20"} : QStringList{});
    // After a refusal the item is back in its old place: Stays with priority 1, then Moved with
    // priority 2.
    QCOMPARE(ids(oak), yes ? QStringList{"30"} : (QStringList{"30", "20"}));
    if (yes)
        QCOMPARE(ids(child(pine, 20)), QStringList{"21"});
    else
        QCOMPARE(model.lastRefusal(), QString("无权移动"));
}

void TestCatelogModel::shareCopiesTheBranchIntoTheTarget()
{
    addCatalogue(10, 3, "Doors", 1, 0);
    addCatalogue(11, 3, "Sliding", 1, 10);
    addCatalogue(12, 5, "Tables", 2, 0);
    CatelogModel model;
    model.loadProductCatelog();
    QStandardItem *oak = model.item(0);
    QStandardItem *ash = model.item(1);
    QStandardItem *doors = child(oak, 10);

    model.shareCatelog(doors->index(), ash->index());
    // The copy stands before Tables, and it brings its child along, marked as a copy too.
    QCOMPARE(ids(ash), (QStringList{"10", "12"}));
    QStandardItem *copy = child(ash, 10);
    QCOMPARE(copy->text(), QString("Doors"));
    QVERIFY(copy->data(CatelogItem::SharedCopyRole).toBool());
    QCOMPARE(ids(copy), QStringList{"11"});
    QVERIFY(child(copy, 11)->data(CatelogItem::SharedCopyRole).toBool());
    // the original stays where it is, and is no copy
    QCOMPARE(ids(oak), QStringList{"10"});
    QVERIFY(!doors->data(CatelogItem::SharedCopyRole).toBool());

    // not into its own branch, nor into itself
    model.shareCatelog(doors->index(), child(doors, 11)->index());
    model.shareCatelog(doors->index(), doors->index());
    // A copy placed inside the branch it was taken from would have made one of these two lists
    // longer.
    QCOMPARE(ids(doors), QStringList{"11"});
    QCOMPARE(ids(child(doors, 11)), QStringList{});
    // sharing is shown in the tree alone: nothing is sent
    QCOMPARE(m_service->requestCount(), 0);
}

void TestCatelogModel::inPlaceRename_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QStringList>("notices");
    // The button is the answer to the question a rename asks: 是 is yes and 否 is no. A refusal by
    // the server puts its msg into a notice, while declining raises none, as the user made that
    // choice.
    QTest::newRow("accepted") << "是" << QByteArray("yes") << "Windows" << "Windows" << QStringList{};
    QTest::newRow("refused") << "是" << QByteArray(R"({"flag":"no","msg":"名称已存在"})") << "Doors" << "Doors"
                             << QStringList{"名称已存在"};
    QTest::newRow("declined") << "否" << QByteArray("yes") << "Doors" << "Doors" << QStringList{};
}

void TestCatelogModel::inPlaceRename()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    QFETCH(QString, local);
    QFETCH(QStringList, notices);
    addCatalogue(10, 3, "Doors", 1, 0);
    m_service->onCommand("rename_product_catelog", FakeMakerService::text(reply));
    CatelogModel model;
    model.loadProductCatelog();
    QSignalSpy changed(&model, &CatelogModel::catelogDataChanged);
    QStandardItem *doors = child(model.item(0), 10);

    DialogAnswerer answerer;
    // Arranged before setData(), because the question comes up inside that call and has to be
    // answered before it can return.
    answerer.clickNext(button);
    const bool stored = model.setData(doors->index(), "Windows", Qt::EditRole);
    QCOMPARE(stored, shown == "Windows");
    QCOMPARE(doors->text(), shown);
    // The signal is sent for a stored name only, not for one that was refused or declined.
    QCOMPARE(changed.count(), stored ? 1 : 0);
    QCOMPARE(localValue("SELECT name FROM product_catelog WHERE id = 10"), local);
    QCOMPARE(m_notices, notices);
    // Declining stops the rename before anything is sent, although a "yes" reply is waiting.
    QCOMPARE(m_service->requestCount(), button == "否" ? 0 : 1);

    // the same name asks nothing and sends nothing
    m_service->clearRequests();
    // The unchanged name still counts as stored, so the call returns true.
    QVERIFY(model.setData(doors->index(), doors->text(), Qt::EditRole));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestCatelogModel::deleteRemovesTheBranch_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("catalogues");
    QTest::addColumn<QString>("products");
    // The last two columns are the ids left in the tables. With "yes" only the other catalogue and
    // its product remain, and with "no" all rows do.
    QTest::newRow("yes") << QByteArray("yes") << "60" << "600";
    QTest::newRow("no") << QByteArray("no") << "50,51,52,60" << "500,510,520,600";
}

void TestCatelogModel::deleteRemovesTheBranch()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, catalogues);
    QFETCH(QString, products);
    addCatalogue(50, 3, "Top", 1, 0);
    addCatalogue(51, 3, "Sub", 1, 50);
    addCatalogue(52, 3, "Deeper", 1, 51);
    addCatalogue(60, 3, "Other", 2, 0);
    // One product in each level of the branch and one outside it, so a delete that stops at the
    // top or child level is noticed.
    exec("INSERT INTO product (id, cid, name) VALUES (500, 50, 'a'), (510, 51, 'b'), (520, 52, 'c'), (600, 60, 'd')");
    m_service->onCommand("delete_product_catelog", FakeMakerService::text(reply));

    CatelogModel model;
    model.loadProductCatelog();
    QStandardItem *oak = model.item(0);
    const bool removed = model.removeCatelog(child(oak, 50)->index());
    QCOMPARE(removed, reply == "yes");
    // The top id alone is sent. The rows of 51 and 52 and their products are found and removed
    // locally.
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("50"));
    QCOMPARE(localValue("SELECT group_concat(id) FROM (SELECT id FROM product_catelog ORDER BY id)"), catalogues);
    QCOMPARE(localValue("SELECT group_concat(id) FROM (SELECT id FROM product ORDER BY id)"), products);
    QCOMPARE(ids(oak), removed ? QStringList({"60"}) : QStringList({"50", "60"}));
}

void TestCatelogModel::roomEditsStayInTheModel()
{
    exec("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES (1, 1, 'Halls', 3, 0)");
    CatelogModel model;
    model.loadRoomCatelog();
    // addCatelog gives the new catalogue the priority of the one it is called on, here 3.
    // appendCatelog puts its catalogue below that one and, with no children there yet, starts at
    // 1.
    const QModelIndex top = model.addCatelog(model.item(0)->index(), "Kitchens");
    QCOMPARE(top.data(CatelogItem::PriorityRole).toInt(), 3);
    const QModelIndex sub = model.appendCatelog(model.item(0)->index(), "Small");
    QCOMPARE(sub.data(CatelogItem::PriorityRole).toInt(), 1);

    DialogAnswerer answerer;
    answerer.clickNext("是");
    // The question is asked for rooms too, but after a yes the name is changed in the model
    // without a command.
    QVERIFY(model.setData(sub, "Tiny", Qt::EditRole));
    QCOMPARE(sub.data().toString(), QString("Tiny"));
    // Renaming and removing by these calls is refused for room catalogues, and the item must come
    // through unchanged.
    QVERIFY(!model.renameCatelog(sub, "Other"));
    QVERIFY(!model.removeCatelog(sub));
    QCOMPARE(sub.data().toString(), QString("Tiny"));
    QCOMPARE(m_service->requestCount(), 0);
    // Halls is still the only row, so neither new catalogue was written to the table.
    QCOMPARE(localValue("SELECT count(*) FROM room_catelog"), QString("1"));
}

void TestCatelogModel::shiftStaysInsideTheParent()
{
    exec("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES"
         " (1, 1, 'A', 1, 0), (2, 1, 'B', 2, 0), (3, 1, 'C', 3, 0)");
    CatelogModel model;
    model.loadRoomCatelog();
    QStandardItem *root = model.invisibleRootItem();
    // An invalid index stands for the root. With three rows the targets run from 0 to 2, so -1 and
    // 3 are both refused and the order stays as it was.
    QVERIFY(!model.shiftCatelog(QModelIndex(), 0, QModelIndex(), -1));
    QVERIFY(!model.shiftCatelog(QModelIndex(), 2, QModelIndex(), 3));
    QCOMPARE(ids(root), (QStringList{"1", "2", "3"}));
    // The target is the row where the item ends up. Moving row 0 to 1 turns 1,2,3 into 2,1,3, and
    // moving row 2 to 1 then gives 2,3,1. Counting the target as a gap between rows, as
    // beginMoveRows does, would make the first of these a move to 2.
    QVERIFY(model.shiftCatelog(QModelIndex(), 0, QModelIndex(), 1));
    QCOMPARE(ids(root), (QStringList{"2", "1", "3"}));
    QVERIFY(model.shiftCatelog(QModelIndex(), 2, QModelIndex(), 1));
    QCOMPARE(ids(root), (QStringList{"2", "3", "1"}));
}

VOMIX_TEST_MAIN(TestCatelogModel)
#include "tst_catelogmodel.moc"
