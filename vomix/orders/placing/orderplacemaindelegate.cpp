/*
 * Draws the first two columns by hand from values stored in the model and leaves the other columns
 * to the base class. Column 0 expects a picture path under the decoration role, column 1 a flag
 * under Qt::UserRole + 1 beside its text.
 */
#include "orderplacemaindelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

OrderPlaceMainDelegate::OrderPlaceMainDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void OrderPlaceMainDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QRect cell = option.rect;
    if (index.column() == 0) {
        // The role holds a path as text, so the picture is loaded here. It is centred at its own
        // size: one 15 wide in a cell 55 wide starts 20 from the left.
        const QPixmap picture(index.data(Qt::DecorationRole).toString());
        painter->drawPixmap(cell.left() + (cell.width() - picture.width()) / 2,
                            cell.top() + (cell.height() - picture.height()) / 2, picture);
        return;
    }
    if (index.column() == 1) {
        if (index.data(Qt::UserRole + 1).toBool()) {
            // inside its own row, clear of the line above it: flush on the
            // top edge it read as hanging between two rows
            painter->save();
            // Clipping keeps a tag larger than the cell out of its neighbours; save and restore
            // end the clip before the text is drawn.
            painter->setClipRect(cell);
            painter->drawPixmap(cell.topLeft() + QPoint(TagInset, TagInset), QPixmap(QStringLiteral(":/images/new_tag.png")));
            painter->restore();
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(option.font);
        const int width = metrics.horizontalAdvance(text);
        const int height = metrics.height();
        painter->drawText(QRect(cell.left() + (cell.width() - width) / 2, cell.top() + (cell.height() - height) / 2,
                                width, height),
                          Qt::AlignCenter, text);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}
