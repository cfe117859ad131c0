/*
 * Builds its four bars on construction, with the width widthSetting gives, so a Frame is never
 * without them.
 */
#include "dwframe.h"

namespace DoorWindow {

Frame::Frame(const QPointF &topLeft, const QPointF &bottomRight,
             QGraphicsItem *parent)
    : AreaFrame(parent) {
  m_kind = FrameKind;
  setRect(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y(),
          widthSetting("frame_bar_width", 50));
}

} // namespace DoorWindow
