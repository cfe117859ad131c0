#include "productbgdelegate.h"

#include <QPainter>
#include <QPixmap>

void ProductBGDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QPixmap picture;
    // a picture whose download failed has no bytes: its cell stays empty
    if (!picture.loadFromData(index.data(Qt::UserRole + 1).toByteArray()))
        return;
    painter->drawPixmap(option.rect, picture);
}
