/*
 * Builds a grid style from a record and turns its items into canvas copies, scene items or
 * pictures. fromMap fills the groups by their groupIndex and holds a reference on each item until
 * the destructor releases it. Within a group the frame, type code 7, is expected first, since
 * toCanvasItems and renderSample skip groups that start otherwise. Pictures are rendered to local
 * files, uploaded under a new key and, in publishPictures, recorded with a command before the
 * style keeps their addresses. icon goes through the same path to get its thumbnail.
 */
#include "gridstyle.h"

#include "griddraw.h"
#include "httpfile.h"
#include "money.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "publicfunc.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"

#include <QAtomicInt>
#include <QFile>
#include <QPainter>

namespace {

// Shared by all styles and atomic, so two threads naming pictures at once still draw different
// numbers.
QAtomicInt s_pictureCounter(1);

bool isGroupFrame(const GridDraw *item)
{
    return item->typeEx() == 7;
}

// Paints every item of the group but its frame into the canvas.
void paintStyleGroup(QPainter &painter, const QList<GridDraw *> &items, const QRect &canvas)
{
    for (GridDraw *item : items) {
        if (!isGroupFrame(item)) {
            // Saving around each item keeps its pen, brush or transform from reaching the next
            // one.
            painter.save();
            item->paint(&painter, canvas, false);
            painter.restore();
        }
    }
}

QImage transparentStyleImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

GridStyle::~GridStyle()
{
    // The map is emptied before the releases, so code run by a release does not find a dying item
    // through this style.
    const QMap<int, QList<GridDraw *>> held = groups;
    groups.clear();
    for (const QList<GridDraw *> &items : held) {
        for (GridDraw *item : items)
            item->release();
    }
}

void GridStyle::resetSharedState()
{
    GridDraw::resetSharedState();
    s_pictureCounter.storeRelaxed(1);
}

// Adds to the groups already held and returns whether the style has any group afterwards.
bool GridStyle::fromMap(const QVariantMap &record)
{
    name = record.value(QStringLiteral("name")).toString();
    styleId = record.value(QStringLiteral("styleId")).toString();
    price = Money::decimalText(record.value(QStringLiteral("price")));
    // An address missing from the record leaves the present one in place, unlike name and id,
    // which become empty.
    if (record.contains(QStringLiteral("file_url")))
        file_url = record.value(QStringLiteral("file_url")).toString();
    if (record.contains(QStringLiteral("thumb_url")))
        thumb_url = record.value(QStringLiteral("thumb_url")).toString();
    for (const QVariant &element : record.value(QStringLiteral("gridList")).toList()) {
        const QVariantMap map = element.toMap();
        GridDraw *item = createItem(map.value(QStringLiteral("typeEx")).toInt());
        // A type code that yields no item is skipped and the rest of the list still loads.
        if (!item)
            continue;
        item->addRef();
        item->fromMap(map);
        // Items keep their record order within the group, which is what puts the frame first. A
        // missing groupIndex counts as 0.
        groups[map.value(QStringLiteral("groupIndex")).toInt()].append(item);
    }
    return !groups.isEmpty();
}

// Returns new items copied through their snapshot maps, so edits on the canvas do not reach the
// style. No reference is added here; holding the copies is up to the caller.
QList<GridDraw *> GridStyle::toCanvasItems() const
{
    QList<GridDraw *> items;
    for (const QList<GridDraw *> &group : groups) {
        if (group.isEmpty() || !isGroupFrame(group.first()))
            continue;
        GridDraw *frame = createItem(7);
        frame->fromMap(group.first()->snapshotMap());
        items << frame;
        const QRectF r = frame->boundingRect();
        for (int i = 1; i < group.size(); ++i) {
            GridDraw *copy = createItem(group.at(i)->typeEx());
            if (!copy)
                continue;
            copy->fromMap(group.at(i)->snapshotMap());
            // Members are stored relative to their frame, so each copy is mapped into the frame's
            // rectangle to get its place on the canvas.
            copy->mapIntoRect(r);
            items << copy;
        }
    }
    return items;
}

QList<ProductItem *> GridStyle::itemsForAreas(int n, const QRectF &sceneRect, const QList<QRectF> &areas,
                                              const QString &text) const
{
    QList<ProductItem *> made;
    const int count = groups.size();
    if (count == 0)
        return made;
    for (int i = 0; i < areas.size(); ++i) {
        // With 2 groups, five areas take groups 0, 1, 0, 1, 0. This looks up by key, so a key
        // absent from the map gives an empty list and no items for that area.
        const QList<GridDraw *> items = groups.value(i % count);
        for (GridDraw *item : items) {
            if (ProductItem *sceneItem = item->createSceneItem(n, sceneRect, areas.at(i), text))
                made << sceneItem;
        }
    }
    return made;
}

QImage GridStyle::groupImage(int index, const QSize &size) const
{
    if (groups.isEmpty() || size.isEmpty())
        return QImage();
    const QList<int> keys = groups.keys();
    // Wraps in both directions: with 3 groups, index -1 gives (-1 + 3) % 3 = 2. The position
    // counts through the sorted keys, so gaps between keys do not matter.
    const int position = ((index % keys.size()) + keys.size()) % keys.size();
    QImage image = transparentStyleImage(size);
    QPainter painter(&image);
    paintStyleGroup(painter, groups.value(keys.at(position)), QRect(0, 0, size.width(), size.height()));
    // The painter must finish before the image is handed out.
    painter.end();
    return image;
}

void GridStyle::applySets(int bomId, int colourId)
{
    QList<int> parts = GridDraw::partSet(bomId, colourId);
    // A part that belongs to no set is applied as a set of one.
    if (parts.isEmpty())
        parts = {bomId};
    for (const QList<GridDraw *> &items : qAsConst(groups)) {
        for (GridDraw *item : items)
            item->applySets(parts);
    }
}

bool GridStyle::renderSheet(const QString &path) const
{
    const int count = groups.size();
    if (count == 0)
        return false;
    QImage sheet = transparentStyleImage(QSize(count * 300, 800));
    QPainter painter(&sheet);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const int k = it.key();
        // A cell is placed by its key, so group 2 covers x 600 to 899. The two-point QRect
        // includes both corners.
        paintStyleGroup(painter, it.value(), QRect(QPoint(k * 300, 0), QPoint(k * 300 + 299, 799)));
        // drawRect paints its outline one pixel beyond the rectangle's right and bottom, so 298
        // and 798 reach the cell's last pixels.
        painter.drawRect(QRect(QPoint(k * 300, 0), QPoint(k * 300 + 298, 798)));
    }
    painter.end();
    return sheet.save(path);
}

bool GridStyle::renderThumbnail(const QString &path) const
{
    const int count = groups.size();
    QImage thumb = transparentStyleImage(QSize(120, 100));
    // Several groups share the 120 pixels: three get 40 each, at x 0, 40 and 80. A single group
    // takes 60 pixels, centred by the offset of 30.
    const double w = count > 1 ? 120.0 / count : 60.0;
    const double offset = count > 1 ? 0.0 : 30.0;
    QPainter painter(&thumb);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const int x = int(it.key() * w + offset);
        paintStyleGroup(painter, it.value(), QRect(QPoint(x, 0), QPoint(x + int(w) - 1, 99)));
        painter.drawRect(QRect(QPoint(x, 0), QPoint(x + int(w) - 2, 98)));
    }
    painter.end();
    return thumb.save(path);
}

bool GridStyle::renderSample(const QString &path) const
{
    if (groups.isEmpty() || groups.first().isEmpty())
        return false;
    const QRectF first = groups.first().first()->boundingRect();
    if (first.width() <= 0)
        return false;
    // The first item's proportions set the height of every cell: a box 0.5 wide and 0.8 high gives
    // 480 pixels for the 300 of width. Zero sizes are refused before the division and before the
    // image is made.
    const int height = int(first.height() * 300 / first.width());
    if (height <= 0)
        return false;
    QImage sample(QSize(groups.size() * 300, height), QImage::Format_ARGB32_Premultiplied);
    sample.fill(Qt::white);
    QPainter painter(&sample);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QList<GridDraw *> &items = it.value();
        if (items.isEmpty() || !isGroupFrame(items.first()))
            continue;
        const int k = it.key();
        const QRect canvas(QPoint(k * 300, 0), QPoint(k * 300 + 299, height - 1));
        for (int i = 1; i < items.size(); ++i) {
            // Painting a temporary copy lets the part be replaced without changing the style's own
            // item. No reference was taken on it, so it is deleted directly.
            GridDraw *copy = createItem(items.at(i)->typeEx());
            if (!copy)
                continue;
            QVariantMap map = items.at(i)->snapshotMap();
            // the portal shows every straight bar in one part
            if (copy->typeEx() == 8 || copy->typeEx() == 9)
                map.insert(QStringLiteral("bomId"), 115);
            copy->fromMap(map);
            painter.save();
            copy->paint(&painter, canvas, false);
            painter.restore();
            delete copy;
        }
        painter.drawRect(QRect(QPoint(k * 300, 0), QPoint(k * 300 + 298, height - 2)));
    }
    painter.end();
    return sample.save(path);
}

QString GridStyle::newPictureKey(const QString &prefix)
{
    // Returns the number before the increment, so the first key gets 1 and the next 2.
    const int number = s_pictureCounter.fetchAndAddRelaxed(1);
    return PublicFunc::uniquePictureName(QString::number(number), QStringLiteral("gridFile.png"), prefix);
}

bool GridStyle::uploadRendered(const QString &key, bool (GridStyle::*render)(const QString &) const) const
{
    const QString local = PhotoManager::cachePathForUrlLatin1(key);
    // QImage::save picks the format from the suffix, so the picture is first written under a .png
    // name and then moved to the cache path of its key.
    const QString rendered = local + QStringLiteral(".png");
    if (!(this->*render)(rendered))
        return false;
    // QFile::rename does not overwrite, so an older file at the target must go first.
    QFile::remove(local);
    if (!QFile::rename(rendered, local))
        return false;
    HttpFile http(true);
    return http.uploadToObjectStore(local, key);
}

bool GridStyle::uploadPictures(QString *fileUrl, QString *thumbUrl, QString *failure) const
{
    const QString sheetKey = newPictureKey(QStringLiteral("styleFile"));
    const QString thumbKey = newPictureKey(QStringLiteral("styleThumb"));
    // an address is handed out only for a picture the store holds
    if (!uploadRendered(sheetKey, &GridStyle::renderSheet)) {
        if (failure)
            *failure = QStringLiteral("样式图没有上传");
        return false;
    }
    if (!uploadRendered(thumbKey, &GridStyle::renderThumbnail)) {
        if (failure)
            *failure = QStringLiteral("缩略图没有上传");
        return false;
    }
    // Both addresses are written after both uploads, so a failure leaves the caller's strings
    // untouched.
    if (fileUrl)
        *fileUrl = sheetKey;
    if (thumbUrl)
        *thumbUrl = thumbKey;
    return true;
}

bool GridStyle::publishPictures(QString *fileUrl, QString *thumbUrl, QString *failure)
{
    // With both addresses known nothing is uploaded. If either is missing, both pictures are made
    // again under new keys.
    if (!file_url.isEmpty() && !thumb_url.isEmpty()) {
        if (fileUrl)
            *fileUrl = file_url;
        if (thumbUrl)
            *thumbUrl = thumb_url;
        return true;
    }
    QString sheetKey;
    QString thumbKey;
    if (!uploadPictures(&sheetKey, &thumbKey, failure))
        return false;
    QVariantMap data;
    data.insert(QStringLiteral("styleId"), styleId);
    data.insert(QStringLiteral("file_url"), sheetKey);
    data.insert(QStringLiteral("thumb_url"), thumbKey);
    bool ok = false;
    const QByteArray json = serialize(data, ok);
    QString reply;
    if (ok) {
        QByteArray body = Fendal::VCommand::formData(json);
        // Ends at the command time-out like every synchronous command.
        reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))
                    ->getPostResult(QStringLiteral("&cmd=updateStyleUrl"), body);
    }
    // Failed serialization leaves the reply empty, so it ends here as well. The members are set
    // after this check, so a later call starts over.
    if (reply != QLatin1String("yes")) {
        if (failure)
            *failure = QStringLiteral("图片地址没有保存");
        return false;
    }
    file_url = sheetKey;
    thumb_url = thumbKey;
    if (fileUrl)
        *fileUrl = sheetKey;
    if (thumbUrl)
        *thumbUrl = thumbKey;
    return true;
}

QString GridStyle::uploadPicture() const
{
    const QString key = newPictureKey(QStringLiteral("publicBom"));
    const QString rendered = PhotoManager::cachePathForUrlLatin1(key) + QStringLiteral(".png");
    // Uploads straight from the .png file and returns an empty string if rendering or uploading
    // fails.
    if (!renderSample(rendered))
        return QString();
    HttpFile http(true);
    return http.uploadToObjectStore(rendered, key) ? key : QString();
}

QIcon GridStyle::icon()
{
    QString sheet;
    QString thumb;
    if (!publishPictures(&sheet, &thumb))
        return QIcon();
    const QString file = PhotoManager::cachePathForUrlLatin1(thumb_url);
    // A thumbnail just published already lies at this cache path, because uploadRendered moved it
    // there; an older one may have to be fetched.
    if (!PictureFetcher::ensureCached(thumb_url, file))
        return QIcon();
    return QIcon(file);
}

QVariantMap GridStyle::toPortalMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("price"), price);
    map.insert(QStringLiteral("name"), name);
    // The id goes out as gridId, while fromMap reads styleId, so this map is not one to load a
    // style from.
    map.insert(QStringLiteral("gridId"), styleId);
    map.insert(QStringLiteral("type"), 1);
    return map;
}
