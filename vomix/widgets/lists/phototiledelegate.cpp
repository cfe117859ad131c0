#include "phototiledelegate.h"

#include <QPainter>
#include <QPen>

PhotoTileDelegate::PhotoTileDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void PhotoTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Without the selected state the style draws the picture in its normal
    // mode and lays no selection colour under or over it.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, plain, index);
    if (!(option.state & QStyle::State_Selected))
        return;

    QPalette::ColorGroup group = QPalette::Active;
    if (!(option.state & QStyle::State_Enabled))
        group = QPalette::Disabled;
    else if (!(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    QPen pen(option.palette.color(group, QPalette::Highlight), FrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const qreal half = FrameWidth / 2.0;
    painter->drawRect(QRectF(option.rect).adjusted(half, half, -half, -half));
    painter->restore();
}
