// The product page off line with a large product: 8 areas of 200 materials
// each and 40 colours, every picture in the cache. From loadProductScene to
// the composed picture and to the tabs shown; then a colour click over a
// list of 2,000 materials (goal: the refilter under 100 ms).
#include "benchtools.h"
#include "localschema.h"
#include "photomanager.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductscenebomfilterproxymodel.h"
#include "vxproductscenebommodel.h"
#include "vxproductscenecolormodel.h"
#include "vxproductwidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using BenchTools::peakMemory;
using BenchTools::quiet;

namespace {

// The areas lie in a grid of four columns and two rows, and both composed() and the tab check in
// main count on this number. More than 8 would put outlines below the picture.
const int kAreas = 8;
const int kBomsPerArea = 200;
const int kColours = 40;
// Must be at least kAreas * kBomsPerArea, here 1600, or the last areas would list materials that
// have no row.
const int kFilterBoms = 2000;
const int kRuns = 3;

// Writes a plain picture to the place the cache uses for the url. The folder is made first, since
// QImage::save does not create it, and the format is given so that the file name does not decide
// it.
void cachePicture(const QString &url, int w, int h, const QColor &colour)
{
    const QString path = PhotoManager::cachePathForUrl(url);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
}

// Comma-separated run of ids: idList(201, 200) gives 201 to 400, and a count of 0 gives an empty
// string.
QString idList(int first, int count)
{
    QStringList ids;
    for (int id = first; id < first + count; ++id)
        ids << QString::number(id);
    return ids.join(QLatin1Char(','));
}

// Builds one product with its colours, materials, groups and areas in a single transaction, then
// writes the four pictures those rows name. All urls are shared, so the number of rows grows
// without more files.
void makeDatabase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    db.transaction();
    QSqlQuery query(db);
    query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bom_info (id integer primary key, bid int, label_name text)"));
    query.exec(QStringLiteral("INSERT INTO system_setting(welecome_music, label_display, generate_color, priority)"
                              " VALUES('', 0, 0, 'room,bom,detail')"));
    query.exec(QStringLiteral("INSERT INTO product(id, name, file_url, thumb_url, price, base_price, rids)"
                              " VALUES(1, '大衣柜', 'bench/product.png', 'bench/thumb.png', '100', '80', '')"));
    // The default colour is id 1, the first one the loop below inserts.
    query.exec(QStringLiteral("INSERT INTO product_info(pid, default_cid) VALUES(1, 1)"));

    query.prepare(QStringLiteral("INSERT INTO color(id, cid, name, file_url, thumb_url, price) VALUES(?, 1, ?, ?, ?, '5')"));
    // A second query object, because both prepared statements are used in turn within the same
    // loop.
    QSqlQuery setting(db);
    setting.prepare(QStringLiteral("INSERT INTO color_setting(id, pid, color_id, thumb_url, file_url) VALUES(?, 1, ?, ?, ?)"));
    for (int c = 1; c <= kColours; ++c) {
        query.addBindValue(c);
        query.addBindValue(QStringLiteral("颜色%1").arg(c));
        query.addBindValue(QStringLiteral("bench/colour.png"));
        query.addBindValue(QStringLiteral("bench/thumb.png"));
        query.exec();
        // The setting row takes the colour's own number as its id and as its color_id, so each
        // colour has exactly one setting for product 1.
        setting.addBindValue(c);
        setting.addBindValue(c);
        setting.addBindValue(QStringLiteral("bench/thumb.png"));
        setting.addBindValue(QStringLiteral("bench/product.png"));
        setting.exec();
    }

    query.prepare(QStringLiteral("INSERT INTO bom(id, cid, name, file_url, thumb_url, price) VALUES(?, ?, ?, ?, ?, '10')"));
    for (int id = 1; id <= kFilterBoms; ++id) {
        query.addBindValue(id);
        query.addBindValue(1 + id % 5);
        // The name carries a colour number that cycles through 1 to 40: material 7 gets colour 8,
        // and material 40 gets colour 1 again.
        query.addBindValue(QStringLiteral("材料%1--颜色%2").arg(id).arg(1 + id % kColours));
        query.addBindValue(QStringLiteral("bench/bom.png"));
        query.addBindValue(QStringLiteral("bench/thumb.png"));
        query.exec();
    }
    // every 50 materials form a group bound to one colour
    query.prepare(QStringLiteral("INSERT INTO bom_relationship(bids, group_name, color_id_ex) VALUES(?, ?, ?)"));
    for (int first = 1; first <= kFilterBoms; first += 50) {
        // Commas at both ends let a search for ",5," find a whole id without also matching 15 or
        // 50.
        query.addBindValue(QLatin1Char(',') + idList(first, 50) + QLatin1Char(','));
        query.addBindValue(QStringLiteral("组%1").arg(first));
        // Forty groups meet forty colours, one each: the group starting at 51 gives 51 / 50 = 1
        // and so colour 2, the last, starting at 1951, gives colour 40.
        query.addBindValue(QString::number(1 + (first / 50) % kColours));
        query.exec();
    }

    query.prepare(QStringLiteral("INSERT INTO product_area(id, pid, name, select_area, bids, default_bid, priority)"
                                 " VALUES(?, 1, ?, ?, ?, ?, ?)"));
    for (int a = 0; a < kAreas; ++a) {
        // Column and row of the area as fractions of the picture; a / 4 is an integer division.
        // Area 5 gets x = 0.25 and y = 0.5.
        const double x = (a % 4) * 0.25, y = (a / 4) * 0.5;
        query.addBindValue(a + 1);
        query.addBindValue(QStringLiteral("区域%1").arg(a + 1));
        // Four corners, clockwise from the top left, then the closing t. Area 5 runs from
        // 0.26,0.51 to 0.49,0.99; the margin of 0.01 on each side keeps neighbouring areas apart.
        query.addBindValue(QStringLiteral("%1,%2;%3,%2;%3,%4;%1,%4;t")
                                   .arg(x + 0.01).arg(y + 0.01).arg(x + 0.24).arg(y + 0.49));
        // Each area gets its own block of ids with no overlap: area 0 has 1 to 200, area 7 has
        // 1401 to 1600. The first id of the block is also the default material.
        const int first = 1 + a * kBomsPerArea;
        query.addBindValue(idList(first, kBomsPerArea));
        query.addBindValue(first);
        // Priorities run from 8 down to 1, so no two areas tie.
        query.addBindValue(kAreas - a);
        query.exec();
    }
    db.commit();

    cachePicture(QStringLiteral("bench/product.png"), 1600, 1200, QColor(200, 200, 200));
    cachePicture(QStringLiteral("bench/colour.png"), 256, 256, QColor(160, 120, 80));
    cachePicture(QStringLiteral("bench/bom.png"), 512, 512, QColor(120, 80, 40));
    cachePicture(QStringLiteral("bench/thumb.png"), 130, 100, QColor(90, 90, 90));
}

// True once the product has all its areas, a rendered picture, and no area still rendering. The
// count is tested first because a scene without areas would pass the loop below with nothing to
// check.
bool composed(VXProductScene *scene)
{
    VXProductItem *product = scene->productItem();
    if (!product || product->bomItems().size() != kAreas || product->getRenderedPixmap().isNull())
        return false;
    for (VXBomItem *bom : scene->bomItems()) {
        if (bom->isRendering())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    // Unbuffered output keeps the lines in order with those on stderr and loses none if the
    // process ends early.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    QElapsedTimer clock;
    clock.start();
    Fendal::VSetting().setValue(QStringLiteral("no_network"), true);
    // the detail list always asks the server: here nobody listens (and the
    // cache names the pictures by their full address, so this comes first)
    for (const char *key : {"defalut", "product", "app-dolmu"})
        Fendal::VNetwork::getInstance(QLatin1String(key))->setServerUrl(QStringLiteral("http://127.0.0.1:1/index.php?"));
    makeDatabase();
    std::printf("database: %d areas of %d materials, %d colours, %d materials in all, %.0f ms\n\n", kAreas,
                kBomsPerArea, kColours, kFilterBoms, clock.nsecsElapsed() / 1e6);

    // One shared page serves all the runs, which is why each run begins with resetView.
    VXProductWidget *page = VXProductWidget::getInstance();
    page->show();
    QStandardItemModel list;
    auto *row = new QStandardItem(QStringLiteral("大衣柜"));
    // The id of the only product row in the database. The model takes ownership of the item on
    // appendRow and outlives all the runs that use its index.
    row->setData(1, Qt::UserRole);
    row->setData(QStringLiteral("大衣柜"), Qt::UserRole + 1);
    row->setData(QStringLiteral("bench/product.png"), Qt::UserRole + 10);
    list.appendRow(row);

    double bestComposed = 1e12, bestTabs = 1e12;
    for (int run = 0; run < kRuns; ++run) {
        page->resetView();
        // -1 means not reached yet; check() writes each time once and the failure message prints
        // it as it is.
        double composedAt = -1, tabsAt = -1;
        QEventLoop loop;
        QElapsedTimer load;
        // Called from the timer, from the scene's signal and directly after the load. It notes the
        // first moment each condition holds and ends the loop when both are met. It captures
        // locals of this run by reference, so no connection to it may outlast the run.
        auto check = [&] {
            if (composedAt < 0 && composed(page->scene()))
                composedAt = load.nsecsElapsed() / 1e6;
            if (tabsAt < 0 && page->tabWidget()->count() == kAreas + 1)
                tabsAt = load.nsecsElapsed() / 1e6;
            if (composedAt >= 0 && tabsAt >= 0)
                loop.quit();
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, check);
        // The scene lives on after the run, so the loop is given as context: the connection goes
        // with it and the captured references are not used again.
        QObject::connect(page->scene(), &VXProductScene::transRenderFinished, &loop, check);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        load.start();
        page->loadProductScene(list.index(0, 0));
        // Catches whatever was finished inside loadProductScene itself, before the first tick of
        // the timer.
        check();
        poll.start(1);
        // A quit() before exec() has no effect, so the loop is entered only while something is
        // still missing; otherwise it would depend on a later tick to end.
        if (composedAt < 0 || tabsAt < 0)
            loop.exec();
        // Reached with a time missing only when the 120 seconds ran out. The state of the page is
        // printed to show how far the load came.
        if (composedAt < 0 || tabsAt < 0) {
            VXProductItem *product = page->scene()->productItem();
            std::fprintf(stderr, "run %d: composed %.0f ms, tabs %.0f ms (-1: never); product %d, areas %d,"
                         " picture %d, tabs %d, ready bits %d\n", run, composedAt, tabsAt, product != nullptr,
                         product ? int(product->bomItems().size()) : -1,
                         product ? int(!product->getRenderedPixmap().isNull()) : -1,
                         page->tabWidget()->count(), page->readyBits());
            return 1;
        }
        // The two minima are kept apart and may come from different runs.
        bestComposed = qMin(bestComposed, composedAt);
        bestTabs = qMin(bestTabs, tabsAt);
    }
    std::printf("loadProductScene to the composed picture: %.1f ms (best of %d)\n", bestComposed, kRuns);
    // no detail pictures off line: the material tabs and the room tab
    std::printf("loadProductScene to the tabs shown (%d tabs): %.1f ms (best of %d)\n", kAreas + 1, bestTabs, kRuns);

    // a colour click over 2,000 materials
    VXProductSceneColorModel colours;
    colours.load(QStringLiteral("1"));
    VXProductSceneBomModel boms;
    // All 2,000 materials in one list, not the 200 of a single area.
    boms.loadData(idList(1, kFilterBoms), QStringLiteral("区域"));
    VXProductSceneBomFilterProxyModel proxy;
    proxy.setSourceModel(&boms);
    // A short list would make the refilter look faster than it is, so the counts are checked
    // before anything is timed.
    if (boms.rowCount() != kFilterBoms || colours.rowCount() != kColours) {
        std::fprintf(stderr, "%d materials, %d colours listed\n", boms.rowCount(), colours.rowCount());
        return 1;
    }
    double bestFilter = 1e12;
    int shown = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Rows 0, 7 and 14 in the three runs: each click picks another colour, so the filter has a
        // real change to work on.
        const QModelIndex colour = colours.index((run * 7) % kColours, 0);
        QElapsedTimer filter;
        filter.start();
        proxy.colorClicked(colour);
        bestFilter = qMin(bestFilter, filter.nsecsElapsed() / 1e6);
        // Holds the count of the last run only, the one for colour row 14.
        shown = proxy.rowCount();
    }
    std::printf("refilter of %d materials after a colour click: %.1f ms (best of %d; %d shown), goal under 100 ms\n",
                kFilterBoms, bestFilter, kRuns, shown);
    std::printf("peak memory (VmHWM): %s\n", qPrintable(peakMemory()));
    return 0;
}
