#ifndef ADDCOMMAND_H
#define ADDCOMMAND_H

#include <QList>
#include <QPointer>
#include <QUndoCommand>

class EditScene;
class QGraphicsItem;
class LineItem;
class Rect;

// One step of the area editor's history. Its kind says what it does:
//   0 adds a rectangle, 1 commits a side (which may close an outline),
//   2 clears everything, 3 deletes an outline or the open sides,
//   4 deletes a rectangle.
// The items it may put back are held on the scene (EditScene::holdItem), so
// an item off the scene is deleted once, by its last holder.
class AddCommand : public QUndoCommand
{
public:
    enum Kind { AddRect = 0, AddLine = 1, Clear = 2, DeleteLines = 3, DeleteRect = 4 };

    AddCommand(EditScene *scene, int kind);
    ~AddCommand() override;

    void undo() override;
    void redo() override;

    int kind() const { return m_kind; }
    void setRect(Rect *rect);
    void setLine(LineItem *line);
    void setLines(const QList<LineItem *> &lines);
    void setPolygons(const QList<QList<LineItem *>> &polygons);
    void setRects(const QList<Rect *> &rects);
    void setIndex(int index) { m_index = index; }

private:
    void hold(QGraphicsItem *item);

    QPointer<EditScene> m_scene;
    int m_kind;
    Rect *m_rect = nullptr;
    LineItem *m_line = nullptr;
    QList<LineItem *> m_lines;
    QList<QList<LineItem *>> m_polygons;
    QList<Rect *> m_rects;
    int m_index = -1;
    QList<QGraphicsItem *> m_held;
};

#endif // ADDCOMMAND_H
