/*
 * Paints the shared tile background and, over it, the pixmap the item holds as its display role.
 */
#include "glorydelegate.h"

#include "picturebox.h"

#include <QPainter>

glorydelegate::glorydelegate(QObject *parent)
    : TileBackgroundDelegate(parent) {}

void glorydelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const {
  paintBackground(painter, option);
  const QPixmap picture = index.data(Qt::DisplayRole).value<QPixmap>();
  const QRect r = option.rect;
  // the whole honour in its own shape, centred in its box
  if (!picture.isNull())
    PictureBox::drawFitted(
        painter, QRect(r.left() + 15, r.top() + 15, r.width() - 30, 100),
        picture);
}

QSize glorydelegate::sizeHint(const QStyleOptionViewItem &,
                              const QModelIndex &) const {
  // 130 leaves the picture box of 100 a margin of 15 above and below; 180 wide gives it 150.
  return QSize(180, 130);
}
