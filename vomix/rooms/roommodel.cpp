/*
 * Holds the rooms of the view in two stages: records waiting for a later page, and items already
 * in the rows. Loading fills the waiting records, and showPending turns those at the front into
 * items and asks for the thumbnails the cache lacks. A fetch reports only that it has ended;
 * updateModel then reads the picture from the cache file and puts it in the item. One token per
 * fetch ties the request to its end.
 */
#include "roommodel.h"

#include "photomanager.h"
#include "plaintext.h"
#include "threadpooldownfileitem.h"
#include "threadpoolengine.h"
#include "vwait.h"
#include "widgetresources.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

RoomModel::RoomModel(QObject *parent)
    : QStandardItemModel(parent)
{
    WidgetResources::ensureLoaded();
    setColumnCount(1);
    m_executor = new ThreadPoolDownFileItem(this);
    m_engine = new ThreadPoolEngine(this, m_executor, 8, true);
    // A fetch ends on a worker thread; the rows take its picture after any
    // quiet wait, as an answer would, never under a screen that holds them.
    connect(m_engine, &ThreadPoolEngine::sFinished, this, [this](QObject *task) {
        Fendal::VWait::whenQuiet(this, [this, task] { updateModel(task); });
    }, Qt::QueuedConnection);
}

RoomModel::~RoomModel()
{
    // the engine's workers end before the tokens they name go
    delete m_engine;
    m_engine = nullptr;
    qDeleteAll(m_tokens);
    qDeleteAll(m_pending);
}

QString RoomModel::shortName(const QString &name)
{
    // A name of 12 characters stays whole; one of 13 becomes its first 12 and three dots.
    return name.size() > 12 ? name.left(12) + QStringLiteral("...") : name;
}

QStandardItem *RoomModel::addRoom(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl)
{
    return createItem(id, name, thumbUrl, fileUrl, false, nullptr);
}

QStandardItem *RoomModel::createItem(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl,
                                     bool marked, QStandardItem *item)
{
    QPixmap picture(PhotoManager::cachePathForUrl(thumbUrl));
    // A null pixmap cannot be painted on, so a room whose thumbnail is not cached gets no mark.
    if (marked && !picture.isNull()) {
        // A quarter of the height, but at least 30: a picture 400 high gets a mark of 100, one 100
        // high gets 30 rather than 25.
        const int side = qMax(picture.height() / 4, 30);
        QPainter painter(&picture);
        painter.drawPixmap(QRect((picture.width() - side) / 2, (picture.height() - side) / 2, side, side),
                           QPixmap(QStringLiteral(":/images/hook.png")));
    }
    if (!item) {
        item = new QStandardItem;
        appendRow(item);
    }
    item->setText(name);
    item->setData(shortName(name), ShortNameRole);
    item->setToolTip(PlainText::toolTip(name));
    item->setData(id, IdRole);
    item->setData(thumbUrl, ThumbUrlRole);
    item->setData(fileUrl, PictureUrlRole);
    item->setIcon(QIcon(picture));
    item->setData(picture, PixmapRole);
    return item;
}

void RoomModel::appendPending(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl,
                              const QString &labels, const QString &catalogueName)
{
    auto *room = new PendingRoom;
    room->id = id;
    room->name = name;
    room->shortName = shortName(name);
    room->thumbUrl = thumbUrl;
    room->fileUrl = fileUrl;
    room->labels = labels;
    room->catalogueName = catalogueName;
    m_pending.append(room);
}

void RoomModel::queueThumbnail(const QString &thumbUrl)
{
    // Each fetch gets a token of its own, even for a repeated address, so m_tokens counts the
    // fetches still open.
    auto *token = new QObject;
    m_tokens.append(token);
    m_engine->addTask(qMakePair(token, thumbUrl));
}

bool RoomModel::showPending(int count, QList<QStandardItem *> &shown)
{
    // With 20 pending, a call for 15 leaves 5 and returns false; a next call for 8 builds those 5
    // and returns true.
    const int n = qMin(count, m_pending.size());
    for (int i = 0; i < n; ++i) {
        PendingRoom *room = m_pending.takeFirst();
        auto *item = new QStandardItem(room->name);
        item->setData(room->shortName, ShortNameRole);
        item->setData(room->id, IdRole);
        item->setData(room->thumbUrl, ThumbUrlRole);
        item->setData(room->fileUrl, PictureUrlRole);
        item->setData(room->labels, LabelsRole);
        item->setToolTip(PlainText::toolTip(tr("所在目录:") + room->catalogueName));
        item->setData(QPixmap(PhotoManager::cachePathForUrl(room->thumbUrl)), PixmapRole);
        // fetched when its card is built: a catalogue of thousands of rooms
        // asks only for the page it shows
        if (item->data(PixmapRole).value<QPixmap>().isNull())
            queueThumbnail(room->thumbUrl);
        // Appended only when complete, so the views see one insertion and no change signals. The
        // model owns the item from here; shown merely points to it.
        appendRow(item);
        shown.append(item);
        delete room;
    }
    return m_pending.isEmpty();
}

void RoomModel::clearRooms()
{
    qDeleteAll(m_pending);
    m_pending.clear();
    clear();
    // clear() also sets the column count to zero. The tokens stay, as their fetches are still to
    // end.
    setColumnCount(1);
}

void RoomModel::updateModel(QObject *task)
{
    // one token per fetch, freed when its fetch has ended
    if (m_tokens.removeOne(task))
        delete task;
    // Goes over every row without a picture rather than looking for the one that asked: that row
    // may be gone, and several rows may share an address.
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *room = item(row);
        if (!room->data(PixmapRole).value<QPixmap>().isNull())
            continue;
        const QPixmap picture(PhotoManager::cachePathForUrl(room->data(ThumbUrlRole).toString()));
        if (!picture.isNull())
            room->setData(picture, PixmapRole);
    }
}
