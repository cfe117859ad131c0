/*
 * Holds the state of one design as overlapping lists of plain pointers to items the scene owns,
 * plus the state of the mouse gesture in progress. Calls from outside choose the tool or change
 * the selected item, while sChangeScale and sChangeWidget report a new design's size and what a
 * press picked. Whatever adds or removes an item has to keep the three lists in step.
 */
#ifndef DWSCENE_H
#define DWSCENE_H

#include "dwsashlayout.h"

#include <QGraphicsScene>
#include <QList>
#include <QPointer>

class QAction;
class QGraphicsLineItem;
class QPixmap;
class QTimer;

namespace DoorWindow {

class Bar;
class Frame;
class Item;
class TextItem;

// One door or window design in millimetres: the outer frame, the bars that
// divide it into cells and what fills the cells. Mouse gestures edit it with
// the current tool; a one-second press offers to delete the picked item.
class Scene : public QGraphicsScene {
  Q_OBJECT

public:
  // FrameTool acts as soon as it is set; the others wait for a click in the scene.
  enum Tool {
    FrameTool = 0,
    HorizontalBarTool,
    VerticalBarTool,
    GlassTool,
    LeafTool,
    SashTool
  };
  enum Orientation { Horizontal, Vertical };

  explicit Scene(QObject *parent = nullptr);

  bool panEnabled() const { return m_panEnabled; }
  int tool() const { return m_tool; }
  void setTool(int tool);
  void setLeafOpening(int value);
  void setSashLayout(const SashLayout &layout);
  void clearDesign();

  QString barsText() const;
  QString pointsText(const QList<QPointF> &points) const;
  void setBarTexture(QPixmap *texture);
  QPixmap renderBars(const QPixmap &texture) const;

  Item *selected() const { return m_selected; }
  Frame *frame() const { return m_frame; }
  double designWidth() const { return m_designWidth; }
  double designHeight() const { return m_designHeight; }
  QList<Bar *> allBars() const { return m_allBars; }
  QList<Bar *> movableBars() const { return m_movableBars; }
  QList<Item *> pickItems() const { return m_pickItems; }
  TextItem *leftRuler() const { return m_leftRuler; }
  TextItem *topRuler() const { return m_topRuler; }
  QGraphicsLineItem *guideLine() const { return m_guideLine; }
  QAction *deleteAction() const { return m_deleteAction; }

  QList<Bar *> findCell(const QPointF &p) const;
  void addBar(Orientation orientation, const QPointF &p);
  void addGlass(const QPointF &p);
  void addLeaf(const QPointF &p);
  void addSash(const QPointF &p);
  void relinkBars();
  // Whether the item may go: the frame's sides and a bar another item
  // bounds itself by stay.
  bool canDelete(const Item *item) const;

signals:
  void sChangeScale(double width, double height);
  // kind is Item's LeafKind or SashKind, or 0 when neither is newly picked.
  void sChangeWidget(int kind);

public slots:
  void doPressed();
  void doDelete();
  void changeBar(DoorWindow::TextItem *ruler, const QPointF &p);
  void test();

protected:
  void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
  void newFrame();
  void makeFrame();
  void addOriginCross();
  void updateRulers();
  void adjustAround(Bar *bar);
  void addFilled(Item *item, const QList<Bar *> &cell);
  QPointF snapPoint(const QPointF &p);
  QWidget *dialogParent() const;

  // Turned back on only by a press that hits nothing.
  bool m_panEnabled = true;
  QPointF m_pressPos;
  int m_tool = FrameTool;
  QList<Bar *> m_allBars;
  // The bars placed by addBar; only these are dragged, snapped to and measured.
  QList<Bar *> m_movableBars;
  // Searched in order on a press; adjustAround and canDelete check neighbour links through it.
  QList<Item *> m_pickItems;
  Frame *m_frame = nullptr;
  // Zero until a frame is made; clearDesign leaves the last size in place.
  double m_designWidth = 0;
  double m_designHeight = 0;
  QTimer *m_longPressTimer = nullptr;
  QAction *m_deleteAction = nullptr;
  // Borrowed; null after a press on free space, a completed delete or clearDesign.
  Item *m_selected = nullptr;
  bool m_moved = false;
  bool m_pressed = false;
  TextItem *m_leftRuler = nullptr;
  TextItem *m_topRuler = nullptr;
  QGraphicsLineItem *m_guideLine = nullptr;
};

} // namespace DoorWindow

#endif // DWSCENE_H
