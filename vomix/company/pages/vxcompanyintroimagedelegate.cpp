/*
 * Draws a picture cell as icon, translucent frame and, if the item is marked, the hook stretched
 * over the whole cell; the base paint is not called, so no text or selection shows.
 */
#include "vxcompanyintroimagedelegate.h"

#include <QIcon>
#include <QPainter>

VXCompanyIntroImageDelegate::VXCompanyIntroImageDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_hook(QStringLiteral(":/images/hook.png"))
{
}

void VXCompanyIntroImageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    icon.paint(painter, option.rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    // Keeps the frame's pen from reaching the next cell.
    painter->save();
    painter->setPen(QPen(QColor(0, 0, 0, 100), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect);
    painter->restore();
    if (index.data(Qt::UserRole + 2).toBool())
        painter->drawPixmap(option.rect, m_hook);
}
