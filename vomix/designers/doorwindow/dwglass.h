#ifndef DWGLASS_H
#define DWGLASS_H

#include "dwfixedwindow.h"

namespace DoorWindow {

// A fixed glass pane with its own four bars; also each pane of a sash.
class Glass : public FixedWindow {
  Q_OBJECT

public:
  explicit Glass(QGraphicsItem *parent = nullptr);
  Glass(const QPointF &topLeft, const QPointF &bottomRight,
        QGraphicsItem *parent = nullptr);

  void setFrameRect(const QPointF &topLeft, const QPointF &bottomRight);
  // Fill and bars, also for owners that draw their panes themselves.
  void paintGlass(QPainter *painter) const;

  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
             QWidget *widget) override;
};

} // namespace DoorWindow

#endif // DWGLASS_H
