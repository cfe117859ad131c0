/*
 * Drives a CaseLoadWdt gallery against a local fake service and checks that its grid, cards, own
 * list, editor and full view agree about the cases they share. Each test feeds a JSON reply to the
 * window, straight into loadDataDone or by way of loadUtil, and then compares caseList, caseGroups
 * and the keptList of the views. Two of the edits have their answer held back, so that the window
 * changes while the request is still out. Server addresses, settings and database are set once for
 * all tests, so a test that changes a setting has to put it back; replies and recorded requests
 * start afresh each time.
 */
#include "testmain.h"

#include "button.h"
#include "caseeditdlg.h"
#include "caseeditview.h"
#include "caseloadview.h"
#include "caseloadwdt.h"
#include "caseloadwdtutil.h"
#include "casecheckwdt.h"
#include "casefullwdt.h"
#include "caseonewdt.h"
#include "clientcaseview.h"
#include "choosecitywidget.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "systembuffer.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The gallery hands a case of its grid to the editor and takes the edit
// back into the grid's cell.
class TestCaseHooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function, and once more for each data row.
    void init();

    void mineCasesFillTheGrid_data();
    void mineCasesFillTheGrid();
    void editedCaseReturnsToTheList();
    void deletedCaseLeavesTheList();
    void sharedLoadIsKeptAndShown();
    void moreCellOpensTheOwnList();
    void deletedCaseLeavesTheOwnList();
    void otherCasesMakeOneCardPerRun_data();
    void otherCasesMakeOneCardPerRun();
    void caseEditedThroughACardReturnsToItsGroup();
    void sharedReloadReplacesTheCards();
    void fullViewFromACardReturnsToTheCardOnly();
    void fullViewFromTheGridRefreshesTheGrid();

private:
    static QVariantMap caseMap(const QString &id, const QString &address);
    static QString mineReply(int count);
    static QString reply(const QVariantList &mine, const QVariantList &other);
    // Clicks the cell of `row` in `view`, which must be on screen.
    static void clickCell(CaseLoadView *view, int row);
    static QVariantMap otherCase(int id, const QString &clientName, const QString &city);

    // Made in initTestCase as a child of the test object, so Qt deletes it along with the test.
    FakeMakerService *m_service = nullptr;
};

// Every value is a string, so checks compare ids as text or convert them first. The view_times of
// "2" is the base for the full view tests, which expect 3 after one viewing. The two url fields
// hold a pair of quote characters, not an empty string.
QVariantMap TestCaseHooks::caseMap(const QString &id, const QString &address)
{
    return { { "id", id },         { "city", "杭州" },   { "address", address }, { "pid", "0" },
             { "hide", "1" },      { "view_times", "2" }, { "thumb_url", "''" },  { "file_url", "''" },
             { "create_time", "2026-01-02 10:00:00" } };
}

void TestCaseHooks::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting setting;
    setting.setValue("session_id", "sess-hooks");
    // The tests expect cards grouped by clientName under user_type 0; only the "by city" row of
    // otherCasesMakeOneCardPerRun departs from it, and only for a moment.
    setting.setValue("user_type", 0);
    // The channels are pointed at the fake service before a window exists, so that requests made
    // by a window reach it from the start.
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    VDataBase::getInstance()->setName("casehooks");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestCaseHooks::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Has to come after clearReplies, which would drop it again. The empty JSON array answers
    // load_case_photo in tests that register nothing for it.
    m_service->onCommand("load_case_photo", FakeMakerService::json("[]"));
}

// Row n gets id 100 + n and address 小区n: a count of 3 gives ids 100, 101 and 102 with 小区0 to 小区2.
// The tests use this to tell from an id which row they have.
QString TestCaseHooks::mineReply(int count)
{
    QVariantList mine;
    for (int i = 0; i < count; ++i)
        mine << caseMap(QString::number(100 + i), QString("小区%1").arg(i));
    bool ok = false;
    return QString::fromUtf8(::serialize(QVariantMap{ { "mine", mine }, { "other", QVariantList() } }, ok));
}

// Gives the reply as text rather than as a map, because loadDataDone and the service both deal in
// the unparsed JSON.
QString TestCaseHooks::reply(const QVariantList &mine, const QVariantList &other)
{
    bool ok = false;
    return QString::fromUtf8(::serialize(QVariantMap{ { "mine", mine }, { "other", other } }, ok));
}

// The address is built from the id, so case 4 lives at 小区4 and a check on the address also tells
// which case is in a slot. The second insert replaces the city that caseMap put in.
QVariantMap TestCaseHooks::otherCase(int id, const QString &clientName, const QString &city)
{
    QVariantMap map = caseMap(QString::number(id), QString("小区%1").arg(id));
    map.insert("clientName", clientName);
    map.insert("city", city);
    return map;
}

void TestCaseHooks::clickCell(CaseLoadView *view, int row)
{
    // The row is scrolled into view first, since visualRect is in viewport coordinates and the
    // centre of a row outside the viewport would be a click on nothing. Callers run doItemsLayout
    // beforehand so that the cells already have their places.
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// The two rows sit on either side of the limit: 14 cases fill the grid without an extra cell, and
// the fifteenth brings it in.
void TestCaseHooks::mineCasesFillTheGrid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("more");
    QTest::newRow("14") << 14 << false;
    QTest::newRow("15") << 15 << true;
}

void TestCaseHooks::mineCasesFillTheGrid()
{
    QFETCH(int, count);
    QFETCH(bool, more);
    CaseLoadWdt window;
    window.loadDataDone(mineReply(count));
    QCOMPARE(window.caseList().size(), count);
    // The extra cell is known by its id of -10000. Looking through all rows instead of the last
    // one keeps the check free of where the cell is put.
    bool moreCell = false;
    for (int row = 0; row < window.caseView()->model()->rowCount(); ++row)
        moreCell |= window.caseView()->model()->index(row, 0).data(CaseLoadView::IdRole).toInt() == -10000;
    QCOMPARE(moreCell, more);
    // the grid shows a cell per case, each holding its case
    QStringList shown;
    for (int row = 0; row < window.caseView()->model()->rowCount(); ++row) {
        const QModelIndex index = window.caseView()->model()->index(row, 0);
        const QString id = index.data(CaseLoadView::CaseMapRole).toMap().value("id").toString();
        // The extra cell carries no case id, so it is left out and only real cases are counted.
        if (!id.isEmpty())
            shown << id;
    }
    // For 15 cases the grid shows 14, ids 100 to 113. Case 114 is in caseList alone and is reached
    // through the extra cell.
    QCOMPARE(shown.size(), qMin(count, 14));
    QCOMPARE(shown.first(), QString("100"));
    QCOMPARE(shown.last(), QString::number(100 + qMin(count, 14) - 1));
    // a reply that does not parse leaves the window as it was
    window.loadDataDone("{broken");
    QCOMPARE(window.caseList().size(), count);
}

void TestCaseHooks::editedCaseReturnsToTheList()
{
    FakeMakerService::Reply yes = FakeMakerService::yes();
    // A held answer arrives only at releaseAll, which leaves time to turn the editor to another
    // case while the edit is out.
    yes.held = true;
    m_service->onCommand("edit_case", yes);
    CaseLoadWdt window;
    window.show();
    window.loadDataDone(mineReply(3));
    // Puts a reply in the buffer so that the check at the end can see the edit clear it. Left in
    // place, it would still hold the old address.
    SystemBuffer::instance()->store("0", "case", "cached");
    const QVariantMap edited = window.caseList().at(1).toMap();
    // Stands for the user's edit command. The signal carries the whole case map, and the editor
    // takes its record from that.
    emit window.caseView()->sEdit(edited);
    CaseEditDlg *editor = window.editDlg();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    QVERIFY(!editor->isNew());
    QCOMPARE(editor->caseRecord().value("id").toString(), QString("101"));
    editor->cityChooser()->setDetailText("西溪湿地");
    QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().command(), QString("edit_case"));
    // the editor is opened for a new case before the answer comes
    window.doAdd();
    window.editDlg()->close();
    m_service->releaseAll();
    // The answer must change case 101, the one that was sent, although the editor has since been
    // opened for a new case and closed. Row 0 and the list size show that nothing else was touched
    // or added.
    QTRY_COMPARE(window.caseList().at(1).toMap().value("address").toString(), QString("西溪湿地"));
    QCOMPARE(window.caseList().at(0).toMap().value("address").toString(), QString("小区0"));
    QCOMPARE(window.caseList().size(), 3);
    QVERIFY(SystemBuffer::instance()->text("0", "case").toString().isEmpty());
    // Opening the editor for a new case and closing it must not save one.
    QCOMPARE(m_service->requestCount("save_case"), 0);
}

void TestCaseHooks::deletedCaseLeavesTheList()
{
    CaseLoadWdt window;
    window.loadDataDone(mineReply(3));
    // The buffered text has to go along with the case, or it would still list what was deleted.
    SystemBuffer::instance()->store("0", "case", "cached");
    const QVariantMap gone = window.caseList().at(2).toMap();
    emit window.caseView()->sDeleteOne(gone);
    QCOMPARE(window.caseList().size(), 2);
    // QVariantMap compares by content, so this looks for a case equal in every field, not just in
    // its id.
    QVERIFY(!window.caseList().contains(gone));
    QVERIFY(SystemBuffer::instance()->text("0", "case").toString().isEmpty());
}

void TestCaseHooks::sharedLoadIsKeptAndShown()
{
    const QString shared = reply({ caseMap("100", "小区0") }, { otherCase(1, "甲", "杭州"), otherCase(2, "乙", "杭州") });
    m_service->onPath("/shared", FakeMakerService::json(shared.toUtf8()));
    m_service->onPath("/broken", FakeMakerService::text("Fatal error", 500));
    // Starts from an empty buffer, so the text found there later can only come from this load.
    SystemBuffer::instance()->remove("0", "case");
    CaseLoadWdt window;
    QSignalSpy loaded(window.loadUtil(), &CaseLoadWdtUtil::sLoadDataDone);
    // Names the buffer entry the reply is kept under; it is the same "0" that is read back below
    // with the kind "case".
    window.loadUtil()->setBufferKey("0");
    QNetworkAccessManager manager;
    window.loadUtil()->watch(manager.get(QNetworkRequest(QUrl(m_service->url("/shared")))));
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).toString(), shared);
    // The reply is kept as the exact text received, not parsed and written out again.
    QCOMPARE(SystemBuffer::instance()->text("0", "case").toString(), shared);
    QCOMPARE(window.caseList().size(), 1);
    // The two other cases have different clientName values, 甲 and 乙, and so make a card each.
    QCOMPARE(window.caseCards().size(), 2);
    // a failed load is text that does not parse: the window stays as it was
    window.loadUtil()->watch(manager.get(QNetworkRequest(QUrl(m_service->url("/broken")))));
    // The signal also comes for a reply with status 500. Waiting for the second one makes sure the
    // bad text was delivered before the window is checked for being unchanged.
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(window.caseCards().size(), 2);
    QCOMPARE(window.caseList().size(), 1);
}

void TestCaseHooks::moreCellOpensTheOwnList()
{
    CaseLoadWdt window;
    // A large window that is really exposed is needed because the test clicks a cell instead of
    // emitting a signal.
    window.resize(1600, 1000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.loadDataDone(mineReply(15));
    // The own list is created on demand, so it must be null until the extra cell is clicked.
    QVERIFY(!window.myCaseList());
    window.caseView()->doItemsLayout();
    // Rows 0 to 13 are cases, so row 14 is the extra cell.
    clickCell(window.caseView(), 14);
    CaseCheckWdt *list = window.myCaseList();
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    // The own list takes all 15 cases, including the one the grid has no room for.
    QCOMPARE(list->list().size(), 15);
    QCOMPARE(list->view()->model()->rowCount(), 15);
    QCOMPARE(list->nameLabel()->text(), QString("我的晒单"));
    QCOMPARE(list->numberLabel()->text(), QString("15张"));
}

void TestCaseHooks::deletedCaseLeavesTheOwnList()
{
    m_service->onCommand("edit_case", FakeMakerService::yes());
    CaseLoadWdt window;
    window.show();
    window.loadDataDone(mineReply(16));
    window.showMyCase();
    CaseCheckWdt *list = window.myCaseList();
    QVERIFY(list);
    // Case 115 in row 15 lies past the 14 cases the grid shows, so the deletion has to work on the
    // full list and not only on visible cells.
    const QVariantMap gone = window.caseList().at(15).toMap();
    emit window.caseView()->sDeleteOne(gone);
    // The view and the widget around it are checked separately, as each hands out a list of its
    // own and both must lose the case.
    QCOMPARE(list->view()->keptList().size(), 15);
    QCOMPARE(list->list().size(), 15);
    QVERIFY(!list->list().contains(gone));
    // an edit made in the list later hands the list back whole: the deleted case stays out
    const QVariantMap edited = list->list().at(3).toMap();
    emit list->sEdit(edited);
    QTRY_VERIFY(window.editDlg()->isVisible());
    window.editDlg()->cityChooser()->setDetailText("拱墅");
    QTest::mouseClick(window.editDlg()->confirmButton(), Qt::LeftButton);
    QTRY_COMPARE(window.caseList().at(3).toMap().value("address").toString(), QString("拱墅"));
    QCOMPARE(window.caseList().size(), 15);
    QVERIFY(!window.caseList().contains(gone));
}

void TestCaseHooks::otherCasesMakeOneCardPerRun_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("lastKey");
    QTest::addColumn<QStringList>("lastGroup");
    // dealer names 甲 甲 乙 甲, cities 杭州 宁波 宁波 宁波
    QTest::newRow("factory: by dealer") << 0 << QStringList{ "甲", "乙", "甲" } << QList<int>{ 2, 1, 1 } << "甲"
                                        << QStringList{ "4" };
    // The cities 杭州 宁波 宁波 宁波 make two runs, of 1 and 3 cases, and the group of 宁波 holds cases 2, 3
    // and 4.
    QTest::newRow("dealer: by city") << 1 << QStringList{ "杭州", "宁波" } << QList<int>{ 1, 3 } << "宁波"
                                     << QStringList{ "2", "3", "4" };
}

void TestCaseHooks::otherCasesMakeOneCardPerRun()
{
    QFETCH(int, userType);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, sizes);
    QFETCH(QString, lastKey);
    QFETCH(QStringList, lastGroup);
    // The user type counts at the moment the window is constructed, so it is set just around that.
    // Putting it back at once matters because a failing QCOMPARE returns from the function and
    // would leave the value to later tests.
    VSetting().setValue("user_type", userType);
    CaseLoadWdt window;
    VSetting().setValue("user_type", 0);
    const QVariantList other = { otherCase(1, "甲", "杭州"), otherCase(2, "甲", "宁波"), otherCase(3, "乙", "宁波"),
                                 otherCase(4, "甲", "宁波") };
    window.loadDataDone(reply({}, other));
    QStringList shownTitles;
    QList<int> shownSizes;
    for (CaseOneWdt *card : window.caseCards()) {
        shownTitles << card->title();
        shownSizes << card->view()->model()->rowCount();
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shownSizes, sizes);
    QStringList group;
    for (const QVariant &entry : window.caseGroups().value(lastKey).toList())
        group << entry.toMap().value("id").toString();
    QCOMPARE(group, lastGroup);
    // a card's key opens its group in the other-case list
    QTest::mouseClick(window.caseCards().last()->sourceButton(), Qt::LeftButton);
    QVERIFY(window.otherCaseList());
    QCOMPARE(window.otherCaseList()->nameLabel()->text(), lastKey + "的晒单");
    // The list opened from the card shows the group stored under its key: one case in the first
    // data row, three in the second.
    QCOMPARE(window.otherCaseList()->list().size(), lastGroup.size());
}

void TestCaseHooks::caseEditedThroughACardReturnsToItsGroup()
{
    CaseLoadWdt window;
    window.show();
    window.loadDataDone(reply({}, { otherCase(1, "甲", "杭州"), otherCase(2, "甲", "杭州"), otherCase(3, "乙", "杭州") }));
    QCOMPARE(window.caseCards().size(), 2);
    CaseOneWdt *card = window.caseCards().first();
    // Index 1 of the group is case 2. The same position is checked below in both the group and the
    // card.
    const QVariantMap edited = window.caseGroups().value("甲").toList().at(1).toMap();
    emit card->sEdit(edited);
    CaseEditDlg *editor = window.editDlg();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(editor->caseRecord().value("id").toString(), QString("2"));
    editor->cityChooser()->setDetailText("运河边");
    m_service->onCommand("edit_case", FakeMakerService::yes());
    QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    // An edit made through a card has to reach two places, the group in the window and the list
    // kept by the card's view. The neighbour in the group and the card of 乙 must keep their
    // addresses.
    QTRY_COMPARE(window.caseGroups().value("甲").toList().at(1).toMap().value("address").toString(), QString("运河边"));
    QCOMPARE(window.caseGroups().value("甲").toList().at(0).toMap().value("address").toString(), QString("小区1"));
    QCOMPARE(card->view()->keptList().at(1).toMap().value("address").toString(), QString("运河边"));
    QCOMPARE(window.caseCards().last()->view()->keptList().at(0).toMap().value("address").toString(),
             QString("小区3"));
}

// A second shared load replaces the cards of the first instead of adding to
// them; an edit opened from a card of the first load, answered after the
// reload, lands in the new card of its group, by the case's id.
void TestCaseHooks::sharedReloadReplacesTheCards()
{
    // Case 2 is at index 1 in the first load and at index 0 in the second, so an answer applied by
    // position would hit case 4 instead.
    const QString first = reply({}, { otherCase(1, "甲", "杭州"), otherCase(2, "甲", "杭州"), otherCase(3, "乙", "杭州") });
    const QString second = reply({}, { otherCase(2, "甲", "杭州"), otherCase(4, "甲", "杭州"), otherCase(5, "丙", "杭州") });
    m_service->onPath("/shared/first", FakeMakerService::json(first.toUtf8()));
    m_service->onPath("/shared/second", FakeMakerService::json(second.toUtf8()));
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("edit_case", held);
    CaseLoadWdt window;
    window.show();
    QSignalSpy loaded(window.loadUtil(), &CaseLoadWdtUtil::sLoadDataDone);
    QNetworkAccessManager manager;
    window.loadUtil()->setBufferKey("0");
    window.loadUtil()->watch(manager.get(QNetworkRequest(QUrl(m_service->url("/shared/first")))));
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(window.caseCards().size(), 2);
    // Guarded pointers, because the reload deletes these cards and the test has to see them become
    // null.
    QPointer<CaseOneWdt> edited = window.caseCards().first();
    QPointer<CaseOneWdt> other = window.caseCards().last();
    emit edited->sEdit(window.caseGroups().value("甲").toList().at(1).toMap());
    CaseEditDlg *editor = window.editDlg();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    editor->cityChooser()->setDetailText("运河边");
    QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));

    window.loadUtil()->watch(manager.get(QNetworkRequest(QUrl(m_service->url("/shared/second")))));
    QTRY_COMPARE(loaded.count(), 2);
    QStringList titles;
    for (CaseOneWdt *card : window.caseCards())
        titles << card->title();
    QCOMPARE(titles, (QStringList{ "甲", "丙" }));
    // The keys come out sorted, 丙 before 甲, while the cards above keep the order of the reply. The
    // absence of 乙 shows that the groups were replaced too.
    QCOMPARE(window.caseGroups().keys(), (QStringList{ "丙", "甲" }));
    // The old cards may be deleted only once the event loop runs, hence the wait. By the time the
    // first is gone the other must be gone as well.
    QTRY_VERIFY(edited.isNull());
    QVERIFY(other.isNull());
    QCOMPARE(window.findChildren<CaseOneWdt *>().size(), 2);
    CaseOneWdt *card = window.caseCards().first();
    // The edit is still unanswered, so the new card shows the address from the second reply.
    QCOMPARE(card->view()->keptList().at(0).toMap().value("address").toString(), QString("小区2"));

    QVERIFY(m_service->release("edit_case"));
    QTRY_COMPARE(window.caseGroups().value("甲").toList().at(0).toMap().value("address").toString(), QString("运河边"));
    // Case 4 now has the index that case 2 had when the edit began, and it must stay as loaded.
    QCOMPARE(window.caseGroups().value("甲").toList().at(1).toMap().value("address").toString(), QString("小区4"));
    QCOMPARE(card->view()->keptList().at(0).toMap().value("address").toString(), QString("运河边"));
    QCOMPARE(window.caseCards().last()->view()->keptList().at(0).toMap().value("address").toString(),
             QString("小区5"));
}

void TestCaseHooks::fullViewFromACardReturnsToTheCardOnly()
{
    CaseLoadWdt window;
    window.resize(1900, 1000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.loadDataDone(reply({}, { otherCase(1, "甲", "杭州"), otherCase(2, "甲", "杭州") }));
    CaseOneWdt *card = window.caseCards().first();
    card->view()->doItemsLayout();
    // Row 1 is case 2, which the full view must open on.
    clickCell(card->view(), 1);
    CaseFullWdt *full = window.fullView();
    QVERIFY(full);
    QTRY_VERIFY(full->isVisible());
    QCOMPARE(full->currentCase().value("id").toString(), QString("2"));
    full->close();
    // Closing the full view hands the raised count back to the card, from 2 to 3. The group in the
    // window keeps "2", so after a viewing the two differ on purpose of this test.
    QCOMPARE(card->view()->keptList().at(1).toMap().value("view_times").toInt(), 3);
    QCOMPARE(window.caseGroups().value("甲").toList().at(1).toMap().value("view_times").toString(), QString("2"));
}

void TestCaseHooks::fullViewFromTheGridRefreshesTheGrid()
{
    CaseLoadWdt window;
    window.resize(1900, 1000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.loadDataDone(mineReply(3));
    window.caseView()->doItemsLayout();
    clickCell(window.caseView(), 2);
    CaseFullWdt *full = window.fullView();
    QVERIFY(full);
    QTRY_VERIFY(full->isVisible());
    QCOMPARE(full->currentCase().value("id").toString(), QString("102"));
    QCOMPARE(full->caseList().size(), 3);
    // Leaves by the back button, where the card test closes the window directly; both ways must
    // return the changed case.
    QTest::mouseClick(full->backButton(), Qt::LeftButton);
    QVERIFY(!full->isVisible());
    // Row 2 was loaded with a view_times of "2" and counts one viewing more.
    QCOMPARE(window.caseView()->keptList().at(2).toMap().value("view_times").toInt(), 3);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
VOMIX_TEST_MAIN(TestCaseHooks)
#include "tst_casehooks.moc"
