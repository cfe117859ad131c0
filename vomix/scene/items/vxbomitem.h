#ifndef VXBOMITEM_H
#define VXBOMITEM_H

#include "bom.h"

#include <QGraphicsPolygonItem>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <QVariant>

template <typename T>
class QFutureWatcher;
class VXProductItem;

// One material area of a product picture: chooses its material for the
// product's colour, fetches a missing picture, renders the area picture on
// the global thread pool and paints it over (or under) the product.
class VXBomItem : public QObject, public QGraphicsPolygonItem
{
    Q_OBJECT

public:
    enum { Type = QGraphicsItem::UserType + 4 };

    // Everything one render reads: a render never touches its item, which
    // may change or go while the render runs.
    struct BomRenderArg
    {
        QImage image;          // the material picture, or null to read it from:
        QString imagePath;     // its file, decoded by the render (off the GUI thread)
        bool capImage = false; // read it as a chosen material is read: RGB, at most 2000 a side
        Bom bom;
        bool horizontal = false;
        bool vertical = false;
        int rotate = 0;
        int type = 0;          // fill mode 0-5
        int index = 0;
        QString color;
        QString gridBomId;
        QString area;
        QPolygonF polygon;
        QRectF productRect;
        QImage productImage;
        bool ellipse = false;  // read by fill mode 5
    };

    // The area picture and the material it was made from, so a later render
    // need not read the file again.
    struct BomRenderResult
    {
        QImage picture;
        QImage material;
    };

    VXBomItem(const QVariantMap &area, VXProductItem *productItem);
    ~VXBomItem() override;

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QPolygonF convertStringToPolygon(const QString &text) const;
    void selectBomByIndex();
    bool needRender();
    void setBom(Bom bom);
    void render();

    static QImage renderBomImage(const BomRenderArg &arg);
    static BomRenderResult renderWithMaterial(BomRenderArg arg);
    // The material of `arg` as the render reads it.
    static QImage materialImage(const BomRenderArg &arg);

    // Steps of the render, shared with VXRenderWorker.
    static void applyCornerMirror(QImage &picture, const Bom &bom, int index);
    static QImage occlusionImage(const QRect &productRect, const QImage &productImage, const QPolygonF &outline);
    static void fitStretch(const QPolygonF &outline, QImage &picture);
    static void fitTopLeft(const QPolygonF &outline, QImage &picture);
    static void fitCenter(const QPolygonF &outline, QImage &picture);
    static void fitHeight(const QPolygonF &outline, QImage &picture);
    static void fitWidth(const QPolygonF &outline, QImage &picture);
    // With `grown`, the outline grown by a pixel (or its ellipse) is followed
    // and a short path only cuts the picture; without, the plain outline is
    // followed and a short path ends the mode with the cut.
    static void fitEdgeAngle(const QPolygonF &outline, bool ellipse, bool grown, QImage &picture);
    static QPainterPath outlinePath(const QPolygonF &outline, bool ellipse);
    // Steps 1-6 and the final cut, for a material picture that is there.
    static QImage renderPicture(QImage picture, const BomRenderArg &arg, bool grownEdgeAngle);

    Bom getBom() const { return m_bom; }
    QString getBomId() const { return m_bom.id; }
    QString getColorId() const { return m_color; }
    void setColorId(const QString &color) { m_color = color; }
    QPixmap getImg() const { return m_img; }
    QString area() const { return m_area; }
    QString areaId() const { return m_areaId; }
    QStringList bids() const { return m_bids; }
    QList<int> bomIds() const { return m_bomIds; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    bool isCounted() const { return m_isCounted; }
    void setCounted(bool counted) { m_isCounted = counted; }
    bool isRendering() const { return m_rendering; }
    // Its material's file is still on its way: the area shows it once it is in.
    bool isAwaitingMaterial() const { return m_awaitingMaterial; }
    bool isEllipse() const { return m_ellipse; }
    int fillType() const { return m_fillType; }
    // Decoded here and now: for a look at it, not for the render.
    QPixmap materialPixmap() const;
    QString materialPath() const { return m_materialPath; }

    static QString occlusionAreaName();
    static QString gridStyleAreaName();

signals:
    void renderFinished();

public slots:
    void downloadFinished(QVariant data);
    void renderImageFinished(QImage image);
    void renderError();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void loadArea(const QVariantMap &area);
    void fillFromRow(const QVariantMap &row);
    void requestDownload();
    void renderCompleted();
    void setMaterialFile(const QString &path);

    QString m_area;
    QString m_areaId;
    QStringList m_bids;
    bool m_ellipse = false;
    QList<int> m_bomIds;
    QString m_bomId;
    Bom m_bom;
    QString m_color;
    bool m_horizontal = false;
    bool m_vertical = false;
    int m_rotate = 0;
    int m_fillType = 0;
    int m_index = 0;
    // The material is read on the pool when the area first renders; the
    // picture read then is kept for later renders.
    QString m_materialPath;
    bool m_capMaterial = false;
    QImage m_material;
    int m_materialSerial = 0;   // counts material changes
    int m_serialInRender = 0;
    QPixmap m_img;
    VXProductItem *m_productItem = nullptr;
    bool m_isCounted = true;
    bool m_rendering = false;
    bool m_awaitingMaterial = false;
    QFutureWatcher<BomRenderResult> *m_watcher = nullptr;
};

#endif // VXBOMITEM_H
