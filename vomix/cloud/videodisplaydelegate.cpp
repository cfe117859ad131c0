/*
 * Paints the shared background, the item's cover and the title below it.
 */
#include "videodisplaydelegate.h"

#include <QPainter>

videodisplaydelegate::videodisplaydelegate(QObject *parent)
    : TileBackgroundDelegate(parent) {}

void videodisplaydelegate::paint(QPainter *painter,
                                 const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
  paintBackground(painter, option);
  const QRect r = option.rect;
  const QPixmap picture = index.data(Qt::DisplayRole).value<QPixmap>();
  // The cover is stretched to its box without keeping its shape; an item without one leaves the
  // area to the background.
  if (!picture.isNull())
    painter->drawPixmap(QRect(r.left() + 20, r.top() + 20, r.width() - 40, 200),
                        picture);
  // The decoration role holds text here, not an icon, and is drawn even without a cover.
  painter->drawText(QRect(r.left() + 20, r.top() + 270, r.width() - 40, 20),
                    Qt::AlignLeft, index.data(Qt::DecorationRole).toString());
}

QSize videodisplaydelegate::sizeHint(const QStyleOptionViewItem &,
                                     const QModelIndex &) const {
  return QSize(320, 100);
}
