#ifndef EDITSCENE_H
#define EDITSCENE_H

#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QStringList>

class BoundingItem;
class LineItem;
class QAction;
class Rect;

// The drawing scene of the area editor. The user draws regions (polygons,
// quadrangles, rectangles) and shelters over the room picture, selects and
// moves them, and adjusts the frame of a region in perspective.
//
// A gesture does not change the lists itself: it emits saddLine, saddRect,
// sdeleteLine or sdeleteRect, the editor turns that into an undo command at
// once, and the command calls back into addLine, addRect, deleteLines and
// the others before the emit returns.
//
// Ownership: items in the scene belong to the scene. An item that is off the
// scene belongs to the undo commands that hold it (holdItem/releaseItem);
// the last one to let go deletes it. Frames are never held: taking one off
// destroys it and putting the region back builds a new one.
class EditScene : public QGraphicsScene
{
    Q_OBJECT

public:
    enum Mode { NoTool, RectangleTool, PolygonTool, QuadrangleTool, ShelterTool, ModifyTool };
    using Lines = QList<LineItem *>;
    using Outline = QList<QPointF>;

    // Where every side, rectangle and frame lies and what each area is
    // called: a move or a rename is the step from one shape to another.
    struct Shape
    {
        struct Ends
        {
            QPointF start;
            QPointF end;
            QString name;
            bool operator==(const Ends &other) const
            {
                return start == other.start && end == other.end && name == other.name;
            }
        };
        struct Frame
        {
            QList<QPointF> polygon;
            QList<QPointF> handles;
            bool operator==(const Frame &other) const
            {
                return polygon == other.polygon && handles == other.handles;
            }
        };
        QHash<LineItem *, Ends> lines;
        QHash<Rect *, Ends> rects;
        // by the first side of the outline the frame belongs to
        QHash<LineItem *, Frame> frames;
        bool operator==(const Shape &other) const
        {
            return lines == other.lines && rects == other.rects && frames == other.frames;
        }
        bool operator!=(const Shape &other) const { return !(*this == other); }
    };

    explicit EditScene(QObject *parent = nullptr);
    ~EditScene() override;

    void setMode(int mode);
    int mode() const { return m_mode; }
    bool isDrawing() const { return m_drawing; }
    void discardCurrentLine();
    bool wouldDiscardOpenLines(int mode) const;

    Lines selectedOrOpenLines() const { return m_selectedLines.isEmpty() ? m_openLines : m_selectedLines; }
    Lines openLines() const { return m_openLines; }
    Lines selectedLines() const { return m_selectedLines; }
    QList<Lines> closedPolygons() const { return m_closedPolygons; }
    QList<BoundingItem *> frames() const { return m_frames; }
    QList<Rect *> rects() const { return m_rects; }
    Rect *currentRect() const { return m_currentRect; }
    LineItem *currentLine() const { return m_currentLine; }
    QPointF startPoint() const { return m_startPoint; }

    void addRect(Rect *rect);
    void removeRect(Rect *rect);
    void addLine(LineItem *line);
    void removeLastLine();
    void deleteLines(const Lines &lines);
    void restorePolygon(const Lines &lines, int index);
    void clearAll();
    void restoreAll(const QList<Lines> &polygons, const QList<Rect *> &rects, const Lines &lines);

    void loadAreas(const QList<Outline> &regions, const QStringList &names, const QList<Outline> &shelters,
                   const QList<Outline> &framePoints);
    void resetState();
    void setViewScale(float scale);
    float viewScale() const { return m_viewScale; }

    // Undo commands keep the items they may put back; an item that is off
    // the scene when its last holder lets go is deleted.
    void holdItem(QGraphicsItem *item);
    void releaseItem(QGraphicsItem *item);

    Shape shape() const;
    void applyShape(const Shape &shape);

signals:
    void saddPoly(QList<QPointF> points);
    void saddShelt(QList<QPointF> points);
    void saddRect(Rect *rect);
    void saddLine(LineItem *line);
    void sdeleteLine();
    void sdeleteRect(Rect *rect);
    void sundo();
    void sredo();
    // The drawing changed without an undo command: a corner, side, outline
    // or frame moved by mouse or key, or an area renamed.
    void sdrawingChanged();
    // A drag, a key step or a rename ended having moved or renamed
    // something: the editor makes it one step of its history.
    void sshapeChanged(const EditScene::Shape &before, const EditScene::Shape &after);

public slots:
    void deleteRegion();
    void doReName();
    bool isMax() const { return false; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    LineItem *newLine(const QPointF &start, const QPointF &end, bool red);
    void outlinePress(const QPointF &p);
    void closeFromLastEnd(bool red);
    void select(const QPointF &p);
    bool selectPolygonAt(const QPointF &p);
    void moveSelection(const QPointF &p);
    void refitSelectedFrame();
    void framePress(const QPointF &p);
    void frameMove(const QPointF &p);
    void frameRelease();
    bool inStartBox(const QPointF &p) const;
    BoundingItem *makeFrame(const Lines &lines);
    void takeOff(QGraphicsItem *item);
    void putOn(QGraphicsItem *item);
    void dispose(QGraphicsItem *item);
    void updateStartBoxCursor(const QPointF &p);
    void beginGesture();
    void endGesture();

    int m_mode = NoTool;
    QList<Rect *> m_rects;
    Lines m_openLines;
    QList<Lines> m_closedPolygons;
    QList<BoundingItem *> m_frames;
    Lines m_selectedLines;
    Rect *m_currentRect = nullptr;
    LineItem *m_currentLine = nullptr;
    BoundingItem *m_activeFrame = nullptr;
    QPointF m_startPoint;
    QPointF m_lastPoint;
    bool m_drawing = false;
    bool m_red = true;
    bool m_hit = false;
    bool m_dragging = false;
    bool m_frameHit = false;
    int m_selectedLineIndex = 0;
    int m_selectedPart = -1;
    float m_viewScale = 1.0f;
    QHash<QGraphicsItem *, int> m_holds;
    QAction *m_deleteAction = nullptr;
    QAction *m_renameAction = nullptr;
    Shape m_gestureStart;
    bool m_inGesture = false;
};

#endif // EDITSCENE_H
