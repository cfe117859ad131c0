/*
 * Paints the first two columns itself and leaves the others to the base class. Column 0 is centred
 * text from Qt::UserRole + 10, and column 1 a picture found through the address in Qt::UserRole +
 * 11. An empty address draws a text instead, while a picture that fails to load leaves the cell
 * blank.
 */
#include "cellitemdelegate.h"

#include "photomanager.h"

#include <QPainter>
#include <QPixmap>

CellItemDelegate::CellItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void CellItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rect = option.rect;
    if (index.column() == 0) {
        painter->save();
        painter->setPen(QColor(56, 56, 56));
        painter->drawText(rect, Qt::AlignCenter, index.data(Qt::UserRole + 10).toString());
        painter->restore();
        return;
    }
    if (index.column() == 1) {
        const QString url = index.data(Qt::UserRole + 11).toString();
        painter->save();
        if (url.isEmpty()) {
            painter->setPen(QColor(56, 56, 56));
            painter->drawText(rect, Qt::AlignCenter, tr("暂无图片"));
        } else {
            QPixmap picture(PhotoManager::cachePathForUrl(url));
            if (!picture.isNull()) {
                // The longer side becomes 50, also for smaller pictures: 200 by 100 gives 50 by
                // 25, and 20 by 40 gives 25 by 50.
                picture = picture.width() > picture.height() ? picture.scaledToWidth(50, Qt::FastTransformation)
                                                             : picture.scaledToHeight(50, Qt::FastTransformation);
                painter->drawPixmap(rect.left() + (rect.width() - picture.width()) / 2,
                                    rect.top() + (rect.height() - picture.height()) / 2, picture);
            }
        }
        painter->restore();
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}
