/*
 * Runs a canvas on which shapes are drawn, selected, dragged and edited over a product picture,
 * then saved to the server as a style. Item points are fractions of the displayed picture, so
 * mouse positions pass through pictureRect() and toPictureFraction() on the way in. The mode field
 * links the mouse handlers: a press chooses drawing, moving, resizing or band selection, moves
 * preview it, and the release commits it. viewer holds the content in paint order, selection the
 * chosen items, hoverGroup the latest hits. Edits run between beginUndoRecord() and pushRecord(),
 * which feeds history. Saving chains several server calls and ends by refreshing local tables.
 */
#include "grideditscene.h"

#include "bomlistwidget.h"
#include "changelist.h"
#include "drawviewer.h"
#include "griddraw.h"
#include "griddrawgrid.h"
#include "griddrawgroup.h"
#include "griddrawrect.h"
#include "gridstyle.h"
#include "localschema.h"
#include "plaintext.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "waitcursor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>
#include <QDebug>
#include <QInputDialog>
#include <QMessageBox>
#include <QUuid>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// Left clicks and band selection skip locked frames, so items lying inside one can be picked
// without grabbing the frame. Other kinds of item fail the cast and count as not locked.
bool isLockedFrame(GridDraw *item)
{
    auto *frame = dynamic_cast<GridDrawGroup *>(item);
    return frame && frame->isLocked();
}

} // namespace

GridEditScene::GridEditScene(QWidget *parent)
    : QWidget(parent)
    , selection(this)
{
    // ctrlDown and shiftDown are maintained from key events, which reach the widget only while it
    // has keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // change over the handles of a selected item.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewer = new DrawViewer;
    viewer->addRef();
    // embedded: the extra reference keeps a release from deleting it
    selection.addRef();
    hoverGroup.addRef();
}

GridEditScene::~GridEditScene()
{
    // The selection was built with this scene as its owner; detaching it first means clear() runs
    // without an owner while the scene is being torn down.
    selection.setOwner(nullptr);
    selection.clear();
    hoverGroup.clear();
    // A shape still being drawn is held only by the reference taken at its first press, since it
    // has not been added to the viewer yet.
    if (drawingItem)
        drawingItem->release();
    history.clear();
    viewer->release();
}

// The items need no change here: their points are fractions of the picture area, so they follow a
// picture of another size at the next paint.
void GridEditScene::setPicture(const QImage &image)
{
    picture = image;
    update();
}

// Fits the picture into the widget with its aspect ratio kept, centred along the axis that has
// room to spare. A 400x200 picture in an 800x600 widget takes the full width: its height becomes
// 200 * 800 / 400 = 400, so top is (600 - 400) / 2 = 100 and bottom is 500. The painting and the
// mouse handlers both use this rectangle, so a change here moves what is drawn and what is hit
// together.
QRect GridEditScene::pictureRect() const
{
    const int W = width();
    const int H = height();
    const int iw = picture.width();
    const int ih = picture.height();
    // Without a picture the canvas is the whole widget, so nothing divides by zero.
    if (iw <= 0 || ih <= 0)
        return QRect(0, 0, W, H);
    int left, right, top, bottom;
    // Compares the two aspect ratios by cross-multiplying, which avoids a division and its
    // rounding. True means the width is the limit; for 400x200 in 800x600 it is 160000 <= 240000.
    if (ih * W <= iw * H) {
        left = 0;
        right = W;
        top = (H - ih * W / iw) / 2;
        bottom = (H + ih * W / iw) / 2;
    } else {
        top = 0;
        bottom = H - 1;
        left = (W - iw * H / ih) / 2;
        right = (W + iw * H / ih) / 2;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Maps a widget pixel to picture coordinates, with 0,0 at the top left of pictureRect(). The
// result is not clamped: a point left of or above the picture gives a negative value, one beyond
// the far edge a value above 1. The qMax guards keep a collapsed rectangle from dividing by zero.
QPointF GridEditScene::toPictureFraction(const QPoint &p) const
{
    const QRect r = pictureRect();
    const double w = qMax(1, r.width());
    const double h = qMax(1, r.height());
    return QPointF((p.x() - r.left()) / w, (p.y() - r.top()) / h);
}

// Rounds each coordinate to the nearest multiple of gridStep and then subtracts one, which matches
// the g - 1 start of the dots in paintEvent(). With a step of 10, x = 26 gives (26 + 5) / 10 = 3
// and so 29, while x = 4 gives -1. A step of zero or less turns snapping off.
QPoint GridEditScene::snapToGrid(const QPoint &p) const
{
    const int g = gridStep;
    if (g <= 0)
        return p;
    return QPoint(g * ((p.x() + g / 2) / g) - 1, g * ((p.y() + g / 2) / g) - 1);
}

// Empties the canvas, the selection and the undo history before looking up the product, so that
// happens even when the lookup fails. The return value says whether a usable picture was loaded; a
// product without a picture still sets title but returns false.
bool GridEditScene::setProduct(const QString &productId)
{
    viewer->clear();
    selection.clear();
    hoverGroup.clear();
    history.clear();
    stickyTool = false;
    mode = Idle;
    update();

    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // the id reaches the database only bound
    query.prepare(QStringLiteral("select name,file_url from product where id = ?"));
    query.addBindValue(productId);
    // A failed query or an unknown id leaves the former title and picture in place.
    if (!query.exec() || !query.next())
        return false;
    title = query.value(0).toString();
    const QString fileUrl = query.value(1).toString();
    QImage image;
    if (!fileUrl.isEmpty())
        image.load(partPictureFile(fileUrl));
    // Assigned even when nothing was loaded, so the picture of the previous product does not stay
    // behind a product that has none.
    picture = image;
    update();
    return !picture.isNull() && picture.width() > 0 && picture.height() > 0;
}

// Replaces the whole canvas with the items of a style. A null style, or one that yields no items,
// changes nothing, so the current content and style id survive.
void GridEditScene::openStyle(GridStyle *style)
{
    if (!style)
        return;
    const QList<GridDraw *> items = style->toCanvasItems();
    if (items.isEmpty())
        return;
    selection.clear();
    viewer->clear();
    for (GridDraw *item : items)
        viewer->add(item);
    // an undo must never bring back the content before the style
    history.clear();
    // doSave() saves under this id without asking for a name, so it has to change together with
    // the content.
    currentStyleId = style->styleId;
    currentStyleName = style->name;
    currentStylePrice = style->price;
    update();
}

// --- tools

void GridEditScene::setTool(int code)
{
    // A code above zero is also the type handed to createItem() at the next press; 0 means
    // selecting instead of drawing.
    tool = code;
    // sender() can be null here, for instance when a mouse or key handler resets the tool, so
    // receivers must be ready for that.
    emit sGridTypeChanged(sender());
    // Choosing a tool with Ctrl held keeps it active after a shape is finished. Code 0 always
    // clears the flag, as there is nothing to repeat.
    stickyTool = code > 0 && ctrlDown;
}

void GridEditScene::doDrawFree() { setTool(0); }
void GridEditScene::doDrawEllipse() { setTool(2); }
void GridEditScene::doDrawRect() { setTool(1); }
void GridEditScene::doDrawGridLine() { setTool(5); }
void GridEditScene::doDrawGridGroup() { setTool(7); }
void GridEditScene::doDrawVerGrid() { setTool(9); }
void GridEditScene::doDrawHorGrid() { setTool(8); }
void GridEditScene::doDrawTanGrid() { setTool(10); }

// Forces the line from a to f to be horizontal or vertical, whichever is nearer. From (0.2, 0.2)
// to (0.5, 0.3) the x distance 0.3 beats 0.1, so the result is (0.5, 0.2). Equal distances give a
// vertical line. The distances are fractions of the picture, not pixels, so on a wide picture the
// switch is not at 45 degrees on screen.
QPointF GridEditScene::shiftRule(const QPointF &a, const QPointF &f) const
{
    if (std::abs(f.x() - a.x()) > std::abs(f.y() - a.y()))
        return QPointF(f.x(), a.y());
    return QPointF(a.x(), f.y());
}

// Closes the bracket opened by beginUndoRecord(). The change to the items has to lie between the
// two calls, and a path that gives up in between must call discardUndoRecord() instead, as
// groupStep() does.
void GridEditScene::pushRecord()
{
    history.push(takeUndoRecord());
}

void GridEditScene::selectOnly(GridDraw *item)
{
    selection.clear();
    selection.add(item);
}

// Commits the shape in drawingItem as one undo step and selects it. The caller must have checked
// that drawingItem is set.
void GridEditScene::finishDrawing()
{
    GridDraw *item = drawingItem;
    beginUndoRecord();
    viewer->add(item);
    pushRecord();
    selectOnly(item);
    // The reference taken at the first press is dropped only after the item has been added to the
    // viewer and the selection, so it is held throughout the handover.
    drawingItem = nullptr;
    item->release();
    mode = Idle;
    if (!stickyTool)
        setTool(0);
}

// --- painting

void GridEditScene::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QRect r = pictureRect();
    painter.save();
    // The white area is painted first, so a missing or partly transparent picture still has a
    // background.
    painter.setBrush(Qt::white);
    painter.drawRect(r);
    painter.restore();
    if (!picture.isNull())
        painter.drawImage(r.topLeft(), picture.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const int g = gridStep;
    if (g > 0) {
        // The dots go over the picture but under the items. They start at g - 1, so a step of 10
        // draws them at 9, 19, 29 from the picture's corner.
        for (int x = g - 1; x < r.width(); x += g)
            for (int y = g - 1; y < r.height(); y += g)
                painter.drawPoint(r.left() + x, r.top() + y);
    }
    painter.save();
    painter.setBrush(Qt::gray);
    viewer->paintItems(&painter, r, false);
    painter.restore();
    selection.paintSelection(&painter, r);
    // The preview belongs to the mode: the unfinished shape, which the viewer does not hold yet,
    // the dragged items during a Ctrl copy, or the selection band. A band of zero size is not
    // drawn, so a plain click on empty canvas leaves no mark.
    if (mode == Drawing && drawingItem) {
        drawingItem->paint(&painter, r, false);
    } else if (mode == Moving && ctrlDown) {
        selection.paintItems(&painter, r, true);
    } else if (mode == BandSelecting && pressPoint != bandEnd) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(pressPoint, bandEnd).normalized());
    }
}

// --- mouse

void GridEditScene::mousePressEvent(QMouseEvent *event)
{
    // Set for any button, before the left button check; keyPressEvent() reads it to tell whether
    // Shift was pressed in the middle of a drag.
    mousePressed = true;
    if (event->button() != Qt::LeftButton)
        return;
    const QRect r = pictureRect();
    const QPoint p = event->pos();
    if (mode == Idle && tool == 0) {
        // Collects what lies under the cursor, walking the viewer backwards because later items
        // are higher in the paint order. The group outlives the press: cycleUnderPress() steps
        // through it while the button stays down.
        hoverGroup.clear();
        const QList<GridDraw *> items = viewer->items();
        for (int i = items.size() - 1; i >= 0; --i) {
            GridDraw *item = items.at(i);
            if (!isLockedFrame(item) && item->hitTest(r, p) > 0)
                hoverGroup.add(item);
        }
        // Nothing was hit, so a band starts here. The selection is left alone until the release,
        // where Ctrl decides whether the band adds to it or replaces it.
        if (hoverGroup.size() == 0) {
            pressPoint = bandEnd = p;
            mode = BandSelecting;
        } else {
            GridDraw *q = nullptr;
            // A hit that is already selected wins over others at the same spot; otherwise pressing
            // on a selected item could switch to a neighbour and lose a multiple selection.
            for (GridDraw *item : hoverGroup.items()) {
                if (selection.contains(item)) {
                    q = item;
                    break;
                }
            }
            if (q) {
                // Shift on a selected item takes it out of the selection and returns with mode
                // still Idle, so no drag begins.
                if (shiftDown) {
                    selection.remove(q);
                    update();
                    return;
                }
                selection.makeFirst(q);
            } else {
                if (!ctrlDown)
                    selection.clear();
                q = hoverGroup.first();
                selection.add(q);
            }
            pressHandle = q->hitTest(r, p);
            // Codes above 1 are handles, 1 is the body. Handles work on a single item, so a Ctrl
            // copy or a selection of several items is turned into a move.
            if (pressHandle > 1 && (ctrlDown || selection.size() > 1))
                pressHandle = 1;
            // Both the start and the end of a drag are snapped, which makes the offset a whole
            // number of grid steps: with a step of 10, a press at 26 and a release at 43 become 29
            // and 39, an offset of 10.
            pressPoint = snapToGrid(p);
            if (pressHandle == 1 || selection.size() > 1) {
                mode = Moving;
                // The saved points are what Escape, the Ctrl copy and cycleUnderPress() return to,
                // so they must be taken before the first move event.
                for (GridDraw *item : selection.items())
                    item->savePoints();
            } else {
                mode = Resizing;
                q->savePoints();
            }
        }
    } else if (mode == Idle && (tool == 8 || tool == 9)) {
        // These two tools place a bar with one click and never enter Drawing. The bar needs a
        // frame under the snapped point; without one nothing is added, yet the tool is still reset
        // unless it is sticky.
        const QPoint s = snapToGrid(p);
        const QRectF frame = viewer->groupFrameHit(r, s);
        if (frame.width() > 1e-6 && frame.height() > 1e-6) {
            GridDraw *bar = createItem(tool);
            // Our own reference keeps the bar alive while it is set up and handed over; it is
            // released once the viewer and the selection have been given it.
            bar->addRef();
            // Without a remembered bar width the new bar gets a width of 5, converted with the
            // present picture size.
            if (GridDraw::lastGridWidth() < 1e-6)
                bar->setWidth(5, r.width(), r.height());
            if (auto *grid = dynamic_cast<GridDrawGrid *>(bar))
                grid->spanAcross(frame, toPictureFraction(s));
            beginUndoRecord();
            viewer->add(bar);
            pushRecord();
            selectOnly(bar);
            bar->release();
        }
        if (!stickyTool)
            setTool(0);
    } else if (mode == Idle && (tool == 1 || tool == 2 || tool == 5 || tool == 7 || tool == 10)) {
        drawingItem = createItem(tool);
        drawingItem->addRef();
        const QPointF f = toPictureFraction(snapToGrid(p));
        // The same point goes in twice: the first copy stays as the start, the second is the one
        // that setLastPoint() moves along with the mouse.
        drawingItem->appendPoint(f);
        drawingItem->appendPoint(f);
        mode = Drawing;
    } else if (mode == Drawing && drawingItem) {
        const QPointF f = toPictureFraction(snapToGrid(p));
        // Shapes can be finished by dragging or by several clicks. addPoint() returns true once
        // the shape is complete; until then the last point is fixed here and a new one is appended
        // to follow the mouse.
        if (drawingItem->addPoint(f)) {
            finishDrawing();
        } else {
            drawingItem->setLastPoint(f);
            drawingItem->appendPoint(f);
        }
    }
    update();
    QWidget::mousePressEvent(event);
}

void GridEditScene::mouseMoveEvent(QMouseEvent *event)
{
    const QRect r = pictureRect();
    const QPoint p = event->pos();
    const QPointF pf = toPictureFraction(pressPoint);
    if (mode == Idle) {
        // Takes the first selected item that reports a hit, so handle and body cursors appear only
        // over items that are already selected.
        int c = 0;
        for (GridDraw *item : selection.items()) {
            c = item->hitTest(r, p);
            if (c > 0)
                break;
        }
        if (c == 1)
            setCursor(Qt::SizeAllCursor);
        else if (c >= 2)
            setCursor(Qt::CrossCursor);
        else
            unsetCursor();
    } else if (mode == Drawing && drawingItem) {
        QPointF f = toPictureFraction(snapToGrid(p));
        // Type 5 is the line; with Shift held it is kept straight relative to its first point.
        if (drawingItem->typeEx() == 5 && shiftDown)
            f = shiftRule(drawingItem->point(0), f);
        drawingItem->setLastPoint(f);
    } else if ((mode == Moving || mode == Resizing) && selection.size() > 0) {
        const QPoint s = snapToGrid(p);
        for (GridDraw *item : selection.items()) {
            // f is recomputed for each item because shiftRule() may alter it for a single line.
            // The offset f - pf runs from the press, not from the previous move event, so drag()
            // is given the full distance each time.
            QPointF f = toPictureFraction(s);
            if (mode == Resizing && item->typeEx() == 5 && shiftDown)
                f = shiftRule(item->savedPoints().value(3 - pressHandle), f);
            item->drag(pressHandle, f - pf, picture.size());
        }
    } else if (mode == BandSelecting) {
        bandEnd = p;
    }
    update();
    QWidget::mouseMoveEvent(event);
}

void GridEditScene::mouseReleaseEvent(QMouseEvent *event)
{
    const QRect r = pictureRect();
    const QPoint p = event->pos();
    const QPointF pf = toPictureFraction(pressPoint);
    // A release with no gesture under way, such as one that arrives while the property dialog is
    // open, only clears the button flag.
    if (mode == Idle || mode == EditingProperties) {
        mousePressed = false;
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (mode == Drawing && drawingItem) {
        QPointF f = toPictureFraction(snapToGrid(p));
        if (drawingItem->typeEx() == 5 && shiftDown)
            f = shiftRule(drawingItem->point(0), f);
        // If the shape is not complete yet, mode stays Drawing and the next press carries on with
        // it.
        if (drawingItem->addPoint(f))
            finishDrawing();
    } else if (mode == Moving) {
        const QPointF d = toPictureFraction(snapToGrid(p)) - pf;
        if (ctrlDown) {
            // A Ctrl click without movement must not leave a duplicate on top of the original. The
            // threshold lies below one pixel, which is 0.00125 on a picture 800 pixels wide.
            if (std::abs(d.x()) + std::abs(d.y()) > 0.0001) {
                QList<GridDraw *> copies;
                // Walks the viewer instead of the selection, so the copies are added in the same
                // paint order as their originals.
                for (GridDraw *item : viewer->items()) {
                    if (!selection.contains(item))
                        continue;
                    // The move events have already dragged the original, so it goes back to its
                    // saved place before being copied. Copying first would apply the offset twice.
                    item->restoreSavedPoints();
                    GridDraw *copy = createItem(item->typeEx());
                    if (!copy)
                        continue;
                    copy->fromMap(item->snapshotMap());
                    copy->translate(d.x(), d.y());
                    // Clears the id so the copy is not taken for the original it was filled from.
                    copy->setId(0);
                    copies << copy;
                }
                beginUndoRecord();
                viewer->addList(copies);
                pushRecord();
                selection.clear();
                selection.addList(copies);
            }
        } else {
            beginUndoRecord();
            for (GridDraw *item : selection.items())
                item->drag(pressHandle, d, picture.size());
            pushRecord();
        }
        mode = Idle;
    } else if (mode == Resizing) {
        beginUndoRecord();
        QPointF f = toPictureFraction(snapToGrid(p));
        // Resizing begins with a single item selected, so the first one is the item whose handle
        // was pressed.
        GridDraw *item = selection.first();
        if (item) {
            if (item->typeEx() == 5 && shiftDown)
                f = shiftRule(item->savedPoints().value(3 - pressHandle), f);
            item->drag(pressHandle, f - pf, picture.size());
        }
        pushRecord();
        mode = Idle;
    } else if (mode == BandSelecting) {
        mode = Idle;
        if (!ctrlDown)
            selection.clear();
        // The band may have been dragged left or upwards; normalized() swaps the corners so that
        // width and height are positive.
        const QRect band = QRect(pressPoint, p).normalized();
        for (GridDraw *item : viewer->items()) {
            if (isLockedFrame(item) || selection.contains(item))
                continue;
            if (item->hasPixelIn(r, band)) {
                // Each new hit is moved to the front, and the walk runs upwards through the paint
                // order, so the topmost newly caught item ends up as the primary one that dialogs
                // and menu commands start from.
                selection.add(item);
                selection.makeFirst(item);
            }
        }
    }
    mousePressed = false;
    update();
    QWidget::mouseReleaseEvent(event);
}

void GridEditScene::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (mode != Moving)
        return;
    const QRect r = pictureRect();
    GridDraw *hit = nullptr;
    for (GridDraw *item : viewer->items()) {
        if (item->hitTest(r, event->pos()) > 0) {
            hit = item;
            break;
        }
    }
    if (hit) {
        if (!selection.contains(hit)) {
            if (!ctrlDown)
                selection.clear();
            selection.add(hit);
        }
        selection.makeFirst(hit);
        mode = EditingProperties;
        const QVariantMap changes = hit->editProperties(this);
        beginUndoRecord();
        selection.applyProperties(changes);
        pushRecord();
    }
    mode = Idle;
    update();
}

// --- keys

void GridEditScene::pruneSelection()
{
    // Undo and redo can take items out of the viewer. Keeping them selected would let later
    // commands change shapes that are no longer on the canvas.
    for (GridDraw *item : selection.items()) {
        if (!viewer->contains(item))
            selection.remove(item);
    }
}

void GridEditScene::cycleUnderPress()
{
    // Hands a running drag to another item under the cursor when several overlap. The current item
    // first returns to its saved points, then the index steps down and wraps: with three hits, 1
    // leads to 0 and 0 to 2. An item not found in hoverGroup also leads to the last entry. The
    // caller ensures that hoverGroup is not empty.
    GridDraw *s = selection.first();
    if (!s)
        return;
    s->restoreSavedPoints();
    int i = hoverGroup.indexOf(s) - 1;
    if (i < 0)
        i = hoverGroup.size() - 1;
    selection.remove(s);
    GridDraw *next = hoverGroup.items().at(i);
    selection.add(next);
    selection.makeFirst(next);
    // The new item may be hit on its body or on a handle, so the handle code and the mode are
    // worked out again, and its points are saved for Escape and the next step.
    pressHandle = next->hitTest(pictureRect(), mapFromGlobal(QCursor::pos()));
    mode = pressHandle == 1 ? Moving : Resizing;
    next->savePoints();
}

void GridEditScene::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const QSize size = picture.size();
    switch (event->key()) {
    case Qt::Key_A:
        if (control) {
            selection.clear();
            selection.addList(viewer->items());
            update();
        }
        break;
    case Qt::Key_C:
        if (control)
            doCopy();
        break;
    case Qt::Key_V:
        if (control)
            doPaste();
        break;
    case Qt::Key_X:
        if (control)
            doCut();
        break;
    case Qt::Key_Y:
        // Undo and redo wait for Idle, since a gesture in progress relies on the selected items
        // and their saved points staying as they are.
        if (mode == Idle && ctrlDown && history.canRedo()) {
            history.redo();
            pruneSelection();
            update();
        }
        break;
    case Qt::Key_Z:
        if (mode == Idle && ctrlDown && history.canUndo()) {
            history.undo();
            pruneSelection();
            update();
        }
        break;
    case Qt::Key_Escape:
        if (mode == Idle) {
            selection.clear();
            // With a sticky tool the first Escape only ends the repetition; a second one returns
            // to selecting.
            if (stickyTool)
                stickyTool = false;
            else
                setTool(0);
        } else if (mode == Drawing) {
            // The unfinished shape never reached the viewer, so dropping the reference is enough
            // and no undo step is needed.
            if (drawingItem)
                drawingItem->release();
            drawingItem = nullptr;
            mode = Idle;
        } else if (mode == Moving || mode == Resizing) {
            for (GridDraw *item : selection.items())
                item->restoreSavedPoints();
            mode = Idle;
        }
        update();
        break;
    case Qt::Key_Delete:
        beginUndoRecord();
        // The selection supplies the list to remove, so it is cleared only afterwards.
        viewer->removeList(selection.items());
        pushRecord();
        selection.clear();
        update();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        beginUndoRecord();
        const int key = event->key();
        GridDraw *primary = selection.first();
        // During a resize the arrow keys adjust just the pressed handle of the primary item;
        // otherwise they shift the whole selection.
        if (mode == Resizing && primary) {
            if (key == Qt::Key_Left)
                primary->nudgeLeft(pressHandle, size);
            else if (key == Qt::Key_Up)
                primary->nudgeUp(pressHandle, size);
            else if (key == Qt::Key_Right)
                primary->nudgeRight(pressHandle, size);
            else
                primary->nudgeDown(pressHandle, size);
        } else {
            if (key == Qt::Key_Left)
                selection.nudgeLeft(size);
            else if (key == Qt::Key_Up)
                selection.nudgeUp(size);
            else if (key == Qt::Key_Right)
                selection.nudgeRight(size);
            else
                selection.nudgeDown(size);
        }
        pushRecord();
        update();
        break;
    }
    case Qt::Key_Shift:
        shiftDown = true;
        // Shift pressed in the middle of a drag picks the next overlapping item, which needs at
        // least two hits under the press.
        if (hoverGroup.size() >= 2 && mousePressed && (mode == Moving || mode == Resizing)) {
            cycleUnderPress();
            update();
        }
        break;
    case Qt::Key_Control:
        ctrlDown = true;
        break;
    default:
        break;
    }
    // The base class ignores key events it has no use for, so keys handled above are also offered
    // to the parent widget.
    QWidget::keyPressEvent(event);
}

void GridEditScene::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        shiftDown = false;
    else if (event->key() == Qt::Key_Control)
        ctrlDown = false;
    QWidget::keyReleaseEvent(event);
}

// --- editing commands

void GridEditScene::groupStep(bool (DrawGroup::*op)())
{
    // Runs one alignment or spacing operation on the selection as a single undo step. The record
    // must be open before the operation runs; a false result throws it away, so undo has no empty
    // step to go through.
    beginUndoRecord();
    if (!(selection.*op)()) {
        discardUndoRecord();
        return;
    }
    pushRecord();
    update();
}

void GridEditScene::doAlignBottom() { groupStep(&DrawGroup::alignBottom); }
void GridEditScene::doAlignLeft() { groupStep(&DrawGroup::alignLeft); }
void GridEditScene::doAlignRight() { groupStep(&DrawGroup::alignRight); }
void GridEditScene::doAlignTop() { groupStep(&DrawGroup::alignTop); }
void GridEditScene::doSameHorSpace() { groupStep(&DrawGroup::sameHorSpace); }
void GridEditScene::doSameVerSpace() { groupStep(&DrawGroup::sameVerSpace); }
void GridEditScene::doLayoutMiddle() {}
void GridEditScene::doLayoutCenter() {}
void GridEditScene::doSetBom() {}

void GridEditScene::doClear()
{
    beginUndoRecord();
    viewer->clear();
    pushRecord();
    selection.clear();
    update();
}

void GridEditScene::doDelete()
{
    beginUndoRecord();
    for (GridDraw *item : selection.items()) {
        viewer->remove(item);
        selection.remove(item);
    }
    pushRecord();
    update();
}

void GridEditScene::doCopy()
{
    copyItems(selection.items());
}

void GridEditScene::doCut()
{
    // Copying comes first, because doDelete() empties the selection that doCopy() reads.
    doCopy();
    doDelete();
}

void GridEditScene::doPaste()
{
    // Emptied first so that exactly the pasted items end up selected, ready to be moved together.
    selection.clear();
    beginUndoRecord();
    const QList<GridDraw *> pasted = pasteItems(pictureRect());
    for (GridDraw *item : pasted) {
        viewer->add(item);
        selection.add(item);
    }
    pushRecord();
    update();
}

void GridEditScene::doSetWidth()
{
    GridDraw *primary = selection.first();
    if (!primary)
        return;
    const QRect r = pictureRect();
    // The width is asked for before the undo record is opened, so a zero or negative answer
    // returns without leaving one behind. The primary item asks, and the answer applies to the
    // whole selection.
    const int w = primary->askWidth(r.width(), r.height());
    if (w <= 0)
        return;
    beginUndoRecord();
    selection.setWidth(w, r.width(), r.height());
    pushRecord();
    update();
}

void GridEditScene::doSetLineEnd()
{
    GridDraw *primary = selection.first();
    if (!primary)
        return;
    int end1 = 0;
    int end2 = 0;
    if (!primary->editEnds(&end1, &end2))
        return;
    beginUndoRecord();
    selection.setLineEnd(end1, end2);
    pushRecord();
    update();
}

void GridEditScene::doSetSetsIndex()
{
    GridDraw *primary = selection.first();
    if (!primary)
        return;
    const int index = primary->askSetsIndex();
    // Unlike the width, 0 is a valid index here; negative values mean no choice was made.
    if (index < 0)
        return;
    beginUndoRecord();
    selection.setSetsIndex(index);
    pushRecord();
    update();
}

void GridEditScene::doProperty()
{
    GridDraw *primary = selection.first();
    if (!primary)
        return;
    // While the dialog runs, this mode stops mouse releases from committing anything and keeps
    // undo and redo from running, as both of those want Idle. The changes are read from the
    // primary item but applied to the whole selection.
    mode = EditingProperties;
    const QVariantMap changes = primary->editProperties(this);
    beginUndoRecord();
    selection.applyProperties(changes);
    pushRecord();
    mode = Idle;
    update();
}

void GridEditScene::doChangedToGrid()
{
    beginUndoRecord();
    for (GridDraw *item : selection.items()) {
        if (item->typeEx() != 1)
            continue;
        // Rectangles, type 1, are converted; other types and rectangles without a grid counterpart
        // stay as they are.
        GridDraw *twin = item->toGridItem();
        if (!twin)
            continue;
        twin->addRef();
        // The same twin goes into both groups, otherwise the selection would still point at the
        // rectangle the viewer has given up. Our reference spans both replacements.
        viewer->replace(item, twin);
        selection.replace(item, twin);
        twin->release();
    }
    pushRecord();
    update();
}

void GridEditScene::rotateSelection(int degrees)
{
    const QRect r = pictureRect();
    beginUndoRecord();
    selection.rotate(degrees, r.width(), r.height());
    pushRecord();
    update();
}

void GridEditScene::doRotate0() { rotateSelection(0); }
void GridEditScene::doRotate30() { rotateSelection(30); }
void GridEditScene::doRotate45() { rotateSelection(45); }
void GridEditScene::doRotate60() { rotateSelection(60); }
void GridEditScene::doRotate90() { rotateSelection(90); }

// Finds the frame that mirroring and mirrored copies are based on: the one around the centre of
// the first selected item that is not itself a frame (type 7). If there is none, the lookup uses
// the point 0,0. Callers treat a result with almost no width or height as no frame and do nothing.
QRectF GridEditScene::referenceFrame() const
{
    QPointF c(0, 0);
    for (GridDraw *item : selection.items()) {
        if (item->typeEx() != 7) {
            c = item->boundingRect().center();
            break;
        }
    }
    return viewer->groupFrameAt(c);
}

void GridEditScene::doMirrorHor()
{
    const QRectF frame = referenceFrame();
    if (frame.width() < 1e-6 || frame.height() < 1e-6)
        return;
    beginUndoRecord();
    selection.mirrorHor(frame);
    pushRecord();
    update();
}

void GridEditScene::doMirrorVer()
{
    const QRectF frame = referenceFrame();
    if (frame.width() < 1e-6 || frame.height() < 1e-6)
        return;
    beginUndoRecord();
    selection.mirrorVer(frame);
    pushRecord();
    update();
}

void GridEditScene::doCopyHor()
{
    const QRectF frame = referenceFrame();
    if (frame.width() < 1e-6 || frame.height() < 1e-6)
        return;
    const QList<GridDraw *> copies = selection.copyHor(frame);
    beginUndoRecord();
    viewer->addList(copies);
    pushRecord();
    selection.clear();
    selection.addList(copies);
    update();
}

void GridEditScene::doCopyVer()
{
    const QRectF frame = referenceFrame();
    if (frame.width() < 1e-6 || frame.height() < 1e-6)
        return;
    QList<GridDraw *> copies;
    // Walking the viewer keeps the copies in paint order. Frames are skipped, so a selected frame
    // is not duplicated along with the bars inside it.
    for (GridDraw *item : viewer->items()) {
        if (!selection.contains(item) || item->typeEx() == 7)
            continue;
        GridDraw *copy = createItem(item->typeEx());
        if (!copy)
            continue;
        copy->fromMap(item->snapshotMap());
        copy->mirrorVertical(frame);
        copies << copy;
    }
    beginUndoRecord();
    viewer->addList(copies);
    pushRecord();
    selection.clear();
    selection.addList(copies);
    update();
}

void GridEditScene::doLockGroup()
{
    viewer->setGroupsLocked(true);
    update();
}

void GridEditScene::doUnlockGroup()
{
    viewer->setGroupsLocked(false);
    update();
}

// The operation runs on the viewer, which owns the paint order, with the selection as its
// argument. An empty selection returns early so that no undo step is recorded.
void GridEditScene::paintOrderStep(void (DrawGroup::*move)(const QList<GridDraw *> &))
{
    if (selection.size() == 0)
        return;
    beginUndoRecord();
    (viewer->*move)(selection.items());
    pushRecord();
    update();
}

void GridEditScene::doMoveUp() { paintOrderStep(&DrawGroup::moveUp); }
void GridEditScene::doMoveDown() { paintOrderStep(&DrawGroup::moveDown); }
void GridEditScene::doMoveTop() { paintOrderStep(&DrawGroup::moveToTop); }
void GridEditScene::doMoveBottom() { paintOrderStep(&DrawGroup::moveToBottom); }

// --- saving

namespace {

void showSaveMessage(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

// Sends data as JSON and returns the raw answer. An empty string can mean that the data could not
// be serialized or that no answer came; built tells the two apart and may be null when the caller
// does not care.
QString postForm(const QString &endpoint, const QString &command, const QVariant &data, bool *built)
{
    bool ok = false;
    const QByteArray json = serialize(data, ok);
    if (built)
        *built = ok;
    if (!ok)
        return QString();
    QByteArray body = Fendal::VCommand::formData(json);
    // ends at the command time-out with an empty answer
    return Fendal::VNetwork::getInstance(endpoint)->getPostResult(command, body);
}

// Returns an empty list for an unreadable answer or one that is not a list. replaceLocalDb() does
// nothing with an empty list, so the local rows then stay as they were.
QVariantList fetchRows(const QString &command, const QString &ids)
{
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))
                              ->runCmd(Fendal::VCommand(command).add(QStringLiteral("ids"), ids));
    bool ok = false;
    const QVariant rows = parse(reply, ok);
    if (!ok || rows.type() != QVariant::List)
        return QVariantList();
    return rows.toList();
}

// Tells whether the canvas consists purely of rectangles that carry a part. An empty canvas gives
// false, which lets callers use the first item and cast it to GridDrawRect without checking again.
bool allRectanglesWithParts(const QList<GridDraw *> &items)
{
    if (items.isEmpty())
        return false;
    for (GridDraw *item : items) {
        auto *rect = dynamic_cast<GridDrawRect *>(item);
        if (item->typeEx() != 1 || !rect || !rect->hasPart())
            return false;
    }
    return true;
}

} // namespace

// A canvas that has no style id yet goes through the export, which asks for a name and creates
// one; otherwise the known style is saved under its own id.
void GridEditScene::doSave()
{
    if (currentStyleId.isEmpty()) {
        doExportStyle();
        return;
    }
    saveStyle(currentStyleId, currentStyleName, currentStylePrice);
}

void GridEditScene::doExportStyle()
{
    if (currentCatelogId.isEmpty()) {
        showSaveMessage(this, QStringLiteral("导出"), QStringLiteral("请选择一个类别."));
        return;
    }
    const QString id = QUuid::createUuid().toString();
    QString proposed;
    // If the canvas holds nothing but rectangles with parts, the name of the first part is offered
    // as the style name; otherwise the field starts empty.
    const QList<GridDraw *> items = viewer->items();
    if (allRectanglesWithParts(items))
        proposed = static_cast<GridDrawRect *>(items.first())->partName();
    bool accepted = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("导出格条"), QStringLiteral("样式名字"),
                                               QLineEdit::Normal, proposed, &accepted);
    if (!accepted)
        return;
    saveStyle(id, name, QStringLiteral("0"));
}

// Sends the grid, publishes the pictures and then has the server bind the parts. A later step can
// fail after earlier ones were stored, so success is reported and sStyleSaved emitted only at the
// very end.
void GridEditScene::saveStyle(const QString &id, const QString &name, const QString &price)
{
    // the catalogue the save began with, whatever the window picks meanwhile
    const QString catelogId = currentCatelogId;
    QVariantList gridList;
    const QList<GridDraw *> items = viewer->items();
    if (allRectanglesWithParts(items)) {
        // lone rectangles are saved in frames of their own
        QList<GridDraw *> frames;
        // Each rectangle gets a frame with its own bounds, added to the viewer just long enough
        // for toGridList() to see it. The frames are removed straight afterwards, and no undo
        // record is opened for them.
        for (GridDraw *item : items) {
            GridDraw *frame = createItem(7);
            frame->appendCorners(item->boundingRect());
            frames << frame;
            viewer->addList({frame});
        }
        viewer->toGridList(gridList);
        viewer->removeList(frames);
    } else {
        viewer->toGridList(gridList);
    }
    // Nothing to save: the current style id stays unchanged and no request is sent.
    if (gridList.isEmpty())
        return;

    // Set before the first request, so after a failure doSave() tries again under the same id
    // instead of creating another style.
    currentStyleId = id;
    currentStyleName = name;
    currentStylePrice = price;

    WaitCursor wait;
    const QString saved = postForm(QStringLiteral("app-dolmu"),
                                   Fendal::VCommand(QStringLiteral("save_grid_style"))
                                       .add(QStringLiteral("style"), id)
                                       .add(QStringLiteral("name"), name)
                                       .add(QStringLiteral("price"), price)
                                       .add(QStringLiteral("catelog"), catelogId),
                                   gridList, nullptr);
    // A timed-out request returns an empty string, so it is treated like a refusal.
    if (saved.trimmed() != QLatin1String("yes")) {
        qDebug() << "save_grid_style:" << saved;
        showSaveMessage(this, QStringLiteral("保存"), QStringLiteral("保存不成功"));
        return;
    }

    // The style is rebuilt from the very list that was just sent, so the published pictures show
    // the saved content and not a later state of the canvas.
    GridStyle style;
    style.fromMap(QVariantMap{{QStringLiteral("styleId"), id},
                              {QStringLiteral("name"), name},
                              {QStringLiteral("price"), price},
                              {QStringLiteral("gridList"), gridList}});
    // one upload of each picture and one "updateStyleUrl"; the steps after
    // it send the addresses it recorded, never those of a picture not stored
    QString fileUrl;
    QString thumbUrl;
    QString failure;
    if (!style.publishPictures(&fileUrl, &thumbUrl, &failure)) {
        showSaveMessage(this, QStringLiteral("保存"), QStringLiteral("保存失败: ") + failure);
        return;
    }
    const QVariantMap record{{QStringLiteral("styleId"), id},
                             {QStringLiteral("file_url"), fileUrl},
                             {QStringLiteral("thumb_url"), thumbUrl},
                             {QStringLiteral("catelogId"), catelogId}};
    bool built = false;
    // The answer is not read; what counts for going on is that the record could be serialized.
    postForm(QStringLiteral("app-dolmu"), Fendal::VCommand(QStringLiteral("getGridBindBomUrl")), record, &built);
    if (!built)
        return;

    // Becomes true only if the address update answers "yes", the part binding answers with a map
    // whose result is "yes", and the local tables have been gone through.
    bool ok = false;
    if (postForm(QStringLiteral("app-dolmu"), Fendal::VCommand(QStringLiteral("updateUserGridUrl")), record, nullptr)
        == QLatin1String("yes")) {
        const QString added = postForm(QStringLiteral("product"),
                                       Fendal::VCommand(QStringLiteral("addProductGridBom")), record, nullptr);
        bool read = false;
        const QVariant reply = added.isEmpty() ? QVariant() : parse(added, read);
        if (read && reply.type() == QVariant::Map) {
            const QVariantMap map = reply.toMap();
            if (map.value(QStringLiteral("result")).toString() == QLatin1String("yes") && syncPartTables(map)) {
                ok = true;
            } else if (map.value(QStringLiteral("result")).toString() != QLatin1String("yes")) {
                qDebug() << "error=" << map.value(QStringLiteral("error")).toString();
            }
        }
    }
    if (!ok) {
        showSaveMessage(this, QStringLiteral("保存"), QStringLiteral("保存失败"));
        return;
    }
    // Stored before the signal, so a receiver of sStyleSaved can already ask savedPictureUrls()
    // for the addresses.
    savedStyleId = id;
    savedUrls = qMakePair(fileUrl, thumbUrl);
    emit sStyleSaved(id, catelogId);
    showSaveMessage(this, QStringLiteral("保存"), QStringLiteral("保存成功"));
}

// Remembers just the latest successful save; the id of another style gives a pair of empty
// strings.
QPair<QString, QString> GridEditScene::savedPictureUrls(const QString &styleId) const
{
    return styleId == savedStyleId ? savedUrls : QPair<QString, QString>();
}

// Brings the local copies of the rows named in the server's reply up to date, one table per id
// list, skipping a list that is empty. The column names passed along are those where an empty
// value is kept as text. Rows that cannot be written are logged by replaceLocalDb() and do not
// change the result.
bool GridEditScene::syncPartTables(const QVariantMap &reply)
{
    const QString catelogIds = reply.value(QStringLiteral("catelogId")).toString();
    if (!catelogIds.isEmpty())
        replaceLocalDb(QStringLiteral("bom_catelog"), fetchRows(QStringLiteral("getBomCatelogInfo"), catelogIds),
                       {QStringLiteral("name")});
    const QString bomIds = reply.value(QStringLiteral("bomId")).toString();
    if (!bomIds.isEmpty())
        replaceLocalDb(QStringLiteral("bom"), fetchRows(QStringLiteral("getBomInfo"), bomIds),
                       {QStringLiteral("name"), QStringLiteral("fname"), QStringLiteral("thumb_url"),
                        QStringLiteral("file_url"), QStringLiteral("note"), QStringLiteral("code_block"),
                        QStringLiteral("style_id")});
    const QString areaIds = reply.value(QStringLiteral("areaIds")).toString();
    if (!areaIds.isEmpty())
        replaceLocalDb(QStringLiteral("product_area"), fetchRows(QStringLiteral("getProductArea"), areaIds),
                       {QStringLiteral("name"), QStringLiteral("select_area"), QStringLiteral("shelter_area"),
                        QStringLiteral("bids"), QStringLiteral("note"), QStringLiteral("default_grid_bid")});
    return true;
}

// Writes server rows into a local table, overwriting rows with the same key. Table and column
// names cannot be bound in SQL, so they enter the statement only after LocalSchema knows them,
// while the values are bound.
void GridEditScene::replaceLocalDb(const QString &table, const QVariantList &rows, const QStringList &textColumns)
{
    if (rows.isEmpty() || !LocalSchema::hasTable(table))
        return;
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    // One transaction for the batch. A row that fails is logged and skipped, and the others are
    // still committed.
    db.transaction();
    for (const QVariant &rowValue : rows) {
        const QVariantMap row = rowValue.toMap();
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            // a server key that is no column of ours is left out
            if (!LocalSchema::hasColumn(table, it.key()))
                continue;
            QString value = it.value().toString();
            // An empty value outside textColumns becomes 0: in the bom table an empty note stays
            // empty, while an empty column that is not listed is stored as "0".
            if (value.isEmpty() && !textColumns.contains(it.key()))
                value = QStringLiteral("0");
            columns << it.key();
            marks << QStringLiteral("?");
            values << value;
        }
        // No key of this row matched a column, and a statement without columns would be invalid.
        if (columns.isEmpty())
            continue;
        // A replace removes the old row before inserting, so columns the server did not send fall
        // back to their defaults instead of keeping their local values.
        const QString statement = QStringLiteral("replace into ") + table + QLatin1Char('(') + columns.join(',')
            + QStringLiteral(") values(") + marks.join(',') + QLatin1Char(')');
        QSqlQuery query(db);
        query.prepare(statement);
        for (const QVariant &value : qAsConst(values))
            query.addBindValue(value);
        if (!query.exec())
            qDebug() << "GridEditScene.replaceLocalDb error:" << statement << query.lastError().text();
    }
    db.commit();
}

// --- context menu, tool tips and part drops

namespace {

struct SceneMenuEntry
{
    const char *text;
    void (GridEditScene::*slot)();
};

// The position in this table is the command code: contextMenuEvent() adds 10 for paste, 26 for
// export, 0 to 3 for the paint order and 19 to 22 for mirroring and mirrored copies. Inserting or
// reordering entries shifts these codes, so the numbers there must change too.
const SceneMenuEntry kSceneMenu[] = {
    {"上移", &GridEditScene::doMoveUp},
    {"下移", &GridEditScene::doMoveDown},
    {"至顶", &GridEditScene::doMoveTop},
    {"至底", &GridEditScene::doMoveBottom},
    {"锁定格条框", &GridEditScene::doLockGroup},
    {"解锁格条框", &GridEditScene::doUnlockGroup},
    {"删除全部", &GridEditScene::doClear},
    {"删除", &GridEditScene::doDelete},
    {"复制", &GridEditScene::doCopy},
    {"剪切", &GridEditScene::doCut},
    {"粘贴", &GridEditScene::doPaste},
    {"属性", &GridEditScene::doProperty},
    {"设置素材", &GridEditScene::doSetBom},
    {"设为格条", &GridEditScene::doChangedToGrid},
    {"旋转30度", &GridEditScene::doRotate30},
    {"旋转45度", &GridEditScene::doRotate45},
    {"旋转60度", &GridEditScene::doRotate60},
    {"旋转90度", &GridEditScene::doRotate90},
    {"旋转成水平", &GridEditScene::doRotate0},
    {"水平翻转", &GridEditScene::doMirrorHor},
    {"垂直翻转", &GridEditScene::doMirrorVer},
    {"水平复制", &GridEditScene::doCopyHor},
    {"垂直复制", &GridEditScene::doCopyVer},
    {"格条宽度", &GridEditScene::doSetWidth},
    {"设置端点", &GridEditScene::doSetLineEnd},
    {"套图序号", &GridEditScene::doSetSetsIndex},
    {"导出样式", &GridEditScene::doExportStyle},
};

} // namespace

// Builds one action per table entry, in table order and owned by the scene. A second call does
// nothing, which keeps list positions equal to command codes.
void GridEditScene::createActions()
{
    if (!m_actions.isEmpty())
        return;
    for (const SceneMenuEntry &entry : kSceneMenu)
        m_actions << new QAction(QString::fromUtf8(entry.text), this);
}

// Relies on m_actions having the order of kSceneMenu, so createActions() has to run first. Calling
// it twice would connect every slot twice and run each command two times per click.
void GridEditScene::connectActions()
{
    for (int code = 0; code < m_actions.size(); ++code)
        connect(m_actions.at(code), &QAction::triggered, this, kSceneMenu[code].slot);
}

void GridEditScene::contextMenuEvent(QContextMenuEvent *event)
{
    const QRect r = pictureRect();
    const QPoint p = event->pos();
    GridDraw *q = nullptr;
    if (mode == Idle && tool == 0) {
        pressPoint = p;
        hoverGroup.clear();
        // Locked frames are included here, unlike in a left press, so a right click can land on
        // them.
        for (GridDraw *item : viewer->items()) {
            if (item->hitTest(r, p) > 0)
                hoverGroup.add(item);
        }
        if (hoverGroup.size() > 0) {
            for (GridDraw *item : hoverGroup.items()) {
                if (selection.contains(item)) {
                    q = item;
                    break;
                }
            }
            if (!q) {
                if (!ctrlDown)
                    selection.clear();
                // This walk runs forwards through the paint order, so the last hit is the topmost
                // one. It is used only if none of the hits was selected already.
                q = hoverGroup.items().last();
                selection.add(q);
            }
        }
    }
    QList<int> codes;
    if (!q)
        selection.clear();
    else
        q->menuCommands(r.width(), r.height(), codes);
    update();
    if (!GridDraw::clipboardEmpty())
        codes << 10;
    codes << 26;
    const int n = viewer->size();
    if (q && n > 1) {
        const int k = viewer->indexOf(q);
        // The paint order entries appear only where they have an effect: of three items, the
        // lowest (k = 0) is offered up and to top, the highest (k = 2) down and to bottom, the
        // middle one all four.
        if (k > 0)
            codes << 1 << 3;
        if (k < n - 1)
            codes << 0 << 2;
    }
    if (selection.size() > 0) {
        const QRectF frame = viewer->groupFrameHit(r, p);
        // Mirroring needs a frame around the clicked point and a primary item that is not a frame
        // itself.
        if (frame.width() > 1e-6 && frame.height() > 1e-6 && selection.first()->typeEx() != 7)
            codes << 21 << 22 << 19 << 20;
    }
    viewer->collectActions(codes);
    if (m_actions.isEmpty())
        return;
    QMenu menu;
    // Walking the actions instead of the codes keeps the menu in table order and shows a command
    // once even if its code was added twice.
    for (int code = 0; code < m_actions.size(); ++code) {
        if (codes.contains(code))
            menu.addAction(m_actions.at(code));
    }
    menu.exec(QCursor::pos());
}

bool GridEditScene::event(QEvent *event)
{
    // Only tool tip requests are handled here; other events go straight to the base class, which
    // dispatches them to the handlers above.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    QString text;
    if (mode == Idle && tool == 0) {
        const QRect r = pictureRect();
        for (GridDraw *item : viewer->items()) {
            if (item->hitTest(r, help->pos()) > 0) {
                text = item->toolTipText();
                break;
            }
        }
    }
    if (!text.isEmpty()) {
        // QToolTip renders text that looks like HTML as rich text, so the item's text goes through
        // PlainText first.
        QToolTip::showText(help->globalPos(), PlainText::toolTip(text));
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return QWidget::event(event);
}

void GridEditScene::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering follows the same test as moving, so the cursor shows at once whether the drag can
    // be dropped.
    dragMoveEvent(event);
}

void GridEditScene::dragMoveEvent(QDragMoveEvent *event)
{
    // source() is null for a drag from another application, so the cast restricts drops to the
    // part list of this program.
    if (qobject_cast<BomListWidget *>(event->source()) && !event->mimeData()->html().isEmpty()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}


// Turns a dragged part into a rectangle centred on the cursor. The text holds an id and a pixel
// size, as in "12;40,30"; with fewer than two fields the drop is refused.
void GridEditScene::dropEvent(QDropEvent *event)
{
    const QString html = event->mimeData()->html();
    const QStringList parts = html.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (html.isEmpty() || parts.size() < 2) {
        event->ignore();
        return;
    }
    const QStringList size = parts.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // value() yields an empty string for a missing number, which toInt() turns into 0, so a short
    // size field does not read past the list.
    const int w = size.value(0).toInt();
    const int h = size.value(1).toInt();
    const QRect r = pictureRect();
    const QPointF c = toPictureFraction(event->pos());
    // Half the pixel size as a fraction of the picture: 40 pixels on a width of 800 give 0.025, so
    // a drop at 0.5 spans 0.475 to 0.525.
    const double hw = w * 0.5 / qMax(1, r.width());
    const double hh = h * 0.5 / qMax(1, r.height());
    GridDraw *rect = createItem(1);
    rect->addRef();
    // the pane carries the dragged part, so it paints the part's picture
    bool isNumber = false;
    const int partId = parts.at(0).toInt(&isNumber);
    // An id that is not a positive number is left unset; the rectangle is still created, without a
    // part.
    if (isNumber && partId > 0)
        rect->setBomId(partId);
    // The corners run clockwise on screen from the top left, in neighbouring order, so the outline
    // does not cross itself.
    rect->appendPoint(QPointF(c.x() - hw, c.y() - hh));
    rect->appendPoint(QPointF(c.x() + hw, c.y() - hh));
    rect->appendPoint(QPointF(c.x() + hw, c.y() + hh));
    rect->appendPoint(QPointF(c.x() - hw, c.y() + hh));
    beginUndoRecord();
    viewer->add(rect);
    pushRecord();
    selectOnly(rect);
    rect->release();
    event->setDropAction(Qt::MoveAction);
    event->accept();
    update();
}
