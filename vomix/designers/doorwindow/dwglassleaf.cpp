/*
 * Draws an opening leaf: bars, an inner pane that follows them, opening lines and a handle. The
 * leaf owns the pane, uses its own bars as the pane's neighbours and paints it itself, so adjust
 * moves the bars first and the pane second. m_opening, 0 to 7, picks both the lines and the side
 * that carries the handle, and handleCenter anchors the handle's shapes.
 */
#include "dwglassleaf.h"

#include "dwbar.h"
#include "dwglass.h"

#include <QPainter>

namespace DoorWindow {

GlassLeaf::GlassLeaf(const QPointF &topLeft, const QPointF &bottomRight,
                     QGraphicsItem *parent)
    : AreaFrame(parent) {
  m_kind = LeafKind;
  // The bars must exist first, as the pane takes its corners from their inner edges: a leaf from
  // 0, 0 to 800, 1200 with bars 100 wide holds a pane from 100, 100 to 700, 1100.
  setFrameRect(topLeft, bottomRight);
  m_glass = new Glass(QPointF(m_leftBar->right(), m_topBar->bottom()),
                      QPointF(m_rightBar->left(), m_bottomBar->top()));
  m_glass->setNeighbours({m_leftBar, m_topBar, m_rightBar, m_bottomBar});
}

// The pane was made without a parent item, so the leaf deletes it itself.
GlassLeaf::~GlassLeaf() { delete m_glass; }

void GlassLeaf::setFrameRect(const QPointF &topLeft,
                             const QPointF &bottomRight) {
  setRect(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y(),
          widthSetting("leaf_bar_width", 100));
}

void GlassLeaf::adjust() {
  AreaFrame::adjust();
  m_glass->setNeighbours({m_leftBar, m_topBar, m_rightBar, m_bottomBar});
  m_glass->adjust();
}

QList<Bar *> GlassLeaf::itemBars() const {
  return AreaFrame::itemBars() + m_glass->itemBars();
}

QList<QLineF> GlassLeaf::openingLines() const {
  const int x1 = int(m_topLeft.x()), y1 = int(m_topLeft.y());
  const int x2 = int(m_bottomRight.x()), y2 = int(m_bottomRight.y());
  const int mx = int((m_topLeft.x() + m_bottomRight.x()) / 2);
  const int my = int((m_topLeft.y() + m_bottomRight.y()) / 2);
  // Each pair starts at two corners and meets in the middle of the opposite side; left and right
  // name the meeting side, but top and bottom name the side the lines start from.
  const QList<QLineF> left{QLineF(x2, y1, x1, my), QLineF(x2, y2, x1, my)};
  const QList<QLineF> right{QLineF(x1, y2, x2, my), QLineF(x1, y1, x2, my)};
  const QList<QLineF> top{QLineF(x2, y1, mx, y2), QLineF(x1, y1, mx, y2)};
  const QList<QLineF> bottom{QLineF(x1, y2, mx, y1), QLineF(x2, y2, mx, y1)};
  switch (m_opening) {
  case 0:
    return left;
  case 1:
    return right;
  case 2:
    return top;
  case 3:
    return bottom;
  case 4:
    return left + bottom;
  case 5:
    return right + bottom;
  case 6:
    return left + top;
  case 7:
    return right + top;
  default:
    return {};
  }
}

QPointF GlassLeaf::handleCenter() const {
  const double x1 = m_topLeft.x(), y1 = m_topLeft.y(), x2 = m_bottomRight.x(),
               y2 = m_bottomRight.y();
  const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  const int h = m_barWidth / 2;
  // The handle sits opposite the point where the lines meet; 4 to 7 add an upright pair but follow
  // the sideways one. Opening 1 on a leaf 800 by 1200 at the origin, with bars 100 wide, meets at
  // 800, 600 and has its handle at 50, 600.
  switch (m_opening) {
  case 0:
  case 4:
  case 6:
    return {x2 - h, my};
  case 1:
  case 5:
  case 7:
    return {x1 + h, my};
  case 2:
    return {mx, y1 + h};
  case 3:
    return {mx, y2 - h};
  default:
    return {0, 0};
  }
}

static QPainterPath pathThrough(const QList<QPointF> &points) {
  QPainterPath path;
  path.moveTo(points.first());
  for (int i = 1; i < points.size(); ++i)
    path.lineTo(points[i]);
  return path;
}

static bool onHorizontalBar(int opening) {
  return opening == 2 || opening == 3;
}

QPainterPath GlassLeaf::handlePlate() const {
  const QPointF c = handleCenter();
  // Twice the bar width along the bar and its full thickness across: 200 by 100 for a width of
  // 100.
  const int w = m_barWidth, h = w / 2;
  if (onHorizontalBar(m_opening))
    return pathThrough({{c.x() - w, c.y() - h},
                        {c.x() + w, c.y() - h},
                        {c.x() + w, c.y() + h},
                        {c.x() - w, c.y() + h}});
  return pathThrough({{c.x() - h, c.y() - w},
                      {c.x() + h, c.y() - w},
                      {c.x() + h, c.y() + w},
                      {c.x() - h, c.y() + w}});
}

QPainterPath GlassLeaf::handleLever() const {
  const QPointF c = handleCenter();
  // Starts at the handle's centre and runs right or down for 2.5 widths, half a width thick: 250
  // by 50 for a width of 100.
  const int w = m_barWidth, q = w / 4;
  if (onHorizontalBar(m_opening))
    return pathThrough({{c.x(), c.y() - q},
                        {c.x(), c.y() + q},
                        {c.x() + 2.5 * w, c.y() + q},
                        {c.x() + 2.5 * w, c.y() - q}});
  return pathThrough({{c.x() - q, c.y()},
                      {c.x() + q, c.y()},
                      {c.x() + q, c.y() + 2.5 * w},
                      {c.x() - q, c.y() + 2.5 * w}});
}

void GlassLeaf::paint(QPainter *painter, const QStyleOptionGraphicsItem *,
                      QWidget *) {
  painter->save();
  // Later layers cover earlier ones: the opening lines reach the leaf's corners, so they must
  // follow the bars.
  m_glass->paintGlass(painter);
  paintBars(painter);
  painter->setPen(QPen(Qt::black, 1, m_dashed ? Qt::DashLine : Qt::SolidLine,
                       Qt::FlatCap, Qt::MiterJoin));
  for (const QLineF &line : openingLines())
    painter->drawLine(line);

  const QPointF c = handleCenter();
  const int w = m_barWidth, h = w / 2, q = w / 4;
  // Rebuilt only here, so after setOpening the polygon keeps its old place until the next paint.
  m_handle.clear();
  if (onHorizontalBar(m_opening))
    m_handle = {{c.x() - w, c.y() - h},
                {c.x() + 4.5 * w, c.y() - h},
                {c.x() + 4.5 * w, c.y() + h},
                {c.x() - w, c.y() + h}};
  else
    m_handle = {{c.x() - q, c.y() - w},
                {c.x() + q, c.y() - w},
                {c.x() + q, c.y() + 2.5 * w},
                {c.x() - q, c.y() + 2.5 * w}};
  painter->setPen(
      QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter->setBrush(QColor(255, 160, 122));
  painter->drawPath(handlePlate());
  painter->drawPath(handleLever());
  painter->restore();
}

} // namespace DoorWindow
