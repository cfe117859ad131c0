/*
 * Declares the widget on which a product picture is composed. The host pushes in picture
 * addresses, a watermark, area records and material choices, and hears back through signals about
 * downloads, clicks and removed materials. CustomerOrder hands over a picture address, then the
 * area records, and after that applies materials to areas by group name; the picture's bytes may
 * still be on their way. Zoom is kept as several scales plus a list of running timelines, so the
 * steps of an animation and the resulting factor are separate state.
 */
#ifndef ORDERVIEW_H
#define ORDERVIEW_H

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Forward declarations are enough here because the header uses these types through pointers. A
// source file that calls into them, as customerorder.cpp does with the scene, has to include their
// headers itself.
class OrderScene;
class ProductItem;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QTimeLine;

// The composition view: a product or room picture fitted into the view with
// its material areas, zoomed by wheel, buttons or pinch, veiled while the
// full picture downloads, with the unchanged picture shown through occluding
// areas and a watermark over it. The view owns its scene and passes the host
// window's requests on to it.
class OrderView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit OrderView(QWidget *parent = nullptr);
    ~OrderView() override;

    // The scene stays the view's property: callers may walk its items, as
    // CustomerOrder::groupShows() does, but must not delete it.
    OrderScene *orderScene() const { return m_scene; }
    QGraphicsPixmapItem *pictureItem() const { return m_picture; }
    double fitScale() const { return m_fitScale; }
    // This is a fraction, not the percentage that sDownloading carries. It starts at 1.0;
    // CustomerOrder sets 0 before fetching a colour's picture and 1.0 afterwards.
    float downloadProgress() const { return m_progress; }
    // The full picture of this load could not be fetched: the thumbnail stays.
    bool downloadFailed() const { return m_downloadFailed; }
    // Listeners of sDownloading compare the reported address with this one, so that a report for
    // another picture does not count as the present one's arrival.
    QString downloadUrl() const { return m_downloadUrl; }
    QImage fullPicture() const { return m_fullPicture; }
    bool pictureSmoothing() const { return m_smoothing; }
    QList<QList<QPointF>> occlusionPolygons() const { return m_occlusions; }
    QVariantList areaRecords() const { return m_areaRecords; }
    int runningZoomAnimations() const { return m_animations.size(); }

    // The thumbnail's address comes first and the full picture's second. Both are strings, so
    // swapped arguments would compile without complaint.
    void loadPicture(const QString &fallbackUrl, const QString &pictureUrl);
    void setWatermark(const QVariantMap &map);
    void setDownloadProgress(float progress);
    void clearScene();
    void clearBomList();
    void removeBomByName(const QString &group);
    QString bomNames();
    void updateItemAt(int bid, int index, int position);
    // CustomerOrder passes the number of areas that have a material chosen, right after it loads
    // the picture of another colour.
    void setChangeOverPending(int count);
    void setChangeOverFlag(bool on);
    void setBomAttrName(const QString &name);
    void setLocalMode(bool on);
    void setEditMode(bool on);
    bool editMode() const { return m_editMode; }
    void setSceneTag(const QString &tag);
    void clearGridStyleId();
    int countItemsNamed(const QString &name) const;
    float zoomFactor() const { return m_zoomFactor; }
    // Pairs with zoomFactor(): reading the factor before loadPicture() and setting it afterwards
    // carries the user's zoom over to the new picture.
    void setZoom(float factor);
    QImage renderToImage();
    QPixmap renderToPixmap();
    QList<QImage> renderStateImages();
    void loadGridStyleAreas(const QVariantList &records);
    void addRecordAreas(const QString &outline, const QString &name, const QString &id, const QString &type,
                        const QString &ellipse, const QString &horizontal, const QString &vertical, int rotate,
                        int priority, int gridWidth);
    // Description record: position text, HTML, font, colour name, picture
    // name, kind ("0" text, "1" picture), scale.
    void addDescription(const QStringList &record);
    QString descriptionPositionText(QGraphicsItem *item) const;
    QList<QGraphicsItem *> textDescriptionItems() const;
    QList<QGraphicsItem *> pictureDescriptionItems() const;
    QStringList pictureDescriptionNames() const;

signals:
    void sShowOrder();
    void sShowFullScreen();
    void sClose();
    void sOpenPs();
    void sClearArea(QString name);
    void sUploadNareth();
    void sSetDefault();
    void sOrderViewClicked();
    void sProItemMouseClicked(ProductItem *item);
    void sCreateNewPro();
    void sChangeOver();
    void sShowLayers();
    void sChangeSize(int w, int h);
    // Here percent runs to 100, and CustomerOrder takes 100 together with a matching url as its
    // cue to build the material tabs.
    void sDownloading(int percent, QString url);
    void viewClicked();
    // This can be emitted while changeBom() is still running, so a listener has to have its own
    // records in order before it calls that slot.
    void bomRemoved(ProductItem *item);

public slots:
    void moveAllItemsToSceneCenter();
    void setLarger();
    void setSmaller();
    void setRectFlag(bool on);
    void setPolyFlag(bool on);
    void setEllipseFlag(bool on);
    void setPenFlag(bool on);
    void setClipFlag(bool on);
    void doDelRect(const QList<QPointF> &points);
    void doDelCurve(const QList<QPointF> &points);
    void setBackColor(const QColor &colour);
    // There are three overloads of this slot, so a connect() by member pointer has to name the
    // wanted one with QOverload.
    void changeBom(int bid, bool skipWhenCleared, bool recordChange);
    void changeBom(int bid, bool skipWhenCleared);
    void changeBom(int bid);
    // An empty style map with an empty entry list is what CustomerOrder passes before it lays a
    // plain material on the group.
    void changeGridStyle(const QString &group, const QVariantMap &style, const QList<int> &entries,
                         int glassBomId = 0);
    void setDespEdit(bool on);
    QMap<QString, int> getBomMap() const;
    void scalingTime(qreal value);
    void animFinished();
    void changeBack();
    void selectedItemName(const QString &name);
    void changedOverDone();
    void onUpdateDownloadProgress(int percent, const QString &url);
    void onDownloadFinished(const QString &url);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void fitPicture();
    void readPictureSmoothing();
    void startZoomAnimation();
    void updateZoomCursor();
    void paintOcclusion(QPainter *painter);
    void rebuildOcclusionPath();

    OrderScene *m_scene = nullptr;
    QGraphicsPixmapItem *m_picture = nullptr;
    QPainterPath m_occlusionPath;
    QPointF m_lastTouch;
    QList<QList<QPointF>> m_occlusions;
    // This list also answers runningZoomAnimations(), so a timeline has to leave it when it ends
    // or the count stays too high.
    QList<QTimeLine *> m_animations;
    QImage m_fullPicture;
    QColor m_watermarkColour;
    QVariantList m_areaRecords;
    double m_fitScale = 1.0;
    float m_baseScale = 1.0f;
    // Zoom steps waiting for the animation; kept apart from the pinch scale.
    float m_pendingSteps = 0.0f;
    // The scales start at 1, the neutral value for multiplying, so a view without a picture shows
    // its scene at natural size.
    float m_zoomFactor = 1.0f;
    float m_progress = 1.0f;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    QString m_watermarkContent;
    QString m_watermarkFontSize;
    QString m_watermarkFontColour;
    QString m_watermarkType;
    QString m_watermarkSwitch;
    QString m_brandName;
    QString m_downloadUrl;
    QString m_pictureUrl;
    QString m_fallbackUrl;
    bool m_editMode = false;
    bool m_smoothing = false;
    bool m_downloadFailed = false;
    QPointF m_wheelPoint;
};

#endif // ORDERVIEW_H
