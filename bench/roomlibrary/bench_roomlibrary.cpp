// The room library over 20,000 rooms under one catalogue tree: from the
// load to the first 15 cards painted (the load's 500 ms timer left out),
// peak memory and the thumbnail requests queued before the first scroll,
// against a plain QListView showing the same 15 rows.
#include "benchtools.h"
#include "localschema.h"
#include "photomanager.h"
#include "roommodel.h"
#include "roomview.h"
#include "roomviewutil.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using BenchTools::quiet;
using BenchTools::peakMemory;

namespace {

const int kRooms = 20000;
const int kRuns = 3;
// All rooms share this one address, so a single image in the cache serves every card.
const QString kThumbUrl = QStringLiteral("bench/room.png");

// Catalogue 1 with 10 children, each with 2 grandchildren; the rooms are
// spread over all 31 catalogues.
void makeDatabase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    // One transaction holds all 20,031 inserts; committing each by itself would make the set-up
    // far slower.
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO room_catelog(id,lid,name,priority,f_id) VALUES(?,1,?,?,?)"));
    QList<int> catalogues{1};
    auto add = [&](int id, int parent) {
        // The bound values follow the order of the question marks: id, name, priority, parent. The
        // id serves as the priority too, while lid is fixed at 1.
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("目录%1").arg(id));
        query.addBindValue(id);
        query.addBindValue(parent);
        query.exec();
        catalogues.append(id);
    };
    add(1, 0);
    // The list already starts with 1 and add() has just appended it again. Left in, catalogue 1
    // would get a double share of the rooms.
    catalogues.removeLast();
    for (int child = 0; child < 10; ++child) {
        const int id = 100 + child;
        add(id, 1);
        // Child 3, for example, has id 103 and the grandchildren 1006 and 1007, so the ids of the
        // two levels never meet.
        add(1000 + child * 2, id);
        add(1001 + child * 2, id);
    }
    query.prepare(QStringLiteral("INSERT INTO room(id,cid,name,file_url,thumb_url) VALUES(?,?,?,?,?)"));
    for (int id = 1; id <= kRooms; ++id) {
        query.addBindValue(id);
        // The list runs 1, 100, 1000, 1001, 101 and so on. Room 1 goes to catalogue 100, room 2 to
        // 1000, and room 31 wraps round to catalogue 1, so each catalogue gets 645 or 646 rooms.
        query.addBindValue(catalogues.at(id % catalogues.size()));
        query.addBindValue(QStringLiteral("客厅场景%1").arg(id));
        query.addBindValue(QStringLiteral("upload/room/%1.jpg").arg(id));
        query.addBindValue(kThumbUrl);
        query.exec();
    }
    db.commit();
    QImage thumb(400, 300, QImage::Format_RGB32);
    thumb.fill(QColor(120, 150, 180));
    // Saved where PhotoManager looks for kThumbUrl, the path that baseline() loads too. It must
    // exist before the first measurement.
    thumb.save(PhotoManager::cachePathForUrl(kThumbUrl), "PNG");
}

// Paints into an image in memory and returns the milliseconds, with the making of that image
// included.
double render(QWidget *view)
{
    QElapsedTimer clock;
    clock.start();
    QImage image(view->size(), QImage::Format_ARGB32);
    view->render(&image);
    return clock.nsecsElapsed() / 1e6;
}

// The same query, 15 plain items and one paint of a bare list.
double baseline()
{
    double best = 1e12;
    for (int run = 0; run < kRuns; ++run) {
        QListView view;
        view.resize(1200, 800);
        view.setViewMode(QListView::IconMode);
        QStandardItemModel model;
        view.setModel(&model);
        QElapsedTimer clock;
        // View and model are built before the clock starts; the query, the items, the layout and
        // the paint are counted.
        clock.start();
        RoomViewUtil util;
        const QVariantList rooms = util.loadRooms(1, QString());
        for (int i = 0; i < 15 && i < rooms.size(); ++i) {
            const QVariantMap room = rooms.at(i).toMap();
            auto *item = new QStandardItem(room.value(QStringLiteral("name")).toString());
            item->setData(QPixmap(PhotoManager::cachePathForUrl(room.value(QStringLiteral("thumb_url")).toString())),
                          Qt::DecorationRole);
            model.appendRow(item);
        }
        // Forces the layout now rather than at some later event, so that its cost falls inside the
        // measured time.
        view.doItemsLayout();
        const double loaded = clock.nsecsElapsed() / 1e6;
        // The load time was read before this paint, so adding the two counts nothing twice.
        best = qMin(best, loaded + render(view.viewport()));
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    // Unbuffered output shows each figure at once, and those already printed survive if a later
    // step crashes.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    QElapsedTimer clock;
    clock.start();
    makeDatabase();
    std::printf("database: %d rooms under a tree of 31 catalogues, %.0f ms\n\n", kRooms,
                clock.nsecsElapsed() / 1e6);

    // Needs the database and the cached thumbnail, so it must follow makeDatabase().
    const double bare = baseline();
    std::printf("baseline: same query, 15 rows in a plain QListView, painted: %.1f ms (best of %d)\n", bare, kRuns);

    double best = 1e12;
    int queued = 0;
    for (int run = 0; run < kRuns; ++run) {
        RoomView view(nullptr);
        view.setSpacing(20);
        view.resize(1200, 800);
        view.show();
        view.loadData(QStringLiteral("1"), QString());
        // the load itself, without its timer
        QElapsedTimer fill;
        fill.start();
        // Called directly so that the wait of the timer started by loadData() stays out of the
        // figure.
        view.loadDataFromLocal();
        view.doItemsLayout();
        const double painted = fill.nsecsElapsed() / 1e6 + render(view.viewport());
        best = qMin(best, painted);
        // Read before the event loop runs again. Each run overwrites it, so the figure printed is
        // that of the last run.
        queued = view.roomModel()->queuedThumbnails();
        // The baseline shows 15 rows, so a first page of another size would make the ratio
        // meaningless; the benchmark stops instead.
        if (view.roomModel()->rowCount() != 15) {
            std::fprintf(stderr, "first page has %d cards\n", view.roomModel()->rowCount());
            return 1;
        }
        // let the pending timer and the thumbnail workers end before the next run
        QEventLoop loop;
        // 600 ms is longer than the 500 ms load timer, so that timer fires while this run's view
        // still exists.
        QTimer::singleShot(600, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // With 12 ms against a baseline of 8 ms this prints 1.50. The goal is only printed: a higher
    // ratio still exits with 0.
    std::printf("loadData to the first 15 cards painted: %.1f ms (best of %d), %.2f x baseline (goal: at most 2)\n",
                best, kRuns, best / bare);
    std::printf("thumbnail requests queued before the first scroll: %d\n", queued);
    // The peak belongs to the whole process, so building the database and the baseline runs count
    // in it as well.
    std::printf("peak memory (VmHWM): %s\n", qPrintable(peakMemory()));
    return 0;
}
