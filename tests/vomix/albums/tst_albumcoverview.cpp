/*
 * Tests the album cover grid by feeding album lists from a fake service, or rows of the local
 * table, to an AlbumCoverView and comparing the ids that come out. Two layers are checked:
 * coverModel() holds what a load let in, and model() is the proxy over it, which hides rows by
 * owner and name and sorts them. Loads are over when loadData() returns. The id -10000 stands for
 * the new album card, which follows the albums in load order. The tests that click need a shown
 * window, since they aim at the cards' places in the viewport.
 */
#include "testmain.h"

#include "albumcoverfixture.h"
#include "albumcoverproxymodel.h"
#include "albumdelegate.h"

#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>

using AlbumCoverFixture::Cover;
using VomixTest::FakeMakerService;

// The cover grid: what a load puts into the model for a factory and a
// dealer, whose albums the proxy shows, the cover pictures, the order, the
// read-only list of the local table and the selection.
class TestAlbumCoverView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dealerGetsNamedAndOwnAlbums_data();
    void dealerGetsNamedAndOwnAlbums();
    void factoryModelHoldsAllAndProxyShowsOneOwner();
    void newAlbumCardOnlyWithOwnAlbumsAndNoFilter();
    void newAlbumCardTakenOutLeavesTheAlbums();
    void unusableCoverAddressesAreNeverFetched_data();
    void unusableCoverAddressesAreNeverFetched();
    void emptyCachedCoverIsFetchedAgain();
    void coverIsFramedInTheIcon();
    void missingCoverShowsTheDefault();
    void sortComparesIdsAsText();
    void readOnlyListsTheLocalTableInPriorityOrder();
    void selectedIdsFollowSelectionOrder();
    void loadDuringALoadIsDropped();
    void doubleClickShowsTheAlbum();
    void doubleClickLeavesTheTicksAsTheyWere_data();
    void doubleClickLeavesTheTicksAsTheyWere();

private:
    // One service for the whole run, owned by the test object; init() empties its replies and
    // requests.
    FakeMakerService *m_service = nullptr;
};

void TestAlbumCoverView::initTestCase()
{
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
}

// Runs before each test and each data row. The picture folder is removed so that a file left there
// by an earlier test cannot spare a request that a later one counts.
void TestAlbumCoverView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    QDir(PhotoManager::tempFolder()).removeRecursively();
    // The factory account has two ids of its own, 900 and 12;
    // factoryModelHoldsAllAndProxyShowsOneOwner() expects albums of either to count as its own.
    AlbumCoverFixture::signIn(true, "900", "12");
    EditionConfig::instance()->setFlag(EditionConfig::Tobrin, false);
}

void TestAlbumCoverView::cleanup()
{
    m_service->releaseAll();
    // The flag sits in an instance shared by the whole program, so it is put back after a test as
    // well as before one.
    EditionConfig::instance()->setFlag(EditionConfig::Tobrin, false);
}

// The list has albums 1 "A", 2 "B" and 3 "a" of owner 5, 4 "C" of the dealer 900 and 5 "D" of
// owner 7. "A,B" lets in 1 and 2 but not 3, as names are compared with their case. In both rows 4
// comes in as the dealer's own and 5 stays out.
void TestAlbumCoverView::dealerGetsNamedAndOwnAlbums_data()
{
    QTest::addColumn<QString>("granted");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("an older list by name") << "A,B" << QStringList({ "1", "2", "4", "-10000" });
    // albums are given by id: one of two albums of a name
    QTest::newRow("by id") << "2,3" << QStringList({ "2", "3", "4", "-10000" });
}

void TestAlbumCoverView::dealerGetsNamedAndOwnAlbums()
{
    QFETCH(QString, granted);
    QFETCH(QStringList, shown);
    // The grant is part of signing in, so this replaces the factory account set by init() and has
    // to come before the load.
    AlbumCoverFixture::signIn(false, "900", "900", granted);
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "1", "A", "5", "", "" },
                                                                               { "2", "B", "5", "", "" },
                                                                               { "3", "a", "5", "", "" },
                                                                               { "4", "C", "900", "", "" },
                                                                               { "5", "D", "7", "", "" } })));
    AlbumCoverView view;
    view.loadData();
    // The cover model is compared, not the proxy: albums the dealer may not see are dropped during
    // the load and never become rows.
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()), shown);
}

void TestAlbumCoverView::factoryModelHoldsAllAndProxyShowsOneOwner()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "1", "empty", "", "", "" },
                                                                               { "2", "zero", "0", "", "" },
                                                                               { "3", "retuid", "12", "", "" },
                                                                               { "4", "uid", "900", "", "" },
                                                                               { "5", "dealer", "7", "", "" },
                                                                               { "6", "other", "8", "", "" } })));
    AlbumCoverView view;
    view.loadData();
    // The model takes in the albums of every owner. The proxy then shows those with an empty
    // owner, with 0, or with one of the account's ids, 12 and 900; albums 5 and 6 of the dealers 7
    // and 8 stay hidden.
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()), QStringList({ "1", "2", "3", "4", "5", "6", "-10000" }));
    QCOMPARE(AlbumCoverFixture::ids(*view.model()), QStringList({ "1", "2", "3", "4", "-10000" }));

    QComboBox dealers;
    dealers.addItem("厂家画册", "900");
    dealers.addItem("经销商", "7");
    // The slot takes the owner from the combo box that sent the signal, here the item data "7".
    // QOverload picks the int form of activated.
    connect(&dealers, QOverload<int>::of(&QComboBox::activated), &view, &AlbumCoverView::loadDataWithClient);
    dealers.setCurrentIndex(1);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    emit dealers.activated(1);
    view.updateFilterString();
    // The new album card is gone as well: it is shown with the account's own albums and not with a
    // dealer's.
    QCOMPARE(AlbumCoverFixture::ids(*view.model()), QStringList({ "5" }));

    // any other sender changes no owner
    view.loadDataWithClient();
    view.updateFilterString();
    QCOMPARE(AlbumCoverFixture::ids(*view.model()), QStringList({ "5" }));
}

void TestAlbumCoverView::newAlbumCardOnlyWithOwnAlbumsAndNoFilter()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "1", "沙发", "900", "", "" },
                                                                               { "5", "dealer", "7", "", "" } })));
    AlbumCoverView view;
    view.loadData();
    QVERIFY(AlbumCoverFixture::ids(*view.model()).contains("-10000"));
    // One character is enough to match "沙发". While a filter is set the new album card is hidden
    // too, and an empty filter brings it back.
    view.updateFilterString("沙");
    QCOMPARE(AlbumCoverFixture::ids(*view.model()), QStringList({ "1" }));
    view.updateFilterString("");
    QVERIFY(AlbumCoverFixture::ids(*view.model()).contains("-10000"));
}

// The card is the last row. Taking out the last row without looking at it would pass the first
// call, but the second would then remove album 2.
void TestAlbumCoverView::newAlbumCardTakenOutLeavesTheAlbums()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "1", "A", "900", "", "" },
                                                                               { "2", "B", "900", "", "" } })));
    AlbumCoverView view;
    view.loadData();
    QCOMPARE(AlbumCoverFixture::ids(*view.model()), QStringList({ "1", "2", "-10000" }));
    view.removeNewAlbumItem();
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()), QStringList({ "1", "2" }));
    QCOMPARE(AlbumCoverFixture::ids(*view.model()), QStringList({ "1", "2" }));
    // a list without the card keeps its last album
    view.removeNewAlbumItem();
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()), QStringList({ "1", "2" }));
}

// Three forms in which a list can say that an album has no cover: nothing, a quoted empty text and
// a lone quote.
void TestAlbumCoverView::unusableCoverAddressesAreNeverFetched_data()
{
    QTest::addColumn<QString>("thumb");
    QTest::newRow("empty") << QString();
    QTest::newRow("two quotes") << QString("''");
    QTest::newRow("one quote") << QString("'");
}

void TestAlbumCoverView::unusableCoverAddressesAreNeverFetched()
{
    QFETCH(QString, thumb);
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "1", "A", "900", thumb, "" } })));
    AlbumCoverView view;
    view.loadData();
    // The one request is the load itself; a second would mean that the address had been asked for.
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(view.coverModel()->item(0)->data(AlbumCoverModel::CoverRole).value<QPixmap>().toImage(),
             view.coverModel()->defaultCover().toImage());
}

// A cache file without bytes must not count as a cover, or the album would keep an empty picture
// for as long as the file exists.
void TestAlbumCoverView::emptyCachedCoverIsFetchedAgain()
{
    const QByteArray png = VomixTest::encodedPicture(40, 30, Qt::blue);
    m_service->onPath("/files/covers/z.png", FakeMakerService::Reply { 200, png, "image/png" });
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "1", "A", "900", "covers/z.png", "" } })));
    // Has to be in place before the load, as that is when the covers are looked up.
    AlbumCoverFixture::cachePicture("covers/z.png", QByteArray());
    AlbumCoverView view;
    view.loadData();
    // The load and the picture. The relative address covers/z.png is asked for at
    // /files/covers/z.png, and the answer replaces the empty file byte for byte.
    QCOMPARE(m_service->requestCount(), 2);
    QFile cached(PhotoManager::cachePathForUrl("covers/z.png"));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QCOMPARE(cached.readAll(), png);
    QVERIFY(!view.coverModel()->item(0)->icon().isNull());
}

// A 400 x 100 cover is halved to 200 x 50 to fit the square icon, which leaves (200 - 50) / 2 = 75
// clear rows above and below it. The red runs from row 75 to row 124, so the points at rows 74 and
// 125 must be transparent.
void TestAlbumCoverView::coverIsFramedInTheIcon()
{
    AlbumCoverFixture::cachePicture("covers/wide.png", VomixTest::encodedPicture(400, 100, Qt::red));
    AlbumCoverModel model;
    QStandardItem *item = model.addCover("3", "宽", "900", "covers/wide.png", QString(), QString());
    const QImage icon = item->data(AlbumCoverModel::CoverRole).value<QPixmap>().toImage();
    QCOMPARE(icon.size(), QSize(200, 200));
    QCOMPARE(item->icon().availableSizes().value(0), QSize(200, 200));
    // 200 x 50 at (0, 75)
    QCOMPARE(icon.pixelColor(0, 75), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(199, 124), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(100, 74).alpha(), 0);
    QCOMPARE(icon.pixelColor(100, 125).alpha(), 0);
    QCOMPARE(item->sizeHint(), QSize(300, 250));
}

// The default picture is given under CoverRole alone, and the icon stays null. Code that reads the
// icon can so tell a missing cover from a loaded one, which code reading CoverRole cannot.
void TestAlbumCoverView::missingCoverShowsTheDefault()
{
    AlbumCoverModel model;
    QStandardItem *item = model.addCover("3", "无图", "900", "covers/none.png", QString(), QString());
    QVERIFY(!model.defaultCover().isNull());
    QCOMPARE(item->data(AlbumCoverModel::CoverRole).value<QPixmap>().toImage(), model.defaultCover().toImage());
    QVERIFY(item->icon().isNull());
}

// As text the ids go by their first characters, "9", "2", "1" and "-", so 10 comes after 2 when
// descending; as numbers the order would be 10, 9, 2. The first call sorts descending and the next
// one turns the order round, which brings the new album card to the front.
void TestAlbumCoverView::sortComparesIdsAsText()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "9", "A", "900", "", "" },
                                                                               { "10", "B", "900", "", "" },
                                                                               { "2", "C", "900", "", "" } })));
    AlbumCoverView view;
    view.loadData();
    view.sortAlbumCover();
    QCOMPARE(view.proxy()->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(AlbumCoverFixture::ids(*view.model()), QStringList({ "9", "2", "10", "-10000" }));
    view.sortAlbumCover();
    QCOMPARE(AlbumCoverFixture::ids(*view.model()), QStringList({ "-10000", "10", "2", "9" }));
}

void TestAlbumCoverView::readOnlyListsTheLocalTableInPriorityOrder()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // Rows left in the table would be listed too, so it is emptied first.
    QVERIFY(query.exec("DELETE FROM album_cover"));
    // Ids and insertion order both run 31, 32, 33 while the priorities are 3, 1, 2, so the
    // expected 32, 33, 31 can come from the priority alone.
    QVERIFY(query.exec("INSERT INTO album_cover(id, name, uid, priority, thumb_url, file_url, mark) VALUES "
                       "(31, '后', 900, 3, '', '', ''), (32, '先', 900, 1, '', '', ''), "
                       "(33, '中', 900, 2, '', '', '')"));
    AlbumCoverView view;
    // Set before the load, because it decides where the list comes from: the local table, with no
    // request to the service and no new album card.
    view.setReadOnly();
    QVERIFY(view.isReadOnly());
    view.loadData();
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()), QStringList({ "32", "33", "31" }));
    QVERIFY(!view.dragEnabled());
    QCOMPARE(view.selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(m_service->requestCount("load_album_cover"), 0);

    // the grant keeps the list editable
    AlbumCoverFixture::setGrant(true, 257);
    AlbumCoverView granted;
    granted.setReadOnly();
    QVERIFY(!granted.isReadOnly());
    QCOMPARE(granted.selectionMode(), QAbstractItemView::ExtendedSelection);
}

// Row 2, album 7, is clicked first and row 0, album 12, is added with Ctrl. The ids come as
// "7,12"; in row order they would be "12,7".
void TestAlbumCoverView::selectedIdsFollowSelectionOrder()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "12", "A", "900", "", "" },
                                                                               { "3", "B", "900", "", "" },
                                                                               { "7", "C", "900", "", "" } })));
    AlbumCoverView view;
    // The cards have a size hint 300 wide, so the window is made large enough for the clicked ones
    // to lie inside the viewport.
    view.resize(1400, 900);
    view.loadData();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.selectedIds(), QString());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(view.model()->index(2, 0)).center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view.visualRect(view.model()->index(0, 0)).center());
    QCOMPARE(view.selectedIds(), QString("7,12"));
}

// The reply is held, so the callback runs while the outer loadData() is still waiting. The nested
// call has to return without sending a request or touching the model; the release after it lets
// the outer load finish with album 1 listed once.
void TestAlbumCoverView::loadDuringALoadIsDropped()
{
    FakeMakerService::Reply held = FakeMakerService::json(AlbumCoverFixture::coverList({ { "1", "A", "900", "", "" } }));
    held.held = true;
    m_service->onCommand("load_album_cover", held);
    AlbumCoverView view;
    int nested = 0;
    m_service->whenHeld("load_album_cover", this, [&] {
        view.loadData();
        ++nested;
        m_service->release("load_album_cover");
    });
    view.loadData();
    // Proves that the callback ran; without it the two checks below would also pass for a single
    // plain load.
    QCOMPARE(nested, 1);
    QCOMPARE(m_service->requestCount("load_album_cover"), 1);
    QCOMPARE(AlbumCoverFixture::ids(*view.coverModel()), QStringList({ "1", "-10000" }));
}

// Opening is reported by a signal that carries the album's id as text, not its row.
void TestAlbumCoverView::doubleClickShowsTheAlbum()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "41", "A", "900", "", "" } })));
    AlbumCoverView view;
    view.resize(1400, 900);
    view.loadData();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy shown(&view, &AlbumCoverView::sShowAlbum);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                       view.visualRect(view.model()->index(0, 0)).center());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first().toString(), QString("41"));
}

// Rows 0, 1 and 2 are the albums 12, 3 and 7, so ticking row 2 and then row 0 gives "7,12".
void TestAlbumCoverView::doubleClickLeavesTheTicksAsTheyWere_data()
{
    QTest::addColumn<QList<int>>("ticked"); // rows ticked before, in order
    QTest::addColumn<QString>("ids");
    QTest::newRow("none") << QList<int>() << QString();
    QTest::newRow("another album") << QList<int>{ 2 } << QString("7");
    QTest::newRow("the album itself") << QList<int>{ 0 } << QString("12");
    QTest::newRow("itself among others") << QList<int>{ 2, 0 } << QString("7,12");
}

// Opening an album by a double click leaves the ticks as they were before
// it: the album opened is not left ticked for 删除画册 and the others.
void TestAlbumCoverView::doubleClickLeavesTheTicksAsTheyWere()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, ids);
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "12", "A", "900", "", "" },
                                                                               { "3", "B", "900", "", "" },
                                                                               { "7", "C", "900", "", "" } })));
    AlbumCoverView view;
    view.resize(1400, 900);
    view.loadData();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto centre = [&view](int row) { return view.visualRect(view.model()->index(row, 0)).center(); };
    // Ctrl adds each card to those already ticked, so the ids come in the order of the clicks.
    for (int row : ticked)
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(row));
    QCOMPARE(view.selectedIds(), ids);

    QSignalSpy shown(&view, &AlbumCoverView::sShowAlbum);
    // a double click as the window system gives it
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(0));
    // By now the plain click before it has changed the selection: in an extended selection it
    // leaves just the clicked card selected. The ticks to go back to are therefore those from
    // before that click, not those found when the double click arrives.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(0));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(0));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first().toString(), QString("12"));
    // Compared after the last release, since that event could change the selection once more. The
    // order has to come back too, "7,12" and not "12,7".
    QCOMPARE(view.selectedIds(), ids);
}

// Supplies the program's main function for this test class.
VOMIX_TEST_MAIN(TestAlbumCoverView)
#include "tst_albumcoverview.moc"
