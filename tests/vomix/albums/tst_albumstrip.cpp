/*
 * Drives the strip widget, its list view and its item model against one fake service that is
 * shared by the tests. init() runs before each test and data row; it empties the service's replies
 * and request log and resets the settings, so request counts start from zero. pictures() builds
 * the page entries and caches their thumbnails in advance, which keeps thumbnail traffic out of
 * those counts. captions() flattens the model's rows into strings, so whole listings can be
 * compared at once. Context menus are answered by a PopupAnswerer set up before the event is sent,
 * after which the recorded requests, signals and rows are checked.
 */
#include "testmain.h"

#include "albumbottomwidget.h"
#include "albumcoverfixture.h"
#include "albumitemmodel.h"
#include "albumlistview.h"
#include "button.h"
#include "menuentries.h"
#include "popupanswerer.h"
#include "tiplabel.h"

#include <QMenu>
#include <QSignalSpy>

using VomixTest::FakeMakerService;
using VomixTest::PopupAnswerer;

// The viewer's picture strip: captions of the spreads, a chapter's range,
// thumbnails read from the cache or fetched once, the width it asks for,
// its arrows, and moving a picture into another album.
class TestAlbumStrip : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these private slots by name: initTestCase() once at the start, init() before
    // every test function and data row, and a slot ending in _data to supply the rows for its
    // namesake.
    void initTestCase();
    void init();

    void rangeShowsOnlyItsSpreads_data();
    void rangeShowsOnlyItsSpreads();
    void thumbnailsFromCacheOrFetched();
    void slowThumbnailEndsAtTheTimeOut();
    void widthFollowsThePictures_data();
    void widthFollowsThePictures();
    void arrowsTurnThePage();
    void moveToAnotherAlbum_data();
    void moveToAnotherAlbum();
    void emptySpaceMenuBeforeAnyThumbnail();
    void offlineMoveAsksNothing();

private:
    static QVariantList pictures(int count);
    static QStringList captions(const AlbumItemModel &model);
    // Parented to the test object, which therefore owns and deletes it. It outlives the single
    // tests, so whatever a test registers on it has to be cleared in init().
    FakeMakerService *m_service = nullptr;
};

void TestAlbumStrip::initTestCase()
{
    // Created once. Handing it to pointEndpoints() is what lets the album commands and the
    // thumbnail downloads below arrive at the fake, where they can be counted.
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
}

void TestAlbumStrip::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::json("[]"));
    // The album request is expected to carry this id as its uid, see moveToAnotherAlbum().
    Fendal::VSetting().setValue("id", "900");
    // Settings outlive a test, and offlineMoveAsksNothing() turns this one on. Without the reset,
    // whatever runs after it would be offline too.
    Fendal::VSetting().setValue("no_network", false);
    // These two albums fill the move menu. Choosing 旧款 must send aid 502, and choosing 新品画册 must
    // send aid 501.
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(R"([{"id":"501","name":"新品画册"},{"id":"502","name":"旧款"}])"));
}

// Makes entries with the ids 601, 602 and so on, so pictures(3) ends at 603. The thumbnails are
// 200 x 100, a size the icon check in thumbnailsFromCacheOrFetched() depends on.
QVariantList TestAlbumStrip::pictures(int count)
{
    QVariantList list;
    for (int i = 1; i <= count; ++i) {
        const QString thumb = QString("album/t%1.png").arg(600 + i);
        // The picture goes into the cache under the same address the entry names, so the model
        // finds it there and sends no request for it.
        AlbumCoverFixture::cachePicture(thumb, VomixTest::encodedPicture(200, 100, Qt::red));
        list << QVariantMap{ { "id", QString::number(600 + i) }, { "thumb_url", thumb } };
    }
    return list;
}

// Joins a row's caption, picture id (UserRole) and number in the album (UserRole + 1) with "#".
// The first picture reads "1/2#601#1".
QStringList TestAlbumStrip::captions(const AlbumItemModel &model)
{
    QStringList all;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        all << index.data().toString() + "#" + index.data(Qt::UserRole).toString() + "#" +
                        index.data(Qt::UserRole + 1).toString();
    }
    return all;
}

// Picture n stands for the two pages 2n-1 and 2n, and a range shows a spread if it touches either
// page. Pages 4-5 hit the second half of 3/4 and the first half of 5/6, so both appear. Four
// pictures end at page 8, so 9-12 gives nothing and 5-40 stops at 7/8.
void TestAlbumStrip::rangeShowsOnlyItsSpreads_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("pages 1-2") << 1 << 2 << QStringList{ "1/2#601#1" };
    QTest::newRow("pages 3-6") << 3 << 6 << QStringList{ "3/4#602#2", "5/6#603#3" };
    QTest::newRow("pages 4-5") << 4 << 5 << QStringList{ "3/4#602#2", "5/6#603#3" };
    QTest::newRow("beyond the album") << 9 << 12 << QStringList();
    QTest::newRow("last past the end") << 5 << 40 << QStringList{ "5/6#603#3", "7/8#604#4" };
}

void TestAlbumStrip::rangeShowsOnlyItsSpreads()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, shown);

    AlbumBottomWidget strip;
    strip.setPages(pictures(4));
    AlbumItemModel *model = strip.listView()->itemModel();
    // Checked before the range is applied, so that a short list afterwards can be put down to
    // loadRange().
    QCOMPARE(captions(*model), (QStringList{ "1/2#601#1", "3/4#602#2", "5/6#603#3", "7/8#604#4" }));
    strip.loadRange(first, last);
    QCOMPARE(captions(*model), shown);
    // the whole album again
    strip.setPages(model->pages());
    // pages() still holds the four pictures while a range hides some rows, even in the row where
    // nothing is shown. Feeding it back therefore restores the full list.
    QCOMPARE(model->rowCount(), 4);
}

void TestAlbumStrip::thumbnailsFromCacheOrFetched()
{
    QVariantList list = pictures(1);
    const QString missing = "album/t-missing.png";
    // An earlier run may have left this thumbnail in the cache, in which case no request would be
    // made and the count below would be 0.
    QFile::remove(PhotoManager::cachePathForUrl(missing));
    m_service->onPath("/files/album/t-missing.png",
                      FakeMakerService::Reply{ 200, VomixTest::encodedPicture(300, 300, Qt::blue), "image/png" });
    // The second entry has to be fetched. The third has two quote characters for an address: it
    // must keep its row, get no icon and cause no request.
    list << QVariantMap{ { "id", "602" }, { "thumb_url", missing } }
         << QVariantMap{ { "id", "603" }, { "thumb_url", "''" } };

    AlbumItemModel model;
    model.setPages(list);
    QCOMPARE(model.rowCount(), 3);
    // Nothing waits between setPages() and these checks, so the fetch has to be finished by the
    // time setPages() returns. The one request belongs to the missing thumbnail.
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().path, QString("/files/album/t-missing.png"));
    const QSize cached = model.item(0)->icon().availableSizes().value(0);
    // Both icons keep their proportions within 145 x 90. At width 145, a 200 x 100 picture gets
    // height 72 (72.5 cut down); the 300 x 300 one is held by the height and becomes 90 x 90.
    QCOMPARE(cached, QSize(145, 72));
    const QSize fetched = model.item(1)->icon().availableSizes().value(0);
    QCOMPARE(fetched, QSize(90, 90));
    QVERIFY(model.item(2)->icon().isNull());
    QCOMPARE(model.item(0)->foreground().color(), QColor(173, 216, 230));

    // the second showing reads the cache
    model.setPages(list);
    QCOMPARE(m_service->requestCount(), 1);
}

void TestAlbumStrip::slowThumbnailEndsAtTheTimeOut()
{
    const QString slow = "album/t-slow.png";
    QFile::remove(PhotoManager::cachePathForUrl(slow));
    FakeMakerService::Reply held{ 200, VomixTest::encodedPicture(300, 300, Qt::blue), "image/png" };
    // A held reply is not sent until releaseAll(), so setPages() can come back only by giving up
    // at the time-out.
    held.held = true;
    m_service->onPath("/files/album/t-slow.png", held);
    Fendal::VNetwork::setCommandTimeout(400);
    AlbumItemModel model;
    model.setPages({ QVariantMap{ { "id", "601" }, { "thumb_url", slow } } });
    // The time-out is static and would also shorten the requests of later tests. It is put back
    // before the checks, because a failing QCOMPARE leaves the function at once.
    Fendal::VNetwork::setCommandTimeout(30000);
    m_service->releaseAll();
    // Losing the thumbnail must not lose the page: the row and its caption stay, just without an
    // icon.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.item(0)->text(), QString("1/2"));
    QVERIFY(model.item(0)->icon().isNull());
}

void TestAlbumStrip::widthFollowsThePictures_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("capped");

    QTest::newRow("three") << 3 << false;
    QTest::newRow("more than fit") << 40 << true;
}

void TestAlbumStrip::widthFollowsThePictures()
{
    QFETCH(int, count);
    QFETCH(bool, capped);

    AlbumBottomWidget strip;
    strip.setPages(pictures(count));
    // A picture takes 156 of width, so three ask for 468. Forty would need 6240, which is over the
    // strip's limit, so the limit itself is expected.
    QCOMPARE(strip.listView()->minimumWidth(), capped ? strip.maxListWidth() : 156 * count);
    if (!capped)
        QCOMPARE(strip.listView()->minimumWidth(), 468);
}

void TestAlbumStrip::arrowsTurnThePage()
{
    AlbumBottomWidget strip;
    strip.show();
    QSignalSpy left(&strip, &AlbumBottomWidget::sMoveLeft);
    QSignalSpy right(&strip, &AlbumBottomWidget::sMoveRight);
    QSignalSpy clicked(&strip, &AlbumBottomWidget::sClicked);
    // The strip has no pages yet, so the arrows have to signal even when the list is empty.
    QTest::mouseClick(strip.rightButton(), Qt::LeftButton);
    QCOMPARE(right.count(), 1);
    QCOMPARE(left.count(), 0);
    QTest::mouseClick(strip.leftButton(), Qt::LeftButton);
    QCOMPARE(left.count(), 1);

    strip.setPages(pictures(2));
    const QRect second = strip.listView()->visualRect(strip.listView()->itemModel()->index(1, 0));
    // An item view receives its mouse events through the viewport, and visualRect() is in viewport
    // coordinates, so the click goes there and not to the view.
    QTest::mouseClick(strip.listView()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toModelIndex().data(Qt::UserRole + 1).toInt(), 2);
}

// The column "left" lists the ids that remain in the strip. The reply "yes" takes 602 out; "no"
// and an empty answer are both treated as failure and keep the three pictures.
void TestAlbumStrip::moveToAnotherAlbum_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("moved") << "yes"
                           << "移动成功!" << QStringList{ "601", "603" };
    QTest::newRow("refused") << "no"
                             << "移动失败!" << QStringList{ "601", "602", "603" };
    QTest::newRow("no answer") << ""
                               << "移动失败!" << QStringList{ "601", "602", "603" };
}

void TestAlbumStrip::moveToAnotherAlbum()
{
    QFETCH(QString, reply);
    QFETCH(QString, tip);
    QFETCH(QStringList, left);

    m_service->onCommand("move_album_picture", FakeMakerService::text(reply.toUtf8()));
    AlbumBottomWidget strip;
    strip.show();
    // The album list is fetched while the strip is built and shown, before it has any pages.
    QCOMPARE(m_service->requestCount("load_album_cover"), 1);
    QCOMPARE(m_service->lastRequest("load_album_cover").queryValue("uid"), QString("900"));
    strip.setPages(pictures(3));
    AlbumListView *view = strip.listView();
    const QRect second = view->visualRect(view->itemModel()->index(1, 0));

    // Called without a choice, this just returns the entries offered. Passing an entry's text as
    // the last argument, as done for 刷新 below, also triggers it.
    const QStringList offered = PopupAnswerer::contextMenuAt(view->viewport(), second.center());
    QCOMPARE(offered, (QStringList{ "移动到...", "刷新" }));
    QSignalSpy refresh(&strip, &AlbumBottomWidget::sUpdateProductList);
    PopupAnswerer::contextMenuAt(view->viewport(), second.center(), "刷新");
    QCOMPARE(refresh.count(), 1);

    // The list is a path: open the submenu 移动到..., then pick 旧款 in it. The answerer must exist
    // before the event goes out, because sendEvent() does not return until the menu handler has.
    PopupAnswerer answerer(PopupAnswerer::choose(QStringList{ "移动到...", "旧款" }));
    QContextMenuEvent event(QContextMenuEvent::Mouse, second.center(), view->viewport()->mapToGlobal(second.center()));
    QApplication::sendEvent(view->viewport(), &event);
    QCOMPARE(m_service->requestCount("move_album_picture"), 1);
    // The picture comes from the thumbnail under the cursor (row 1, id 602) and the album from the
    // name chosen in the menu (502).
    QCOMPARE(m_service->lastRequest("move_album_picture").queryValue("id"), QString("602"));
    QCOMPARE(m_service->lastRequest("move_album_picture").queryValue("aid"), QString("502"));
    QCOMPARE(view->targetAlbumId(), QString("502"));
    QVERIFY(view->tipLabel()->isVisible());
    QCOMPARE(view->tipLabel()->text(), tip);
    QStringList ids;
    for (int row = 0; row < view->itemModel()->rowCount(); ++row)
        ids << view->itemModel()->item(row)->data(Qt::UserRole).toString();
    // The strip drops the moved picture itself, without being given the pages again, and does so
    // on success alone.
    QCOMPARE(ids, left);
    // the move menu holds each album once, however often it opened
    QCOMPARE(view->moveMenu()->actions().size(), 2);
}

void TestAlbumStrip::emptySpaceMenuBeforeAnyThumbnail()
{
    AlbumBottomWidget strip;
    strip.show();
    strip.setPages(pictures(1));
    AlbumListView *view = strip.listView();
    // Five pixels in from the right edge lies past the single thumbnail; the indexAt() check makes
    // sure of it, as the rest of the test would otherwise hit a picture.
    const QPoint empty(view->viewport()->width() - 5, 5);
    QVERIFY(!view->indexAt(empty).isValid());
    QCOMPARE(PopupAnswerer::contextMenuAt(view->viewport(), empty), QStringList());

    const QRect first = view->visualRect(view->itemModel()->index(0, 0));
    // Opening the menu here, without choosing an entry, is enough for the view to remember picture
    // 601.
    PopupAnswerer::contextMenuAt(view->viewport(), first.center());
    // afterwards the same entries, acting on the earlier thumbnail
    m_service->onCommand("move_album_picture", FakeMakerService::yes());
    PopupAnswerer answerer(PopupAnswerer::choose(QStringList{ "移动到...", "新品画册" }));
    QContextMenuEvent event(QContextMenuEvent::Mouse, empty, view->viewport()->mapToGlobal(empty));
    QApplication::sendEvent(view->viewport(), &event);
    QCOMPARE(m_service->lastRequest("move_album_picture").queryValue("id"), QString("601"));
    QCOMPARE(m_service->lastRequest("move_album_picture").queryValue("aid"), QString("501"));
}

// Signed in without the service, the strip asks nothing of it: 移动到...
// says that moving needs the service, 刷新 is greyed under a line saying
// why, and a move asked for anyway sends nothing and says the same.
void TestAlbumStrip::offlineMoveAsksNothing()
{
    // Set before the strip exists, because building and showing it would otherwise already request
    // the album list.
    Fendal::VSetting().setValue("no_network", true);
    // If a move were sent by mistake it would succeed and remove a row, which the row count near
    // the end would show.
    m_service->onCommand("move_album_picture", FakeMakerService::yes());
    AlbumBottomWidget strip;
    strip.show();
    strip.setPages(pictures(3));
    AlbumListView *view = strip.listView();
    const QRect second = view->visualRect(view->itemModel()->index(1, 0));

    QMap<QString, bool> entries;
    PopupAnswerer answerer(VomixTest::noteEntries(&entries));
    QContextMenuEvent event(QContextMenuEvent::Mouse, second.center(), view->viewport()->mapToGlobal(second.center()));
    QApplication::sendEvent(view->viewport(), &event);
    QCOMPARE(answerer.menusSeen(), 1);
    QCOMPARE(answerer.texts(), (QStringList{ "移动到...", "刷新", "离线模式下无法刷新，请连接服务器后再试" }));
    // The fallback value is true, so an entry that is missing from the map fails the check just as
    // an enabled one does.
    QCOMPARE(entries.value("刷新", true), false);
    QCOMPARE(entries.value("离线模式下无法刷新，请连接服务器后再试", true), false);
    QSignalSpy refresh(&strip, &AlbumBottomWidget::sUpdateProductList);
    PopupAnswerer::contextMenuAt(view->viewport(), second.center(), "刷新");
    QCOMPARE(refresh.count(), 0);
    const QString notice = QStringLiteral("离线模式下无法移动图片，请连接服务器后再试");
    const QList<QAction *> offered = view->moveMenu()->actions();
    // The submenu holds the notice alone and disabled, with no album names that could be chosen.
    QCOMPARE(offered.size(), 1);
    QCOMPARE(offered.first()->text(), notice);
    QVERIFY(!offered.first()->isEnabled());

    // Calls the move directly, past the menu, to show that the refusal does not depend on the menu
    // entry being disabled.
    view->moveAlbumTo("旧款");
    QVERIFY(view->tipLabel()->isVisible());
    QCOMPARE(view->tipLabel()->text(), notice);
    QCOMPARE(view->itemModel()->rowCount(), 3);
    // a marker sent after the strip's requests arrives alone
    Fendal::VNetwork::getInstance("album")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), QString("marker"));
}

VOMIX_TEST_MAIN(TestAlbumStrip)
#include "tst_albumstrip.moc"
