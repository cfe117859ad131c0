#ifndef DWITEM_H
#define DWITEM_H

#include <QGraphicsObject>
#include <QList>

namespace DoorWindow {

class Bar;

// Base of every door and window design item. Geometry is kept in scene
// millimetres inside the items; they are never moved as graphics items.
class Item : public QGraphicsObject {
  Q_OBJECT

public:
  enum Kind {
    FrameKind = 0,
    BarKind = 1,
    GlassKind = 2,
    LeafKind = 3,
    SashKind = 4
  };

  explicit Item(QGraphicsItem *parent = nullptr);

  int kind() const { return m_kind; }

  virtual bool hitTest(const QPointF &p) const = 0;
  // Re-reads the geometry from the neighbours.
  virtual void adjust() = 0;
  virtual QList<Bar *> itemBars() const = 0;

  // Left, top, right, bottom; borrowed.
  QList<Bar *> neighbours() const { return m_neighbours; }
  void setNeighbours(const QList<Bar *> &bars) { m_neighbours = bars; }
  bool hasNeighbour(const Bar *bar) const;

  // A bar width setting; 0, missing or not a number asks for the default.
  static int widthSetting(const char *key, int fallback);

protected:
  int m_kind = -1;
  QList<Bar *> m_neighbours;
};

} // namespace DoorWindow

#endif // DWITEM_H
