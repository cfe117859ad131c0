/*
 * Checks the functions that fetch order pictures into a local cache, join them side by side and
 * scale them into group thumbnails. A fake picture server supplies the images and records the
 * requested paths, so the tests can tell the use of a cached copy from a download as well as check
 * pixels. The server and the temporary folder are members shared by the test functions; init()
 * resets the server and the command timeout before each function and each data row. Areas can be
 * compared by exact colour because the source pictures are plain fills.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "orderpictures.h"
#include "photomanager.h"
#include "pictureserver.h"
#include "testpictures.h"
#include "vnetwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using VomixTest::FakeMakerService;

namespace {

const QColor Grey(233, 233, 233);

QString cached(const QString &path)
{
    return PhotoManager::cachePathForUrl(path);
}

// Whether `image` shows `badge` at its top left wherever the badge is
// opaque, and the badge is so nearly everywhere.
bool showsBadge(const QImage &image, const QImage &badge)
{
    int opaque = 0;
    for (int x = 0; x < badge.width(); ++x)
        for (int y = 0; y < badge.height(); ++y) {
            const QColor colour = badge.pixelColor(x, y);
            // A pixel that is not fully opaque mixes with the picture below it, so its final
            // colour is not the badge's own and cannot be compared.
            if (colour.alpha() < 255)
                continue;
            ++opaque;
            if (image.pixelColor(x, y).rgb() != colour.rgb())
                return false;
        }
    // Without this floor a fully transparent badge would pass with nothing compared. A badge of 20
    // by 20 has 400 pixels, so more than 320 of them must be opaque.
    return opaque > badge.width() * badge.height() * 8 / 10;
}

bool filled(const QImage &image, const QRect &area, const QColor &colour)
{
    // QRect::right() and bottom() are the last column and row inside the area, hence <=. An empty
    // area passes without a look at the image.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixelColor(x, y).rgb() != colour.rgb())
                return false;
    return true;
}

} // namespace

// Order pictures: their local copies, pictures joined side by side and the
// thumbnails of order groups.
class TestOrderPictures : public QObject
{
    Q_OBJECT

private:
    PictureServer m_service;
    // Lives as long as the test object, so files written by a _data function are still there when
    // its rows run.
    QTemporaryDir m_files;

    QString pictureFile(const QString &name, int width, int height, const QColor &fill)
    {
        const QString path = m_files.filePath(name + ".png");
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(fill);
        image.save(path, "PNG");
        return path;
    }

private slots:
    void init()
    {
        // pictureFileWaitEndsAtTheTimeout() lowers this limit; setting it here keeps that from
        // reaching the tests that run later.
        Fendal::VNetwork::setCommandTimeout(30000);
        m_service.reset();
    }

    void joinPutsPicturesSideBySideOnGrey_data();
    void joinPutsPicturesSideBySideOnGrey();
    void pictureFileIsTheCacheCopy();
    void pictureFileOfAnAbsoluteAddress();
    void corruptCopyIsDownloadedAgain();
    void pictureFileWaitEndsAtTheTimeout();
    void thumbJoinsTheFirstTwoPictures70High();
    void unreadGroupsCarryTheBadge_data();
    void unreadGroupsCarryTheBadge();
};

void TestOrderPictures::joinPutsPicturesSideBySideOnGrey_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("redAreas");
    QTest::addColumn<QList<QRect>>("greyAreas");

    const QString red40 = pictureFile("red40", 40, 30, Qt::red);
    const QString red20 = pictureFile("red20", 20, 10, Qt::red);
    // A file that exists but holds no image, as opposed to the empty path and the path that does
    // not exist.
    const QString broken = m_files.filePath("broken.png");
    QFile file(broken);
    file.open(QIODevice::WriteOnly);
    file.write("no picture");
    file.close();

    // A default QSize is invalid (-1 by -1) and tells the test to expect a null image.
    QTest::newRow("none loads") << QStringList{QString(), broken, "/no/such.png"} << QSize()
                                << QList<QRect>() << QList<QRect>();
    QTest::newRow("one") << QStringList{red40} << QSize(40, 30) << QList<QRect>{{0, 0, 40, 30}}
                         << QList<QRect>();
    // The width is 40 + 10 + 20 = 70 and the height that of the taller picture, 30. The lower one
    // starts at x = 50 and y = (30 - 10) / 2 = 10, which leaves grey strips of 10 above and below
    // it.
    QTest::newRow("lower one centred after a gap")
            << QStringList{red40, red20} << QSize(70, 30)
            << QList<QRect>{{0, 0, 40, 30}, {50, 10, 20, 10}}
            << QList<QRect>{{40, 0, 10, 30}, {50, 0, 20, 10}, {50, 20, 20, 10}};
    // Entries that fail to load add no gap either: 20 + 10 + 20 = 50.
    QTest::newRow("what does not load takes no place")
            << QStringList{red20, broken, QString(), red20} << QSize(50, 10)
            << QList<QRect>{{0, 0, 20, 10}, {30, 0, 20, 10}} << QList<QRect>{{20, 0, 10, 10}};
}

void TestOrderPictures::joinPutsPicturesSideBySideOnGrey()
{
    QFETCH(QStringList, files);
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, redAreas);
    QFETCH(QList<QRect>, greyAreas);

    const QImage joined = joinOrderPictures(files);
    if (!size.isValid()) {
        QVERIFY(joined.isNull());
        return;
    }
    QCOMPARE(joined.size(), size);
    for (const QRect &area : redAreas)
        QVERIFY2(filled(joined, area, Qt::red), qPrintable(QStringLiteral("red at %1,%2").arg(area.x()).arg(area.y())));
    for (const QRect &area : greyAreas)
        QVERIFY2(filled(joined, area, Grey), qPrintable(QStringLiteral("grey at %1,%2").arg(area.x()).arg(area.y())));
    // one file alone is that picture
    if (files.size() == 1)
        QCOMPARE(orderPicture(files.first()).size(), size);
}

void TestOrderPictures::pictureFileIsTheCacheCopy()
{
    m_service.serve("pic/a.png", 8, 6, Qt::blue);
    // An empty path must come back empty without a request being made.
    QCOMPARE(orderPictureFile(QString()), QString());
    QCOMPARE(m_service.requestCount(), 0);

    const QString file = orderPictureFile("pic/a.png");
    QCOMPARE(file, cached("pic/a.png"));
    QCOMPARE(QImage(file).size(), QSize(8, 6));
    // A relative path is requested below /vomix/, while the cache path is worked out from the path
    // as given.
    QCOMPARE(m_service.requestedPaths(), QStringList{"/vomix/pic/a.png"});

    // a copy that loads is used as it is
    QCOMPARE(orderPictureFile("pic/a.png"), file);
    QCOMPARE(m_service.requestCount(), 1);

    // a picture the server does not have: the same path, nothing in it
    const QString missing = orderPictureFile("pic/none.png");
    QCOMPARE(missing, cached("pic/none.png"));
    QVERIFY(QImage(missing).isNull());
}

void TestOrderPictures::pictureFileOfAnAbsoluteAddress()
{
    // Registered outside /vomix/ on purpose: a full address must be requested as it stands,
    // without that prefix, and its cache path comes from the whole address.
    m_service.onPath("/elsewhere/b.png", FakeMakerService::text(VomixTest::encodedPicture(5, 7, Qt::green)));
    const QString address = m_service.url("/elsewhere/b.png");
    const QString file = orderPictureFile(address);
    QCOMPARE(file, cached(address));
    QCOMPARE(QImage(file).size(), QSize(5, 7));
    QCOMPARE(m_service.requestedPaths(), QStringList{"/elsewhere/b.png"});
}

void TestOrderPictures::corruptCopyIsDownloadedAgain()
{
    m_service.serve("pic/c.png", 9, 9, Qt::blue);
    // a whole picture header with a body cut short
    const QByteArray whole = VomixTest::encodedPicture(9, 9, Qt::blue);
    const QString file = cached("pic/c.png");
    // No download has run for this path in the test, so the cache folder may not exist yet.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile copy(file);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // In a PNG the signature and the IHDR chunk take 8 + 25 = 33 bytes, so 40 bytes keep the size
    // readable but hold no pixel data.
    copy.write(whole.left(40));
    copy.close();
    // Makes sure the planted copy really fails to load; otherwise the request counted below would
    // prove nothing about corrupt files.
    QVERIFY(QImage(file).isNull());

    QCOMPARE(orderPictureFile("pic/c.png"), file);
    QCOMPARE(m_service.requestCount(), 1);
    QCOMPARE(QImage(file).size(), QSize(9, 9));
}

void TestOrderPictures::pictureFileWaitEndsAtTheTimeout()
{
    // a body that keeps trickling in never looks idle: only a limit on the
    // whole download ends it
    FakeMakerService::Reply slow = FakeMakerService::text(VomixTest::encodedPicture(200, 120, Qt::blue, "JPG"));
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 100;
    m_service.onPath("/vomix/pic/slow.jpg", slow);
    // Has to be set before the call, which blocks until the download ends or the limit is reached.
    Fendal::VNetwork::setCommandTimeout(1000);
    const QString file = orderPictureFile("pic/slow.jpg");
    // Giving up still returns the cache path, as for a missing picture, so callers learn of the
    // failure only by loading the file.
    QCOMPARE(file, cached("pic/slow.jpg"));
    QCOMPARE(m_service.requestCount(), 1);
    QVERIFY(QImage(file).isNull());
}

void TestOrderPictures::thumbJoinsTheFirstTwoPictures70High()
{
    m_service.serve("g/1.png", 40, 35, Qt::red);
    m_service.serve("g/2.png", 30, 15, Qt::blue);
    m_service.serve("g/3.png", 50, 35, Qt::green);
    // Passing true for viewed keeps the badge out, so every pixel comes from the pictures or the
    // grey.
    const QImage thumb = makeOrderThumb({"g/1.png", "g/2.png", "g/3.png"}, true);
    // 40 + 10 + 30 wide and 35 high, twice as large
    QCOMPARE(thumb.size(), QSize(160, 70));
    QVERIFY(filled(thumb, {0, 0, 80, 70}, Qt::red));
    QVERIFY(filled(thumb, {80, 0, 20, 70}, Grey));
    // Before scaling the blue picture sits at x = 40 + 10 = 50 and y = (35 - 15) / 2 = 10, sized
    // 30 by 15; each number is doubled here.
    QVERIFY(filled(thumb, {100, 20, 60, 30}, Qt::blue));
    QVERIFY(filled(thumb, {100, 0, 60, 20}, Grey));
    QVERIFY(filled(thumb, {100, 50, 60, 20}, Grey));
    // the third is not even fetched
    QCOMPARE(m_service.requestedPaths(), (QStringList{"/vomix/g/1.png", "/vomix/g/2.png"}));

    // an empty path takes one of the two places
    m_service.clearRequests();
    // g/1.png already has a copy from the call above and might cause no request even if it were
    // used. The size settles it: g/3.png alone is 50 by 35, doubled to 100 by 70.
    const QImage second = makeOrderThumb({QString(), "g/3.png", "g/1.png"}, true);
    QCOMPARE(second.size(), QSize(100, 70));
    QVERIFY(filled(second, second.rect(), Qt::green));
    QCOMPARE(m_service.requestedPaths(), QStringList{"/vomix/g/3.png"});
}

void TestOrderPictures::unreadGroupsCarryTheBadge_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("viewed");
    QTest::addColumn<QSize>("size");

    // The served picture is 20 by 10, so reaching a height of 70 takes a factor of 7 and gives a
    // width of 140.
    QTest::newRow("unread") << QStringList{"g/1.png"} << false << QSize(140, 70);
    QTest::newRow("read") << QStringList{"g/1.png"} << true << QSize(140, 70);
    QTest::newRow("unread without pictures") << QStringList() << false << QSize();
    // Neither entry loads: one path is empty and the other is not served. An invalid size marks
    // the rows in which no picture is expected.
    QTest::newRow("read without pictures") << QStringList{QString(), "g/missing.png"} << true << QSize();
}

void TestOrderPictures::unreadGroupsCarryTheBadge()
{
    QFETCH(QStringList, paths);
    QFETCH(bool, viewed);
    QFETCH(QSize, size);

    m_service.serve("g/1.png", 20, 10, Qt::darkGreen);
    // ARGB32 keeps the alpha channel that showsBadge() reads.
    const QImage badge = QImage(":/images/order_new.png").convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!badge.isNull());
    // The badge has to be smaller than the thumbnail both ways, or no strips would be left for the
    // last two checks.
    QVERIFY(badge.width() < 140 && badge.height() < 70);

    const QImage thumb = makeOrderThumb(paths, viewed).convertToFormat(QImage::Format_ARGB32);
    if (!size.isValid()) {
        // the badge alone, or nothing at all
        if (viewed) {
            QVERIFY(thumb.isNull());
        } else {
            QCOMPARE(thumb.size(), badge.size());
            QVERIFY(showsBadge(thumb, badge));
        }
        return;
    }
    QCOMPARE(thumb.size(), size);
    if (viewed) {
        QVERIFY(filled(thumb, thumb.rect(), Qt::darkGreen));
    } else {
        QVERIFY(showsBadge(thumb, badge));
        // a badge a pixel check tells from the picture
        int differing = 0;
        // If the badge were close to dark green, showsBadge() would pass on a bare picture as
        // well. More than nine tenths of its pixels must therefore differ.
        for (int x = 0; x < badge.width(); ++x)
            for (int y = 0; y < badge.height(); ++y)
                differing += badge.pixelColor(x, y).rgb() != QColor(Qt::darkGreen).rgb();
        QVERIFY(differing > badge.width() * badge.height() * 9 / 10);
        // the rest is the picture
        QVERIFY(filled(thumb, {badge.width(), 0, size.width() - badge.width(), size.height()}, Qt::darkGreen));
        // Together with the strip to the right, which runs the full height, this covers everything
        // outside the badge's rectangle.
        QVERIFY(filled(thumb, {0, badge.height(), badge.width(), size.height() - badge.height()}, Qt::darkGreen));
    }
}

// The .moc include below is needed because a class with Q_OBJECT is declared in a .cpp file.
VOMIX_TEST_MAIN(TestOrderPictures)
#include "tst_orderpictures.moc"
