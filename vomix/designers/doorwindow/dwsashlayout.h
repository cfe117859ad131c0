#ifndef DWSASHLAYOUT_H
#define DWSASHLAYOUT_H

#include <array>

namespace DoorWindow {

// The layout of a sliding sash: pane count (2 to 4), overlap bits (bit i:
// pane i and pane i+1 share a 50 mm strip) and the 1-based panes in the
// order they are painted, later ones on top.
struct SashLayout {
  int count = 2;
  int overlapMask = 1;
  std::array<unsigned char, 4> order{{1, 2, 0, 0}};

  // Count 2..4, mask below 1 << (count - 1), and the first `count` order
  // numbers each of 1..count once.
  bool isValid() const;

  bool operator==(const SashLayout &other) const {
    return count == other.count && overlapMask == other.overlapMask &&
           order == other.order;
  }
  bool operator!=(const SashLayout &other) const { return !(*this == other); }
};

inline bool SashLayout::isValid() const {
  if (count < 2 || count > 4 || overlapMask < 0 ||
      overlapMask >= (1 << (count - 1)))
    return false;
  // every pane painted exactly once: an order digit that names no pane
  // would reach past the panes in use
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    const int pane = order[i];
    if (pane < 1 || pane > count || (seen & (1 << pane)))
      return false;
    seen |= 1 << pane;
  }
  return true;
}

} // namespace DoorWindow

#endif // DWSASHLAYOUT_H
