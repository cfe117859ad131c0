/*
 * Shows one catalogue from the local table as icons and carries each edit to the server and back.
 * loadData empties the model and, after a pause, setupData fills it; the view sees the rows
 * through a filter proxy, so its indexes are mapped back before m_model is used. An added picture
 * gets its row at once and its id with the answer. Dialogs let other answers in, so rows that must
 * outlast one are held by persistent indexes. m_listChanged marks that row numbers kept with
 * pending saves no longer hold.
 */
#include "accessoview.h"

#include "accessoutil.h"
#include "filechooser.h"
#include "filefilter.h"
#include "librarydelcontrol.h"
#include "photomanager.h"
#include "plaintext.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "sendguard.h"
#include "systembuffer.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vwait.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QNetworkReply>
#include <QPersistentModelIndex>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>
#include <algorithm>

using Fendal::VCommand;

namespace {
QByteArray accessoBody(const QVariantMap &map)
{
    bool ok = true;
    return VCommand::formData(serialize(map, ok));
}

// Blocks until the user closes the dialog, while other answers can still be handled. An empty
// title leaves the dialog's own title in place.
void accessoMessage(const QString &title, const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

// Comparing with the number written back out rejects spellings that merely convert: "42" passes,
// while "042", "+42", "0" and an error text fail.
bool accessoIdIsValid(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id > 0 && text == QString::number(id);
}
} // namespace

AccessoView::AccessoView(QWidget *parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_util(new AccessoUtil(this))
{
    // The view works on the proxy, while rows are added and removed in m_model. Any index taken
    // from the view or its selection needs mapToSource before m_model can use it.
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(200, 200));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // All answers come through signals of m_util, so these connections must exist before the first
    // command is sent.
    connect(m_util, &AccessoUtil::sUploadDone, this, &AccessoView::uploadDone);
    connect(m_util, &AccessoUtil::sDeleteDone, this, &AccessoView::deleteDone);
    connect(m_util, &AccessoUtil::sMoveDone, this, &AccessoView::moveDone);
    connect(m_util, &AccessoUtil::sAccessoData, this, &AccessoView::setupData);
}

// Only for display: 13 characters become the first 12 plus three dots, 12 stay as they are. The
// full name is kept in NameRole and the tooltip.
QString AccessoView::shortName(const QString &name)
{
    return name.length() > 12 ? name.left(12) + QStringLiteral("...") : name;
}

void AccessoView::setCatalogueNames(const QMap<QString, QString> &names)
{
    m_catalogueNames = names;
}

// Makes the item under the mouse current first, because rename, changePic and moveCatelog act on
// the current item and not on the click position. On empty space only adding and refreshing are
// offered.
void AccessoView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        setCurrentIndex(index);
    // signed in offline every change would go to no one: the entries are
    // greyed and say so, and nothing is sent
    const bool reachable = Fendal::VSetting().hasNetwork();
    QMenu menu(this);
    // Gathers the entries that need the server, so they can be greyed together below; refresh is
    // left out because it reads the local table.
    QList<QAction *> edits;
    edits << menu.addAction(tr("添加图片"), this, &AccessoView::addFromComp);
    if (index.isValid()) {
        edits << menu.addAction(tr("重命名"), this, &AccessoView::rename);
        edits << menu.addAction(tr("更换图片"), this, &AccessoView::changePic);
        edits << menu.addAction(tr("删除"), this, &AccessoView::deletePic);
        QMenu *move = menu.addMenu(tr("移动到"));
        if (!reachable) {
            move->addAction(tr("离线模式下无法移动，请连接服务器后再试"))->setEnabled(false);
        } else {
            // The entry's text is all that moveCatelog gets to find the target id, so it has to
            // remain exactly the catalogue name.
            for (const QString &name : m_catalogueNames)
                move->addAction(name, this, &AccessoView::moveCatelog);
        }
    }
    menu.addAction(tr("刷新"), this, &AccessoView::refresh);
    if (!reachable) {
        for (QAction *edit : edits)
            edit->setEnabled(false);
        menu.addSeparator();
        menu.addAction(tr("离线模式下无法修改，请连接服务器后再试"))->setEnabled(false);
    }
    menu.exec(event->globalPos());
}

// An empty id stands for the catalogue now shown.
void AccessoView::clearBuffer(const QString &cid)
{
    SystemBuffer::instance()->remove(cid.isEmpty() ? m_cid : cid, QStringLiteral("accesso"));
}

// Empties the list at once but fills it only after the delay, so the view stays blank in between.
// The catalogue id is set immediately, and pictures added during the wait already go to the new
// catalogue.
void AccessoView::loadData(const QString &cid)
{
    m_model->clear();
    m_names.clear();
    // Pending saves remember plain row numbers of the list just cleared. While any are open, the
    // flag keeps uploadDone from writing an id into a row that now belongs to another picture.
    m_listChanged = !m_pendingSaves.isEmpty();
    m_cid = cid;
    m_loadParameters.insert(QStringLiteral("cid"), cid);
    // two loads in quick succession fill the list once
    const quint64 serial = m_loads.begin();
    QTimer::singleShot(500, this, [this, serial] {
        if (!m_loads.isLatest(serial))
            return;
        // The serial is checked once more inside, in case a newer load has begun between the timer
        // and this callback.
        Fendal::VWait::whenQuiet(this, [this, serial] {
            if (m_loads.isLatest(serial))
                loadDataDone();
        });
    });
}

// Reads the local table and not the server. The rows are appended, so the model has to be empty
// already, which loadData has seen to.
void AccessoView::loadDataDone()
{
    m_loads.dropAll();
    const QString cid = m_loadParameters.value(QStringLiteral("cid")).toString();
    setupData(m_util->loadAccessories(cid));
}

// Appends one item per record and clears nothing. The names also go into m_names, which rename
// hands to its dialog as the names already taken.
void AccessoView::setupData(QVariantList accessories)
{
    for (const QVariant &entry : accessories) {
        const QVariantMap record = entry.toMap();
        const QString name = record.value(QStringLiteral("name")).toString();
        m_names.append(name);
        const int id = record.value(QStringLiteral("id")).toInt();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        const QString fileUrl = record.value(QStringLiteral("file_url")).toString();
        const QString cache = PhotoManager::cachePathForUrl(thumbUrl);
        // A missing or unreadable cache file gives a null image; only then is the picture fetched,
        // and only when the record has an address.
        if (QImage(cache).isNull() && !thumbUrl.isEmpty())
            PhotoManager::ensurePictureDownloaded(thumbUrl, cache);
        auto *item = new QStandardItem(shortName(name));
        item->setToolTip(PlainText::toolTip(name));
        item->setIcon(QIcon(cache));
        item->setSizeHint(QSize(240, 240));
        item->setData(id, IdRole);
        item->setData(thumbUrl, ThumbRole);
        item->setData(fileUrl, FileRole);
        item->setData(name, NameRole);
        m_model->appendRow(item);
    }
    // Counts all rows of the catalogue, while filter reports only the rows that pass.
    emit viewNumber(m_model->rowCount());
}

// Drops the buffered text first, then reloads the same catalogue through the usual delay.
void AccessoView::refresh()
{
    clearBuffer();
    loadData(m_cid);
}

// The text is a regular expression, not plain text, so a dot matches any character. An empty text
// matches every row and shows the whole list again.
void AccessoView::filter(QString text)
{
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp2));
    emit viewNumber(m_proxy->rowCount());
}

void AccessoView::addFromComp()
{
    if (m_cid.isEmpty()) {
        accessoMessage(tr("提示"), tr("请先在左边创建目录！"));
        return;
    }
    const QStringList files = FileChooser::openFiles(this, tr("选择图片"), StartFolder::Pictures,
                                                            FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    addPictures(files);
}

// Returns silently without a catalogue, while addFromComp tells the user so before opening its
// dialog. Files that cannot be loaded as a picture are left out and the others still go through.
void AccessoView::addPictures(const QStringList &files)
{
    if (files.isEmpty() || m_cid.isEmpty())
        return;
    clearBuffer();
    for (const QString &file : files) {
        if (PublicFunc::getInstance()->checkPictureLoadable(file))
            addPicture(file);
    }
}

// Shows the picture right away and sends only its name and catalogue; the file itself follows from
// uploadDone, once the server has given an id.
void AccessoView::addPicture(const QString &file)
{
    // Takes the name up to the first dot, so "cat.v2.jpg" is saved as "cat".
    const QString name = QFileInfo(file).baseName();
    const QByteArray body = accessoBody({{QStringLiteral("name"), name}, {QStringLiteral("cid"), m_cid}});
    auto *item = new QStandardItem(shortName(name));
    item->setSizeHint(QSize(240, 240));
    // Placeholder until uploadDone puts the server's id here.
    item->setData(QStringLiteral("-1"), IdRole);
    item->setIcon(QIcon(file));
    m_model->appendRow(item);
    QVariantMap info;
    info.insert(QStringLiteral("name"), name);
    info.insert(QStringLiteral("cid"), m_cid);
    // A plain row number of m_model, good only while no rows above it go away; loadData and
    // removeRows set m_listChanged for that reason.
    info.insert(QStringLiteral("row"), item->row());
    info.insert(QStringLiteral("path"), file);
    // no guard: each picture comes from the file chooser and is its own row
    m_util->saveAccesso(body, &m_pendingSaves, info);
}

// Finds the save by its reply and takes it out of the map, so the same reply is never handled
// twice. Name and catalogue come from the saved information, so the local record lands in the
// catalogue the picture was added to, even if another one is shown by now.
void AccessoView::uploadDone(QNetworkReply *reply)
{
    if (!m_pendingSaves.contains(reply))
        return;
    QVariantMap info = m_pendingSaves.take(reply).toMap();
    const int row = info.value(QStringLiteral("row")).toInt();
    const QString path = info.value(QStringLiteral("path")).toString();
    const QString text = QString::fromUtf8(reply->readAll());
    // only a whole positive number is an id: it names rows and pictures
    if (!accessoIdIsValid(text)) {
        accessoMessage(tr("提示"), tr("保存出错"));
    } else {
        if (!m_listChanged && row < m_model->rowCount())
            m_model->item(row)->setData(text, IdRole);
        // insertAccesso reads the id from this map, and the record must exist before uploadPicture
        // updates its addresses.
        info.insert(QStringLiteral("id"), text);
        m_util->insertAccesso(info);
        uploadPicture(text, path);
    }
    // Once the last open save is answered, the list is read afresh to show the rows that could not
    // be given an id. With no saves pending, loadData also sets m_listChanged back to false.
    if (m_listChanged && m_pendingSaves.isEmpty()) {
        clearBuffer();
        loadData(m_cid);
    }
}

// Queues the upload, prepares the local cache and writes the addresses to the table, all without
// waiting for the upload to finish. The record for this id must be there already, since the last
// step is an update.
void AccessoView::uploadPicture(const QString &id, const QString &file)
{
    const QString fileUrl = PublicFunc::uniquePictureName(id, file, QStringLiteral("accesso"));
    const QString task = Fendal::VNetwork::getInstance(QStringLiteral("product"))->getServerUrl()
            + VCommand(QStringLiteral("change_accesso_pic")).add(QStringLiteral("id"), id)
                      .add(QStringLiteral("url"), fileUrl).toString();
    UploadThread::getInstance()->addTask(task, file, QStringLiteral("accesso"), id, fileUrl, true, 0);
    const QString suffix = PublicFunc::getInstance()->pictureSizeSuffix(fileUrl);
    const QString thumbUrl = PhotoManager::sizedPictureUrl(fileUrl, suffix);
    // the cache gets the picture now, so the view shows it without a download
    const QString fileCache = PhotoManager::cachePathForUrl(fileUrl);
    // QFile::copy does not overwrite, so an older cached file has to go first.
    QFile::remove(fileCache);
    QFile::copy(file, fileCache);
    const QImage picture(file);
    if (!picture.isNull()) {
        const QString thumbCache = PhotoManager::cachePathForSizedUrl(fileUrl, suffix);
        QFile::remove(thumbCache);
        // Scales to a height of 140 and keeps the proportions: 800 by 400 becomes 280 by 140. The
        // file's suffix is passed as the image format, as the cache name need not tell it.
        picture.scaledToHeight(140, Qt::SmoothTransformation)
                .save(thumbCache, QFileInfo(file).suffix().toLatin1().constData());
    }
    UploadThread::getInstance()->startUpload();
    m_util->updateAccessoPic({{QStringLiteral("id"), id}, {QStringLiteral("thumb_url"), thumbUrl},
                              {QStringLiteral("file_url"), fileUrl}});
}

// Null when nothing is current. The pointer dies with its row, so callers that open a dialog keep
// a persistent index instead.
QStandardItem *AccessoView::currentItem() const
{
    const QModelIndex index = m_proxy->mapToSource(currentIndex());
    return index.isValid() ? m_model->itemFromIndex(index) : nullptr;
}

void AccessoView::changePic()
{
    QStandardItem *item = currentItem();
    if (!item)
        return;
    // The file dialog runs the event loop and a reload may delete the item meanwhile. The index
    // then turns invalid, while the id is copied beforehand.
    const QPersistentModelIndex index(item->index());
    const QString id = item->data(IdRole).toString();
    const QString file = FileChooser::openFile(this, tr("选择图片"), StartFolder::Pictures,
                                                      FileFilter::of(tr("格式"), {QStringLiteral("*.jpg")}));
    if (!index.isValid() || !PublicFunc::getInstance()->checkPictureLoadable(file))
        return;
    m_model->itemFromIndex(index)->setIcon(QIcon(file));
    // no guard: it sets the picture to the one chosen, so a later choice wins
    uploadPicture(id, file);
}

// Waits for the server's answer in place, unlike move and delete, which get theirs by signal. Only
// an exact "yes" leads to the local changes.
void AccessoView::rename()
{
    QStandardItem *item = currentItem();
    if (!item)
        return;
    const QPersistentModelIndex index(item->index());
    // Copied before the dialog opens, because the item may be deleted while it is up.
    const QString id = item->data(IdRole).toString();
    const QString oldName = item->data(NameRole).toString();
    RenameDlg dialog(window());
    dialog.setLabelText(tr("请输入图片名："));
    dialog.setText(oldName);
    dialog.setExistingNames(m_names);
    if (dialog.exec() != 1)
        return;
    const QString name = dialog.text();
    clearBuffer();
    QByteArray body = accessoBody({{QStringLiteral("id"), id}, {QStringLiteral("resetName"), name}});
    QString reply;
    {
        // The block ends the wait cursor before an error message can appear.
        WaitCursor wait;
        reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))
                        ->getPostResult(QStringLiteral("&cmd=rename_accesso"), body);
    }
    if (reply != QLatin1String("yes")) {
        accessoMessage(QString(), tr("更改出错:") + reply);
        return;
    }
    // The table and the name list are updated even if the row has gone from the view, as the
    // server has already renamed the accessory.
    m_util->renameAccessoLocal(id.toInt(), name);
    m_names.removeOne(oldName);
    m_names.append(name);
    // the dialog let answers in: the item may be gone by now
    if (!index.isValid())
        return;
    QStandardItem *renamed = m_model->itemFromIndex(index);
    renamed->setToolTip(PlainText::toolTip(name));
    renamed->setText(shortName(name));
    renamed->setData(name, NameRole);
}

void AccessoView::moveCatelog()
{
    // The target is known only from the menu entry that fired, so a direct call finds no sender
    // and does nothing.
    auto *action = qobject_cast<QAction *>(sender());
    QStandardItem *item = currentItem();
    // the rows of a move or delete on its way stay until its answer: the
    // view is off meanwhile, so they cannot be sent twice
    if (!action || !item || !Fendal::VSetting().hasNetwork() || !SendGuard::begin(this))
        return;
    const QString target = m_catalogueNames.key(action->text());
    const QString id = item->data(IdRole).toString();
    clearBuffer();
    // The source catalogue loses a picture and the target gains one, so the buffered texts of both
    // are outdated.
    clearBuffer(target);
    const QByteArray body = accessoBody({{QStringLiteral("id"), id}, {QStringLiteral("resetCid"), target}});
    QVariantMap request;
    request.insert(QStringLiteral("id"), id);
    request.insert(QStringLiteral("cid"), target);
    // A persistent index follows its row when others are removed and becomes invalid when the list
    // is reloaded, so moveDone cannot hit a wrong row.
    request.insert(QStringLiteral("rows"), QVariantList{QVariant::fromValue(QPersistentModelIndex(item->index()))});
    SendGuard::endWith(this, m_util->moveAccesso(body, request));
}

// Skips indexes whose rows are gone and counts each row once.
void AccessoView::removeRows(const QVariantList &indexes)
{
    QList<int> rows;
    for (const QVariant &value : indexes) {
        const QPersistentModelIndex index = value.value<QPersistentModelIndex>();
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Removal goes from the bottom up: with rows 2 and 5, taking 2 first would turn 5 into 4 and
    // the wrong row would go.
    std::sort(rows.begin(), rows.end());
    for (int i = rows.size() - 1; i >= 0; --i)
        m_model->removeRow(rows.at(i));
    // Rows below a removed one have moved up, so the row numbers in pending saves can no longer be
    // relied on.
    m_listChanged = !m_pendingSaves.isEmpty();
}

void AccessoView::moveDone(QString content, QVariantMap request)
{
    if (content != QLatin1String("yes")) {
        accessoMessage(QString(), tr("移动出错:") + content);
        return;
    }
    removeRows(request.value(QStringLiteral("rows")).toList());
    m_util->moveAccessoLocal(request.value(QStringLiteral("id")).toString(),
                             request.value(QStringLiteral("cid")).toString());
}

// The guard is only asked at first and taken after the question, so that answering no leaves
// nothing to release.
void AccessoView::deletePic()
{
    if (SendGuard::isSending(this))
        return;
    m_deletedNames.clear();
    // Tested here to avoid an empty question, and again through ids after it, as the selection may
    // have gone by then.
    if (selectionModel()->selectedIndexes().isEmpty())
        return;
    {
        WarnDlg question(window());
        question.setTitle(tr("确认删除"));
        question.setText(tr("删除后，该操作将无法恢复，确认？"));
        if (question.exec() != 1)
            return;
    }
    clearBuffer();
    QStringList ids;
    QStringList names;
    QVariantList rows;
    // read after the question: answers may have changed the list meanwhile
    for (const QModelIndex &selected : selectionModel()->selectedIndexes()) {
        // The selection belongs to the proxy; the persistent index must belong to m_model, where
        // removeRows deletes.
        const QModelIndex index = m_proxy->mapToSource(selected);
        ids.append(index.data(IdRole).toString());
        names.append(index.data(NameRole).toString());
        rows.append(QVariant::fromValue(QPersistentModelIndex(index)));
    }
    if (ids.isEmpty() || !SendGuard::begin(this))
        return;
    m_deletedNames = names;
    QVariantMap request;
    request.insert(QStringLiteral("ids"), ids.join(QLatin1Char(',')));
    request.insert(QStringLiteral("names"), names);
    request.insert(QStringLiteral("rows"), rows);
    // The server gets only the ids; names and rows stay in the request and come back to
    // deleteDone.
    const QByteArray body = accessoBody({{QStringLiteral("ids"), ids.join(QLatin1Char(','))}});
    SendGuard::endWith(this, m_util->deleteAccesso(body, request));
}

// Works from the request and not from the current selection, which may have changed since sending.
void AccessoView::deleteDone(QString content, QVariantMap request)
{
    if (content != QLatin1String("yes")) {
        accessoMessage(QString(), tr("删除出错"));
        return;
    }
    removeRows(request.value(QStringLiteral("rows")).toList());
    m_util->deleteAccessoLocal(request.value(QStringLiteral("ids")).toString());
    emit viewNumber(m_model->rowCount());
    // The deletion record is sent only if a control exists; the names go as one text joined with
    // semicolons.
    if (LibraryDelControl *control = LibraryDelControl::getInstance(QStringLiteral("del")))
        control->sendDeleteRecord(QStringLiteral("2"), request.value(QStringLiteral("names")).toStringList()
                                                               .join(QLatin1Char(';')));
    m_deletedNames.clear();
}
