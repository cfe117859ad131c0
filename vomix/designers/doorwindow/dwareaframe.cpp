/*
 * Lays four bars along the inside of a rectangle and paints them as one item. setRect creates the
 * bars on its first call and afterwards only moves them, so pointers handed out by itemBars stay
 * valid while the frame lives. adjust refits the rectangle to the inner edges of the four
 * neighbours.
 */
#include "dwareaframe.h"

#include "dwbar.h"

namespace DoorWindow {

AreaFrame::AreaFrame(QGraphicsItem *parent) : Item(parent) {}

AreaFrame::~AreaFrame() {
  for (Bar *bar : {m_leftBar, m_topBar, m_rightBar, m_bottomBar}) {
    if (bar)
      bar->deleteLater();
  }
}

void AreaFrame::setRect(double x1, double y1, double x2, double y2,
                        int barWidth) {
  // Must precede the change, as boundingRect depends on m_bottomRight.
  prepareGeometryChange();
  m_topLeft = QPointF(x1, y1);
  m_bottomRight = QPointF(x2, y2);
  m_barWidth = barWidth;
  // Each line is a bar's centre, half a width inside the rectangle: with x1 = 0 and a width of 50
  // the left bar runs at x = 25 and covers 0 to 50.
  const int h = barWidth / 2;
  if (!m_leftBar) {
    m_bottomBar = new Bar({x1, y2 - h}, {x2, y2 - h}, barWidth, -45, 45);
    m_leftBar = new Bar({x1 + h, y1}, {x1 + h, y2}, barWidth, 45, -45);
    m_rightBar = new Bar({x2 - h, y1}, {x2 - h, y2}, barWidth, -45, 45);
    m_topBar = new Bar({x1, y1 + h}, {x2, y1 + h}, barWidth, 45, -45);
    return;
  }
  m_bottomBar->setLine(x1, y2 - h, x2, y2 - h);
  m_leftBar->setLine(x1 + h, y1, x1 + h, y2);
  m_rightBar->setLine(x2 - h, y1, x2 - h, y2);
  m_topBar->setLine(x1, y1 + h, x2, y1 + h);
}

bool AreaFrame::hitTest(const QPointF &p) const {
  return p.x() >= m_topLeft.x() && p.x() <= m_bottomRight.x() &&
         p.y() >= m_topLeft.y() && p.y() <= m_bottomRight.y();
}

void AreaFrame::adjust() {
  if (m_neighbours.size() != 4)
    return;
  // Neighbours are ordered left, top, right, bottom.
  setRect(m_neighbours[0]->right(), m_neighbours[1]->bottom(),
          m_neighbours[2]->left(), m_neighbours[3]->top(), m_barWidth);
}

QList<Bar *> AreaFrame::itemBars() const {
  if (!m_leftBar)
    return {};
  return {m_leftBar, m_topBar, m_rightBar, m_bottomBar};
}

QRectF AreaFrame::boundingRect() const {
  return QRectF(QPointF(0, 0), m_bottomRight);
}

void AreaFrame::paint(QPainter *painter, const QStyleOptionGraphicsItem *,
                      QWidget *) {
  paintBars(painter);
}

void AreaFrame::paintBars(QPainter *painter) const {
  if (!m_leftBar)
    return;
  for (const Bar *bar : {m_bottomBar, m_leftBar, m_rightBar, m_topBar})
    bar->paintBar(painter, bar->texture());
}

} // namespace DoorWindow
