/*
 * Checks the Image helpers on small JPEG samples from the data folder and on pictures written into
 * a work folder. RGBImage() converts CMYK pictures and scales only those, and
 * jpegFrameComponents() tells the number of colour components. ResizeToMaxRGBImage() shrinks a
 * picture to at most 2000 pixels a side and changes the files on disk, so those tests check the
 * folder as well as the returned image.
 */
#include "imageconversion.h"
#include "testmain.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

namespace {

// mkpath() also succeeds when the folder is already there, so each test may call this.
QString workDir()
{
    const QString dir = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/conversion");
    QDir().mkpath(dir);
    return dir;
}

// The format is given separately because a name such as "photo" has no suffix to derive it from.
// An empty result means that saving failed.
QString writePicture(const QString &name, int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    const QString path = workDir() + QLatin1Char('/') + name;
    if (!image.save(path, format))
        return QString();
    return path;
}

// JPEG loses some colour, so each channel may be off by up to 23: for a red of 255, 232 passes and
// 231 does not.
bool near(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) < 24 && qAbs(qGreen(a) - b.green()) < 24 && qAbs(qBlue(a) - b.blue()) < 24;
}

} // namespace

class TestImageConversion : public QObject
{
    Q_OBJECT

private slots:
    void cmykComesBackAsRgb()
    {
        const QImage image = Image::RGBImage(QFINDTESTDATA("data/cmyk.jpg"));
        QCOMPARE(image.size(), QSize(16, 16));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QVERIFY2(near(image.pixel(2, 8), Qt::red), qPrintable(QColor(image.pixel(2, 8)).name()));
        QVERIFY2(near(image.pixel(13, 8), Qt::blue), qPrintable(QColor(image.pixel(13, 8)).name()));
    }

    void cmykIsScaledToTheAskedSize()
    {
        // The proportions are not kept: the square of 16 by 16 becomes 40 by 10.
        const QImage image = Image::RGBImage(QFINDTESTDATA("data/cmyk.jpg"), 40, 10);
        QCOMPARE(image.size(), QSize(40, 10));
        QVERIFY(near(image.pixel(3, 5), Qt::red));
        QVERIFY(near(image.pixel(36, 5), Qt::blue));

        // Progressive CMYK is converted and scaled too.
        const QImage progressive = Image::RGBImage(QFINDTESTDATA("data/cmyk_progressive.jpg"), 8, 8);
        QCOMPARE(progressive.size(), QSize(8, 8));
        QVERIFY(near(progressive.pixel(1, 4), Qt::red));
    }

    void otherPicturesKeepTheirOwnSize()
    {
        // The asked 100 by 100 has no effect on a picture that is not CMYK.
        const QImage rgb = Image::RGBImage(QFINDTESTDATA("data/rgb.jpg"), 100, 100);
        QCOMPARE(rgb.size(), QSize(16, 16));
        QVERIFY(near(rgb.pixel(2, 8), Qt::red));
        const QImage grey = Image::RGBImage(QFINDTESTDATA("data/grey.jpg"));
        QCOMPARE(grey.size(), QSize(16, 16));
    }

    void unreadableGivesNull()
    {
        QVERIFY(Image::RGBImage(QString()).isNull());
        QVERIFY(Image::RGBImage(QStringLiteral("/no/such/picture.jpg")).isNull());
        QVERIFY(Image::ResizeToMaxRGBImage(QStringLiteral("/no/such/picture.jpg")).isNull());
    }

    void frameComponentsOfEveryFrameType()
    {
        QCOMPARE(Image::jpegFrameComponents(QFINDTESTDATA("data/cmyk.jpg")), 4);
        QCOMPARE(Image::jpegFrameComponents(QFINDTESTDATA("data/cmyk_progressive.jpg")), 4);
        QCOMPARE(Image::jpegFrameComponents(QFINDTESTDATA("data/progressive.jpg")), 3);
        QCOMPARE(Image::jpegFrameComponents(QFINDTESTDATA("data/grey.jpg")), 1);
        QCOMPARE(Image::jpegFrameComponents(QStringLiteral("/no/such/file")), 0);
    }

    void largePictureIsShrunkAndWrittenAsPng()
    {
        const QString path = writePicture(QStringLiteral("a.jpg"), 3000, 1500, "jpg");
        QVERIFY(!path.isEmpty());
        // The longer side sets the factor: 3000 becomes 2000, so 1500 becomes 1000.
        const QImage image = Image::ResizeToMaxRGBImage(path);
        QCOMPARE(image.size(), QSize(2000, 1000));
        // The PNG takes the place of the JPEG, whose path is no longer valid after the call.
        QVERIFY(!QFile::exists(path));
        const QString png = workDir() + QStringLiteral("/a.png");
        QImageReader reader(png);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(2000, 1000));
    }

    void tallPictureIsShrunkByItsHeight()
    {
        const QString path = writePicture(QStringLiteral("x.tar.jpg"), 1000, 2500, "jpg");
        const QImage image = Image::ResizeToMaxRGBImage(path);
        // Here the height decides: 2000 / 2500 is 0.8, and 1000 becomes 800.
        QCOMPARE(image.size(), QSize(800, 2000));
        QVERIFY(!QFile::exists(path));
        // The base name ends at the first dot.
        QCOMPARE(QImageReader(workDir() + QStringLiteral("/x.png")).size(), QSize(800, 2000));
    }

    // The limit itself is still allowed. An unchanged time stamp shows that the file was not
    // written again.
    void pictureAtTheLimitIsLeftAlone()
    {
        const QString path = writePicture(QStringLiteral("limit.jpg"), 2000, 2000, "jpg");
        const QDateTime before = QFileInfo(path).lastModified();
        const QImage image = Image::ResizeToMaxRGBImage(path);
        QCOMPARE(image.size(), QSize(2000, 2000));
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFileInfo(path).lastModified(), before);
        QVERIFY(!QFile::exists(workDir() + QStringLiteral("/limit.png")));
    }

    void fileWithoutSuffixIsOverwrittenInPlace()
    {
        const QString path = writePicture(QStringLiteral("photo"), 2500, 500, "jpg");
        const QImage image = Image::ResizeToMaxRGBImage(path);
        QCOMPARE(image.size(), QSize(2000, 400));
        // Without a suffix the new name equals the old one. The picture stays at its path, but its
        // content is now PNG, which the reader finds from the data.
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(2000, 400));
    }
};

VOMIX_TEST_MAIN(TestImageConversion)
#include "tst_imageconversion.moc"
