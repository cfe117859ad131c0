/*
 * Runs UploadDownObj against a FakeObjectStore that stands in for the picture host.
 * addUploadInfo() returns the server address and queues the file, doUpload() sends what is queued,
 * and the tests compare the stored objects with the source bytes by taking the key out of that
 * address. The queue is shared by the whole process, so init() points the settings at a new store
 * and empties the queue before each test. Results that show up nowhere else are read from the log
 * file. The last tests cover thumbnails and the paths of local copies, which need no upload.
 */
#include "fakeobjectstore.h"
#include "logwriter.h"
#include "testmain.h"
#include "uploaddownobj.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QDir>
#include <QTemporaryDir>

using Tarkel::UploadDownObj;
using VomixTest::FakeObjectStore;

// The process's upload queue: addresses at once, uploads later, local
// copies and thumbnails under the photo folder.
class TestUploadDownObj : public QObject
{
    Q_OBJECT

private:
    FakeObjectStore *m_store = nullptr;
    // Shared by all tests of the class, so files stay until the end and a reused name overwrites
    // the earlier file.
    QTemporaryDir m_dir;
    // One log for the whole run. Lines add up across tests, so checks look for text that holds the
    // test's own paths and addresses.
    QString m_logPath;

    // Byte i is (i * 31 + name length) % 256, so "one.jpg" with its 7 characters starts 7, 38, 69.
    // Different lengths or sizes give different contents, which lets a mix-up between two files
    // show.
    QString writeFile(const QString &name, int size)
    {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 31 + name.size()) % 256);
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(data);
        return path;
    }

    // A file that can't be opened gives an empty array, which never equals the non-empty sources
    // used here.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QString logText() const
    {
        QFile file(m_logPath);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    // The closing slash matters for the startsWith() check further down: without it a sibling such
    // as "photo2" would pass as inside.
    static QString photoDir() { return Fendal::VPaths::dataDir() + QStringLiteral("/photo/"); }

    static QString keyOf(const QString &server)
    {
        return server.mid(server.indexOf(QLatin1Char('/'), server.indexOf(QLatin1String("//")) + 2) + 1);
    }

    static QVariantMap info(std::initializer_list<std::pair<const char *, QString>> fields)
    {
        QVariantMap map;
        for (const auto &field : fields)
            map.insert(QString::fromLatin1(field.first), field.second);
        return map;
    }

private slots:
    void initTestCase()
    {
        m_logPath = m_dir.filePath(QStringLiteral("queue.log"));
        Tarkel::LogWriter::getInstance()->setLogFilePath(m_logPath);
    }

    void init()
    {
        // The store comes first because both host settings take their value from its address.
        m_store = new FakeObjectStore;
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"), m_store->baseUrl());
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host2"), m_store->baseUrl());
        // Taking the list also empties it, so entries left by an earlier test are not sent to this
        // test's store.
        UploadDownObj::getInstance()->takeUploadList();
    }

    void cleanup()
    {
        // Checked here so that a badly signed request fails any test, even one that doesn't look
        // at signatures itself.
        QCOMPARE(m_store->signatureFailures(), 0);
        delete m_store;
    }

    void addressesAtOnceUploadsLater()
    {
        UploadDownObj *queue = UploadDownObj::getInstance();
        const QString first = writeFile(QStringLiteral("one.jpg"), 1000);
        const QString second = writeFile(QStringLiteral("two.png"), 300000);
        const QString a = queue->addUploadInfo(info({ { "file", first }, { "catalog", QStringLiteral("goods") } }),
                                               QStringLiteral("harvo/"), true);
        const QString b = queue->addUploadInfo(info({ { "file", second }, { "dsp_type", QStringLiteral("store") } }),
                                               QStringLiteral("harvo/"), true);
        // The folder after "harvo/" comes from "catalog" for the first file and from "dsp_type"
        // for the second.
        QVERIFY2(a.startsWith(m_store->baseUrl() + QStringLiteral("/harvo/goods/")), qPrintable(a));
        QVERIFY(a.endsWith(QStringLiteral("_one.jpg")));
        QVERIFY2(b.startsWith(m_store->baseUrl() + QStringLiteral("/harvo/store/")), qPrintable(b));
        QVERIFY(b.endsWith(QStringLiteral("_two.png")));
        // nothing sent yet
        QCOMPARE(m_store->signedRequests(), 0);
        // The local copy is named after the last part of the address, so the address is enough to
        // find it again.
        QCOMPARE(contents(photoDir() + QStringLiteral("goods/file/") + a.mid(a.lastIndexOf(QLatin1Char('/')) + 1)),
                 contents(first));
        QCOMPARE(contents(photoDir() + QStringLiteral("store/file/") + b.mid(b.lastIndexOf(QLatin1Char('/')) + 1)),
                 contents(second));
        QVERIFY(logText().contains(QStringLiteral("UploadDownObj upload count: 2")));

        queue->doUpload();
        // Finding the object under the key of the address returned earlier shows that the promised
        // address is the real one.
        QCOMPARE(m_store->object(keyOf(a)), contents(first));
        QCOMPARE(m_store->object(keyOf(b)), contents(second));
        QVERIFY(queue->takeUploadList().isEmpty());
        QVERIFY(logText().contains(QStringLiteral("[INFO] [UploadDownObj] Upload %1 To %2 Success").arg(first, a)));
        QVERIFY(logText().contains(QStringLiteral("[INFO] [UploadDownObj] Upload %1 To %2 Success").arg(second, b)));
    }

    void refusedFileIsLoggedAndDropped()
    {
        UploadDownObj *queue = UploadDownObj::getInstance();
        const QString refused = writeFile(QStringLiteral("refused.jpg"), 500);
        const QString good = writeFile(QStringLiteral("good.jpg"), 700);
        const QString a = queue->addUploadInfo(info({ { "file", refused }, { "catalog", QStringLiteral("q") } }));
        const QString b = queue->addUploadInfo(info({ { "file", good }, { "catalog", QStringLiteral("q") } }));
        // Files go out in the order they were added, so the failure hits refused.jpg and good.jpg
        // must still get through.
        m_store->failNext(FakeObjectStore::UploadPart, 1, 500);

        queue->doUpload();
        QVERIFY(!m_store->hasObject(keyOf(a)));
        QCOMPARE(m_store->object(keyOf(b)), contents(good));
        QVERIFY(queue->takeUploadList().isEmpty());
        QVERIFY(logText().contains(QStringLiteral("[ERROR] [UploadDownObj] Upload %1 To %2 Fail").arg(refused, a)));
        QVERIFY(logText().contains(QStringLiteral("[INFO] [UploadDownObj] Upload %1 To %2 Success").arg(good, b)));
        // no retry
        QCOMPARE(m_store->operationCount(FakeObjectStore::Initiate), 2);
    }

    void queueEditing()
    {
        UploadDownObj *queue = UploadDownObj::getInstance();
        queue->doUpload(); // empty: nothing happens
        QCOMPARE(m_store->signedRequests(), 0);
        // Neither x nor y is ever written to disk: an entry is accepted, and gets its address,
        // without the file being there.
        const QString x = m_dir.filePath(QStringLiteral("x.jpg"));
        const QString y = m_dir.filePath(QStringLiteral("y.jpg"));
        const QString first = queue->addUploadInfo(info({ { "file", x } }));
        const QString second = queue->addUploadInfo(info({ { "file", y } }));
        // The same file is queued twice to show which entry a removal takes.
        const QString third = queue->addUploadInfo(info({ { "file", x } }));
        // both names empty: the folder part is empty
        QVERIFY(first.contains(QStringLiteral("/harvo//")));
        // Only the first match goes: x, y, x becomes y, x, and the entry left for x carries the
        // third address.
        queue->removeLocalFile(x);
        const QVariantList left = queue->takeUploadList();
        QCOMPARE(left.size(), 2);
        QCOMPARE(left.at(0).toMap().value(QStringLiteral("server")).toString(), second);
        QCOMPARE(left.at(1).toMap().value(QStringLiteral("server")).toString(), third);
        QCOMPARE(left.at(1).toMap().value(QStringLiteral("file")).toString(), x);
        QVERIFY(queue->takeUploadList().isEmpty());
    }

    void thumbnails_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("thumb");
        // The picture is scaled to fit 1000 by 1000 with its proportions kept, and small ones are
        // enlarged: 500x250 doubles to 1000x500, while 1200x2400 shrinks to 500x1000.
        QTest::newRow("wide") << QSize(500, 250) << QSize(1000, 500);
        QTest::newRow("square") << QSize(300, 300) << QSize(1000, 1000);
        QTest::newRow("tall and large") << QSize(1200, 2400) << QSize(500, 1000);
    }

    void thumbnails()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, thumb);
        // The size in the name gives each row its own thumbnail path. With a shared name, a later
        // row would be handed the thumbnail of an earlier one.
        const QString local = m_dir.filePath(QStringLiteral("pic%1x%2.png").arg(picture.width()).arg(picture.height()));
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(local));
        const QVariantMap description = info({ { "local_url", local }, { "dsp_type", QStringLiteral("goods") } });
        const QString path = UploadDownObj::getInstance()->saveThumbByFile(description);
        QCOMPARE(path, photoDir() + QStringLiteral("goods/thumb/") + QFileInfo(local).fileName());
        QCOMPARE(QImage(path).size(), thumb);

        // an existing thumbnail stays
        QImage other(10, 10, QImage::Format_RGB32);
        // Replaces the source under the same path. A thumbnail made anew from 10x10 would be
        // square, not the 1000x500 of the wide row.
        other.fill(Qt::red);
        QVERIFY(other.save(local));
        QCOMPARE(UploadDownObj::getInstance()->saveThumbByFile(description), path);
        QCOMPARE(QImage(path).size(), thumb);
    }

    void localCopyStaysInsideThePhotoFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // With no kind the copy goes under "template". An empty expected path, as in the climbing
        // rows, means that only the containment checks apply.
        QTest::newRow("no kind") << "" << "http://h/harvo/a/20200101_a.jpg" << "template/file/20200101_a.jpg";
        QTest::newRow("kind") << "goods" << "http://h/x/b.png" << "goods/file/b.png";
        QTest::newRow("climbing kind") << "../x" << "http://h/x/c.png" << "";
        QTest::newRow("climbing name") << "goods" << "http://h/x/.." << "";
    }

    void localCopyStaysInsideThePhotoFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QVariantMap description = info({ { "file_url", url } });
        // An empty kind leaves the key out of the map altogether instead of passing an empty text.
        if (!kind.isEmpty())
            description.insert(QStringLiteral("dsp_type"), kind);
        const QString path = UploadDownObj::getInstance()->getLocalFilePath(description);
        if (!expected.isEmpty())
            QCOMPARE(path, photoDir() + expected);
        // Resolves ".." before the prefix is compared, since a raw path like "photo/../x" would
        // start correctly and still lead outside.
        const QString clean = QDir::cleanPath(path);
        QVERIFY2(clean.startsWith(photoDir()), qPrintable(clean));
        // the file sits two folders below the photo folder: kind and "file"
        QCOMPARE(clean.mid(photoDir().size()).count(QLatin1Char('/')), 2);
        // The folder must exist once the path is returned, so that a caller can write there
        // straight away.
        QVERIFY(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    }
};

VOMIX_TEST_MAIN(TestUploadDownObj)
#include "tst_uploaddownobj.moc"
