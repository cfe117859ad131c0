#ifndef GLORYDELEGATE_H
#define GLORYDELEGATE_H

#include "tilebackgrounddelegate.h"

// An honour tile of the company page: the certificate picture on the post face.
class glorydelegate : public TileBackgroundDelegate {
  Q_OBJECT

public:
  explicit glorydelegate(QObject *parent = nullptr);

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
};

#endif // GLORYDELEGATE_H
