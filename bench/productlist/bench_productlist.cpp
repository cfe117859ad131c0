// The product list over a catalogue of 20,000 products: the fill after the
// local request, the first cards painted, paging by scrolling, one screen of
// cards, against a bare read of the same rows into records (no sort), timed
// side by side in each round.
#include "benchtools.h"
#include "htmldelegate.h"
#include "localschema.h"
#include "photomanager.h"
#include "productutilholder.h"
#include "productbaseutil.h"
#include "productview.h"
#include "ratioseries.h"
#include "vdatabase.h"
#include "vsetting.h"
#include "vxproductmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QEventLoop>
#include <QTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <vector>

using BenchTools::quiet;
using BenchTools::peakMemory;

namespace {

// Also the modulus of the name numbers in makeDatabase. 7919 shares no factor with 20,000, so each
// number from 0 to 19,999 turns up once; id 3 gives 23,757 % 20,000 = 3757. The product id * 7919
// must fit an int, which holds up to about 271,000 products.
const int kProducts = 20000;
const int kRuns = 5;
// Every product carries this one url, so a single cached picture serves all the cards.
const QString kThumbUrl = QStringLiteral("bench/thumb.png");

// Fills the database the whole run reads: one catalogue row with id 1, then the products, each
// with cid 1. The name is set before the connection is fetched, and the schema is run before the
// first insert.
void makeDatabase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    // One transaction around the inserts; otherwise each of the 20,000 rows would be a commit of
    // its own.
    db.transaction();
    QSqlQuery query(db);
    query.exec(QStringLiteral("INSERT INTO product_catelog(id,lid,name,f_id) VALUES(1,1,'沙发',0)"));
    // Eleven placeholders for twelve columns, cid being fixed at 1. The addBindValue calls below
    // fill them by position, so their order must follow the column list.
    query.prepare(QStringLiteral("INSERT INTO product(id,cid,name,price,change_count,view_times,buy_times,"
                                 "thumb_url,file_url,unit,mark,settop_time) VALUES(?,1,?,?,?,?,?,?,?,?,?,?)"));
    for (int id = 1; id <= kProducts; ++id) {
        query.addBindValue(id);
        // digit runs in the names, so the natural order has work to do
        query.addBindValue(QStringLiteral("沙发%1型%2").arg((id * 7919) % kProducts).arg(id % 13));
        // Prices go in as text and repeat every 5000 ids: id 1 and id 5001 both get "31.5".
        query.addBindValue(QString::number((id * 31) % 5000 + 0.5));
        query.addBindValue(id % 6);
        query.addBindValue(id % 997);
        query.addBindValue(id % 113);
        query.addBindValue(kThumbUrl);
        query.addBindValue(QStringLiteral("upload/product/%1.jpg").arg(id));
        query.addBindValue(id % 4);
        // Every 50th product, 400 in all, gets a mark; the others bind a null string.
        query.addBindValue(id % 50 == 0 ? QStringLiteral("新品:rgb(255,68,0)") : QString());
        // Every 500th product, 40 in all, gets a settop_time. The day stays within 1 to 28 and is
        // padded to two digits: id 500 gives 500 % 28 + 1 = 25. The empty QVariant binds NULL for
        // the rest.
        query.addBindValue(id % 500 == 0 ? QStringLiteral("2026-01-%1 08:00:00").arg(id % 28 + 1, 2, 10, QLatin1Char('0'))
                                         : QVariant());
        query.exec();
    }
    db.commit();
    QImage thumb(200, 260, QImage::Format_RGB32);
    thumb.fill(QColor(180, 140, 90));
    thumb.save(PhotoManager::cachePathForUrl(kThumbUrl), "PNG");
}

// The same rows read bare into records: no sort, no items.
double bareRead()
{
    // The clock starts before the query is fetched, so preparing, running and stepping through the
    // statement all count towards the baseline.
    QElapsedTimer clock;
    clock.start();
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // Left joins keep products that have no product_info row; makeDatabase adds none, so an inner
    // join there would drop them. The 21 columns must match the loop bound below.
    query.exec(QStringLiteral(
            "SELECT p.id, p.name, p.change_count, p.ccContent, p.un_bind_colors, p.thumb_url, p.file_url, "
            "p.view_times, p.buy_times, p.collect_times, p.price, p.base_price, p.unit, p.note, p.mark, "
            "info.default_cid, trial_end_time, is_trial, p.retail_price, c.name, p.settop_time "
            "FROM product p LEFT JOIN product_info info ON info.pid = p.id "
            "LEFT JOIN product_catelog c ON p.cid = c.id WHERE p.cid IN (1) ORDER BY p.id"));
    // The rows are held until the function returns, so the baseline pays for storing 20,000
    // records. The elapsed time is read before the vector is destroyed, which leaves freeing them
    // out of it.
    std::vector<QVariantMap> rows;
    while (query.next()) {
        QVariantMap row;
        for (int i = 0; i < 21; ++i)
            row.insert(QString::number(i), query.value(i));
        rows.push_back(row);
    }
    return clock.nsecsElapsed() / 1e6;
}

// Milliseconds to paint the widget into an image of its own size; making the image is part of the
// time.
double render(QWidget *view)
{
    QElapsedTimer clock;
    clock.start();
    QImage image(view->size(), QImage::Format_ARGB32);
    view->render(&image);
    return clock.nsecsElapsed() / 1e6;
}

// Runs an event loop until the view reports its load done, or for at most 60 seconds. The result
// is the view's own state, so a timeout comes back as false.
bool waitLoaded(ProductView &view)
{
    // Without this test a load that had already ended would send no further signal, and the loop
    // would sit out the full minute.
    if (view.isLoaded())
        return true;
    QEventLoop loop;
    // The loop is the context object, so the connection ends with it. A signal carrying false does
    // not stop the wait.
    QObject::connect(&view, &ProductView::sLoadDone, &loop, [&loop](bool done) {
        if (done)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return view.isLoaded();
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first and so destroyed last: the folder is removed only after the application
    // object is gone.
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    Fendal::VSetting().setValue(QStringLiteral("uid"), QStringLiteral("1"));

    QElapsedTimer clock;
    clock.start();
    makeDatabase();
    std::printf("database: %d products in one catalogue, %.0f ms\n\n", kProducts, clock.nsecsElapsed() / 1e6);

    // An untimed read first, its result dropped, so that the later bare reads do not include the
    // cost of a cold start.
    bareRead();
    std::printf("baseline: bare QSqlQuery read of the same rows into records, no sort\n");

    {
        // the data-access library's share of the fill
        ProductUtilHolder holder(0);
        holder.util()->setId(QStringLiteral("1"));
        holder.util()->setName(QStringLiteral("1"));
        QElapsedTimer request;
        request.start();
        // The printed count shows whether the request really returned all the products.
        const int count = holder.request(0).toMap().value(QStringLiteral("product")).toList().size();
        std::printf("of which the local request (product data access, operation 0, %d products): %.1f ms\n", count,
                    request.nsecsElapsed() / 1e6);
    }

    // the fill: local request, sort, records and the first 15 cards painted;
    // each round times the bare read right before it, and times both the
    // first load of a fresh view (no name keys kept yet) and the next one
    QList<double> fills, bares, ratios, firstFills, firstBares, firstRatios;
    // Larger than any real time, so the first round always replaces it.
    double bestFirstPaint = 1e12;
    for (int run = 0; run < kRuns; ++run) {
        ProductView view;
        view.setSpacing(20);
        view.resize(1200, 800);
        view.show();
        // the view's own 500 ms wait is left out: the view goes before it ends
        view.loadData(QStringLiteral("1"));
        // The bare read stands next to the fill it is compared with, so a slow spell of the
        // machine tends to hit both sides of the ratio.
        const double firstBare = bareRead();
        QElapsedTimer first;
        first.start();
        view.loadDataDone();
        const double firstFilled = first.nsecsElapsed() / 1e6;
        // An unfinished or empty load would give a very short time that looks like a good result,
        // so the run stops with exit code 1 instead.
        if (!view.isLoaded() || view.productModel()->rowCount() == 0) {
            std::fprintf(stderr, "load did not end\n");
            return 1;
        }
        firstFills << firstFilled;
        firstBares << firstBare;
        // Ratios are formed within a round and their median taken later: a fill of 90 ms against a
        // read of 60 ms adds 1.5.
        firstRatios << firstFilled / firstBare;

        // the same load again as a click starts it, timed from the request on
        view.loadData(QStringLiteral("1"));
        // A new bare read for the second load, so this ratio also compares neighbours in time.
        const double bare = bareRead();
        QElapsedTimer fill;
        fill.start();
        view.loadDataDone();
        const double filled = fill.nsecsElapsed() / 1e6;
        view.doItemsLayout();
        const double painted = render(view.viewport());
        fills << filled;
        bares << bare;
        ratios << filled / bare;
        // The smallest sum of one round, not the best fill added to the best paint of different
        // rounds.
        bestFirstPaint = qMin(bestFirstPaint, filled + painted);
    }
    // The goal is judged on the median alone; the extremes are only shown. With a median of 1.5, a
    // least of 1.2 and a most of 1.8 the spread prints as -20% to +20%. The list must not be
    // empty, since both extremes are dereferenced.
    auto printRatios = [](const char *what, const QList<double> &ratios) {
        const double ratio = RatioSeries::median(ratios);
        const double least = *std::min_element(ratios.cbegin(), ratios.cend());
        const double most = *std::max_element(ratios.cbegin(), ratios.cend());
        std::printf("%s over bare read: %.2fx (min %.2fx, max %.2fx; %+.0f%% to %+.0f%% of the median) (goal: at most "
                    "1.5x) %s\n",
                    what, ratio, least, most, (least / ratio - 1) * 100, (most / ratio - 1) * 100,
                    ratio <= 1.5 ? "met" : "not met");
    };
    std::printf("first fill of a fresh view (request, sort, records, first 15 items): %.1f ms, bare read %.1f ms "
                "(medians of %d rounds)\n",
                RatioSeries::median(firstFills), RatioSeries::median(firstBares), kRuns);
    printRatios("first fill", firstRatios);
    std::printf("next fill of the same view: %.1f ms, bare read %.1f ms (medians of %d rounds)\n",
                RatioSeries::median(fills), RatioSeries::median(bares), kRuns);
    printRatios("next fill", ratios);
    std::printf("loadDataDone to the first 15 cards painted offscreen: %.1f ms\n", bestFirstPaint);

    {
        ProductView view;
        view.setSpacing(20);
        view.resize(1200, 800);
        view.show();
        view.loadData(QStringLiteral("1"));
        // Unlike the rounds above, this load runs its normal course through the event loop, and
        // the scroll clock starts only after it.
        waitLoaded(view);
        QScrollBar *bar = view.verticalScrollBar();
        QElapsedTimer scrolls;
        scrolls.start();
        for (int i = 0; i < 100; ++i) {
            // The layout comes before the maximum is read, because new cards lengthen the range.
            // With an old maximum setValue would get the value the bar already has, which sends no
            // valueChanged.
            view.doItemsLayout();
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
        view.doItemsLayout();
        render(view.viewport());
        // Dividing nanoseconds by 1e8 gives milliseconds for each of the 100 scrolls: 500 ms in
        // all prints as 5.00. The divisor has to change with the loop count.
        std::printf("100 scrolls to the end (%d cards made): %.1f ms, %.2f ms a scroll\n",
                    view.productModel()->rowCount(), scrolls.nsecsElapsed() / 1e6,
                    scrolls.nsecsElapsed() / 1e8);
    }

    {
        // five columns of four cards
        ProductView view;
        view.setSpacing(20);
        view.resize(1500, 1700);
        view.show();
        view.loadData(QStringLiteral("1"));
        waitLoaded(view);
        view.doItemsLayout();
        // The slot is called directly, so more cards are made while the bar itself is not moved by
        // this call.
        view.scrollBarValueChanged(view.verticalScrollBar()->maximum()); // 8 more: 23 made
        view.doItemsLayout();
        // Only cards lying wholly inside the viewport are counted; one cut off by an edge is not.
        int visible = 0;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            if (view.viewport()->rect().contains(view.visualRect(view.model()->index(row, 0))))
                ++visible;
        // A first paint outside the measurement, so the twenty timed ones repeat work already done
        // once.
        render(view.viewport());
        double best = 1e12;
        for (int run = 0; run < 20; ++run)
            best = qMin(best, render(view.viewport()));
        std::printf("one screen of %d cards painted: %.2f ms (best of 20; goal: under 16 ms)\n", visible, best);
    }

    // Pool tasks still running are waited for before the peak is read and before the application
    // and its folder go away.
    QThreadPool::globalInstance()->waitForDone();
    std::printf("\npeak memory: %s\n", qPrintable(peakMemory()));
    return 0;
}
