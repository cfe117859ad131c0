/*
 * Paints a list entry as a dark tile with its icon fitted and centred, and outlines the entry
 * whose Qt::UserRole text equals the id last given to setCurrentId; a new id shows only once the
 * view is repainted.
 */
#include "tvshowdelegate.h"

#include <QPainter>
#include <QPixmap>

TVShowDelegate::TVShowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void TVShowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect area = option.rect.adjusted(4, 4, -4, -4);
    painter->fillRect(area, QColor(35, 35, 35));
    const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!icon.isNull()) {
        const QPixmap scaled = icon.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawPixmap(area.x() + (area.width() - scaled.width()) / 2,
                            area.y() + (area.height() - scaled.height()) / 2, scaled);
    }
    if (!m_id.isEmpty() && index.data(Qt::UserRole).toString() == m_id) {
        painter->setPen(QPen(QColor(0xff, 0x44, 0x00), 3));
        // A pen 3 wide reaches one pixel to each side of its line, so this inset keeps the frame
        // inside the tile.
        painter->drawRect(area.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

QSize TVShowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(138, 108);
}
