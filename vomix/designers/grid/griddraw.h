#ifndef GRIDDRAW_H
#define GRIDDRAW_H

#include "drawbase.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <functional>

class ProductItem;
class QPainter;
class QWidget;

// A drawing item of a grid-bar style: pane, part picture, ellipse, polygon,
// mask, polyline bar, group frame, straight or slanted bar. Points are
// fractions of the canvas (the rectangle the item is painted into); the
// pixel of a point in a canvas c is c.left + int(c.width * x + 0.5), and
// the same for y.
//
// Items live on the GUI thread, except that style pictures are painted on
// render workers: the process-wide values below are locked for that.
class GridDraw : public DrawBase
{
public:
    GridDraw();
    ~GridDraw() override;

    // --- edit history
    void restoreState(const QVariant &state) override;
    void recordInverse(const QVariant &state) override;

    // --- drawing and editing
    virtual bool addPoint(const QPointF &p);
    virtual bool fromMap(const QVariantMap &map);
    virtual void paint(QPainter *painter, const QRect &canvas, bool useSaved) = 0;
    virtual void paintHandles(QPainter *painter, const QRect &canvas, bool primary) = 0;
    // 0 missed, 1 the body, 2 + k handle k.
    virtual int hitTest(const QRect &canvas, const QPoint &p) = 0;
    // Appends context-menu codes; returns how many were added.
    virtual int menuCommands(int canvasWidth, int canvasHeight, QList<int> &codes);
    virtual void groupMenuCommands(QList<int> &codes);
    virtual void registerPriority(QMap<int, QString> &names);
    virtual GridDraw *toGridItem();
    virtual void mirrorHorizontal(const QRectF &frame);
    virtual void mirrorVertical(const QRectF &frame);
    virtual void mapIntoRect(const QRectF &r);
    virtual void collectGuideX(const QRect &canvas, QList<int> &xs);
    virtual void collectGuideY(const QRect &canvas, QList<int> &ys);
    virtual void collectCorners(const QRect &canvas, QList<QPoint> &corners);
    virtual void setLocked(bool locked);
    virtual bool liesIn(const QRectF &r);
    virtual int askWidth(int canvasWidth, int canvasHeight);
    virtual bool editEnds(int *end1, int *end2);
    virtual int askSetsIndex();
    virtual void setSetsIndex(int index);
    virtual void nudgeUp(int handle, const QSize &canvas);
    virtual void nudgeDown(int handle, const QSize &canvas);
    virtual void nudgeLeft(int handle, const QSize &canvas);
    virtual void nudgeRight(int handle, const QSize &canvas);
    virtual void setWidth(int pixels, int canvasWidth, int canvasHeight);
    virtual void setLineEnds(int end1, int end2);
    virtual int typeEx() const = 0;
    virtual void drag(int handle, const QPointF &delta, const QSize &canvas);
    virtual QVariantMap toMap(const QRectF &frame);
    virtual void applySets(const QList<int> &partIds);
    virtual QVariantMap editProperties(QWidget *parent);
    virtual void rotate(int degrees, int canvasWidth, int canvasHeight);
    // The pixels of the points (of the saved points when useSaved).
    virtual QVector<QPoint> toPixels(const QRect &canvas, bool useSaved) const;

    // --- points
    void appendPoint(const QPointF &p) { m_points.append(p); }
    void appendCorners(const QRectF &r);
    void setLastPoint(const QPointF &p);
    QPointF point(int i) const { return m_points.value(i); }
    QList<QPointF> points() const { return m_points; }
    void setPoints(const QList<QPointF> &points) { m_points = points; }
    QList<QPointF> savedPoints() const { return m_savedPoints; }
    void savePoints() { m_savedPoints = m_points; }
    void restoreSavedPoints();
    QRectF boundingRect() const;
    void translate(double dx, double dy);
    QList<QPointF> pointsInRect(const QRectF &r) const;

    // --- records
    void recordValue(const QString &key, const QVariant &value);
    QVariantMap snapshotMap() const;
    void applyProperties(const QVariantMap &map);
    QString toolTipText() const;
    bool hasPixelIn(const QRect &canvas, const QRect &r) const;
    QImage partImage() const;
    // The part's picture scaled to `size`, then turned a quarter when `turn`;
    // kept, since a style paints many bars of one part at one size.
    QImage scaledPartImage(const QSize &size, bool turn) const;
    // A scene item of the product picture: the points mapped into `area`.
    // Null when the scene has installed no item factory.
    ProductItem *createSceneItem(int unused, const QRectF &sceneRect, const QRectF &area, const QString &text) const;

    // --- fields
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    bool isHorizontal() const { return m_horizontal; }
    void setHorizontal(bool on) { m_horizontal = on; }
    bool isVertical() const { return m_vertical; }
    void setVertical(bool on) { m_vertical = on; }
    int defaultBid() const { return m_defaultBid; }
    int bomId() const { return m_bomId; }
    void setBomId(int id) { m_bomId = id; }
    QString bids() const { return m_bids; }
    int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }
    bool isEllipse() const { return m_ellipse; }
    int rotation() const { return m_rotate; }
    void setRotation(int rotate) { m_rotate = rotate; }
    int storedTypeEx() const { return m_storedTypeEx; }
    double gridWidth() const { return m_gridWidth; }
    void setGridWidth(double width) { m_gridWidth = width; }
    int lineEnd1() const { return m_lineEnd1; }
    int lineEnd2() const { return m_lineEnd2; }
    int setsIndex() const { return m_setsIndex; }

    // --- process-wide values
    static QString defaultName();
    static double lastGridWidth();
    static void setLastGridWidth(double width);
    static bool clipboardEmpty();
    // Back to the values at start: default name, last bar width,
    // clipboard, paste count, picture caches.
    static void resetSharedState();

    // --- hooks the product scenes install, so this layer reaches the
    // render core without including it
    using PartRecordLookup = std::function<QVariantMap(int partId)>;
    using PartSetLookup = std::function<QList<int>(int partId, int colourId)>;
    using SceneItemFactory = std::function<ProductItem *(const QRectF &sceneRect, const QList<QPointF> &outline,
                                                         const QString &name, const QString &label, int kind,
                                                         double gridWidth)>;
    static void setPartRecordLookup(const PartRecordLookup &lookup);
    static void setPartSetLookup(const PartSetLookup &lookup);
    static void setSceneItemFactory(const SceneItemFactory &factory);
    // Through the hook, or from the local `bom` table without it.
    static QVariantMap partRecord(int partId);
    // Through the hook; empty without it.
    static QList<int> partSet(int partId, int colourId);

    // --- outline text of points
    static QString outlineText(const QList<QPointF> &points);
    static QString outlineTextIn(const QList<QPointF> &points, const QRectF &frame);
    static QList<QPointF> readOutline(const QString &text);
    static QPoint pixel(const QRect &canvas, const QPointF &p);

    static QString commandText(int code);

protected:
    static void setDefaultName(const QString &name);

    QString m_name;
    int m_id = 0;
    int m_type = 0;
    bool m_horizontal = false;
    bool m_vertical = false;
    int m_defaultBid = 0;
    int m_bomId = 0;
    QString m_bids;
    int m_priority = 0;
    QList<QPointF> m_points;
    bool m_ellipse = false;
    int m_rotate = 0;
    int m_storedTypeEx = 0;
    double m_gridWidth = 0.0;
    int m_lineEnd1 = 0;
    int m_lineEnd2 = 0;
    int m_setsIndex = 0;
    QList<QPointF> m_savedPoints;
};

// A new item of the class of the code (1 to 5, 7 to 10), null otherwise.
GridDraw *createItem(int typeEx);
QString typeName(int typeEx);
void drawHandle(QPainter *painter, const QPoint &p);
bool nearPoint(const QPoint &a, const QPoint &b);
void copyItems(const QList<GridDraw *> &items);
// Copies of the clipboard, 10 pixels further right and down per paste.
QList<GridDraw *> pasteItems(const QRect &canvas);
bool clipboardEmpty();
// The local file of a part picture, fetched when missing; empty for an
// empty address.
QString partPictureFile(const QString &fileUrl);

#endif // GRIDDRAW_H
