/*
 * Fills a list view with materials from a server reply or the local bom table and reports the
 * chosen one through sBomClicked. loadBoms picks the source; both paths clear the old list, build
 * items for a first batch and leave the rest in m_pending, from which showPendingItems or
 * filterByColor later make items. m_items and m_itemIds grow in step as items are made, and
 * m_current is the single record that clicks, selections and colour changes refill before they
 * signal. A serial taken at the start of each load keeps an older one from filling the list.
 */
#include "bomlistview.h"

#include "bominfo.h"
#include "bomlogic.h"
#include "listmodel.h"
#include "listroles.h"
#include "listsql.h"
#include "material.h"
#include "photomanager.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxstandarditem.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItem>
#include <QTimer>
#include <QVector>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

// The wait before an off-line load returns to the event loop, so the wait widget can be painted
// before the query occupies this thread.
constexpr int OffLineDelayMs = 500;

// The columns an off-line load reads, in this order, and their places.
const char *const kRowKeys[] = {"id", "name", "cid", "hdensity_value", "vdensity_value", "up_value", "down_value",
                                "left_value", "right_value", "thumb_url", "file_url", "price", "unit"};
// These values index both kRowKeys and an OffLineRow, so a new column has to go to the same place
// in each. The six density columns take 3 to 8, which puts ThumbColumn at 3 + 6 = 9, the place of
// "thumb_url".
enum Column : int {
    IdColumn,
    NameColumn,
    CatalogueColumn,
    DensityColumn, // the first of six
    ThumbColumn = DensityColumn + 6,
    FileColumn,
    PriceColumn,
    UnitColumn,
    ColumnCount
};
// This catches a missing or extra key, but not two keys in the wrong order; the order has to be
// kept by hand.
static_assert(ColumnCount == int(sizeof(kRowKeys) / sizeof(kRowKeys[0])), "a key for every column");

// The key strings are built once, on the first call, and shared after that, since they are needed
// for every column of every converted row. The column must lie in 0 to ColumnCount - 1.
const QString &rowKey(int column)
{
    static const QVector<QString> keys = [] {
        QVector<QString> names;
        for (const char *key : kRowKeys)
            names.append(QLatin1String(key));
        return names;
    }();
    return keys.at(column);
}

using OffLineRow = QVector<QVariant>;

// An off-line row past the first batch waits as its column values and
// becomes the map a reply's row is only when it is shown or filtered.
QVariantMap pendingMap(const QVariant &entry)
{
    // m_pending holds two kinds of entry: maps from a server reply, which pass through as they
    // are, and wrapped OffLineRow values, which are converted below.
    if (entry.userType() != qMetaTypeId<OffLineRow>())
        return entry.toMap();
    const OffLineRow row = entry.value<OffLineRow>();
    QVariantMap map;
    for (int column = 0; column < ColumnCount; ++column)
        map.insert(rowKey(column), row.at(column));
    return map;
}

// A material of the first off-line batch. Its values stay in the row read
// from the table and become roles when the view or the list asks for them:
// setting a dozen roles on each of ten thousand items held up the first
// page. A role set on the item itself wins over the row.
class OffLineBomItem : public VXStandardItem
{
public:
    // The item keeps its own row and cache names, so it does not depend on the query or on locals
    // of the load that made it.
    OffLineBomItem(const OffLineRow &row, const ListModel::CacheNames &cacheNames)
        : m_row(row), m_cacheNames(cacheNames)
    {
    }

    QVariant data(int role) const override
    {
        // Asking the base class first lets a later setData override a column, and it also serves
        // the size hint, which the load sets on the item.
        const QVariant set = VXStandardItem::data(role);
        if (set.isValid())
            return set;
        // QStandardItem treats the edit and display roles as one, and folding them here keeps that
        // true for values that come from the row.
        switch (role == Qt::EditRole ? int(Qt::DisplayRole) : role) {
        case Qt::DisplayRole:
            return ListModel::displayText(field(NameColumn));
        case Qt::ToolTipRole:
        case ListRole::Name:
            return field(NameColumn);
        case ListRole::Id:
            return m_row.at(IdColumn).toInt();
        case ListRole::Catalogue:
            return field(CatalogueColumn);
        // Built anew on each request, with the same keys and string values that densityOf stores
        // on items made from maps, so readers of the role need not know which kind of item they
        // have.
        case ListRole::Density: {
            QVariantMap density;
            for (int column = DensityColumn; column < ThumbColumn; ++column)
                density.insert(rowKey(column), field(column));
            return density;
        }
        case ListRole::ThumbUrl:
            return field(ThumbColumn);
        case ListRole::FileUrl:
            return field(FileColumn);
        case ListRole::Price:
            return field(PriceColumn);
        case ListRole::Unit:
            return field(UnitColumn);
        case ListRole::Mark:
            return 0;
        case ListRole::CacheFile:
            return m_cacheNames.pathFor(field(ThumbColumn));
        default:
            return QVariant();
        }
    }

private:
    QString field(int column) const { return m_row.at(column).toString(); }

    OffLineRow m_row;
    ListModel::CacheNames m_cacheNames;
};

// The result has six entries whatever the map holds: a key that is absent becomes an empty string.
QVariantMap densityOf(const QVariantMap &map)
{
    QVariantMap density;
    for (int column = DensityColumn; column < ThumbColumn; ++column)
        density.insert(rowKey(column), map.value(rowKey(column)).toString());
    return density;
}

// A variant that holds no list gives an empty result, so looking up an unknown colour or group
// needs no separate check.
QStringList idsOf(const QVariant &list)
{
    QStringList ids;
    for (const QVariant &id : list.toList())
        ids.append(id.toString());
    return ids;
}

} // namespace

BomListView::BomListView(QWidget *parent)
    : ListView(parent), m_current(new BomInfo)
{
    setWrapping(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QListView{background: transparent; color: white;}"));
}

BomListView::~BomListView()
{
    // m_current is made in the constructor and owned by this view alone; receivers of sBomClicked
    // get the same pointer and must not delete it.
    delete m_current;
}

void BomListView::clearItems()
{
    ListView::clearItems();
    // With the name empty, filterByColor still filters but returns before it picks a material or
    // signals a click.
    m_currentName.clear();
}

void BomListView::loadBoms(const QString &ids)
{
    qDebug() << "load bom";
    m_loadedCount = 0;
    showWaitWidget();
    // The id text outlives the load: the delayed off-line load reads it, selectBomById checks
    // against it and the material picker starts from it.
    m_idText = ids;
    // only the newest load's answer fills the list
    const quint64 serial = beginLoad();
    if (m_offline) {
        // The serial is captured by value, so if another load begins during the delay this one
        // finds itself outdated and does nothing. With this view as the timer's context, the call
        // is also dropped when the view is destroyed.
        QTimer::singleShot(OffLineDelayMs, this, [this, serial] {
            if (isLatestLoad(serial))
                doBomOffLine();
        });
        return;
    }
    whenLoadText(serial,
                 VNetwork::getInstance(QStringLiteral("defalut"))
                         ->getData(VCommand(QStringLiteral("load_bom_with_bids")).add(QStringLiteral("bids"), ids)),
                 [this](const QString &text) { fillBomReply(text); });
}

// Everything tied to the former list, including queued picture requests and pending entries, is
// cleared before the text is parsed. If parsing fails, the list therefore stays empty and no
// sLoadBomDone is sent, but the wait widget is still hidden.
void BomListView::fillBomReply(const QString &text)
{
    deleteEveryItem();
    clearPictureRequests();
    m_itemIds.clear();
    m_catalogueIds.clear();
    m_pending.clear();
    m_model->setSortRole(0);

    bool ok = false;
    QVariantList list = ::parse(text, ok).toList();
    // Counts every entry of the reply, including those that go to m_pending.
    m_loadedCount = ok ? list.size() : 0;
    if (ok) {
        // Sorting comes before the split, so the first page holds the first names and the pending
        // entries carry on in the same order.
        sortMapsByKey(list, QStringLiteral("name"));
        for (int i = 0; i < list.size(); ++i) {
            if (i < PageSize)
                addBomFromMap(list.at(i).toMap());
            else
                m_pending.append(list.at(i));
        }
        if (!m_pending.isEmpty())
            setMoreItemShown(true);
        emit sLoadBomDone(true);
        emit sLoadBomDone();
        // This has to follow the block that may show the "more" item, since manage mode takes that
        // item off again.
        if (m_manage) {
            removeMoreItem();
            setManageMode(true);
        }
        startPictureLoads();
    }
    hideWaitWidget();
}

// Keeps each catalogue id once, in the order in which it is first met.
void BomListView::collectCatalogue(const QString &cid)
{
    if (!m_catalogueIds.contains(cid))
        m_catalogueIds.append(cid);
}

// Makes the item for one map, whether it comes from a reply or from pendingMap, and records it in
// m_items and m_itemIds together. Keys that a map lacks, such as "bids" in an off-line row, become
// empty strings.
QStandardItem *BomListView::addBomFromMap(const QVariantMap &map)
{
    const int id = map.value(QStringLiteral("id")).toInt();
    const QString cid = map.value(QStringLiteral("cid")).toString();
    const QString thumbUrl = map.value(QStringLiteral("thumb_url")).toString();
    QStandardItem *item = m_model->addPhoto(id, map.value(QStringLiteral("name")).toString(),
                                            map.value(QStringLiteral("file_url")).toString(), thumbUrl, true, 0, -1);
    item->setSizeHint(m_itemSize);
    m_items.append(item);
    item->setData(cid, ListRole::Catalogue);
    item->setData(densityOf(map), ListRole::Density);
    item->setData(map.value(QStringLiteral("bids")).toString(), ListRole::BomIds);
    item->setData(map.value(QStringLiteral("color_id")).toString(), ListRole::BomColorIds);
    item->setData(map.value(QStringLiteral("label_name")).toString(), ListRole::BomLabels);
    item->setData(map.value(QStringLiteral("price")).toString(), ListRole::Price);
    item->setData(map.value(QStringLiteral("unit")).toString(), ListRole::Unit);
    m_itemIds.append(id);
    collectCatalogue(cid);
    // This only queues a thumbnail that is not cached yet. fillBomReply and showPendingItems call
    // startPictureLoads once after their loops instead of once per item.
    queuePictureUnlessCached(item, id, PictureRequest::Material, thumbUrl);
    return item;
}

// Loads from the local table in one pass. Rows up to OffLineBatch become OffLineBomItems, whose
// roles are worked out on demand; later rows wait in m_pending as bare values. The done signals go
// out and the wait widget is hidden even when the id text is refused or the query fails, and the
// list is then empty.
void BomListView::doBomOffLine()
{
    deleteEveryItem();
    m_itemIds.clear();
    clearPictureRequests();
    m_model->setSortRole(0);

    m_pending.clear();
    m_loadedCount = 0;
    QString ids;
    // The ids are joined into the statement as text rather than bound, so the query runs only if
    // idList accepts m_idText and fills ids.
    if (ListSql::idList(m_idText, &ids)) {
        // read once, front to back: a scrollable query would keep a copy of
        // every row it has passed
        QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
        query.setForwardOnly(true);
        QStringList columns;
        // The select list is made from the same keys and in the same order as Column, which is
        // what lets the values below be read by position.
        for (int column = 0; column < ColumnCount; ++column)
            columns.append(rowKey(column));
        if (!query.exec(QStringLiteral("select ") + columns.join(QLatin1Char(','))
                        + QStringLiteral(" from bom where id in(") + ids + QLatin1Char(')')))
            qDebug() << "[BomListView::doBomOffLine]" << query.lastError().text();
        // up to ten thousand items reach the views as one insertion
        const ListModel::CacheNames cacheNames;
        QList<QStandardItem *> batch;
        while (query.next()) {
            OffLineRow row(ColumnCount);
            for (int column = 0; column < ColumnCount; ++column)
                row[column] = query.value(column);
            // The count is raised after the test, so rows 0 to OffLineBatch - 1 become items and
            // the row numbered OffLineBatch is the first to wait.
            if (m_loadedCount < OffLineBatch) {
                const int id = row.at(IdColumn).toInt();
                QStandardItem *item = new OffLineBomItem(row, cacheNames);
                batch.append(item);
                // the id list runs beside the items: a later page's
                // thumbnail finds its own item by it
                m_items.append(item);
                m_itemIds.append(id);
                item->setSizeHint(m_itemSize);
                item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            } else {
                // Wrapping the row under its own type is what lets pendingMap tell it from a
                // reply's map.
                m_pending.append(QVariant::fromValue(row));
            }
            ++m_loadedCount;
        }
        m_model->appendPhotos(batch);
    }
    emit sLoadBomDone(true);
    emit sLoadBomDone();
    if (!m_pending.isEmpty())
        setMoreItemShown(true);
    emit sResetOrder();
    hideWaitWidget();
}

// Turns the next page of waiting entries, or all of them, into items. The count never exceeds the
// entries left, so the indexing stays in range, and when it equals them mid() returns an empty
// list and no further "more" item is asked for.
void BomListView::showPendingItems(bool all)
{
    const int count = all ? m_pending.size() : qMin(int(PageSize), m_pending.size());
    for (int i = 0; i < count; ++i)
        addBomFromMap(pendingMap(m_pending.at(i)));
    m_pending = m_pending.mid(count);
    if (!m_pending.isEmpty())
        setMoreItemShown(true);
    startPictureLoads();
}

// The signal carries the view's own record, not a copy, and the next click or selection overwrites
// it. The flag is false for a mouse click and true when selectBomById or filterByColor chose the
// material.
void BomListView::emitBomClicked(bool again)
{
    emit sBomClicked(m_current, again);
}

// Rebuilds the shown rows for one colour in three steps: known items that fit go back into the
// model, fitting pending entries become items, and then the current material is swapped for its
// counterpart in the new colour. Items that do not fit stay in m_items, so another colour can
// bring them back.
void BomListView::filterByColor(const QString &colourName, const QString &colourId)
{
    m_catalogueIds.clear();
    takeShownItems();

    const QVariantMap byGroup = BomLogic::bomIdsByGroup();
    const QStringList colourBoms = idsOf(BomLogic::bomIdsByColour().value(colourId));
    const QVariantMap records = BomLogic::bomMap();
    const QString separator = QStringLiteral("--");
    // The part after the last "--" is taken as the colour: "Oak--Red" gives the prefix "Oak", and
    // a name without the separator is its own prefix.
    const int cut = m_currentName.lastIndexOf(separator);
    const QString prefix = cut >= 0 ? m_currentName.left(cut) : m_currentName;

    // 0 hidden, 1 shown and its catalogue collected, 2 shown only
    auto fits = [&](const QString &id, const QString &name, bool *becomesCurrent) {
        *becomesCurrent = false;
        // The ids are compared whole after the split, so colour "7" matches "3,7" but not "17".
        const QStringList colours = records.value(id).toMap().value(QStringLiteral("color_id")).toString().split(
                QLatin1Char(','));
        if (colours.contains(colourId))
            return 1;
        const int at = name.lastIndexOf(separator);
        if (at >= 0) {
            // Reached only when the record does not list the colour. With the colour name "Red",
            // "Oak--Blue" is hidden, while "Oak--Red" is shown and becomes current if the prefix
            // is "Oak".
            if (name.mid(at + separator.size()) != colourName)
                return 0;
            QString base = name;
            base.remove(separator + colourName);
            *becomesCurrent = base == prefix;
            return 2;
        }
        const QString colourText = records.value(id).toMap().value(QStringLiteral("color_id")).toString();
        // A material without "--" in its name that has no colour at all, written as an empty text
        // or "0", is shown under every colour; one tied to other colours is hidden.
        return colourText.isEmpty() || colourText == QLatin1String("0") ? 1 : 0;
    };

    for (QStandardItem *item : qAsConst(m_items)) {
        bool current = false;
        const QString id = item->data(ListRole::Id).toString();
        const int result = fits(id, item->data(ListRole::Name).toString(), &current);
        if (result == 0)
            continue;
        m_model->appendRow(item);
        if (result == 1)
            collectCatalogue(item->data(ListRole::Catalogue).toString());
        if (current) {
            m_current->id = item->data(ListRole::Id).toInt();
            m_current->name = item->data(ListRole::Name).toString();
            m_current->fileUrl = item->data(ListRole::FileUrl).toString();
            m_current->thumbUrl = item->data(ListRole::ThumbUrl).toString();
        }
    }
    // Going from the end keeps the remaining indexes valid when removeAt takes an entry out.
    // Entries that do not fit stay pending. This loop runs after the one over m_items because
    // addBomFromMap appends to that list, and the new items would otherwise be visited twice.
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        const QVariantMap map = pendingMap(m_pending.at(i));
        bool current = false;
        if (fits(map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString(), &current)
            == 0)
            continue;
        addBomFromMap(map);
        m_pending.removeAt(i);
        if (current) {
            m_current->id = map.value(QStringLiteral("id")).toInt();
            m_current->name = map.value(QStringLiteral("name")).toString();
            m_current->fileUrl = map.value(QStringLiteral("file_url")).toString();
            m_current->thumbUrl = map.value(QStringLiteral("thumb_url")).toString();
        }
    }

    // With no material chosen there is nothing to swap, so the filter ends without a click signal.
    if (m_currentName.isEmpty() || m_currentId == 0)
        return;
    const QString group = records.value(QString::number(m_currentId)).toMap().value(QStringLiteral("group_name")).toString();
    const QStringList groupIds = idsOf(byGroup.value(group));
    // Looks for a member of the current material's group that belongs to the new colour and is
    // among the shown rows. If the group is 12 and 15, the colour has 15 and 20, and 15 is shown,
    // then 15 becomes current.
    if (!colourBoms.isEmpty() && !groupIds.isEmpty()) {
        // The shown ids are gathered once into a set, so that testing a group member does not walk
        // all the rows again.
        QSet<QString> shown;
        for (int row = 0; row < m_model->rowCount(); ++row)
            shown.insert(m_model->item(row)->data(ListRole::Id).toString());
        for (const QString &id : groupIds) {
            if (!colourBoms.contains(id) || !shown.contains(id))
                continue;
            const QVariantMap record = records.value(id).toMap();
            m_current->name = record.value(QStringLiteral("name")).toString();
            m_current->fileUrl = record.value(QStringLiteral("file_url")).toString();
            m_current->thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
            m_current->price = record.value(QStringLiteral("price")).toString();
            m_current->id = id.toInt();
            emitBomClicked(true);
            return;
        }
    }
    // No group member matched. If m_current has no id yet, it is filled from the remembered id and
    // name, so the signal below does not carry a record with id 0.
    if (m_current->id == 0) {
        m_current->id = m_currentId;
        m_current->name = m_currentName;
    }
    emitBomClicked(true);
}

// Selects a material by id without a click. The id must be in the loaded id text, compared whole,
// so "12" is not found in "112,5". Its item need not exist yet, because the values come from
// BomLogic's records and not from the model.
void BomListView::selectBomById(const QString &id)
{
    if (!m_idText.split(QLatin1Char(',')).contains(id))
        return;
    const QVariantMap record = BomLogic::bomMap().value(id).toMap();
    m_currentName = record.value(QStringLiteral("name")).toString();
    m_currentId = id.toInt();
    m_current->id = m_currentId;
    m_current->name = record.value(QStringLiteral("name")).toString();
    m_current->labelName = record.value(QStringLiteral("labe_name")).toString();
    m_current->thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
    m_current->fileUrl = record.value(QStringLiteral("file_url")).toString();
    m_current->price = record.value(QStringLiteral("price")).toString();
    m_current->unit = record.value(QStringLiteral("unit")).toString();
    emitBomClicked(true);
}

// Sets the current material without signalling. The passed name becomes m_currentName, which
// filterByColor reads for its prefix, while the record takes the name that BomLogic has for the
// id.
void BomListView::setCurrentBom(const QString &id, const QString &name)
{
    m_currentId = id.toInt();
    m_currentName = name;
    m_current->id = m_currentId;
    m_current->name = BomLogic::bomNames().value(id);
}

void BomListView::openMaterialPicker()
{
    // a fresh picker each time: it keeps nothing between uses
    Material picker(this);
    picker.setType(QStringLiteral("bom"));
    picker.setLibrary(VSetting().value(QStringLiteral("lid")).toString());
    picker.setIds(m_idText);
    connect(&picker, qOverload<QString>(&Material::sAdd), this, &BomListView::setBomWithId);
    connect(&picker, &Material::sShowDlg, this, &BomListView::showMaterial);
    // exec() returns only when the picker closes, so the picker can live on the stack, and its
    // connections end with it.
    picker.exec();
}

// Replaces the whole list with the given ids, in their order, using BomLogic's records instead of
// a load. An empty text leaves only what placeAddItem puts there.
void BomListView::setBomWithId(QString ids)
{
    // Both pointers are dropped before the items are deleted, so neither is left pointing at a
    // removed item; placeAddItem is called again once the list is full.
    m_addItem = nullptr;
    m_moreItem = nullptr;
    m_idText = ids;
    deleteEveryItem();
    m_itemIds.clear();
    m_pending.clear();
    clearPictureRequests();
    const QVariantMap records = BomLogic::bomMap();
    // Empty parts are skipped, so "3,,7" gives two items and not a third with id 0.
    for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QVariantMap record = records.value(id).toMap();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        QStandardItem *item = m_model->addPhoto(id.toInt(), record.value(QStringLiteral("name")).toString(),
                                                record.value(QStringLiteral("file_url")).toString(), thumbUrl,
                                                true, 0, -1);
        item->setData(record.value(QStringLiteral("price")).toString(), ListRole::Price);
        item->setData(record.value(QStringLiteral("unit")).toString(), ListRole::Unit);
        item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setSizeHint(m_itemSize);
        m_items.append(item);
        m_itemIds.append(id.toInt());
        // a thumbnail not in the cache is fetched as the loads fetch it
        queuePictureUnlessCached(item, id.toInt(), PictureRequest::Material, thumbUrl);
    }
    placeAddItem();
    emit sAddBom(m_idText);
    startPictureLoads();
}

void BomListView::showMaterial()
{
    // no screen of this program manages the material library
}

void BomListView::clickAgain()
{
}

// The base handler runs first, and the code here then works from m_clickedIndex and m_currentId
// instead of finding the item itself. The "add" and "more" entries have reserved ids and are
// turned away before m_current is touched, so neither is ever reported as a material.
void BomListView::mouseReleaseEvent(QMouseEvent *event)
{
    ListView::mouseReleaseEvent(event);
    if (m_clickDisabled || event->button() != Qt::LeftButton || !m_clickedIndex.isValid())
        return;
    const int id = m_currentId;
    if (id == ListItemId::Add) {
        openMaterialPicker();
        return;
    }
    if (id == ListItemId::More)
        return;
    const QModelIndex index = m_clickedIndex;
    m_current->id = id;
    m_current->name = index.data(ListRole::Name).toString();
    m_current->labelName = index.data(ListRole::BomLabels).toString();
    m_current->thumbUrl = index.data(ListRole::ThumbUrl).toString();
    m_current->fileUrl = index.data(ListRole::FileUrl).toString();
    m_current->price = index.data(ListRole::Price).toString();
    m_current->unit = index.data(ListRole::Unit).toString();
    m_currentName = m_current->name;
    VSetting setting;
    // For a setting that is not a factory, a price stored for this client and material replaces
    // the list price; without such a row, the price from the item stays.
    if (!setting.isFactory()) {
        QSqlQuery query = ListSql::run(QStringLiteral("select price from client_bom_price where bid=? and client_id=?"),
                                       {id, setting.value(QStringLiteral("id"))});
        if (query.next())
            m_current->price = query.value(0).toString();
    }
    emitBomClicked(false);
}

void BomListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_offline || !m_manage)
        return;
    // The index is set before the menu opens, because exec() blocks until the menu closes and a
    // chosen action is triggered within that time. A position with no item under it opens no menu.
    m_clickedIndex = sourceIndexAt(event->pos());
    if (!m_clickedIndex.isValid())
        return;
    QMenu menu(this);
    menu.addAction(m_deleteAction);
    if (m_shareEnabled && m_shareMenu)
        menu.addMenu(m_shareMenu);
    menu.addAction(m_clearAction);
    menu.exec(event->globalPos());
    ListView::contextMenuEvent(event);
}
