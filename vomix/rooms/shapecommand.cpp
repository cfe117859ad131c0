/*
 * Swaps the scene between two recorded shapes: undo lays the one from before and redo the one from
 * after, both through applyShape, and neither does anything once the scene is gone.
 */
#include "shapecommand.h"

#include "lineitem.h"
#include "rect.h"

#include <QSet>

ShapeCommand::ShapeCommand(EditScene *scene, const EditScene::Shape &before, const EditScene::Shape &after)
    : m_scene(scene)
    , m_before(before)
    , m_after(after)
{
    m_held = items();
    for (QGraphicsItem *item : qAsConst(m_held))
        m_scene->holdItem(item);
}

ShapeCommand::~ShapeCommand()
{
    if (!m_scene)
        return;
    for (QGraphicsItem *item : qAsConst(m_held))
        m_scene->releaseItem(item);
}

QList<QGraphicsItem *> ShapeCommand::items() const
{
    // A set, because an item may stand in both shapes: it must be held once and released once.
    QSet<QGraphicsItem *> items;
    for (const EditScene::Shape *shape : { &m_before, &m_after }) {
        for (auto it = shape->lines.cbegin(); it != shape->lines.cend(); ++it)
            items.insert(it.key());
        for (auto it = shape->rects.cbegin(); it != shape->rects.cend(); ++it)
            items.insert(it.key());
    }
    return items.values();
}

void ShapeCommand::undo()
{
    if (m_scene)
        m_scene->applyShape(m_before);
}

void ShapeCommand::redo()
{
    if (m_scene)
        m_scene->applyShape(m_after);
}
