/*
 * Brings a room's outlines, names and picture into memory, either from the server's JSON answer or
 * from the room and room_area tables, and writes edited areas back to either place. Both loading
 * paths fill the same text members, fetch the picture into the cache and end by emitting
 * setupDone(). buildPolygons() is a separate, later step, since it needs the picture item to scale
 * the texts into points. Each load has a serial number that is checked again after every wait,
 * because another load can begin meanwhile and take over the shared members.
 */
#include "editlogic.h"

#include "httpfile.h"
#include "outlinetext.h"
#include "photomanager.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"
#include "waitcursor.h"

#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QNetworkReply>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VReply;
using Fendal::VSetting;
using Fendal::VWait;

namespace {

// Two quote characters, not an empty string: fetchPicture() treats an address with this text like
// an empty one and downloads nothing.
const QString kEmptyAddress = QStringLiteral("''");

// Product ids travel as text, and both an empty id and "0" mean that no product is set.
bool noProduct(const QString &pid)
{
    return pid.isEmpty() || pid == QLatin1String("0");
}

// Points of each polygon part (kept even when empty, so region i keeps
// name i), placed on the picture in single precision.
QList<QList<QPointF>> placeParts(const QString &text, float W, float H, float px, float py)
{
    // Outline coordinates are fractions of the picture size, so each is scaled and then shifted by
    // the picture's position: x = 0.5 on a picture 800 wide that stands at 10 becomes 0.5 * 800 +
    // 10 = 410.
    QList<QList<QPointF>> polygons;
    for (const QString &part : OutlineText::splitPolygons(text)) {
        QList<QPointF> points;
        for (const QPointF &f : OutlineText::readPoints(part))
            points << QPointF(float(f.x()) * W + px, float(f.y()) * H + py);
        polygons << points;
    }
    return polygons;
}

} // namespace

EditLogic::EditLogic(QObject *parent)
    : QObject(parent)
{
}

EditLogic::~EditLogic() = default;

// Begins a new load and makes earlier ones outdated. Both paths return before any data is there,
// so callers have to wait for setupDone().
void EditLogic::load(const QString &roomId)
{
    // applyAreaRow() appends to the names and the rows are inserted into the map one by one, so
    // leftovers of the previous room would mix with the new ones.
    m_areaData.clear();
    m_areaNames.clear();
    m_roomId = roomId;
    VSetting().setValue(QStringLiteral("room_id"), roomId);
    const quint64 serial = m_loads.begin();

    if (m_localMode) {
        // The serial is captured by value and compared when the timer and the wait are over, so a
        // load replaced during the delay doesn't run for the newer room.
        QTimer::singleShot(500, this, [this, serial] {
            // the areas it makes replace what a wait may still hold
            VWait::whenQuiet(this, [this, serial] {
                if (m_loads.isLatest(serial))
                    doOffLine();
            });
        });
        return;
    }
    QNetworkReply *reply =
        VNetwork::getInstance(QStringLiteral("defalut"))->getData(VCommand(QStringLiteral("load_area")).add(QStringLiteral("id"), roomId));
    if (!reply)
        return;
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

// Takes the room record first, then the picture, then the area rows. An answer that doesn't parse
// ends the load here without setupDone(), with the text members untouched.
void EditLogic::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    // an answer to a load that a later one replaced
    if (!m_loads.isLatest(serial))
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = false;
    const QVariantMap result = parse(text, ok).toMap();
    if (!ok)
        return;

    const QVariantMap room = result.value(QStringLiteral("vx_room")).toMap();
    m_presetProduct = room.value(QStringLiteral("pid")).toString();
    if (!noProduct(m_presetProduct)) {
        m_thumbUrl = room.value(QStringLiteral("thumb_url")).toString();
        m_fileUrl = room.value(QStringLiteral("file_url")).toString();
    }
    // These must be set before the rows are read: applyAreaRow() looks at whether the region text
    // is empty to decide if the rows count.
    m_regionText = room.value(QStringLiteral("select_area")).toString();
    m_shelterText = room.value(QStringLiteral("shelter_area")).toString();
    m_frameText = room.value(QStringLiteral("bounding")).toString();
    m_roomName = room.value(QStringLiteral("name")).toString();
    // Stored as empty so that users of presetProduct() have one form of "none" to test for.
    if (m_presetProduct == QLatin1String("0"))
        m_presetProduct.clear();
    // The room's own record sits under "-1" beside the area rows, which are keyed by their outline
    // text. Two rows with the same outline therefore share one entry, and the later one stays.
    m_areaData.insert(QStringLiteral("-1"), room);

    fetchPicture(room.value(QStringLiteral("file_url")).toString());
    if (!m_loads.isLatest(serial))
        return; // a newer load came in while the picture was downloading

    // Belongs to one pass over the rows: it turns true at the first row if the room record had no
    // region text, and later rows are then appended.
    bool rowsGiveAreas = false;
    for (const QVariant &item : result.value(QStringLiteral("vx_room_area")).toList()) {
        const QVariantMap row = item.toMap();
        const QString outline = row.value(QStringLiteral("select_area")).toString();
        m_areaData.insert(outline, row);
        takePreset(row.value(QStringLiteral("pid")).toString());
        applyAreaRow(outline, row.value(QStringLiteral("bounding")).toString(),
                     row.value(QStringLiteral("name")).toString(), &rowsGiveAreas);
    }
    qDebug() << "m_region: " << m_regionText;
    emit setupDone();
}

// Fills the same members as loadDataDone(), from the local tables. A failed query is logged and
// the load goes on, so setupDone() is emitted even when nothing could be read.
void EditLogic::doOffLine()
{
    // Takes the current serial instead of beginning a new one, so it continues the load that led
    // here and can still notice a newer one after the picture download.
    const quint64 serial = m_loads.latest();
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QSqlQuery room(db);
    room.prepare(QStringLiteral("select select_area,shelter_area,door_count,light,overlap,turn_over,door_vcount,"
                                "bounding,vmirror,name,file_url,pid from room where id = ?"));
    room.addBindValue(m_roomId);
    if (room.exec()) {
        while (room.next()) {
            m_presetProduct = room.value(QStringLiteral("pid")).toString();
            if (noProduct(m_presetProduct))
                m_presetProduct.clear();
            m_regionText = room.value(QStringLiteral("select_area")).toString();
            m_shelterText = room.value(QStringLiteral("shelter_area")).toString();
            m_frameText = room.value(QStringLiteral("bounding")).toString();
            m_roomName = room.value(QStringLiteral("name")).toString();
            // The room's own settings are kept as integers, while the area rows below keep their
            // values as strings.
            QVariantMap own;
            for (const char *key : {"door_count", "light", "overlap", "turn_over", "door_vcount", "vmirror"})
                own.insert(QLatin1String(key), room.value(QLatin1String(key)).toInt());
            m_areaData.insert(QStringLiteral("-1"), own);
            fetchPicture(room.value(QStringLiteral("file_url")).toString());
            // Going on would put this room's rows into the map and names that the newer load has
            // already cleared for itself.
            if (!m_loads.isLatest(serial))
                return;
        }
    } else {
        qWarning() << "room query failed:" << room.lastError().text();
    }

    QSqlQuery areas(db);
    areas.prepare(QStringLiteral("select select_area,door_count,light,overlap,turn_over,door_vcount,vmirror,name,"
                                 "door_hstype,door_vstype,pid,bounding,id from room_area where rid = ?"));
    areas.addBindValue(m_roomId);
    bool rowsGiveAreas = false;
    if (areas.exec()) {
        while (areas.next()) {
            takePreset(areas.value(QStringLiteral("pid")).toString());
            const QString outline = areas.value(QStringLiteral("select_area")).toString();
            QVariantMap row;
            for (const char *key : {"select_area", "door_count", "light", "overlap", "turn_over", "door_vcount",
                                    "vmirror", "name", "door_hstype", "door_vstype", "id"})
                row.insert(QLatin1String(key), areas.value(QLatin1String(key)).toString());
            m_areaData.insert(outline, row);
            applyAreaRow(outline, areas.value(QStringLiteral("bounding")).toString(),
                         areas.value(QStringLiteral("name")).toString(), &rowsGiveAreas);
        }
    } else {
        qWarning() << "room area query failed:" << areas.lastError().text();
    }
    qDebug() << "offline m_region: " << m_regionText;
    emit setupDone();
}

// A row without a product leaves the preset alone; otherwise the row replaces it. With row
// products "7", "0", "9" the preset ends as "9", whatever the room record held.
void EditLogic::takePreset(const QString &pid)
{
    if (!noProduct(pid))
        m_presetProduct = pid;
}

// Areas kept on the room record win; otherwise the rows give the outlines,
// frames and names in row order.
void EditLogic::applyAreaRow(const QString &outline, const QString &frame, const QString &name, bool *rowsGiveAreas)
{
    // With no region text on the room, rows A and B give the text AB and two names: A sets the
    // flag, B is appended. The flag is needed because the text is no longer empty at B. If the
    // room has its own text, neither branch runs and the names stay empty.
    if (*rowsGiveAreas) {
        m_regionText += outline;
        m_frameText += frame;
        m_areaNames << name;
    } else if (m_regionText.isEmpty()) {
        *rowsGiveAreas = true;
        m_regionText = outline;
        m_frameText = frame;
        m_areaNames << name;
    }
}

// Sets the cache path and downloads the picture if that file can't be read as an image. The call
// returns when the download has ended, and events may be handled meanwhile, which is why callers
// check their serial afterwards.
void EditLogic::fetchPicture(const QString &fileUrl)
{
    m_picturePath = PhotoManager::cachePathForUrl(fileUrl);
    // Decoding the file, rather than testing that it exists, means that a truncated or damaged one
    // is fetched again.
    if (!QImage(m_picturePath).isNull())
        return;
    // Kept in a local variable because m_roomId can change during the download, and the entry
    // removed at the end must be the one added here.
    const int number = m_roomId.toInt();
    // A second request for the same room during its download returns at once, with the path set
    // but the picture possibly not there yet.
    if (m_runningDownloads.contains(number))
        return;
    m_runningDownloads << number;
    if (!fileUrl.isEmpty() && fileUrl != kEmptyAddress) {
        // Addresses without an http or https scheme are relative to the server root.
        const bool absolute = fileUrl.startsWith(QLatin1String("http://")) || fileUrl.startsWith(QLatin1String("https://"));
        const QString address = absolute
                                    ? fileUrl
                                    : VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                                          + QLatin1Char('/') + fileUrl;
        // the editor's items and this load's rows wait with it
        VWait::Scope quiet;
        // The object lives on the stack, so the download has to be over before this block ends.
        HttpFile file;
        file.setObjectName(QStringLiteral("room_") + m_roomId);
        connect(&file, &HttpFile::sDownloadProcess, this,
                [this](qint64 done, qint64 total, HttpFile *from) { emit sDownloadProcess(done, total, from); });
        file.downloadToFile(address, m_picturePath, QString());
    }
    m_picturePath = PhotoManager::cachePathForUrl(fileUrl);
    m_runningDownloads.removeAll(number);
}

// Needs the texts of a finished load. Without a picture the region parts are still split, but the
// three point lists stay empty.
void EditLogic::buildPolygons(QGraphicsPixmapItem *picture)
{
    m_regionPolygons.clear();
    m_shelterPolygons.clear();
    m_framePolygons.clear();
    qDebug() << "m_region :" << m_regionText;
    m_regionParts = OutlineText::splitPolygons(m_regionText);
    qDebug() << "m_lstOrigins :" << m_regionParts;
    if (!picture)
        return;

    const QRectF bounds = picture->boundingRect();
    // The size is cut to whole pixels before scaling, so a width of 800.5 counts as 800.
    const float W = int(bounds.width());
    const float H = int(bounds.height());
    const float px = float(picture->scenePos().x());
    const float py = float(picture->scenePos().y());
    m_regionPolygons = placeParts(m_regionText, W, H, px, py);
    m_shelterPolygons = placeParts(m_shelterText, W, H, px, py);
    m_framePolygons = placeParts(m_frameText, W, H, px, py);
    qDebug() << "m_lstRegions :" << m_regionPolygons;
}

// Shared check of both saves. An empty region list passes the outline test, so a room can be saved
// with no areas; the shelter and frame texts are judged by readAllPoints() alone.
bool EditLogic::outlinesWritable(const QVariantList &regions, const QString &shelter, QString *error)
{
    // an area is its outline: one without would be a row of nothing
    bool writable = true;
    QStringList texts{shelter};
    for (const QVariant &item : regions) {
        const QVariantMap area = item.toMap();
        const QString outline = area.value(QStringLiteral("area")).toString();
        writable = writable && !outline.isEmpty();
        texts << outline << area.value(QStringLiteral("bounding")).toString();
    }
    // Each text starts with its own flag, and the results are joined, so one damaged text refuses
    // the whole save.
    for (const QString &text : qAsConst(texts)) {
        bool wellFormed = true;
        OutlineText::readAllPoints(text, &wellFormed);
        writable = writable && wellFormed;
    }
    if (!writable) {
        if (error)
            *error = tr("区域数据有误");
        qWarning() << "area save refused: an outline is missing or damaged:" << texts;
    }
    return writable;
}

// Replaces the room's areas in the order check, delete, update room, insert rows. The check comes
// before the transaction, so refused data never touches the database.
bool EditLogic::saveLocal(const QVariantList &regions, const QString &shelter, QString *error)
{
    // an outline with "nan" or "inf" in it would stand for the room's areas
    if (!outlinesWritable(regions, shelter, error))
        return false;
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    // Used by each statement that fails after the transaction has begun: it copies the error text,
    // undoes the earlier steps and gives the false to return.
    auto fail = [&](const QSqlQuery &query) {
        if (error)
            *error = query.lastError().text();
        db.rollback();
        return false;
    };
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }

    QSqlQuery query(db);
    query.prepare(QStringLiteral("delete from room_area where rid = ?"));
    query.addBindValue(m_roomId);
    if (!query.exec())
        return fail(query);

    // The region and frame texts on the room record must be emptied, because applyAreaRow()
    // ignores the rows while the room has its own region text. Shelters have no rows and stay on
    // the room record.
    query.prepare(QStringLiteral("update room set select_area='',bounding='',shelter_area=? where id = ?"));
    query.addBindValue(shelter);
    query.addBindValue(m_roomId);
    if (!query.exec())
        return fail(query);

    // one row per area, each statement bound; the transaction makes them one write
    query.prepare(QStringLiteral("REPLACE INTO room_area (id,rid,name,select_area,door_count,light,overlap,bounding,"
                                 "by_group,turn_over,door_vcount,vmirror,door_hstype,door_vstype,pid) "
                                 "VALUES (NULL,?,?,?,1,127,0,?,0,0,1,0,0,0,0)"));
    // The statement is prepared once and bound anew for each area; the order must match the
    // placeholders: room id, name, outline, frame. The other columns get the fixed values above,
    // so a product or light value an old row had is not carried over.
    for (const QVariant &item : regions) {
        const QVariantMap area = item.toMap();
        query.addBindValue(m_roomId);
        query.addBindValue(area.value(QStringLiteral("name")).toString());
        query.addBindValue(area.value(QStringLiteral("area")).toString());
        query.addBindValue(area.value(QStringLiteral("bounding")).toString());
        if (!query.exec())
            return fail(query);
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// Accounts that are not factory ones get true at once, with nothing checked or sent, so true
// doesn't by itself mean that the server stored the areas.
bool EditLogic::postAreas(const QVariantList &regions, const QString &shelter, QString *message)
{
    if (!VSetting().isFactory())
        return true;
    if (!outlinesWritable(regions, shelter, message))
        return false;

    QVariantMap save;
    save.insert(QStringLiteral("data"), regions);
    save.insert(QStringLiteral("shelter"), shelter);
    save.insert(QStringLiteral("rid"), m_roomId);
    bool ok = true;
    QByteArray body = VCommand::formData(serialize(save, ok));

    QString text;
    {
        WaitCursor wait;
        // Events run during the wait and may delete the reply. The guarded pointer then becomes
        // null, hence the second test after the wait.
        QPointer<QNetworkReply> reply =
            VNetwork::getInstance(QStringLiteral("room"))->postData(QStringLiteral("&cmd=save_room_area"), body);
        if (reply) {
            // a silent server must not hold the editor: the reply is cut
            // after the command time-out
            const bool ended = VWait::forReply(reply, VNetwork::commandTimeout());
            if (reply) {
                // After a time-out the text stays empty, which ends in the refusal below.
                if (ended && reply->isOpen())
                    text = QString::fromUtf8(reply->readAll());
                reply->deleteLater();
            }
        }
    }

    bool parsed = false;
    const QVariantMap answer = parse(text, parsed).toMap();
    // Success needs an explicit "yes". An empty or unreadable answer has no flag and returns
    // false, with an empty message because "msg" is missing too.
    if (answer.value(QStringLiteral("flag")).toString() == QLatin1String("yes"))
        return true;
    if (message)
        *message = answer.value(QStringLiteral("msg")).toString();
    return false;
}
