/*
 * Shows pictures as icons in a grid, with a tile that asks the owner for another picture, and
 * deletes pictures through the context menu. The items live in m_model and are shown through
 * m_proxy, while m_rows holds source row numbers, so a view index is mapped back before its row is
 * used. A stored picture is deleted in two steps, doDelete() sending the request and deleteDone()
 * removing the row on "yes"; a local one goes straight to removePictureRow().
 */
#include "detailaddview.h"

#include "detailaddmodel.h"
#include "detailaddviewutil.h"
#include "libraryresources.h"
#include "sendguard.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStandardItem>

namespace {

// Kept in PathRole where a picture has its path: the tile holds this integer, a picture a string.
constexpr int AddTileId = -1;
constexpr int PathRole = Qt::UserRole;
// the id of a picture the server holds; set for stored pictures only
constexpr int IdRole = Qt::UserRole + 1;

} // namespace

DetailAddView::DetailAddView(QWidget *parent)
    : QListView(parent)
    , m_model(new DetailAddModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_deleteAction(new QAction(tr("删除"), this))
    , m_util(new DetailAddViewUtil)
{
    LibraryResources::ensureLoaded();
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterKeyColumn(-1);
    setModel(m_proxy);
    setIconSize(QSize(150, 150));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setAlternatingRowColors(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    connect(m_deleteAction, &QAction::triggered, this, &DetailAddView::doDelete);
    connect(m_util, &DetailAddViewUtil::sDeleteDone, this, &DetailAddView::deleteDone);
}

DetailAddView::~DetailAddView()
{
    // Created without a parent, so no other object deletes it.
    delete m_util;
    // Without a parent the model is not deleted along with the view's other children; it goes
    // later, from the event loop.
    m_model->setParent(nullptr);
    m_model->deleteLater();
}

// The tile's row is not recorded in m_rows, which keeps it out of photoPaths(). A tile followed by
// two pictures gives m_rows {1, 2}.
QStandardItem *DetailAddView::addAddTile()
{
    auto *item = new QStandardItem;
    item->setData(AddTileId, PathRole);
    item->setIcon(QIcon(QPixmap(QStringLiteral(":/images/plus_gray.png")).scaledToHeight(100)));
    item->setSizeHint(QSize(100, 100));
    item->setForeground(QBrush(Qt::gray, Qt::SolidPattern));
    m_model->appendRow(item);
    return item;
}

void DetailAddView::addStoredPhoto(const QString &path, const QString &id)
{
    auto *item = new QStandardItem;
    item->setData(path, PathRole);
    item->setData(id, IdRole);
    item->setIcon(QIcon(QPixmap(path)));
    m_model->appendRow(item);
    // An item has no row until it is in the model, so the number is read after appendRow().
    m_rows.append(item->row());
}

void DetailAddView::addPhoto(const QString &path)
{
    auto *item = new QStandardItem;
    item->setData(path, PathRole);
    item->setIcon(QIcon(QPixmap(path)));
    m_model->appendRow(item);
    m_rows.append(item->row());
}

void DetailAddView::clear()
{
    // This removes the add tile too, so an owner that still wants it has to call addAddTile()
    // again.
    m_model->clear();
    m_model->setSortRole(Qt::DisplayRole);
    m_rows.clear();
}

QStringList DetailAddView::photoPaths() const
{
    QStringList paths;
    for (int row : m_rows) {
        const QStandardItem *item = m_model->item(row);
        paths.append(item ? item->data(PathRole).toString() : QString());
    }
    return paths;
}

void DetailAddView::removePictureRow(int row)
{
    // The recorded numbers do not follow the model by themselves, so those behind the removed row
    // move up by one. With {1, 2, 3}, removing row 2 leaves {1, 3}, which becomes {1, 2}.
    m_rows.removeAll(row);
    for (int &recorded : m_rows)
        if (recorded > row)
            --recorded;
    emit sDelPhoto();
    m_model->removeRow(row);
}

void DetailAddView::doDelete()
{
    const QModelIndex index = m_proxy->mapToSource(currentIndex());
    if (!index.isValid() || index.data(PathRole).toInt() == AddTileId)
        return;
    // a picture the server holds (it has an id) goes only when the server
    // has deleted it; one only added here goes at once
    const QString id = index.data(IdRole).toString();
    if (!id.isEmpty()) {
        // one server deletion at a time: the menu entry is off until the answer
        if (!SendGuard::begin(m_deleteAction))
            return;
        // When nothing could be sent, deletePhoto() emits sDeleteDone before it returns, so the
        // error dialog has already been shown and closed when endWith() receives the null.
        SendGuard::endWith(m_deleteAction, m_util->deletePhoto(id));
        return;
    }
    if (m_rows.contains(index.row()))
        removePictureRow(index.row());
}

// The answer names the picture it is about: whatever was deleted or chosen
// since, the row with that id goes.
void DetailAddView::deleteDone(const QString &id, const QString &reply)
{
    if (reply != QLatin1String("yes")) {
        WarnDlg dialog(window());
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("删除出错"));
        dialog.exec();
        return;
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // Pictures only added here have no IdRole and read as an empty string; the first test
        // keeps an empty id from matching one of them.
        if (!id.isEmpty() && m_model->index(row, 0).data(IdRole).toString() == id) {
            removePictureRow(row);
            return;
        }
    }
}

void DetailAddView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        if (!index.isValid())
            clearSelection();
        else if (index.data(PathRole).toInt() == AddTileId && index.data(PathRole).type() == QVariant::Int)
            emit sAddPhoto();
    }
    QListView::mousePressEvent(event);
}

void DetailAddView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || index.data(PathRole).toInt() == AddTileId)
        return;
    QMenu menu(this);
    // signed in offline a picture the server holds cannot be deleted there:
    // greyed, saying so; one only added here still goes
    if (!index.data(IdRole).toString().isEmpty() && !Fendal::VSetting().hasNetwork()) {
        // A separate disabled entry with the same text is shown, which leaves the enabled state of
        // m_deleteAction alone; the send guard works with that action.
        menu.addAction(m_deleteAction->text())->setEnabled(false);
        menu.addSeparator();
        menu.addAction(tr("离线模式下无法修改，请连接服务器后再试"))->setEnabled(false);
    } else {
        menu.addAction(m_deleteAction);
    }
    menu.exec(event->globalPos());
}
