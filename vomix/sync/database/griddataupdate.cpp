/*
 * Refreshes the grid tables first and the pictures they name second. startUpdate() reads the style
 * ids from the local database and posts them; the reply goes to HandleRemoteData(), which hands
 * the body to a pool thread and follows it through m_watcher. When that future finishes,
 * DownloadImageResource() reads the picture addresses back from the tables, so it relies on the
 * write having ended. Each picture round raises m_phase, by which countPicture() tells its own
 * downloads from those of an earlier round.
 */
#include "griddataupdate.h"

#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"

#include <QDebug>
#include <QFile>
#include <QNetworkReply>
#include <QSet>
#include <QSqlError>
#include <QtConcurrent>

namespace {

// The order has to be that of the columns in createTables(): the statement built from this list
// names no columns, so the value at position n lands in the table's column n. The names double as
// the keys looked up in each row of the reply.
const char *const kStyleColumns[] = {
    "id", "groupIndex", "styleId", "typeEx", "gridWidth", "select_area", "name", "priority",
    "bomId", "horizontal", "vertical", "lineEnd1", "lineEnd2", "setsIndex", "rotate",
    "catelog", "price", "file_url", "thumb_url", "discard"};
const char *const kBomColumns[] = {"id", "name", "thumb_url", "file_url", "catelog", "discard"};

// N comes from the array itself, so the marks can't get out of step with the list: the six bom
// columns give "REPLACE INTO grid_bom VALUES(?,?,?,?,?,?);".
template <size_t N>
QString replaceStatement(const char *table, const char *const (&)[N])
{
    QStringList marks;
    for (size_t i = 0; i < N; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("REPLACE INTO %1 VALUES(%2);").arg(QLatin1String(table), marks.join(QLatin1Char(',')));
}

} // namespace

Q_GLOBAL_STATIC(GridDataUpdate, g_gridDataUpdate)

GridDataUpdate::GridDataUpdate()
{
    connect(&m_watcher, &QFutureWatcher<int>::resultReadyAt, this,
            [this](int at) { emit sImageResourceDownloadProgress(m_watcher.resultAt(at)); });
    // The written tables are read again and their pictures fetched after any
    // quiet wait, where a screen may still hold what they replace.
    connect(&m_watcher, &QFutureWatcher<int>::finished, this, [this] {
        Fendal::VWait::whenQuiet(this, [this] {
            emit sLoacalDBUpdateDone();
            DownloadImageResource();
        });
    });
}

// A write still running goes on to its commit without us; its reports die
// with the watcher.
GridDataUpdate::~GridDataUpdate() = default;

GridDataUpdate *GridDataUpdate::getInstance()
{
    if (g_gridDataUpdate.isDestroyed())
        return nullptr;
    return g_gridDataUpdate();
}

void GridDataUpdate::startUpdate()
{
    if (!Fendal::VSetting().value(QStringLiteral("isOffLine")).toBool())
        return;
    if (!createTables())
        return;
    const QStringList ids = loadStyleIds();
    if (ids.isEmpty())
        return;
    requestStyleDetails(ids);
}

bool GridDataUpdate::createTables()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    const bool style = query.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS grid_style(id integer PRIMARY KEY autoincrement,groupIndex int(11) NOT NULL,"
            "styleId varchar(255) NOT NULL,typeEx int(11) NOT NULL,gridWidth double NOT NULL,"
            "select_area varchar(255) NOT NULL,name varchar(255) NOT NULL,priority int(4) NOT NULL,"
            "bomId int(11) NOT NULL,horizontal int(1) NOT NULL,vertical int(1) NOT NULL,lineEnd1 int(1) NOT NULL,"
            "lineEnd2 int(2) NOT NULL,setsIndex int(1) NOT NULL,rotate int(1) NOT NULL,catelog int(11) NOT NULL,"
            "price double NOT NULL,file_url varchar(255) NOT NULL,thumb_url varchar(255) NOT NULL,"
            "discard tinyint(1) NOT NULL);"));
    const bool bom = query.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS grid_bom(id integer PRIMARY KEY autoincrement,name varchar(32) NOT NULL,"
            "thumb_url varchar(128) NOT NULL,file_url varchar(128) NOT NULL,catelog int(11) NOT NULL,"
            "discard tinyint(1) NOT NULL);"));
    return style && bom;
}

QStringList GridDataUpdate::loadStyleIds()
{
    QStringList ids;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // NULL ids drop out along with the empty ones, since NULL <> '' is not true in SQL.
    if (query.exec(QStringLiteral("SELECT distinct `style_id` FROM bom where style_id <> '';"))) {
        while (query.next())
            ids << query.value(0).toString();
    }
    query.finish();
    return ids;
}

void GridDataUpdate::requestStyleDetails(const QStringList &ids)
{
    qDebug() << (QStringLiteral("(") + ids.join(QLatin1Char(',')) + QStringLiteral(")"));
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(QVariant(ids), ok));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))
            ->postData(QStringLiteral("&cmd=select_grid_style_detail_by_grid_style_ids"), body);
    Fendal::VReply::onFinished(reply, this, &GridDataUpdate::HandleRemoteData);
}

void GridDataUpdate::HandleRemoteData(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    // The writer has its own copy of the body and its own end of the future.
    QFutureInterface<int> writer;
    writer.reportStarted();
    // Taking a new future drops the one watched before: an earlier writer still running finishes
    // its tables, but its progress and its end are no longer reported.
    m_watcher.setFuture(writer.future());
    // Copied here so that the pool's lambda needs nothing of this object, which may be gone before
    // the write ends.
    const int share = tableShare;
    QThreadPool::globalInstance()->start([writer, body, share]() mutable {
        writeTables(body, share, [&writer](int value) { writer.reportResult(value); });
        // Comes after the commit or rollback, and after a failed write too, so the picture phase
        // starts either way and works from whatever the tables hold.
        writer.reportFinished();
    });
}

void GridDataUpdate::UpdateDataToTable(QByteArray body)
{
    writeTables(body, tableShare, [this](int value) { emit sImageResourceDownloadProgress(value); });
}

void GridDataUpdate::writeTables(const QByteArray &body, int share, const std::function<void(int)> &progress)
{
    bool ok = false;
    const QVariantMap reply = parse(QString::fromUtf8(body), ok).toMap();
    const QVariantList styles = reply.value(QStringLiteral("grid_style")).toList();
    const QVariantList boms = reply.value(QStringLiteral("grid_bom")).toList();
    // The styles fill the first half of the share and the boms the second: with a share of 20,
    // four styles report 2, 5, 7 and 10, and two boms then 15 and 20. An empty list reports
    // nothing.
    const int half = int(share * 0.5);

    // This pool thread's own connection; one transaction, so a failure
    // midway leaves the old rows whole.
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    // If no transaction could be opened, each row commits by itself and the commit below is left
    // out.
    const bool transaction = db.transaction();
    QSqlQuery query(db);

    // Binds a row in column order as text, which SQLite's column affinity turns into numbers where
    // the column is numeric. A row that the table refuses is logged and left out, and the loop
    // goes on with the next.
    auto write = [&query](const QString &statement, const QVariantMap &row, const char *const *columns, int count) {
        query.prepare(statement);
        for (int c = 0; c < count; ++c)
            query.addBindValue(row.value(QLatin1String(columns[c])).toString());
        if (!query.exec())
            qDebug() << query.lastError().text();
    };

    const QString styleStatement = replaceStatement("grid_style", kStyleColumns);
    for (int i = 0; i < styles.size(); ++i) {
        write(styleStatement, styles.at(i).toMap(), kStyleColumns, int(std::size(kStyleColumns)));
        progress(int(double(i + 1) / styles.size() * half));
    }
    const QString bomStatement = replaceStatement("grid_bom", kBomColumns);
    for (int j = 0; j < boms.size(); ++j) {
        write(bomStatement, boms.at(j).toMap(), kBomColumns, int(std::size(kBomColumns)));
        progress(int(double(j + 1) / boms.size() * half) + half);
    }
    query.finish();
    if (transaction && !db.commit()) {
        qDebug() << db.lastError().text();
        db.rollback();
    }
}

void GridDataUpdate::DownloadImageResource()
{
    m_picturesDone = 0;
    const int phase = ++m_phase;

    QStringList addresses;
    QSet<QString> seen;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    for (const QString &statement : {QStringLiteral("select file_url, thumb_url from grid_style"),
                                     QStringLiteral("select file_url, thumb_url from grid_bom;")}) {
        if (!query.exec(statement))
            continue;
        while (query.next()) {
            for (int c = 0; c < 2; ++c) {
                const QString address = query.value(c).toString();
                // One picture may be named by several rows or by both tables; it must be fetched
                // and counted once, as m_pictureCount is the number of distinct addresses.
                if (!seen.contains(address)) {
                    seen.insert(address);
                    addresses << address;
                }
            }
        }
    }
    query.finish(); // no read left open while the table phase writes
    // Has to be set before the loop below, because a cached picture is counted at once and
    // countPicture() divides by this number.
    m_pictureCount = addresses.size();
    if (addresses.isEmpty()) {
        emit sImageResourceDownloadDone();
        return;
    }

    for (const QString &address : qAsConst(addresses)) {
        const QString path = PhotoManager::cachePathForUrl(address);
        if (QFile::exists(path)) {
            countPicture(phase);
            continue;
        }
        auto *info = new ImageDownloadInfo;
        info->url = address;
        info->localPath = path;
        info->kind = 2;
        ImageDownloadTask *task = ImageDownloadTask::create(info);
        // A download of an earlier refresh does not count in this one.
        connect(task, &ImageDownloadTask::downloadFinished, this, [this, phase] { countPicture(phase); });
        // Queued after the connection is made, so that even a download that ends at once is
        // counted.
        DownloadManager::getInstance()->addTask(task);
    }
}

void GridDataUpdate::countPicture(int phase)
{
    if (phase != m_phase)
        return;
    ++m_picturesDone;
    // Works in double to keep the fraction: 50 of 200 pictures give 0.25 * 80 + 20 = 40.
    emit sImageResourceDownloadProgress(int(double(m_picturesDone) / m_pictureCount * pictureShare + tableShare));
    if (m_picturesDone == m_pictureCount)
        emit sImageResourceDownloadDone();
}
