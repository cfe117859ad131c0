#include "vxtvselectviewdelegate.h"

#include <QPainter>

VXTVSelectViewDelegate::VXTVSelectViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cache(QSharedPointer<TVThumbnailCache>::create())
{
}

void VXTVSelectViewDelegate::setHovered(const QModelIndex &index)
{
    m_hoveredRow = index.row();
    m_hoveredColumn = index.column();
}

void VXTVSelectViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const QRect pictureArea = rect.adjusted(0, 0, 0, -15);
    painter->save();
    painter->drawImage(pictureArea.adjusted(10, 10, -10, -10), m_cache->image(index.row()));
    painter->restore();
    if (index.row() == m_hoveredRow && index.column() == m_hoveredColumn) {
        painter->save();
        painter->setPen(QPen(QColor(0, 0, 0, 160), 2));
        painter->setBrush(QColor(0, 0, 0, 80));
        painter->drawRect(rect);
        painter->restore();
    }
    painter->save();
    painter->drawText(QRect(rect.left(), pictureArea.bottom() + 1, rect.width(), 15), Qt::AlignCenter,
                      index.data(TVThumbnailCache::NameRole).toString());
    painter->restore();
}

QSize VXTVSelectViewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QVariant size = index.data(TVThumbnailCache::SizeRole);
    return size.isValid() ? size.toSize() : QSize(-1, -1);
}
