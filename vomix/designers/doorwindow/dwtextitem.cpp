/*
 * Measures a design along one axis: the sorted positions are the two line ends plus what
 * addPosition adds, and each gap between them is a segment. Scene resets and refills them in
 * updateRulers. barAt is the query behind a click: it finds the bar to move and leaves the segment
 * length and the side of that bar in value() and barAfter().
 */
#include "dwtextitem.h"

#include "dwbar.h"

#include <QPainter>

#include <algorithm>

namespace DoorWindow {

TextItem::TextItem() : QGraphicsTextItem(nullptr) {}

void TextItem::setLine(double x1, double y1, double x2, double y2) {
  // boundingRect depends on the line, so Qt must be told before it changes.
  prepareGeometryChange();
  m_line = QLineF(x1, y1, x2, y2);
  m_horizontal = (x1 != x2);
  m_positions << (m_horizontal ? x1 : y1) << (m_horizontal ? x2 : y2);
  std::stable_sort(m_positions.begin(), m_positions.end());
}

void TextItem::resetPositions() {
  m_positions.clear();
  m_positions << (m_horizontal ? m_line.x1() : m_line.y1())
              << (m_horizontal ? m_line.x2() : m_line.y2());
  std::stable_sort(m_positions.begin(), m_positions.end());
  update();
}

void TextItem::addPosition(double position) {
  m_positions << position;
  std::stable_sort(m_positions.begin(), m_positions.end());
  update();
}

QRectF TextItem::band() const {
  // The third argument is a width, so this needs a line that starts at 0. The top ruler from (0,
  // -200) to (2000, -200) gets height -400, which normalized() turns into y -400 to 0.
  if (m_horizontal)
    return QRectF(m_line.x1(), 0, m_line.x2(), 2 * m_line.y2()).normalized();
  return QRectF(0, m_line.y1(), 2 * m_line.x2(), m_line.y2()).normalized();
}

bool TextItem::hitTest(const QPointF &p) const {
  const QRectF r = band();
  if (r.width() <= 0 || r.height() <= 0)
    return false;
  return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() &&
         p.y() <= r.bottom();
}

// The nearest bar beyond the click is preferred, and the nearest one before it is used only when
// there is none. A bar exactly at the click counts as before.
Bar *TextItem::barAt(const QList<Bar *> &bars, const QPointF &p) {
  const int c = m_horizontal ? int(p.x()) : int(p.y());
  Bar *after = nullptr;
  Bar *before = nullptr;
  int afterDistance = 0;
  int beforeDistance = 0;
  for (Bar *bar : bars) {
    // a horizontal ruler measures the mullions, a vertical one the transoms
    if (bar->isHorizontal() == m_horizontal)
      continue;
    const int d = int(bar->position() - c);
    if (d > 0) {
      if (!after || d < afterDistance) {
        after = bar;
        afterDistance = d;
      }
    } else if (!before || -d < beforeDistance) {
      before = bar;
      beforeDistance = -d;
    }
  }
  for (int i = 0; i + 1 < m_positions.size(); ++i) {
    if (m_positions[i] < c && c < m_positions[i + 1]) {
      m_value = m_positions[i + 1] - m_positions[i];
      break;
    }
  }
  m_barAfter = after != nullptr;
  return after ? after : before;
}

QList<QPair<QPointF, QString>> TextItem::segmentTexts() const {
  QList<QPair<QPointF, QString>> texts;
  float prev = 0;
  for (double position : m_positions) {
    const float c = float(position);
    if (c != prev) {
      // Rounds to whole millimetres. Positions 0, 800 and 2000 on a line at y -200 give 800 at x
      // 150 and 1200 at x 1150; the first position adds nothing because prev starts at 0.
      const int n = int(c - prev + 0.5f);
      if (n != 0) {
        const QPointF at = m_horizontal
                               ? QPointF((prev + c) / 2 - 250, m_line.y1())
                               : QPointF(m_line.x1() - 250, (prev + c) / 2);
        texts << qMakePair(at, QString::number(n));
      }
    }
    prev = c;
  }
  return texts;
}

QRectF TextItem::boundingRect() const {
  // the texts stand on the line and reach above or left of it
  return band().adjusted(-300, -300, 300, 300);
}

void TextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *,
                     QWidget *) {
  painter->save();
  painter->setPen(QPen(Qt::red, 10, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  QFont font = painter->font();
  font.setPixelSize(200);
  painter->setFont(font);
  const double x1 = m_line.x1(), y1 = m_line.y1(), x2 = m_line.x2(),
               y2 = m_line.y2();
  if (m_horizontal) {
    // Ticks run from the design's edge at 0 to twice the line's distance, so the dashed line
    // crosses their middle.
    painter->drawLine(QLineF(x1, 0, x1, 2 * y1));
    painter->drawLine(QLineF(x2, 0, x2, 2 * y2));
    for (double c : m_positions)
      painter->drawLine(QLine(int(c), 0, int(c), int(2 * y1)));
  } else {
    for (double b : m_positions)
      painter->drawLine(QLine(0, int(b), int(2 * x1), int(b)));
  }
  for (const auto &text : segmentTexts())
    painter->drawText(text.first, text.second);
  painter->setPen(QPen(Qt::red, 10, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
  painter->drawLine(m_line);
  painter->restore();
}

} // namespace DoorWindow
