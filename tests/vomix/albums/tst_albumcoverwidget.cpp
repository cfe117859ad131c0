/*
 * Runs AlbumCoverWidget against a fake service that answers by command name and records what it
 * was asked. One service serves the whole run, and init() puts its replies, its request log and
 * the factory sign-in back before each test, so a test scripts only what differs. The tests then
 * drive the page through two calls: loadCovers() fills the dealer box from album_client, and
 * reload() fetches the albums with load_album_cover. Where the moment during a request matters, a
 * reply is held and a callback looks at the page or clicks it before letting the reply go.
 */
#include "testmain.h"

#include "albumcoverfixture.h"
#include "albumcoverwidget.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "warnanswerer.h"
#include "screenchecks.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using AlbumCoverFixture::Cover;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The album cover page: the dealer box of a factory, what a dealer sees,
// the search line, the wait overlay of a reload and its buttons.
class TestAlbumCoverWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void factoryBoxListsTheDealersOnce();
    void unreadableDealerListLeavesTheFactory();
    void choosingADealerShowsItsAlbums();
    void dealerSeesNoEditing_data();
    void dealerSeesNoEditing();
    void reloadShowsTheOverlayWhileLoading();
    void deleteButtonSendsOnceDuringItsWait();
    void newButtonAsksForTheName();
    void offlineButtonsSayTheyNeedTheService_data();
    void offlineButtonsSayTheyNeedTheService();
    void newButtonKeepsOffTheRightEdge();
    void searchLabelKeepsOffTheLeftEdge();
    void dealerBoxShowsTheChosenNameWhole();
    void dealerBoxListReadsEveryEntry();

private:
    // Reads one role of every entry in box order: the display role gives the names, Qt::UserRole
    // the dealer ids.
    static QStringList boxTexts(const QComboBox &box, int role = Qt::DisplayRole);
    // The rows init() has the service answer to load_album_cover; the third value of a row is the
    // id of its owner.
    QList<Cover> m_covers;
    FakeMakerService *m_service = nullptr;
};

void TestAlbumCoverWidget::initTestCase()
{
    // Made as a child of the test object, so Qt deletes it and no test may.
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
    // Owners 900 and 0 both come up under the factory's own entry, 7 and 8 under the dealer with
    // that id. The id lists expected below follow from these four rows.
    m_covers = { { "1", "沙发", "900", "", "" }, { "2", "床", "0", "", "" }, { "3", "杭州新品", "7", "", "" },
                 { "4", "宁波新品", "8", "", "" } };
}

void TestAlbumCoverWidget::init()
{
    // A reply scripted by the test before, such as an unreadable or a held one, would otherwise
    // answer this test too, and old requests would spoil the counts.
    m_service->clearReplies();
    m_service->clearRequests();
    // Answers the commands that no test scripts, so that only the two lists below need their own
    // text.
    m_service->setDefaultReply(FakeMakerService::yes());
    AlbumCoverFixture::signIn(true, "900", "900");
    EditionConfig::instance()->setFlag(EditionConfig::Tobrin, false);
    // The list names the factory itself (900) and gives one id as a number and the others as
    // strings. The page has to leave out the first and treat both forms of id alike.
    m_service->onCommand("album_client", FakeMakerService::json(R"([{"uid":"900","uname":"自己"},)"
                                                                R"({"uid":7,"uname":"杭州"},{"uid":"8","uname":"宁波"}])"));
    m_service->onCommand("load_album_cover", FakeMakerService::json(AlbumCoverFixture::coverList(m_covers)));
}

void TestAlbumCoverWidget::cleanup()
{
    // A failed check returns from its test at once, perhaps with a reply still held. cleanup()
    // runs even then, so the next test starts with nothing waiting.
    m_service->releaseAll();
    EditionConfig::instance()->setFlag(EditionConfig::Tobrin, false);
}

QStringList TestAlbumCoverWidget::boxTexts(const QComboBox &box, int role)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemData(i, role).toString();
    return texts;
}

void TestAlbumCoverWidget::factoryBoxListsTheDealersOnce()
{
    AlbumCoverWidget page;
    // made, it asks nothing: its opener loads it
    QCOMPARE(m_service->requestCount("album_client"), 0);
    page.loadCovers();
    // Three entries from a reply of three: 900 appears only as 厂家画册, never a second time under the
    // name 自己.
    QCOMPARE(boxTexts(*page.dealerBox()), QStringList({ "厂家画册", "杭州", "宁波" }));
    QCOMPARE(boxTexts(*page.dealerBox(), Qt::UserRole), QStringList({ "900", "7", "8" }));
    QCOMPARE(m_service->requestCount("album_client"), 1);
    // A second load asks the service again but has to replace the entries; appending them would
    // leave 杭州 and 宁波 in the box twice.
    page.loadCovers();
    QCOMPARE(boxTexts(*page.dealerBox()), QStringList({ "厂家画册", "杭州", "宁波" }));
    QCOMPARE(m_service->requestCount("album_client"), 2);
    // The page is never shown here, so isVisible() would be false for each child. isHidden() tells
    // whether the page itself hid the widget.
    QVERIFY(!page.dealerBox()->isHidden());
    QVERIFY(!page.newButton()->isHidden());
    QVERIFY(!page.deleteButton()->isHidden());
}

void TestAlbumCoverWidget::unreadableDealerListLeavesTheFactory()
{
    // Takes the place of the list scripted in init() with a text that is no JSON.
    m_service->onCommand("album_client", FakeMakerService::text("no"));
    AlbumCoverWidget page;
    page.loadCovers();
    // The factory's entry does not depend on the reply, so the box is never left empty.
    QCOMPARE(boxTexts(*page.dealerBox()), QStringList({ "厂家画册" }));
}

void TestAlbumCoverWidget::choosingADealerShowsItsAlbums()
{
    AlbumCoverWidget page;
    page.resize(1400, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.reload();
    page.loadCovers();
    // Album 2 belongs to owner 0 and still counts as the factory's. -10000 is the card for a new
    // album, which the page adds to what the service sent.
    QCOMPARE(AlbumCoverFixture::ids(*page.view()->model()), QStringList({ "1", "2", "-10000" }));
    page.dealerBox()->setFocus();
    // The key changes the box as a user would, without a call to the page, so the grid has to
    // follow the box's own signal.
    QTest::keyClick(page.dealerBox(), Qt::Key_Down);
    QCOMPARE(page.dealerBox()->currentIndex(), 1);
    // Only album 3 has owner 7, and a dealer's list carries no new-album card.
    QCOMPARE(AlbumCoverFixture::ids(*page.view()->model()), QStringList({ "3" }));
    // Back to the factory first, so that the search runs on the list of three again.
    QTest::keyClick(page.dealerBox(), Qt::Key_Up);
    QTest::keyClicks(page.searchBox(), "sofa");
    // No name contains the text, and the new-album card goes with the rest. Clearing the line
    // brings all three back, so the search filters and drops nothing.
    QCOMPARE(AlbumCoverFixture::ids(*page.view()->model()), QStringList());
    page.searchBox()->clear();
    QCOMPARE(AlbumCoverFixture::ids(*page.view()->model()), QStringList({ "1", "2", "-10000" }));
}

void TestAlbumCoverWidget::dealerSeesNoEditing_data()
{
    QTest::addColumn<bool>("grant");
    QTest::newRow("dealer") << false;
    QTest::newRow("dealer with the grant") << true;
}

void TestAlbumCoverWidget::dealerSeesNoEditing()
{
    QFETCH(bool, grant);
    // Replaces the factory sign-in made by init(); it has to come before the page is built, as the
    // grant does.
    AlbumCoverFixture::signIn(false, "7", "7", "沙发");
    if (grant)
        AlbumCoverFixture::setGrant(true, 257);
    AlbumCoverWidget page;
    page.reloadView();
    page.reload();
    page.loadCovers();
    // The dealer box stays hidden and its list unasked for with and without the grant; the grant
    // only brings back the two buttons and the editing.
    QVERIFY(page.dealerBox()->isHidden());
    QCOMPARE(m_service->requestCount("album_client"), 0);
    QCOMPARE(page.newButton()->isHidden(), !grant);
    QCOMPARE(page.deleteButton()->isHidden(), !grant);
    QCOMPARE(page.isReadOnly(), !grant);
    QCOMPARE(page.view()->isReadOnly(), !grant);
    // read-only: the local table; the grant keeps the service's list
    QCOMPARE(m_service->requestCount("load_album_cover"), grant ? 1 : 0);
    // Typing leaves the number of rows as it was for a dealer, whereas for the factory a text
    // without a match empties the grid.
    const int shown = page.view()->model()->rowCount();
    QTest::keyClicks(page.searchBox(), "xyz");
    QCOMPARE(page.view()->model()->rowCount(), shown);
}

void TestAlbumCoverWidget::reloadShowsTheOverlayWhileLoading()
{
    AlbumCoverWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    FakeMakerService::Reply held = FakeMakerService::json(AlbumCoverFixture::coverList(m_covers));
    // The service keeps a held reply back until release(), which gives the callback below a fixed
    // point in the middle of the load.
    held.held = true;
    m_service->onCommand("load_album_cover", held);
    QString overlay;
    // Runs while reload() is still waiting. It must release the reply itself, since the code after
    // reload() is reached only once the answer is in.
    m_service->whenHeld("load_album_cover", this, [&] {
        for (WaitDlg *wait : page.findChildren<WaitDlg *>()) {
            if (wait->isVisible())
                overlay = wait->text();
        }
        m_service->release("load_album_cover");
    });
    page.reload();
    // Still empty if no overlay was visible during the wait, so this covers both its presence and
    // its words.
    QCOMPARE(overlay, QString("正在加载..."));
    for (WaitDlg *wait : page.findChildren<WaitDlg *>())
        QVERIFY(!wait->isVisible());
    // coverModel() holds the albums of every owner, four here, and the new-album card: 5 rows.
    // view()->model() is the filtered list and would show fewer.
    QCOMPARE(page.view()->coverModel()->rowCount(), 5);
}

void TestAlbumCoverWidget::deleteButtonSendsOnceDuringItsWait()
{
    AlbumCoverWidget page;
    page.resize(1400, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.reload();
    // Row 0 is album 1, the id the request has to carry.
    page.view()->selectionModel()->select(page.view()->model()->index(0, 0), QItemSelectionModel::Select);
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("delete_album_cover", held);
    // The second click lands while the first request is unanswered. It must neither ask again nor
    // send again, which the two counts of 1 below prove.
    m_service->whenHeld("delete_album_cover", this, [&] {
        QTest::mouseClick(page.deleteButton(), Qt::LeftButton);
        m_service->release("delete_album_cover");
    });
    // Has to exist before the click, because the question is asked and answered while the click is
    // still being handled.
    ConfirmAnswerer yes(true);
    QTest::mouseClick(page.deleteButton(), Qt::LeftButton);
    QCOMPARE(yes.questions.size(), 1);
    QCOMPARE(m_service->requestCount("delete_album_cover"), 1);
    QCOMPARE(m_service->lastRequest("delete_album_cover").queryValue("id"), QString("1"));
    // The row leaves the grid after the service's yes, with no further reload() by the test.
    QCOMPARE(AlbumCoverFixture::ids(*page.view()->model()), QStringList({ "2", "-10000" }));
}

void TestAlbumCoverWidget::newButtonAsksForTheName()
{
    AlbumCoverWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    DialogAnswerer answers;
    // The answer is queued before the click, since the dialog opens inside it.
    answers.rejectNext();
    QTest::mouseClick(page.newButton(), Qt::LeftButton);
    // Nothing pending means that a dialog did come up and took the rejection; without this the
    // count of 0 requests would also pass if the button did nothing.
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.lastSeen().className, QString("RenameDlg"));
    QCOMPARE(m_service->requestCount("add_album_cover"), 0);
}

void TestAlbumCoverWidget::offlineButtonsSayTheyNeedTheService_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("selected");
    QTest::newRow("删除画册, an album selected") << "删除画册" << true;
    // Without a selection the delete button has to give the same notice, so being offline is
    // checked ahead of the selection.
    QTest::newRow("删除画册, none selected") << "删除画册" << false;
    QTest::newRow("新建画册") << "新建画册" << false;
}

// Signed in offline the bar's buttons say that they need the service, ask
// nothing (no question, no name) and send nothing.
void TestAlbumCoverWidget::offlineButtonsSayTheyNeedTheService()
{
    QFETCH(QString, button);
    QFETCH(bool, selected);
    AlbumCoverWidget page;
    page.resize(1400, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Loaded while still online, so that the grid has an album to select.
    page.reload();
    if (selected)
        page.view()->selectionModel()->select(page.view()->model()->index(0, 0), QItemSelectionModel::Select);
    // Drops the requests of the load, so the total below counts only what the click caused.
    m_service->clearRequests();
    Fendal::VSetting().setValue("no_network", true);
    // Puts the setting back however the test ends; a failed check returns early, and the later
    // tests would then run offline.
    const auto online = qScopeGuard([] { Fendal::VSetting().setValue("no_network", false); });
    VomixTest::NoticeRecorder notices;
    QStringList &shown = notices.shown;
    QTest::mouseClick(button == "新建画册" ? page.newButton() : page.deleteButton(), Qt::LeftButton);
    // The notice may come up after the click has returned, so the check waits for it.
    QTRY_COMPARE(shown, QStringList { "离线模式下无法修改，请连接服务器后再试" });
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(AlbumCoverFixture::ids(*page.view()->model()), QStringList({ "1", "2", "-10000" }));
}

// 新建画册, the last button of the bar, keeps the bar's spacing from the
// page's right edge at the screen's width.
void TestAlbumCoverWidget::newButtonKeepsOffTheRightEdge()
{
    AlbumCoverWidget page;
    page.resize(1600, 800);
    page.loadCovers();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.newButton()->isVisible());
    const QRect button(page.newButton()->mapTo(&page, QPoint(0, 0)), page.newButton()->size());
    // QRect::right() is the last column inside the button, hence the 1: on a page 1600 wide a
    // button ending at column 1579 leaves 20 free.
    QCOMPARE(page.width() - 1 - button.right(), 20);
    QCOMPARE(button.left() - page.deleteButton()->mapTo(&page, QPoint(0, 0)).x() - page.deleteButton()->width(), 20);
}

void TestAlbumCoverWidget::searchLabelKeepsOffTheLeftEdge()
{
    AlbumCoverWidget page;
    page.resize(1480, 800);
    page.loadCovers();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QLabel *label = page.findChild<QLabel *>("label");
    QVERIFY(label && label->isVisible());
    QCOMPARE(label->text().trimmed(), QString("搜索"));
    // the margin the product library's search box has from the same edge
    const int margin = page.style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    QVERIFY(margin > 0);
    QCOMPARE(label->mapTo(&page, QPoint(0, 0)).x(), margin);
    // and the text's first ink lies no nearer the edge than that
    const QImage shown = page.grab(QRect(0, label->mapTo(&page, QPoint(0, 0)).y(), margin + 20, label->height()))
                                 .toImage();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < margin; ++x)
            QVERIFY2(qGray(shown.pixel(x, y)) > 200, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
}

// A dealer chosen in the box shows its whole name, at the page's size on a
// 1280x720 screen.
void TestAlbumCoverWidget::dealerBoxShowsTheChosenNameWhole()
{
    m_service->onCommand("album_client", FakeMakerService::json(R"([{"uid":"7","uname":"杭州样品经销商"}])"));
    AlbumCoverWidget page;
    page.resize(1160, 600);
    // shown before its opener loads it, as the home page does
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.loadCovers();
    QComboBox *box = page.dealerBox();
    // Entry 0 is the factory, so 1 is the only dealer of the reply.
    box->setCurrentIndex(1);
    QTRY_COMPARE(box->currentText(), QString("杭州样品经销商"));
    // Asks the style for the part of the box left for text, without frame and arrow. It is a
    // function because the width has to be measured afresh at each try below.
    const auto fieldWidth = [box] {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        option.editable = false;
        return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    };
    const int needed = box->fontMetrics().horizontalAdvance(box->currentText());
    // the page lays itself out again once the names are in
    QTRY_VERIFY2(fieldWidth() >= needed, qPrintable(QString("%1 px for %2").arg(fieldWidth()).arg(needed)));
    // The box may not win its width by pushing the last button out of the page.
    QVERIFY(page.newButton()->isVisible());
    QVERIFY(QRect(QPoint(0, 0), page.size()).contains(QRect(page.newButton()->mapTo(&page, QPoint(0, 0)),
                                                              page.newButton()->size())));
}

// The box's list shows every entry's name, the one chosen among them.
void TestAlbumCoverWidget::dealerBoxListReadsEveryEntry()
{
    AlbumCoverWidget page;
    page.resize(1160, 600);
    page.loadCovers();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QComboBox *box = page.dealerBox();
    box->showPopup();
    QAbstractItemView *list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The popup is a window of its own, so it needs its own wait, and the checks below take
    // list->window() instead of the page.
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // Faults are gathered and reported together, so one run names every unreadable entry.
    QStringList faults = VomixTest::ScreenChecks::unreadableTexts(list->window());
    faults << VomixTest::ScreenChecks::cutTexts(list->window());
    // each entry's own cell, measured from the list's picture
    const QImage shown = list->viewport()->grab().toImage();
    for (int row = 0; row < box->count(); ++row) {
        // An entry scrolled out of the list has no part in the picture; its cell is then empty and
        // counts as a fault.
        const QRect cell = list->visualRect(list->model()->index(row, 0)).intersected(shown.rect());
        if (cell.isEmpty()) {
            faults << QString("entry %1 not shown").arg(row);
            continue;
        }
        const double ink = VomixTest::ScreenChecks::inkContrast(shown.copy(cell));
        if (ink < 3.0)
            faults << QString("entry %1 (%2) reads %3:1").arg(row).arg(box->itemText(row)).arg(ink);
    }
    // Closed before the verdict, since a failing check returns and would leave the popup open.
    box->hidePopup();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class.
VOMIX_TEST_MAIN(TestAlbumCoverWidget)
#include "tst_albumcoverwidget.moc"
