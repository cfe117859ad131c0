#ifndef VXMIANCONTANIERITEMSDELEGATE_H
#define VXMIANCONTANIERITEMSDELEGATE_H

#include "tilebackgrounddelegate.h"

// A module tile of the presentation page: picture, Chinese title and
// English title on the post face.
class vxMianContanierItemsdelegate : public TileBackgroundDelegate {
  Q_OBJECT

public:
  enum Role {
    PictureRole = Qt::UserRole + 1,
    EnglishRole = Qt::UserRole + 2,
    ChineseRole = Qt::UserRole + 3
  };

  explicit vxMianContanierItemsdelegate(QObject *parent = nullptr);

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
};

#endif // VXMIANCONTANIERITEMSDELEGATE_H
