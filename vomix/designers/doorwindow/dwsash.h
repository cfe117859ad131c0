#ifndef DWSASH_H
#define DWSASH_H

#include "dwareaframe.h"
#include "dwsashlayout.h"

#include <array>

namespace DoorWindow {

class Glass;

// A sliding sash: two to four glass panes side by side inside its own bars,
// neighbours overlapping by 50 mm where the layout says so.
class Sash : public AreaFrame {
  Q_OBJECT

public:
  Sash(const QPointF &topLeft, const QPointF &bottomRight,
       QGraphicsItem *parent = nullptr);
  ~Sash() override;

  // Digits give the paint order, their number the pane count. A layout
  // that is not valid leaves the sash as it was and gives false.
  bool parseLayout(const QString &digits, int mask);
  bool setLayout(const SashLayout &layout);
  SashLayout layout() const { return m_layout; }

  void setFrameRect(const QPointF &topLeft, const QPointF &bottomRight);
  Glass *pane(int index) const { return m_panes[index]; }
  // Pane indexes (0-based) in paint order.
  QList<int> paneOrder() const;

  void adjust() override;
  QList<Bar *> itemBars() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
             QWidget *widget) override;

private:
  std::array<Glass *, 4> m_panes{};
  SashLayout m_layout;
};

} // namespace DoorWindow

#endif // DWSASH_H
