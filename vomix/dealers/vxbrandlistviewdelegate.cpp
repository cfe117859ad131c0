#include "vxbrandlistviewdelegate.h"

#include <QPainter>

VXBrandListViewDelegate::VXBrandListViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRect VXBrandListViewDelegate::badgeRect(const QRect &rect)
{
    const int x = rect.right() - 50;
    const int y = static_cast<int>(rect.top() + (rect.bottom() - rect.top() - 24) * 0.5);
    return QRect(x, y, 40, 25);
}

void VXBrandListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(DefaultBrandRole).toString().toInt() == 0)
        return;

    const QRect badge = badgeRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 68, 0));
    // drawRoundRect's 15/15 are percentages of the half sides
    painter->drawRoundedRect(badge, 15, 15, Qt::RelativeSize);
    painter->setPen(Qt::white);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(10);
    painter->setFont(font);
    painter->drawText(QRect(badge.topLeft(), QPoint(badge.x() + 39, badge.y() + 24)), Qt::AlignCenter, tr("默认"));
    painter->restore();
}
