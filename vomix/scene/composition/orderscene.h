/*
 * Keeps what the composition editor knows between events: the active tool, the current area, line
 * or description, and the progress of material requests. OrderView pushes settings in through the
 * setters and calls, and the scene reports back through signals that the view relays or acts on.
 * Many inline setters just store a value, which matters only once a later event or request reads
 * it. Areas, lines and descriptions are held here as bare pointers, so deleting an item also means
 * dropping the pointers kept to it.
 */
#ifndef ORDERSCENE_H
#define ORDERSCENE_H

#include "bomsettingdlg.h"

#include <QDialog>
#include <QFont>
#include <QGraphicsScene>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// Forward declarations are enough for types that appear here only as pointers. BomSettingDlg is
// included in full instead, because the inline bomSettingDialog() converts a QPointer to a plain
// pointer, which needs the complete type.
class AlbumDespEditDlg;
class AlbumDespItem;
class BezierGroup;
class BezierItem;
class LineItem;
class ProductItem;
class QAction;
class QGraphicsPixmapItem;
class Rect;

// The scene of the composition editor: the product or room picture with the
// material areas drawn over it, the tools that cut the picture into areas,
// the descriptions placed on it, the area context menu and the bookkeeping
// that puts materials and grid styles on groups of areas. Only OrderView
// makes one; everything else reaches it through the view.
class OrderScene : public QGraphicsScene
{
    Q_OBJECT

public:
    // One material area to make: outline in scene points and how its
    // material is laid.
    struct AreaRecord
    {
        // Picture pixels, not fractions: OrderView multiplies the stored fractions by the picture
        // size before it fills this in. Scene points and picture pixels coincide because the
        // picture lies at (0, 0) unscaled.
        QList<QPointF> points;
        QString name;
        QString id;
        QString pictureType;
        // The laying values arrive as text in the view and go through toInt(), so an empty or
        // unreadable value ends up as the same 0 as the default.
        int horizontal = 0;
        int vertical = 0;
        int rotation = 0;
        // OrderView fills this in for polygon outlines only; a record passed to addEllipseArea()
        // keeps the 0.
        int gridWidth = 0;
        double extra = 0.0;
    };

    OrderScene();
    ~OrderScene() override;

    ProductItem *addArea(const AreaRecord &record);
    ProductItem *addEllipseArea(const AreaRecord &record);
    // The item is made by the view and already added to the scene, which therefore owns it. The
    // view calls this again after each fit, even when the picture failed to load and the item's
    // pixmap is empty.
    void setBackgroundItem(QGraphicsPixmapItem *item);
    QGraphicsPixmapItem *backgroundItem() const { return m_background; }
    // Screen pixels per picture pixel at the fitted size, for example 0.45 when a picture 2000
    // wide is shown 900 wide. Wheel zoom in the view does not update it, so it is the scale of the
    // fit and not of the moment.
    void setScaleFactor(float scale);
    float scaleFactor() const { return m_scaleFactor; }
    void resetForPicture();
    // Areas are kept in the picture's pixels: a picture of another size takes them along.
    void scaleAreas(double sx, double sy);
    void forgetGridStyle();
    void clearAll();
    // OrderView sends the scale factor again right after this call, and also repeats the call
    // itself after adding areas from a record, so it has to bear being called with the mode it
    // already has.
    void setEditMode(bool on);
    bool editMode() const { return m_editMode; }
    void setRectFlag(bool on);
    void setPolyFlag(bool on);
    void setEllipseFlag(bool on);
    void setClipFlag(bool on);
    void setPenFlag(bool on);
    bool rectFlag() const { return m_rectTool; }
    bool polyFlag() const { return m_polyTool; }
    bool ellipseFlag() const { return m_ellipseTool; }
    bool clipFlag() const { return m_clipTool; }
    bool penFlag() const { return m_penTool; }
    // Stores the flag and nothing else: no item is touched and no repaint is asked for.
    void setDespEdit(bool on) { m_despEditing = on; }
    bool despEdit() const { return m_despEditing; }
    void setMenuRestricted(bool on) { m_menuRestricted = on; }
    void setChangeOverFlag(bool on) { m_usePending = on; }
    // Replaces the count and does not add to it, so a caller must pass the full number of requests
    // it expects.
    void setChangeOverPending(int count) { m_pendingRequests = count; }
    int changeOverPending() const { return m_pendingRequests; }
    void setSelectedItemName(const QString &name);
    // The stored field is m_groupName; search for that name to find the readers of this setting.
    void setBomAttrName(const QString &name) { m_groupName = name; }
    QString bomAttrName() const { return m_groupName; }
    void setSceneTag(const QString &tag) { m_tag = tag; }
    QString sceneTag() const { return m_tag; }
    void clearGridStyleId() { m_gridStyleId.clear(); }
    QString gridStyleId() const { return m_gridStyleId; }
    int countItemsNamed(const QString &name) const;
    // Returned by value, so changing the map has no effect on the scene. Empty the scene's own map
    // with clearAppliedBoms().
    QMap<QString, int> appliedBoms() const { return m_appliedBoms; }
    void clearAppliedBoms() { m_appliedBoms.clear(); }
    QMap<QString, QStringList> multiBomGroups() const { return m_multiGroups; }
    QList<AlbumDespItem *> textDescriptions() const { return m_textDescriptions; }
    QList<QGraphicsPixmapItem *> pictureDescriptions() const { return m_pictureDescriptions; }
    QStringList pictureDescriptionNames() const { return m_pictureDescriptionNames; }
    void sortTargetItems();
    void setLastGridIndex(int index);
    QString areaName() const { return m_areaName; }

    // The list is a snapshot but the pointers in it are the live areas. A caller that keeps the
    // list across a deletion or clearAll() may hold pointers to areas that are gone, so fetch it
    // anew each time.
    QList<ProductItem *> materialItems() const { return m_materialItems; }
    // Areas render on the pool; a caller about to paint takes their pictures in first.
    void waitForRenders();
    QList<ProductItem *> targetItems() const { return m_targetItems; }
    QList<ProductItem *> clearQueue() const { return m_clearQueue; }
    QList<LineItem *> guideLines() const { return m_guideLines; }
    QList<BezierGroup *> curveGroups() const { return m_curveGroups; }
    ProductItem *currentArea() const { return m_currentArea; }
    AlbumDespItem *currentTextDescription() const { return m_currentText; }
    QGraphicsPixmapItem *currentPictureDescription() const { return m_currentPicture; }
    Rect *snapMarker() const { return m_snapMarker; }
    // Null before a dialog exists and again after it is deleted, since the QPointer behind it
    // clears itself; check before use.
    BomSettingDlg *bomSettingDialog() const { return m_bomSettingDlg; }
    bool copyAvailable() const { return m_copyAvailable; }

    // Drawing (mouse and keys) helpers.
    void addCurveSegment(const QPointF &start, const QPointF &c1, const QPointF &c2, const QPointF &end);
    void updateLineIntersections(LineItem *line);
    QPointF snapPoint(const QPointF &p);

    // Descriptions.
    void pressDescription(QGraphicsSceneMouseEvent *event);
    void addDescription(const QPointF &point, const QString &html, const QString &font, const QString &colour,
                        const QString &name, const QString &kind, const QString &scale);

    // Materials.
    void distributeBoms(const QStringList &ids, int start, bool asked = false);
    QStringList seriesNames(const QString &name) const;
    // The result says whether the state could be shown. OrderView::renderStateImages() tries 0, 1
    // and 2 in turn and stops at the first false, so a state must not succeed where a lower one
    // fails if its picture is to be taken.
    bool applyArrangement(int state);
    void removeBomByName(const QString &group);
    QString clearExteriorAreas();
    void applyDefaultBom(int bid, int index);
    // OrderView drops calls with a bid of 0 before they get here.
    void updateItemAt(int bid, int index, int position);

signals:
    void bomRemoved(ProductItem *item);
    void sDespItemChanged();
    void sOpenPs();
    // The view compares the first point with its stored occlusion outlines to find the one to
    // drop, so the points have to be in the same picture pixels in which the area was added.
    void sDelRect(QList<QPointF> points);
    void sDelCurve(QList<QPointF> points);
    void sClearArea(QString name);
    void sUploadNareth();
    void sSetDefault();
    void sProItemMouseClicked(ProductItem *item);
    void sCreateNewPro();
    // The view answers by reading the pixmap of the background item back as its full picture, so
    // the item must hold the new pixmap before this is emitted.
    void sBackChange();
    // Has two receivers in OrderView: one passes it on to the view's own listeners, the other
    // repaints the viewport.
    void sChangeOver();
    void sShowLayers();

public slots:
    void doDelete();
    void doEditDesp();
    void doEditDespFinished(const QString &html, const QFont &font, const QColor &colour);
    void chooseTextOrPictureDescription(QDialog &dialog);
    void setTestDes();
    void setPictureDes();
    void setNoDes();
    void downloadFinished(const QVariant &data);
    void deleteRect();
    void editRect();
    void doCopy();
    void doPaste();
    void productClear();
    void doChangeName(const QString &unused, const QString &name);
    void imgHori();
    void imgVerti();
    void bomSet();
    void doUBright(int value);
    void doDBright(int value);
    void doLBright(int value);
    void doRBright(int value);
    void updateBomInfo();
    // A render ended; only those a request asked for end a change.
    void doChangeOver(bool asked);
    void itemMoveEnable(bool enable) { m_moveEnabled = enable; }
    void doChangeItemFinish();
    // An empty style takes the group's bars away. The group's areas show
    // `glassBomId` (the material that carries the style) under the bars.
    void changeGridStyle(const QString &group, const QVariantMap &style, const QList<int> &entries,
                         int glassBomId = 0);
    void changeBom(int bid, bool skipWhenCleared, bool recordChange);
    void changeBom(int bid, bool skipWhenCleared);
    void changeBom(int bid);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    ProductItem *flipTarget();
    // Takes the address of one of the tool flags below, so one routine can serve the separate tool
    // setters.
    void setTool(bool *flag, bool on);
    void pressWithTool(const QPointF &p);
    void polygonStep(const QPointF &p);
    void hitTest(const QPointF &p);
    void connectArea(ProductItem *item);
    // Drops every reference the scene keeps to an item about to be deleted.
    void forgetItem(ProductItem *item);
    void deleteCurveGroup(BezierGroup *group);
    void applyOrToggle(ProductItem *item, int bid, int index, bool reportRemoval, bool asked);
    void applyRequest(int bid, bool recordChange);
    bool renderingAsked() const;
    void setEdgeValue(int edge, int value);
    void addTextDescriptionAt(const QPointF &p);
    void addPictureDescriptionAt(const QPointF &p);
    void restoreOverride();
    void setOverride(Qt::CursorShape shape);

    AlbumDespEditDlg *m_despEditor = nullptr;
    // Plain pointers that start null. Unlike the QPointer used for the dialog they do not clear
    // themselves when the item is deleted.
    AlbumDespItem *m_currentText = nullptr;
    QGraphicsPixmapItem *m_currentPicture = nullptr;
    QList<QGraphicsPixmapItem *> m_pictureDescriptions;
    QStringList m_pictureDescriptionNames;
    QList<AlbumDespItem *> m_textDescriptions;
    bool m_despHit = false;
    QAction *m_despEditAction = nullptr;
    QAction *m_despDeleteAction = nullptr;
    int m_despKind = 2;
    double m_pictureScale = 1.0;
    // Null after construction, although the view has already added its picture item to the scene:
    // the view registers it only when it fits a picture. Code that runs earlier must allow for
    // null.
    QGraphicsPixmapItem *m_background = nullptr;
    ProductItem *m_currentArea = nullptr;
    ProductItem *m_lastEllipse = nullptr;
    LineItem *m_pressedLine = nullptr;
    Rect *m_snapMarker = nullptr;
    BezierItem *m_currentSegment = nullptr;
    BezierGroup *m_openGroup = nullptr;
    // An area can be referred to from these three lists and from m_currentArea, m_lastEllipse and
    // m_copiedArea at once. When adding another field that points to an area, let forgetItem()
    // drop it too, or it dangles after a deletion.
    QList<ProductItem *> m_materialItems;
    QList<ProductItem *> m_targetItems;
    QList<ProductItem *> m_clearQueue;
    QList<BezierGroup *> m_curveGroups;
    QList<LineItem *> m_guideLines;
    QMap<QString, QString> m_bomNamesById;
    QStringList m_bomNames;
    QStringList m_seriesLetters;
    QMap<QString, int> m_appliedBoms;
    QMap<QString, QStringList> m_multiGroups;
    QAction *m_deleteAction = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_clearAction = nullptr;
    QAction *m_horiAction = nullptr;
    QAction *m_vertiAction = nullptr;
    QAction *m_psAction = nullptr;
    QAction *m_bomSetAction = nullptr;
    QAction *m_defaultAction = nullptr;
    QAction *m_newProAction = nullptr;
    QAction *m_layersAction = nullptr;
    ProductItem *m_copiedArea = nullptr;
    // The dialog can be destroyed outside the scene's control; the QPointer then reads as null
    // instead of dangling.
    QPointer<BomSettingDlg> m_bomSettingDlg;
    QString m_selectedName;
    QString m_groupName;
    QString m_areaName;
    QString m_tag;
    QList<QPointF> m_polygonPoints;
    QMap<int, QList<QPointF>> m_intersections;
    QPointF m_lastPress;
    QPointF m_copyOrigin;
    QPointF m_menuPoint;
    float m_scaleFactor = 1.0f;
    bool m_handleDrag = false;
    bool m_insideDrag = false;
    bool m_editMode = false;
    bool m_shapeDragging = false;
    bool m_shapeStart = false;
    bool m_rectTool = false;
    bool m_polyTool = false;
    bool m_ellipseTool = false;
    bool m_copyAvailable = false;
    bool m_controlHeld = false;
    bool m_clipTool = false;
    bool m_penTool = false;
    bool m_leftDown = false;
    bool m_curveBodyPressed = false;
    bool m_curvePointPressed = false;
    bool m_linePressed = false;
    bool m_emptyPress = false;
    bool m_menuRestricted = false;
    // Written by setChangeOverFlag(); the number that goes with it is m_pendingRequests, set
    // separately by setChangeOverPending().
    bool m_usePending = false;
    bool m_selectedNameSet = false;
    bool m_moveEnabled = true;
    bool m_despEditing = false;
    bool m_overrideSet = false;
    // A material request is on until its areas are in; while it hands its
    // areas out, their ends are not counted yet.
    bool m_requestOpen = false;
    int m_requestDepth = 0;
    int m_pendingRequests = 0;
    int m_itemsInChange = 0;
    // clearGridStyleId() empties this string alone and leaves the entries and the glass id below
    // as they are.
    QString m_gridStyleId;
    QList<int> m_gridEntries;
    int m_gridGlassId = 0;
};

#endif // ORDERSCENE_H
