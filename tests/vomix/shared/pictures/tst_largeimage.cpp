/*
 * Checks that pictures made by LargeImage::make match ordinary QImages in size, format and row
 * layout, and that big ones start on a 2 MiB boundary. A second test paints, copies and hands over
 * such pictures repeatedly.
 */
#include "largeimage.h"
#include "testmain.h"

#include <QPainter>

// Large pictures take their memory in huge pages; they behave as any QImage.
class TestLargeImage : public QObject
{
    Q_OBJECT

private slots:
    void madeAsAsked_data();
    void madeAsAsked();
    void paintedCopiedAndDropped();
};

void TestLargeImage::madeAsAsked_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("hugePages");
    QTest::newRow("room row of doors") << QSize(3360, 2986) << QImage::Format_ARGB32_Premultiplied << true;
    QTest::newRow("screen") << QSize(1920, 1080) << QImage::Format_RGB32 << true;
    // Rows pad to 2104 bytes, so the picture takes 1,893,600 bytes, less than one 2 MiB page.
    QTest::newRow("odd width, 24 bits") << QSize(701, 900) << QImage::Format_RGB888 << false;
    QTest::newRow("odd width, 24 bits, large") << QSize(2001, 1003) << QImage::Format_RGB888 << true;
    // 4097 bits need 513 bytes, padded to 516; times 5000 that is 2,580,000 bytes, so even one bit
    // per pixel can pass 2 MiB.
    QTest::newRow("one bit") << QSize(4097, 5000) << QImage::Format_Mono << true;
    QTest::newRow("small") << QSize(300, 200) << QImage::Format_ARGB32_Premultiplied << false;
    QTest::newRow("empty") << QSize(0, 50) << QImage::Format_ARGB32 << false;
}

void TestLargeImage::madeAsAsked()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QFETCH(bool, hugePages);
    const QImage image = LargeImage::make(size, format);
    // An empty size gives a null image, which has no memory to compare.
    if (size.isEmpty()) {
        QVERIFY(image.isNull());
        return;
    }
    const QImage plain(size, format);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), format);
    QCOMPARE(image.bytesPerLine(), plain.bytesPerLine());
    QCOMPARE(image.sizeInBytes(), plain.sizeInBytes());
    const quintptr start = quintptr(image.constBits());
    // Checked in both directions: small pictures must not start on a 2 MiB boundary.
    QCOMPARE(start % (quintptr(2) << 20) == 0, hugePages);
}

void TestLargeImage::paintedCopiedAndDropped()
{
    // many in a row: each one's memory goes back when it is dropped
    for (int round = 0; round < 8; ++round) {
        QImage image = LargeImage::make(QSize(3000, 2000), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is read, refilled and moved away.
            QPainter painter(&image);
            painter.fillRect(QRect(100, 200, 50, 60), QColor(10, 20, 30));
        }
        QCOMPARE(image.pixelColor(120, 230), QColor(10, 20, 30));
        QCOMPARE(image.pixelColor(99, 230).alpha(), 0);
        QCOMPARE(image.pixelColor(2999, 1999).alpha(), 0);
        // copy has its own pixels, so the white fill below must not reach it.
        const QImage copy = image.copy(100, 200, 50, 60);
        image.fill(Qt::white);
        QCOMPARE(copy.pixelColor(0, 0), QColor(10, 20, 30));
        // taken over by a pixmap it keeps its pixels
        const QPixmap shown = QPixmap::fromImage(std::move(image), Qt::NoOpaqueDetection);
        QCOMPARE(shown.toImage().pixelColor(120, 230), QColor(Qt::white));
    }
}

VOMIX_TEST_MAIN(TestLargeImage)
#include "tst_largeimage.moc"
