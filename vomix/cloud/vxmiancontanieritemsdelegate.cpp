/*
 * Paints one tile from three roles of the item: the picture, a large centred line from ChineseRole
 * and a small one from EnglishRole, over the background that paintBackground of the base class
 * draws first. Positions are offsets from the top left corner of the item's rectangle, so a tile
 * looks the same wherever the view puts it.
 */
#include "vxmiancontanieritemsdelegate.h"

#include <QDebug>
#include <QPainter>

vxMianContanierItemsdelegate::vxMianContanierItemsdelegate(QObject *parent)
    : TileBackgroundDelegate(parent) {}

void vxMianContanierItemsdelegate::paint(QPainter *painter,
                                         const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const {
  paintBackground(painter, option);
  const QRect r = option.rect;
  const QPixmap picture = index.data(PictureRole).value<QPixmap>();
  qDebug() << picture;
  // The view goes on to other items with the same painter, so the two font changes below are
  // undone by restore.
  painter->save();
  // The pixmap is stretched to 50 by 50 whatever its own proportions are.
  painter->drawPixmap(QRect(r.left() + 5, r.top() + 5, 50, 50), picture);
  QFont font = painter->font();
  font.setPointSize(15);
  painter->setFont(font);
  painter->drawText(QRect(r.left() + 5, r.top() + 65, 60, 30), Qt::AlignCenter,
                    index.data(ChineseRole).toString());
  font.setPointSize(8);
  painter->setFont(font);
  painter->drawText(QRect(r.left() + 5, r.top() + 95, 60, 30), Qt::AlignHCenter,
                    index.data(EnglishRole).toString());
  painter->restore();
}

QSize vxMianContanierItemsdelegate::sizeHint(const QStyleOptionViewItem &,
                                             const QModelIndex &) const {
  return QSize(80, 80);
}
