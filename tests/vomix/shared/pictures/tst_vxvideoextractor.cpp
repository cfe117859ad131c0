/*
 * Feeds single video frames to VXVideoExtractor and checks both of its results, the image carried
 * by the ImageExtracted signal and the JPEG file at the save path. The frames are built in memory,
 * so no player takes part. The signal is counted straight after SaveImage without running an event
 * loop, so it has to be emitted before that call returns. The tests share one file path, and a
 * picture saved by one is still there when the next begins.
 */
#include "testmain.h"

#include "vpaths.h"
#include "vxvideoextractor.h"

#include <QVideoFrame>

class TestVXVideoExtractor : public QObject
{
    Q_OBJECT

private slots:
    void rgbFrame();
    void yuvFrame();
    void laterFrameReplacesFile();
    void emptyFrameIsIgnored();

private:
    QString framePath() const { return Fendal::VPaths::dataDir() + "/frame.jpg"; }
};

void TestVXVideoExtractor::rgbFrame()
{
    QImage source(64, 48, QImage::Format_RGB32);
    source.fill(QColor(200, 30, 30));
    // The lower half becomes blue, so a frame turned upside down would fail the pixel checks at
    // rows 10 and 40.
    for (int y = 24; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            source.setPixel(x, y, qRgb(20, 20, 220));

    VXVideoExtractor extractor(framePath());
    QSignalSpy extracted(&extractor, &VXVideoExtractor::ImageExtracted);
    extractor.SaveImage(QVideoFrame(source));

    QCOMPARE(extracted.count(), 1);
    const QImage image = extracted.first().first().value<QImage>();
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(64, 48));
    QCOMPARE(image.pixel(10, 10), qRgb(200, 30, 30));
    QCOMPARE(image.pixel(10, 40), qRgb(20, 20, 220));

    QImage saved;
    QVERIFY(saved.load(framePath(), "JPEG"));
    QCOMPARE(saved.size(), QSize(64, 48));
    // JPEG is lossy, so the file is compared with a tolerance, at points well away from the colour
    // edge at row 24. The emitted image above has to match exactly.
    QVERIFY(qAbs(qRed(saved.pixel(10, 10)) - 200) < 20);
    QVERIFY(qAbs(qBlue(saved.pixel(10, 40)) - 220) < 20);
}

void TestVXVideoExtractor::yuvFrame()
{
    // Players mostly hand over planar YUV: 4:2:0, a mid grey.
    const QSize size(32, 16);
    // One full-size brightness plane and two colour planes of a quarter the size each: 512 + 128 +
    // 128 = 768 bytes for 32 by 16.
    const int bytes = size.width() * size.height() * 3 / 2;
    QVideoFrame frame(bytes, size, size.width(), QVideoFrame::Format_YUV420P);
    QVERIFY(frame.map(QAbstractVideoBuffer::WriteOnly));
    // 128 is the neutral value in the colour planes and a middle one for brightness. Full-range
    // conversion gives about 128 and limited-range about 130, both inside the tolerance of 16. The
    // bytes can be written only while the frame is mapped.
    memset(frame.bits(), 128, size_t(bytes));
    frame.unmap();

    VXVideoExtractor extractor(framePath());
    QSignalSpy extracted(&extractor, &VXVideoExtractor::ImageExtracted);
    extractor.SaveImage(frame);

    QCOMPARE(extracted.count(), 1);
    const QImage image = extracted.first().first().value<QImage>();
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    const QRgb pixel = image.pixel(5, 5);
    QVERIFY2(qAbs(qRed(pixel) - 128) < 16 && qAbs(qGreen(pixel) - 128) < 16 && qAbs(qBlue(pixel) - 128) < 16,
             qPrintable(QColor(pixel).name()));
    QCOMPARE(QImage(framePath()).size(), size);
}

void TestVXVideoExtractor::laterFrameReplacesFile()
{
    VXVideoExtractor extractor(framePath());
    QCOMPARE(extractor.savePath(), framePath());
    QImage first(40, 30, QImage::Format_RGB32);
    first.fill(Qt::white);
    QImage second(20, 10, QImage::Format_RGB32);
    second.fill(Qt::black);

    extractor.SaveImage(QVideoFrame(first));
    QCOMPARE(QImage(framePath()).size(), QSize(40, 30));
    // The second picture is smaller and of the opposite colour, so neither the old size nor the
    // old content can pass for it.
    extractor.SaveImage(QVideoFrame(second));
    const QImage saved(framePath());
    QCOMPARE(saved.size(), QSize(20, 10));
    QVERIFY(qGray(saved.pixel(5, 5)) < 20);
}

void TestVXVideoExtractor::emptyFrameIsIgnored()
{
    // Earlier tests leave a picture at this path, which would make the last check fail.
    QFile::remove(framePath());
    VXVideoExtractor extractor(framePath());
    QSignalSpy extracted(&extractor, &VXVideoExtractor::ImageExtracted);
    extractor.SaveImage(QVideoFrame());
    QCOMPARE(extracted.count(), 0);
    QVERIFY(!QFile::exists(framePath()));
}

VOMIX_TEST_MAIN(TestVXVideoExtractor)
#include "tst_vxvideoextractor.moc"
