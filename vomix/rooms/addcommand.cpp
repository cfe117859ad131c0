/*
 * Replays one recorded edit on the scene: the constructor fixes the kind, the setters store the
 * items it needs and hold them, and redo() and undo() pick the scene call by kind. The setters
 * must run before the command is pushed, because QUndoStack::push() calls redo() at once.
 */
#include "addcommand.h"

#include "editscene.h"
#include "lineitem.h"
#include "rect.h"

AddCommand::AddCommand(EditScene *scene, int kind)
    : m_scene(scene)
    , m_kind(kind)
{
}

AddCommand::~AddCommand()
{
    // The pointer reads null once the scene is destroyed, and no hold is left to give back.
    if (!m_scene)
        return;
    for (QGraphicsItem *item : qAsConst(m_held))
        m_scene->releaseItem(item);
}

void AddCommand::hold(QGraphicsItem *item)
{
    if (!item || !m_scene)
        return;
    // One hold per entry in m_held, so the destructor releases as often as was held here.
    m_scene->holdItem(item);
    m_held << item;
}

void AddCommand::setRect(Rect *rect)
{
    m_rect = rect;
    hold(rect);
}

void AddCommand::setLine(LineItem *line)
{
    m_line = line;
    hold(line);
}

void AddCommand::setLines(const QList<LineItem *> &lines)
{
    m_lines = lines;
    for (LineItem *line : lines)
        hold(line);
}

void AddCommand::setPolygons(const QList<QList<LineItem *>> &polygons)
{
    m_polygons = polygons;
    for (const QList<LineItem *> &polygon : polygons) {
        for (LineItem *line : polygon)
            hold(line);
    }
}

void AddCommand::setRects(const QList<Rect *> &rects)
{
    m_rects = rects;
    for (Rect *rect : rects)
        hold(rect);
}

void AddCommand::redo()
{
    if (!m_scene)
        return;
    switch (m_kind) {
    case AddRect:
        m_scene->addRect(m_rect);
        break;
    case AddLine:
        m_scene->addLine(m_line);
        break;
    case Clear:
        m_scene->clearAll();
        break;
    case DeleteLines:
        m_scene->deleteLines(m_lines);
        break;
    case DeleteRect:
        m_scene->removeRect(m_rect);
        break;
    default:
        break;
    }
}

void AddCommand::undo()
{
    if (!m_scene)
        return;
    switch (m_kind) {
    case AddRect:
        m_scene->removeRect(m_rect);
        break;
    case AddLine:
        // Needs no pointer: the stack undoes in reverse order, so this step's side is the last one
        // again.
        m_scene->removeLastLine();
        break;
    case Clear:
        m_scene->restoreAll(m_polygons, m_rects, m_lines);
        break;
    case DeleteLines:
        // The index is the outline's place among the closed polygons, or -1 for open sides.
        m_scene->restorePolygon(m_lines, m_index);
        break;
    case DeleteRect:
        m_scene->addRect(m_rect);
        break;
    default:
        break;
    }
}
