/*
 * Gives design items a neighbour lookup by pointer identity and a width setting that falls back
 * when the stored value reads as 0.
 */
#include "dwitem.h"

#include "vsetting.h"

namespace DoorWindow {

Item::Item(QGraphicsItem *parent) : QGraphicsObject(parent) {}

bool Item::hasNeighbour(const Bar *bar) const {
  for (const Bar *b : m_neighbours) {
    if (b == bar)
      return true;
  }
  return false;
}

int Item::widthSetting(const char *key, int fallback) {
  const int width = Fendal::VSetting().value(QLatin1String(key)).toInt();
  return width == 0 ? fallback : width;
}

} // namespace DoorWindow
