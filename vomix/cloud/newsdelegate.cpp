/*
 * Paints a news tile from four texts that the item keeps under standard roles: the title as status
 * tip, the day as edit role, the month line as tool tip and the body as "what's this". Positions
 * are fixed offsets from the tile's top left corner.
 */
#include "newsdelegate.h"

#include <QPainter>

namespace {

// Weights are on Qt's scale up to 99, where 50 is normal and 75 bold.
QFont newsFont(int points, int weight) {
  QFont font(QStringLiteral("黑体"), points);
  font.setWeight(weight);
  return font;
}

} // namespace

newsdelegate::newsdelegate(QObject *parent) : TileBackgroundDelegate(parent) {}

void newsdelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
  paintBackground(painter, option);
  const QRect r = option.rect;
  const int x = r.left();
  const int y = r.top();
  const QColor grey(79, 79, 79);
  // The view paints other items with the same painter, so pen, brush and font are put back at the
  // end.
  painter->save();

  painter->setPen(Qt::black);
  painter->setFont(newsFont(15, 75));
  painter->drawText(QRect(x + 115, y + 20, r.width() - 130, 20),
                    index.data(Qt::StatusTipRole).toString());

  painter->setBrush(QColor(240, 240, 240));
  painter->setPen(QPen(grey, 1));
  const QRect day(x + 35, y + 20, 60, 40);
  painter->drawRect(day);
  painter->setFont(newsFont(30, 75));
  painter->drawText(day, index.data(Qt::EditRole).toString());
  const QRect month(x + 35, y + 62, 60, 15);
  painter->drawRect(month);
  painter->setFont(newsFont(10, 50));
  painter->drawText(month, index.data(Qt::ToolTipRole).toString());

  painter->setFont(newsFont(12, 50));
  painter->drawText(QRect(x + 115, y + 50, r.width() - 130, 40),
                    index.data(Qt::WhatsThisRole).toString());

  painter->setPen(QPen(QColor(120, 120, 120), 2));
  // Runs in the gap between the two date boxes, which start at y + 20 and y + 62.
  painter->drawLine(QPoint(x + 35, y + 61), QPoint(x + 95, y + 61));
  painter->restore();
}

QSize newsdelegate::sizeHint(const QStyleOptionViewItem &,
                             const QModelIndex &) const {
  return QSize(600, 110);
}
