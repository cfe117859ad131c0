/*
 * Shows either a folder page, folders first and then pictures, both from m_map, or a plain list of
 * cases from m_list, as m_showsList decides. Each item records its kind as FOLD, IMAGE or CASE,
 * and the mouse and menu handlers branch on it. A cover taken from a local file passes through the
 * file chooser, a copy into the cache and an upload task before the service is told and coverSet
 * is emitted. A cover picked from the folder's own pictures needs no upload and goes to the
 * service directly.
 */
#include "factorycaseview.h"

#include "accountstatus.h"
#include "casecover.h"
#include "casereplies.h"
#include "factorydelegate.h"
#include "filechooser.h"
#include "filefilter.h"
#include "fittedthumbdelegate.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vxcasecoveritem.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The cache file of a relative picture address, fetched when it holds no picture.
QString cachedPicture(const QString &url)
{
    const QString local = PhotoManager::cachePathForUrl(url);
    if (CaseReplies::namesPicture(url) && !PictureFetcher::holdsPicture(local))
        PictureFetcher::ensureCached(url, local);
    // The path is returned even if the address names no picture or the fetch failed, so a caller
    // may get a file that is not there; fitPixmap() then yields a null pixmap.
    return local;
}

} // namespace

FactoryCaseView::FactoryCaseView(QWidget *parent)
    : CaseLoadView(parent)
{
    m_delegate = new FactoryDelegate(this);
    setItemDelegate(m_delegate);
    setGridSize(QSize(350, 350));
}

FactoryCaseView::~FactoryCaseView()
{
    if (m_coverChooser)
        m_coverChooser->deleteLater();
}

void FactoryCaseView::setEditMode(bool on)
{
    m_editMode = on;
    setGridSize(on ? QSize(350, 410) : QSize(350, 350));
    // Has to precede the new layout, or the delegate would answer with the sizes of the old mode.
    m_delegate->setEditFlag(on);
    // the cells take their new size from the delegate
    doItemsLayout();
    viewport()->update();
}

void FactoryCaseView::setPressPos(const QPoint &pos)
{
    m_pressPos = pos;
    m_delegate->setPressPos(pos);
}

// Shrinks a picture to fit both limits and never enlarges it; a null one, or one already within
// the limits, comes back unchanged. The side further over its limit sets the scale: for 300 x 235,
// a 1200 x 800 picture has ratios 4 and about 3.4, so the width rules and the result is 300 x 200.
QPixmap FactoryCaseView::fitPixmap(const QString &file, int maxWidth, int maxHeight)
{
    const QPixmap pixmap(file);
    if (pixmap.isNull() || (pixmap.width() <= maxWidth && pixmap.height() <= maxHeight))
        return pixmap;
    // The ratios must be fractional: 350 x 300 against 300 x 235 would tie at 1 in whole numbers,
    // and scaling by width would leave the height at about 257, over the limit.
    if (double(pixmap.width()) / maxWidth >= double(pixmap.height()) / maxHeight)
        return pixmap.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    return pixmap.scaledToHeight(maxHeight, Qt::SmoothTransformation);
}

// Asks the service for the cover of one folder; loadItems() calls it once per folder. The address
// is returned only if the cache already holds the picture or ensureCached() reports success. A
// blank reply, "no", an address in `unseen` and a failed fetch all give an empty string, so the
// caller need not tell them apart.
QString FactoryCaseView::customerCaseCover(const QString &catelogId, const QStringList &unseen)
{
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("case"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("customer_case_cover"))
                                                   .add(QStringLiteral("id"), catelogId))
                                  .trimmed();
    if (reply.isEmpty() || reply == QLatin1String("no") || unseen.contains(reply))
        return QString();
    const QString local = PhotoManager::cachePathForUrl(reply);
    if (!PictureFetcher::holdsPicture(local) && !PictureFetcher::ensureCached(reply, local))
        return QString();
    return reply;
}

void FactoryCaseView::loadItems()
{
    // clear() deletes the old items, so a pointer obtained from coverItem() must not be kept
    // across a reload.
    m_model->clear();
    if (m_showsList) {
        loadCaseItems();
        return;
    }
    const QVariantList folds = m_map.value(QStringLiteral("fold")).toList();
    // the service names a folder's cover whoever asks: never one hidden from this viewer
    const QStringList unseen = m_map.value(QStringLiteral("unseen_pictures")).toStringList();
    for (const QVariant &entry : folds) {
        const QVariantMap fold = entry.toMap();
        // Folders get this item class because coverItem() casts to it, which lets a finished
        // upload or a chosen picture be applied to the cell.
        auto *item = new VXCaseCoverItem;
        const QString id = fold.value(QStringLiteral("id")).toString();
        const int count = fold.value(QStringLiteral("image_count")).toInt();
        item->setData(QStringLiteral("FOLD"), KindRole);
        item->setData(id, IdRole);
        item->setData(fold.value(QStringLiteral("name")).toString(), NameRole);
        item->setData(fold.value(QStringLiteral("area")).toString(), CityRole);
        item->setData(fold.value(QStringLiteral("createTime")).toString(), TimeRole);
        item->setData(count, ImageCountRole);
        item->setData(fold.value(QStringLiteral("clientName")).toString(), ClientNameRole);
        item->setData(fold.value(QStringLiteral("clientId")).toInt(), ClientIdRole);
        // the cover whole at its own shape, from the largest picture at hand:
        // the full photo of the thumbnail that names it, once it is cached
        const QString named = customerCaseCover(id, unseen);
        QPixmap cover = CaseCover::fitted(CaseCover::filesOf(named, fold), FactoryDelegate::pictureBox());
        // Without a usable cover from the service, an empty folder falls back to a built-in
        // picture and any other to its first image. LocalFileRole is set only on these two paths;
        // otherwise the cell has just its PixmapRole.
        if (cover.isNull()) {
            if (count < 1) {
                item->setData(QStringLiteral(":/images/01.jpg"), LocalFileRole);
                cover = CaseCover::fitted({ QStringLiteral(":/images/01.jpg") }, FactoryDelegate::pictureBox());
            } else {
                const QString thumb = fold.value(QStringLiteral("first_image")).toMap()
                                              .value(QStringLiteral("thumb_url")).toString();
                // Fetching the thumbnail comes before the fitting, so that its file can be in the
                // cache when the cover is made.
                item->setData(cachedPicture(thumb), LocalFileRole);
                cover = CaseCover::fitted(CaseCover::filesOf(thumb, fold), FactoryDelegate::pictureBox());
            }
        }
        m_model->appendRow(item);
        item->setData(cover, PixmapRole);
    }
    const QVariantList images = m_map.value(QStringLiteral("image")).toList();
    for (const QVariant &entry : images) {
        const QVariantMap image = entry.toMap();
        auto *item = new QStandardItem;
        item->setData(QStringLiteral("IMAGE"), KindRole);
        item->setData(image.value(QStringLiteral("id")).toString(), IdRole);
        item->setData(image.value(QStringLiteral("name")).toString(), NameRole);
        item->setData(image.value(QStringLiteral("city")).toString(), CityRole);
        item->setData(image.value(QStringLiteral("address")).toString(), AddressRole);
        item->setData(image.value(QStringLiteral("create_time")).toString(), TimeRole);
        item->setData(image.value(QStringLiteral("hide")).toString(), HideRole);
        item->setData(image.value(QStringLiteral("clientName")).toString(), ClientNameRole);
        item->setData(image.value(QStringLiteral("clientId")).toInt(), ClientIdRole);
        const QString thumb = image.value(QStringLiteral("thumb_url")).toString();
        const QString local = cachedPicture(thumb);
        item->setData(local, LocalFileRole);
        item->setData(thumb, UrlRole);
        // one fitted picture per file: the delegate draws it
        if (!m_pixmapCache.contains(local))
            m_pixmapCache.insert(local, fitPixmap(local, 300, 235));
        m_model->appendRow(item);
    }
}

// Fills the rows of the case list and relies on loadItems() to have emptied the model. Unlike an
// IMAGE row, whose fitted picture goes into m_pixmapCache, a CASE row carries its own in
// PixmapRole, and it keeps the whole entry in CaseMapRole.
void FactoryCaseView::loadCaseItems()
{
    // qAsConst() keeps the loop from detaching, and so copying, a list that is shared.
    for (const QVariant &entry : qAsConst(m_list)) {
        const QVariantMap map = entry.toMap();
        const auto text = [&map](const char *key) { return map.value(QLatin1String(key)).toString(); };
        auto *item = new QStandardItem;
        item->setData(QStringLiteral("CASE"), KindRole);
        item->setData(text("id"), IdRole);
        item->setData(text("city"), CityRole);
        item->setData(text("address"), AddressRole);
        item->setData(text("create_time"), CreateTimeRole);
        item->setData(text("pid"), PidRole);
        item->setData(text("hide"), HideRole);
        item->setData(text("view_times"), ViewTimesRole);
        item->setData(map, CaseMapRole);
        // The same text is also stored under CreateTimeRole; TimeRole is the one that FOLD and
        // IMAGE rows fill as well.
        item->setData(text("create_time"), TimeRole);
        item->setData(text("clientName"), ClientNameRole);
        item->setData(map.value(QStringLiteral("client_id")).toInt(), ClientIdRole);
        const QString thumb = text("thumb_url");
        const QString local = cachedPicture(thumb);
        item->setData(local, LocalFileRole);
        // Here the role holds the full file's address, while an IMAGE row keeps its thumbnail's
        // address in it.
        item->setData(text("file_url"), UrlRole);
        item->setData(fitPixmap(local, 300, 235), PixmapRole);
        m_model->appendRow(item);
    }
}

// Finds a folder's row by its id and returns null when the current page does not show it, so
// callers test the result. The kind is compared too, because pictures and cases keep their ids in
// the same role.
VXCaseCoverItem *FactoryCaseView::coverItem(int foldId) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        if (item->data(KindRole).toString() == QLatin1String("FOLD") && item->data(IdRole).toInt() == foldId)
            return dynamic_cast<VXCaseCoverItem *>(item);
    }
    return nullptr;
}

void FactoryCaseView::mousePressEvent(QMouseEvent *event)
{
    // the rename button of a cell the user may change renames, and marks nothing
    const QModelIndex index = indexAt(event->pos());
    // renameRect() is relative to the cell, so the cell's corner is subtracted first: in a cell at
    // (350, 410), a press at (400, 800) is tested as (50, 390). CASE rows are left out, as neither
    // rename signal is meant for them.
    if (m_editMode && index.isValid() && index.data(KindRole).toString() != QLatin1String("CASE")
        && mayChange(index.data(ClientIdRole).toInt())
        && FactoryDelegate::renameRect().contains(event->pos() - visualRect(index).topLeft())) {
        const int id = index.data(IdRole).toInt();
        const QString name = index.data(NameRole).toString();
        // The base handler is skipped on this path, so the press position is reset here, in the
        // view and the delegate together.
        setPressPos(QPoint(-1, -1));
        if (index.data(KindRole).toString() == QLatin1String("FOLD"))
            emit renameClicked(id, name);
        else
            emit renameImgClicked(id, name);
        return;
    }
    CaseLoadView::mousePressEvent(event);
}

void FactoryCaseView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || index.data(KindRole).toString() != QLatin1String("FOLD"))
        return;
    QMenu menu(this);
    QMenu *cover = menu.addMenu(tr("设置封面"));
    QAction *local = cover->addAction(tr("使用本地图片"));
    // A persistent index follows its row if the model changes while the menu or the file chooser
    // is open, and turns invalid if the row goes; a plain index could end up naming another row.
    local->setData(QVariant::fromValue(QPersistentModelIndex(index)));
    connect(local, &QAction::triggered, this, &FactoryCaseView::setCaseCoverWithLocalImage);
    menu.exec(event->globalPos());
}

void FactoryCaseView::sloadFoldImage()
{
    // The folder is known only through the action that triggered the slot, so a call from anywhere
    // else emits nothing.
    if (auto *action = qobject_cast<QAction *>(sender()))
        emit loadFoldImage(action->data().value<QPersistentModelIndex>());
}

void FactoryCaseView::setCaseCoverWithLocalImage()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QPersistentModelIndex index = action->data().value<QPersistentModelIndex>();
    const QString file = FileChooser::openFile(
            this, tr("选择图片"), StartFolder::Pictures,
            FileFilter::of(tr("Image Files"),
                           { QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.bmp") }));
    // An empty name means the chooser was cancelled; the index is tested again because the row may
    // have gone while it was open.
    if (!file.isEmpty() && index.isValid())
        uploadImage(file, index);
}

// Puts the picture into the cache under the address it will have on the server, then queues the
// upload. The folder id goes into the task as its variant and comes back with the finished signal,
// which starts the request to the service. coverSet then reports the outcome; if the local copy
// fails, a message is shown, no upload starts and coverSet is not emitted.
void FactoryCaseView::uploadImage(const QString &localPath, const QModelIndex &index)
{
    const int foldId = index.data(IdRole).toInt();
    const QString target = QStringLiteral("album/") + AccountStatus::instance()->uploadFolder()
            + QDateTime::currentDateTime().toString(Qt::ISODate);
    auto *task = new VXUploadTask(localPath, target, foldId);
    const QString cacheFile = PhotoManager::cachePathForUrl(task->url());
    // QFile::copy() refuses to overwrite, so a file left under that name has to go first.
    QFile::remove(cacheFile);
    VXUploadManager *uploader = VXUploadManager::instance();
    if (!QFile::copy(localPath, cacheFile) || !uploader) {
        // The task has not been handed to the uploader yet, so it is still this function's to
        // delete.
        delete task;
        QMessageBox::warning(this, QString(), tr("拷贝图片出错"), QMessageBox::Ok);
        return;
    }
    // the upload runs on the uploader's pool; the GUI thread goes on
    if (VXCaseCoverItem *item = coverItem(foldId))
        connect(task, qOverload<const QString &, const QVariant &>(&VXUploadTask::uploadFinishedWithVariant),
                item, &VXCaseCoverItem::setItemPixmap);
    // Naming `this` as the context drops the connection when the view is destroyed and runs the
    // lambda in the view's thread, which the message box in setCaseCoverRemoteFileUrl() requires.
    connect(task, qOverload<const QString &, const QVariant &>(&VXUploadTask::uploadFinishedWithVariant), this,
            [this](const QString &url, const QVariant &var) {
                emit coverSet(var.toInt(), setCaseCoverRemoteFileUrl(url, var));
            });
    // A failed upload never reaches the service; the folder id is captured here because this
    // handler takes no arguments from the signal.
    connect(task, &VXUploadTask::uploadError, this, [this, foldId] { emit coverSet(foldId, false); });
    // no guard: each cover comes from its own file chooser and sets the
    // cover to that picture, so a later one simply replaces it
    uploader->addTask(task);
}

// Tells the service which address is the folder's cover, with the folder id in `var`. Any reply
// but "yes", an empty one included, brings up the warning and returns false. It emits nothing
// itself: the upload path turns its result into coverSet.
bool FactoryCaseView::setCaseCoverRemoteFileUrl(const QString &fileUrl, const QVariant &var)
{
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("case"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("set_case_cover"))
                                                   .add(QStringLiteral("id"), var.toString())
                                                   .add(QStringLiteral("fileUrl"), fileUrl));
    if (reply.trimmed().toUpper() == QLatin1String("YES"))
        return true;
    QMessageBox::warning(this, QString(), tr("设置失败"), QMessageBox::Ok);
    return false;
}

void FactoryCaseView::setCaseCoverWithCaseImage(const QVariantMap &map, const QModelIndex &index)
{
    // A valid index names the folder by its row; without one, the id in `map` is used.
    const int foldId = index.isValid() ? index.data(IdRole).toInt() : map.value(QStringLiteral("id")).toInt();
    // Only one chooser stays open, so an earlier one is closed before the new one is built.
    if (m_coverChooser)
        m_coverChooser->close();
    // a window of its own kept above this one's window, and gone with the
    // view; closing it without a choice changes nothing
    auto *window = new QWidget(this, Qt::Window);
    // Closing deletes the window together with its list and model, so nothing may use them after
    // close() has taken effect.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(400, 400);
    window->setWindowTitle(tr("选择图片"));
    auto *layout = new QVBoxLayout(window);
    auto *list = new QListView(window);
    list->setObjectName(QStringLiteral("coverList"));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(100, 100));
    // each photo whole at its own shape, the one clicked framed, not tinted
    list->setItemDelegate(new FittedThumbDelegate(FittedThumbDelegate::ItemIcon, FittedThumbDelegate::StyleCell, list));
    // setModel() does not take ownership; the list as parent is what frees the model.
    auto *model = new QStandardItemModel(list);
    for (const QVariant &entry : map.value(QStringLiteral("image")).toList()) {
        const QString thumb = entry.toMap().value(QStringLiteral("thumb_url")).toString();
        const QPixmap picture(PhotoManager::cachePathForUrl(thumb));
        auto *item = new QStandardItem(QIcon(picture), QString());
        // The icon cannot tell which picture it shows, so the address is kept on the item for the
        // double click to read.
        item->setData(thumb, UrlRole);
        model->appendRow(item);
    }
    list->setModel(model);
    layout->addWidget(list);
    // The captures are copies because this function has long returned when the double click comes.
    connect(list, &QListView::doubleClicked, this, [this, window, foldId, map](const QModelIndex &chosen) {
        const QString thumb = chosen.data(UrlRole).toString();
        window->hide();
        // the list is still inside its double click: the window goes and the
        // request waits until that has returned
        QMetaObject::invokeMethod(
                this,
                [this, window, foldId, thumb, map] {
                    window->close();
                    // The item is looked up by id only now, since the view may have been reloaded
                    // while the chooser was open and an earlier pointer would dangle.
                    if (VXCaseCoverItem *item = coverItem(foldId))
                        item->setCover(thumb, map);
                    setCaseCoverRemoteFileUrl(thumb, foldId);
                },
                Qt::QueuedConnection);
    });
    m_coverChooser = window;
    window->show();
}
