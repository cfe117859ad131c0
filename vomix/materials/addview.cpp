/*
 * Fills a grid of pictures from a JSON list and keeps which of them are ticked. A request goes out
 * through the helper object, whose signal brings the text to setupData(), and the items are built
 * from there; materials take a longer way that folds families into one item. Each item carries its
 * full values in roles, and a press or a select-all reads them back, changes the list of ticked
 * ids and then redraws the item. The kind has to be set first, since it picks the command, the way
 * of drawing and the check on preset ids.
 */
#include "addview.h"

#include "addviewutil.h"
#include "bomlogic.h"
#include "colorsettingcache.h"
#include "confirmdlg.h"
#include "materialmodel.h"
#include "materialresources.h"
#include "thumbnailcache.h"
#include "vjson.h"
#include "vomixconstants.h"

#include <QImage>
#include <QMap>
#include <QMouseEvent>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QStandardItem>

namespace {

// Counted in bytes of UTF-8, so nine letters fit but only three Chinese characters of three bytes
// each.
constexpr int CaptionBytes = 9;

// An id may arrive as a number or as text; 12 and "12" both become "12", so lookups in the ticked
// list and the maps agree.
QString idText(const QVariant &value)
{
    return value.toString();
}

} // namespace

AddView::AddView(QWidget *parent)
    : QListView(parent)
    , m_model(new MaterialModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_util(new AddViewUtil)
{
    MaterialResources::ensureLoaded();
    setResizeMode(QListView::Adjust);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setAlternatingRowColors(false);
    setIconSize(QSize(90, 90));
    setGridSize(QSize(100, 120));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    // Minus one makes the filter look at every column.
    m_proxy->setFilterKeyColumn(-1);
    setModel(m_proxy);
    connect(m_util, &AddViewUtil::sLoadDataDone, this, &AddView::setupData);
}

AddView::~AddView()
{
    // The helper was made without this view as its parent, so Qt would not delete it along with
    // the view.
    m_util->deleteLater();
}

void AddView::setType(const QString &kind)
{
    m_kind = kind;
}

QString AddView::shortName(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() <= CaptionBytes)
        return name;
    // The byte at the cut is the first one dropped. For "ab红橡木" (11 bytes) byte 9 is the middle of
    // the third Chinese character, so the cut moves back to 8 and gives "ab红橡...". Reading at 9 is
    // in range because shorter names have already returned.
    int cut = CaptionBytes;
    // back off to the first byte of the character the cut would split
    while (cut > 0 && (static_cast<unsigned char>(utf8.at(cut)) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(utf8.left(cut)) + QStringLiteral("...");
}

// Each entry reads "slot,id,h,v,path" and entries are joined by semicolons. The first part of bids
// is passed over and the next four fill slots 0 to 3, so "9,12,,15" gives entries for slot 0
// (material 12) and slot 2 (material 15). An empty part or a member missing from the map leaves
// its slot out without moving the later ones.
QString AddView::groupInfo(const QString &id, const QVariantMap &map, bool fileCheck)
{
    const QString bids = map.value(id).toMap().value(QStringLiteral("bids")).toString();
    if (bids.isEmpty())
        return QString();
    const QStringList parts = bids.split(QLatin1Char(','));
    QStringList entries;
    // The bound of 4 also keeps p - 1 within the slot labels 0 to 3.
    for (int p = 1; p <= 4 && p < parts.size(); ++p) {
        const QString &part = parts.at(p);
        if (part.isEmpty())
            continue;
        const QVariantMap member = map.value(part).toMap();
        if (member.isEmpty())
            continue;
        const QString position = QLatin1String(BOM_SLOT_LABELS[p - 1]);
        QString h = member.value(QLatin1Char('h') + position).toString();
        QString v = member.value(QLatin1Char('v') + position).toString();
        const QString path = ThumbnailCache::ensure(member.value(QStringLiteral("thumb_url")).toString(),
                                                    fileCheck ? ThumbnailCache::FileCheck
                                                              : ThumbnailCache::ImageCheck);
        const QString memberId = member.contains(QStringLiteral("id")) ? idText(member.value(QStringLiteral("id")))
                                                                       : part;
        // The four texts go into one arg() call, which replaces them together; chained calls would
        // treat a "%1" inside a path as a place to fill.
        entries << QStringLiteral("%1,%2,%3,%4,%5")
                           .arg(p - 1)
                           .arg(memberId, h.isEmpty() ? QStringLiteral("0") : h,
                                v.isEmpty() ? QStringLiteral("0") : v, path);
    }
    // an empty text still replaces an older one: the record says it has none
    return entries.isEmpty() ? QStringLiteral("") : entries.join(QLatin1Char(';'));
}

QVariantMap AddView::withGroupInfo(QVariantMap record, const QString &id, const QVariantMap &map)
{
    const QVariantMap stored = map.value(id).toMap();
    if (stored.contains(QStringLiteral("showPicCount")))
        record.insert(QStringLiteral("showPicCount"), stored.value(QStringLiteral("showPicCount")));
    const QString info = groupInfo(id, map, false);
    // A null text means the material has no bids, and then group info already in the record stays.
    if (!info.isNull())
        record.insert(QStringLiteral("group_boms_info"), info);
    return record;
}

void AddView::loadData(QString cid)
{
    m_util->loadData(cid, m_kind);
}

void AddView::doSearch(QString key)
{
    m_util->doSearch(key, m_kind);
}

void AddView::cancelDownload()
{
    m_download = false;
}

void AddView::filter(QString text)
{
    // The text is a pattern, not plain words: "a.c" also finds "abc". An empty text lets every row
    // through.
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp2));
}

// Only the items go. The ticked ids and their records stay, so a material ticked in one category
// is still ticked when a later load shows it again.
void AddView::clearItems()
{
    clearItemModel(m_model);
    m_model->setColumnCount(1);
}

// The old items go before the text is parsed, so an answer that is not a JSON list leaves an empty
// grid and not the previous category.
void AddView::setupData(QString content)
{
    clearItems();
    bool ok = false;
    const QVariant parsed = parse(content, ok);
    if (!ok || parsed.type() != QVariant::List)
        return;
    const QVariantList records = parsed.toList();
    if (m_kind == QLatin1String("bom")) {
        setupBoms(records);
        return;
    }
    for (const QVariant &entry : records) {
        const QVariantMap record = entry.toMap();
        const QString id = idText(record.value(QStringLiteral("id")));
        const QString name = record.value(QStringLiteral("name")).toString();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        const QString fileUrl = record.value(QStringLiteral("file_url")).toString();
        ThumbnailCache::ensure(thumbUrl, ThumbnailCache::FileCheck);
        QStandardItem *item = m_model->addMaterial(id.toInt(), name, m_kind, thumbUrl, fileUrl,
                                                   m_selected.contains(id), nullptr);
        item->setData(name, NameRole);
        item->setData(thumbUrl, ThumbUrlRole);
        item->setData(fileUrl, FileUrlRole);
        // The number is read as the model's last row, so it holds only if the new item was just
        // appended there.
        item->setData(m_model->rowCount() - 1, SourceRowRole);
    }
}

// Turns the flat list into items, one for each family and one for each material without a family.
// The family map is sorted by key and a fid of zero or less counts as 0, so fids 7, 0, 3, 7 give
// the single material first, then family 3, then family 7 with two members.
void AddView::setupBoms(const QVariantList &records)
{
    QMap<QString, QVariantMap> byId;
    QMap<int, QStringList> byFamily;
    QVariantMap map = BomLogic::bomMap();
    for (const QVariant &entry : records) {
        const QVariantMap record = entry.toMap();
        const QString id = idText(record.value(QStringLiteral("id")));
        const int fid = record.value(QStringLiteral("fid")).toInt();
        byId.insert(id, record);
        if (fid > 0) {
            // The stored entry is extended and not replaced, because groupInfo() needs its bids
            // and slot sizes later.
            QVariantMap stored = map.value(id).toMap();
            stored.insert(QStringLiteral("fname"), record.value(QStringLiteral("fname")).toString());
            stored.insert(QStringLiteral("fid"), record.value(QStringLiteral("fid")).toString());
            // an absent count stays absent, so that the group keeps its two pictures
            if (record.contains(QStringLiteral("showPicCount")))
                stored.insert(QStringLiteral("showPicCount"), record.value(QStringLiteral("showPicCount")).toString());
            map.insert(id, stored);
        }
        byFamily[qMax(fid, 0)].append(id);
    }
    // Written back once, after all records are merged; itemPressed() and setAllSelected() take
    // their group data from this shared map.
    BomLogic::setBomMap(map);

    QVariantList items;
    for (auto family = byFamily.cbegin(); family != byFamily.cend(); ++family) {
        if (family.key() == 0) {
            for (const QString &id : family.value())
                items << byId.value(id);
            continue;
        }
        // The group borrows the id and picture of its first member and shows the family name. A
        // group therefore counts as ticked when its first member's id is in the ticked list.
        const QString firstId = family.value().first();
        QVariantMap group = byId.value(firstId);
        group.insert(QStringLiteral("name"), group.value(QStringLiteral("fname")).toString());
        const QString info = groupInfo(firstId, map, true);
        if (!info.isNull())
            group.insert(QStringLiteral("group_boms_info"), info);
        QVariantList childs;
        for (const QString &id : family.value())
            childs << byId.value(id);
        group.insert(QStringLiteral("childs"), childs);
        items << group;
    }
    fillItems(items);
}

void AddView::fillItems(const QVariantList &records)
{
    clearItems();
    for (const QVariant &record : records)
        addItem(record.toMap(), nullptr);
}

// A null item adds a new one; otherwise the given item is redrawn in place. The tick comes from
// m_selected, so callers change that list first. A group picture needs both members and group
// info; lacking either, the item gets a single picture.
void AddView::addItem(const QVariantMap &record, QStandardItem *item)
{
    const QVariantList childs = record.value(QStringLiteral("childs")).toList();
    const QString info = record.value(QStringLiteral("group_boms_info")).toString();
    const QString name = record.value(QStringLiteral("name")).toString();
    const int id = record.value(QStringLiteral("id")).toInt();
    const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
    const QString fileUrl = record.value(QStringLiteral("file_url")).toString();
    const int showCount = record.contains(QStringLiteral("showPicCount"))
            ? record.value(QStringLiteral("showPicCount")).toInt()
            : 2;
    const bool ticked = m_selected.contains(QString::number(id));
    const bool created = !item;

    if (childs.isEmpty() || info.isEmpty()) {
        const QString path = ThumbnailCache::pathFor(thumbUrl);
        // The download starts only when the local file does not read as an image, which covers a
        // missing file as well as a damaged one.
        if (QImage(path).isNull() && ThumbnailCache::isFetchable(thumbUrl))
            ThumbnailCache::download(thumbUrl, path);
        item = m_model->addMaterial(id, name, QStringLiteral("bom"), thumbUrl, fileUrl, ticked, item);
    } else {
        QMap<int, QStringList> byPosition;
        for (const QString &entry : info.split(QLatin1Char(';'))) {
            QStringList fields = entry.split(QLatin1Char(','));
            if (fields.size() <= 3)
                continue;
            if (fields.size() > 5) // a picture path that holds a comma
                fields = fields.mid(0, 4) << fields.mid(4).join(QLatin1Char(','));
            byPosition.insert(fields.first().toInt(), fields);
        }
        // Counts filled slots from 0 up to the first gap: slots 0, 1 and 3 give 2, so slot 3 is
        // not drawn. The number to show limits this further; with slots 0 to 2 filled and no
        // showPicCount, two pictures are drawn.
        int count = 0;
        while (count < 4 && byPosition.contains(count))
            ++count;
        MaterialModel::GroupPictures pictures;
        if (showCount > 0) {
            for (int position = 0; position < qMin(count, showCount); ++position)
                pictures << byPosition.value(position);
        }
        item = m_model->addMaterial(id, name, QStringLiteral("bom"), thumbUrl, fileUrl, pictures, ticked, item);
    }
    item->setData(name, NameRole);
    item->setData(thumbUrl, ThumbUrlRole);
    item->setData(fileUrl, FileUrlRole);
    item->setData(childs, ChildsRole);
    // A redraw keeps the row given at creation, as the item has not moved.
    if (created)
        item->setData(m_model->rowCount() - 1, SourceRowRole);
}

// Finds the item by the row stored in it, not by its place in the filtered view. This holds as
// long as rows are only appended or cleared together; removing or sorting single rows would leave
// the numbers pointing at other items.
QStandardItem *AddView::sourceItem(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return nullptr;
    const int row = proxyIndex.data(SourceRowRole).toInt();
    if (row < 0)
        return nullptr;
    return m_model->item(row);
}

void AddView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        // This clears Qt's highlight only; the ticked ids stay.
        if (!index.isValid())
            selectionModel()->clearSelection();
        // Set before the base class handles the press, which highlights by this mode. The
        // comparison is exact, so Ctrl with Shift counts as a single selection.
        setSelectionMode(event->modifiers() == Qt::ControlModifier ? QAbstractItemView::MultiSelection
                                                                   : QAbstractItemView::SingleSelection);
        itemPressed(index);
    }
    QListView::mousePressEvent(event);
}

// Toggles the tick of the pressed item. A group adds or removes the ids of all its members, while
// a plain item handles its own id. An invalid index, such as a press on empty space, brings up the
// warning and changes nothing.
void AddView::itemPressed(const QModelIndex &index)
{
    if (!index.isValid()) {
        ConfirmDlg dialog(this);
        dialog.setTitle(tr("警告"));
        dialog.setText(tr("没有图片被选中"));
        dialog.exec();
        return;
    }
    QStandardItem *item = sourceItem(index);
    if (!item)
        return;
    const QVariantList childs = item->data(ChildsRole).toList();
    const QString id = idText(item->data(Qt::UserRole));
    const QString name = item->data(NameRole).toString();
    const QString thumbUrl = item->data(ThumbUrlRole).toString();
    const QString fileUrl = item->data(FileUrlRole).toString();
    item->setText(shortName(name));

    QVariantMap record{{QStringLiteral("thumb_url"), thumbUrl},
                       {QStringLiteral("file_url"), fileUrl},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("childs"), childs}};
    if (childs.size() > 1)
        record = withGroupInfo(record, id, BomLogic::bomMap());

    if (m_selected.contains(id)) {
        if (childs.isEmpty()) {
            m_selected.removeOne(id);
            m_records.remove(id);
        } else {
            for (const QVariant &child : childs) {
                const QString childId = idText(child.toMap().value(QStringLiteral("id")));
                m_selected.removeOne(childId);
                m_records.remove(childId);
            }
        }
    } else {
        // Earlier ticks are dropped before the new one is added, yet a pressed family still ticks
        // all its members.
        if (m_single)
            clearSelection();
        if (childs.isEmpty()) {
            m_selected.append(id);
            m_records.insert(id, record);
        } else {
            for (const QVariant &child : childs) {
                const QVariantMap member = child.toMap();
                const QString childId = idText(member.value(QStringLiteral("id")));
                m_selected.append(childId);
                m_records.insert(childId, member);
            }
        }
    }
    // Comes after the list has changed, since the redraw shows the new state.
    redraw(record, item, m_selected.contains(id));
    viewport()->update();
}

void AddView::redraw(const QVariantMap &record, QStandardItem *item, bool ticked)
{
    if (m_kind == QLatin1String("bom")) {
        // The ticked argument has no effect here: addItem() looks the id up in m_selected itself.
        addItem(record, item);
        return;
    }
    m_model->addMaterial(record.value(QStringLiteral("id")).toInt(), record.value(QStringLiteral("name")).toString(),
                         m_kind, record.value(QStringLiteral("thumb_url")).toString(),
                         record.value(QStringLiteral("file_url")).toString(), ticked, item);
}

// Walks the filtered rows, so hidden items are not ticked. A state other than 0 ticks, a partly
// checked box included. For other kinds the old ticks are thrown away first, even those not on
// show; for materials, ticks made in other categories survive.
void AddView::setAllSelected(int state)
{
    const bool bom = m_kind == QLatin1String("bom");
    if (!bom) {
        m_selected.clear();
        m_records.clear();
    }
    const QVariantMap map = bom ? BomLogic::bomMap() : QVariantMap();
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        QStandardItem *item = sourceItem(m_proxy->index(row, 0));
        if (!item)
            continue;
        const QString id = idText(item->data(Qt::UserRole));
        const QString name = item->data(NameRole).toString();
        const QString thumbUrl = item->data(ThumbUrlRole).toString();
        const QString fileUrl = item->data(FileUrlRole).toString();
        if (!bom) {
            QVariantMap record{{QStringLiteral("thumb_url"), thumbUrl},
                               {QStringLiteral("file_url"), fileUrl},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("id"), id}};
            if (state != 0) {
                m_selected.append(id);
                m_records.insert(id, record);
            }
            redraw(record, item, state != 0);
            continue;
        }
        const QVariantList childs = item->data(ChildsRole).toList();
        // the item's own values stand where the material map has none, so
        // a material the map lacks keeps its picture and name
        QVariantMap record{{QStringLiteral("thumb_url"), thumbUrl},
                           {QStringLiteral("file_url"), fileUrl},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("id"), id}};
        const QVariantMap stored = map.value(id).toMap();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            record.insert(it.key(), it.value());
        // Put in after the merge, so that a childs value in the map cannot replace the members
        // this item stands for.
        record.insert(QStringLiteral("childs"), childs);
        if (state != 0) {
            item->setText(shortName(name));
            if (childs.isEmpty()) {
                // An id must stand in the list once, because unticking takes out one copy:
                // selecting all twice without this check would leave "12" ticked after one clear.
                if (!m_selected.contains(id))
                    m_selected.append(id);
                if (!m_records.contains(id))
                    m_records.insert(id, record);
            } else {
                for (const QVariant &child : childs) {
                    const QVariantMap member = child.toMap();
                    const QString childId = idText(member.value(QStringLiteral("id")));
                    if (!m_selected.contains(childId))
                        m_selected.append(childId);
                    if (!m_records.contains(childId))
                        m_records.insert(childId, member);
                }
                record = withGroupInfo(record, id, map);
            }
        } else if (childs.isEmpty()) {
            m_selected.removeOne(id);
        } else {
            for (const QVariant &child : childs)
                m_selected.removeOne(idText(child.toMap().value(QStringLiteral("id"))));
            record = withGroupInfo(record, id, map);
        }
        addItem(record, item);
    }
    viewport()->update();
}

// Takes the ids to show as ticked at the next fill; nothing is redrawn here. An empty text keeps
// the present list. For materials, ids the material map lacks are dropped, so both the kind and
// the map have to be in place beforehand.
void AddView::setIds(const QString &ids)
{
    if (!ids.isEmpty())
        m_selected = ids.split(QLatin1Char(','));
    if (m_kind != QLatin1String("bom"))
        return;
    // Runs backwards because removeAt() shifts the later entries down, and a forward loop would
    // skip one after each removal.
    for (int i = m_selected.size() - 1; i >= 0; --i) {
        if (!BomLogic::containsBom(m_selected.at(i)))
            m_selected.removeAt(i);
    }
}

// Hides Qt's function of the same name, which clears the highlight and not the ticks. It walks the
// source model, so items the filter hides lose their tick picture too. The records stay behind,
// which does no harm as selectedRecords() goes by the ticked ids.
void AddView::clearSelection()
{
    m_selected.clear();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        const QPixmap plain = MaterialModel::singlePicture(
                ThumbnailCache::pathFor(item->data(ThumbUrlRole).toString()), false);
        item->setIcon(plain.isNull() ? QIcon() : QIcon(plain));
        item->setSizeHint(QSize(100, 120));
    }
}

QString AddView::selectedIds()
{
    // An id that is not a number turns into 0 in addItem(), so "0" is not a real choice. This
    // changes the list itself: "0", "12", "15" becomes "12,15" for later callers as well.
    m_selected.removeOne(QStringLiteral("0"));
    return m_selected.join(QLatin1Char(','));
}

QVariantMap AddView::selectedRecords() const
{
    QVariantMap records;
    for (const QString &id : m_selected) {
        // Ids preset by setIds() have no record until their item is ticked here, so the result can
        // be smaller than the ticked list.
        if (m_records.contains(id))
            records.insert(id, m_records.value(id));
    }
    return records;
}

// Gives id, name, picture and file address, in that order, when exactly one item is ticked. The
// joined ids serve as the key: "12" finds its record, while "12,15" matches none and gives an
// empty list.
QStringList AddView::selectedProduct()
{
    const QString joined = selectedIds();
    if (joined.isEmpty() || !m_records.contains(joined))
        return QStringList();
    const QVariantMap record = m_records.value(joined).toMap();
    return {record.value(QStringLiteral("id")).toString(), record.value(QStringLiteral("name")).toString(),
            record.value(QStringLiteral("thumb_url")).toString(), record.value(QStringLiteral("file_url")).toString()};
}
