// The case gallery off line over a generated account database: 300 folders
// three levels deep holding 20,000 photos. Timed from loadData(0, 1, ...)
// to the grid filled and painted once, against one SELECT of all rows of
// both tables. The goal: within 3 times the plain read.
#include "benchtools.h"
#include "caseloadview.h"
#include "caseloadwdt.h"
#include "localschema.h"
#include "photomanager.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

using BenchTools::peakMemory;
using BenchTools::quiet;
using BenchTools::resetPeakMemory;

namespace {

const int kTop = 12;
const int kChildren = 4;
const int kGrandchildren = 5; // 12 + 48 + 240 = 300 folders
const int kPhotos = 20000;
// One thumbnail address serves all 20,000 photos, so main() has to put a single file in the
// picture cache under this name before the gallery loads.
const QString kThumbUrl = QStringLiteral("bench/case.png");

// Folders go in parents first, because a child row needs its parent's id. Both tables are filled
// in one transaction, which spares a commit per insert. The returned ids are in the order of
// insertion, and the photo loop picks from that list.
QList<int> makeDatabase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    db.transaction();
    QSqlQuery fold(db);
    fold.prepare(QStringLiteral("INSERT INTO new_case_catelog (id, fId, priority, name, lId, clientName, clientId, "
                                "area, createTime) VALUES (?, ?, 0, ?, 0, '厂家', 0, '杭州', '2026-03-04 10:00:00')"));
    QList<int> folders;
    int next = 1;
    // Hands out ids in sequence and returns the new one, to be passed as the parent of the next
    // level. A top folder takes 1 + 4 * (1 + 5) = 25 ids, so the first tree is 1 to 25 and the
    // second top folder is 26.
    auto add = [&](int parent) {
        const int id = next++;
        fold.addBindValue(id);
        fold.addBindValue(parent);
        fold.addBindValue(QStringLiteral("文件夹%1").arg(id));
        fold.exec();
        folders << id;
        return id;
    };
    for (int t = 0; t < kTop; ++t) {
        const int top = add(0);
        for (int c = 0; c < kChildren; ++c) {
            const int child = add(top);
            for (int g = 0; g < kGrandchildren; ++g)
                add(child);
        }
    }
    QSqlQuery photo(db);
    photo.prepare(QStringLiteral("INSERT INTO cases (id, cid, pid, city, address, create_time, info, view_times, "
                                 "hide, clientId, clientName, thumb_url, file_url, name, fid) VALUES (?, 0, 0, "
                                 "'杭州', '西湖', '2026-05-06 07:08:09', '', 0, 0, 21, '经销商', ?, ?, ?, ?)"));
    for (int id = 1; id <= kPhotos; ++id) {
        // The bound values follow the order of the question marks: id, thumb_url, file_url, name,
        // fid. A column moved in the statement above needs its value moved here too.
        photo.addBindValue(id);
        photo.addBindValue(kThumbUrl);
        photo.addBindValue(QStringLiteral("bench/case%1.jpg").arg(id));
        photo.addBindValue(QStringLiteral("案例%1").arg(id));
        // Spreads the photos evenly over all levels: photo 1 goes to index 1 (folder 2), photo 300
        // to index 0 (folder 1). With 20,000 photos over 300 folders each folder gets 66 or 67.
        photo.addBindValue(folders.at(id % folders.size()));
        photo.exec();
    }
    db.commit();
    return folders;
}

// The plain read: every row of both tables, every column read once.
double plainSelect()
{
    QElapsedTimer timer;
    timer.start();
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    int values = 0;
    for (const char *sql : { "SELECT * FROM new_case_catelog", "SELECT * FROM cases" }) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.exec(QLatin1String(sql));
        const int columns = query.record().count();
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                values += query.value(c).toString().size() > 0;
        }
    }
    Q_UNUSED(values)
    return timer.nsecsElapsed() / 1e6;
}

// Times one load with its painting. repaint() paints before it returns, where update() would leave
// the painting to a later event, outside the clock. It paints visible widgets only, so main()
// shows the gallery first.
double galleryLoad(CaseLoadWdt &gallery)
{
    QElapsedTimer timer;
    timer.start();
    gallery.loadData(0, 1, QStringLiteral("共享相册"));
    gallery.caseView()->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    // no session: the folder covers are not asked for, as off line
    Fendal::VSetting().setValue(QStringLiteral("user_type"), 0);
    QImage thumb(300, 235, QImage::Format_RGB32);
    thumb.fill(QColor(120, 160, 200));
    thumb.save(PhotoManager::cachePathForUrl(kThumbUrl), "PNG");
    makeDatabase();

    // The plain read is measured before the gallery exists, so its peak does not hold the widgets'
    // memory.
    resetPeakMemory();
    double plainBest = 1e9;
    for (int i = 0; i < 3; ++i)
        plainBest = qMin(plainBest, plainSelect());
    const QString plainPeak = peakMemory();

    CaseLoadWdt gallery;
    gallery.resize(1200, 800);
    gallery.show();
    resetPeakMemory();
    // The fastest of three loads counts, as for the plain read; the start value is just larger
    // than any real time.
    double galleryBest = 1e9;
    for (int i = 0; i < 3; ++i)
        galleryBest = qMin(galleryBest, galleryLoad(gallery));
    const QString galleryPeak = peakMemory();
    const int shown = gallery.caseView()->model()->rowCount();
    const int counted = gallery.countFoldImages(gallery.caseData());

    std::printf("case gallery: 300 folders, %d photos\n", kPhotos);
    std::printf("  one SELECT of both tables   %8.1f ms   peak %s\n", plainBest, qPrintable(plainPeak));
    std::printf("  loadData(0, 1) and paint    %8.1f ms   peak %s   (%d cells, %d photos counted)\n", galleryBest,
                qPrintable(galleryPeak), shown, counted);
    // The goal is only printed: the exit code is 0 whatever the ratio.
    std::printf("  ratio %.2f (goal: at most 3)\n", galleryBest / plainBest);
    return 0;
}
