// The room and material lists off line over a generated account database:
// the first page painted, then 100 further pages through the more item,
// against a plain QListView over a QStandardItemModel of the same rows.
// The goal: each list's first page in at most 2 times the plain view's time.
#include "benchtools.h"
#include "bomlistview.h"
#include "listmodel.h"
#include "localschema.h"
#include "photomanager.h"
#include "roomlistview.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <functional>

#include <cstdio>

using BenchTools::quiet;
using BenchTools::peakMemory;
using BenchTools::resetPeakMemory;

namespace {

// The row counts are also written out in labels in main, so change those texts along with these
// numbers.
const int kRooms = 20000;
const int kMaterials = 20000;
const int kPages = 100;
const QSize kViewSize(1200, 800);
const QString kThumbUrl = QStringLiteral("bench/thumb.png");

// Fills the account database that the baselines query through the same VDataBase instance. The
// name is set before the database is fetched, and the schema is run before the first insert.
void makeDatabase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    // One transaction around all 40,000 inserts, so they are committed once and not row by row.
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO room(id,cid,name,thumb_url,file_url) VALUES(?,1,?,?,?)"));
    for (int id = 1; id <= kRooms; ++id) {
        query.addBindValue(id);
        // Padded to five digits, enough for 20,000, so names order as text the way their ids do:
        // 42 becomes 客厅00042.
        query.addBindValue(QStringLiteral("客厅%1").arg(id, 5, 10, QLatin1Char('0')));
        query.addBindValue(kThumbUrl);
        query.addBindValue(QStringLiteral("upload/room/%1.jpg").arg(id));
        query.exec();
    }
    query.prepare(QStringLiteral("INSERT INTO bom(id,cid,name,thumb_url,file_url,price,unit,hdensity_value) "
                                 "VALUES(?,?,?,?,?,?,?,1)"));
    for (int id = 1; id <= kMaterials; ++id) {
        query.addBindValue(id);
        // Spreads the materials over catalogues 0 to 39, 500 in each. The values must be bound in
        // the order of the placeholders; the last column is fixed at 1 in the statement.
        query.addBindValue(id % 40);
        query.addBindValue(QStringLiteral("橡木%1").arg(id));
        query.addBindValue(kThumbUrl);
        query.addBindValue(QStringLiteral("upload/bom/%1.jpg").arg(id));
        query.addBindValue(QString::number(id % 300));
        query.addBindValue(id % 4);
        query.exec();
    }
    db.commit();
    // every row shows the one cached thumbnail
    QImage thumb(130, 100, QImage::Format_RGB32);
    thumb.fill(QColor(180, 140, 90));
    thumb.save(PhotoManager::cachePathForUrl(kThumbUrl), "PNG");
}

// Lays out at once instead of leaving it to a later event, then draws into an image, so the view
// need not be shown. The callers run it inside their own clocks and ignore the returned time.
double paint(QAbstractItemView *view)
{
    QElapsedTimer clock;
    clock.start();
    view->doItemsLayout();
    QImage image(view->size(), QImage::Format_ARGB32);
    view->render(&image);
    return clock.nsecsElapsed() / 1e6;
}

// Runs the event loop for at least the given time, then lets the global pool's tasks finish. The
// last pass delivers what those tasks posted to this thread.
void settle(int msecs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

const int kRuns = 5;
const double kFirstPageGoal = 2.0; // a list's first page against the plain view

void goal(const char *label, double ms, double plainMs)
{
    // At exactly twice the plain time the goal still counts as met; 12 ms against 8 ms prints
    // 1.50x.
    const double ratio = ms / plainMs;
    std::printf("%-44s %9.2fx (goal <= %.0fx) %s\n", label, ratio, kFirstPageGoal,
                ratio <= kFirstPageGoal ? "met" : "NOT MET");
}

// A plain list of the first `keep` rows of the query (all when 0); the best
// of a few runs, since the machine is shared.
double baseline(const char *label, const QString &sql, int keep)
{
    // Larger than a real run, so the first run replaces it.
    double best = 1e12;
    int rows = 0;
    QString peak;
    for (int run = 0; run < kRuns; ++run) {
        // Work left from the run before ends here, ahead of the peak reset and the clock, so it
        // does not count against this run.
        settle(50);
        resetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        QListView view;
        view.setViewMode(QListView::IconMode);
        view.setIconSize(QSize(130, 100));
        // Lets the view take one item's size for all of them instead of asking for each, which
        // matters with 20,000 rows.
        view.setUniformItemSizes(true);
        view.resize(kViewSize);
        QStandardItemModel model;
        QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
        query.exec(sql);
        const QIcon icon(PhotoManager::cachePathForUrl(kThumbUrl));
        rows = 0;
        QList<QStandardItem *> items;
        // Reads the id from column 0 and the name from column 1, so a query passed in must select
        // these two first.
        while (query.next()) {
            if (keep > 0 && rows >= keep)
                break;
            auto *item = new QStandardItem(icon, query.value(1).toString());
            item->setData(query.value(0), Qt::UserRole);
            items.append(item);
            ++rows;
        }
        // Appended in one call, and before the view gets the model, so the view does not react to
        // single rows. The model takes ownership of the items.
        model.invisibleRootItem()->appendRows(items);
        view.setModel(&model);
        paint(&view);
        best = qMin(best, clock.nsecsElapsed() / 1e6);
        peak = peakMemory();
    }
    std::printf("%-44s %9.1f ms  %6d rows  peak %s\n", label, best, rows, qPrintable(peak));
    return best;
}

// The best of a few loads into a new list each time; `run` loads it.
template <typename List>
double measure(const char *label, const std::function<void(List &)> &run)
{
    double best = 1e12;
    int rows = 0;
    QString peak;
    for (int i = 0; i < kRuns; ++i) {
        // The list is made and sized before the clock starts, so only the loading and the first
        // paint are timed.
        settle(50);
        List list;
        list.resize(kViewSize);
        resetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        run(list);
        paint(&list);
        best = qMin(best, clock.nsecsElapsed() / 1e6);
        rows = list.listModel()->rowCount();
        peak = peakMemory();
        settle(600); // the load's own timer runs out before the list goes
    }
    std::printf("%-44s %9.1f ms  %6d rows  peak %s\n", label, best, rows, qPrintable(peak));
    return best;
}

// Expects a list whose first page is already loaded. The peak is reset here, so the printed memory
// belongs to the paging.
template <typename List>
void pages(const char *label, List &list)
{
    settle(100);
    resetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    int shown = 0;
    // Stops early when the list has no more item left, so kPages is a limit; the line printed
    // below gives the number of pages really shown.
    for (int page = 0; page < kPages && list.moreItem(); ++page) {
        list.removeMoreItem();
        paint(&list);
        // what the event loop does before the next click: the page's icons start
        QCoreApplication::processEvents();
        ++shown;
    }
    // When no page was shown, the average is printed as 0 and not divided by zero.
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("%-44s %9.1f ms  %6d rows  peak %s  (%d pages, %.2f ms each)\n", label, ms,
                list.listModel()->rowCount(), qPrintable(peakMemory()), shown, shown ? ms / shown : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    // Outlives the application and the lists, as it is declared first; its files are deleted at
    // the very end of main.
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);

    Fendal::VSetting().setValue(QStringLiteral("isOffLine"), true);
    QElapsedTimer clock;
    clock.start();
    makeDatabase();
    std::printf("database: %d rooms in one catalogue, %d materials, %.0f ms\n\n", kRooms, kMaterials,
                clock.nsecsElapsed() / 1e6);

    {
        // fonts, styles and the picture plug-ins load once, outside the figures
        QListView warm;
        QStandardItemModel model;
        // The row has both a picture and a Chinese text, so the image reader and the fonts for
        // such text are loaded by this paint.
        model.appendRow(new QStandardItem(QIcon(PhotoManager::cachePathForUrl(kThumbUrl)), QStringLiteral("暖")));
        warm.setModel(&model);
        warm.resize(kViewSize);
        paint(&warm);
    }
    const QString roomSql = QStringLiteral("select id,name,thumb_url,file_url from room where cid = 1");
    const double plainRooms = baseline("baseline QListView, first 30 rooms", roomSql, 30);
    // Printed for comparison only; no goal is checked against it.
    baseline("baseline QListView, all 20000 rooms", roomSql, 0);

    // the loads' own work, from the end of their 500 ms timers on
    const double roomPage = measure<RoomListView>("RoomListView first page", [](RoomListView &rooms) {
        rooms.loadRoomsByCid(QStringLiteral("1"));
        // Called directly, so the wait for the timer started by the load is not in the figure. The
        // timer itself runs out in the settle at the end of measure.
        rooms.doRoomByCidOff();
    });
    goal("RoomListView first page / plain view", roomPage, plainRooms);
    {
        RoomListView rooms;
        rooms.resize(kViewSize);
        rooms.loadRoomsByCid(QStringLiteral("1"));
        // This list goes through its own timer, so 700 ms leaves room for the 500 ms wait and the
        // load before the paging starts.
        settle(700);
        pages("RoomListView 100 further pages", rooms);
    }

    QStringList idList;
    // Builds "1,2,3" and so on up to 20000, twice the number of rows in the plain material
    // baseline.
    for (int id = 1; id <= kMaterials; ++id)
        idList << QString::number(id);
    const QString ids = idList.join(QLatin1Char(','));
    const QString bomSql = QStringLiteral("select id,name from bom");
    const double plainBoms = baseline("baseline QListView, first 10000 materials", bomSql, 10000);
    const double bomPage = measure<BomListView>("BomListView first page (10000 at once)", [&ids](BomListView &boms) {
        // Set before loadBoms, here and in the block below.
        boms.setOffline(true);
        boms.loadBoms(ids);
        boms.doBomOffLine();
    });
    goal("BomListView first page / plain view", bomPage, plainBoms);
    {
        BomListView boms;
        boms.setOffline(true);
        boms.resize(kViewSize);
        boms.loadBoms(ids);
        settle(700);
        pages("BomListView 100 further pages", boms);
    }
    settle(100);
    // The last reset was the one in pages for the BomListView, so this peak covers that paging and
    // what came after, not the whole process.
    std::printf("\nprocess peak since the last reset: %s\n", qPrintable(peakMemory()));
    return 0;
}
