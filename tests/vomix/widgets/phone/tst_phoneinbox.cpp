/*
 * Drives the phone picture inbox against a fake HTTP service and checks both the requests that go
 * out and the rows, signals and dialogs that follow. One service object stands in for three
 * network instances, and its replies and request log are shared by the tests, so init() resets
 * them together with the picture cache. Opening a panel or view already starts a load, so a test
 * sets special replies before that when the first load matters, and clears the log afterwards when
 * it counts later requests. Answers can be held back and released by hand to fix the order in
 * which they arrive.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "mobileclientview.h"
#include "mobilemodel.h"
#include "mobilephoto.h"
#include "mobileview.h"
#include "photomanager.h"
#include "showfullview.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAction>
#include <QAtomicInt>
#include <QMimeData>
#include <QPointer>
#include <QSortFilterProxyModel>

#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The phone picture inbox: listing, enlarging, deleting, handing pictures to
// the opener and filing them for a dealer.
class TestPhoneInbox : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function and
    // each data row.
    void initTestCase();
    void init();
    void cleanup();

    void listsServedPictures();
    void cachedThumbnailIsNotFetchedAgain();
    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void unreadableListIsEmpty_data();
    void unreadableListIsEmpty();
    void contextMenuOffers();
    void pressSelects_data();
    void pressSelects();
    void zoomShowsTheFullPicture();
    void deleteSendsTheSelection_data();
    void deleteSendsTheSelection();
    void declinedDeleteKeepsEverything();
    void secondDeleteWhileHeldSendsNothing();
    void onlyTheNewestLoadFills_data();
    void onlyTheNewestLoadFills();
    void confirmHandsOverAndCloses_data();
    void confirmHandsOverAndCloses();
    void dealerModeKeepsThePanel();
    void tipStaysClosed();
    void dragPayloadOfTheSelection();
    void dropOnDealerFilesPictures_data();
    void dropOnDealerFilesPictures();
    void refusedFilingWarns();
    void eachFilingDeletesItsOwnPictures();

private:
    // The default size is that of the served thumbnails; full pictures are served larger, so the
    // size of an image tells which of the two it is.
    static QByteArray png(const QColor &colour, const QSize &size = QSize(30, 20));
    static QByteArray inbox();
    MobilePhoto *openPanel(QWidget *parent = nullptr);
    QList<FakeMakerService::Request> requestsTo(const QString &command) const;
    void select(MobileView *view, const QList<int> &rows);
    bool drop(MobileClientView *list, const QPoint &at, QMimeData *payload);
    // Item views lay their items out late; the centre of a row once they have.
    static QPoint itemCenter(QListView *view, int row);
    static QList<QPair<QString, QString>> queryItems(const FakeMakerService::Request &request);

    // Owned through its QObject parent, this. Replies set on it stay in force until they are
    // replaced or cleared.
    FakeMakerService *m_service = nullptr;
    QString m_weixinRoot;
};

// The three instances share one server but get different paths, so the path of a logged request
// shows which instance sent it.
void TestPhoneInbox::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    // listsServedPictures() expects this value back as the PHPSESSID cookie.
    settings.setValue("session_id", "sess-inbox");
    settings.setValue("telephone", "13800001111");
    VNetwork::getInstance("weixin")->setServerUrl(m_service->url("/weixin/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("logistics")->setServerUrl(m_service->url("/logistics/index.php?"));
    VNetwork::setCommandTimeout(10000);
    m_weixinRoot = VNetwork::getInstance("weixin")->getServerRootPath();
}

void TestPhoneInbox::init()
{
    // Replies and log are cleared before the defaults go in; otherwise a held or refusing reply
    // set by one test would reach the next.
    m_service->clearReplies();
    m_service->clearRequests();
    // Pictures cached on disk would outlast a test, and the tests that expect a fetch would then
    // see no request.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    m_service->onCommand("load_photo", FakeMakerService::json(inbox()));
    m_service->onCommand("del_photo", FakeMakerService::yes());
    // Thumbnails are red and 30x20, full pictures green and 64x48, so a test can tell from colour
    // or size which address was fetched.
    m_service->onPath("/weixin/thumbs/", FakeMakerService::text(png(Qt::red)));
    m_service->onPath("/api/files/", FakeMakerService::text(png(Qt::green, QSize(64, 48))));
    // unreadableListIsEmpty() leaves this setting true after its offline row, and with it set no
    // load would go out.
    VSetting().setValue("isOffLine", false);
}

void TestPhoneInbox::cleanup()
{
    // Every request path takes its wait cursor back.
    QVERIFY(!QGuiApplication::overrideCursor());
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

QByteArray TestPhoneInbox::png(const QColor &colour, const QSize &size)
{
    return VomixTest::encodedPicture(size.width(), size.height(), colour);
}

// Ids are one more than the row: rows 2 and 0 give "3,1". The thumbnails cover three cases: a real
// address, a text of two quote marks, and an empty text. The last two must not be fetched and
// leave their rows without a picture.
QByteArray TestPhoneInbox::inbox()
{
    return "[{\"id\":1,\"name\":\"a\",\"thumb_url\":\"thumbs/a.png\",\"file_url\":\"files/a.png\"},"
           "{\"id\":2,\"name\":\"b\",\"thumb_url\":\"''\",\"file_url\":\"files/b.png\"},"
           "{\"id\":3,\"name\":\"c\",\"thumb_url\":\"\",\"file_url\":\"files/c.png\"}]";
}

// Building the panel starts the load, and this waits until the three rows of inbox() are in. A
// load that fails ends in a warning and the panel is returned all the same, so the test's own
// checks report it. With no parent given, the caller has to see to the panel's deletion.
MobilePhoto *TestPhoneInbox::openPanel(QWidget *parent)
{
    auto *panel = new MobilePhoto(parent);
    if (!QTest::qWaitFor([panel] { return panel->listView()->photoModel()->rowCount() == 3; }, 15000))
        qWarning("the inbox did not load");
    return panel;
}

// Keeps the order of arrival and covers just the requests since the last clearRequests().
QList<FakeMakerService::Request> TestPhoneInbox::requestsTo(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

// Replaces the selection, adding rows in the order given. That order matters: { 2, 0 } makes a
// delete send "3,1". An empty list just clears. The view stays in MultiSelection mode afterwards.
void TestPhoneInbox::select(MobileView *view, const QList<int> &rows)
{
    view->setSelectionMode(QAbstractItemView::MultiSelection);
    view->clearSelection();
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
    // NoUpdate moves the current index without touching the selection just built.
    if (!rows.isEmpty())
        view->selectionModel()->setCurrentIndex(view->model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

// A row counts as laid out once indexAt() finds it at the centre of its own rectangle. The point
// is in viewport coordinates, which is what menuActions(), the mouse clicks and drop() are given.
// On a timeout it warns and returns whatever centre the view reports.
QPoint TestPhoneInbox::itemCenter(QListView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    if (!QTest::qWaitFor([view, index] { return view->indexAt(view->visualRect(index).center()) == index; }, 15000))
        qWarning("row %d is not laid out", row);
    return view->visualRect(index).center();
}

// Order and duplicates are kept, so comparing with a literal list fails on an extra or misplaced
// parameter as well as on a wrong value.
QList<QPair<QString, QString>> TestPhoneInbox::queryItems(const FakeMakerService::Request &request)
{
    QList<QPair<QString, QString>> items = request.query.queryItems(QUrl::FullyDecoded);
    items.removeAll(qMakePair(QString(), QString())); // the "?&" between address and command
    return items;
}

// As a real drag does: the drop goes to the widget that took the drag's entry.
bool TestPhoneInbox::drop(MobileClientView *list, const QPoint &at, QMimeData *payload)
{
    // Item views receive drag events through their viewport. sendEvent() returns after the handler
    // has run, so the acceptance can be read at once.
    QDragEnterEvent enter(at, Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent event(at, Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
    // Accepted does not mean filed: a drop on empty space, or one without an image, is accepted
    // too but sends nothing.
    return event.isAccepted();
}

void TestPhoneInbox::listsServedPictures()
{
    // The scoped pointer deletes the panel even when a failed check returns early.
    QScopedPointer<MobilePhoto> panel(openPanel());
    MobileModel *model = panel->listView()->photoModel();
    const QList<FakeMakerService::Request> loads = requestsTo("load_photo");
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.first().path, QString("/weixin/index.php"));
    QCOMPARE(loads.first().cookie(), QByteArray("PHPSESSID=sess-inbox"));

    const QList<int> ids = { model->item(0)->data(MobileModel::IdRole).toInt(),
                             model->item(1)->data(MobileModel::IdRole).toInt(),
                             model->item(2)->data(MobileModel::IdRole).toInt() };
    QCOMPARE(ids, QList<int>({ 1, 2, 3 }));
    QCOMPARE(model->item(0)->data(MobileModel::ThumbRole).toString(), QString("thumbs/a.png"));
    QCOMPARE(model->item(1)->data(MobileModel::FileRole).toString(), QString("files/b.png"));
    QVERIFY(model->item(0)->text().isEmpty());
    // A null icon and an icon that yields no pixmap are different things: the first row must have
    // an icon, while the other two are asked for a pixmap, which must come out null.
    QVERIFY(!model->item(0)->icon().isNull());
    QVERIFY(model->item(1)->icon().pixmap(20).isNull());
    QVERIFY(model->item(2)->icon().pixmap(20).isNull());
    // Reads the cache file itself, so the picture must have been stored under its address and not
    // just shown. Red is the colour served for thumbnails.
    QCOMPARE(QImage(PhotoManager::cachePathForUrl("thumbs/a.png")).pixelColor(0, 0), QColor(Qt::red));

    // Only the real thumbnail was fetched, from the inbox service's root.
    QStringList fetched;
    // Picture fetches carry no command, which sets them apart from the load_photo request.
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command().isEmpty())
            fetched << request.path;
    }
    QCOMPARE(fetched, QStringList({ "/weixin/thumbs/a.png" }));
    // select() and itemCenter() take rows from model(), so it has to show the same three rows as
    // photoModel().
    QCOMPARE(panel->listView()->model()->rowCount(), 3);
}

// Opening the panel fills the cache, so a refresh afterwards needs the list but not the thumbnail.
void TestPhoneInbox::cachedThumbnailIsNotFetchedAgain()
{
    QScopedPointer<MobilePhoto> panel(openPanel());
    m_service->clearRequests();
    QTest::mouseClick(panel->findChild<Button *>("btnRefresh"), Qt::LeftButton);
    QVERIFY(m_service->waitForRequests(1));
    // The wait cursor is up while a request is out, so once it is gone the refresh has ended and
    // the log can be counted.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(panel->listView()->photoModel()->rowCount(), 3);
    // Fetching thumbs/a.png again would make this two.
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), QString("load_photo"));
}

void TestPhoneInbox::unreadableListIsEmpty_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("offline");
    QTest::newRow("error text") << QByteArray("error") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The reply here is a good listing on purpose: an empty list can then come only from not
    // asking.
    QTest::newRow("offline sends nothing") << inbox() << true;
}

void TestPhoneInbox::unreadableListIsEmpty()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, offline);
    // Reply and setting have to be in place before the view is built, because building it sends
    // the load.
    m_service->onCommand("load_photo", FakeMakerService::text(reply));
    VSetting().setValue("isOffLine", offline);
    // Built directly, since openPanel() would wait for three rows that do not come here.
    MobileView view;
    if (!offline)
        QVERIFY(m_service->waitForRequests(1));
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(view.photoModel()->rowCount(), 0);
    QCOMPARE(m_service->requestCount(), offline ? 0 : 1);
}

void TestPhoneInbox::contextMenuOffers()
{
    QScopedPointer<MobilePhoto> panel(openPanel());
    panel->show();
    MobileView *view = panel->listView();
    QStringList overItem, overEmpty;
    for (QAction *action : view->menuActions(itemCenter(view, 0)))
        overItem << action->text();
    // The bottom right corner, two pixels in, lies outside the pictures, so the entries that need
    // a picture must be absent.
    for (QAction *action : view->menuActions(QPoint(view->viewport()->width() - 2, view->viewport()->height() - 2)))
        overEmpty << action->text();
    // The order counts as well: secondDeleteWhileHeldSendsNothing() picks the delete action by its
    // position, 2.
    QCOMPARE(overItem, QStringList({ "刷新(&F5)", "放大", "删除图片(&D)" }));
    QCOMPARE(overEmpty, QStringList({ "刷新(&F5)" }));
}

// The press lands on row 0 or on empty space. With row 2 selected, Control on row 0 gives { 0, 2
// }; with rows 0 and 2 selected it takes row 0 out and leaves { 2 }. Adding Shift does not extend
// a range but selects row 0 alone, and empty space clears with or without Control.
void TestPhoneInbox::pressSelects_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("onItem"); // the first picture, else empty space
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("plain press selects alone") << QList<int> { 2 } << int(Qt::NoModifier) << true << QList<int> { 0 };
    QTest::newRow("control adds") << QList<int> { 2 } << int(Qt::ControlModifier) << true << QList<int> { 0, 2 };
    QTest::newRow("control toggles off") << QList<int> { 0, 2 } << int(Qt::ControlModifier) << true
                                         << QList<int> { 2 };
    QTest::newRow("control and shift select alone") << QList<int> { 2 } << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                    << true << QList<int> { 0 };
    QTest::newRow("empty space clears") << QList<int> { 0, 2 } << int(Qt::NoModifier) << false << QList<int> {};
    QTest::newRow("control on empty space clears") << QList<int> { 0, 2 } << int(Qt::ControlModifier) << false
                                                   << QList<int> {};
}

void TestPhoneInbox::pressSelects()
{
    QFETCH(QList<int>, before);
    QFETCH(int, modifiers);
    QFETCH(bool, onItem);
    QFETCH(QList<int>, after);
    QScopedPointer<MobilePhoto> panel(openPanel());
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.data()));
    MobileView *view = panel->listView();
    // Worked out after the window is exposed, because the corner depends on the viewport's final
    // size.
    const QPoint at = onItem ? itemCenter(view, 0)
                             : QPoint(view->viewport()->width() - 2, view->viewport()->height() - 2);
    select(view, before);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers), at);
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
        rows << index.row();
    // Selected indexes come in no fixed row order, while the expected lists are ascending.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, after);
}

void TestPhoneInbox::zoomShowsTheFullPicture()
{
    QWidget opener;
    // The opener owns the panel as its child and deletes it at the end of the function, so this
    // pointer just watches.
    QPointer<MobilePhoto> panel = openPanel(&opener);
    opener.show();
    panel->show();
    MobileView *view = panel->listView();
    // A plain press selects the picture alone; the double click on the same spot then enlarges it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, itemCenter(view, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, itemCenter(view, 0));
    QVERIFY(view->viewer());
    QVERIFY(view->viewer()->isVisible());
    // The viewer hangs on the panel's parent, not on the panel.
    QCOMPARE(view->viewer()->parentWidget(), &opener);
    // 64x48 is the full picture; the thumbnail would be 30x20. It comes from the /api/ address,
    // whereas thumbnails come from /weixin/.
    QCOMPARE(QImage(PhotoManager::cachePathForUrl("files/a.png")).size(), QSize(64, 48));
    QCOMPARE(m_service->lastRequest().path, QString("/api/files/a.png"));

    // A second enlargement reuses the viewer and the cached picture.
    ShowFullView *viewer = view->viewer();
    m_service->clearRequests();
    view->zoomIn();
    QCOMPARE(view->viewer(), viewer);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestPhoneInbox::deleteSendsTheSelection_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("reloads");
    QTest::newRow("yes reloads") << QByteArray("yes") << true;
    QTest::newRow("refused warns") << QByteArray("no") << false;
}

void TestPhoneInbox::deleteSendsTheSelection()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, reloads);
    m_service->onCommand("del_photo", FakeMakerService::text(reply));
    QScopedPointer<MobilePhoto> panel(openPanel());
    MobileView *view = panel->listView();
    // Picked in descending order so that the ids in the request, "3,1", show that the order of
    // selection is kept.
    select(view, { 2, 0 });
    m_service->clearRequests();

    DialogAnswerer answerer;
    // Answers are queued before deletePic(), which puts its question while the call is running. A
    // refusal brings a second dialog, the warning, and needs a second answer.
    answerer.clickNext("btnYes");
    if (!reloads)
        answerer.acceptNext();
    view->deletePic();
    QCOMPARE(answerer.seen().first().texts.contains("删除后，该操作将无法恢复，确认？"), true);
    // The rows go as soon as the question is confirmed, before the service's answer is checked: of
    // ids 1, 2 and 3 only 2 is left.
    QCOMPARE(view->photoModel()->rowCount(), 1);
    QCOMPARE(view->photoModel()->item(0)->data(MobileModel::IdRole).toInt(), 2);

    // "yes" is followed by a reload, making two requests; a refusal stops at the delete.
    QVERIFY(m_service->waitForRequests(reloads ? 2 : 1));
    // The warning appears after deletePic() has returned, so wait until its queued answer has been
    // used.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 15000);
    const FakeMakerService::Request request = m_service->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QString("/weixin/index.php"));
    QCOMPARE(queryItems(request), (QList<QPair<QString, QString>> { { "cmd", "del_photo" }, { "ids", "3,1" } }));
    if (reloads) {
        QCOMPARE(m_service->requests().at(1).command(), QString("load_photo"));
        QTRY_COMPARE(view->photoModel()->rowCount(), 3);
    } else {
        QCOMPARE(answerer.lastSeen().texts.contains("  删除出错"), true);
        // A refusal does not bring the removed rows back; the list stays short until another load.
        QCOMPARE(view->photoModel()->rowCount(), 1);
    }
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

void TestPhoneInbox::declinedDeleteKeepsEverything()
{
    QScopedPointer<MobilePhoto> panel(openPanel());
    MobileView *view = panel->listView();
    select(view, { 1 });
    m_service->clearRequests();
    DialogAnswerer answerer;
    answerer.rejectNext();
    view->deletePic();
    QCOMPARE(view->photoModel()->rowCount(), 3);
    // An absent request cannot be waited for, so a known one is sent after it. Had the declined
    // delete gone out, the log would hold two requests instead of this load alone.
    view->refresh(); // marker
    QVERIFY(m_service->waitForRequests(1));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), QString("load_photo"));
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

// A delete is on its way: the menu's delete is off, and a second one asks
// nothing, removes no row and sends nothing until the answer is in.
void TestPhoneInbox::secondDeleteWhileHeldSendsNothing()
{
    // A held reply leaves the request logged but unanswered until release(), which keeps the
    // delete under way for as long as the test needs.
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("del_photo", held);
    QScopedPointer<MobilePhoto> panel(openPanel());
    MobileView *view = panel->listView();
    panel->show();
    // Position 2 is the delete entry, as contextMenuOffers() checks. The pointer is kept to watch
    // the same action go off and on again.
    QAction *remove = view->menuActions(itemCenter(view, 0)).value(2);
    QVERIFY(remove);
    select(view, { 0 });
    m_service->clearRequests();

    DialogAnswerer answerer;
    answerer.clickNext("btnYes");
    answerer.clickNext("btnYes"); // room for a second question, which must not come
    view->deletePic();
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!remove->isEnabled());
    select(view, { 1 });
    view->deletePic();
    // One of the two queued answers is unused, so the second call asked nothing. Two rows are left
    // because just the first delete took one away.
    QCOMPARE(answerer.pending(), 1);
    QCOMPARE(view->photoModel()->rowCount(), 2);
    // An exchange through the same network instance gives a stray second delete time to reach the
    // service before the count.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("weixin")));
    QCOMPARE(requestsTo("del_photo").size(), 1);

    QVERIFY(m_service->release("del_photo"));
    QTRY_VERIFY(remove->isEnabled());
    // the answer reloads the inbox; a delete goes out again after it
    QTRY_COMPARE(view->photoModel()->rowCount(), 3);
    // The held reply would catch the next delete too, so it is replaced by one that answers at
    // once.
    m_service->onCommand("del_photo", FakeMakerService::yes());
    select(view, { 1 });
    view->deletePic();
    // The answer left over from the blocked attempt is used up by this question, which shows that
    // deleting asks again.
    QCOMPARE(answerer.pending(), 0);
    // Counted since the log was cleared: the released delete and this one, each followed by a
    // reload.
    QTRY_COMPARE(requestsTo("del_photo").size(), 2);
    QTRY_COMPARE(requestsTo("load_photo").size(), 2);
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

void TestPhoneInbox::onlyTheNewestLoadFills_data()
{
    QTest::addColumn<bool>("afterDelete"); // else a second refresh
    QTest::addColumn<bool>("newestFirst");
    QTest::newRow("refresh, newest answers first") << false << true;
    QTest::newRow("refresh, newest answers last") << false << false;
    QTest::newRow("reload after a delete, newest answers first") << true << true;
    QTest::newRow("reload after a delete, newest answers last") << true << false;
}

// Two loads are out at once (a refresh and another, or a refresh and the
// reload after a delete): whatever order their answers come in, the list
// ends with the newest, and the older answer fills nothing.
void TestPhoneInbox::onlyTheNewestLoadFills()
{
    QFETCH(bool, afterDelete);
    QFETCH(bool, newestFirst);
    QScopedPointer<MobilePhoto> panel(openPanel());
    MobileView *view = panel->listView();
    // Builds a listing with empty thumbnails, so filling the list causes no picture fetches that
    // would mix with the held loads.
    const auto listing = [](const QList<int> &ids) {
        QStringList photos;
        for (int id : ids)
            photos << QString("{\"id\":%1,\"thumb_url\":\"\",\"file_url\":\"files/%1.png\"}").arg(id);
        return ("[" + photos.join(',') + "]").toUtf8();
    };
    // neither the rows shown before nor the newest answer
    const QByteArray older = listing({ 4, 5, 6, 7 });
    // The row counts tell the states apart: four for the older answer, one for the newest, and
    // three or two for the rows already shown.
    const QByteArray newer = listing({ 9 });
    // Held by shared pointer because the handler is given to the service, which outlives this
    // function.
    auto served = std::make_shared<QAtomicInt>(0);
    // Set after the panel has opened, so its first load is neither counted nor held. The first
    // load_photo from here on gets the older listing and later ones the newer. Returning false
    // leaves other commands, such as del_photo, to their usual replies.
    m_service->onRequest([older, newer, served](const FakeMakerService::Request &request,
                                                FakeMakerService::Reply &reply) {
        if (request.command() != "load_photo")
            return false;
        reply = FakeMakerService::json(served->fetchAndAddOrdered(1) == 0 ? older : newer);
        reply.held = true;
        return true;
    });
    m_service->clearRequests();

    view->refresh();
    // The first load must have arrived before the second is sent, or the counter could give the
    // listings to the wrong loads.
    QVERIFY(m_service->waitForHeld(1));
    int rowsBefore = 3;
    if (afterDelete) {
        select(view, { 0 });
        DialogAnswerer answerer;
        answerer.clickNext("btnYes");
        // The delete is answered at once, and the reload it sets off becomes the second held load.
        // One row goes straight away, leaving two.
        view->deletePic();
        QCOMPARE(answerer.pending(), 0);
        rowsBefore = 2;
    } else {
        view->refresh();
    }
    QVERIFY(m_service->waitForHeld(2));
    QCOMPARE(view->photoModel()->rowCount(), rowsBefore);

    QNetworkAccessManager *weixin = VNetwork::getInstance("weixin");
    // Held answers are numbered by arrival: 1 is the newest, 0 the older. Once either is released,
    // the other is at 0.
    QVERIFY(m_service->releaseAt(newestFirst ? 1 : 0));
    // Wait until the answer has been handled; otherwise an unchanged row count could just mean
    // that it was still on its way.
    QVERIFY(FakeMakerService::waitForHandledReply(weixin, "load_photo"));
    // Newest first fills one row at once. Older first must leave the three or two rows as they
    // were, not show its four.
    QCOMPARE(view->photoModel()->rowCount(), newestFirst ? 1 : rowsBefore);
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(FakeMakerService::waitForHandledReply(weixin, "load_photo"));
    QCOMPARE(view->photoModel()->rowCount(), 1);
    QCOMPARE(view->photoModel()->item(0)->data(MobileModel::IdRole).toInt(), 9);
    // Dropping an outdated answer must not set off another load.
    QCOMPARE(requestsTo("load_photo").size(), 2);
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

void TestPhoneInbox::confirmHandsOverAndCloses_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QStringList>("thumbs");
    QTest::addColumn<QStringList>("files");
    // Rows are picked as 1, 0, and ids, thumbnails and files must follow that order. The thumbnail
    // text of two quote marks is handed over unchanged.
    QTest::newRow("two pictures") << QList<int> { 1, 0 } << "2,1" << QStringList { "''", "thumbs/a.png" }
                                  << QStringList { "files/b.png", "files/a.png" };
    // With nothing selected the signal still comes, with empty lists, the delete goes out with
    // empty ids, and the panel closes.
    QTest::newRow("nothing selected") << QList<int> {} << "" << QStringList {} << QStringList {};
}

void TestPhoneInbox::confirmHandsOverAndCloses()
{
    QFETCH(QList<int>, rows);
    QFETCH(QString, ids);
    QFETCH(QStringList, thumbs);
    QFETCH(QStringList, files);
    // The panel deletes itself after confirming, so a scoped pointer would not do; the guarded
    // pointer turns null and the last check waits for that.
    QPointer<MobilePhoto> panel = openPanel();
    panel->show();
    select(panel->listView(), rows);
    m_service->clearRequests();
    QSignalSpy images(panel.data(), &MobilePhoto::sImages);
    QSignalSpy logistics(panel.data(), &MobilePhoto::sLogisticsImages);
    QTest::mouseClick(panel->findChild<Button *>("btnYes"), Qt::LeftButton);
    QCOMPARE(images.count(), 1);
    QCOMPARE(images.first().at(0).toStringList(), thumbs);
    QCOMPARE(images.first().at(1).toStringList(), files);
    QCOMPARE(logistics.count(), 0);
    // Read without waiting: the delete must have reached the service by the time the click
    // returns.
    const QList<FakeMakerService::Request> deletes = requestsTo("del_photo");
    QCOMPARE(deletes.size(), 1);
    // Compares the raw request target, so the comma between ids must go out unescaped and nothing
    // may follow the ids.
    QCOMPARE(deletes.first().rawTarget.endsWith("&cmd=del_photo&ids=" + ids.toUtf8()), true);
    QTRY_VERIFY(panel.isNull());
}

void TestPhoneInbox::dealerModeKeepsThePanel()
{
    // The setting outlasts a test, and tipStaysClosed() leaves it true, which would keep the tip
    // hidden here.
    VSetting().setValue("text_widget_close", false);
    QScopedPointer<MobilePhoto> panel(openPanel());
    panel->show();
    // Maps a dealer's name to the id later sent as cid. Setting it switches the panel to filing
    // mode: the buttons go, the dealer list and the tip appear.
    panel->setTextFields({ { "王五", "12" }, { "Anna", "7" }, { "李四", "5" } });
    QVERIFY(panel->assignMode());
    QVERIFY(panel->findChild<QWidget *>("buttonWidget")->isHidden());
    QVERIFY(!panel->findChild<QWidget *>("clientWidget")->isHidden());
    QVERIFY(!panel->findChild<QWidget *>("textWidget")->isHidden());
    MobileClientView *list = panel->clientList();
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    // The expected order is taken from QMap's own key order instead of being written out; the
    // values play no part.
    const QMap<QString, QString> sorted { { "王五", "" }, { "Anna", "" }, { "李四", "" } };
    QCOMPARE(names, sorted.keys());

    select(panel->listView(), { 0 });
    QSignalSpy images(panel.data(), &MobilePhoto::sImages);
    QSignalSpy logistics(panel.data(), &MobilePhoto::sLogisticsImages);
    // The same confirmation that closes the panel in confirmHandsOverAndCloses() sends the other
    // signal here and leaves the panel open.
    panel->confirm();
    QCOMPARE(images.count(), 0);
    QCOMPARE(logistics.count(), 1);
    QCOMPARE(logistics.first().at(0).toStringList(), QStringList({ "thumbs/a.png" }));
    QCOMPARE(logistics.first().at(2).toString(), QString("s"));
    QVERIFY(panel->isVisible());
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

void TestPhoneInbox::tipStaysClosed()
{
    // Starts from a known state, as closing the tip stores true. The first panel is gone before
    // the second opens, so the second can learn of the closed tip only from the stored setting.
    VSetting().setValue("text_widget_close", false);
    {
        QScopedPointer<MobilePhoto> panel(openPanel());
        panel->show();
        panel->setTextFields({ { "A", "1" } });
        QWidget *tip = panel->findChild<QWidget *>("textWidget");
        QTest::mouseClick(tip->findChild<Button *>("btnClose"), Qt::LeftButton);
        QVERIFY(panel->findChild<QWidget *>("textWidget")->isHidden());
        QVERIFY(VSetting().value("text_widget_close").toBool());
    }
    QScopedPointer<MobilePhoto> again(openPanel());
    again->show();
    again->setTextFields({ { "A", "1" } });
    QVERIFY(again->findChild<QWidget *>("textWidget")->isHidden());
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

void TestPhoneInbox::dragPayloadOfTheSelection()
{
    QScopedPointer<MobilePhoto> panel(openPanel());
    MobileView *view = panel->listView();
    select(view, { 0, 2 });
    // The caller owns the payload. Building it also records the ids, which draggedIds() then
    // returns.
    QScopedPointer<QMimeData> payload(view->dragPayload());
    // Thumbnails joined by commas, a semicolon, then files joined by commas. Row 2 has an empty
    // thumbnail, which keeps its place: "thumbs/a.png" and "" give "thumbs/a.png,".
    QCOMPARE(payload->text(), QString("thumbs/a.png,;files/a.png,files/c.png"));
    QCOMPARE(qvariant_cast<QImage>(payload->imageData()).size(), QSize(30, 20));
    QCOMPARE(view->draggedIds(), QString("1,3"));

    // With nothing selected, both halves are empty, the image is null and the ids of the earlier
    // drag are gone.
    select(view, {});
    QScopedPointer<QMimeData> none(view->dragPayload());
    QCOMPARE(none->text(), QString(";"));
    QVERIFY(qvariant_cast<QImage>(none->imageData()).isNull());
    QVERIFY(view->draggedIds().isEmpty());
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

void TestPhoneInbox::dropOnDealerFilesPictures_data()
{
    QTest::addColumn<QString>("dealer"); // empty: drop on empty space
    QTest::addColumn<bool>("withImage");
    QTest::addColumn<QString>("cid");
    QTest::newRow("known dealer") << "李四" << true << "5";
    // This dealer is in the list but has no id; the pictures are still filed, with an empty cid.
    QTest::newRow("dealer missing from the map") << "无名" << true << "";
    QTest::newRow("empty space sends nothing") << "" << true << "";
    QTest::newRow("no image sends nothing") << "李四" << false << "";
}

void TestPhoneInbox::dropOnDealerFilesPictures()
{
    QFETCH(QString, dealer);
    QFETCH(bool, withImage);
    QFETCH(QString, cid);
    m_service->onCommand("save_logistics_photo", FakeMakerService::yes());
    QScopedPointer<MobilePhoto> panel(openPanel());
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.data()));
    panel->setTextFields({ { "李四", "5" }, { "Anna", "7" } });
    MobileClientView *list = panel->clientList();
    // Added to the list alone, after setTextFields(), so the map has no entry for the name.
    if (dealer == "无名")
        list->addItem(dealer);
    MobileView *view = panel->listView();
    select(view, { 0, 1 });
    auto *payload = view->dragPayload();
    // QMimeData keeps its image under this format, so removing it leaves a payload with text but
    // no image.
    if (!withImage)
        payload->removeFormat("application/x-qt-image");
    select(view, { 2 }); // the selection may change before the filing ends
    m_service->clearRequests();

    QPoint at(list->viewport()->width() - 2, list->viewport()->height() - 2);
    if (!dealer.isEmpty())
        at = itemCenter(list, list->row(list->findItems(dealer, Qt::MatchExactly).first()));
    const QDateTime before = QDateTime::currentDateTime();
    // The drop must be accepted in each row of the table, including those that send nothing.
    QVERIFY(drop(list, at, payload));

    if (dealer.isEmpty() || !withImage) {
        view->refresh(); // marker
        QVERIFY(m_service->waitForRequests(1));
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().command(), QString("load_photo"));
    } else {
        // Filed, then the pictures of that drag leave the inbox and the list reloads.
        QVERIFY(m_service->waitForRequests(3));
        const QList<FakeMakerService::Request> requests = m_service->requests();
        const FakeMakerService::Request save = requests.at(0);
        QCOMPARE(save.path, QString("/logistics/index.php"));
        QCOMPARE(save.command(), QString("save_logistics_photo"));
        // The save goes to the logistics address, but its url parameter names the root of the
        // "defalut" instance.
        QCOMPARE(save.queryValue("url"), VNetwork::getInstance("defalut")->getServerRootPath());
        QCOMPARE(save.queryValue("thumbs"), QString("thumbs/a.png,''"));
        QCOMPARE(save.queryValue("files"), QString("files/a.png,files/b.png"));
        QCOMPARE(save.queryValue("cid"), cid);
        // The time is sent with a two-digit year, so the century is put in front before parsing.
        const QDateTime sent = QDateTime::fromString("20" + save.queryValue("time"), "yyyy-MM-dd hh:mm:ss");
        QVERIFY(sent.isValid());
        // Two seconds allow for the time between reading the clock and sending, and for the sent
        // time having whole seconds.
        QVERIFY(qAbs(sent.secsTo(before)) <= 2);
        QCOMPARE(requests.at(1).command(), QString("del_photo"));
        // The ids of the drag, not 3, the picture selected since then.
        QCOMPARE(requests.at(1).queryValue("ids"), QString("1,2"));
        QCOMPARE(requests.at(2).command(), QString("load_photo"));
    }
    // Drop events do not take ownership of their payload, so it is deleted here, after the filing
    // has ended.
    delete payload;
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

void TestPhoneInbox::refusedFilingWarns()
{
    m_service->onCommand("save_logistics_photo", FakeMakerService::text("fail"));
    QScopedPointer<MobilePhoto> panel(openPanel());
    panel->show();
    panel->setTextFields({ { "李四", "5" } });
    MobileClientView *list = panel->clientList();
    select(panel->listView(), { 0 });
    QScopedPointer<QMimeData> payload(panel->listView()->dragPayload());
    m_service->clearRequests();
    DialogAnswerer answerer;
    answerer.acceptNext();
    QVERIFY(drop(list, itemCenter(list, 0), payload.data()));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 15000);
    QCOMPARE(answerer.lastSeen().title, QString("提示"));
    QVERIFY(answerer.lastSeen().texts.contains("保存出错！"));
    panel->listView()->refresh(); // marker: no delete went out
    QVERIFY(m_service->waitForRequests(2));
    // The refused save and the marker load; a delete would make it three.
    QCOMPARE(m_service->requestCount(), 2);
    QCOMPARE(m_service->lastRequest().command(), QString("load_photo"));
    QCOMPARE(panel->listView()->photoModel()->rowCount(), 3);
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

// Two drops are filed at once, and a third drag is under way when their
// answers come: each answer deletes the pictures of its own drop.
void TestPhoneInbox::eachFilingDeletesItsOwnPictures()
{
    // Both saves are held so that two filings are open at once and can be answered in reverse
    // order.
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_logistics_photo", held);
    QScopedPointer<MobilePhoto> panel(openPanel());
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.data()));
    panel->setTextFields({ { "李四", "5" } });
    MobileClientView *list = panel->clientList();
    MobileView *view = panel->listView();
    const QPoint dealer = itemCenter(list, 0);
    m_service->clearRequests();

    // Row 0 is in both drops, which carry ids 1,2 and 1,3. The third drag is built but not
    // dropped, and sets draggedIds() to "2". A delete that read draggedIds() when the answer came
    // would send "2" both times.
    select(view, { 0, 1 });
    QScopedPointer<QMimeData> first(view->dragPayload());
    QVERIFY(drop(list, dealer, first.data()));
    select(view, { 0, 2 });
    QScopedPointer<QMimeData> second(view->dragPayload());
    QVERIFY(drop(list, dealer, second.data()));
    QVERIFY(m_service->waitForHeld(2));
    select(view, { 1 });
    QScopedPointer<QMimeData> third(view->dragPayload());
    QCOMPARE(view->draggedIds(), QString("2"));

    // The later filing is answered first, so its ids, "1,3", come first in the log. Waiting for
    // its delete before releasing the other keeps that order certain.
    QVERIFY(m_service->releaseAt(1));
    QTRY_COMPARE(requestsTo("del_photo").size(), 1);
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(requestsTo("del_photo").size(), 2);
    QCOMPARE(requestsTo("del_photo").at(0).queryValue("ids"), QString("1,3"));
    QCOMPARE(requestsTo("del_photo").at(1).queryValue("ids"), QString("1,2"));
    // Each of the two deletes is followed by its own reload.
    QTRY_COMPARE(requestsTo("load_photo").size(), 2);
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

// The Q_OBJECT class is declared in a source file, so its generated moc code is included at the
// end, where the class is already known.
VOMIX_TEST_MAIN(TestPhoneInbox)
#include "tst_phoneinbox.moc"
