// Composition editor: a cached 3000 x 2000 product picture with 60 areas in
// 12 groups read from area records, each group given its own 1500 x 1500
// material in one batch (twelve changes held until the last):
//  - time from loadGridStyleAreas to the scene's single sChangeOver(), and
//    on to the picture of renderToImage;
//  - the same area renders (material read, fitted into its area) one after
//    another on one pool thread, in the same round, as the reference: the
//    speed-up is its time over the batch's (median of the rounds, with min
//    and max and their distance from the median);
//  - the longest stall of the GUI thread from the records to sChangeOver()
//    (the shown view repaints as the areas come in).
// BENCH_TRACE=1 prints when the areas were made and the materials asked for.
// "--threads N" sizes the render pool.
#include "benchpictures.h"
#include "benchtools.h"
#include "bomlogic.h"
#include "localschema.h"
#include "orderscene.h"
#include "orderview.h"
#include "photomanager.h"
#include "productitem.h"
#include "ratioseries.h"
#include "renderpool.h"
#include "vdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

using BenchTools::quiet;

namespace {

constexpr int Groups = 12;
constexpr int AreasPerGroup = 5;
constexpr int Rounds = 9;
const QSize PictureSize(3000, 2000);
const QSize MaterialSize(1500, 1500);
const QString PictureUrl = QStringLiteral("http:/bench/product.jpg");

QString materialUrl(int id)
{
    return QStringLiteral("http:/bench/material%1.jpg").arg(id);
}

QImage material(int seed)
{
    return BenchTools::texturedPicture(MaterialSize, seed);
}

// Area `i` of a 10 x 6 grid over the picture, fill modes 0, 1, 3 and 4 in
// turn; every fourth one a slanted quadrilateral.
QVariantMap record(int i)
{
    const double w = 0.1;
    const double h = 1.0 / 6;
    const double x = (i % 10) * w + 0.005;
    const double y = (i / 10) * h + 0.005;
    const double cw = w - 0.01;
    const double ch = h - 0.01;
    QList<QPointF> points;
    if (i % 4 == 0)
        points = { { x + cw * 0.2, y }, { x + cw, y + ch * 0.1 }, { x + cw * 0.85, y + ch }, { x, y + ch * 0.8 } };
    else
        points = { { x, y }, { x + cw, y }, { x + cw, y + ch }, { x, y + ch } };
    QString outline;
    for (const QPointF &p : points)
        outline += QStringLiteral("%1,%2;").arg(p.x(), 0, 'f', 6).arg(p.y(), 0, 'f', 6);
    static const char *const modes[] = { "0", "1", "3", "4" };
    return { { "id", QString::number(i + 1) }, { "select_area", outline + QLatin1Char('t') },
             { "type", QLatin1String(modes[i % 4]) }, { "name", QStringLiteral("组%1").arg(i / AreasPerGroup) },
             { "ellipse", "0" }, { "horizontal", "0" }, { "vertical", "0" }, { "rotate", "0" },
             { "priority", QString::number(1 + i / AreasPerGroup) }, { "default_bid", QString() },
             { "gridWidth", QString() } };
}

struct BatchTimes
{
    double changeOver = 0;
    double rendered = 0;
    double longestStallMs = 0;
};

// One batch from the area records to the rendered picture.
BatchTimes batch(OrderView &view, const QVariantList &records)
{
    BatchTimes times;
    QEventLoop loop;
    QElapsedTimer timer;
    const auto connection = QObject::connect(&view, &OrderView::sChangeOver, &loop, [&] {
        times.changeOver = timer.nsecsElapsed() / 1e9;
        loop.quit();
    });
    BenchTools::StallWatch stalls;
    timer.start();
    stalls.start();
    view.loadGridStyleAreas(records);
    stalls.mark();
    int reports = 0;
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        std::fprintf(stderr, "areas made at %.1f ms\n", timer.nsecsElapsed() / 1e6);
        for (ProductItem *item : view.orderScene()->materialItems())
            QObject::connect(item, &ProductItem::sChangeOver, &loop, [&reports] { ++reports; });
    }
    view.setChangeOverFlag(true);
    view.setChangeOverPending(Groups);
    for (int g = 0; g < Groups; ++g) {
        view.setBomAttrName(QStringLiteral("组%1").arg(g));
        view.changeBom(g + 1);
        stalls.mark();
    }
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "materials asked for at %.1f ms\n", timer.nsecsElapsed() / 1e6);
    loop.exec();
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "%d area reports, change-over at %.1f ms\n", reports, timer.nsecsElapsed() / 1e6);
    // the picture below is painted in one go on purpose: its time is the figure
    times.longestStallMs = stalls.stop();
    const QImage picture = view.renderToImage();
    times.rendered = timer.nsecsElapsed() / 1e9;
    QObject::disconnect(connection);
    if (picture.isNull())
        std::fprintf(stderr, "the composed picture is empty\n");
    return times;
}

// The renders of the batch's areas, each reading its material again, one
// after another on one thread of the pool: on any other thread Qt spreads
// large scalings over the pool itself.
double oneThreadSeconds(const QList<ProductItem::RenderArg> &args)
{
    QSemaphore done;
    double seconds = 0;
    QThreadPool::globalInstance()->start([&] {
        QElapsedTimer timer;
        timer.start();
        int failed = 0;
        for (const ProductItem::RenderArg &arg : args)
            failed += ProductItem::renderArea(arg).ok ? 0 : 1;
        seconds = timer.nsecsElapsed() / 1e9;
        if (failed)
            std::fprintf(stderr, "%d one-thread renders failed\n", failed);
        done.release();
    });
    done.acquire();
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    // Freed pictures stay with the process for the next render, as in
    // bench_productrender: both sides reuse the same pages after the
    // warm-up, so the ratio measures the pool, not page faults.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    QTemporaryDir home;
    BenchTools::useHome(home);
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    RenderPool::setThreads(BenchTools::threadsOption(app.arguments()));

    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench"));
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());

    QImage picture(PictureSize, QImage::Format_RGB32);
    picture.fill(QColor(230, 225, 215));
    picture.save(PhotoManager::cachePathForUrl(PictureUrl), "JPG");
    QVariantMap catalogue;
    for (int id = 1; id <= Groups; ++id) {
        material(id).save(PhotoManager::cachePathForUrl(materialUrl(id)), "JPG");
        catalogue.insert(QString::number(id), QVariantMap{ { "id", QString::number(id) },
                                                           { "file_url", materialUrl(id) },
                                                           { "is_replace", "0" } });
    }
    BomLogic::setBomMap(catalogue);

    QVariantList records;
    for (int i = 0; i < Groups * AreasPerGroup; ++i)
        records << record(i);

    OrderView view;
    view.resize(1000, 800);
    view.show();
    view.loadPicture(QString(), PictureUrl);
    std::printf("render threads: %d, areas: %d in %d groups, picture %dx%d, materials %dx%d\n",
                RenderPool::threads(), Groups * AreasPerGroup, Groups,
                PictureSize.width(), PictureSize.height(), MaterialSize.width(), MaterialSize.height());

    // The reference renders what the batch renders, the materials read anew.
    batch(view, records);
    QList<ProductItem::RenderArg> args;
    for (ProductItem *item : view.orderScene()->materialItems()) {
        ProductItem::RenderArg arg = item->renderArg();
        arg.source = QImage();
        arg.sourcePath = PhotoManager::cachePathForUrl(materialUrl(item->appliedBomId()));
        args << arg;
    }
    oneThreadSeconds(args);

    RatioSeries speedup;
    QList<double> changeOvers;
    QList<double> renders;
    QList<double> serials;
    QList<double> stalls;
    for (int round = 0; round < Rounds; ++round) {
        const double serial = oneThreadSeconds(args);
        const BatchTimes times = batch(view, records);
        speedup.add(serial, times.changeOver);
        serials << serial;
        changeOvers << times.changeOver;
        renders << times.rendered;
        stalls << times.longestStallMs;
    }
    std::printf("records to sChangeOver: %.0f ms, to renderToImage: %.0f ms; one thread: %.0f ms (medians)\n",
                RatioSeries::median(changeOvers) * 1000, RatioSeries::median(renders) * 1000,
                RatioSeries::median(serials) * 1000);
    std::printf("speed-up of the batch over one thread: %s (goal >= 1.5x on 2 cores)\n",
                qPrintable(speedup.summary()));
    std::printf("spread of the rounds: %+.0f%% to %+.0f%% of the median\n",
                (speedup.minimum() / speedup.median() - 1) * 100, (speedup.maximum() / speedup.median() - 1) * 100);
    std::printf("longest GUI stall during a batch: %.1f ms (median of rounds), %.1f ms (worst) (goal: none over 50 ms)\n",
                RatioSeries::median(stalls), *std::max_element(stalls.cbegin(), stalls.cend()));
    return 0;
}
