/*
 * Draws the cells of a sales order table that hold no editor: column 0 as a picture with wrapped
 * text beside it, other columns as their decoration icon if they have one.
 */
#include "ordersaleoperationdelegate.h"

#include <QPainter>
#include <QPixmap>

namespace {

const int DeleteSize = 24;

} // namespace

OrderSaleOperationDelegate::OrderSaleOperationDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRect OrderSaleOperationDelegate::deleteRect(const QRect &cell)
{
    // A 100 by 50 cell at the origin has its centre at (49, 24), so the mark covers 24 by 24
    // pixels from (37, 12).
    return QRect(cell.center().x() - DeleteSize / 2, cell.center().y() - DeleteSize / 2, DeleteSize, DeleteSize);
}

void OrderSaleOperationDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const QRect cell = option.rect;
    if (index.column() == 0) {
        painter->save();
        int textLeft = cell.left() + PictureLeft;
        // An empty or unreadable path gives a null pixmap: the text then starts where the picture
        // would have.
        QPixmap picture(index.data(Qt::UserRole + 2).toString());
        if (!picture.isNull()) {
            // Only higher pictures are shrunk, in proportion: 200 by 180 becomes 100 by 90, and
            // the text starts 10 + 100 + 10 = 120 pixels into the cell.
            if (picture.height() > PictureHeight)
                picture = picture.scaledToHeight(PictureHeight, Qt::SmoothTransformation);
            const int top = cell.top() + (cell.height() - picture.height()) / 2;
            painter->drawPixmap(cell.left() + PictureLeft, top, picture);
            textLeft += picture.width() + PictureLeft;
        }
        painter->setPen(QColor(83, 83, 83));
        painter->setFont(QFont(QStringLiteral("微软雅黑"), 11));
        painter->drawText(QRect(textLeft, cell.top(), cell.right() - textLeft, cell.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          index.data(Qt::UserRole + 3).toString());
        painter->restore();
        return;
    }
    const QIcon mark = index.data(Qt::DecorationRole).value<QIcon>();
    if (!mark.isNull())
        mark.paint(painter, deleteRect(cell));
}
