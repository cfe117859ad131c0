#include "vxproductitem.h"

#include "outlinegeometry.h"
#include "renderpool.h"
#include "vxbomitem.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPainter>
#include <QSemaphore>

#include <atomic>
#include <memory>

namespace {

// Paints the rows of the composition from `top` on into `band`, a picture
// over exactly those rows: every layer is placed as on the whole picture and
// moved up by whole rows, so each pixel comes out as the one-piece drawing
// gives it.
void paintBand(const VXProductItem::ProductRenderArg &arg, QImage &band, int top)
{
    band.fill(Qt::transparent);
    QPainter painter(&band);
    painter.setRenderHint(QPainter::Antialiasing);
    bool productDrawn = false;
    for (const VXProductItem::BomLayer &layer : arg.layers) {
        if (!productDrawn && layer.z >= 0) {
            painter.drawImage(0, -top, arg.image);
            productDrawn = true;
        }
        if (!layer.shown)
            continue;
        painter.drawImage(int(layer.rect.x() + layer.rect.width() * 0.5 - layer.image.width() * 0.5),
                          int(layer.rect.y() + layer.rect.height() * 0.5 - layer.image.height() * 0.5) - top,
                          layer.image);
    }
    if (!productDrawn)
        painter.drawImage(0, -top, arg.image);
    painter.end();
}

// One banded composition, shared with the helpers it queued: a helper that
// starts after every band is taken finds nothing left and only lets go of it.
struct BandedComposition
{
    VXProductItem::ProductRenderArg arg;
    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
    int bands = 0;
    std::atomic<int> next{0};
    QSemaphore painted;

    void paintRemaining()
    {
        for (int i = next.fetch_add(1); i < bands; i = next.fetch_add(1)) {
            const int top = int(qint64(height) * i / bands);
            const int bottom = int(qint64(height) * (i + 1) / bands);
            QImage band(bits + top * bytesPerLine, width, bottom - top, bytesPerLine,
                        QImage::Format_ARGB32_Premultiplied);
            paintBand(arg, band, top);
            painted.release();
        }
    }
};

} // namespace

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
    // Nothing to compose before the product's picture is in: the scene
    // renders again once it has been set.
    if (pixmap().isNull()) {
        m_renderedPixmap = QPixmap();
        return;
    }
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
    // The plain picture stands in until the composition is back; the old
    // composition is painted over unless someone still holds it.
    QImage canvas = m_renderedPixmap.toImage();
    m_renderedPixmap = pixmap();
    // Held once however often the task is copied: the composition then has
    // the only reference to it.
    const auto held = std::make_shared<QImage>(std::move(canvas));
    m_watcher->setFuture(RenderPool::run<ProductRenderResult>([arg, held] {
        return composeAndErase(arg, std::move(*held));
    }));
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

VXProductItem::ProductRenderResult VXProductItem::composeAndErase(ProductRenderArg arg, QImage canvas)
{
    ProductRenderResult result;
    if (!arg.erasures.isEmpty()) {
        for (const Erasure &erasure : qAsConst(arg.erasures))
            arg.image = maskImageByOutline(arg.image, erasure.points, erasure.polygon);
        // Premultiplied here, as a pixmap holds it: made on the window's
        // thread, the conversion would wait for pool threads busy rendering.
        arg.image = std::move(arg.image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        result.erased = arg.image;
    }
    result.composed = composeImage(arg, RenderPool::threads(), std::move(canvas));
    return result;
}

QImage VXProductItem::composeImage(const ProductRenderArg &arg, int bands, QImage canvas)
{
    // Premultiplied, as the pixmap it becomes keeps it: converting a large
    // picture either way costs tens of milliseconds, on the GUI thread.
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    // Painting over the last composition spares the thousands of page
    // faults a fresh picture of this size costs.
    QImage result = canvas.size() == arg.image.size() && canvas.format() == format && canvas.isDetached()
            ? std::move(canvas)
            : QImage(arg.image.size(), format);
    bands = qMin(bands, result.height());
    if (bands <= 1) {
        paintBand(arg, result, 0);
        return result;
    }
    auto run = std::make_shared<BandedComposition>();
    run->arg = arg;
    run->bits = result.bits();
    run->bytesPerLine = result.bytesPerLine();
    run->width = result.width();
    run->height = result.height();
    run->bands = bands;
    for (int i = 1; i < bands; ++i)
        RenderPool::start([run] { run->paintRemaining(); });
    run->paintRemaining();
    // Only bands already taken are waited for, and whoever took one is
    // painting it.
    run->painted.acquire(bands);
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
