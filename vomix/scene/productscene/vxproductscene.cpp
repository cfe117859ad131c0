/*
 * Shows a product, or that product tiled into a room picture, and exchanges materials, colours and
 * rooms on click. A material or colour click changes the bom items; bomRenderFinished composes the
 * product once none of them is rendering, and productRenderFinished passes the new look on to the
 * room's areas while a room is shown. m_mode, 1 for the product and 0 for the room, decides what
 * is visible and what the view is fitted to. Product and room are looked up in the scene on each
 * call, so clear() may delete them between calls. Further methods paint door pictures from a
 * setting and export the room as a file or an album page.
 */
#include "vxproductscene.h"

#include "albumutilholder.h"
#include "albumbaseutil.h"
#include "downloadmanager.h"
#include "editdlg.h"
#include "exportnotice.h"
#include "filechooser.h"
#include "imageconversion.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "modaldialog.h"
#include "money.h"
#include "outlinetext.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "threadjoin.h"
#include "tiplabel.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "warndlg.h"
#include "vdatabase.h"
#include "vsetting.h"
#include "vjson.h"
#include "vxproductgraphicsview.h"
#include "vxbomitem.h"
#include "vxproductscenemodel.h"
#include "vxproductsceneroommodel.h"
#include "vxrenderworker.h"
#include "vxgraphicspixmapitem.h"
#include "vxgraphicstextitem.h"
#include "vxproductitem.h"
#include "vxroomareaitem.h"
#include "vxroomitem.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QUrl>

#include <random>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The left joins keep a room that has no areas: it still gives one row, with the area columns
// null. The room's own columns repeat on each of its rows. %1 takes question marks, not ids; the
// ids are bound afterwards.
const char *const kRoomQuery =
    "SELECT r.id AS id, r.bounding as room_bounding, r.name AS name, r.select_area AS room_select_area, "
    "r.door_count AS room_door_count, r.door_vcount AS room_door_vcount, r.overlap AS room_overlap, "
    "r.turn_over AS room_turn_over, r.vmirror AS room_vmirror, r.shelter_area AS room_shelter_area, "
    "r.thumb_url AS thumb_url, r.file_url AS file_url, ra.select_area AS select_area, "
    "ra.door_count AS door_count, ra.door_vcount AS door_vcount, ra.overlap AS overlap, "
    "ra.turn_over AS turn_over, ra.vmirror AS vmirror, ra.door_hstype AS door_hstype, "
    "ra.door_vstype AS door_vstype, ra.id AS area_id, ra.bounding as area_bounding,rc.name AS catelog_name, "
    "rc.id AS catelog_id FROM `room` r LEFT JOIN `room_area` ra ON r.id = ra.rid "
    "LEFT JOIN `room_catelog` rc on r.cid = rc.id WHERE r.id IN (%1)";

// These numbers have to match the roles under which the room model answers, as roomClicked reads
// the index by them alone.
const int RoomIdRole = Qt::UserRole;
const int RoomPathRole = 260;
// A list of area records, handed unchanged to rebuildAreas.
const int RoomAreasRole = 261;

// Material list roles.
enum BomRole {
    BomIdRole = Qt::UserRole,
    // Path of a local file, which bomClicked probes before it changes anything.
    BomPictureRole = 261,
    BomPriceRole = 271,
    BomRetailPriceRole = 272,
    BomUnitRole = 273,
    BomAreaNameRole = 274,
    // An empty style makes bomClicked look for materials by the clicked id, a filled one by the
    // bound id.
    BomStyleRole = 275,
    // Used when the product itself has no grid bom id.
    BomBoundIdRole = 276,
    BomReplaceRole = 277
};

// Colour list roles.
enum ColorRole {
    ColorIdRole = Qt::UserRole,
    // File that doorColourPixmap paints arch and bars with; without a door setting it is not read.
    ColorTextureRole = 262,
    // File that must exist for a colour click to go through; without a door setting it becomes the
    // product's picture.
    ColorPictureRole = 265,
    ColorPriceRole = 267,
    ColorRetailPriceRole = 268,
    ColorUnitRole = 269
};

// Blocks until the user closes the box, so the callers hide their notice after it.
void warnPictureMissing(const VXProductScene *scene)
{
    QMessageBox::warning(scene->dialogParent(), QString(), VXProductScene::tr("场景图片正在下载，请稍后"),
                         QMessageBox::Ok);
}

} // namespace

// The window of the first view showing the scene, so dialogs open over the right page; a scene
// without a view falls back to the window in use.
QWidget *VXProductScene::dialogParent() const
{
    const QList<QGraphicsView *> shownIn = views();
    return shownIn.isEmpty() ? ModalDialog::windowInUse() : shownIn.first()->window();
}

VXProductScene::VXProductScene(QObject *parent)
    : QGraphicsScene(parent)
{
    // The limit counts in kilobytes, so this is 20 MB, and it holds for the whole application, not
    // just for this scene.
    QPixmapCache::setCacheLimit(20480);
    // A parent that is no widget casts to null and leaves the label without an owner; the
    // destructor deletes it in that case.
    m_tipLabel = new TipLabel(qobject_cast<QWidget *>(parent));
    m_tipLabel->hide();
    m_workerThread = new QThread;
    m_workerThread->start(QThread::InheritPriority);
    // Without an index, adding and moving items costs no upkeep, while each lookup walks through
    // the items one by one.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

VXProductScene::~VXProductScene()
{
    // The thread object goes once the thread has ended.
    ThreadJoin::finish(m_workerThread);
    // A label with a parent widget is deleted by that widget; deleting it here as well would be
    // left to chance, so just the unowned one goes.
    if (!m_tipLabel->parent())
        delete m_tipLabel;
}

// Lists matches from the topmost down, children and hidden items included. Hidden ones matter: the
// product is still found while the room is shown, and the room while the product is.
QList<QGraphicsItem *> VXProductScene::itemsOfType(int type) const
{
    QList<QGraphicsItem *> found;
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        if (item->type() == type)
            found << item;
    }
    return found;
}

// Several products may lie in the scene; the active one counts. The result is null when none is
// active, also when products exist, so callers have to test it.
VXProductItem *VXProductScene::productItem()
{
    for (QGraphicsItem *item : itemsOfType(VXProductItem::Type)) {
        auto *product = qgraphicsitem_cast<VXProductItem *>(item);
        if (product && product->isActive())
            return product;
    }
    return nullptr;
}

// Takes the topmost room; unlike the product there is no active mark to choose by.
VXRoomItem *VXProductScene::roomItem()
{
    for (QGraphicsItem *item : itemsOfType(VXRoomItem::Type)) {
        if (auto *room = qgraphicsitem_cast<VXRoomItem *>(item))
            return room;
    }
    return nullptr;
}

// Clears the mark on each product before setting it on one, so that at most one carries it.
// Passing null leaves none active, after which productItem() finds nothing.
bool VXProductScene::activeProductItem(VXProductItem *activeItem)
{
    for (QGraphicsItem *item : itemsOfType(VXProductItem::Type)) {
        if (auto *product = qgraphicsitem_cast<VXProductItem *>(item))
            product->setActive(false);
    }
    if (activeItem)
        activeItem->setActive(true);
    return false;
}

void VXProductScene::updateScene()
{
    emit contentChanged();
}

QList<VXRoomAreaItem *> VXProductScene::roomAreaItems()
{
    QList<VXRoomAreaItem *> areas;
    for (QGraphicsItem *item : itemsOfType(VXRoomAreaItem::Type)) {
        if (auto *area = qgraphicsitem_cast<VXRoomAreaItem *>(item))
            areas << area;
    }
    return areas;
}

QList<VXBomItem *> VXProductScene::bomItems()
{
    QList<VXBomItem *> boms;
    for (QGraphicsItem *item : itemsOfType(VXBomItem::Type)) {
        if (auto *bom = qgraphicsitem_cast<VXBomItem *>(item))
            boms << bom;
    }
    return boms;
}

// Groups the bom items by area name and sorts each group by the left edge of its bounds, then
// writes the place into the item. The call therefore changes the items: bomClicked uses that index
// to spread a set of materials over them.
QMap<QString, QList<VXBomItem *>> VXProductScene::bomItemsByName()
{
    QMap<QString, QList<VXBomItem *>> groups;
    for (VXBomItem *bom : bomItems()) {
        QList<VXBomItem *> &group = groups[bom->area()];
        int at = 0;
        // Insertion sort: left edges 300, 100, 200 arrive as 300, then 100 300, then 100 200 300.
        // An item with an edge equal to one already listed goes in front of it. The bounds are in
        // the item's own coordinates, so its position plays no part.
        while (at < group.size() && group.at(at)->boundingRect().x() < bom->boundingRect().x())
            ++at;
        group.insert(at, bom);
    }
    // Numbering starts at 0 again in each area, and it has to wait until the group is complete, as
    // a late insertion would shift the places.
    for (QList<VXBomItem *> &group : groups) {
        for (int i = 0; i < group.size(); ++i)
            group.at(i)->setIndex(i);
    }
    return groups;
}

void VXProductScene::addCenteredItem(QGraphicsItem *item)
{
    addItem(item);
    const QRectF area = sceneRect();
    const QRectF bounds = item->boundingRect();
    // Half the free space on each side: a 200 x 100 item in an 800 x 600 scene at the origin lands
    // at 300, 250. This takes the bounds to begin at the item's own origin.
    item->setPos(area.x() + area.width() / 2 - bounds.width() / 2, area.y() + area.height() / 2 - bounds.height() / 2);
    fitViewTo(item);
}

// Moves the given item, but fits the view to the item of the current mode. Centring the product
// while a room is shown thus keeps the view on the room, and m_mode has to be right before the
// call.
void VXProductScene::centerItem(QGraphicsItem *item)
{
    if (!item)
        return;
    const QRectF area = sceneRect();
    const QRectF bounds = item->boundingRect();
    item->setPos(area.x() + area.width() / 2 - bounds.width() / 2, area.y() + area.height() / 2 - bounds.height() / 2);
    if (m_mode == 1)
        fitViewTo(productItem());
    else
        fitViewTo(roomItem());
}

// Goes to the scene's parent, not to views(); with a parent of another type nothing is fitted.
void VXProductScene::fitViewTo(QGraphicsItem *item)
{
    if (auto *view = qobject_cast<VXProductGraphicsView *>(parent()))
        view->normalizeViewSize(item);
}

// Shows or hides the product together with its description pictures and texts. Without an active
// product the descriptions stay as they are too.
void VXProductScene::setProductVisible(bool visible)
{
    VXProductItem *product = productItem();
    if (!product)
        return;
    product->setVisible(visible);
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    // Descriptions are picked by type from the whole scene, so they follow the product even where
    // they are not its children.
    for (QGraphicsItem *item : all) {
        if (item->type() == VXGraphicsPixmapItem::Type || item->type() == VXGraphicsTextItem::Type)
            item->setVisible(visible);
    }
}

void VXProductScene::setRoomVisible(bool visible)
{
    VXRoomItem *room = roomItem();
    if (!room)
        return;
    room->setVisible(visible);
    // Hiding the room hides its children anyway, but showing it would leave out a child that had
    // been hidden by itself. Setting each one brings those back as well.
    for (QGraphicsItem *child : room->childItems())
        child->setVisible(visible);
}

// Does nothing without an active product: the mode then stays what it was.
void VXProductScene::enterProductMode()
{
    VXProductItem *product = productItem();
    if (!product)
        return;
    // Set before centerItem, which reads the mode to choose what the view is fitted to.
    m_mode = 1;
    setProductVisible(true);
    setRoomVisible(false);
    centerItem(product);
}

void VXProductScene::enterRoomMode()
{
    // Set ahead of the lookup, so the mode is 0 even when there is no room to show.
    m_mode = 0;
    VXRoomItem *room = roomItem();
    if (!room) {
        qDebug() << "[VXProductScene::enterRoomMode] RoomItem does not exist!";
        return;
    }
    setProductVisible(false);
    setRoomVisible(true);
    centerItem(room);
}

// The scene owns the new room after addItem. Its renderFinished takes down the notice that the
// room clicks put up.
VXRoomItem *VXProductScene::createRoomItem()
{
    auto *room = new VXRoomItem;
    addItem(room);
    connect(room, &VXRoomItem::renderFinished, m_tipLabel, &QWidget::hide);
    return room;
}

// QGraphicsScene::clear is not virtual, so a call through a base pointer would skip the resetting
// done here.
void VXProductScene::clear()
{
    // Dropped first, because the base call deletes the items and would leave these pointers
    // dangling.
    m_pendingBomItems.clear();
    QGraphicsScene::clear();
    m_mode = 1;
    m_tipLabel->hide();
}

void VXProductScene::showTipLabel(bool show)
{
    if (show)
        m_tipLabel->showCentered();
    else
        m_tipLabel->hide();
}

// Switches the editing of the descriptions on and off. Ending it asks for a save first and then
// locks the items; starting it unlocks them and then reports the start.
void VXProductScene::descriptionClicked()
{
    m_descriptionEditing = !m_descriptionEditing;
    // a failed save may open the editing again from inside the save: that
    // is no new beginning
    const bool started = m_descriptionEditing;
    if (!started)
        emit productDescriptionSave();
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        // Takes the member, not started: when a slot of the save signal has turned editing on
        // again, the member is true by now and the descriptions stay movable.
        if (item->type() == VXGraphicsPixmapItem::Type)
            static_cast<VXGraphicsPixmapItem *>(item)->setMovable(m_descriptionEditing);
        else if (item->type() == VXGraphicsTextItem::Type)
            static_cast<VXGraphicsTextItem *>(item)->setMovable(m_descriptionEditing);
    }
    // Sent after the loop, so that slots find the descriptions movable already.
    if (started)
        emit productDescriptionEditStarted();
}

// Gives the areas the product's id, 0 without a product, and connects their clicks. It has to run
// after each rebuildAreas whose areas should answer clicks.
void VXProductScene::wireRoomAreas(VXRoomItem *room, VXProductItem *product)
{
    const int productId = product ? product->getProductId().toInt() : 0;
    for (VXRoomAreaItem *area : room->areaItems()) {
        area->productId = productId;
        // The unique connection allows repeated calls on the same areas; without it one click
        // would be reported once per call.
        connect(area, &VXRoomAreaItem::clicked, this, &VXProductScene::roomAreaItemClicked, Qt::UniqueConnection);
    }
}

// Shows a room from the room list, whose picture and areas come ready from the index. The other
// overload reads the areas from the database.
void VXProductScene::roomClicked(const QModelIndex &index)
{
    // Raised here too, although this overload downloads nothing: a download begun by an earlier
    // click then no longer matches and cannot replace this room.
    ++m_roomRequest;
    m_currentRoomIndex = index;
    VXProductItem *product = productItem();
    VXRoomItem *room = roomItem();
    if (!room)
        room = createRoomItem();
    if (!product) {
        qDebug() << "[VXProductScene::roomClicked] productItem is Empty";
        return;
    }
    m_tipLabel->setText(tr("正在渲染..."));
    m_tipLabel->showCentered();

    const QString id = index.data(RoomIdRole).toString();
    const QString path = index.data(RoomPathRole).toString();
    // Loading the picture catches a damaged file as well as a missing one, before the room is
    // touched.
    if (QPixmap(path).isNull()) {
        warnPictureMissing(this);
        m_tipLabel->hide();
        return;
    }
    room->setRoomId(id);
    room->setPixmap(QPixmap::fromImage(Image::ResizeToMaxRGBImage(path)));
    room->rebuildAreas(index.data(RoomAreasRole).toList());
    centerItem(room);
    wireRoomAreas(room, product);
    // The centring above may have run in product mode and fitted the view to the product. This
    // sets the mode to 0 and fits again, to the room.
    enterRoomMode();
}

// Shows a room known by its record: reads its areas from the database, then fills the room from
// the cached picture, or leaves that to roomClickedDownloadFinished when the picture has to be
// fetched.
void VXProductScene::roomClicked(const QVariantMap &map)
{
    // Kept as a local copy, since the member moves on with the next click while a download carries
    // this number back.
    const int request = ++m_roomRequest;
    VXRoomItem *room = roomItem();
    VXProductItem *product = productItem();
    if (!product)
        return;
    m_tipLabel->setText(tr("正在渲染..."));
    m_tipLabel->showCentered();
    if (!room)
        room = createRoomItem();

    const QString id = map.value(QStringLiteral("id")).toString();
    const QString address = map.value(QStringLiteral("file_url")).toString();
    QString local = PhotoManager::cachePathForUrl(address);
    // Tests just for the file's presence. A file that is there but cannot be decoded passes and is
    // downloaded again further down.
    if (!QFile::exists(local)) {
        warnPictureMissing(this);
        m_tipLabel->hide();
        return;
    }

    // The id reaches the database only as checked numbers bound as values.
    const QList<int> ids = VXRoomItem::roomIds(id);
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // With no ids the query is not even prepared, as an empty IN () is no valid condition to rely
    // on.
    bool ran = !ids.isEmpty() && query.prepare(QString::fromLatin1(kRoomQuery).arg(marks.join(QLatin1Char(','))));
    if (ran) {
        for (int value : ids)
            query.addBindValue(value);
        ran = query.exec();
    }
    if (!ran) {
        qDebug() << "VXProductScene::roomClicked" << (ids.isEmpty() ? QStringLiteral("no room id") : query.lastError().text());
        m_tipLabel->hide();
        return;
    }

    QVariantList areas;
    QVariantMap roomArea;
    QString shelter;
    // Each row holds one area and the room's own values. The room part is overwritten row by row,
    // so with several rooms the last row read decides it.
    while (query.next()) {
        QVariantMap area;
        area.insert(QStringLiteral("select_area"), query.value(QStringLiteral("select_area")).toString());
        area.insert(QStringLiteral("bounding"), query.value(QStringLiteral("area_bounding")).toString());
        // A null column turns into 0 here, the value the record carries for anything not set.
        for (const char *key : {"door_count", "door_vcount", "overlap", "turn_over", "vmirror", "door_hstype", "door_vstype"})
            area.insert(QString::fromLatin1(key), query.value(QString::fromLatin1(key)).toInt());
        area.insert(QStringLiteral("area_id"), query.value(QStringLiteral("area_id")).toString());
        area.insert(QStringLiteral("area_type"), QStringLiteral("normal"));
        // Leaves out areas without an outline, among them the null area that the left join gives
        // for a room with none.
        if (!area.value(QStringLiteral("select_area")).toString().isEmpty())
            areas << area;

        roomArea.insert(QStringLiteral("select_area"), query.value(QStringLiteral("room_select_area")).toString());
        roomArea.insert(QStringLiteral("bounding"), query.value(QStringLiteral("room_bounding")).toString());
        for (const char *key : {"door_count", "door_vcount", "overlap", "turn_over", "vmirror"})
            roomArea.insert(QString::fromLatin1(key), query.value(QStringLiteral("room_") + QString::fromLatin1(key)).toInt());
        // The query has door types for areas but none for the room, so the room's own record takes
        // 0 for both.
        roomArea.insert(QStringLiteral("door_hstype"), 0);
        roomArea.insert(QStringLiteral("door_vstype"), 0);
        roomArea.insert(QStringLiteral("area_type"), QStringLiteral("normal"));
        shelter = query.value(QStringLiteral("room_shelter_area")).toString();
    }
    // The room's own outline comes after the separate areas, and the masks follow last.
    if (!roomArea.value(QStringLiteral("select_area")).toString().isEmpty())
        areas << roomArea;
    areas += VXProductSceneRoomModel::maskRecords(shelter);

    product->render();

    const int width = int(sceneRect().width());
    const int height = int(sceneRect().height());
    local = PhotoManager::cachePathForUrl(address);
    // Set before the picture is there: during a download the room already bears the new id while
    // it still shows the earlier picture.
    room->setRoomId(id);
    if (QPixmap(local).isNull()) {
        QVariantMap data;
        data.insert(QStringLiteral("fileUrl"), address);
        data.insert(QStringLiteral("list"), areas);
        // Travels with the task and comes back in the finished signal, where it is compared with
        // m_roomRequest.
        data.insert(QStringLiteral("roomRequest"), request);
        auto *info = new ImageDownloadInfo;
        info->url = address;
        info->localPath = local;
        info->data = data;
        info->kind = 0;
        ImageDownloadTask *task = ImageDownloadTask::create(info);
        // Connected before the task is queued, so that a quick finish cannot go unheard.
        connect(task, &ImageDownloadTask::downloadFinishedWithData, this, &VXProductScene::roomClickedDownloadFinished);
        DownloadManager::getInstance()->addTask(task);
        m_tipLabel->showPermanent(QStringLiteral("图片正在下载中"));
    } else {
        room->setPixmap(QPixmap::fromImage(Image::RGBImage(local, width, height)));
        room->rebuildAreas(areas);
        enterRoomMode();
    }
    // While a download runs this reaches the areas still in place; the new ones are wired when it
    // ends.
    wireRoomAreas(room, product);
}

void VXProductScene::roomClickedDownloadFinished(const QVariant &map)
{
    VXRoomItem *room = roomItem();
    if (!room)
        return;
    const int width = int(sceneRect().width());
    const int height = int(sceneRect().height());
    const QVariantMap data = map.toMap();
    // Only the download of the room shown last may fill it: a later click
    // made an earlier download stale.
    bool tagged = false;
    // For example, click 5 starts a download and click 6 follows: the answer tagged 5 is dropped.
    // Data without a tag reads as 0, and tagged tells that apart from a real number. toInt fills
    // tagged before the second test reads it.
    if (data.value(QStringLiteral("roomRequest")).toInt(&tagged) != m_roomRequest || !tagged)
        return;
    const QString address = data.value(QStringLiteral("fileUrl")).toString();
    if (address.isEmpty())
        return;
    room->setPixmap(QPixmap::fromImage(Image::RGBImage(PhotoManager::cachePathForUrl(address), width, height)));
    room->rebuildAreas(data.value(QStringLiteral("list")).toList());
    // The new areas show the product and report clicks like any others.
    wireRoomAreas(room, productItem());
    enterRoomMode();
}

// Opens the editor for the room shown. One editor is kept and loaded with the current room on
// later calls; changes come back through editSave.
void VXProductScene::editRoom()
{
    VXRoomItem *room = roomItem();
    if (!room)
        return;
    if (!m_roomEditor) {
        // a window of its own over the scene's window, and gone with it
        m_roomEditor = new EditDlg(room->roomId(), dialogParent());
        // The window flag turns a child widget into a window of its own. Changing flags hides a
        // widget, so show() has to come later.
        m_roomEditor->setWindowFlags(m_roomEditor->windowFlags() | Qt::Window);
        m_roomEditor->movePanel(0, 20);
        // The editor can be deleted along with its parent window; resetting the pointer makes the
        // next call build a new one. With this as context the lambda is dropped if the scene goes
        // first.
        connect(m_roomEditor, &QObject::destroyed, this, [this] { m_roomEditor = nullptr; });
        connect(m_roomEditor, &EditDlg::regionChange, this, &VXProductScene::editSave);
        connect(m_roomEditor, &EditDlg::sRoomAreaChanged, this, &VXProductScene::sRoomAreaChanged);
    } else {
        m_roomEditor->loadRoom(room->roomId());
    }
    m_roomEditor->setButtonsOff();
    m_roomEditor->show();
}

// Looks the room up again, because the editor may outlive the room it was opened for.
void VXProductScene::editSave()
{
    VXRoomItem *room = roomItem();
    if (!room)
        return;
    room->reload();
    update();
}

// Gathers the watermark from the settings into m_watermark and sends it out. Text, font and colour
// are worked out here, so that receivers get a complete map.
void VXProductScene::loadWaterMark()
{
    const Fendal::VSetting settings;
    const QVariantMap stored = settings.value(QStringLiteral("watermark")).toMap();
    for (const char *key : {"using", "type", "located", "transparent"})
        m_watermark.insert(QString::fromLatin1(key), stored.value(QString::fromLatin1(key)));

    // Type 0 uses the text the user entered. Otherwise a brand is shown: for user type 1 the first
    // of a comma list, so "A,B" gives "A", and for the rest the default brand.
    QString content;
    if (stored.value(QStringLiteral("type")).toInt() == 0)
        content = stored.value(QStringLiteral("content")).toString();
    else if (settings.value(QStringLiteral("user_type")).toInt() == 1)
        content = settings.value(QStringLiteral("brand")).toString().split(QLatin1Char(',')).first();
    else
        content = settings.value(QStringLiteral("default_brand")).toString();
    m_watermark.insert(QStringLiteral("content"), content);

    for (const char *key : {"using", "font_size", "font_color"})
        m_watermark.insert(QString::fromLatin1(key), stored.value(QString::fromLatin1(key)));
    // Overwrites the entry made above, so an empty text shows a placeholder.
    if (content.isEmpty())
        m_watermark.insert(QStringLiteral("content"), tr("水印内容"));
    m_watermark.insert(QStringLiteral("font_family"), QStringLiteral("微软雅黑"));

    const QStringList rgb = stored.value(QStringLiteral("font_color")).toString().split(QLatin1Char(','));
    QColor color;
    // Three parts are needed: "255,0,0" gives red. With any other number of parts the colour stays
    // invalid and is passed on as such.
    if (rgb.size() == 3)
        color = QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
    m_watermark.insert(QStringLiteral("color"), color);
    emit loadWaterMarkFinished(m_watermark);
}

void VXProductScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The base call delivers the press to the items; what follows just writes to the log.
    QGraphicsScene::mousePressEvent(event);
    VXProductItem *product = productItem();
    if (!product) {
        qDebug() << "[VXProductScene::MousePressEvent: No ProductItem Exist]";
        return;
    }
    qDebug() << "product item: " << product->isVisible() << "size: " << product->pixmap().size()
             << "pos: " << product->pos();
}

// Items of the occlusion area are returned along with those of the named one, so a material chosen
// for any area reaches them too.
QList<VXBomItem *> VXProductScene::bomItemsForArea(const QString &name)
{
    // Compared as translated text, so the items' area names must use the wording that tr gives.
    const QString occlusion = tr("遮挡区");
    QList<VXBomItem *> found;
    for (VXBomItem *bom : bomItems()) {
        if (bom->area() == name || bom->area() == occlusion)
            found << bom;
    }
    return found;
}

// Applies the clicked material to the items of its area, or switches it off where it is already in
// use. When a set of materials belongs to it, the members are spread over the items by index;
// otherwise each item takes the clicked row itself.
void VXProductScene::bomClicked(const QModelIndex &index)
{
    VXProductItem *product = productItem();
    if (!product)
        return;
    m_tipLabel->setText(tr("正在渲染..."));
    m_tipLabel->showCentered();

    const QList<VXBomItem *> items = bomItemsForArea(index.data(BomAreaNameRole).toString());
    if (items.isEmpty()) {
        m_tipLabel->hide();
        return;
    }
    const int materialId = index.data(BomIdRole).toInt();
    const QString materialText = QString::number(materialId);
    // Only the header is read here; the areas read the picture on the pool.
    const QString picturePath = index.data(BomPictureRole).toString();
    if (!QImageReader(picturePath).canRead()) {
        qDebug() << "[VXProductScene::bomClicked] picture does not exist!";
        m_tipLabel->showText(tr("图片正在下载"));
        return;
    }
    // The product's own grid id comes first. An empty text reads as 0 and lets the row's bound id
    // step in.
    int boundId = product->getGridBomId().toInt();
    if (boundId == 0)
        boundId = index.data(BomBoundIdRole).toString().toInt();
    const QString style = index.data(BomStyleRole).toString();

    // The first item's colour stands for all of them in the lookups below.
    const int colorId = items.first()->getColorId().toInt();
    QList<int> ids;
    if (style.isEmpty()) {
        ids = VXProductSceneModel::getBomIdsByColor(materialId, colorId);
        // A set found by colour counts only if it contains the clicked material; otherwise the
        // user would get others than the one picked, so the lookup is repeated without the colour.
        if (ids.isEmpty() || !ids.contains(materialId))
            ids = VXProductSceneModel::getBomIds(materialId);
    } else {
        ids = VXProductSceneModel::getBomIdsByColor(boundId, colorId);
        if (ids.isEmpty())
            ids = VXProductSceneModel::getBomIds(boundId);
    }

    // One record serves all items. Bound id, style and the set are the same for each; what differs
    // is written anew in the loops below.
    Bom record;
    record.localPath = picturePath;
    record.bindBomId = QString::number(boundId);
    record.styleId = style;
    record.bomIds = ids;

    auto fromRow = [&index](Bom &bom) {
        bom.price = index.data(BomPriceRole).toString();
        bom.retailPrice = index.data(BomRetailPriceRole).toString();
        bom.unit = index.data(BomUnitRole).toInt();
        bom.name = index.data(Qt::DisplayRole).toString();
    };

    if (ids.isEmpty()) {
        for (VXBomItem *item : items) {
            if (item->getBomId() == materialText) {
                // Both calls read the old counted state, so the order matters. Counted before:
                // hidden, then not counted. The other way round the item would be uncounted first
                // and then shown.
                item->setVisible(!item->isCounted());
                item->setCounted(!item->isCounted());
            } else {
                record.id = materialText;
                fromRow(record);
                record.isReplace = index.data(BomReplaceRole).toInt() != 0;
                item->setCounted(true);
                item->setVisible(true);
                item->setBom(record);
            }
            item->render();
        }
        return;
    }

    for (VXBomItem *item : items) {
        // Three materials on five items give members 0, 1, 2, 0, 1. The list cannot be empty here,
        // as that case has returned above, so the remainder has a divisor.
        const int member = ids.at(item->index() % ids.size());
        const QVariantMap info = VXProductSceneModel::getBomInfo(member);
        const QString address = info.value(QStringLiteral("file_url")).toString();
        const QString local = PhotoManager::cachePathForUrl(address);
        // Asked for before the item gets the local path and renders from it.
        PhotoManager::ensurePictureDownloaded(address, local);
        record.id = QString::number(member);
        record.localPath = local;
        bool toggle = false;
        // Without a style the item takes over the member in full, and the same member again means
        // switching off. With a style it bears the clicked row's id, name and price, while picture
        // and replace flag come from the member, and the style decides about switching off.
        if (style.isEmpty()) {
            record.price = Money::decimalText(info.value(QStringLiteral("price")));
            record.retailPrice = Money::decimalText(info.value(QStringLiteral("retail_price")));
            record.unit = info.value(QStringLiteral("unit")).toInt();
            record.name = info.value(QStringLiteral("name")).toString();
            record.isReplace = info.value(QStringLiteral("is_replace")).toInt() != 0;
            toggle = item->getBomId() == record.id;
        } else {
            fromRow(record);
            record.id = materialText;
            record.isReplace = info.value(QStringLiteral("is_replace")).toInt() != 0;
            toggle = item->getBom().styleId == style;
        }
        if (toggle) {
            item->setCounted(!item->isCounted());
            item->setVisible(!item->isVisible());
            m_tipLabel->hide();
            // Switching changes no picture of the item, so the product is composed directly
            // without rendering the item again.
            product->render();
        } else {
            item->setBom(record);
            item->setCounted(true);
            item->setVisible(true);
            item->render();
        }
    }
}

// Gives the product and its bom items a new colour. Clicks are ignored while render workers are
// still counted as running.
void VXProductScene::colorClicked(const QModelIndex &index)
{
    VXProductItem *product = productItem();
    if (!product || m_runningRenderWorkers != 0)
        return;
    m_tipLabel->setText(tr("正在渲染..."));
    m_tipLabel->showCentered();
    // Painted at once, because the image work below blocks the event loop and the notice would
    // otherwise appear too late.
    m_tipLabel->repaint();

    const QString settingFile = index.data(ColorPictureRole).toString();
    if (!QFile::exists(settingFile)) {
        m_tipLabel->showText(tr("图片正在下载"));
        return;
    }
    const QString colorId = QString::number(index.data(ColorIdRole).toInt());
    product->setColor(colorId, index.data(Qt::DisplayRole).toString(), index.data(ColorPriceRole).toString(),
                      index.data(ColorRetailPriceRole).toString(), index.data(ColorUnitRole).toInt());
    // The door setting travels with the product as its cc content.
    product->setPixmap(doorColourPixmap(settingFile, index.data(ColorTextureRole).toString(), product->ccContent()));

    m_pendingBomItems.clear();
    // Every item gets the colour before the first one renders, so none is rendered or composed
    // next to items of the old colour. Those that need no rendering just note the id.
    for (VXBomItem *bom : product->bomItems()) {
        bom->setColorId(colorId);
        if (bom->needRender())
            m_pendingBomItems << bom;
    }
    for (VXBomItem *bom : qAsConst(m_pendingBomItems))
        bom->render();
    // Every item rendered reports back, the product composes then; without
    // any, nothing else would compose it and end the notice.
    if (m_pendingBomItems.isEmpty())
        product->render();
    if (m_mode == 0) {
        if (VXRoomItem *room = roomItem())
            centerItem(room);
    }
    update();
    emit contentChanged();
}

// Runs for each item that reports and composes the product when none is rendering any more: with
// three items the first two calls return and the third composes. An item must therefore have left
// its rendering state before it reports.
void VXProductScene::bomRenderFinished()
{
    VXProductItem *product = productItem();
    if (!product)
        return;
    for (VXBomItem *bom : bomItems()) {
        if (bom->isRendering())
            return;
    }
    product->render();
}

// Ends the chain begun by a click. In product mode the product is centred; in room mode the areas
// are rendered again with the new product picture.
void VXProductScene::productRenderFinished()
{
    if (m_mode == 1) {
        centerItem(productItem());
        m_tipLabel->hide();
        emit contentChanged();
        return;
    }
    VXRoomItem *room = roomItem();
    if (!room)
        return;
    room->renderAreas();
    m_tipLabel->hide();
    emit contentChanged();
}

void VXProductScene::roomAreaRenderFinished()
{
    if (VXRoomItem *room = roomItem())
        centerItem(room);
    m_tipLabel->hide();
}

void VXProductScene::renderFinished()
{
    // Counts the finished worker out; colorClicked accepts clicks again once this reaches 0.
    --m_runningRenderWorkers;
    if (auto *worker = qobject_cast<VXRenderWorker *>(sender()))
        worker->deleteLater();
    for (VXBomItem *bom : bomItems()) {
        if (bom->isRendering())
            return;
    }
    VXProductItem *product = productItem();
    if (product) {
        product->render();
        centerItem(product);
    }
    if (m_mode == 0) {
        VXRoomItem *room = roomItem();
        if (!room)
            return;
        room->renderAreas();
        centerItem(room);
    }
    m_tipLabel->hide();
}

namespace {

// The slice of a texture longer than its bar starts at the same place for
// the same sizes on every system: one fixed generator, always freshly seeded.
int doorSliceOffset(int excess)
{
    if (excess <= 0)
        return 0;
    std::mt19937 generator(0);
    // The result lies between 0 and excess - 1, so a slice of the bar's length stays inside the
    // texture. An excess of 100 gives 44 each time.
    return int(generator() % unsigned(excess));
}

// Paints the curved top of a door as a band between two circles. ok is turned false just for
// unreadable points; an arch without a rise is left out and the door still counts as valid.
void paintDoorArch(QPainter &painter, const QVariantMap &arch, int band, const QPixmap &texture, bool &ok)
{
    const QStringList end = arch.value(QStringLiteral("endPoint")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList start = arch.value(QStringLiteral("startPoint")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (end.size() < 2 || start.size() < 2) {
        ok = false;
        return;
    }
    const int ex = end.at(0).toInt();
    const int ey = end.at(1).toInt();
    const int sx = start.at(0).toInt();
    const int sy = start.at(1).toInt();
    const int rise = arch.value(QStringLiteral("height")).toInt();
    // Without a rise above the band there is no arch to draw: its radius
    // would need a division by zero.
    if (rise == 0 || rise == band)
        return;
    const int half = (ex - sx) / 2;
    // Radius of the circle over a chord, from half the chord and the rise. Half 400 and rise 200
    // give (160000 + 40000) / 400 = 500. With a band of 40 the inner circle has half 360 and rise
    // 160: 155200 / 320 = 485.
    const int outer = (half * half + rise * rise) / (2 * rise);
    const int inner = ((rise - band) * (rise - band) + (half - band) * (half - band)) / (2 * (rise - band));
    const int cx = int((sx + ex) * 0.5);
    const double cy = (sy + ey) * 0.5;

    painter.save();
    QPainterPath outerPath;
    outerPath.moveTo(cx, int(outer - rise + cy));
    // The circle's square starts at height 0 and is centred on half, in the example from -100 to
    // 900, so the crown touches the upper edge. The sweep from 0 to 180 degrees covers the upper
    // half, right to left.
    outerPath.arcTo(QRectF(half - outer, 0, 2 * outer, 2 * outer), 0, 180);
    QPainterPath innerPath;
    innerPath.moveTo(cx, int(inner + band - rise + cy));
    // Starting the inner circle lower by the band makes the ring exactly that thick at the crown.
    innerPath.arcTo(QRectF(half - inner, band, 2 * inner, 2 * inner), 0, 180);
    painter.setBrush(QBrush(texture));
    painter.drawPath(outerPath.subtracted(innerPath));
    painter.restore();
    painter.setBrush(Qt::NoBrush);
}

// Fills one bar with the texture, its long side along the bar, scaled to the bar's thickness. A
// longer texture is cut to a slice, a shorter one is repeated. A square bar is treated as upright.
void paintDoorBar(QPainter &painter, const QPainterPath &path, const QPixmap &texture)
{
    // Replaces the clip of the bar before; intersecting with it would leave little or nothing to
    // paint.
    painter.setClipPath(path, Qt::ReplaceClip);
    const QRectF b = path.boundingRect();
    const int w = int(b.width());
    const int h = int(b.height());
    QPixmap piece = texture;
    if (w > h) {
        // For a bar of 1030 x 50, a texture of 200 x 400 is turned to 400 x 200 and scaled to 100
        // x 50.
        if (piece.width() < piece.height())
            piece = piece.transformed(QTransform().rotate(90));
        piece = piece.scaledToHeight(h, Qt::FastTransformation);
        const int tw = piece.width();
        if (tw > w) {
            painter.drawPixmap(b, piece, QRectF(doorSliceOffset(tw - w), 0, w, h));
        } else if (w > 0 && tw > 0) {
            for (int s = 0; s < w;) {
                // The last tile is cut to what remains: the bar of 1030 takes ten tiles of 100 and
                // one of 30.
                const int length = qMin(w - s, tw);
                painter.drawPixmap(QRectF(int(b.x()) + s, int(b.y()), length, int(b.height())), piece,
                                   QRectF(0, 0, length, piece.height()));
                s += length;
            }
        }
    } else {
        if (piece.width() > piece.height())
            piece = piece.transformed(QTransform().rotate(90));
        piece = piece.scaledToWidth(w, Qt::FastTransformation);
        const int th = piece.height();
        if (th > h) {
            painter.drawPixmap(b, piece, QRectF(0, doorSliceOffset(th - h), w, h));
        } else if (h > 0 && th > 0) {
            for (int s = 0; s < h;) {
                const int length = qMin(h - s, th);
                painter.drawPixmap(QRectF(int(b.x()), int(b.y()) + s, int(b.width()), length), piece,
                                   QRectF(0, 0, piece.width(), length));
                s += length;
            }
        }
    }
    painter.setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(path);
    // Lifts the clip, so that later painting is not confined to this bar.
    painter.setClipping(false);
}

} // namespace

// Gives the picture for a colour: the file itself without a door setting, otherwise a door painted
// from the texture. A null pixmap means that the texture or the setting could not be used.
QPixmap VXProductScene::doorColourPixmap(const QString &productPictureFile, const QString &textureFile,
                                         const QString &doorSetting)
{
    if (doorSetting.isEmpty())
        return QPixmap::fromImage(Image::ResizeToMaxRGBImage(productPictureFile));

    const QPixmap texture = QPixmap::fromImage(Image::ResizeToMaxRGBImage(textureFile));
    if (texture.isNull())
        return QPixmap();
    QByteArray encoded = QUrl(doorSetting, QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded);
    // Plain plus signs are dropped before the decoding, so an encoded one survives: "a+b" becomes
    // "ab", while "a%2Bb" becomes "a+b".
    encoded.replace('+', QByteArray());
    bool ok = false;
    const QVariantMap setting = parse(QString::fromUtf8(QByteArray::fromPercentEncoding(encoded)), ok).toMap();
    if (!ok)
        return QPixmap();

    const QVariantMap size = setting.value(QStringLiteral("setting")).toMap();
    const int width = size.value(QStringLiteral("width")).toInt();
    const int height = size.value(QStringLiteral("height")).toInt();
    const int band = size.value(QStringLiteral("frame_bar_width")).toInt();
    // A picture without a positive size would be null, and no painter could start on it.
    if (width <= 0 || height <= 0)
        return QPixmap();

    // Every bar is read before anything is painted: a bad point spoils all.
    QList<QPainterPath> bars;
    for (const QVariant &entry : setting.value(QStringLiteral("barArea")).toList()) {
        QString text = entry.toString();
        text.remove(QLatin1Char('"'));
        bool wellFormed = true;
        QPolygonF points;
        for (const QPointF &p : OutlineText::readAllPoints(text, &wellFormed))
            points << QPointF(width * p.x(), height * p.y());
        if (!wellFormed)
            return QPixmap();
        // An entry without points is merely skipped, whereas a malformed one gives up the whole
        // picture.
        if (points.isEmpty())
            continue;
        QPainterPath path;
        path.moveTo(points.first());
        for (int i = 1; i < points.size(); ++i)
            path.lineTo(points.at(i));
        path.lineTo(points.first());
        bars << path;
    }

    QPixmap result(width, height);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    const QVariantMap arch = setting.value(QStringLiteral("archArea")).toMap();
    if (!arch.isEmpty()) {
        bool archOk = true;
        // The arch goes first, so bars that meet it are painted over its ends.
        paintDoorArch(painter, arch, band, texture, archOk);
        if (!archOk)
            return QPixmap();
    }
    for (const QPainterPath &bar : qAsConst(bars))
        paintDoorBar(painter, bar, texture);
    // Ended by hand, so that the pixmap is no longer being painted on when it is handed out.
    painter.end();
    return result;
}

// Paints the part of the view that shows the room into an image of the picture's full size. It
// depends on the room being visible in the first view, and it takes in whatever else is shown
// there. Without a view or a room the image is null.
QImage VXProductScene::renderRoomSnapshot()
{
    VXRoomItem *room = roomItem();
    if (views().isEmpty() || !room)
        return QImage();
    QGraphicsView *view = views().first();
    // The picture itself: the bounds of a selectable item carry half a
    // pixel of margin on each side, which would add a blank edge.
    const QSize size = QRectF(room->offset(), room->pixmap().size()).size().toSize();
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rounded as a whole: the bounds of the mapped corner points would be a
    // pixel wider than the room and shrink it by that.
    const QRect source = view->viewportTransform().mapRect(QRectF(room->pos(), QSizeF(size))).toRect();
    // Items are painted anew at the target size, not enlarged from the screen: a picture of 2000 x
    // 1500 shown at half size has a source of 1000 x 750 and still fills 2000 x 1500.
    view->render(&painter, QRectF(image.rect()), source, Qt::KeepAspectRatio);
    painter.end();
    return image;
}

// Makes one record per area, with the outline as fractions of the picture. The points must be in
// picture coordinates and the size must not be zero, as it is divided by.
QVariantList VXProductScene::roomHotSpots(const QList<VXRoomAreaItem *> &areas, const QString &productId,
                                          const QSizeF &pictureSize)
{
    QVariantList spots;
    for (VXRoomAreaItem *area : areas) {
        QString outline;
        // On a picture of 1600 x 1200 the point 400, 300 becomes "0.25,0.25;". The closing t
        // follows the last point.
        for (const QPointF &point : area->selectPoints()) {
            outline += QString::number(point.x() / pictureSize.width(), 'g', 6) + QLatin1Char(',')
                     + QString::number(point.y() / pictureSize.height(), 'g', 6) + QLatin1Char(';');
        }
        outline += QLatin1Char('t');
        spots.append(QVariantMap{{QStringLiteral("pid"), productId},
                                 {QStringLiteral("name"), QString()},
                                 {QStringLiteral("area"), outline}});
    }
    return spots;
}

void VXProductScene::exportRoomItemToDesktop()
{
    VXRoomItem *room = roomItem();
    if (!room)
        return;
    const QString folder = FileChooser::folder(dialogParent(), tr("选择保存路径"), StartFolder::Exports,
                                               QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // Cancelled: nothing to write, and surely not at the root of the drive.
    if (folder.isEmpty())
        return;
    const QString path = Fendal::VPaths::childPath(folder, room->roomId() + QStringLiteral(".jpg"));
    // A null snapshot fails to save, so the notice tells of a failure then. The format follows
    // from the .jpg ending.
    const bool written = renderRoomSnapshot().save(path) && QFileInfo::exists(path);
    ExportNotice::tell(dialogParent(), path, written);
}

// Turns the shown room into an album page: writes the snapshot, requests a page, stores the hot
// spots, fills the local picture cache and queues the upload. The order is fixed, since hot spots,
// key and callback all need the page number.
void VXProductScene::exportRoomItemToAlbum()
{
    VXRoomItem *room = roomItem();
    if (!room) {
        qDebug() << "RoomItem DOES NOT EXIST";
        return;
    }
    VXProductItem *product = productItem();
    if (!product)
        return;
    // The album's id lies in the data of the menu action, so this works only as the slot of a
    // QAction; a direct call returns here.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString albumId = action->data().toString();

    const QString folder = Fendal::VPaths::dataDir() + QStringLiteral("/albumTemp");
    QDir().mkpath(folder);
    // Named after the product, so a further export of the same product writes over this file.
    const QString file = Fendal::VPaths::childPath(folder, product->getProductId() + QStringLiteral(".jpg"));

    room->composedPixmap();
    const QImage image = renderRoomSnapshot();
    image.save(file);
    const int limit = 3000;
    // The check reads the saved file, and the smaller version replaces that file while image keeps
    // its full size. In the second case 6000 x 2000 becomes 3000 x 1000.
    switch (PublicFunc::imageOversizeKind(file)) {
    case 1:
        image.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(file);
        break;
    case 2:
        image.scaledToWidth(limit, Qt::SmoothTransformation).save(file);
        break;
    case 3:
        image.scaledToHeight(limit, Qt::SmoothTransformation).save(file);
        break;
    default:
        break;
    }

    AlbumUtilHolder holder(3);
    holder.util()->setId(albumId);
    holder.util()->setPriority(QStringLiteral("1"));
    // The answer is a page number on success; anything else is shown to the user as part of the
    // message.
    const QString answer = holder.request(127);
    holder.clearCache(3, albumId);
    // Hot spots need a page to belong to; only a positive number names one,
    // and it goes into the object key and the callback address.
    bool isNumber = false;
    const qlonglong page = answer.toLongLong(&isNumber);
    if (!isNumber || page <= 0) {
        WarnDlg warn(dialogParent());
        warn.setText(tr("保存出错") + answer);
        warn.setTitle(tr("提示"));
        warn.exec();
        return;
    }

    // Written out again from the parsed number, so that nothing but digits gets into key and
    // address.
    const QString pageId = QString::number(page);
    const QPixmap picture = room->pixmap();
    bool ok = false;
    // Fractions of the picture hold for the reduced file too, so no conversion is needed after the
    // scaling above.
    const QByteArray json = serialize(roomHotSpots(room->areaItems(), product->getProductId(), picture.size()), ok);
    if (!ok) {
        QMessageBox::warning(dialogParent(), QString(), tr("json转换失败"), QMessageBox::Ok);
        return;
    }
    holder.util()->setId(pageId);
    holder.util()->setByteArray(Fendal::VCommand::formData(json));
    // A failure here is reported but does not stop the export: the picture is still uploaded to
    // the page.
    if (holder.request(123) != QLatin1String("yes")) {
        WarnDlg warn(dialogParent());
        warn.setText(tr("保存热点出错"));
        warn.exec();
    }

    const QString key = PublicFunc::uniquePictureName(pageId, file, QStringLiteral("album"));
    // Handed to the upload task with the file; it names the page and the key under which its
    // picture is stored.
    const QString callback = Fendal::VNetwork::getInstance(QStringLiteral("album"))->getServerUrl()
                           + QStringLiteral("&cmd=change_album_pic&id=") + pageId + QStringLiteral("&url=") + key;
    const QString cacheFile = PhotoManager::cachePathForUrl(key);
    const QString thumbFile =
        PhotoManager::cachePathForSizedUrl(key, PublicFunc::getInstance()->pictureSizeSuffix(key));
    // The suffix lets save() choose the image format, which the name of the cached thumbnail may
    // not reveal.
    const QString tmp = thumbFile + QLatin1Char('.') + QFileInfo(file).suffix();
    // QFile::copy does not overwrite, so an earlier copy has to go first; the same holds for the
    // thumbnail below.
    QFile::remove(cacheFile);
    QFile::copy(file, cacheFile);
    // Made from the full image, not from the reduced file: 3000 x 2000 gives 600 x 400.
    image.scaledToHeight(400, Qt::SmoothTransformation).save(tmp);
    QFile::remove(thumbFile);
    QFile::copy(tmp, thumbFile);
    QFile::remove(tmp);

    UploadThread *uploads = UploadThread::getInstance();
    // The task is given the file's path, not its contents, so the file is left in place here.
    uploads->addTask(callback, file, QStringLiteral("album"), pageId, key, true);
    uploads->startUpload();
}
