#ifndef DWFRAME_H
#define DWFRAME_H

#include "dwareaframe.h"

namespace DoorWindow {

// The outer frame of a design; its top-left corner is the scene origin.
class Frame : public AreaFrame {
  Q_OBJECT

public:
  Frame(const QPointF &topLeft, const QPointF &bottomRight,
        QGraphicsItem *parent = nullptr);

  // The outer frame has no neighbours to follow.
  void adjust() override {}
};

} // namespace DoorWindow

#endif // DWFRAME_H
