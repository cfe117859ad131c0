/*
 * Drives the carousel's picture viewer and video viewer through lists built from rows and checks
 * what they draw, play and signal. Pictures are stepped by calling the timer's slot, and colours
 * or white text pixels are read back from grabbed widgets. Videos mostly run on fake players whose
 * length, end and error the test sets by hand. One fake service answers the downloads for the
 * whole run, so its replies and the cache folder are cleared before each test and the shared
 * download manager is drained after it. Static limits that a test changes are put back by scope
 * guards, even when a check returns early.
 */
#include "testmain.h"

#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "fakemediaplayer.h"
#include "imagedownloadtask.h"
#include "fakevideooutput.h"
#include "imageviewer.h"
#include "mediaengine.h"
#include "percentviewer.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "testpictures.h"
#include "tvitem.h"
#include "videoviewer.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxtvimageviewer.h"
#include "vxtvvideoviewer.h"
#include "vxtvviewlist.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QTcpServer>
#include <QTimer>

using VomixTest::FakeMakerService;

namespace {

// A player that gives up on the file without leaving its stopped state, as
// a real one may: only its error says so.
class QuietlyFailingPlayer : public VomixTest::FakeMediaPlayer
{
public:
    using FakeMediaPlayer::FakeMediaPlayer;
    bool hasError() const override { return failed; }
    // Does not call the base class, so the player's state stays as it was. The file is noted as
    // played and from then on only hasError() tells that it failed.
    void play() override
    {
        played << media();
        failed = true;
    }
    bool failed = false;
};

} // namespace

// The carousel's picture and video viewers, stepped by hand through the
// timer's slot, with the fake player and real downloads from the fake
// service.
class TestVXTVViewers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, and init() and cleanup() around each test function and
    // again around each row of its _data function.
    void initTestCase();
    void init();
    void cleanup();

    void picturesGoRoundAndPickMovesThePlace();
    void picturesKeepTheirShape_data();
    void picturesKeepTheirShape();
    void pickRestartsTheTimer();
    void listWithoutPicturesShowsNone();
    void pictureInProgressShowsItsPercentThenThePicture();
    void pictureWhoseDownloadFailsSaysWhy_data();
    void pictureWhoseDownloadFailsSaysWhy();
    void missingVideoPlaysOnceItsFileArrives();
    void videoThatCannotBePlayedSaysSo_data();
    void videoThatCannotBePlayedSaysSo();
    void videoThePlayerQuietlyGivesUpOnSaysSo();
    void videoThatNeverLoadsSaysSoAndTheListGoesOn_data();
    void videoThatNeverLoadsSaysSoAndTheListGoesOn();
    void fileThatIsNoVideoSaysSoWithTheProgramsOwnPlayer();
    void fileThatIsPlainlyNoVideoIsSaidAtOnce_data();
    void fileThatIsPlainlyNoVideoIsSaidAtOnce();
    void noVideoSaysSo();
    void videosFollowEachOtherInListMode();
    void singleModeRepeatsUntilListModeIsChosen();
    void enlargeToggleAndEscape_data();
    void enlargeToggleAndEscape();
    void sliderUnitIgnoresIntervalsOfZeroOrLess_data();
    void sliderUnitIgnoresIntervalsOfZeroOrLess();

private:
    // The cache path is derived from this address, so a file cached for a name and a row made with
    // the same name meet in one place.
    QString url(const QString &name) const { return m_service->url("/pics/" + name); }
    // Puts a picture of `colour` (or plain bytes) in the cache for `name`.
    QString cache(const QString &name, const QColor &colour = Qt::red);
    // A file that starts as an MP4 does, for the player to take.
    QString cacheVideo(const QString &name);
    static QByteArray videoBytes();
    static QString cacheBytes(const QString &url, const QByteArray &bytes);
    QVariantMap row(const QString &id, const QString &type, const QString &name) const;
    static QColor middle(QWidget *widget);
    // What the progress text looks like on a widget of this size.
    static QImage progressPicture(QWidget *widget, int percent);
    // The pixels fully covered by white text: the same on any background.
    static QVector<QPoint> textPixels(const QImage &image);
    static bool downloadsIdle();

    // Made once in initTestCase() and owned by the test object. It is shared by all the tests, so
    // a reply set in one would answer in the next if init() did not clear it.
    FakeMakerService *m_service = nullptr;
};

void TestVXTVViewers::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-tv");
    // Sends the program's own requests to the fake service as well, not only the file addresses
    // that the rows carry.
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

void TestVXTVViewers::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Without this a file cached by an earlier test would be found, and a test that waits for a
    // download would see none. The cache helpers make the folder again with mkpath().
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

void TestVXTVViewers::cleanup()
{
    // The comma expression releases held replies on every retry and then asks whether the manager
    // is idle. One release would not do: a waiting download may start after it and be held in
    // turn.
    QTRY_VERIFY_WITH_TIMEOUT((m_service->releaseAll(), downloadsIdle()), 20000);
}

bool TestVXTVViewers::downloadsIdle()
{
    // Both counts matter, as a download that is still waiting would start during the next test and
    // reach its replies.
    return DownloadManager::getInstance()->runningCount() == 0
            && DownloadManager::getInstance()->waitingCount() == 0;
}

QString TestVXTVViewers::cache(const QString &name, const QColor &colour)
{
    // Uses the program's own mapping from address to file, so that an entry for this address finds
    // its file present and has nothing to fetch.
    const QString path = PhotoManager::cachePathForUrl(url(name));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(40, 30, colour));
    // The file is closed as the function returns, so the caller can rely on the bytes being on
    // disk.
    return path;
}

// The box is 24 bytes long: a 4-byte length (0x18), "ftyp", "mp42", 4 zero bytes and "mp42isom".
// The literal is split after \x18 because the f of "ftyp" is a hex digit and would be read into
// the escape. The length 24 is given because the text holds zero bytes, at which it would
// otherwise end. With the filler the file has 3024 bytes.
QByteArray TestVXTVViewers::videoBytes()
{
    // an "ftyp" box, then filler: the fake players read nothing further
    return QByteArray("\0\0\0\x18" "ftypmp42\0\0\0\0" "mp42isom", 24) + QByteArray(3000, 'v');
}

QString TestVXTVViewers::cacheBytes(const QString &fileUrl, const QByteArray &bytes)
{
    // Takes the full address, unlike cache(), which takes a name and adds the service's address
    // itself.
    const QString path = PhotoManager::cachePathForUrl(fileUrl);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QString TestVXTVViewers::cacheVideo(const QString &name)
{
    return cacheBytes(url(name), videoBytes());
}

// Makes one row as VXTVViewList::fromRows() takes it. Type "0" ends up in the list's images and
// type "3" in its videos. The file itself is not cached here: a test that wants it present calls
// cache() or cacheVideo() first.
QVariantMap TestVXTVViewers::row(const QString &id, const QString &type, const QString &name) const
{
    // the thumbnail is always cached: only the files are fetched
    const QString thumb = name + "_t.png";
    // cache() is not const although it changes no member, hence the cast. The write to disk is a
    // side effect of every call to row().
    const_cast<TestVXTVViewers *>(this)->cache(thumb, Qt::gray);
    return { { "id", id },         { "name", name },     { "thumb_url", url(thumb) },
             { "file_url", url(name) }, { "is_selected", "0" }, { "type", type },
             { "priority", "1" },  { "brand", "Oak" } };
}

QColor TestVXTVViewers::middle(QWidget *widget)
{
    // grab() renders the widget even when it was never shown, so tests that only look at colours
    // need no visible window.
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Gives the expected drawing to compare a viewer with. If the display's text is not the expected
// one, it returns a null image, which yields no text pixels; callers check for that so that two
// empty results do not pass as equal.
QImage TestVXTVViewers::progressPicture(QWidget *widget, int percent)
{
    // the video viewer's progress display, whose text is read back as text
    PercentViewer display;
    // The text must be laid out on the same area as in the widget under test, or its pixels would
    // lie elsewhere.
    display.resize(widget->size());
    // a video entry fetches nothing until it is picked
    QSharedPointer<TVItem> entry(new TVItem("0", "", "", "", "none.mp4", "/nowhere/none.mp4", "0", "3", "0", ""));
    entry->SetDownloadPercent(percent);
    display.SetItem(entry);
    // Only %1 is replaced and the last % stays, so 40 gives "下载进度:40%".
    if (display.progressText() != QString("下载进度:%1%").arg(percent))
        return QImage();
    return display.grab().toImage();
}

QVector<QPoint> TestVXTVViewers::textPixels(const QImage &image)
{
    QVector<QPoint> points;
    // In this format the alpha byte is always 255, as in qRgb(), so a plain comparison works.
    // Smoothed edges of the letters mix with the background, are not pure white and drop out.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) == qRgb(255, 255, 255))
                points << QPoint(x, y);
    return points;
}

void TestVXTVViewers::picturesGoRoundAndPickMovesThePlace()
{
    const QList<QColor> colours = { QColor(200, 0, 0), QColor(0, 180, 0), QColor(0, 0, 200) };
    QVariantList rows;
    // Ids start at 1 and positions at 0, so id "2" is position 1.
    for (int i = 0; i < 3; ++i) {
        cache(QString("p%1.png").arg(i + 1), colours.at(i));
        rows << row(QString::number(i + 1), "0", QString("p%1.png").arg(i + 1));
    }
    // Declared before the viewer and so destroyed after it, as the viewer is built on this page.
    // The other tests keep the same order.
    QWidget page;
    VXTVImageViewer viewer(&page);
    viewer.Widget()->resize(200, 150);
    viewer.SetViewList(VXTVViewList::fromRows(rows));
    // Setting a list alone does not start the carousel; Start() does.
    QVERIFY(!viewer.stepTimer()->isActive());
    viewer.Start();
    QVERIFY(viewer.stepTimer()->isActive());
    QCOMPARE(viewer.stepTimer()->interval(), 3000);
    QCOMPARE(viewer.Type(), 0);

    // One picture from Start() and three steps give four entries. The last is the first colour
    // again, which proves the wrap from position 2 to 0.
    QList<QColor> shown = { middle(viewer.Widget()) };
    for (int step = 0; step < 3; ++step) {
        viewer.ShowNext();
        shown << middle(viewer.Widget());
    }
    QCOMPARE(shown, (QList<QColor> { colours[0], colours[1], colours[2], colours[0] }));

    // View() moves the place itself, not only the picture: the next step goes on from id "2" to
    // the third picture.
    viewer.View("2");
    QCOMPARE(middle(viewer.Widget()), colours[1]);
    viewer.ShowNext();
    QCOMPARE(middle(viewer.Widget()), colours[2]);
    viewer.View("9"); // not in the list
    QCOMPARE(middle(viewer.Widget()), colours[2]);
    // An unknown id leaves both the picture and the position alone, here the last one, 2.
    QCOMPARE(viewer.position(), 2);
    viewer.Stop();
    QVERIFY(!viewer.stepTimer()->isActive());
}

void TestVXTVViewers::picturesKeepTheirShape_data()
{
    // The expected places follow from the smaller of the two scales. For 300 × 150 the height
    // decides: 150 / 30 = 5 gives 200 × 150, with (300 - 200) / 2 = 50 free at the left. For 160 ×
    // 300 the width decides: 160 / 40 = 4 gives 160 × 120, with (300 - 120) / 2 = 90 free above.
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QRect>("shown"); // where the 40 × 30 picture lies
    QTest::newRow("wide view") << QSize(300, 150) << QRect(50, 0, 200, 150);
    QTest::newRow("tall view") << QSize(160, 300) << QRect(0, 90, 160, 120);
}

// A picture is drawn as large as the view allows in its own shape, centred;
// the rest of the view shows no picture.
void TestVXTVViewers::picturesKeepTheirShape()
{
    QFETCH(QSize, widget);
    QFETCH(QRect, shown);
    cache("shape.png", QColor(200, 0, 0));
    QWidget page;
    VXTVImageViewer viewer(&page);
    viewer.Widget()->resize(widget);
    viewer.SetViewList(VXTVViewList::fromRows({ row("1", "0", "shape.png") }));
    viewer.Start();
    const QImage image = viewer.Widget()->grab().toImage();
    const auto red = [&image](int x, int y) { return image.pixelColor(x, y) == QColor(200, 0, 0); };
    // Two pixels are left out on either side of the edge, so rounding or smoothing there cannot
    // fail the check.
    const QRect inner = shown.adjusted(2, 2, -2, -2);
    for (const QPoint &corner : { inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight(),
                                  inner.center() })
        QVERIFY2(red(corner.x(), corner.y()), qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
    const QRect outer = shown.adjusted(-2, -2, 2, 2);
    for (const QPoint &beside : { QPoint(outer.left(), inner.center().y()), QPoint(outer.right(), inner.center().y()),
                                  QPoint(inner.center().x(), outer.top()), QPoint(inner.center().x(), outer.bottom()) }) {
        // Points outside the widget are passed over. In the wide view the upper and lower ones
        // are, at y -2 and 151, so only x 48 and 251 are checked; in the tall view it is the other
        // way round, with y 88 and 211.
        if (image.rect().contains(beside))
            QVERIFY2(!red(beside.x(), beside.y()), qPrintable(QString("%1,%2").arg(beside.x()).arg(beside.y())));
    }
}

// A pick from the strip gets the full 3000 ms before the carousel moves on;
// with the carousel stopped it starts nothing.
void TestVXTVViewers::pickRestartsTheTimer()
{
    QVariantList rows;
    for (int i = 0; i < 3; ++i) {
        cache(QString("t%1.png").arg(i + 1));
        rows << row(QString::number(i + 1), "0", QString("t%1.png").arg(i + 1));
    }
    QWidget page;
    VXTVImageViewer viewer(&page);
    viewer.SetViewList(VXTVViewList::fromRows(rows));
    // Connected before Start(), so that the first picture's signal is counted too.
    QSignalSpy shown(&viewer, &VXTVViewer::_ItemShown);
    viewer.Start();
    // takeFirst() removes the entry, so each later check sees the signal of its own step.
    QCOMPARE(shown.takeFirst().first().toString(), QString("1"));
    // Lets the interval run past its half first. If the pick did not restart the timer, less than
    // 1500 ms would still be left and the check for more than 2000 ms below would fail.
    QTRY_VERIFY_WITH_TIMEOUT(viewer.stepTimer()->remainingTime() < 1500, 10000);
    viewer.View("3");
    QVERIFY(viewer.stepTimer()->isActive());
    QVERIFY2(viewer.stepTimer()->remainingTime() > 2000, qPrintable(QString::number(viewer.stepTimer()->remainingTime())));
    QCOMPARE(viewer.position(), 2);
    QCOMPARE(shown.takeFirst().first().toString(), QString("3"));
    // From position 2 the step wraps to the first picture.
    viewer.ShowNext();
    QCOMPARE(shown.takeFirst().first().toString(), QString("1"));

    viewer.Stop();
    // While stopped, a pick still moves the place, to position 1, but leaves the timer off.
    viewer.View("2");
    QVERIFY(!viewer.stepTimer()->isActive());
    QCOMPARE(viewer.position(), 1);
}

// A list without pictures after one with: the last list's picture goes, and
// no progress is drawn in its place, as nothing is coming.
void TestVXTVViewers::listWithoutPicturesShowsNone()
{
    cache("keep.png", QColor(10, 120, 240));
    QWidget page;
    VXTVImageViewer viewer(&page);
    viewer.Widget()->resize(120, 90);
    // before any picture the progress text shows 0
    const QVector<QPoint> zero = textPixels(progressPicture(viewer.Widget(), 0));
    // Guards the comparison below, which would also hold if neither side had drawn text.
    QVERIFY(!zero.isEmpty());
    QCOMPARE(textPixels(viewer.Widget()->grab().toImage()), zero);
    viewer.SetViewList(VXTVViewList::fromRows({ row("1", "0", "keep.png") }));
    viewer.Start();
    QCOMPARE(middle(viewer.Widget()), QColor(10, 120, 240));
    QVERIFY(viewer.stepTimer()->isActive());
    viewer.SetViewList(VXTVViewList::fromRows({}));
    viewer.Start();
    // A step on an empty list must be harmless: the position stays 0 and there is no picture to
    // show.
    viewer.ShowNext();
    QVERIFY(middle(viewer.Widget()) != QColor(10, 120, 240));
    QVERIFY(textPixels(viewer.Widget()->grab().toImage()).isEmpty());
    QCOMPARE(viewer.imageViewer()->progressText(), QString());
    QVERIFY(!viewer.stepTimer()->isActive());
    QCOMPARE(viewer.position(), 0);
}

void TestVXTVViewers::pictureInProgressShowsItsPercentThenThePicture()
{
    FakeMakerService::Reply reply = FakeMakerService::text(VomixTest::encodedPicture(40, 30, QColor(0, 160, 80)));
    reply.contentType = "image/png";
    // A held reply keeps the download unfinished until releaseAll(), so the state in between can
    // be looked at without a race.
    reply.held = true;
    m_service->onPath("/pics/", reply);
    QWidget page;
    VXTVImageViewer viewer(&page);
    viewer.Widget()->resize(400, 200);
    TVViewListPtr list = VXTVViewList::fromRows({ row("1", "0", "late.png") });
    // Kept by the test so that the percent can be set on the very entry the viewer shows.
    const QSharedPointer<TVItem> item = list->images.first();
    viewer.SetViewList(list);
    viewer.Start();
    // The picture is asked for without a RequestDownload() call here, whereas a video waits for
    // one.
    QVERIFY(m_service->waitForHeld(1));
    // Set by hand, as the held reply brings no progress of its own; the viewer must draw the new
    // number by itself.
    item->SetDownloadPercent(40);
    const QVector<QPoint> forty = textPixels(progressPicture(viewer.Widget(), 40));
    QVERIFY(!forty.isEmpty());
    // Makes sure that 40 and 0 look different, or the next comparison would prove nothing about
    // the percent.
    QVERIFY(forty != textPixels(progressPicture(viewer.Widget(), 0)));
    QCOMPARE(textPixels(viewer.Widget()->grab().toImage()), forty);

    // the list goes, the shown entry stays with the viewer
    list.reset();
    // Start() is deliberately not called after this. Start() on an empty list takes the picture
    // away, but until then the shown entry stays and must still turn into its picture.
    viewer.SetViewList(VXTVViewList::fromRows({}));
    m_service->releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(middle(viewer.Widget()), QColor(0, 160, 80), 20000);
}

void TestVXTVViewers::pictureWhoseDownloadFailsSaysWhy_data()
{
    // The word chooses the way to fail in the test; whatever is not one of the three named ways is
    // read as an HTTP status.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << "refused" << "连接被拒绝";
    QTest::newRow("held until the time-out") << "timeout" << "请求超时";
    QTest::newRow("closed without an answer") << "closed" << "连接中断";
    QTest::newRow("not found") << "404" << "服务器出错（404）";
    QTest::newRow("server error") << "500" << "服务器出错（500）";
}

// A picture whose file does not come says so and why, instead of a percent
// that never moves; Escape still leads back.
void TestVXTVViewers::pictureWhoseDownloadFailsSaysWhy()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    QVariantMap entry = row("7", "0", "gone.png");
    if (failure == "refused") {
        // a port that nothing listens on any more
        QTcpServer closed;
        // Listening without a port number lets the system choose a free one.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // Read before close(), since a server that is not listening reports port 0.
        const quint16 port = closed.serverPort();
        closed.close();
        entry.insert("file_url", QStringLiteral("http://127.0.0.1:%1/pics/gone.png").arg(port));
    } else if (failure == "timeout") {
        FakeMakerService::Reply reply = FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::green));
        // Never released during the test, so only the transfer time-out can end the download;
        // cleanup() releases it later.
        reply.held = true;
        m_service->onPath("/pics/", reply);
    } else if (failure == "closed") {
        FakeMakerService::Reply reply;
        reply.action = FakeMakerService::Reply::Drop;
        m_service->onPath("/pics/", reply);
    } else {
        m_service->onPath("/pics/", FakeMakerService::text("no such file", failure.toInt()));
    }
    // The time-out is shared by all downloads. The old value is copied into the guard, which puts
    // it back when a failed check leaves the function early, too.
    const int timeout = ImageDownloadTask::transferTimeout();
    const auto restore = qScopeGuard([timeout] { ImageDownloadTask::setTransferTimeout(timeout); });
    if (failure == "timeout")
        ImageDownloadTask::setTransferTimeout(500);
    QWidget page;
    VXTVImageViewer viewer(&page);
    viewer.Widget()->resize(900, 300);
    page.show();
    // Waited for before the list is made, so no events are handled between starting the picture
    // and the check for 0% below, and the failure cannot come in between.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const TVViewListPtr list = VXTVViewList::fromRows({ entry });
    const QSharedPointer<TVItem> item = list->images.first();
    viewer.SetViewList(list);
    viewer.Start();
    ImageViewer *shown = viewer.imageViewer();
    QCOMPARE(shown->progressText(), QString("下载进度:0%"));
    QTRY_VERIFY_WITH_TIMEOUT(item->download_failed, 20000);
    // The reason is kept on the entry, and the viewer puts its own words in front of it.
    QCOMPARE(item->download_error, reason);
    QCOMPARE(shown->progressText(), QString("下载失败：") + reason);
    // drawn, not only kept: the widget's text is no longer the percent
    QVERIFY(textPixels(shown->grab().toImage()) != textPixels(progressPicture(shown, 0)));
    QVERIFY(!textPixels(shown->grab().toImage()).isEmpty());

    QSignalSpy back(shown, &ImageViewer::_ESCPressed);
    shown->setFocus();
    QTest::keyClick(shown, Qt::Key_Escape);
    QCOMPARE(back.count(), 1);
}

void TestVXTVViewers::missingVideoPlaysOnceItsFileArrives()
{
    // The fakes come before the viewer because building a video viewer already makes its player.
    // Being declared first, they also outlive it.
    VomixTest::FakeMediaPlayers players;
    VomixTest::FakeVideoOutputs outputs;
    FakeMakerService::Reply reply = FakeMakerService::text(videoBytes());
    reply.held = true;
    m_service->onPath("/pics/", reply);
    QWidget page;
    VXTVVideoViewer viewer(&page);
    page.show();
    const TVViewListPtr list = VXTVViewList::fromRows({ row("4", "3", "clip.mp4") });
    const QSharedPointer<TVItem> video = list->videos.first();
    viewer.SetViewList(list);
    // The pick alone neither plays nor fetches a file that is missing. It shows the entry's
    // percent in place of the output and the slider.
    viewer.View("4");
    VideoViewer *widget = viewer.videoViewer();
    QVERIFY(widget->percentViewer()->isVisible());
    QVERIFY(!widget->output()->isVisible());
    QVERIFY(!widget->slider()->isVisible());
    QCOMPARE(widget->percentViewer()->progressText(), QString("下载进度:0%"));
    QVERIFY(players.played.isEmpty());

    // the pick in the picker starts the download
    video->RequestDownload();
    QVERIFY(m_service->waitForHeld(1));
    // Reaches the display through the entry, with no further call on the viewer.
    video->SetDownloadPercent(40);
    QCOMPARE(widget->percentViewer()->progressText(), QString("下载进度:40%"));
    m_service->releaseAll();
    // Nobody calls View() or Start() again: the arrival of the file is what makes the viewer play
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(players.played.size(), 1, 20000);
    QCOMPARE(players.played.first(), QUrl::fromLocalFile(video->file_path));
    QVERIFY(!widget->percentViewer()->isVisible());
    QVERIFY(widget->output()->isVisible());
    QVERIFY(widget->slider()->isVisible());
    // The picture must go to the sink of the output that is visible, or the video would run
    // unseen.
    QCOMPARE(players.last()->videoOutput.data(), widget->output()->sink());
}

void TestVXTVViewers::videoThatCannotBePlayedSaysSo_data()
{
    QTest::addColumn<bool>("downloadFails"); // else the player gives up
    QTest::newRow("download fails") << true;
    QTest::newRow("player error") << false;
}

// A video whose file does not come, or that the player cannot play, says so
// where the video would be, instead of a progress or an empty player.
void TestVXTVViewers::videoThatCannotBePlayedSaysSo()
{
    QFETCH(bool, downloadFails);
    VomixTest::FakeMediaPlayers players;
    VomixTest::FakeVideoOutputs outputs;
    // Set for both rows, but in the second the file is cached, so nothing is fetched and the
    // player is what fails.
    m_service->onPath("/pics/", FakeMakerService::text("no such file", 404));
    if (!downloadFails)
        cacheVideo("broken.mp4");
    QWidget page;
    VXTVVideoViewer viewer(&page);
    page.show();
    const TVViewListPtr list = VXTVViewList::fromRows({ row("5", "3", "broken.mp4") });
    const QSharedPointer<TVItem> video = list->videos.first();
    viewer.SetViewList(list);
    viewer.View("5");
    VideoViewer *widget = viewer.videoViewer();
    if (downloadFails) {
        video->RequestDownload();
        QTRY_VERIFY_WITH_TIMEOUT(video->download_failed, 20000);
        QVERIFY(players.played.isEmpty());
    } else {
        QCOMPARE(players.played.size(), 1);
        QVERIFY(widget->output()->isVisible());
        // The argument ends the track with an error rather than as a normal end.
        players.last()->finishTrack(true);
    }
    QCOMPARE(widget->percentViewer()->progressText(),
             downloadFails ? QString("下载失败：服务器出错（404）") : QString("视频无法播放"));
    QVERIFY(widget->percentViewer()->isVisible());
    QVERIFY(!widget->output()->isVisible());
    QVERIFY(!widget->slider()->isVisible());
    QVERIFY(!textPixels(widget->percentViewer()->grab().toImage()).isEmpty());

    // the next video shows as usual
    cacheVideo("fine.mp4");
    // The same viewer is used again, so this also checks that the failure text and the hidden
    // output do not stick to the next entry.
    viewer.SetViewList(VXTVViewList::fromRows({ row("6", "3", "fine.mp4") }));
    viewer.Start();
    QVERIFY(!widget->percentViewer()->isVisible());
    QVERIFY(widget->output()->isVisible());
}

void TestVXTVViewers::videoThePlayerQuietlyGivesUpOnSaysSo()
{
    VomixTest::FakeVideoOutputs outputs;
    // Becomes null by itself if the viewer deletes its player, so it never dangles. The factory
    // writes to it by reference, and it is declared before the viewer that calls the factory.
    QPointer<QuietlyFailingPlayer> player;
    MediaPlayer::setFactory([&player](QObject *parent) {
        auto *made = new QuietlyFailingPlayer(parent);
        player = made;
        return made;
    });
    // Takes the factory away when the function ends, however it ends. The factory refers to a
    // local variable, so a player made through it in a later test would write to memory that is
    // gone. Declared before the viewer, it acts only after the viewer is destroyed.
    struct ResetFactory
    {
        ~ResetFactory() { MediaPlayer::setFactory(MediaPlayer::Factory()); }
    } reset;
    // the bound far off: only the player's own word can bring the text
    VideoViewer::setLimits(600000, 3000);
    const auto restore = qScopeGuard([] { VideoViewer::setLimits(15000, 3000); });
    cacheVideo("quiet.mp4");
    QWidget page;
    VXTVVideoViewer viewer(&page);
    page.show();
    viewer.SetViewList(VXTVViewList::fromRows({ row("7", "3", "quiet.mp4") }));
    viewer.View("7");
    VideoViewer *widget = viewer.videoViewer();
    QVERIFY(player);
    QCOMPARE(player->played.size(), 1);
    // Confirms the premise: the state never left stopped, so no change of state can have told the
    // viewer about the failure.
    QCOMPARE(player->state(), MediaPlayer::StoppedState);
    QTRY_VERIFY_WITH_TIMEOUT(widget->percentViewer()->isVisible(), 10000);
    QCOMPARE(widget->percentViewer()->progressText(), QString("视频无法播放"));
    QVERIFY(!widget->output()->isVisible());
    QVERIFY(!widget->slider()->isVisible());
}

void TestVXTVViewers::videoThatNeverLoadsSaysSoAndTheListGoesOn_data()
{
    QTest::addColumn<bool>("loads");
    QTest::newRow("never loads") << false;
    QTest::newRow("loads") << true;
}

// A file that is no video may bring no error at all: the player only never
// learns a length. After a bound it is said as one that cannot be played,
// and the list goes on to the next, as after a picture not fetched.
void TestVXTVViewers::videoThatNeverLoadsSaysSoAndTheListGoesOn()
{
    QFETCH(bool, loads);
    VomixTest::FakeMediaPlayers players;
    VomixTest::FakeVideoOutputs outputs;
    // Short enough that the failure and the move to the next video both come within the default
    // wait of the retrying checks.
    VideoViewer::setLimits(300, 300);
    const auto restore = qScopeGuard([] { VideoViewer::setLimits(15000, 3000); });
    cacheVideo("text.mp4");
    const QString next = cacheVideo("next.mp4");
    QWidget page;
    VXTVVideoViewer viewer(&page);
    page.show();
    viewer.SetViewList(VXTVViewList::fromRows({ row("9", "3", "text.mp4"), row("10", "3", "next.mp4") }));
    QSignalSpy finished(&viewer, &VXTVViewer::_ViewFinished);
    viewer.View("9");
    VideoViewer *widget = viewer.videoViewer();
    QCOMPARE(players.played.size(), 1);
    if (loads) {
        // A known length is what counts as loaded, and it must call off the bound that started
        // with the play.
        players.last()->setDuration(9000);
        // a marker after both bounds: nothing was said, nothing moved on
        QTimer marker;
        marker.setSingleShot(true);
        QSignalSpy passed(&marker, &QTimer::timeout);
        // 1500 ms is well beyond 300 + 300 = 600 ms, so both the message and the move to the next
        // video would have happened by now.
        marker.start(1500);
        QVERIFY(passed.wait(10000));
        QVERIFY(widget->output()->isVisible());
        QVERIFY(!widget->percentViewer()->isVisible());
        QCOMPARE(finished.count(), 0);
        return;
    }
    QTRY_VERIFY(widget->percentViewer()->isVisible());
    QCOMPARE(widget->percentViewer()->progressText(), QString("视频无法播放"));
    QVERIFY(!widget->output()->isVisible());
    QVERIFY(!widget->slider()->isVisible());
    // The silent player is stopped too, and not merely hidden behind the message.
    QCOMPARE(players.last()->state(), MediaPlayer::StoppedState);
    QTRY_COMPARE(players.played.size(), 2);
    // Giving up counts as one finished view, the same signal that a normal end brings, which is
    // how the list goes on.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(players.played.last(), QUrl::fromLocalFile(next));
    QVERIFY(widget->output()->isVisible());
    QVERIFY(!widget->percentViewer()->isVisible());
}

// The same with the program's own player, Qt Multimedia through its plug-in,
// and a file that is no video: the backend may call the media invalid, or
// (without the parts that read it) never load it; either way the viewer
// says so and the show goes on to the next item.
void TestVXTVViewers::fileThatIsNoVideoSaysSoWithTheProgramsOwnPlayer()
{
    QString why;
    // Where the plug-in cannot be loaded the test is skipped with its reason rather than failed,
    // as there is no player to test.
    if (!MediaEngine::instance(&why))
        QSKIP(qPrintable("the media plug-in cannot be loaded here: " + why));
    // the bound on loading is what is tested: the player here is silent
    // about a file it never loads
    VideoViewer::setLimits(1000, 3000);
    const auto restore = qScopeGuard([] { VideoViewer::setLimits(15000, 3000); });
    QStringList files;
    for (const QString &name : { QStringLiteral("notes.mp4"), QStringLiteral("list.mp4") }) {
        files << PhotoManager::cachePathForUrl(url(name));
        QDir().mkpath(QFileInfo(files.last()).absolutePath());
        QFile file(files.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // it starts as an MP4 does, so that the player is the one to find out
        file.write(videoBytes().left(24) + "these are notes, not a video\n");
    }
    QWidget page;
    VXTVVideoViewer viewer(&page);
    page.show();
    viewer.SetViewList(VXTVViewList::fromRows({ row("21", "3", "notes.mp4"), row("22", "3", "list.mp4") }));
    QSignalSpy finished(&viewer, &VXTVViewer::_ViewFinished);
    viewer.View("21");
    VideoViewer *widget = viewer.videoViewer();
    QCOMPARE(widget->player()->media(), QUrl::fromLocalFile(files.at(0)));
    QTRY_VERIFY_WITH_TIMEOUT(widget->percentViewer()->isVisible(), 20000);
    QCOMPARE(widget->percentViewer()->progressText(), QString("视频无法播放"));
    QVERIFY(!widget->output()->isVisible());
    QVERIFY(!widget->slider()->isVisible());
    // The message comes first and the finish later: the second limit leaves it readable for 3000
    // ms, so nothing is finished yet at this point.
    QCOMPARE(finished.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(widget->player()->media(), QUrl::fromLocalFile(files.at(1)), 20000);
    // The second file is no video either, so without this the show would keep going round.
    viewer.Stop();
}

void TestVXTVViewers::fileThatIsPlainlyNoVideoIsSaidAtOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one byte") << QByteArray("v");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a picture") << VomixTest::encodedPicture(40, 30, Qt::red);
    QTest::newRow("an error page") << QByteArray("<html><body>404 Not Found</body></html>");
    // Six bytes hold the 4-byte length and "ft", so the file ends inside the mark that tells an
    // MP4.
    QTest::newRow("cut short before its mark") << videoBytes().left(6);
}

// A file no player could take is said as soon as it is shown, long before
// the bound for a player that never answers (set far off here: the fake
// players never answer), and the list goes on to the next.
void TestVXTVViewers::fileThatIsPlainlyNoVideoIsSaidAtOnce()
{
    QFETCH(QByteArray, bytes);
    VomixTest::FakeMediaPlayers players;
    VomixTest::FakeVideoOutputs outputs;
    // Ten minutes for the player, so a message within the wait below can only come from looking at
    // the file. The pause before the next entry is kept short.
    VideoViewer::setLimits(600000, 300);
    const auto restore = qScopeGuard([] { VideoViewer::setLimits(15000, 3000); });
    cacheBytes(url("odd.mp4"), bytes);
    const QString next = cacheVideo("after.mp4");
    QWidget page;
    VXTVVideoViewer viewer(&page);
    page.show();
    viewer.SetViewList(VXTVViewList::fromRows({ row("31", "3", "odd.mp4"), row("32", "3", "after.mp4") }));
    QSignalSpy finished(&viewer, &VXTVViewer::_ViewFinished);
    viewer.View("31");
    VideoViewer *widget = viewer.videoViewer();
    QTRY_VERIFY(widget->percentViewer()->isVisible());
    QCOMPARE(widget->percentViewer()->progressText(), QString("视频无法播放"));
    QVERIFY(!widget->output()->isVisible());
    QVERIFY(!widget->slider()->isVisible());
    // The file is turned down before it reaches the player, which therefore has nothing to stop.
    QVERIFY(players.played.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(players.played.size(), 1);
    QCOMPARE(players.played.last(), QUrl::fromLocalFile(next));
    QVERIFY(widget->output()->isVisible());
    QVERIFY(!widget->percentViewer()->isVisible());
}

// With no video at all the viewer says so, instead of an empty black player
// and its slider; the first video takes the word's place.
void TestVXTVViewers::noVideoSaysSo()
{
    VomixTest::FakeMediaPlayers players;
    VomixTest::FakeVideoOutputs outputs;
    QWidget page;
    page.resize(640, 480);
    VXTVVideoViewer viewer(&page);
    // Sized by hand so that the label has room to be drawn, as its white text is looked for below.
    viewer.videoViewer()->resize(640, 480);
    page.show();
    viewer.SetViewList(VXTVViewList::fromRows({}));
    viewer.Start();
    VideoViewer *widget = viewer.videoViewer();
    QLabel *word = widget->noVideoLabel();
    QVERIFY(word->isVisible());
    QCOMPARE(word->text(), QString("暂无视频"));
    QVERIFY(!textPixels(widget->grab().toImage()).isEmpty());
    QVERIFY(!widget->output()->isVisible());
    QVERIFY(!widget->slider()->isVisible());
    QVERIFY(!widget->percentViewer()->isVisible());
    QVERIFY(players.played.isEmpty());

    cacheVideo("first.mp4");
    viewer.SetViewList(VXTVViewList::fromRows({ row("8", "3", "first.mp4") }));
    viewer.Start();
    QVERIFY(!word->isVisible());
    QVERIFY(widget->output()->isVisible());
    QVERIFY(widget->slider()->isVisible());
    // Exactly one play: the two starts on an empty list around it hand the player nothing.
    QCOMPARE(players.played.size(), 1);

    // the list emptied again: the word comes back, the player stops
    viewer.SetViewList(VXTVViewList::fromRows({}));
    viewer.Start();
    QVERIFY(word->isVisible());
    QVERIFY(!widget->output()->isVisible());
    QCOMPARE(players.last()->state(), MediaPlayer::StoppedState);
}

void TestVXTVViewers::videosFollowEachOtherInListMode()
{
    VomixTest::FakeMediaPlayers players;
    VomixTest::FakeVideoOutputs outputs;
    const QString first = cacheVideo("v1.mp4");
    const QString second = cacheVideo("v2.mp4");
    QWidget page;
    VXTVVideoViewer viewer(&page);
    viewer.SetViewList(VXTVViewList::fromRows({ row("1", "3", "v1.mp4"), row("2", "3", "v2.mp4") }));
    // Both spies are set before Start(), because the first start is signalled during that call.
    QSignalSpy started(&viewer, &VXTVViewer::_ViewStarted);
    QSignalSpy finished(&viewer, &VXTVViewer::_ViewFinished);
    viewer.Start();
    QCOMPARE(started.count(), 1);
    VomixTest::FakeMediaPlayer *player = players.last();
    // The length has to be known before the track ends, as a stop without one is not taken for the
    // end of the video.
    player->setDuration(9000);
    player->finishTrack();
    QCOMPARE(finished.count(), 1);
    // The finish is signalled at once, but the next file may be played only after events have run,
    // hence the retrying check.
    QTRY_COMPARE(players.played.size(), 2);
    player->finishTrack();
    // After the second video the list wraps, so the third play is the first file again, on the
    // same player.
    QTRY_COMPARE(players.played.size(), 3);
    QCOMPARE(players.played, (QList<QUrl> { QUrl::fromLocalFile(first), QUrl::fromLocalFile(second),
                                            QUrl::fromLocalFile(first) }));
    // a media of unknown length that stops is no end of the video
    player->setDuration(0);
    player->finishTrack();
    // Still 2, from the two real ends above.
    QCOMPARE(finished.count(), 2);
    viewer.Stop();
    QCOMPARE(player->state(), MediaPlayer::StoppedState);
}

void TestVXTVViewers::singleModeRepeatsUntilListModeIsChosen()
{
    VomixTest::FakeMediaPlayers players;
    VomixTest::FakeVideoOutputs outputs;
    cacheVideo("s1.mp4");
    cacheVideo("s2.mp4");
    QWidget page;
    page.resize(300, 200);
    VXTVVideoViewer viewer(&page);
    viewer.Widget()->resize(300, 200);
    page.show();
    viewer.SetViewList(VXTVViewList::fromRows({ row("1", "3", "s1.mp4"), row("2", "3", "s2.mp4") }));
    viewer.Start();
    VomixTest::FakeMediaPlayer *player = players.last();
    player->setDuration(5000);
    // Until a mode is picked from the menu, the viewer leaves the player's repeat count at 0.
    QCOMPARE(player->repeatCount(), 0);

    const QPoint centre(150, 100);
    QStringList offered = VomixTest::PopupAnswerer::contextMenuAt(viewer.Widget(), centre);
    QCOMPARE(offered, (QStringList { "播放", "暂停", "全屏/退出全屏", "播放模式" }));
    // Must exist before the event is sent: sendEvent() returns only after the menu has been dealt
    // with, so the answer has to be given from inside that call. The list is the path through the
    // menu, first the submenu and then the entry in it.
    VomixTest::PopupAnswerer answerer(VomixTest::PopupAnswerer::choose(QStringList { "播放模式", "单个循环" }));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, centre, viewer.Widget()->mapToGlobal(centre));
    QCoreApplication::sendEvent(viewer.Widget(), &menuEvent);
    // -1 means repeating without end, so the player starts the file again itself and the viewer
    // sees no finished view.
    QCOMPARE(player->repeatCount(), -1);
    QVERIFY(viewer.videoViewer()->isSingleMode());

    QSignalSpy finished(&viewer, &VXTVViewer::_ViewFinished);
    for (int i = 0; i < 3; ++i)
        player->finishTrack();
    QCOMPARE(finished.count(), 0);
    // One play from Start() and one more after each of the three ends make 4.
    QCOMPARE(players.played.size(), 4);
    // All four entries are the first file; the second one is never reached in single mode.
    QCOMPARE(players.played.count(players.played.first()), players.played.size());

    VomixTest::PopupAnswerer back(VomixTest::PopupAnswerer::choose(QStringList { "播放模式", "列表循环" }));
    QCoreApplication::sendEvent(viewer.Widget(), &menuEvent);
    // Not 0 but 1: the running video is played once more before the list takes over.
    QCOMPARE(player->repeatCount(), 1);
    QVERIFY(!viewer.videoViewer()->isSingleMode());
    // one more run of the count, then the list goes on
    player->finishTrack();
    // The first end uses up the remaining repeat and starts the file again; only this second one
    // finishes the view and leads to the next video.
    player->finishTrack();
    QCOMPARE(finished.count(), 1);
    QTRY_COMPARE(players.played.last(), QUrl::fromLocalFile(PhotoManager::cachePathForUrl(url("s2.mp4"))));
}

void TestVXTVViewers::enlargeToggleAndEscape_data()
{
    QTest::addColumn<int>("type");
    // The button travels through the data table as an int and is turned back into a
    // Qt::MouseButton in the test.
    QTest::addColumn<int>("buttonValue");
    QTest::addColumn<bool>("enlarges");
    QTest::newRow("picture, left") << 0 << int(Qt::LeftButton) << true;
    QTest::newRow("picture, right") << 0 << int(Qt::RightButton) << false;
    QTest::newRow("video, left") << 3 << int(Qt::LeftButton) << true;
    // A video is enlarged by either button, a picture only by the left one.
    QTest::newRow("video, right") << 3 << int(Qt::RightButton) << true;
}

void TestVXTVViewers::enlargeToggleAndEscape()
{
    QFETCH(int, type);
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    QFETCH(bool, enlarges);
    VomixTest::FakeMediaPlayers players;
    VomixTest::FakeVideoOutputs outputs;
    QWidget page;
    // The cast gives both branches of the conditional the common base type; two unrelated pointer
    // types would not compile. The scoped pointer deletes the viewer before the page it is built
    // on.
    QScopedPointer<VXTVViewer> viewer(type == 0 ? static_cast<VXTVViewer *>(new VXTVImageViewer(&page))
                                                : new VXTVVideoViewer(&page));
    viewer->Widget()->resize(200, 150);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy larger(viewer.data(), &VXTVViewer::_MaximizeViewerSize);
    QSignalSpy smaller(viewer.data(), &VXTVViewer::_MinimizeViewerSize);

    QTest::keyClick(viewer->Widget(), Qt::Key_Escape);
    // In its normal size the viewer has nothing to leave, so Escape sends no signal.
    QCOMPARE(smaller.count(), 0);
    QTest::mouseDClick(viewer->Widget(), button, {}, QPoint(100, 75));
    QCOMPARE(larger.count(), enlarges ? 1 : 0);
    QTest::keyClick(viewer->Widget(), Qt::Key_Escape);
    QCOMPARE(smaller.count(), enlarges ? 1 : 0);
    QTest::keyClick(viewer->Widget(), Qt::Key_Escape);
    // A second Escape adds nothing, because the first already ended the enlarged state.
    QCOMPARE(smaller.count(), enlarges ? 1 : 0);
    // two double clicks enlarge and shrink again
    QTest::mouseDClick(viewer->Widget(), Qt::LeftButton, {}, QPoint(100, 75));
    QTest::mouseDClick(viewer->Widget(), Qt::LeftButton, {}, QPoint(100, 75));
    // The left double clicks add one to each count: the first enlarges, the second shrinks. The
    // rows that enlarged before reach 2 and 2, and the picture with the right button reaches 1 and
    // 1.
    QCOMPARE(larger.count(), enlarges ? 2 : 1);
    QCOMPARE(smaller.count(), enlarges ? 2 : 1);
}

void TestVXTVViewers::sliderUnitIgnoresIntervalsOfZeroOrLess_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("maximum");
    // The maximum is the length divided by the unit: 30000 / 500 = 60 and 30000 / 1000 = 30.
    // Intervals of 0 and -1 must not become the unit, as the first would divide by zero and the
    // second turn the range negative.
    QTest::newRow("half a second") << 500 << 500 << 60;
    QTest::newRow("zero") << 0 << 1000 << 30;
    QTest::newRow("negative") << -1 << 1000 << 30;
}

void TestVXTVViewers::sliderUnitIgnoresIntervalsOfZeroOrLess()
{
    QFETCH(int, interval);
    QFETCH(int, unit);
    QFETCH(int, maximum);
    VomixTest::FakeMediaPlayers players;
    VomixTest::FakeVideoOutputs outputs;
    VideoViewer viewer;
    // The length is set before the unit, so UpdateSliderUnit() has to work out the maximum from a
    // length that is already known.
    players.last()->setDuration(30000);
    viewer.UpdateSliderUnit(interval);
    QCOMPARE(viewer.sliderUnit(), unit);
    QCOMPARE(viewer.slider()->maximum(), maximum);
    players.last()->playTo(12000);
    // 24 for a unit of 500 and 12 for 1000.
    QCOMPARE(viewer.slider()->value(), 12000 / unit);
    // seeking only while playing
    viewer.SeekBySlider(3);
    // -1 shows that no position has been asked of the player; the seek above was ignored because
    // nothing was playing.
    QCOMPARE(players.last()->lastPosition, qint64(-1));
    players.last()->setMedia(QUrl::fromLocalFile("/videos/a.mp4"));
    players.last()->play();
    viewer.SeekBySlider(3);
    // The slider counts in units, so place 3 is 1500 ms or 3000 ms. The 64-bit factor gives both
    // sides the one type that QCOMPARE needs.
    QCOMPARE(players.last()->lastPosition, qint64(3) * unit);
}

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// after it. Without that include the slots could not be found and the program would not link.
VOMIX_TEST_MAIN(TestVXTVViewers)

#include "tst_vxtvviewers.moc"
