/*
 * Drives the category column with mouse clicks and checks what follows: the requests reaching a
 * fake service, the captions and signals of the Catelog widget, and the rows of the local tables.
 * A test seeds rows, sets a type and a library, calls refresh() to load them and shows the widget
 * before using its menu. Dialog and popup answerers must be set up before the click, because
 * dialogs open while the click or menu choice is still being handled. Replies are registered per
 * command on one shared service, which init() empties along with three of the tables. Held replies
 * let a test look at the state between a request and its answer.
 */
#include "testmain.h"

#include "button.h"
#include "catelog.h"
#include "coloradddlg.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "menuentries.h"
#include "materiallibrarywindow.h"
#include "popupanswerer.h"
#include "publicfunc.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::PopupAnswerer;

// Editing the category column: adding, renaming and deleting categories,
// moving them among their neighbours and to other libraries, sharing, and
// the context menu that offers all of it.
class TestCatelogEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addToEmptyLibrary();
    void addRefusesBadNames_data();
    void addRefusesBadNames();
    void addSubUnderSubLandsUnderRoot();
    void rename_data();
    void rename();
    void deleteRootWithChildren_data();
    void deleteRootWithChildren();
    void moveSecondRootUp_data();
    void moveSecondRootUp();
    void moveToOtherLibrary();
    void shareWithOtherLibrary();
    void offlineMoveAndShareSendNothing();
    void offlineChangesAreGreyed();
    void subCategoryMenuOffersItsMoves();
    void bindEmitsTheId();
    void materialMarksFlip();
    void deletingTheLastCategory();
    void localOnlyAddWritesTheRowItself();
    void addAnsweredWhileAnEditWaits_data();
    void addAnsweredWhileAnEditWaits();
    void editAfterAReloadUnderTheDialog_data();
    void editAfterAReloadUnderTheDialog();
    void menuOnlyWhereCategoriesAreEdited_data();
    void menuOnlyWhereCategoriesAreEdited();

private:
    static void exec(const QString &statement);
    static QVariant scalar(const QString &statement);
    // The default lid matches the library id "7" that the tests give to the column, so a category
    // shows up there unless a test names another library.
    static void addCategory(int id, const QString &name, int priority, int parentId, int lid = 7,
                            const QString &shareIds = QString());
    static QStringList captions(const Catelog &tree);
    static QStringList layoutCaptions(const Catelog &tree);
    static Button *item(const Catelog &tree, const QString &caption);
    // Types `name` into the next name dialog.
    static void typeName(DialogAnswerer &answerer, const QString &name);
    // Right-clicks `item` and walks `path` through its menu; what the top
    // menu offered comes back.
    static QStringList pick(Button *item, const QStringList &path);
    bool nothingMoreSent(int count);

    // Created once in initTestCase() with the test object as its parent, so Qt deletes it. The
    // tests share it, which is why init() clears its replies and requests.
    FakeMakerService *m_service = nullptr;
};

// Runs once before the tests. It points the network instances at the fake service, prepares the
// local database and registers the libraries that the 移动到 and 共享到 menus can offer.
void TestCatelogEdit::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-edit");
    // Each instance gets its own path on the same fake service, so a test can tell from the path
    // which instance sent a request: adding goes to /defalut/index.php, the deletion record to
    // /library/index.php.
    for (const char *key : {"defalut", "library", "case", "shape", "product"})
        VNetwork::getInstance(key)->setServerUrl(m_service->url(QStringLiteral("/%1/index.php?").arg(key)));
    VDataBase::getInstance()->setName("catelogedit");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    PublicFunc::setLibraries({{"7", "本库"}, {"8", "库二"}, {"9", "库三"}});
}

// Qt Test calls this before each test and each data row, so ids such as 1 and 2 can be reused
// freely. bom_catelog and color_catelog are not emptied here; tests that fill them delete their
// old rows first.
void TestCatelogEdit::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    exec("DELETE FROM product_catelog");
    exec("DELETE FROM product");
    exec("DELETE FROM room_catelog");
}

// A failed statement is reported with its text and the database error. QVERIFY2 returns only from
// this helper, so the calling test runs on, though it is already marked as failed.
void TestCatelogEdit::exec(const QString &statement)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
}

// Reads the first column of the first row. If the statement fails or finds no row, the result is
// an invalid QVariant, which converts to 0 or an empty string, so an expected value other than
// those also proves that a row was found.
QVariant TestCatelogEdit::scalar(const QString &statement)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (!query.exec(statement) || !query.next())
        return QVariant();
    return query.value(0);
}

// Writes the row straight into the table, past the column and the service, so a tree shows it only
// after its next refresh(). A parentId of 0 makes a root category. Without shareIds a null string
// is bound.
void TestCatelogEdit::addCategory(int id, const QString &name, int priority, int parentId, int lid,
                                  const QString &shareIds)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare("INSERT INTO product_catelog(id, lid, name, priority, f_id, share_ids) VALUES(?, ?, ?, ?, ?, ?)");
    query.addBindValue(id);
    query.addBindValue(lid);
    query.addBindValue(name);
    query.addBindValue(priority);
    query.addBindValue(parentId);
    query.addBindValue(shareIds);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Lists the captions in the order of allItems(), the column's own list. Sub-categories appear
// right after their root, as in A, A1, A2, B.
QStringList TestCatelogEdit::captions(const Catelog &tree)
{
    QStringList list;
    for (Button *button : tree.allItems())
        list << button->text();
    return list;
}

// Reads the order from the layout instead of from allItems(), so a move that reorders the list but
// not the widgets on screen, or the reverse, is noticed. Layout entries that are not a Button are
// skipped, and a missing layout gives an empty list.
QStringList TestCatelogEdit::layoutCaptions(const Catelog &tree)
{
    auto *layout = tree.findChild<QVBoxLayout *>("layout");
    QStringList list;
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (auto *button = qobject_cast<Button *>(layout->itemAt(i)->widget()))
            list << button->text();
    }
    return list;
}

// Returns the first button with exactly this caption, or null if there is none. Look the button up
// again after a reload, since refresh() replaces the buttons and an old pointer would dangle.
Button *TestCatelogEdit::item(const Catelog &tree, const QString &caption)
{
    for (Button *button : tree.allItems()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

// Only queues the answer; it runs when the next dialog opens, so this has to be called before the
// click. The name is captured by value because the caller's string may be gone by then. The dialog
// must be a QDialog with a line edit named lnInput.
void TestCatelogEdit::typeName(DialogAnswerer &answerer, const QString &name)
{
    answerer.answerNext([name](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("lnInput")->setText(name);
        static_cast<QDialog *>(dialog)->accept();
    });
}

// An empty path chooses nothing, which serves to read the menu only. The list holds the visible
// entries, greyed ones included, so it tells what is offered but not what is enabled.
QStringList TestCatelogEdit::pick(Button *item, const QStringList &path)
{
    QStringList offered;
    const PopupAnswerer::Handler choose = PopupAnswerer::choose(path);
    PopupAnswerer menus([&offered, choose](QMenu *menu) {
        // The handler also runs for submenus on the way along the path. Filling the list only
        // while it is empty keeps the entries of the top menu, which comes first.
        if (offered.isEmpty()) {
            for (QAction *action : menu->actions()) {
                if (action->isVisible())
                    offered << action->text();
            }
        }
        choose(menu);
    });
    QTest::mouseClick(item, Qt::RightButton);
    // The menu can still be open when the click returns, so this waits until one was seen and no
    // popup is left. Running out of time only warns; the checks in the caller then fail on the
    // missing effect.
    if (!QTest::qWaitFor([&] { return menus.menusSeen() > 0 && !QApplication::activePopupWidget(); }))
        qWarning("no context menu showed");
    return offered;
}

// Proves an absence without a fixed delay. The count is the number of requests expected since
// init(), without the marker itself: a test in which nothing may be sent passes 0, one whose
// refused deletion was sent passes 1. The round trip must come before the count is read.
bool TestCatelogEdit::nothingMoreSent(int count)
{
    // a marker sent after the action has arrived, so anything the action
    // sent would have arrived first
    return m_service->roundTrip(VNetwork::getInstance("defalut")) && m_service->requestCount() == count;
}

// Follows a root category from the typed name through the request and the reply into the column
// and the table. The id 31 and the priority 1 come from the reply, not from the widget.
void TestCatelogEdit::addToEmptyLibrary()
{
    m_service->onCommand("add_product_catelog",
                         FakeMakerService::json(R"({"id":"31","name":"A b","priority":"1","f_id":"0"})"));
    Catelog tree;
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    QVERIFY(tree.allItems().isEmpty());
    QSignalSpy clicked(&tree, &Catelog::clicked);

    DialogAnswerer answerer;
    // The outer blanks and the doubled inner one must be gone before sending: "  A  b " goes out
    // as "A b".
    typeName(answerer, "  A  b ");
    QTest::mouseClick(tree.addButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForRequests(1));
    // value(0) yields an empty record if no dialog was seen, so the check fails cleanly where
    // at(0) would assert.
    QVERIFY(answerer.seen().value(0).texts.join("|").contains("添加目录"));
    const FakeMakerService::Request sent = m_service->lastRequest();
    QCOMPARE(sent.path, QString("/defalut/index.php"));
    QCOMPARE(sent.command(), QString("add_product_catelog"));
    QCOMPARE(sent.queryValue("name"), QString("A b"));
    // Checked on the raw target, which fixes the order of the parameters too. A new category is
    // sent with id -1, and f_id 0 makes it a root.
    QVERIFY(sent.rawTarget.contains("&id=-1&lid=7&f_id=0"));

    // The request has arrived, but the reply still has to be handled by the column, so this check
    // is retried. Once the caption is there, the selection, the signal and the row are expected to
    // be in place as well.
    QTRY_COMPARE(captions(tree), QStringList{"A b"});
    QCOMPARE(tree.selectedItem(), item(tree, "A b"));
    QCOMPARE(clicked.last().at(0).toString(), QString("31"));
    QCOMPARE(scalar("SELECT name || '|' || lid || '|' || priority || '|' || f_id FROM product_catelog WHERE id = 31")
                 .toString(),
             QString("A b|7|1|0"));
}

// Both names only turn out bad after trimming: three blanks become empty, and " A " becomes the
// "A" that already exists.
void TestCatelogEdit::addRefusesBadNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty") << "   " << "名称不能为空!";
    QTest::newRow("existing root") << " A " << "该名称已存在！";
}

void TestCatelogEdit::addRefusesBadNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    addCategory(1, "A", 1, 0);
    Catelog tree;
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();

    DialogAnswerer answerer;
    // Two dialogs are expected in a row, so two answers are queued in that order: the name dialog,
    // then the warning. No answer pending after the click means that both were opened.
    typeName(answerer, typed);
    answerer.acceptNext();
    QTest::mouseClick(tree.addButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(warning));
    QVERIFY(nothingMoreSent(0));
    QCOMPARE(captions(tree), QStringList{"A"});
}

// The tree has two levels only. Adding below the sub-category A1 must therefore use A1's parent:
// the request carries f_id 1, the id of A, and not 2, the id of A1.
void TestCatelogEdit::addSubUnderSubLandsUnderRoot()
{
    m_service->onCommand("add_product_catelog",
                         FakeMakerService::json(R"({"id":"9","name":"A2","priority":"3","f_id":"1"})"));
    addCategory(1, "A", 1, 0);
    addCategory(2, "A1", 2, 1);
    addCategory(3, "B", 4, 0);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    // The sub-category has to be showing, since the menu is opened by a right click on its button.
    QVERIFY(!item(tree, "A1")->isHidden());

    DialogAnswerer answerer;
    typeName(answerer, "A2");
    pick(item(tree, "A1"), {"添加子目录"});
    QVERIFY(m_service->waitForRequests(1));
    QCOMPARE(m_service->lastRequest().queryValue("f_id"), QString("1"));
    QVERIFY(answerer.seen().value(0).texts.join("|").contains("添加子目录"));

    // The new row has priority 3, between A1 with 2 and B with 4, so it has to appear below A and
    // ahead of the next root instead of at the end.
    QTRY_COMPARE(captions(tree), (QStringList{"A", "A1", "A2", "B"}));
    QCOMPARE(item(tree, "A2")->parentId(), QString("1"));
    QVERIFY(item(tree, "A")->hasChildButton(item(tree, "A2")));
    QCOMPARE(scalar("SELECT f_id FROM product_catelog WHERE id = 9").toInt(), 1);
}

// With "yes" the new name has to appear everywhere; with anything shown after "no" it has to be
// the old one. The column "shown" holds the caption expected after the reply.
void TestCatelogEdit::rename_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("yes") << QByteArray("yes") << "B&C 1";
    QTest::newRow("no") << QByteArray("no") << "B";
}

// Compares the four places that hold a name after the reply: the captions, rootNames(), names() by
// id, and the table. They must agree, or a later refresh() would bring back a different name from
// the one on screen.
void TestCatelogEdit::rename()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    m_service->onCommand("rename_product_catelog", FakeMakerService::text(reply));
    addCategory(1, "A", 1, 0);
    addCategory(2, "B", 2, 0);
    // a name that merely contains the old one is left alone
    addCategory(3, "BB", 3, 0);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();

    DialogAnswerer answerer;
    typeName(answerer, "B&C 1");
    pick(item(tree, "B"), {"重命名"});
    QVERIFY(m_service->waitForRequests(1));
    QCOMPARE(m_service->lastRequest().command(), QString("rename_product_catelog"));
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("2"));
    // a name with "&" reaches the server whole
    QCOMPARE(m_service->lastRequest().queryValue("name"), QString("B&C 1"));

    QTRY_COMPARE(captions(tree), (QStringList{"A", shown, "BB"}));
    QCOMPARE(tree.rootNames(), (QStringList{"A", shown, "BB"}));
    QCOMPARE(tree.names().value("2"), shown);
    QCOMPARE(scalar("SELECT name FROM product_catelog WHERE id = 2").toString(), shown);
    // the next local load shows the same
    tree.refresh();
    QCOMPARE(captions(tree), (QStringList{"A", shown, "BB"}));
}

// The refusal runs through the same steps up to the reply, and afterwards neither the column nor
// the tables may have lost anything.
void TestCatelogEdit::deleteRootWithChildren_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("no") << QByteArray("no") << false;
}

// Deleting root A (4) takes its children 5 and 6 along, and the products of all three: 40, 50 and
// 60. Only category 1 and its product 10 remain. The request names just the root's id.
void TestCatelogEdit::deleteRootWithChildren()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, deleted);
    m_service->onCommand("delete_product_catelog", FakeMakerService::text(reply));
    m_service->onCommand("run_del_record", FakeMakerService::yes());
    addCategory(1, "Z", 1, 0);
    addCategory(4, "A", 2, 0);
    addCategory(5, "A1", 3, 4);
    addCategory(6, "A2", 4, 4);
    exec("INSERT INTO product(id, cid, name) VALUES(40, 4, 'p4'), (50, 5, 'p5'), (60, 6, 'p6'), (10, 1, 'p1')");
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    QSignalSpy answered(&tree, &Catelog::sDeleteOne);
    QSignalSpy clicked(&tree, &Catelog::clicked);

    DialogAnswerer answerer;
    answerer.acceptNext(); // the question
    // A refused deletion opens a second dialog with the error, which needs its own answer.
    // Queueing it in the accepted case would leave it pending and fail the check below.
    if (!deleted)
        answerer.acceptNext(); // the refusal
    pick(item(tree, "A"), {"删除"});
    // sDeleteOne is expected for a refusal as well as for a success, so one wait serves both rows.
    QTRY_COMPARE(answered.count(), 1);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.seen().value(0).texts.contains("A 目录中的图片将无法找回，确认？"));
    // Taken by position, because after an accepted deletion the record of it may already have
    // arrived and would then be the last request.
    QCOMPARE(m_service->requests().value(0).command(), QString("delete_product_catelog"));
    QCOMPARE(m_service->requests().value(0).queryValue("id"), QString("4"));

    if (deleted) {
        // An accepted deletion is followed by a second request, which goes to the library path and
        // carries JSON in its form field "data" with the name of the deleted category.
        QVERIFY(m_service->waitForRequests(2));
        const FakeMakerService::Request record = m_service->requests().at(1);
        QCOMPARE(record.path, QString("/library/index.php"));
        bool ok = true;
        const QVariantMap data = parse(record.formValue("data"), ok).toMap();
        QCOMPARE(data.value("type").toString(), QString("1"));
        QCOMPARE(data.value("name").toString(), QString("A"));
        // With the deleted root gone, the selection must pass to the remaining Z, and clicked must
        // announce its id, so that listeners do not stay on a category that no longer exists.
        QCOMPARE(captions(tree), QStringList{"Z"});
        QCOMPARE(tree.selectedItem(), item(tree, "Z"));
        QCOMPARE(clicked.last().at(0).toString(), QString("1"));
        QCOMPARE(tree.names().keys(), QStringList{"1"});
        QVERIFY(tree.subNames().isEmpty());
        QCOMPARE(scalar("SELECT group_concat(id) FROM product_catelog").toString(), QString("1"));
        QCOMPARE(scalar("SELECT group_concat(id) FROM product").toString(), QString("10"));
    } else {
        QVERIFY(answerer.seen().value(1).texts.contains("  删除出错！"));
        QVERIFY(nothingMoreSent(1));
        QCOMPARE(captions(tree), (QStringList{"Z", "A", "A1", "A2"}));
        QCOMPARE(scalar("SELECT count(*) FROM product_catelog").toInt(), 4);
        QCOMPARE(scalar("SELECT count(*) FROM product").toInt(), 4);
    }
}

void TestCatelogEdit::moveSecondRootUp_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("accepted") << QByteArray("yes");
    QTest::newRow("refused") << QByteArray("no");
}

// The column swaps the two roots before the server answers and undoes the swap on a refusal. The
// reply is held so that the state in between can be checked. A root moves with its children: B,
// B1, B2 go ahead of A, A1, A2.
void TestCatelogEdit::moveSecondRootUp()
{
    QFETCH(QByteArray, reply);
    const bool accepted = reply == "yes";
    FakeMakerService::Reply held = FakeMakerService::text(reply);
    held.held = true;
    m_service->onCommand("swap_product_catelog", held);
    addCategory(1, "A", 2, 0);
    addCategory(11, "A1", 3, 1);
    addCategory(12, "A2", 4, 1);
    addCategory(2, "B", 5, 0);
    addCategory(21, "B1", 6, 2);
    addCategory(22, "B2", 7, 2);
    addCategory(3, "C", 8, 0);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    const QStringList before{"A", "A1", "A2", "B", "B1", "B2", "C"};
    const QString beforeTable = "1:2,11:3,12:4,2:5,21:6,22:7,3:8";
    // Lists id:priority pairs sorted by numeric id, so 11 comes after 3. The inner SELECT fixes
    // the order in which group_concat meets the rows.
    auto table = [] {
        return scalar("SELECT group_concat(id || ':' || priority) FROM (SELECT * FROM product_catelog ORDER BY id)")
            .toString();
    };
    QCOMPARE(table(), QString("1:2,2:5,3:8,11:3,12:4,21:6,22:7"));

    DialogAnswerer answerer;
    pick(item(tree, "B"), {"上移"});
    QVERIFY(m_service->waitForHeld(1));
    const FakeMakerService::Request swap = m_service->heldRequests().first();
    QCOMPARE(swap.command(), QString("swap_product_catelog"));
    // dst is the neighbour that makes room and src the category being moved. The sort values are
    // the new priorities: A goes from 2 to 5, and B from 5 to 2.
    QCOMPARE(swap.queryValue("dstId"), QString("1"));
    QCOMPARE(swap.queryValue("srcId"), QString("2"));
    QCOMPARE(swap.queryValue("dstSort"), QString("5"));
    QCOMPARE(swap.queryValue("srcSort"), QString("2"));
    const QStringList after{"B", "B1", "B2", "A", "A1", "A2", "C"};
    QCOMPARE(captions(tree), after);
    QCOMPARE(layoutCaptions(tree), after);
    QList<int> priorities;
    for (Button *button : tree.allItems())
        priorities << button->priority();
    // The priorities 2 to 8 stay the same set and are dealt out again in the new order: B 2, B1 3,
    // B2 4, A 5, A1 6, A2 7, while C keeps 8. Gaps or duplicates would make the order after the
    // next load differ from the screen.
    QCOMPARE(priorities, (QList<int>{2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(table(), QString("1:5,2:2,3:8,11:6,12:7,21:3,22:4"));
    QCOMPARE(tree.selectedItem(), item(tree, "B"));

    // Queued before the reply is released, because the refusal opens an error dialog while that
    // reply is being handled.
    if (!accepted)
        answerer.acceptNext();
    QVERIFY(m_service->releaseAndWaitHandled("swap_product_catelog", VNetwork::getInstance("defalut")));
    if (accepted) {
        QCOMPARE(captions(tree), after);
        QCOMPARE(table(), QString("1:5,2:2,3:8,11:6,12:7,21:3,22:4"));
        return;
    }
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("移动出错:no"));
    // After a refusal the list, the layout, the buttons' priorities and the table must all be back
    // at their starting values; leaving out one of them would show only after the next reload or
    // move.
    QCOMPARE(captions(tree), before);
    QCOMPARE(layoutCaptions(tree), before);
    priorities.clear();
    for (Button *button : tree.allItems())
        priorities << button->priority();
    QCOMPARE(priorities, (QList<int>{2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(table(), QString("1:2,2:5,3:8,11:3,12:4,21:6,22:7"));
    Q_UNUSED(beforeTable)
}

// The request names only root 2, yet its child 21 must change library with it, or it would be left
// in library 7 without its parent. The rows stay in the table with lid 8, and the column, which
// shows library 7, drops both.
void TestCatelogEdit::moveToOtherLibrary()
{
    m_service->onCommand("move_product_catelog", FakeMakerService::yes());
    addCategory(1, "A", 1, 0);
    addCategory(2, "B", 2, 0);
    addCategory(21, "B1", 3, 2);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();

    const QStringList offered = pick(item(tree, "B"), {"移动到", "库二"});
    QVERIFY(offered.contains("移动到"));
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request sent = m_service->lastRequest();
    QCOMPARE(sent.command(), QString("move_product_catelog"));
    QCOMPARE(sent.queryValue("id"), QString("2"));
    QCOMPARE(sent.queryValue("lid"), QString("8"));
    QTRY_COMPARE(captions(tree), QStringList{"A"});
    QCOMPARE(scalar("SELECT group_concat(id || ':' || lid) FROM (SELECT * FROM product_catelog ORDER BY id)").toString(),
             QString("1:7,2:8,21:8"));
}

// Signed in offline, 移动到 and 共享到 say that they need the service and
// offer no library to send the category to.
void TestCatelogEdit::offlineMoveAndShareSendNothing()
{
    m_service->onCommand("move_product_catelog", FakeMakerService::yes());
    addCategory(1, "A", 1, 0);
    addCategory(2, "B", 2, 0);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    VSetting().setValue("no_network", true);
    // A failing check returns from the test at once. The guard resets the stored setting even
    // then, so the following tests do not run offline.
    auto restore = qScopeGuard([] { VSetting().setValue("no_network", false); });

    PopupAnswerer menus(PopupAnswerer::closeMenu());
    QTest::mouseClick(item(tree, "B"), Qt::RightButton);
    QTRY_COMPARE(menus.menusSeen(), 1);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    const QString notice = QStringLiteral("离线模式下无法移动或共享目录，请连接服务器后再试");
    QStringList seen;
    // Each of the two entries must have the notice as the only text in its submenu; a library name
    // beside it would show up in the joined string.
    for (const PopupAnswerer::Entry &entry : menus.entries()) {
        if (entry.text == QStringLiteral("移动到") || entry.text == QStringLiteral("共享到"))
            seen << entry.text + ":" + entry.subTexts.join('|');
    }
    QCOMPARE(seen, (QStringList{ "移动到:" + notice, "共享到:" + notice }));
    QVERIFY(nothingMoreSent(0));
    QCOMPARE(captions(tree), (QStringList{ "A", "B" }));
}

// Signed in offline, the changes of the menu are greyed under one line that
// says they need the service, and the add button says it and sends nothing;
// online again they can be chosen.
void TestCatelogEdit::offlineChangesAreGreyed()
{
    addCategory(1, "A", 1, 0);
    addCategory(2, "B", 2, 0);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    const QString notice = QStringLiteral("离线模式下无法修改，请连接服务器后再试");
    // The right click goes to A, the first root, so 下移 is in the list and 上移 is not.
    const QStringList changes{ "添加目录", "添加子目录", "重命名", "删除", "下移", "取消共享" };
    for (const bool offline : { true, false }) {
        VSetting().setValue("no_network", offline);
        auto restore = qScopeGuard([] { VSetting().setValue("no_network", false); });
        QMap<QString, bool> offered;
        // noteEntries fills the map with the text of each entry and whether it can be chosen. The
        // map and the answerer are made anew in each pass, so nothing from the offline menu
        // carries over into the online one.
        PopupAnswerer menus(VomixTest::noteEntries(&offered));
        QTest::mouseClick(item(tree, "A"), Qt::RightButton);
        QTRY_COMPARE(menus.menusSeen(), 1);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        for (const QString &change : changes) {
            QVERIFY2(offered.contains(change), qPrintable(change));
            QCOMPARE(offered.value(change), !offline);
        }
        QCOMPARE(offered.contains(notice), offline);
        // Holds in both passes: offline the notice is there but greyed, and online it is missing,
        // for which value() returns false.
        QVERIFY(!offered.value(notice));
    }

    VSetting().setValue("no_network", true);
    auto restore = qScopeGuard([] { VSetting().setValue("no_network", false); });
    DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(tree.addButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(notice));
    QVERIFY(nothingMoreSent(0));
    QCOMPARE(captions(tree), (QStringList{ "A", "B" }));
}

// Sharing adds to the list in share_ids: "8" becomes "8,9" when library 9 is chosen. Unlike a
// move, it leaves the category in its own library, so the caption stays.
void TestCatelogEdit::shareWithOtherLibrary()
{
    m_service->onCommand("share_product_lib", FakeMakerService::yes());
    addCategory(1, "A", 1, 0, 7, "8");
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();

    DialogAnswerer answerer;
    answerer.acceptNext();
    pick(item(tree, "A"), {"共享到", "库三"});
    QVERIFY(m_service->waitForRequests(1));
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.seen().value(0).texts.contains("是否共享该目录？"));
    const FakeMakerService::Request sent = m_service->lastRequest();
    QCOMPARE(sent.command(), QString("share_product_lib"));
    QCOMPARE(sent.queryValue("id"), QString("1"));
    QCOMPARE(sent.queryValue("lid"), QString("9"));
    QTRY_COMPARE(scalar("SELECT share_ids FROM product_catelog WHERE id = 1").toString(), QString("8,9"));
    QCOMPARE(captions(tree), QStringList{"A"});
}

// A sub-category moves only among the children of its own root. A1 is first and offers only 下移; A2
// is last and offers only 上移, even though root B follows it in the column.
void TestCatelogEdit::subCategoryMenuOffersItsMoves()
{
    // The held flag is left unset here, so this reply goes out at once.
    FakeMakerService::Reply held = FakeMakerService::yes();
    m_service->onCommand("swap_product_catelog", held);
    addCategory(1, "A", 1, 0);
    addCategory(11, "A1", 2, 1);
    addCategory(12, "A2", 3, 1);
    addCategory(2, "B", 4, 0);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();

    const QStringList first = pick(item(tree, "A1"), {});
    QVERIFY(first.contains("下移"));
    QVERIFY(!first.contains("上移"));
    const QStringList last = pick(item(tree, "A2"), {});
    QVERIFY(last.contains("上移"));
    QVERIFY(!last.contains("下移"));

    pick(item(tree, "A1"), {"下移"});
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request swap = m_service->lastRequest();
    // The neighbour A2 (12) takes priority 2 and the moved A1 (11) takes 3, the same dst and src
    // roles as in a swap of roots.
    QCOMPARE(swap.queryValue("dstId"), QString("12"));
    QCOMPARE(swap.queryValue("srcId"), QString("11"));
    QCOMPARE(swap.queryValue("dstSort"), QString("2"));
    QCOMPARE(swap.queryValue("srcSort"), QString("3"));
    QCOMPARE(captions(tree), (QStringList{"A", "A2", "A1", "B"}));
    // The root's own list of children has to follow the new order too, not just the captions in
    // the column.
    QCOMPARE(item(tree, "A")->childButtons(), (QList<Button *>{item(tree, "A2"), item(tree, "A1")}));
}

// Binding only selects the category and emits sBind with its id; the column sends no request for
// it.
void TestCatelogEdit::bindEmitsTheId()
{
    exec("INSERT INTO room_catelog(id, lid, name, priority, f_id) VALUES(4, 7, 'Hall', 1, 0), (5, 7, 'Bath', 2, 0)");
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("room");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    QSignalSpy bound(&tree, &Catelog::sBind);

    pick(item(tree, "Bath"), {"绑定产品目录"});
    QTRY_COMPARE(bound.count(), 1);
    QCOMPARE(bound.at(0).at(0).toString(), QString("5"));
    QCOMPARE(tree.selectedItem(), item(tree, "Bath"));
    QVERIFY(nothingMoreSent(0));
}

void TestCatelogEdit::materialMarksFlip()
{
    // init() leaves this table alone, so rows from another test are removed here.
    exec("DELETE FROM bom_catelog");
    exec("INSERT INTO bom_catelog(id, lid, name, priority, f_id, is_under, is_replace) VALUES(4, 7, '门板', 1, 0, 0, 1)");
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("bom");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    QSignalSpy under(&tree, &Catelog::sUnder);
    QSignalSpy replace(&tree, &Catelog::sReplace);

    const QStringList offered = pick(item(tree, "门板"), {"型材置底"});
    QVERIFY(offered.contains("型材替换"));
    QVERIFY(!offered.contains("绑定产品目录"));
    // Waits for the first signal before the entry is chosen again, so the second choice starts
    // from the flipped mark.
    QTRY_COMPARE(under.count(), 1);
    pick(item(tree, "门板"), {"型材置底"});
    QTRY_COMPARE(under.count(), 2);
    pick(item(tree, "门板"), {"型材替换"});
    QTRY_COMPARE(replace.count(), 1);
    // The signal carries the id and the new mark. is_under starts at 0, so the first choice gives
    // "1" and the second "0", without a refresh() by the test in between. is_replace starts at 1
    // and so gives "0".
    QCOMPARE(under.at(0), (QVariantList{"4", "1"}));
    QCOMPARE(under.at(1), (QVariantList{"4", "0"}));
    QCOMPARE(replace.at(0), (QVariantList{"4", "0"}));
    // the screen that embeds the column sends them; the column itself sends nothing
    QVERIFY(nothingMoreSent(0));
}

// With no category left there is nothing to select: the column must emit sDelete, empty its list
// and set the selected item to null instead of keeping a pointer to the deleted button.
void TestCatelogEdit::deletingTheLastCategory()
{
    m_service->onCommand("delete_product_catelog", FakeMakerService::yes());
    m_service->onCommand("run_del_record", FakeMakerService::yes());
    addCategory(1, "A", 1, 0);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    QSignalSpy none(&tree, &Catelog::sDelete);
    DialogAnswerer answerer;
    answerer.acceptNext();
    pick(item(tree, "A"), {"删除"});
    QTRY_COMPARE(none.count(), 1);
    // the deletion record goes out as well
    QVERIFY(m_service->waitForRequests(2));
    QCOMPARE(m_service->lastRequest().path, QString("/library/index.php"));
    QVERIFY(tree.allItems().isEmpty());
    QCOMPARE(tree.selectedItem(), nullptr);
    QCOMPARE(scalar("SELECT count(*) FROM product_catelog").toInt(), 0);
}

// In local mode the column inserts the row itself, so the caption is checked right after the click
// without waiting for a reply.
void TestCatelogEdit::localOnlyAddWritesTheRowItself()
{
    exec("INSERT INTO room_catelog(id, lid, name, priority, f_id) VALUES(4, 7, 'Hall', 3, 0)");
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("room");
    tree.setLibraryId("7");
    tree.setLocalMode(true);
    tree.refresh();
    tree.show();
    // made here, the category has no server id to rename, move or delete by
    const QStringList offered = pick(item(tree, "Hall"), {});
    QCOMPARE(offered, QStringList{"添加目录"});

    DialogAnswerer answerer;
    typeName(answerer, "Bath");
    QTest::mouseClick(tree.addButton(), Qt::LeftButton);
    QCOMPARE(captions(tree), (QStringList{"Hall", "Bath"}));
    // The row gets library 7, the priority after Hall's (3 + 1 = 4), parent 0, and flag 1.
    QCOMPARE(scalar("SELECT lid || '|' || priority || '|' || f_id || '|' || flag FROM room_catelog WHERE name = 'Bath'")
                 .toString(),
             QString("7|4|0|1"));
    QVERIFY(nothingMoreSent(0));
}

// "rows" lists the expected table as id:name:lid. A moved category stays there with its new
// library, as in 2:B:8, while a deleted one is missing; the added C has id 31 in each case.
void TestCatelogEdit::addAnsweredWhileAnEditWaits_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("rows");
    QTest::newRow("rename") << QStringList{"重命名"} << "rename_product_catelog" << QStringList{"A", "B2", "C"}
                            << "1:A:7,2:B2:7,31:C:7";
    QTest::newRow("delete") << QStringList{"删除"} << "delete_product_catelog" << QStringList{"A", "C"}
                            << "1:A:7,31:C:7";
    QTest::newRow("move") << QStringList{"移动到", "库二"} << "move_product_catelog" << QStringList{"A", "C"}
                          << "1:A:7,2:B:8,31:C:7";
}

// An add's answer rebuilds the column. Arriving while a rename, delete or
// move of another category waits for its own answer, it must not pull that
// category out from under it.
void TestCatelogEdit::addAnsweredWhileAnEditWaits()
{
    QFETCH(QStringList, path);
    QFETCH(QString, command);
    QFETCH(QStringList, shown);
    QFETCH(QString, rows);
    FakeMakerService::Reply add = FakeMakerService::json(R"({"id":"31","name":"C","priority":"3","f_id":"0"})");
    add.held = true;
    m_service->onCommand("add_product_catelog", add);
    FakeMakerService::Reply edit = FakeMakerService::yes();
    edit.held = true;
    m_service->onCommand(command, edit);
    m_service->onCommand("run_del_record", FakeMakerService::yes());
    addCategory(1, "A", 1, 0);
    addCategory(2, "B", 2, 0);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();

    DialogAnswerer answerer;
    typeName(answerer, "C");
    QTest::mouseClick(tree.addButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));

    // while the edit waits: the add's answer comes in, then the edit's
    QNetworkAccessManager *manager = VNetwork::getInstance("defalut");
    bool addArrived = false;
    bool editReleased = false;
    // Registered before the edit is started, since the edit's request can go out while pick() is
    // still running. The order inside matters: the add's reply must be fully handled, and the
    // column rebuilt, before the edit's reply is released. The lambda writes to local variables,
    // so the test waits for it below.
    m_service->whenHeld(command, this, [&] {
        addArrived = m_service->releaseAndWaitHandled("add_product_catelog", manager);
        editReleased = m_service->release(command);
    });
    // Rename asks for a name and delete asks for confirmation, while the move opens no dialog and
    // gets no answer queued.
    if (command == "rename_product_catelog")
        typeName(answerer, "B2");
    else if (command == "delete_product_catelog")
        answerer.acceptNext();
    pick(item(tree, "B"), path);
    QTRY_VERIFY(editReleased);
    QVERIFY(addArrived);
    QCOMPARE(answerer.pending(), 0);

    QTRY_COMPARE(captions(tree), shown);
    // Looked up by command, because a deletion is followed by its record and an add went out
    // earlier.
    QCOMPARE(m_service->lastRequest(command).queryValue("id"), QString("2"));
    QCOMPARE(scalar("SELECT group_concat(id || ':' || name || ':' || lid) FROM"
                    " (SELECT * FROM product_catelog ORDER BY id)")
                 .toString(),
             rows);
    // the column answers again: a second add goes out
    m_service->onCommand("add_product_catelog", FakeMakerService::json(R"({"id":"32","name":"D","priority":"4","f_id":"0"})"));
    typeName(answerer, "D");
    QTest::mouseClick(tree.addButton(), Qt::LeftButton);
    QTRY_COMPARE(captions(tree), shown + QStringList{"D"});
}

// Covers four edits that open a dialog: two ask for a name and two for a confirmation.
void TestCatelogEdit::editAfterAReloadUnderTheDialog_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("command");
    QTest::newRow("rename") << QStringList{"重命名"} << "rename_product_catelog";
    QTest::newRow("delete") << QStringList{"删除"} << "delete_product_catelog";
    QTest::newRow("share") << QStringList{"共享到", "库三"} << "share_product_lib";
    QTest::newRow("sub-category") << QStringList{"添加子目录"} << "add_product_catelog";
}

// The dialog of an edit lets answers in; one that reloads the column gives
// it new buttons. The edit goes to the category it was opened for, by id.
void TestCatelogEdit::editAfterAReloadUnderTheDialog()
{
    QFETCH(QStringList, path);
    QFETCH(QString, command);
    m_service->onCommand(command, command == "add_product_catelog"
                                      ? FakeMakerService::json(R"({"id":"9","name":"B1","priority":"3","f_id":"2"})")
                                      : FakeMakerService::yes());
    m_service->onCommand("run_del_record", FakeMakerService::yes());
    addCategory(1, "A", 1, 0);
    addCategory(2, "B", 2, 0);
    Catelog tree;
    tree.setEditMenuEnabled(true);
    tree.setType("product");
    tree.setLibraryId("7");
    tree.refresh();
    tree.show();
    // A QPointer turns null when its button is deleted, which later proves that the reload really
    // replaced the button the menu was opened on.
    const QPointer<Button> before = item(tree, "B");

    DialogAnswerer answerer;
    answerer.answerNext([&tree](QWidget *dialog) {
        // another category arrived meanwhile, and the column was read again
        addCategory(3, "A0", 0, 0);
        tree.refresh();
        // Only the name dialogs have this input; the confirmations of delete and share are simply
        // accepted. The new A0 has priority 0 and pushes B from the second place to the third, so
        // an edit that remembered the position would hit A.
        if (auto *input = dialog->findChild<QLineEdit *>("lnInput"))
            input->setText("B1");
        static_cast<QDialog *>(dialog)->accept();
    });
    pick(before, path);
    QTRY_COMPARE(m_service->requestCount(command), 1);
    QVERIFY(answerer.pending() == 0);
    // Retried because the old button may be deleted only once control is back in the event loop.
    QTRY_VERIFY(before.isNull());
    const FakeMakerService::Request sent = m_service->lastRequest(command);
    // A new sub-category has no id yet and names its parent in f_id; the other edits name the
    // category in id. Either way it must be 2, the id of B.
    QCOMPARE(sent.queryValue(command == "add_product_catelog" ? "f_id" : "id"), QString("2"));
    if (command == "rename_product_catelog")
        QTRY_COMPARE(captions(tree), (QStringList{"A0", "A", "B1"}));
    else if (command == "delete_product_catelog")
        QTRY_COMPARE(captions(tree), (QStringList{"A0", "A"}));
    else if (command == "add_product_catelog")
        QTRY_COMPARE(captions(tree), (QStringList{"A0", "A", "B", "B1"}));
    else
        QTRY_COMPARE(scalar("SELECT share_ids FROM product_catelog WHERE id = 2").toString(), QString("9"));
}

void TestCatelogEdit::menuOnlyWhereCategoriesAreEdited_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("menu");
    QTest::newRow("plain tree") << "plain" << false;
    QTest::newRow("colour picker") << "colour picker" << false;
    QTest::newRow("tree turned to editing") << "editing" << true;
    QTest::newRow("material library") << "material library" << true;
}

// The context menu belongs to the edit mode, so a tree without it and the colour picker must not
// open one. The material library is expected to show it without the test turning it on.
void TestCatelogEdit::menuOnlyWhereCategoriesAreEdited()
{
    QFETCH(QString, screen);
    QFETCH(bool, menu);
    exec("DELETE FROM bom_catelog");
    exec("DELETE FROM color_catelog");
    exec("INSERT INTO bom_catelog(id, lid, name, priority, f_id) VALUES(41, 7, 'Woods', 1, 0), (42, 7, 'Stone', 2, 0)");
    exec("INSERT INTO color_catelog(id, lid, name, priority, f_id) VALUES(51, 7, 'Reds', 1, 0), (52, 7, 'Blues', 2, 0)");
    addCategory(1, "A", 1, 0);
    addCategory(2, "B", 2, 0);

    // Owns whichever widget is the top one: the screen around the column, or the bare tree itself.
    // The tree pointer is only borrowed and must not be deleted separately.
    QScopedPointer<QWidget> window;
    Catelog *tree = nullptr;
    if (screen == "material library") {
        auto *library = new MaterialLibraryWindow;
        window.reset(library);
        tree = library->catalogue();
    } else if (screen == "colour picker") {
        auto *picker = new ColorAddDlg;
        window.reset(picker);
        tree = picker->catalogue();
    } else {
        tree = new Catelog;
        window.reset(tree);
        tree->setType("product");
        tree->setLibraryId("7");
        tree->setEditMenuEnabled(screen == "editing");
    }
    tree->refresh();
    window->show();
    // The right click needs a window that is really on screen, or a missing menu would prove
    // nothing.
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    QVERIFY(tree->allItems().size() >= 2);
    Button *second = tree->allItems().at(1);
    QVERIFY(second->isVisible());

    QTest::mouseClick(second, Qt::RightButton);
    // No answerer is at work here, so an opened menu is still up after the click. Without a popup
    // the cast gives null, which is the expected result where editing is off.
    auto *shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCOMPARE(shown != nullptr, menu);
    if (shown) {
        // The menu has to come from this column and not from the window around it. It is then
        // closed, so that it is not still the active popup when the next row runs.
        QCOMPARE(shown->parent(), tree);
        shown->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
}

VOMIX_TEST_MAIN(TestCatelogEdit)
#include "tst_catelogedit.moc"
