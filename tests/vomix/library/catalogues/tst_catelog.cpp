/*
 * Fills the category column from the local tables with refresh(), from a list of names with
 * setItems() and from a server reply with loadReply(), then checks which buttons exist, which are
 * hidden, which is selected and what was signalled. For the first and last source the tests set
 * the kind with setType() before the fill. init() empties both category tables, so each test
 * inserts the rows it needs. Scripted service replies are not reset there; the tests that load
 * clear them before setting their own. Spies are connected before the step they watch, because a
 * fill selects an item by itself and signals it.
 */
#include "testmain.h"

#include "button.h"
#include "catelog.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The category column: build order, selection and its branches, the shared
// product categories, the plain list of names and the load from a reply.
class TestCatelog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void buildOrder_data();
    void buildOrder();
    void selectedRootClickedAgainToggles();
    void selectingAnotherRootClosesTheBranch();
    void siblingsOfSelectedSubCategory_data();
    void siblingsOfSelectedSubCategory();
    void productCategoriesOfTheLibrary_data();
    void productCategoriesOfTheLibrary();
    void unknownKindReadsNothing();
    void showOnlyWithoutMatch();
    void plainListOfNames();
    void tabGoesStraightToAButton();
    void longNameIsElided();
    void networkLoadBuildsFromTheReply();
    void networkLoadWithoutCategories_data();
    void networkLoadWithoutCategories();
    void networkLoadSelectsTheMarkedPriority();
    void onlyTheNewestFillShows_data();
    void onlyTheNewestFillShows();

private:
    // Sends a load whose reply body is `body` and hands it to the tree.
    QPointer<QNetworkReply> loadFromService(Catelog &tree, const QByteArray &body);

    static void addRoomCategory(int id, const QString &name, int priority, int parentId);
    // Lists the buttons in the tree's own order, hidden ones included.
    static QStringList captions(const Catelog &tree);
    // Finds the first button with this caption, or null. A long name has to be looked up by its
    // shortened caption.
    static Button *item(const Catelog &tree, const QString &caption);

    FakeMakerService *m_service = nullptr;
};

void TestCatelog::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-catelog");
    // The address ends in "?" and the queries passed to getData() start with "&cmd=".
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // The name comes before getDataBase(), so that the schema is created in this test's database.
    VDataBase::getInstance()->setName("catelog");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestCatelog::init()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM room_catelog"));
    QVERIFY(query.exec("DELETE FROM product_catelog"));
}

void TestCatelog::addRoomCategory(int id, const QString &name, int priority, int parentId)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Rows go to library 1, but the room tests set no library id and still see them. A parent id
    // of 0 marks a root category.
    query.prepare("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES (?, 1, ?, ?, ?)");
    query.addBindValue(id);
    query.addBindValue(name);
    query.addBindValue(priority);
    query.addBindValue(parentId);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

QStringList TestCatelog::captions(const Catelog &tree)
{
    QStringList list;
    for (Button *button : tree.allItems())
        list.append(button->text());
    return list;
}

Button *TestCatelog::item(const Catelog &tree, const QString &caption)
{
    for (Button *button : tree.allItems()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

void TestCatelog::buildOrder_data()
{
    QTest::addColumn<QStringList>("queryOrder");
    QTest::addColumn<QStringList>("shown");
    // name:id:parent in query (priority) order
    QTest::newRow("blocks") << QStringList{"A:1:0", "A1:2:1", "B:3:0", "B1:4:3"}
                            << QStringList{"A", "A1", "B", "B1"};
    // A1 is read last, yet it must be placed right behind its parent A and not at the end.
    QTest::newRow("late child") << QStringList{"A:1:0", "B:3:0", "B1:4:3", "A1:2:1"}
                                << QStringList{"A", "A1", "B", "B1"};
    // C1 is read before its parent C exists, so it gets no button, while C itself is still added.
    QTest::newRow("child before parent") << QStringList{"A:1:0", "C1:6:5", "C:5:0"}
                                         << QStringList{"A", "C"};
}

void TestCatelog::buildOrder()
{
    QFETCH(QStringList, queryOrder);
    QFETCH(QStringList, shown);
    int priority = 1;
    // The priority is counted up from 1, so the query returns the rows in the order they are
    // listed. "A1:2:1" as the second row becomes name A1, id 2, parent 1, priority 2.
    for (const QString &row : queryOrder) {
        const QStringList f = row.split(':');
        addRoomCategory(f.at(1).toInt(), f.at(0), priority++, f.at(2).toInt());
    }

    Catelog tree;
    tree.setType("room");
    // Connected before refresh(), which makes the first selection during the fill and would
    // otherwise go unseen.
    QSignalSpy clicked(&tree, &Catelog::clicked);
    tree.refresh();

    QCOMPARE(captions(tree), shown);
    // The first root is selected without any click, and clicked is sent once with its id.
    QCOMPARE(tree.selectedItem(), item(tree, "A"));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QString("1"));
    for (Button *button : tree.allItems()) {
        // A's branch is open, every other sub-category closed
        const bool open = button->parentId() == "0" || button->parentId() == "1";
        // isHidden() is used because this tree is never shown, and isVisible() would be false for
        // every button.
        QCOMPARE(!button->isHidden(), open);
    }
}

void TestCatelog::selectedRootClickedAgainToggles()
{
    addRoomCategory(1, "A", 1, 0);
    addRoomCategory(2, "A1", 2, 1);
    Catelog tree;
    tree.setType("room");
    tree.refresh();
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    Button *a = item(tree, "A");
    Button *a1 = item(tree, "A1");
    QVERIFY(!a1->isHidden());

    // refresh() has already selected A and opened its branch, so this first click closes it, the
    // second opens it and the third closes it again.
    QTest::mouseClick(a, Qt::LeftButton);
    QVERIFY(a1->isHidden());
    QTest::mouseClick(a, Qt::LeftButton);
    QVERIFY(!a1->isHidden());
    QTest::mouseClick(a, Qt::LeftButton);
    QVERIFY(a1->isHidden());
}

void TestCatelog::selectingAnotherRootClosesTheBranch()
{
    addRoomCategory(1, "A", 1, 0);
    addRoomCategory(2, "A1", 2, 1);
    addRoomCategory(3, "B", 3, 0);
    addRoomCategory(4, "B1", 4, 3);
    Catelog tree;
    tree.setType("room");
    tree.refresh();
    QSignalSpy text(&tree, &Catelog::clickedText);

    // Items are selected by caption. The root A stays checked while its child A1 is the current
    // one.
    tree.selectItem("A1");
    QCOMPARE(tree.currentName(), QString("A1"));
    QVERIFY(item(tree, "A")->isChecked());
    tree.selectItem("B");
    // Only the sub-category of the old branch is hidden; the root A stays in view so it can be
    // chosen again.
    QVERIFY(item(tree, "A1")->isHidden());
    QVERIFY(!item(tree, "A")->isHidden());
    QVERIFY(!item(tree, "B1")->isHidden());
    QCOMPARE(text.last().at(0).toString(), QString("B"));
    // The tree was never shown, so visibleItems() has to go by the hidden state of the buttons and
    // not by isVisible().
    QCOMPARE(tree.visibleItems(), (QList<Button *>{item(tree, "A"), item(tree, "B"), item(tree, "B1")}));
}

void TestCatelog::siblingsOfSelectedSubCategory_data()
{
    QTest::addColumn<bool>("keepHidden");
    QTest::newRow("siblings shown") << false;
    QTest::newRow("siblings kept hidden") << true;
}

void TestCatelog::siblingsOfSelectedSubCategory()
{
    QFETCH(bool, keepHidden);
    addRoomCategory(1, "A", 1, 0);
    addRoomCategory(2, "A1", 2, 1);
    addRoomCategory(3, "A2", 3, 1);
    addRoomCategory(4, "B", 4, 0);
    Catelog tree;
    // Set before the fill, so it holds for every selection made in this test.
    tree.keepSiblingsHidden = keepHidden;
    tree.setType("room");
    tree.refresh();
    // refresh() opens A's branch, so B is selected to close it. Without this step A2 would already
    // be in view and the flag could not be tested.
    tree.selectItem("B");
    QVERIFY(item(tree, "A2")->isHidden());

    tree.selectItem("A1");
    QVERIFY(!item(tree, "A1")->isHidden());
    QVERIFY(item(tree, "A")->isChecked());
    // A1 and its checked root are in view either way; the flag decides only about the other
    // children of A.
    QCOMPARE(item(tree, "A2")->isHidden(), keepHidden);
}

void TestCatelog::productCategoriesOfTheLibrary_data()
{
    QTest::addColumn<QString>("libraryId");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("own and shared") << "5" << QStringList{"Own", "Shared"};
    QTest::newRow("other library") << "3" << QStringList{"Shared"};
    // The whole text is compared as one value and so equals no library id.
    QTest::newRow("quoted text") << "5' OR '1'='1" << QStringList{};
}

void TestCatelog::productCategoriesOfTheLibrary()
{
    QFETCH(QString, libraryId);
    QFETCH(QStringList, shown);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // For library 5 the first row matches by lid and the second by its share list. The third is
    // shared with 15 only, so it must stay out: 5 has to match a whole entry, not a digit of one.
    QVERIFY(query.exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type)"
                       " VALUES (1, 5, '', 'Own', 1, 0, 2), (2, 8, '3,5,9', 'Shared', 1, 0, 1),"
                       " (3, 8, '15', 'Other', 2, 0, 0)"));
    Catelog tree;
    tree.setType("product");
    tree.setLibraryId(libraryId);
    QSignalSpy product(&tree, &Catelog::clickProduct);
    QSignalSpy none(&tree, &Catelog::sNoCatelog);
    tree.refresh();

    QCOMPARE(captions(tree), shown);
    if (!shown.isEmpty()) {
        QCOMPARE(product.count(), 1);
        // The second argument is the sort_type of the selected category: 2 for Own, 1 for Shared.
        QCOMPARE(product.at(0).at(1).toString(), shown.first() == "Own" ? QString("2") : QString("1"));
        // The button keeps the library that was asked for, not the owner of the row: Shared
        // belongs to 8 but carries "3" when library 3 is shown.
        QCOMPARE(tree.allItems().first()->libraryKey(), libraryId);
    } else {
        QCOMPARE(product.count(), 0);
    }
    // An empty result from the local tables sends no sNoCatelog; only the reply "[]" does, as the
    // network tests below show.
    QCOMPARE(none.count(), 0);
}

void TestCatelog::unknownKindReadsNothing()
{
    addRoomCategory(1, "A", 1, 0);
    Catelog tree;
    // A text that is no known kind must not become part of a statement: nothing is read and the
    // table is still there afterwards.
    tree.setType("room_catelog; DROP TABLE room_catelog; --");
    QSignalSpy clicked(&tree, &Catelog::clicked);
    tree.refresh();
    QVERIFY(tree.allItems().isEmpty());
    QCOMPARE(clicked.count(), 0);
    QVERIFY(VDataBase::getInstance()->getDataBase().tables().contains("room_catelog"));
}

void TestCatelog::showOnlyWithoutMatch()
{
    addRoomCategory(1, "A", 1, 0);
    addRoomCategory(2, "B", 2, 0);
    Catelog tree;
    tree.setType("room");
    tree.refresh();
    QSignalSpy moved(&tree, &Catelog::sMove);

    // With no matching id the call returns false, hides every button and still sends sMove once.
    QVERIFY(!tree.showOnly({"8", "9"}));
    for (Button *button : tree.allItems())
        QVERIFY(button->isHidden());
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(1).toInt(), 60);

    // A later match brings its button back even though the call before had hidden them all. An
    // empty id list counts as no match.
    QVERIFY(tree.showOnly({"2"}));
    QVERIFY(!item(tree, "B")->isHidden());
    QVERIFY(!tree.showOnly({}));
}

void TestCatelog::plainListOfNames()
{
    Catelog tree;
    QSignalSpy text(&tree, &Catelog::clickedText);
    // The empty part between the commas is kept as a button with an empty caption, so the list
    // gives three. The name announced is the first, A, although B is passed as second argument.
    tree.setItems("A,,B", "B");
    QCOMPARE(captions(tree), (QStringList{"A", "", "B"}));
    // Plain names have no category behind them, so each button gets the id "-1".
    for (Button *button : tree.allItems())
        QCOMPARE(button->id(), QString("-1"));
    QCOMPARE(text.count(), 1);
    QCOMPARE(text.at(0).at(0).toString(), QString("A"));
}

// the list around the categories is no stop of its own
void TestCatelog::tabGoesStraightToAButton()
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    // The field is created ahead of the tree, which makes the tree next in the tab order.
    auto *field = new QLineEdit(&page);
    layout->addWidget(field);
    auto *tree = new Catelog(&page);
    layout->addWidget(tree);
    tree->setItems("A,B", "A");
    page.resize(200, 400);
    page.show();
    // Keyboard focus can only be given inside a window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    // its first button (+添加, else the first category), not the list round them
    QTRY_VERIFY(qobject_cast<Button *>(QApplication::focusWidget()));
    // Being a Button is not enough; it also has to belong to this tree.
    QVERIFY(tree->isAncestorOf(QApplication::focusWidget()));
}

void TestCatelog::longNameIsElided()
{
    // Three copies of 27 characters make 81, too long for the column.
    const QString longName = QString("Wardrobes and sliding doors").repeated(3);
    addRoomCategory(1, longName, 1, 0);
    addRoomCategory(2, "B", 2, 0);
    Catelog tree;
    tree.setType("room");
    tree.refresh();
    const QString caption = tree.allItems().first()->text();
    // 0x2026 is the ellipsis character that ends a shortened caption.
    QVERIFY(caption.endsWith(QChar(0x2026)));
    QVERIFY(caption.size() < longName.size());
    // The full name stays available by id, since the button holds only the shortened one.
    QCOMPARE(tree.names().value("1"), longName);

    // refresh() has selected the long name already, so B is selected in between to make the next
    // call a real change.
    tree.selectItem("B");
    tree.selectItem(caption);
    // currentName() gives the shortened caption, so a caller that needs the full name has to look
    // it up in names().
    QCOMPARE(tree.currentName(), caption);
}

QPointer<QNetworkReply> TestCatelog::loadFromService(Catelog &tree, const QByteArray &body)
{
    m_service->clearReplies();
    m_service->onCommand("load_catelog", FakeMakerService::text(body));
    // A QPointer turns null once the reply is deleted, which is how the tests see that the tree
    // has let go of it.
    QPointer<QNetworkReply> reply = VNetwork::getInstance("defalut")->getData("&cmd=load_catelog");
    // Returns before the answer has been read. The tree is filled later from the event loop, so
    // callers must wait for a signal or for the pointer to become null.
    tree.loadReply(reply);
    return reply;
}

void TestCatelog::networkLoadBuildsFromTheReply()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Gives the column a content of its own first, so the load is seen to replace it and not add
    // to it.
    QVERIFY(query.exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type)"
                       " VALUES (1, 4, '', 'Local', 1, 0, 0)"));
    Catelog tree;
    tree.setType("product");
    tree.setLibraryId("4");
    tree.refresh();
    QCOMPARE(captions(tree), QStringList{"Local"});
    // The spies start after refresh(), so the counts below belong to the load alone.
    QSignalSpy clicked(&tree, &Catelog::clicked);
    QSignalSpy product(&tree, &Catelog::clickProduct);
    QSignalSpy none(&tree, &Catelog::sNoCatelog);

    const QPointer<QNetworkReply> reply = loadFromService(tree,
        R"([{"id":11,"name":"Doors","priority":1,"f_id":0,"sort_type":2,"share_ids":"3,7","l_id":"4"},)"
        R"( {"id":12,"name":"Sliding","priority":2,"f_id":11,"sort_type":0,"share_ids":"","l_id":"4"},)"
        R"( {"id":13,"name":"门套","priority":3,"f_id":0,"sort_type":1,"share_ids":"","l_id":"9"}])");
    QVERIFY(reply);
    // wait() needs a signal sent after it starts, so this passes only if the fill happens in the
    // event loop.
    QVERIFY(clicked.wait(10000));

    QCOMPARE(captions(tree), (QStringList{"Doors", "Sliding", "门套"}));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QString("11"));
    // The selected category is 11, whose sort_type is 2.
    QCOMPARE(product.at(0).at(1).toString(), QString("2"));
    QCOMPARE(none.count(), 0);
    Button *sub = item(tree, "Sliding");
    QCOMPARE(sub->parentId(), QString("11"));
    QVERIFY(item(tree, "Doors")->hasChildButton(sub));
    // Sliding is in view because its parent Doors is the first root and was selected by the fill.
    QVERIFY(!sub->isHidden());
    // The last entry has l_id 9 and sort_type 1, and its button returns them as texts through
    // these two calls.
    QCOMPARE(item(tree, "门套")->catalogueText(), QString("9"));
    QCOMPARE(item(tree, "门套")->underValue(), QString("1"));
    QCOMPARE(tree.names().value("13"), QString("门套"));
    QCOMPARE(m_service->lastRequest().command(), QString("load_catelog"));
    // the tree releases the reply it read
    QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 10000);
}

void TestCatelog::networkLoadWithoutCategories_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("noCatalogue");
    // Only a valid but empty array is reported as having no categories. Text that is not JSON, an
    // empty body and a single object empty the column without that signal.
    QTest::newRow("empty array") << QByteArray("[]") << 1;
    QTest::newRow("not json") << QByteArray("<html>busy</html>") << 0;
    QTest::newRow("empty body") << QByteArray() << 0;
    QTest::newRow("object") << QByteArray(R"({"id":1,"name":"A"})") << 0;
}

void TestCatelog::networkLoadWithoutCategories()
{
    QFETCH(QByteArray, body);
    QFETCH(int, noCatalogue);
    addRoomCategory(1, "A", 1, 0);
    Catelog tree;
    tree.setType("room");
    tree.refresh();
    // One button has to be there first, or the empty column at the end would prove nothing.
    QCOMPARE(tree.allItems().size(), 1);
    QSignalSpy clicked(&tree, &Catelog::clicked);
    QSignalSpy none(&tree, &Catelog::sNoCatelog);

    const QPointer<QNetworkReply> reply = loadFromService(tree, body);
    QVERIFY(reply);
    // Three of the four rows send no signal to wait for, so the deletion of the reply marks the
    // end of the load.
    QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 10000);

    // the old categories are gone whatever the reply held
    QVERIFY(tree.allItems().isEmpty());
    QVERIFY(tree.selectedItem() == nullptr);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(none.count(), noCatalogue);
}

void TestCatelog::networkLoadSelectsTheMarkedPriority()
{
    Catelog tree;
    tree.setType("bom");
    // The marker is compared with the priority, not the position: Glass has priority 3 and is
    // selected although it is second in the reply.
    tree.setSelectMarker(3);
    QSignalSpy text(&tree, &Catelog::clickedText);
    const QPointer<QNetworkReply> reply = loadFromService(tree,
        R"([{"id":1,"name":"Wood","priority":1,"f_id":0,"is_under":1,"is_replace":0},)"
        R"( {"id":2,"name":"Glass","priority":3,"f_id":0,"is_under":0,"is_replace":1}])");
    QVERIFY(reply);
    QVERIFY(text.wait(10000));
    QCOMPARE(text.at(0).at(0).toString(), QString("Glass"));
    // is_under and is_replace arrive as 0 or 1 and are read back as flags on the button.
    QVERIFY(item(tree, "Wood")->underFlag());
    QVERIFY(item(tree, "Glass")->replaceFlag());

    // the marker served that load only: a later fill starts at the first
    addRoomCategory(5, "X", 1, 0);
    // Y has priority 3, so a marker still in force would select it instead of X.
    addRoomCategory(6, "Y", 3, 0);
    tree.setType("room");
    tree.refresh();
    QCOMPARE(text.last().at(0).toString(), QString("X"));
}

void TestCatelog::onlyTheNewestFillShows_data()
{
    // Says what fills the column the second time: "local" is a refresh(), "load" a second request.
    // The other column matters only for "load".
    QTest::addColumn<QString>("newer");
    QTest::addColumn<bool>("olderAnsweredFirst");
    QTest::newRow("local fill") << "local" << false;
    QTest::newRow("load, older answered last") << "load" << false;
    QTest::newRow("load, older answered first") << "load" << true;
}

// A load from the server is on its way when the column is filled again:
// its late answer leaves the newer content alone.
void TestCatelog::onlyTheNewestFillShows()
{
    QFETCH(QString, newer);
    QFETCH(bool, olderAnsweredFirst);
    addRoomCategory(1, "Local", 1, 0);
    m_service->clearReplies();
    // Both loads use the same command, so the v value in the query tells them apart and gives each
    // its own category.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves other commands to the service.
        if (request.command() != "load_catelog")
            return false;
        reply = FakeMakerService::json(request.queryValue("v") == "old"
                                           ? R"([{"id":7,"name":"Old","priority":1,"f_id":0}])"
                                           : R"([{"id":8,"name":"New","priority":1,"f_id":0}])");
        // A held reply is not sent until the test releases it, so the order of the answers is
        // fixed and does not depend on timing.
        reply.held = true;
        return true;
    });
    Catelog tree;
    tree.setType("room");
    VNetwork *network = VNetwork::getInstance("defalut");
    tree.loadReply(network->getData("&cmd=load_catelog&v=old"));
    // The old request must have arrived before the column is filled again, or there would be no
    // late answer to test.
    QVERIFY(m_service->waitForHeld(1));
    QString shown = "Local";
    if (newer == "local") {
        tree.refresh();
    } else {
        tree.loadReply(network->getData("&cmd=load_catelog&v=new"));
        // The count covers both requests, since the first is still held.
        QVERIFY(m_service->waitForHeld(2));
        shown = "New";
        if (!olderAnsweredFirst)
            QVERIFY(m_service->releaseAndWaitHandled("v=new", network));
    }
    // Waits until the client has handled the old answer; checking earlier could pass before it had
    // any chance to overwrite the column.
    QVERIFY(m_service->releaseAndWaitHandled("v=old", network));
    if (newer != "local" && olderAnsweredFirst) {
        // the older answer filled nothing: the column is as it was
        QVERIFY(tree.allItems().isEmpty());
        // The newer load is still valid after the older answer was dropped, and fills the column
        // as usual.
        QVERIFY(m_service->releaseAndWaitHandled("v=new", network));
    }
    // Whatever the order, one category is left, and it comes from the fill that was started last.
    QCOMPARE(captions(tree), QStringList{shown});
}

VOMIX_TEST_MAIN(TestCatelog)
#include "tst_catelog.moc"
