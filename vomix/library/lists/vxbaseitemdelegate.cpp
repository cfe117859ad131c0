/*
 * Answers every size query with a fixed 135 by 120, whatever the item or the style option.
 */
#include "vxbaseitemdelegate.h"

VXBaseItemDelegate::VXBaseItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QSize VXBaseItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(135, 120);
}
