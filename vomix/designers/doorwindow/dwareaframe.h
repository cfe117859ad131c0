#ifndef DWAREAFRAME_H
#define DWAREAFRAME_H

#include "dwitem.h"

namespace DoorWindow {

// Something framed by four mitred bars of its own, which it owns and paints.
class AreaFrame : public Item {
  Q_OBJECT

public:
  explicit AreaFrame(QGraphicsItem *parent = nullptr);
  ~AreaFrame() override;

  // The outer rectangle; each bar's outer edge lies on it.
  void setRect(double x1, double y1, double x2, double y2, int barWidth);

  Bar *leftBar() const { return m_leftBar; }
  Bar *topBar() const { return m_topBar; }
  Bar *rightBar() const { return m_rightBar; }
  Bar *bottomBar() const { return m_bottomBar; }
  int barWidth() const { return m_barWidth; }
  QPointF topLeft() const { return m_topLeft; }
  QPointF bottomRight() const { return m_bottomRight; }

  bool hitTest(const QPointF &p) const override;
  void adjust() override;
  QList<Bar *> itemBars() const override;

  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
             QWidget *widget) override;

protected:
  void paintBars(QPainter *painter) const;

  Bar *m_leftBar = nullptr;
  Bar *m_topBar = nullptr;
  Bar *m_rightBar = nullptr;
  Bar *m_bottomBar = nullptr;
  int m_barWidth = 0;
  QPointF m_topLeft;
  QPointF m_bottomRight;
};

} // namespace DoorWindow

#endif // DWAREAFRAME_H
