/*
 * Checks the slideshow's item model and its two request objects against one local service that
 * stands in for both servers and records each request. The "tv" and "defalut" network instances
 * point at different paths of that service, so a request's path shows which of them sent it.
 * Picture tests register a reply, fill a new model and then compare the number of requests with
 * the rows whose icon is still null. Those exact counts hold because replies and recorded requests
 * are wiped before each test. The command timeout is shared state, so a test that lowers it sets
 * it back before its checks.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "photomanager.h"
#include "testpictures.h"
#include "tvsetdlgutil.h"
#include "tvsetmodel.h"
#include "tvsetviewutil.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItem>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;

// The slideshow's item model (parallel lists, lazy icons, progress, the
// picture fetch) and its two request objects, against the fake service.
class TestTVSetModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstBatchNowTheRestWhenShown();
    void iconsAreFetchedOncePerRow();
    void namesLoseApostrophesInTheListOnly();
    void videoIconAndProgress_data();
    void videoIconAndProgress();
    void progressOfHundredSwitchesTheIcon();
    void rolesAndRemoval();
    void fetchedPictureBecomesACentredThumbnail();
    void slowDownloadsEndAfterTheTimeout_data();
    void slowDownloadsEndAfterTheTimeout();

    void loadSendsTheBrandEncoded();
    void laterLoadOvertakesAHeldOne();
    void itemRequests_data();
    void itemRequests();
    void itemRequestTimesOutEmpty();

private:
    // Serves "/api/<folder>/<n>.png" as a picture whose red is 10 * n.
    void servePictures(const QString &folder);
    int picturesFetched(const QString &folder) const;
    // Gives a valid colour up to n = 25 (red 250); the longest list here ends at n = 24, red 240.
    static QColor rowColour(int n) { return QColor(10 * n, 120, 40); }

    // One instance serves the whole run, so replies and recorded requests would pile up across
    // tests if init() did not clear them.
    FakeMakerService *m_service = nullptr;
};

void TestTVSetModel::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting setting;
    // loadSendsTheBrandEncoded() finds this value again in the PHPSESSID cookie.
    setting.setValue("session_id", "sess-tvset");
    // Loads and item requests go out under /tv/, pictures under /api/. A picture address such as
    // "batch/3.png" therefore arrives as "/api/batch/3.png".
    VNetwork::getInstance("tv")->setServerUrl(m_service->url("/tv/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(5000);
}

// Qt Test runs this before each test function and before each data row, so the request counts
// start at zero for every row too.
void TestTVSetModel::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestTVSetModel::servePictures(const QString &folder)
{
    const QString prefix = "/api/" + folder + "/";
    // The prefix is captured by value because the handler is called long after this function has
    // returned.
    m_service->onRequest([prefix](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (!request.path.startsWith(prefix))
            return false;
        // For "/api/batch/7.png" the prefix is cut off, "7.png" is cut at its first dot and n is
        // 7, which gives a picture with red 70.
        const int n = request.path.mid(prefix.size()).section('.', 0, 0).toInt();
        reply.body = VomixTest::encodedPicture(40, 30, rowColour(n));
        reply.contentType = "image/png";
        return true;
    });
}

// Counts requests, not different pictures: an address asked twice counts twice, which is how a
// repeated fetch shows up.
int TestTVSetModel::picturesFetched(const QString &folder) const
{
    int count = 0;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.path.startsWith("/api/" + folder + "/"))
            ++count;
    }
    return count;
}

// Appending fetches icons for the first 20 rows on its own; later rows wait until setIconDynamic()
// names a row at or behind them.
void TestTVSetModel::firstBatchNowTheRestWhenShown()
{
    servePictures("batch");
    TVSetModel model;
    model.clearItems();
    for (int n = 0; n < 25; ++n)
        model.appendItem(QString::number(n + 1), "p" + QString::number(n), "tvPhoto", 0,
                         QString("batch/%1.png").arg(n), QString("batch/file%1.png").arg(n), false);
    QCOMPARE(model.rowCount(), 25);
    QCOMPARE(picturesFetched("batch"), 20);
    for (int row = 0; row < 25; ++row) {
        // One comparison covers both sides: rows 0 to 19 must have an icon and rows 20 to 24 must
        // not.
        QCOMPARE(model.icon(row).isNull(), row >= 20);
        QCOMPARE(model.index(row, 0).data(Qt::DecorationRole).value<QPixmap>().isNull(), row >= 20);
    }
    // Each row has its own colour, so this also proves that the icon belongs to the row and not
    // just that there is one.
    QCOMPARE(model.icon(7).toImage().pixelColor(5, 5), rowColour(7));

    // the view shows row 22 last: every row up to it is loaded, the rest wait
    model.setIconDynamic(model.index(22, 0));
    // The 20 of the first batch plus rows 20, 21 and 22.
    QCOMPARE(picturesFetched("batch"), 23);
    for (int row = 20; row < 25; ++row)
        QCOMPARE(model.icon(row).isNull(), row > 22);
    QCOMPARE(model.icon(21).toImage().pixelColor(5, 5), rowColour(21));

    // Only rows 23 and 24 are left; a total of 25 means that no row was asked for twice.
    model.setIconDynamic(model.index(24, 0));
    QCOMPARE(picturesFetched("batch"), 25);
    QCOMPARE(model.icon(24).toImage().pixelColor(5, 5), rowColour(24));
}

// The icon cursor is the first row not handled yet. setIconDynamic() loads from the cursor up to
// the given row and moves the cursor behind it, so a row below the cursor costs nothing.
void TestTVSetModel::iconsAreFetchedOncePerRow()
{
    servePictures("once");
    TVSetModel model;
    model.clearItems();
    for (int n = 0; n < 23; ++n)
        model.appendItem(QString::number(n + 1), "p", "tvPhoto", 0, QString("once/%1.png").arg(n),
                         QString(), false);
    QCOMPARE(picturesFetched("once"), 20);
    // rows already handled are not asked again, nor rows above the cursor
    model.setIconDynamic(model.index(5, 0));
    QCOMPARE(picturesFetched("once"), 20);
    // Loads rows 20 and 21 and leaves the cursor at 22. The same call again finds row 21 below the
    // cursor and sends nothing.
    model.setIconDynamic(model.index(21, 0));
    model.setIconDynamic(model.index(21, 0));
    QCOMPARE(picturesFetched("once"), 22);
    QCOMPARE(model.iconCursor(), 22);
    // a clear starts the first batch again
    model.clearItems();
    // The cursor starts at 20 and not at 0, as appendItem() itself sees to the rows before that.
    QCOMPARE(model.iconCursor(), 20);
    QCOMPARE(model.ids(), QStringList());
}

// Only the plain list from names() drops the apostrophes; the item's text and the display role
// keep the name as it was given.
void TestTVSetModel::namesLoseApostrophesInTheListOnly()
{
    TVSetModel model;
    model.appendItem("4", "Tovra's 'hall'", "tvPhoto", 0, QString(), "v/4.mp4", true);
    QCOMPARE(model.names(), QStringList { "Tovras hall" });
    QCOMPARE(model.item(0)->text(), QString("Tovra's 'hall'"));
    QCOMPARE(model.index(0, 0).data().toString(), QString("Tovra's 'hall'"));
}

// A cached file decides the icon, but progress is 100 only if there is a thumbnail address as
// well. Without one it stays at -1 even though the file is there.
void TestTVSetModel::videoIconAndProgress_data()
{
    QTest::addColumn<bool>("cached");
    QTest::addColumn<QString>("thumb");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("icon");
    QTest::newRow("cached with a thumbnail") << true << "v/t.png" << 100 << ":/images/tv_video.jpg";
    QTest::newRow("cached without a thumbnail") << true << "" << -1 << ":/images/tv_video.jpg";
    QTest::newRow("not cached") << false << "v/t.png" << -1 << ":/images/tv_video_NoExist.jpg";
}

void TestTVSetModel::videoIconAndProgress()
{
    QFETCH(bool, cached);
    QFETCH(QString, thumb);
    QFETCH(int, progress);
    QFETCH(QString, icon);
    // Each data row gets a file of its own, such as "videos/not_cached.mp4", so a file written for
    // one row cannot make another look cached.
    const QString file = QString("videos/%1.mp4").arg(QTest::currentDataTag()).replace(' ', '_');
    QFile::remove(PhotoManager::cachePathForUrl(file));
    if (cached) {
        // The content is no real video: that the file exists is enough for the model. The inner
        // block closes it before the model looks.
        QFile out(PhotoManager::cachePathForUrl(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("video");
    }
    TVSetModel model;
    model.appendItem("9", "clip", "tvPhoto", 0, thumb, file, true);
    QCOMPARE(model.progress(0), progress);
    QCOMPARE(model.index(0, 0).data(TVSetModel::ProgressRole).toInt(), progress);
    // Without this check a missing resource could go unnoticed, as two null images compare equal.
    QVERIFY(!QPixmap(icon).isNull());
    QCOMPARE(model.icon(0).toImage(), QPixmap(icon).toImage());
    // a video's thumbnail is never fetched
    QCOMPARE(m_service->requestCount(), 0);
}

// No file is written here, so the value 100 alone swaps the icon; 99 still leaves the "does not
// exist" picture.
void TestTVSetModel::progressOfHundredSwitchesTheIcon()
{
    TVSetModel model;
    model.appendItem("9", "clip", "tvPhoto", 0, QString(), "videos/never-cached.mp4", true);
    const QImage missing = QPixmap(":/images/tv_video_NoExist.jpg").toImage();
    QCOMPARE(model.icon(0).toImage(), missing);
    model.setProgress(0, 99);
    QCOMPARE(model.progress(0), 99);
    QCOMPARE(model.icon(0).toImage(), missing);
    model.setProgress(0, 100);
    QCOMPARE(model.progress(0), 100);
    QCOMPARE(model.icon(0).toImage(), QPixmap(":/images/tv_video.jpg").toImage());
}

// Pins the role numbers that views and delegates read: the id at UserRole, the deletion mark at
// +1, the type at +2 (3 for a video, 0 for a picture), the video flag as text at +3, the thumbnail
// address at +10 and the file address at +20.
void TestTVSetModel::rolesAndRemoval()
{
    TVSetModel model;
    model.appendItem("11", "a", "tvPhoto", 0, QString(), "f/a.jpg", false);
    model.appendItem("12", "b", "tvPhoto", 1, QString(), "f/b.mp4", true);
    model.appendItem("13", "c", "tvPhoto", 0, "t/c.jpg", "f/c.jpg", false);
    const QModelIndex video = model.index(1, 0);
    QCOMPARE(video.data(Qt::UserRole).toString(), QString("12"));
    QCOMPARE(video.data(Qt::UserRole + 1).toInt(), 1);
    QCOMPARE(video.data(Qt::UserRole + 2).toInt(), 3);
    QCOMPARE(video.data(Qt::UserRole + 3).toString(), QString("1"));
    QCOMPARE(video.data(Qt::UserRole + 20).toString(), QString("f/b.mp4"));
    QCOMPARE(model.index(2, 0).data(Qt::UserRole + 2).toInt(), 0);
    QCOMPARE(model.index(2, 0).data(Qt::UserRole + 3).toString(), QString("0"));
    QCOMPARE(model.index(2, 0).data(Qt::UserRole + 10).toString(), QString("t/c.jpg"));
    QCOMPARE(model.deletionMarks(), QList<int>({ 0, 1, 0 }));
    QCOMPARE(model.videoFlags(), QList<int>({ 0, 1, 0 }));
    QCOMPARE(model.shownFlags(), QList<int>({ 1, 1, 1 }));

    // Every parallel list has to lose the same row; if one kept it, the rows behind would show
    // another item's data.
    model.removeItem(1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.ids(), QStringList({ "11", "13" }));
    QCOMPARE(model.fileUrls(), QStringList({ "f/a.jpg", "f/c.jpg" }));
    QCOMPARE(model.deletionMarks(), QList<int>({ 0, 0 }));
    QCOMPARE(model.itemCount(), 2);
    // The removed row lay below the cursor, so the cursor moves from 20 to 19. Left at 20, it
    // would pass over the row that slid up into place 19.
    QCOMPARE(model.iconCursor(), 19);
    // Asks for a new index, as the one taken before the removal no longer stands for the same
    // item.
    QCOMPARE(model.index(1, 0).data(Qt::UserRole).toString(), QString("13"));
    QCOMPARE(model.item(1)->text(), QString("c"));

    // ticks are marks, in delete mode only
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable));
    model.setDeleteMode(true);
    model.setNormalMode(false);
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    // Ticking row 1 has to write its deletion mark, since the marks list is what the next line
    // reads.
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.deletionMarks(), QList<int>({ 0, 1 }));
}

void TestTVSetModel::fetchedPictureBecomesACentredThumbnail()
{
    // The lambda is called on the spot, so onPath() receives the finished reply and not a
    // function.
    m_service->onPath("/api/wide/", [] {
        FakeMakerService::Reply reply;
        reply.body = VomixTest::encodedPicture(260, 100, Qt::red);
        reply.contentType = "image/png";
        return reply;
    }());
    TVSetModel model;
    model.appendItem("5", "wide", "tvPhoto", 0, QString(), "wide/5.png", false);
    // A copy left by an earlier run would otherwise spare the download that is tested here.
    QFile::remove(PhotoManager::cachePathForUrl("wide/5.png"));
    model.downloadPicture(model.index(0, 0));
    // The cache keeps the picture at its full size; only the icon is scaled.
    QVERIFY(QImage(PhotoManager::cachePathForUrl("wide/5.png")).size() == QSize(260, 100));
    const QImage icon = model.icon(0).toImage();
    // 260 x 100 is halved to fit the width of 130. The 50 rows of picture sit at y = 25 to 74, so
    // y = 10 and y = 90 hit the white margins and y = 50 the red.
    QCOMPARE(icon.size(), QSize(130, 100));
    // 130 x 50 in the middle, white above and below
    QCOMPARE(icon.pixelColor(65, 10), QColor(Qt::white));
    QCOMPARE(icon.pixelColor(65, 50), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(65, 90), QColor(Qt::white));

    // an address that gives no picture leaves a white icon and no file
    m_service->onPath("/api/broken/", FakeMakerService::text("not a picture"));
    model.appendItem("6", "broken", "tvPhoto", 0, QString(), "broken/6.png", false);
    model.downloadPicture(model.index(1, 0));
    QCOMPARE(model.icon(1).toImage().pixelColor(65, 50), QColor(Qt::white));
    QVERIFY(!QFile::exists(PhotoManager::cachePathForUrl("broken/6.png")));
}

// The three ways in which the model comes to download: an explicit fetch, the first batch and a
// row loaded later.
void TestTVSetModel::slowDownloadsEndAfterTheTimeout_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("picture fetch") << "download";
    QTest::newRow("first-batch icon") << "append";
    QTest::newRow("lazy icon") << "lazy";
}

void TestTVSetModel::slowDownloadsEndAfterTheTimeout()
{
    QFETCH(QString, how);
    // a server that keeps sending, 4 bytes every 40 ms, for minutes
    FakeMakerService::Reply slow;
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 40;
    // 20000 bytes at 4 per 40 ms take 200 seconds. As data keeps arriving, a limit on silence
    // alone would never end this; the time as a whole has to be limited.
    slow.body = QByteArray(20000, 'x');
    m_service->onPath("/api/slow/", slow);
    VNetwork::setCommandTimeout(1500);
    const QString url = "slow/" + how + ".png";
    QFile::remove(PhotoManager::cachePathForUrl(url));

    TVSetModel model;
    QElapsedTimer clock;
    clock.start();
    if (how == "download") {
        model.appendItem("1", "s", "tvPhoto", 0, QString(), url, false);
        model.downloadPicture(model.index(0, 0));
    } else if (how == "append") {
        model.appendItem("1", "s", "tvPhoto", 0, url, QString(), false);
    } else {
        // Twenty rows without any address use up the first batch and send nothing, so row 20 is
        // the first that waits for setIconDynamic().
        for (int n = 0; n < 20; ++n)
            model.appendItem(QString::number(n + 1), "p", "tvPhoto", 0, QString(), QString(), false);
        model.appendItem("21", "s", "tvPhoto", 0, url, QString(), false);
        model.setIconDynamic(model.index(20, 0));
    }
    const qint64 took = clock.elapsed();
    // Restored before the checks, because a failed check leaves the function at once and the short
    // timeout would stay for later tests.
    VNetwork::setCommandTimeout(5000);
    // Ten times the timeout leaves room for a slow machine and is still far below the 200 seconds.
    QVERIFY2(took < 15000, qPrintable(QString::number(took)));
    QCOMPARE(m_service->requestCount(), 1);
    // The ways differ in what they leave, a null icon or a white one; both mean that no picture
    // was taken from the broken-off data.
    QVERIFY(model.icon(model.rowCount() - 1).isNull()
            || model.icon(model.rowCount() - 1).toImage().pixelColor(65, 50) == QColor(Qt::white));
}

// Sent unencoded, the "&" would end the brand value early and the service would see only its first
// part.
void TestTVSetModel::loadSendsTheBrandEncoded()
{
    m_service->onCommand("load_data", FakeMakerService::json(R"({"tv_photo":[]})"));
    TVSetDlgUtil util;
    QSignalSpy done(&util, &TVSetDlgUtil::sLoadDataDone);
    util.loadData("样品 & 家居");
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toString(), QString(R"({"tv_photo":[]})"));
    const FakeMakerService::Request request = m_service->lastRequest("load_data");
    QCOMPARE(request.path, QString("/tv/index.php"));
    QCOMPARE(request.queryValue("brand"), QString("样品 & 家居"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-tvset"));
    // No wait cursor may be left once the answer is in.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestTVSetModel::laterLoadOvertakesAHeldOne()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_data")
            return false;
        // The reply repeats the brand, so the signal's argument tells which of the two loads was
        // answered.
        reply.body = request.queryValue("brand").toUtf8();
        reply.held = request.queryValue("brand") == "first";
        return true;
    });
    TVSetDlgUtil util;
    QSignalSpy done(&util, &TVSetDlgUtil::sLoadDataDone);
    util.loadData("first");
    // Makes sure the first request has reached the service before the second is sent; otherwise
    // their order would be left to chance.
    QVERIFY(m_service->waitForHeld(1));
    util.loadData("second");
    QTRY_COMPARE(done.count(), 1);
    QVERIFY(m_service->releaseAndWaitHandled("first", VNetwork::getInstance("tv")));
    // The late first answer has been handled by now and must not have raised the signal a second
    // time.
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toString(), QString("second"));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

// The digit after "add" is the type to send, and pairs holds parameter names and values in turn.
void TestTVSetModel::itemRequests_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("pairs");
    QTest::newRow("add picture") << "add0" << "add_photo"
                                 << QStringList { "type", "0", "name", "hall & co", "brand", "样品家居" };
    QTest::newRow("add video") << "add3" << "add_photo"
                               << QStringList { "type", "3", "name", "hall & co", "brand", "样品家居" };
    QTest::newRow("delete") << "delete" << "delete_photo" << QStringList { "ids", "41" };
    QTest::newRow("select") << "select" << "change_photo_select"
                            << QStringList { "id", "41", "type", "3", "selected", "0" };
}

// These calls return the answer itself, so no signal has to be awaited, and the service's text
// "77" must come back unchanged.
void TestTVSetModel::itemRequests()
{
    QFETCH(QString, operation);
    QFETCH(QString, command);
    QFETCH(QStringList, pairs);
    m_service->onCommand(command, FakeMakerService::text("77"));
    TVSetViewUtil util;
    QString reply;
    if (operation.startsWith("add"))
        reply = util.createPhotoRecord("hall & co", operation.mid(3), "样品家居");
    else if (operation == "delete")
        reply = util.deletePhoto("41");
    else
        reply = util.changePhotoSelect("41", 3, 0);
    QCOMPARE(reply, QString("77"));
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/tv/index.php"));
    QCOMPARE(request.command(), command);
    for (int i = 0; i < pairs.size(); i += 2)
        QCOMPARE(request.queryValue(pairs.at(i)), pairs.at(i + 1));
}

// The service takes the request and never answers. The call must come back by itself after a
// second, with an empty text that callers can tell from a real answer.
void TestTVSetModel::itemRequestTimesOutEmpty()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("delete_photo", hang);
    VNetwork::setCommandTimeout(1000);
    TVSetViewUtil util;
    const QString reply = util.deletePhoto("41");
    VNetwork::setCommandTimeout(5000);
    QCOMPARE(reply, QString());
}

// The class with Q_OBJECT lives in this source file and not in a header, so its moc output has to
// be included here as well.
VOMIX_TEST_MAIN(TestTVSetModel)
#include "tst_tvsetmodel.moc"
