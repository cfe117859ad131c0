#ifndef VXPRODUCTITEM_H
#define VXPRODUCTITEM_H

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

template <typename T>
class QFutureWatcher;
class VXBomItem;

// One product of a product scene: its picture in the chosen colour, the
// parent of its material areas, and the composition of the areas' pictures
// into one flat product picture on the global thread pool.
class VXProductItem : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT

public:
    enum { Type = QGraphicsItem::UserType + 1 };

    struct BomLayer
    {
        int z = 0;
        bool shown = true;
        QImage image;
        QRectF rect;
    };

    // An area whose material replaces the product there: the product's
    // picture is made transparent under it.
    struct Erasure
    {
        QList<QPointF> points;
        bool polygon = true;
    };

    struct ProductRenderArg
    {
        QImage image;
        QList<BomLayer> layers;
        QList<Erasure> erasures; // applied to `image` before it is drawn
    };

    // The composed picture and, when areas were erased, the product's own
    // picture with them erased.
    struct ProductRenderResult
    {
        QImage composed;
        QImage erased;
    };

    explicit VXProductItem(QGraphicsItem *parent = nullptr);
    ~VXProductItem() override;

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QList<VXBomItem *> bomItems() const;
    void render();
    // The composition, in one piece on the calling thread or in `bands` bands
    // of rows on the global pool; the calling thread paints bands too, so a
    // busy pool never holds it up. A `canvas` of the picture's size that
    // nothing else holds is painted over instead of a new picture.
    static QImage composeImage(const ProductRenderArg &arg, int bands = 1, QImage canvas = QImage());
    static ProductRenderResult composeAndErase(ProductRenderArg arg, QImage canvas = QImage());
    // Masks the product's picture under the outline; the work is done with
    // the next composition, on the pool.
    void eraseArea(const QList<QPointF> &points, bool polygon);

    QString getColorName() const { return m_colorName; }
    QString getColorId() const { return m_colorId; }
    QString getLocalPicturePath() const { return m_localPicturePath; }
    QString getGridBomId() const { return m_gridBomId; }
    QString getProductId() const { return m_productId; }
    QPixmap getRenderedPixmap() const { return m_renderedPixmap; }
    QPixmap savedPixmap() const { return m_savedPixmap; }
    bool isAreaErased() const { return m_areaErased; }

    // Written by the scene model and the product scene.
    void setColor(const QString &id, const QString &name, const QString &price = QString(),
                  const QString &retailPrice = QString(), int unit = 0);
    void setLocalPicturePath(const QString &path) { m_localPicturePath = path; }
    void setGridBomId(const QString &id) { m_gridBomId = id; }
    void setProductData(const QString &id, const QString &name, const QString &note = QString(),
                        const QString &ccContent = QString(), const QString &rawPrice = QString(),
                        const QString &basePrice = QString(), int unit = 0);
    QString name() const { return m_name; }
    QString note() const { return m_note; }
    QString ccContent() const { return m_ccContent; }
    QString rawPrice() const { return m_rawPrice; }
    QString basePrice() const { return m_basePrice; }
    int unit() const { return m_unit; }
    QString colorPrice() const { return m_colorPrice; }
    QString colorRetailPrice() const { return m_colorRetailPrice; }
    int colorUnit() const { return m_colorUnit; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

signals:
    void renderFinished();

public slots:
    void processFinished(QImage image);

private:
    void renderCompleted();

    QString m_colorName;
    QString m_colorId;
    QString m_colorPrice;
    QString m_colorRetailPrice;
    int m_colorUnit = 0;
    QString m_localPicturePath;
    QString m_gridBomId;
    QString m_productId;
    QString m_name;
    QString m_note;
    QString m_ccContent;
    QString m_rawPrice;
    QString m_basePrice;
    int m_unit = 0;
    bool m_areaErased = false;
    QList<Erasure> m_pendingErasures;
    int m_erasuresInRender = 0;
    qint64 m_pictureInRender = 0; // the picture the running composition erases
    QPixmap m_savedPixmap;
    QPixmap m_renderedPixmap;
    double m_scale = 1.0;
    bool m_active = false;
    QFutureWatcher<ProductRenderResult> *m_watcher = nullptr;
};

#endif // VXPRODUCTITEM_H
