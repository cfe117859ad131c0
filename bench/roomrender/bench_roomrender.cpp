// Room render: a 4000 x 3000 room picture with six areas (two sliding door
// sets, a grid of 3 x 2 leaves, one slanted leaf, two masks of which one has
// an inner hole) and a 1500 x 2000 product picture.
//  - the time from rebuildAreas() to the room's renderFinished (median of
//    the rounds, with min and max);
//  - the same with one render at a time, taken in the same rounds, and the
//    speed-up of the pool over it (goal: at least 1.5 times);
//  - the longest stall of the GUI thread meanwhile (goal: under 50 ms).
// "--threads N" sizes the render pool (the CPUs the process may use unless
// given).
#include "benchtools.h"
#include "ratioseries.h"
#include "renderpool.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxroomitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

using BenchTools::quiet;

namespace {

constexpr int Rounds = 9;
const QSize RoomSize(4000, 3000);
const QSize ProductSize(1500, 2000);

// Pictures with some texture, so scaling and warping do real work.
QImage striped(const QSize &size, int hue)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv(hue, 90, 210));
    painter.setPen(QPen(QColor::fromHsv((hue + 180) % 360, 200, 110), 9));
    for (int x = -size.height(); x < size.width(); x += 60)
        painter.drawLine(x, 0, x + size.height(), size.height());
    return image;
}

QVariantMap area(const QString &outline, int across, int down, int overlap, const QString &bounding = QString())
{
    QVariantMap map{{"select_area", outline}, {"door_count", across}, {"door_vcount", down},
                    {"overlap", overlap}, {"area_type", "normal"}};
    if (!bounding.isEmpty())
        map.insert("bounding", bounding);
    return map;
}

QVariantMap mask(const QString &outline)
{
    return {{"select_area", outline}, {"area_type", "mask"}};
}

QVariantList roomAreas()
{
    return {
        area("0.02,0.05;0.30,0.05;0.30,0.60;0.02,0.60t", 2, 1, 0),                       // "12,1"
        area("0.33,0.05;0.66,0.08;0.66,0.62;0.33,0.60t", 3, 1, 4),                       // "213,12"
        area("0.70,0.05;0.98,0.05;0.98,0.60;0.70,0.60t", 3, 2, -1),                      // grid 3 x 2
        area("0.05,0.65;0.30,0.68;0.28,0.97;0.07,0.95t", 1, 1, 0,
             "0.05,0.65;0.30,0.68;0.28,0.97;0.07,0.95t"),                                 // slanted leaf
        mask("0.40,0.55;0.75,0.55;0.75,0.95;0.40,0.95t"),
        mask("0.80,0.70;0.95,0.70;0.95,0.95;0.80,0.95t"),
        mask("0.50,0.65;0.65,0.65;0.65,0.85;0.50,0.85t"), // inside the first mask: its hole
    };
}

double renderRound(VXRoomItem *room, double *longestStallMs)
{
    QEventLoop loop;
    const QMetaObject::Connection done = QObject::connect(room, &VXRoomItem::renderFinished, &loop, &QEventLoop::quit);
    BenchTools::StallWatch stalls;
    QElapsedTimer timer;
    timer.start();
    stalls.start();
    room->rebuildAreas(roomAreas());
    stalls.mark();
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double longest = stalls.stop();
    QObject::disconnect(done);
    *longestStallMs = longest;
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    RenderPool::setThreads(BenchTools::threadsOption(app.arguments()));

    VXProductScene scene;
    auto *product = new VXProductItem;
    product->setPixmap(QPixmap::fromImage(striped(ProductSize, 30)));
    product->setProductData(QStringLiteral("1"), QStringLiteral("bench"));
    scene.addItem(product);
    scene.activeProductItem(product);
    {
        QEventLoop loop;
        QObject::connect(product, &VXProductItem::renderFinished, &loop, &QEventLoop::quit);
        product->render();
        loop.exec();
    }
    VXRoomItem *room = scene.createRoomItem();
    room->setPixmap(QPixmap::fromImage(striped(RoomSize, 200)));

    std::printf("render threads: %d, room %dx%d, product %dx%d, area items: %d\n",
                RenderPool::threads(), RoomSize.width(), RoomSize.height(),
                ProductSize.width(), ProductSize.height(), int(VXRoomItem::orderAreas(roomAreas()).size()));

    const int threads = RenderPool::threads();
    double stall = 0;
    RenderPool::setThreads(1);
    renderRound(room, &stall); // warm-up
    RenderPool::setThreads(threads);
    renderRound(room, &stall);
    QList<double> times;
    QList<double> oneThreadTimes;
    QList<double> stalls;
    RatioSeries speedup;
    for (int round = 0; round < Rounds; ++round) {
        double ignored = 0;
        RenderPool::setThreads(1);
        const double single = renderRound(room, &ignored);
        RenderPool::setThreads(threads);
        const double pooled = renderRound(room, &stall);
        oneThreadTimes << single;
        times << pooled;
        stalls << stall;
        // one render at a time over the pool: above 1 the pool is faster
        speedup.add(single, pooled);
    }
    std::printf("render from rebuildAreas to renderFinished: %.0f ms (median), %.0f to %.0f ms\n",
                RatioSeries::median(times) * 1000, *std::min_element(times.cbegin(), times.cend()) * 1000,
                *std::max_element(times.cbegin(), times.cend()) * 1000);
    std::printf("the same, one render at a time: %.0f ms (median)\n", RatioSeries::median(oneThreadTimes) * 1000);
    std::printf("speed-up of %d render threads over one: %s (goal >= 1.5x) %s\n", threads,
                qPrintable(speedup.summary()), speedup.median() >= 1.5 ? "met" : "not met");
    std::printf("longest GUI stall meanwhile: %.1f ms (median of rounds), %.1f ms (worst); goal under 50 ms\n",
                RatioSeries::median(stalls), *std::max_element(stalls.cbegin(), stalls.cend()));
    return 0;
}
