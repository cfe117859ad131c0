// The material library over 10,000 materials under one catalogue tree,
// 1,000 of them in families of four, every thumbnail cached: from the load
// to the items built (the load's 500 ms timer left out), a label search and
// peak memory, against a bare query of the same rows into a
// QStandardItemModel with the cached thumbnails as icons, the two timed
// side by side in each round ("--rounds N", 5 by default); the median
// ratio and its spread are the figure.
#include "benchtools.h"
#include "bomlogic.h"
#include "localschema.h"
#include "materialmodel.h"
#include "materialview.h"
#include "photomanager.h"
#include "ratioseries.h"
#include "vdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using BenchTools::peakMemory;
using BenchTools::quiet;

namespace {

const int kMaterials = 10000;
const int kInFamilies = 1000;
const int kPictures = 100;
const int kRounds = 5;

QString thumbUrl(int id)
{
    return QStringLiteral("bench/bom/%1.png").arg(id % kPictures);
}

QList<int> g_catalogues;

// Catalogue 1 with 10 children, each with 2 grandchildren; the materials
// are spread over all 31 catalogues, the families each in one.
void makeDatabase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO bom_catelog(id,lid,name,priority,f_id) VALUES(?,1,?,?,?)"));
    auto add = [&](int id, int parent) {
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("材质目录%1").arg(id));
        query.addBindValue(id);
        query.addBindValue(parent);
        query.exec();
        g_catalogues.append(id);
    };
    add(1, 0);
    for (int child = 0; child < 10; ++child) {
        const int id = 100 + child;
        add(id, 1);
        add(1000 + child * 2, id);
        add(1001 + child * 2, id);
    }
    query.exec(QStringLiteral("INSERT INTO label(id,name,type) VALUES(1,'暖色',4),(2,'冷色',4)"));

    QVariantMap map;
    query.prepare(QStringLiteral("INSERT INTO bom(id,cid,name,fid,fname,price,unit,thumb_url,file_url,showPicCount)"
                                 " VALUES(?,?,?,?,?,?,1,?,?,2)"));
    QSqlQuery label(db);
    label.prepare(QStringLiteral("INSERT INTO bom_info(label_id,bom_id) VALUES(?,?)"));
    for (int id = 1; id <= kMaterials; ++id) {
        // the first materials form families of four, each in one catalogue
        const bool member = id <= kInFamilies;
        const int fid = member ? (id - 1) / 4 * 4 + 1 : 0;
        query.addBindValue(id);
        query.addBindValue(g_catalogues.at((member ? fid : id) % g_catalogues.size()));
        query.addBindValue(QStringLiteral("木纹材质%1").arg(id));
        query.addBindValue(fid);
        query.addBindValue(member ? QStringLiteral("木纹系列%1").arg(fid) : QString());
        query.addBindValue(QString::number(id % 300));
        query.addBindValue(thumbUrl(id));
        query.addBindValue(QStringLiteral("upload/bom/%1.jpg").arg(id));
        query.exec();
        label.addBindValue(id % 10 == 0 ? 1 : 2);
        label.addBindValue(id);
        label.exec();
        if (member) {
            QVariantMap record;
            record.insert(QStringLiteral("thumb_url"), thumbUrl(id));
            if (id == fid)
                record.insert(QStringLiteral("bids"),
                              QStringLiteral(",%1,%2,%3,%4,").arg(fid).arg(fid + 1).arg(fid + 2).arg(fid + 3));
            map.insert(QString::number(id), record);
        }
    }
    db.commit();
    BomLogic::setBomMap(map);
    for (int i = 0; i < kPictures; ++i) {
        QImage thumb(187, 140, QImage::Format_RGB32);
        thumb.fill(QColor(100 + i, 150, 180));
        thumb.save(PhotoManager::cachePathForUrl(QStringLiteral("bench/bom/%1.png").arg(i)), "PNG");
    }
}

QString placeholders()
{
    QStringList ids;
    for (int id : qAsConst(g_catalogues))
        ids.append(QString::number(id));
    return ids.join(QLatin1Char(','));
}

// The same rows by a bare query, one plain item each with its cached icon.
double baseline(int *rows)
{
    QStandardItemModel model;
    QElapsedTimer clock;
    clock.start();
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.exec(QStringLiteral("SELECT id,name,fid,fname,showPicCount,price,unit,thumb_url,file_url FROM bom"
                              " WHERE cid IN (%1)")
                   .arg(placeholders()));
    while (query.next()) {
        auto *item = new QStandardItem(query.value(1).toString());
        item->setData(query.value(0).toInt(), Qt::UserRole);
        item->setIcon(QIcon(QPixmap(PhotoManager::cachePathForUrl(query.value(7).toString()))));
        model.appendRow(item);
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    *rows = model.rowCount();
    return ms;
}

// "12.3 ms (min 11.9, max 14.0)"
QString spread(const QList<double> &values, const char *unit)
{
    return QStringLiteral("%1%2 (min %3, max %4)")
        .arg(RatioSeries::median(values), 0, 'f', 2)
        .arg(QLatin1String(unit))
        .arg(*std::min_element(values.cbegin(), values.cend()), 0, 'f', 2)
        .arg(*std::max_element(values.cbegin(), values.cend()), 0, 'f', 2);
}

int roundsOption(const QStringList &arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = at >= 0 ? arguments.value(at + 1).toInt() : kRounds;
    return qMax(rounds, 1);
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    QElapsedTimer clock;
    clock.start();
    makeDatabase();
    std::printf("database: %d materials (%d in families of four) under a tree of %d catalogues, %.0f ms\n\n",
                kMaterials, kInFamilies, int(g_catalogues.size()), clock.nsecsElapsed() / 1e6);

    // Each round times the bare read and the fill one after the other, so a
    // busier moment of the machine moves both; the ratio is taken per round.
    const int rounds = roundsOption(app.arguments());
    QList<double> bares;
    QList<double> fills;
    QList<double> ratios;
    QList<double> searches;
    QList<double> paints;
    int bareRows = 0;
    int items = 0;
    int found = 0;
    BenchTools::resetPeakMemory();
    for (int round = 0; round < rounds; ++round) {
        const double bare = baseline(&bareRows);
        MaterialView view;
        view.resize(1200, 800);
        view.loadData(QStringLiteral("1"));
        // the load itself, without its timer
        QElapsedTimer fill;
        fill.start();
        view.loadDataDone();
        const double filled = fill.nsecsElapsed() / 1e6;
        items = view.materialModel()->rowCount();
        // what the user then waits for: the layout and the first screen of icons
        QElapsedTimer painting;
        painting.start();
        view.viewport()->grab();
        paints.append(painting.nsecsElapsed() / 1e6);
        QElapsedTimer searching;
        searching.start();
        view.searchByStyle(QStringLiteral("暖色"));
        searches.append(searching.nsecsElapsed() / 1e6);
        found = view.materialModel()->rowCount();
        bares.append(bare);
        fills.append(filled);
        ratios.append(filled / bare);
        std::printf("round %d: bare read %.1f ms, fill %.1f ms, %.2f x, first screen painted %.1f ms\n", round + 1,
                    bare, filled, filled / bare, paints.last());
        // let the pending timer end before the next round
        settle(600);
    }
    const int expected = kMaterials - kInFamilies + kInFamilies / 4;
    if (items != expected) {
        std::fprintf(stderr, "the list has %d items, not %d\n", items, expected);
        return 1;
    }
    std::printf("\nbaseline: bare query of the same %d rows into a QStandardItemModel with icons: %s\n", bareRows,
                qPrintable(spread(bares, " ms")));
    std::printf("loadData to the %d items built: %s\n", items, qPrintable(spread(fills, " ms")));
    const double ratio = RatioSeries::median(ratios);
    std::printf("fill against the bare read, median of %d rounds: %s (goal: at most 2) %s\n", rounds,
                qPrintable(spread(ratios, "x")), ratio <= 2 ? "met" : "NOT met");
    std::printf("first screen of the list painted after the fill (layout and visible icons): %s\n",
                qPrintable(spread(paints, " ms")));
    std::printf("searchByStyle over the built items (%d found): %s\n", found, qPrintable(spread(searches, " ms")));
    std::printf("peak memory (VmHWM): %s\n", qPrintable(peakMemory()));
    return 0;
}
