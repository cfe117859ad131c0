#ifndef MATCHVIEW_H
#define MATCHVIEW_H

#include "productinfo.h"

#include <QGraphicsView>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QVariantMap>

class HttpFile;
class MatchScene;
class PolygonItem;
class QGraphicsPixmapItem;

// The room picture of the matching window with its material areas: fitted
// to the window, zoomed smoothly, panned and pinched by touch, greyed where
// the picture is still coming, and written out with the room's front layer
// drawn over the products.
class MatchView : public QGraphicsView
{
    Q_OBJECT
    Q_PROPERTY(int color READ color WRITE setColor)

public:
    explicit MatchView(QWidget *parent = nullptr);

    MatchScene *matchScene() const { return m_scene; }

    void setImage(const QImage &image);
    // Fits the picture to the view again, as a new picture is: after the
    // view changed its size.
    void fitToView();
    void loadAreas(const QList<QList<QPointF>> &outlines, const QStringList &names, const QStringList &outlineTexts,
                   const QList<QList<QPointF>> &frontPolygons, const QList<QList<QPointF>> &boundings);
    void fillProduct(const QImage &picture, const ProductInfo &product);
    void setDownloadKey(const QString &key) { m_downloadKey = key; }
    void setProgress(float progress);
    float progress() const { return m_progress; }
    QGraphicsPixmapItem *pictureItem() const { return m_pictureItem; }
    bool saveImage(const QString &path, bool watermark);
    QPixmap renderToPixmap();

    void clearAreas();
    void clearImages();
    void clearBom();
    void setBom(const QString &outlines, const QStringList &names);
    void setLayerImages(const QList<QImage> &images);
    void setPercent(int percent);
    void setTexture(const QString &exteriorKey, const QString &exteriorUrl);
    void applyAreaData(const QVariantMap &rows);
    void editAreas();
    QVariantMap defaultMap() const;
    QList<PolygonItem *> polygonItems() const;
    void setProductBind(bool bind);
    void setNoSave(bool noSave);

    float viewScale() const { return m_viewScale; }
    void setViewScale(float scale) { m_viewScale = scale; }
    float zoom() const { return m_zoom; }
    double fitScale() const { return m_fitScale; }
    QImage productImage() const { return m_productImage; }
    ProductInfo product() const { return m_product; }

    int color() const { return 0; }
    void setColor(int alpha);

signals:
    void sHideAll();
    void sClose();
    void sClearBom();
    void sPolygonItemClicked(PolygonItem *item, QPointF viewPos);
    void sPolygonItemSelected(PolygonItem *item);
    void sContextMenuHintHidden();
    void sSetDefault();
    void sDownLoadOver();
    void sShowFullScreen();
    void viewClicked();
    // A left press on the room picture itself, beside its areas.
    void roomPictureClicked();

public slots:
    void setLarger();
    void setSmaller();
    void doDownloadProcess(qlonglong received, qlonglong total, HttpFile *file);
    void scalingTime(qreal value);
    void animFinished();
    void mapPolygonItemPointFromScene(PolygonItem *item, QPointF scenePos);

protected:
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void startZoom();
    QImage renderScene(const QSize &size, const QRectF &source, const QBrush &background);

    MatchScene *m_scene = nullptr;
    QGraphicsPixmapItem *m_pictureItem = nullptr;
    QPainterPath m_frontClip;
    QPointF m_lastTouchPos;
    QString m_downloadKey;
    QImage m_productImage;
    ProductInfo m_product;
    float m_viewScale = 1.0f;
    double m_fitScale = 1.0;
    float m_zoom = 1.0f;
    float m_progress = 0.0f;
};

#endif // MATCHVIEW_H
