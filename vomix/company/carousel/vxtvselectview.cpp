#include "vxtvselectview.h"

#include "tvitem.h"
#include "vxtvselectviewdelegate.h"

#include <QStandardItemModel>

VXTVSelectView::VXTVSelectView(QWidget *parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
    , m_delegate(new VXTVSelectViewDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setSpacing(20);
    setMovement(QListView::Static);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // a bar only when the row is wider than the strip
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMouseTracking(true);
    connect(this, &QListView::clicked, this, &VXTVSelectView::Clicked);
    connect(this, &QListView::entered, this, [this](const QModelIndex &index) {
        m_delegate->setHovered(index);
        viewport()->update();
    });
}

void VXTVSelectView::Fill(const QList<QSharedPointer<TVItem>> &items)
{
    TVThumbnailCache::fill(m_delegate->cache(), m_model, m_holders, items, QSize(130, 100), this);
    // a row of the last list says nothing about this one
    m_delegate->setHovered(QModelIndex());
}

void VXTVSelectView::markShown(const QString &id)
{
    const QModelIndexList found =
            m_model->match(m_model->index(0, 0), TVThumbnailCache::IdRole, id, 1, Qt::MatchExactly);
    m_delegate->setHovered(found.value(0));
    viewport()->update();
}

void VXTVSelectView::Clicked(const QModelIndex &index)
{
    const QString id = index.data(TVThumbnailCache::IdRole).toString();
    const int type = index.data(TVThumbnailCache::TypeRole).toInt();
    if (type != 0 && type != 3)
        return;
    // A pick fetches a video's file the first time and any file whose last
    // download failed; the entry asks nothing while one runs or once it is in.
    if (type == 3)
        m_model->setData(index, true, TVThumbnailCache::FlagRole);
    if (m_list) {
        for (const QSharedPointer<TVItem> &item : qAsConst(type == 0 ? m_list->images : m_list->videos)) {
            if (item->id == id) {
                item->RequestDownload();
                break;
            }
        }
    }
    if (type == 0)
        emit _ImageClicked(id);
    else
        emit _VideoClicked(id);
}
