#ifndef DWBAR_H
#define DWBAR_H

#include "dwitem.h"

#include <QPainterPath>

#include <array>

class QPixmap;

namespace DoorWindow {

// One straight profile piece: a frame side, a transom or a mullion. The ends
// are cut square or mitred (45 / -45) so that framed sides meet cleanly.
class Bar : public Item {
  Q_OBJECT

public:
  Bar(const QPointF &p1, const QPointF &p2, double width, double startAngle,
      double endAngle, QGraphicsItem *parent = nullptr);

  void setLine(double x1, double y1, double x2, double y2);
  // Moves the bar across its length, kept inside its neighbours.
  void moveTo(double x, double y);

  QPointF p1() const { return m_p1; }
  QPointF p2() const { return m_p2; }
  double width() const { return m_width; }
  double startAngle() const { return m_startAngle; }
  double endAngle() const { return m_endAngle; }
  int left() const { return m_left; }
  int right() const { return m_right; }
  int top() const { return m_top; }
  int bottom() const { return m_bottom; }
  bool isHorizontal() const { return m_horizontal; }
  QPointF center() const;
  double position() const;
  QPainterPath outline() const { return m_outline; }
  QList<QPointF> corners() const;

  QPixmap *texture() const { return m_texture; }
  void setTexture(QPixmap *texture) { m_texture = texture; }
  bool isHighlighted() const { return m_highlighted; }
  void setHighlighted(bool on) { m_highlighted = on; }

  void paintBar(QPainter *painter, const QPixmap *texture) const;

  bool hitTest(const QPointF &p) const override;
  void adjust() override;
  QList<Bar *> itemBars() const override;

  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
             QWidget *widget) override;

private:
  void rebuild();

  QPointF m_p1;
  QPointF m_p2;
  double m_width;
  double m_startAngle;
  double m_endAngle;
  int m_left = 0;
  int m_right = 0;
  int m_top = 0;
  int m_bottom = 0;
  bool m_horizontal = false;
  QPixmap *m_texture = nullptr;
  QPainterPath m_outline;
  std::array<QPointF, 4> m_corners;
  bool m_highlighted = false;
};

} // namespace DoorWindow

#endif // DWBAR_H
