#ifndef MYITEMDELEGATE_H
#define MYITEMDELEGATE_H

#include <QStyledItemDelegate>

// A brand row of the company page: grey under the mouse, orange when chosen.
class myitemdelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  explicit myitemdelegate(QObject *parent = nullptr);

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
};

#endif // MYITEMDELEGATE_H
