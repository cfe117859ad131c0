#ifndef NEWSDELEGATE_H
#define NEWSDELEGATE_H

#include "tilebackgrounddelegate.h"

// A news entry of the company page: title, a date badge (day over year and
// month) and the body text.
class newsdelegate : public TileBackgroundDelegate {
  Q_OBJECT

public:
  explicit newsdelegate(QObject *parent = nullptr);

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
};

#endif // NEWSDELEGATE_H
