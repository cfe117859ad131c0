#ifndef DWTEXTITEM_H
#define DWTEXTITEM_H

#include <QGraphicsTextItem>
#include <QLineF>
#include <QList>

namespace DoorWindow {

class Bar;

// A size ruler beside the design: a tick at every bar position and the
// length of each segment in whole millimetres. It paints everything itself.
class TextItem : public QGraphicsTextItem {
  Q_OBJECT

public:
  TextItem();

  void setLine(double x1, double y1, double x2, double y2);
  void resetPositions();
  void addPosition(double position);

  QLineF line() const { return m_line; }
  bool isHorizontal() const { return m_horizontal; }
  QList<double> positions() const { return m_positions; }
  double value() const { return m_value; }
  bool barAfter() const { return m_barAfter; }

  // The ruler's pick band.
  bool hitTest(const QPointF &p) const;
  // The bar a new length for the segment at `p` moves; sets value() and
  // barAfter().
  Bar *barAt(const QList<Bar *> &bars, const QPointF &p);

  // The segment texts and where their baselines start, as painted.
  QList<QPair<QPointF, QString>> segmentTexts() const;

  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
             QWidget *widget) override;

private:
  QRectF band() const;

  double m_value = 0;
  bool m_barAfter = false;
  QLineF m_line;
  bool m_horizontal = false;
  QList<double> m_positions;
};

} // namespace DoorWindow

#endif // DWTEXTITEM_H
