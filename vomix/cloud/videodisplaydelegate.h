#ifndef VIDEODISPLAYDELEGATE_H
#define VIDEODISPLAYDELEGATE_H

#include "tilebackgrounddelegate.h"

// A video entry of the company page: its cover (DisplayRole) over its title
// (DecorationRole).
class videodisplaydelegate : public TileBackgroundDelegate {
  Q_OBJECT

public:
  explicit videodisplaydelegate(QObject *parent = nullptr);

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
};

#endif // VIDEODISPLAYDELEGATE_H
