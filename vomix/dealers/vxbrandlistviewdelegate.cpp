/*
 * Draws brand rows for a list view, with a badge on rows whose DefaultBrandRole holds a non-zero
 * number. badgeRect places the badge for both painting and text layout, so the two agree. Qt's
 * base paint calls initStyleOption, where the row delegate shortens the name before the badge is
 * drawn over the row's end.
 */
#include "vxbrandlistviewdelegate.h"

#include "tooltiptext.h"

#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QToolTip>

VXBrandListViewDelegate::VXBrandListViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRect VXBrandListViewDelegate::badgeRect(const QRect &rect)
{
    // For a row 0 to 199 across and 0 to 39 down, the badge starts at 149, 7 and is 40 by 25.
    const int x = rect.right() - 50;
    const int y = static_cast<int>(rect.top() + (rect.bottom() - rect.top() - 24) * 0.5);
    return QRect(x, y, 40, 25);
}

void VXBrandListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Missing or non-numeric data converts to 0 and gets no badge.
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

VXBrandRowDelegate::VXBrandRowDelegate(QListView *view, int inset)
    : VXBrandListViewDelegate(view)
    , m_view(view)
    , m_inset(inset)
{
}

QSize VXBrandRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = VXBrandListViewDelegate::sizeHint(option, index);
    size.setWidth(qMin(size.width(), m_view->viewport()->width()));
    return size;
}

bool VXBrandRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip)
        return VXBrandListViewDelegate::helpEvent(event, view, option, index);
    const QString name = index.data(Qt::DisplayRole).toString();
    // An empty name also clears a tooltip left over from another row.
    if (name.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), ToolTipText::of(name), view, option.rect);
    return true;
}

void VXBrandRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    VXBrandListViewDelegate::initStyleOption(option, index);
    if (index.data(DefaultBrandRole).toString().toInt() == 0)
        return;
    // the badge covers the row's right end
    const int room = badgeRect(option->rect).left() - option->rect.left() - m_inset - 4;
    // With a row from 0 to 199 and an inset of 20, room is 149 - 0 - 20 - 4 = 125 pixels; a row
    // too narrow for text gets 0, not a negative width.
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, qMax(0, room));
}
