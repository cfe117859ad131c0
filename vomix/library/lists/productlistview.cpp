/*
 * Fills a list with the products of one catalogue id and reports the product that is clicked.
 * Records come from a server answer, as JSON text, or from the local database when off line;
 * addProductItem turns them into items in both cases, while fillAllProducts builds dimmed ones
 * that cannot be selected. Off line, rows beyond the first page wait in m_pending until
 * showPendingItems takes them. The id and name records of the latest load are kept in one list
 * that all instances share.
 */
#include "productlistview.h"

#include "listmodel.h"
#include "listroles.h"
#include "listsql.h"
#include "money.h"
#include "productbaseutil.h"
#include "productinfo.h"
#include "productutilholder.h"
#include "vjson.h"
#include "vsetting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QStandardItem>

using Fendal::VSetting;

namespace {

// Built on first use and kept until the program ends. A load in one view replaces what another
// view's load left here.
QVariantList &sharedProductMaps()
{
    static QVariantList maps;
    return maps;
}

} // namespace

ProductListView::ProductListView(QWidget *parent)
    : ListView(parent), m_info(new ProductInfo), m_productUtil(new ProductUtilHolder(0))
{
    setFlow(QListView::TopToBottom);
    setStyleSheet(QStringLiteral("padding-left:25px;padding-top:20px;"));
}

// Both objects are plain pointers without a Qt parent, so they are released here. The ProductInfo
// handed out with sProclicked ends with the view.
ProductListView::~ProductListView()
{
    delete m_info;
    delete m_productUtil;
}

QVariantList ProductListView::productMaps()
{
    return sharedProductMaps();
}

// Empties the list before either source is asked, so old products do not stay while the new ones
// are fetched. Off line the rows are read at once and the server is not asked.
void ProductListView::loadProduct(QString cid)
{
    m_addItem = nullptr;
    m_moreItem = nullptr;
    clearItems();
    m_itemIds.clear();
    m_model->setSortRole(Qt::DisplayRole);
    sharedProductMaps().clear();
    showWaitWidget();
    if (m_offline) {
        loadProductsOffline(cid);
        return;
    }
    Gebron::ProductBaseUtil *util = m_productUtil->util();
    util->setId(cid);
    util->setName(VSetting().value(QStringLiteral("uid")).toString());
    util->setUrl(QString());
    util->setStrOther(QString());
    bool ok = false;
    // The answer is turned back into text so that this path and loadProductDone share one parser
    // and one fill.
    fillProducts(QString::fromUtf8(::serialize(m_productUtil->request(0), ok)));
}

// Brings the items, their ids, the waiting rows, queued pictures and shared records back to empty
// together. They describe the same load, so clearing only some would mix two catalogues.
void ProductListView::resetForFill()
{
    clearItems();
    clearPictureRequests();
    m_itemIds.clear();
    m_pending.clear();
    sharedProductMaps().clear();
    m_model->setSortRole(Qt::DisplayRole);
}

// Replaces the list even when the text does not parse: it then stays empty, but sProLoadFinished
// is still emitted and the wait widget hidden, so whoever waits is released.
void ProductListView::fillProducts(const QString &text)
{
    resetForFill();
    bool ok = false;
    const QVariant parsed = ::parse(text, ok);
    if (ok) {
        const QVariantList products = parsed.toMap().value(QStringLiteral("product")).toList();
        for (const QVariant &entry : products) {
            const QVariantMap map = entry.toMap();
            sharedProductMaps().append(QVariantMap{
                    {QStringLiteral("id"), QString::number(map.value(QStringLiteral("id")).toInt())},
                    {QStringLiteral("name"), map.value(QStringLiteral("name"))}});
            addProductItem(map);
        }
        // Started once after the loop, when addProductItem has queued every thumbnail that is not
        // cached.
        startPictureLoads();
    }
    emit sProLoadFinished();
    hideWaitWidget();
}

// Shared by the server fill, the off-line load and later pages. A key the map lacks is stored as
// an invalid QVariant, as happens with select_area off line. The thumbnail is only queued here;
// the caller must call startPictureLoads after its batch.
QStandardItem *ProductListView::addProductItem(const QVariantMap &map)
{
    const int id = map.value(QStringLiteral("id")).toInt();
    const QString thumbUrl = map.value(QStringLiteral("thumb_url")).toString();
    QStandardItem *item = m_model->addPhoto(id, map.value(QStringLiteral("name")).toString(),
                                            map.value(QStringLiteral("file_url")).toString(), thumbUrl);
    item->setData(map.value(QStringLiteral("select_area")), ListRole::SelectArea);
    item->setData(map.value(QStringLiteral("default_cid")), ListRole::DefaultCid);
    item->setData(map.value(QStringLiteral("price")), ListRole::Price);
    // what a line of it is counted in and says
    item->setData(map.value(QStringLiteral("unit")), ListRole::Unit);
    item->setData(map.value(QStringLiteral("note")), ListRole::Note);
    item->setSizeHint(m_itemSize);
    m_items.append(item);
    m_itemIds.append(id);
    queuePictureUnlessCached(item, id, PictureRequest::Product, thumbUrl);
    return item;
}

// Reads every row but makes items for the first PageSize only. With 65 products 30 are shown and
// 35 wait; the next page takes 30 and the last one 5.
void ProductListView::loadProductsOffline(const QString &cid)
{
    m_pending.clear();
    QSqlQuery query = ListSql::run(
            QStringLiteral("select id,name,thumb_url,file_url,price,unit,note from product where cid = ?"), {cid});
    int row = 0;
    while (query.next()) {
        const QVariant id = query.value(0);
        QString defaultCid;
        // A second query object, so the outer one keeps its place. If several rows match, the last
        // one read wins; if none does, the id stays empty.
        QSqlQuery info = ListSql::run(QStringLiteral("select default_cid from product_info where pid = ?"), {id});
        while (info.next())
            defaultCid = info.value(0).toString();
        // Recorded for waiting rows too, so the shared list is complete before the later pages are
        // shown.
        sharedProductMaps().append(QVariantMap{{QStringLiteral("id"), id},
                                               {QStringLiteral("name"), query.value(1)},
                                               {QStringLiteral("default_cid"), defaultCid}});
        const QVariantMap map{{QStringLiteral("id"), id},
                              {QStringLiteral("name"), query.value(1)},
                              {QStringLiteral("default_cid"), defaultCid},
                              {QStringLiteral("thumb_url"), query.value(2)},
                              {QStringLiteral("file_url"), query.value(3)},
                              {QStringLiteral("price"), query.value(4)},
                              {QStringLiteral("unit"), query.value(5)},
                              {QStringLiteral("note"), query.value(6)}};
        if (row < PageSize) {
            QStandardItem *item = addProductItem(map);
            item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        } else {
            m_pending.append(map);
        }
        ++row;
    }
    // Here row is the total read, so exactly 30 products give no more item and 31 do.
    if (row > PageSize)
        setMoreItemShown(true);
    startPictureLoads();
    emit sProLoadFinished();
    hideWaitWidget();
}

// Unlike fillProducts, this also records the price in the shared list and requests no thumbnails.
void ProductListView::fillAllProducts(const QString &text)
{
    resetForFill();
    bool ok = false;
    const QVariant parsed = ::parse(text, ok);
    if (ok) {
        const QVariantList products = parsed.toMap().value(QStringLiteral("product")).toList();
        for (const QVariant &entry : products) {
            const QVariantMap map = entry.toMap();
            const int id = map.value(QStringLiteral("id")).toInt();
            sharedProductMaps().append(QVariantMap{{QStringLiteral("id"), QString::number(id)},
                                                   {QStringLiteral("name"), map.value(QStringLiteral("name"))},
                                                   {QStringLiteral("price"), map.value(QStringLiteral("price"))}});
            QStandardItem *item = m_model->addPhoto(id, map.value(QStringLiteral("name")).toString(),
                                                    map.value(QStringLiteral("file_url")).toString(),
                                                    map.value(QStringLiteral("thumb_url")).toString());
            item->setData(map.value(QStringLiteral("price")), ListRole::Price);
            item->setData(map.value(QStringLiteral("note")), ListRole::Note);
            item->setData(map.value(QStringLiteral("unit")), ListRole::Unit);
            // dimmed, as they cannot be chosen here, yet readable on the
            // white list: the named grey read 2.6:1
            item->setForeground(QBrush(QColor(112, 112, 112)));
            // Replaces the default flags instead of adding to them, which leaves the item enabled
            // but not selectable.
            item->setFlags(Qt::ItemIsEnabled);
            item->setSizeHint(m_itemSize);
            m_items.append(item);
            m_itemIds.append(id);
        }
    }
    emit sProLoadFinished();
    hideWaitWidget();
}

// A null reply leaves the list as it was. The reply is freed through the event loop, since it may
// still be delivering the signal that led here.
void ProductListView::loadProductDone(QNetworkReply *reply)
{
    if (reply) {
        fillProducts(QString::fromUtf8(reply->readAll()));
        reply->deleteLater();
    }
}

void ProductListView::loadAllProductDone(QNetworkReply *reply)
{
    if (reply) {
        fillAllProducts(QString::fromUtf8(reply->readAll()));
        reply->deleteLater();
    }
}

void ProductListView::showPendingItems(bool all)
{
    // The cast makes a temporary, as qMin takes references and before C++17 a reference to
    // PageSize would need a separate definition.
    const int count = all ? m_pending.size() : qMin(int(PageSize), m_pending.size());
    for (int i = 0; i < count; ++i) {
        QStandardItem *item = addProductItem(m_pending.at(i).toMap());
        item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // Drops what was just shown, so the next call goes on from there; after the last page nothing
    // is left and the more item is not asked for.
    m_pending = m_pending.mid(count);
    if (!m_pending.isEmpty())
        setMoreItemShown(true);
    startPictureLoads();
}

void ProductListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, because m_clickedIndex and m_currentId are read below.
    ListView::mouseReleaseEvent(event);
    if (m_clickDisabled)
        return;
    // the more item has already shown the next page where it stood
    const int id = m_currentId;
    if (!m_clickedIndex.isValid() || id == ListItemId::Add || id == ListItemId::More)
        return;
    m_info->id = m_clickedIndex.data(ListRole::Id).toString();
    m_info->name = m_clickedIndex.data(ListRole::Name).toString();
    m_info->thumbUrl = m_clickedIndex.data(ListRole::ThumbUrl).toString();
    m_info->fileUrl = m_clickedIndex.data(ListRole::FileUrl).toString();
    m_info->defaultCid = m_clickedIndex.data(ListRole::DefaultCid).toString();
    // Other buttons update the id, name, addresses and default colour id above but emit nothing.
    if (event->button() != Qt::LeftButton)
        return;
    // a number as its plain decimals: the text of a double may be "1e+12",
    // which is no amount
    const QVariant price = m_clickedIndex.data(ListRole::Price);
    // A missing price becomes empty text, which keeps it apart from a price of 0.
    m_info->price = price.isNull() ? QString() : Money::decimalText(price);
    // a product sold by the piece is ordered by the piece
    m_info->unit = m_clickedIndex.data(ListRole::Unit).toString();
    m_info->note = m_clickedIndex.data(ListRole::Note).toString();
    // The same object is sent on every click and overwritten by the next, so a receiver that needs
    // the values later must copy them.
    emit sProclicked(m_info, false);
}
