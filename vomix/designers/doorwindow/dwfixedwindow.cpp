/*
 * Adds nothing to AreaFrame's geometry, bars or painting.
 */
#include "dwfixedwindow.h"

namespace DoorWindow {

FixedWindow::FixedWindow(QGraphicsItem *parent) : AreaFrame(parent) {}

} // namespace DoorWindow
