/*
 * Shows the rooms of one catalogue as picture cards and carries out what the user does with them:
 * paging, filtering, opening, cropping, moving, deleting and adding. A load goes from loadData
 * through a short delay to fill, which queues the rooms in the model and builds the first page;
 * scrolling to the end builds more. The view works on a proxy over the model, so its indexes must
 * be mapped before they reach an item. m_shown lists the items built by paging, and a row that is
 * removed must leave it too. Changes on line wait for the server's answer before local rows and
 * tables follow.
 */
#include "roomview.h"

#include "confirmdlg.h"
#include "cropwidget.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "imageeditorscript.h"
#include "librarydelcontrol.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "uploadthread.h"
#include "readrecord.h"
#include "replyenvelope.h"
#include "roomdelegate.h"
#include "roommodel.h"
#include "roomviewutil.h"
#include "searchengine.h"
#include "systembuffer.h"
#include "usernotice.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vreply.h"
#include "vjson.h"
#include "vsetting.h"
#include "vwait.h"
#include "waitdlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QNetworkReply>
#include <QTextStream>
#include <QUrl>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegExp>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QTimer>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VPaths;
using Fendal::VSetting;

RoomView::RoomView(QWidget *page)
    : QListView(nullptr)
    , m_page(page)
{
    // Made without a parent, so the destructor has to end it.
    m_util = new RoomViewUtil;
    m_model = new RoomModel(this);
    m_wait = new WaitDlg(this);
    m_wait->hide();
    m_offline = VSetting().isOffLine();

    setModel(m_model);
    m_model->setColumnCount(1);
    setResizeMode(QListView::Adjust);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setAlternatingRowColors(false);

    // The proxy stands between the model and the view from here on. Being dynamic, it also tests
    // the rows of later pages as they are appended; key column -1 makes it look at every column.
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);

    m_delegate = new RoomDelegate(this);
    m_delegate->setRoomView(this);
    setItemDelegate(m_delegate);
    // a card is as high as its picture: one that arrives later moves the rows under it
    connect(m_model, &QStandardItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QVector<int> &roles) {
                // An empty role list means that anything may have changed, so it counts as a new
                // picture too.
                if (roles.isEmpty() || roles.contains(RoomModel::PixmapRole))
                    scheduleDelayedItemsLayout();
            });

    setStyleSheet(QStringLiteral("QListView{background-color: rgb(240, 240, 240)}"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(0);

    m_refreshAction = new QAction(tr("刷新"), this);
    connect(m_refreshAction, &QAction::triggered, this, &RoomView::refresh);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &RoomView::scrollBarValueChanged);

    setAttribute(Qt::WA_MouseTracking);

    m_tip = new QLabel(this);
    m_tip->setFixedSize(300, 100);
    m_tip->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_tip->setStyleSheet(QStringLiteral(
        "background-color: rgba(0, 0, 0, 170);border-radius: 10px;font: 20px;color: white;"));
    m_tip->hide();
    m_tipTimer = new QTimer(this);
    connect(m_tipTimer, &QTimer::timeout, this, &RoomView::hideTip);
}

RoomView::~RoomView()
{
    m_util->deleteLater();
}

// Centres the tip, which is 300 by 100: in an area of 1000 by 600 it lands at 350, 250. With ms at
// 0 no timer is started, and the caller's next step has to hide it, as fill does at the end of a
// load.
void RoomView::showTip(const QString &text, int ms)
{
    const QWidget *area = parentWidget() ? parentWidget() : this;
    m_tip->move((area->width() - m_tip->width()) / 2, (area->height() - m_tip->height()) / 2);
    m_tip->setText(text);
    m_tip->show();
    if (ms != 0)
        m_tipTimer->start(ms);
}

void RoomView::hideTip()
{
    m_tip->hide();
    // The timer repeats by default, so it is stopped here and fires once for each tip.
    m_tipTimer->stop();
}

// Starts a load and returns at once; the rooms arrive later through fill. sLoadDone(false) goes
// out here and sLoadDone(true) at the end of fill, so listeners can bracket the load. The offline
// setting is read again for each load and holds for later actions until the next one.
void RoomView::loadData(const QString &cid, const QString &text)
{
    m_loaded = false;
    m_offline = VSetting().isOffLine();
    emit sLoadDone(false);
    showTip(tr("正在加载..."), 0);
    m_searchText = text;
    m_shown.clear();
    m_cid = cid;
    verticalScrollBar()->setValue(0);
    // The catalogue and search text are read when the timer fires, not captured: of two loads
    // within half a second, both fill with the later one's values. With the view as context, the
    // timer does nothing once the view is gone.
    QTimer::singleShot(500, this, [this] {
        // refilling drops the rooms a wait may hold
        Fendal::VWait::whenQuiet(this, [this] { loadDataFromLocal(); });
    });
}

void RoomView::loadDataFromLocal()
{
    // a search over every room catalogue names them all
    fill(m_util->loadRooms(m_cid, QString()));
}

// Replaces all rooms with the given list. Every match becomes a pending record, and only the first
// page becomes items, so a long catalogue costs little at the start.
void RoomView::fill(const QVariantList &rooms)
{
    // rooms a style search took out of the model are still ours to free
    for (QStandardItem *item : qAsConst(m_shown)) {
        if (!item->model())
            delete item;
    }
    m_model->clearRooms();
    m_shown.clear();
    for (const QVariant &entry : rooms) {
        const QVariantMap room = entry.toMap();
        const QString name = room.value(QStringLiteral("name")).toString();
        // The search looks at the full name and ignores case; an empty text lets every room
        // through.
        if (!m_searchText.isEmpty() && !name.contains(m_searchText, Qt::CaseInsensitive))
            continue;
        m_model->appendPending(room.value(QStringLiteral("id")).toInt(), name,
                               room.value(QStringLiteral("thumb_url")).toString(),
                               room.value(QStringLiteral("file_url")).toString(),
                               room.value(QStringLiteral("label")).toString(),
                               room.value(QStringLiteral("catelog_name")).toString());
    }
    hideTip();
    // The first page is 15 cards. Of 40 matching rooms, 25 stay pending and the number emitted
    // below is 15.
    m_model->showPending(15, m_shown);
    // The whole list is kept, including rooms the search text left out. Its text form is dropped
    // and made again only when roomListText is asked for it.
    m_roomList = rooms;
    m_roomListText.clear();
    m_roomListWritten = false;
    emit viewNumber(m_model->rowCount());
    m_loaded = true;
    emit sLoadDone(true);
}

QString RoomView::roomListText() const
{
    // A flag rather than a test for empty text tells whether the text was made, so a list that
    // gives an empty text is not serialized at each call.
    if (!m_roomListWritten) {
        bool ok = true;
        m_roomListText = QString::fromUtf8(serialize(m_roomList, ok));
        m_roomListWritten = true;
    }
    return m_roomListText;
}

void RoomView::refresh()
{
    // The buffered entry goes before the load starts. The empty text passed on also ends a search
    // by name.
    SystemBuffer::instance()->remove(m_cid, QStringLiteral("room"));
    loadData(m_cid, QString());
}

void RoomView::cropDone()
{
    refresh();
}

void RoomView::startSearch(const QString &text)
{
    SearchEngine engine;
    engine.search(text, this, RoomModel::ShortNameRole);
}

// Hides rows in the proxy and leaves the model alone, so an empty pattern brings them all back.
// The pattern is a regular expression tested against the full name, without regard to case, and
// the number emitted counts the rows that pass.
void RoomView::filter(const QString &keywords)
{
    m_proxy->setFilterRegExp(QRegExp(keywords, Qt::CaseInsensitive, QRegExp::RegExp2));
    emit viewNumber(m_proxy->rowCount());
}

// Unlike filter, this takes the rows out of the model and puts back those of m_shown whose labels
// contain the style. Rooms still pending are not looked at. An empty style matches every item.
void RoomView::searchByStyle(const QString &style)
{
    // the items stay ours: they come back when another style is chosen
    while (m_model->rowCount() > 0)
        m_model->takeRow(0);
    int count = 0;
    for (QStandardItem *item : qAsConst(m_shown)) {
        if (item->data(RoomModel::LabelsRole).toString().contains(style)) {
            // appendRow hands the item back to the model, which owns it again; the ones passed
            // over are held by m_shown alone.
            m_model->appendRow(item);
            ++count;
        }
    }
    emit viewNumber(count);
}

// Builds the next page when the bar reaches its end. Of 28 rooms, 15 come with the load, 8 with
// the first arrival at the end and the last 5 with the second, which also shows the tip for a
// second.
void RoomView::scrollBarValueChanged(int value)
{
    if (value != verticalScrollBar()->maximum())
        return;
    if (m_model->showPending(8, m_shown))
        showTip(tr("加载完毕"), 1000);
}

void RoomView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    m_delegate->setHoverIndex(index);
    viewport()->update();
    // The hover fields change only on crossing to another card or to the gap between cards, where
    // row and column become -1.
    if (index != m_hoverIndex) {
        m_hoverIndex = index;
        m_hoverRow = index.isValid() ? index.row() : -1;
        m_hoverColumn = index.isValid() ? index.column() : -1;
    }
    QListView::mouseMoveEvent(event);
}

void RoomView::leaveEvent(QEvent *event)
{
    // a card opened in its own window is no longer under the mouse
    m_delegate->setHoverIndex(QModelIndex());
    m_hoverIndex = QModelIndex();
    m_hoverRow = -1;
    m_hoverColumn = -1;
    viewport()->update();
    QListView::leaveEvent(event);
}

// In the TV edition one press on a card opens it, with any button. Otherwise a left press prepares
// the selection and opening is left to the double click.
void RoomView::mousePressEvent(QMouseEvent *event)
{
    if (EditionConfig::instance()->m_tvVersion) {
        m_pressIndex = indexAt(event->pos());
        if (m_pressIndex.isValid())
            openRoom();
    } else if (event->button() == Qt::LeftButton) {
        if (!indexAt(event->pos()).isValid())
            clearSelection();
        // Set before the base class handles the press, as that is where the selection is made.
        // Only Ctrl alone gives multiple selection; Ctrl with Shift counts as a plain press.
        setSelectionMode(event->modifiers() == Qt::ControlModifier ? QAbstractItemView::MultiSelection
                                                                    : QAbstractItemView::SingleSelection);
    }
    QListView::mousePressEvent(event);
}

// The base class is not called, so the view's own doubleClicked signal is not sent; openRoom does
// the work.
void RoomView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressIndex = indexAt(event->pos());
    if (m_pressIndex.isValid())
        openRoom();
}

void RoomView::contextMenuEvent(QContextMenuEvent *event)
{
    m_pressIndex = indexAt(event->pos());
    QMenu menu(this);
    menu.addAction(m_refreshAction);
    if (!m_offline && m_pressIndex.isValid())
        menu.addSeparator();
    menu.exec(event->globalPos());
}

// Sends just the id that cropPic stored last, so cropPic has to come first.
void RoomView::putToScene()
{
    ProductInfo product;
    product.id = m_cropId;
    emit sPutToScene(product);
}

// Opens the room under m_pressIndex, which the caller must have set and found valid.
void RoomView::openRoom()
{
    const QString id = m_pressIndex.data(RoomModel::IdRole).toString();
    const QString thumbUrl = m_pressIndex.data(RoomModel::ThumbUrlRole).toString();
    const QString fileUrl = m_pressIndex.data(RoomModel::PictureUrlRole).toString();
    VSetting settings;
    // Stored before the signal goes out, so a directly connected slot that reads room_id already
    // finds this room.
    settings.setValue(QStringLiteral("room_id"), id);
    emit sOpenRoom(id, thumbUrl, fileUrl);
    if (settings.value(QStringLiteral("user_type")).toString() == QLatin1String("1")) {
        ReadRecord::instance()->addRecord(QStringLiteral("1"), id, m_pressIndex.data(Qt::DisplayRole).toString());
        ReadRecord::instance()->sendIfDue();
    }
}

// The selection holds proxy indexes, and each is mapped to the source model to reach its item. The
// items still belong to the model, and the pointers end with their rows. They come in selection
// order, which need not be row order.
QList<QStandardItem *> RoomView::selectedRooms() const
{
    QList<QStandardItem *> rooms;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (QStandardItem *item = m_model->itemFromIndex(m_proxy->mapToSource(index)))
            rooms.append(item);
    }
    return rooms;
}

// Asks first, then deletes at once when off line, or sends the ids and leaves the rest to
// deleteDone. Names, ids and rows are gathered before the request, because the selection may
// differ when the answer comes.
void RoomView::deletePic()
{
    const QList<QStandardItem *> rooms = selectedRooms();
    if (rooms.isEmpty())
        return;
    ConfirmDlg confirm(window());
    confirm.setTitle(tr("确认删除"));
    confirm.setText(tr("删除后，该操作将无法恢复，确认？"));
    if (confirm.exec() != 1)
        return;
    SystemBuffer::instance()->remove(m_cid, QStringLiteral("room"));
    // each request carries what it deletes: a second deletion, or a reload,
    // before the answer leaves this one as it was
    Deletion deletion;
    for (QStandardItem *item : rooms) {
        deletion.names.append(item->text());
        deletion.ids.append(QString::number(item->data(RoomModel::IdRole).toInt()));
        // The item's own index belongs to the source model, so a change of the proxy's filter does
        // not disturb it, and the persistent form follows the row when others are removed.
        deletion.rows.append(QPersistentModelIndex(item->index()));
    }
    if (m_offline) {
        removeDeleted(deletion);
        emit viewNumber(m_model->rowCount());
        return;
    }
    // on line the rows and pictures stay until the server has let them go;
    // no menu entry or button sends this, so there is no control to guard
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("defalut"))
                               ->getData(VCommand(QStringLiteral("del_room"))
                                             .add(QStringLiteral("ids"), deletion.ids.join(QLatin1Char(','))));
    Fendal::VReply::onFinished(reply, this,
                               [this, deletion](QNetworkReply *ended) { deleteDone(ended, deletion); });
}

// Shared by both ways of deleting. Rows that have gone since, for example through a reload, are
// skipped, but the local table still loses every id of the deletion.
void RoomView::removeDeleted(const Deletion &deletion)
{
    QList<int> rows;
    for (const QPersistentModelIndex &index : deletion.rows) {
        if (!index.isValid())
            continue;
        // The paths come from the row's data, so the files are removed while the rows still exist.
        QFile::remove(PhotoManager::cachePathForUrl(index.data(RoomModel::PictureUrlRole).toString()));
        QFile::remove(PhotoManager::cachePathForUrl(index.data(RoomModel::ThumbUrlRole).toString()));
        rows.append(index.row());
    }
    // Highest row first, so a removal does not shift those still to go: with 2, 5 and 7, taking 2
    // first would turn 5 into 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows)) {
        QStandardItem *item = m_model->item(row);
        // Before removeRow, which frees the item; m_shown would otherwise keep a pointer to freed
        // memory.
        m_shown.removeAll(item);
        m_model->removeRow(row);
    }
    m_util->deleteRooms(deletion.ids.join(QLatin1Char(',')));
    m_deletedNames = deletion.names;
}

void RoomView::deleteDone(QNetworkReply *reply, const Deletion &deletion)
{
    // Only the exact answer yes counts. An error page, or the empty body of a failed request,
    // leaves rows, files and table untouched.
    if (QString::fromUtf8(reply->readAll()) != QLatin1String("yes")) {
        UserNotice::show(UserNotice::Warning, QString(), tr("删除出错"));
        return;
    }
    removeDeleted(deletion);
    emit viewNumber(m_model->rowCount());
    LibraryDelControl::getInstance(QStringLiteral("del"))
        ->sendDeleteRecord(QStringLiteral("4"), deletion.names.join(QLatin1Char(';')));
}

// Runs as the slot of a menu action and finds the target catalogue through that action's text, so
// it does nothing when called directly. The rows leave this view only after the server has agreed.
void RoomView::moveCatelog()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QList<QStandardItem *> rooms = selectedRooms();
    // nothing chosen, nothing to ask the server
    if (rooms.isEmpty())
        return;
    const int target = m_catalogueMap.value(action->text()).toInt();
    QStringList ids;
    // runCmd comes back only with the reply, and the rows may change meanwhile. Persistent indexes
    // follow such changes and turn invalid for rows that are gone.
    QList<QPersistentModelIndex> moved;
    for (QStandardItem *item : rooms) {
        ids.append(QString::number(item->data(RoomModel::IdRole).toInt()));
        moved.append(QPersistentModelIndex(item->index()));
    }
    const QString idText = ids.join(QLatin1Char(','));
    const QString reply = VNetwork::getInstance(QStringLiteral("defalut"))
                              ->runCmd(VCommand(QStringLiteral("change_catelog"))
                                           .add(QStringLiteral("ids"), idText)
                                           .add(QStringLiteral("resetCid"), target));
    if (reply != QLatin1String("yes")) {
        UserNotice::show(UserNotice::Warning, QString(), tr("移动出错:") + reply);
        return;
    }
    m_util->moveRooms(idText, target);
    QList<int> rows;
    for (const QPersistentModelIndex &index : qAsConst(moved)) {
        if (index.isValid())
            rows.append(index.row());
    }
    // Highest row first again, so the remaining row numbers stay true.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows)) {
        m_shown.removeAll(m_model->item(row));
        m_model->removeRow(row);
    }
    // Both catalogues have changed, the one left and the one entered, so the buffered entries of
    // both are dropped.
    SystemBuffer::instance()->remove(m_cid, QStringLiteral("room"));
    SystemBuffer::instance()->remove(QString::number(target), QStringLiteral("room"));
}

// Takes one label off the selected rooms. Labels are compared whole: removing b from a,b,c leaves
// a,c, while a label such as bb stays. Rooms without the label are not written, so they send no
// change signal.
void RoomView::deleteUpdate(const QString &name)
{
    SystemBuffer::instance()->remove(m_cid, QStringLiteral("room"));
    for (QStandardItem *item : selectedRooms()) {
        QStringList labels = item->data(RoomModel::LabelsRole).toString().split(QLatin1Char(','));
        if (labels.removeOne(name))
            item->setData(labels.join(QLatin1Char(',')), RoomModel::LabelsRole);
    }
}

// Works on the current card. The window is made at the first use and kept, so cropDone is
// connected once and each crop leads to one refresh.
void RoomView::cropPic()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    m_cropId = QString::number(index.data(RoomModel::IdRole).toInt());
    if (!m_cropWindow) {
        m_cropWindow = new CropWidget(m_page ? m_page->parentWidget() : nullptr);
        connect(m_cropWindow, &CropWidget::cropDone, this, &RoomView::cropDone);
    }
    m_cropWindow->show();
    m_cropWindow->loadPicture(PhotoManager::cachePathForUrl(index.data(RoomModel::PictureUrlRole).toString()));
}

QString RoomView::scriptFolder()
{
    return ImageEditorScript::scriptFolder();
}

QString RoomView::roomFolder(const QString &telephone, const QString &catalogueName, const QString &roomName)
{
    return ImageEditorScript::workFolder(telephone, tr("装修场景"), catalogueName, roomName);
}

QString RoomView::scriptString(const QString &path)
{
    return ImageEditorScript::scriptString(path);
}

void RoomView::openPs()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    ImageEditorScript script(tr("装修场景"), VSetting().value(QStringLiteral("room_catelog_name")).toString(),
                             index.data(Qt::DisplayRole).toString());
    script.open(index.data(RoomModel::PictureUrlRole).toString());
    // An empty address does not overwrite the one kept from an earlier call.
    if (!script.downloadAddress().isEmpty())
        m_downloadAddress = script.downloadAddress();
}

// Writes a copy 400 high, with the width in proportion: 1600 by 800 becomes 800 by 400. The image
// is saved under a name ending in the suffix, from which Qt picks the format, and then copied to
// the path itself.
void RoomView::saveThumbnail(const QImage &image, const QString &path, const QString &suffix)
{
    // QFile::copy does not overwrite, so an older thumbnail has to go first.
    QFile::remove(path);
    const QString working = path + tr(".") + suffix;
    image.scaledToHeight(400, Qt::SmoothTransformation).save(working);
    QFile::copy(working, path);
    QFile::remove(working);
}

// Lets the user choose pictures and adds each as a room, on the path that m_offline selects. With
// the catalogue at -2 it asks for a catalogue to be created instead of opening the chooser.
void RoomView::addCompu()
{
    if (m_cid == QLatin1String("-2")) {
        UserNotice::show(UserNotice::Warning, tr("提示"), tr("请先在左边创建目录！"));
        return;
    }
    const QStringList files = FileChooser::openFiles(m_page, tr("选择图片"), StartFolder::Pictures,
                                                            FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    if (files.isEmpty())
        return;
    if (m_offline)
        addOffLine(files);
    else
        addOnLine(files);
    emit viewNumber(m_model->rowCount());
}

// The server gives the room its id first, since the picture's key is built from that id. Cache
// files, card, upload task and local row follow. A file that fails is passed over and the rest of
// the batch goes on.
void RoomView::addOnLine(const QStringList &files)
{
    SystemBuffer::instance()->remove(m_cid, QStringLiteral("room"));
    VNetwork *network = VNetwork::getInstance(QStringLiteral("defalut"));
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file))
            continue;
        const QString baseName = QFileInfo(file).baseName();
        const QString reply = network->runCmd(VCommand(QStringLiteral("save_room"))
                                                  .add(QStringLiteral("cid"), m_cid)
                                                  .add(QStringLiteral("name"), baseName));
        // the reply is the new room's id; anything else (a refusal, an error
        // page) makes no room here and uploads nothing
        const int number = positiveId(reply.trimmed());
        if (number == 0) {
            qWarning() << "save_room gave no room id:" << reply.left(200);
            UserNotice::show(UserNotice::Warning, tr("提示"), tr("保存出错"));
            continue;
        }
        const QString id = QString::number(number);
        const QString key = PublicFunc::uniquePictureName(id, file, QStringLiteral("room"));
        // Put together here, while id and key are at hand, and handed over with the upload task
        // below.
        const QString notification = network->getServerUrl()
                                     + VCommand(QStringLiteral("change_room_pic"))
                                           .add(QStringLiteral("id"), id)
                                           .add(QStringLiteral("url"), key)
                                           .toString();
        const QString thumbUrl =
            PhotoManager::sizedPictureUrl(key, PublicFunc::getInstance()->pictureSizeSuffix(key));

        const QImage image(file);
        // Files left under the same names are removed first, because QFile::copy does not replace
        // an existing file.
        QFile::remove(PhotoManager::cachePathForUrl(thumbUrl));
        QFile::remove(PhotoManager::cachePathForUrl(key));
        QString working = file;
        PublicFunc::saveScaledImage(working);
        QFile::copy(working, PhotoManager::cachePathForUrl(key));
        saveThumbnail(image, PhotoManager::cachePathForUrl(thumbUrl), QFileInfo(file).suffix());

        // The cache files must be in place by now: the card reads its thumbnail at once, and
        // addRoom queues no fetch for a missing one.
        m_model->addRoom(number, baseName, thumbUrl, key);
        UploadThread::getInstance()->addTask(notification, working, QStringLiteral("room"), id, key, true);
        m_util->insertRoom(id, m_cid, baseName, key);
    }
    // Once for the whole batch, after all its tasks have been added.
    UploadThread::getInstance()->startUpload();
}

void RoomView::addOffLine(const QStringList &files)
{
    // every room of the batch or none of them: the rows, their cards and
    // their cache files go together
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    db.transaction();
    // Persistent, so that rollBack can still find the cards if rows have moved or gone.
    QList<QPersistentModelIndex> added;
    QStringList written;
    // Undoes the batch in three parts: the table rows, then the cards from the highest row down,
    // then the files listed in written. The caller must return afterwards, as the transaction is
    // over.
    auto rollBack = [&](const QString &why) {
        qDebug() << why;
        db.rollback();
        QList<int> rows;
        for (const QPersistentModelIndex &index : qAsConst(added)) {
            if (index.isValid())
                rows.append(index.row());
        }
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int row : qAsConst(rows)) {
            m_shown.removeAll(m_model->item(row));
            m_model->removeRow(row);
        }
        for (const QString &path : qAsConst(written))
            QFile::remove(path);
    };
    for (const QString &file : files) {
        const QImage image(file);
        VSetting().saveLastPath(file);
        const QString baseName = QFileInfo(file).baseName();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO room (cid, name, select_area, shelter_area, bounding, door_count, light, overlap, pid,"
            " turn_over, door_vcount, vmirror, flag, file_url, thumb_url)"
            " VALUES (?, ?, NULL, NULL, NULL, 0, 123, 0, 0, 1, 0, NULL, NULL, ?, ?)"));
        insert.addBindValue(m_cid);
        insert.addBindValue(baseName);
        // The chosen file's path fills both address columns for now. The final key needs the row's
        // id, which exists only after the insert, and the update below puts it in.
        insert.addBindValue(file);
        insert.addBindValue(file);
        if (!insert.exec()) {
            rollBack(insert.lastError().text());
            return;
        }
        const int id = insert.lastInsertId().toInt();
        const QString key = PublicFunc::uniquePictureName(QString::number(id), file, QStringLiteral("room"));
        const QString thumb =
            PhotoManager::cachePathForSizedUrl(key, PublicFunc::getInstance()->pictureSizeSuffix(key));
        const QString picturePath = PhotoManager::cachePathForUrl(key);
        const QString thumbPath = PhotoManager::cachePathForUrl(thumb);
        // a file that was there before the batch is not the batch's to take back
        if (!QFileInfo::exists(picturePath))
            written << picturePath;
        if (!QFileInfo::exists(thumbPath))
            written << thumbPath;
        QFile::copy(file, picturePath);
        // Written before addRoom, which reads the thumbnail from the cache while it builds the
        // card.
        saveThumbnail(image, thumbPath, QFileInfo(file).suffix());

        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE room SET file_url = ?, thumb_url = ? WHERE id = ?"));
        update.addBindValue(key);
        update.addBindValue(thumb);
        update.addBindValue(id);
        if (!update.exec()) {
            rollBack(update.lastError().text());
            return;
        }
        if (QStandardItem *item = m_model->addRoom(id, baseName, thumb, key)) {
            added.append(QPersistentModelIndex(item->index()));
            // The this-> is needed: the local query named update hides the widget's method. The
            // view expects a proxy index, hence the mapping.
            this->update(m_proxy->mapFromSource(item->index()));
        }
    }
    // A failed commit is undone like a failed statement, so no cards remain for rows that were not
    // stored.
    if (!db.commit())
        rollBack(db.lastError().text());
}
