#ifndef GRIDEDITSCENE_H
#define GRIDEDITSCENE_H

#include "drawgroup.h"
#include "drawselector.h"
#include "edithistory.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>

class DrawViewer;
class GridDraw;
class GridStyle;
class QAction;

// The canvas of the grid-bar designer: the product picture, a dot grid and
// the items of the style, edited with the mouse, the keys and the editing
// slots. Items keep fractions of the canvas, the rectangle the picture is
// fitted into; zooming resizes the whole widget.
class GridEditScene : public QWidget
{
    Q_OBJECT

public:
    enum Mode { Idle = 0, Drawing = 1, Moving = 2, Resizing = 3, BandSelecting = 4, EditingProperties = 5 };

    explicit GridEditScene(QWidget *parent = nullptr);
    ~GridEditScene() override;

    void createActions();
    void connectActions();
    QAction *menuAction(int code) const { return m_actions.value(code); }

    bool setProduct(const QString &productId);
    void openStyle(GridStyle *style);
    QString styleId() const { return currentStyleId; }

    void saveStyle(const QString &id, const QString &name, const QString &price);
    // The picture addresses the last good save recorded for the style, so a
    // list showing it needs no second upload; empty for any other style.
    QPair<QString, QString> savedPictureUrls(const QString &styleId) const;
    bool syncPartTables(const QVariantMap &reply);
    // Writes the rows in one transaction, only into columns the table has.
    static void replaceLocalDb(const QString &table, const QVariantList &rows, const QStringList &textColumns);

    QRect pictureRect() const;
    QPointF toPictureFraction(const QPoint &p) const;
    QPoint snapToGrid(const QPoint &p) const;

    DrawViewer *drawViewer() const { return viewer; }
    DrawSelector &selected() { return selection; }
    EditHistory &undoHistory() { return history; }
    int currentTool() const { return tool; }
    int currentMode() const { return mode; }
    GridDraw *itemBeingDrawn() const { return drawingItem; }
    void setPicture(const QImage &image);

    QImage picture;
    QString title;
    int gridStep = 20;
    QString currentStyleId;
    QString currentStyleName;
    QString currentStylePrice;
    QString currentCatelogId;

signals:
    void sGridTypeChanged(QObject *sender);
    void sStyleSaved(QString styleId, QString catelogId);

public slots:
    void doDrawFree();
    void doDrawEllipse();
    void doDrawRect();
    void doDrawGridLine();
    void doDrawGridGroup();
    void doDrawVerGrid();
    void doDrawHorGrid();
    void doDrawTanGrid();

    void doAlignBottom();
    void doAlignLeft();
    void doAlignRight();
    void doAlignTop();
    void doSameHorSpace();
    void doSameVerSpace();
    void doLayoutMiddle();
    void doLayoutCenter();

    void doSave();
    void doExportStyle();

    void doClear();
    void doDelete();
    void doCopy();
    void doCut();
    void doPaste();
    void doSetWidth();
    void doSetLineEnd();
    void doSetSetsIndex();
    void doProperty();
    void doSetBom();
    void doChangedToGrid();
    void doRotate0();
    void doRotate30();
    void doRotate45();
    void doRotate60();
    void doRotate90();
    void doMirrorHor();
    void doMirrorVer();
    void doCopyHor();
    void doCopyVer();
    void doLockGroup();
    void doUnlockGroup();
    void doMoveUp();
    void doMoveDown();
    void doMoveTop();
    void doMoveBottom();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setTool(int code);
    QPointF shiftRule(const QPointF &anchor, const QPointF &f) const;
    void finishDrawing();
    void pushRecord();
    void selectOnly(GridDraw *item);
    void pruneSelection();
    void cycleUnderPress();
    void rotateSelection(int degrees);
    QRectF referenceFrame() const;
    void paintOrderStep(void (DrawGroup::*move)(const QList<GridDraw *> &));
    void groupStep(bool (DrawGroup::*op)());

    DrawViewer *viewer = nullptr;
    QString savedStyleId;
    QPair<QString, QString> savedUrls;
    DrawSelector selection;
    DrawGroup hoverGroup;
    GridDraw *drawingItem = nullptr;
    bool stickyTool = false;
    int tool = 0;
    int mode = Idle;
    int pressHandle = 0;
    QPoint pressPoint;
    QPoint bandEnd;
    bool ctrlDown = false;
    bool shiftDown = false;
    bool mousePressed = false;
    EditHistory history;
    // one per context-menu entry, by its code
    QList<QAction *> m_actions;
};

#endif // GRIDEDITSCENE_H
