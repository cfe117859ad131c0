/*
 * Tests the helpers of PublicFunc that compose pictures and icons, copy and shrink chosen images,
 * build upload names, check file names and turn Chinese text into a sort key. The picture tests
 * generate their own images with known colours, so that single pixels of a result can be compared
 * exactly. Files are written to a folder inside the test data directory, and copies are expected
 * in folders of their own below the temporary folder. Many cases are tables in which a _data
 * function feeds the function of the same name. Settings are shared by all tests in the process.
 */
#include "filehelpers.h"
#include "publicfunc.h"
#include "testmain.h"
#include "vomixconstants.h"
#include "vsetting.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

// Lets a list of points travel through QVariant, which the test data columns and QFETCH rely on.
Q_DECLARE_METATYPE(QList<QPoint>)

namespace {

// Every pixel names its own coordinates, so a result pixel tells where it came from.
QPixmap coordinatePicture(int width, int height)
{
    // Coordinates are stored as red and green, so a picture may be at most 256 pixels on a side.
    // The constant 77 in blue keeps the pixel from (0, 0) distinct from black padding.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 77));
    return QPixmap::fromImage(image);
}

// The result has no slash at its end, so callers add one before the file name. The folder is
// created on demand and calling this again does no harm.
QString pickFolder()
{
    const QString dir = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/picked");
    QDir().mkpath(dir);
    return dir;
}

// The format follows from the file extension. A failed save gives an empty path, so the test that
// uses it fails further on.
QString writePicture(const QString &path, int width, int height, const QColor &colour = QColor(200, 30, 30))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path) ? path : QString();
}

// A copy made by saveScaledImage: `name` in a folder of its own right inside
// the temporary folder.
bool isCopyOf(const QString &path, const QString &name)
{
    const QFileInfo info(path);
    // cleanPath() drops a slash at the end, without which the comparison with QFileInfo::path()
    // could not match.
    const QString folder = QDir::cleanPath(tempCacheFolder());
    // Accepts <temp>/x/small.png, where the parent of the file's folder is the temporary folder. A
    // file directly in <temp>, or one two folders deep, is refused.
    return info.fileName() == name && QFileInfo(info.path()).path() == folder && info.path() != folder;
}

} // namespace

class TestPublicFunc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // One test writes a picture straight into this folder, which must exist by then.
        QDir().mkpath(tempCacheFolder());
    }

    void composePixmap_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("frame");
        // Probes are positions in the result, and the source at the same index is the picture
        // pixel expected there, so both lists of a row need the same length.
        QTest::addColumn<QList<QPoint>>("probes");
        QTest::addColumn<QList<QPoint>>("sources"); // (-1, -1): black padding
        const QPoint black(-1, -1);

        // The height of 50 is scaled by 4 to fill 200, which leaves room for 50 of the 100
        // columns, from (100 - 50) / 2 = 25 on. Probe (199, 199) thus shows column 25 + 199 / 4 =
        // 74 and row 49.
        QTest::newRow("fill, tall frame: cut from the middle of the width")
            << 0 << QSize(100, 50) << QSize(200, 200) << QList<QPoint>{{0, 0}, {199, 199}, {100, 100}}
            << QList<QPoint>{{25, 0}, {74, 49}, {50, 25}};
        // The same cut turned round: scale 4, with rows 25 to 74 of the 100 visible.
        QTest::newRow("fill, wide frame: cut from the middle of the height")
            << 0 << QSize(50, 100) << QSize(200, 200) << QList<QPoint>{{0, 0}, {199, 199}}
            << QList<QPoint>{{0, 25}, {49, 74}};
        // Scale 2 makes the picture 200 x 100, so the bands are (200 - 100) / 2 = 50 high. Rows 49
        // and 150 are the nearest black ones, rows 50 and 149 the outermost of the picture.
        QTest::newRow("fit, tall frame: bands above and below")
            << 1 << QSize(100, 50) << QSize(200, 200)
            << QList<QPoint>{{100, 49}, {0, 50}, {199, 149}, {100, 150}}
            << QList<QPoint>{black, {0, 0}, {99, 49}, black};
        // Scale 2 gives 100 x 200, with the picture in columns 50 to 149.
        QTest::newRow("fit, wide frame: bands left and right")
            << 1 << QSize(50, 100) << QSize(200, 200)
            << QList<QPoint>{{49, 0}, {50, 0}, {149, 199}, {150, 0}}
            << QList<QPoint>{black, {0, 0}, {49, 99}, black};
        // The axes scale separately, by 2 and by 3, so probe (31, 31) comes from 31 / 2 = 15 and
        // 31 / 3 = 10.
        QTest::newRow("stretch") << 2 << QSize(30, 20) << QSize(60, 60)
                                 << QList<QPoint>{{0, 0}, {31, 31}, {59, 59}}
                                 << QList<QPoint>{{0, 0}, {15, 10}, {29, 19}};
        // Tiles start at the top left corner, and a source is the remainder by 30 and 20: probe
        // (65, 45) gives (5, 5) and (45, 30) gives (15, 10).
        QTest::newRow("tile, frame larger both ways")
            << 3 << QSize(30, 20) << QSize(70, 50)
            << QList<QPoint>{{0, 0}, {29, 19}, {35, 5}, {65, 45}, {69, 49}, {45, 30}}
            << QList<QPoint>{{0, 0}, {29, 19}, {5, 5}, {5, 5}, {9, 9}, {15, 10}};
        // One tile is cut at the right while the rows still repeat: 45 % 20 = 5.
        QTest::newRow("tile, frame narrower") << 3 << QSize(30, 20) << QSize(20, 50)
                                              << QList<QPoint>{{19, 45}, {5, 25}, {0, 0}}
                                              << QList<QPoint>{{19, 5}, {5, 5}, {0, 0}};
        QTest::newRow("tile, frame smaller both ways") << 3 << QSize(30, 20) << QSize(10, 10)
                                                       << QList<QPoint>{{0, 0}, {9, 9}}
                                                       << QList<QPoint>{{0, 0}, {9, 9}};
        // Here the columns repeat and the rows are cut: 45 % 30 = 15, with row 9 unchanged.
        QTest::newRow("tile, frame lower") << 3 << QSize(30, 20) << QSize(70, 10)
                                           << QList<QPoint>{{65, 5}, {45, 9}, {0, 0}}
                                           << QList<QPoint>{{5, 5}, {15, 9}, {0, 0}};
        // Without scaling, the middle of the picture is shown, starting at ((30 - 10) / 2, (20 -
        // 10) / 2) = (10, 5).
        QTest::newRow("centre, frame smaller both ways") << 4 << QSize(30, 20) << QSize(10, 10)
                                                         << QList<QPoint>{{0, 0}, {9, 9}}
                                                         << QList<QPoint>{{10, 5}, {19, 14}};
        // The axes are treated apart: 10 columns are cut off at the left, while (40 - 20) / 2 = 10
        // black rows stand above and below.
        QTest::newRow("centre, frame narrower and higher")
            << 4 << QSize(30, 20) << QSize(10, 40) << QList<QPoint>{{0, 9}, {0, 10}, {9, 29}, {0, 30}}
            << QList<QPoint>{black, {10, 0}, {19, 19}, black};
        // The picture lies at (10, 10) and ends at (39, 29), so the probes just outside both
        // corners are black.
        QTest::newRow("centre, frame larger both ways")
            << 4 << QSize(30, 20) << QSize(50, 40) << QList<QPoint>{{9, 9}, {10, 10}, {39, 29}, {40, 30}}
            << QList<QPoint>{black, {0, 0}, {29, 19}, black};
        // Padding of (50 - 30) / 2 = 10 columns at the sides, and a cut of (20 - 10) / 2 = 5 rows
        // at the top, so probe (39, 9) shows (29, 14).
        QTest::newRow("centre, frame wider and lower")
            << 4 << QSize(30, 20) << QSize(50, 10) << QList<QPoint>{{9, 0}, {10, 0}, {39, 9}, {40, 0}}
            << QList<QPoint>{black, {0, 5}, {29, 14}, black};
    }
    void composePixmap()
    {
        QFETCH(int, mode);
        QFETCH(QSize, picture);
        QFETCH(QSize, frame);
        QFETCH(QList<QPoint>, probes);
        QFETCH(QList<QPoint>, sources);

        QPixmap pixmap = coordinatePicture(picture.width(), picture.height());
        // The pixmap is passed by reference and replaced by the result, which always has the size
        // of the frame in these cases.
        PublicFunc::composePixmap(pixmap, mode, frame.width(), frame.height());
        QCOMPARE(pixmap.size(), frame);
        const QImage result = pixmap.toImage();
        for (int i = 0; i < probes.size(); ++i) {
            const QRgb pixel = result.pixel(probes.at(i));
            const QPoint source = sources.at(i);
            // A negative x marks padding, which must be opaque black. All comparisons are exact,
            // so scaling that blends neighbouring pixels would fail here.
            const QRgb expected = source.x() < 0 ? qRgba(0, 0, 0, 255) : qRgb(source.x(), source.y(), 77);
            QVERIFY2(pixel == expected, qPrintable(QStringLiteral("at (%1, %2): %3 instead of %4")
                                                       .arg(probes.at(i).x())
                                                       .arg(probes.at(i).y())
                                                       .arg(QColor(pixel).name(), QColor(expected).name())));
        }
    }

    // Compares all 3500 pixels, where the table above probes a few, so a seam or gap between tiles
    // cannot slip through.
    void tileRepeatsThePictureEverywhere()
    {
        QPixmap pixmap = coordinatePicture(30, 20);
        PublicFunc::composePixmap(pixmap, PublicFunc::Tile, 70, 50);
        const QImage result = pixmap.toImage();
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 70; ++x)
                QCOMPARE(result.pixel(x, y), qRgb(x % 30, y % 20, 77));
    }

    void composePixmapLeavesOddInputAlone()
    {
        QPixmap pixmap = coordinatePicture(30, 20);
        const QImage before = pixmap.toImage();
        // The table uses modes 0 to 4. The numbers on either side of that range, 5 and -1, must
        // leave the pixmap as it was, and a null pixmap must stay null even with a valid mode.
        PublicFunc::composePixmap(pixmap, 5, 70, 50);
        QCOMPARE(pixmap.toImage(), before);
        PublicFunc::composePixmap(pixmap, -1, 70, 50);
        QCOMPARE(pixmap.size(), QSize(30, 20));
        QPixmap empty;
        PublicFunc::composePixmap(empty, PublicFunc::Fill, 70, 50);
        QVERIFY(empty.isNull());
    }

    void pictureStripIcon()
    {
        const QString red = writePicture(pickFolder() + QStringLiteral("/red.png"), 100, 100, Qt::red);
        const QString blue = writePicture(pickFolder() + QStringLiteral("/blue.png"), 100, 100, Qt::blue);
        QVariantMap first{{QStringLiteral("path"), red}};
        QVariantMap second{{QStringLiteral("path"), blue}};
        QVariantMap missing{{QStringLiteral("path"), QStringLiteral("/no/such.png")}};
        // The unreadable file stands between the two good ones: if it took up room, blue would not
        // begin at x = 50.
        const QIcon icon = PublicFunc::pictureStripIcon(100, 100, QVariantList{first, missing, second}, false);
        const QImage image = icon.pixmap(100, 100).toImage();
        QCOMPARE(image.size(), QSize(100, 100));
        // Width-bound: scale 0.5, y0 = 25, the pictures 50 x 50 at x = 0 and 50.
        QCOMPARE(QColor(image.pixel(25, 10)), QColor(233, 233, 233));
        QCOMPARE(QColor(image.pixel(25, 24)), QColor(233, 233, 233));
        QCOMPARE(QColor(image.pixel(25, 25)), QColor(Qt::red));
        // The last pixel of the red square, whose rows run from 25 to 74; blue starts in the next
        // column, and row 75 is background again.
        QCOMPARE(QColor(image.pixel(49, 74)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(50, 50)), QColor(Qt::blue));
        QCOMPARE(QColor(image.pixel(75, 75)), QColor(233, 233, 233));

        // When no picture can be loaded the icon is null, not an empty grey area.
        QVERIFY(PublicFunc::pictureStripIcon(100, 100, QVariantList{missing}, false).isNull());
        QVERIFY(PublicFunc::pictureStripIcon(100, 100, QVariantList(), true).isNull());
    }

    void mirroredPictureIcon()
    {
        // Left half green, right half red; a height-bound strip centred in 200 x 100.
        QImage halves(40, 20, QImage::Format_RGB32);
        halves.fill(Qt::red);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                halves.setPixel(x, y, qRgb(0, 255, 0));
        const QString path = pickFolder() + QStringLiteral("/halves.png");
        QVERIFY(halves.save(path));

        const QImage plain = PublicFunc::mirroredPictureIcon(300, 100, path, false, false, false)
                                 .pixmap(300, 100).toImage();
        // Scale 5: 200 x 100 drawn from x0 = (300 - 40 * 100 / 20) / 2 = 50.
        QCOMPARE(QColor(plain.pixel(49, 50)), QColor(233, 233, 233));
        // Probes lie 10 pixels inside the picture, which spans columns 50 to 249, and so keep
        // clear of its edges and of the colour change in the middle at 150.
        QCOMPARE(QColor(plain.pixel(60, 50)), QColor(0, 255, 0));
        QCOMPARE(QColor(plain.pixel(240, 50)), QColor(Qt::red));
        QCOMPARE(QColor(plain.pixel(251, 50)), QColor(233, 233, 233));
        // Just the fifth argument differs from the call above, and it swaps the two halves.
        const QImage mirrored = PublicFunc::mirroredPictureIcon(300, 100, path, false, true, false)
                                    .pixmap(300, 100).toImage();
        QCOMPARE(QColor(mirrored.pixel(60, 50)), QColor(Qt::red));
        QCOMPARE(QColor(mirrored.pixel(240, 50)), QColor(0, 255, 0));
    }

    void imageOversizeKind_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("kind");
        // The limit of 3000 is itself still allowed on both sides; a single pixel more changes the
        // kind.
        QTest::newRow("3000 is not oversize") << QSize(3000, 3000) << 0;
        QTest::newRow("both over") << QSize(3001, 3001) << 1;
        QTest::newRow("only the width") << QSize(3001, 10) << 2;
        QTest::newRow("only the height") << QSize(10, 3001) << 3;
    }
    void imageOversizeKind()
    {
        QFETCH(QSize, size);
        QFETCH(int, kind);
        const QString path =
            writePicture(pickFolder() + QStringLiteral("/kind.png"), size.width(), size.height());
        QCOMPARE(PublicFunc::imageOversizeKind(path), kind);
        // A file that cannot be read also gives 0, so this value alone does not show that a
        // picture exists.
        QCOMPARE(PublicFunc::imageOversizeKind(QStringLiteral("/no/such.png")), 0);
    }

    void saveScaledImageCopiesIntoTheTemporaryFolder()
    {
        QString path = writePicture(pickFolder() + QStringLiteral("/small.png"), 10, 10);
        // saveScaledImage() overwrites its argument with the path of the copy, so the chosen path
        // is kept here to check that the original survives.
        const QString original = path;
        QVERIFY(PublicFunc::saveScaledImage(path));
        QVERIFY2(isCopyOf(path, QStringLiteral("small.png")), qPrintable(path));
        QVERIFY(QFile::exists(path));
        QVERIFY(QFile::exists(original));
        QCOMPARE(QImageReader(path).size(), QSize(10, 10));
        // The folder of the chosen picture, not that of the copy, is remembered in the settings.
        QCOMPARE(Fendal::VSetting().value(QStringLiteral("last_location")).toString(), pickFolder());
    }

    // Two chosen pictures of one name from different folders: each keeps
    // its own copy, under its own name.
    void saveScaledImageKeepsPicturesOfOneNameApart()
    {
        const QString otherFolder = pickFolder() + QStringLiteral("/other");
        QVERIFY(QDir().mkpath(otherFolder));
        QString first = writePicture(pickFolder() + QStringLiteral("/door.png"), 10, 10, Qt::red);
        // Size and colour both differ from the first picture, so a copy that overwrote the other
        // would be recognised by its content.
        QString second = writePicture(otherFolder + QStringLiteral("/door.png"), 12, 12, Qt::blue);
        QVERIFY(PublicFunc::saveScaledImage(first));
        QVERIFY(PublicFunc::saveScaledImage(second));
        QVERIFY(first != second);
        QVERIFY2(isCopyOf(first, QStringLiteral("door.png")), qPrintable(first));
        QVERIFY2(isCopyOf(second, QStringLiteral("door.png")), qPrintable(second));
        const QImage one(first);
        const QImage two(second);
        QCOMPARE(one.size(), QSize(10, 10));
        QCOMPARE(one.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(two.size(), QSize(12, 12));
        QCOMPARE(two.pixelColor(5, 5), QColor(Qt::blue));
    }

    void saveScaledImageShrinksLargeCopies_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("scaled");
        // The longer side is brought to 3000 and the other follows: 3000 / 4000 = 0.75, and 3000 *
        // 0.75 = 2250.
        QTest::newRow("too high") << QSize(3000, 4000) << QSize(2250, 3000);
        // Both sides are over the limit and the wider one decides: 3500 * 0.75 = 2625.
        QTest::newRow("too large, wider") << QSize(4000, 3500) << QSize(3000, 2625);
        // One side over the limit is enough: the factor 0.5 also halves the height from 300 to
        // 150.
        QTest::newRow("too wide") << QSize(6000, 300) << QSize(3000, 150);
    }
    void saveScaledImageShrinksLargeCopies()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, scaled);
        QString path = writePicture(pickFolder() + QStringLiteral("/large.png"), size.width(), size.height());
        QVERIFY(PublicFunc::saveScaledImage(path));
        QCOMPARE(QImageReader(path).size(), scaled);
        // Shrinking concerns the copy alone; the chosen file keeps its full size.
        QCOMPARE(QImageReader(pickFolder() + QStringLiteral("/large.png")).size(), size);
    }

    // The copy could not be made: that is no success.
    void saveScaledImageReportsFailures()
    {
        QString missing = pickFolder() + QStringLiteral("/missing.png");
        QVERIFY(!PublicFunc::saveScaledImage(missing));
        // The path is replaced even though the call fails, and no file exists under the new one. A
        // caller that wants to name the original after a failure has to keep it beforehand.
        QVERIFY2(isCopyOf(missing, QStringLiteral("missing.png")), qPrintable(missing));
        QVERIFY(!QFile::exists(missing));

        // The shrunk copy cannot be written in a format nobody knows.
        QString odd = pickFolder() + QStringLiteral("/wide.unknownformat");
        // At 3100 pixels the picture is over the limit, so it must be scaled and written anew,
        // which a plain copy would not need.
        QImage wide(3100, 10, QImage::Format_RGB32);
        wide.fill(Qt::green);
        // The format is named here because the extension gives none. The file holds valid PNG data
        // and can be read, so it is the writing of the shrunk copy that fails.
        QVERIFY(wide.save(odd, "png"));
        QVERIFY(!PublicFunc::saveScaledImage(odd));
    }

    void saveScaledImageOfACopyKeepsIt()
    {
        // tempCacheFolder() ends in a slash, unlike pickFolder(), so the name is appended
        // directly.
        const QString chosen = writePicture(tempCacheFolder() + QStringLiteral("already.png"), 8, 8);
        QString path = chosen;
        // A picture already lying in the temporary folder is not used in place: it gets a further
        // copy in a subfolder, and the chosen file stays.
        QVERIFY(PublicFunc::saveScaledImage(path));
        QVERIFY2(isCopyOf(path, QStringLiteral("already.png")), qPrintable(path));
        QCOMPARE(QImageReader(path).size(), QSize(8, 8));
        QCOMPARE(QImageReader(chosen).size(), QSize(8, 8));
    }

    void prepareCoverImageCopiesButSaysNo()
    {
        QString path = writePicture(pickFolder() + QStringLiteral("/cover.png"), 10, 10);
        // False here does not mean that nothing happened: the copy exists and the path already
        // points to it.
        QVERIFY(!PublicFunc::prepareCoverImage(path));
        QVERIFY2(isCopyOf(path, QStringLiteral("cover.png")), qPrintable(path));
        QVERIFY(QFile::exists(path));
    }

    void isValidFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("letters, digits, _ and -") << "Door_01-a" << true;
        QTest::newRow("chinese") << QString::fromUtf8("门板") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("space") << "door 1" << false;
        const QString forbidden = QStringLiteral("\\/:*?\"[]!@#<>%^&{}()= +~`");
        // Guards the escaped literal: a character lost while editing it would silently drop a row
        // from the table.
        QCOMPARE(forbidden.size(), 25);
        // Each character gets a row of its own, placed between two valid letters, so a failure
        // names the one that was let through.
        for (const QChar c : forbidden)
            QTest::newRow(qPrintable(QStringLiteral("holds %1").arg(c))) << (QStringLiteral("a") + c + "b") << false;
        QTest::newRow("dot") << "a.b" << true;
    }
    void isValidFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(PublicFunc::getInstance()->isValidFileName(name), valid);
    }

    void uniquePictureName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("secondHost");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("JPG") << "/p/door.JPG" << "" << true << "JPG";
        QTest::newRow("png") << "/p/door.png" << "_a" << true << "png";
        QTest::newRow("PNG") << "/p/door.PNG" << "" << true << "PNG";
        QTest::newRow("jpg") << "/p/door.jpg" << "" << true << "jpg";
        QTest::newRow("bmp") << "/p/door.bmp" << "" << true << "bmp";
        // The choice of host depends on the exact spelling of the extension: "jpeg" and "Png" are
        // not among the forms sent to the second host, though "jpg", "png" and "PNG" are.
        QTest::newRow("jpeg stays on the first host") << "/p/door.jpeg" << "" << false << "jpeg";
        QTest::newRow("Png stays on the first host") << "/p/door.Png" << "" << false << "Png";
        // Just the part after the last dot counts as the suffix, so "sofa.tar.max" gives "max".
        QTest::newRow("model") << "/p/sofa.tar.max" << "x1" << false << "max";
    }
    void uniquePictureName()
    {
        QFETCH(QString, file);
        QFETCH(QString, extra);
        QFETCH(bool, secondHost);
        QFETCH(QString, suffix);
        Fendal::VSetting().setValue(QStringLiteral("folder_name"), QStringLiteral("factory7"));

        const QString name = PublicFunc::uniquePictureName(extra, file, QStringLiteral("PRODUCT"));
        const QString root = QString::fromLatin1(secondHost ? PICTURE_ROOT_URL2 : PICTURE_ROOT_URL);
        QVERIFY2(name.startsWith(root + QStringLiteral("factory7/PRODUCT/")), qPrintable(name));
        // The name is made of 14 digits of date and time, the extra text, an underscore, 17 more
        // digits, a UUID in braces and the suffix. Extra text and suffix are escaped because they
        // are to be matched literally.
        const QRegularExpression form(QStringLiteral("/PRODUCT/(\\d{14})") + QRegularExpression::escape(extra)
                                      + QStringLiteral("_(\\d{17})\\{[0-9a-f-]{36}\\}\\.")
                                      + QRegularExpression::escape(suffix) + QLatin1Char('$'));
        const QRegularExpressionMatch match = form.match(name);
        QVERIFY2(match.hasMatch(), qPrintable(name));
        QVERIFY(QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddhhmmss")).isValid());
        // The two number groups are compared down to the minute, 12 digits, which leaves room for
        // a second passing between two readings of the clock.
        QVERIFY(match.captured(2).startsWith(match.captured(1).left(12)));
        // The same arguments must give a new name each time, or one upload could replace another.
        QVERIFY(name != PublicFunc::uniquePictureName(extra, file, QStringLiteral("PRODUCT")));
    }

    void uniquePictureNameFollowsTheHostSettings()
    {
        Fendal::VSetting settings;
        settings.setValue(QStringLiteral("folder_name"), QStringLiteral("factory7"));
        // One host is given without and one with a slash at the end; both must lead to exactly one
        // slash before the folder name.
        settings.setValue(QStringLiteral("oss_picture_host"), QStringLiteral("http://127.0.0.1:8123"));
        settings.setValue(QStringLiteral("oss_picture_host2"), QStringLiteral("http://127.0.0.1:8123/"));
        const QString picture = PublicFunc::uniquePictureName(QString(), QStringLiteral("/p/door.jpg"), QStringLiteral("PRODUCT"));
        const QString model = PublicFunc::uniquePictureName(QString(), QStringLiteral("/p/sofa.max"), QStringLiteral("PRODUCT"));
        // Removed before the checks, since a failing QVERIFY2 returns at once and would leave the
        // hosts set for later tests.
        settings.remove(QStringLiteral("oss_picture_host"));
        settings.remove(QStringLiteral("oss_picture_host2"));
        QVERIFY2(picture.startsWith(QStringLiteral("http://127.0.0.1:8123/factory7/PRODUCT/")), qPrintable(picture));
        QVERIFY2(model.startsWith(QStringLiteral("http://127.0.0.1:8123/factory7/PRODUCT/")), qPrintable(model));
    }

    void pictureSizeSuffix()
    {
        PublicFunc *f = PublicFunc::getInstance();
        // Just the lower-case ending ".png" gets the longer form that names an output format;
        // "PNG", "jpg" and a name without extension get the short one.
        QCOMPARE(f->pictureSizeSuffix(QStringLiteral("http://h/a/b.png")), QStringLiteral("@600h_1l_100Q.png"));
        QCOMPARE(f->pictureSizeSuffix(QStringLiteral("http://h/a/b.PNG")), QStringLiteral("@600h_1l"));
        QCOMPARE(f->pictureSizeSuffix(QStringLiteral("http://h/a/b.jpg")), QStringLiteral("@600h_1l"));
        QCOMPARE(f->pictureSizeSuffix(QStringLiteral("http://h/a/b")), QStringLiteral("@600h_1l"));
        // Repeated calls return the same object.
        QCOMPARE(PublicFunc::getInstance(), f);
    }

    void toPinyin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("latin stays") << "Door 12" << "Door 12";
        // Characters outside Chinese are copied as they are, and a Chinese one becomes a tilde
        // followed by its syllable, so "a" and "啊" stay apart as "a" and "~a".
        QTest::newRow("first character") << QString::fromUtf8("a啊") << "a~a";
        QTest::newRow("words") << QString::fromUtf8("中国") << "~zhong~guo";
        QTest::newRow("name") << QString::fromUtf8("张三") << "~zhang~san";
        // This row and the next test the two ends of a syllable's range in the character table,
        // where a boundary that is off by one would yield the neighbouring syllable.
        QTest::newRow("first of a syllable") << QString::fromUtf8("芭") << "~ba";
        QTest::newRow("last of a syllable") << QString::fromUtf8("澳") << "~ao";
        QTest::newRow("fo") << QString::fromUtf8("佛") << "~fo";
        // The vowel ü is written as v in the keys.
        QTest::newRow("lv and lue") << QString::fromUtf8("吕略") << "~lv~lue";
        QTest::newRow("nv") << QString::fromUtf8("女") << "~nv";
        QTest::newRow("last of the level-1 table") << QString::fromUtf8("座") << "~zuo";
        // Level 2 characters are not ordered by sound, so they all fall after the last boundary
        // and get its syllable, whatever their real reading.
        QTest::newRow("level 2 is zuo") << QString::fromUtf8("亍") << "~zuo";
        // A full-width sign has no syllable but still gets the tilde.
        QTest::newRow("full-width punctuation") << QString::fromUtf8("。") << "~";
        QTest::newRow("mixed") << QString::fromUtf8("1号门") << "1~hao~men";
    }
    void toPinyin()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(PublicFunc::toPinyin(text), key);
    }
};

VOMIX_TEST_MAIN(TestPublicFunc)
#include "tst_publicfunc.moc"
