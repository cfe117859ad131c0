/*
 * Shows the rooms of a category or of an id list in one strip, page by page, and lets the user
 * change an id list through the room picker. Each load clears the list, takes a serial and goes
 * through startLoad to the local tables or the server; a result with an outdated serial is
 * dropped. Further pages come from one of two places: m_localShown of 0 or more means the local
 * table is read on from that row, -1 means the rest waits in m_pending. m_items and m_itemIds grow
 * and are emptied together. Pictures are queued while items are made and fetched once
 * startPictureLoads is called.
 */
#include "roomlistview.h"

#include "fittedthumbdelegate.h"
#include "listmodel.h"
#include "listroles.h"
#include "listsql.h"
#include "roomadddlg.h"
#include "roominfo.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vwait.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItem>
#include <QTimer>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

constexpr int OffLineDelayMs = 500;

} // namespace

RoomListView::RoomListView(QWidget *parent)
    : ListView(parent), m_info(new RoomInfo)
{
    setWrapping(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QListView{background-color:transparent;color:white;outline:none}"));
    // room pictures are 3:2; the icons are letterboxed squares
    setItemDelegate(new FittedThumbDelegate(FittedThumbDelegate::KeptThumbnail, this));
}

RoomListView::~RoomListView()
{
    // The picker's parent is the window, not this list, so it would outlive the list if it were
    // not released here. deleteLater puts the deletion off until control is back in the event
    // loop.
    if (m_roomPicker)
        m_roomPicker->deleteLater();
    delete m_info;
}

// The common start of both loads. It puts up the wait widget, so each way a load can end has to
// call hideWaitWidget.
void RoomListView::clearRooms()
{
    // -1 turns table paging off; doRoomByCidOff sets it to 0 when it starts reading.
    m_localShown = -1;
    m_loadedCount = 0;
    clearItems();
    m_itemIds.clear();
    clearPictureRequests();
    m_model->setSortRole(Qt::DisplayRole);
    showWaitWidget();
}

void RoomListView::loadRoomsByCid(const QString &cid)
{
    clearRooms();
    const int serial = beginLoad();
    // Set before startLoad, because addLocalPage reads the category from here, for the first page
    // and again for each later one.
    m_loadKey = cid;
    m_byIds = false;
    startLoad(serial, &RoomListView::doRoomByCidOff,
              VCommand(QStringLiteral("load_rooms")).add(QStringLiteral("cid"), cid));
}

void RoomListView::loadRoomsByIds(const QString &ids)
{
    clearRooms();
    const int serial = beginLoad();
    m_byIds = true;
    m_roomIdText = ids;
    // "''" is the text of an empty id list. There is nothing to fetch, so the load is finished on
    // the spot: wait widget away, listeners told, manage mode on. The serial taken above still
    // outdates any earlier load.
    if (ids == QLatin1String("''")) {
        hideWaitWidget();
        emit sLoadBomDone(true);
        setManageMode(true);
        return;
    }
    startLoad(serial, &RoomListView::doRoomOffLine,
              VCommand(QStringLiteral("load_room_with_rids")).add(QStringLiteral("rids"), ids));
}

// Off line the rooms come from the local tables after a short delay, on line
// from the server; either way only the newest load fills the list.
void RoomListView::startLoad(int serial, void (RoomListView::*offLine)(), const QString &command)
{
    if (VSetting().isOffLine()) {
        QTimer::singleShot(OffLineDelayMs, this, [this, serial, offLine] {
            // refilling drops the rows a wait may hold
            Fendal::VWait::whenQuiet(this, [this, serial, offLine] {
                // Checked when the work is due, not when it was asked for. Of two loads 200 ms
                // apart, the first wakes at 500 ms, finds itself outdated and does nothing; the
                // second fills the list at 700 ms.
                if (isLatestLoad(serial))
                    (this->*offLine)();
            });
        });
        return;
    }
    whenLoadText(serial, VNetwork::getInstance(QStringLiteral("defalut"))->getData(command),
                 [this](const QString &text) { roomsArrived(text); });
}

void RoomListView::roomsArrived(const QString &text)
{
    parseRooms(text);
    // An id list can be edited, so manage mode goes on, but only after the rooms are in, as the
    // add item belongs at the end.
    if (m_byIds)
        setManageMode(true);
}

void RoomListView::parseRooms(const QString &text)
{
    bool ok = false;
    // The leading :: calls the free function, even if a class in scope has a member of that name.
    const QVariant parsed = ::parse(text, ok);
    const QVariantList list = parsed.toList();
    // Set before sLoadBomDone, so a listener can already read the count. The items themselves are
    // made afterwards, in fillRooms.
    m_loadedCount = ok ? list.size() : 0;
    emit sLoadBomDone(true);
    if (!ok) {
        hideWaitWidget();
        return;
    }
    fillRooms(list);
}

void RoomListView::fillRooms(QVariantList list)
{
    // The list is taken by value because it is sorted in place here. Pages, id text and name text
    // all follow this order.
    sortMapsByKey(list, QStringLiteral("name"));
    // the list handed over replaces what is shown: the matching window hands
    // its rooms over on every opening
    const int loaded = m_loadedCount;
    // The loaded count is put aside before this call and set again after it, so that clearing the
    // old items cannot lose it.
    clearItems();
    m_loadedCount = loaded;
    m_itemIds.clear();
    clearPictureRequests();
    // Keeps the maps of all rooms, not just the first page, since openRoomPicker hands them to the
    // picker.
    m_roomMaps = list;
    m_roomIdText.clear();
    m_nameText.clear();
    m_pending.clear();
    addRooms(list.mid(0, PageSize));
    // The id and name texts cover each room, shown or not. Three rooms more than PageSize means
    // PageSize items and three maps in m_pending.
    for (int i = 0; i < list.size(); ++i) {
        const QVariantMap map = list.at(i).toMap();
        if (i >= PageSize)
            m_pending.append(map);
        m_roomIdText += QString::number(map.value(QStringLiteral("id")).toInt()) + QLatin1Char(',');
        m_nameText += map.value(QStringLiteral("name")).toString() + QLatin1Char(',');
    }
    if (list.size() > PageSize)
        setMoreItemShown(true);
    // Drops the comma after the last entry, "3,9," to "3,9". On an empty text chop does nothing.
    m_roomIdText.chop(1);
    m_nameText.chop(1);
    // With no such row the index is invalid, and mouseReleaseEvent and the step methods then do
    // nothing.
    m_clickedIndex = m_model->index(m_selectRow, 0);
    hideWaitWidget();
    startPictureLoads();
}

// Makes the item and records it, but does not put it into the model. The caller must do that with
// appendPhotos, or m_items would hold an item the list never shows.
QStandardItem *RoomListView::makeRoomItem(const QVariantMap &map, const QString &catalogue)
{
    const int id = map.value(QStringLiteral("id")).toInt();
    const QString thumbUrl = map.value(QStringLiteral("thumb_url")).toString();
    QStandardItem *item = m_model->createPhoto(id, map.value(QStringLiteral("name")).toString(),
                                               map.value(QStringLiteral("file_url")).toString(), thumbUrl);
    item->setSizeHint(m_itemSize);
    if (!catalogue.isEmpty())
        item->setData(catalogue, ListRole::Catalogue);
    m_items.append(item);
    m_itemIds.append(id);
    // Only queued here; nothing is fetched before startPictureLoads.
    queuePictureUnlessCached(item, id, PictureRequest::Room, thumbUrl);
    return item;
}

void RoomListView::addRooms(const QVariantList &maps, const QString &catalogue)
{
    QList<QStandardItem *> batch;
    batch.reserve(maps.size());
    // The items are collected first and handed to the model in one call, not row by row.
    for (const QVariant &map : maps)
        batch.append(makeRoomItem(map.toMap(), catalogue));
    m_model->appendPhotos(batch);
}

// Local rows of an id list become items as a reply's maps do, so the kept
// id list stays beside the items and a later page's pictures land on their
// own items.
void RoomListView::addLocalRooms(QSqlQuery &query)
{
    // Rows left from an earlier list must not turn up on a later page of this one.
    m_pending.clear();
    QList<QStandardItem *> page;
    int row = 0;
    while (query.next()) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), query.value(0));
        map.insert(QStringLiteral("name"), query.value(1));
        map.insert(QStringLiteral("thumb_url"), query.value(2));
        map.insert(QStringLiteral("file_url"), query.value(3));
        // Names of rows beyond the first page are collected too. doRoomOffLine takes off the last
        // comma.
        m_nameText += query.value(1).toString() + QLatin1Char(',');
        if (row < PageSize) {
            QStandardItem *item = makeRoomItem(map);
            item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            page.append(item);
        } else {
            m_pending.append(map);
        }
        ++row;
    }
    m_model->appendPhotos(page);
    m_loadedCount = row;
    if (row > PageSize)
        setMoreItemShown(true);
}

void RoomListView::doRoomByCidOff()
{
    // a large catalogue opens with its first page only: the rest is read
    // from the table page by page, in the same order
    m_pending.clear();
    // From here on showPendingItems reads further pages from the table instead of from m_pending.
    m_localShown = 0;
    m_localMore = false;
    addLocalPage(PageSize);
    if (m_localMore)
        setMoreItemShown(true);
    m_clickedIndex = m_model->index(m_selectRow, 0);
    hideWaitWidget();
    startPictureLoads();
}

// Reads one row beyond the page to know whether another page follows.
void RoomListView::addLocalPage(int limit)
{
    // With a limit of 50 and 120 rows, the first call asks for 51 from row 0 and keeps 50, the
    // second does the same from row 50, and the third gets the last 20 from row 100. A negative
    // limit is passed on as -1 to fetch all the rest.
    QSqlQuery query = ListSql::run(
            QStringLiteral("select id,name,thumb_url,file_url from room where cid = ? limit ? offset ?"),
            {m_loadKey, limit < 0 ? -1 : limit + 1, m_localShown});
    QList<QStandardItem *> page;
    m_localMore = false;
    while (query.next()) {
        // The extra row only proves that more follow. It is neither shown nor counted, so the next
        // page begins with it.
        if (limit >= 0 && page.size() == limit) {
            m_localMore = true;
            break;
        }
        QVariantMap map;
        map.insert(QStringLiteral("id"), query.value(0));
        map.insert(QStringLiteral("name"), query.value(1));
        map.insert(QStringLiteral("thumb_url"), query.value(2));
        map.insert(QStringLiteral("file_url"), query.value(3));
        QStandardItem *item = makeRoomItem(map, m_loadKey);
        item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        page.append(item);
        ++m_localShown;
    }
    m_model->appendPhotos(page);
}

void RoomListView::doRoomOffLine()
{
    QString ids;
    m_nameText.clear();
    m_localShown = -1;
    // The ids become part of the SQL text, as one placeholder cannot stand for a whole list. Only
    // the text idList gives back is used; if it refuses, the list stays empty and the load still
    // ends in the normal way.
    if (ListSql::idList(m_roomIdText, &ids)) {
        QSqlQuery query = ListSql::run(
                QStringLiteral("select id,name,thumb_url,file_url from room where id in(") + ids + QLatin1Char(')'));
        addLocalRooms(query);
    } else {
        m_pending.clear();
        m_loadedCount = 0;
    }
    emit sLoadBomDone(true);
    m_nameText.chop(1);
    // After addLocalRooms, so the add item lands behind the rooms.
    setManageMode(true);
    m_clickedIndex = m_model->index(m_selectRow, 0);
    hideWaitWidget();
    startPictureLoads();
}

// Adds the next page, or all that is left, behind the rooms already shown. The pictures of the new
// items are requested at the end in either case.
void RoomListView::showPendingItems(bool all)
{
    if (m_localShown >= 0) {
        // Read before setManageMode(false) changes it, so the old state can be restored once the
        // page is in.
        const bool manage = m_manage;
        if (!all)
            setManageMode(false);
        addLocalPage(all ? -1 : int(PageSize));
        if (!all && m_localMore)
            setMoreItemShown(true);
        if (!all && manage)
            setManageMode(true);
        startPictureLoads();
        return;
    }
    if (all) {
        addRooms(m_pending);
        m_pending.clear();
    } else {
        // the add item leaves the end while the page is added, and comes back
        const bool manage = m_manage;
        setManageMode(false);
        // The last page may be short: with a PageSize of 50 and 20 rooms waiting, 20 are added and
        // m_pending ends up empty.
        const int count = qMin(int(PageSize), m_pending.size());
        addRooms(m_pending.mid(0, count));
        m_pending = m_pending.mid(count);
        if (!m_pending.isEmpty())
            setMoreItemShown(true);
        if (manage)
            setManageMode(true);
    }
    startPictureLoads();
}

// Tells the receiver which neighbours a room has: 0 only a next one, 1 only a previous one, 2
// neither, 3 both.
int RoomListView::positionFlag(const QModelIndex &index) const
{
    const bool previous = index.sibling(index.row() - 1, 0).isValid();
    bool next = index.sibling(index.row() + 1, 0).isValid();
    // Leaves the last row out of the count, as it is not a room to step to in this mode. With 5
    // rows, row 2 has a next one (4 < 5) and row 3 has none (5 < 5 fails).
    if (m_manage && VSetting().value(QStringLiteral("user_type")).toInt() == 0)
        next = index.row() + 2 < m_model->rowCount();
    if (previous && next)
        return 3;
    if (previous)
        return 1;
    if (next)
        return 0;
    return 2;
}

// Does not set the id, so each caller sets it beside this call. The one m_info object is reused,
// and a receiver that keeps the pointer sees it change with the next click.
void RoomListView::fillInfo(const QModelIndex &index)
{
    m_info->name = index.data(ListRole::Name).toString();
    m_info->thumbUrl = index.data(ListRole::ThumbUrl).toString();
    m_info->fileUrl = index.data(ListRole::FileUrl).toString();
}

void RoomListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class handles the release first; the clicked index and the current id are read
    // after it.
    ListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || m_clickDisabled || !m_clickedIndex.isValid())
        return;
    m_info->id = m_currentId;
    qDebug() << "m_ind row,culomn22222: " << m_clickedIndex.row() << m_clickedIndex.column() << m_currentId;
    fillInfo(m_clickedIndex);
    // The add and more items carry reserved ids. Neither is a room, so sRoomClicked is not emitted
    // for them.
    if (m_currentId == ListItemId::Add) {
        openRoomPicker();
        return;
    }
    if (m_currentId == ListItemId::More)
        return;
    emit sRoomClicked(m_info, positionFlag(m_clickedIndex));
}

RoomAddDlg *RoomListView::roomPicker() const
{
    return m_roomPicker;
}

void RoomListView::openRoomPicker()
{
    // Made on first use and kept. Connecting here and not on each opening keeps one 确定 from
    // calling setRoomWithId several times.
    if (!m_roomPicker) {
        m_roomPicker = new RoomAddDlg(window());
        connect(m_roomPicker, &RoomAddDlg::sAddBom, this, &RoomListView::setRoomWithId);
        connect(m_roomPicker, &RoomAddDlg::sShowMaterial, this, &RoomListView::showRoom);
    }
    m_roomPicker->setSelection(m_roomIdText, m_nameText);
    QVariantMap extra;
    // Keyed by the id as text, as the picker looks rooms up. Without these maps, rooms chosen
    // earlier would come back from the picker without their picture addresses.
    for (const QVariant &room : qAsConst(m_roomMaps))
        extra.insert(room.toMap().value(QStringLiteral("id")).toString(), room);
    m_roomPicker->setExtraData(extra);
    m_roomPicker->loadData(VSetting().value(QStringLiteral("lid")).toString());
    // Blocks until the dialog closes. The result arrives during this call, through sAddBom.
    m_roomPicker->exec();
}

void RoomListView::leftClick()
{
    // There is no wrapping: before the first row, or when nothing has been clicked yet, the index
    // is invalid and nothing is emitted.
    const QModelIndex index = m_clickedIndex.sibling(m_clickedIndex.row() - 1, 0);
    if (!index.isValid())
        return;
    m_clickedIndex = index;
    m_info->id = index.data(ListRole::Id).toInt();
    fillInfo(index);
    emit sRoomClicked(m_info, positionFlag(index));
}

void RoomListView::rightClick()
{
    const QModelIndex index = m_clickedIndex.sibling(m_clickedIndex.row() + 1, 0);
    if (!index.isValid())
        return;
    // The new index is stored so that the next step goes on from this room.
    m_clickedIndex = index;
    m_info->id = index.data(ListRole::Id).toInt();
    fillInfo(index);
    emit sRoomClicked(m_info, positionFlag(index));
}

void RoomListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_offline)
        return;
    // Comes before the manage check, so a right click changes the current index even when no menu
    // opens.
    m_clickedIndex = sourceIndexAt(event->pos());
    if (!m_manage)
        return;
    QMenu menu(this);
    if (m_clickedIndex.isValid()
        && m_clickedIndex.data(ListRole::Id).toInt() != ListItemId::Question) {
        menu.addAction(m_deleteAction);
        if (m_shareEnabled && m_shareMenu)
            menu.addMenu(m_shareMenu);
    }
    // Stands outside the condition, so clearing is also offered on an empty spot, where there is
    // no room to delete or share.
    menu.addAction(m_clearAction);
    menu.exec(event->globalPos());
}

// Takes over the picker's result as the new list. Ids and names are matched by position and the
// remaining data is looked up by id. All rooms are added at once, without paging.
void RoomListView::setRoomWithId(QString ids, QString names, QVariantMap rooms)
{
    if (ids.endsWith(QLatin1Char(',')))
        ids.chop(1);
    if (names.endsWith(QLatin1Char(',')))
        names.chop(1);
    m_roomIdText = ids;
    m_nameText = names;
    // Ends any table paging, so a later page cannot bring in rooms of the category shown before.
    m_localShown = -1;
    // the picked rooms replace whatever a load still on its way would bring
    beginLoad();
    clearItems();
    m_itemIds.clear();
    m_pending.clear();
    clearPictureRequests();
    m_roomMaps.clear();
    if (!ids.isEmpty()) {
        const QStringList idList = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QStringList nameList = names.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < idList.size(); ++i) {
            // An id missing from the map gives an empty map; its item is still made, with the name
            // but without addresses.
            const QVariantMap room = rooms.value(idList.at(i)).toMap();
            m_roomMaps.append(room);
            const int id = idList.at(i).toInt();
            const QString thumbUrl = room.value(QStringLiteral("thumb_url")).toString();
            QStandardItem *item = m_model->addPhoto(id, nameList.value(i),
                                                    room.value(QStringLiteral("file_url")).toString(), thumbUrl);
            item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setSizeHint(m_itemSize);
            m_items.append(item);
            m_itemIds.append(id);
            // a thumbnail not in the cache is fetched as the loads fetch it
            queuePictureUnlessCached(item, id, PictureRequest::Room, thumbUrl);
        }
    }
    // Also emitted when the ids are empty, so listeners learn that the list has been emptied.
    emit sAddRoom(m_roomIdText);
    // Runs after the loop, so the add item follows the last room.
    placeAddItem();
    startPictureLoads();
}

void RoomListView::showRoom()
{
}
