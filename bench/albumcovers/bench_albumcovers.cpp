// The album cover grid in read-only mode over 2,000 albums of the local
// table, each with its own cover in the picture cache: the time from the
// load to the first screen of cards painted, and the peak memory, against a
// plain QListView over a QStandardItemModel holding the same 2,000 covers
// as icons. The goal: the grid within 2 times the plain view's time.
#include "albumcovermodel.h"
#include "albumcoverview.h"
#include "benchtools.h"
#include "localschema.h"
#include "photomanager.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QSqlQuery>
#include <QStringList>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>

using BenchTools::peakMemory;
using BenchTools::quiet;
using BenchTools::resetPeakMemory;

namespace {

const int kAlbums = 2000;
const int kRuns = 5;
const double kGoal = 2.0;
const QSize kViewSize(1400, 900);

QString coverUrl(int id)
{
    return QStringLiteral("bench/album/%1_t.jpg").arg(id);
}

void makeAlbums()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO album_cover(id,name,uid,priority,thumb_url,file_url,mark) "
                                 "VALUES(?,?,0,?,?,?,?)"));
    for (int id = 1; id <= kAlbums; ++id) {
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("画册%1").arg(id));
        query.addBindValue(kAlbums - id);
        query.addBindValue(coverUrl(id));
        query.addBindValue(QStringLiteral("bench/album/%1.jpg").arg(id));
        query.addBindValue(id % 10 == 0 ? QStringLiteral("新品:rgb(255,0,0)") : QString());
        query.exec();
    }
    db.commit();
    // a cover as the album service keeps them: a portrait page picture
    for (int id = 1; id <= kAlbums; ++id) {
        QImage cover(300, 400, QImage::Format_RGB32);
        cover.fill(QColor::fromHsv(id % 360, 120, 200));
        cover.save(PhotoManager::cachePathForUrl(coverUrl(id)), "JPG");
    }
}

void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

void paint(QAbstractItemView *view)
{
    view->doItemsLayout();
    QImage image(view->size(), QImage::Format_ARGB32);
    view->render(&image);
}

double baseline()
{
    double best = 1e12;
    QString peak;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        settle();
        resetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        QListView view;
        view.setViewMode(QListView::IconMode);
        view.setIconSize(QSize(200, 200));
        view.setSpacing(50);
        view.resize(kViewSize);
        QStandardItemModel model;
        QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
        query.exec(QStringLiteral("select id, name, thumb_url from album_cover order by priority"));
        QList<QStandardItem *> items;
        while (query.next()) {
            // the picture itself in the icon, as the grid holds it
            const QIcon icon(QPixmap(PhotoManager::cachePathForUrl(query.value(2).toString())));
            auto *item = new QStandardItem(icon, query.value(1).toString());
            item->setData(query.value(0), Qt::UserRole);
            items.append(item);
        }
        rows = items.size();
        model.invisibleRootItem()->appendRows(items);
        view.setModel(&model);
        paint(&view);
        best = qMin(best, clock.nsecsElapsed() / 1e6);
        peak = peakMemory();
    }
    std::printf("%-40s %9.1f ms  %6d rows  peak %s\n", "plain QListView, 2000 icons", best, rows, qPrintable(peak));
    return best;
}

double grid()
{
    double best = 1e12;
    QString peak;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        settle();
        resetPeakMemory();
        AlbumCoverView view;
        view.resize(kViewSize);
        view.setReadOnly();
        QElapsedTimer clock;
        clock.start();
        view.loadData();
        paint(&view);
        best = qMin(best, clock.nsecsElapsed() / 1e6);
        rows = view.coverModel()->rowCount();
        peak = peakMemory();
    }
    std::printf("%-40s %9.1f ms  %6d rows  peak %s\n", "AlbumCoverView, read-only", best, rows, qPrintable(peak));
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    Fendal::VSetting settings;
    settings.setValue(QStringLiteral("user_type"), 0);
    makeAlbums();

    // "plain" or "grid" runs one side alone: the peak memory is then that side's
    const QStringList arguments = app.arguments();
    const bool plainOnly = arguments.contains(QStringLiteral("plain"));
    const bool gridOnly = arguments.contains(QStringLiteral("grid"));
    const double plain = gridOnly ? 0 : baseline();
    const double cards = plainOnly ? 0 : grid();
    if (plainOnly || gridOnly)
        return 0;
    const double ratio = cards / plain;
    std::printf("%-40s %9.2fx (goal <= %.0fx) %s\n", "first screen against the plain view", ratio, kGoal,
                ratio <= kGoal ? "met" : "NOT MET");
    return 0;
}
