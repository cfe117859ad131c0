/*
 * Paints a glass pane as a filled rectangle under the four bars inherited from AreaFrame.
 */
#include "dwglass.h"

#include <QPainter>

namespace DoorWindow {

// There are no bars until setFrameRect, which must come before adjust because adjust reuses the
// stored bar width.
Glass::Glass(QGraphicsItem *parent) : FixedWindow(parent) {
  m_kind = GlassKind;
}

Glass::Glass(const QPointF &topLeft, const QPointF &bottomRight,
             QGraphicsItem *parent)
    : Glass(parent) {
  setFrameRect(topLeft, bottomRight);
}

void Glass::setFrameRect(const QPointF &topLeft, const QPointF &bottomRight) {
  setRect(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y(),
          widthSetting("fixed_window_bar_width", 40));
}

void Glass::paintGlass(QPainter *painter) const {
  // The fill spans the outer rectangle, so it must precede the bars.
  painter->fillRect(QRectF(m_topLeft, m_bottomRight), QColor(165, 255, 255));
  paintBars(painter);
}

void Glass::paint(QPainter *painter, const QStyleOptionGraphicsItem *,
                  QWidget *) {
  paintGlass(painter);
}

} // namespace DoorWindow
