/*
 * Turns mouse presses, moves and releases into edits of one design. A press picks the first item
 * hit, a move drags a picked movable bar, and a release on free space adds what the current tool
 * stands for. Cells are not stored: findCell derives them from m_allBars each time, and the four
 * bars found become an item's neighbours, which later decide what is refitted and which bars may
 * be deleted. The design size must be set before makeFrame, which builds the frame and rulers from
 * it.
 */
#include "dwscene.h"

#include "dwbar.h"
#include "dwframe.h"
#include "dwframedialog.h"
#include "dwglass.h"
#include "dwglassleaf.h"
#include "dwsash.h"
#include "dwtextitem.h"

#include <QAction>
#include <QCursor>
#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace DoorWindow {

namespace {
constexpr int LongPressMs = 1000;
constexpr double SnapDistance = 20;
constexpr double RulerDistance = 200;
} // namespace

Scene::Scene(QObject *parent) : QGraphicsScene(parent) {
  addOriginCross();
  m_longPressTimer = new QTimer(this);
  m_longPressTimer->setSingleShot(true);
  m_deleteAction = new QAction(QStringLiteral("删除"), this);
  connect(m_longPressTimer, &QTimer::timeout, this, &Scene::doPressed);
  connect(m_deleteAction, &QAction::triggered, this, &Scene::doDelete);
}

void Scene::addOriginCross() {
  const QPen pen(Qt::green, 2);
  addLine(-10, 0, 10, 0, pen);
  addLine(0, -10, 0, 10, pen);
}

QWidget *Scene::dialogParent() const {
  const QList<QGraphicsView *> shown = views();
  return shown.isEmpty() ? nullptr : shown.first()->window();
}

void Scene::setTool(int tool) {
  m_tool = tool;
  if (tool == FrameTool)
    newFrame();
}

void Scene::newFrame() {
  if (m_frame)
    return;
  FrameDialog dialog(dialogParent());
  if (dialog.exec() != QDialog::Accepted)
    return;
  // the dialog's exec let other events in: a frame may have come meanwhile
  if (m_frame)
    return;
  // a frame of no size would hold the scene with nothing to draw
  if (dialog.frameWidth() <= 0 || dialog.frameHeight() <= 0)
    return;
  m_designWidth = dialog.frameWidth();
  m_designHeight = dialog.frameHeight();
  makeFrame();
}

void Scene::test() {
  m_designWidth = 2000;
  m_designHeight = 2000;
  makeFrame();
}

// The frame's sides join m_allBars and m_pickItems but not m_movableBars, so they bound cells and
// can be picked but not dragged.
void Scene::makeFrame() {
  m_frame = new Frame(QPointF(0, 0), QPointF(m_designWidth, m_designHeight));
  addItem(m_frame);
  const QList<Bar *> sides = m_frame->itemBars();
  m_allBars += sides;
  for (Bar *side : sides)
    m_pickItems << side;
  updateRulers();
  m_guideLine = new QGraphicsLineItem;
  m_guideLine->setPen(
      QPen(Qt::red, 10, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
  m_guideLine->setZValue(10000);
  m_guideLine->hide();
  addItem(m_guideLine);
  update();
  emit sChangeScale(m_designWidth, m_designHeight);
}

void Scene::mousePressEvent(QGraphicsSceneMouseEvent *event) {
  QGraphicsScene::mousePressEvent(event);
  m_pressPos = event->scenePos();
  if (m_topRuler && m_topRuler->hitTest(m_pressPos)) {
    changeBar(m_topRuler, m_pressPos);
    return;
  }
  if (m_leftRuler && m_leftRuler->hitTest(m_pressPos)) {
    changeBar(m_leftRuler, m_pressPos);
    return;
  }
  m_moved = false;
  m_pressed = true;
  int prevKind = 0;
  if (m_selected) {
    if (m_selected->kind() == Item::BarKind &&
        m_allBars.contains(static_cast<Bar *>(m_selected))) {
      static_cast<Bar *>(m_selected)->setHighlighted(false);
      update();
    }
    prevKind = m_selected->kind();
    m_selected = nullptr;
  }
  // The list is in order of adding, so where items overlap the earliest one is picked.
  for (Item *item : qAsConst(m_pickItems)) {
    if (!item->hitTest(m_pressPos))
      continue;
    m_selected = item;
    m_longPressTimer->start(LongPressMs);
    if (item->kind() == Item::BarKind) {
      auto *bar = static_cast<Bar *>(item);
      if (m_movableBars.contains(bar)) {
        bar->setHighlighted(true);
        updateRulers();
        update();
        m_panEnabled = false;
      }
    } else if (item->kind() == Item::LeafKind && prevKind != Item::LeafKind) {
      emit sChangeWidget(Item::LeafKind);
    } else if (item->kind() == Item::SashKind && prevKind != Item::SashKind) {
      emit sChangeWidget(Item::SashKind);
    } else {
      // Also reached when a leaf follows a leaf or a sash a sash, so pressing the same kind twice
      // in a row sends 0.
      emit sChangeWidget(0);
    }
    return;
  }
  m_panEnabled = true;
  emit sChangeWidget(0);
}

void Scene::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
  QGraphicsScene::mouseMoveEvent(event);
  // A drag is no long press, so the delete menu must not open.
  m_longPressTimer->stop();
  m_moved = true;
  if (!m_pressed || !m_selected || m_selected->kind() != Item::BarKind)
    return;
  auto *bar = static_cast<Bar *>(m_selected);
  if (!m_movableBars.contains(bar))
    return;
  const QPointF p = snapPoint(event->scenePos());
  bar->moveTo(p.x(), p.y());
  updateRulers();
  adjustAround(bar);
  update();
}

// Adds something only on a plain click: a release over an existing item, or after a move, leaves
// the design as it is.
void Scene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event) {
  QGraphicsScene::mouseReleaseEvent(event);
  m_longPressTimer->stop();
  if (m_guideLine)
    m_guideLine->hide();
  m_pressed = false;
  m_pressPos = event->scenePos();
  for (Item *item : qAsConst(m_pickItems)) {
    if (item->hitTest(m_pressPos))
      return;
  }
  if (m_moved)
    return;
  switch (m_tool) {
  case HorizontalBarTool:
    addBar(Horizontal, m_pressPos);
    break;
  case VerticalBarTool:
    addBar(Vertical, m_pressPos);
    break;
  case GlassTool:
    addGlass(m_pressPos);
    break;
  case LeafTool:
    addLeaf(m_pressPos);
    break;
  case SashTool:
    addSash(m_pressPos);
    break;
  default:
    break;
  }
}

// Needs m_selected to be a Bar, which mouseMoveEvent checks before calling. The first other
// movable bar with the same direction and less than 20 away wins: with a horizontal bar centred at
// y 500, a point at y 485 gives that centre and shows the guide line, while one at y 480 comes
// back unchanged.
QPointF Scene::snapPoint(const QPointF &p) {
  if (m_guideLine)
    m_guideLine->hide();
  const auto *moving = static_cast<const Bar *>(m_selected);
  for (const Bar *b : qAsConst(m_movableBars)) {
    if (b == moving || b->isHorizontal() != moving->isHorizontal())
      continue;
    const QPointF c = b->center();
    if (b->isHorizontal() && qAbs(c.y() - p.y()) < SnapDistance) {
      m_guideLine->setLine(-10000, c.y(), 10000, c.y());
    } else if (!b->isHorizontal() && qAbs(c.x() - p.x()) < SnapDistance) {
      m_guideLine->setLine(c.x(), -10000, c.x(), 10000);
    } else {
      continue;
    }
    m_guideLine->show();
    return c;
  }
  return p;
}

// Takes the nearest bar on each side of the point, counting only bars that span it on the other
// axis. With right edges at 50 and 525 and the point at x 800, the bar ending at 525 becomes the
// left one. The order is left, top, right, bottom; if one side is open the list is empty, so
// callers test that before indexing.
QList<Bar *> Scene::findCell(const QPointF &point) const {
  const float x = float(point.x());
  const float y = float(point.y());
  Bar *left = nullptr, *top = nullptr, *right = nullptr, *bottom = nullptr;
  for (Bar *bar : m_allBars) {
    if (bar == static_cast<QObject *>(m_selected))
      continue;
    const float bl = bar->left(), br = bar->right(), bt = bar->top(),
                bb = bar->bottom();
    if (bt < y && y < bb) {
      if (x > br && (!left || br > left->right()))
        left = bar;
      if (x < bl && (!right || bl < right->left()))
        right = bar;
    }
    if (bl < x && x < br) {
      if (y > bb && (!top || bb > top->bottom()))
        top = bar;
      if (y < bt && (!bottom || bt < bottom->top()))
        bottom = bar;
    }
  }
  if (!left || !top || !right || !bottom)
    return {};
  return {left, top, right, bottom};
}

void Scene::addBar(Orientation orientation, const QPointF &p) {
  const QList<Bar *> cell = findCell(p);
  if (cell.isEmpty())
    return;
  const int width = Item::widthSetting("frame_bar_width", 50);
  Bar *bar = orientation == Horizontal
                 ? new Bar(QPointF(cell[0]->right(), p.y()),
                           QPointF(cell[2]->left(), p.y()), width, 90, 90)
                 : new Bar(QPointF(p.x(), cell[1]->bottom()),
                           QPointF(p.x(), cell[3]->top()), width, 90, 90);
  addItem(bar);
  m_allBars << bar;
  m_movableBars << bar;
  m_pickItems << bar;
  bar->setNeighbours(cell);
  update();
  // The new bar may now be nearer to other movable bars than their old neighbours, so all of them
  // are looked up again.
  relinkBars();
  updateRulers();
}

void Scene::relinkBars() {
  for (Bar *bar : qAsConst(m_movableBars))
    bar->setNeighbours(findCell(bar->center()));
}

// The item's own bars go into m_allBars, where they bound cells and are rendered, but not into
// m_movableBars, so they cannot be dragged.
void Scene::addFilled(Item *item, const QList<Bar *> &cell) {
  item->setNeighbours(cell);
  addItem(item);
  m_allBars += item->itemBars();
  m_pickItems << item;
  update();
}

void Scene::addGlass(const QPointF &p) {
  const QList<Bar *> cell = findCell(p);
  if (!cell.isEmpty())
    addFilled(new Glass(QPointF(cell[0]->right(), cell[1]->bottom()),
                        QPointF(cell[2]->left(), cell[3]->top())),
              cell);
}

void Scene::addLeaf(const QPointF &p) {
  const QList<Bar *> cell = findCell(p);
  if (!cell.isEmpty())
    addFilled(new GlassLeaf(QPointF(cell[0]->right(), cell[1]->bottom()),
                            QPointF(cell[2]->left(), cell[3]->top())),
              cell);
}

void Scene::addSash(const QPointF &p) {
  const QList<Bar *> cell = findCell(p);
  if (!cell.isEmpty())
    addFilled(new Sash(QPointF(cell[0]->right(), cell[1]->bottom()),
                       QPointF(cell[2]->left(), cell[3]->top())),
              cell);
}

// Creates the rulers on first use and again after clearDesign, and reads the design size only
// then. The ticks are rebuilt on each call: a width of 2000 and one vertical bar at x 800 give the
// top ruler 0, 800 and 2000.
void Scene::updateRulers() {
  if (!m_leftRuler) {
    m_leftRuler = new TextItem;
    m_leftRuler->setLine(-RulerDistance, 0, -RulerDistance, m_designHeight);
    addItem(m_leftRuler);
  }
  if (!m_topRuler) {
    m_topRuler = new TextItem;
    m_topRuler->setLine(0, -RulerDistance, m_designWidth, -RulerDistance);
    addItem(m_topRuler);
  }
  m_leftRuler->resetPositions();
  m_topRuler->resetPositions();
  for (const Bar *bar : qAsConst(m_movableBars)) {
    if (bar->isHorizontal())
      m_leftRuler->addPosition(bar->p1().y());
    else
      m_topRuler->addPosition(bar->p1().x());
  }
}

void Scene::adjustAround(Bar *bar) {
  for (Item *item : qAsConst(m_pickItems)) {
    if (item->hasNeighbour(bar))
      item->adjust();
  }
}

// Asks for a new length of the clicked segment and moves one bar to get it. With ticks at 0, 800
// and 2000, a click at 500 and the answer 900 move the bar after it from 800 to 900. A click at
// 1500 has no bar after it, so the answer 1300 for the 1200 segment moves the bar before it back
// by 100, to 700.
void Scene::changeBar(TextItem *ruler, const QPointF &p) {
  m_pressed = false;
  m_panEnabled = false;
  Bar *bar = ruler->barAt(m_movableBars, p);
  const int current = int(ruler->value() + 0.5);
  if (!bar)
    return;
  QPointer<Bar> target(bar);
  const QString answer = QInputDialog::getText(
      dialogParent(), QStringLiteral("提示"), QStringLiteral("请输入尺寸："),
      QLineEdit::Normal, QString::number(current));
  // the dialog let events in: the bar may have been cleared away meanwhile
  if (answer.isEmpty() || !target || !m_movableBars.contains(bar))
    return;
  const int delta = answer.toInt() - current;
  const int shift = ruler->barAfter() ? delta : -delta;
  if (bar->isHorizontal())
    bar->moveTo(0, bar->p2().y() + shift);
  else
    bar->moveTo(bar->p1().x() + shift, 0);
  updateRulers();
  adjustAround(bar);
  update();
}

void Scene::doPressed() {
  m_longPressTimer->stop();
  QMenu menu(dialogParent());
  menu.addAction(m_deleteAction);
  menu.exec(QCursor::pos() + QPoint(-30, -70));
}

bool Scene::canDelete(const Item *item) const {
  if (!item)
    return false;
  if (item->kind() == Item::BarKind) {
    if (m_frame && m_frame->itemBars().contains(
                       static_cast<Bar *>(const_cast<Item *>(item))))
      return false;
    // Neighbours are plain pointers, so deleting a bar still listed by another item would leave
    // that item pointing at freed memory.
    for (const Item *other : m_pickItems) {
      if (other != item && other->hasNeighbour(static_cast<const Bar *>(item)))
        return false;
    }
  }
  return true;
}

void Scene::doDelete() {
  if (m_selected && canDelete(m_selected)) {
    Item *item = m_selected;
    // removeItem hands the item back to the caller, and the lists let go of it before deleteLater
    // frees it. itemBars() has to be asked while the item still exists.
    removeItem(item);
    m_pickItems.removeAll(item);
    for (Bar *bar : item->itemBars()) {
      m_allBars.removeAll(bar);
      m_movableBars.removeAll(bar);
    }
    item->deleteLater();
    m_selected = nullptr;
  }
  updateRulers();
  m_pressed = false;
  m_panEnabled = false;
  update();
}

void Scene::setLeafOpening(int value) {
  if (!m_selected || m_selected->kind() != Item::LeafKind)
    return;
  auto *leaf = static_cast<GlassLeaf *>(m_selected);
  if (value == -1)
    leaf->toggleDashed();
  else
    leaf->setOpening(value);
  leaf->update();
}

void Scene::setSashLayout(const SashLayout &layout) {
  if (!m_selected || m_selected->kind() != Item::SashKind)
    return;
  auto *sash = static_cast<Sash *>(m_selected);
  // The old bars must go before the layout changes, because itemBars() lists only the panes in
  // use: from four panes to two, the bars of the dropped panes would otherwise stay in m_allBars.
  // If the sash refuses the layout, the same bars return.
  for (Bar *bar : sash->itemBars())
    m_allBars.removeAll(bar);
  sash->setLayout(layout);
  sash->adjust();
  m_allBars += sash->itemBars();
  update();
}

// clear() deletes every item in the scene, so the lists and pointers to them are reset here. The
// null m_frame is what lets newFrame build again, and null rulers make updateRulers create new
// ones.
void Scene::clearDesign() {
  clear();
  m_allBars.clear();
  m_movableBars.clear();
  m_pickItems.clear();
  addOriginCross();
  m_frame = nullptr;
  m_leftRuler = nullptr;
  m_topRuler = nullptr;
  m_guideLine = nullptr;
  m_selected = nullptr;
  update();
}

// Writes points as fractions of the design size, x and y split by 'a' and points by 'b'. In a 2000
// by 2000 design, (500, 1000) and (1000, 1000) give 0.25a0.5b0.5a0.5, the last 'b' being chopped
// off.
QString Scene::pointsText(const QList<QPointF> &points) const {
  QString text;
  for (const QPointF &p : points)
    text += QString::number(p.x() / m_designWidth, 'g', 6) + QLatin1Char('a') +
            QString::number(p.y() / m_designHeight, 'g', 6) + QLatin1Char('b');
  text.chop(1);
  return text;
}

// Shapes are split by 'c': first the corners of the bars, then after "lock" the leaf handles, then
// the design size. Without handles "width" follows "lock" directly.
QString Scene::barsText() const {
  if (m_pickItems.isEmpty())
    return QString();
  QString bars;
  QString handles;
  for (const Item *item : m_pickItems) {
    if (item->kind() == Item::LeafKind)
      handles +=
          pointsText(static_cast<const GlassLeaf *>(item)->handlePolygon()) +
          QLatin1Char('c');
    if (item->kind() == Item::FrameKind)
      continue;
    for (const Bar *bar : item->itemBars())
      bars += pointsText(bar->corners()) + QLatin1Char('c');
  }
  bars.chop(1);
  handles.chop(1);
  return bars + QLatin1String("lock") + handles + QLatin1String("width") +
         QString::number(m_designWidth, 'g', 6) + QLatin1String("height") +
         QString::number(m_designHeight, 'g', 6);
}

void Scene::setBarTexture(QPixmap *texture) {
  if (m_designWidth <= 0 || m_designHeight <= 0)
    return;
  for (Bar *bar : qAsConst(m_allBars))
    bar->setTexture(texture);
}

QPixmap Scene::renderBars(const QPixmap &texture) const {
  if (m_designWidth <= 0 || m_designHeight <= 0)
    return QPixmap();
  // One pixel stands for one unit of the design, so 2000 by 1500 gives a picture of that many
  // pixels.
  QPixmap picture{int(m_designWidth), int(m_designHeight)};
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  for (const Bar *bar : m_allBars)
    bar->paintBar(&painter, &texture);
  return picture;
}

} // namespace DoorWindow
