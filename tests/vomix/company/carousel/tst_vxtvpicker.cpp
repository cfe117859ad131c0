/*
 * Checks two list widgets filled from the same kind of view list: the picker, which shows one type
 * of entry at a time, and the management list, which shows pictures and then videos and lets
 * entries be ticked and deleted. Thumbnails come from a cache folder on disk or by download from a
 * fake service, are loaded on the global thread pool and are painted later. The tests read ids and
 * roles from the model, images from the thumbnail cache and colours from grabs of the viewport,
 * retrying where loading or painting may lag. The cache folder is wiped before each test, and
 * downloads and pool loads are drained after it, since both are shared.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "photomanager.h"
#include "testpictures.h"
#include "tvitem.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxtvmanageview.h"
#include "vxtvmanageviewdelegate.h"
#include "vxtvmanagewidget.h"
#include "vxtvselectview.h"
#include "vxtvselectviewdelegate.h"
#include "vxtvselectwidget.h"
#include "vxtvviewlist.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextDocument>

#include <QSet>

#include <cmath>
#include <functional>
#include <memory>

using VomixTest::FakeMakerService;

// The picker strip and the management list: what each shows, clicks and
// ticks, and the thumbnails they load from the cache and the service.
class TestVXTVPicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickerShowsOneTypeManagementListShowsBoth();
    void pickerClicksShowAndFetchAVideoOnce();
    void tickedEntriesAreDeletedTogether();
    void cachedThumbnailsShowAfterTheNextRepaint();
    void refillDropsThumbnailsOfTheEarlierFill();
    void thumbnailAskedForTwiceIsFetchedOnce();
    void refillDuringPoolLoadsKeepsNoneOfTheOld();
    void picturesKeepTheirShapeAndLongNamesTheirTip();
    void thumbnailArrivingLaterIsPaintedAtOnce();
    void managementListLeavesOnEscapeAsByItsBackButton();
    void chosenEntryKeepsItsColoursInAFrame_data();
    void chosenEntryKeepsItsColoursInAFrame();
    void scrollBarOnlyWithMoreToSee_data();
    void scrollBarOnlyWithMoreToSee();
    void thumbnailsAreScaledSmoothly_data();
    void thumbnailsAreScaledSmoothly();
    void tickLeavesTheTypeBadgeInSight();
    void tickedCardHasOneFrameAndAPlainTick();

private:
    // The cache path is derived from this address, so the same name given to cache() and row()
    // means the same picture.
    QString url(const QString &name) const { return m_service->url("/pics/" + name); }
    void cache(const QString &name, const QColor &colour);
    QVariantMap row(const QString &id, const QString &type, const QString &thumb) const;
    static QStringList column(QStandardItemModel *model, int role);
    static QColor colourAt(QListView *view, int row, const QPoint &offset);
    static QRect areaOf(QListView *view, int row, const QColor &colour);
    static bool downloadsIdle();

    FakeMakerService *m_service = nullptr;
};

void TestVXTVPicker::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-tv");
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

void TestVXTVPicker::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // A picture cached by an earlier test would keep a later one from sending the request it
    // checks.
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

void TestVXTVPicker::cleanup()
{
    // The comma expression releases again on every retry: a queued download may start, and be
    // held, only after the earlier release.
    QTRY_VERIFY_WITH_TIMEOUT((m_service->releaseAll(), downloadsIdle()), 20000);
    // loads on the pool may still hold a list's cache
    QThreadPool::globalInstance()->waitForDone();
}

bool TestVXTVPicker::downloadsIdle()
{
    // Waiting downloads count as well, since they can still start when none is running at the
    // moment.
    return DownloadManager::getInstance()->runningCount() == 0
            && DownloadManager::getInstance()->waitingCount() == 0;
}

// Writes a 60 by 40 picture of one colour where PhotoManager looks for that address, so a list
// finds it without a download. The folder has to be made first because init() removes it.
void TestVXTVPicker::cache(const QString &name, const QColor &colour)
{
    const QString path = PhotoManager::cachePathForUrl(url(name));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(60, 40, colour));
}

// Makes one row as the service would send it. row("7", "3", "tv.png") has the thumbnail tv.png and
// the file file7.mp4; for any type but "3" the file ends in .png.
QVariantMap TestVXTVPicker::row(const QString &id, const QString &type, const QString &thumb) const
{
    // the files themselves are cached under the id, so only thumbnails are fetched
    const QString file = "file" + id + (type == "3" ? ".mp4" : ".png");
    // A video's file is left out of the cache on purpose: the click test counts its download.
    if (type == "0")
        const_cast<TestVXTVPicker *>(this)->cache(file, Qt::black);
    return { { "id", id },         { "name", "entry " + id }, { "thumb_url", url(thumb) },
             { "file_url", url(file) }, { "is_selected", "0" }, { "type", type },
             { "priority", "1" },  { "brand", "Oak" } };
}

// Values are compared as text in row order, so a type kept as the number 3 reads "3".
QStringList TestVXTVPicker::column(QStandardItemModel *model, int role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, 0).data(role).toString();
    return values;
}

// The offset is from the top left of the entry's cell, which has to lie inside the viewport.
// Grabbing paints the view anew, so this shows its present state, not what was last on screen.
// Image pixels are taken as viewport coordinates, which fits a device pixel ratio of 1.
QColor TestVXTVPicker::colourAt(QListView *view, int row, const QPoint &offset)
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    const QImage image = view->viewport()->grab().toImage();
    return image.pixelColor(rect.topLeft() + offset);
}

// Gives the smallest rectangle round the pixels of exactly this colour within the cell, in
// viewport coordinates, or an empty one if there are none. Matches at (10,10) and (12,14) give a
// rectangle 3 wide and 5 high. Pixels blended at an edge do not match.
QRect TestVXTVPicker::areaOf(QListView *view, int row, const QColor &colour)
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    const QImage image = view->viewport()->grab().toImage();
    QRect found;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                found |= QRect(x, y, 1, 1);
    return found;
}

void TestVXTVPicker::pickerShowsOneTypeManagementListShowsBoth()
{
    cache("ta.png", Qt::red);
    const TVViewListPtr list = VXTVViewList::fromRows(
            { row("1", "3", "tv1.png"), row("2", "0", "ta.png"), row("3", "0", "ta.png"), row("4", "3", "tv2.png") });
    VXTVSelectWidget picker;
    picker.SetViewList(list);
    QCOMPARE(picker.view()->entries()->rowCount(), 0); // kept only
    picker.SetViewType(0);
    QCOMPARE(column(picker.view()->entries(), TVThumbnailCache::IdRole), (QStringList { "2", "3" }));
    // 5 is neither of the two types, and the entries shown stay as they were.
    picker.SetViewType(5);
    QCOMPARE(column(picker.view()->entries(), TVThumbnailCache::IdRole), (QStringList { "2", "3" }));
    picker.SetViewType(3);
    QCOMPARE(column(picker.view()->entries(), TVThumbnailCache::IdRole), (QStringList { "1", "4" }));
    QCOMPARE(picker.view()->entries()->index(0, 0).data(TVThumbnailCache::SizeRole).toSize(), QSize(130, 100));

    VXTVManageWidget manage;
    manage.resize(900, 600);
    manage.SetViewList(list);
    QStandardItemModel *entries = manage.view()->entries();
    // The list came in as 1, 2, 3, 4 with videos at both ends; pictures are put first, and within
    // a type the order is kept.
    QCOMPARE(column(entries, TVThumbnailCache::IdRole), (QStringList { "2", "3", "1", "4" }));
    QCOMPARE(column(entries, TVThumbnailCache::TypeRole), (QStringList { "0", "0", "3", "3" }));
    // Row 2 is entry 1, the first video. It gets the built-in picture in place of the tv1.png its
    // row names.
    QCOMPARE(column(entries, TVThumbnailCache::ThumbPathRole).at(2), QString(TVItem::VideoThumbnail));
    QCOMPARE(column(entries, Qt::DisplayRole).first(), QString("entry 2"));
    QCOMPARE(entries->index(0, 0).data(TVThumbnailCache::SizeRole).toSize(), QSize(200, 180));
    manage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manage));
    // the badge: a dark blue box at the bottom right of the picture area
    const QPoint badge(162, 137); // inside the box, clear of its text
    // Row 0 is a picture and row 3 a video, so both types have the same badge colour.
    QCOMPARE(colourAt(manage.view(), 0, badge), QColor(0, 100, 180));
    QCOMPARE(colourAt(manage.view(), 3, badge), QColor(0, 100, 180));
    // the video's thumbnail is built in: nothing was fetched for it
    QTRY_VERIFY(downloadsIdle());
    // Looked at only once the downloads have ended, so a late request for a video thumbnail would
    // be in the log.
    for (const FakeMakerService::Request &request : m_service->requests())
        QVERIFY2(!request.path.contains("tv1") && !request.path.contains("tv2"), qPrintable(request.path));
}

// Escape leaves the management list as 返回 does; an open brand list takes
// the first one itself.
void TestVXTVPicker::managementListLeavesOnEscapeAsByItsBackButton()
{
    VXTVManageWidget manage;
    manage.resize(900, 600);
    auto *brands = manage.findChild<QComboBox *>(QStringLiteral("comboBox"));
    QVERIFY(brands);
    // A combo box without entries opens no list, and the first Escape would then have nothing to
    // close.
    brands->addItems({ QStringLiteral("品牌甲"), QStringLiteral("品牌乙") });
    manage.show();
    manage.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&manage));

    brands->showPopup();
    QTRY_VERIFY(brands->view()->isVisible());
    // the open list is a window of its own and holds the keys
    QTest::keyClick(brands->view()->window()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!brands->view()->isVisible());
    // The first Escape is used up by the brand list; the window stays until the second.
    QVERIFY(manage.isVisible());

    QTest::keyClick(manage.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!manage.isVisible());
}

void TestVXTVPicker::pickerClicksShowAndFetchAVideoOnce()
{
    cache("ta.png", Qt::red);
    // Held, so that the download is still under way when the video is clicked a second time.
    FakeMakerService::Reply reply = FakeMakerService::text(QByteArray(2000, 'v'));
    reply.held = true;
    // The path is the beginning of the file's address, "/pics/file7.mp4".
    m_service->onPath("/pics/file", reply);
    const TVViewListPtr list = VXTVViewList::fromRows({ row("1", "0", "ta.png"), row("7", "3", "tv.png") });
    VXTVSelectWidget picker;
    picker.resize(810, 150);
    picker.SetViewList(list);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy images(&picker, &VXTVSelectWidget::_TVImageClicked);
    QSignalSpy videos(&picker, &VXTVSelectWidget::_TVVideoClicked);
    VXTVSelectView *view = picker.view();
    auto click = [view](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
    };

    // With this type only entry 1 is shown, so row 0 is the picture; after the switch to type 3
    // row 0 is the video.
    picker.SetViewType(0);
    click(0);
    QCOMPARE(images.count(), 1);
    // The signal carries the entry's id, not its row.
    QCOMPARE(images.first().first().toString(), QString("1"));

    picker.SetViewType(3);
    // Showing a video entry fetches nothing; the click does.
    QVERIFY(!list->videos.first()->download_requested);
    click(0);
    QVERIFY(list->videos.first()->download_requested);
    // The request has to be in before the second click, or that click would not meet a download
    // under way.
    QVERIFY(m_service->waitForHeld(1));
    click(0);
    QCOMPARE(videos.count(), 2);
    QCOMPARE(videos.last().first().toString(), QString("7"));
    m_service->releaseAll();
    // The percentage belongs to the shared list item, so the end of the download can be read
    // there.
    QTRY_COMPARE_WITH_TIMEOUT(list->videos.first()->percent, 100, 20000);
    // One request in all: the picture's thumbnail and file were cached, the video's thumbnail is
    // built in, and the second click reused the running download.
    QCOMPARE(m_service->requestCount(), 1);
}

void TestVXTVPicker::tickedEntriesAreDeletedTogether()
{
    cache("ta.png", Qt::red);
    VXTVManageWidget manage;
    manage.resize(900, 600);
    // The same thumbnail four times, so the picture areas can differ only by what ticking and
    // hovering add.
    manage.SetViewList(VXTVViewList::fromRows(
            { row("11", "0", "ta.png"), row("12", "0", "ta.png"), row("13", "0", "ta.png"), row("14", "0", "ta.png") }));
    manage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manage));
    QSignalSpy deleted(&manage, &VXTVManageWidget::_DeleteTVItem);
    VXTVManageView *view = manage.view();
    auto click = [view](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
    };
    // Clicked from the bottom up, so that the order of the deleted ids can be told from the order
    // of the clicks.
    click(2);
    click(1);
    click(0);
    click(0); // ticked twice: not ticked
    // a ticked entry wears the tick picture
    for (int row = 0; row < 4; ++row)
        QTRY_VERIFY(!manage.view()->delegate()->cache()->image(row).isNull());
    // Taken after all four thumbnails have loaded; one still to come would make two cells differ
    // for the wrong reason.
    const QImage shown = view->viewport()->grab().toImage();
    // The lowest 20 pixels of the cell are left off, since the entries' names differ there.
    auto pictureArea = [&](int row) {
        return shown.copy(view->visualRect(view->model()->index(row, 0)).adjusted(0, 0, 0, -20));
    };
    // the last click left the hover on row 0: rows 1 and 2 ticked, row 3 plain
    QCOMPARE(pictureArea(1), pictureArea(2));
    QVERIFY(pictureArea(1) != pictureArea(3));
    auto *remove = manage.findChild<QPushButton *>("delete_button");
    QVERIFY(remove);
    // the entries go only once the question is answered yes
    VomixTest::DialogAnswerer answerer;
    // Set up before the click because the question opens during it and has to be answered for the
    // click to return.
    answerer.clickNext("btnYes");
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("ConfirmDlg"));
    QCOMPARE(deleted.count(), 1);
    // Entry 13 was ticked before 12, yet the ids come in list order. Entry 11 is absent because
    // its second click took the tick away.
    QCOMPARE(deleted.first().first().toStringList(), (QStringList { "12", "13" }));

    // "返回" only hides the window
    QTest::mouseClick(manage.findChild<QPushButton *>("back_button"), Qt::LeftButton);
    QVERIFY(!manage.isVisible());
}

void TestVXTVPicker::cachedThumbnailsShowAfterTheNextRepaint()
{
    cache("green.png", QColor(0, 200, 0));
    cache("red.png", QColor(220, 0, 0));
    VXTVSelectWidget picker;
    picker.resize(810, 150);
    picker.SetViewList(VXTVViewList::fromRows({ row("1", "0", "green.png"), row("2", "0", "red.png") }));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.SetViewType(0);
    // picture area shrunk by 10: the point (30, 30) lies in it
    QTRY_COMPARE(colourAt(picker.view(), 0, QPoint(30, 30)), QColor(0, 200, 0));
    // The two entries have different colours, so a thumbnail put in the wrong row would be
    // noticed.
    QTRY_COMPARE(colourAt(picker.view(), 1, QPoint(30, 30)), QColor(220, 0, 0));
}

void TestVXTVPicker::refillDropsThumbnailsOfTheEarlierFill()
{
    FakeMakerService::Reply reply = FakeMakerService::text(VomixTest::encodedPicture(60, 40, QColor(220, 0, 0)));
    reply.contentType = "image/png";
    reply.held = true;
    // Covers both late1.png and late2.png, the thumbnails of the first fill.
    m_service->onPath("/pics/late", reply);
    cache("blue.png", QColor(0, 0, 220));

    VXTVManageWidget manage;
    manage.resize(900, 600);
    manage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manage));
    const TVViewListPtr first = VXTVViewList::fromRows({ row("1", "0", "late1.png"), row("2", "0", "late2.png") });
    manage.SetViewList(first);
    // Both downloads have to be under way before the refill, or they would not be left over from
    // the earlier fill.
    QVERIFY(m_service->waitForHeld(2));
    // the second fill: row 0 cached, row 1 a built-in video picture
    manage.SetViewList(VXTVViewList::fromRows({ row("3", "0", "blue.png"), row("4", "3", "tv.png") }));
    // The red pictures come in only now, after the second fill has taken their rows.
    m_service->releaseAll();
    QTRY_VERIFY_WITH_TIMEOUT(downloadsIdle(), 20000);
    QThreadPool::globalInstance()->waitForDone();
    // Shows that the late download really arrived; without it the colours below would prove
    // nothing about dropping it.
    QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(url("late1.png"))));
    // the downloads' reports are queued: a later round trip has them in
    QTRY_VERIFY(m_service->requestCount() >= 2);
    QCoreApplication::processEvents();
    // Blue, although a red picture for row 0 of the earlier fill arrived later: a result matched
    // by row number alone would have replaced it.
    QCOMPARE(manage.view()->delegate()->cache()->image(0).pixelColor(5, 5), QColor(0, 0, 220));
    QCOMPARE(colourAt(manage.view(), 0, QPoint(100, 80)), QColor(0, 0, 220)); // the picture's middle
    // Row 1 was late2.png in the first fill and now has the built-in video picture, which must not
    // turn red.
    QVERIFY(manage.view()->delegate()->cache()->image(1).pixelColor(5, 5) != QColor(220, 0, 0));
}

void TestVXTVPicker::thumbnailAskedForTwiceIsFetchedOnce()
{
    FakeMakerService::Reply reply = FakeMakerService::text(VomixTest::encodedPicture(60, 40, QColor(0, 150, 150)));
    reply.contentType = "image/png";
    reply.held = true;
    m_service->onPath("/pics/shared", reply);
    // Building the list already starts the download: the request is waited for before either
    // widget exists.
    const TVViewListPtr list = VXTVViewList::fromRows({ row("1", "0", "shared.png") });
    // the item asked first: its download is under way
    QVERIFY(m_service->waitForHeld(1));
    VXTVSelectWidget picker;
    picker.SetViewList(list);
    picker.SetViewType(0);
    VXTVManageWidget manage;
    manage.SetViewList(list);
    // Both widgets have asked for the picture by now, so the one answer has to reach the two of
    // them.
    m_service->releaseAll();
    // Neither widget is ever shown, so the image gets into the cache without the list being on
    // screen.
    QTRY_COMPARE_WITH_TIMEOUT(picker.view()->delegate()->cache()->image(0).pixelColor(5, 5), QColor(0, 150, 150),
                              20000);
    QTRY_COMPARE(manage.view()->delegate()->cache()->image(0).pixelColor(5, 5), QColor(0, 150, 150));
    QTRY_VERIFY(downloadsIdle());
    // The picture's own file was cached by row(), so the single request is the shared thumbnail.
    QCOMPARE(m_service->requestCount(), 1);
}

void TestVXTVPicker::refillDuringPoolLoadsKeepsNoneOfTheOld()
{
    cache("old.png", QColor(220, 0, 0));
    cache("new.png", QColor(0, 0, 220));
    // every pool thread waits, so the first fill's loads are still to run
    // when the second fill comes
    QThreadPool *pool = QThreadPool::globalInstance();
    // The tasks hold the pool's threads at this gate, while the other semaphore counts how many
    // have got there.
    QSemaphore gate;
    QSemaphore waiting;
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i)
        pool->start([&gate, &waiting] {
            waiting.release();
            gate.acquire();
        });
    // Goes on only when as many tasks as the pool has threads are blocked. With one thread free, a
    // load of the first fill could finish before the second fill and the case would not arise.
    QVERIFY(waiting.tryAcquire(threads, 20000));

    VXTVManageWidget manage;
    manage.SetViewList(VXTVViewList::fromRows({ row("1", "0", "old.png"), row("2", "0", "old.png") }));
    manage.SetViewList(VXTVViewList::fromRows({ row("3", "0", "new.png") }));
    // One permit for each task; the loads queued by both fills can then run.
    gate.release(threads);
    // Lets the loads finish, and the blocking tasks too, which refer to the semaphores on this
    // stack.
    pool->waitForDone();
    // Both fills had a row 0, and the later one wins whichever load ran last.
    QCOMPARE(manage.view()->delegate()->cache()->image(0).pixelColor(5, 5), QColor(0, 0, 220));
    // Only the first fill had a row 1, so an image here could come from nothing but a stale load.
    QVERIFY(manage.view()->delegate()->cache()->image(1).isNull());
}

// The tests defined below this line run as well: the slots are declared in the class, and the
// bodies need only be linked in.
VOMIX_TEST_MAIN(TestVXTVPicker)

void TestVXTVPicker::picturesKeepTheirShapeAndLongNamesTheirTip()
{
    // a portrait thumbnail, twice as tall as wide, in the wide cells of both lists
    const QString path = PhotoManager::cachePathForUrl(url("tall.png"));
    // Written by hand because cache() makes only pictures of 60 by 40.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(40, 80, QColor(0, 180, 0)));
    // Closed before any list reads it, so that no bytes are left in the write buffer.
    file.close();
    QVariantMap entry = row("1", "0", "tall.png");
    // The tags are part of the name: a tip that did not escape them would show a bold x and lose
    // the text "<b>".
    const QString longName = QStringLiteral("一个很长很长很长很长很长很长的轮播图片名字 <b>x</b>");
    entry.insert("name", longName);
    const TVViewListPtr list = VXTVViewList::fromRows({ entry });

    VXTVSelectWidget picker;
    picker.resize(810, 150);
    picker.SetViewList(list);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.SetViewType(0);
    VXTVManageWidget manage;
    manage.resize(900, 600);
    manage.SetViewList(list);
    manage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manage));

    // The two views are different classes, so they are cast to their common base to be put through
    // the same checks.
    for (QListView *view : { static_cast<QListView *>(picker.view()), static_cast<QListView *>(manage.view()) }) {
        QRect drawn;
        // Retries until the picture has been loaded and painted; the height keeps a few stray
        // pixels from passing for it.
        QTRY_VERIFY((drawn = areaOf(view, 0, QColor(0, 180, 0))).height() > 20);
        // The thumbnail is 40 by 80, a ratio of 0.5. The margin of 0.08 allows for rounding and
        // for blended edge pixels, which areaOf() does not match; a picture stretched over the
        // wide cell would come out above 1.
        const double ratio = double(drawn.width()) / drawn.height();
        QVERIFY2(qAbs(ratio - 0.5) < 0.08, qPrintable(QString::number(ratio)));
        // the tip reads as the name was typed
        QTextDocument tip;
        // Read as rich text, the way a tool tip reads it, and turned back into plain text: equal
        // to the name only if the markup characters were escaped.
        tip.setHtml(view->model()->index(0, 0).data(Qt::ToolTipRole).toString());
        QCOMPARE(tip.toPlainText(), longName);
    }
}

// A picture just added comes down after the list is filled: the list paints
// it when it arrives, with nothing else to make it repaint.
void TestVXTVPicker::thumbnailArrivingLaterIsPaintedAtOnce()
{
    FakeMakerService::Reply reply = FakeMakerService::text(VomixTest::encodedPicture(60, 40, QColor(0, 90, 200)));
    reply.contentType = "image/png";
    reply.held = true;
    m_service->onPath("/pics/added", reply);

    VXTVManageWidget manage;
    manage.resize(900, 600);
    manage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manage));
    manage.SetViewList(VXTVViewList::fromRows({ row("7", "0", "added.png") }));
    QVERIFY(m_service->waitForHeld(1));
    // Gets the repaints caused by the fill out of the way, so the counter below sees only those
    // that follow the picture.
    QCoreApplication::processEvents();

    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            // Returning false passes the event on, so the viewport still paints while it is
            // counted.
            return false;
        }
    } counter;
    // A scrolling view receives the paint events for its contents on the viewport, not on itself.
    manage.view()->viewport()->installEventFilter(&counter);
    m_service->releaseAll();
    QTRY_VERIFY_WITH_TIMEOUT(!manage.view()->delegate()->cache()->image(0).isNull(), 20000);
    // Nothing here calls update() or grabs the view, as either would cause a paint of its own and
    // hide a list that does not repaint.
    QTRY_VERIFY(counter.paints > 0);
    manage.view()->viewport()->removeEventFilter(&counter);
    QTRY_VERIFY_WITH_TIMEOUT(downloadsIdle(), 20000);
}

void TestVXTVPicker::chosenEntryKeepsItsColoursInAFrame_data()
{
    QTest::addColumn<bool>("picker");
    QTest::newRow("picker") << true;
    QTest::newRow("management list") << false;
}

// The entry shown (or last pointed at) keeps its picture's colours; a frame
// round its cell tells it apart.
void TestVXTVPicker::chosenEntryKeepsItsColoursInAFrame()
{
    QFETCH(bool, picker);
    const QColor picture(0, 160, 90);
    cache("chosen.png", picture);
    // Two entries with the same picture: the second is the measure for how an entry looks
    // unchosen.
    const TVViewListPtr list = VXTVViewList::fromRows({ row("1", "0", "chosen.png"), row("2", "0", "chosen.png") });
    // Owns whichever widget is made, so the checks below are the same for both; the view belongs
    // to that widget.
    std::unique_ptr<QWidget> owner;
    QListView *view = nullptr;
    if (picker) {
        auto *strip = new VXTVSelectWidget;
        owner.reset(strip);
        strip->resize(810, 150);
        strip->SetViewList(list);
        strip->SetViewType(0);
        view = strip->view();
    } else {
        auto *manage = new VXTVManageWidget;
        owner.reset(manage);
        manage->resize(900, 600);
        manage->SetViewList(list);
        view = manage->view();
    }
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    QRect drawn;
    // Measured before the entry is chosen, to have the full picture area to compare with.
    QTRY_VERIFY(!(drawn = areaOf(view, 0, picture)).isEmpty());
    const QRect plain = areaOf(view, 1, picture);
    QCOMPARE(plain.size(), drawn.size());

    // The picker is told the id of the entry shown, the management list the index pointed at; both
    // lead to the same frame.
    if (picker)
        static_cast<VXTVSelectView *>(view)->markShown("1");
    else
        static_cast<VXTVManageView *>(view)->delegate()->setHovered(view->model()->index(0, 0));
    // The state was set directly on the view or its delegate and not by a mouse move, so a repaint
    // is asked for here.
    view->viewport()->update();
    // One pixel in from the cell's corner lies on the frame.
    QTRY_COMPARE(colourAt(view, 0, QPoint(1, 1)), QColor(254, 69, 0));
    // all of the picture but where the frame lies over its edge
    const QRect kept = areaOf(view, 0, picture);
    // The frame may cover up to 3 pixels of the picture on each side, so 6 are taken off its width
    // and height. A tint over the picture would leave no pixel of the exact colour, and the area
    // kept would be empty.
    QVERIFY2(kept.contains(drawn.adjusted(3, 3, -3, -3)),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(kept.x()).arg(kept.y()).arg(kept.width()).arg(kept.height())));
    // the other entry is not framed
    QVERIFY(colourAt(view, 1, QPoint(1, 1)) != QColor(254, 69, 0));
}

void TestVXTVPicker::scrollBarOnlyWithMoreToSee_data()
{
    QTest::addColumn<bool>("picker");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("bar");
    // Three cells of 130 need 390 pixels of the strip's 810.
    QTest::newRow("picker, all in the strip") << true << 3 << false;
    // Twelve cells of 130 need 1560 pixels, nearly twice the strip's 810.
    QTest::newRow("picker, more than the strip holds") << true << 12 << true;
    // Three cells of 200 fit side by side in a window 900 wide and take one line, 180 high.
    QTest::newRow("management list, all in the window") << false << 3 << false;
    // At most four cells of 200 fit in 900, so 30 entries take at least eight lines: 1440 pixels
    // in a window 600 high.
    QTest::newRow("management list, more than the window holds") << false << 30 << true;
}

void TestVXTVPicker::scrollBarOnlyWithMoreToSee()
{
    QFETCH(bool, picker);
    QFETCH(int, entries);
    QFETCH(bool, bar);
    cache("few.png", QColor(90, 90, 200));
    QVariantList rows;
    for (int i = 0; i < entries; ++i)
        rows << row(QString::number(100 + i), "0", "few.png");
    const TVViewListPtr list = VXTVViewList::fromRows(rows);
    std::unique_ptr<QWidget> owner;
    QListView *view = nullptr;
    QScrollBar *scrollBar = nullptr;
    if (picker) {
        auto *strip = new VXTVSelectWidget;
        owner.reset(strip);
        strip->resize(810, 150);
        strip->SetViewList(list);
        strip->SetViewType(0);
        view = strip->view();
        // The picker runs sideways in one strip; the management list wraps into lines and scrolls
        // down.
        scrollBar = view->horizontalScrollBar();
    } else {
        auto *manage = new VXTVManageWidget;
        owner.reset(manage);
        manage->resize(900, 600);
        manage->SetViewList(list);
        view = manage->view();
        scrollBar = view->verticalScrollBar();
    }
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    // asking where the last entry lies lays the list out, and with it its bars
    const QModelIndex last = view->model()->index(entries - 1, 0);
    QTRY_VERIFY(!view->visualRect(last).isEmpty());
    // Range and visibility are both compared: a bar could be shown with nothing to scroll, or be
    // hidden although entries lie outside.
    QCOMPARE(scrollBar->maximum() > 0, bar);
    QCOMPARE(scrollBar->isVisible(), bar);
}

#include "tst_vxtvpicker.moc"

void TestVXTVPicker::thumbnailsAreScaledSmoothly_data()
{
    QTest::addColumn<bool>("picker");
    QTest::newRow("picker") << true;
    QTest::newRow("management list") << false;
}

// A small thumbnail shown large blends its pixels instead of turning each
// one into a block.
void TestVXTVPicker::thumbnailsAreScaledSmoothly()
{
    QFETCH(bool, picker);
    // one-pixel stripes of black and white
    QImage stripes(40, 30, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixelColor(x, y, x % 2 ? Qt::white : Qt::black);
    const QString path = PhotoManager::cachePathForUrl(url("stripes.png"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // PNG keeps the pixels exactly, so a grey seen later comes from scaling and not from the file.
    QVERIFY(stripes.save(path, "PNG"));
    const TVViewListPtr list = VXTVViewList::fromRows({ row("1", "0", "stripes.png") });
    std::unique_ptr<QWidget> owner;
    QListView *view = nullptr;
    // The two views give access to their thumbnail caches through their own classes only, so the
    // access is wrapped in a function for the common part.
    std::function<QImage()> cached;
    if (picker) {
        auto *strip = new VXTVSelectWidget;
        owner.reset(strip);
        strip->resize(810, 150);
        strip->SetViewList(list);
        strip->SetViewType(0);
        view = strip->view();
        cached = [strip] { return strip->view()->delegate()->cache()->image(0); };
    } else {
        auto *manage = new VXTVManageWidget;
        owner.reset(manage);
        manage->resize(900, 600);
        manage->SetViewList(list);
        view = manage->view();
        cached = [manage] { return manage->view()->delegate()->cache()->image(0); };
    }
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    // Before the thumbnail is loaded the row would show no stripes, whatever the scaling.
    QTRY_VERIFY_WITH_TIMEOUT(!cached().isNull(), 20000);
    view->viewport()->update();
    QCoreApplication::processEvents();
    // along a row through the picture: black and white stripes blended into
    // many greys, where block scaling leaves only the two and the background
    const QRect rect = view->visualRect(view->model()->index(0, 0));
    // A third of the way down crosses the picture in either list: 33 pixels into a cell of 100, 60
    // into one of 180.
    const int y = rect.top() + rect.height() / 3;
    // Counts the distinct grey levels along that row of pixels. Each call grabs the view again, so
    // a retry sees the latest painting.
    auto greys = [&] {
        const QImage shown = view->viewport()->grab().toImage();
        QSet<int> levels;
        for (int x = rect.left(); x <= rect.right(); ++x)
            levels.insert(qGray(shown.pixel(x, y)));
        return levels.size();
    };
    // Blocks would give black, white and a few levels from the background and frame; more than 6
    // means that the stripes were blended.
    QTRY_VERIFY2(greys() > 6, qPrintable(QString::number(greys())));
}

// A ticked entry wears the tick at its own size in a corner; the type badge
// stays in sight and its caption reads on it.
void TestVXTVPicker::tickLeavesTheTypeBadgeInSight()
{
    // Light, but not white, so that the pure white caption can be told from the picture.
    const QColor grey(230, 230, 230);
    cache("badge.png", grey);
    QVariantList rows;
    for (QVariantMap entry : { row("1", "0", "badge.png"), row("2", "0", "badge.png") }) {
        // Both entries get the same name, since the two cells are compared pixel by pixel.
        entry.insert("name", "same");
        rows << entry;
    }
    VXTVManageWidget manage;
    manage.resize(900, 600);
    manage.SetViewList(VXTVViewList::fromRows(rows));
    manage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manage));
    VXTVManageView *view = manage.view();
    for (int row = 0; row < 2; ++row)
        QTRY_VERIFY(!areaOf(view, row, grey).isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    // The tick is kept in the model under this role, so the click is known to have worked before
    // any pixels are compared.
    QTRY_VERIFY(view->model()->index(0, 0).data(TVThumbnailCache::FlagRole).toBool());
    // no hover frame on either entry, so they differ only by the tick
    view->delegate()->setHovered(QModelIndex());
    // Both cells are cut from one grab, so they show the same moment.
    const QImage shown = view->viewport()->grab().toImage();
    const QImage ticked = shown.copy(view->visualRect(view->model()->index(0, 0)));
    const QImage plain = shown.copy(view->visualRect(view->model()->index(1, 0)));
    QCOMPARE(ticked.size(), plain.size());
    // The picture area is measured on the entry without a tick and moved into the cell's own
    // coordinates. With the cell at (210,10) and the picture starting at (220,20), it starts at
    // (10,10).
    const QRect picture = areaOf(view, 1, grey).translated(-view->visualRect(view->model()->index(1, 0)).topLeft());

    // the ticked card's frame lies along its edge; the tick is what differs inside it
    const QRect inside = QRect(QPoint(0, 0), plain.size()).adjusted(4, 4, -4, -4);
    QRect tick;
    // Box round the pure white pixels of the entry without a tick, from the top of the cell to 12
    // pixels below the picture; white further down is not taken for the caption.
    QRect caption;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (inside.contains(x, y) && ticked.pixel(x, y) != plain.pixel(x, y))
                tick |= QRect(x, y, 1, 1);
            // the badge's white caption, on or at the foot of the picture
            if (y <= picture.bottom() + 12 && plain.pixel(x, y) == qRgb(255, 255, 255))
                caption |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!caption.isEmpty());
    QVERIFY(!tick.isEmpty());
    // For a cell of 200 by 180 the tick may be at most 50 by 45, so a tick stretched over the
    // picture fails.
    QVERIFY2(tick.width() <= plain.width() / 4 && tick.height() <= plain.height() / 4,
             qPrintable(QStringLiteral("%1x%2").arg(tick.width()).arg(tick.height())));
    // Two pixels are added round the caption, so the tick may not even touch it.
    QVERIFY(!tick.intersects(caption.adjusted(-2, -2, 2, 2)));

    // the badge behind the caption: no raw primary, and white reads on it at 3:1
    QMap<QRgb, int> seen;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            ++seen[plain.pixel(x, y)];
    // There is always a first key, as the caption was found not to be empty.
    QRgb most = seen.firstKey();
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > seen.value(most))
            most = it.key();
    const QColor badge(most);
    // Turns an sRGB channel from 0 to 255 into linear light, as the WCAG formula for relative
    // luminance needs it.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * channel(badge.red()) + 0.7152 * channel(badge.green())
            + 0.0722 * channel(badge.blue());
    // White has luminance 1, hence 1.05 on top. A badge of (0,100,180) has a luminance of about
    // 0.124 and so a contrast of about 6; the limit of 3 is reached at a luminance of 0.3.
    QVERIFY2(1.05 / (luminance + 0.05) >= 3.0, qPrintable(badge.name()));
    // Contrast alone would let pure blue through, which has about 8.6 against white, so the
    // primaries are ruled out by name.
    for (const QColor &primary : { QColor(Qt::blue), QColor(Qt::red), QColor(Qt::green) })
        QVERIFY2(badge != primary, qPrintable(badge.name()));
}

// A ticked card is framed once, round the card; its tick sits plain in the
// picture's top corner, with no ring of the frame's colour of its own.
void TestVXTVPicker::tickedCardHasOneFrameAndAPlainTick()
{
    const QColor grey(230, 230, 230);
    cache("ticked.png", grey);
    VXTVManageWidget manage;
    manage.resize(900, 600);
    manage.SetViewList(VXTVViewList::fromRows({ row("1", "0", "ticked.png"), row("2", "0", "ticked.png") }));
    manage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manage));
    VXTVManageView *view = manage.view();
    for (int row = 0; row < 2; ++row)
        QTRY_VERIFY(!areaOf(view, row, grey).isEmpty());
    const QModelIndex first = view->model()->index(0, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    QTRY_VERIFY(first.data(TVThumbnailCache::FlagRole).toBool());
    // nothing pointed at, so only the tick frames a card
    view->delegate()->setHovered(QModelIndex());
    view->viewport()->update();
    const QColor frame(254, 69, 0);
    // The frame has to stay with the hover gone; it then comes from the tick alone.
    QTRY_COMPARE(colourAt(view, 0, QPoint(1, 1)), frame);
    QVERIFY(colourAt(view, 1, QPoint(1, 1)) != frame);

    const QImage shown = view->viewport()->grab().toImage();
    const QRect card = view->visualRect(first);
    const QImage ticked = shown.copy(card);
    const QImage plain = shown.copy(view->visualRect(view->model()->index(1, 0)));
    // A loose match, so that blended edges of the tick count too. The frame's (254,69,0) passes,
    // while the picture's grey fails because its green of 230 is too high.
    auto orange = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 150 && qBlue(pixel) < 90; };
    // the card's own frame lies along its edge; everything orange within it is the tick
    const QRect inside = QRect(QPoint(0, 0), ticked.size()).adjusted(4, 4, -4, -4);
    // Takes in what is orange and also differs from the other card, so a ring round the tick would
    // widen this box.
    QRect marked;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (ticked.pixel(x, y) != plain.pixel(x, y) && orange(ticked.pixel(x, y)))
                marked |= QRect(x, y, 1, 1);
    QVERIFY(!marked.isEmpty());
    // Position and size of the box, shown when one of the checks below fails.
    const QString where = QStringLiteral("%1,%2 %3x%4").arg(marked.x()).arg(marked.y()).arg(marked.width())
                                  .arg(marked.height());
    // a round the size of a small badge, about as wide as high: no frame round it
    QVERIFY2(marked.width() <= 32 && marked.height() <= 32, qPrintable(where));
    // A round tick is as wide as it is high; the 3 pixels allow for edges that blend differently
    // on two sides.
    QVERIFY2(qAbs(marked.width() - marked.height()) <= 3, qPrintable(where));
    // In a cell of 200 by 180 the box has to start right of 100 and end above 90, which puts it in
    // the upper right quarter.
    QVERIFY2(marked.left() > ticked.width() / 2 && marked.bottom() < ticked.height() / 2, qPrintable(where));
}
