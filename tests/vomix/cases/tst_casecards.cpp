/*
 * Checks a case card and the full case list as widgets: each test builds one, fills it with
 * made-up cases and reads the result back from its model, labels, signals or size. The helpers tie
 * rows to expectations: records get known ids, the ids are read back in display order, and a row
 * is turned into a click position. Network and database are redirected once, before the first
 * widget exists. Signal spies are set up before the clicks whose effects they count.
 */
#include "testmain.h"

#include "button.h"
#include "casecheckwdt.h"
#include "caseloadview.h"
#include "caseonewdt.h"
#include "clientcaseview.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "pagewithkeys.h"
#include "searchbox.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QLineEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Builds one case record as the views take it, with every value a string, the id included. The
// thumb and file addresses hold two quote characters, not empty text.
QVariantMap caseMap(int id, const QString &address)
{
    return { { "id", QString::number(id) },
             { "city", "杭州" },
             { "address", address },
             { "pid", "0" },
             { "hide", "0" },
             { "view_times", "1" },
             { "thumb_url", "''" },
             { "file_url", "''" },
             { "create_time", "2026-03-04 09:00:00" } };
}

// Ids run from 300 without gaps and each fourth address starts with 滨江, the others with 西湖. With
// count 12 the 滨江 rows are 0, 4 and 8, so their ids are 300, 304 and 308, which the search test
// relies on.
QVariantList cases(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << caseMap(300 + i, (i % 4 == 0 ? QString("滨江") : QString("西湖")) + QString::number(i));
    return list;
}

// The ids of the case cells a view shows, in order ("more" for the more tile).
QStringList cellIds(const CaseLoadView *view)
{
    QStringList ids;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        // The more tile is told from a case by its id role of -10000; a case's own id comes from
        // the map in its cell.
        ids << (index.data(CaseLoadView::IdRole).toInt() == -10000
                        ? QString("more")
                        : index.data(CaseLoadView::CaseMapRole).toMap().value("id").toString());
    }
    return ids;
}

// The point is in viewport coordinates, so clicks with it go to view->viewport(). It is right only
// once the view has laid out its items, hence the doItemsLayout() calls before the clicks.
QPoint cellCentre(const CaseLoadView *view, int row)
{
    return view->visualRect(view->model()->index(row, 0)).center();
}

} // namespace

// The case card of one group and the full case list: what they show, how
// high a card is, and what their clicks and the search do.
class TestCaseCards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cardHeightFollowsItsCases_data();
    void cardHeightFollowsItsCases();
    void keyAndMoreTileAskForTheGroup();
    void cardOpensACaseWithItsList();
    void listShowsNumberTitleAndSearch_data();
    void listShowsNumberTitleAndSearch();
    void replaceWithoutCurrentCellKeepsTheList();
    void listLeavesOnEscape();

private:
    FakeMakerService *m_service = nullptr;
};

// Runs once, before the tests. The session id is stored, both network instances point to the fake
// service, and the database gets its own name before LocalSchema uses it.
void TestCaseCards::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-cards");
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    Fendal::VDataBase::getInstance()->setName("casecards");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
}

void TestCaseCards::cardHeightFollowsItsCases_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("height");
    // Seven cells give two steps of 365 plus 80, which is 810; fourteen give three steps, 3 * 365
    // + 80 = 1175.
    QTest::newRow("7") << 7 << 7 << 2 * 365 + 80;
    QTest::newRow("14") << 14 << 14 << 1175;
    // the fifteenth place is the more tile's
    QTest::newRow("15") << 15 << 14 << 1175;
}

void TestCaseCards::cardHeightFollowsItsCases()
{
    QFETCH(int, count);
    QFETCH(int, cells);
    QFETCH(int, height);
    CaseOneWdt card;
    card.init(true);
    card.setData(cases(count));
    card.setTitle("杭州");
    card.show();
    // With 15 cases the model stops at 14 cells while list() still returns all 15, so the surplus
    // case is hidden, not lost.
    QCOMPARE(card.view()->model()->rowCount(), cells);
    QCOMPARE(card.list().size(), count);
    QCOMPARE(card.grab().height(), height);
}

void TestCaseCards::keyAndMoreTileAskForTheGroup()
{
    CaseOneWdt card;
    QSignalSpy asked(&card, &CaseOneWdt::sOtherCase);
    card.init(false);
    card.setData(cases(14));
    card.addMoreItem();
    card.setTitle("城西经销商");
    card.resize(1800, card.height());
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(card.title(), QString("城西经销商"));
    QCOMPARE(cellIds(card.view()).last(), QString("more"));
    QTest::mouseClick(card.sourceButton(), Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toString(), QString("城西经销商"));
    card.view()->doItemsLayout();
    QTest::mouseClick(card.view()->viewport(), Qt::LeftButton, {}, cellCentre(card.view(), 14));
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked.at(1).at(0).toString(), QString("城西经销商"));
}

void TestCaseCards::cardOpensACaseWithItsList()
{
    CaseOneWdt card;
    QSignalSpy opened(&card, &CaseOneWdt::sShowFull);
    QSignalSpy asked(&card, &CaseOneWdt::sOtherCase);
    // a factory account: the badges show, and a click still opens the case
    card.init(false);
    card.setData(cases(3));
    card.setTitle("城西经销商");
    card.resize(1800, card.height());
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    card.view()->doItemsLayout();
    QTest::mouseClick(card.view()->viewport(), Qt::LeftButton, {}, cellCentre(card.view(), 1));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toMap(), cases(3).at(1).toMap());
    QCOMPARE(opened.at(0).at(1).toList(), cases(3));
    QCOMPARE(asked.count(), 0);
    QCOMPARE(card.currentCase(), cases(3).at(1).toMap());
    QVariantMap edited = cases(3).at(1).toMap();
    edited.insert("address", "改过的地址");
    // The click above made row 1 current; updateCurrent() works on that cell, and the view's kept
    // list must follow.
    card.updateCurrent(edited);
    QCOMPARE(card.view()->keptList().at(1).toMap(), edited);
}

void TestCaseCards::listShowsNumberTitleAndSearch_data()
{
    QTest::addColumn<bool>("clientView");
    QTest::newRow("own cases, factory grid") << false;
    QTest::newRow("a group, client grid") << true;
}

void TestCaseCards::listShowsNumberTitleAndSearch()
{
    QFETCH(bool, clientView);
    CaseCheckWdt list;
    QSignalSpy add(&list, &CaseCheckWdt::sAdd);
    QSignalSpy opened(&list, &CaseCheckWdt::sShowFull);
    list.setFactory(true);
    list.setViewKind(clientView);
    list.setHide(false);
    list.setTitleKey("我");
    list.clear();
    list.setBufferKey("0");
    list.setData(cases(12));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.numberLabel()->text(), QString("12张"));
    QCOMPARE(list.nameLabel()->text(), QString("我的晒单"));
    QCOMPARE(cellIds(list.view()).size(), 12);
    QVERIFY(!list.selectButton()->isVisible());

    // Chinese characters have no Qt key code, so each is sent as a key event with Key_unknown and
    // its text. The field changes after each one, as with real typing.
    for (const QChar c : QString("滨江"))
        QTest::sendKeyEvent(QTest::Click, list.searchBox()->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(cellIds(list.view()), (QStringList { "300", "304", "308" }));
    list.searchBox()->lineEdit()->clear();
    QCOMPARE(cellIds(list.view()).size(), 12);

    list.view()->doItemsLayout();
    // The search is cleared by now, so row 2 is case 302; with the filter still on it would be
    // 308.
    QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {}, cellCentre(list.view(), 2));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toMap().value("id").toString(), QString("302"));
    QTest::mouseClick(list.addButton(), Qt::LeftButton);
    QCOMPARE(add.count(), 1);
}

void TestCaseCards::replaceWithoutCurrentCellKeepsTheList()
{
    CaseCheckWdt list;
    list.setViewKind(true);
    list.setData(cases(3));
    // No cell has been clicked, so there is no current index, and replaceCurrent() must leave both
    // the list and the view's copy as they were.
    QVERIFY(!list.view()->currentIndex().isValid());
    QVariantMap edited = cases(3).at(0).toMap();
    edited.insert("address", "别处");
    list.replaceCurrent(edited);
    QCOMPARE(list.list(), cases(3));
    QCOMPARE(list.view()->keptList(), cases(3));
}

void TestCaseCards::listLeavesOnEscape()
{
    // laid over a page whose field holds the keys, as the program lays it
    VomixTest::PageWithKeys page;
    QVERIFY(page.showWithKeys());
    auto *list = new CaseCheckWdt(page.window());
    list->setFactory(true);
    list->setData(cases(3));
    list->show();
    list->raise();
    QTRY_VERIFY(list->hasFocus());
    // from its search field too: the field leaves Escape to the list
    list->searchBox()->lineEdit()->setFocus();
    QTRY_VERIFY(list->searchBox()->lineEdit()->hasFocus());
    // The key goes to the window handle instead of a widget, so Qt routes it by focus as it does a
    // real key press.
    QTest::keyClick(page.window()->windowHandle(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QVERIFY(page.window()->isVisible());
}

VOMIX_TEST_MAIN(TestCaseCards)
#include "tst_casecards.moc"
