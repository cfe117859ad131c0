/*
 * Checks a baseline JPEG decoder against Qt's own JPEG support, against formulas worked out in the
 * tests and against expected status codes. Input bytes come from Qt's writer or from fixture
 * files, and some are patched at offsets found by walking the segments. The header call fills a
 * decoder, and the size and decode calls then work from that decoder without being given the bytes
 * again, so the header must be read first and the tests keep the bytes alive until decoding ends.
 * The last tests call the inverse transform and the Huffman table builder directly, without a
 * file.
 */
#include "jpegdecoder.h"
#include "publicfunc.h"
#include "testmain.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A decoder is released with free, so unique_ptr needs this deleter in place of its default
// delete. No destructor runs, which matters if a member that owns memory is ever added.
struct DecoderDeleter
{
    void operator()(JpegDecoder *d) const { free(d); }
};
using Decoder = std::unique_ptr<JpegDecoder, DecoderDeleter>;

// A missing or unreadable fixture gives an empty array rather than a failure here. Tests that
// could mistake that for a result check isEmpty first.
QByteArray readFixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Without a decoder from the caller a temporary one is used and freed on return, so only the
// status and the count survive. Pass one in to look at its fields or to decode afterwards.
int readHeader(const QByteArray &data, int *components, JpegDecoder *decoder = nullptr)
{
    // Stays null when the caller passed a decoder, so that one is not freed twice.
    Decoder own(decoder ? nullptr : jpegNewDecoder());
    return jpegReadHeader(decoder ? decoder : own.get(), reinterpret_cast<const uint8_t *>(data.constData()),
                          data.size(), components);
}

// A flat 24x16 picture is enough for header tests. With 2x2 luma sampling it takes two 16x16 units
// side by side, the second only half covered by the picture.
QByteArray qtJpeg(QImage::Format format)
{
    QImage image(24, 16, format);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.write(image);
    return bytes;
}

// Colour gradients survive 4:2:0 sampling well enough for libjpeg's smooth
// chroma upsampling and our plain one to agree closely; `busy` gives every
// pixel its own colour.
QImage testPicture(int width, int height, bool busy)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The gradient keeps red in 40 to 219, green in 60 to 209 and blue in 81 to 200, so no
            // channel wraps or starts at a limit. At width 37 the last column has red 40 + 36 *
            // 180 / 37 = 215.
            image.setPixel(x, y, busy ? qRgb((x * 37) & 255, (y * 53) & 255, ((x ^ y) * 11) & 255)
                                      : qRgb(40 + x * 180 / width, 60 + y * 150 / height,
                                             200 - (x + y) * 120 / (width + height)));
        }
    }
    return image;
}

QByteArray writeJpeg(const QImage &image, int quality, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    // Must be set before write, since the writer takes its options when it encodes.
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// One decode's outcome. Zero is the success status and also the initial value, so status means
// something only once decode has assigned it.
struct Decoded
{
    int status = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The header's return value is dropped on purpose of the flow: a header that could not be used
// shows up again as the status of jpegDecode, which is what the callers compare.
Decoded decode(const QByteArray &data, int format)
{
    Decoder decoder(jpegNewDecoder());
    int count = 0;
    jpegReadHeader(decoder.get(), reinterpret_cast<const uint8_t *>(data.constData()), data.size(), &count);
    Decoded result;
    result.width = decoder->width;
    result.height = decoder->height;
    const int size = jpegOutputSize(decoder.get(), format);
    // A refused file has output size 0. One byte is still allocated so that data() is not null,
    // while the true size is what gets passed on; the status then reflects the file and not a null
    // buffer.
    result.pixels.assign(size_t(size > 0 ? size : 1), 0);
    result.status = jpegDecode(decoder.get(), format, result.pixels.data(), size);
    return result;
}

// Largest difference of any sample from Qt's decode of the same bytes.
int largestDifference(const Decoded &decoded, const QByteArray &data, int format)
{
    const bool grey = format == JpegOutputGrey;
    const QImage reference = QImage::fromData(data).convertToFormat(grey ? QImage::Format_Grayscale8
                                                                         : QImage::Format_RGB888);
    // Samples differ by at most 255, so 1000 fails whatever tolerance a row allows. Returning here
    // also keeps the loops from reading beyond the smaller picture.
    if (reference.width() != decoded.width || reference.height() != decoded.height)
        return 1000;
    const int channels = grey ? 1 : 3;
    int largest = 0;
    for (int y = 0; y < decoded.height; ++y) {
        const uchar *expected = reference.constScanLine(y);
        // The decoder's rows are packed, while QImage pads each row to four bytes. At width 37 in
        // RGB a row is 111 bytes here and 112 in Qt, so the reference has to go through
        // constScanLine.
        const uint8_t *found = decoded.pixels.data() + size_t(y) * decoded.width * channels;
        for (int x = 0; x < decoded.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // BGR holds the same samples the other way round.
                const int fromQt = expected[x * channels + (format == JpegOutputBgr ? 2 - c : c)];
                largest = qMax(largest, qAbs(int(found[x * channels + c]) - fromQt));
            }
        }
    }
    return largest;
}

// Offset of the first segment with this marker, or -1.
int segmentOffset(const QByteArray &data, uchar marker)
{
    // Position 2 skips the start-of-image marker, which has no length. From there a marker is
    // expected at each stop, so fill bytes between segments would put the walk out of step.
    int pos = 2;
    while (pos + 3 < data.size()) {
        if (uchar(data.at(pos + 1)) == marker)
            return pos;
        // The big-endian length counts its own two bytes but not the marker's. A length of 00 08
        // therefore moves on by 10.
        pos += 2 + ((uchar(data.at(pos + 2)) << 8) | uchar(data.at(pos + 3)));
    }
    return -1;
}

} // namespace

// Qt Test runs each private slot as a test. One with a partner ending in _data runs once for each
// row that the partner adds.
class TestJpegDecoder : public QObject
{
    Q_OBJECT

private slots:
    void componentCountOfFixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("components");
        QTest::addColumn<bool>("cmyk");
        QTest::newRow("cmyk baseline") << "cmyk.jpg" << 4 << true;
        // Only the baseline frame is read, so a progressive CMYK file counts 0 components and
        // checkJpegFile does not report it as CMYK.
        QTest::newRow("cmyk progressive") << "cmyk_progressive.jpg" << 0 << false;
        QTest::newRow("rgb") << "rgb.jpg" << 3 << false;
        QTest::newRow("grey") << "grey.jpg" << 1 << false;
        QTest::newRow("progressive rgb") << "progressive.jpg" << 0 << false;
    }
    void componentCountOfFixtures()
    {
        QFETCH(QString, file);
        QFETCH(int, components);
        QFETCH(bool, cmyk);
        const QByteArray data = readFixture(file);
        QVERIFY(!data.isEmpty());
        // No row expects -7, so the progressive rows prove that 0 is really written and not just
        // left over.
        int count = -7;
        readHeader(data, &count);
        QCOMPARE(count, components);
        // This call takes a path and not the bytes, so it covers opening and reading the file as
        // well.
        QCOMPARE(PublicFunc::checkJpegFile(QFINDTESTDATA(QStringLiteral("data/") + file)), cmyk);
    }

    // Three ways to be no CMYK JPEG: a path that does not exist, a real picture of another format,
    // and a file without a single byte.
    void checkJpegFileRejectsOtherFiles()
    {
        QVERIFY(!PublicFunc::checkJpegFile(QStringLiteral("/no/such/file.jpg")));
        const QString png = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/picture.png");
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(png));
        QVERIFY(!PublicFunc::checkJpegFile(png));
        const QString empty = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/empty.jpg");
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!PublicFunc::checkJpegFile(empty));
    }

    // Without the two-byte start marker the result is 0, the same as for a good header, and the
    // count is not touched. A caller can tell the two apart only by setting the count beforehand.
    // The single 0xFF covers input shorter than the marker.
    void notAJpegLeavesTheCountAlone()
    {
        int count = 42;
        QCOMPARE(readHeader(QByteArray("\x89PNG\r\n", 6), &count), 0);
        QCOMPARE(count, 42);
        QCOMPARE(readHeader(QByteArray("\xFF", 1), &count), 0);
        QCOMPARE(count, 42);
    }

    void brokenMarkerKeepsTheCountFoundSoFar()
    {
        QByteArray data = qtJpeg(QImage::Format_RGB32);
        const int sos = segmentOffset(data, 0xDA);
        // segmentOffset gives -1 when it finds nothing, and the write below needs a real offset.
        QVERIFY(sos > 0);
        data[sos] = 0x12; // the byte that should open the scan marker
        int count = 0;
        // The frame header stands before the scan, so its 3 components are already stored when the
        // walk fails.
        QCOMPARE(readHeader(data, &count), -1);
        QCOMPARE(count, 3);
    }

    void dataEndingBeforeTheScanStops()
    {
        QByteArray data = qtJpeg(QImage::Format_RGB32);
        const int sos = segmentOffset(data, 0xDA);
        // Keeps the scan marker and the first of its two length bytes, so the length itself cannot
        // be read in full.
        data.truncate(sos + 3);
        int count = 0;
        QCOMPARE(readHeader(data, &count), -1);
        QCOMPARE(count, 3);

        // A segment length running past the end must not be followed.
        QByteArray cut = data.left(segmentOffset(data, 0xC0) + 6);
        // The cut leaves six bytes of the frame segment: marker, length, precision and half of the
        // height. The component count would be at offset 9, so the count has to stay at 0.
        count = 0;
        QCOMPARE(readHeader(cut, &count), -1);
        QCOMPARE(count, 0);
    }

    void appSegmentsAndFillBytesAreWalkedPast()
    {
        const QByteArray plain = qtJpeg(QImage::Format_RGB32);
        // The new segment goes directly after the start marker. Its length of 8 covers the two
        // length bytes and six bytes of content, which makes 10 with the marker.
        QByteArray data = plain.left(2);
        // An Exif-like APP1 segment, then fill bytes before the next marker.
        data += QByteArray("\xFF\xE1\x00\x08" "Exif\0\0", 10);
        // A marker may be preceded by any number of 0xFF bytes. With the next marker's own there
        // are four in a row here, and the walk has to take the last as the marker's.
        data += QByteArray("\xFF\xFF\xFF", 3);
        data += plain.mid(2);
        int count = 0;
        QCOMPARE(readHeader(data, &count), 0);
        QCOMPARE(count, 3);
    }

    void frameHeaderFields()
    {
        const QByteArray data = qtJpeg(QImage::Format_RGB32);
        Decoder decoder(jpegNewDecoder());
        int count = 0;
        QCOMPARE(readHeader(data, &count, decoder.get()), 0);
        QCOMPARE(decoder->width, 24);
        QCOMPARE(decoder->height, 16);
        QCOMPARE(decoder->componentCount, 3);
        // Qt writes 2x2 luma sampling, chroma at 1x1.
        QCOMPARE(decoder->components[0].hFactor, 2);
        QCOMPARE(decoder->components[0].vFactor, 2);
        QCOMPARE(decoder->components[1].hFactor, 1);
        QCOMPARE(decoder->components[2].vFactor, 1);
        // Addresses are compared, not contents. Components point into the tables of their own
        // decoder, so a bytewise copy of a decoder would still point into the first one.
        QVERIFY(decoder->components[0].quantTable == decoder->quantTables[0]);
        QVERIFY(decoder->components[1].quantTable == decoder->quantTables[1]);
        QVERIFY(decoder->components[1].dcTable == &decoder->dcTables[1]);
        QVERIFY(decoder->components[2].acTable == &decoder->acTables[1]);
        // A good header leaves the position strictly inside the input: past the start, with bytes
        // still to read.
        QVERIFY(decoder->position > decoder->data);
        QVERIFY(decoder->position < decoder->dataEnd);
    }

    void unsupportedSamplingGivesMinusOne()
    {
        QByteArray data = qtJpeg(QImage::Format_RGB32);
        // Component entries begin 10 bytes into the segment and take 3 bytes each: id, sampling
        // factors, table number. So 10 + 3 + 1 is the second component's factor byte, horizontal
        // in the high four bits and vertical in the low four.
        const int sof = segmentOffset(data, 0xC0);
        // The first chroma component's factors become 2x1, above the 1x1 the layouts allow.
        data[sof + 10 + 3 + 1] = char(0x21);
        int count = 0;
        // The count is kept although the sampling is refused, so -1 does not mean that the count
        // is useless.
        QCOMPARE(readHeader(data, &count), -1);
        QCOMPARE(count, 3);
    }

    // A stored entry is the file's value times a scale for its row and one for its column, so one
    // multiplication both dequantises and prepares the coefficient for the inverse transform.
    // Expected values use the same factors as inverseDctMatchesTheDefinition.
    void quantisationTableIsScaledInNaturalOrder()
    {
        const QByteArray data = qtJpeg(QImage::Format_RGB32);
        Decoder decoder(jpegNewDecoder());
        int count = 0;
        readHeader(data, &count, decoder.get());
        const int dqt = segmentOffset(data, 0xDB);
        // Five bytes come before the values: two of marker, two of length and one holding
        // precision and table number.
        const auto *q = reinterpret_cast<const uchar *>(data.constData()) + dqt + 5; // first table's values
        // Zigzag entries 0, 1 and 2 are natural (0,0), (0,1) and (1,0).
        QCOMPARE(decoder->quantTables[0][0], float(q[0]));
        // Natural index is row * 8 + column, so index 1 takes the column scale and index 8 the row
        // scale. Mixing up the zigzag order would swap q[1] and q[2].
        QCOMPARE(decoder->quantTables[0][1], float(q[1] * 1.387039845));
        QCOMPARE(decoder->quantTables[0][8], float(q[2] * 1.387039845));
        // Zigzag entry 63 is natural (7,7).
        QCOMPARE(decoder->quantTables[0][63], float(q[63] * 0.275899379 * 0.275899379));
    }

    // The default tables are the typical ones that libjpeg writes into every file.
    void defaultHuffmanTablesMatchTheTypicalTables()
    {
        const QByteArray data = qtJpeg(QImage::Format_RGB32);
        Decoder fromFile(jpegNewDecoder());
        int count = 0;
        readHeader(data, &count, fromFile.get());

        QByteArray stripped = data;
        int dht;
        // Offsets shift with each removal, so the search starts again from the front until no
        // Huffman segment is left.
        while ((dht = segmentOffset(stripped, 0xC4)) >= 0) {
            const int length = (uchar(stripped.at(dht + 2)) << 8) | uchar(stripped.at(dht + 3));
            stripped.remove(dht, 2 + length);
        }
        Decoder defaults(jpegNewDecoder());
        count = 0;
        QCOMPARE(readHeader(stripped, &count, defaults.get()), 0);
        // The flag separates the two cases: set when the header brought no Huffman tables, clear
        // when it brought its own. Without this check both decoders might have used the defaults
        // and the comparison would prove nothing.
        QVERIFY(defaults->defaultTablesBuilt);
        QVERIFY(!fromFile->defaultTablesBuilt);
        for (int t = 0; t < 2; ++t) {
            // memcmp covers the whole struct, unused entries included, so both ways of building a
            // table must leave the unused part the same too.
            QVERIFY(memcmp(&fromFile->dcTables[t], &defaults->dcTables[t], sizeof(JpegHuffmanTable)) == 0);
            QVERIFY(memcmp(&fromFile->acTables[t], &defaults->acTables[t], sizeof(JpegHuffmanTable)) == 0);
        }
    }

    void decodesLikeQt_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("tolerance");
        // 37x21 is a multiple of neither 8 nor 16, so the blocks at the right and bottom edges are
        // only partly inside the picture. With 2x2 luma the units cover 48x32.
        const QImage busy = testPicture(37, 21, true);
        const QByteArray grey = writeJpeg(busy.convertToFormat(QImage::Format_Grayscale8), 75);
        QTest::newRow("grey file") << grey << int(JpegOutputGrey) << 2;
        // A grey file asked for as RGB must repeat its one channel three times, which is how Qt's
        // converted picture looks as well.
        QTest::newRow("grey file as rgb") << grey << int(JpegOutputRgb) << 2;
        const QImage smooth = testPicture(37, 21, false);
        QTest::newRow("4:2:0, quality 50") << writeJpeg(smooth, 50) << int(JpegOutputRgb) << 10;
        QTest::newRow("4:2:0, quality 100") << writeJpeg(smooth, 100) << int(JpegOutputRgb) << 10;
        QTest::newRow("4:2:0 as bgr") << writeJpeg(smooth, 90) << int(JpegOutputBgr) << 10;
        // Both sides are multiples of 16, giving 4x3 whole units, so the path without cut-off
        // blocks is covered too.
        QTest::newRow("4:2:0, 64x48") << writeJpeg(testPicture(64, 48, false), 90) << int(JpegOutputRgb) << 10;
        // Without subsampling nothing is upsampled: inverse DCT and colour
        // conversion alone, on a picture full of edges.
        QTest::newRow("4:4:4 busy") << readFixture("busy_444.jpg") << int(JpegOutputRgb) << 4;
        // At a restart marker the DC predictions return to zero and the bits start on a new byte.
        // The three rows pair different intervals with different luma layouts, so an error in
        // either the unit count or the block order shows.
        QTest::newRow("restart every MCU, 2x2 luma") << readFixture("restart_420.jpg") << int(JpegOutputRgb) << 10;
        QTest::newRow("restart every 3 MCUs, 2x1 luma") << readFixture("restart_422.jpg") << int(JpegOutputRgb) << 10;
        QTest::newRow("restart every 2 MCUs, 1x2 luma") << readFixture("restart_440.jpg") << int(JpegOutputBgr) << 10;
    }
    void decodesLikeQt()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, format);
        QFETCH(int, tolerance);
        QVERIFY(!data.isEmpty());
        const Decoded decoded = decode(data, format);
        QCOMPARE(decoded.status, 0);
        // Output carries no row padding: 37x21 in RGB is exactly 2331 bytes.
        QCOMPARE(int(decoded.pixels.size()), decoded.width * decoded.height * (format == JpegOutputGrey ? 1 : 3));
        const int difference = largestDifference(decoded, data, format);
        QVERIFY2(difference <= tolerance, qPrintable(QStringLiteral("off by %1").arg(difference)));
    }

    void restartIntervalIsReadFromTheFixtures()
    {
        // Guards the restart rows above: the fixtures really carry markers.
        const QByteArray data = readFixture("restart_420.jpg");
        Decoder decoder(jpegNewDecoder());
        int count = 0;
        QCOMPARE(readHeader(data, &count, decoder.get()), 0);
        QCOMPARE(decoder->restartInterval, 1);
        // Restart markers number themselves from 0xD0 upwards. In scan data a real 0xFF byte is
        // followed by 0x00, so these pairs do not arise there by chance.
        QVERIFY(data.contains(QByteArray("\xFF\xD0", 2)));
        QVERIFY(data.contains(QByteArray("\xFF\xD1", 2)));
    }

    void decodingTwiceGivesTheSamePicture()
    {
        const QByteArray data = readFixture("restart_422.jpg");
        Decoder decoder(jpegNewDecoder());
        int count = 0;
        readHeader(data, &count, decoder.get());
        const int size = jpegOutputSize(decoder.get(), JpegOutputRgb);
        std::vector<uint8_t> first(static_cast<size_t>(size));
        std::vector<uint8_t> second(static_cast<size_t>(size));
        QCOMPARE(jpegDecode(decoder.get(), JpegOutputRgb, first.data(), size), 0);
        // The header is not read again, so a decode has to set up its own read position, DC
        // predictions and restart count. Anything left from the first run would change this
        // picture.
        QCOMPARE(jpegDecode(decoder.get(), JpegOutputRgb, second.data(), size), 0);
        QVERIFY(first == second);
    }

    // Planar output against the JFIF equations applied to Qt's RGB: catches
    // swapped planes and wrong chroma positions.
    void planarYCbCrAndGrey()
    {
        const QByteArray data = readFixture("busy_444.jpg");
        const Decoded planar = decode(data, JpegOutputYCbCr420);
        QCOMPARE(planar.status, 0);
        const int w = planar.width;
        const int h = planar.height;
        QCOMPARE(w, 29);
        QCOMPARE(h, 19);
        // Chroma sides round up, so odd sizes keep their last column and row. For 29x19 the planes
        // are 15x10, and the whole output is 551 + 2 * 150 = 851 bytes.
        const int cw = (w + 1) / 2;
        const int ch = (h + 1) / 2;
        QCOMPARE(int(planar.pixels.size()), w * h + 2 * cw * ch);
        const Decoded grey = decode(data, JpegOutputGrey);
        QCOMPARE(grey.status, 0);
        // The Y plane comes first and must equal the grey output byte for byte. The grey output is
        // the shorter range and so sets the length compared.
        QVERIFY(std::equal(grey.pixels.begin(), grey.pixels.end(), planar.pixels.begin()));

        const QImage rgb = QImage::fromData(data).convertToFormat(QImage::Format_RGB888);
        auto at = [&rgb](int x, int y, int c) { return double(rgb.constScanLine(y)[x * 3 + c]); };
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double luma = 0.299 * at(x, y, 0) + 0.587 * at(x, y, 1) + 0.114 * at(x, y, 2);
                QVERIFY2(std::abs(planar.pixels[size_t(y * w + x)] - luma) <= 3,
                         qPrintable(QStringLiteral("Y at %1,%2").arg(x).arg(y)));
            }
        }
        // Where Qt's RGB was clamped the equations miss by a few levels; a
        // swapped plane or a neighbour's sample misses by far more here.
        const uint8_t *cb = planar.pixels.data() + w * h;
        // The planes follow each other without gaps: Y, then Cb, then Cr.
        const uint8_t *cr = cb + cw * ch;
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                // Each chroma sample is checked against the top-left pixel of its 2x2 group, not
                // the group's average. The last sample, 14,9, reads pixel 28,18, which is still
                // inside 29x19.
                const double r = at(2 * x, 2 * y, 0), g = at(2 * x, 2 * y, 1), b = at(2 * x, 2 * y, 2);
                const double u = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
                const double v = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
                QVERIFY2(std::abs(cb[y * cw + x] - u) <= 8 && std::abs(cr[y * cw + x] - v) <= 8,
                         qPrintable(QStringLiteral("chroma at %1,%2").arg(x).arg(y)));
            }
        }
    }

    void damagedDataFailsCleanly_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray whole = writeJpeg(testPicture(64, 48, true), 90);
        const int scan = segmentOffset(whole, 0xDA);
        // First byte of the coded bits, after the marker and the scan header. For three components
        // the header's length is 12, so this is scan + 14.
        const int scanData = scan + 2 + ((uchar(whole.at(scan + 2)) << 8) | uchar(whole.at(scan + 3)));
        QTest::newRow("cut just after the scan header") << whole.left(scanData + 4);
        QTest::newRow("cut halfway through the scan") << whole.left((scanData + whole.size()) / 2);
        // The last two bytes are the end-of-image marker, so dropping four takes two bytes of
        // coded data as well.
        QTest::newRow("cut two bytes before the end of the scan") << whole.left(whole.size() - 4);
        // All-ones bits (0xFF stuffed with 0x00) form no code of any table.
        QByteArray ones = whole;
        // The first ten bytes of the scan stay valid, so the error comes after decoding has begun.
        // The loop stops ahead of the end-of-image marker.
        for (int i = scanData + 10; i + 1 < ones.size() - 2; i += 2) {
            ones[i] = char(0xFF);
            ones[i + 1] = char(0x00);
        }
        QTest::newRow("scan of unknown codes") << ones;
        // A marker in the middle of the scan stops the bits.
        QByteArray marker = whole;
        marker[scanData + 20] = char(0xFF);
        marker[scanData + 21] = char(0xD9);
        QTest::newRow("end-of-image marker inside the scan") << marker;
        QByteArray restarts = readFixture("restart_420.jpg");
        // 0xD2 is the third restart marker, so two intervals decode properly before the damage is
        // met.
        const int rst = restarts.indexOf(QByteArray("\xFF\xD2", 2));
        QVERIFY(rst > 0);
        QTest::newRow("restart marker missing") << QByteArray(restarts).remove(rst, 2);
        // Number 5 stands where number 2 is due. Both restart rows work on their own copy, so one
        // change does not reach the other.
        QTest::newRow("restart markers out of order") << QByteArray(restarts).replace(rst + 1, 1, "\xD5");
    }
    void damagedDataFailsCleanly()
    {
        QFETCH(QByteArray, data);
        // Damage has to be reported in all three layouts, even for grey output, where the chroma
        // is not asked for.
        for (int format : {int(JpegOutputRgb), int(JpegOutputGrey), int(JpegOutputYCbCr420)})
            QCOMPARE(decode(data, format).status, int(JpegDataError));
    }

    // Two kinds of refusal: JpegUnsupported for a JPEG whose frame the decoder does not handle,
    // and JpegBadCall when there was no complete JPEG header to work from.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("status");
        const QImage smooth = testPicture(24, 16, false);
        // Only the baseline frame is read: a progressive file has no frame at all.
        QTest::newRow("progressive") << writeJpeg(smooth, 90, true) << int(JpegUnsupported);
        QTest::newRow("progressive fixture") << readFixture("progressive.jpg") << int(JpegUnsupported);
        QTest::newRow("cmyk") << readFixture("cmyk.jpg") << int(JpegUnsupported);
        QByteArray chroma21 = writeJpeg(smooth, 90);
        chroma21[segmentOffset(chroma21, 0xC0) + 10 + 3 + 1] = char(0x21);
        QTest::newRow("chroma sampled 2x1") << chroma21 << int(JpegUnsupported);
        QByteArray luma31 = writeJpeg(smooth, 90);
        // Offset 10 + 1 is the factor byte of the first component, luma; 0x31 asks for three
        // samples across and one down.
        luma31[segmentOffset(luma31, 0xC0) + 10 + 1] = char(0x31);
        QTest::newRow("luma sampled 3x1") << luma31 << int(JpegUnsupported);
        QTest::newRow("not a jpeg") << QByteArray("\x89PNG\r\n\x1a\n", 8) << int(JpegBadCall);
        QTest::newRow("header ends before the scan") << writeJpeg(smooth, 90).left(100) << int(JpegBadCall);
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, status);
        Decoder decoder(jpegNewDecoder());
        int count = 0;
        readHeader(data, &count, decoder.get());
        QCOMPARE(jpegOutputSize(decoder.get(), JpegOutputRgb), 0);
        // A small buffer will do, because each of these calls must be refused before any pixel is
        // written.
        uint8_t sink[64];
        QCOMPARE(jpegDecode(decoder.get(), JpegOutputRgb, sink, int(sizeof sink)), status);
    }

    void badCalls()
    {
        const QByteArray data = writeJpeg(testPicture(24, 16, false), 90);
        Decoder decoder(jpegNewDecoder());
        int count = 0;
        QCOMPARE(readHeader(data, &count, decoder.get()), 0);
        const int size = jpegOutputSize(decoder.get(), JpegOutputRgb);
        QCOMPARE(size, 24 * 16 * 3);
        // Planar size for 24x16 is 384 bytes of Y and two 12x8 chroma planes, 576 in all.
        QCOMPARE(jpegOutputSize(decoder.get(), JpegOutputYCbCr420), 24 * 16 + 2 * 12 * 8);
        std::vector<uint8_t> out(size_t(size), 0xAB);
        // One byte too few is refused before anything is written, which the untouched 0xAB filling
        // proves.
        QCOMPARE(jpegDecode(decoder.get(), JpegOutputRgb, out.data(), size - 1), int(JpegBadCall));
        QVERIFY(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xAB; }));
        QCOMPARE(jpegOutputSize(decoder.get(), 7), 0);
        QCOMPARE(jpegDecode(decoder.get(), 7, out.data(), size), int(JpegBadCall));
        QCOMPARE(jpegDecode(decoder.get(), JpegOutputRgb, nullptr, size), int(JpegBadCall));
        QCOMPARE(jpegDecode(nullptr, JpegOutputRgb, out.data(), size), int(JpegBadCall));
        // A decoder that has read no header is refused even though the buffer is large enough.
        Decoder fresh(jpegNewDecoder());
        QCOMPARE(jpegDecode(fresh.get(), JpegOutputRgb, out.data(), size), int(JpegBadCall));
    }

    // Each single coefficient against the plain 2-D inverse DCT.
    void inverseDctMatchesTheDefinition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("value");
        QTest::newRow("dc") << 0 << 240;
        // The sum is 0.25 * 0.5 * 2 * -2000 = -500, and adding 128 gives -372, which must come out
        // as 0 and not wrap. The row above gives 60 + 128 = 188 in each pixel.
        QTest::newRow("negative dc clamps") << 0 << -2000;
        QTest::newRow("first horizontal") << 1 << 100;
        QTest::newRow("first vertical") << 8 << -80;
        QTest::newRow("mixed 3,5") << 3 * 8 + 5 << 60;
        QTest::newRow("highest") << 63 << 90;
    }
    void inverseDctMatchesTheDefinition()
    {
        QFETCH(int, position);
        QFETCH(int, value);
        int16_t coefficients[64] = {0};
        coefficients[position] = int16_t(value);
        // Quantiser 2 everywhere, with the transform's scale folded in as the header reader does.
        const double scale[8] = {1.0, 1.387039845, 1.306562965, 1.175875602,
                                 1.0, 0.785694958, 0.5411961,   0.275899379};
        // Entry i belongs to row i / 8 and column i % 8, so both scales are multiplied in. An
        // unscaled table would give wrong pixels for most positions.
        float quant[64];
        for (int i = 0; i < 64; ++i)
            quant[i] = float(2 * scale[i / 8] * scale[i % 8]);
        // Eight rows with a stride of 10 leave two spare bytes per row, where a write past the
        // block would show.
        uint8_t out[8 * 10];
        memset(out, 0xEE, sizeof out);
        jpegIdct(coefficients, quant, out, 10);

        const int u = position % 8;
        const int v = position / 8;
        const double cu = u ? 1.0 : M_SQRT1_2;
        const double cv = v ? 1.0 : M_SQRT1_2;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The 2 after cu * cv is the quantiser. Frequency 0 carries the factor 1/sqrt(2)
                // in each direction, as the definition has it.
                const double f = 0.25 * cu * cv * 2 * value * std::cos((2 * x + 1) * u * M_PI / 16)
                        * std::cos((2 * y + 1) * v * M_PI / 16);
                const double expected = qBound(0.0, f + 128, 255.0);
                QVERIFY2(std::abs(out[y * 10 + x] - expected) <= 1.0,
                         qPrintable(QStringLiteral("%1,%2: %3 for %4").arg(x).arg(y).arg(out[y * 10 + x]).arg(expected)));
            }
            // The stride's gap is left alone.
            QCOMPARE(int(out[y * 10 + 8]), 0xEE);
        }
    }

    void huffmanTableLookupAndLongCodes()
    {
        // Two codes of length 1 would fill the tree; use 1 of length 1, 1 of length 2,
        // and 2 of length 10.
        uint8_t counts[16] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
        const uint8_t symbols[4] = {7, 9, 0x21, 0x22};
        JpegHuffmanTable table;
        jpegBuildHuffmanTable(&table, counts, symbols);
        // "0" -> 7 fills the lower half of the 9-bit lookup, "10" -> 9 the next quarter.
        QCOMPARE(int(table.lookup[0]), 7);
        QCOMPARE(int(table.lookup[255]), 7);
        QCOMPARE(int(table.lookup[256]), 9);
        QCOMPARE(int(table.lookup[383]), 9);
        QCOMPARE(int(table.lookup[384]), -1);
        // Lengths are indexed by symbol, not by code, so the reader knows how many bits to drop
        // after a lookup hit.
        QCOMPARE(int(table.codeLength[7]), 1);
        QCOMPARE(int(table.codeLength[0x22]), 10);
        // "110" shifted up to length 10: 1100000000 and the next code.
        QCOMPARE(int(table.longCodes[0][0]), 0x300);
        // Codes longer than 9 bits are kept as code and symbol in turn, one row per length
        // starting at 10, with a zero after the last pair.
        QCOMPARE(int(table.longCodes[0][1]), 0x21);
        QCOMPARE(int(table.longCodes[0][2]), 0x301);
        QCOMPARE(int(table.longCodes[0][3]), 0x22);
        QCOMPARE(int(table.longCodes[0][4]), 0);
    }
};

VOMIX_TEST_MAIN(TestJpegDecoder)
#include "tst_jpegdecoder.moc"
