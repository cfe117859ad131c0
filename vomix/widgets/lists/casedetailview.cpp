/*
 * Shows photo tiles through a sort and filter proxy over one item model, and keeps in m_newRows
 * the rows of the photos chosen locally. Those numbers are source model rows, so doDelete maps the
 * view's index through the proxy before comparing, and removes tiles through removeModelRow to
 * keep the list in step. A local photo goes at once, while a server photo waits for the reply to
 * its delete command.
 */
#include "casedetailview.h"

#include "casedetailmodel.h"
#include "phototiledelegate.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>

CaseDetailView::CaseDetailView(QWidget *parent)
    : QListView(parent)
    , m_model(new CaseDetailModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_deleteAction(new QAction(QStringLiteral("删除"), this))
{
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    // Icon mode lets the user drag tiles about by default; Static pins them to the grid.
    setMovement(QListView::Static);
    setAlternatingRowColors(false);
    setIconSize(QSize(150, 150));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(0);
    setItemDelegate(new PhotoTileDelegate(this));
    connect(m_deleteAction, &QAction::triggered, this, &CaseDetailView::doDelete);
}

QStandardItem *CaseDetailView::addButton()
{
    return m_model->addButton();
}

void CaseDetailView::addPhoto(const QString &path, bool isNew)
{
    const int row = m_model->addPhoto(path);
    if (isNew)
        m_newRows << row;
}

// The remembered rows must go together with the tiles, or they would point at whatever is loaded
// next.
void CaseDetailView::clear()
{
    m_model->clear();
    m_model->setSortRole(Qt::DisplayRole);
    m_newRows.clear();
}

// Adds to what the grid already holds, so a reload needs clear() first. An entry without an id is
// passed on as 0.
void CaseDetailView::loadPhotos(const QVariantList &photos)
{
    for (const QVariant &photo : photos) {
        const QVariantMap map = photo.toMap();
        m_model->addDetailCase(map.value(QStringLiteral("id")).toInt(), map.value(QStringLiteral("thumb_url")).toString(),
                               map.value(QStringLiteral("file_url")).toString());
    }
    m_model->addButton();
}

QStringList CaseDetailView::newPhotoPaths() const
{
    QStringList paths;
    for (int row : m_newRows)
        paths << m_model->photoPath(row);
    return paths;
}

void CaseDetailView::removeLastRow()
{
    if (m_model->rowCount() > 0)
        m_model->removeRow(m_model->rowCount() - 1);
}

void CaseDetailView::setPhotoIconSize(const QSize &size)
{
    setIconSize(size);
}

void CaseDetailView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        if (!index.isValid())
            clearSelection();
        else if (index.data(Qt::UserRole).toInt() == -1) {
            // Both overloads fire for one click: a receiver connected to the two of them would run
            // twice.
            emit sAddPhoto();
            emit sAddPhoto(event->globalPos());
        }
    }
    // Runs for the right button too: the base class makes the pressed tile current, and doDelete
    // works on the current tile.
    QListView::mousePressEvent(event);
}

void CaseDetailView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || index.data(Qt::UserRole).toInt() == -1)
        return;
    QMenu menu(this);
    menu.addAction(m_deleteAction);
    menu.exec(event->globalPos());
}

// Drops the row from m_newRows, then moves later rows up by one: with 3, 4 and 6 remembered,
// removing 3 leaves 3 and 5. Shifting first would turn 4 into 3 and lose that photo as well.
void CaseDetailView::removeModelRow(int row)
{
    m_newRows.removeAll(row);
    for (int &remembered : m_newRows) {
        if (remembered > row)
            --remembered;
    }
    m_model->removeRow(row);
}

void CaseDetailView::doDelete()
{
    const QModelIndex current = m_proxy->mapToSource(currentIndex());
    if (!current.isValid())
        return;
    const int row = current.row();
    if (m_newRows.contains(row)) {
        removeModelRow(row);
        return;
    }
    // a server photo leaves the grid only once the server deleted it; the
    // answer finds its tile again, wherever it has moved by then
    const QPersistentModelIndex tile(m_model->index(row, 0));
    const QString id = m_model->item(row, 0)->data(Qt::UserRole + 2).toString();
    // one server delete at a time: the menu's delete is off until its answer
    if (!SendGuard::begin(m_deleteAction))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("case"))
                               ->getData(Fendal::VCommand(QStringLiteral("delete_case_photo")).add(QStringLiteral("id"), id));
    // Without a reply nothing would ever switch the action back on, so it is released here.
    if (!reply) {
        SendGuard::end(m_deleteAction);
        return;
    }
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, tile](QNetworkReply *ended) {
        // Any other answer keeps the tile. The persistent index turns invalid if the grid was
        // cleared meanwhile, so a late answer removes nothing.
        if (QString::fromUtf8(ended->readAll()) == QLatin1String("yes") && tile.isValid())
            removeModelRow(tile.row());
    });
    SendGuard::endWith(m_deleteAction, reply);
}
