/*
 * Keeps a room's areas as scene items and in m_areas, and applies pictures, data and edits to
 * them. loadAreas() replaces the whole set through clearAreas() and addPolygonItem(), which also
 * passes each area's signals on. Most bulk operations ask targets() which areas to touch, while
 * fillProduct() and editAreas() work from the whole selection, or from all areas if it is empty.
 * With product binding on, a fill without a selection looks up the product's group in the database
 * and spreads it over the areas.
 */
#include "matchscene.h"

#include "editionconfig.h"
#include "photomanager.h"
#include "polygonitem.h"
#include "vdatabase.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;

MatchScene::MatchScene(QObject *parent)
    : QGraphicsScene(parent)
{
}

PolygonItem *MatchScene::addPolygonItem(const QList<QPointF> &points, const QString &outlineText)
{
    auto *item = new PolygonItem;
    item->setViewScale(m_viewScale);
    item->setNoSave(m_noSave);
    connect(item, &PolygonItem::sSetDefault, this, &MatchScene::sSetDefault);
    connect(item, &PolygonItem::sSelected, this, &MatchScene::setPolySelect);
    connect(item, &PolygonItem::sClearBom, this, &MatchScene::sClearBom);
    connect(item, &PolygonItem::sPolygonItemClicked, this, &MatchScene::sPolygonItemClicked);
    m_areas << item;
    addItem(item);
    // Without points the area joins the scene bare, and its name is not set either.
    if (!points.isEmpty()) {
        item->setPoints(points);
        item->setName(outlineText);
    }
    update();
    return item;
}

void MatchScene::loadAreas(const QList<QList<QPointF>> &outlines, const QStringList &names,
                           const QStringList &outlineTexts, const QList<QList<QPointF>> &boundings)
{
    // the old areas go with their list, or they stay drawn and clickable
    clearAreas();
    // Stops at the shorter list: three outlines with two texts give two areas. names and boundings
    // may be shorter still.
    for (int i = 0; i < outlines.size() && i < outlineTexts.size(); ++i) {
        PolygonItem *item = addPolygonItem(outlines.at(i), outlineTexts.at(i));
        // A missing or empty bounding falls back to the outline itself.
        item->setBounding(i < boundings.size() && !boundings.at(i).isEmpty() ? boundings.at(i) : outlines.at(i));
        if (i < names.size())
            item->setPid(names.at(i));
    }
}

void MatchScene::clearAreas()
{
    // The member list is emptied first, so code that runs during removal, such as a
    // selectionChanged() handler, finds no pointer to a deleted area there.
    const QList<PolygonItem *> areas = m_areas;
    m_areas.clear();
    for (PolygonItem *item : areas) {
        removeItem(item);
        delete item;
    }
}

QList<PolygonItem *> MatchScene::targets() const
{
    // selectedItems() has no set order, so with several areas selected it is not fixed which one
    // comes first.
    if (PolygonItem *selected = selectedPolygonItem())
        return {selected};
    return m_areas;
}

void MatchScene::clearImages()
{
    for (PolygonItem *item : targets())
        item->clearImages();
}

void MatchScene::clearBom()
{
    for (PolygonItem *item : targets())
        item->clearBom();
}

void MatchScene::setBom(const QString &outlines, const QStringList &names)
{
    for (PolygonItem *item : targets())
        item->setBom(outlines, names);
}

void MatchScene::setLayerImages(const QList<QImage> &images)
{
    for (PolygonItem *item : targets())
        item->setLayerImages(images);
}

void MatchScene::setPercent(int percent)
{
    for (PolygonItem *item : targets())
        item->setPercent(percent);
}

void MatchScene::setTexture(const QString &exteriorKey, const QString &exteriorUrl)
{
    for (PolygonItem *item : targets()) {
        item->setTexture(exteriorKey, exteriorUrl);
        item->backUpdate();
    }
}

QStringList MatchScene::productGroup(const QString &productId) const
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("SELECT pids, group_name FROM product_relationship WHERE pids LIKE ?"));
    // The commas around the id keep 7 from matching a text such as ",17,70,".
    query.addBindValue(QStringLiteral("%,") + productId + QStringLiteral(",%"));
    if (!query.exec()) {
        qDebug() << "[MatchScene::fillProduct] SQL ERROR:" << query.lastError().text();
        return {};
    }
    // With several matching rows the last one read wins.
    QString group;
    while (query.next())
        group = query.value(0).toString();
    if (group.size() < 2)
        return {};
    // stored as ",7,8,": one comma on each side
    return group.mid(1, group.size() - 2).split(QLatin1Char(','));
}

void MatchScene::fillProduct(const QImage &picture, const ProductInfo &product)
{
    // A selection takes the picture as it is, without the product group. An area that has a pid is
    // passed over, here and below.
    const QList<PolygonItem *> selected = selectedPolygonItems();
    if (!selected.isEmpty()) {
        for (PolygonItem *item : selected) {
            if (item->pid().isEmpty())
                item->fillProduct(picture, product);
        }
        update();
        return;
    }

    // Areas and group members are paired by position. With the group 7, 8 and three areas, the
    // first gets product 7, the second 8, and the third, past the end of the group, the product
    // passed in. An area with a pid still uses up its position.
    const QStringList group = m_productBind ? productGroup(product.id) : QStringList();
    for (int i = 0; i < m_areas.size(); ++i) {
        PolygonItem *item = m_areas.at(i);
        if (!item->pid().isEmpty())
            continue;
        // Fresh copies for each area, so one member's id and picture do not carry over to the
        // next.
        QImage areaPicture = picture;
        ProductInfo areaProduct = product;
        if (i < group.size()) {
            areaProduct.id = group.at(i);
            QSqlQuery query(VDataBase::getInstance()->getDataBase());
            query.prepare(QStringLiteral("SELECT file_url FROM product WHERE id = ?"));
            query.addBindValue(group.at(i));
            if (query.exec()) {
                while (query.next())
                    areaProduct.fileUrl = query.value(0).toString();
            } else {
                qDebug() << "[MatchScene::fillProduct] SQL ERROR:" << query.lastError().text();
            }
            areaPicture = QImage(PhotoManager::cachePathForUrl(areaProduct.fileUrl));
        }
        item->fillProduct(areaPicture, areaProduct);
    }
    update();
}

void MatchScene::applyAreaData(const QVariantMap &rows)
{
    for (PolygonItem *item : targets()) {
        // Rows are keyed by the area's string. The row under "-1" serves areas without one of
        // their own and sets no row id; if that is missing too, the area gets an empty map.
        const QString key = item->areaString();
        if (rows.contains(key)) {
            const QVariantMap row = rows.value(key).toMap();
            item->setRowId(row.value(QStringLiteral("id")).toString());
            item->setAreaData(row);
        } else {
            item->setAreaData(rows.value(QStringLiteral("-1")).toMap());
        }
    }
}

void MatchScene::editAreas()
{
    QList<PolygonItem *> items = selectedPolygonItems();
    if (items.isEmpty())
        items = m_areas;
    if (items.isEmpty())
        return;
    // One area runs the edit for the whole list, itself included; first() needs the empty check
    // above.
    items.first()->doEdit(items);
}

// Maps productId() to areaId() as text. Areas without a product id share the single "pid" entry,
// where the last one wins: area 5 with product id 12 and area 6 without one give 12 -> 5 under
// "area" and 6 under "pid".
QVariantMap MatchScene::defaultMap() const
{
    QVariantMap areas;
    QString pid;
    for (PolygonItem *item : m_areas) {
        const QString product = QString::number(item->areaId());
        const QString row = item->productId();
        if (!row.isEmpty())
            areas.insert(row, product);
        else
            pid = product;
    }
    return {{QStringLiteral("area"), areas}, {QStringLiteral("pid"), pid}};
}

QList<PolygonItem *> MatchScene::polygonItems() const
{
    QList<PolygonItem *> result;
    for (QGraphicsItem *item : items()) {
        // Items that are no QGraphicsObject give null here, which qobject_cast passes through, so
        // they are left out.
        if (auto *area = qobject_cast<PolygonItem *>(item->toGraphicsObject()))
            result << area;
    }
    return result;
}

PolygonItem *MatchScene::selectedPolygonItem() const
{
    const QList<PolygonItem *> selected = selectedPolygonItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QList<PolygonItem *> MatchScene::selectedPolygonItems() const
{
    QList<PolygonItem *> result;
    for (QGraphicsItem *item : selectedItems()) {
        if (auto *area = qobject_cast<PolygonItem *>(item->toGraphicsObject()))
            result << area;
    }
    return result;
}

void MatchScene::setViewScale(float scale)
{
    m_viewScale = scale;
    for (PolygonItem *item : qAsConst(m_areas))
        item->setViewScale(scale);
}

void MatchScene::setWatermarkVisible(bool visible)
{
    for (PolygonItem *item : polygonItems())
        item->setWatermarkVisible(visible);
}

void MatchScene::setPolySelect()
{
    // The area is the signal's sender, so a direct call would emit null.
    emit sPolygonItemSelected(qobject_cast<PolygonItem *>(sender()));
}

void MatchScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // With this flag set a press of any button clears the selection; otherwise just the left one
    // does.
    if (EditionConfig::instance()->flag(EditionConfig::TvVersion)) {
        for (PolygonItem *item : qAsConst(m_areas))
            item->setSelected(false);
        emit sContextMenuHintHidden();
    } else if (event->button() == Qt::LeftButton) {
        for (PolygonItem *item : qAsConst(m_areas))
            item->setSelected(false);
    }
    update();
    // Comes after the clearing, so that the area under the cursor can be selected by this press
    // and stay so.
    QGraphicsScene::mousePressEvent(event);
}

void MatchScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    update();
    QGraphicsScene::mouseReleaseEvent(event);
}
