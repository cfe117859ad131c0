// The album viewer's page flip on 1920 x 1080 pictures: the time to paint
// one frame at frames 50 and 150 into an offscreen image, against two plain
// drawPixmap calls of the same pictures (goal: a flip frame under 16 ms);
// and the fill of a 300-picture album's strip from the picture cache.
#include "albumchangewidget.h"
#include "albumitemmodel.h"
#include "benchtools.h"
#include "photomanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimeLine>
#include <QVariantList>

#include <cstdio>

using BenchTools::quiet;

namespace {

const QSize kPage(1920, 1080);
const int kFrames = 20;
const int kPictures = 300;
const double kGoalMs = 16.0;

QPixmap page(int hue)
{
    QImage image(kPage, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kPage.width(), kPage.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return QPixmap::fromImage(image);
}

// best time of kFrames paints, in milliseconds
template <typename Paint>
double best(Paint paintOnce)
{
    QImage target(kPage, QImage::Format_ARGB32_Premultiplied);
    double fastest = 1e12;
    for (int i = 0; i < kFrames; ++i) {
        QPainter painter(&target);
        QElapsedTimer clock;
        clock.start();
        paintOnce(painter);
        painter.end();
        fastest = qMin(fastest, clock.nsecsElapsed() / 1e6);
    }
    return fastest;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);

    const QPixmap before = page(20);
    const QPixmap after = page(200);
    AlbumChangeWidget flip;
    flip.resize(kPage);
    flip.setPixmap(before);
    flip.flipForward(after);
    // the frames are painted here, not by the time line
    flip.timeLine()->stop();

    const double plain = best([&](QPainter &painter) {
        painter.drawPixmap(0, 0, before);
        painter.drawPixmap(0, 0, after);
    });
    std::printf("%-40s %9.2f ms\n", "two plain drawPixmap calls", plain);
    bool met = true;
    for (const int frame : { 50, 150 }) {
        const double ms = best([&](QPainter &painter) { flip.paintFrame(painter, frame); });
        met = met && ms < kGoalMs;
        std::printf("flip frame %-29d %9.2f ms  %.1fx plain\n", frame, ms, ms / plain);
    }
    std::printf("%-40s %s (goal < %.0f ms)\n", "flip frames", met ? "met" : "NOT MET", kGoalMs);

    QVariantList pictures;
    for (int i = 1; i <= kPictures; ++i) {
        const QString thumb = QStringLiteral("bench/album/t%1.jpg").arg(i);
        QImage image(267, 150, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i % 360, 120, 200));
        image.save(PhotoManager::cachePathForUrl(thumb), "JPG");
        pictures << QVariantMap{ { QStringLiteral("id"), 1000 + i }, { QStringLiteral("thumb_url"), thumb } };
    }
    double fill = 1e12;
    for (int run = 0; run < 3; ++run) {
        AlbumItemModel strip;
        QElapsedTimer clock;
        clock.start();
        strip.setPages(pictures);
        fill = qMin(fill, clock.nsecsElapsed() / 1e6);
    }
    std::printf("%-40s %9.1f ms  %d pictures\n", "strip filled from the cache", fill, kPictures);
    return 0;
}
