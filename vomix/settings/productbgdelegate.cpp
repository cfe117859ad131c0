#include "productbgdelegate.h"

#include "picturebox.h"

#include <QPainter>
#include <QPixmap>

void ProductBGDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QPixmap picture;
    // a picture whose download failed has no bytes: its cell stays empty
    if (!picture.loadFromData(index.data(Qt::UserRole + 1).toByteArray()))
        return;
    // the whole background, in its own shape, is what the user picks from
    PictureBox::drawFitted(painter, option.rect, picture);
}
