// A live tiling change on a matching window's area: the time from the
// dialog's setter to the new picture (backUpdate), and the longest stall of
// the GUI thread meanwhile. Goal: within 250 ms, no stall over 50 ms.

#include "benchtools.h"
#include "polygonitem.h"
#include "ratioseries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using BenchTools::quiet;

namespace {

constexpr int Rounds = 9;
const QSize AreaSize(1600, 2400);
const QSize TextureSize(1500, 3000);

QImage texture()
{
    QImage image(TextureSize, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int x = 0; x < image.width(); x += 50)
        painter.fillRect(x, 0, 50, image.height(), QColor::fromHsv((x / 50 * 23) % 360, 120, 220));
    return image;
}

// One change through the setter, waited for until the item shows its picture.
double changeRound(PolygonItem *item, int overlap, double *longestStallMs)
{
    BenchTools::StallWatch stalls;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!item->isBusy())
            loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    stalls.start();
    item->repeatChange(overlap);
    stalls.mark();
    poll.start();
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    *longestStallMs = stalls.stop();
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);

    // a slanted door opening: the picture is warped into it
    const qreal w = AreaSize.width();
    const qreal h = AreaSize.height();
    const QList<QPointF> corners{{40, 60}, {w - 40, 0}, {w, h}, {0, h - 40}};
    for (const int across : {3, 5}) {
        PolygonItem item;
        item.setPoints(corners);
        item.setBounding(corners);
        item.fillProduct(texture(), ProductInfo());
        item.horizontalChange(across - 1);
        {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (!item.isBusy())
                    loop.quit();
            });
            poll.start(1);
            loop.exec();
        }
        QList<double> times;
        QList<double> stalls;
        for (int round = 0; round < Rounds; ++round) {
            double stall = 0;
            times << changeRound(&item, round % 2, &stall);
            stalls << stall;
        }
        std::printf("%d leaves, area %dx%d, texture %dx%d, perspective:\n", across, AreaSize.width(),
                    AreaSize.height(), TextureSize.width(), TextureSize.height());
        std::printf("  setter to backUpdate: %.0f ms (median), %.0f to %.0f ms; goal within 250 ms\n",
                    RatioSeries::median(times) * 1000, *std::min_element(times.cbegin(), times.cend()) * 1000,
                    *std::max_element(times.cbegin(), times.cend()) * 1000);
        std::printf("  longest GUI stall meanwhile: %.1f ms (median of rounds), %.1f ms (worst); goal under 50 ms\n",
                    RatioSeries::median(stalls), *std::max_element(stalls.cbegin(), stalls.cend()));
    }
    return 0;
}
