/*
 * Paints an option cell from two user roles: the name under UserRole + 1 in the first column, the
 * picture file under UserRole + 2 in the second.
 */
#include "optionwidgetintableviewdelegate.h"

#include "picturebox.h"

#include <QPainter>
#include <QPixmap>

OptionWidgetInTableViewDelegate::OptionWidgetInTableViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void OptionWidgetInTableViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const QString file = index.data(Qt::UserRole + 2).toString();
    QPixmap picture(file);
    // the option's whole picture in its own shape, centred in the cell
    if (!picture.isNull())
        PictureBox::drawFitted(painter, cell, picture);
    if (file.isEmpty() || index.column() == 0) {
        // The saved state keeps this font and pen out of the base class's painting below.
        painter->save();
        QFont font(tr("微软雅黑"), 11);
        font.setWeight(57);
        painter->setFont(font);
        painter->setPen(QPen(QColor(83, 83, 83), 2));
        const QString text = index.column() == 0 ? index.data(Qt::UserRole + 1).toString() : tr("暂无图片");
        painter->drawText(cell, Qt::AlignCenter, text);
        painter->restore();
    }
    // The items carry no display text, so this adds just the style's background and selection,
    // over the picture and name already drawn.
    QStyledItemDelegate::paint(painter, option, index);
}
