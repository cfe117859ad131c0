/*
 * Runs the scene in which a product's areas are drawn, filled with materials and given
 * descriptions. In edit mode a press starts a tool or picks what lies under it, a move drags that,
 * and the release clears the drag state. Materials go by area name: changeBom gathers the areas of
 * the current group, sorts them and lays one material or spreads several, and the change counts as
 * over once no asked rendering is left. Areas are shared between several lists and pointers, so
 * one must pass through forgetItem before it is deleted.
 */
#include "orderscene.h"

#include "albumdespeditdlg.h"
#include "albumdespitem.h"
#include "beziergroup.h"
#include "bezieritem.h"
#include "bomlogic.h"
#include "downloadmanager.h"
#include "filechooser.h"
#include "filefilter.h"
#include "griddraw.h"
#include "gridstyle.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "lineitem.h"
#include "modaldialog.h"
#include "outlinegeometry.h"
#include "photomanager.h"
#include "productitem.h"
#include "publicfunc.h"
#include "rect.h"
#include "uploadthread.h"
#include "vxproductscenemodel.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopWidget>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineF>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Distances in scene units: a click closer than 15 to the first point closes a polygon, a pull of
// more than 20 on empty ground makes a guide line, and a handle snaps to a crossing less than 20
// away.
const double kOrderCloseDistance = 15.0;
const double kOrderGuideThreshold = 20.0;
const double kOrderSnapRadius = 20.0;
const double kOrderDescriptionZ = 10000.0;
const char kOrderPictureFolder[] = "pictureDiscriptionInProduct";

const char kOrderMenuStyle[] =
    "QMenu { background-color: white; border: 1px solid gray;}QMenu::item {background-color: transparent;"
    "padding:8px 32px;margin:0px 8px;border-bottom:1px solid white;color:rgb(255,68,0);}"
    "QMenu::item:selected {background-color:rgb(120,120,120);color:white;}";

// Laying a material may wait for its picture: the areas are held by guards,
// so one that is gone by then is passed over.
QList<QPointer<ProductItem>> guarded(const QList<ProductItem *> &items)
{
    QList<QPointer<ProductItem>> held;
    held.reserve(items.size());
    for (ProductItem *item : items)
        held << item;
    return held;
}

double orderDistance(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}

double orderSign(double v)
{
    return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0);
}

// The window the editor's view lies in, over which its dialogs show.
QWidget *viewWindow(const QGraphicsScene *scene)
{
    // A scene may have several views or none: the first one decides, and without a view the window
    // in use is taken, so a dialog still gets a parent.
    const QList<QGraphicsView *> views = scene->views();
    return views.isEmpty() ? ModalDialog::windowInUse() : views.first()->window();
}

} // namespace

OrderScene::OrderScene()
    : QGraphicsScene(nullptr)
{
    m_areaName = tr("未命名");
    // The letters a to h and A to H mark the members of a material series. applyRequest and
    // seriesNames look for them before the first or after the last hyphen of a name.
    for (char c = 'a'; c <= 'h'; ++c)
        m_seriesLetters << QString(QLatin1Char(c));
    for (char c = 'A'; c <= 'H'; ++c)
        m_seriesLetters << QString(QLatin1Char(c));

    // The actions are made once as children of the scene. contextMenuEvent puts a choice of them
    // into menus of its own, which are gone after the click while the actions stay.
    m_deleteAction = new QAction(tr("删除"), this);
    m_editAction = new QAction(tr("编辑属性"), this);
    m_copyAction = new QAction(tr("复制"), this);
    m_pasteAction = new QAction(tr("粘贴"), this);
    m_clearAction = new QAction(tr("清除"), this);
    m_horiAction = new QAction(tr("水平翻转"), this);
    m_vertiAction = new QAction(tr("垂直翻转"), this);
    m_psAction = new QAction(tr("用PS打开"), this);
    m_bomSetAction = new QAction(tr("素材设置"), this);
    m_defaultAction = new QAction(tr("设为封面"), this);
    m_newProAction = new QAction(tr("生成款式"), this);
    m_layersAction = new QAction(tr("图层调节"), this);
    m_despDeleteAction = new QAction(tr("删除"), this);
    m_despEditAction = new QAction(tr("更改描述"), this);
    connect(m_deleteAction, &QAction::triggered, this, &OrderScene::deleteRect);
    connect(m_editAction, &QAction::triggered, this, &OrderScene::editRect);
    connect(m_copyAction, &QAction::triggered, this, &OrderScene::doCopy);
    connect(m_pasteAction, &QAction::triggered, this, &OrderScene::doPaste);
    connect(m_clearAction, &QAction::triggered, this, &OrderScene::productClear);
    connect(m_horiAction, &QAction::triggered, this, &OrderScene::imgHori);
    connect(m_vertiAction, &QAction::triggered, this, &OrderScene::imgVerti);
    connect(m_psAction, &QAction::triggered, this, &OrderScene::sOpenPs);
    connect(m_bomSetAction, &QAction::triggered, this, &OrderScene::bomSet);
    connect(m_defaultAction, &QAction::triggered, this, &OrderScene::sSetDefault);
    connect(m_newProAction, &QAction::triggered, this, &OrderScene::sCreateNewPro);
    connect(m_layersAction, &QAction::triggered, this, &OrderScene::sShowLayers);
    connect(m_despDeleteAction, &QAction::triggered, this, &OrderScene::doDelete);
    connect(m_despEditAction, &QAction::triggered, this, [this](bool) { doEditDesp(); });
}

OrderScene::~OrderScene()
{
    // The override cursor belongs to the application, not to the scene: left set, it would stay on
    // after the scene is gone.
    restoreOverride();
    // The segments are scene items and go with the scene; the groups are ours.
    qDeleteAll(m_curveGroups);
    m_curveGroups.clear();
    // A copy that was not pasted is in no scene, so the base class would not delete it. One that
    // has a scene is deleted with that scene.
    if (m_copiedArea && !m_copiedArea->scene())
        delete m_copiedArea;
    // An unfinished area a context menu took off the scene is still ours.
    for (ProductItem *item : qAsConst(m_materialItems)) {
        if (!item->scene())
            delete item;
    }
    if (m_despEditor) {
        // The editor lives on until the event loop deletes it, after this scene is gone, so its
        // destroyed signal must not reach back to m_despEditor.
        disconnect(m_despEditor, &QObject::destroyed, this, nullptr);
        m_despEditor->deleteLater();
    }
    if (m_bomSettingDlg)
        m_bomSettingDlg->deleteLater();
}

// ---- areas ---------------------------------------------------------------------

void OrderScene::connectArea(ProductItem *item)
{
    // An area made without this would finish its rendering unheard, and doChangeOver could not end
    // the change that waits for it. That is why drawn areas, copies and the bars of a grid style
    // come through here.
    connect(item, &ProductItem::sChangeOver, this, &OrderScene::doChangeOver);
    connect(item, &ProductItem::sBackChange, this, &OrderScene::sBackChange);
}

// Builds an area from a record, makes it the current one and puts it at the end of
// m_materialItems. setLastGridIndex and applyDefaultBom work on that last entry, so they have to
// be called before another area is added.
ProductItem *OrderScene::addArea(const AreaRecord &record)
{
    auto *item = new ProductItem(sceneRect(), record.points, record.name, record.id, record.gridWidth, record.extra);
    m_currentArea = item;
    connectArea(item);
    item->setBackgroundItem(m_background);
    item->setPictureType(record.pictureType.toInt());
    item->horiChange(record.horizontal);
    item->vertiChange(record.vertical);
    item->setRotate(record.rotation);
    item->setSelected(true);
    item->setScaleFactor(m_scaleFactor);
    addItem(item);
    m_materialItems << item;
    connect(item, &ProductItem::sProItemMouseClicked, this, &OrderScene::sProItemMouseClicked);
    update();
    return item;
}

// Like addArea, but the new area goes into m_lastEllipse and leaves m_currentArea as it was;
// mouseMoveEvent drags the ellipse through that pointer. The grid width and extra value of the
// record are not used, and clicks on the area are not passed on.
ProductItem *OrderScene::addEllipseArea(const AreaRecord &record)
{
    auto *item = new ProductItem(sceneRect(), record.points, record.name, record.id, 0, 0);
    m_lastEllipse = item;
    connectArea(item);
    item->setBackgroundItem(m_background);
    item->setPictureType(record.pictureType.toInt());
    item->horiChange(record.horizontal);
    item->vertiChange(record.vertical);
    item->setEllipse(true);
    item->setRotate(record.rotation);
    item->setSelected(true);
    item->setScaleFactor(m_scaleFactor);
    addItem(item);
    m_materialItems << item;
    update();
    return item;
}

void OrderScene::setBackgroundItem(QGraphicsPixmapItem *item)
{
    m_background = item;
    update();
}

// The factor is stored as well as handed out, because areas, guide lines and the snap marker made
// later take it from m_scaleFactor.
void OrderScene::setScaleFactor(float scale)
{
    m_scaleFactor = scale;
    for (ProductItem *item : qAsConst(m_materialItems))
        item->setScaleFactor(scale);
    for (LineItem *line : qAsConst(m_guideLines))
        line->setScaleFactor(scale);
    if (m_snapMarker)
        m_snapMarker->setScaleFactor(scale);
}

// The areas and their outlines stay; what was laid in them goes. Areas of kind 1 and above are the
// bars of a grid style and are passed over, and the recorded choices per group are dropped so that
// no later arrangement lays them again.
void OrderScene::resetForPicture()
{
    for (ProductItem *item : qAsConst(m_materialItems)) {
        if (item->kind() < 1) {
            item->resetMaterial();
            item->update();
        }
    }
    m_bomNamesById.clear();
    m_bomNames.clear();
    m_appliedBoms.clear();
    m_multiGroups.clear();
    forgetGridStyle();
}

// The glass under a grid style's bars went with the materials: the style laid
// next is laid whole, glass and bars, even when it is the one shown before.
void OrderScene::forgetGridStyle()
{
    m_gridStyleId.clear();
    m_gridGlassId = 0;
    m_gridEntries.clear();
}

void OrderScene::scaleAreas(double sx, double sy)
{
    // A factor of zero or less would fold the outlines up or mirror them, so it is refused. When
    // both factors are 1 there is nothing to do.
    if (sx <= 0 || sy <= 0 || (qFuzzyCompare(sx, 1.0) && qFuzzyCompare(sy, 1.0)))
        return;
    for (ProductItem *item : qAsConst(m_materialItems))
        item->rescale(sceneRect(), sx, sy);
    update();
}

// Takes the area out of the scene's pointers and lists, but neither off the scene nor out of
// memory: the caller does that next. Deleting an area without this call would leave dangling
// pointers for the next mouse event or menu.
void OrderScene::forgetItem(ProductItem *item)
{
    if (m_currentArea == item)
        m_currentArea = nullptr;
    if (m_lastEllipse == item)
        m_lastEllipse = nullptr;
    if (m_copiedArea == item) {
        m_copiedArea = nullptr;
        m_copyAvailable = false;
    }
    m_targetItems.removeAll(item);
    m_clearQueue.removeAll(item);
    m_materialItems.removeAll(item);
}

void OrderScene::clearAll()
{
    // forgetItem shortens the list, so the loop takes the first entry until none is left instead
    // of iterating over it.
    while (!m_materialItems.isEmpty()) {
        ProductItem *item = m_materialItems.first();
        forgetItem(item);
        delete item;
    }
    m_targetItems.clear();
    m_clearQueue.clear();
    forgetGridStyle();
    // The pressed line is one of the guide lines deleted next, so the pointer to it and the drag
    // flag go first.
    m_pressedLine = nullptr;
    m_linePressed = false;
    qDeleteAll(m_guideLines);
    m_guideLines.clear();
    // The crossings are kept by the index of a guide line and mean nothing once the lines are
    // gone; left in place, handles would snap to lines no longer there.
    m_intersections.clear();
    delete m_snapMarker;
    m_snapMarker = nullptr;
    m_tag.clear();
    // Descriptions taken off are ours: nothing else holds them.
    for (AlbumDespItem *item : qAsConst(m_textDescriptions)) {
        removeItem(item);
        delete item;
    }
    for (QGraphicsPixmapItem *item : qAsConst(m_pictureDescriptions)) {
        removeItem(item);
        delete item;
    }
    m_textDescriptions.clear();
    m_pictureDescriptions.clear();
    m_pictureDescriptionNames.clear();
    m_currentText = nullptr;
    m_currentPicture = nullptr;
    m_despHit = false;
    m_despEditing = false;
    update();
}

void OrderScene::setEditMode(bool on)
{
    m_editMode = on;
    for (ProductItem *item : qAsConst(m_materialItems)) {
        item->setEdited(on);
        item->update();
    }
}

// Switching a tool on clears the other flags, so at most one tool is on; switching one off leaves
// the rest alone. The flag is written last because it is itself among those just cleared.
void OrderScene::setTool(bool *flag, bool on)
{
    if (on) {
        m_rectTool = m_polyTool = m_ellipseTool = m_clipTool = m_penTool = false;
    }
    *flag = on;
}

void OrderScene::setRectFlag(bool on) { setTool(&m_rectTool, on); }
void OrderScene::setPolyFlag(bool on) { setTool(&m_polyTool, on); }
void OrderScene::setEllipseFlag(bool on) { setTool(&m_ellipseTool, on); }
void OrderScene::setClipFlag(bool on) { setTool(&m_clipTool, on); }
void OrderScene::setPenFlag(bool on) { setTool(&m_penTool, on); }

// From now on the context menu looks for an area of this name instead of the topmost one. That
// lasts until a menu is opened while the name is "产品层".
void OrderScene::setSelectedItemName(const QString &name)
{
    m_selectedName = name;
    m_selectedNameSet = true;
}

int OrderScene::countItemsNamed(const QString &name) const
{
    int count = 0;
    for (ProductItem *item : m_materialItems) {
        if (item->name() == name)
            ++count;
    }
    return count;
}

void OrderScene::setLastGridIndex(int index)
{
    if (!m_materialItems.isEmpty())
        m_materialItems.last()->setGridIndex(index);
}

void OrderScene::sortTargetItems()
{
    if (m_targetItems.size() < 2)
        return;
    // An insertion sort: an area goes before the first sorted one whose centre it lies before,
    // judged by verticalSide and, on a tie, by horizontalSide; otherwise it goes to the end. The
    // resulting order decides which area gets which material in distributeBoms.
    QList<ProductItem *> sorted{m_targetItems.first()};
    for (int i = 1; i < m_targetItems.size(); ++i) {
        ProductItem *x = m_targetItems.at(i);
        int at = sorted.size();
        for (int j = 0; j < sorted.size(); ++j) {
            const QPointF c = sorted.at(j)->centre();
            const int v = x->verticalSide(float(c.y()));
            if (v == 1 || (v == 0 && x->horizontalSide(float(c.x())) >= 0)) {
                at = j;
                break;
            }
        }
        sorted.insert(at, x);
    }
    m_targetItems = sorted;
}

void OrderScene::waitForRenders()
{
    // taking a picture in reports it, and a report may change the list
    const QList<ProductItem *> items = m_materialItems;
    // The loop runs over a copy, and the check against the live list comes before the pointer is
    // used, so an area dropped by an earlier report is not touched.
    for (ProductItem *item : items) {
        if (m_materialItems.contains(item))
            item->waitForRenders();
    }
}

// ---- change-over counter --------------------------------------------------------

bool OrderScene::renderingAsked() const
{
    for (ProductItem *item : m_materialItems) {
        if (item->isRenderingAsked())
            return true;
    }
    return false;
}

// Renders of defaults, flips and arrangements are nobody's request: they
// would end a change before its own areas are in.
void OrderScene::doChangeOver(bool asked)
{
    // A depth above zero means materials are still being handed out: an area that finishes at once
    // must not end the change before the next one has started. A render still under way in another
    // area keeps the change open too.
    if (!asked || !m_requestOpen || m_requestDepth > 0 || renderingAsked())
        return;
    // When pending requests are counted, a change is over only at a count of zero. changeBom takes
    // one off for each request it carries out, so with two waiting the first one to finish reports
    // nothing.
    if (m_usePending && m_pendingRequests != 0)
        return;
    // The flag is cleared before the signal, so one change is reported once, and a listener that
    // starts the next change does not have it closed again here.
    m_requestOpen = false;
    emit sChangeOver();
}

void OrderScene::doChangeItemFinish()
{
    // Counts down from the number of target areas set in applyRequest. With three areas the first
    // two calls just count and the third repaints them together; a call that comes when the count
    // is already zero is ignored.
    if (m_itemsInChange <= 0)
        return;
    if (--m_itemsInChange == 0) {
        for (ProductItem *item : qAsConst(m_targetItems))
            item->update();
        update();
    }
}

// ---- drawing ---------------------------------------------------------------------

void OrderScene::restoreOverride()
{
    if (m_overrideSet) {
        QApplication::restoreOverrideCursor();
        m_overrideSet = false;
    }
}

// Qt stacks override cursors, and each one set needs its own restore. Changing the present one
// keeps a single entry of ours on the stack, so one call of restoreOverride takes it off.
void OrderScene::setOverride(Qt::CursorShape shape)
{
    if (m_overrideSet)
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
    m_overrideSet = true;
}

// The point list must not be empty, which pressWithTool checks. With the first point at (100,
// 100), a click at (110, 108) is about 12.8 away and closes the outline without adding a point; a
// click at (120, 100) is 20 away and becomes the next corner.
void OrderScene::polygonStep(const QPointF &p)
{
    if (!m_currentArea)
        return;
    if (orderDistance(p, m_polygonPoints.first()) < kOrderCloseDistance) {
        m_currentArea->closeOutline();
        // An empty list tells pressWithTool that no polygon is under way, so the next press begins
        // a new area.
        m_polygonPoints.clear();
    } else {
        m_polygonPoints << p;
        m_currentArea->setPoints(m_polygonPoints);
    }
}

void OrderScene::pressWithTool(const QPointF &p)
{
    AreaRecord record;
    record.id = QStringLiteral("-1");
    record.pictureType = QStringLiteral("0");
    if (m_rectTool) {
        // A press just arms the tool. The area is made by the first move in mouseMoveEvent, so a
        // click without a drag leaves no empty rectangle behind; the ellipse below works the same
        // way.
        m_shapeStart = true;
        m_shapeDragging = false;
    } else if (m_clipTool || m_polyTool) {
        // Both tests are needed: the points say that a polygon was begun, and m_currentArea is the
        // area they belong to, which may have been deleted in the meantime.
        if (!m_polygonPoints.isEmpty() && m_currentArea) {
            polygonStep(p);
        } else {
            m_polygonPoints = {p};
            record.points = m_polygonPoints;
            record.name = m_clipTool ? tr("遮挡区") : m_areaName;
            addArea(record)->setEdited(true);
        }
    } else if (m_ellipseTool) {
        m_shapeStart = true;
        m_shapeDragging = false;
    } else if (m_penTool) {
        // The segment runs from the last press to this one. Both control points start at its end,
        // and mouseMoveEvent pulls the second one while the button is down. On the first press no
        // group is open, so addCurveSegment just opens one and the point kept below becomes the
        // start of the first segment.
        addCurveSegment(m_lastPress, p, p, p);
        if (m_currentSegment)
            m_currentSegment->setOutlineVisible(true);
        m_lastPress = p;
    } else {
        hitTest(p);
    }
}

// Decides what a press without a tool takes hold of, in the order area handle, inside of an area,
// curve group, guide line, empty ground. It expects the drag flags to be cleared, as
// mouseReleaseEvent leaves them, and sets those by which mouseMoveEvent chooses what to drag.
void OrderScene::hitTest(const QPointF &p)
{
    ProductItem *insideHit = nullptr;
    for (ProductItem *item : qAsConst(m_materialItems)) {
        // A handle wins over the inside of an area, even one found earlier in the loop. Once a
        // handle is taken, the insides of the areas that follow are not considered.
        if (item->pointIndexAt(p) != -1) {
            if (m_currentArea)
                m_currentArea->setPressedInside(false);
            m_currentArea = item;
            item->setPressedInside(true);
            m_handleDrag = true;
            m_insideDrag = false;
        } else if (!item->outlineContains(p) || m_handleDrag) {
            item->setPressedInside(false);
        } else {
            if (m_currentArea)
                m_currentArea->setPressedInside(false);
            // Of nested areas the smaller one is meant.
            if (!insideHit || item->outlineLength() < insideHit->outlineLength())
                insideHit = item;
            m_currentArea = insideHit;
            insideHit->setPressedInside(true);
            m_handleDrag = false;
            m_insideDrag = true;
            m_lastPress = p;
        }
    }
    if (!m_handleDrag && !m_insideDrag) {
        for (BezierGroup *group : qAsConst(m_curveGroups)) {
            // A result of 3 is the body of the curve, which moves the whole group; a negative one
            // is a miss, and the others are a point that is dragged by itself.
            const int hit = group->hitTest(p);
            if (hit == 3) {
                m_openGroup = group;
                m_curveBodyPressed = true;
                m_curvePointPressed = false;
                group->setSolidOutline(true);
                m_lastPress = p;
            } else if (hit < 0) {
                m_openGroup = nullptr;
                m_curveBodyPressed = m_curvePointPressed = false;
                group->setSolidOutline(false);
            } else {
                m_openGroup = group;
                m_curvePointPressed = true;
                m_curveBodyPressed = false;
                group->setSolidOutline(true);
            }
        }
    }
    // A press that took an area is no press on empty ground: moving an area
    // must not leave a guide line behind.
    if (!m_handleDrag && !m_insideDrag && !m_curveBodyPressed && !m_curvePointPressed) {
        m_pressedLine = nullptr;
        for (LineItem *line : qAsConst(m_guideLines)) {
            if (line->handleAt(p) >= 0) {
                m_pressedLine = line;
                m_linePressed = true;
                m_lastPress = p;
                break;
            }
        }
        // Nothing was hit. mouseReleaseEvent reads m_emptyPress and measures from m_lastPress
        // whether the pull was long enough for a new guide line.
        if (!m_pressedLine) {
            m_emptyPress = true;
            m_lastPress = p;
        }
    }
}

void OrderScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_leftDown = true;
        // Descriptions come first: this drops the old selection on each left press, in edit mode
        // or not, and while descriptions are edited it may open a dialog before the tools see the
        // press.
        pressDescription(event);
        if (m_editMode)
            pressWithTool(event->scenePos());
    }
    update();
    QGraphicsScene::mousePressEvent(event);
    // While editing, a press draws or drags here: the view must not pan.
    if (m_editMode && event->button() == Qt::LeftButton)
        event->accept();
}

void OrderScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QPointF p = event->scenePos();
    AreaRecord record;
    record.id = QStringLiteral("-1");
    record.pictureType = QStringLiteral("0");
    if (m_editMode) {
        if (m_rectTool) {
            // The first move after the press creates the rectangle with its four corners on one
            // point; setDragPoint then pulls it open on this and the following moves. Clearing
            // m_shapeStart keeps a second area from being made in the same drag.
            if (m_shapeStart) {
                m_polygonPoints = {p, p, p, p};
                record.points = m_polygonPoints;
                record.name = m_areaName;
                ProductItem *item = addArea(record);
                item->setEdited(true);
                item->setReshaped(true);
                m_shapeStart = false;
                m_shapeDragging = true;
            }
            if (m_shapeDragging && m_currentArea)
                m_currentArea->setDragPoint(p);
        } else if ((m_polyTool || m_clipTool) && !m_polygonPoints.isEmpty()) {
            // The pointing hand shows that a click here would close the outline; the limit is the
            // one polygonStep uses.
            setOverride(orderDistance(p, m_polygonPoints.first()) < kOrderCloseDistance ? Qt::PointingHandCursor
                                                                              : Qt::ArrowCursor);
        } else if (m_ellipseTool) {
            if (m_shapeStart) {
                m_polygonPoints = {p, p, p, p};
                record.points = m_polygonPoints;
                record.name = m_areaName;
                addEllipseArea(record)->setEdited(true);
                m_shapeStart = false;
                m_shapeDragging = true;
            }
            if (m_shapeDragging && m_lastEllipse) {
                // With Ctrl held the shorter side counts for both directions, and the signs keep
                // the drag in its quarter. From a corner at (0, 0), a pull to (50, 30) becomes
                // (30, 30), and one to (-50, 30) becomes (-30, 30).
                if (m_controlHeld) {
                    const QPointF a = m_lastEllipse->points().isEmpty() ? p : m_lastEllipse->points().first();
                    const QPointF d = p - a;
                    if (std::abs(d.x()) > std::abs(d.y()))
                        p.setX(a.x() + std::abs(d.y()) * orderSign(d.x()));
                    else
                        p.setY(a.y() + std::abs(d.x()) * orderSign(d.y()));
                }
                m_lastEllipse->setDragPoint(p);
            }
        } else if (m_penTool && m_currentSegment) {
            // While the button is still down after a press, the move bends the new segment through
            // its second control point. With the button up the curve stays, and just the cursor
            // tells when the start point is near.
            if (m_leftDown)
                m_currentSegment->setControlPoint2(p);
            if (m_openGroup && !m_openGroup->items().isEmpty()
                && orderDistance(p, m_openGroup->items().first()->startPoint()) < kOrderCloseDistance)
                setOverride(Qt::PointingHandCursor);
            else
                restoreOverride();
        } else if (m_leftDown) {
            if (m_handleDrag && m_currentArea) {
                // A null point means that no crossing of guide lines is near, and the handle then
                // follows the mouse itself.
                const QPointF snapped = snapPoint(p);
                if (!snapped.isNull())
                    p = snapped;
                m_currentArea->dragHandle(p);
            } else if (m_insideDrag && m_moveEnabled && m_currentArea) {
                // The offset is counted from the last move, not from the press, so m_lastPress
                // must follow the mouse; otherwise the area would run ahead of it. The curve and
                // guide line branches do the same.
                const QPointF d = p - m_lastPress;
                m_currentArea->moveByOffset(d.x(), d.y());
                m_lastPress = p;
            } else if (m_curveBodyPressed && m_moveEnabled && m_openGroup) {
                const QPointF d = p - m_lastPress;
                m_openGroup->moveBy(d.x(), d.y());
                m_lastPress = p;
            } else if (m_curvePointPressed && m_openGroup) {
                m_openGroup->movePoint(p);
            } else if (m_linePressed && m_moveEnabled && m_pressedLine) {
                const QPointF d = p - m_lastPress;
                // Equal x values mean a vertical line, which may slide sideways only; a horizontal
                // one slides up and down. Its crossings move with it and are worked out again at
                // once so that snapping uses the new ones.
                if (m_pressedLine->startPoint().x() == m_pressedLine->endPoint().x())
                    m_pressedLine->shiftBy(d.x(), 0);
                else
                    m_pressedLine->shiftBy(0, d.y());
                updateLineIntersections(m_pressedLine);
                m_lastPress = p;
            }
            restoreOverride();
        }
    }
    // Descriptions are moved by the base class, so the event is passed on just while they are
    // being edited. The signal tells listeners that a position may have changed.
    if (m_despEditing) {
        QGraphicsScene::mouseMoveEvent(event);
        emit sDespItemChanged();
    }
    update();
}

void OrderScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_leftDown && m_emptyPress) {
            const QPointF r = event->scenePos();
            const QPointF d = r - m_lastPress;
            // A pull mainly sideways drops an upright line at the x of the release, as high as the
            // scene; one mainly up or down gives a level line at its y. A pull of (30, 5) makes an
            // upright line, while (15, 10) stays under the threshold and makes none.
            if (std::abs(d.x()) > kOrderGuideThreshold || std::abs(d.y()) > kOrderGuideThreshold) {
                const QRectF s = sceneRect();
                LineItem *line = std::abs(d.x()) > std::abs(d.y())
                                         ? new LineItem(QPointF(r.x(), 0), QPointF(r.x(), s.height()))
                                         : new LineItem(QPointF(0, r.y()), QPointF(s.width(), r.y()));
                line->setRed(false);
                line->setScaleFactor(m_scaleFactor);
                addItem(line);
                // The crossings are worked out before the line joins the list:
                // updateLineIntersections then files them under the list's present size, which is
                // the index the line gets on the next step.
                updateLineIntersections(line);
                m_guideLines << line;
            }
        }
        m_linePressed = false;
        m_emptyPress = false;
        m_leftDown = false;
        // A rectangle or ellipse is done with this release, so its start points go. A polygon is
        // built over several clicks and must keep its points until it is closed.
        if (m_rectTool || m_ellipseTool) {
            m_shapeStart = false;
            m_shapeDragging = false;
            m_polygonPoints.clear();
        }
        m_handleDrag = m_insideDrag = m_curveBodyPressed = m_curvePointPressed = false;
    }
    QGraphicsScene::mouseReleaseEvent(event);
}

void OrderScene::updateLineIntersections(LineItem *line)
{
    // A line in the list has its own index as key. A new one is not in the list yet, so it takes
    // the index it will have once appended.
    int key = m_guideLines.indexOf(line);
    if (key < 0)
        key = m_guideLines.size();
    QList<QPointF> points;
    QList<LineItem *> lines = m_guideLines;
    if (!lines.contains(line))
        lines << line;
    for (LineItem *other : qAsConst(lines)) {
        const QPointF x = lineIntersection(other->startPoint(), other->endPoint(), line->startPoint(),
                                           line->endPoint());
        // The point (-2000, -2000) stands for no crossing. The line is also compared with itself,
        // and parallel lines do not meet, so such results must be kept out of the points to snap
        // to.
        if (x != QPointF(-2000, -2000))
            points << x;
    }
    m_intersections.insert(key, points);
}

// Finds the crossing nearest to p, less than 20 away, and marks it with a frame; a null point
// means there is none. The old marker goes first, so at most one is shown and it vanishes when the
// mouse leaves the reach of the crossings.
QPointF OrderScene::snapPoint(const QPointF &p)
{
    delete m_snapMarker;
    m_snapMarker = nullptr;
    QPointF best;
    double bestDistance = kOrderSnapRadius;
    bool found = false;
    for (const QList<QPointF> &points : qAsConst(m_intersections)) {
        for (const QPointF &x : points) {
            const double d = orderDistance(p, x);
            if (d < bestDistance) {
                // The limit shrinks to the best distance so far, so a later crossing has to be
                // nearer still. For crossings 12 and 7 away the one at 7 is kept, in either order.
                bestDistance = d;
                best = x;
                found = true;
            }
        }
    }
    if (!found)
        return QPointF();
    m_snapMarker = new Rect;
    m_snapMarker->setScaleFactor(m_scaleFactor);
    // The frame reaches 15 to each side of the crossing: for (200, 100) it runs from (185, 85) to
    // (215, 115).
    m_snapMarker->setStartPoint(best - QPointF(15, 15));
    m_snapMarker->setEndPoint(best + QPointF(15, 15));
    addItem(m_snapMarker);
    return best;
}

void OrderScene::addCurveSegment(const QPointF &start, const QPointF &c1, const QPointF &c2, const QPointF &end)
{
    // Without an open group the call only opens one and draws nothing, since a single press gives
    // a start but no end. m_currentSegment is cleared so that moves do not bend a segment of the
    // group before.
    if (!m_openGroup) {
        auto *group = new BezierGroup;
        group->setBackgroundItem(m_background);
        group->setScale(m_scaleFactor);
        if (m_areaName.isEmpty())
            m_areaName = tr("未命名");
        group->setName(m_areaName);
        m_curveGroups << group;
        m_openGroup = group;
        m_currentSegment = nullptr;
        return;
    }
    auto *segment = new BezierItem(start);
    segment->setScaleFactor(m_scaleFactor);
    segment->setControlPoint1(c1);
    segment->setControlPoint2(c2);
    segment->setEndPoint(end);
    m_currentSegment = segment;
    addItem(segment);
    m_openGroup->addSegment(segment);
    // Once the outline is closed no group is open any more, so the next press with the pen starts
    // a new curve instead of adding to the finished one.
    if (m_openGroup->tryClose()) {
        m_openGroup->setSolidOutline(false);
        m_openGroup->finish();
        m_openGroup = nullptr;
    }
}

// The state of Ctrl is kept in a flag because mouseMoveEvent reads it for the ellipse. Up and down
// scale the selected picture description by 0.05 a press, so 1.0 becomes 1.05 or 0.95, and they do
// so while descriptions are being edited.
void OrderScene::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control) {
        m_controlHeld = true;
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && m_despEditing && m_currentPicture) {
        m_pictureScale = std::max(0.0, m_currentPicture->scale());
        m_pictureScale += event->key() == Qt::Key_Up ? 0.05 : -0.05;
        m_currentPicture->setScale(m_pictureScale);
    }
}

// The arrow keys act on release and move by one unit. When the pressed area has an active handle
// the handle alone moves, otherwise the whole area does. A step stays null for other keys, which
// therefore change nothing.
void OrderScene::keyReleaseEvent(QKeyEvent *event)
{
    if (m_currentArea && m_currentArea->pressedInside()) {
        QPointF step;
        switch (event->key()) {
        case Qt::Key_Up: step = QPointF(0, -1); break;
        case Qt::Key_Down: step = QPointF(0, 1); break;
        case Qt::Key_Left: step = QPointF(-1, 0); break;
        case Qt::Key_Right: step = QPointF(1, 0); break;
        default: break;
        }
        if (!step.isNull()) {
            if (m_currentArea->activePointIndex() != -1)
                m_currentArea->dragHandle(m_currentArea->activePoint() + step);
            else
                m_currentArea->moveByOffset(step.x(), step.y());
        }
    }
    update();
    m_controlHeld = false;
}

// The segments are scene items that the group refers to, so they are taken off and deleted one by
// one before the group itself. m_currentSegment and m_openGroup are cleared where they point into
// the group, as the pen tool would go on using them.
void OrderScene::deleteCurveGroup(BezierGroup *group)
{
    m_curveGroups.removeAll(group);
    for (BezierItem *segment : group->items()) {
        if (m_currentSegment == segment)
            m_currentSegment = nullptr;
        removeItem(segment);
        delete segment;
    }
    if (m_openGroup == group)
        m_openGroup = nullptr;
    delete group;
}

void OrderScene::deleteRect()
{
    if (m_currentArea) {
        // An area whose outline is not finished cannot be deleted here; the context menu closes it
        // or takes it off the scene first.
        if (!m_currentArea->isClosed())
            return;
        ProductItem *item = m_currentArea;
        // The points are copied and the area is forgotten before the signal, so a listener gets
        // the outline but no longer finds the area in the scene's lists. The object itself is
        // deleted after that.
        const QList<QPointF> points = item->points();
        forgetItem(item);
        emit sDelRect(points);
        delete item;
        m_copyAvailable = false;
        // Deleting an area also throws away a copy waiting to be pasted. It is in no scene yet, so
        // it has to be deleted here.
        if (m_copiedArea && !m_copiedArea->scene()) {
            delete m_copiedArea;
            m_copiedArea = nullptr;
        }
        return;
    }
    // A curve is deleted only when there is no current area, and its group must still be in the
    // list.
    if (m_openGroup && m_curveGroups.contains(m_openGroup)) {
        BezierGroup *group = m_openGroup;
        const QList<QPointF> outline = group->outline();
        emit sDelCurve(outline);
        deleteCurveGroup(group);
    }
}

void OrderScene::doChangeName(const QString &unused, const QString &name)
{
    Q_UNUSED(unused)
    if (m_openGroup)
        m_openGroup->setName(name);
}

// ---- descriptions --------------------------------------------------------------

void OrderScene::pressDescription(QGraphicsSceneMouseEvent *event)
{
    // A press first drops the old selection, so at most one description, a text or a picture, is
    // selected afterwards. Outside description editing it ends there.
    if (m_currentText)
        m_currentText->setSelected(false);
    if (m_currentPicture)
        m_currentPicture->setSelected(false);
    m_currentText = nullptr;
    m_currentPicture = nullptr;
    m_despHit = false;
    if (!m_despEditing)
        return;
    const QPointF p = event->scenePos();
    // Pictures are tried before texts, so where the two overlap the picture is taken. The press is
    // mapped into the item because its shape is in its own coordinates, whatever its place and
    // scale.
    for (QGraphicsPixmapItem *item : qAsConst(m_pictureDescriptions)) {
        if (item->shape().contains(item->mapFromScene(p))) {
            m_currentPicture = item;
            m_despHit = true;
            item->setSelected(true);
            return;
        }
    }
    for (AlbumDespItem *item : qAsConst(m_textDescriptions)) {
        if (item->shape().contains(item->mapFromScene(p))) {
            m_currentText = item;
            m_despHit = true;
            item->setSelected(true);
            return;
        }
    }
    // Nothing was hit, so the user is asked what to put here. The dialog is modal and sets
    // m_despKind before it returns; the value 2 adds nothing.
    QDialog dialog(viewWindow(this), Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint);
    chooseTextOrPictureDescription(dialog);
    if (m_despKind == 0)
        addTextDescriptionAt(p);
    else if (m_despKind == 1)
        addPictureDescriptionAt(p);
}

void OrderScene::addTextDescriptionAt(const QPointF &p)
{
    auto *item = new AlbumDespItem;
    item->setZValue(kOrderDescriptionZ);
    item->setFont(QFont(tr("微软雅黑"), 40));
    item->setDescriptionHtml(tr("新建描述"));
    m_textDescriptions << item;
    item->setPos(p);
    addItem(item);
    // The new text becomes the current description at once, so the editor and the delete action
    // apply to it without another press.
    m_currentText = item;
    if (m_currentPicture)
        m_currentPicture->setSelected(false);
    m_currentPicture = nullptr;
    update();
}

void OrderScene::addPictureDescriptionAt(const QPointF &p)
{
    QString file = FileChooser::openFile(viewWindow(this), tr("描述图片"), StartFolder::Pictures,
                                                FileFilter::of(tr("格式"), {QStringLiteral("*.jpg")}));
    if (file.isEmpty())
        return;
    const QString folder = QString::fromLatin1(kOrderPictureFolder);
    const QString name = PublicFunc::uniquePictureName(QStringLiteral("id"), file, folder);
    // The names run parallel to m_pictureDescriptions: downloadFinished and doDelete use one index
    // for both lists. Between this line and the one that appends the item there must be no early
    // return.
    m_pictureDescriptionNames << name;
    qDebug() << "serverName:" << name;
    // The shrunk copy when one could be made, else the picture itself.
    QString scaled = file;
    if (PublicFunc::saveScaledImage(scaled))
        file = scaled;
    const QString cached = PhotoManager::cachePathForUrl(name);
    // QFile::copy neither creates folders nor overwrites a file, so the folder is made and an old
    // cache file removed before it. With the picture in the cache, addDescription can later show
    // it without a download.
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile::remove(cached);
    QFile::copy(file, cached);
    UploadThread *uploads = UploadThread::getInstance();
    // The task is queued here, but the upload is started at the end, when the item is already in
    // place.
    uploads->addTask(QStringLiteral("no_request"), file, folder, QStringLiteral("id"), name, true, 0);

    auto *item = new QGraphicsPixmapItem;
    item->setZValue(kOrderDescriptionZ);
    item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    item->setPixmap(QPixmap(file));
    m_pictureDescriptions << item;
    item->setPos(p);
    addItem(item);
    m_currentPicture = item;
    if (m_currentText)
        m_currentText->setSelected(false);
    m_currentText = nullptr;
    update();
    uploads->startUpload();
}

void OrderScene::chooseTextOrPictureDescription(QDialog &dialog)
{
    dialog.setObjectName(QStringLiteral("BG"));
    dialog.setStyleSheet(QStringLiteral("#BG {border:0px;background-color:white;margin-left:5px;margin-right:5px;"
                                        "margin-top:0px;margin-bottom:0px;}"));
    dialog.move(QCursor::pos());
    auto *layout = new QVBoxLayout(&dialog);
    const QString style = QStringLiteral(
        "QPushButton {border:0px;background-color:white;color:rgb(255,68,0);font-size:20px;}"
        "QPushButton:hover{border:0px;background-color:gray;color:white;font-size:20px;}");
    const QString texts[] = {tr("添加文字描述"), tr("添加图片描述"), tr("取消")};
    // The slots stand in the same order as the texts: entry i of one table belongs to entry i of
    // the other, so a new button needs a line in both.
    void (OrderScene::*choices[])() = {&OrderScene::setTestDes, &OrderScene::setPictureDes, &OrderScene::setNoDes};
    // Escape or any other way out counts as "取消".
    m_despKind = 2;
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(texts[i], &dialog);
        button->setStyleSheet(style);
        layout->addWidget(button);
        // Closing first does not lose the choice: both slots run within the click, and exec
        // returns after that.
        connect(button, &QPushButton::clicked, &dialog, &QDialog::close);
        connect(button, &QPushButton::clicked, this, choices[i]);
    }
    dialog.exec();
}

void OrderScene::setTestDes() { m_despKind = 0; }
void OrderScene::setPictureDes() { m_despKind = 1; }
void OrderScene::setNoDes() { m_despKind = 2; }

// Puts a saved description back into the scene. Kind "0" is a text with its font and colour, kind
// "1" a picture with its name and scale, and another kind adds nothing.
void OrderScene::addDescription(const QPointF &point, const QString &html, const QString &font,
                                const QString &colour, const QString &name, const QString &kind,
                                const QString &scale)
{
    if (kind == QLatin1String("0")) {
        auto *item = new AlbumDespItem;
        m_currentText = item;
        item->setZValue(kOrderDescriptionZ);
        item->setPos(point);
        item->setDescriptionHtml(html);
        QFont f;
        f.fromString(font);
        item->setFont(f);
        QColor c;
        c.setNamedColor(colour);
        item->setDefaultTextColor(c);
        m_textDescriptions << item;
        addItem(item);
    } else if (kind == QLatin1String("1")) {
        auto *item = new QGraphicsPixmapItem;
        m_currentPicture = item;
        item->setZValue(kOrderDescriptionZ);
        item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
        item->setPos(point);
        item->setScale(scale.toDouble());
        const QString cached = PhotoManager::cachePathForUrl(name);
        // The size is 0 for a missing file as well as for an empty one, so both lead to a
        // download. The item is added without a picture meanwhile, and its name travels with the
        // task so that downloadFinished can find it again.
        if (QFileInfo(cached).size() <= 0) {
            auto *info = new ImageDownloadInfo;
            info->url = name;
            info->localPath = cached;
            info->data = name;
            info->kind = 2;
            ImageDownloadTask *task = ImageDownloadTask::create(info);
            connect(task, &ImageDownloadTask::downloadFinishedWithData, this, &OrderScene::downloadFinished);
            DownloadManager::getInstance()->addTask(task);
        } else {
            item->setPixmap(QPixmap(cached));
        }
        m_pictureDescriptions << item;
        m_pictureDescriptionNames << name;
        addItem(item);
    }
    update();
}

void OrderScene::downloadFinished(const QVariant &data)
{
    const QString name = data.toString();
    // The description may have been deleted while its picture was on the way. The name is then no
    // longer in the list, the index is -1 and the result is dropped.
    const int i = m_pictureDescriptionNames.indexOf(name);
    if (i < 0 || i >= m_pictureDescriptions.size())
        return;
    m_pictureDescriptions.at(i)->setPixmap(QPixmap(PhotoManager::cachePathForUrl(name)));
    update();
}

void OrderScene::doEditDesp()
{
    if (!m_currentText)
        return;
    // One editor serves all texts: it is built on first use and filled anew below before each
    // showing. If its window was destroyed in between, m_despEditor is null again and a new one is
    // built.
    if (!m_despEditor) {
        m_despEditor = new AlbumDespEditDlg(viewWindow(this));
        // the editor is the album's: here it edits the product's description
        m_despEditor->setCaption(tr("产品描述编辑"));
        m_despEditor->setSubject(tr("产品描述"));
        // its window may close before the scene goes
        connect(m_despEditor, &QObject::destroyed, this, [this] { m_despEditor = nullptr; });
        connect(m_despEditor, &AlbumDespEditDlg::doDespFinished, this, &OrderScene::doEditDespFinished);
    }
    m_despEditor->setDescription(m_currentText->descriptionHtml(), m_currentText->font(),
                                 m_currentText->defaultTextColor());
    // The call blocks until the editor closes. The changes arrive through doEditDespFinished,
    // which works on m_currentText.
    m_despEditor->exec();
    m_despHit = false;
}

void OrderScene::doEditDespFinished(const QString &html, const QFont &font, const QColor &colour)
{
    if (!m_currentText)
        return;
    m_currentText->setDescriptionHtml(html);
    m_currentText->setFont(font);
    m_currentText->setDefaultTextColor(colour);
    emit sDespItemChanged();
}

// Deletes the description last hit by a press or a context menu. The item leaves the scene, the
// lists and the current pointer before the signal goes out, so a listener that saves the
// descriptions no longer finds it.
void OrderScene::doDelete()
{
    if (!m_despHit)
        return;
    if (m_currentText) {
        AlbumDespItem *item = m_currentText;
        removeItem(item);
        m_textDescriptions.removeAll(item);
        m_despHit = false;
        m_currentText = nullptr;
        delete item;
        emit sDespItemChanged();
        update();
        return;
    }
    if (m_currentPicture) {
        QGraphicsPixmapItem *item = m_currentPicture;
        removeItem(item);
        // The index must be looked up before the picture leaves its list, because the name at the
        // same index has to go with it; otherwise the names after it would belong to the wrong
        // pictures.
        const int i = m_pictureDescriptions.indexOf(item);
        if (i >= 0 && i < m_pictureDescriptionNames.size())
            m_pictureDescriptionNames.removeAt(i);
        m_pictureDescriptions.removeAll(item);
        m_despHit = false;
        m_currentPicture = nullptr;
        delete item;
        emit sDespItemChanged();
        update();
    }
}

// ---- context menu --------------------------------------------------------------

void OrderScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    const QPointF p = event->scenePos();
    // The queue is built anew for each menu, with the area to act on first. Clear, edit and flip
    // take their target from it after the menu has been used.
    m_clearQueue.clear();
    // Kept for copy and paste, which move the copy by the distance between their two menu points.
    m_menuPoint = p;
    QMenu menu;
    m_openGroup = nullptr;

    // A right click ends an outline under way: three points or more make an area and are closed,
    // fewer cannot, and the piece is taken off the scene. It stays in m_materialItems, which is
    // why the hit test below skips areas without a scene.
    if (m_currentArea && !m_currentArea->isClosed()) {
        if (m_polygonPoints.size() >= 3)
            m_currentArea->closeOutline();
        else
            removeItem(m_currentArea);
        m_polygonPoints.clear();
    }

    bool anyHit = false;
    bool showsMaterial = false;
    if (m_selectedNameSet) {
        for (ProductItem *item : qAsConst(m_materialItems)) {
            // With a name chosen, an area further down can be reached although another covers it:
            // the first one of that name under the mouse becomes the current area.
            if (item->name() == m_selectedName && m_selectedName != tr("产品层") && item->outlineContains(p)) {
                m_currentArea = item;
                break;
            }
        }
        // "产品层" stands for the product as a whole and ends the choice by name: the next menu goes
        // by the topmost area again.
        if (m_selectedName == tr("产品层"))
            m_selectedNameSet = false;
        if (m_currentArea) {
            showsMaterial = m_currentArea->hasImage();
            m_clearQueue << m_currentArea;
            anyHit = true;
        }
    } else {
        m_currentArea = nullptr;
        for (int i = m_materialItems.size() - 1; i >= 0; --i) {
            ProductItem *item = m_materialItems.at(i);
            if (!item->scene() || !item->outlineContains(p))
                continue;
            anyHit = true;
            showsMaterial = showsMaterial || item->hasImage();
            m_clearQueue << item;
            if (!m_currentArea) {
                // The area with the highest grid index becomes current and must stand first in the
                // queue. When a higher one turns up it takes the place of the old current area,
                // which moves to the end: with A at 2 and C at 1 queued, B at 3 turns A, C into B,
                // C, A.
                m_currentArea = item;
            } else if (m_currentArea->gridIndex() < item->gridIndex()) {
                const int old = m_clearQueue.indexOf(m_currentArea);
                m_clearQueue.removeLast();
                m_clearQueue[old] = item;
                m_clearQueue << m_currentArea;
                m_currentArea = item;
            }
        }
    }
    // Curves are asked only when no area was hit, and only their body, result 3, counts. The group
    // found becomes the open one, on which deleteRect and doChangeName then act.
    if (!anyHit) {
        for (BezierGroup *group : qAsConst(m_curveGroups)) {
            if (group->hitTest(p) == 3) {
                m_openGroup = group;
                anyHit = true;
            }
        }
    }
    if (anyHit) {
        menu.addAction(m_clearAction);
        // Edit mode offers what changes the areas themselves. Outside it the flips appear, and
        // only when a hit area shows a material, since there would be nothing to flip.
        if (m_editMode) {
            menu.addAction(m_layersAction);
            menu.addAction(m_editAction);
            menu.addAction(m_copyAction);
            menu.addAction(m_deleteAction);
        } else if (showsMaterial) {
            menu.addAction(m_horiAction);
            menu.addAction(m_vertiAction);
        }
    }
    if (m_copyAvailable)
        menu.addAction(m_pasteAction);
    if (!m_menuRestricted && !m_editMode) {
        menu.addAction(m_defaultAction);
        menu.addAction(m_newProAction);
    }

    QMenu despMenu;
    for (AlbumDespItem *item : qAsConst(m_textDescriptions)) {
        if (item->shape().contains(item->mapFromScene(p))) {
            m_currentText = item;
            m_despHit = true;
            despMenu.addAction(m_despEditAction);
            despMenu.addAction(m_despDeleteAction);
            break;
        }
        m_despHit = false;
        m_currentText = nullptr;
    }
    if (!m_currentText) {
        for (QGraphicsPixmapItem *item : qAsConst(m_pictureDescriptions)) {
            if (item->shape().contains(item->mapFromScene(p))) {
                m_currentPicture = item;
                m_despHit = true;
                despMenu.addAction(m_despEditAction);
                despMenu.addAction(m_despDeleteAction);
                break;
            }
            m_despHit = false;
            m_currentPicture = nullptr;
        }
    }
    menu.setStyleSheet(QLatin1String(kOrderMenuStyle));
    despMenu.setStyleSheet(QLatin1String(kOrderMenuStyle));
    // The menu of a description goes before that of the areas, but only while descriptions are
    // being edited; otherwise a description lying over an area would block the area's menu.
    if (!despMenu.actions().isEmpty() && m_despHit && m_despEditing)
        despMenu.exec(event->screenPos());
    else if (!menu.actions().isEmpty())
        menu.exec(event->screenPos());
    QGraphicsScene::contextMenuEvent(event);
}

void OrderScene::doCopy()
{
    m_copyOrigin = m_menuPoint;
    if (!m_currentArea)
        return;
    m_copyAvailable = true;
    // A former copy that was not pasted belongs to this class alone and would leak when the
    // pointer is overwritten.
    if (m_copiedArea && !m_copiedArea->scene())
        delete m_copiedArea;
    // The copy takes the outline, name, flips and picture type, but is not added to the scene or
    // to m_materialItems until doPaste. Until then the scene owns it through m_copiedArea.
    auto *copy = new ProductItem(sceneRect(), m_currentArea->points(), m_currentArea->name(),
                                 m_currentArea->bomId(), 0, 0);
    copy->setBackgroundItem(m_background);
    connectArea(copy);
    copy->setScaleFactor(m_scaleFactor);
    copy->setEdited(true);
    copy->setClosed(true);
    copy->horiChange(m_currentArea->horiState() ? 1 : 0);
    copy->vertiChange(m_currentArea->vertiState() ? 1 : 0);
    copy->setPictureType(m_currentArea->pictureType());
    copy->setReshaped(m_currentArea->isReshaped());
    m_copiedArea = copy;
}

void OrderScene::doPaste()
{
    if (!m_copyAvailable || !m_copiedArea)
        return;
    // The copy moves as far as the mouse did between the two menus: copied at (100, 100) and
    // pasted at (160, 130), it lies (60, 30) from the original. Its place relative to the mouse is
    // kept that way.
    const QPointF d = m_menuPoint - m_copyOrigin;
    m_copiedArea->moveByOffset(d.x(), d.y());
    m_materialItems << m_copiedArea;
    addItem(m_copiedArea);
    // From here on it is an area like any other.
    m_copiedArea = nullptr;
    update();
    // One copy can be pasted once. The object itself went into the scene, so another paste needs
    // another copy.
    m_copyAvailable = false;
}

// The area a flip acts on: the current one, or, when it shows no picture,
// the first queued area that does (it becomes the current one).
ProductItem *OrderScene::flipTarget()
{
    if (!m_currentArea)
        return nullptr;
    if (!m_currentArea->hasImage()) {
        ProductItem *shown = nullptr;
        // An area without a picture may cover one that shows a material. The queue holds the areas
        // under the last context menu, so the flip reaches the picture the user sees there.
        for (ProductItem *item : qAsConst(m_clearQueue)) {
            if (item->hasImage()) {
                shown = item;
                break;
            }
        }
        if (!shown)
            return nullptr;
        m_currentArea = shown;
    }
    return m_currentArea;
}

void OrderScene::imgHori()
{
    if (ProductItem *area = flipTarget())
        area->horiChange(-1);
}

void OrderScene::imgVerti()
{
    if (ProductItem *area = flipTarget())
        area->vertiChange(-1);
}

// Clears one area per call. Areas without a picture are passed over, though each is reported
// through sClearArea, and the first one with a picture is cleared. The rest stay queued, so
// calling again before the next menu clears the one beneath.
void OrderScene::productClear()
{
    while (!m_clearQueue.isEmpty()) {
        ProductItem *item = m_clearQueue.takeFirst();
        m_currentArea = item;
        emit sClearArea(item->name());
        if (item->hasImage()) {
            // The area leaves the targets and its group loses its recorded material, so neither
            // speaks of a material that is no longer there.
            m_targetItems.removeAll(item);
            item->doClear();
            m_appliedBoms.remove(item->name());
            return;
        }
    }
}

void OrderScene::editRect()
{
    if (m_clearQueue.isEmpty())
        return;
    // The first entry is the topmost area under the menu. The name set in its editor is kept in
    // m_areaName, and areas drawn afterwards start with it.
    ProductItem *item = m_clearQueue.takeFirst();
    m_currentArea = item;
    m_areaName = item->showEditor();
    m_copyAvailable = false;
}

void OrderScene::bomSet()
{
    if (!m_currentArea)
        return;
    // The dialog shows the values stored for the material, not for the area. A material missing
    // from the map gives an empty record, whose values read as 0.
    const int id = m_currentArea->appliedBomId();
    const QVariantMap record = BomLogic::bomMap().value(QString::number(id)).toMap();
    if (!m_bomSettingDlg) {
        m_bomSettingDlg = new BomSettingDlg(viewWindow(this));
        connect(m_bomSettingDlg, &BomSettingDlg::sUBright, this, &OrderScene::doUBright);
        connect(m_bomSettingDlg, &BomSettingDlg::sDBright, this, &OrderScene::doDBright);
        connect(m_bomSettingDlg, &BomSettingDlg::sLBright, this, &OrderScene::doLBright);
        connect(m_bomSettingDlg, &BomSettingDlg::sRBright, this, &OrderScene::doRBright);
        connect(m_bomSettingDlg, &BomSettingDlg::sSaveDone, this, &OrderScene::updateBomInfo);
    }
    m_bomSettingDlg->setUpValue(record.value(QStringLiteral("up_value")).toInt());
    m_bomSettingDlg->setDownValue(record.value(QStringLiteral("down_value")).toInt());
    m_bomSettingDlg->setLeftValue(record.value(QStringLiteral("left_value")).toInt());
    m_bomSettingDlg->setRightValue(record.value(QStringLiteral("right_value")).toInt());
    m_bomSettingDlg->setId(id);
    const QRect desktop = QApplication::desktop()->geometry();
    // Places the dialog 130 from the right edge and 55 above the middle: on a desktop of 1920 by
    // 1080, one of 300 by 400 goes to (1490, 285).
    m_bomSettingDlg->move(desktop.width() - m_bomSettingDlg->width() - 130,
                          (desktop.height() - m_bomSettingDlg->height()) / 2 - 55);
    m_bomSettingDlg->show();
}

// The edges are numbered 0 up, 1 down, 2 left and 3 right. The value goes to the current area at
// once as a preview; the stored record changes only in updateBomInfo, when the dialog reports a
// save.
void OrderScene::setEdgeValue(int edge, int value)
{
    if (!m_currentArea)
        return;
    m_currentArea->setEdgeValue(edge, value);
    m_currentArea->update();
}

void OrderScene::doUBright(int value) { setEdgeValue(0, value); }
void OrderScene::doDBright(int value) { setEdgeValue(1, value); }
void OrderScene::doLBright(int value) { setEdgeValue(2, value); }
void OrderScene::doRBright(int value) { setEdgeValue(3, value); }

void OrderScene::updateBomInfo()
{
    if (!m_bomSettingDlg)
        return;
    const QString id = QString::number(m_bomSettingDlg->id());
    // The catalogue takes a whole map only: change a copy and hand it back.
    QVariantMap catalogue = BomLogic::bomMap();
    QVariantMap record = catalogue.value(id).toMap();
    record.insert(QStringLiteral("up_value"), m_bomSettingDlg->upValue());
    record.insert(QStringLiteral("down_value"), m_bomSettingDlg->downValue());
    record.insert(QStringLiteral("left_value"), m_bomSettingDlg->leftValue());
    record.insert(QStringLiteral("right_value"), m_bomSettingDlg->rightValue());
    catalogue.insert(id, record);
    BomLogic::setBomMap(catalogue);
}

// ---- materials -------------------------------------------------------------------

void OrderScene::applyOrToggle(ProductItem *item, int bid, int index, bool reportRemoval, bool asked)
{
    // A material whose is_replace is "1" is laid again each time. For the others a second choice
    // of the same material takes it off: bomRemoved goes out before the reset, while the area
    // still knows what it carried.
    const QVariantMap record = BomLogic::bomMap().value(QString::number(bid)).toMap();
    if (record.value(QStringLiteral("is_replace")).toString() == QLatin1String("1")) {
        item->applyBom(bid, index, asked);
    } else if (item->appliedBomId() == bid) {
        // taken off is finished at once: nothing renders for it
        if (reportRemoval)
            emit bomRemoved(item);
        item->resetMaterial();
        item->update();
    } else {
        item->applyBom(bid, index, asked);
    }
}

void OrderScene::changeBom(int bid)
{
    changeBom(bid, false, false);
}

void OrderScene::changeBom(int bid, bool skipWhenCleared)
{
    changeBom(bid, skipWhenCleared, false);
}

void OrderScene::changeBom(int bid, bool skipWhenCleared, bool recordChange)
{
    m_targetItems.clear();
    // Starts true, so a group without areas counts as cleared too. With skipWhenCleared such a
    // request ends before anything is counted or laid.
    bool allCleared = true;
    for (ProductItem *item : qAsConst(m_materialItems)) {
        if (item->name() == m_groupName) {
            m_targetItems << item;
            allCleared = allCleared && item->isCleared();
        }
    }
    if (allCleared && skipWhenCleared)
        return;
    m_pendingRequests -= 1;
    // Without target areas no change is opened, so the call of doChangeOver at the end reports
    // nothing for it.
    if (!m_targetItems.isEmpty())
        m_requestOpen = true;
    // While the depth is above zero doChangeOver reports nothing. Without it, an area that is done
    // at once would end the change while others are still to be laid.
    ++m_requestDepth;
    applyRequest(bid, recordChange);
    --m_requestDepth;
    // areas finished at once (taken off, nothing to lay) end the change here
    doChangeOver(true);
}

// Lays a chosen material in the target areas in one of three ways: a material made of several
// parts is spread over them, one that belongs to a lettered series brings its whole series, and a
// single one goes into each area. The choice is recorded under the group's name first.
void OrderScene::applyRequest(int bid, bool recordChange)
{
    m_appliedBoms.insert(m_groupName, bid);
    m_multiGroups.remove(m_groupName);
    sortTargetItems();

    const QVariantMap record = BomLogic::bomMap().value(QString::number(bid)).toMap();
    QString bids = record.value(QStringLiteral("bids")).toString();
    // The list is stored with one character around it on either side, which is cut off: "[12,15]"
    // has 7 characters, and the 5 from the second on are "12,15".
    bids = bids.mid(1, bids.size() - 2);
    const QStringList ids = bids.isEmpty() ? QStringList() : bids.split(QLatin1Char(','));
    if (recordChange)
        PublicFunc::appendChangedBom(ids);

    if (ids.size() >= 2) {
        distributeBoms(ids, 0, true);
        // The group is kept for applyArrangement only if its ids differ. With the same id
        // throughout, another arrangement would look the same.
        for (const QString &id : ids) {
            if (id != ids.first()) {
                m_multiGroups.insert(m_groupName, ids);
                break;
            }
        }
        update();
        return;
    }

    // Read afresh for each single material, because seriesNames looks for the members in
    // m_bomNames and must be called after this.
    m_bomNamesById = BomLogic::bomNames();
    m_bomNames = m_bomNamesById.values();
    const QString name = m_bomNamesById.value(QString::number(bid));
    // A name such as "oak-B", with a hyphen and a series letter at its end, calls in the whole
    // series; the ids follow the sorted names, so "oak-A" is laid before "oak-B".
    if (name.contains(QLatin1Char('-')) && m_seriesLetters.contains(name.right(1))) {
        QStringList seriesIds;
        for (const QString &member : seriesNames(name)) {
            const QString id = m_bomNamesById.key(member);
            // A name without a material has nothing to lay.
            if (!id.isEmpty())
                seriesIds << id;
        }
        if (recordChange)
            PublicFunc::appendChangedBom(seriesIds);
        distributeBoms(seriesIds, 0, true);
        if (seriesIds.size() >= 2) {
            for (int i = 1; i < seriesIds.size(); ++i) {
                if (seriesIds.at(i) == seriesIds.first()) {
                    m_multiGroups.insert(m_groupName, seriesIds);
                    break;
                }
            }
        }
        update();
        return;
    }

    if (recordChange)
        PublicFunc::appendChangedBom(QString::number(bid));
    m_itemsInChange = m_targetItems.size();
    // The guards are taken once, before the loop: laying a material may lead to an area being
    // deleted, and its guard is then null and skipped.
    const QList<QPointer<ProductItem>> targets = guarded(m_targetItems);
    for (int i = 0; i < targets.size(); ++i) {
        if (targets.at(i))
            applyOrToggle(targets.at(i), bid, i, true, true);
    }
    update();
}

// Lists the members of the series a name belongs to, sorted. For "oak-A" the text before the last
// hyphen must match, which finds "oak-B"; for "a-oak" the letter stands in front and the rest
// "-oak" is looked for, which finds "b-oak". A name without a hyphen or series letter gives just
// itself.
QStringList OrderScene::seriesNames(const QString &name) const
{
    if (!name.contains(QLatin1Char('-')))
        return {name};
    QStringList list;
    const int k = name.lastIndexOf(QLatin1Char('-'));
    const int j = name.indexOf(QLatin1Char('-'));
    if (m_seriesLetters.contains(name.mid(k + 1))) {
        const QString base = name.left(k);
        for (const QString &other : m_bomNames) {
            const int ok = other.lastIndexOf(QLatin1Char('-'));
            if (ok >= 0 && other.left(ok) == base && m_seriesLetters.contains(other.mid(ok + 1)))
                list << other;
        }
    } else if (m_seriesLetters.contains(name.left(j))) {
        const QString rest = name.mid(j);
        for (const QString &other : m_bomNames) {
            const int oj = other.indexOf(QLatin1Char('-'));
            if (oj >= 0 && m_seriesLetters.contains(other.left(oj)) && other.contains(rest))
                list << other;
        }
    } else {
        list << name;
    }
    std::sort(list.begin(), list.end());
    return list;
}

// Lays the ids over the sorted areas back and forth, repeating the last one at each turn: three
// ids A, B, C over seven areas give A B C C B A A. A start above 0 enters the same pattern that
// many steps later.
void OrderScene::distributeBoms(const QStringList &ids, int start, bool asked)
{
    const int n = ids.size();
    if (n == 0)
        return;
    int position = start;
    bool forward = true;
    if (start >= n) {
        // The number of full runs before the start gives the direction: even runs go forward, odd
        // ones back. With 3 ids and start 4, one run is done and the position is 3 * 2 - 4 - 1 =
        // 1, going back, which is B as in A B C C B.
        const int g = start / n;
        if (g % 2 == 0) {
            position = start % n;
        } else {
            position = n * (g + 1) - start - 1;
            forward = false;
        }
    }
    int s = start;
    const QList<QPointer<ProductItem>> targets = guarded(m_targetItems);
    for (const QPointer<ProductItem> &item : targets) {
        if (item)
            applyOrToggle(item, ids.at(position).toInt(), s, false, asked);
        // The step is taken even when the area is gone, so the areas after it keep the materials
        // meant for them.
        ++s;
        position += forward ? 1 : -1;
        // The position is set back into the list after it runs over either end, so ids.at is
        // called with 0 to n - 1. A single id turns at each step and stays at 0.
        if (position == n) {
            forward = false;
            position = n - 1;
        } else if (position == -1) {
            forward = true;
            position = 0;
        }
    }
    update();
}

bool OrderScene::applyArrangement(int state)
{
    if (m_targetItems.size() > 1)
        return false;
    if (m_multiGroups.isEmpty())
        return false;
    bool result = false;
    for (auto it = m_multiGroups.cbegin(); it != m_multiGroups.cend(); ++it) {
        const QStringList &ids = it.value();
        if (ids.isEmpty())
            return false;
        // The groups are gone through one after another, so the targets are collected and sorted
        // anew for each: distributeBoms works on m_targetItems alone.
        m_targetItems.clear();
        for (ProductItem *item : qAsConst(m_materialItems)) {
            if (item->name() == it.key())
                m_targetItems << item;
        }
        sortTargetItems();
        const int n = ids.size();
        const int m = m_targetItems.size();
        switch (state) {
        case 0:
            // The state shifts the start of the pattern by one, two or three. Starting at 1, n ids
            // reach n - 1 areas before the pattern turns: four ids and three areas give B C D.
            // With too few ids nothing is laid and the result is false.
            result = n - 1 >= m;
            if (result)
                distributeBoms(ids, 1);
            break;
        case 1:
            result = n - 1 >= m;
            if (result)
                distributeBoms(ids, 2);
            break;
        case 2:
            result = n >= 2 * m;
            if (result)
                distributeBoms(ids, 3);
            break;
        default:
            result = true;
            break;
        }
    }
    return result;
}

namespace {

// The bars of group `index` of a style in the materials `parts`, painted as
// the product page paints a style over its glass. Polyline bars are scene
// items of their own and are left to them.
QImage gridBarsPicture(const QVariantMap &style, int index, const QSize &size, const QList<int> &parts)
{
    GridStyle gridStyle;
    // An empty size or a style that cannot be read gives a null image, the same value that
    // changeGridStyle uses to take the bars off an area.
    if (size.isEmpty() || !gridStyle.fromMap(style))
        return QImage();
    for (auto it = gridStyle.groups.begin(); it != gridStyle.groups.end(); ++it) {
        QList<GridDraw *> kept;
        for (GridDraw *item : qAsConst(it.value())) {
            // The polyline bars are deleted and the list is replaced before the group is painted,
            // so groupImage neither draws them a second time nor meets a deleted one.
            if (item->typeEx() == 5) {
                delete item;
                continue;
            }
            if (!parts.isEmpty())
                item->applySets(parts);
            kept << item;
        }
        it.value() = kept;
    }
    return gridStyle.groupImage(index, size);
}

} // namespace

void OrderScene::changeGridStyle(const QString &group, const QVariantMap &style, const QList<int> &entries,
                                 int glassBomId)
{
    // An empty style takes the present one off: its bar items are removed and the bars painted on
    // the group's own areas are blanked. Style and glass are forgotten, so choosing the same style
    // again builds it from the start.
    if (style.isEmpty()) {
        const QList<ProductItem *> items = m_materialItems;
        for (ProductItem *item : items) {
            if (item->name() != group)
                continue;
            if (item->kind() >= 1) {
                removeItem(item);
                forgetItem(item);
                item->deleteLater();
            } else {
                item->setGridBars(QImage());
            }
        }
        m_gridStyleId.clear();
        m_gridGlassId = 0;
        return;
    }
    const QString styleId = style.value(QStringLiteral("styleId")).toString();
    bool rebuilt = false;
    // A new style id rebuilds the group: materials are reset and old bars removed. With the same
    // id the bars stay, and only changed entries or another glass are dealt with further down.
    if (styleId != m_gridStyleId) {
        rebuilt = true;
        m_gridStyleId = styleId;
        m_gridGlassId = 0;
        QMap<double, QRectF> rectangles;
        int base = 0;
        // A copy is walked because forgetItem takes entries out of m_materialItems during the
        // loop.
        const QList<ProductItem *> items = m_materialItems;
        for (ProductItem *item : items) {
            if (item->name() != group)
                continue;
            if (item->kind() < 1) {
                item->resetMaterial();
                item->update();
                const QRectF r = item->outlineRect();
                // The map sorts by the left edge, so its values come out from left to right
                // however the areas stand in the list. Areas with the same left edge share one
                // entry.
                rectangles.insert(r.left(), r);
                base = item->gridIndex();
            } else {
                removeItem(item);
                forgetItem(item);
                item->deleteLater();
            }
        }
        // the style's groups go into the areas from left to right
        VXProductSceneModel::installGridStyleHooks();
        GridStyle gridStyle;
        gridStyle.fromMap(style);
        const QList<ProductItem *> bars = gridStyle.itemsForAreas(0, sceneRect(), rectangles.values(), group);
        for (ProductItem *bar : bars) {
            connectArea(bar);
            bar->setBackgroundItem(m_background);
            bar->setScaleFactor(m_scaleFactor);
            // The bars are numbered on from the area's grid index. The z value set below is that
            // index, so they lie above the glass: after an area at 4 the bars get 5, 6 and so on.
            bar->setGridIndex(++base);
            m_materialItems << bar;
        }
        for (ProductItem *item : qAsConst(m_materialItems)) {
            item->setZValue(item->gridIndex());
            if (!item->scene())
                addItem(item);
        }
        // The new bars have had no entries applied yet. An empty record makes the comparison below
        // see a difference whenever entries are given.
        m_gridEntries.clear();
    }
    // Order does not matter here: 3, 5 and 5, 3 count as the same choice, and the bars are then
    // not worked on again.
    bool same = m_gridEntries.size() == entries.size();
    for (int entry : m_gridEntries)
        same = same && entries.contains(entry);
    if (!same) {
        m_gridEntries = entries;
        for (const QPointer<ProductItem> &item : guarded(m_materialItems)) {
            if (item)
                item->applyGridStyle(entries);
        }
    }

    // the group's own areas: the glass that carries the style, the bars over
    // it, each area with its group of the style as the bars above were laid
    QList<ProductItem *> areas;
    QList<double> lefts;
    for (ProductItem *item : qAsConst(m_materialItems)) {
        if (item->name() == group && item->kind() < 1) {
            areas << item;
            const double left = item->outlineRect().left();
            if (!lefts.contains(left))
                lefts << left;
        }
    }
    // The place of an area's left edge in this list is the number of its group in the style. Left
    // edges 300, 20 and 300 give 20, 300, so the three areas show groups 1, 0 and 1, in line with
    // the sorted map above.
    std::sort(lefts.begin(), lefts.end());
    if (rebuilt || !same) {
        VXProductSceneModel::installGridStyleHooks();
        for (ProductItem *area : qAsConst(areas)) {
            const QSize size = area->outlineRect().size().toSize();
            area->setGridBars(gridBarsPicture(style, lefts.indexOf(area->outlineRect().left()), size, entries));
        }
    }
    // The glass is laid when its id differs from the last one laid, and areas that already carry
    // it are passed over. The depth keeps the change open while the areas are gone through, as in
    // changeBom.
    if (glassBomId > 0 && glassBomId != m_gridGlassId && !areas.isEmpty()) {
        m_gridGlassId = glassBomId;
        // a change the window waits for: it is over once the glass is in
        m_requestOpen = true;
        ++m_requestDepth;
        for (const QPointer<ProductItem> &area : guarded(areas)) {
            if (area && area->appliedBomId() != glassBomId)
                area->applyBom(glassBomId, 0, true);
        }
        --m_requestDepth;
    }
    // the bars are nobody's request: the style is in once no material is on its way
    if (!renderingAsked() && !(m_usePending && m_pendingRequests != 0)) {
        m_requestOpen = false;
        emit sChangeOver();
    }
    update();
}

// Takes the material out of the areas of one group. The group is dropped from m_multiGroups first,
// so that applyArrangement does not lay its materials again.
void OrderScene::removeBomByName(const QString &group)
{
    m_multiGroups.remove(group);
    for (ProductItem *item : qAsConst(m_materialItems)) {
        if (item->name() == group)
            m_clearQueue << item;
    }
    for (ProductItem *item : qAsConst(m_clearQueue)) {
        // The queue may still hold areas of other names from the last context menu, so the name is
        // tested again before anything is cleared.
        if (item->name() == group && item->hasImage()) {
            m_targetItems.removeAll(item);
            item->doClear();
        }
    }
}

QString OrderScene::clearExteriorAreas()
{
    QString last;
    for (ProductItem *item : qAsConst(m_materialItems)) {
        if (item->name() == tr("外景")) {
            // The id must be read before doClear takes the material away. With several exterior
            // areas the last one's id is returned, and without one the text is empty.
            last = QString::number(item->appliedBomId());
            item->doClear();
        }
    }
    return last;
}

void OrderScene::applyDefaultBom(int bid, int index)
{
    if (m_materialItems.isEmpty())
        return;
    // Works on the area added last, so it belongs right after addArea or addEllipseArea. The label
    // is set in either case, but a material that is already there is not laid again.
    ProductItem *item = m_materialItems.last();
    item->setLabel(QString::number(bid));
    if (item->appliedBomId() != bid)
        item->applyBom(bid, index);
    update();
}

// The position counts in m_materialItems, while index is passed on with the material. A position
// outside the list is ignored.
void OrderScene::updateItemAt(int bid, int index, int position)
{
    if (position < 0 || position >= m_materialItems.size())
        return;
    ProductItem *item = m_materialItems.at(position);
    item->setLabel(QString::number(bid));
    if (item->appliedBomId() != bid)
        item->applyBom(bid, index);
    update();
}
