/*
 * Runs the older slideshow dialog as a whole, through its slots, mouse clicks and keys, and reads
 * the result from its widgets, play lists, timer and recorded requests. Items reach it in two
 * ways: offline from the local tv_photo table, or as a JSON answer that fills the set-up dialog's
 * model, from which rebuildPlayLists() makes the lists of pictures and videos. Fades are moved by
 * hand through the time line, and held replies fix the order of answers, so few checks depend on
 * real time. Settings, table, temp folder and the list of played files are shared by the tests and
 * put back before each one.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "fakemediaplayer.h"
#include "fakevideooutput.h"
#include "httpfile.h"
#include "localschema.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "productinfo.h"
#include "testpictures.h"
#include "tvnewsdlg.h"
#include "tvnewswidget.h"
#include "tvplayer.h"
#include "tvsetdlg.h"
#include "tvsetmodel.h"
#include "tvshowdelegate.h"
#include "tvshowdlg.h"
#include "tvshowlistview.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vwait.h"
#include "warnanswerer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTimeLine>
#include <QTimer>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// A panel that hands a product on, as the product lists do.
class TVShowProductPanel : public QWidget
{
    Q_OBJECT

signals:
    // Raised by hand in productIsHandedOn(); the slideshow passes the product on for either value
    // of flag.
    void sProclicked(ProductInfo *info, bool flag);
};

// The older slideshow against the fake service, the fake media backend and
// a real local database: pictures in turn with their fade (stepped through
// the time line), videos fetched in ranges, tabs, full screen and the news.
class TestTVShowDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void picturesPlayInTurnWithAFade();
    void clickedPictureComesNextThenTheRestFollow();
    void stripLoadsIconsOfTheRowsItShows();
    void onlineLoadFillsTheSetUpModelFirst();
    void emptyModelShowsNothingAndKeepsTheTimer();
    void slowPictureEndsAfterTheCommandTimeout();
    void videoDownloadResumesAndReportsIntoTheModel();
    void failedVideoIsNotFetchedAgain();
    void videoComesWhileTheSlideshowStaysUsable();
    void videoWithoutSizeWarnsOnceAfterTheWait();
    void tabsFilterTheStrip();
    void fullScreenTogglesTheLayout_data();
    void fullScreenTogglesTheLayout();
    void timerSlotsAndTheSetUpDialog();
    void productIsHandedOn();
    void laterNewsPressWinsOverALateAnswer();
    void escapeLeavesTheFullViewThenTheSlideshow();

private:
    // A picture of `colour` in the cache of `url`.
    static void cachePicture(const QString &url, const QColor &colour);
    static void insertItem(int id, const QString &fileUrl, int type, int selected = 1);
    static QColor centre(const QLabel *label);
    static int redOf(const QLabel *label) { return centre(label).red(); }
    static QString itemsReply(const QList<QVariantMap> &items);
    static QVariantMap item(const QString &id, const QString &fileUrl, int type);
    // Shows three cached pictures (red, green, blue) offline and returns after the first one.
    void startThreePictures(TVShowDlg &dlg);
    // Runs both halves of the fade to their end, through the time line.
    static void finishFade(TVShowDlg &dlg);

    FakeMakerService *m_service = nullptr;
    // Notes in played, in order, the address of each file that is played; init() empties that list
    // for every test.
    VomixTest::FakeMediaPlayers m_players;
    VomixTest::FakeVideoOutputs m_outputs;
};

void TestTVShowDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting setting;
    setting.setValue("session_id", "sess-tvshow");
    // The same brand that insertItem() writes, and the one onlineLoadFillsTheSetUpModelFirst()
    // expects in the request.
    setting.setValue("default_brand", "Oak");
    setting.setValue("user_type", 0);
    VNetwork::getInstance("tv")->setServerUrl(m_service->url("/api/tv.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // The name is set before the database is asked for, so that the tables are created in the one
    // these tests use.
    VDataBase::getInstance()->setName("tvshowdlg");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestTVShowDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_players.played.clear();
    // Takes away what earlier tests left here. The folders are gone too, which is why the helpers
    // call mkpath() before they write.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY(query.exec("delete from tv_photo"));
    VSetting().setValue("isOffLine", false);
    // The dealer row of fullScreenTogglesTheLayout() leaves 1 behind.
    VSetting().setValue("user_type", 0);
}

// Runs after a failed test as well, so neither a short timeout nor a held reply can reach the next
// one. Tests here may therefore lower the timeout without restoring it.
void TestTVShowDlg::cleanup()
{
    VNetwork::setCommandTimeout(30000);
    m_service->releaseAll();
}

// The file is closed when this returns, so the dialog can read it at once. A failed check ends
// only this helper: the calling test runs on, though it is marked as failed.
void TestTVShowDlg::cachePicture(const QString &url, const QColor &colour)
{
    const QString path = PhotoManager::cachePathForUrl(url);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(80, 60, colour));
}

// The values stand in the order of the columns in the statement. The same address serves as
// thumbnail and as file, so one cached picture covers both.
void TestTVShowDlg::insertItem(int id, const QString &fileUrl, int type, int selected)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY(query.prepare("insert into tv_photo(id,name,thumb_url,file_url,is_selected,type,priority,brand)"
                          " values(?,?,?,?,?,?,?,?)"));
    const QVariantList values{ id, "item" + QString::number(id), fileUrl, fileUrl, selected, type, 1, "Oak" };
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    QVERIFY(query.exec());
}

// Reads what the label really paints, including a fade in progress, and not the pixmap set on it.
// The cast is needed because grab() is not const.
QColor TestTVShowDlg::centre(const QLabel *label)
{
    const QImage image = const_cast<QLabel *>(label)->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QVariantMap TestTVShowDlg::item(const QString &id, const QString &fileUrl, int type)
{
    // a video has no thumbnail of its own
    return { { "id", id }, { "name", "item" + id }, { "type", type }, { "thumb_url", type == 3 ? QString() : fileUrl },
             { "file_url", fileUrl } };
}

// Wraps the items as the service answers load_data: an object whose "tv_photo" holds the list.
QString TestTVShowDlg::itemsReply(const QList<QVariantMap> &items)
{
    QVariantList list;
    for (const QVariantMap &entry : items)
        list << entry;
    bool ok = false;
    return QString::fromUtf8(::serialize(QVariantMap{ { "tv_photo", list } }, ok));
}

// Items 1, 2 and 3 get p1.png (red), p2.png (green) and p3.png (blue). Tests rely on this match
// between id and colour.
void TestTVShowDlg::startThreePictures(TVShowDlg &dlg)
{
    const QList<QColor> colours{ Qt::red, Qt::green, Qt::blue };
    for (int i = 0; i < colours.size(); ++i) {
        cachePicture(QString("pics/p%1.png").arg(i + 1), colours.at(i));
        insertItem(i + 1, QString("pics/p%1.png").arg(i + 1), 0);
    }
    // a picture that is not selected stays out of the local list
    cachePicture("pics/off.png", Qt::yellow);
    insertItem(9, "pics/off.png", 0, 0);
    // Offline, loadData() reads the local table and is done when it returns, so callers can check
    // the play list without waiting.
    dlg.setOffline(true);
    dlg.resize(1000, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData();
}

// One fade is two runs of the same time line: the old picture darkens, then the new one brightens.
// The end of the first run starts the second within the same call.
void TestTVShowDlg::finishFade(TVShowDlg &dlg)
{
    QTimeLine *line = dlg.fadeTimeLine();
    // running ends a half: finished() only comes from a running time line
    line->setPaused(false);
    line->setCurrentTime(line->duration());
    // Running again means that the second half has started; if the line has stopped, there is
    // nothing left to finish.
    if (line->state() == QTimeLine::Running) {
        line->setPaused(false);
        line->setCurrentTime(line->duration());
    }
}

// Steps through a full round of the three pictures and looks at the painted colour at the start,
// middle and end of both halves.
void TestTVShowDlg::picturesPlayInTurnWithAFade()
{
    TVShowDlg dlg;
    startThreePictures(dlg);
    QCOMPARE(dlg.picturePlayList().size(), 3);
    QCOMPARE(dlg.delegate()->currentId(), QString("1"));
    QVERIFY(dlg.pictureTimer()->isActive());
    QCOMPARE(dlg.pictureTimer()->interval(), 5000);
    QVERIFY(!dlg.loadingWidget()->isVisible());
    finishFade(dlg);
    QCOMPARE(centre(dlg.pictureLabel()), QColor(Qt::red));

    // The list wraps: after 3 comes 1 again.
    const QStringList order{ "2", "3", "1" };
    const QList<QColor> colours{ Qt::green, Qt::blue, Qt::red };
    QColor before = Qt::red;
    for (int step = 0; step < order.size(); ++step) {
        dlg.changePhotos();
        QCOMPARE(dlg.delegate()->currentId(), order.at(step));
        QTimeLine *line = dlg.fadeTimeLine();
        QCOMPARE(line->state(), QTimeLine::Running);
        // Paused, the line stays where setCurrentTime() puts it; otherwise it could move on before
        // the label is grabbed.
        line->setPaused(true);

        // the old picture darkens to flat grey ...
        line->setCurrentTime(0);
        QCOMPARE(centre(dlg.pictureLabel()), before);
        line->setCurrentTime(line->duration() / 2);
        const QColor darker = centre(dlg.pictureLabel());
        QVERIFY2(darker != before && darker != QColor(35, 35, 35), qPrintable(darker.name()));
        // The grey at the end is 35 in every channel, so the empty channels of a pure red may rise
        // while the picture darkens. Only the brightest channel has to fall.
        QVERIFY(qMax(darker.red(), qMax(darker.green(), darker.blue()))
                < qMax(before.red(), qMax(before.green(), before.blue())));
        line->setPaused(false);
        // Reaching the end swaps the pictures and starts the second half, which begins from the
        // same grey.
        line->setCurrentTime(line->duration());
        QCOMPARE(centre(dlg.pictureLabel()), QColor(35, 35, 35));

        // ... and the new one brightens out of it
        QCOMPARE(line->state(), QTimeLine::Running);
        line->setPaused(true);
        QCOMPARE(centre(dlg.pictureLabel()), QColor(35, 35, 35));
        line->setCurrentTime(line->duration() / 2);
        const QColor brighter = centre(dlg.pictureLabel());
        QVERIFY2(brighter != colours.at(step) && brighter != QColor(35, 35, 35), qPrintable(brighter.name()));
        line->setPaused(false);
        line->setCurrentTime(line->duration());
        // After the second half the line stays stopped, so the picture now stands still until the
        // next change.
        QCOMPARE(line->state(), QTimeLine::NotRunning);
        QCOMPARE(centre(dlg.pictureLabel()), colours.at(step));
        before = colours.at(step);
    }
    // the timer brings the next one: doReset makes it come at once
    dlg.doReset();
    // The round ended on picture 1, so 2 is next, this time brought by the timer and not by a
    // call.
    QTRY_COMPARE(dlg.delegate()->currentId(), QString("2"));
    // doReset() had set the interval to 1 ms; showing a picture puts it back to 5 seconds, or the
    // pictures would race through.
    QCOMPARE(dlg.pictureTimer()->interval(), 5000);
    // Everything came from the table and the cache.
    QCOMPARE(m_service->requestCount(), 0);
}

// The strip shows a filtered view of the model, so its row numbers differ from the model's. Rows 0
// to 2 of the video tab are rows 25 to 27 of the model.
void TestTVShowDlg::stripLoadsIconsOfTheRowsItShows()
{
    QList<QVariantMap> items;
    for (int i = 0; i < 25; ++i) {
        const QString url = QString("pics/s%1.png").arg(i);
        cachePicture(url, i % 2 ? Qt::red : Qt::green);
        items << item(QString::number(100 + i), url, 0);
    }
    for (int i = 0; i < 3; ++i)
        items << item(QString::number(200 + i), QString("media/s%1.mp4").arg(i), 3);
    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.setDlg()->loadDataDone(itemsReply(items));
    TVSetModel *model = dlg.setDlg()->model();
    QCOMPARE(model->itemCount(), 28);
    // Row 24 lies behind the first batch of 20 and has not been shown yet.
    QVERIFY(model->icon(24).isNull());

    // the video tab shows the last rows of the model: its strip rows map to them
    dlg.switchToVideo();
    QCOMPARE(dlg.listView()->model()->rowCount(), 3);
    // The last visible strip row, 2, has to be turned into model row 27. Passed on as 2 it would
    // lie below the cursor and load nothing.
    dlg.listView()->setIconDynamic();
    // Rows 20 to 27 are handled now, including pictures 20 to 24, which the video tab does not
    // show.
    QCOMPARE(model->iconCursor(), 28);
    QVERIFY(!model->icon(24).isNull());
    QVERIFY(!model->icon(27).isNull());
    QCOMPARE(m_service->requestCount(), 0);
}

// A click makes the chosen picture the current one, and the round goes on from there.
void TestTVShowDlg::clickedPictureComesNextThenTheRestFollow()
{
    TVShowDlg dlg;
    startThreePictures(dlg);
    finishFade(dlg);
    QAbstractItemModel *strip = dlg.listView()->model();
    QCOMPARE(strip->rowCount(), 3);
    const QModelIndex third = strip->index(2, 0);
    QCOMPARE(third.data(Qt::UserRole).toString(), QString("3"));
    // Stopped first, so that the check for an active timer below proves that the click started it
    // again.
    dlg.pictureTimer()->stop();
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the view itself.
    QTest::mouseClick(dlg.listView()->viewport(), Qt::LeftButton, {},
                      dlg.listView()->visualRect(third).center());
    QCOMPARE(dlg.delegate()->currentId(), QString("3"));
    QVERIFY(dlg.pictureTimer()->isActive());
    finishFade(dlg);
    QCOMPARE(centre(dlg.pictureLabel()), QColor(Qt::blue));
    // Picture 3 was the last in the list, so the round starts over with 1.
    dlg.changePhotos();
    QCOMPARE(dlg.delegate()->currentId(), QString("1"));

    // an id in neither list changes nothing
    dlg.setDlg()->model()->appendItem("77", "later", "tvPhoto", 0, "pics/p1.png", "pics/p1.png", false);
    dlg.showItem(strip->index(3, 0));
    QCOMPARE(dlg.delegate()->currentId(), QString("1"));
    // The index points at the picture to come: with the first one on show, at position 0, it is 1.
    QCOMPARE(dlg.pictureIndex(), 1);
}

// Two loads run one after the other. The set-up dialog's answer fills the model, and only then
// does the slideshow ask for its own list.
void TestTVShowDlg::onlineLoadFillsTheSetUpModelFirst()
{
    cachePicture("pics/a.png", Qt::red);
    cachePicture("pics/b.png", Qt::green);
    FakeMakerService::Reply list =
            FakeMakerService::json(itemsReply({ item("5", "pics/a.png", 0), item("6", "media/v6.mp4", 3),
                                                item("7", "pics/b.png", 0) })
                                           .toUtf8());
    // Both answers are held and released one by one, so the state between them can be looked at.
    list.held = true;
    m_service->onCommand("load_data", list);
    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.loadData();
    // The dialog itself is never shown here, so isVisible() would be false in any case;
    // isVisibleTo() asks whether the widget would show along with its parent.
    QVERIFY(dlg.loadingWidget()->isVisibleTo(&dlg));
    // the set-up dialog asks first; the slideshow's own load follows its answer
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->requestCount("load_data"), 1);
    QCOMPARE(m_service->lastRequest("load_data").queryValue("brand"), QString("Oak"));
    m_service->releaseAt(0);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->requestCount("load_data"), 2);
    // The service sent 5, 6, 7; the model puts pictures before videos, which makes it 5, 7, 6.
    QCOMPARE(dlg.setDlg()->model()->ids(), QStringList({ "5", "7", "6" }));
    // The first answer fills only the model; the play lists wait for the second, though the
    // loading sign is already gone.
    QVERIFY(dlg.picturePlayList().isEmpty());
    QVERIFY(!dlg.loadingWidget()->isVisibleTo(&dlg));
    m_service->releaseAt(0);
    QTRY_COMPARE(dlg.picturePlayList().size(), 2);
    QCOMPARE(dlg.videoPlayList().size(), 1);
    // The video is first in its own list but row 2 of the model. Progress is reported by model
    // row, so the two must not be mixed up.
    QCOMPARE(dlg.videoPlayList().first().value("indexRow").toInt(), 2);
    QCOMPARE(dlg.delegate()->currentId(), QString("5"));
    QCOMPARE(dlg.setDlg()->brand(), QString("Oak"));
}

// Without items there is no picture and no fade, but the timer has to run on so that items loaded
// later are still picked up.
void TestTVShowDlg::emptyModelShowsNothingAndKeepsTheTimer()
{
    TVShowDlg dlg;
    dlg.changePhotos();
    QVERIFY(dlg.picturePlayList().isEmpty());
    QCOMPARE(dlg.pictureTimer()->interval(), 5000);
    QVERIFY(dlg.pictureTimer()->isActive());
    QCOMPARE(dlg.fadeTimeLine()->state(), QTimeLine::NotRunning);
    // The argument chooses the overload that returns a pixmap by value, which can be asked for
    // isNull() even if none was set.
    QVERIFY(dlg.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    // a reply that is no JSON changes nothing
    dlg.applyData("not json");
    QCOMPARE(dlg.fadeTimeLine()->state(), QTimeLine::NotRunning);
}

// The picture is fetched while changePhotos() runs, so the call itself has to return soon after
// the timeout.
void TestTVShowDlg::slowPictureEndsAfterTheCommandTimeout()
{
    // a server that keeps sending four bytes at a time would hold the
    // slideshow for many seconds
    FakeMakerService::Reply slow = FakeMakerService::json(VomixTest::encodedPicture(60, 60, Qt::green));
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 150;
    // Keeps the time limit below meaningful: more than 100 bytes in fours are at least 25 pieces
    // of 150 ms, so half of the full sending time is at least 1875 ms, well above the timeout of
    // 400 ms.
    QVERIFY(slow.body.size() > 100);
    m_service->onPath("/api/p/slow.png", slow);
    VNetwork::setCommandTimeout(400);
    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.setDlg()->loadDataDone(itemsReply({ item("4", "p/slow.png", 0) }));
    // Loading the list has already asked for the same address as a thumbnail; only the request
    // made by changePhotos() is to be counted.
    m_service->clearRequests();
    dlg.rebuildPlayLists();
    QElapsedTimer clock;
    clock.start();
    dlg.changePhotos();
    QVERIFY2(clock.elapsed() < slow.body.size() / 4 * slow.delayMs / 2, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().path, QString("/api/p/slow.png"));
    // What had arrived before the timeout must not stay in the cache as a picture, or it would be
    // taken for the whole one next time.
    QVERIFY(!PictureFetcher::holdsPicture(PhotoManager::cachePathForUrl("p/slow.png")));
    // The item becomes the current one even without its picture, so the round does not get stuck
    // on it.
    QCOMPARE(dlg.delegate()->currentId(), QString("4"));
}

// Follows a video from a broken-off download to its end: resume, join, report, play, return to the
// pictures and play again from the cache.
void TestTVShowDlg::videoDownloadResumesAndReportsIntoTheModel()
{
    QByteArray body;
    // A repeating alphabet shows pieces joined at the wrong place: byte 1000 is "m" (1000 % 26 =
    // 12), so a second part that began anywhere else would nearly always differ.
    for (int i = 0; i < 4000; ++i)
        body.append(char('a' + i % 26));
    const QString url = "media/v8.mp4";
    const QString file = PhotoManager::cachePathForUrl(url);
    QDir().mkpath(QFileInfo(file).absolutePath());
    // an earlier try stopped after the first 1000 bytes
    QFile part(file + ".part");
    QVERIFY(part.open(QIODevice::WriteOnly));
    part.write(body.left(1000));
    part.close();
    // The break point is kept under the item's id, 8, and equals the size of the ".part" file.
    // Both are needed for the download to go on from there.
    VSetting().setValue(HttpFile::breakPointKey(8), 1000);
    FakeMakerService::Reply whole = FakeMakerService::text(body);
    whole.contentType = "video/mp4";
    // Lets the service answer a range request with just the bytes asked for.
    whole.ranges = true;
    m_service->onPath("/api/media/v8.mp4", whole);

    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    cachePicture("pics/a.png", Qt::red);
    dlg.setDlg()->loadDataDone(itemsReply({ item("3", "pics/a.png", 0), item("8", url, 3) }));
    TVSetModel *model = dlg.setDlg()->model();
    QCOMPARE(model->progress(1), -1);
    // Loading the list may have sent requests of its own; from here on only the video counts.
    m_service->clearRequests();
    dlg.rebuildPlayLists();
    // A picture goes on show first, so that the size of its label is known and the timer is
    // running when the video takes over.
    dlg.changePhotos();
    QVERIFY(dlg.pictureTimer()->isActive());
    const QSize pictureSize = dlg.pictureLabel()->size();
    dlg.switchToVideo();
    dlg.changeVideos();

    // the video comes on the event loop and plays once it is in
    QTRY_COMPARE(m_players.played, QList<QUrl>({ QUrl::fromLocalFile(file) }));
    QVERIFY(dlg.runningDownloads().isEmpty());
    QCOMPARE(m_service->requestCount(), 1);
    // Exactly the bytes that are missing are asked for, from offset 1000 to the end.
    QCOMPARE(m_service->lastRequest().header("range"), QByteArray("bytes=1000-"));
    QFile done(file);
    QVERIFY(done.open(QIODevice::ReadOnly));
    // The old 1000 bytes and the new 3000 together give the whole file under its final name.
    QCOMPARE(done.readAll(), body);
    QCOMPARE(model->progress(1), 100);
    QCOMPARE(model->icon(1).toImage(), QPixmap(":/images/tv_video.jpg").toImage());
    QCOMPARE(dlg.currentVideoRow(), 1);
    QCOMPARE(dlg.delegate()->currentId(), QString("8"));
    QCOMPARE(m_players.played, QList<QUrl>({ QUrl::fromLocalFile(file) }));
    QVERIFY(dlg.player());
    QVERIFY(dlg.player()->isVisible());
    QVERIFY(!dlg.pictureLabel()->isVisible());
    // The picture timer stands still while a video plays; it would otherwise put the next picture
    // over it.
    QVERIFY(!dlg.pictureTimer()->isActive());
    QCOMPARE(dlg.player()->pos(), QPoint(100, 22));
    QCOMPARE(dlg.player()->size(), pictureSize);
    // A finished download takes its break point away, so a later one would not start in the
    // middle.
    QVERIFY(!VSetting().value(HttpFile::breakPointKey(8)).isValid());

    // the video's end brings the next picture after 100 ms
    static_cast<VomixTest::FakeMediaPlayer *>(dlg.player()->player())->setDuration(5000);
    static_cast<VomixTest::FakeMediaPlayer *>(dlg.player()->player())->finishTrack();
    QVERIFY(dlg.pictureTimer()->isActive());
    // The short interval of vedioOver(), and not the usual 5 seconds, so that no gap follows the
    // video.
    QCOMPARE(dlg.pictureTimer()->interval(), 100);
    QTRY_COMPARE(dlg.delegate()->currentId(), QString("3"));
    QVERIFY(!dlg.player()->isVisible());

    // played again from the cache: nothing more is fetched
    dlg.changeVideos();
    // The count is still the single request from before, while the list of played files has grown
    // to two.
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_players.played.size(), 2);
}

void TestTVShowDlg::failedVideoIsNotFetchedAgain()
{
    m_service->onPath("/api/media/gone.mp4", FakeMakerService::text("gone", 404));
    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.setDlg()->loadDataDone(itemsReply({ item("12", "media/gone.mp4", 3) }));
    m_service->clearRequests();
    dlg.rebuildPlayLists();
    dlg.changeVideos();
    QTRY_COMPARE(m_service->requestCount(), 1);
    QTRY_VERIFY(dlg.runningDownloads().isEmpty());
    QVERIFY(m_players.played.isEmpty());
    // The address stays in this list after the failure, and that is what keeps the next
    // changeVideos() from asking again.
    QCOMPARE(dlg.startedDownloads(), QStringList({ "media/gone.mp4" }));
    // The body of the 404 answer must not end up in the cache as the video.
    QVERIFY(!QFile::exists(PhotoManager::cachePathForUrl("media/gone.mp4")));
    dlg.changeVideos();
    QVERIFY(dlg.runningDownloads().isEmpty());
    QCOMPARE(m_service->requestCount(), 1);
    QVERIFY(m_players.played.isEmpty());
}

// A video that takes long comes beside the slideshow: the window takes
// clicks and the strip shows the progress; closing stops it where it is,
// and the next time it resumes there.
void TestTVShowDlg::videoComesWhileTheSlideshowStaysUsable()
{
    QByteArray body;
    // The length of 19 does not divide the number of bytes kept in most cases, so a resume at a
    // wrong offset shows in the final comparison.
    for (int i = 0; i < 20000; ++i)
        body.append(char('a' + i % 19));
    const QString url = "media/v21.mp4";
    const QString file = PhotoManager::cachePathForUrl(url);
    // init() does not clear break points from the settings. One left by an earlier run would make
    // this download begin in the middle.
    VSetting().remove(HttpFile::breakPointKey(21));
    QFile::remove(file + ".part");
    // four bytes every 4 ms, some twenty seconds, and never the last piece: the
    // video is still coming when it is stopped, however slowly the test runs
    FakeMakerService::Reply slow = FakeMakerService::text(body);
    slow.contentType = "video/mp4";
    slow.ranges = true;
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 4;
    slow.stallAfter = body.size() - 4;
    m_service->onPath("/api/media/v21.mp4", slow);

    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    cachePicture("pics/a.png", Qt::red);
    dlg.setDlg()->loadDataDone(itemsReply({ item("3", "pics/a.png", 0), item("21", url, 3) }));
    TVSetModel *model = dlg.setDlg()->model();
    dlg.rebuildPlayLists();
    dlg.switchToVideo();
    dlg.changeVideos();
    // Running downloads are listed by item id, not by model row.
    QCOMPARE(dlg.runningDownloads(), QList<int>({ 21 }));

    QTRY_VERIFY(model->progress(1) > 0);
    // Remembered so that a higher value after the click proves that the download went on while the
    // strip changed tabs.
    const int early = model->progress(1);
    QTest::mouseClick(dlg.pictureTab(), Qt::LeftButton);
    QCOMPARE(dlg.listView()->model()->rowCount(), 1);
    QTRY_VERIFY(model->progress(1) > early);
    QCOMPARE(dlg.runningDownloads(), QList<int>({ 21 }));
    // Until the last byte is in, the data lives only in the ".part" file, so a half video cannot
    // be taken for a cached one.
    QVERIFY(!QFile::exists(file));
    QVERIFY(m_players.played.isEmpty());

    // the close button stops it: no whole file, the bytes so far and their
    // break point stay
    QTest::mouseClick(dlg.closeButton(), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QVERIFY(dlg.runningDownloads().isEmpty());
    const qint64 kept = QFileInfo(file + ".part").size();
    QVERIFY(kept > 0 && kept < body.size());
    // The break point must match the bytes on disk exactly; a resume from any other offset would
    // leave a gap or an overlap.
    QCOMPARE(VSetting().value(HttpFile::breakPointKey(21)).toLongLong(), kept);
    bool marker = false;
    QTimer::singleShot(100, this, [&marker] { marker = true; });
    // At 4 ms a piece, about 25 more would come in within these 100 ms if the download were still
    // alive. The size below must not have changed.
    QTRY_VERIFY(marker);
    QCOMPARE(QFileInfo(file + ".part").size(), kept);
    QVERIFY(!QFile::exists(file));
    QVERIFY(m_players.played.isEmpty());

    // shown again, it resumes where it stopped and plays
    m_service->clearRequests();
    FakeMakerService::Reply whole = FakeMakerService::text(body);
    whole.contentType = "video/mp4";
    whole.ranges = true;
    m_service->onPath("/api/media/v21.mp4", whole);
    dlg.show();
    dlg.switchToVideo();
    // A download that was stopped may start again, unlike one that failed: see
    // failedVideoIsNotFetchedAgain().
    dlg.changeVideos();
    QTRY_COMPARE(m_players.played, QList<QUrl>({ QUrl::fromLocalFile(file) }));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().header("range"), "bytes=" + QByteArray::number(kept) + "-");
    QFile done(file);
    QVERIFY(done.open(QIODevice::ReadOnly));
    QCOMPARE(done.readAll(), body);
    QVERIFY(!VSetting().value(HttpFile::breakPointKey(21)).isValid());
}

// A size of -1 means that the video is not there. The message may come only after the wait has
// ended, and once, however many pieces reported it.
void TestTVShowDlg::videoWithoutSizeWarnsOnceAfterTheWait()
{
    VomixTest::WarnAnswerer answerer;
    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    {
        // a download without a size reports it with every piece, inside its wait
        Fendal::VWait::Scope wait;
        dlg.updateDownloadProgress(0, QVariant(-1));
        dlg.updateDownloadProgress(0, QVariant(-1));
        dlg.updateDownloadProgress(0, QVariant(-1));
        QVERIFY(answerer.messages.isEmpty());
    }
    QTRY_COMPARE(answerer.messages, QStringList({ "该视频不存在\n请删除后重新上传" }));
    // a marker queued after it: no second message follows
    bool marker = false;
    QTimer::singleShot(50, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(answerer.messages.size(), 1);
}

// Both tabs use the same filter model, so the pointer taken here stays good and only its rows
// change.
void TestTVShowDlg::tabsFilterTheStrip()
{
    cachePicture("pics/a.png", Qt::red);
    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.setDlg()->loadDataDone(itemsReply({ item("3", "pics/a.png", 0), item("8", "media/v8.mp4", 3),
                                            item("9", "media/v9.mp4", 3) }));
    QAbstractItemModel *strip = dlg.listView()->model();
    QCOMPARE(strip->rowCount(), 1);
    QVERIFY(dlg.fullScreenButton()->isVisible());
    QVERIFY(dlg.pictureTab()->styleSheet().contains("color:#ff4400"));
    QTest::mouseClick(dlg.videoTab(), Qt::LeftButton);
    QCOMPARE(strip->rowCount(), 2);
    // The filter keeps the model's order, so the first video of the list is the strip's first row.
    QCOMPARE(strip->index(0, 0).data(Qt::UserRole).toString(), QString("8"));
    // The full view is offered for pictures only; back on the picture tab the button must show
    // again.
    QVERIFY(!dlg.fullScreenButton()->isVisible());
    QVERIFY(dlg.videoTab()->styleSheet().contains("color:#ff4400"));
    QVERIFY(dlg.pictureTab()->styleSheet().contains("color:white"));
    QTest::mouseClick(dlg.pictureTab(), Qt::LeftButton);
    QCOMPARE(strip->rowCount(), 1);
    // The two tabs are not styled alike when inactive: the picture tab turns white, the video tab
    // loses its style sheet.
    QVERIFY(dlg.videoTab()->styleSheet().isEmpty());
    QVERIFY(dlg.fullScreenButton()->isVisible());
}

void TestTVShowDlg::fullScreenTogglesTheLayout_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("factoryButtons");
    QTest::newRow("factory") << 0 << true;
    QTest::newRow("dealer") << 1 << false;
}

void TestTVShowDlg::fullScreenTogglesTheLayout()
{
    QFETCH(int, userType);
    QFETCH(bool, factoryButtons);
    // Set before the dialog is created, as the buttons are checked right after it is shown.
    VSetting().setValue("user_type", userType);
    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.setButton()->isVisible(), factoryButtons);
    // In a window 1000 wide, 100 on each side leaves 800 for the picture.
    QCOMPARE(dlg.pictureLabel()->geometry(), QRect(100, 40, 800, 505));

    QTest::mouseClick(dlg.fullScreenButton(), Qt::LeftButton);
    QVERIFY(dlg.isFull());
    // The full view takes the whole width, and 700 less 40 above and 40 below gives the height of
    // 620.
    QCOMPARE(dlg.pictureLabel()->geometry(), QRect(0, 40, 1000, 620));
    // Full, the button sits 40 from the right and bottom edges of the 1000 x 700 window.
    QCOMPARE(dlg.fullScreenButton()->geometry(), QRect(960, 660, 32, 32));
    QVERIFY(!dlg.listView()->isVisible());
    QVERIFY(!dlg.pictureTab()->isVisible());
    QVERIFY(!dlg.videoTab()->isVisible());
    QVERIFY(!dlg.setButton()->isVisible());
    QVERIFY(!dlg.closeButton()->isVisible());
    // The title stays, though the close button goes.
    QVERIFY(dlg.titleWidget()->isVisible());
    QVERIFY(dlg.fullScreenButton()->styleSheet().contains(":/images/tv_fullscreen_exit.png"));

    // the argument makes no difference: every call toggles
    dlg.showFull(true);
    QVERIFY(!dlg.isFull());
    QCOMPARE(dlg.pictureLabel()->geometry(), QRect(100, 40, 800, 505));
    QCOMPARE(dlg.fullScreenButton()->geometry(), QRect(920, 540, 32, 32));
    QVERIFY(dlg.listView()->isVisible());
    QVERIFY(dlg.closeButton()->isVisible());
    // Leaving the full view must bring these buttons back only for those who had them; showing
    // them all would give a dealer the factory's buttons.
    QCOMPARE(dlg.setButton()->isVisible(), factoryButtons);
    QCOMPARE(dlg.newsButton()->isVisible(), factoryButtons);
    QVERIFY(dlg.fullScreenButton()->styleSheet().contains(":/images/tv_fullscreen.png"));
}

// In the full view 关闭 is hidden: Escape leaves the full view as its own
// button does, then the slideshow as 关闭 does.
void TestTVShowDlg::escapeLeavesTheFullViewThenTheSlideshow()
{
    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.show();
    // The key is sent to the window, which has to be the active one for it to get through.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::mouseClick(dlg.fullScreenButton(), Qt::LeftButton);
    QVERIFY(dlg.isFull());
    // Starts the timer, so that the last check proves that closing stopped it.
    dlg.doReset();

    // Sent to the native window and not to a widget, so the key takes the same way through Qt as a
    // real one, whatever has the focus.
    QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!dlg.isFull());
    // The first Escape may only leave the full view; the dialog has to stay open.
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.closeButton()->isVisible());

    QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!dlg.isVisible());
    QVERIFY(!dlg.pictureTimer()->isActive());
}

void TestTVShowDlg::timerSlotsAndTheSetUpDialog()
{
    TVShowDlg dlg;
    dlg.resize(1000, 700);
    dlg.doReset();
    // 1 ms makes the next picture come practically at once.
    QCOMPARE(dlg.pictureTimer()->interval(), 1);
    dlg.vedioOver();
    QCOMPARE(dlg.pictureTimer()->interval(), 100);
    // Set on purpose before doSet(), so that the cleared flag below proves that opening the dialog
    // starts with a clean state.
    dlg.setDlg()->setIsModified();
    dlg.doSet();
    QVERIFY(!dlg.pictureTimer()->isActive());
    QVERIFY(dlg.setDlg()->isVisible());
    QVERIFY(!dlg.setDlg()->isModified());
    // nothing changed in the set-up dialog: nothing is loaded
    dlg.reloadData();
    QCOMPARE(m_service->requestCount(), 0);
    dlg.setDlg()->setIsModified();
    m_service->onCommand("load_data", FakeMakerService::json(itemsReply({}).toUtf8()));
    dlg.reloadData();
    // Two requests, as with every online load: the set-up dialog's and, after its answer, the
    // slideshow's own.
    QTRY_COMPARE(m_service->requestCount("load_data"), 2);
    dlg.show();
    dlg.doClose();
    QVERIFY(!dlg.isVisible());
    QVERIFY(!dlg.pictureTimer()->isActive());
}

void TestTVShowDlg::productIsHandedOn()
{
    TVShowDlg dlg;
    TVShowProductPanel panel;
    dlg.setProductPanel(&panel);
    QSignalSpy product(&dlg, &TVShowDlg::sProduct);
    // Gives the timer something to be stopped from: handing a product on has to halt the
    // slideshow.
    dlg.doReset();
    ProductInfo info;
    info.id = "P-17";
    emit panel.sProclicked(&info, false);
    QCOMPARE(product.count(), 1);
    QCOMPARE(product.first().first().toString(), QString("P-17"));
    QVERIFY(!dlg.pictureTimer()->isActive());
    // connected once again, not twice
    emit panel.sProclicked(&info, true);
    // Two signals from the panel in all, two handed on; a doubled connection would have made it
    // three or more.
    QCOMPARE(product.count(), 2);
}

// The first answer is held back until the second is on show. It belongs to an older press and must
// not replace the newer news.
void TestTVShowDlg::laterNewsPressWinsOverALateAnswer()
{
    const auto news = [](const QString &id) {
        bool ok = false;
        return ::serialize(QVariantMap{ { "news", QVariantList{ QVariantMap{ { "id", id },
                                                                            { "title", "标题" + id },
                                                                            { "content", "内容" + id },
                                                                            { "create_time", "2026-01-0" + id },
                                                                            { "type", 0 } } } } },
                           ok);
    };
    int asked = 0;
    m_service->onRequest([&](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_all_news")
            return false;
        // The running number becomes the id of the news, so the entry on show tells which press it
        // answers. Only the first answer is held.
        ++asked;
        reply = FakeMakerService::json(news(QString::number(asked)));
        reply.held = asked == 1;
        return true;
    });
    TVShowDlg dlg;
    // Offline concerns the pictures here; the news is still asked of the service.
    dlg.setOffline(true);
    dlg.resize(1000, 700);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::mouseClick(dlg.newsButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(dlg.newsDlg());
    QVERIFY(dlg.newsDlg()->isReadOnly());
    // The news dialog is made at the press but shows itself only once an answer is in.
    QVERIFY(!dlg.newsDlg()->isVisible());
    QTest::mouseClick(dlg.newsButton(), Qt::LeftButton);
    QTRY_VERIFY(dlg.newsDlg()->isVisible());
    QCOMPARE(dlg.newsDlg()->entries().size(), 1);
    QCOMPARE(dlg.newsDlg()->entries().first()->id(), QString("2"));
    m_service->releaseAll();
    // a third press, answered after the release, marks that the first answer is in
    QTest::mouseClick(dlg.newsButton(), Qt::LeftButton);
    QTRY_COMPARE(dlg.newsDlg()->entries().first()->id(), QString("3"));
    QCOMPARE(asked, 3);
    // Each answer replaces the entries; three answers added together would have left more than
    // one.
    QCOMPARE(dlg.newsDlg()->entries().size(), 1);
    dlg.newsDlg()->close();
}

// As the classes with Q_OBJECT are declared in this source file, their moc output is included
// after the main function.
VOMIX_TEST_MAIN(TestTVShowDlg)
#include "tst_tvshowdlg.moc"
