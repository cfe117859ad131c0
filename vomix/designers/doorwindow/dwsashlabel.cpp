/*
 * Builds a layout picture label, passing its parent on to QLabel.
 */
#include "dwsashlabel.h"

namespace DoorWindow {

SashLabel::SashLabel(QWidget *parent) : QLabel(parent) {}

} // namespace DoorWindow
