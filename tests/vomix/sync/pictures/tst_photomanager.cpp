/*
 * Checks where PhotoManager puts pictures and what it does with the files there: cache names
 * hashed from addresses, sized addresses, downloads, Base64 photo files with their decoded copies,
 * and icons. The expected paths are built by the test itself from the data folder, the
 * "folder_name" setting and an MD5 of its own, so a changed naming rule shows up as a mismatch.
 * init() deletes the whole "vomix" data tree, and each test writes the files it needs. The offline
 * test changes the shared endpoint and settings and has to put them back at its end.
 */
#include "testpictures.h"
#include "fakemakerservice.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

using VomixTest::FakeMakerService;

namespace {

QByteArray pngBytes(int width, int height)
{
    // Plain red, which iconOfAPicture() relies on when it reads single pixels.
    return VomixTest::encodedPicture(width, height, Qt::red);
}

// Creates missing parent folders and replaces the earlier content of the file.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
}

// A missing file and an empty one both give an empty array, so tests that care about the
// difference ask QFile::exists() as well.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the digest as lower-case hex, the form in which PhotoManager names its cache files.
QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

class TestPhotoManager : public QObject
{
    Q_OBJECT

private:
    FakeMakerService m_service;
    QString m_root; // root path of "defalut"

    QString data(const QString &relative) const
    {
        return Fendal::VPaths::dataDir() + QLatin1Char('/') + relative;
    }

private slots:
    void initTestCase()
    {
        // The script name and query are not part of the root: relative picture addresses are
        // expected below "/vomix", the value kept in m_root.
        Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                ->setServerUrl(m_service.url(QStringLiteral("/vomix/index.php?r=x")));
        m_root = m_service.url(QStringLiteral("/vomix"));
        Fendal::VSetting().setValue(QStringLiteral("folder_name"), QStringLiteral("acme"));
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        QDir(data(QStringLiteral("vomix"))).removeRecursively();
    }

    void cacheNames()
    {
        // The well-known MD5 test value of "abc", so the hash is checked here without the test's
        // own md5().
        QCOMPARE(PhotoManager::cacheFileName(QStringLiteral("abc")),
                 QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QCOMPARE(PhotoManager::tempFolder(), data(QStringLiteral("vomix/temp")));
    }

    void cachePathOfAnAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("http") << "http://h.com/a.jpg" << true;
        QTest::newRow("http inside") << "x/http://h.com/a.jpg" << true;
        QTest::newRow("https is relative") << "https://h.com/a.jpg" << false;
        QTest::newRow("relative") << "acme/a.jpg" << false;
    }

    void cachePathOfAnAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, absolute);
        const QString hashed = absolute ? url : m_root + QLatin1Char('/') + url;
        const QString path = PhotoManager::cachePathForUrl(url);
        QCOMPARE(path, data(QStringLiteral("vomix/temp/")) + md5(hashed.toUtf8()));
        // Asking for a path creates the cache folder but not the file.
        QVERIFY(QDir(data(QStringLiteral("vomix/temp"))).exists());
        QVERIFY(!QFile::exists(path));
    }

    void latin1AndUtf8Names()
    {
        // The Chinese characters have no Latin-1 code, so the two functions hash different bytes.
        // Plain ASCII gives the same bytes in both encodings, hence the same name.
        const QString chinese = QStringLiteral("http://h.com/图片.jpg");
        QVERIFY(QFileInfo(PhotoManager::cachePathForUrl(chinese)).fileName()
                != QFileInfo(PhotoManager::cachePathForUrlLatin1(chinese)).fileName());
        const QString ascii = QStringLiteral("http://h.com/a.jpg");
        QCOMPARE(PhotoManager::cachePathForUrl(ascii), PhotoManager::cachePathForUrlLatin1(ascii));
    }

    void sizedUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("sized");
        // Without a size, an address ending in lower-case ".png" gets the longer suffix and the
        // other two rows the shorter one. A given size is appended unchanged, for PNG too.
        QTest::newRow("png default") << "http://h/a.png" << "" << "http://h/a.png@600h_1l_100Q.png";
        QTest::newRow("PNG default") << "http://h/a.PNG" << "" << "http://h/a.PNG@600h_1l";
        QTest::newRow("jpg default") << "http://h/a.jpg" << "" << "http://h/a.jpg@600h_1l";
        QTest::newRow("png sized") << "http://h/a.png" << "@400h_1l" << "http://h/a.png@400h_1l";
    }

    void sizedUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, size);
        QFETCH(QString, sized);
        QCOMPARE(PhotoManager::sizedPictureUrl(url, size), sized);
        // The cache name comes from the sized address, so two sizes of one picture do not share a
        // file.
        QCOMPARE(PhotoManager::cachePathForSizedUrl(url, size), PhotoManager::cachePathForUrl(sized));
    }

    void ensurePictureDownloaded()
    {
        const QByteArray picture = pngBytes(4, 3);
        m_service.onPath(QStringLiteral("/vomix/acme/p.png"), FakeMakerService::text(picture));
        const QString path = PhotoManager::cachePathForUrl(QStringLiteral("acme/p.png"));

        // a cached file of 0 bytes is fetched again
        writeFile(path, QByteArray());
        PhotoManager::ensurePictureDownloaded(QStringLiteral("acme/p.png"), path);
        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(contents(path), picture);

        // a good picture is left alone
        PhotoManager::ensurePictureDownloaded(QStringLiteral("acme/p.png"), path);
        QCOMPARE(m_service.requestCount(), 1);

        // an absolute address is fetched as it is
        m_service.onPath(QStringLiteral("/other/q.png"), FakeMakerService::text(picture));
        const QString absolute = m_service.url(QStringLiteral("/other/q.png"));
        const QString other = PhotoManager::cachePathForUrl(absolute);
        PhotoManager::ensurePictureDownloaded(absolute, other);
        // The count runs on through the test: one request for p.png and one for q.png.
        QCOMPARE(m_service.requestCount(), 2);
        QCOMPARE(m_service.lastRequest().path, QStringLiteral("/other/q.png"));
        QCOMPARE(contents(other), picture);

        // a failed download leaves no file
        const QString missing = PhotoManager::cachePathForUrl(QStringLiteral("acme/none.png"));
        // No reply is set for none.png. The unreadable file already at the path must be gone
        // afterwards and not be kept as a cached picture.
        writeFile(missing, "broken");
        PhotoManager::ensurePictureDownloaded(QStringLiteral("acme/none.png"), missing);
        QVERIFY(!QFile::exists(missing));
    }

    void localPhotoLookup()
    {
        const QString folder = data(QStringLiteral("vomix/photo/acme/"));
        // Photos are stored as Base64 text. Both 12.png and 12.gif exist, and the lookup is
        // expected to choose the PNG.
        writeFile(folder + QStringLiteral("12.png"), QByteArray("png").toBase64());
        writeFile(folder + QStringLiteral("12.gif"), QByteArray("gif").toBase64());
        const QString shown = PhotoManager::localPhotoPath(12, QString());
        // What comes back is a decoded copy in photo/temp, named by the MD5 of the stored file's
        // full path.
        QCOMPARE(shown, data(QStringLiteral("vomix/photo/temp/")) + md5((folder + QStringLiteral("12.png")).toLatin1()));
        QCOMPARE(contents(shown), QByteArray("png"));

        // Nothing is stored for 13, so the plain path with ".jpg" is returned and not a hashed
        // one.
        QCOMPARE(PhotoManager::localPhotoPath(13, QString()), folder + QStringLiteral("13.jpg"));
        // A second argument such as "bom" adds a folder level below "vomix"; an empty one leaves
        // it out. "acme" comes from the "folder_name" setting.
        QCOMPARE(PhotoManager::localThumbPath(13, QStringLiteral("bom")),
                 data(QStringLiteral("vomix/bom/thumb/acme/13.jpg")));
        QVERIFY(QDir(data(QStringLiteral("vomix/bom/thumb/acme"))).exists());
        // section() cuts off the file name and leaves the folder, which must be the photo folder
        // even for a name that begins with "../".
        QCOMPARE(PhotoManager::localPhotoFile(QStringLiteral("../x"), QStringLiteral("bom")).section('/', 0, -2),
                 data(QStringLiteral("vomix/bom/photo/acme")));
        QCOMPARE(PhotoManager::findLocalThumb(QStringLiteral("7"), QString()), data(QStringLiteral("vomix/thumb/acme/7.jpg")));
    }

    void decodedCopyIsKept()
    {
        const QString stored = data(QStringLiteral("vomix/photo/acme/5.jpg"));
        writeFile(stored, QByteArray("first").toBase64());
        const QString decoded = PhotoManager::decodeBase64Photo(stored);
        QCOMPARE(contents(decoded), QByteArray("first"));
        writeFile(stored, QByteArray("second").toBase64());
        // The stored file has changed, yet the copy decoded earlier is served again, so a changed
        // photo stays unseen until that copy is dropped.
        QCOMPARE(contents(PhotoManager::decodeBase64Photo(stored)), QByteArray("first"));

        // a fresh download path drops the stale decoded copy
        const QString fresh = PhotoManager::localPhotoCachePath(QStringLiteral("5"), QString(),
                                                               QStringLiteral("http://h/x.jpg"));
        QCOMPARE(fresh, stored);
        QVERIFY(!QFile::exists(decoded));
        QCOMPARE(contents(PhotoManager::decodeBase64Photo(stored)), QByteArray("second"));

        QFile::remove(stored);
        // With the stored file gone, the function returns the path it was given and the old
        // decoded copy must be deleted.
        QCOMPARE(PhotoManager::decodeBase64Photo(stored), stored);
        QVERIFY(!QFile::exists(decoded));
    }

    void encodeAsBase64_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("encoded");
        // The file is rewritten in place. Of these names, "a.jpg" and "a.PNG" are encoded, while
        // the mixed-case "Jpg" and the ending "jpeg" leave the bytes as they were.
        QTest::newRow("jpg") << "a.jpg" << true;
        QTest::newRow("PNG") << "a.PNG" << true;
        QTest::newRow("gif") << "a.gif" << false;
        QTest::newRow("jpeg") << "a.jpeg" << false;
        QTest::newRow("Jpg") << "a.Jpg" << false;
    }

    void encodeAsBase64()
    {
        QFETCH(QString, name);
        QFETCH(bool, encoded);
        const QString path = data(QStringLiteral("vomix/enc/") + name);
        writeFile(path, "raw bytes");
        PhotoManager::encodePhotoFileAsBase64(path);
        QCOMPARE(contents(path), encoded ? QByteArray("raw bytes").toBase64() : QByteArray("raw bytes"));
    }

    // An offline session has no endpoint set: the pictures its online
    // sessions fetched are found under the same names, and nothing missing
    // is asked of the service.
    void offlineFindsWhatOnlineFetched()
    {
        Fendal::VSetting settings;
        settings.setValue(QStringLiteral("folder_name"), QStringLiteral("acme"));
        // Must run while the endpoint still has its address: the cache name of a relative address
        // needs the root, and the endpoint is emptied a few lines below.
        PhotoManager::keepServerRoot();
        const QString online = PhotoManager::cachePathForUrl(QStringLiteral("pics/p1.png"));
        writeFile(online, pngBytes(4, 4));

        Fendal::VNetwork *endpoint = Fendal::VNetwork::getInstance(QStringLiteral("defalut"));
        const QString before = endpoint->getServerUrl();
        endpoint->setServerUrl(QString());
        settings.setValue(QStringLiteral("isOffLine"), true);
        settings.setValue(QStringLiteral("no_network"), true);
        const QString offline = PhotoManager::cachePathForUrl(QStringLiteral("pics/p1.png"));
        QCOMPARE(offline, online);
        QVERIFY(!QImage(offline).isNull());

        // The picture could be served, so a request count of 0 at the end means that it was not
        // asked for.
        m_service.onPath(QStringLiteral("/vomix/pics/p2.png"), FakeMakerService::text(pngBytes(4, 4)));
        auto *info = new ImageDownloadInfo;
        info->url = QStringLiteral("pics/p2.png");
        info->localPath = PhotoManager::cachePathForUrl(info->url);
        info->kind = 0;
        ImageDownloadTask *task = ImageDownloadTask::create(info);
        QSignalSpy failed(task, qOverload<>(&ImageDownloadTask::downloadOccurError));
        QSignalSpy finished(task, &ImageDownloadTask::downloadFinished);
        // run() is called directly on this thread and not through the pool, so both signals can be
        // counted as soon as it returns.
        task->run();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(finished.count(), 1);
        const bool fetcherFound = PictureFetcher::ensureCached(QStringLiteral("pics/p2.png"),
                                                               PhotoManager::cachePathForUrl(QStringLiteral("pics/p2.png")));
        QVERIFY(!fetcherFound);
        QVERIFY(m_service.roundTrip(endpoint));
        QCOMPARE(m_service.requestCount(), 0);

        // The settings and the endpoint are shared with the tests that follow, which expect to be
        // online with the former address.
        settings.setValue(QStringLiteral("isOffLine"), false);
        settings.setValue(QStringLiteral("no_network"), false);
        endpoint->setServerUrl(before);
    }

    void iconOfAPicture()
    {
        const QString path = data(QStringLiteral("vomix/icon.png"));
        writeFile(path, pngBytes(40, 20));
        // A 40 by 20 picture fitted into 30 by 30 is scaled by 0.75 to 30 by 15. That leaves about
        // 7 white rows above and below, so row 15 lies in the picture and row 2 in the upper bar.
        const QImage icon = PhotoManager::iconFromPicture(path, 30, 30).pixmap(30, 30).toImage();
        QCOMPARE(icon.size(), QSize(30, 30));
        QCOMPARE(QColor(icon.pixel(15, 15)), QColor(Qt::red));
        QCOMPARE(QColor(icon.pixel(15, 2)), QColor(Qt::white)); // the bars above and below
        // A picture that does not exist still gives an icon of the asked size, filled with white.
        const QImage blank = PhotoManager::iconFromPicture(data(QStringLiteral("none.png")), 10, 10)
                                     .pixmap(10, 10).toImage();
        QCOMPARE(QColor(blank.pixel(5, 5)), QColor(Qt::white));
    }
};

VOMIX_TEST_MAIN(TestPhotoManager)
#include "tst_photomanager.moc"
