/*
 * Paints column 0 from the picture path that the cell keeps under Qt::DecorationRole and leaves
 * the other columns to QStyledItemDelegate.
 */
#include "localordermaindelegate.h"

#include <QPainter>
#include <QPixmap>

LocalOrderMainDelegate::LocalOrderMainDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void LocalOrderMainDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    if (index.column() != 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The role holds a path as text, so the picture is loaded here and drawn at its own size,
    // unscaled.
    const QPixmap check(index.data(Qt::DecorationRole).toString());
    const QRect cell = option.rect;
    painter->drawPixmap(cell.left() + (cell.width() - check.width()) / 2,
                        cell.top() + (cell.height() - check.height()) / 2, check);
}

QSize LocalOrderMainDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index);
}
