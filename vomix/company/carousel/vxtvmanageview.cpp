/*
 * Fills a grid with thumbnails of a brand's entries and lets clicks choose among them. The model
 * carries the ticks in FlagRole: a click writes one, the delegate paints from it, and TickedIds
 * reads the ticks back in row order.
 */
#include "vxtvmanageview.h"

#include "tvitem.h"
#include "vxtvmanageviewdelegate.h"

#include <QStandardItemModel>

VXTVManageView::VXTVManageView(QWidget *parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
    , m_delegate(new VXTVManageViewDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setSpacing(20);
    setMovement(QListView::Static);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // a bar only when the grid is taller than the window
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt sends entered only while a mouse button is down, and the hover frame
    // would not follow the pointer.
    setMouseTracking(true);
    connect(this, &QListView::entered, this, [this](const QModelIndex &index) {
        m_delegate->setHovered(index);
        viewport()->update();
    });
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        // A flag not yet set reads as false, so the first click ticks and the next unticks.
        m_model->setData(index, !index.data(TVThumbnailCache::FlagRole).toBool(), TVThumbnailCache::FlagRole);
    });
}

void VXTVManageView::SetViewList(TVViewListPtr list)
{
    m_list = list;
    QList<QSharedPointer<TVItem>> items;
    if (list)
        items << list->images << list->videos;
    // With a null list the items are empty, so the fill has no entries to show.
    TVThumbnailCache::fill(m_delegate->cache(), m_model, m_holders, items, QSize(200, 180), this);
}

QStringList VXTVManageView::TickedIds() const
{
    QStringList ids;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data(TVThumbnailCache::FlagRole).toBool())
            ids << index.data(TVThumbnailCache::IdRole).toString();
    }
    return ids;
}
