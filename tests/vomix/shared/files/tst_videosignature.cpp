/*
 * Checks whether the leading bytes of a file are judged to be a video's, once on bytes in memory
 * and once on the same bytes read back from disk. The rows of headers_data pair a hand-made header
 * with the expected verdict, and headers runs once for each row, so another container needs no
 * more than another row. Helpers build the headers that are awkward to write as string literals.
 * Paths that give no bytes at all have a test of their own.
 */
#include "testmain.h"

#include "videosignature.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Takes ints because a braced list of char would refuse constants such as 0x89 or 0xFF where char
// is signed; the cast in the loop brings each value down to one byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// Packets of a transport stream, each starting with its sync byte after
// `prefix` bytes of time stamp.
QByteArray transportStream(int packet, int prefix)
{
    // Two packets are the least that shows the sync byte repeating. With packet 192 and prefix 4
    // the 0x47 bytes stand at 4 and 196, with 188 and 0 at 0 and 188.
    QByteArray out(2 * packet, '\0');
    out[prefix] = 0x47;
    out[prefix + packet] = 0x47;
    return out;
}

} // namespace

// Which files the carousel's player is given at all: every container a
// player reads is let through, anything else is said as no video.
class TestVideoSignature : public QObject
{
    Q_OBJECT

private slots:
    void headers_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("video");
        const QByteArray filler(64, 'x');
        // The explicit length keeps the zero bytes, at which a plain literal would end. The
        // literal is split after \x20 because a hex escape swallows every hex digit behind it, and
        // the f of ftyp is one.
        QTest::newRow("mp4") << QByteArray("\0\0\0\x20" "ftypisom", 12) + filler << true;
        QTest::newRow("mov without ftyp") << QByteArray("\0\0\0\x08" "wide", 8) + filler << true;
        QTest::newRow("mov, data first") << QByteArray("\0\0\x10\0" "mdat", 8) + filler << true;
        QTest::newRow("3gp") << QByteArray("\0\0\0\x14" "ftyp3gp4", 12) + filler << true;
        QTest::newRow("avi") << QByteArray("RIFF\x10\0\0\0" "AVI LIST", 16) + filler << true;
        QTest::newRow("mkv/webm") << bytes({0x1A, 0x45, 0xDF, 0xA3, 0x9F, 0x42, 0x86, 0x81}) + filler << true;
        QTest::newRow("wmv") << bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9}) + filler << true;
        QTest::newRow("flv") << QByteArray("FLV\x01\x05\0\0\0\x09", 9) + filler << true;
        QTest::newRow("mpeg program stream") << bytes({0, 0, 1, 0xBA, 0x44}) + filler << true;
        QTest::newRow("mpeg video") << bytes({0, 0, 1, 0xB3, 0x14}) + filler << true;
        QTest::newRow("transport stream") << transportStream(188, 0) << true;
        QTest::newRow("m2ts") << transportStream(192, 4) << true;
        QTest::newRow("ogg") << QByteArray("OggS\0\x02", 6) + filler << true;
        QTest::newRow("realmedia") << QByteArray(".RMF\0\0\0\x12", 8) + filler << true;

        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("one byte") << QByteArray("v") << false;
        // Six bytes hold the whole length field but just two of the four type letters.
        QTest::newRow("mp4 cut before its box type") << QByteArray("\0\0\0\x20" "ft", 6) << false;
        QTest::newRow("png") << bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) + filler << false;
        QTest::newRow("jpeg") << bytes({0xFF, 0xD8, 0xFF, 0xE0}) + filler << false;
        QTest::newRow("webp picture") << QByteArray("RIFF\x10\0\0\0" "WEBPVP8 ", 16) + filler << false;
        QTest::newRow("wave sound") << QByteArray("RIFF\x10\0\0\0" "WAVEfmt ", 16) + filler << false;
        QTest::newRow("error page") << QByteArray("<html><body>404 Not Found</body></html>") << false;
        QTest::newRow("json") << QByteArray("{\"flag\":\"no\",\"msg\":\"file missing\"}") << false;
        QTest::newRow("zip") << QByteArray("PK\x03\x04\x14\0\0\0", 8) + filler << false;
        // The header is 65 bytes long, so it ends before offset 188, where a second sync byte
        // would have to stand.
        QTest::newRow("a lone sync byte") << QByteArray(1, 0x47) + filler << false;
    }

    void headers()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, video);
        QCOMPARE(VideoSignature::recognised(header), video);

        // the same read from a file
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The name ends in .mp4 for the rejected rows too, so the verdict has to come from the
        // content and not from the suffix.
        QFile file(folder.filePath(QStringLiteral("clip.mp4")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header);
        // Closing flushes the buffered bytes; the check below goes by the file's name and could
        // otherwise find it short.
        file.close();
        QCOMPARE(VideoSignature::fileRecognised(file.fileName()), video);
    }

    void fileThatCannotBeReadIsNone()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(!VideoSignature::fileRecognised(folder.filePath(QStringLiteral("gone.mp4"))));
        // a folder of that name
        QVERIFY(!VideoSignature::fileRecognised(folder.path()));
    }
};

VOMIX_TEST_MAIN(TestVideoSignature)
#include "tst_videosignature.moc"
