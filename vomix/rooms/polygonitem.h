/*
 * Declares a graphics item that holds an outline, the product filling it and the tiling values,
 * and hands the resulting pictures out as images. The inline setters only store their argument;
 * the tiling slots take one int each, the kind of value PolygonWdt's signals send. Render state is
 * kept apart from the tiling values: worker and thread pointers, busy and pending flags, and a
 * serial for the newest request. Since a picture can arrive later than the change that asked for
 * it, readers should look at isBusy() before relying on shownImage().
 */
#ifndef POLYGONITEM_H
#define POLYGONITEM_H

#include "imagechange.h"
#include "productinfo.h"

#include <QColor>
#include <QGraphicsObject>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QPropertyAnimation;
class QThread;

// One material area of a room picture in the matching window: the outline
// the product is filled into, its door-leaf settings and the picture laid
// out from them. Live changes render on the item's own thread; the picture
// shown is always the one of the last change.
class PolygonItem : public QGraphicsObject
{
    Q_OBJECT

public:
    PolygonItem();
    ~PolygonItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setViewScale(float scale) { m_viewScale = scale; }
    void setNoSave(bool noSave) { m_noSave = noSave; }
    void setPoints(const QList<QPointF> &points);
    // Keeps the outline as text, despite the name, and leaves m_points alone; setPoints() takes
    // the points themselves.
    void setName(const QString &outlineText) { m_outlineText = outlineText; }
    QString outlineText() const { return m_outlineText; }
    void setBounding(const QList<QPointF> &points);
    void setPid(const QString &pid) { m_pid = pid; }
    QString pid() const { return m_pid; }
    void setRowId(const QString &rowId) { m_rowId = rowId; }
    void setBom(const QString &outlines, const QStringList &names);
    void setLayerImages(const QList<QImage> &images);
    void fillProduct(const QImage &picture, const ProductInfo &product);
    void setAreaData(const QVariantMap &row);
    void setTexture(const QString &exteriorKey, const QString &exteriorUrl);
    // Forgets the texture key only: the URL and the picture members keep their values.
    void clearImages() { m_exteriorKey.clear(); }
    void clearBom();
    void setWatermarkVisible(bool visible);

    // The area's row id in room_area; empty for an area without a row.
    QString productId() const { return m_rowId; }
    // The product's id as a number, while productId() above returns the row id. An empty or
    // non-numeric id gives 0.
    int areaId() const { return m_product.id.toInt(); }
    QString areaString();
    ProductInfo product() const { return m_product; }

    int doorCount() const { return m_across; }
    int doorVCount() const { return m_down; }
    int overlap() const { return m_overlap; }
    int divisor() const { return m_divisor; }
    int leafStyle() const { return m_leafStyle; }
    bool rowFlip() const { return m_rowFlip; }
    bool gridForced() const { return m_grid; }
    int turnOver() const { return m_turnOver; }
    int vmirror() const { return m_vmirror; }
    // A render has started and its picture is not shown yet.
    bool isBusy() const { return m_busy; }
    QImage texture() const { return m_texture; }
    QImage currentImage() const { return m_current; }
    QImage stitchedImage() const { return m_stitched; }
    QImage shownImage() const { return m_shown; }
    // k counts from 1: leafImage(1) gives m_leaves[0] and leafImage(3) gives m_leaves[2]. 0, 4 and
    // other values outside the range give a null QImage, so callers can test isNull() instead of
    // the index.
    QImage leafImage(int k) const { return (k >= 1 && k <= 3) ? m_leaves[k - 1] : QImage(); }
    QString watermarkText() const { return m_watermarkText; }
    QColor watermarkColor() const { return m_watermarkColor; }
    QList<QAction *> actions() const;
    // The render worker, living on the item's thread while a render runs.
    ImageChange *worker() const { return m_worker; }

signals:
    void sSetDefault();
    void sSelected();
    void sClearBom();
    void sPolygonItemClicked(PolygonItem *item, QPointF scenePos);

public slots:
    void doEdit();
    // Overloads the slot above, so a connect by member pointer has to name the version it wants
    // with QOverload.
    void doEdit(QList<PolygonItem *> items);
    void styleChange(int value);
    void vStyleChange(int value);
    void setPercent(int value);
    void backUpdate();
    void horizontalChange(int index);
    void verticalChange(int index);
    void hMirror(int value);
    void vMirror(int value);
    void repeatChange(int value);
    void groupChange(int value);
    void doClear();
    void doClearCurrentArea();
    void showLabel();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private slots:
    void renderOver();
    void threadFinished();

private:
    void readWatermark();
    void createActions();
    void connectSignals();
    void startRender();
    void launchRender();
    ImageChange::Arg renderArg() const;
    void showPicture(const QImage &picture);
    // Static, so it reads nothing of the item: the result goes into the caller's array, which
    // needs room for two points, as m_outlineBounds and m_boundingBounds have.
    static void computeBounds(QPointF bounds[2], const QList<QPointF> &points);

    ProductInfo m_product;
    // Both counts start at 1, one leaf each way; PolygonWdt's number signals carry zero-based
    // indexes, where one leaf is 0.
    int m_across = 1;
    int m_down = 1;
    int m_turnOver = 0;
    int m_vmirror = 0;
    int m_light = 0;
    int m_divisor = 15;
    int m_overlap = 0;
    int m_leafStyle = 0;
    int m_watermarkSize = 0;
    bool m_rowFlip = true;
    bool m_noSave = false;
    bool m_hovered = false;
    bool m_grid = false;
    bool m_busy = false;
    bool m_watermarkOn = false;
    bool m_watermarkShown = false;
    bool m_pending = false;
    float m_viewScale = 1.0f;
    QString m_watermarkText;
    QColor m_watermarkColor;
    QString m_outlineText;
    QString m_subAreas;
    QString m_exteriorKey;
    QString m_exteriorUrl;
    QString m_rowId;
    QString m_pid;
    QStringList m_subNames;
    QList<QPointF> m_points;
    QList<QPointF> m_bounding;
    QImage m_current;
    QImage m_texture;
    QImage m_shown;
    QImage m_leaves[3];
    QImage m_stitched;
    QPointF m_outlineBounds[2];
    QPointF m_boundingBounds[2];
    QPainterPath m_path;
    QAction *m_actMore = nullptr;
    QAction *m_actClear = nullptr;
    QAction *m_actClearCurrent = nullptr;
    QAction *m_actCover = nullptr;
    // Null at first, so worker() can return null before a render has begun and callers have to
    // check it.
    ImageChange *m_worker = nullptr;
    QThread *m_thread = nullptr;
    quint64 m_serial = 0; // of the newest render asked for
    QPropertyAnimation *m_fade = nullptr;
};

#endif // POLYGONITEM_H
