/*
 * Paints a list row itself, as a flat background chosen by the mouse and selection state with the
 * display text on top.
 */
#include "myitemdelegate.h"

#include <QPainter>

myitemdelegate::myitemdelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void myitemdelegate::paint(QPainter *painter,
                           const QStyleOptionViewItem &option,
                           const QModelIndex &index) const {
  const QRect r = option.rect;
  if (option.state & QStyle::State_MouseOver)
    painter->fillRect(r, QColor(240, 240, 240));
  // Filled after the hover colour and opaque, so a selected row stays orange under the mouse too.
  if (option.state & QStyle::State_Selected)
    painter->fillRect(r, QColor(250, 80, 0));
  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isNull())
    painter->drawText(
        QRect(r.left() + 20, r.top() + 2, r.width() - 40, r.height() - 4),
        Qt::AlignLeft | Qt::AlignTop, text);
}

QSize myitemdelegate::sizeHint(const QStyleOptionViewItem &,
                               const QModelIndex &) const {
  return QSize(250, 60);
}
