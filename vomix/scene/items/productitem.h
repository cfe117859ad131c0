#ifndef PRODUCTITEM_H
#define PRODUCTITEM_H

#include <QGraphicsObject>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPainterPath>
#include <QPointF>
#include <QVariantMap>

class ProductChange;
class PropertyDlg;
class QGraphicsPixmapItem;
template <typename T>
class QFutureWatcher;
class QThread;

// One material area of the composition editor's product picture: an outline
// (free polygon, upright rectangle or ellipse) over the background picture,
// the material fitted into it by a display mode, mirrored and turned, and
// while edited its outline, handles and name. Items of kind 5 are bars of a
// grid style and paint their material as a textured thick line.
class ProductItem : public QGraphicsObject
{
    Q_OBJECT

public:
    ProductItem(const QRectF &sceneRect, const QList<QPointF> &points, const QString &name,
                const QString &bomId, int kind, double margin);
    ~ProductItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString name() const { return m_name; }
    QString bomId() const { return m_bomId; }
    QList<QPointF> points() const { return m_points; }
    void setLabel(const QString &label) { m_label = label; }
    QString label() const { return m_label; }
    void setEdgeValue(int selector, int value);
    int edgeValue(int selector) const;
    void setBackgroundItem(QGraphicsPixmapItem *item) { m_background = item; }
    void setPictureType(int type) { m_pictureType = type; }
    int pictureType() const { return m_pictureType; }
    void setRotate(int quarterTurns) { m_rotation = quarterTurns; }
    int rotation() const { return m_rotation; }
    void setLayer(int layer) { m_layer = layer; }
    int layer() const { return m_layer; }
    void setScaleFactor(float zoom);
    void setEdited(bool on) { m_editing = on; }
    void setPressedInside(bool on) { m_pressedInside = on; }
    bool pressedInside() const { return m_pressedInside; }
    void setClosed(bool on) { m_closed = on; }
    bool isClosed() const { return m_closed; }
    void setRectangular(bool on) { m_rectangular = on; }
    bool isRectangular() const { return m_rectangular; }
    bool isEllipse() const { return m_ellipse; }
    bool horiState() const { return m_mirrorH; }
    bool vertiState() const { return m_mirrorV; }
    bool isCleared() const { return m_cleared; }
    bool hasImage() const;
    QImage sourceImage() const;
    QImage renderedImage() const;
    int activePointIndex() const { return m_activeIndex; }
    QPointF activePoint() const;
    QPointF centre() const;
    int horizontalSide(float x) const;
    int verticalSide(float y) const;
    QRectF outlineRect() const;
    double doubledArea() const;
    QPainterPath outline() const { return m_outline; }
    int kind() const { return m_kind; }
    int bomKey() const { return m_bomKey; }
    // The material last applied (0 after resetMaterial).
    int appliedBomId() const { return m_bomKey; }
    void setReshaped(bool on) { m_reshaped = on; }
    bool isReshaped() const { return m_reshaped; }
    void setGridIndex(int index) { m_gridIndex = index; }
    int gridIndex() const { return m_gridIndex; }
    // Summed length of the outline's sides, the closing side included.
    double outlineLength() const;
    // A locked item opens no property editor.
    void setEditorLocked(bool on) { m_editorLocked = on; }
    bool isEditorLocked() const { return m_editorLocked; }
    int bomMode() const { return m_bomMode; }
    bool isBackgroundReplaced() const { return m_backgroundReplaced; }
    QThread *workerThread() const { return m_thread; }

    // Outline geometry.
    void setPoints(const QList<QPointF> &points);
    void closeOutline();
    void setEllipse(bool on);
    void setDragPoint(const QPointF &p);
    void dragHandle(const QPointF &scenePoint);
    void moveByOffset(double dx, double dy);
    void updateBox(const QList<QPointF> &points);
    // The outline follows its picture shown at another size (the thumbnail
    // while the full picture comes): same place, new pixels.
    void rescale(const QRectF &sceneRect, double sx, double sy);
    int pointIndexAt(const QPointF &scenePoint);
    bool outlineContains(const QPointF &p);

    // Material.
    // `asked`: the render is part of a request the scene counts (a material
    // chosen for a group); its end is reported as such.
    void applyBom(int bomId, int mode, bool asked = false);
    void applyBomMap(const QVariantMap &record, int mode, bool asked = false);
    void applyGridStyle(const QList<int> &bomIds);
    // The bars of a grid style laid over the area's material, painted over
    // its outline's bounding box; a null picture takes them off.
    void setGridBars(const QImage &bars);
    QImage gridBars() const { return m_gridBars; }
    void resetMaterial();
    // Renders on the thread pool; sChangeOver() follows when the picture is in.
    void renderPicture(bool asked = false);
    bool isRendering() const { return !m_renders.isEmpty(); }
    // A render some request asked for is still running.
    bool isRenderingAsked() const;
    // Takes in every picture still rendering, for a caller that paints now;
    // false when one has not come within a command's time-out.
    bool waitForRenders();
    QString showEditor();
    PropertyDlg *editor() const { return m_editor; }

    // What one render needs, copied so the pool never reads the item.
    struct RenderArg
    {
        QImage source;
        // set while the material's picture has still to be read
        QString sourcePath;
        bool sourceH = false;
        bool sourceV = false;
        QPainterPath outline;
        QList<QPointF> points;
        int pictureType = 1;
        int rotation = 0;
        bool mirrorH = false;
        bool mirrorV = false;
        bool rectangular = false;
    };
    struct RenderResult
    {
        bool ok = false;
        QString sourcePath;
        QImage source;
        QImage rendered;
    };
    static RenderResult renderArea(RenderArg arg);
    // The render the item would start now.
    RenderArg renderArg() const;

signals:
    void sProItemMouseClicked(ProductItem *item);
    // Every render's end; `asked` tells whether a request waits for it.
    void sChangeOver(bool asked);
    void sBackChange();
    void sItemMoveEnable(bool enable);
    void sChangeName(QString oldName);

public slots:
    void horiChange(int state);
    void horiChange();
    void vertiChange(int state);
    void vertiChange();
    void typeChange(int type);
    void doRotate();
    void doClear();

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool workerRunning() const;
    void cutToBounds();
    void closedPolygonOutline();
    void takeRender(QFutureWatcher<RenderResult> *watcher);

    QRect m_labelBox;
    QPointF m_corner0;
    QPointF m_corner2;
    QPoint m_labelPos;
    QImage m_source;
    // the material's picture not read yet, with its mirrors
    QString m_sourcePath;
    bool m_sourceH = false;
    bool m_sourceV = false;
    QImage m_rendered;
    QImage m_gridBars;
    int m_gridSetIndex = 0;
    QPointF m_box[2];
    PropertyDlg *m_editor = nullptr;
    ProductChange *m_worker = nullptr;
    QThread *m_thread = nullptr;
    QGraphicsPixmapItem *m_background = nullptr;
    QList<QPointF> m_points;
    QPainterPath m_outline;
    QPainterPath m_bounds;
    QString m_name;
    QString m_label;
    QString m_bomId;
    int m_bomMode = 0;
    int m_pictureType = 1;
    int m_bomKey = 0;
    int m_activeIndex = -1;
    float m_penScale = 1.0f;
    int m_rotation = 0;
    int m_upValue = 127;
    int m_downValue = 127;
    int m_leftValue = 127;
    int m_rightValue = 127;
    int m_layer = 0;
    int m_kind = 0;
    double m_margin = 0.0;
    bool m_closed = false;
    bool m_ellipse = false;
    bool m_editing = false;
    bool m_pressedInside = false;
    bool m_rectangular = false;
    bool m_mirrorV = false;
    bool m_mirrorH = false;
    bool m_cleared = false;
    bool m_backgroundReplaced = false;
    bool m_reshaped = false;
    bool m_editorLocked = false;
    int m_gridIndex = 0;
    quint64 m_renderSerial = 0;
    struct RunningRender
    {
        quint64 serial;
        QFutureWatcher<RenderResult> *watcher;
        bool asked;
    };
    QList<RunningRender> m_renders;
    mutable QMutex m_mutex;
};

#endif // PRODUCTITEM_H
