/*
 * Turns mouse, key and menu input into edits of outlines and rectangles, and carries out the list
 * changes that undo commands ask for. The mode picks the path a press takes, and move and release
 * follow the same mode: drawing builds an item and offers it by signal, while selecting and frame
 * editing change items in place between beginGesture and endGesture. m_closedPolygons and m_frames
 * run in parallel, index by index, with a null frame for a shelter, so whatever changes one must
 * change the other. m_selectedPart, m_hit and m_lastPoint carry a selection from the press to the
 * later moves and arrow keys.
 */
#include "editscene.h"

#include "boundingitem.h"
#include "lineitem.h"
#include "rect.h"
#include "renamedlg.h"

#include <QAction>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPolygonF>

namespace {

// The tolerance only absorbs rounding in the last digits, so ends that merely look close do not
// match. Code that closes an outline must therefore copy the start point exactly into the last
// end.
bool samePoint(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) <= 1e-12 && qAbs(a.y() - b.y()) <= 1e-12;
}

// One point per side is enough: in a closed outline each side ends where the next begins, so four
// sides give the four corners.
QList<QPointF> startPoints(const EditScene::Lines &lines)
{
    QList<QPointF> points;
    for (LineItem *line : lines)
        points << line->startPoint();
    return points;
}

void drawSolid(const EditScene::Lines &lines)
{
    for (LineItem *line : lines) {
        line->setDashed(false);
        line->update();
    }
}

} // namespace

// Both actions belong to the scene and are reused by every context menu, so they outlive the
// short-lived QMenu that shows them.
EditScene::EditScene(QObject *parent)
    : QGraphicsScene(parent)
{
    m_deleteAction = new QAction(tr("删除"), this);
    m_renameAction = new QAction(tr("命名"), this);
    connect(m_deleteAction, &QAction::triggered, this, &EditScene::deleteRegion);
    connect(m_renameAction, &QAction::triggered, this, &EditScene::doReName);
}

EditScene::~EditScene()
{
    // what the commands still hold off the scene goes with the scene;
    // the editor empties its history before it lets the scene go
    for (auto it = m_holds.cbegin(); it != m_holds.cend(); ++it) {
        // Items still on the scene are deleted by the QGraphicsScene destructor, so deleting them
        // here as well would free them twice.
        if (it.key()->scene() != this)
            delete it.key();
    }
    m_holds.clear();
}

// --- ownership --------------------------------------------------------------

void EditScene::holdItem(QGraphicsItem *item)
{
    // Holds are counted because several commands can keep the same item. Each hold needs its own
    // releaseItem.
    if (item)
        ++m_holds[item];
}

void EditScene::releaseItem(QGraphicsItem *item)
{
    auto it = m_holds.find(item);
    if (it == m_holds.end())
        return;
    // With two holds the first release leaves a count of 1 and returns here; the second reaches 0
    // and goes on. An item that was never held has already returned above, so a stray release
    // deletes nothing.
    if (--it.value() > 0)
        return;
    // The entry goes before the item does, so m_holds never keeps a key to a deleted item.
    m_holds.erase(it);
    if (item->scene() != this)
        delete item;
}

// Takes a snapshot by value, keyed by item pointer. A side still being drawn is not in m_openLines
// yet and so is not part of it.
EditScene::Shape EditScene::shape() const
{
    Shape shape;
    auto addLines = [&shape](const Lines &lines) {
        for (LineItem *line : lines)
            shape.lines.insert(line, Shape::Ends{ line->startPoint(), line->endPoint(), line->name() });
    };
    addLines(m_openLines);
    for (int k = 0; k < m_closedPolygons.size(); ++k) {
        const Lines &polygon = m_closedPolygons.at(k);
        addLines(polygon);
        BoundingItem *frame = m_frames.value(k);
        // Keyed by the first side rather than by the frame, because frames are destroyed and
        // rebuilt while sides keep their address through undo and redo.
        if (frame && !polygon.isEmpty())
            shape.frames.insert(polygon.first(), Shape::Frame{ frame->polygon(), frame->points() });
    }
    for (Rect *rect : m_rects)
        shape.rects.insert(rect, Shape::Ends{ rect->startPoint(), rect->endPoint(), rect->name() });
    return shape;
}

// Writes the stored ends and names straight into the items, whether or not they are on the scene,
// so every side and rectangle in the shape must still exist. The lists themselves stay as they
// are.
void EditScene::applyShape(const Shape &shape)
{
    for (auto it = shape.lines.cbegin(); it != shape.lines.cend(); ++it) {
        it.key()->setStartPoint(it.value().start);
        it.key()->setEndPoint(it.value().end);
        it.key()->setName(it.value().name);
    }
    for (auto it = shape.rects.cbegin(); it != shape.rects.cend(); ++it) {
        it.key()->setStartPoint(it.value().start);
        it.key()->setEndPoint(it.value().end);
        it.key()->setName(it.value().name);
    }
    for (int k = 0; k < m_closedPolygons.size(); ++k) {
        const Lines &polygon = m_closedPolygons.at(k);
        BoundingItem *frame = m_frames.value(k);
        if (!frame || polygon.isEmpty())
            continue;
        // Frames are reached through the current outlines, so a stored frame whose outline is no
        // longer closed is passed over.
        const auto found = shape.frames.constFind(polygon.first());
        if (found != shape.frames.cend())
            frame->restore(found->polygon, found->handles);
    }
    update();
}

// Must run before the first change of a drag, key step or rename, since endGesture compares
// against this snapshot.
void EditScene::beginGesture()
{
    m_gestureStart = shape();
    m_inGesture = true;
}

void EditScene::endGesture()
{
    if (!m_inGesture)
        return;
    // Cleared before the signal goes out, so a second endGesture without a new begin does nothing.
    m_inGesture = false;
    const Shape now = shape();
    // A plain click or a rename to the same name leaves both shapes equal and adds no step to the
    // history.
    if (now != m_gestureStart)
        emit sshapeChanged(m_gestureStart, now);
}

void EditScene::takeOff(QGraphicsItem *item)
{
    // removeItem hands ownership to the caller without deleting, so after this the item needs a
    // holder, a new place on the scene or dispose.
    if (item && item->scene() == this)
        removeItem(item);
}

void EditScene::putOn(QGraphicsItem *item)
{
    if (item && item->scene() != this)
        addItem(item);
}

// An item off the scene that no command holds: nobody else will free it.
void EditScene::dispose(QGraphicsItem *item)
{
    if (!item)
        return;
    takeOff(item);
    // A held item is only taken off here; its last releaseItem deletes it.
    if (!m_holds.contains(item))
        delete item;
}

// --- modes and state --------------------------------------------------------

void EditScene::setMode(int mode)
{
    if (m_hit) {
        // Values of 3 and up stand for rectangle corners, lower ones for parts of an outline; see
        // select for the numbering.
        if (m_selectedPart < 3) {
            for (const Lines &polygon : qAsConst(m_closedPolygons)) {
                for (LineItem *line : polygon) {
                    line->setDashed(false);
                    line->setActiveEnd(-1);
                }
            }
        } else {
            for (Rect *rect : qAsConst(m_rects)) {
                rect->setPressed(false);
                rect->setActiveCorner(0);
            }
        }
    }
    m_hit = false;
    m_dragging = false;
    m_selectedPart = -1;

    m_mode = mode;
    // Switching to the quadrangle tool with three sides already open adds the fourth at once. The
    // colour comes from the outline itself, because m_red still belongs to the previous mode at
    // this point.
    if (mode == QuadrangleTool && m_openLines.size() >= 3)
        closeFromLastEnd(m_openLines.first()->isRed());

    m_drawing = false;
    m_red = mode != ShelterTool;
    m_frameHit = mode == ModifyTool;
    // Frames can only be seen and grabbed in ModifyTool; the null entries of shelters are skipped.
    for (BoundingItem *frame : qAsConst(m_frames)) {
        if (frame)
            frame->setVisible(mode == ModifyTool);
    }
    update();
}

// Drops only the side that follows the mouse. The sides already placed stay open, and the next
// press in an outline mode goes on from the last of them.
void EditScene::discardCurrentLine()
{
    if (!m_currentLine)
        return;
    m_openLines.removeOne(m_currentLine);
    dispose(m_currentLine);
    m_currentLine = nullptr;
    m_drawing = false;
}

// Only answers the question and changes nothing. An open red outline can go on in the polygon and
// quadrangle tools but not in the shelter tool, and one that is not red the other way round; the
// rectangle tool can continue neither.
bool EditScene::wouldDiscardOpenLines(int mode) const
{
    if (m_openLines.isEmpty())
        return false;
    const bool red = m_openLines.first()->isRed();
    switch (mode) {
    case ShelterTool:
        return red;
    case PolygonTool:
    case QuadrangleTool:
        return !red;
    case RectangleTool:
        return true;
    default:
        return false;
    }
}

// Forgets the items without touching them: nothing is taken off the scene or deleted and the hold
// counts stay. As no pointer is followed, it also works after the items themselves are gone.
void EditScene::resetState()
{
    m_mode = NoTool;
    m_drawing = false;
    m_red = true;
    m_hit = false;
    m_dragging = false;
    m_frameHit = false;
    m_selectedLineIndex = 0;
    m_selectedPart = -1;
    m_viewScale = 1.0f;
    m_openLines.clear();
    m_closedPolygons.clear();
    m_rects.clear();
    m_frames.clear();
    m_selectedLines.clear();
    m_currentLine = nullptr;
    m_currentRect = nullptr;
    m_activeFrame = nullptr;
}

// Besides resizing what the lists hold, the scale is kept for items made later and for the size of
// the start box.
void EditScene::setViewScale(float scale)
{
    m_viewScale = scale;
    for (LineItem *line : qAsConst(m_openLines))
        line->setScaleFactor(scale);
    for (const Lines &polygon : qAsConst(m_closedPolygons)) {
        for (LineItem *line : polygon)
            line->setScaleFactor(scale);
    }
    for (Rect *rect : qAsConst(m_rects))
        rect->setScaleFactor(scale);
}

bool EditScene::inStartBox(const QPointF &p) const
{
    // The box shrinks in scene units as the scale grows: 5 units each way at scale 1, 2.5 at scale
    // 2, so at scale 2 a point 3 units off is outside. The scale must not be zero.
    const qreal half = 5.0 / m_viewScale;
    return qAbs(p.x() - m_startPoint.x()) <= half && qAbs(p.y() - m_startPoint.y()) <= half;
}

// The side goes on the scene at once so the user sees it grow, but it joins m_openLines only
// through addLine.
LineItem *EditScene::newLine(const QPointF &start, const QPointF &end, bool red)
{
    auto *line = new LineItem(start, end);
    line->setScaleFactor(m_viewScale);
    line->setRed(red);
    m_currentLine = line;
    addItem(line);
    return line;
}

// Returns null for an empty outline or one that is not red. Callers store that null too, to keep
// m_frames in step with m_closedPolygons. A new frame starts hidden, and the caller shows it if
// the mode asks for it.
BoundingItem *EditScene::makeFrame(const Lines &lines)
{
    if (lines.isEmpty() || !lines.first()->isRed())
        return nullptr;
    auto *frame = new BoundingItem;
    frame->setPolygon(startPoints(lines), true);
    frame->setVisible(false);
    addItem(frame);
    return frame;
}

// --- list operations of the undo commands -----------------------------------

void EditScene::addRect(Rect *rect)
{
    if (!rect)
        return;
    putOn(rect);
    // Adding a rectangle twice leaves one entry, so one removeRect is enough to undo it.
    if (!m_rects.contains(rect))
        m_rects.append(rect);
}

void EditScene::removeRect(Rect *rect)
{
    if (!rect)
        return;
    m_rects.removeOne(rect);
    takeOff(rect);
    if (m_currentRect == rect)
        m_currentRect = nullptr;
}

// Serves both the first run and a redo: the side arrives off the scene and is put on here. It
// closes the outline when its end meets the first start, as when (0,0)-(10,0), (10,0)-(10,10) and
// (10,10)-(0,0) come in turn and the third completes the triangle.
void EditScene::addLine(LineItem *line)
{
    putOn(line);
    m_openLines.append(line);
    if (samePoint(line->endPoint(), m_openLines.first()->startPoint())) {
        m_closedPolygons.append(m_openLines);
        // Appended even when null, otherwise the frames of later outlines would shift to the wrong
        // index.
        m_frames.append(makeFrame(m_openLines));
        if (m_frames.last())
            m_frames.last()->setVisible(m_mode == ModifyTool);
        drawSolid(m_openLines);
        m_openLines.clear();
        m_currentLine = nullptr;
    }
}

// The reverse of addLine. With nothing open, the side to undo is the one that closed the newest
// outline, so that outline is reopened without it: four closed sides become three open ones. This
// relies on the order of m_closedPolygons, which is why restorePolygon puts outlines back at their
// old index.
void EditScene::removeLastLine()
{
    if (!m_openLines.isEmpty()) {
        takeOff(m_openLines.takeLast());
    } else if (!m_closedPolygons.isEmpty()) {
        m_openLines = m_closedPolygons.takeLast();
        takeOff(m_openLines.takeLast());
        BoundingItem *frame = m_frames.isEmpty() ? nullptr : m_frames.takeLast();
        // The pointer must go before dispose frees the frame, or a later drag would use it.
        if (m_activeFrame == frame)
            m_activeFrame = nullptr;
        dispose(frame);
    }
    m_currentLine = nullptr;
    m_drawing = false;
}

// Finds the outline by comparing lists, so it needs the same sides in the same order. The sides
// are only taken off, and whoever wants them back must hold them.
void EditScene::deleteLines(const Lines &lines)
{
    const int k = m_closedPolygons.indexOf(lines);
    if (k >= 0) {
        BoundingItem *frame = m_frames.value(k);
        if (k < m_frames.size())
            m_frames.removeAt(k);
        if (m_activeFrame == frame)
            m_activeFrame = nullptr;
        dispose(frame);
        m_closedPolygons.removeAt(k);
    }
    for (LineItem *line : lines)
        takeOff(line);
    // A selection left on removed sides would let the next arrow key move items that are off the
    // scene.
    if (m_selectedLines == lines) {
        m_selectedLines.clear();
        m_hit = false;
    }
    if (m_openLines == lines)
        m_openLines.clear();
    m_currentLine = nullptr;
}

// The reverse of deleteLines. An index of 0 or more puts back a closed outline at that place; a
// negative one makes the sides the open outline again.
void EditScene::restorePolygon(const Lines &lines, int index)
{
    for (LineItem *line : lines)
        putOn(line);
    if (index >= 0) {
        // An index past the end is cut back, so 5 with three outlines left becomes 3 and appends.
        index = qMin(index, m_closedPolygons.size());
        m_closedPolygons.insert(index, lines);
        BoundingItem *frame = makeFrame(lines);
        if (frame)
            frame->setVisible(m_mode == ModifyTool);
        m_frames.insert(qMin(index, m_frames.size()), frame);
    } else {
        m_openLines = lines;
    }
    m_currentLine = nullptr;
}

// Sides and rectangles are taken off but not deleted, so they must be held beforehand, and the
// lists that restoreAll needs must be copied before this empties them. Frames are destroyed, as
// they can be rebuilt from the sides.
void EditScene::clearAll()
{
    for (Rect *rect : qAsConst(m_rects))
        takeOff(rect);
    for (LineItem *line : qAsConst(m_openLines))
        takeOff(line);
    for (const Lines &polygon : qAsConst(m_closedPolygons)) {
        for (LineItem *line : polygon)
            takeOff(line);
    }
    for (BoundingItem *frame : qAsConst(m_frames))
        dispose(frame);
    m_rects.clear();
    m_openLines.clear();
    m_closedPolygons.clear();
    m_frames.clear();
    m_activeFrame = nullptr;
    m_currentRect = nullptr;
    m_currentLine = nullptr;
    // the selection would point at sides that only the command holds now
    m_selectedLines.clear();
    m_hit = false;
    update();
}

// Expects the lists to have been emptied by clearAll: the sides and rectangles named before are
// replaced without being taken off. Frames are built anew, one entry per outline, in the order of
// the outlines.
void EditScene::restoreAll(const QList<Lines> &polygons, const QList<Rect *> &rects, const Lines &lines)
{
    m_closedPolygons = polygons;
    m_rects = rects;
    for (BoundingItem *frame : qAsConst(m_frames))
        dispose(frame);
    m_frames.clear();
    for (const Lines &polygon : polygons) {
        for (LineItem *line : polygon)
            putOn(line);
        BoundingItem *frame = makeFrame(polygon);
        if (frame)
            frame->setVisible(m_mode == ModifyTool);
        m_frames.append(frame);
    }
    m_openLines = lines;
    for (LineItem *line : lines)
        putOn(line);
    for (Rect *rect : rects)
        putOn(rect);
    if (!m_openLines.isEmpty() && samePoint(m_openLines.last()->endPoint(), m_openLines.first()->startPoint()))
        m_openLines.clear();
    m_currentLine = nullptr;
    m_currentRect = nullptr;
}

// Builds closed outlines directly, without signals, so loading leaves no undo steps. The new areas
// are appended to those already there, regions first and then shelters.
void EditScene::loadAreas(const QList<Outline> &regions, const QStringList &names, const QList<Outline> &shelters,
                          const QList<Outline> &framePoints)
{
    auto build = [this](const Outline &points, bool red, const QString &name) {
        Lines lines;
        const int n = points.size();
        for (int j = 0; j < n; ++j) {
            // The remainder joins the last side to the first point: with four points, j = 3 runs
            // from point 3 to point 0.
            auto *line = new LineItem(points.at(j), points.at((j + 1) % n));
            line->setScaleFactor(m_viewScale);
            line->setRed(red);
            line->setName(name);
            line->setDashed(false);
            addItem(line);
            lines << line;
        }
        return lines;
    };

    for (int i = 0; i < regions.size(); ++i) {
        const Outline &points = regions.at(i);
        // Names and frame points are looked up by i, so skipping a region does not shift them for
        // the ones that follow.
        if (points.size() < 2)
            continue;
        // value returns an empty string when there are fewer names than regions.
        const Lines lines = build(points, true, names.value(i));
        m_closedPolygons.append(lines);
        auto *frame = new BoundingItem;
        // Regions with stored frame points get those; the rest have the frame set up from their
        // corners alone.
        if (i < framePoints.size()) {
            frame->setPoints(framePoints.at(i));
            frame->setPolygon(startPoints(lines), false);
        } else {
            frame->setPolygon(startPoints(lines), true);
        }
        frame->setVisible(false);
        addItem(frame);
        m_frames.append(frame);
    }
    for (const Outline &points : shelters) {
        if (points.size() < 2)
            continue;
        m_closedPolygons.append(build(points, false, QString()));
        m_frames.append(nullptr);
    }
    m_openLines.clear();
    m_currentLine = nullptr;
}

// --- context actions --------------------------------------------------------

void EditScene::deleteRegion()
{
    // A rectangle goes before an outline. The pointer is cleared before the signal, because the
    // receiver takes the rectangle off the scene during the emit.
    if (m_currentRect) {
        Rect *rect = m_currentRect;
        m_currentRect = nullptr;
        emit sdeleteRect(rect);
    } else {
        // The signal names no sides, so the receiver has to ask the scene which are meant, as
        // selectedOrOpenLines does.
        emit sdeleteLine();
    }
}

void EditScene::doReName()
{
    QString current;
    // The order here (rectangle, selected outline, open outline) must match the one used below
    // when the name is written, or the dialog would show the name of another area.
    if (m_currentRect)
        current = m_currentRect->name();
    else if (!m_selectedLines.isEmpty())
        current = m_selectedLines.first()->name();
    else if (!m_openLines.isEmpty())
        current = m_openLines.first()->name();
    else
        return;

    RenameDlg dialog(views().isEmpty() ? nullptr : views().first()->window());
    dialog.setLabelText(tr("请输入区域名："));
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setText(current);
    // 1 is QDialog::Accepted; any other result leaves the name alone.
    if (dialog.exec() != 1)
        return;
    const QString name = dialog.text();
    if (name != current)
        emit sdrawingChanged();
    // Names are part of the shape, so the gesture makes the rename one undoable step.
    beginGesture();
    if (m_currentRect) {
        m_currentRect->setName(name);
    } else {
        // Every side carries the name of its area, so all of them are changed; reading the first
        // is enough elsewhere.
        const Lines lines = m_selectedLines.isEmpty() ? m_openLines : m_selectedLines;
        for (LineItem *line : lines)
            line->setName(name);
    }
    endGesture();
}

// --- mouse and keys ---------------------------------------------------------

void EditScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF p = event->scenePos();
        // Later moves are measured from this point, so it must be set before any drag starts.
        m_lastPoint = p;
        switch (m_mode) {
        case NoTool:
            select(p);
            m_dragging = true;
            beginGesture();
            break;
        case RectangleTool: {
            m_drawing = true;
            // Starts with no size and grows as the mouse moves. It is on the scene but not in
            // m_rects until the release offers it through saddRect.
            auto *rect = new Rect(p, p);
            rect->setScaleFactor(m_viewScale);
            rect->setPressed(false);
            rect->setSelected(true);
            rect->setOutlined(true);
            addItem(rect);
            m_currentRect = rect;
            break;
        }
        case PolygonTool:
        case QuadrangleTool:
        case ShelterTool:
            outlinePress(p);
            break;
        case ModifyTool:
            m_dragging = true;
            framePress(p);
            beginGesture();
            break;
        default:
            break;
        }
    }
    update();
    QGraphicsScene::mousePressEvent(event);
}

// While a side is being drawn, a press ends it and usually starts the next; otherwise a press
// begins an outline or takes up an unfinished one.
void EditScene::outlinePress(const QPointF &p)
{
    if (m_drawing) {
        LineItem *line = m_currentLine;
        // Taken off before the signal, since from then on the side belongs to the command, and
        // addLine puts it back on.
        takeOff(line);
        const QPointF end = line->endPoint();
        if (m_mode == QuadrangleTool) {
            emit saddLine(line);
            // The emit has already run addLine, so the size includes this side. Presses at A, B, C
            // and D give AB, BC and CD; the third brings the size to 3, and the closing side DA
            // follows by itself.
            if (m_openLines.size() == 3) {
                LineItem *closing = newLine(p, m_startPoint, m_red);
                takeOff(closing);
                emit saddLine(closing);
                m_drawing = false;
                m_currentLine = nullptr;
            } else {
                newLine(p, p, m_red);
            }
        } else if (inStartBox(end)) {
            // Three placed sides plus this one make four, the fewest the polygon tool accepts.
            // With fewer, the side goes back on the scene and drawing goes on.
            if (m_openLines.size() >= 3) {
                // Snapped from somewhere in the start box to the exact start, without which
                // addLine would not see the outline as closed.
                line->setEndPoint(m_startPoint);
                emit saddLine(line);
                m_drawing = false;
                m_currentLine = nullptr;
            } else {
                addItem(line);
            }
        } else {
            emit saddLine(line);
            newLine(p, p, m_red);
        }
        return;
    }

    m_drawing = true;
    if (m_openLines.isEmpty()) {
        m_startPoint = p;
        newLine(p, p, m_red);
        return;
    }
    // Undo or Escape may have left a different open outline since the last press, so the start is
    // read again from its first side.
    m_startPoint = m_openLines.first()->startPoint();
    if (m_openLines.size() >= 3 && inStartBox(p)) {
        closeFromLastEnd(m_openLines.first()->isRed());
        m_drawing = false;
    } else {
        // The new side begins at the last placed end, not at the press, so the outline has no gap.
        const QPointF end = m_openLines.last()->endPoint();
        newLine(end, end, m_red);
    }
}

// The side from the last open end back to the start, through the editor.
void EditScene::closeFromLastEnd(bool red)
{
    m_startPoint = m_openLines.first()->startPoint();
    LineItem *closing = newLine(m_openLines.last()->endPoint(), m_startPoint, red);
    takeOff(closing);
    emit saddLine(closing);
    m_currentLine = nullptr;
}

void EditScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF p = event->scenePos();
    switch (m_mode) {
    case NoTool:
        if (m_dragging)
            moveSelection(p);
        break;
    case RectangleTool:
        if (m_drawing && m_currentRect)
            m_currentRect->setEndPoint(p);
        break;
    case PolygonTool:
    case QuadrangleTool:
    case ShelterTool:
        if (m_drawing && m_currentLine)
            m_currentLine->setEndPoint(p);
        updateStartBoxCursor(p);
        break;
    case ModifyTool:
        if (m_dragging && m_frameHit)
            frameMove(p);
        break;
    default:
        break;
    }
    update();
    QGraphicsScene::mouseMoveEvent(event);
}

// The pointing hand over the start box says a press closes the outline.
void EditScene::updateStartBoxCursor(const QPointF &p)
{
    const Qt::CursorShape shape = inStartBox(p) ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // Set on the viewport, because that is the widget of a QGraphicsView that the mouse is over.
    for (QGraphicsView *view : views())
        view->viewport()->setCursor(shape);
}

void EditScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        switch (m_mode) {
        case NoTool:
            m_dragging = false;
            // Comes before endGesture so that the refitted frame belongs to the same history step
            // as the moved corners.
            refitSelectedFrame();
            endGesture();
            break;
        case RectangleTool:
            if (m_drawing) {
                m_drawing = false;
                Rect *rect = m_currentRect;
                m_currentRect = nullptr;
                if (rect) {
                    takeOff(rect);
                    // A click without a drag leaves both corners equal. No command holds that
                    // rectangle yet, so dispose deletes it.
                    if (samePoint(rect->startPoint(), rect->endPoint()))
                        dispose(rect);
                    else
                        emit saddRect(rect);
                }
            }
            break;
        case ModifyTool:
            frameRelease();
            endGesture();
            break;
        default:
            break;
        }
    }
    update();
    QGraphicsScene::mouseReleaseEvent(event);
}

// Arrow keys act as a one-unit drag from the last point. moveSelection moves m_lastPoint along, so
// repeated keys add up, and each release is a history step of its own. With nothing selected the
// shape stays equal and no step is made.
void EditScene::keyReleaseEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_drawing && m_currentLine)
            discardCurrentLine();
        break;
    case Qt::Key_Z:
        if (control)
            emit sundo();
        break;
    case Qt::Key_Y:
        if (control)
            emit sredo();
        break;
    case Qt::Key_Left:
        beginGesture();
        moveSelection(m_lastPoint + QPointF(-1, 0));
        refitSelectedFrame();
        endGesture();
        break;
    case Qt::Key_Right:
        beginGesture();
        moveSelection(m_lastPoint + QPointF(1, 0));
        refitSelectedFrame();
        endGesture();
        break;
    case Qt::Key_Up:
        beginGesture();
        moveSelection(m_lastPoint + QPointF(0, -1));
        refitSelectedFrame();
        endGesture();
        break;
    case Qt::Key_Down:
        beginGesture();
        moveSelection(m_lastPoint + QPointF(0, 1));
        refitSelectedFrame();
        endGesture();
        break;
    default:
        break;
    }
    update();
}

void EditScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (m_drawing) {
        QGraphicsScene::contextMenuEvent(event);
        return;
    }
    const QPointF p = event->scenePos();
    m_currentRect = nullptr;
    for (Rect *rect : qAsConst(m_rects)) {
        // A rectangle drawn up or to the left has its end before its start; normalizing makes the
        // comparisons below hold.
        const QRectF area = QRectF(rect->startPoint(), rect->endPoint()).normalized();
        const bool inside = p.x() >= area.left() && p.x() <= area.right() && p.y() >= area.top()
                            && p.y() <= area.bottom();
        rect->setSelected(inside);
        // The loop runs on to clear the mark of the others, so where rectangles overlap the last
        // one wins.
        if (inside)
            m_currentRect = rect;
    }
    // Runs even when a rectangle was found, because it also sets which outlines are dashed.
    const bool outline = selectPolygonAt(p);
    if (m_currentRect || outline) {
        QMenu menu;
        menu.addAction(m_renameAction);
        menu.addAction(m_deleteAction);
        menu.exec(event->screenPos());
    }
    QGraphicsScene::contextMenuEvent(event);
}

// --- selection --------------------------------------------------------------

void EditScene::select(const QPointF &p)
{
    m_selectedLines.clear();
    m_selectedLineIndex = -1;
    m_selectedPart = -1;
    m_hit = false;

    for (const Lines &polygon : qAsConst(m_closedPolygons)) {
        for (int i = 0; i < polygon.size(); ++i) {
            // The search does not stop at a hit. Where neighbouring sides share a corner, the
            // later match replaces the earlier one.
            const int h = polygon.at(i)->handleAt(p);
            if (h >= 0) {
                m_selectedLines = polygon;
                m_selectedLineIndex = i;
                m_selectedPart = h;
                m_hit = true;
                m_lastPoint = p;
            }
        }
    }
    if (m_hit)
        return;

    m_currentRect = nullptr;
    for (Rect *rect : qAsConst(m_rects)) {
        const int c = rect->cornerAt(p);
        if (c > 0) {
            m_currentRect = rect;
            // Corners 1 to 4 become parts 3 to 6, clear of the values used for outlines.
            m_selectedPart = c + 2;
            m_hit = true;
            break;
        }
        if (rect->containsPoint(p)) {
            m_currentRect = rect;
            m_hit = true;
            break;
        }
    }
    if (!m_hit && selectPolygonAt(p)) {
        m_hit = true;
        m_selectedPart = 2;
    }
}

// Dashes each outline that contains the point and makes the others solid. Where several contain
// it, all are dashed but one is selected: the open outline if it is among them, otherwise the last
// closed one.
bool EditScene::selectPolygonAt(const QPointF &p)
{
    bool inOpen = false;
    if (!m_openLines.isEmpty()) {
        // containsPoint treats the polygon as closed, so an unfinished outline counts as if its
        // last end were joined to its start.
        inOpen = QPolygonF(startPoints(m_openLines).toVector()).containsPoint(p, Qt::OddEvenFill);
        for (LineItem *line : qAsConst(m_openLines)) {
            line->setDashed(inOpen);
            line->update();
        }
        if (inOpen)
            m_selectedLines = m_openLines;
    }
    int found = -1;
    for (int k = 0; k < m_closedPolygons.size(); ++k) {
        const Lines &polygon = m_closedPolygons.at(k);
        const bool inside = QPolygonF(startPoints(polygon).toVector()).containsPoint(p, Qt::OddEvenFill);
        for (LineItem *line : polygon) {
            line->setDashed(inside);
            line->update();
        }
        if (inside)
            found = k;
    }
    if (inOpen)
        return true;
    if (found >= 0) {
        m_selectedLines = m_closedPolygons.at(found);
        return true;
    }
    m_selectedLines.clear();
    return false;
}

void EditScene::moveSelection(const QPointF &p)
{
    if (!m_hit)
        return;
    if (p != m_lastPoint && (!m_selectedLines.isEmpty() || m_currentRect))
        emit sdrawingChanged();
    const int n = m_selectedLines.size();
    if (m_selectedPart == 0 && n > 0 && m_selectedLineIndex >= 0) {
        m_selectedLines.at(m_selectedLineIndex)->setStartPoint(p);
        // The corner also belongs to the side before it, so both ends move together: with four
        // sides, index 2 moves the end of side 1, and index 0 wraps round to side 3.
        m_selectedLines.at(m_selectedLineIndex == 0 ? n - 1 : m_selectedLineIndex - 1)->setEndPoint(p);
    } else if (m_selectedPart == 1 && n > 0 && m_selectedLineIndex >= 0) {
        m_selectedLines.at(m_selectedLineIndex)->setEndPoint(p);
        // Because select keeps the last match, an end handle usually means the closing corner,
        // shared by the last side and the first.
        m_selectedLines.first()->setStartPoint(p);
        m_selectedLineIndex = n - 1;
    } else if (m_selectedPart == 2) {
        const QPointF d = p - m_lastPoint;
        for (LineItem *line : qAsConst(m_selectedLines))
            line->shiftBy(d.x(), d.y());
    } else if (m_currentRect) {
        QPointF first = m_currentRect->startPoint();
        QPointF second = m_currentRect->endPoint();
        switch (m_selectedPart) {
        case 3:
            first = p;
            break;
        case 4:
            // Only the two opposite corners are stored, so this corner takes y from the first and
            // x from the second. Dragging it to (12,-1) on a rectangle from (0,0) to (10,5) gives
            // (0,-1) and (12,5).
            first = QPointF(first.x(), p.y());
            second = QPointF(p.x(), second.y());
            break;
        case 5:
            second = p;
            break;
        case 6:
            first = QPointF(p.x(), first.y());
            second = QPointF(second.x(), p.y());
            break;
        default:
            // No corner was grabbed, so both points shift by the same step and the size is kept.
            first += p - m_lastPoint;
            second += p - m_lastPoint;
            break;
        }
        m_currentRect->setStartPoint(first);
        m_currentRect->setEndPoint(second);
    }
    // Last, because the steps above are measured from the previous point.
    m_lastPoint = p;
}

void EditScene::refitSelectedFrame()
{
    if (m_selectedLines.isEmpty())
        return;
    // The lists compare by side pointers, so the outline is still found after its sides have
    // moved. An open outline gives -1 and has no frame.
    const int k = m_closedPolygons.indexOf(m_selectedLines);
    if (k < 0 || !m_selectedLines.first()->isRed())
        return;
    if (BoundingItem *frame = m_frames.value(k))
        frame->setPolygon(startPoints(m_selectedLines), true);
}

// --- frames -----------------------------------------------------------------

void EditScene::framePress(const QPointF &p)
{
    m_activeFrame = nullptr;
    m_selectedPart = -1;
    for (BoundingItem *frame : qAsConst(m_frames)) {
        if (!frame)
            continue;
        const int r = frame->pointIndexAt(p);
        // -1 is a hit on the frame itself and 0 or more a handle; anything lower is a miss. The
        // first frame hit wins.
        if (r >= -1) {
            m_activeFrame = frame;
            m_selectedPart = r;
            m_frameHit = true;
            return;
        }
        m_frameHit = false;
    }
}

void EditScene::frameMove(const QPointF &p)
{
    if (!m_activeFrame)
        return;
    if (p != m_lastPoint)
        emit sdrawingChanged();
    // The whole frame moves by the step since the last point, whereas a handle goes to the pointer
    // itself.
    if (m_selectedPart == -1) {
        const QPointF d = p - m_lastPoint;
        m_activeFrame->shiftBy(d.x(), d.y());
    } else if (m_selectedPart >= 0 && m_selectedPart <= 3) {
        m_activeFrame->moveActivePoint(p);
    }
    m_lastPoint = p;
}

void EditScene::frameRelease()
{
    m_dragging = false;
    m_frameHit = false;
    // A frame can be destroyed by undo between drags, so the pointer is kept no longer than the
    // drag.
    m_activeFrame = nullptr;
}
