/*
 * Checks ImageProcess on pictures drawn here: print copies saved as CMYK JPEGs, CMYK pictures read
 * back in RGB, SVG rendering, and the names given to files on the server. A test picture is saved
 * to the temporary folder and converted, then judged in two ways: the JPEG's raw markers show its
 * components and resolution, and the colours at the quarter centres show its content. The slots
 * share the temporary folder, the log file set up before the first of them, and one fixed output
 * path in the data folder, so those that look at that output remove it first.
 */
#include "imageprocess.h"
#include "logwriter.h"
#include "testmain.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

using Tarkel::ImageProcess;

namespace {

// What a JPEG's markers say: components of the frame, the JFIF resolution
// and whether an Adobe marker (which CMYK files carry) is present.
struct JpegHeader
{
    int components = 0;
    // -1 means that no JFIF block was found; 0 would be a value that JFIF itself uses.
    int densityUnit = -1;
    int densityX = 0;
    int densityY = 0;
    bool adobe = false;
};

// Walks the marker segments from the start of the file up to the frame header. A file that does
// not open or is cut short leaves the defaults in place, so the caller's comparisons fail.
JpegHeader readHeader(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    JpegHeader header;
    // Gives 0 past the end, so a truncated file cannot cause an access out of range. The cast
    // through uchar keeps bytes from 0x80 up from turning negative.
    const auto byte = [&data](int at) { return at < data.size() ? int(uchar(data.at(at))) : 0; };
    // Skips the two-byte start marker, which has no length field.
    int at = 2;
    while (at + 4 <= data.size() && byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        // Big-endian, and it counts its own two bytes but not the two of the marker.
        const int length = (byte(at + 2) << 8) | byte(at + 3);
        const int body = at + 4;
        // The size is given because the identifier includes its closing zero byte, at which a
        // plain literal would end. Two version bytes follow, then the unit at offset 7 and the
        // densities at 8 and 10: the bytes 0x01 0x2C make 1 * 256 + 44 = 300.
        if (marker == 0xE0 && data.mid(body, 5) == QByteArray("JFIF\0", 5)) {
            header.densityUnit = byte(body + 7);
            header.densityX = (byte(body + 8) << 8) | byte(body + 9);
            header.densityY = (byte(body + 10) << 8) | byte(body + 11);
        } else if (marker == 0xEE && data.mid(body, 5) == "Adobe") {
            header.adobe = true;
        } else if (marker >= 0xC0 && marker <= 0xC2) {
            // The frame body holds one byte of precision, two of height and two of width, then the
            // component count at offset 5. The scan stops here, so JFIF and Adobe markers are seen
            // only if they come before the frame.
            header.components = byte(body + 5);
            break;
        }
        // Two marker bytes plus the length: a segment of length 16 moves the position on by 18.
        at += 2 + length;
    }
    return header;
}

// Compares channel by channel and leaves alpha out. The tolerance absorbs what JPEG compression
// and the colour conversion shift.
bool near(QRgb a, QRgb b, int tolerance = 14)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
            && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString describe(QRgb a, QRgb b)
{
    return QStringLiteral("got %1 want %2").arg(QColor(a).name(), QColor(b).name());
}

} // namespace

class TestImageProcess : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object goes, so no slot has to delete its own files.
    QTemporaryDir m_dir;
    QString m_logPath;

    // Four solid quarters, large enough that JPEG keeps their centres.
    static QImage quarters()
    {
        // Each quarter is 32 x 16, so the colour edges fall on the borders of JPEG's 8 x 8 and 16
        // x 16 blocks and do not bleed into the centres.
        QImage image(64, 32, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, 32, 16, QColor(220, 30, 30));
        painter.fillRect(32, 0, 32, 16, QColor(30, 180, 60));
        painter.fillRect(0, 16, 32, 16, QColor(40, 60, 200));
        painter.fillRect(32, 16, 32, 16, QColor(128, 128, 128));
        return image;
    }

    static void checkQuarters(const QImage &image)
    {
        // Scaling to the size of the result lets the same check serve stretched pictures: scaled()
        // ignores the aspect ratio by default.
        const QImage expected = quarters().scaled(image.size());
        // Positions in fourths of the width and height: { 3, 1 } in a 64 x 32 picture is the point
        // (48, 8), the centre of the upper right quarter.
        const QList<QPoint> centres = { { 1, 1 }, { 3, 1 }, { 1, 3 }, { 3, 3 } };
        for (const QPoint &quarter : centres) {
            const QPoint at(quarter.x() * image.width() / 4, quarter.y() * image.height() / 4);
            // A failure returns from this helper only. The calling slot runs on, though Qt Test
            // still records it as failed.
            QVERIFY2(near(image.pixel(at), expected.pixel(at)),
                     qPrintable(describe(image.pixel(at), expected.pixel(at))));
        }
    }

    // Returns the path of the copy, or an empty string when the conversion was refused, which
    // callers have to check. Calls with the same name overwrite each other's files.
    QString printCopy(const QString &name, int dpiX = 300, int dpiY = 300)
    {
        const QString source = m_dir.filePath(name + QStringLiteral(".png"));
        quarters().save(source);
        const QString save = m_dir.filePath(name + QStringLiteral("-print.jpg"));
        if (!ImageProcess::getPrintImage(save, source, dpiX, dpiY))
            return QString();
        return save;
    }

    QString logText() const
    {
        QFile file(m_logPath);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void initTestCase()
    {
        m_logPath = m_dir.filePath(QStringLiteral("image.log"));
        // The writer is a shared instance, so this has to happen before any slot logs or reads the
        // log.
        Tarkel::LogWriter::getInstance()->setLogFilePath(m_logPath);
    }

    void printCopyIsCmykAtItsResolution_data()
    {
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::newRow("default") << 300 << 300;
        // Different values for the two axes, so that swapping them would show.
        QTest::newRow("uneven") << 150 << 600;
    }

    void printCopyIsCmykAtItsResolution()
    {
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        const QString save = printCopy(QStringLiteral("print"), dpiX, dpiY);
        QVERIFY(!save.isEmpty());
        const JpegHeader header = readHeader(save);
        // Four components are the four inks; an RGB picture would be stored with three.
        QCOMPARE(header.components, 4);
        QVERIFY(header.adobe);
        // In JFIF, unit 1 means dots per inch.
        QCOMPARE(header.densityUnit, 1);
        QCOMPARE(header.densityX, dpiX);
        QCOMPARE(header.densityY, dpiY);
        const QImage back(save);
        // The resolution is only a tag in the header: the picture keeps its 64 x 32 pixels at any
        // dpi.
        QCOMPARE(back.size(), QSize(64, 32));
        checkQuarters(back);
    }

    void printCopyRefusals_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("source");
        QTest::newRow("no save path") << "" << "src.png";
        QTest::newRow("no source") << "out.jpg" << "";
        // The source must survive this: its bytes are read before the call and compared after it.
        QTest::newRow("save over the source") << "src.png" << "src.png";
        QTest::newRow("unreadable source") << "out.jpg" << "missing.png";
    }

    void printCopyRefusals()
    {
        QFETCH(QString, save);
        QFETCH(QString, source);
        const QString sourcePath = m_dir.filePath(QStringLiteral("src.png"));
        quarters().save(sourcePath);
        QFile original(sourcePath);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        // Closed so that the call finds the file free, and so that opening it again below reads
        // from the start.
        original.close();
        // A file left by an earlier row or run would fail the last check for the wrong reason.
        QFile::remove(m_dir.filePath(QStringLiteral("out.jpg")));

        // An empty name is passed on unchanged, since filePath() would turn it into the path of
        // the folder and the empty case would go untested.
        QVERIFY(!ImageProcess::getPrintImage(save.isEmpty() ? save : m_dir.filePath(save),
                                             source.isEmpty() ? source : m_dir.filePath(source)));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("out.jpg"))));
    }

    void emptyPathsWriteNoLine()
    {
        // The whole log is compared before and after, so lines from earlier slots do no harm, and
        // a log that does not exist yet reads as empty.
        const QString before = logText();
        QVERIFY(!ImageProcess::getPrintImage(QString(), m_dir.filePath(QStringLiteral("src.png"))));
        QCOMPARE(logText(), before);
    }

    void cmykPictureComesBackInRgb_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("size");
        QTest::newRow("own size") << QSize(0, 0) << QSize(64, 32);
        QTest::newRow("scaled") << QSize(32, 32) << QSize(32, 32);
        // Scaling needs both sizes. With one of them 0 the picture keeps its own 64 x 32, while 32
        // x 32 stretches it without regard to the aspect ratio.
        QTest::newRow("one size missing") << QSize(32, 0) << QSize(64, 32);
    }

    void cmykPictureComesBackInRgb()
    {
        QFETCH(QSize, asked);
        QFETCH(QSize, size);
        const QString cmyk = printCopy(QStringLiteral("cmyk"));
        QVERIFY(!cmyk.isEmpty());
        // Reading a CMYK picture leaves its RGB copy at this fixed path. It is removed first, so
        // that finding it afterwards proves that this call wrote it.
        const QString converted = Fendal::VPaths::dataDir() + QStringLiteral("/temp/rgb.jpg");
        QFile::remove(converted);

        const QImage image = ImageProcess::getRGBImage(cmyk, asked.width(), asked.height());
        QCOMPARE(image.size(), size);
        QVERIFY(!image.isGrayscale());
        checkQuarters(image);
        QVERIFY(QFile::exists(converted));
        QCOMPARE(readHeader(converted).components, 3);
        QCOMPARE(QImage(converted).size(), size);
    }

    void rgbPictureKeepsItsSize()
    {
        const QString rgb = m_dir.filePath(QStringLiteral("plain.jpg"));
        QVERIFY(quarters().save(rgb));
        const QString converted = Fendal::VPaths::dataDir() + QStringLiteral("/temp/rgb.jpg");
        QFile::remove(converted);
        // The 10 x 10 asked for has no effect on a picture that is already RGB, and no converted
        // copy is written.
        const QImage image = ImageProcess::getRGBImage(rgb, 10, 10);
        QCOMPARE(image.size(), QSize(64, 32));
        checkQuarters(image);
        QVERIFY(!QFile::exists(converted));
        QVERIFY(ImageProcess::getRGBImage(QString()).isNull());
        QVERIFY(ImageProcess::getRGBImage(m_dir.filePath(QStringLiteral("none.jpg"))).isNull());
    }

    void svgRendersOverItsBackground_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("readable");
        // An invalid colour stands for no background, which leaves the picture fully transparent
        // where nothing is drawn.
        QTest::newRow("transparent start") << QColor() << true;
        QTest::newRow("blue background") << QColor(Qt::blue) << true;
        QTest::newRow("not an svg") << QColor() << false;
    }

    void svgRendersOverItsBackground()
    {
        QFETCH(QColor, background);
        QFETCH(bool, readable);
        const QString svg = m_dir.filePath(QStringLiteral("half.svg"));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(readable ? "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 20 10\">"
                              "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>"
                            : "not svg at all");
        file.close();

        const QImage image = ImageProcess::svgGenerator(QSize(80, 40), svg, background);
        QCOMPARE(image.size(), QSize(80, 40));
        QVERIFY(image.hasAlphaChannel());
        // The 20 x 10 drawing is rendered at 80 x 40, four times its size, so the red half covers
        // x from 0 to 39: x = 10 lies inside and x = 70 outside. Text that is not an SVG leaves
        // the background on both sides.
        const QRgb left = image.pixel(10, 20);
        const QRgb right = image.pixel(70, 20);
        const QRgb empty = background.isValid() ? background.rgba() : qRgba(0, 0, 0, 0);
        QCOMPARE(left, readable ? qRgba(255, 0, 0, 255) : empty);
        QCOMPARE(right, empty);
    }

    void serverFileName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("pictureHost2");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("end");
        // The rows for jpg, PNG and bmp expect the second host, in upper or lower case; jpeg and
        // pdf expect the first.
        QTest::newRow("jpg") << "" << "a.jpg" << "case" << "harvo/" << true << "harvo/case/" << "_a.jpg";
        QTest::newRow("jpeg") << "" << "a.jpeg" << "case" << "harvo/" << false << "harvo/case/" << "_a.jpeg";
        // Only the last part of the local path is kept, and the text stands between the time stamp
        // and the underscore.
        QTest::newRow("upper case ending in a folder") << "T" << "/home/u/p/B.PNG" << "goods" << "x" << true
                                                       << "x/goods/" << "T_B.PNG";
        QTest::newRow("prefix with slash") << "" << "doc.pdf" << "f" << "x/" << false << "x/f/" << "_doc.pdf";
        // An empty folder still leaves its slash, hence the two in a row.
        QTest::newRow("no folder") << "" << "c.bmp" << "" << "harvo/" << true << "harvo//" << "_c.bmp";
    }

    void serverFileName()
    {
        QFETCH(QString, text);
        QFETCH(QString, local);
        QFETCH(QString, folder);
        QFETCH(QString, prefix);
        QFETCH(bool, pictureHost2);
        QFETCH(QString, middle);
        QFETCH(QString, end);
        // Stored without a closing slash; the name is expected to have one after the host. Both
        // are set before the call so that the row's choice between them is visible.
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"), QStringLiteral("http://one.example"));
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host2"), QStringLiteral("http://two.example"));
        // Times taken just before and just after the call bracket the stamp. Four digits of year,
        // two each for month, day, hour, minute and second, and three of milliseconds make 17, and
        // at this fixed width text order is time order.
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        const QString name = ImageProcess::getServFileName(text, local, folder, prefix);
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        const QString host = pictureHost2 ? QStringLiteral("http://two.example/") : QStringLiteral("http://one.example/");
        QVERIFY2(name.startsWith(host + middle), qPrintable(name));
        QVERIFY2(name.endsWith(end), qPrintable(name));
        const QString stamp = name.mid(host.size() + middle.size(), 17);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{17}$")).match(stamp).hasMatch());
        QVERIFY(stamp >= before && stamp <= after);
        // The exact length rules out anything extra between the stamp and the ending, which the
        // checks of start and end alone would let through.
        QCOMPARE(name.size(), host.size() + middle.size() + 17 + end.size());
    }
};

VOMIX_TEST_MAIN(TestImageProcess)
#include "tst_imageprocess.moc"
