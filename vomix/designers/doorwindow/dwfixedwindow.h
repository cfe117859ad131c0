#ifndef DWFIXEDWINDOW_H
#define DWFIXEDWINDOW_H

#include "dwareaframe.h"

namespace DoorWindow {

// Base of the fixed glass; kept as its own kind of framed item.
class FixedWindow : public AreaFrame {
  Q_OBJECT

public:
  explicit FixedWindow(QGraphicsItem *parent = nullptr);
};

} // namespace DoorWindow

#endif // DWFIXEDWINDOW_H
