#ifndef DWGLASSLEAF_H
#define DWGLASSLEAF_H

#include "dwareaframe.h"

#include <QLineF>
#include <QPainterPath>

namespace DoorWindow {

class Glass;

// An opening glass leaf: its own wide bars around an inner glass, with the
// opening lines and a handle drawn on top.
class GlassLeaf : public AreaFrame {
  Q_OBJECT

public:
  GlassLeaf(const QPointF &topLeft, const QPointF &bottomRight,
            QGraphicsItem *parent = nullptr);
  ~GlassLeaf() override;

  void setFrameRect(const QPointF &topLeft, const QPointF &bottomRight);

  int opening() const { return m_opening; }
  void setOpening(int opening) { m_opening = opening; }
  bool isDashed() const { return m_dashed; }
  void toggleDashed() { m_dashed = !m_dashed; }
  Glass *glass() const { return m_glass; }
  // The handle outline as last painted; empty before the first paint.
  QList<QPointF> handlePolygon() const { return m_handle; }

  // The opening lines and the handle's centre for the current opening.
  QList<QLineF> openingLines() const;
  QPointF handleCenter() const;
  QPainterPath handlePlate() const;
  QPainterPath handleLever() const;

  void adjust() override;
  QList<Bar *> itemBars() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
             QWidget *widget) override;

private:
  int m_opening = 1;
  bool m_dashed = false;
  Glass *m_glass = nullptr;
  QList<QPointF> m_handle;
};

} // namespace DoorWindow

#endif // DWGLASSLEAF_H
