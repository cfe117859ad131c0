/*
 * Drives ListView and ListModel against a fake service and checks what a list shows, emits, caches
 * and sends. RecordList fills the view through its inherited members, so a case can set up rows,
 * queued thumbnails and room ids without a loader. The "defalut" network instance is pointed at
 * the fake service once, while replies, logged requests and the picture cache are emptied before
 * each case. The sharing cases rely on this, because they count requests from zero.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "imageload.h"
#include "listmodel.h"
#include "listroles.h"
#include "listview.h"
#include "photomanager.h"
#include "shownastooltip.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vjson.h"
#include "vsetting.h"

#include <QMenu>

#include <QSortFilterProxyModel>
#include <QStandardItem>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// A list filled the way the loaders fill one: items through the model,
// kept in the view's lists, thumbnails queued when not cached.
class RecordList : public ListView
{
public:
    using ListView::ListView;

    // The item enters the model first and is then appended to m_items and m_itemIds, so both lists
    // run in the order the records were added. Cases without pictures pass an empty thumbUrl.
    QStandardItem *addRecord(int id, const QString &name, const QString &thumbUrl,
                             const QString &kind = QString(), const QString &catalogue = QString())
    {
        QStandardItem *item = m_model->addPhoto(id, name, QString(), thumbUrl);
        // An empty kind leaves the role as addPhoto made it, whereas the catalogue is written even
        // when it is empty.
        if (!kind.isEmpty())
            item->setData(kind, ListRole::Kind);
        item->setData(catalogue, ListRole::Catalogue);
        m_items.append(item);
        m_itemIds.append(id);
        queuePictureUnlessCached(item, id, PictureRequest::Room, thumbUrl);
        return item;
    }
    // Empties the list as a reload would. The ids are cleared explicitly beside clearItems, so ids
    // of records added later do not line up behind those of records that are gone.
    void forgetRecords()
    {
        clearItems();
        m_itemIds.clear();
    }
    // Both texts are comma separated and run in parallel: the name at a position belongs to the id
    // at the same position.
    void setRoomIds(const QString &ids, const QString &names)
    {
        m_roomIdText = ids;
        m_nameText = names;
    }
};

// Forces the layout first, because visualRect has no useful rectangle for a row not yet laid out.
// The point is in viewport coordinates, so a click at it must go to the viewport and not to the
// view itself.
QPoint centreOfRow(QListView *view, int row)
{
    view->doItemsLayout();
    return view->visualRect(view->model()->index(row, 0)).center();
}

} // namespace

// The list base: names, ordering, filtering, clicks, thumbnails on the
// worker pool, manage mode, deleting and sharing.
class TestListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void displayText_data();
    void displayText();
    void sortMapsByKey_data();
    void sortMapsByKey();
    void itemIdTextDropsTheHiddenId();
    void filterHidesByFullName();
    void wallReleaseEmitsItsTexts();
    void thumbnailIsFetchedOnceAndBecomesTheIcon();
    void finishedFetchOfAReloadedListChangesNothing();
    void manageModeAddsTheAddItemToCountLists_data();
    void manageModeAddsTheAddItemToCountLists();
    void deleteInRoomModeKeepsTheOtherIds();
    void shareSendsTheSelection();
    void shareWithoutSelectionSendsNothing();
    void shareSendsOnceUntilItsAnswer();
    void cacheNamesAreThePictureCaches_data();
    void cacheNamesAreThePictureCaches();

private:
    // Created once in initTestCase with the test object as its parent, which therefore deletes it.
    FakeMakerService *m_service = nullptr;
};

void TestListView::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-list");
    // The address ends in "?" and commands are handed over as query text, such as "&cmd=marker".
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
}

void TestListView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Without this a thumbnail stored by an earlier case would count as cached. QFile creates no
    // folders, so cases that write a cached picture count on the folder being there again once
    // cachePathForUrl has answered.
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

// The limit is eight characters, counted as characters and not bytes: nine Chinese ones are cut
// just like nine digits. In the markup row "<b>x</b>" is exactly eight long, so "&1" is what the
// dots replace.
void TestListView::displayText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nine") << "123456789" << "12345678...";
    QTest::newRow("eight") << "12345678" << "12345678";
    QTest::newRow("chinese nine") << "一二三四五六七八九" << "一二三四五六七八...";
    QTest::newRow("markup") << "<b>x</b>&1" << "<b>x</b>...";
}

void TestListView::displayText()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    ListModel model;
    QStandardItem *item = model.addPhoto(1, name, QString(), QString());
    QCOMPARE(item->text(), shown);
    // the tip shows the whole name as typed, plain names as they are
    QCOMPARE(VomixTest::shownAsToolTip(item->toolTip()), name);
    // A name that Qt may take for rich text cannot sit in the tip raw and still be shown as typed,
    // so for such a name only the displayed form is compared.
    if (!Qt::mightBeRichText(name))
        QCOMPARE(item->toolTip(), name);
    QCOMPARE(item->data(ListRole::Name).toString(), name);
}

void TestListView::sortMapsByKey_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("order"); // original positions, sorted
    QTest::newRow("B A") << QStringList{"B", "A"} << QList<int>{1, 0};
    QTest::newRow("same names keep order") << QStringList{"A", "A"} << QList<int>{0, 1};
    // the sort texts are "A5" and "A12": A1 (index 2) comes first
    QTest::newRow("index joins the name")
            << QStringList{"x", "x", "A1", "x", "x", "A"} << QList<int>{2, 5, 0, 1, 3, 4};
}

// Each map carries its first position under "at", which makes the order of equal names visible
// after sorting.
void TestListView::sortMapsByKey()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, order);
    QVariantList list;
    for (int i = 0; i < names.size(); ++i)
        list.append(QVariantMap{{"name", names.at(i)}, {"at", i}});
    ListView::sortMapsByKey(list, "name");
    QList<int> got;
    for (const QVariant &entry : list)
        got.append(entry.toMap().value("at").toInt());
    QCOMPARE(got, order);

    // one map without the key leaves the list as it was
    QVariantList partial{QVariantMap{{"name", "B"}}, QVariantMap{{"other", "A"}}};
    // The copy shares its data with partial only until one of them changes, so it still holds the
    // old order if the sort touches the list.
    const QVariantList before = partial;
    ListView::sortMapsByKey(partial, "name");
    QCOMPARE(partial, before);
}

// The record with id -10000 is in the list but its id is left out of the text, with no empty place
// between the commas. The other ids keep the order in which they were added.
void TestListView::itemIdTextDropsTheHiddenId()
{
    RecordList list;
    list.addRecord(3, "a", QString());
    list.addRecord(-10000, "b", QString());
    list.addRecord(5, "c", QString());
    QCOMPARE(list.itemIdText(), QString("3,5"));
}

void TestListView::filterHidesByFullName()
{
    RecordList list;
    list.addRecord(1, "Oak long name", QString());
    list.addRecord(2, "Ash", QString());
    list.addRecord(3, "<b>Elm</b> & co", QString());
    list.filter("zzz");
    QCOMPARE(list.proxy()->rowCount(), 0);
    // Filtering hides rows in the proxy only; the records themselves stay in the list.
    QCOMPARE(list.items().size(), 3);
    // Shows that case is ignored. "Oak long" is also the eight characters on display, so it takes
    // the longer "<b>elm</b> &" further down, which the shortened text "<b>Elm</..." does not
    // contain, to show that the full name is searched.
    list.filter("LONG");
    QCOMPARE(list.proxy()->rowCount(), 1);
    // a name is found as typed, whatever its tip holds
    list.filter("<b>elm</b> &");
    QCOMPARE(list.proxy()->rowCount(), 1);
    QCOMPARE(list.proxy()->index(0, 0).data(ListRole::Id).toInt(), 3);
    list.filter(QString());
    QCOMPARE(list.proxy()->rowCount(), 3);
}

// The kind "wall" decides which signal a click emits. The id, catalogue and name arrive as texts
// in that order, so the number 12 is compared as "12".
void TestListView::wallReleaseEmitsItsTexts()
{
    RecordList list;
    list.resize(600, 400);
    list.addRecord(12, "Oak", QString(), "wall", "7");
    list.show();
    // The row is laid out and clicked only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy wall(&list, &ListView::sWallclicked);
    QSignalSpy floor(&list, &ListView::sFloorclicked);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOfRow(&list, 0));
    QCOMPARE(wall.count(), 1);
    QCOMPARE(wall.first(), (QList<QVariant>{"12", "7", "Oak"}));
    QCOMPARE(floor.count(), 0);
    QCOMPARE(list.currentId(), 12);
}

void TestListView::thumbnailIsFetchedOnceAndBecomesTheIcon()
{
    m_service->onPath("/thumbs/", FakeMakerService::text(VomixTest::encodedPicture(40, 20, Qt::red)));
    const QString cachedUrl = m_service->url("/cached/b.png");
    // The file is written under the name the cache itself gives this address, so the list takes it
    // for a picture fetched earlier.
    QFile cached(PhotoManager::cachePathForUrl(cachedUrl));
    QVERIFY(cached.open(QIODevice::WriteOnly));
    cached.write(VomixTest::encodedPicture(40, 20, Qt::blue));
    cached.close();

    RecordList list;
    QStandardItem *fetched = list.addRecord(1, "a", m_service->url("/thumbs/a.png"));
    list.addRecord(2, "b", cachedUrl);
    // Two records were added, but the second has its picture in the cache, so only the first is
    // queued. Nothing has been started at this point.
    QCOMPARE(list.pictureRequestCount(), 1);
    list.startPictureLoads();
    QTRY_VERIFY(!fetched->icon().isNull());
    QVERIFY(fetched->flags() & Qt::ItemIsSelectable);
    // drawn centred on a white 130 x 100 canvas
    const QImage icon = fetched->icon().pixmap(130, 100).toImage();
    QCOMPARE(icon.size(), QSize(130, 100));
    QCOMPARE(icon.pixelColor(65, 50), QColor(Qt::red));
    // Row 5 lies above the picture at either scale: at its own height of 20 it would start at row
    // 40, and stretched to the full width of 130 it would be 65 high and start near row 17.
    QCOMPARE(icon.pixelColor(65, 5), QColor(Qt::white));
    // a download of the test before may still arrive: count this test's own
    int ownFetches = 0;
    int cachedFetched = 0;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        // The comparison yields a bool, which adds one for a match and nothing otherwise.
        ownFetches += request.path == QLatin1String("/thumbs/a.png");
        cachedFetched += request.path.startsWith(QLatin1String("/cached/"));
    }
    QCOMPARE(ownFetches, 1);
    QCOMPARE(cachedFetched, 0);
}

// Hands finished loads straight to updateItem, so no timing is involved. The same load is tried
// twice, once while record 1 exists and once after the list was refilled with another record.
void TestListView::finishedFetchOfAReloadedListChangesNothing()
{
    // the fetched thumbnail is in the cache: landing on any item would show
    const QString url = m_service->url("/thumbs/a.png");
    QFile cached(PhotoManager::cachePathForUrl(url));
    QVERIFY(cached.open(QIODevice::WriteOnly));
    cached.write(VomixTest::encodedPicture(40, 20, Qt::red));
    cached.close();

    RecordList list;
    QStandardItem *first = list.addRecord(1, "a", QString());
    auto *load = new ImageLoad("x", 1, "2", "x");
    load->setText(url);
    // the same answer for the list as it was does land, on record 1
    list.updateItem(load);
    QVERIFY(!first->icon().isNull());

    list.forgetRecords();
    // Record 2 now sits in the row that record 1 had. A thumbnail matched by row instead of by id
    // would land here and show.
    QStandardItem *other = list.addRecord(2, "b", QString());
    load = new ImageLoad("x", 1, "2", "x");
    load->setText(url);
    // Set before the call, since updateItem takes over the load and the plain pointer may not be
    // used afterwards. The QPointer turns null on deletion, and waiting for it runs the event loop
    // in which a deferred deletion happens.
    QPointer<ImageLoad> watch(load);
    list.updateItem(load);
    // record 1 is gone: its thumbnail lands on no other record
    QVERIFY(other->icon().isNull());
    QTRY_VERIFY(!watch); // released all the same
}

void TestListView::manageModeAddsTheAddItemToCountLists_data()
{
    QTest::addColumn<QString>("whatsThis");
    QTest::addColumn<bool>("addItem");
    QTest::newRow("count list") << "扇数设置" << true;
    QTest::newRow("other list") << "" << false;
    QTest::newRow("case list") << "案例" << false;
}

// The whatsThis text set on the list decides whether manage mode appends an extra item. It comes
// after the records, at row 1 behind the single record here, and leaving manage mode takes it out
// again.
void TestListView::manageModeAddsTheAddItemToCountLists()
{
    QFETCH(QString, whatsThis);
    QFETCH(bool, addItem);
    RecordList list;
    list.setWhatsThis(whatsThis);
    list.addRecord(1, "a", QString());
    list.setManageMode(true);
    QCOMPARE(list.addItem() != nullptr, addItem);
    QCOMPARE(list.listModel()->rowCount(), addItem ? 2 : 1);
    if (addItem) {
        QCOMPARE(list.listModel()->item(1)->data(ListRole::Id).toInt(), 275);
        list.setManageMode(false);
        QCOMPARE(list.listModel()->rowCount(), 1);
        QVERIFY(!list.addItem());
    }
}

// Deleting row 1 takes the second entry out of both parallel texts, so "5,9,11" becomes "5,11" and
// "five,nine,eleven" becomes "five,eleven". The ids that remain are announced through sAddRoom,
// once for the whole deletion.
void TestListView::deleteInRoomModeKeepsTheOtherIds()
{
    RecordList list;
    list.addRecord(5, "five", QString());
    list.addRecord(9, "nine", QString());
    list.addRecord(11, "eleven", QString());
    list.setRoomIds("5,9,11", "five,nine,eleven");
    // The view shows the proxy, so selections have to be made with proxy indexes; an index of the
    // list model belongs to a different model.
    list.selectionModel()->select(list.proxy()->index(1, 0), QItemSelectionModel::Select);
    QSignalSpy added(&list, &ListView::sAddRoom);
    list.deleteSelectedItems();
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().first().toString(), QString("5,11"));
    QCOMPARE(list.nameText(), QString("five,eleven"));
    QCOMPARE(list.items().size(), 2);
    QCOMPARE(list.listModel()->rowCount(), 2);
}

// Follows a share from the menu to the service and back. The item map gives one menu action per
// target, and the key of the chosen target is sent as cid, while the selected records go out
// together as "3,4" in bids.
void TestListView::shareSendsTheSelection()
{
    m_service->onCommand("share_bom_setting", FakeMakerService::yes());
    RecordList list;
    list.addRecord(3, "a", QString());
    list.addRecord(4, "b", QString());
    list.setItemMap({{"21", "Shop & Co"}});
    // The "+" would turn into a space in a form that was not encoded, so finding it intact in the
    // body shows that the value was escaped.
    list.setShareTarget("77", "door+frame");
    list.setShareMenuEnabled(true);
    QCOMPARE(list.shareMenu()->actions().size(), 1);
    list.selectionModel()->select(list.proxy()->index(0, 0), QItemSelectionModel::Select);
    list.selectionModel()->select(list.proxy()->index(1, 0), QItemSelectionModel::Select);
    DialogAnswerer answerer;
    // Armed before the trigger, so that the message box reporting the answer is accepted whenever
    // it opens.
    answerer.acceptNext();
    list.shareMenu()->actions().first()->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("应用成功"));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.command(), QString("share_bom_setting"));
    bool ok = false;
    const QVariantMap body = ::parse(request.formValue("data"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(body.value("cid").toString(), QString("21"));
    QCOMPARE(body.value("pid").toString(), QString("77"));
    QCOMPARE(body.value("name").toString(), QString("door+frame"));
    QCOMPARE(body.value("bids").toString(), QString("3,4"));
    // No override cursor may be left behind once the answer has been dealt with.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestListView::shareWithoutSelectionSendsNothing()
{
    m_service->onCommand("share_bom_setting", FakeMakerService::yes());
    RecordList list;
    list.addRecord(3, "a", QString());
    list.setItemMap({{"21", "Shop"}});
    list.setShareMenuEnabled(true);
    list.shareMenu()->actions().first()->trigger();
    // a command sent afterwards is the first the service sees
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    // Had the share gone out as well, the service would have counted two requests. The marker
    // makes the check positive, as there is nothing to wait for when no command is sent.
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), QString("marker"));
}

// The service holds back its answer, which keeps the first share open for as long as the case
// needs. Meanwhile the menu is disabled and further triggers send nothing; after the answer, even
// a refusal, sharing works again.
void TestListView::shareSendsOnceUntilItsAnswer()
{
    FakeMakerService::Reply held = FakeMakerService::text("no");
    held.held = true;
    m_service->onCommand("share_bom_setting", held);
    RecordList list;
    list.addRecord(3, "a", QString());
    list.setItemMap({{"21", "Shop"}, {"22", "Other"}});
    list.setShareMenuEnabled(true);
    list.selectionModel()->select(list.proxy()->index(0, 0), QItemSelectionModel::Select);
    list.shareMenu()->actions().first()->trigger();
    QVERIFY(m_service->waitForHeld(1));
    // Disabling a menu does not by itself disable its actions, so the triggers below can still
    // reach the code that sends.
    QVERIFY(!list.shareMenu()->isEnabled());
    // neither target sends again before the answer
    for (QAction *action : list.shareMenu()->actions())
        action->trigger();
    // A further exchange with the service gives a second share, had one been sent, the chance to
    // arrive before the count is taken.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount("share_bom_setting"), 1);

    DialogAnswerer answerer;
    answerer.acceptNext();
    QVERIFY(m_service->release("share_bom_setting"));
    QTRY_COMPARE(answerer.pending(), 0);
    // The service's own answer, "no", is appended to the failure text.
    QVERIFY(answerer.lastSeen().texts.contains("应用失败no"));
    QTRY_VERIFY(list.shareMenu()->isEnabled());
    answerer.acceptNext();
    list.shareMenu()->actions().at(1)->trigger();
    // The reply is still set to be held, so this second share needs its own release before its
    // message box can appear.
    QTRY_COMPARE(m_service->requestCount("share_bom_setting"), 2);
    QVERIFY(m_service->release("share_bom_setting"));
    QTRY_COMPARE(answerer.pending(), 0);
}

void TestListView::cacheNamesAreThePictureCaches_data()
{
    QTest::addColumn<bool>("offline"); // an offline session has no endpoint
    QTest::addColumn<QString>("url");
    QTest::newRow("online") << false << "pics/b1.png";
    QTest::newRow("offline") << true << "pics/b1.png";
    QTest::newRow("offline, absolute") << true << "http://pics.example/b1.png";
}

// The material list names its thumbnails as the picture cache does: offline
// it finds what was fetched online under the address kept at sign-in.
void TestListView::cacheNamesAreThePictureCaches()
{
    QFETCH(bool, offline);
    QFETCH(QString, url);
    VSetting settings;
    settings.setValue(QStringLiteral("folder_name"), QStringLiteral("acme"));
    // Must run while the endpoint still has its address, since the offline rows clear it and have
    // only the kept root to build names from.
    PhotoManager::keepServerRoot();
    const QString online = PhotoManager::cachePathForUrl(url);
    VNetwork *endpoint = VNetwork::getInstance(QStringLiteral("defalut"));
    const QString before = endpoint->getServerUrl();
    if (offline)
        endpoint->setServerUrl(QString());
    const QString named = ListModel::CacheNames().pathFor(url);
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // would leave the shared endpoint without an address.
    endpoint->setServerUrl(before);
    QCOMPARE(named, online);
}

VOMIX_TEST_MAIN(TestListView)
#include "tst_listview.moc"
