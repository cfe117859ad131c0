/*
 * Shows the materials of a catalogue as cards and carries out the commands of their context menu.
 * A load runs from startLoad() through a short timer to setupRecords(), which folds families into
 * single cards, and on to loadItems() and makeItem(). Built items are also listed in m_built and
 * m_builtSet, so a label search can take them out of the model and bring them back; code that
 * deletes an item must keep both in step. Deleting, renaming, moving and group colouring ask the
 * server first and change local data after its "yes". Dialogs may let a reload in, so cards are
 * found again by id or persistent index.
 */
#include "materialview.h"

#include "addlabeldlg.h"
#include "addview.h"
#include "bomlabel.h"
#include "bomlabelcalls.h"
#include "bomlabelex.h"
#include "bomlogic.h"
#include "clientprice.h"
#include "coloradddlg.h"
#include "colorview.h"
#include "confirmdlg.h"
#include "filechooser.h"
#include "filefilter.h"
#include "imageeditorscript.h"
#include "librarydelcontrol.h"
#include "materialdetaildlg.h"
#include "materialmodel.h"
#include "materialviewutil.h"
#include "money.h"
#include "photomanager.h"
#include "plaintext.h"
#include "productpriceselectdlg.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "showfullview.h"
#include "systembuffer.h"
#include "thumbnailcache.h"
#include "uploadthread.h"
#include "usernotice.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vwait.h"
#include "waitcursor.h"

#include <QSet>
#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenu>
#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QStandardItem>
#include <QTimer>

#include <algorithm>
#include <memory>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VPaths;
using Fendal::VSetting;

namespace {

const QString MaterialKind = QStringLiteral("bom");

QString recordText(const QVariantMap &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

} // namespace

MaterialView::MaterialView(QWidget *parent)
    : QListView(parent)
{
    m_model = new MaterialModel(this);
    m_util = new MaterialViewUtil(this);
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(150, 150));
    setGridSize(QSize(170, 190));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_loading = new QLabel(tr("正在加载..."), this);
    m_loading->setFixedSize(300, 40);
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 60); border-radius: 10px;"
                                            " color: white; font: 16px;"));
    m_loading->hide();

    // a second click on the tree before the load starts loads once
    m_loadTimer = new QTimer(this);
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(500);
    // not in the middle of a wait of this screen, which holds rows across it
    connect(m_loadTimer, &QTimer::timeout, this,
            [this] { Fendal::VWait::whenQuiet(this, [this] { loadDataDone(); }); });

    connect(m_util, &MaterialViewUtil::sLoadDone, this, &MaterialView::receiveLoadDone);
    connect(m_util, &MaterialViewUtil::sDeleteDone, this, &MaterialView::deleteDone);
    connect(m_util, &MaterialViewUtil::sReloadPhotoDone, this, &MaterialView::reloadPhotoDone);
    connect(m_util, &MaterialViewUtil::sChangeDone, this, &MaterialView::changeDone);
    // fullView() works on m_fullIndex, so it is set first; preClick() and nextClick() step on from
    // the same index.
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        m_fullIndex = index;
        fullView();
    });
}

MaterialView::~MaterialView()
{
    // items a label search took out of the model are still ours
    for (QStandardItem *item : qAsConst(m_built)) {
        // Items still in the model are deleted by the model itself, so only those without one are
        // deleted here.
        if (!item->model())
            delete item;
    }
}

QWidget *MaterialView::loadingWidget() const
{
    return m_loading;
}

ShowFullView *MaterialView::fullViewWindow() const
{
    return m_fullView;
}

ProductPriceSelectDlg *MaterialView::priceDialog() const
{
    return m_priceDlg;
}

ColorAddDlg *MaterialView::colourPicker() const
{
    return m_colourDlg;
}

BomLabel *MaterialView::groupEditor() const
{
    return m_groupDlg;
}

MaterialDetailDlg *MaterialView::detailDialog() const
{
    return m_detailDlg;
}

// A name of 10 characters stays whole; one of 11 is cut to its first 10 followed by three dots.
QString MaterialView::shortName(const QString &name)
{
    if (name.size() > 10)
        return name.left(10) + QStringLiteral("...");
    return name;
}

QString MaterialView::displayPrice(bool factory, qint64 clientPrice, const QVariant &retailPrice, const QVariant &price,
                                   const QString &coefficient)
{
    // a material is priced for a dealer as a colour is
    return ColorView::displayPrice(factory, clientPrice, retailPrice, price, coefficient);
}

// An empty text stands for a factory user, who has no client id to look a coefficient up by.
// loadItems() asks once and passes the answer to every card of the batch.
QString MaterialView::dealerCoefficient()
{
    const VSetting settings;
    if (settings.isFactory())
        return QString();
    return ClientPrice::coefficient(settings.value(QStringLiteral("client_id")).toString());
}

void MaterialView::loadData(const QString &cid)
{
    m_cid = cid;
    startLoad();
}

// Begins a load without touching the cards on screen; they stay until loadItems() replaces them.
// Items a label search had taken out have no model to delete them, so they are freed here.
void MaterialView::startLoad()
{
    for (QStandardItem *item : qAsConst(m_built)) {
        if (!item->model())
            delete item;
    }
    // Emptying both lists gives up the claim on the items still shown: takeAllItems() deletes
    // whatever m_builtSet does not hold, so the old cards are freed when the new records arrive.
    m_built.clear();
    m_builtSet.clear();
    m_loaded = false;
    emit sLoadDone(false);
    m_loading->move(width() / 2 - 150, height() / 2 - 20);
    m_loading->show();
    m_loadParameters.insert(QStringLiteral("cid"), m_cid);
    // Starting a running timer sets it back to the full 500 ms, and the parameter above is
    // overwritten. Clicks at 0 and 300 ms thus give one load at about 800 ms, for the catalogue
    // clicked last.
    m_loadTimer->start();
}

void MaterialView::loadDataDone()
{
    const QString cid = m_loadParameters.value(QStringLiteral("cid")).toString();
    setupRecords(m_util->loadLocal(cid, QString()));
}

void MaterialView::setupData(const QString &content)
{
    bool ok = false;
    const QVariant parsed = parse(content, ok);
    // An answer that is not a list still ends the load: the loading label is hidden and
    // sLoadDone(true) goes out, so that listeners don't wait on.
    if (!ok || parsed.type() != QVariant::List) {
        emit viewNumber(0);
        m_loading->hide();
        m_loaded = true;
        emit sLoadDone(true);
        emit viewNumber(0);
        return;
    }
    setupRecords(parsed.toList());
}

// Sorts the records by family and makes one card record per family. Materials without a family
// come first, then the families by ascending fid. Records 5 (fid 0), 6 and 9 (both fid 9) give two
// cards: 5 alone, and one whose childs are 6 and 9. During a name search the families are not
// folded, so each match is a card of its own.
void MaterialView::setupRecords(const QVariantList &records)
{
    emit viewNumber(0);
    m_model->setSortRole(Qt::DisplayRole);

    QMap<QString, QVariantMap> byId;
    QMap<int, QStringList> families;
    QVariantMap map = BomLogic::bomMap();
    for (const QVariant &entry : records) {
        const QVariantMap record = entry.toMap();
        const QString id = recordText(record, "id");
        const int fid = record.value(QStringLiteral("fid")).toInt();
        byId.insert(id, record);
        if (fid > 0) {
            // The family's key and name are kept in the shared map because groupByColour() later
            // reads them from there, not from the cards.
            QVariantMap stored = map.value(id).toMap();
            stored.insert(QStringLiteral("fname"), recordText(record, "fname"));
            stored.insert(QStringLiteral("fid"), QString::number(fid));
            map.insert(id, stored);
        }
        // Zero and negative fids share key 0, the materials without a family.
        families[qMax(fid, 0)].append(id);
    }
    BomLogic::setBomMap(map);

    QVariantList result;
    for (auto family = families.cbegin(); family != families.cend(); ++family) {
        if (family.key() == 0 || m_filtering) {
            for (const QString &id : family.value())
                result.append(byId.value(id));
            continue;
        }
        const QString first = family.value().first();
        // The family card is a copy of its first member with the name replaced. Its id is
        // therefore that member's id, not the fid: in the example above it is 6, though the fid is
        // 9.
        QVariantMap group = byId.value(first);
        group.insert(QStringLiteral("name"), recordText(group, "fname"));
        group.insert(QStringLiteral("group_boms_info"), AddView::groupInfo(first, map, true));
        QVariantList childs;
        for (const QString &id : family.value())
            childs.append(byId.value(id));
        group.insert(QStringLiteral("childs"), childs);
        result.append(group);
    }
    loadItems(result, true);
}

// Empties the list without losing the items a label search may bring back. takeRow() hands
// ownership over, so an item that m_builtSet does not know has to be deleted here: a card made by
// addItem(), or one left from before startLoad() emptied the set.
void MaterialView::takeAllItems()
{
    // from the end: taking row 0 of thousands moves all the others each time
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        const QList<QStandardItem *> taken = m_model->takeRow(row);
        for (QStandardItem *item : taken) {
            if (!m_builtSet.contains(item))
                delete item;
        }
    }
}

// Builds a card for each record, after emptying the list if `clear` is set; without it the cards
// are appended, as for pictures added to an existing family.
void MaterialView::loadItems(const QVariantList &records, bool clear)
{
    if (clear) {
        takeAllItems();
        m_names.clear();
    }
    const QString coefficient = dealerCoefficient();
    // Keeps the answer for the whole batch, so that makeItem() need not open the settings for each
    // card. Outside a batch m_factory is -1, and makeItem() asks the settings itself.
    m_factory = VSetting().isFactory() ? 1 : 0;
    for (const QVariant &record : records)
        makeItem(record.toMap(), coefficient);
    m_factory = -1;
    m_loading->hide();
    emit viewNumber(m_model->rowCount());
    m_loaded = true;
    emit sLoadDone(true);
}

// Builds one card and returns it, or null if no thumbnail could be had. MaterialLogic calls this
// directly for a new family, outside loadItems(), so nothing here may rely on a batch being under
// way.
QStandardItem *MaterialView::makeItem(const QVariantMap &record, const QString &coefficient)
{
    const QVariantList childs = record.value(QStringLiteral("childs")).toList();
    const QString info = recordText(record, "group_boms_info");
    const QString name = recordText(record, "name");
    const int id = record.value(QStringLiteral("id")).toInt();
    const QString thumbUrl = recordText(record, "thumb_url");
    const QString fileUrl = recordText(record, "file_url");
    // A record that does not say how many group pictures to show gets at most two.
    const int showCount =
        record.contains(QStringLiteral("showPicCount")) ? record.value(QStringLiteral("showPicCount")).toInt() : 2;
    m_names.append(name);

    const bool factory = m_factory < 0 ? VSetting().isFactory() : m_factory == 1;
    const QString price = displayPrice(factory, m_clientPrices.value(QString::number(id)),
                                       record.value(QStringLiteral("retail_price")),
                                       record.value(QStringLiteral("price")), coefficient);

    // The item is filled before it joins the model: every change of an item
    // in the model has the list lay out all its items again.
    auto *item = new MaterialItem(MaterialModel::caption(name));
    item->setToolTip(PlainText::toolTip(name));
    item->setData(id, IdRole);
    item->setEditable(false);
    item->setData(record, RecordRole);
    item->setData(recordText(record, "label_name"), LabelRole);
    item->setData(shortName(name), ShortNameRole);
    item->setData(price, PriceRole);
    item->setData(recordText(record, "unit"), UnitRole);
    item->setData(thumbUrl, ThumbUrlRole);
    item->setData(fileUrl, FileUrlRole);
    item->setData(childs, ChildsRole);
    // Childs alone are not enough for a composed picture: without the group info a family is drawn
    // like a single material.
    if (childs.isEmpty() || info.isEmpty()) {
        // the cache path is worked out once: each costs a settings read and a folder check
        const QString path = ThumbnailCache::ensure(thumbUrl, ThumbnailCache::FileCheck);
        // The item has joined neither the model nor m_built yet, so deleting it leaves no pointer
        // behind.
        if (path.isEmpty()) {
            delete item;
            return nullptr;
        }
        item->setPicture(path, MaterialModel::GroupPictures(), false);
    } else {
        QMap<int, QStringList> byPosition;
        for (const QString &entry : info.split(QLatin1Char(';'))) {
            QStringList fields = entry.split(QLatin1Char(','));
            if (fields.size() <= 3)
                continue;
            // The first four fields are kept and the rest joined again: "0,a,b,c,x,y.jpg" splits
            // into six fields and becomes five, the last being "x,y.jpg".
            if (fields.size() > 5) // a picture path that holds a comma
                fields = fields.mid(0, 4) << fields.mid(4).join(QLatin1Char(','));
            byPosition.insert(fields.first().toInt(), fields);
        }
        // Counts the positions filled without a gap from 0, up to four. Positions 0, 1 and 3 give
        // 2, so the picture at 3 is not drawn.
        int count = 0;
        while (count < 4 && byPosition.contains(count))
            ++count;
        MaterialModel::GroupPictures pictures;
        if (showCount > 0) {
            for (int position = 0; position < qMin(count, showCount); ++position)
                pictures.append(byPosition.value(position));
        }
        m_model->addMaterial(id, name, MaterialKind, thumbUrl, fileUrl, pictures, false, item);
    }
    m_model->appendRow(item);
    // The list keeps the order in which a label search puts the cards back; the set makes the
    // membership test in takeAllItems() quick when there are thousands.
    m_built.append(item);
    m_builtSet.insert(item);
    return item;
}

// Searches at once, without the load timer. m_filtering has to be set before setupRecords(), which
// reads it to decide whether families are folded; empty keywords turn the folding on again.
void MaterialView::filter(const QString &keywords)
{
    m_loaded = false;
    m_filtering = !keywords.isEmpty();
    emit sLoadDone(false);
    WaitCursor wait;
    setupRecords(m_util->loadLocal(m_cid, keywords));
}

// Rebuilds the list from m_built with the cards whose label text contains the given one. An empty
// label is contained in every text and so brings all of the built cards back.
void MaterialView::searchByStyle(const QString &label)
{
    // the items stay ours: another label brings them back
    takeAllItems();
    int count = 0;
    for (QStandardItem *item : qAsConst(m_built)) {
        if (item->data(LabelRole).toString().contains(label)) {
            m_model->appendRow(item);
            ++count;
        }
    }
    emit viewNumber(count);
}

void MaterialView::refresh()
{
    clearBuffer();
    startLoad();
    viewport()->update();
}

void MaterialView::onReturn()
{
    startLoad();
}

void MaterialView::clear()
{
    takeAllItems();
}

void MaterialView::clearBuffer(const QString &cid)
{
    SystemBuffer::instance()->remove(cid.isEmpty() ? m_cid : cid, MaterialKind);
}

void MaterialView::receiveLoadDone(bool done)
{
    m_loaded = done;
    emit sLoadDone(done);
}

// Replaces only the stored record of the current card; its caption, price and picture stay.
// Without a current card the row is -1, the model returns no item and nothing happens.
void MaterialView::changeData(const QVariantMap &record)
{
    if (QStandardItem *item = m_model->item(currentIndex().row()))
        item->setData(record, RecordRole);
}

void MaterialView::addItem(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl)
{
    QStandardItem *item = m_model->addMaterial(id, name, MaterialKind, thumbUrl, fileUrl, false, nullptr);
    item->setData(name, ShortNameRole);
    item->setData(thumbUrl, ThumbUrlRole);
    item->setData(fileUrl, FileUrlRole);
    emit viewNumber(m_model->rowCount());
}

// From row 0 the step leads to row -1, an invalid index, at which fullView() returns without a
// change.
void MaterialView::preClick()
{
    m_fullIndex = m_model->index(m_fullIndex.row() - 1, 0);
    fullView();
}

void MaterialView::nextClick()
{
    m_fullIndex = m_model->index(m_fullIndex.row() + 1, 0);
    fullView();
}

// Opens what m_fullIndex points at. A family of two or more replaces the list with its members,
// while a single material, or a family of one, opens in the picture window. m_family keeps the
// opened members, so that rename() can show them again instead of the catalogue.
void MaterialView::fullView()
{
    if (!m_fullIndex.isValid())
        return;
    m_family = m_fullIndex.data(ChildsRole).toList();
    if (m_family.size() >= 2) {
        loadItems(m_family, true);
        return;
    }
    const QString url = m_fullIndex.data(FileUrlRole).toString();
    const QString path = ThumbnailCache::ensure(url, ThumbnailCache::ImageCheck);
    if (!m_fullView) {
        QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        m_fullView = new ShowFullView(owner);
        connect(m_fullView, &ShowFullView::sPreClick, this, &MaterialView::preClick);
        connect(m_fullView, &ShowFullView::sNextClick, this, &MaterialView::nextClick);
    }
    m_fullView->show();
    m_fullView->setPixmap(QPixmap(path));
    const int row = m_fullIndex.row();
    // The model gives an invalid index outside its rows, so the first card has no arrow back and
    // the last none forward.
    m_fullView->setArrowsVisible(m_model->index(row - 1, 0).isValid(), m_model->index(row + 1, 0).isValid());
}

// Walks the rows for the card with this id and returns an invalid index if none shows it. A family
// card answers to its first member's id; members folded into a card are not found on their own.
QModelIndex MaterialView::indexOfId(const QString &id) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data(IdRole).toString() == id)
            return index;
    }
    return QModelIndex();
}

QModelIndexList MaterialView::selection() const
{
    return selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
}

// Adds the materials behind a card, going down through childs. A family adds its members and not
// itself: the card with id 6 and childs 6 and 9 adds 6 and 9, with the names in the same order as
// the ids.
void MaterialView::collectLeafBoms(const QVariantMap &record, QStringList &ids, QStringList &names)
{
    const QVariantList childs = record.value(QStringLiteral("childs")).toList();
    if (childs.isEmpty()) {
        ids.append(recordText(record, "id"));
        names.append(recordText(record, "name"));
        return;
    }
    for (const QVariant &child : childs)
        collectLeafBoms(child.toMap(), ids, names);
}

// Removes the given cards for good. Indexes that a reload has made invalid are passed over, and a
// row named twice is taken once.
void MaterialView::removeRows(const QList<QPersistentModelIndex> &indexes)
{
    QList<int> rows;
    for (const QPersistentModelIndex &index : indexes) {
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Highest row first: removing row 5 leaves row 2 where it was, whereas removing 2 first would
    // move 5 to 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows)) {
        QStandardItem *item = m_model->item(row);
        // The item leaves m_built and m_builtSet before removeRow() deletes it; otherwise the
        // destructor or the next startLoad() would read a deleted item.
        m_built.removeAll(item);
        m_builtSet.remove(item);
        m_model->removeRow(row);
    }
}

// Asks the user, then sends the chosen cards to the server and leaves the list as it is. The cards
// go in deleteDone(), once the answer to this request's serial arrives.
void MaterialView::deletePic()
{
    // a card whose deletion is on its way is not asked for again: deletions
    // of other cards may run beside it, a second one of the same never goes
    QSet<QString> onTheirWay;
    for (const Deletion &pending : qAsConst(m_deletions)) {
        for (const QPersistentModelIndex &row : pending.rows)
            onTheirWay.insert(row.data(IdRole).toString());
    }
    QStringList chosen;
    for (const QModelIndex &index : selection()) {
        const QString id = index.data(IdRole).toString();
        if (!onTheirWay.contains(id))
            chosen.append(id);
    }
    if (chosen.isEmpty())
        return;
    ConfirmDlg confirm(window());
    confirm.setTitle(tr("确认删除"));
    confirm.setText(tr("删除后，该操作将无法恢复，确认？"));
    if (confirm.exec() != QDialog::Accepted)
        return;
    // the question let answers in: what is still shown of the choice
    QModelIndexList selected;
    for (const QString &id : qAsConst(chosen)) {
        const QModelIndex index = indexOfId(id);
        if (index.isValid())
            selected.append(index);
    }
    if (selected.isEmpty())
        return;
    clearBuffer();
    // each deletion keeps what it asked for: a second one before the first
    // answer, or a reload, leaves it as it was
    Deletion deletion;
    for (const QModelIndex &index : qAsConst(selected)) {
        QVariantMap record;
        // These three fields are what collectLeafBoms() reads, so the card can be passed to it
        // like a record.
        record.insert(QStringLiteral("id"), index.data(IdRole).toString());
        record.insert(QStringLiteral("name"), index.data(Qt::DisplayRole).toString());
        record.insert(QStringLiteral("childs"), index.data(ChildsRole));
        collectLeafBoms(record, deletion.ids, deletion.names);
        deletion.rows.append(QPersistentModelIndex(index));
    }
    const int serial = m_util->deletePic(deletion.ids.join(QLatin1Char(',')));
    // deleteDone() ignores a serial it does not find here, so the entry must be in place before
    // the answer is handled. A serial of 0 or less leaves nothing to wait for.
    if (serial > 0)
        m_deletions.insert(serial, deletion);
}

// Takes deleted materials out of the shared maps. Works on copies and writes the three back
// together at the end.
void MaterialView::removeMaterialsFromMaps(const QStringList &ids)
{
    QVariantMap map = BomLogic::bomMap();
    QVariantMap byColour = BomLogic::bomIdsByColour();
    QVariantMap byGroup = BomLogic::bomIdsByGroup();
    for (const QString &id : ids) {
        // Read before the entry is removed, because it tells which lists name the material: a
        // color_id of "3,7" has the id taken from the lists of colours 3 and 7.
        const QVariantMap record = map.value(id).toMap();
        for (const QString &colour : recordText(record, "color_id").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!byColour.contains(colour))
                continue;
            QVariantList list = byColour.value(colour).toList();
            list.removeOne(id);
            byColour.insert(colour, list);
        }
        const QString group = recordText(record, "group_name");
        if (byGroup.contains(group)) {
            QVariantList list = byGroup.value(group).toList();
            list.removeOne(id);
            byGroup.insert(group, list);
        }
        map.remove(id);
    }
    BomLogic::setBomMap(map);
    BomLogic::setBomIdsByGroup(byGroup);
    BomLogic::setBomIdsByColour(byColour);
}

void MaterialView::deleteDone(int serial, const QString &reply)
{
    // take() below removes the entry, so a second answer with the same serial ends here as well.
    if (!m_deletions.contains(serial))
        return;
    const Deletion deletion = m_deletions.take(serial);
    // nothing leaves the list, the tables or the maps before the server agrees
    if (reply != QLatin1String("yes")) {
        UserNotice::show(UserNotice::Warning, QString(), tr("删除出错"));
        return;
    }
    // Cards that a reload replaced meanwhile are skipped, but the local tables and maps still lose
    // their materials, since those go by id.
    removeRows(deletion.rows);
    m_util->deletePicLocal(deletion.ids.join(QLatin1Char(',')));
    removeMaterialsFromMaps(deletion.ids);
    emit viewNumber(m_model->rowCount());
    LibraryDelControl::getInstance(QStringLiteral("del"))
        ->sendDeleteRecord(QStringLiteral("6"), deletion.names.join(QLatin1Char(';')));
}

// Renames the current material or family: the server first, then the local table, the shared maps
// and the list. The index from before the dialog is not used after it; the card is looked up again
// by id, and if it is gone the rename is dropped.
void MaterialView::rename()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // the dialog lets answers in, and a load may refill the list under it:
    // past it the material is known by its id only
    const QString id = current.data(IdRole).toString();
    const QString oldName = current.data(Qt::DisplayRole).toString();
    // over the list's window, not inside its viewport
    RenameDlg dialog(window());
    dialog.setLabelText(tr("请输入图片名："));
    dialog.setText(oldName);
    dialog.setExistingNames(m_names);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString newName = dialog.text();
    const QModelIndex index = indexOfId(id);
    if (!index.isValid())
        return;
    clearBuffer();
    const bool group = !index.data(ChildsRole).toList().isEmpty();
    QString reply;
    {
        // The block ends the wait cursor before a notice can appear.
        WaitCursor wait;
        reply = group ? m_util->renameGroup(id, newName) : m_util->rename(id, newName);
    }
    if (reply != QLatin1String("yes")) {
        UserNotice::show(UserNotice::Warning, QString(), tr("更改出错:") + reply);
        return;
    }
    // the local table follows the server, never ahead of it
    if (group)
        MaterialViewUtil::updateBomFamilyName(id, newName);
    else
        m_util->renameLocal(id, newName);

    QMap<QString, QString> names = BomLogic::bomNames();
    names.insert(id, newName);
    BomLogic::setBomNames(names);
    QVariantMap map = BomLogic::bomMap();
    if (map.contains(id)) {
        QVariantMap record = map.value(id).toMap();
        record.insert(QStringLiteral("name"), newName);
        map.insert(id, record);
        BomLogic::setBomMap(map);
    }
    m_names.removeOne(oldName);
    m_names.append(newName);

    // With no family opened the whole catalogue is loaded again. Otherwise only the opened family
    // is redrawn, so the user stays inside it.
    if (m_family.isEmpty()) {
        startLoad();
        return;
    }
    for (QVariant &entry : m_family) {
        QVariantMap record = entry.toMap();
        if (recordText(record, "id") == id) {
            record.insert(QStringLiteral("name"), newName);
            // toMap() returned a copy, so the changed record has to be written back into the list.
            entry = record;
            break;
        }
    }
    loadItems(m_family, true);
}

// Moves the chosen cards to the catalogue whose menu entry was triggered. The target comes from
// the text of the sending action, so this only works as a slot of those actions; called directly,
// it finds no sender and returns.
void MaterialView::moveCatelog()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const int target = m_catalogueMap.value(action->text()).toInt();
    QModelIndexList moved = selection();
    const QModelIndex current = currentIndex();
    // The current card is moved along even if it is not part of the selection.
    if (current.isValid() && !moved.contains(current))
        moved.append(current);
    QStringList ids;
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex &index : qAsConst(moved)) {
        const QVariantList childs = index.data(ChildsRole).toList();
        if (childs.isEmpty()) {
            ids.append(index.data(IdRole).toString());
        } else {
            // A family moves by its members' ids, since the id of its card names the first member
            // alone.
            for (const QVariant &child : childs)
                ids.append(recordText(child.toMap(), "id"));
        }
        rows.append(QPersistentModelIndex(index));
    }
    // nothing chosen, nothing to ask the server
    if (ids.isEmpty())
        return;
    const QString idText = ids.join(QLatin1Char(','));
    clearBuffer();
    // The move changes two catalogues, so the buffers of both the shown one and the target are
    // dropped.
    clearBuffer(QString::number(target));
    QString reply;
    {
        WaitCursor wait;
        reply = m_util->moveCatelog(idText, target);
    }
    if (reply != QLatin1String("yes")) {
        UserNotice::show(UserNotice::Warning, QString(), tr("移动出错:") + reply);
        return;
    }
    m_util->moveCatelogLocal(idText, target);
    removeRows(rows);
    emit viewNumber(m_model->rowCount());
}

void MaterialView::addLabel()
{
    if (!m_labelDlg) {
        m_labelDlg = new AddLabelDlg(window());
        // The dialog is kept for the next use, so closing must not delete it. Its parent is the
        // window, which may outlive this view; the connection below removes it together with the
        // view.
        m_labelDlg->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(this, &QObject::destroyed, m_labelDlg.data(), &QObject::deleteLater);
        connect(m_labelDlg, &AddLabelDlg::sNewOne, this, &MaterialView::sNewOne);
        connect(m_labelDlg, &AddLabelDlg::sAddOne, this, &MaterialView::addUpdate);
        connect(m_labelDlg, &AddLabelDlg::sDeleteOne, this, &MaterialView::deleteUpdate);
        m_labelDlg->setType(QStringLiteral("4"));
    } else {
        m_labelDlg->clearLabels();
    }
    m_labelDlg->fillLabels(m_labels, false);
    QStringList ids;
    for (const QModelIndex &index : selection())
        ids.append(index.data(IdRole).toString());
    m_labelDlg->setIds(ids);
    m_labelDlg->exec();
}

// Turns ids into the rows that show them, leaving out those not in the list. An empty list of ids
// means the current selection.
QModelIndexList MaterialView::rowsOf(const QStringList &ids) const
{
    if (ids.isEmpty())
        return selection();
    QModelIndexList rows;
    for (const QString &id : ids) {
        const QModelIndex index = indexOfId(id);
        if (index.isValid())
            rows.append(index);
    }
    return rows;
}

void MaterialView::addUpdate(const QString &label, const QStringList &ids)
{
    for (const QModelIndex &index : rowsOf(ids)) {
        const QString current = index.data(LabelRole).toString();
        // Splitting an empty text would give one empty label, and adding "red" to it would make
        // ",red"; hence the separate case. With "oak" already there the result is "oak,red", and a
        // label the card has is not added twice.
        QStringList labels = current.isEmpty() ? QStringList() : current.split(QLatin1Char(','));
        if (labels.contains(label))
            continue;
        labels.append(label);
        m_model->setData(index, labels.join(QLatin1Char(',')), LabelRole);
    }
}

void MaterialView::deleteUpdate(const QString &label, const QStringList &ids)
{
    for (const QModelIndex &index : rowsOf(ids)) {
        const QString current = index.data(LabelRole).toString();
        QStringList labels = current.isEmpty() ? QStringList() : current.split(QLatin1Char(','));
        // Compares whole labels: removing "oak" from "oak,red" leaves "red", while "oakwood" would
        // stay. The card is written to only if the label was there.
        if (labels.removeOne(label))
            m_model->setData(index, labels.join(QLatin1Char(',')), LabelRole);
    }
}

void MaterialView::contextMenuEvent(QContextMenuEvent *event)
{
    // signed in offline a change would go to no one: the changes are
    // greyed and say so; what reads the kept pictures stays
    const bool reachable = Fendal::VSetting().hasNetwork();
    QMenu menu(this);
    // Holds the entries that change something on the server, which are greyed offline. A new
    // changing command has to be added to this list, or it stays enabled without a connection.
    QList<QAction *> edits;
    menu.addAction(tr("刷新"), this, &MaterialView::refresh);
    edits << menu.addAction(tr("添加图片"), this, &MaterialView::sAddFiles);
    // The empty family id makes MaterialLogic found a new family instead of adding to one.
    edits << menu.addAction(tr("添加组图片"), this, [this] { emit sAddFamily(QString()); });
    if (indexAt(event->pos()).isValid()) {
        menu.addSeparator();
        edits << menu.addAction(tr("删除"), this, &MaterialView::deletePic);
        edits << menu.addAction(tr("重命名"), this, &MaterialView::rename);
        QMenu *move = menu.addMenu(tr("移动到"));
        if (!reachable) {
            // signed in offline: a move would go to no one
            move->addAction(tr("离线模式下无法移动，请连接服务器后再试"))->setEnabled(false);
        } else {
            // moveCatelog() finds its target by this text, so the entry must read exactly like the
            // key in m_catalogueMap.
            for (auto it = m_catalogueMap.cbegin(); it != m_catalogueMap.cend(); ++it)
                connect(move->addAction(it.key()), &QAction::triggered, this, &MaterialView::moveCatelog);
        }
        edits << menu.addAction(tr("标签"), this, &MaterialView::addLabel);
        edits << menu.addAction(tr("设置价格"), this, &MaterialView::setBomPrice);
        edits << menu.addAction(tr("更换图片"), this, &MaterialView::changePic);
        edits << menu.addAction(tr("更换缩略图"), this, &MaterialView::changeFace);
        menu.addAction(tr("重新加载图片"), this, &MaterialView::reloadPhoto);
        edits << menu.addAction(tr("设置组"), this, &MaterialView::setGroup);
        edits << menu.addAction(tr("批量设置颜色"), this, &MaterialView::changeColorByGroup);
        menu.addAction(tr("详情"), this, &MaterialView::showMaterialDetail);
        menu.addAction(tr("用PS打开"), this, &MaterialView::openPs);
    }
    if (!reachable) {
        for (QAction *edit : qAsConst(edits))
            edit->setEnabled(false);
        menu.addSeparator();
        menu.addAction(tr("离线模式下无法修改，请连接服务器后再试"))->setEnabled(false);
    }
    menu.exec(event->globalPos());
}

// Opens the price dialog for the selected cards, filled with the price and unit of the first one.
// The dialog is built once and kept.
void MaterialView::setBomPrice()
{
    if (!m_priceDlg) {
        QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        m_priceDlg = new ProductPriceSelectDlg(owner);
        // Without an owner no parent would delete the dialog, so it is tied to the end of this
        // view.
        if (!owner)
            connect(this, &QObject::destroyed, m_priceDlg.data(), &QObject::deleteLater);
        else
            m_priceDlg->move((owner->width() - m_priceDlg->width()) / 2, (owner->height() - m_priceDlg->height()) / 2);
        connect(m_priceDlg, &ProductPriceSelectDlg::sReloadPrice, this,
                qOverload<const QString &, const QString &>(&MaterialView::doUpdatePrice));
    }
    const QModelIndexList selected = selection();
    if (selected.isEmpty())
        return;
    QStringList ids;
    for (const QModelIndex &index : selected)
        ids.append(index.data(IdRole).toString());
    QVariantMap price;
    price.insert(QStringLiteral("price"), selected.first().data(PriceRole).toString());
    price.insert(QStringLiteral("unit"), selected.first().data(UnitRole).toString());
    m_priceDlg->setupBomPrice(ids, price);
    m_priceDlg->connectGradeLoader();
    m_priceDlg->show();
}

// Writes the saved price to the cards selected now, at the time the dialog reports it, not to a
// list remembered from when it opened.
void MaterialView::doUpdatePrice(const QString &price, const QString &unit)
{
    const QModelIndexList selected = selection();
    if (selected.isEmpty())
        return;
    for (const QModelIndex &index : selected) {
        m_model->setData(index, price, PriceRole);
        // several materials saved at once keep their own units
        if (unit != QLatin1String("-1"))
            m_model->setData(index, unit, UnitRole);
    }
    clearBuffer();
}

// Takes a map from material id to a price and unit, and goes through all rows whatever the
// selection is.
void MaterialView::doUpdatePrice(const QVariantMap &prices)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        // a material the list does not name keeps what it shows
        const QString id = index.data(IdRole).toString();
        if (!prices.contains(id))
            continue;
        const QVariantMap entry = prices.value(id).toMap();
        m_model->setData(index, recordText(entry, "price"), PriceRole);
        m_model->setData(index, recordText(entry, "unit"), UnitRole);
    }
    clearBuffer();
}

// Uses the kind, catalogue and material name that openPs() gives its script, so the file chooser
// of replacePicture() starts in the folder that matches them.
QString MaterialView::pictureFolder(const QString &telephone, const QString &catalogueName, const QString &name)
{
    return ImageEditorScript::workFolder(telephone, tr("产品素材"), catalogueName, name);
}

void MaterialView::openPs()
{
    const QModelIndex index = currentIndex();
    ImageEditorScript script(tr("产品素材"), VSetting().value(QStringLiteral("material_catelog_name")).toString(),
                             index.data(Qt::DisplayRole).toString());
    script.open(index.data(FileUrlRole).toString());
}

void MaterialView::showMaterialDetail()
{
    if (!m_detailDlg) {
        QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        m_detailDlg = new MaterialDetailDlg(owner);
        if (!owner)
            connect(this, &QObject::destroyed, m_detailDlg.data(), &QObject::deleteLater);
    }
    m_detailDlg->loadDetail(currentIndex().data(IdRole).toString());
    m_detailDlg->show();
}

void MaterialView::changePic()
{
    replacePicture(true);
}

void MaterialView::changeFace()
{
    replacePicture(false);
}

// Gives the current material a new picture, or with `whole` false a new thumbnail only. The cache
// copies are made first, then the card shows the chosen file, and the upload is queued; the local
// row and the shared map wait for the upload to finish.
void MaterialView::replacePicture(bool whole)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    const QString id = index.data(IdRole).toString();
    const VSetting settings;
    const QString start = pictureFolder(settings.value(QStringLiteral("telephone")).toString(),
                                        settings.value(QStringLiteral("material_catelog_name")).toString(),
                                        index.data(Qt::DisplayRole).toString());
    const QString filter =
        FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")});
    const QString file = FileChooser::openFileIn(this, tr("选择图片"), start, StartFolder::Pictures, filter);
    if (!PublicFunc::getInstance()->checkPictureLoadable(file))
        return;
    const QImage image(file);

    VNetwork *network = VNetwork::getInstance(QStringLiteral("defalut"));
    const QString key = PublicFunc::uniquePictureName(id, file, MaterialKind);
    const QString command = network->getServerUrl()
                            + VCommand(whole ? QStringLiteral("change_bom_pic") : QStringLiteral("change_bom_face"))
                                  .add(QStringLiteral("id"), id)
                                  .add(QStringLiteral("url"), key)
                                  .toString();
    const QString cache = PhotoManager::cachePathForUrl(key);
    const QString sized =
        PhotoManager::cachePathForSizedUrl(key, PublicFunc::getInstance()->pictureSizeSuffix(key));
    // The added ending tells QImage::save which format to write, whatever the cache name itself
    // ends in.
    const QString working = sized + QLatin1Char('.') + QFileInfo(file).suffix();

    // a picture whose copies could not be made is not uploaded
    QFile::remove(cache);
    QFile::remove(sized);
    QString upload = file;
    // The first failure skips the later steps. The copies also need their targets gone, because
    // QFile::copy does not overwrite.
    bool stored = PublicFunc::saveScaledImage(upload) && QFile::copy(upload, cache);
    stored = stored && image.scaledToHeight(140, Qt::SmoothTransformation).save(working)
             && QFile::copy(working, sized);
    // Removed on success and failure alike, as its content has been copied to the sized name by
    // now.
    QFile::remove(working);
    if (!stored) {
        QFile::remove(cache);
        QFile::remove(sized);
        UserNotice::show(UserNotice::Warning, QString(), tr("保存出错"));
        return;
    }

    // the chooser let answers in: the row is found again by its id
    const QModelIndex shown = indexOfId(id);
    if (QStandardItem *item = shown.isValid() ? m_model->item(shown.row()) : nullptr)
        item->setIcon(QIcon(MaterialModel::singlePicture(file, false)));

    // The local row and the material map name the new picture only once it
    // is stored and the server took it; the queue outlives this view.
    UploadThread *queue = UploadThread::getInstance();
    // The handlers must disconnect themselves, but their connections exist only after connect()
    // returns; the shared pointers let them read the handles later. Each handler drops both
    // connections, so whichever signal comes first for this key ends the waiting. The queue
    // reports other pictures as well, hence the comparison with the key.
    auto done = std::make_shared<QMetaObject::Connection>();
    auto givenUp = std::make_shared<QMetaObject::Connection>();
    *done = connect(queue, &UploadThread::sUploadDone, queue, [done, givenUp, id, key, whole](const QString &object) {
        if (object != key)
            return;
        disconnect(*done);
        disconnect(*givenUp);
        recordPicture(id, key, whole);
    });
    *givenUp = connect(queue, &UploadThread::sDeleteOne, queue, [done, givenUp, key](const QString &object) {
        if (object != key)
            return;
        disconnect(*done);
        disconnect(*givenUp);
    });
    // Queued after both connections are made, so that no signal for this key can be missed.
    queue->addTask(command, upload, MaterialKind, id, key, false);
    queue->startUpload();
}

// Called from the upload handler, perhaps after the view is gone, so it uses a MaterialViewUtil of
// its own and nothing of the view. A thumbnail change goes to the local table alone; a whole
// picture also replaces both addresses in the shared map.
void MaterialView::recordPicture(const QString &id, const QString &key, bool whole)
{
    MaterialViewUtil util;
    if (!whole) {
        util.changeFaceLocal(id, key);
        return;
    }
    util.changePicLocal(id, key);
    QVariantMap map = BomLogic::bomMap();
    // a material deleted meanwhile does not come back
    if (!map.contains(id))
        return;
    QVariantMap record = map.value(id).toMap();
    record.insert(QStringLiteral("thumb_url"), key);
    record.insert(QStringLiteral("file_url"), key);
    map.insert(id, record);
    BomLogic::setBomMap(map);
}

// Asks the server for the current pictures of the selected cards. The ids and persistent indexes
// are kept in members for reloadPhotoDone(), so a second call replaces what the first one asked
// for.
void MaterialView::reloadPhoto()
{
    m_reloadIds.clear();
    m_reloadIndexes.clear();
    for (const QModelIndex &index : selection()) {
        m_reloadIndexes.append(QPersistentModelIndex(index));
        // a family's members are reloaded from the family itself
        if (index.data(ChildsRole).toList().isEmpty())
            m_reloadIds.append(index.data(IdRole).toString());
    }
    if (m_reloadIds.isEmpty())
        return;
    m_loaded = false;
    emit sLoadDone(false);
    // no send guard: a reload asks for the cards' pictures as the server has
    // them, and only the answer to the newest one fills
    m_util->reloadPhoto(m_reloadIds.join(QLatin1Char(',')));
}

void MaterialView::reloadPhotoDone(const QString &reply)
{
    bool ok = false;
    const QVariant parsed = parse(reply, ok);
    if (!ok || parsed.type() != QVariant::List)
        return;
    for (const QVariant &entry : parsed.toList()) {
        const QVariantMap record = entry.toMap();
        const int id = record.value(QStringLiteral("id")).toInt();
        const QString file = recordText(record, "file_url");
        const QString thumb = recordText(record, "thumb_url");
        QPersistentModelIndex found;
        for (const QPersistentModelIndex &index : qAsConst(m_reloadIndexes)) {
            // The test for childs matters because a family card carries its first member's id and
            // would otherwise be taken for that material.
            if (index.isValid() && index.data(IdRole).toInt() == id && index.data(ChildsRole).toList().isEmpty()) {
                found = index;
                break;
            }
        }
        // only what was asked for
        if (!found.isValid() || !m_reloadIds.contains(QString::number(id)))
            continue;
        // The old files go first, so that neither picture can be served from the cache again. Only
        // the thumbnail is fetched here; the full one is asked for when the card is opened.
        QFile::remove(PhotoManager::cachePathForUrl(file));
        QFile::remove(PhotoManager::cachePathForUrl(thumb));
        if (ThumbnailCache::isFetchable(thumb)) {
            WaitCursor wait;
            ThumbnailCache::download(thumb, PhotoManager::cachePathForUrl(thumb));
        }
        // The persistent index gives the card's row as it is after the download. If the card has
        // gone, its row is -1, the model returns no item and the record is skipped.
        QStandardItem *item = m_model->item(found.row());
        if (!item)
            continue;
        item->setData(thumb, ThumbUrlRole);
        item->setData(file, FileUrlRole);
        QVariantMap stored = item->data(RecordRole).toMap();
        stored.insert(QStringLiteral("thumb_url"), thumb);
        stored.insert(QStringLiteral("file_url"), file);
        item->setData(stored, RecordRole);
        const QPixmap picture = MaterialModel::singlePicture(PhotoManager::cachePathForUrl(thumb), false);
        // A thumbnail that can't be read clears the icon, so the card does not go on showing the
        // former picture.
        item->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    }
}

// Opens one of two group editors for the current card. A family gets a new BomLabelEx each time,
// and the list is refreshed if it saved; a single material uses one BomLabel that is kept and
// reset.
void MaterialView::setGroup()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    const QString id = index.data(IdRole).toString();
    const QString name = index.data(Qt::DisplayRole).toString();
    const QVariantList members = index.data(ChildsRole).toList();
    QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (!members.isEmpty()) {
        auto *editor = new BomLabelEx(owner);
        // Colours make a round trip: the editor's sColor opens the picker through changeColor(),
        // the picker's choice comes to addColor(), and sSaveColor carries it back to the editor.
        connect(editor, &BomLabelEx::sColor, this, &MaterialView::changeColor);
        connect(this, &MaterialView::sSaveColor, editor, &BomLabelEx::addColorDone);
        editor->setMode(m_groupEditorMode);
        editor->setBoms(members, name);
        editor->exec();
        // Read before the editor is given up for deletion.
        const bool saved = editor->isSaved();
        editor->deleteLater();
        if (saved)
            refresh();
        return;
    }
    if (!m_groupDlg) {
        m_groupDlg = new BomLabel(owner);
        if (!owner)
            connect(this, &QObject::destroyed, m_groupDlg.data(), &QObject::deleteLater);
        connect(m_groupDlg, &BomLabel::sColor, this, &MaterialView::changeColor);
        connect(this, &MaterialView::sSaveColor, m_groupDlg.data(), &BomLabel::addColorDone);
        m_groupDlg->setMode(m_groupEditorMode);
    }
    m_groupDlg->doReset();
    m_groupDlg->setGroup(id, name);
    m_groupDlg->exec();
}

// Runs the picker modally, so a choice has been handled by addColor() before this returns;
// changeColorByGroup() counts on that for its refresh. A picker used before has its catalogue
// refreshed first.
void MaterialView::openColourPicker(const QString &colorIds)
{
    if (!m_colourDlg) {
        m_colourDlg = new ColorAddDlg(window());
        connect(this, &QObject::destroyed, m_colourDlg.data(), &QObject::deleteLater);
        connect(m_colourDlg, &ColorAddDlg::sAddColor, this, &MaterialView::addColor);
    } else {
        m_colourDlg->refreshCatalogue();
    }
    m_colourDlg->setIds(colorIds);
    m_colourDlg->exec();
}

void MaterialView::changeColor(const QString &colorIds)
{
    // One picker serves both uses, and addColor() tells them apart by this flag alone, so it has
    // to be set before the picker opens.
    m_colourMode = false;
    openColourPicker(colorIds);
}

void MaterialView::changeColorByGroup()
{
    m_colourMode = true;
    openColourPicker(QString());
    // A refresh loads the catalogue without the keywords and would replace the search result, so
    // it is left out while filtering.
    if (!m_filtering)
        refresh();
}

void MaterialView::addColor(const QString &colorIds, const QString &colorName)
{
    if (!m_colourMode) {
        emit sSaveColor(colorIds, colorName);
        return;
    }
    groupByColour(colorIds);
}

// Gives the selected materials the chosen colours and makes each family among them a named group.
// It collects the ids, sends the colours and then the group names to the server, and only after
// every step is accepted changes the local tables and the shared maps.
void MaterialView::groupByColour(const QString &colorIds)
{
    QVariantMap map = BomLogic::bomMap();
    QStringList ids;
    for (const QModelIndex &index : selection()) {
        const QVariantList childs = index.data(ChildsRole).toList();
        if (childs.isEmpty()) {
            ids.append(index.data(IdRole).toString());
            continue;
        }
        QStringList members;
        bool grouped = false;
        for (const QVariant &child : childs) {
            const QString id = recordText(child.toMap(), "id");
            // One member that already has bids keeps the whole family out. The members go into ids
            // only after the loop, so no part of such a family slips in.
            if (!recordText(map.value(id).toMap(), "bids").isEmpty()) {
                grouped = true;
                break;
            }
            members.append(id);
        }
        if (grouped) {
            UserNotice::show(UserNotice::Warning, QString(),
                             tr("目录") + index.data(Qt::DisplayRole).toString()
                                 + tr("中的图片已经设置成组，本次批量设置成组操作将不包含这些图片."));
            continue;
        }
        ids += members;
    }
    if (ids.isEmpty())
        return;
    const QString idText = ids.join(QLatin1Char(','));

    // families by their key, ascending; materials without one under "0"
    QMap<QString, QStringList> families;
    for (const QString &id : qAsConst(ids)) {
        QString fid = recordText(map.value(id).toMap(), "fid");
        if (fid.isEmpty())
            fid = QStringLiteral("0");
        // Ids 5 (no fid), 6 and 9 (fid 9) give "0" with 5 and "9" with 6 and 9. The keys are
        // texts, so "10" sorts before "9"; this only decides the order in which the groups are
        // sent.
        families[fid].append(id);
    }
    struct Group
    {
        QStringList ids;
        QString bids;
        QString members;
        QString name;
    };
    QList<Group> groups;
    for (auto family = families.cbegin(); family != families.cend(); ++family) {
        if (family.key() == QLatin1String("0"))
            continue;
        Group group;
        group.ids = family.value();
        group.bids = MaterialViewUtil::groupBids(group.ids);
        // Drops the first and last character of bids: from a text such as ",6,9," of length 5,
        // mid(1, 3) leaves "6,9", the form the naming calls take.
        group.members = group.bids.mid(1, group.bids.size() - 2);
        group.name = recordText(map.value(group.ids.first()).toMap(), "fname");
        groups.append(group);
    }

    // the server first, step by step; the first refusal ends the batch
    QString failedStep;
    bool colourTaken = false;
    {
        WaitCursor wait;
        // The colours go out in one call for all the ids, before any group is named. If they are
        // refused, the loop below stops before its first call.
        colourTaken = m_util->setColorByGroup(idText, colorIds) == QLatin1String("yes");
        if (!colourTaken)
            failedStep = tr("设置颜色");
        for (const Group &group : qAsConst(groups)) {
            if (!failedStep.isEmpty())
                break;
            if (m_util->setNameByGroup(group.name, group.members) != QLatin1String("yes"))
                failedStep = tr("设置组名") + QLatin1Char(' ') + group.name;
        }
    }
    if (!failedStep.isEmpty()) {
        UserNotice::show(UserNotice::Warning, QString(), tr("批量设置失败:") + failedStep);
        // the server keeps the steps it took: the local rows follow what it holds
        if (colourTaken)
            readGroupsBack(ids);
        return;
    }
    m_util->setColorByGroupLocal(idText, colorIds);
    for (const Group &group : qAsConst(groups))
        m_util->setNameByGroupLocal(group.name, group.members);

    QVariantMap byColour = BomLogic::bomIdsByColour();
    QVariantMap byGroup = BomLogic::bomIdsByGroup();
    for (const QString &colour : colorIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QVariantList list = byColour.value(colour).toList();
        for (const QString &id : qAsConst(ids))
            list.append(id);
        byColour.insert(colour, list);
    }
    // From here the steps build on each other in the same copy of the map: the colours first, then
    // group data on top for the members of families.
    for (const QString &id : qAsConst(ids)) {
        QVariantMap record = map.value(id).toMap();
        record.insert(QStringLiteral("color_id"), colorIds);
        map.insert(id, record);
    }
    for (const Group &group : qAsConst(groups)) {
        QVariantList list = byGroup.value(group.name).toList();
        for (const QString &id : group.ids) {
            QVariantMap record = map.value(id).toMap();
            record.insert(QStringLiteral("bids"), group.bids);
            record.insert(QStringLiteral("group_name"), group.name);
            map.insert(id, record);
            list.append(id);
        }
        byGroup.insert(group.name, list);
    }
    // A material without a family becomes a group of one, so its bids names just itself and it
    // gets no group name.
    for (const QString &id : families.value(QStringLiteral("0"))) {
        QVariantMap record = map.value(id).toMap();
        record.insert(QStringLiteral("bids"), MaterialViewUtil::groupBids({id}));
        map.insert(id, record);
    }
    BomLogic::setBomMap(map);
    BomLogic::setBomIdsByGroup(byGroup);
    BomLogic::setBomIdsByColour(byColour);
}

void MaterialView::readGroupsBack(const QStringList &ids)
{
    const QString command =
        VCommand(QStringLiteral("load_bom_relation_ex")).add(QStringLiteral("ids"), ids.join(QLatin1Char(',')));
    // The callback holds its own copy of the ids and calls a static method, so handling the answer
    // uses nothing of the view.
    BomLabelCalls::fetch(command, this, [ids](const QString &reply) { applyServerGroups(ids, reply); });
}

// Brings the local groups and the shared maps in line with the server's list of groups. An answer
// that is not a list changes nothing, and a group that fails the checks below is skipped while the
// others are still applied.
void MaterialView::applyServerGroups(const QStringList &ids, const QString &reply)
{
    bool ok = false;
    const QVariant parsed = parse(reply, ok);
    if (!ok || parsed.type() != QVariant::List)
        return;
    QVariantMap map = BomLogic::bomMap();
    QVariantMap byColour = BomLogic::bomIdsByColour();
    QVariantMap byGroup = BomLogic::bomIdsByGroup();
    for (const QVariant &entry : parsed.toList()) {
        const QVariantMap group = entry.toMap();
        const QString bids = recordText(group, "bids");
        const QString colours = recordText(group, "color_id");
        const QString name = recordText(group, "group_name");
        const QStringList members = bids.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QStringList colourList = colours.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // only groups of what was asked, made of ids: anything else is left alone
        bool usable = !members.isEmpty();
        for (const QString &id : members)
            usable = usable && ids.contains(id);
        // Only plain positive numbers pass: "x" converts to 0, and "07" converts to 7, which
        // written out again is "7" and no longer matches.
        for (const QString &id : members + colourList)
            usable = usable && id.toInt() > 0 && QString::number(id.toInt()) == id;
        if (!usable)
            continue;
        // value(0) gives an empty text for a group without colours, where indexing the empty list
        // would not be allowed.
        BomLabelCalls::replaceLocalGroup(bids, colours, colourList.value(0), name);
        QStringList seen;
        for (const QString &id : members) {
            // An id that bids names twice, as in "6,6,9", is handled once.
            if (seen.contains(id))
                continue;
            seen.append(id);
            QVariantMap record = map.value(id).toMap();
            record.insert(QStringLiteral("color_id"), colours);
            record.insert(QStringLiteral("bids"), bids);
            // A group without a name leaves the stored one alone and is not entered in the list by
            // name further down.
            if (!name.isEmpty())
                record.insert(QStringLiteral("group_name"), name);
            map.insert(id, record);
            for (const QString &colour : colourList) {
                QVariantList list = byColour.value(colour).toList();
                // The id may already be listed under this colour from earlier, so it is added only
                // if it is not there.
                if (!list.contains(id))
                    list.append(id);
                byColour.insert(colour, list);
            }
            if (!name.isEmpty()) {
                QVariantList list = byGroup.value(name).toList();
                if (!list.contains(id))
                    list.append(id);
                byGroup.insert(name, list);
            }
        }
    }
    BomLogic::setBomMap(map);
    BomLogic::setBomIdsByGroup(byGroup);
    BomLogic::setBomIdsByColour(byColour);
}

// Only the answer "no" brings up a notice; other answers pass without one.
void MaterialView::changeDone(const QString &reply)
{
    if (reply == QLatin1String("no"))
        UserNotice::show(UserNotice::Warning, QString(), tr("批量设置失败"));
}
