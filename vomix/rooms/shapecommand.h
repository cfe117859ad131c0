#ifndef SHAPECOMMAND_H
#define SHAPECOMMAND_H

#include "editscene.h"

#include <QPointer>
#include <QUndoCommand>

// One move or rename in the area editor: a corner, a side, an outline, a
// rectangle or a frame dragged or stepped by a key, or an area renamed.
// It puts every item back where it lay before, and again where it went.
// The items it names are held on the scene for as long as it lives.
class ShapeCommand : public QUndoCommand
{
public:
    ShapeCommand(EditScene *scene, const EditScene::Shape &before, const EditScene::Shape &after);
    ~ShapeCommand() override;

    void undo() override;
    void redo() override;

private:
    QList<QGraphicsItem *> items() const;

    QPointer<EditScene> m_scene;
    EditScene::Shape m_before;
    EditScene::Shape m_after;
    QList<QGraphicsItem *> m_held;
};

#endif // SHAPECOMMAND_H
