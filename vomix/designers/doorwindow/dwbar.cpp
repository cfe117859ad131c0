/*
 * Models a straight bar as a centre line with a width and two end cuts. The constructor and
 * setLine both end in rebuild, which derives the direction, integer edges, corners and outline
 * that hit testing, painting and the neighbours' adjust read. moveTo shifts the bar across its
 * length and adjust refits its ends, each through setLine. Neighbours count only when there are
 * four, ordered left, top, right, bottom.
 */
#include "dwbar.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>

namespace DoorWindow {

namespace {
// Where a texture longer than its bar starts: the same for every bar, so the
// grain does not jump between neighbours.
constexpr int TextureOffset = 38;
} // namespace

Bar::Bar(const QPointF &p1, const QPointF &p2, double width, double startAngle,
         double endAngle, QGraphicsItem *parent)
    : Item(parent), m_p1(p1), m_p2(p2), m_width(width),
      m_startAngle(startAngle), m_endAngle(endAngle) {
  m_kind = BarKind;
  rebuild();
}

void Bar::setLine(double x1, double y1, double x2, double y2) {
  prepareGeometryChange();
  m_p1 = QPointF(x1, y1);
  m_p2 = QPointF(x2, y2);
  rebuild();
}

// Only the coordinate across the bar is used. With a width of 50 and neighbours ending at 50 and
// starting at 950, a horizontal bar's y is held within 75 to 925, so its edges at most touch them.
void Bar::moveTo(double x, double y) {
  const int c = int(m_width * 0.5);
  if (m_horizontal) {
    if (m_neighbours.size() == 4) {
      if (y > m_neighbours[3]->top() - c)
        y = m_neighbours[3]->top() - c;
      else if (y < m_neighbours[1]->bottom() + c)
        y = m_neighbours[1]->bottom() + c;
    }
    setLine(m_p1.x(), y, m_p2.x(), y);
  } else {
    if (m_neighbours.size() == 4) {
      if (x < m_neighbours[0]->right() + c)
        x = m_neighbours[0]->right() + c;
      else if (x > m_neighbours[2]->left() - c)
        x = m_neighbours[2]->left() - c;
    }
    setLine(x, m_p1.y(), x, m_p2.y());
  }
}

QPointF Bar::center() const {
  return QPointF((m_p1.x() + m_p2.x()) / 2, (m_p1.y() + m_p2.y()) / 2);
}

double Bar::position() const { return m_horizontal ? m_p1.y() : m_p1.x(); }

QList<QPointF> Bar::corners() const {
  return {m_corners[0], m_corners[1], m_corners[2], m_corners[3]};
}

void Bar::rebuild() {
  const double x1 = m_p1.x(), y1 = m_p1.y(), x2 = m_p2.x(), y2 = m_p2.y();
  // The comparison is exact, so both ends of a horizontal bar must carry the same y; a zero-length
  // bar counts as horizontal too.
  m_horizontal = (y1 == y2);
  const double d = m_width * 0.5;
  const double w = m_width;
  QPointF &c0 = m_corners[0], &c1 = m_corners[1], &c2 = m_corners[2],
          &c3 = m_corners[3];
  if (m_horizontal) {
    c0 = {x1, y1 - d};
    c1 = {x2, y2 - d};
    c2 = {x2, y2 + d};
    c3 = {x1, y1 + d};
    m_left = int(x1);
    m_right = int(x2);
    m_top = int(y1 - d);
    m_bottom = int(y1 + d);
    // A mitre pulls one corner in by the full width, a 45-degree cut; other angles leave the end
    // square. A line from 0, 25 to 1000, 25 of width 50 with 45 and -45 gets a top edge from 0 to
    // 1000 and a bottom edge from 50 to 950.
    if (m_startAngle == 45)
      c3.setX(x1 + w);
    else if (m_startAngle == -45)
      c0.setX(x1 + w);
    if (m_endAngle == 45)
      c1.setX(x2 - w);
    else if (m_endAngle == -45)
      c2.setX(x2 - w);
  } else {
    c0 = {x1 - d, y1};
    c1 = {x1 + d, y1};
    c2 = {x2 + d, y2};
    c3 = {x2 - d, y2};
    m_left = int(x1 - d);
    m_right = int(x1 + d);
    m_top = int(y1);
    m_bottom = int(y2);
    if (m_startAngle == 45)
      c1.setY(y1 + w);
    else if (m_startAngle == -45)
      c0.setY(y1 + w);
    if (m_endAngle == 45)
      c3.setY(y2 - w);
    else if (m_endAngle == -45)
      c2.setY(y2 - w);
  }
  QPainterPath path;
  path.moveTo(c0);
  path.lineTo(c1);
  path.lineTo(c2);
  path.lineTo(c3);
  path.lineTo(c0);
  m_outline = path;
}

bool Bar::hitTest(const QPointF &p) const {
  // The box is widened by a whole bar width on each side, so a 50-wide bar answers across 150
  // units and also beyond its ends.
  const QRectF box =
      m_outline.boundingRect().adjusted(-m_width, -m_width, m_width, m_width);
  return p.x() >= box.left() && p.x() <= box.right() && p.y() >= box.top() &&
         p.y() <= box.bottom();
}

void Bar::adjust() {
  if (m_neighbours.size() != 4)
    return;
  // Only the ends follow the neighbours; the position across the bar stays.
  if (m_horizontal)
    setLine(m_neighbours[0]->right(), m_p1.y(), m_neighbours[2]->left(),
            m_p2.y());
  else
    setLine(m_p1.x(), m_neighbours[1]->bottom(), m_p2.x(),
            m_neighbours[3]->top());
}

QList<Bar *> Bar::itemBars() const { return {const_cast<Bar *>(this)}; }

QRectF Bar::boundingRect() const { return QRectF(QPointF(0, 0), m_p2); }

void Bar::paint(QPainter *painter, const QStyleOptionGraphicsItem *,
                QWidget *) {
  paintBar(painter, m_texture);
}

void Bar::paintBar(QPainter *painter, const QPixmap *texture) const {
  painter->save();
  if (!texture || texture->isNull()) {
    painter->setBrush(QColor(211, 211, 211));
    if (m_highlighted)
      painter->setPen(
          QPen(Qt::red, 10, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
    else
      painter->setPen(
          QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->drawPath(m_outline);
    painter->restore();
    return;
  }
  painter->setClipPath(m_outline);
  const QRectF r = m_outline.boundingRect();
  const int l = int(r.width() + 1);
  const int t = int(r.height() + 1);
  QPixmap pic = *texture;
  if (m_horizontal) {
    // Turned so that the picture's longer side runs along the bar.
    if (pic.height() > pic.width())
      pic = pic.transformed(QTransform().rotate(90));
    pic = pic.scaledToHeight(t, Qt::FastTransformation);
    if (pic.width() > l) {
      // The remainder is smaller than the surplus, so the source stays inside the picture: a
      // surplus of 20 gives 38 % 20 = 18. The test above rules out a division by zero.
      const int offset = TextureOffset % (pic.width() - l);
      painter->drawPixmap(r, pic, QRectF(offset, 0, l, t));
    } else {
      // Tiles the length, cutting the last piece: 1001 units with a 400-wide picture take 400, 400
      // and 201.
      for (int g = 0; g < l;) {
        const int n = std::min(pic.width(), l - g);
        // A picture scaled down to nothing would otherwise never advance g.
        if (n <= 0)
          break;
        painter->drawPixmap(
            QRect(int(r.x()) + g, int(r.y()), n, int(r.height())), pic,
            QRect(0, 0, n, pic.height()));
        g += n;
      }
    }
  } else {
    if (pic.width() > pic.height())
      pic = pic.transformed(QTransform().rotate(90));
    pic = pic.scaledToWidth(l, Qt::FastTransformation);
    if (pic.height() > t) {
      const int offset = TextureOffset % (pic.height() - t);
      painter->drawPixmap(r, pic, QRectF(0, offset, l, t));
    } else {
      for (int g = 0; g < t;) {
        const int n = std::min(pic.height(), t - g);
        if (n <= 0)
          break;
        painter->drawPixmap(
            QRect(int(r.x()), int(r.y()) + g, int(r.width()), n), pic,
            QRect(0, 0, pic.width(), n));
        g += n;
      }
    }
  }
  // The pen is centred on the outline, so the clip would cut off its outer half.
  painter->setClipping(false);
  painter->setPen(
      QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter->setBrush(Qt::NoBrush);
  painter->drawPath(m_outline);
  painter->restore();
}

} // namespace DoorWindow
