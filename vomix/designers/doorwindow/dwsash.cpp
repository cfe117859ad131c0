/*
 * Lays out and paints the glass panes of a sash. All four panes exist from construction to
 * destruction, and the layout's count decides how many are placed, listed and painted. A new
 * layout is only stored by setLayout; the panes move when setFrameRect or adjust runs.
 */
#include "dwsash.h"

#include "dwbar.h"
#include "dwglass.h"

#include <QPainter>

namespace DoorWindow {

Sash::Sash(const QPointF &topLeft, const QPointF &bottomRight,
           QGraphicsItem *parent)
    : AreaFrame(parent) {
  m_kind = SashKind;
  for (Glass *&pane : m_panes)
    pane = new Glass;
  parseLayout(QStringLiteral("12"), 1);
  setFrameRect(topLeft, bottomRight);
}

Sash::~Sash() {
  for (Glass *pane : m_panes)
    delete pane;
}

bool Sash::parseLayout(const QString &digits, int mask) {
  SashLayout layout;
  layout.count = digits.size();
  layout.overlapMask = mask;
  // A character that is no digit becomes 0, which isValid refuses; more than four digits fail on
  // the count.
  for (int i = 0; i < 4; ++i) {
    const int digit = i < digits.size() ? digits.at(i).digitValue() : 0;
    layout.order[i] = static_cast<unsigned char>(digit < 0 ? 0 : digit);
  }
  return setLayout(layout);
}

bool Sash::setLayout(const SashLayout &layout) {
  if (!layout.isValid())
    return false;
  m_layout = layout;
  return true;
}

void Sash::setFrameRect(const QPointF &topLeft, const QPointF &bottomRight) {
  const int b = widthSetting("frame_bar_width", 50);
  setRect(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y(), b);
  const double o = b * 0.5;
  const double x1 = topLeft.x(), y1 = topLeft.y(), x2 = bottomRight.x(),
               y2 = bottomRight.y();
  int k = 0;
  for (int bit = 0; bit < 3; ++bit)
    k += (m_layout.overlapMask >> bit) & 1;
  // Each overlap adds 50 to the width to share out: x 0 to 1000 with b at 50, two panes and mask 1
  // gives (975 - 25 + 50) / 2 = 500, so the panes span 25 to 525 and 475 to 975.
  const double paneWidth = ((x2 - o) - (x1 + o) + 50 * k) / m_layout.count;
  double t = int(x1 + o);
  for (int i = 0; i < m_layout.count; ++i) {
    m_panes[i]->setFrameRect(QPointF(t, y1 + o),
                             QPointF(t + paneWidth, y2 - o));
    t = int(t + paneWidth);
    if (i < 3 && (m_layout.overlapMask >> i) & 1)
      t -= 50;
  }
}

QList<int> Sash::paneOrder() const {
  QList<int> order;
  for (int i = 0; i < m_layout.count; ++i)
    order << m_layout.order[i] - 1;
  return order;
}

void Sash::adjust() {
  AreaFrame::adjust();
  setFrameRect(m_topLeft, m_bottomRight);
}

QList<Bar *> Sash::itemBars() const {
  QList<Bar *> bars = AreaFrame::itemBars();
  for (int index : paneOrder())
    bars += m_panes[index]->itemBars();
  return bars;
}

void Sash::paint(QPainter *painter, const QStyleOptionGraphicsItem *,
                 QWidget *) {
  paintBars(painter);
  for (int index : paneOrder())
    m_panes[index]->paintGlass(painter);
}

} // namespace DoorWindow
