/*
 * Shows one material area over a product picture: a polygon item that loads its record, finds the
 * material file and paints it cut to its outline. On the GUI thread, loadArea, setBom or
 * needRender settle which material applies; render then copies the state into a BomRenderArg and
 * hands it to the pool, where the picture is decoded, mirrored, turned, fitted and clipped. The
 * result returns through the future watcher to renderCompleted, which stores the pixmap for paint
 * and emits renderFinished. A serial number ties a decoded material to the choice it was read for,
 * and a material not yet on disk is downloaded first.
 */
#include "vxbomitem.h"

#include "downloadmanager.h"
#include "imageconversion.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "money.h"
#include "outlinegeometry.h"
#include "outlinetext.h"
#include "photomanager.h"
#include "renderpool.h"
#include "vdatabase.h"
#include "vxproductitem.h"
#include "vxproductscenemodel.h"

#include <QDebug>
#include <QFile>
#include <QFuture>
#include <QImageReader>
#include <QMutex>
#include <QFutureWatcher>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyleOptionGraphicsItem>

namespace {

// What the capped reading of a material keeps at most, as the picture
// conversion does.
constexpr int MaxMaterialSide = 2000;

// Needs a query already standing on a row, after next() returned true. Values are keyed by column
// name, so if two columns share a name the later one overwrites the earlier.
QVariantMap rowMap(const QSqlQuery &query)
{
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), query.value(i));
    return row;
}

// A picture to paint on: premultiplied is what the painter draws fastest.
QImage canvas(int width, int height)
{
    // Negative sizes are clamped to 0, which gives a null image instead of an invalid request. The
    // fill is needed because a new QImage holds uninitialised memory, and the fits leave uncovered
    // parts as they find them.
    QImage image(qMax(width, 0), qMax(height, 0), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// The graphics parent owns the item; the QObject side has no parent, so the item is not deleted
// twice. productItem must also be the pixmap item whose size scales the outline: without it the
// polygon stays empty, although the other uses of m_productItem allow null.
VXBomItem::VXBomItem(const QVariantMap &area, VXProductItem *productItem)
    : QObject(nullptr), QGraphicsPolygonItem(productItem), m_productItem(productItem)
{
    // Being a child of the item, the watcher goes with it. It is connected before any future is
    // set, so no finish can be missed.
    m_watcher = new QFutureWatcher<BomRenderResult>(this);
    connect(m_watcher, &QFutureWatcher<BomRenderResult>::finished, this, &VXBomItem::renderCompleted);
    loadArea(area);
}

VXBomItem::~VXBomItem()
{
    prepareGeometryChange();
}

// This text is compared with the area's stored name, so it must match the database exactly. A
// match puts the area at z value 1000 and makes its render show a piece of the product picture
// instead of a material.
QString VXBomItem::occlusionAreaName()
{
    return QStringLiteral("遮挡区");
}

// Also compared with the stored area name. In selectBomByIndex a match redirects the choice to the
// bound material and leaves the area's own material alone.
QString VXBomItem::gridStyleAreaName()
{
    return QStringLiteral("格条样式");
}

// Stored points are relative to the parent's pixmap: (0.5, 0.25) on an 800 x 600 picture becomes
// (400, 150). The product's pixmap must therefore be set before the area loads; with a null pixmap
// each point falls on the origin.
QPolygonF VXBomItem::convertStringToPolygon(const QString &text) const
{
    auto *picture = dynamic_cast<QGraphicsPixmapItem *>(parentItem());
    if (!picture) {
        qDebug() << "[VXBomItem::convertStringToPolygon] parent item is null";
        return QPolygonF();
    }
    const QSizeF size = picture->pixmap().size();
    QPolygonF polygon;
    for (const QPointF &p : OutlineText::readAllPoints(text))
        polygon << QPointF(p.x() * size.width(), p.y() * size.height());
    return polygon;
}

// Ends with the material chosen and its candidate ids collected, but starts no render itself
// unless a download is needed, whose end calls render(). If the bom query fails it returns early,
// leaving the colour and the candidate ids untouched.
void VXBomItem::loadArea(const QVariantMap &area)
{
    setPolygon(convertStringToPolygon(area.value(QStringLiteral("select_area")).toString()));
    m_areaId = area.value(QStringLiteral("id")).toString();
    m_ellipse = area.value(QStringLiteral("ellipse")).toInt() != 0;
    m_area = area.value(QStringLiteral("name")).toString();
    // Kept as text: an empty column still yields one empty entry, which needRender drops when it
    // converts the parts to numbers.
    m_bids = area.value(QStringLiteral("bids")).toString().split(QLatin1Char(','));
    m_vertical = area.value(QStringLiteral("vertical")).toInt() != 0;
    m_horizontal = area.value(QStringLiteral("horizontal")).toInt() != 0;
    m_fillType = area.value(QStringLiteral("type")).toInt();
    m_rotate = area.value(QStringLiteral("rotate")).toInt();

    const int priority = area.value(QStringLiteral("priority")).toInt();
    // A negative priority draws the area beneath the product picture; its z value then still
    // orders it among the other areas there. The occlusion area ignores its priority for the z
    // value, so it covers areas with priorities below 1000.
    if (priority < 0)
        setFlag(QGraphicsItem::ItemStacksBehindParent);
    setZValue(m_area == occlusionAreaName() ? 1000 : priority);

    m_bom.defaultId = area.value(QStringLiteral("default_bid")).toString();
    m_bomId = m_bom.defaultId;
    m_bom.id = m_bomId;
    m_bom.isReplace = false;
    // The product's grid material wins; the row's bind_bom_id is used further down only when this
    // is empty.
    m_bom.bindBomId = m_productItem ? m_productItem->getGridBomId() : QString();

    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT * FROM bom WHERE id = ?"));
    query.addBindValue(m_bomId.toLongLong());
    if (!query.exec()) {
        qDebug() << "[VXBomItem::loadArea]" << query.lastError().text();
        return;
    }
    if (query.next()) {
        const QVariantMap row = rowMap(query);
        m_bom.styleId = row.value(QStringLiteral("style_id")).toString();
        if (m_bom.bindBomId.isEmpty())
            m_bom.bindBomId = row.value(QStringLiteral("bind_bom_id")).toString();
        m_bom.fileUrl = row.value(QStringLiteral("file_url")).toString();
        m_bom.price = Money::decimalText(row.value(QStringLiteral("price")));
        m_bom.retailPrice = Money::decimalText(row.value(QStringLiteral("retail_price")));
        m_bom.unit = row.value(QStringLiteral("unit")).toInt();
        m_bom.name = row.value(QStringLiteral("name")).toString();
        m_bom.isReplace = row.value(QStringLiteral("is_replace")).toInt() != 0;
        m_bom.id = m_bomId;
        m_bom.localPath = PhotoManager::cachePathForUrl(m_bom.fileUrl);
        setMaterialFile(m_bom.localPath);
    }
    query.finish();
    // Only the header is read here: the picture itself is decoded on the pool.
    if (!m_bom.fileUrl.isEmpty() && !QImageReader(m_bom.localPath).canRead())
        requestDownload();

    m_color = m_productItem ? m_productItem->getColorId() : QString();
    // Candidates that the index later steps through. A material with a style looks them up by its
    // bound material, a plain one by its own id. If the plain lookup for the colour does not
    // contain the material itself, for example material 7 with a result of 8 and 9, the colour is
    // dropped and getBomIds supplies the list.
    QList<int> ids;
    if (!m_bom.styleId.isEmpty()) {
        ids = VXProductSceneModel::getBomIdsByColor(m_bom.bindBomId.toInt(), m_color.toInt());
    } else {
        ids = VXProductSceneModel::getBomIdsByColor(m_bom.id.toInt(), m_color.toInt());
        if (ids.isEmpty() || !ids.contains(m_bom.id.toInt()))
            ids = VXProductSceneModel::getBomIds(m_bom.id.toInt());
    }
    m_bomIds = ids;
    m_bom.bomIds = ids;
}

// The signal is connected and the waiting flag set before the task is queued, so even a task that
// ends at once is noticed. m_bom must already hold the address and the cache path.
void VXBomItem::requestDownload()
{
    auto *info = new ImageDownloadInfo;
    info->url = m_bom.fileUrl;
    info->localPath = m_bom.localPath;
    info->kind = 1;
    ImageDownloadTask *task = ImageDownloadTask::create(info);
    connect(task, &ImageDownloadTask::downloadFinishedWithData, this, &VXBomItem::downloadFinished);
    m_awaitingMaterial = true;
    DownloadManager::getInstance()->addTask(task);
}

// Relies on m_bomId having been set to the row's id first, since the record's id is taken from
// there and not from the row. Selecting the file also discards the decoded picture of the previous
// material.
void VXBomItem::fillFromRow(const QVariantMap &row)
{
    m_bom.styleId = row.value(QStringLiteral("style_id")).toString();
    m_bom.bindBomId = row.value(QStringLiteral("bind_bom_id")).toString();
    m_bom.fileUrl = row.value(QStringLiteral("file_url")).toString();
    m_bom.price = Money::decimalText(row.value(QStringLiteral("price")));
    m_bom.unit = row.value(QStringLiteral("unit")).toInt();
    m_bom.name = row.value(QStringLiteral("name")).toString();
    m_bom.isReplace = row.value(QStringLiteral("is_replace")).toInt() != 0;
    m_bom.id = m_bomId;
    m_bom.localPath = PhotoManager::cachePathForUrl(m_bom.fileUrl);
    setMaterialFile(m_bom.localPath);
}

// The index wraps round the candidates: with 4 ids, index 5 picks the second. It must not be
// negative, as the remainder would be negative too. Nothing is rendered here; the caller has to
// call render() afterwards.
void VXBomItem::selectBomByIndex()
{
    if (m_bom.bomIds.isEmpty())
        return;
    const int id = m_bom.bomIds.at(m_index % m_bom.bomIds.size());
    const QVariantMap record = VXProductSceneModel::getBomInfo(id);
    m_bom.isReplace = record.value(QStringLiteral("is_replace")).toInt() != 0;
    // A grid style is drawn from its bound material, so only that id changes, and the area keeps
    // its own id, file and price.
    if (m_area == gridStyleAreaName()) {
        m_bom.bindBomId = QString::number(id);
        return;
    }
    m_bomId = QString::number(id);
    m_bom.id = m_bomId;
    // Keeps the record whole: its address and cache file go with its id.
    m_bom.fileUrl = record.value(QStringLiteral("file_url")).toString();
    m_bom.localPath = PhotoManager::cachePathForUrl(m_bom.fileUrl);
    m_bom.pixmap = QPixmap();
    setMaterialFile(m_bom.localPath);
    m_bom.unit = record.value(QStringLiteral("unit")).toInt();
    m_bom.price = Money::decimalText(record.value(QStringLiteral("price")));
    m_bom.name = record.value(QStringLiteral("name")).toString();
}

// Despite its name this also changes the item: it picks the material that suits the product's
// colour and loads its record. It starts from the product's own id list, falls back to getBomIds,
// and lets a match by name override both. False means no candidate was found or the final query
// failed. An item with a style returns true at once and keeps its record.
bool VXBomItem::needRender()
{
    if (!m_bom.styleId.isEmpty())
        return true;
    const int oldId = m_bom.id.toInt();

    QList<int> productBids;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("select bids from product_area where pid = ?"));
    query.addBindValue(m_productItem ? m_productItem->getProductId().toLongLong() : 0);
    if (query.exec() && query.next()) {
        // Parts that are not positive numbers are skipped, so an empty column or a stray comma
        // adds no id.
        for (const QString &part : query.value(0).toString().split(QLatin1Char(','))) {
            bool ok = false;
            const int id = part.toInt(&ok);
            if (ok && id > 0)
                productBids << id;
        }
    }
    query.finish();

    QList<int> list = VXProductSceneModel::getBomIdsByColorInBids(oldId, m_color.toInt(), productBids);
    if (list.isEmpty())
        list = VXProductSceneModel::getBomIds(oldId);

    // Names of the form "base--colour" are matched to the product's colour: "Oak--Red" on a
    // product coloured "Blue" looks for "Oak--Blue" among the area's ids. The first group is
    // greedy, so in "A--B--C" only "C" counts as the colour. A hit replaces the whole list with
    // that one id, whatever the index is.
    static const QRegularExpression colourNamed(QStringLiteral("^(.+)--(.+)$"));
    const QRegularExpressionMatch match = colourNamed.match(m_bom.name);
    if (match.hasMatch()) {
        const QString target = match.captured(1) + QStringLiteral("--")
                + (m_productItem ? m_productItem->getColorName() : QString());
        // Only the area's ids that are numbers reach the statement.
        QStringList marks;
        QList<qlonglong> ids;
        for (const QString &part : m_bids) {
            bool ok = false;
            const qlonglong id = part.toLongLong(&ok);
            if (ok) {
                ids << id;
                marks << QStringLiteral("?");
            }
        }
        if (!ids.isEmpty()) {
            // Only the question marks are put into the text; the ids are bound in the same order.
            // The list must not be empty, because "IN ()" is not valid in every database.
            query.prepare(QStringLiteral("SELECT * FROM bom WHERE id IN (%1)").arg(marks.join(QLatin1Char(','))));
            for (qlonglong id : ids)
                query.addBindValue(id);
            if (query.exec()) {
                while (query.next()) {
                    if (query.value(QStringLiteral("name")).toString() == target)
                        list = QList<int>{query.value(QStringLiteral("id")).toInt()};
                }
            } else {
                qDebug() << "[VXBomItem::needRender] " << query.lastError().text();
            }
            query.finish();
        }
    }
    if (list.isEmpty())
        return false;

    m_bomId = QString::number(list.at(m_index % list.size()));
    query.prepare(QStringLiteral("SELECT * FROM bom WHERE id = ?"));
    query.addBindValue(m_bomId.toLongLong());
    if (!query.exec())
        return false;
    if (query.next())
        fillFromRow(rowMap(query));
    return true;
}

// Takes over the whole record but does not repaint; render() has to follow. Exactly one source is
// used: a picture handed over clears the path, otherwise the file is read later on the pool with
// the size cap on.
void VXBomItem::setBom(Bom bom)
{
    m_bomId = bom.id;
    // A chosen material comes as its file and is read as the material list
    // reads it; a picture handed over is taken as it is.
    m_material = bom.pixmap.toImage();
    m_materialPath = m_material.isNull() ? bom.localPath : QString();
    m_capMaterial = true;
    // A render already running may still deliver the previous material. The new serial keeps
    // renderCompleted from storing that one under this choice.
    ++m_materialSerial;
    // The record is copied into each render's arguments, so emptying the pixmap keeps pixmap data,
    // which belongs to the GUI thread, out of the pool.
    bom.pixmap = QPixmap();
    m_bom = std::move(bom);
}

// Path, decoded picture and serial change together. Setting the path alone would leave the old
// picture in use, since a decoded picture is preferred to the file.
void VXBomItem::setMaterialFile(const QString &path)
{
    m_materialPath = path;
    m_capMaterial = false;
    m_material = QImage();
    ++m_materialSerial;
}

// Decodes on the calling thread if no render has stored the material yet, and does not keep the
// result, so repeated calls read the file again until one has.
QPixmap VXBomItem::materialPixmap() const
{
    if (!m_material.isNull())
        return QPixmap::fromImage(m_material);
    BomRenderArg arg;
    arg.imagePath = m_materialPath;
    arg.capImage = m_capMaterial;
    return QPixmap::fromImage(materialImage(arg));
}

// Starts the render and returns; renderFinished tells when the picture is in. Calling it again
// while one is running makes the watcher follow the new future, so the older result is not
// delivered.
void VXBomItem::render()
{
    if (m_material.isNull() && (m_materialPath.isEmpty() || !QFile::exists(m_materialPath))) {
        // No material to show (its download failed): the area ends empty, so
        // the product still composes and its notice goes. Reported after the
        // caller's loop, so areas started after this one are counted.
        m_img = QPixmap();
        update();
        QMetaObject::invokeMethod(this, &VXBomItem::renderFinished, Qt::QueuedConnection);
        return;
    }
    // Done before the arguments are gathered, on the GUI thread, because it changes the product
    // item. The second argument is true for a polygon and false for an ellipse.
    if (m_bom.isReplace && m_productItem)
        m_productItem->eraseArea(polygon().toList(), !m_ellipse);

    BomRenderArg arg;
    arg.image = m_material;
    arg.imagePath = m_materialPath;
    arg.capImage = m_capMaterial;
    arg.bom = m_bom;
    arg.horizontal = m_horizontal;
    arg.vertical = m_vertical;
    arg.rotate = m_rotate;
    arg.type = m_fillType;
    arg.index = m_index;
    arg.color = m_color;
    arg.area = m_area;
    arg.polygon = polygon();
    arg.ellipse = m_ellipse;
    if (m_productItem) {
        arg.gridBomId = m_productItem->getGridBomId();
        arg.productRect = m_productItem->boundingRect();
        // only the occlusion area shows the product's own picture
        if (m_area == occlusionAreaName())
            arg.productImage = m_productItem->pixmap().toImage();
    }
    m_serialInRender = m_materialSerial;
    // The lambda holds its own copy of the arguments and not the item, so the item may change or
    // be deleted while the pool works. Pixmaps were turned into images above because they must not
    // be handled outside the GUI thread.
    m_watcher->setFuture(RenderPool::run<BomRenderResult>([arg] { return renderWithMaterial(arg); }));
    m_rendering = true;
}

// The render's picture is shown even if the material changed meanwhile; only the decoded source is
// dropped then. The signal comes last, so a listener finds the new pixmap in place and m_rendering
// already false.
void VXBomItem::renderCompleted()
{
    // The empty future set below reports finished too.
    if (m_watcher->future().resultCount() == 0)
        return;
    BomRenderResult result = m_watcher->result();
    // Drops the watcher's copy, so the picture is taken over without copying.
    m_watcher->setFuture(QFuture<BomRenderResult>());
    // Kept only while the item still reads the same material.
    if (m_serialInRender == m_materialSerial && m_material.isNull() && !result.material.isNull())
        m_material = result.material;
    // Premultiplied with alpha already: nothing to scan on this thread.
    m_img = QPixmap::fromImage(std::move(result.picture), Qt::NoOpaqueDetection);
    update();
    m_rendering = false;
    emit renderFinished();
}

// Ignores the data passed along and looks at the file instead: if it is missing, render() ends the
// area empty. The path is read now, so a material chosen during the download is the one rendered.
void VXBomItem::downloadFinished(QVariant data)
{
    Q_UNUSED(data)
    m_awaitingMaterial = false;
    setMaterialFile(m_bom.localPath);
    render();
}

// Has to be reached through a signal: sender() is null on a direct call, and the picture is then
// ignored. The worker is released with deleteLater because it is still emitting.
void VXBomItem::renderImageFinished(QImage image)
{
    QObject *worker = sender();
    if (!worker || !worker->inherits("VXRenderWorker"))
        return;
    m_img = QPixmap::fromImage(image);
    update();
    worker->deleteLater();
    m_rendering = false;
}

void VXBomItem::renderError()
{
    QObject *worker = sender();
    if (!worker || !worker->inherits("VXRenderWorker"))
        return;
    worker->deleteLater();
    m_rendering = false;
}

void VXBomItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget)
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (m_img.isNull())
        return;
    // Unless the item asks for extended style options, exposedRect is its bounding rectangle, so
    // the pixmap is centred on the outline's box. renderPicture places the outline in the middle
    // of its result to match; changing one without the other shifts the area.
    const QRectF r = option->exposedRect;
    painter->drawPixmap(int(r.x() + r.width() / 2 - m_img.width() / 2.0),
                        int(r.y() + r.height() / 2 - m_img.height() / 2.0), m_img);
}

void VXBomItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPolygonItem::mousePressEvent(event);
    qDebug() << "--------------------------------";
    qDebug() << "index: " << m_index;
    qDebug() << "id: " << m_bom.id;
    qDebug() << "color: " << m_color;
    qDebug() << "area: " << m_area;
    qDebug() << "zValue: " << zValue();
    qDebug() << "areaId: " << m_areaId;
    qDebug() << "size: " << boundingRect().size();
    qDebug() << "isCounted: " << m_isCounted;
    qDebug() << "name: " << m_bom.name;
    qDebug() << "img: " << m_img;
    qDebug() << "--------------------------------";
}

// ---- the render ----------------------------------------------------------

QImage VXBomItem::renderBomImage(const BomRenderArg &arg)
{
    return renderWithMaterial(arg).picture;
}

// Runs on pool threads as well as the GUI thread. A picture already decoded is returned without
// touching the disk. With the cap on, a side of exactly 2000 passes unchanged, while 2001 takes
// the locked path below.
QImage VXBomItem::materialImage(const BomRenderArg &arg)
{
    if (!arg.image.isNull() || arg.imagePath.isEmpty())
        return arg.image;
    if (!arg.capImage)
        return QImage(arg.imagePath);
    const QImage image = Image::RGBImage(arg.imagePath);
    if (image.width() <= MaxMaterialSide && image.height() <= MaxMaterialSide)
        return image;
    // An oversized file is shrunk in place: one at a time.
    static QMutex capping;
    QMutexLocker lock(&capping);
    return Image::ResizeToMaxRGBImage(arg.imagePath);
}

// Returns the decoded material along with the finished picture, so the item can keep it and later
// renders skip the file. Both stay null when reading fails.
VXBomItem::BomRenderResult VXBomItem::renderWithMaterial(BomRenderArg arg)
{
    BomRenderResult result;
    result.material = materialImage(arg);
    if (result.material.isNull()) {
        qDebug() << "[VXBomItem::renderBomImage] src_img is null";
        return result;
    }
    result.picture = renderPicture(result.material, arg, true);
    return result;
}

// The order is fixed: choose the picture, mirror, turn, fit, then clip. Fitting comes after the
// turn because a quarter turn swaps width and height, and each fit has to measure the turned
// picture.
QImage VXBomItem::renderPicture(QImage picture, const BomRenderArg &arg, bool grownEdgeAngle)
{
    const QRectF r = arg.polygon.boundingRect();
    if (!arg.bom.styleId.isEmpty()) {
        picture = VXProductSceneModel::renderGridStyle(arg.color, r.size().toSize(), arg.gridBomId, arg.index,
                                                       arg.bom.bindBomId, arg.bom.styleId);
    } else if (!arg.bom.bomIds.isEmpty()) {
        applyCornerMirror(picture, arg.bom, arg.index);
    }
    // The occlusion piece replaces whatever was chosen above, but it still passes through the
    // mirror, turn and fit steps.
    if (arg.area == occlusionAreaName())
        picture = occlusionImage(arg.productRect.toRect(), arg.productImage, arg.polygon);
    if (picture.isNull())
        return QImage();

    // Mirroring must stay ahead of the turn: with a quarter turn, swapping the two steps gives a
    // different picture. A rotate value of 5 counts as 1, a turn of 90 degrees.
    if (arg.horizontal || arg.vertical)
        picture = picture.mirrored(arg.horizontal, arg.vertical);
    // Whole turns are left out: a rotation by 360 degrees is not exact.
    if (arg.rotate > 0 && arg.rotate % 4 != 0)
        picture = picture.transformed(QTransform().rotate((arg.rotate % 4) * 90.0), Qt::FastTransformation);

    // The fits may return a picture larger or smaller than the outline's box, which the centring
    // below allows for. An unknown type leaves the picture at its own size.
    switch (arg.type) {
    case 0: fitStretch(arg.polygon, picture); break;
    case 1: fitTopLeft(arg.polygon, picture); break;
    case 2: fitCenter(arg.polygon, picture); break;
    case 3: fitHeight(arg.polygon, picture); break;
    case 4: fitWidth(arg.polygon, picture); break;
    case 5: fitEdgeAngle(arg.polygon, arg.ellipse, grownEdgeAngle, picture); break;
    default: break;
    }
    if (picture.isNull())
        return QImage();

    // The outline's bounding box sits centred in the result.
    QImage result = canvas(picture.width(), picture.height());
    // Moves the outline into the result's coordinates. For a box of 100 x 50 at (30, 40) and a
    // result of 101 x 51, the corner (30, 40) lands on (0.5, 0.5). If the picture is narrower than
    // the box, part of the outline lies outside it and that part stays empty.
    QPolygonF clip;
    for (const QPointF &p : arg.polygon)
        clip << QPointF(p.x() - r.x() + result.width() * 0.5 - r.width() * 0.5,
                        p.y() - r.y() + result.height() * 0.5 - r.height() * 0.5);
    QPainterPath clipPath;
    clipPath.addPolygon(clip);
    clipPath.closeSubpath();
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(clipPath, Qt::ReplaceClip);
    painter.setClipping(true);
    painter.drawImage(0, 0, picture);
    painter.end();
    // Premultiplied, as a pixmap keeps it: the GUI thread then takes the
    // picture without converting every pixel.
    return result;
}

// Each of the first four positions has its own pair of mirror flags in the material's record. With
// 4 candidates, index 6 gives position 2 and reads hThird and vThird; positions from the fifth on
// are not mirrored.
void VXBomItem::applyCornerMirror(QImage &picture, const Bom &bom, int index)
{
    if (bom.bomIds.isEmpty())
        return;
    const QVariantMap record = VXProductSceneModel::getBomInfo(bom.id.toInt());
    static const char *const keys[][2] = { { "hFirst", "vFirst" }, { "hSecond", "vSecond" },
                                           { "hThird", "vThird" }, { "hFourth", "vFourth" } };
    const int k = index % bom.bomIds.size();
    if (k < 0 || k > 3)
        return;
    const bool h = record.value(QLatin1String(keys[k][0])).toBool();
    const bool v = record.value(QLatin1String(keys[k][1])).toBool();
    if (h || v)
        picture = picture.mirrored(h, v);
}

// The product picture is first scaled to the size it has in the scene, because the outline is
// measured in those pixels. The piece under the outline's box is then cut out, with fractions
// dropped, and clipped to the outline moved to the origin.
QImage VXBomItem::occlusionImage(const QRect &productRect, const QImage &productImage, const QPolygonF &outline)
{
    const QRectF r = outline.boundingRect();
    const QImage scaled = productImage.scaled(productRect.width(), productRect.height(), Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation);
    const QImage piece = scaled.copy(int(r.x()), int(r.y()), int(r.width()), int(r.height()));
    QImage result = canvas(piece.width(), piece.height());
    QPainterPath clip;
    clip.addPolygon(outline.translated(-r.x(), -r.y()));
    clip.closeSubpath();
    QPainter painter(&result);
    painter.setClipPath(clip, Qt::ReplaceClip);
    painter.drawImage(QRect(0, 0, int(r.width()), int(r.height())), piece);
    painter.setClipping(false);
    return result;
}

void VXBomItem::fitStretch(const QPolygonF &outline, QImage &picture)
{
    const QRectF r = outline.boundingRect();
    // contains() here tests the list of points, not the surface, so this asks whether the four box
    // corners are the outline's own points. (0,0), (100,0), (100,50), (0,50) pass and are simply
    // scaled. (0,0), (100,10), (100,60), (0,50) fail, as (100,0) is missing, and the picture is
    // warped to the slanted shape.
    if (outline.size() == 4) {
        const QList<QPointF> corners{ r.topLeft(), QPointF(r.x() + r.width(), r.y()),
                                      QPointF(r.x(), r.y() + r.height()),
                                      QPointF(r.x() + r.width(), r.y() + r.height()) };
        bool own = true;
        for (const QPointF &corner : corners)
            own = own && outline.contains(corner);
        if (!own) {
            picture = warpImageToQuad(picture, sortPointsByY(outline.toList()), true);
            return;
        }
    }
    // One pixel more than the truncated size, so a fractional box is still covered to its edge:
    // 100.6 wide gives 101.
    picture = picture.scaled(int(r.width() + 1), int(r.height() + 1), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
}

// Keeps the picture's scale. For a 200 x 100 box, a 150 x 300 picture shows its top 100 rows and
// leaves 50 columns on the right transparent.
void VXBomItem::fitTopLeft(const QPolygonF &outline, QImage &picture)
{
    const QRectF r = outline.boundingRect();
    QImage result = canvas(int(r.width()), int(r.height()));
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(0, 0, picture);
    painter.end();
    picture = result;
}

// Each axis is decided separately, without scaling. In a box 200 wide, a picture 300 wide is cut
// to its columns from 50 to 250, while one 100 wide is placed at 50 with empty margins.
void VXBomItem::fitCenter(const QPolygonF &outline, QImage &picture)
{
    const QRectF r = outline.boundingRect();
    const double W = picture.width();
    const double H = picture.height();
    QRectF source;
    QRectF target;
    if (r.width() < W) {
        // setX moves the left edge and keeps the right one, which alters the width, so setWidth
        // has to come after it.
        source.setX((W - r.width()) * 0.5);
        source.setWidth(r.width());
        target.setX(0);
        target.setWidth(r.width());
    } else {
        source.setX(0);
        source.setWidth(W);
        target.setX((r.width() - W) * 0.5);
        target.setWidth(W);
    }
    if (H > r.height()) {
        source.setY((H - r.height()) * 0.5);
        source.setHeight(r.height());
        target.setY(0);
        target.setHeight(r.height());
    } else {
        source.setY(0);
        source.setHeight(H);
        target.setY((r.height() - H) * 0.5);
        target.setHeight(H);
    }
    QImage result = canvas(int(r.width()), int(r.height()));
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture, source);
    painter.end();
    picture = result;
}

// The height decides the scale. For a 200 x 100 box, an 800 x 200 picture becomes 400 x 100 and
// loses its right half; a 100 x 200 one becomes 50 x 100 and stays narrower than the box.
void VXBomItem::fitHeight(const QPolygonF &outline, QImage &picture)
{
    const QRectF r = outline.boundingRect();
    picture = picture.scaledToHeight(int(r.height()), Qt::SmoothTransformation);
    if (r.width() < picture.width())
        picture = picture.copy(0, 0, int(r.width()), int(r.height()));
}

// The counterpart of fitHeight: the width decides the scale and surplus rows are cut from the
// bottom, while a picture that comes out too low is not stretched.
void VXBomItem::fitWidth(const QPolygonF &outline, QImage &picture)
{
    const QRectF r = outline.boundingRect();
    picture = picture.scaledToWidth(int(r.width()), Qt::SmoothTransformation);
    if (r.height() < picture.height())
        picture = picture.copy(0, 0, int(r.width()), int(r.height()));
}

// Grows the outline by a pixel so the fitted material reaches past its edge. The first four points
// must run top left, top right, bottom right, bottom left: (10,10), (110,10), (110,60), (10,60)
// become (9,9), (111,9), (111,61), (9,61). Further points stay put. An ellipse is spanned by
// points 0 and 2.
QPainterPath VXBomItem::outlinePath(const QPolygonF &outline, bool ellipse)
{
    QPainterPath path;
    if (outline.isEmpty())
        return path;
    if (ellipse) {
        const QPointF p0 = outline.first();
        const QPointF c = outline.size() >= 4 ? outline.at(2) : QPointF();
        path.addEllipse(QRectF(QPointF(p0.x() - 1, p0.y() - 1), QPointF(c.x() + 1, c.y() + 1)));
        return path;
    }
    static const QPointF growth[] = { QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1) };
    path.moveTo(outline.first() + growth[0]);
    for (int i = 1; i < outline.size(); ++i)
        path.lineTo(i < 4 ? outline.at(i) + growth[i] : outline.at(i));
    return path;
}

void VXBomItem::fitEdgeAngle(const QPolygonF &outline, bool ellipse, bool grown, QImage &picture)
{
    QPainterPath path;
    QRectF r0;
    if (grown) {
        path = outlinePath(outline, ellipse);
        r0 = path.toFillPolygon().boundingRect();
    } else {
        path.addPolygon(outline);
        r0 = outline.boundingRect();
    }
    if (path.length() <= 2.0) {
        picture = picture.copy(0, 0, int(r0.width()), int(r0.height()));
        if (!grown)
            return;
    }
    if (outline.size() < 2)
        return;
    // The angle of the first side sets the material's direction. The outline is turned by it, the
    // picture is scaled to cover the turned box, then turned back. Covering keeps the proportions:
    // for a 200 x 100 box, a 100 x 100 picture grows to 200 x 200.
    const double a = lineAngle(outline.at(0), outline.at(1));
    const QRectF r1 = path.toFillPolygon(QTransform().rotate(a)).boundingRect();
    picture = picture.scaled(r1.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    picture = picture.transformed(QTransform().rotate(-a), Qt::SmoothTransformation);
    QPainterPath box;
    box.addRect(r1);
    // Turning the box back shows where its centre lies in outline coordinates, which need not be
    // the centre of the outline's own box. The picture is shifted by the difference: centres (60,
    // 40) and (55, 38) draw it at (5, 2), since renderPicture centres the result on the outline's
    // box.
    const QRectF r2 = box.toFillPolygon(QTransform().rotate(-a)).boundingRect();
    QImage result = canvas(picture.width(), picture.height());
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(int(r2.x() + r2.width() * 0.5 - (r0.x() + r0.width() * 0.5)),
                      int(r2.y() + r2.height() * 0.5 - (r0.y() + r0.height() * 0.5)), picture);
    painter.end();
    picture = result;
}
