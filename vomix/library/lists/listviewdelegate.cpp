/*
 * Gives a list view one fixed cell size, 130 by 125, whatever the item or style option.
 */
#include "listviewdelegate.h"

ListViewDelegate::ListViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_colour(255, 255, 255, 255)
{
}

QSize ListViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(130, 125);
}
