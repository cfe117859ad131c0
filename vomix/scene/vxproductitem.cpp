#include "vxproductitem.h"

#include "outlinegeometry.h"
#include "vxbomitem.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent>

VXProductItem::VXProductItem(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsPixmapItem(parent)
{
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
    setTransformationMode(Qt::SmoothTransformation);
    m_watcher = new QFutureWatcher<ProductRenderResult>(this);
    connect(m_watcher, &QFutureWatcher<ProductRenderResult>::finished, this, &VXProductItem::renderCompleted);
    m_renderedPixmap = pixmap();
}

VXProductItem::~VXProductItem() = default;

void VXProductItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QGraphicsPixmapItem::paint(painter, option, widget);
}

void VXProductItem::setColor(const QString &id, const QString &name, const QString &price,
                             const QString &retailPrice, int unit)
{
    m_colorId = id;
    m_colorName = name;
    m_colorPrice = price;
    m_colorRetailPrice = retailPrice;
    m_colorUnit = unit;
}

void VXProductItem::setProductData(const QString &id, const QString &name, const QString &note,
                                   const QString &ccContent, const QString &rawPrice,
                                   const QString &basePrice, int unit)
{
    m_productId = id;
    m_name = name;
    m_note = note;
    m_ccContent = ccContent;
    m_rawPrice = rawPrice;
    m_basePrice = basePrice;
    m_unit = unit;
}

QList<VXBomItem *> VXProductItem::bomItems() const
{
    QList<VXBomItem *> items;
    for (QGraphicsItem *child : childItems()) {
        if (child->type() == VXBomItem::Type)
            items << static_cast<VXBomItem *>(child);
    }
    return items;
}

void VXProductItem::render()
{
    ProductRenderArg arg;
    for (VXBomItem *item : bomItems()) {
        BomLayer layer;
        layer.z = int(item->zValue());
        layer.shown = item->isCounted();
        layer.image = item->getImg().toImage();
        layer.rect = item->polygon().boundingRect();
        arg.layers << layer;
    }
    arg.image = pixmap().toImage();
    arg.erasures = m_pendingErasures;
    m_erasuresInRender = m_pendingErasures.size();
    m_pictureInRender = pixmap().cacheKey();
    // The plain picture stands in until the composition is back; letting the
    // old composition go first lets the new one reuse its memory.
    m_renderedPixmap = pixmap();
    m_watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &VXProductItem::composeAndErase, arg));
}

void VXProductItem::renderCompleted()
{
    // The empty future set below reports finished too.
    if (m_watcher->future().resultCount() == 0)
        return;
    ProductRenderResult result = m_watcher->result();
    // The watcher's copy goes, so the pictures below are taken over without
    // copying their pixels.
    m_watcher->setFuture(QFuture<ProductRenderResult>());
    // A picture set meanwhile (another colour) is erased by the next composition.
    if (!result.erased.isNull() && pixmap().cacheKey() == m_pictureInRender) {
        m_savedPixmap = pixmap();
        m_areaErased = true;
        setPixmap(QPixmap::fromImage(std::move(result.erased), Qt::NoOpaqueDetection));
        m_pendingErasures = m_pendingErasures.mid(m_erasuresInRender);
        m_erasuresInRender = 0;
    }
    // Every pixel is already premultiplied and the picture has alpha: no
    // need to scan 12 MB for opacity on this thread.
    m_renderedPixmap = QPixmap::fromImage(std::move(result.composed), Qt::NoOpaqueDetection);
    update();
    emit renderFinished();
}

VXProductItem::ProductRenderResult VXProductItem::composeAndErase(ProductRenderArg arg)
{
    ProductRenderResult result;
    if (!arg.erasures.isEmpty()) {
        for (const Erasure &erasure : qAsConst(arg.erasures))
            arg.image = maskImageByOutline(arg.image, erasure.points, erasure.polygon);
        result.erased = arg.image;
    }
    result.composed = composeImage(arg);
    return result;
}

QImage VXProductItem::composeImage(const ProductRenderArg &arg)
{
    QImage result(arg.image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    bool productDrawn = false;
    for (const BomLayer &layer : arg.layers) {
        if (!productDrawn && layer.z >= 0) {
            painter.drawImage(0, 0, arg.image);
            productDrawn = true;
        }
        if (!layer.shown)
            continue;
        painter.drawImage(int(layer.rect.x() + layer.rect.width() * 0.5 - layer.image.width() * 0.5),
                          int(layer.rect.y() + layer.rect.height() * 0.5 - layer.image.height() * 0.5),
                          layer.image);
    }
    if (!productDrawn)
        painter.drawImage(0, 0, arg.image);
    painter.end();
    // Premultiplied, as the pixmap it becomes keeps it: converting a large
    // picture either way costs tens of milliseconds, on the GUI thread.
    return result;
}

void VXProductItem::eraseArea(const QList<QPointF> &points, bool polygon)
{
    m_pendingErasures << Erasure{points, polygon};
}

void VXProductItem::processFinished(QImage image)
{
    setPixmap(QPixmap::fromImage(image));
}
