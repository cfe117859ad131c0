/*
 * Drives an AlbumCoverView by clicks, menus, drops and direct calls, and checks the requests that
 * a FakeMakerService receives along with the grid, the tip and the shared lists. All tests share
 * that one service, so init resets its replies and log, the sign-in and the edition flags.
 * openView loads the covers and then clears the log, which leaves in it only what the tested
 * action sends. Replies are set and answerers made before the action, because the call that opens
 * a dialog returns only after the dialog has been answered.
 */
#include "testmain.h"

#include "albumcoverfixture.h"
#include "button.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "menuentries.h"
#include "popupanswerer.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "screenchecks.h"
#include "tiplabel.h"
#include "titlebar.h"
#include "vxmarksettingdlg.h"
#include "warnanswerer.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QSqlQuery>
#include <QTextDocument>

using AlbumCoverFixture::Cover;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::PopupAnswerer;
using VomixTest::WarnAnswerer;

// The editing of the cover grid: the context menu, a new album, rename,
// delete, marks and the order by drag and drop, with what reaches the album
// and dolmu services and the shared album lists.
class TestAlbumCoverOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuOffersItsEntries_data();
    void menuOffersItsEntries();
    void disabledMenuShowsNothing();
    void offlineChangesAreGreyed_data();
    void offlineChangesAreGreyed();
    void offlineChangesSayTheyNeedTheService_data();
    void offlineChangesSayTheyNeedTheService();
    void deleteSendsAllIdsThenEachToTheDealers();
    void refusedDeleteChangesNothing();
    void deleteWithoutSelectionTellsSo();
    void deleteTakesOutTheAlbumByItsId_data();
    void deleteTakesOutTheAlbumByItsId();
    void renameTouchesNoOtherAlbumsId_data();
    void renameTouchesNoOtherAlbumsId();
    void newAlbumIsMadeReloadedAndGivenToDealers();
    void newAlbumWithoutAnIdIsAnError_data();
    void newAlbumWithoutAnIdIsAnError();
    void dealersRefusingTheNewAlbumIsTold();
    void takenOrEmptyNameIsRefusedWhereTyped_data();
    void takenOrEmptyNameIsRefusedWhereTyped();
    void localTableFollowsTheAlbums();
    void renameKeepsTheNameUnlessAccepted_data();
    void renameKeepsTheNameUnlessAccepted();
    void marksAreSetAndCleared();
    void refusedMarkKeepsTheMarks();
    void dropMovesTheCardAndSendsTheOrder_data();
    void dropMovesTheCardAndSendsTheOrder();
    void dropOnTheLastCardDoesNothing();

private:
    void openView(AlbumCoverView &view, const QList<Cover> &covers);
    static QPoint centreOf(AlbumCoverView &view, int row);
    static void select(AlbumCoverView &view, const QList<int> &rows);
    // The card of `row` dragged onto `at`: the drop goes where the drag
    // entered, as with a real drag. The drop's action.
    static Qt::DropAction dropAt(AlbumCoverView &view, int row, const QPoint &at);
    // Keeps the order in which the requests arrived and is empty when the command was not sent.
    // Tests therefore check the size before first(), or use value(0), which yields an empty
    // request that fails the comparison.
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;

    FakeMakerService *m_service = nullptr;
};

namespace {

// Rows 0 to 6 hold the ids 11 to 17, and the model adds the new-album card, id -10000, as row 7.
// Only row 4, id 15, bears a mark, so tests about marks use that row.
const QList<Cover> kSeven = { { "11", "A", "900", "", "" }, { "12", "B", "900", "", "" },
                              { "13", "C", "900", "", "" }, { "14", "D", "900", "", "" },
                              { "15", "E", "900", "", "新品:rgb(255,0,0)" }, { "16", "F", "900", "", "" },
                              { "17", "G", "900", "", "" } };

// One dealer in the shape that PublicFunc::allClients() returns. The albums string is a
// comma-separated list whose entries may be album ids or, in older lists, album names.
QVariantMap dealerWithAlbums(const QString &albums)
{
    return QVariantMap { { "clients", QVariantList { QVariantMap { { "id", "5" }, { "albums", albums } } } } };
}

QString dealerAlbums()
{
    // Each step falls back to an empty value, so a missing dealer or list gives an empty string
    // rather than a failed access.
    return PublicFunc::allClients().value("clients").toList().value(0).toMap().value("albums").toString();
}

} // namespace

void TestAlbumCoverOperations::initTestCase()
{
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
    Fendal::VSetting settings;
    // These two settings come back in the requests: the id as factroyId to the dolmu service, the
    // nickname as uname when an album is made.
    settings.setValue("id", "77");
    settings.setValue("nickname", "样品工厂");
}

void TestAlbumCoverOperations::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // A command without a reply of its own succeeds, so a test sets only the answers it is about.
    m_service->setDefaultReply(FakeMakerService::yes());
    AlbumCoverFixture::signIn(true, "900", "900");
    // The flags belong to a shared instance and would carry over from one test to the next. They
    // are reset after each test as well, which also covers a test that ended early on a failed
    // check.
    EditionConfig::instance()->setFlag(EditionConfig::Tobrin, false);
    EditionConfig::instance()->setFlag(EditionConfig::InnerVersion, false);
}

void TestAlbumCoverOperations::cleanup()
{
    m_service->releaseAll();
    EditionConfig::instance()->setFlag(EditionConfig::Tobrin, false);
    EditionConfig::instance()->setFlag(EditionConfig::InnerVersion, false);
}

void TestAlbumCoverOperations::openView(AlbumCoverView &view, const QList<Cover> &covers)
{
    // Sets the reply for the list each time, so a test that wants a reload to bring other covers
    // has to set its own reply after openView.
    m_service->onCommand("load_album_cover", FakeMakerService::json(AlbumCoverFixture::coverList(covers)));
    // The tests press at the centres of cards and take the bottom right corner for empty space, so
    // the window has to be large enough to show both.
    view.resize(1920, 1200);
    view.loadData();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Forgets the load itself; a request count of 0 later means that the tested action sent
    // nothing.
    m_service->clearRequests();
}

QPoint TestAlbumCoverOperations::centreOf(AlbumCoverView &view, int row)
{
    // visualRect is in viewport coordinates, so events at this point have to be sent to the
    // viewport and not to the view.
    return view.visualRect(view.model()->index(row, 0)).center();
}

void TestAlbumCoverOperations::select(AlbumCoverView &view, const QList<int> &rows)
{
    // Starts from nothing, then adds the rows one by one in the order given. That order shows in
    // the requests: rows 4, 7, 0 send the ids 15,11.
    view.selectionModel()->clearSelection();
    for (int row : rows)
        view.selectionModel()->select(view.model()->index(row, 0), QItemSelectionModel::Select);
    // NoUpdate makes the first row current without touching the selection just built.
    view.selectionModel()->setCurrentIndex(view.model()->index(rows.value(0), 0), QItemSelectionModel::NoUpdate);
}

Qt::DropAction TestAlbumCoverOperations::dropAt(AlbumCoverView &view, int row, const QPoint &at)
{
    // mimeData hands the object over to the caller, and both events only point to it, so it has to
    // live until the drop has been handled.
    std::unique_ptr<QMimeData> data(view.model()->mimeData({ view.model()->index(row, 0) }));
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    // The action the view left on the event, which is what a real drag would be told when it ends.
    return drop.dropAction();
}

QList<FakeMakerService::Request> TestAlbumCoverOperations::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

void TestAlbumCoverOperations::menuOffersItsEntries_data()
{
    QTest::addColumn<int>("row"); // -1: empty space
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("inner");
    QTest::addColumn<bool>("grant");
    QTest::addColumn<QStringList>("entries");
    // The entries that an editable card has in common. The menu is compared as a whole list, so
    // the order counts: the extra entries come between these and 刷新.
    const QStringList card = { "设置封面", "重命名", "删除画册", "设置角标" };
    QTest::newRow("plain card") << 0 << false << false << false << (card + QStringList { "刷新" });
    QTest::newRow("marked card") << 4 << false << false << false << (card + QStringList { "清除角标", "刷新" });
    QTest::newRow("inner version") << 0 << false << true << false << (card + QStringList { "导出画册", "刷新" });
    // The new-album card is no album, so even the inner version offers no export on it.
    QTest::newRow("new-album card") << 7 << false << true << false << QStringList { "刷新" };
    // Taken on the marked card in the inner version, where an editable view would offer the most;
    // read-only leaves 刷新 alone.
    QTest::newRow("read-only") << 4 << true << true << false << QStringList { "刷新" };
    // The grant brings the change entries to empty space as well, but no entry for marks.
    QTest::newRow("grant on empty space") << -1 << false << false << true
                                          << QStringList { "设置封面", "重命名", "删除画册", "刷新" };
}

void TestAlbumCoverOperations::menuOffersItsEntries()
{
    QFETCH(int, row);
    QFETCH(bool, readOnly);
    QFETCH(bool, inner);
    QFETCH(bool, grant);
    QFETCH(QStringList, entries);
    EditionConfig::instance()->setFlag(EditionConfig::InnerVersion, inner);
    if (grant)
        AlbumCoverFixture::setGrant(true, 257);
    AlbumCoverView view;
    if (readOnly)
        view.setReadOnly();
    openView(view, kSeven);
    // Five pixels in from the bottom right corner lies beyond the last card.
    const QPoint at = row < 0 ? QPoint(view.viewport()->width() - 5, view.viewport()->height() - 5) : centreOf(view, row);
    QCOMPARE(PopupAnswerer::contextMenuAt(view.viewport(), at), entries);
}

void TestAlbumCoverOperations::disabledMenuShowsNothing()
{
    AlbumCoverView view;
    openView(view, kSeven);
    view.disableContextMenu();
    QCOMPARE(PopupAnswerer::contextMenuAt(view.viewport(), centreOf(view, 0)), QStringList());
}

void TestAlbumCoverOperations::offlineChangesAreGreyed_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("notice");
    QTest::newRow("editable") << false << QStringList { "设置封面", "重命名", "删除画册", "设置角标", "清除角标" }
                              << QStringLiteral("离线模式下无法修改，请连接服务器后再试");
    // A read-only menu has no changes to grey, so its notice speaks of refreshing instead of
    // changing.
    QTest::newRow("read-only") << true << QStringList() << QStringLiteral("离线模式下无法刷新，请连接服务器后再试");
}

// Signed in offline, a card's changes and 刷新 (which would bring nothing
// new) are greyed under one line that says they need the service.
void TestAlbumCoverOperations::offlineChangesAreGreyed()
{
    QFETCH(bool, readOnly);
    QFETCH(QStringList, changes);
    QFETCH(QString, notice);
    // The inner version adds 导出画册, so the test can also check that this entry is still offered
    // offline.
    EditionConfig::instance()->setFlag(EditionConfig::InnerVersion, true);
    AlbumCoverView view;
    if (readOnly)
        view.setReadOnly();
    openView(view, kSeven);
    // Set only after openView, which has to reach the service to load the cards. The setting
    // outlives the view, so the guard puts it back even when a failed check returns early.
    Fendal::VSetting().setValue("no_network", true);
    auto restore = qScopeGuard([] { Fendal::VSetting().setValue("no_network", false); });
    const QPoint at = readOnly ? QPoint(view.viewport()->width() - 5, view.viewport()->height() - 5)
                               : centreOf(view, 4);
    QMap<QString, bool> offered;
    QStringList unreadable;
    const PopupAnswerer::Handler note = VomixTest::noteEntries(&offered);
    // Readability has to be judged while the menu is on screen, so it is done in the handler,
    // along with noting each entry and whether it is enabled.
    PopupAnswerer menus([&](QMenu *menu) {
        // greyed, but read: the note says why
        unreadable = VomixTest::ScreenChecks::unreadableTexts(menu);
        note(menu);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    // Without this check a menu that failed to open would show up only as missing entries further
    // down.
    QCOMPARE(menus.menusSeen(), 1);
    for (const QString &change : changes) {
        QVERIFY2(offered.contains(change), qPrintable(change));
        QVERIFY2(!offered.value(change), qPrintable(change));
    }
    QVERIFY(offered.contains("刷新"));
    // The default of true makes a missing entry count as enabled, so it fails here too.
    QVERIFY(!offered.value("刷新", true));
    QCOMPARE(offered.contains("导出画册"), !readOnly);
    QVERIFY2(offered.contains(notice), qPrintable(QStringList(offered.keys()).join(',')));
    QVERIFY(!offered.value(notice, true));
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join('\n')));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumCoverOperations::offlineChangesSayTheyNeedTheService_data()
{
    QTest::addColumn<QString>("change");
    // The row's name is also its datum: the test picks the call to make from it, and its ending
    // decides whether a card is selected first.
    for (const char *change : { "new-album card", "删除画册", "删除画册 without a selection", "重命名", "设置角标",
                                "清除角标", "设置封面" })
        QTest::newRow(change) << QString::fromUtf8(change);
}

// Offline a change reached all the same (the new-album card, the page's
// 删除画册 button, a menu opened before) says that it needs the service,
// asks nothing and sends nothing.
void TestAlbumCoverOperations::offlineChangesSayTheyNeedTheService()
{
    QFETCH(QString, change);
    AlbumCoverView view;
    openView(view, kSeven);
    // Row 4 bears a mark, so clearing would have something to change if it went through.
    if (!change.endsWith("without a selection"))
        select(view, { 4 });
    Fendal::VSetting().setValue("no_network", true);
    auto restore = qScopeGuard([] { Fendal::VSetting().setValue("no_network", false); });
    // Made before the change is tried, so that it is there to record the notice.
    VomixTest::NoticeRecorder notices;
    QStringList &shown = notices.shown;
    if (change == "new-album card")
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 7));
    else if (change.startsWith("删除画册"))
        view.deleteClicked();
    else if (change == "重命名")
        view.renameClicked();
    else if (change == "设置角标")
        view.setAlbumMark();
    else if (change == "清除角标")
        view.clearAlbumMark();
    else
        view.setCoverClicked();
    // The list is compared whole, so exactly one notice is expected. The row without a selection
    // expects the same words, which means that the service is checked for before the selection.
    QTRY_COMPARE(shown, QStringList { "离线模式下无法修改，请连接服务器后再试" });
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()),
             QStringList({ "11", "12", "13", "14", "15", "16", "17", "-10000" }));
    QCOMPARE(view.coverModel()->index(4, 0).data(AlbumCoverModel::MarkRole).toString(), QString("新品:rgb(255,0,0)"));
}

void TestAlbumCoverOperations::deleteSendsAllIdsThenEachToTheDealers()
{
    // C and F are the names of the albums 13 and 16 deleted below; X belongs to no album in the
    // grid and has to be the only entry left.
    PublicFunc::setAllClients(dealerWithAlbums("C,X,F"));
    // Puts both albums in the shared list first, so that their absence at the end is the work of
    // the delete.
    PublicFunc::insertAlbumCover("13", "C");
    PublicFunc::insertAlbumCover("16", "F");
    AlbumCoverView view;
    openView(view, kSeven);
    // the new-album card selected too: it is no album of the server's
    select(view, { 2, 5, 7 });
    ConfirmAnswerer yes(true);
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, centreOf(view, 2));
    // The right press went to the view like a user's and may have changed the selection, so the
    // three rows are selected again.
    select(view, { 2, 5, 7 });
    view.deleteClicked();
    QCOMPARE(yes.questions, QStringList { "确认删除|删除后，该操作将无法恢复，确认？" });
    // The album service gets all ids in one request, 13,16, while the dolmu service gets one
    // request for each album with its aid. The -10000 of the new-album card goes to neither.
    QCOMPARE(requestsOf("delete_album_cover").size(), 1);
    QCOMPARE(requestsOf("delete_album_cover").first().queryValue("id"), QString("13,16"));
    const QList<FakeMakerService::Request> dolmu = requestsOf("delete_album_cover_ex");
    QCOMPARE(dolmu.size(), 2);
    QCOMPARE(dolmu.at(0).queryValue("aid"), QString("13"));
    QCOMPARE(dolmu.at(1).queryValue("aid"), QString("16"));
    QCOMPARE(dolmu.at(1).queryValue("factroyId"), QString("77"));
    QCOMPARE(dolmu.at(0).path, QString("/dolmu/index.php"));
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()), QStringList({ "11", "12", "14", "15", "17", "-10000" }));
    QVERIFY(!PublicFunc::albumCovers().contains("13"));
    QVERIFY(!PublicFunc::albumCovers().contains("16"));
    QCOMPARE(dealerAlbums(), QString("X"));
    QCOMPARE(view.tipLabel()->text(), QString("删除成功"));
}

void TestAlbumCoverOperations::refusedDeleteChangesNothing()
{
    PublicFunc::setAllClients(dealerWithAlbums("C,X"));
    PublicFunc::insertAlbumCover("13", "C");
    // The album service's answer decides: after a no, the dolmu service is not asked, and the
    // grid, the shared list and the dealer's list stay as they were.
    m_service->onCommand("delete_album_cover", FakeMakerService::text("no"));
    AlbumCoverView view;
    openView(view, kSeven);
    select(view, { 2 });
    ConfirmAnswerer yes(true);
    view.deleteClicked();
    QCOMPARE(requestsOf("delete_album_cover").size(), 1);
    QCOMPARE(requestsOf("delete_album_cover_ex").size(), 0);
    // Seven albums and the new-album card.
    QCOMPARE(view.coverModel()->rowCount(), 8);
    QVERIFY(PublicFunc::albumCovers().contains("13"));
    QCOMPARE(dealerAlbums(), QString("C,X"));
    QCOMPARE(view.tipLabel()->text(), QString("删除失败"));
}

void TestAlbumCoverOperations::deleteWithoutSelectionTellsSo()
{
    AlbumCoverView view;
    openView(view, kSeven);
    // the new-album card alone is no selection of albums
    select(view, { 7 });
    // Present so that a question asked by mistake would be answered and recorded.
    ConfirmAnswerer yes(true);
    view.deleteClicked();
    QCOMPARE(view.tipLabel()->text(), QString("没有画册被选中"));
    QVERIFY(yes.questions.isEmpty());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumCoverOperations::deleteTakesOutTheAlbumByItsId_data()
{
    QTest::addColumn<QString>("name"); // of the album 18 that is deleted
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // named as another album's id: that album stays given
    QTest::newRow("named 12") << "12" << "12,18,X" << "12,X";
    // The entry 12 is the id of album B, which stays, although the deleted album 18 is named 12.
    // It is read as B's id and kept.
    QTest::newRow("named 12, given by name") << "12" << "12,X" << "12,X";
    // named as another album: a name entry may be that one's
    QTest::newRow("named as B") << "B" << "B,18" << "B";
    // an older list gives it by a name no other album bears
    QTest::newRow("own name") << "春" << "春,X,18" << "X";
}

// Deleting an album takes its id out of every dealer's list, and its name
// only where no album that stays could be meant by it.
void TestAlbumCoverOperations::deleteTakesOutTheAlbumByItsId()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, after);
    PublicFunc::setAllClients(dealerWithAlbums(before));
    AlbumCoverView view;
    // The eighth album takes row 7 and moves the new-album card to row 8, so selecting row 7
    // selects album 18 here.
    openView(view, kSeven + QList<Cover> { { "18", name, "900", "", "" } });
    select(view, { 7 });
    ConfirmAnswerer yes(true);
    view.deleteClicked();
    QCOMPARE(requestsOf("delete_album_cover").size(), 1);
    QCOMPARE(requestsOf("delete_album_cover").first().queryValue("id"), QString("18"));
    QCOMPARE(dealerAlbums(), after);
    QVERIFY(AlbumCoverFixture::ids(*view.coverModel()).contains("12"));
}

void TestAlbumCoverOperations::renameTouchesNoOtherAlbumsId_data()
{
    QTest::addColumn<QString>("name"); // of the album 18, renamed
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The entry 12 matches the old name of album 18 but is also the id of album B, so it is not
    // replaced by 夏.
    QTest::newRow("named as an id, renamed") << "12" << "夏" << "12,X" << "12,X";
    // Writing the new name 13 into the list would give the dealer album C, whose id is 13. The
    // entry becomes the renamed album's own id, 18, instead.
    QTest::newRow("by name, renamed as an id") << "春" << "13" << "春,X" << "18,X";
    QTest::newRow("by name, renamed") << "春" << "夏" << "春,X" << "夏,X";
}

// Renaming an album renames it in the dealers' older lists, which give by
// name, and leaves alone an entry that is another album's id.
void TestAlbumCoverOperations::renameTouchesNoOtherAlbumsId()
{
    QFETCH(QString, name);
    QFETCH(QString, newName);
    QFETCH(QString, before);
    QFETCH(QString, after);
    PublicFunc::setAllClients(dealerWithAlbums(before));
    AlbumCoverView view;
    openView(view, kSeven + QList<Cover> { { "18", name, "900", "", "" } });
    m_service->onCommand("rename_album_cover", FakeMakerService::yes());
    select(view, { 7 });
    DialogAnswerer answers;
    // Runs inside renameClicked, while the dialog is open; agree() closes it and lets the call go
    // on.
    answers.answerNext([newName](QWidget *dialog) {
        auto *input = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(input);
        input->setText(newName);
        input->agree();
    });
    view.renameClicked();
    QCOMPARE(requestsOf("rename_album_cover").value(0).queryValue("id"), QString("18"));
    QCOMPARE(dealerAlbums(), after);
}

void TestAlbumCoverOperations::newAlbumIsMadeReloadedAndGivenToDealers()
{
    PublicFunc::setAllClients(dealerWithAlbums("A"));
    AlbumCoverView view;
    openView(view, kSeven);
    // The reply to the add request is the id of the new album.
    m_service->onCommand("add_album_cover", FakeMakerService::text("88"));
    // Replaces the list set by openView, so that the reload after the add brings the new album
    // with its id.
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList(kSeven + QList<Cover> { { "88", "新 画册&1", "900", "", "" } })));
    DialogAnswerer answers;
    answers.answerNext([](QWidget *dialog) {
        auto *input = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(input);
        input->setText("新 画册&1");
        input->agree();
    });
    // a press on the new-album card asks for the name
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 7));
    // The request to the dealers is the last of the three, so once it is there the whole sequence
    // can be checked.
    QTRY_COMPARE(requestsOf("add_album_cover_to_client").size(), 1);
    QStringList order;
    for (const FakeMakerService::Request &request : m_service->requests())
        order << request.command();
    // The order is fixed by need: the dealers are sent the id that the first reply brings, and
    // they are told only after the grid has been reloaded.
    QCOMPARE(order, QStringList({ "add_album_cover", "load_album_cover", "add_album_cover_to_client" }));
    const FakeMakerService::Request add = requestsOf("add_album_cover").first();
    // The name holds a blank and an ampersand. Sent unescaped, the ampersand would begin another
    // query field and the name would arrive cut short.
    QCOMPARE(add.queryValue("name"), QString("新 画册&1"));
    QCOMPARE(add.queryValue("uname"), QString("样品工厂"));
    QCOMPARE(add.queryValue("uid"), QString("900"));
    const FakeMakerService::Request dealers = requestsOf("add_album_cover_to_client").first();
    QCOMPARE(dealers.path, QString("/dolmu/index.php"));
    // the dealers' lists gain the album's id, not its name
    QCOMPARE(dealers.queryValue("name"), QString("88"));
    QCOMPARE(dealers.queryValue("uid"), QString("900"));
    QCOMPARE(PublicFunc::albumCovers().value("88"), QString("新 画册&1"));
    QCOMPARE(dealerAlbums(), QString("A,88"));
    QVERIFY(AlbumCoverFixture::ids(*view.coverModel()).contains("88"));
    QVERIFY(view.tipLabel()->isHidden());
}

void TestAlbumCoverOperations::newAlbumWithoutAnIdIsAnError_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status"); // 0: the service refuses the connection
    QTest::addColumn<QString>("message");
    QTest::newRow("no") << QByteArray("no") << 200 << "画册添加错误";
    // Elsewhere yes means success, but here it carries no id, so it counts as a failure just like
    // no.
    QTest::newRow("yes") << QByteArray("yes") << 200 << "画册添加错误";
    // An empty body is treated like a connection that failed, even with status 200: both rows
    // expect the same words.
    QTest::newRow("nothing") << QByteArray() << 200 << "画册添加错误：网络错误或请求超时";
    QTest::newRow("the service's words") << QByteArray("画册数量已达上限") << 200 << "画册添加错误：画册数量已达上限";
    // With an error status the body is not shown; the page's markup must not reach the warning.
    QTest::newRow("error page") << QByteArray("<html>oops</html>") << 500 << "画册添加错误：服务器出错";
    QTest::newRow("refused connection") << QByteArray() << 0 << "画册添加错误：网络错误或请求超时";
}

// No album made: the warning says why, and the name dialog comes back with
// the name as typed; cancelled then, nothing more is sent or kept.
void TestAlbumCoverOperations::newAlbumWithoutAnIdIsAnError()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, message);
    PublicFunc::setAllClients(dealerWithAlbums("A"));
    AlbumCoverView view;
    openView(view, kSeven);
    // This network object is shared with other tests, so its address is read first and put back by
    // the guard however the test ends.
    Fendal::VNetwork *albums = Fendal::VNetwork::getInstance("album");
    const QString served = albums->getServerUrl();
    const auto reconnect = qScopeGuard([albums, served] { albums->setServerUrl(served); });
    // Status 0 points the album requests at a closed port. The request then fails before the fake
    // service sees it, which is why 0 requests are expected at the end in that case and 1 in the
    // others.
    if (status)
        m_service->onCommand("add_album_cover", FakeMakerService::text(reply, status));
    else
        albums->setServerUrl(QStringLiteral("http://127.0.0.1:%1/album/index.php?").arg(FakeMakerService::closedPort()));
    DialogAnswerer answers;
    // Cleared if the dialog is deleted, so a new dialog cannot pass for the first one by having
    // the same address.
    QPointer<RenameDlg> first;
    QStringList offered;
    QStringList warned;
    // the name dialog, the warning, then the same name dialog again: one
    // answerer takes them in turn, so the dialog shown again is never
    // mistaken for the one it answered before
    std::function<void(QWidget *)> answer = [&](QWidget *dialog) {
        if (auto *warning = qobject_cast<WarnDlg *>(dialog)) {
            warned << warning->findChild<QLabel *>("lbContent")->text();
            warning->agree();
            // Each answerNext serves one dialog, so the handler puts itself in line again for the
            // one to follow. It calls itself by reference and so has to outlive addAlbum().
            answers.answerNext(answer);
            return;
        }
        auto *input = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(input);
        offered << input->findChild<QLineEdit *>("lnInput")->text();
        // The first time a name is typed and accepted; the second time the dialog must be the same
        // object, and it is cancelled, which ends the exchange.
        if (!first) {
            first = input;
            input->setText("失败");
            input->agree();
            answers.answerNext(answer);
        } else {
            QVERIFY(input == first.data());
            input->disagree();
        }
    };
    answers.answerNext(answer);
    view.addAlbum();
    // Nothing left waiting means that the name dialog did come back after the warning and was
    // answered.
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(warned, QStringList { message });
    // Empty at first, then the name typed before.
    QCOMPARE(offered, QStringList({ "", "失败" }));
    QCOMPARE(m_service->requestCount(), status ? 1 : 0);
    QCOMPARE(dealerAlbums(), QString("A"));
    QVERIFY(!PublicFunc::albumCovers().values().contains("失败"));
    QVERIFY(view.tipLabel()->isHidden());
}

void TestAlbumCoverOperations::dealersRefusingTheNewAlbumIsTold()
{
    AlbumCoverView view;
    openView(view, kSeven);
    // The album itself is made, with id 89; only the dealers refuse. The warning therefore speaks
    // of passing the album on, not of making it.
    m_service->onCommand("add_album_cover", FakeMakerService::text("89"));
    m_service->onCommand("add_album_cover_to_client", FakeMakerService::text("no"));
    DialogAnswerer answers;
    answers.answerNext([](QWidget *dialog) {
        qobject_cast<RenameDlg *>(dialog)->setText("样册");
        qobject_cast<RenameDlg *>(dialog)->agree();
    });
    WarnAnswerer warnings;
    view.addAlbum();
    QCOMPARE(warnings.messages, QStringList { "画册同步到经销商错误" });

    // a cancelled dialog sends nothing
    m_service->clearRequests();
    answers.rejectNext();
    view.addAlbum();
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumCoverOperations::takenOrEmptyNameIsRefusedWhereTyped_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title"); // of the name dialog, saying what it does
    QTest::newRow("new, empty") << false << "" << "名称不能为空!" << "添加画册";
    QTest::newRow("new, blanks") << false << "   " << "名称不能为空!" << "添加画册";
    // Blanks at either end do not count: "C " and " C" both clash with album C, and a name of
    // blanks alone counts as empty.
    QTest::newRow("new, another's name") << false << "C " << "此名称已存在!" << "添加画册";
    QTest::newRow("rename, empty") << true << "" << "名称不能为空!" << "重命名画册";
    QTest::newRow("rename, another's name") << true << " C" << "此名称已存在!" << "重命名画册";
}

// Refused in the dialog still open, which keeps the text as typed; cancelled
// then, nothing is sent. Each name dialog is titled for what it does.
void TestAlbumCoverOperations::takenOrEmptyNameIsRefusedWhereTyped()
{
    QFETCH(bool, rename);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    AlbumCoverView view;
    openView(view, kSeven);
    DialogAnswerer answers;
    // Remembers the name dialog across the three answers: the name typed, the refusal box on top,
    // and the name dialog once more.
    QPointer<RenameDlg> asked;
    QString titled;
    answers.answerNext([&asked, &titled, typed](QWidget *dialog) {
        asked = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(asked);
        // The title bar holds its title as rich text; the document strips the markup so that the
        // words alone are compared.
        QTextDocument caption;
        caption.setHtml(dialog->findChild<TitleBar *>()->title());
        titled = caption.toPlainText().trimmed();
        auto *line = dialog->findChild<QLineEdit *>("lnInput");
        // A rename starts with the old name in the line, which would otherwise stay in front of
        // the typed text. Where nothing is typed, clearing is what makes the name empty.
        line->clear();
        QTest::keyClicks(line, typed);
        // clicked after this answer returns, so the answerer sees the refusal
        QTimer::singleShot(0, dialog, [dialog] {
            QTest::mouseClick(dialog->findChild<Button *>("btnYes"), Qt::LeftButton);
        });
    });
    QString told;
    bool openUnder = false;
    answers.answerNext([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // Works for a message box and for a dialog made of labels; both give the title and the
        // text joined by a bar.
        told = box ? box->windowTitle() + '|' + box->text() : DialogAnswerer::labelTexts(dialog).join('|');
        // Asked while the refusal is still up, as this shows that the name dialog has not been
        // closed under it.
        openUnder = asked && asked->isVisible();
        qobject_cast<QDialog *>(dialog)->accept();
    });
    bool same = false;
    QString kept;
    answers.answerNext([&](QWidget *dialog) {
        same = dialog == asked.data();
        if (auto *line = dialog->findChild<QLineEdit *>("lnInput"))
            kept = line->text();
        qobject_cast<QDialog *>(dialog)->reject();
    });
    if (rename) {
        // Row 1 is album B, so the typed C is the name of another album and not its own.
        select(view, { 1 });
        view.renameClicked();
    } else {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 7));
    }
    // All three answers were used, so the refusal was shown and the name dialog was on screen
    // again after it.
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(titled, title);
    QCOMPARE(told, "提示|" + message);
    QVERIFY(openUnder);
    QVERIFY(same);
    // The text is kept exactly as typed, blanks included, although it is compared without them.
    QCOMPARE(kept, typed);
    QCOMPARE(requestsOf("add_album_cover").size(), 0);
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(view.coverModel()->item(1)->text(), QString("B"));
}

// The local album_cover table, which the dealer form offers its albums from,
// follows an album made, renamed and deleted here.
void TestAlbumCoverOperations::localTableFollowsTheAlbums()
{
    // Gives the name and uid stored for album 88, or an empty list when there is no such row,
    // which is how the delete shows at the end.
    const auto stored = [] {
        QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
        query.prepare("SELECT name, uid FROM album_cover WHERE id = ?");
        query.addBindValue(88);
        if (!query.exec() || !query.next())
            return QStringList();
        return QStringList { query.value(0).toString(), query.value(1).toString() };
    };
    {
        // Another test makes an album 88 too, and the table may still hold a row from it. The
        // block ends the query before the view uses the database.
        QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
        QVERIFY(query.exec("DELETE FROM album_cover WHERE id = 88"));
    }
    PublicFunc::setAllClients(dealerWithAlbums("A"));
    AlbumCoverView view;
    openView(view, kSeven);
    m_service->onCommand("add_album_cover", FakeMakerService::text("88"));
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList(kSeven + QList<Cover> { { "88", "春季", "900", "", "" } })));
    DialogAnswerer answers;
    answers.answerNext([](QWidget *dialog) {
        qobject_cast<RenameDlg *>(dialog)->setText("春季");
        qobject_cast<RenameDlg *>(dialog)->agree();
    });
    view.addAlbum();
    QCOMPARE(stored(), QStringList({ "春季", "900" }));
    QCOMPARE(PublicFunc::getFactoryAlbumMap().value("88"), QString("春季"));

    // The row is looked up by id because the reload decides where the new card stands. indexOf
    // gives -1 for a missing id, so it is checked before use.
    const int row = AlbumCoverFixture::ids(*view.coverModel()).indexOf("88");
    QVERIFY(row >= 0);
    select(view, { row });
    answers.answerNext([](QWidget *dialog) {
        qobject_cast<RenameDlg *>(dialog)->setText("夏季");
        qobject_cast<RenameDlg *>(dialog)->agree();
    });
    view.renameClicked();
    QCOMPARE(stored(), QStringList({ "夏季", "900" }));
    QCOMPARE(PublicFunc::getFactoryAlbumMap().value("88"), QString("夏季"));

    // The same row as before: this relies on the rename leaving the card in its place.
    select(view, { row });
    ConfirmAnswerer yes(true);
    view.deleteClicked();
    QCOMPARE(view.tipLabel()->text(), QString("删除成功"));
    QCOMPARE(stored(), QStringList());
    QVERIFY(!PublicFunc::getFactoryAlbumMap().contains("88"));
}

void TestAlbumCoverOperations::renameKeepsTheNameUnlessAccepted_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("no") << QByteArray("no") << false;
}

void TestAlbumCoverOperations::renameKeepsTheNameUnlessAccepted()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, renamed);
    PublicFunc::setAllClients(dealerWithAlbums("B,X"));
    PublicFunc::insertAlbumCover("12", "B");
    AlbumCoverView view;
    openView(view, kSeven);
    // With yes, the card, the shared list and the dealer's entry all take the new name and the
    // dolmu service is told. With no, they all keep B, nothing goes to the dolmu service, and a
    // warning is shown.
    m_service->onCommand("rename_album_cover", FakeMakerService::text(reply));
    select(view, { 1 });
    DialogAnswerer answers;
    QString preset;
    answers.answerNext([&preset](QWidget *dialog) {
        auto *input = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(input);
        // Read before the new text is set, to see that the dialog starts from the card's present
        // name.
        preset = input->text();
        input->setText("床品");
        input->agree();
    });
    WarnAnswerer warnings;
    view.renameClicked();
    QCOMPARE(preset, QString("B"));
    const FakeMakerService::Request rename = requestsOf("rename_album_cover").value(0);
    QCOMPARE(rename.queryValue("id"), QString("12"));
    QCOMPARE(rename.queryValue("resetName"), QString("床品"));
    QCOMPARE(view.coverModel()->item(1)->text(), renamed ? QString("床品") : QString("B"));
    QCOMPARE(requestsOf("rename_album_cover_new").size(), renamed ? 1 : 0);
    QCOMPARE(PublicFunc::albumCovers().value("12"), renamed ? QString("床品") : QString("B"));
    // The dealer has album 12 by its name, B, so an accepted rename changes that entry; X is left
    // alone.
    QCOMPARE(dealerAlbums(), renamed ? QString("床品,X") : QString("B,X"));
    QCOMPARE(warnings.messages, renamed ? QStringList() : QStringList { "设置画册名出错！" });
    if (renamed) {
        const FakeMakerService::Request dolmu = requestsOf("rename_album_cover_new").first();
        QCOMPARE(dolmu.queryValue("aid"), QString("12"));
        QCOMPARE(dolmu.queryValue("resetName"), QString("床品"));
        QCOMPARE(dolmu.queryValue("factroyId"), QString("77"));
    }
}

void TestAlbumCoverOperations::marksAreSetAndCleared()
{
    AlbumCoverView view;
    openView(view, kSeven);
    select(view, { 4 });
    DialogAnswerer answers;
    QString preset;
    answers.answerNext([&preset](QWidget *dialog) {
        auto *marks = qobject_cast<VXMarkSettingDlg *>(dialog);
        QVERIFY(marks);
        // The dialog is given only the words of the mark: from 新品:rgb(255,0,0) it shows 新品, the
        // part before the colon.
        preset = marks->text();
        marks->setMark("热卖:rgb(0,128,0)");
        marks->addTag();
    });
    view.setAlbumMark();
    QCOMPARE(preset, QString("新品"));
    QCOMPARE(requestsOf("set_album_cover_mark").value(0).queryValue("ids"), QString("15"));
    QCOMPARE(requestsOf("set_album_cover_mark").value(0).queryValue("mark"), QString("热卖:rgb(0,128,0)"));
    QCOMPARE(view.coverModel()->item(4)->data(AlbumCoverModel::MarkRole).toString(), QString("热卖:rgb(0,128,0)"));
    QCOMPARE(view.tipLabel()->text(), QString("设置成功"));

    // several cards and the new-album card: only the albums are cleared
    select(view, { 4, 7, 0 });
    // Clearing sends the same command as setting, with an empty mark. Rows 4, 7 and 0 give the ids
    // 15,11, in the order selected and without the new-album card.
    view.clearAlbumMark();
    // The log still holds the request that set the mark, so the clearing is the second one.
    QCOMPARE(requestsOf("set_album_cover_mark").size(), 2);
    QCOMPARE(requestsOf("set_album_cover_mark").at(1).queryValue("ids"), QString("15,11"));
    QCOMPARE(requestsOf("set_album_cover_mark").at(1).queryValue("mark"), QString());
    QCOMPARE(view.coverModel()->item(4)->data(AlbumCoverModel::MarkRole).toString(), QString());
}

void TestAlbumCoverOperations::refusedMarkKeepsTheMarks()
{
    m_service->onCommand("set_album_cover_mark", FakeMakerService::text("no"));
    AlbumCoverView view;
    openView(view, kSeven);
    select(view, { 4 });
    view.clearAlbumMark();
    QCOMPARE(requestsOf("set_album_cover_mark").size(), 1);
    // The mark is still the one that was loaded: the card is changed only when the service
    // accepts.
    QCOMPARE(view.coverModel()->item(4)->data(AlbumCoverModel::MarkRole).toString(), QString("新品:rgb(255,0,0)"));
    QCOMPARE(view.tipLabel()->text(), QString("设置失败"));
}

void TestAlbumCoverOperations::dropMovesTheCardAndSendsTheOrder_data()
{
    QTest::addColumn<bool>("leftHalf");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QStringList>("order"); // the cards after the answer
    // Id 14 is row 3. Dropped on row 0 it takes that place, and 11, 12 and 13 each move one to the
    // right; the new-album card stays last.
    const QStringList moved { "14", "11", "12", "13", "15", "16", "17", "-10000" };
    const QStringList unmoved { "11", "12", "13", "14", "15", "16", "17", "-10000" };
    QTest::newRow("left half") << true << QByteArray("yes") << "移动成功" << moved;
    // Both halves of the first card give the same order: the card takes the place of the one it is
    // dropped on, whichever side is hit.
    QTest::newRow("right half") << false << QByteArray("yes") << "移动成功" << moved;
    QTest::newRow("refused: the card goes back") << true << QByteArray("no") << "移动失败" << unmoved;
    // The empty reply makes the test answer with status 500, which has to be handled like a
    // refusal.
    QTest::newRow("server error: the card goes back") << false << QByteArray() << "移动失败" << unmoved;
}

void TestAlbumCoverOperations::dropMovesTheCardAndSendsTheOrder()
{
    QFETCH(bool, leftHalf);
    QFETCH(QByteArray, reply);
    QFETCH(QString, tip);
    QFETCH(QStringList, order);
    m_service->onCommand("set_album_cover_priority",
                         reply.isEmpty() ? FakeMakerService::text("error", 500) : FakeMakerService::text(reply));
    AlbumCoverView view;
    openView(view, kSeven);
    // A real drag begins with a press on the card, while dropAt sends only the enter and the drop.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 3));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 3));
    const QRect first = view.visualRect(view.model()->index(0, 0));
    // Ten pixels inside the card's left or right edge, at mid height, so the point is clearly in
    // the half that is meant.
    const QPoint at(leftHalf ? first.left() + 10 : first.right() - 10, first.center().y());
    const Qt::DropAction action = dropAt(view, 3, at);
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()), order);
    QCOMPARE(requestsOf("set_album_cover_priority").size(), 1);
    // The whole order is sent, not just the moved card, and without the new-album card. The rows
    // with a refusal expect it too: the new order is sent first, and the card goes back after the
    // answer.
    QCOMPARE(requestsOf("set_album_cover_priority").first().queryValue("ids"), QString("14,11,12,13,15,16,17"));
    QCOMPARE(view.tipLabel()->text(), tip);
    // a move would have the drag remove the selected cards afterwards
    QVERIFY(action != Qt::MoveAction);
}

void TestAlbumCoverOperations::dropOnTheLastCardDoesNothing()
{
    AlbumCoverView view;
    openView(view, kSeven);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 3));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, 3));
    // Row 7 is the new-album card, which has to stay last, so a drop on it neither moves a card
    // nor sends an order.
    dropAt(view, 3, centreOf(view, 7));
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()),
             QStringList({ "11", "12", "13", "14", "15", "16", "17", "-10000" }));
    QCOMPARE(m_service->requestCount(), 0);
}

VOMIX_TEST_MAIN(TestAlbumCoverOperations)
#include "tst_albumcoveroperations.moc"
