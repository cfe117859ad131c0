/*
 * Shows library records as an icon grid: items live in the source model and are seen through a
 * proxy that filters by name, while m_items also keeps records that a label or catalogue filter
 * has taken out of the model. Missing thumbnails are collected as requests, handed to a worker
 * pool by startPictureLoads and returned to updateItem one at a time. Mouse positions are mapped
 * to source indexes before their roles are read. Since a record may be in m_items, in the model or
 * in both, code that empties the model must settle who deletes it.
 */
#include "listview.h"

#include "button.h"
#include "editionconfig.h"
#include "fittedthumbdelegate.h"
#include "imageload.h"
#include "listmodel.h"
#include "listroles.h"
#include "photomanager.h"
#include "sendguard.h"
#include "threadpooldownfileitem.h"
#include "threadpoolengine.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItem>

#include <algorithm>

using Fendal::VCommand;
using Fendal::VNetwork;

ListView::ListView(QWidget *parent)
    : QListView(parent)
{
    m_model = new ListModel(this);
    // the view fetches missing thumbnails on its own worker pool
    m_model->setRequestsThumbnails(false);
    m_waitWidget = new WaitDlg(this);
    m_waitWidget->setFixedSize(100, 50);
    m_waitWidget->hide();

    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setIconSize(QSize(130, 100));
    setSpacing(10);
    setAlternatingRowColors(false);
    setUniformItemSizes(true);
    setWrapping(true);

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Rows added after a filter was set are tested against it as they arrive.
    m_proxy->setDynamicSortFilter(true);
    // the name as typed: the tip holds it made ready for showing
    m_proxy->setFilterRole(ListRole::Name);
    setModel(m_proxy);

    // the kept thumbnail at its own shape: the icon made from it is padded
    // with white to the icon's box
    m_delegate = new FittedThumbDelegate(FittedThumbDelegate::KeptThumbnail, this);
    setItemDelegate(m_delegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);

    m_deleteAction = new QAction(tr("删除(&D)"), this);
    connect(m_deleteAction, &QAction::triggered, this, &ListView::deleteBom);
    m_openPsAction = new QAction(tr("用PS打开(&S)"), this);
    connect(m_openPsAction, &QAction::triggered, this, &ListView::sOpenPs);
    m_clearAction = new QAction(tr("全部清除"), this);
    connect(m_clearAction, &QAction::triggered, this, &ListView::clearAll);

    m_pictureRoot = VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
            + QLatin1Char('/');
    setStyleSheet(QStringLiteral("QListView{outline:none;padding-left:-10px}"));
}

ListView::~ListView()
{
    // items filtered out of the model belong to the view
    const QList<QStandardItem *> shown = m_model->takeColumn(0);
    // A set, because a record is often both shown and in m_items and must be deleted just once.
    // The shown items were taken out of the model first, so its own destructor will not delete
    // them again.
    QSet<QStandardItem *> owned(shown.begin(), shown.end());
    for (QStandardItem *item : qAsConst(m_items))
        owned.insert(item);
    qDeleteAll(owned);
    qDeleteAll(m_pictureRequests);
    m_pictureRequests.clear();
    // workers may still be fetching: the engine waits for them when it goes,
    // and the job body it uses goes after it
    if (m_pictureEngine) {
        // Disconnected first so that no finished load reaches a view being destroyed. Without a
        // parent the engine is not deleted along with the view's children; deleteLater leaves it
        // to the event loop, where it goes before the task, in the order they were posted.
        disconnect(m_pictureEngine, nullptr, this, nullptr);
        m_pictureEngine->setParent(nullptr);
        m_pictureEngine->deleteLater();
    }
    if (m_pictureTask) {
        m_pictureTask->setParent(nullptr);
        m_pictureTask->deleteLater();
    }
}

QModelIndex ListView::sourceIndexAt(const QPoint &pos) const
{
    // a subclass may show a model of its own instead of the filter
    const QModelIndex index = indexAt(pos);
    // Over empty space the index is invalid and has no model, so it is returned unchanged.
    return index.model() == m_proxy ? m_proxy->mapToSource(index) : index;
}

QStandardItem *ListView::itemAt(const QModelIndex &sourceIndex) const
{
    return sourceIndex.isValid() ? m_model->itemFromIndex(sourceIndex) : nullptr;
}

// Searches the source model, so a row hidden by the name filter is found too. The result belongs
// to m_model and must be mapped before it is given to the view; an unknown id gives an invalid
// index.
QModelIndex ListView::indexOfId(int id) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data(ListRole::Id).toInt() == id)
            return index;
    }
    return QModelIndex();
}

void ListView::showWaitWidget()
{
    // Half the widget's width of 100 is taken off, but 20 instead of half its height of 50, so it
    // sits 5 pixels below the middle: in a view of 400 by 300 it goes to (150, 130).
    m_waitWidget->move(width() / 2 - 50, height() / 2 - 20);
    m_waitWidget->show();
}

void ListView::hideWaitWidget()
{
    m_waitWidget->hide();
}

// True means the picture is on disk and the item is enabled at once. False means a request now
// waits in m_pictureRequests, which does nothing until startPictureLoads is called.
bool ListView::queuePictureUnlessCached(QStandardItem *item, int id, int kind, const QString &url)
{
    QString path = item->data(ListRole::CacheFile).toString();
    // The path kept on the item belongs to its ThumbUrl, so another address needs a path of its
    // own.
    if (path.isEmpty() || item->data(ListRole::ThumbUrl).toString() != url)
        path = PhotoManager::cachePathForUrl(url);
    // The size is 0 both for a missing file and for an empty one, so either is fetched.
    if (QFileInfo(path).size() > 0) {
        item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return true;
    }
    auto *request = new PictureRequest;
    request->id = id;
    request->kind = kind;
    request->url = url;
    m_pictureRequests.append(request);
    return false;
}

void ListView::clearPictureRequests()
{
    qDeleteAll(m_pictureRequests);
    m_pictureRequests.clear();
}

// Frees shown items and m_items alike, so pointers to records held elsewhere are dead after this
// call. Use takeShownItems where the records must survive.
void ListView::deleteEveryItem()
{
    const QList<QStandardItem *> shown = m_model->takeColumn(0);
    QSet<QStandardItem *> owned(shown.begin(), shown.end());
    for (QStandardItem *item : qAsConst(m_items))
        owned.insert(item);
    qDeleteAll(owned);
    m_items.clear();
    m_model->clear();
    m_model->setColumnCount(1);
    // The buttons were among the items just deleted; a pointer left set would make
    // setMoreItemShown or setManageMode use freed memory.
    m_addItem = nullptr;
    m_moreItem = nullptr;
}

// Empties the model but keeps the records. Shown items that are not in m_items, such as the two
// buttons, are deleted; the others belong to the view until they are appended again.
void ListView::takeShownItems()
{
    const QList<QStandardItem *> shown = m_model->takeColumn(0);
    const QSet<QStandardItem *> records(m_items.begin(), m_items.end());
    for (QStandardItem *item : shown)
        if (!records.contains(item))
            delete item;
    m_model->clear();
    m_model->setColumnCount(1);
    m_addItem = nullptr;
    m_moreItem = nullptr;
}

void ListView::clearItems()
{
    deleteEveryItem();
    m_idText.clear();
    m_uploadRows.clear();
    m_loadedCount = 0;
}

void ListView::showPendingItems(bool all)
{
    Q_UNUSED(all)
}

void ListView::removeMoreItem()
{
    setMoreItemShown(false);
    showPendingItems(false);
}

// Can be called repeatedly with the same value: a second button is not added, and removing an
// absent one does nothing.
void ListView::setMoreItemShown(bool on)
{
    if (on) {
        if (!m_moreItem)
            m_moreItem = m_model->addButton(ListItemId::More, QStringLiteral("://images/itemMore.png"));
        return;
    }
    if (m_moreItem) {
        // removeRow deletes the item, so its row is read beforehand and the pointer is cleared
        // right after.
        m_model->removeRow(m_moreItem->row());
        m_moreItem = nullptr;
    }
}

void ListView::placeAddItem()
{
    m_addItem = m_model->addButton(ListItemId::Add, QStringLiteral(":/images/edit_more.png"));
}

void ListView::showAll()
{
    setMoreItemShown(false);
    showPendingItems(true);
}

void ListView::filter(QString text)
{
    setMoreItemShown(false);
    showPendingItems(true);
    // The text is taken as a regular expression found anywhere in the full name, not just in the
    // shortened text on show; an empty text lets every row through.
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp2));
}

void ListView::setManageMode(bool on)
{
    m_manage = on;
    // The widget's whatsThis text serves as the name of its tab. On this one only the flag
    // changes, with no button and no repaint.
    if (whatsThis() == tr("案例"))
        return;
    if (!on) {
        if (m_addItem) {
            m_model->removeRow(m_addItem->row());
            m_addItem = nullptr;
        }
    } else if (!m_addItem) {
        // no edition of this program names its tiling tab in blocks
        const QString countTab = tr("扇数设置");
        if (whatsThis() == countTab) {
            // Done before the add button is placed, so that it lands behind the rows.
            if (m_moreItem)
                showAll();
            placeAddItem();
        }
    }
    viewport()->update();
}

// Sets the same flag as setManageMode but leaves the add button as it is.
void ListView::setEditable(bool on)
{
    m_manage = on;
    if (on && m_moreItem)
        showAll();
}

void ListView::setShareMenuEnabled(bool on)
{
    m_shareEnabled = on;
    // Switching off only clears the flag and keeps the menu. Switching on builds it anew from
    // m_shareTargets, so the targets must be filled in first.
    if (!on)
        return;
    // The actions have the view as parent, not the menu, so deleting the menu alone would leave
    // the old ones behind.
    qDeleteAll(m_shareActions);
    m_shareActions.clear();
    delete m_shareMenu;
    m_shareMenu = new QMenu(tr("应用到"), this);
    for (auto it = m_shareTargets.cbegin(); it != m_shareTargets.cend(); ++it) {
        auto *action = new QAction(it.value(), this);
        connect(action, &QAction::triggered, this, &ListView::shareBom);
        m_shareActions.append(action);
        m_shareMenu->addAction(action);
    }
}

void ListView::setShareTarget(const QString &pid, const QString &name)
{
    m_sharePid = pid;
    m_shareName = name;
}

void ListView::selectRow(int row)
{
    // Only the members are set; the view's own selection and current index stay as they were.
    m_selectRow = row;
    m_clickedIndex = m_model->index(row, 0);
}

// Goes through m_items, so records a filter has taken out of the model are included. Ids of -10000
// are cut from the text: 5, -10000 and 8 give "5,8". With no records the result is empty.
QString ListView::itemIdText() const
{
    QString text;
    for (QStandardItem *item : m_items)
        text += item->data(ListRole::Id).toString() + QLatin1Char(',');
    text.chop(1);
    text.remove(QStringLiteral(",-10000"));
    text.remove(QStringLiteral("-10000"));
    return text;
}

QString ListView::currentItemId() const
{
    // With no current item the invalid index maps to an invalid one, and the result is an empty
    // string.
    const QModelIndex current = m_proxy->mapToSource(currentIndex());
    return current.isValid() ? current.data(ListRole::Id).toString() : QString();
}

QVariantMap ListView::itemPictureMap(const QString &id) const
{
    for (QStandardItem *item : m_items) {
        if (item->data(ListRole::Id).toString() == id) {
            QVariantMap map;
            map.insert(QStringLiteral("file_url"), item->data(ListRole::FileUrl));
            map.insert(QStringLiteral("thumb_url"), item->data(ListRole::ThumbUrl));
            return map;
        }
    }
    return QVariantMap();
}

// Appending gives a record back to the model; those of another catalogue stay in m_items alone,
// ready for the next call.
void ListView::refillFromItemList(const QString &key)
{
    takeShownItems();
    for (QStandardItem *item : qAsConst(m_items))
        if (item->data(ListRole::Catalogue).toString() == key)
            m_model->appendRow(item);
}

void ListView::startPictureLoads()
{
    if (m_pictureRequests.isEmpty())
        return; // no worker threads for a list whose pictures are all cached
    // The task and the engine are made at the first batch that needs them and reused for later
    // ones.
    if (!m_pictureEngine) {
        m_pictureTask = new ThreadPoolDownFileItem(this);
        m_pictureEngine = new ThreadPoolEngine(this, m_pictureTask, 8, true);
        // The queued connection makes updateItem run from the view's event loop, where items and
        // icons may be touched, and not in a worker thread.
        connect(m_pictureEngine, &ThreadPoolEngine::sFinished, this, &ListView::updateItem,
                Qt::QueuedConnection);
    }
    for (const PictureRequest *request : qAsConst(m_pictureRequests)) {
        auto *load = new ImageLoad(request->url, request->id, QString::number(request->kind),
                                   request->url, this);
        // updateItem reads this text back to work out which cache file to look for.
        load->setText(request->url);
        m_pictureEngine->addTask(qMakePair(static_cast<QObject *>(load), request->url));
    }
    // each batch is handed over once
    clearPictureRequests();
}

void ListView::updateItem(QObject *done)
{
    auto *load = qobject_cast<ImageLoad *>(done);
    if (!load || m_model->rowCount() == 0)
        return;
    const int position = m_itemIds.indexOf(load->number());
    // The place of the id in m_itemIds is used as the index into m_items. The list can have
    // changed while the worker ran, hence the bounds tests before the item is touched.
    if (position >= 0 && position < m_items.size() && position < m_model->rowCount()) {
        QStandardItem *item = m_items.at(position);
        const QString path = PhotoManager::cachePathForUrl(load->text());
        // The file itself is the proof of success: when nothing arrived, the item keeps its
        // present icon and flags.
        if (QFileInfo(path).size() > 0) {
            item->setIcon(m_model->makeIcon(path, 0));
            item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    load->deleteLater();
}

void ListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex source = sourceIndexAt(event->pos());
    if (event->button() == Qt::RightButton
        && EditionConfig::instance()->m_innerForNuvetChangeProductFileurl) {
        updateProductUrl(source.data(ListRole::SettingFileUrl).toString());
    }
    if (event->button() == Qt::LeftButton) {
        if (!source.isValid())
            clearSelection();
        // Set before the base class handles the press, since that is where the selection is made.
        // The modifiers must be exactly Ctrl: with Ctrl and Shift together the mode is single
        // selection.
        setSelectionMode(event->modifiers() == Qt::ControlModifier ? QAbstractItemView::MultiSelection
                                                                   : QAbstractItemView::SingleSelection);
    }
    QListView::mousePressEvent(event);
}

void ListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (m_clickDisabled)
        return;
    // Recorded for every mouse button, before the test for the left one. Over empty space the
    // index is invalid and the id reads as 0.
    m_clickedIndex = sourceIndexAt(event->pos());
    const int id = m_clickedIndex.data(ListRole::Id).toInt();
    qDebug() << "m_ind row,culomn1111: " << m_clickedIndex.row() << m_clickedIndex.column() << id;
    m_currentId = id;
    if (event->button() != Qt::LeftButton || !m_clickedIndex.isValid())
        return;
    const QString kind = m_clickedIndex.data(ListRole::Kind).toString();
    const QString idText = QString::number(id);
    if (kind == QLatin1String("wall"))
        emit sWallclicked(idText, m_clickedIndex.data(ListRole::Catalogue).toString(),
                          m_clickedIndex.data(ListRole::Name).toString());
    else if (kind == QLatin1String("floor"))
        emit sFloorclicked(idText, m_clickedIndex.data(ListRole::Catalogue).toString(),
                           m_clickedIndex.data(ListRole::Name).toString());
    // The buttons carry no Kind, so they pass the signals above unnoticed and are recognised here
    // by their reserved ids.
    if (id == ListItemId::More)
        removeMoreItem();
    else if (id == ListItemId::Add)
        emit sAdd();
}

void ListView::updateProductUrl(const QString &url)
{
    const QString reply = VNetwork::getInstance(QStringLiteral("product"))
            ->runCmd(VCommand(QStringLiteral("update_product_url_inner"))
                             .add(QStringLiteral("id"), m_loadKey)
                             .add(QStringLiteral("url"), url));
    // Any answer but "yes", an empty one included, is reported as an error.
    if (reply == QLatin1String("yes"))
        QMessageBox::information(this, tr("提示"), QStringLiteral("OK"));
    else
        QMessageBox::critical(this, tr("提示"), tr("更新出错！"));
}

void ListView::deleteBom()
{
    deleteSelectedItems();
}

void ListView::deleteSelectedItems()
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return;
    // A list with room ids edits that text and announces the change through sAddRoom; otherwise
    // m_idText is edited and no signal is sent.
    const bool roomMode = !m_roomIdText.isEmpty();
    QStringList ids = (roomMode ? m_roomIdText : m_idText).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList names = m_nameText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QSet<int> chosen;
    // The ids are gathered before a row goes, because removing rows changes the selection and
    // makes these indexes stale. Rows are then matched by id, so each record row with a chosen id
    // is removed.
    for (const QModelIndex &index : selected)
        chosen.insert(index.data(ListRole::Id).toInt());
    // From the last row up, so that a removal does not shift the rows still to be visited.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        QStandardItem *item = m_model->item(row, 0);
        const int id = item->data(ListRole::Id).toInt();
        if (!chosen.contains(id) || item == m_addItem || item == m_moreItem
            || id == ListItemId::Add || id == ListItemId::More || id == ListItemId::Question)
            continue;
        const QString name = item->data(ListRole::Name).toString();
        // Must come before removeRow, which deletes the item; the name was copied out above for
        // the same reason.
        m_items.removeOne(item);
        m_model->removeRow(row);
        ids.removeOne(QString::number(id));
        // Takes out one entry per deleted item: with "A,A,B" and one A deleted, "A,B" remains.
        names.removeOne(name);
    }
    m_nameText = names.join(QLatin1Char(','));
    if (roomMode) {
        m_roomIdText = ids.join(QLatin1Char(','));
        emit sAddRoom(m_roomIdText);
    } else {
        m_idText = ids.join(QLatin1Char(','));
    }
}

void ListView::clearAll()
{
    m_nameText.clear();
    m_roomIdText.clear();
    m_idText.clear();
    deleteEveryItem();
    // The add button was deleted with the rest; this call puts it back on the tab that has one,
    // and turns manage mode on.
    setManageMode(true);
}

// Works only as a slot of a Button, whose caption is the label looked for. Each call starts from
// all of m_items, so a second label replaces the first instead of narrowing it.
void ListView::filterLabel()
{
    auto *button = qobject_cast<Button *>(sender());
    if (!button)
        return;
    const QString label = button->text();
    takeShownItems();
    for (QStandardItem *item : qAsConst(m_items))
        if (item->data(ListRole::Labels).toString().contains(label))
            m_model->appendRow(item);
}

void ListView::shareBom()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || !selectionModel())
        return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    QStringList ids;
    for (const QModelIndex &index : selected)
        ids.append(index.data(ListRole::Id).toString());
    // The action holds just its caption, so the target id is looked up by it; the names in
    // m_shareTargets have to differ from each other.
    const QString cid = m_shareTargets.key(action->text());
    // one share at a time: the menu is off until the answer
    if (!SendGuard::begin(m_shareMenu))
        return;
    QVariantMap body;
    body.insert(QStringLiteral("cid"), cid);
    body.insert(QStringLiteral("pid"), m_sharePid);
    body.insert(QStringLiteral("name"), m_shareName);
    body.insert(QStringLiteral("bids"), ids.join(QLatin1Char(',')));
    bool ok = false;
    QByteArray data = VCommand::formData(::serialize(body, ok));
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("defalut"))
            ->postData(QStringLiteral("&cmd=share_bom_setting"), data);
    if (!reply) {
        // Without a reply nothing will finish later, so the guard is released here or the menu
        // would stay off.
        SendGuard::end(m_shareMenu);
        return;
    }
    // the cursor goes however the request ends, also unanswered
    m_shareCursor.startFor(reply);
    Fendal::VReply::onFinished(reply, this, &ListView::shareDone);
    // From here on the guard is tied to the reply, so no further path in this method has to
    // release it.
    SendGuard::endWith(m_shareMenu, reply);
}

void ListView::whenText(QNetworkReply *reply, std::function<void(const QString &)> handle)
{
    Fendal::VReply::onFinished(reply, this, [handle](QNetworkReply *ended) {
        handle(QString::fromUtf8(ended->readAll()));
    });
}

// The serial is tested when the answer arrives, not when the request is sent. An answer to a load
// that has since been replaced is dropped and cannot fill the list with the wrong records.
void ListView::whenLoadText(quint64 serial, QNetworkReply *reply, std::function<void(const QString &)> handle)
{
    whenText(reply, [this, serial, handle](const QString &text) {
        if (isLatestLoad(serial))
            handle(text);
    });
}

void ListView::shareDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    WarnDlg dialog(window());
    dialog.setTitle(tr("提示"));
    // Text other than "yes" is shown to the user behind the failure message.
    dialog.setText(text == QLatin1String("yes") ? tr("应用成功") : tr("应用失败") + text);
    dialog.exec();
}

// All or nothing: if one element is not a map or lacks the key, the list stays exactly as it was.
void ListView::sortMapsByKey(QVariantList &list, const QString &key)
{
    for (const QVariant &element : qAsConst(list)) {
        if (element.type() != QVariant::Map || !element.toMap().contains(key))
            return;
    }
    QList<QPair<QString, int>> keys;
    // Values are compared as text with the position appended: 9 and 10 become "90" and "101", so
    // 10 comes first.
    for (int i = 0; i < list.size(); ++i)
        keys.append(qMakePair(list.at(i).toMap().value(key).toString() + QString::number(i), i));
    std::stable_sort(keys.begin(), keys.end(),
              [](const QPair<QString, int> &a, const QPair<QString, int> &b) { return a.first < b.first; });
    QVariantList sorted;
    sorted.reserve(list.size());
    for (const auto &entry : qAsConst(keys))
        sorted.append(list.at(entry.second));
    list = sorted;
}
