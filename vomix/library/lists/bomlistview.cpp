/*
 * Fills a list with materials from a text of comma-separated ids, filters it by colour and reports
 * the chosen material. loadBoms is the entry: online it fills from a service reply, off-line from
 * the local bom table, both sorted by name with a first part shown and the rest waiting, as maps
 * in m_pending or as ids in m_laterIds. m_items and m_itemIds run side by side and must grow
 * together. The choice lives twice: m_currentId and m_currentName say what was selected, while
 * m_current is the fuller record that sBomClicked hands out.
 */
#include "bomlistview.h"

#include "bominfo.h"
#include "bomlogic.h"
#include "listmodel.h"
#include "listroles.h"
#include "listsql.h"
#include "localrowreader.h"
#include "localrows.h"
#include "material.h"
#include "money.h"
#include "photomanager.h"
#include "plaintext.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxstandarditem.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QSqlQuery>
#include <QStandardItem>
#include <QTimer>
#include <QVector>

#include <algorithm>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

constexpr int OffLineDelayMs = 500;

// The columns an off-line load reads, in this order, and their places.
const char *const kRowKeys[] = {"id", "name", "cid", "hdensity_value", "vdensity_value", "up_value", "down_value",
                                "left_value", "right_value", "thumb_url", "file_url", "price", "unit"};
// Follows kRowKeys entry by entry: the six density values take 3 to 8, ThumbColumn is 9 and
// ColumnCount 13. The assertion below checks the number alone, so a new column must be put at the
// same place in both.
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
static_assert(ColumnCount == int(sizeof(kRowKeys) / sizeof(kRowKeys[0])), "a key for every column");

const QString &rowKey(int column)
{
    // Built once on first use, so filling maps for thousands of rows shares these strings instead
    // of converting the keys each time. `column` must lie below ColumnCount.
    static const QVector<QString> keys = [] {
        QVector<QString> names;
        for (const char *key : kRowKeys)
            names.append(QLatin1String(key));
        return names;
    }();
    return keys.at(column);
}

// A batch of off-line rows in the columns above, shared by its items.
struct OffLinePage
{
    // Kept as read and addressed by each item's m_row; the shared pointer in the items keeps the
    // page alive until the last of them is gone.
    LocalRows rows;
    ListModel::CacheNames cacheNames;
};

// A material of the first off-line batch. Its values stay in the rows read
// from the table and become roles when the view or the list asks for them:
// setting a dozen roles on each of ten thousand items held up the first
// page. A role set on the item itself wins over the row.
class OffLineBomItem : public VXStandardItem
{
public:
    OffLineBomItem(const QSharedPointer<const OffLinePage> &page, int row)
        : m_page(page), m_row(row)
    {
    }

    QVariant data(int role) const override
    {
        // Asked first, so a price or size set later on the item replaces what the row says; a role
        // that neither knows, such as ListRole::BomLabels, ends as an invalid QVariant.
        const QVariant set = VXStandardItem::data(role);
        if (set.isValid())
            return set;
        // The edit role answers as the display role, the convention of QStandardItem.
        switch (role == Qt::EditRole ? int(Qt::DisplayRole) : role) {
        case Qt::DisplayRole:
            return ListModel::displayText(field(NameColumn));
        case Qt::ToolTipRole:
            return PlainText::toolTip(field(NameColumn));
        case ListRole::Name:
            return field(NameColumn);
        case ListRole::Id:
            return m_page->rows.value(m_row, IdColumn).toInt();
        case ListRole::Catalogue:
            return field(CatalogueColumn);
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
            return m_page->cacheNames.pathFor(field(ThumbColumn));
        default:
            return QVariant();
        }
    }

private:
    QString field(int column) const { return m_page->rows.value(m_row, column).toString(); }

    QSharedPointer<const OffLinePage> m_page;
    int m_row;
};

QString columnList()
{
    // Gives "id,name,cid,..." in enum order, which is what lets reader.value(column) find its
    // column by the enum's number.
    QStringList columns;
    for (int column = 0; column < ColumnCount; ++column)
        columns.append(rowKey(column));
    return columns.join(QLatin1Char(','));
}

// Steps the materials whose ids are among `ids` (ascending, no repeats) in
// id order, as "id IN (...)" finds them, reading `columns` (the id first)
// until `row` returns false. Ids close together are read as one range of
// the table, others through one bound list.
template <typename Row>
void eachBom(const QString &columns, const QVector<qint64> &ids, Row row)
{
    if (ids.isEmpty())
        return;
    const QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    const qint64 first = ids.first();
    const qint64 last = ids.last();
    // a range at most twice the list's length costs less than building the
    // list's lookup table (unsigned: the ids may lie far apart)
    const bool range = quint64(last) - quint64(first) < 2 * quint64(ids.size());
    const QString where = range ? QStringLiteral(" from bom where id between ? and ? order by id")
                                : QStringLiteral(" from bom where id in (select value from json_each(?)) order by id");
    LocalRowReader reader(db, QStringLiteral("select ") + columns + where);
    if (range) {
        reader.bindInteger(0, first);
        reader.bindInteger(1, last);
    } else {
        QByteArray list("[");
        for (qint64 id : ids) {
            if (list.size() > 1)
                list.append(',');
            list.append(QByteArray::number(id));
        }
        list.append(']');
        reader.bindText(0, list);
    }
    int wanted = 0;
    while (reader.next()) {
        // A range also brings rows nobody asked for. Both sides ascend, so one index moves along:
        // with ids 5, 7, 9 the row 6 moves it to 7, finds them unequal and is skipped. Unsorted
        // ids would make it pass over wanted rows.
        if (range) {
            const qint64 id = reader.integer(IdColumn);
            while (wanted < ids.size() && ids.at(wanted) < id)
                ++wanted;
            if (wanted == ids.size())
                break;
            if (ids.at(wanted) != id)
                continue;
        }
        if (!row(reader))
            break;
    }
    // An error is logged and not returned: the caller keeps the rows handed over so far.
    if (!reader.lastError().isEmpty())
        qDebug() << "[BomListView]" << reader.lastError();
}

// The rows of these ids as the maps a reply's rows are, in the order of `ids`.
QVector<QVariantMap> bomMaps(const QVector<qint64> &ids)
{
    // eachBom needs sorted ids without repeats, while the caller's order has to survive: the rows
    // are gathered by id and then picked in that order. An id without a row is left out and a
    // repeated one gives its map twice, so 9, 4, 9 with 4 missing returns two maps, both of 9.
    QVector<qint64> ascending = ids;
    std::sort(ascending.begin(), ascending.end());
    ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
    QHash<qint64, QVariantMap> byId;
    eachBom(columnList(), ascending, [&byId](const LocalRowReader &reader) {
        QVariantMap map;
        for (int column = 0; column < ColumnCount; ++column)
            map.insert(rowKey(column), reader.value(column));
        byId.insert(reader.integer(IdColumn), map);
        return true;
    });
    QVector<QVariantMap> maps;
    maps.reserve(byId.size());
    for (qint64 id : ids) {
        const auto found = byId.constFind(id);
        if (found != byId.constEnd())
            maps.append(*found);
    }
    return maps;
}

// The kept materials of these ids (ascending) in the order the service's
// list shows them: sorted by name as its answer is, the rows taken in id
// order before that.
QVector<qint64> nameOrder(const QVector<qint64> &ids)
{
    // Reads id and name alone, since the whole list must be sorted before the first batch is
    // known. Ids without a row drop out, so the result can be shorter than `ids`.
    QVariantList named;
    eachBom(QStringLiteral("id,name"), ids, [&named](const LocalRowReader &reader) {
        named.append(QVariantMap{{QStringLiteral("id"), reader.integer(0)},
                                 {QStringLiteral("name"), reader.value(1).toString()}});
        return true;
    });
    ListView::sortMapsByKey(named, QStringLiteral("name"));
    QVector<qint64> ordered;
    ordered.reserve(named.size());
    for (const QVariant &row : qAsConst(named))
        ordered.append(row.toMap().value(QStringLiteral("id")).toLongLong());
    return ordered;
}

QVariantMap densityOf(const QVariantMap &map)
{
    // The six values as the strings OffLineBomItem also gives; a key the map lacks becomes an
    // empty string.
    QVariantMap density;
    for (int column = DensityColumn; column < ThumbColumn; ++column)
        density.insert(rowKey(column), map.value(rowKey(column)).toString());
    return density;
}

QStringList idsOf(const QVariant &list)
{
    // A value that is no list gives no ids, so an unknown colour or group needs no check of its
    // own.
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
    // m_current is owned here, although sBomClicked hands out the pointer: receivers see the same
    // object refilled at the next choice.
    delete m_current;
}

void BomListView::clearItems()
{
    ListView::clearItems();
    // With the name empty, filterByColor reports no counterpart for a material of the earlier
    // list.
    m_currentName.clear();
}

void BomListView::loadBoms(const QString &ids)
{
    qDebug() << "load bom";
    m_loadedCount = 0;
    showWaitWidget();
    m_idText = ids;
    // only the newest load's answer fills the list
    const quint64 serial = beginLoad();
    if (m_offline) {
        QTimer::singleShot(OffLineDelayMs, this, [this, serial] {
            // Another load may have begun during the delay; its serial makes this one stale, and
            // the ids in m_idText are already the newer ones.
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

void BomListView::fillBomReply(const QString &text)
{
    // The old items and both waiting stores go before the text is parsed, so a reply that can't be
    // parsed leaves an empty list and emits no sLoadBomDone; the wait widget is hidden in either
    // case.
    deleteEveryItem();
    clearPictureRequests();
    m_itemIds.clear();
    m_catalogueIds.clear();
    m_pending.clear();
    m_laterIds.clear();
    m_model->setSortRole(0);

    bool ok = false;
    QVariantList list = ::parse(text, ok).toList();
    m_loadedCount = ok ? list.size() : 0;
    if (ok) {
        // Sorted as a whole before it is split, or the later pages would not continue the first in
        // name order.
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
        if (m_manage) {
            removeMoreItem();
            setManageMode(true);
        }
        startPictureLoads();
    }
    hideWaitWidget();
}

void BomListView::collectCatalogue(const QString &cid)
{
    // Keeps each catalogue once, in the order first met.
    if (!m_catalogueIds.contains(cid))
        m_catalogueIds.append(cid);
}

QStandardItem *BomListView::addBomFromMap(const QVariantMap &map)
{
    // The shared way from a map to an item, for a reply's rows, later off-line pages and the
    // filter. The id is added beside the item so that positions in m_items and m_itemIds agree;
    // the picture is just queued here.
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
    item->setData(Money::decimalText(map.value(QStringLiteral("price"))), ListRole::Price);
    item->setData(map.value(QStringLiteral("unit")).toString(), ListRole::Unit);
    m_itemIds.append(id);
    collectCatalogue(cid);
    queuePictureUnlessCached(item, id, PictureRequest::Material, thumbUrl);
    return item;
}

void BomListView::doBomOffLine()
{
    // Three steps: the ids sorted by name, the first OffLineBatch rows read in id order into one
    // page, then items built over that page in name order. If no ids can be had, the list stays
    // empty but the done signals still go out.
    deleteEveryItem();
    m_itemIds.clear();
    clearPictureRequests();
    m_model->setSortRole(0);

    m_pending.clear();
    m_laterIds.clear();
    m_loadedCount = 0;
    QVector<qint64> ids;
    if (ListSql::sortedIds(m_idText, &ids)) {
        // in the order an online answer lists them, not as the table keeps them
        const QVector<qint64> ordered = nameOrder(ids);
        const QVector<qint64> firstIds = ordered.mid(0, OffLineBatch);
        // The first batch is kept as read; of the rows after it only the
        // ids, read again when "more" or a filter shows them.
        m_laterIds = ordered.mid(OffLineBatch);
        QVector<qint64> ascending = firstIds;
        std::sort(ascending.begin(), ascending.end());
        auto page = QSharedPointer<OffLinePage>::create();
        QHash<qint64, int> rowOfId;
        eachBom(columnList(), ascending, [&page, &rowOfId](const LocalRowReader &reader) {
            // rowCount() is taken before keepRow adds the row, so it is that row's index.
            rowOfId.insert(reader.integer(IdColumn), page->rows.rowCount());
            reader.keepRow(&page->rows);
            return true;
        });
        const int kept = page->rows.rowCount();
        m_loadedCount = kept + m_laterIds.size();
        // up to ten thousand items reach the views as one insertion
        const QSharedPointer<const OffLinePage> shared = page;
        QList<QStandardItem *> batch;
        batch.reserve(kept);
        for (qint64 id : firstIds) {
            // The names and the rows are two reads; an id whose row is gone by the second gets no
            // item.
            const int row = rowOfId.value(id, -1);
            if (row < 0)
                continue;
            QStandardItem *item = new OffLineBomItem(shared, row);
            batch.append(item);
            // the id list runs beside the items: a later page's
            // thumbnail finds its own item by it
            m_items.append(item);
            m_itemIds.append(page->rows.value(row, IdColumn).toInt());
            item->setSizeHint(m_itemSize);
            item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        m_model->appendPhotos(batch);
    }
    emit sLoadBomDone(true);
    emit sLoadBomDone();
    if (!m_laterIds.isEmpty())
        setMoreItemShown(true);
    emit sResetOrder();
    hideWaitWidget();
}

void BomListView::showPendingItems(bool all)
{
    // Each load clears both stores and fills one at most, so off-line ids are dealt with first and
    // the maps otherwise. bomMaps may return fewer rows than asked; the ids are dropped all the
    // same and don't come up again.
    if (!m_laterIds.isEmpty()) {
        const int count = all ? m_laterIds.size() : qMin(int(PageSize), m_laterIds.size());
        for (const QVariantMap &map : bomMaps(m_laterIds.mid(0, count)))
            addBomFromMap(map);
        m_laterIds.remove(0, count);
        if (!m_laterIds.isEmpty())
            setMoreItemShown(true);
        startPictureLoads();
        return;
    }
    const int count = all ? m_pending.size() : qMin(int(PageSize), m_pending.size());
    for (int i = 0; i < count; ++i)
        addBomFromMap(m_pending.at(i).toMap());
    m_pending = m_pending.mid(count);
    if (!m_pending.isEmpty())
        setMoreItemShown(true);
    startPictureLoads();
}

// `again` is false for a mouse click and true when the choice came from the colour filter or
// selectBomById.
void BomListView::emitBomClicked(bool again)
{
    emit sBomClicked(m_current, again);
}

void BomListView::filterByColor(const QString &colourName, const QString &colourId)
{
    // Shows the materials that fit a colour, then looks for the current material's counterpart in
    // it. Items already made are taken out of the model and put back if they fit, the others
    // staying in m_items for the next filter; then the waiting rows are tried and the fitting ones
    // become items. m_currentId and m_currentName aren't written here, so the next colour again
    // starts from the material chosen.
    m_catalogueIds.clear();
    takeShownItems();

    const QVariantMap byGroup = BomLogic::bomIdsByGroup();
    const QStringList colourBoms = idsOf(BomLogic::bomIdsByColour().value(colourId));
    const QVariantMap records = BomLogic::bomMap();
    const QString separator = QStringLiteral("--");
    // "Oak--Red" gives the prefix "Oak"; the last separator counts, so "A--B--Red" gives "A--B".
    const int cut = m_currentName.lastIndexOf(separator);
    const QString prefix = cut >= 0 ? m_currentName.left(cut) : m_currentName;

    // 0 hidden, 1 shown and its catalogue collected, 2 shown only
    auto fits = [&](const QString &id, const QString &name, bool *becomesCurrent) {
        *becomesCurrent = false;
        const QStringList colours = records.value(id).toMap().value(QStringLiteral("color_id")).toString().split(
                QLatin1Char(','));
        // The recorded colours decide first: colour 7 fits "3,7". Whole entries are compared, so
        // "17" would not do.
        if (colours.contains(colourId))
            return 1;
        // Otherwise the ending of the name speaks: with the colour "Red", "Oak--Red" is shown and
        // becomes current if the chosen material was "Oak--Blue", while "Oak--Blue" is hidden.
        const int at = name.lastIndexOf(separator);
        if (at >= 0) {
            if (name.mid(at + separator.size()) != colourName)
                return 0;
            QString base = name;
            base.remove(separator + colourName);
            *becomesCurrent = base == prefix;
            return 2;
        }
        // A material with no colour in its name and none on record fits whatever colour is asked
        // for.
        const QString colourText = records.value(id).toMap().value(QStringLiteral("color_id")).toString();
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
            // the counterpart whole: a price left from the one before would price it
            m_current->id = item->data(ListRole::Id).toInt();
            m_current->name = item->data(ListRole::Name).toString();
            m_current->fileUrl = item->data(ListRole::FileUrl).toString();
            m_current->thumbUrl = item->data(ListRole::ThumbUrl).toString();
            m_current->labelName = item->data(ListRole::BomLabels).toString();
            m_current->price = item->data(ListRole::Price).toString();
            m_current->unit = item->data(ListRole::Unit).toString();
        }
    }
    // the rows past an off-line batch wait as ids: read, they are taken as
    // the waiting maps are
    QVector<QVariantMap> later = bomMaps(m_laterIds);
    QVector<bool> laterShown(later.size(), false);
    const bool offLine = !m_laterIds.isEmpty();
    const int waiting = offLine ? later.size() : m_pending.size();
    // Runs downwards because removeAt(i) shifts what follows; the entries still to be tried keep
    // their places. Off-line rows are marked instead and sorted out afterwards.
    for (int i = waiting - 1; i >= 0; --i) {
        const QVariantMap map = offLine ? later.at(i) : m_pending.at(i).toMap();
        bool current = false;
        if (fits(map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString(), &current)
            == 0)
            continue;
        addBomFromMap(map);
        if (offLine)
            laterShown[i] = true;
        else
            m_pending.removeAt(i);
        if (current) {
            m_current->id = map.value(QStringLiteral("id")).toInt();
            m_current->name = map.value(QStringLiteral("name")).toString();
            m_current->fileUrl = map.value(QStringLiteral("file_url")).toString();
            m_current->thumbUrl = map.value(QStringLiteral("thumb_url")).toString();
            m_current->labelName = map.value(QStringLiteral("label_name")).toString();
            m_current->price = Money::decimalText(map.value(QStringLiteral("price")));
            m_current->unit = map.value(QStringLiteral("unit")).toString();
        }
    }
    // Rebuilt from the rows read, in name order; ids that no longer have a row fall out here.
    if (offLine) {
        QVector<qint64> stillWaiting;
        for (int i = 0; i < later.size(); ++i) {
            if (!laterShown.at(i))
                stillWaiting.append(later.at(i).value(QStringLiteral("id")).toLongLong());
        }
        m_laterIds = stillWaiting;
    }

    // Nothing chosen, nothing to report: the list is filtered and no click goes out.
    if (m_currentName.isEmpty() || m_currentId == 0)
        return;
    const QString group = records.value(QString::number(m_currentId)).toMap().value(QStringLiteral("group_name")).toString();
    const QStringList groupIds = idsOf(byGroup.value(group));
    // The group's material in the chosen colour goes before one found by name, but it must be
    // among those shown. The first that meets this is reported and ends the method, so one click
    // goes out at most.
    if (!colourBoms.isEmpty() && !groupIds.isEmpty()) {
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
            m_current->price = Money::decimalText(record.value(QStringLiteral("price")));
            m_current->unit = record.value(QStringLiteral("unit")).toString();
            m_current->labelName = record.value(QStringLiteral("labe_name")).toString();
            m_current->id = id.toInt();
            emitBomClicked(true);
            return;
        }
    }
    // No counterpart and no earlier record: the chosen material is reported with its id and name.
    if (m_current->id == 0) {
        m_current->id = m_currentId;
        m_current->name = m_currentName;
    }
    emitBomClicked(true);
}

void BomListView::selectBomById(const QString &id)
{
    // Split before comparing, so 12 is not found within 112. An id outside the list leaves the
    // current choice untouched.
    if (!m_idText.split(QLatin1Char(',')).contains(id))
        return;
    // Read from the local records and not from an item, so a material still waiting for its page
    // can be chosen too.
    const QVariantMap record = BomLogic::bomMap().value(id).toMap();
    m_currentName = record.value(QStringLiteral("name")).toString();
    m_currentId = id.toInt();
    m_current->id = m_currentId;
    m_current->name = record.value(QStringLiteral("name")).toString();
    m_current->labelName = record.value(QStringLiteral("labe_name")).toString();
    m_current->thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
    m_current->fileUrl = record.value(QStringLiteral("file_url")).toString();
    m_current->price = Money::decimalText(record.value(QStringLiteral("price")));
    m_current->unit = record.value(QStringLiteral("unit")).toString();
    emitBomClicked(true);
}

void BomListView::setCurrentBom(const QString &id, const QString &name)
{
    // Sets the same state as selectBomById without checking the list and without a signal.
    // m_currentName keeps the name given, m_current the one on record.
    m_currentId = id.toInt();
    m_currentName = name;
    m_current->id = m_currentId;
    m_current->name = BomLogic::bomNames().value(id);
    // what is priced goes with the id
    const QVariantMap record = BomLogic::bomMap().value(id).toMap();
    m_current->labelName = record.value(QStringLiteral("labe_name")).toString();
    m_current->thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
    m_current->fileUrl = record.value(QStringLiteral("file_url")).toString();
    m_current->price = Money::decimalText(record.value(QStringLiteral("price")));
    m_current->unit = record.value(QStringLiteral("unit")).toString();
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
    // The picker lives on the stack, so exec() must hold this method until the dialog is closed.
    picker.exec();
}

void BomListView::setBomWithId(QString ids)
{
    // Replaces the list by the picker's ids without asking the service for the rows: the values
    // come from the local records, and an id without a record gets an item with empty texts. All
    // ids are shown at once, with nothing left waiting.
    m_addItem = nullptr;
    m_moreItem = nullptr;
    m_idText = ids;
    deleteEveryItem();
    m_itemIds.clear();
    m_pending.clear();
    m_laterIds.clear();
    clearPictureRequests();
    const QVariantMap records = BomLogic::bomMap();
    // Empty parts are skipped, so "3,,5" makes two items and an empty text none.
    for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QVariantMap record = records.value(id).toMap();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        QStandardItem *item = m_model->addPhoto(id.toInt(), record.value(QStringLiteral("name")).toString(),
                                                record.value(QStringLiteral("file_url")).toString(), thumbUrl,
                                                true, 0, -1);
        item->setData(Money::decimalText(record.value(QStringLiteral("price"))), ListRole::Price);
        item->setData(record.value(QStringLiteral("unit")).toString(), ListRole::Unit);
        item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setSizeHint(m_itemSize);
        m_items.append(item);
        m_itemIds.append(id.toInt());
        // a thumbnail not in the cache is fetched as the loads fetch it
        queuePictureUnlessCached(item, id.toInt(), PictureRequest::Material, thumbUrl);
    }
    // After the loop, so that sAddBom goes out with the materials and the add entry in place.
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

void BomListView::mouseReleaseEvent(QMouseEvent *event)
{
    ListView::mouseReleaseEvent(event);
    if (m_clickDisabled || event->button() != Qt::LeftButton || !m_clickedIndex.isValid())
        return;
    const int id = m_currentId;
    // The add and more entries carry ids of their own in place of a material's; neither may reach
    // m_current.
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
    // A user that is not the factory may have a price of its own: with 20 in the list and 18 in
    // client_bom_price, 18 is reported. Without such a row the list price stays.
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
    // The menu is for manage mode while not off-line; otherwise the event ends here.
    if (m_offline || !m_manage)
        return;
    m_clickedIndex = sourceIndexAt(event->pos());
    if (!m_clickedIndex.isValid())
        return;
    // Made for each use; the actions added to it are members and outlive it.
    QMenu menu(this);
    menu.addAction(m_deleteAction);
    if (m_shareEnabled && m_shareMenu)
        menu.addMenu(m_shareMenu);
    menu.addAction(m_clearAction);
    menu.exec(event->globalPos());
    ListView::contextMenuEvent(event);
}
