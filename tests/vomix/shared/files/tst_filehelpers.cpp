/*
 * Checks the free functions that name uploads, manage the temporary cache folder, and sort files
 * by suffix or image size. The tests work on real files below the data folder of the test
 * environment, and initTestCase creates the cache folder that the copying tests need. Upload keys
 * also depend on shared state, the user name in AccountStatus and a host setting, so the tests
 * concerned set these first.
 */
#include "accountstatus.h"
#include "filehelpers.h"
#include "testmain.h"
#include "vomixconstants.h"
#include "vsetting.h"

#include <QDir>
#include <QImage>

class TestFileHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(tempCacheFolder()));
    }

    void tempFolderIsUnderTheDataFolder()
    {
        // The final slash is part of the result, as the tests below append file names to it
        // directly.
        QCOMPARE(tempCacheFolder(), VomixTest::TestEnvironment::dataDir() + QStringLiteral("/vomix/temp/"));
    }

    void uploadObjectKey()
    {
        AccountStatus::instance()->setUserName(QStringLiteral("13800000000"));
        // The key carries a time in milliseconds. A margin of one on both sides keeps a key made
        // within the same millisecond inside the bounds.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        const QString key = ::uploadObjectKey(QStringLiteral("music"), QStringLiteral("/home/u/song.final.mp3"));
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

        // The parts are a prefix, the user name, the given folder, 17 digits of time
        // (yyyyMMddHHmmsszzz), a UUID in braces and the suffix. Of song.final.mp3 only the last
        // suffix may remain.
        const QRegularExpression form(QStringLiteral("^(.*)13800000000/music/(\\d{17})"
                                                     "(\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\})"
                                                     "\\.mp3$"));
        const QRegularExpressionMatch match = form.match(key);
        QVERIFY2(match.hasMatch(), qPrintable(key));
        QCOMPARE(match.captured(1), QString::fromLatin1(PICTURE_ROOT_URL2));
        const QDateTime stamp = QDateTime::fromString(match.captured(2), QStringLiteral("yyyyMMddHHmmsszzz"));
        QVERIFY(stamp.isValid());
        QVERIFY(stamp >= before && stamp <= after);

        // No suffix leaves a final dot; two keys in a row still differ.
        const QString plain = ::uploadObjectKey(QStringLiteral("tv_photo"), QStringLiteral("/tmp/a/noext"));
        QVERIFY(plain.endsWith(QLatin1String("}.")));
        QVERIFY(plain.contains(QLatin1String("/tv_photo/")));
        QVERIFY(::uploadObjectKey(QStringLiteral("x"), QStringLiteral("a.png"))
                != ::uploadObjectKey(QStringLiteral("x"), QStringLiteral("a.png")));
    }

    // a sample run names its uploads on the sample service, where they show again
    void uploadObjectKeyFollowsTheSecondHostSetting()
    {
        AccountStatus::instance()->setUserName(QStringLiteral("13800000000"));
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host2"), QStringLiteral("http://127.0.0.1:8123"));
        const QString key = ::uploadObjectKey(QStringLiteral("music"), QStringLiteral("/home/u/song.mp3"));
        // Removed before the check, because a failed QVERIFY returns at once and would leave the
        // setting to later tests.
        Fendal::VSetting().remove(QStringLiteral("oss_picture_host2"));
        QVERIFY2(key.startsWith(QStringLiteral("http://127.0.0.1:8123/13800000000/music/")), qPrintable(key));
    }

    void thumbnailUrl()
    {
        QCOMPARE(::thumbnailUrl(QStringLiteral("http://pics/a.jpg")),
                 QStringLiteral("http://pics/a.jpg?x-oss-process=image/resize,m_lfit,h_200,w_200"));
    }

    // Empty pieces between slashes do not count: "a/b/" gives "b", and "///" has no piece left and
    // gives an empty name.
    void fileNameOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "a/b/c.png" << "c.png";
        QTest::newRow("trailing slash") << "a/b/" << "b";
        QTest::newRow("url") << "http://host/x/y.jpg" << "y.jpg";
        QTest::newRow("no slash") << "file" << "file";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only slashes") << "///" << "";
    }
    void fileNameOfPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(::fileNameOfPath(path), name);
    }

    // The rows fix the numbers: 0 for doc, docx, ppt and xlsx, 1 for pictures, 2 for videos and 3
    // for anything else, including pdf and xls. Case does not matter, and only the piece after the
    // last dot decides.
    void fileTypeIcon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("pdf is other") << "report.PDF" << 3;
        QTest::newRow("upper-case jpg") << "a.JPG" << 1;
        QTest::newRow("png") << "a.png" << 1;
        QTest::newRow("jpeg") << "a.jpeg" << 1;
        QTest::newRow("last suffix counts") << "movie.tar.mkv" << 2;
        QTest::newRow("mp4") << "clip.mp4" << 2;
        QTest::newRow("avi") << "clip.AVI" << 2;
        QTest::newRow("doc") << "a.doc" << 0;
        QTest::newRow("docx") << "a.docx" << 0;
        QTest::newRow("ppt") << "a.ppt" << 0;
        QTest::newRow("xlsx") << "a.xlsx" << 0;
        QTest::newRow("xls is other") << "a.xls" << 3;
        QTest::newRow("dot only") << "." << 3;
        QTest::newRow("empty") << "" << 3;
        QTest::newRow("no suffix: the name is the last piece") << "png" << 1;
    }
    void fileTypeIcon()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(::fileTypeIcon(name), kind);
    }

    void temporaryCache()
    {
        const QString source = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/source.txt");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("first");
        file.close();

        // The lookup goes by the last part of the address alone, so a file copied in as copy.txt
        // answers for any address ending in that name.
        QVERIFY(!tempCacheFileExists(QStringLiteral("http://host/dir/copy.txt")));
        QVERIFY(copyToTempCache(source, QStringLiteral("copy.txt")));
        QVERIFY(tempCacheFileExists(QStringLiteral("http://host/dir/copy.txt")));
        QCOMPARE(thumbnailCachePath(QStringLiteral("http://host/dir/copy.txt")),
                 tempCacheFolder() + QStringLiteral("copy.txt"));
        // Neither input holds a file name. Without this rule the path would be the cache folder
        // itself, which exists.
        QVERIFY(!tempCacheFileExists(QString()));
        QVERIFY(!tempCacheFileExists(QStringLiteral("///")));

        // An existing copy is not overwritten.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Source and copy now differ, so reading "first" below proves that the refused call left
        // the copy untouched.
        file.write("second");
        file.close();
        QVERIFY(!copyToTempCache(source, QStringLiteral("copy.txt")));
        QFile copy(tempCacheFolder() + QStringLiteral("copy.txt"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("first"));

        QVERIFY(!copyToTempCache(QStringLiteral("/no/such/file"), QStringLiteral("other.txt")));
    }

    // Names from the server stay inside the temporary folder.
    void cacheNamesCannotClimbOut()
    {
        const QString source = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/escape.txt");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The call succeeds, so such a name is not refused; the check below shows that its leading
        // parts are not followed.
        QVERIFY(copyToTempCache(source, QStringLiteral("../../escaped.txt")));
        // The cache is vomix/temp/ below the data folder, so two steps up from it would have put
        // the file exactly here.
        QVERIFY(!QFile::exists(VomixTest::TestEnvironment::dataDir() + QStringLiteral("/escaped.txt")));
        QVERIFY(thumbnailCachePath(QStringLiteral("http://host/..")).startsWith(tempCacheFolder()));
    }

    // The limit holds for each side and includes 4096 itself. 4097 by 10 has few pixels and is
    // still too wide.
    void isWithinMaxImageSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("within");
        QTest::newRow("at the limit") << QSize(4096, 4096) << true;
        QTest::newRow("too wide") << QSize(4097, 10) << false;
        QTest::newRow("too high") << QSize(10, 4097) << false;
    }
    void isWithinMaxImageSize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, within);
        // One byte a pixel keeps the largest image at 16 MB in memory.
        QImage image(size, QImage::Format_Grayscale8);
        image.fill(0);
        const QString path = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/size.png");
        QVERIFY(image.save(path));
        QCOMPARE(::isWithinMaxImageSize(path), within);
        // A file that cannot be read counts as within the limit, so true does not mean that there
        // is a picture.
        QVERIFY(::isWithinMaxImageSize(QStringLiteral("/no/such/picture.png")));
    }
};

VOMIX_TEST_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
