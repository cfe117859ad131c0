// Product picture render: a 2000 x 1500 product with 12 material areas (fill
// modes 0 to 5, four of them slanted quadrilaterals, 1500 x 1500 materials).
//  - the areas' render() on the global pool up to the product's composed
//    picture (renderFinished; the composition painted in bands of rows on
//    the pool), against the same renderBomImage and composeImage calls one
//    after another on one pool thread (the composition in one piece; both
//    paint over their last composition), as a ratio of the
//    one-thread time (median of fifteen rounds of eight renders a side, with
//    min and max and their distance from the median), wall and CPU time of
//    one render of both sides;
//  - the longest stall of the GUI thread from a material click on a freshly
//    made product: the areas' items made, the click handled (one material
//    replaces the product under its areas), the materials read, the areas
//    rendered and the product composed;
//  - the peak memory of the process.
// Each render takes fresh full-size pictures. Freed memory is kept by the
// allocator (no unmapping, no trimming), so after the warm-up both sides
// reuse the same pages and the ratio measures the pool, not page faults.
// "--threads N" sizes the render pool; BENCH_TRACE=1 prints each area's and the
// composition's time of the one-thread run and the pool run's timeline, and
// for each click the GUI thread's own time and its longest gap, split into
// the time it ran and the time it waited for a CPU (Linux).
#include "benchpictures.h"
#include "benchtools.h"
#include "localschema.h"
#include "photomanager.h"
#include "ratioseries.h"
#include "renderpool.h"
#include "vdatabase.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsScene>
#include <QPainter>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <QStandardItemModel>

#include <cstdio>
#include <ctime>
#include <malloc.h>

using BenchTools::quiet;
using BenchTools::peakMemory;
using BenchTools::resetPeakMemory;

namespace {

constexpr int Areas = 12;
constexpr int Rounds = 15;
// Renders of each side in one round, taken in turn: a single render lasts a
// few tens of milliseconds, short enough for one scheduling hiccup to move a
// round's ratio by half.
constexpr int RendersPerRound = 8;
const QSize ProductSize(2000, 1500);
const QSize MaterialSize(1500, 1500);

QImage material(int seed)
{
    return BenchTools::texturedPicture(MaterialSize, seed);
}

// The outline text of cell `i` of a 4 x 3 grid over the product picture;
// areas 0, 5, 6 and 11 (modes 0 and 5) are slanted quadrilaterals.
QString outline(int i)
{
    const double w = 1.0 / 4;
    const double h = 1.0 / 3;
    const double x = (i % 4) * w + 0.02;
    const double y = (i / 4) * h + 0.02;
    const double cw = w - 0.04;
    const double ch = h - 0.04;
    QList<QPointF> points;
    if (i == 0 || i == 5 || i == 6 || i == 11)
        points = { { x + cw * 0.2, y }, { x + cw, y + ch * 0.1 }, { x + cw * 0.85, y + ch }, { x, y + ch * 0.8 } };
    else
        points = { { x, y }, { x + cw, y }, { x + cw, y + ch }, { x, y + ch } };
    QString text;
    for (const QPointF &p : points)
        text += QStringLiteral("%1,%2;").arg(p.x(), 0, 'f', 6).arg(p.y(), 0, 'f', 6);
    return text + QLatin1Char('t');
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

bool tracing()
{
    return qEnvironmentVariableIsSet("BENCH_TRACE");
}

// This thread's time on a CPU and waiting for one, in ms (no wait where the
// kernel does not tell it).
struct ThreadTimes
{
    double ranMs = 0;
    double waitedMs = 0;

    static ThreadTimes now()
    {
        ThreadTimes times;
        timespec ran{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ran);
        times.ranMs = ran.tv_sec * 1e3 + ran.tv_nsec / 1e6;
        // the second field: time runnable on a run queue, not running
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            times.waitedMs = stat.readAll().simplified().split(' ').value(1).toLongLong() / 1e6;
        return times;
    }
};

// The longest gap between ticks of a 2 ms timer on this thread, and what the
// thread did in it: ran (its own work) or waited for a CPU (other threads,
// ours or not, had them).
class GapTrace
{
public:
    GapTrace()
    {
        m_ticker.setInterval(2);
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_since.start();
        m_last = ThreadTimes::now();
        m_ticker.start();
    }

    QString stop()
    {
        tick();
        m_ticker.stop();
        return QStringLiteral("longest gap %1 ms: the GUI thread ran %2 ms, waited %3 ms for a CPU")
                .arg(m_gapMs, 0, 'f', 1)
                .arg(m_ranMs, 0, 'f', 1)
                .arg(m_waitedMs, 0, 'f', 1);
    }

private:
    void tick()
    {
        const ThreadTimes now = ThreadTimes::now();
        const double gap = m_since.nsecsElapsed() / 1e6;
        if (gap > m_gapMs) {
            m_gapMs = gap;
            m_ranMs = now.ranMs - m_last.ranMs;
            m_waitedMs = now.waitedMs - m_last.waitedMs;
        }
        m_last = now;
        m_since.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_since;
    ThreadTimes m_last;
    double m_gapMs = 0;
    double m_ranMs = 0;
    double m_waitedMs = 0;
};

struct Product
{
    QGraphicsScene scene;
    VXProductItem *item = nullptr;
    QList<VXBomItem *> areas;
};

void buildProduct(Product &product, const QImage &picture)
{
    product.item = new VXProductItem;
    product.item->setPixmap(QPixmap::fromImage(picture));
    product.item->setProductData(QStringLiteral("1"), QStringLiteral("bench"));
    product.item->setColor(QStringLiteral("1"), QStringLiteral("white"));
    product.scene.addItem(product.item);
    for (int i = 0; i < Areas; ++i) {
        const QVariantMap area{ { "id", i + 1 }, { "name", QStringLiteral("门板%1").arg(i) },
                                { "select_area", outline(i) }, { "default_bid", i + 1 },
                                { "bids", QString::number(i + 1) }, { "type", i % 6 },
                                { "priority", 1 }, { "ellipse", 0 } };
        product.areas << new VXBomItem(area, product.item);
    }
}

// The render arguments the areas hand to the pool.
QList<VXBomItem::BomRenderArg> renderArgs(const Product &product)
{
    QList<VXBomItem::BomRenderArg> args;
    for (VXBomItem *area : product.areas) {
        VXBomItem::BomRenderArg arg;
        arg.image = area->materialPixmap().toImage();
        arg.bom = area->getBom();
        arg.type = area->fillType();
        arg.index = area->index();
        arg.color = area->getColorId();
        arg.gridBomId = product.item->getGridBomId();
        arg.area = area->area();
        arg.polygon = area->polygon();
        arg.productRect = product.item->boundingRect();
        arg.productImage = product.item->pixmap().toImage();
        arg.ellipse = area->isEllipse();
        args << arg;
    }
    return args;
}

// The reference's last composition, painted over by the next as the
// product item paints over its own.
QImage referenceCanvas;

double oneThreadRun(const QList<VXBomItem::BomRenderArg> &args, const QImage &productImage)
{
    QElapsedTimer timer;
    timer.start();
    VXProductItem::ProductRenderArg compose;
    compose.image = productImage;
    for (int i = 0; i < args.size(); ++i) {
        VXProductItem::BomLayer layer;
        layer.z = 1;
        QElapsedTimer one;
        one.start();
        layer.image = VXBomItem::renderBomImage(args.at(i));
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "area %d (mode %d): %.1f ms\n", i, args.at(i).type, one.nsecsElapsed() / 1e6);
        layer.rect = args.at(i).polygon.boundingRect();
        compose.layers << layer;
    }
    QElapsedTimer composing;
    composing.start();
    const QImage composed = VXProductItem::composeImage(compose, 1, std::move(referenceCanvas));
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "compose: %.1f ms\n", composing.nsecsElapsed() / 1e6);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (composed.isNull())
        std::fprintf(stderr, "one-thread composition failed\n");
    referenceCanvas = composed;
    return seconds;
}

// The reference runs on a thread of the global pool, as each render of the
// pool run does: on any other thread Qt splits large scalings and
// conversions over the pool itself, and the reference would not be one
// thread. It is waited for on a semaphore: QFuture::result() would take
// the task back and run it here, on the GUI thread.
double oneThreadSeconds(const QList<VXBomItem::BomRenderArg> &args, const QImage &productImage)
{
    QSemaphore done;
    double seconds = 0;
    QThreadPool::globalInstance()->start([&] {
        seconds = oneThreadRun(args, productImage);
        done.release();
    });
    done.acquire();
    return seconds;
}

// Seconds from the areas' render() to the product's renderFinished(); the
// longest gap between ticks of a 2 ms timer on this thread meanwhile.
double poolSeconds(Product &product, double *longestStallMs)
{
    QEventLoop loop;
    int pending = Areas;
    QElapsedTimer timer;
    QList<QMetaObject::Connection> connections;
    for (VXBomItem *area : product.areas) {
        connections << QObject::connect(area, &VXBomItem::renderFinished, &loop, [&] {
            if (qEnvironmentVariableIsSet("BENCH_TRACE"))
                std::fprintf(stderr, "  area done at %.1f ms\n", timer.nsecsElapsed() / 1e6);
            if (--pending == 0)
                product.item->render();
        });
    }
    connections << QObject::connect(product.item, &VXProductItem::renderFinished, &loop, [&] {
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "  composed at %.1f ms\n", timer.nsecsElapsed() / 1e6);
        loop.quit();
    });

    BenchTools::StallWatch stalls;
    timer.start();
    stalls.start();
    for (VXBomItem *area : product.areas)
        area->render();
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "render calls: %.1f ms\n", timer.nsecsElapsed() / 1e6);
    stalls.mark();
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double longest = stalls.stop();
    for (const QMetaObject::Connection &c : connections)
        QObject::disconnect(c);
    *longestStallMs = longest;
    return seconds;
}

// Material 1 clicked for every area of a product whose area items are made
// just now: its set
// (materials 1, 2, 13, 4, 5, 6) is handed out over the twelve areas, and
// material 13 replaces the product under its areas. The longest stall of this thread from making
// the items to the composed picture, in ms.
double clickStallMs(const QImage &picture, double *seconds)
{
    QStandardItemModel rows;
    auto *row = new QStandardItem(QStringLiteral("material1"));
    row->setData(1, Qt::UserRole);
    row->setData(PhotoManager::cachePathForUrl(QStringLiteral("http:/bench/material1.png")), 261);
    row->setData(QStringLiteral("门板"), 274);
    rows.appendRow(row);

    // the scene shows its notice over the page it is made for
    QWidget page;
    page.resize(1200, 800);
    VXProductScene scene(&page);
    QEventLoop loop;
    // the product itself is on the page before the click
    auto *item = new VXProductItem;
    item->setPixmap(QPixmap::fromImage(picture));
    item->setProductData(QStringLiteral("1"), QStringLiteral("bench"));
    item->setColor(QStringLiteral("1"), QStringLiteral("white"));
    scene.addItem(item);
    scene.activeProductItem(item);
    QObject::connect(item, &VXProductItem::renderFinished, &loop, &QEventLoop::quit);

    QElapsedTimer timer;
    BenchTools::StallWatch stalls;
    // what the trace prints is taken only when it is asked for
    const bool traced = tracing();
    GapTrace gaps;
    const ThreadTimes before = traced ? ThreadTimes::now() : ThreadTimes();
    if (traced)
        gaps.start();
    timer.start();
    stalls.start();
    for (int i = 0; i < Areas; ++i) {
        const QVariantMap area{ { "id", i + 1 }, { "name", QStringLiteral("门板") },
                                { "select_area", outline(i) }, { "default_bid", 0 },
                                { "bids", QString() }, { "type", i % 6 },
                                { "priority", 1 }, { "ellipse", 0 } };
        auto *bom = new VXBomItem(area, item);
        QObject::connect(bom, &VXBomItem::renderFinished, &scene, &VXProductScene::bomRenderFinished);
    }
    scene.bomItemsByName();
    stalls.mark();
    const ThreadTimes made = traced ? ThreadTimes::now() : ThreadTimes();
    const double madeMs = timer.nsecsElapsed() / 1e6;
    scene.bomClicked(rows.index(0, 0));
    stalls.mark();
    const ThreadTimes clicked = traced ? ThreadTimes::now() : ThreadTimes();
    const double clickedMs = timer.nsecsElapsed() / 1e6;
    loop.exec();
    *seconds = timer.nsecsElapsed() / 1e9;
    const double longest = stalls.stop();
    if (traced) {
        std::fprintf(stderr, "click: stall %.1f ms; areas made in %.1f ms (ran %.1f ms), click handled in %.1f ms "
                     "(ran %.1f ms); %s\n",
                     longest, madeMs, made.ranMs - before.ranMs, clickedMs - madeMs, clicked.ranMs - made.ranMs,
                     qPrintable(gaps.stop()));
    }
    return longest;
}

} // namespace

int main(int argc, char *argv[])
{
    // Freed pictures stay with the process for the next render (see above).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    QTemporaryDir home;
    BenchTools::useHome(home);
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    RenderPool::setThreads(BenchTools::threadsOption(app.arguments()));

    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench"));
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    {
        QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
        // material 13 replaces the product under its areas; it is one of the
        // set the click hands out, never one of the ratio's areas
        for (int i = 1; i <= Areas + 1; ++i) {
            const QString url = QStringLiteral("http:/bench/material%1.png").arg(i);
            query.prepare(QStringLiteral("INSERT INTO bom(id,name,file_url,is_replace) VALUES(?,?,?,?)"));
            query.addBindValue(i);
            query.addBindValue(QStringLiteral("material%1").arg(i));
            query.addBindValue(url);
            query.addBindValue(i == Areas + 1 ? 1 : 0);
            query.exec();
            material(i).save(PhotoManager::cachePathForUrl(url), "BMP");
        }
        // two groups, so the corner mirror looks records up from the workers
        query.exec(QStringLiteral("INSERT INTO bom_relationship(bids,group_name,color_id_ex) "
                                  "VALUES(',1,2,13,4,5,6,','a','1')"));
        query.exec(QStringLiteral("INSERT INTO bom_relationship(bids,group_name,color_id_ex) "
                                  "VALUES(',7,8,9,10,11,12,','b','1')"));
    }
    QImage picture(ProductSize, QImage::Format_ARGB32);
    picture.fill(QColor(230, 225, 215));

    Product product;
    buildProduct(product, picture);
    std::printf("render threads: %d, areas: %d, product %dx%d, materials %dx%d\n",
                RenderPool::threads(), Areas, ProductSize.width(),
                ProductSize.height(), MaterialSize.width(), MaterialSize.height());

    // The reference's arguments, materials read once: both sides render
    // from pictures already in memory.
    const QList<VXBomItem::BomRenderArg> args = renderArgs(product);
    const QImage productImage = product.item->pixmap().toImage();

    // one warm-up of each, so caches and lookups are filled and the
    // allocator holds the pages both sides need
    double stall = 0;
    oneThreadSeconds(args, productImage);
    poolSeconds(product, &stall);
    oneThreadSeconds(args, productImage);
    poolSeconds(product, &stall);

    RatioSeries speedup;
    QList<double> stalls;
    QList<double> poolTimes;
    QList<double> serialTimes;
    QList<double> poolCpu;
    QList<double> serialCpu;
    resetPeakMemory();
    for (int round = 0; round < Rounds; ++round) {
        double serial = 0, pool = 0, serialCpuSum = 0, poolCpuSum = 0, roundStall = 0;
        for (int render = 0; render < RendersPerRound; ++render) {
            double cpu = cpuSeconds();
            serial += oneThreadSeconds(args, productImage);
            serialCpuSum += cpuSeconds() - cpu;
            cpu = cpuSeconds();
            pool += poolSeconds(product, &stall);
            poolCpuSum += cpuSeconds() - cpu;
            roundStall = qMax(roundStall, stall);
        }
        // one-thread time over pool time: above 1 the pool is faster
        speedup.add(serial, pool);
        stalls << roundStall;
        poolTimes << pool / RendersPerRound;
        serialTimes << serial / RendersPerRound;
        poolCpu << poolCpuSum / RendersPerRound;
        serialCpu << serialCpuSum / RendersPerRound;
    }
    std::printf("one thread: %.0f ms wall, %.0f ms CPU; pool: %.0f ms wall, %.0f ms CPU (medians)\n",
                RatioSeries::median(serialTimes) * 1000, RatioSeries::median(serialCpu) * 1000,
                RatioSeries::median(poolTimes) * 1000, RatioSeries::median(poolCpu) * 1000);
    std::printf("speed-up of the pool over one thread: %s\n", qPrintable(speedup.summary()));
    std::printf("spread of the rounds: %+.0f%% to %+.0f%% of the median (goal: within 25%%; ratio goal >= 1.5x)\n",
                (speedup.minimum() / speedup.median() - 1) * 100, (speedup.maximum() / speedup.median() - 1) * 100);
    std::printf("longest GUI stall during a pool render: %.1f ms (median of rounds), %.1f ms (worst)\n",
                RatioSeries::median(stalls), *std::max_element(stalls.cbegin(), stalls.cend()));

    QList<double> clickStalls;
    QList<double> clickTimes;
    for (int round = 0; round < Rounds; ++round) {
        double seconds = 0;
        clickStalls << clickStallMs(picture, &seconds);
        clickTimes << seconds;
    }
    const double worstClickStall = *std::max_element(clickStalls.cbegin(), clickStalls.cend());
    std::printf("material click to composed product: %.0f ms (median); longest GUI stall: %.1f ms (median of "
                "rounds), %.1f ms (worst) (goal: none over 16 ms) %s\n",
                RatioSeries::median(clickTimes) * 1000, RatioSeries::median(clickStalls), worstClickStall,
                worstClickStall <= 16 ? "met" : "not met");
    std::printf("peak memory: %s\n", qPrintable(peakMemory()));
    return 0;
}
