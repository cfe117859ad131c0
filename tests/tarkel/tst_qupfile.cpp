/*
 * Puts a small file between a head and a tail, reads the result back through QUpFile in pieces and
 * compares it with the plain concatenation. writeFile() stores the content, openFile() has to
 * succeed before any read, and drain() collects what comes. Sizes, rewinding, an empty read and
 * the refusals (missing file, write attempt) are checked on the same kind of device.
 */
#include "qupfile.h"
#include "testmain.h"

#include <QTemporaryDir>

using Tarkel::QUpFile;

// The form upload's body: head, file and tail as one stream, whatever the
// reader's chunk size.
class TestQUpFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeFile(const QByteArray &data)
    {
        const QString path = m_dir.filePath(QStringLiteral("body.bin"));
        QFile file(path);
        // One path serves the tests in turn, so old content is cut away first. The QFile closes on
        // return, which puts the bytes on disk before the device opens the path.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(data);
        return path;
    }

    // Reads the device to its end, `chunk` bytes at a time.
    static QByteArray drain(QUpFile &device, int chunk)
    {
        QByteArray all;
        QByteArray buffer(chunk, '\0');
        for (;;) {
            const qint64 n = device.read(buffer.data(), chunk);
            // The end (0) and an error (-1) both stop the loop; a stream broken off early shows in
            // the caller's comparison.
            if (n <= 0)
                break;
            all.append(buffer.constData(), int(n));
        }
        return all;
    }

private slots:
    void streamsHeadFileTail_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("chunk");

        const QByteArray head = "--boundary\r\nContent-Disposition: form-data; name=\"sfile\"\r\n\r\n";
        const QByteArray tail = "\r\n--boundary--\r\n";
        QByteArray content;
        for (int i = 0; i < 3000; ++i)
            content.append(char('a' + i % 26));
        QTest::newRow("10 bytes at a time") << head << content << tail << 10;
        QTest::newRow("1 byte at a time") << head << content.left(100) << tail << 1;
        QTest::newRow("all at once") << head << content << tail << 100000;
        // The head is 60 bytes long, so with full reads the sixth one covers offsets 65 to 77: the
        // last 2 file bytes and 11 of the tail.
        QTest::newRow("chunk straddles file and tail") << head << content.left(7) << tail << 13;
        QTest::newRow("empty head and tail") << QByteArray() << content << QByteArray() << 10;
        QTest::newRow("empty file") << head << QByteArray() << tail << 10;
    }

    void streamsHeadFileTail()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, tail);
        QFETCH(int, chunk);

        QUpFile device(writeFile(content), head, tail);
        QVERIFY(device.openFile());
        QCOMPARE(device.size(), qint64(head.size() + content.size() + tail.size()));
        // sizepart() is the length before the tail: head plus file.
        QCOMPARE(device.size() - device.sizepart(), qint64(tail.size()));
        QCOMPARE(drain(device, chunk), head + content + tail);
        // at the end nothing more comes
        char byte = 0;
        QCOMPARE(device.read(&byte, 1), qint64(0));
    }

    void zeroWantedChangesNothing()
    {
        QUpFile device(writeFile("abc"), "H", "T");
        QVERIFY(device.openFile());
        char byte = 0;
        // Had this empty read moved the position, the H would be missing from the drain below.
        QCOMPARE(device.read(&byte, 0), qint64(0));
        QCOMPARE(drain(device, 2), QByteArray("HabcT"));
    }

    // a body sent again after a redirect or a closed connection starts
    // from its first byte
    void rewindsForAResend()
    {
        const QByteArray content(5000, 'f');
        QUpFile device(writeFile(content), "HEAD", "TAIL");
        QVERIFY(device.openFile());
        // 4100 bytes are the 4 of HEAD and 4096 of the file, so the rewind starts inside the file.
        QByteArray start(4100, '\0');
        QCOMPARE(device.read(start.data(), start.size()), qint64(4100));
        QVERIFY(device.seek(0));
        QCOMPARE(drain(device, 333), "HEAD" + content + "TAIL");
        // Offset 5002 is the 4 head bytes plus 4998 of the file, which leaves two f and the tail.
        QVERIFY(device.seek(5002));
        QCOMPARE(drain(device, 7), content.right(2) + "TAIL");
    }

    void missingFileStaysClosed()
    {
        QUpFile device(m_dir.filePath(QStringLiteral("missing.bin")), "H", "T");
        QVERIFY(!device.openFile());
        QVERIFY(!device.isOpen());
        char byte = 0;
        QCOMPARE(device.read(&byte, 1), qint64(-1));
    }

    void cannotBeWritten()
    {
        QUpFile device(writeFile("abc"), "H", "T");
        QVERIFY(device.openFile());
        QCOMPARE(device.write("x"), qint64(-1));
    }
};

VOMIX_TEST_MAIN(TestQUpFile)
#include "tst_qupfile.moc"
