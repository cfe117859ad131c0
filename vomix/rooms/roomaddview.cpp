/*
 * Shows the rooms of one category as icons and keeps the picks made across categories. loadData
 * reads the rooms from the local table when off line and otherwise asks the server, whose answer
 * goes through loadDataDone and handleRooms into the model. The picks are held in an id list, a
 * name list and a map of room data, apart from the model, so emptying or refilling the list leaves
 * them alone. Both a click and 全选 end in select, which changes these three together and redraws
 * the item. The view shows the model through a filter proxy, so its indexes must be mapped back
 * before an item is looked up.
 */
#include "roomaddview.h"

#include "httpfile.h"
#include "photomanager.h"
#include "roommodel.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"

#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItem>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;

RoomAddView::RoomAddView(QWidget *parent)
    : QListView(parent)
{
    m_model = new RoomModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setDynamicSortFilter(true);
    // Column -1 makes the filter look at all columns instead of a single one.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setAlternatingRowColors(false);
    setIconSize(QSize(90, 90));
    // A cell is 20 wider and 30 higher than the 90 x 90 icon, which leaves space for the caption.
    setGridSize(QSize(110, 120));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setStyleSheet(QStringLiteral("background-color: rgb(194, 194, 194);"));
}

// Eleven characters become the first ten and "...", while a name of exactly ten stays whole. Use
// it for display only: the cut text must not get into the names sent on.
QString RoomAddView::cutCaption(const QString &name)
{
    return name.size() > 10 ? name.left(10) + QStringLiteral("...") : name;
}

void RoomAddView::clearRooms()
{
    m_model->clearRooms();
}

// Replaces the picks: "3,9" becomes the two entries "3" and "9". Empty ids return early and leave
// the picks as they were, since splitting an empty text would give a list with one empty entry.
void RoomAddView::setSelection(const QString &ids, const QString &names)
{
    if (ids.isEmpty())
        return;
    m_selectedIds = ids.split(QLatin1Char(','));
    m_selectedNames = names.split(QLatin1Char(','));
}

void RoomAddView::dropMarkers()
{
    // Each removeOne takes out the first match at most and does nothing if there is none. The "''"
    // entry can come from RoomListView, which keeps that text as the id list when it was asked to
    // load an empty one.
    m_selectedIds.removeOne(QStringLiteral("0"));
    m_selectedIds.removeOne(QStringLiteral("''"));
    m_selectedNames.removeOne(QStringLiteral("0"));
}

void RoomAddView::appendRoom(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl)
{
    // The tick is worked out from the picked ids, so a room picked earlier shows as ticked when
    // its category is loaded again. Passing nullptr asks for a new item; select passes an existing
    // one.
    QStandardItem *item = m_model->createItem(id, name, thumbUrl, fileUrl,
                                              m_selectedIds.contains(QString::number(id)), nullptr);
    item->setData(thumbUrl, RoomModel::ThumbUrlRole);
    item->setData(fileUrl, RoomModel::PictureUrlRole);
    item->setData(name, RoomModel::ShortNameRole);
    // the caption gets cut on a toggle; names sent on keep the loaded one
    item->setData(name, LoadedNameRole);
}

void RoomAddView::loadData(const QString &cid)
{
    // Taken before the on-line check, so a local load also outdates an answer still on its way.
    const quint64 serial = m_loads.begin();
    if (VSetting().isOffLine()) {
        m_model->clearRooms();
        QSqlQuery query(VDataBase::getInstance()->getDataBase());
        query.prepare(QStringLiteral("SELECT id, name, thumb_url, file_url FROM room WHERE cid = ?"));
        query.addBindValue(cid);
        if (query.exec()) {
            while (query.next())
                appendRoom(query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                           query.value(3).toString());
        }
        return;
    }
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("defalut"))
                               ->getData(VCommand(QStringLiteral("load_rooms")).add(QStringLiteral("cid"), cid));
    // the wait cursor goes however the request ends: answered, destroyed
    // unanswered, or never made (no session)
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void RoomAddView::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    // If category A is clicked and then B, A's answer no longer has the latest serial and is
    // dropped, even when it comes last.
    if (!m_loads.isLatest(serial))
        return;
    handleRooms(QString::fromUtf8(reply->readAll()));
    emit sLoadDone();
}

void RoomAddView::handleRooms(const QString &text)
{
    // Emptied before parsing, so an unreadable answer leaves an empty list and not the rooms of
    // the previous category.
    m_model->clearRooms();
    bool ok = true;
    const QVariantList rooms = parse(text, ok).toList();
    if (!ok)
        return;
    const QString root = VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath();
    // the pictures are fetched one by one while the list fills: nothing may
    // refill or clear it meanwhile
    Fendal::VWait::Scope quiet;
    for (const QVariant &entry : rooms) {
        const QVariantMap room = entry.toMap();
        const QString thumbUrl = room.value(QStringLiteral("thumb_url")).toString();
        const QString path = PhotoManager::cachePathForUrl(thumbUrl);
        // Decoding the file, not just looking for it, also catches a broken or cut-off picture.
        // Such a file is removed and fetched again.
        const QImage cached(path);
        if (cached.isNull() || cached.width() < 1 || cached.height() < 1) {
            QFile::remove(path);
            HttpFile file;
            file.downloadToFile(root + QLatin1Char('/') + thumbUrl, path, QString());
        }
        // Comes after the fetch, so a picture that arrived is on disk before its item is made. The
        // result of the fetch is not looked at: a room without a picture is still listed.
        appendRoom(room.value(QStringLiteral("id")).toInt(), room.value(QStringLiteral("name")).toString(), thumbUrl,
                   room.value(QStringLiteral("file_url")).toString());
    }
}

// Brings one room to the wanted state. A room already in that state returns early, so 全选 adds no
// room twice. With ids "3" and "9", unticking 9 finds it at position 1 and leaves "3".
void RoomAddView::select(QStandardItem *item, bool on)
{
    const QString id = QString::number(item->data(RoomModel::IdRole).toInt());
    const QString name = item->data(LoadedNameRole).toString();
    const int at = m_selectedIds.indexOf(id);
    if (!on && at >= 0) {
        m_selectedIds.removeAt(at);
        m_selectedNames.removeOne(name);
        m_selection.remove(id);
    } else if (on && at < 0) {
        m_selectedIds.append(id);
        m_selectedNames.append(name);
        // Uses the same keys as the server's room maps, so a receiver reads newly picked and
        // preloaded rooms alike.
        QVariantMap room;
        room.insert(QStringLiteral("id"), id);
        room.insert(QStringLiteral("name"), name);
        room.insert(QStringLiteral("thumb_url"), item->data(RoomModel::ThumbUrlRole).toString());
        room.insert(QStringLiteral("file_url"), item->data(RoomModel::PictureUrlRole).toString());
        m_selection.insert(id, room);
    } else {
        return;
    }
    // Passing the item itself updates it in place. Its caption is cut here, while LoadedNameRole
    // still holds the full name for the next toggle.
    m_model->createItem(id.toInt(), cutCaption(name), item->data(RoomModel::ThumbUrlRole).toString(),
                        item->data(RoomModel::PictureUrlRole).toString(), on, item);
}

void RoomAddView::toggle(QStandardItem *item)
{
    // The picked ids decide the new state, not Qt's own selection, which only highlights.
    const QString id = QString::number(item->data(RoomModel::IdRole).toInt());
    select(item, !m_selectedIds.contains(id));
    viewport()->update();
}

void RoomAddView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // The index belongs to the proxy. Unmapped, it would point at the wrong row as soon as a
    // filter hides rooms.
    QStandardItem *item = m_model->itemFromIndex(m_proxy->mapToSource(index));
    if (!item)
        return;
    if (!m_multiSelect) {
        QVariantMap room;
        room.insert(QStringLiteral("thumb_url"), item->data(RoomModel::ThumbUrlRole).toString());
        room.insert(QStringLiteral("file_url"), item->data(RoomModel::PictureUrlRole).toString());
        room.insert(QStringLiteral("id"), item->data(RoomModel::IdRole).toString());
        emit sSelectRoom(room);
    } else {
        // Set before the base class handles the press, which then reads it: with Ctrl alone held
        // the highlight adds up, otherwise it moves to the clicked room.
        setSelectionMode(event->modifiers() == Qt::ControlModifier ? QAbstractItemView::MultiSelection
                                                                    : QAbstractItemView::SingleSelection);
        toggle(item);
    }
    QListView::mousePressEvent(event);
}

void RoomAddView::setAllSelected(int state)
{
    // Walks the source model and not the proxy, so rooms hidden by a filter are ticked too. Picks
    // from other categories are not touched.
    for (int row = 0; row < m_model->rowCount(); ++row)
        select(m_model->item(row), state != 0);
    viewport()->update();
}

// The text is a regular expression, so "." matches any character, and an empty text shows all
// rooms again. Hiding a room does not unpick it.
void RoomAddView::filter(const QString &text)
{
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp));
}
