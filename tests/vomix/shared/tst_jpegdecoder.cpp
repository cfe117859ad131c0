/*
 * Checks the JPEG header reader and its table building against pictures that Qt writes at run time
 * and against a few fixture files. Several tests make a small picture with qtJpeg, find a segment
 * by its marker with segmentOffset, change or cut bytes there and hand the result to readHeader.
 * Two outcomes are checked apart from each other: the return code, and the component count, which
 * survives a failure further on in the header. Tests that look into the decoder's fields make one
 * themselves and pass it in.
 */
#include "jpegdecoder.h"
#include "publicfunc.h"
#include "testmain.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cstdlib>
#include <memory>

namespace {

struct DecoderDeleter
{
    // Releases with free rather than delete, so no destructor runs; JpegDecoder has to stay a
    // plain block of memory for this to be enough.
    void operator()(JpegDecoder *d) const { free(d); }
};
using Decoder = std::unique_ptr<JpegDecoder, DecoderDeleter>;

// Gives an empty array when the fixture can't be found or opened, so a caller checks isEmpty()
// before it trusts any header result.
QByteArray readFixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Without a decoder a temporary one is made and freed on return, which suits tests that want only
// the code and the count. With one, own stays null and the caller keeps ownership, so the fields
// can be read afterwards.
int readHeader(const QByteArray &data, int *components, JpegDecoder *decoder = nullptr)
{
    Decoder own(decoder ? nullptr : jpegNewDecoder());
    return jpegReadHeader(decoder ? decoder : own.get(), reinterpret_cast<const uint8_t *>(data.constData()),
                          data.size(), components);
}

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

// Offset of the first segment with this marker, or -1.
int segmentOffset(const QByteArray &data, uchar marker)
{
    // Starts behind the two-byte start-of-image marker, which has no length field.
    int pos = 2;
    while (pos + 3 < data.size()) {
        if (uchar(data.at(pos + 1)) == marker)
            return pos;
        // The stored length counts its own two bytes but not the marker's two. Length bytes 00 43
        // mean 67, so the next segment begins 69 bytes further on.
        pos += 2 + ((uchar(data.at(pos + 2)) << 8) | uchar(data.at(pos + 3)));
    }
    return -1;
}

} // namespace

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
        // A progressive file is expected to report 0 components, whatever it really holds, and so
        // it doesn't count as CMYK for checkJpegFile either.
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
        // A start value that no row expects: the rows wanting 0 pass only if the reader really
        // writes the 0.
        int count = -7;
        readHeader(data, &count);
        QCOMPARE(count, components);
        QCOMPARE(PublicFunc::checkJpegFile(QFINDTESTDATA(QStringLiteral("data/") + file)), cmyk);
    }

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

    // Data without a JPEG start gives 0, the same code as success, so the untouched 42 is the only
    // sign that no frame header was read.
    void notAJpegLeavesTheCountAlone()
    {
        int count = 42;
        QCOMPARE(readHeader(QByteArray("\x89PNG\r\n", 6), &count), 0);
        QCOMPARE(count, 42);
        // One byte is shorter than the start marker itself, so this also covers the length check
        // before the second byte is read.
        QCOMPARE(readHeader(QByteArray("\xFF", 1), &count), 0);
        QCOMPARE(count, 42);
    }

    void brokenMarkerKeepsTheCountFoundSoFar()
    {
        QByteArray data = qtJpeg(QImage::Format_RGB32);
        // In Qt's file the frame header comes before the scan, so the count is already 3 when the
        // reader meets the damaged marker.
        const int sos = segmentOffset(data, 0xDA);
        QVERIFY(sos > 0);
        data[sos] = 0x12; // the byte that should open the scan marker
        int count = 0;
        QCOMPARE(readHeader(data, &count), -1);
        QCOMPARE(count, 3);
    }

    void dataEndingBeforeTheScanStops()
    {
        QByteArray data = qtJpeg(QImage::Format_RGB32);
        const int sos = segmentOffset(data, 0xDA);
        // Leaves the scan marker and the first of its two length bytes, so the length itself can't
        // be read whole.
        data.truncate(sos + 3);
        int count = 0;
        QCOMPARE(readHeader(data, &count), -1);
        QCOMPARE(count, 3);

        // A segment length running past the end must not be followed.
        QByteArray cut = data.left(segmentOffset(data, 0xC0) + 6);
        // The cut leaves marker, length, precision and one of the two height bytes. The component
        // count lies behind that, so it must still be 0.
        count = 0;
        QCOMPARE(readHeader(cut, &count), -1);
        QCOMPARE(count, 0);
    }

    void appSegmentsAndFillBytesAreWalkedPast()
    {
        const QByteArray plain = qtJpeg(QImage::Format_RGB32);
        // Only the start marker is kept, and the additions go between it and the first real
        // segment. The length 8 is two bytes for itself plus six of text. The literal below is
        // split after \x08 because the E that follows is a hex digit and would be taken into the
        // escape.
        QByteArray data = plain.left(2);
        // An Exif-like APP1 segment, then fill bytes before the next marker.
        data += QByteArray("\xFF\xE1\x00\x08" "Exif\0\0", 10);
        data += QByteArray("\xFF\xFF\xFF", 3);
        data += plain.mid(2);
        int count = 0;
        QCOMPARE(readHeader(data, &count), 0);
        QCOMPARE(count, 3);
    }

    // Both chroma components share the tables at index 1 while luma uses index 0, so the pointer
    // checks show that the selectors in the file were followed and not the component's own number.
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
        QVERIFY(decoder->components[0].quantTable == decoder->quantTables[0]);
        QVERIFY(decoder->components[1].quantTable == decoder->quantTables[1]);
        QVERIFY(decoder->components[1].dcTable == &decoder->dcTables[1]);
        QVERIFY(decoder->components[2].acTable == &decoder->acTables[1]);
        // The header reader stops where the scan data begins: it has moved on from the start, and
        // there are bytes left to decode.
        QVERIFY(decoder->position > decoder->data);
        QVERIFY(decoder->position < decoder->dataEnd);
    }

    void unsupportedSamplingGivesMinusOne()
    {
        QByteArray data = qtJpeg(QImage::Format_RGB32);
        // The component entries begin 10 bytes into the segment: marker 2, length 2, precision 1,
        // height 2, width 2, count 1. Each entry is 3 bytes, id, factors and table, so 10 + 3 + 1
        // is the second one's factors, with horizontal in the high four bits.
        const int sof = segmentOffset(data, 0xC0);
        // The first chroma component's factors become 2x1, above the 1x1 the layouts allow.
        data[sof + 10 + 3 + 1] = char(0x21);
        int count = 0;
        QCOMPARE(readHeader(data, &count), -1);
        QCOMPARE(count, 3);
    }

    void quantisationTableIsScaledInNaturalOrder()
    {
        const QByteArray data = qtJpeg(QImage::Format_RGB32);
        Decoder decoder(jpegNewDecoder());
        int count = 0;
        readHeader(data, &count, decoder.get());
        // The values start after the marker, the length and one byte for precision and table
        // number, hence the 5.
        const int dqt = segmentOffset(data, 0xDB);
        const auto *q = reinterpret_cast<const uchar *>(data.constData()) + dqt + 5; // first table's values
        // Zigzag entries 0, 1 and 2 are natural (0,0), (0,1) and (1,0).
        QCOMPARE(decoder->quantTables[0][0], float(q[0]));
        QCOMPARE(decoder->quantTables[0][1], float(q[1] * 1.387039845));
        // Natural order is row * 8 + column, so (1,0) is index 8. The scale is a row factor times
        // a column factor: 1 at index 0, 1.387039845 at index 1 and 0.275899379 at index 7, which
        // is why entry 63 has the last one twice.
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
        // Searches from the start again after each removal, since removing bytes shifts the
        // offsets behind them.
        while ((dht = segmentOffset(stripped, 0xC4)) >= 0) {
            const int length = (uchar(stripped.at(dht + 2)) << 8) | uchar(stripped.at(dht + 3));
            stripped.remove(dht, 2 + length);
        }
        Decoder defaults(jpegNewDecoder());
        count = 0;
        // Missing Huffman segments are no error: the reader builds its default tables and still
        // returns 0.
        QCOMPARE(readHeader(stripped, &count, defaults.get()), 0);
        QVERIFY(defaults->defaultTablesBuilt);
        QVERIFY(!fromFile->defaultTablesBuilt);
        for (int t = 0; t < 2; ++t) {
            // Compares whole tables byte by byte, unused entries included, so both ways of
            // building must leave the same bytes there too.
            QVERIFY(memcmp(&fromFile->dcTables[t], &defaults->dcTables[t], sizeof(JpegHuffmanTable)) == 0);
            QVERIFY(memcmp(&fromFile->acTables[t], &defaults->acTables[t], sizeof(JpegHuffmanTable)) == 0);
        }
    }

    void huffmanTableLookupAndLongCodes()
    {
        // Two codes of length 1 would fill the tree; use 1 of length 1, 1 of length 2,
        // and 2 of length 10.
        uint8_t counts[16] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
        const uint8_t symbols[4] = {7, 9, 0x21, 0x22};
        // Not initialised here, so each field checked below has to be written by the build itself.
        JpegHuffmanTable table;
        jpegBuildHuffmanTable(&table, counts, symbols);
        // "0" -> 7 fills the lower half of the 9-bit lookup, "10" -> 9 the next quarter.
        QCOMPARE(int(table.lookup[0]), 7);
        QCOMPARE(int(table.lookup[255]), 7);
        QCOMPARE(int(table.lookup[256]), 9);
        QCOMPARE(int(table.lookup[383]), 9);
        // Indexes from 384 begin with the bits 11, the start of the 10-bit codes. They don't fit
        // into 9 bits, and -1 sends the reader to longCodes.
        QCOMPARE(int(table.lookup[384]), -1);
        // codeLength is indexed by symbol, not by code.
        QCOMPARE(int(table.codeLength[7]), 1);
        QCOMPARE(int(table.codeLength[0x22]), 10);
        // "110" shifted up to length 10: 1100000000 and the next code.
        QCOMPARE(int(table.longCodes[0][0]), 0x300);
        QCOMPARE(int(table.longCodes[0][1]), 0x21);
        QCOMPARE(int(table.longCodes[0][2]), 0x301);
        QCOMPARE(int(table.longCodes[0][3]), 0x22);
        // The list for length 10 holds pairs of code and symbol, and a 0 in the place of a code
        // ends it.
        QCOMPARE(int(table.longCodes[0][4]), 0);
    }
};

// The test class is defined in a .cpp file, so its moc output has to be included below, after the
// class is complete.
VOMIX_TEST_MAIN(TestJpegDecoder)
#include "tst_jpegdecoder.moc"
