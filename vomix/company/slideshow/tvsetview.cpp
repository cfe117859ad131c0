/*
 * Runs the item operations of the slideshow's set-up list against the server, the local cache and
 * the item model. A new file first gets a server record, whose id goes into its address; then come
 * the cache copy, the model row and the queued upload, and the uploads start once the whole batch
 * is queued. The brand given to setBrand goes into new records, so it has to be set before adding.
 * Commands on a single item work on m_current, which a click or the context menu sets. Scrolling
 * and resizing drive the lazy loading of icons.
 */
#include "tvsetview.h"

#include "addalbumwidget.h"
#include "confirmdlg.h"
#include "filechooser.h"
#include "filefilter.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "publicfunc.h"
#include "tiplabel.h"
#include "tvsetmodel.h"
#include "tvsetviewutil.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxyesornodlg.h"
#include "warndlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSet>

namespace {
// Compared in lower case and without the dot. The order matters too: splitFiles groups its results
// by it.
const char *const tvSetPictureSuffixes[] = { "jpg", "bmp", "png", "jpeg", "gif" };
const char *const tvSetVideoSuffixes[] = { "mp4", "3gp", "wmv", "avi", "mkv", "rmvb", "mpg" };

QString tvSetServerUrl()
{
    return Fendal::VNetwork::getInstance(QStringLiteral("tv"))->getServerUrl();
}

void tvSetWarn(const QString &text, const QString &title = QString())
{
    WarnDlg dialog(ModalDialog::windowInUse());
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}
} // namespace

// The helper, the model and the actions are children of the view and are deleted with it. The
// offline setting is read once here; later changes come through setOffline.
TVSetView::TVSetView(QWidget *parent)
    : QListView(parent)
    , m_util(new TVSetViewUtil(this))
    , m_model(new TVSetModel(this))
    , m_offline(Fendal::VSetting().isOffLine())
{
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // The same size as the tiles that TVSetModel::downloadPicture paints.
    setIconSize(QSize(130, 100));
    setSpacing(10);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_selectAction = new QAction(tr("选中/取消选中"), this);
    connect(m_selectAction, &QAction::triggered, this, &TVSetView::selectClicked);
    m_shareAction = new QAction(tr("分享到所有品牌"), this);
    connect(m_shareAction, &QAction::triggered, this, &TVSetView::shareVideoForAllBrand);

    // Kept as a persistent index, so it follows its item when other rows are removed and turns
    // invalid when the model is reset.
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { m_current = index; });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TVSetView::setIconDynamic);
}

// Only the part after the last dot counts, in any letter case: "clip.MP4" is a VideoFile, and a
// name without a suffix is OtherFile. The values 0 and 3 match the types sent with new records.
TVSetView::FileKind TVSetView::fileKind(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char *picture : tvSetPictureSuffixes) {
        if (suffix == QLatin1String(picture))
            return PictureFile;
    }
    for (const char *video : tvSetVideoSuffixes) {
        if (suffix == QLatin1String(video))
            return VideoFile;
    }
    return OtherFile;
}

// The outer loop runs over the suffixes, which does the grouping: b.png, a.jpg, c.jpg comes out as
// a.jpg, c.jpg, b.png. Results are appended, so the caller passes empty lists.
void TVSetView::splitFiles(const QStringList &files, QStringList *pictures, QStringList *videos)
{
    // one look at each file's own suffix: a folder or name that merely holds
    // ".jpg" somewhere decides nothing, and no file lands in both lists
    for (const char *suffix : tvSetPictureSuffixes) {
        for (const QString &file : files) {
            if (QFileInfo(file).suffix().toLower() == QLatin1String(suffix))
                *pictures << file;
        }
    }
    for (const char *suffix : tvSetVideoSuffixes) {
        for (const QString &file : files) {
            if (QFileInfo(file).suffix().toLower() == QLatin1String(suffix))
                *videos << file;
        }
    }
}

// Surrounding white space is allowed, so " 42" followed by a line break gives "42". Text, zero,
// negative numbers and numbers too large for 64 bits all give an empty string, which the callers
// take as a failed save.
QString TVSetView::newId(const QString &reply)
{
    bool ok = false;
    const qlonglong id = reply.trimmed().toLongLong(&ok);
    return ok && id > 0 ? QString::number(id) : QString();
}

void TVSetView::addItem()
{
    const QStringList files = FileChooser::openFiles(
            this, tr("选择图片或者视频"), StartFolder::Pictures,
            FileFilter::of(tr("格式"), { "*.jpg", "*.jpeg", "*.png", "*.gif", "*.bmp", "*.mp4", "*.3gp", "*.wmv",
                                         "*.avi", "*.rmvb", "*.mkv", "*.mpg" }));
    if (files.isEmpty())
        return;
    QStringList pictures;
    QStringList videos;
    splitFiles(files, &pictures, &videos);
    addPhoto(pictures);
    addVedio(videos);
    // Sent after both batches, even if some files were refused; a cancelled choice returns above
    // without it.
    emit sAddDone();
}

void TVSetView::addPhoto(QStringList files)
{
    PublicFunc *helpers = PublicFunc::getInstance();
    UploadThread *uploads = UploadThread::getInstance();
    for (QString path : files) {
        // Checked before the server is asked, so a picture that cannot be loaded leaves no record
        // behind.
        if (!helpers->checkPictureLoadable(path))
            continue;
        const QString name = QFileInfo(path).baseName();
        // The record has to exist first because its id goes into the address, and the address
        // decides the cache paths. Type "0" marks a picture.
        const QString id = newId(m_util->createPhotoRecord(name, QStringLiteral("0"), m_brand));
        if (id.isEmpty()) {
            tvSetWarn(tr("保存出错！出错文件名为:%1").arg(path), tr("提示"));
            continue;
        }
        emit sDoModify();
        const QString suffixOfChosen = QFileInfo(path).suffix();
        const QString address = PublicFunc::uniquePictureName(id, path, QStringLiteral("tvphoto"));
        // The command that carries the record's id and new address; it is handed to the upload
        // task together with the file.
        const QString url = tvSetServerUrl()
                + Fendal::VCommand(QStringLiteral("change_photo"))
                          .add(QStringLiteral("id"), id)
                          .add(QStringLiteral("url"), address)
                          .toString();
        const QString cache = PhotoManager::cachePathForUrl(address);
        const QString sizeSuffix = helpers->pictureSizeSuffix(address);
        const QString thumbCache = PhotoManager::cachePathForSizedUrl(address, sizeSuffix);
        const QString thumbUrl = PhotoManager::sizedPictureUrl(address, sizeSuffix);
        // written under the chosen file's suffix so the format follows it
        const QString written = thumbCache + QLatin1Char('.') + suffixOfChosen;

        // QFile::copy refuses to overwrite, so an old cache file has to go first or it would stay
        // in use.
        QFile::remove(cache);
        PublicFunc::saveScaledImage(path);
        QFile::copy(path, cache);
        // The height becomes 400 and the width follows: 1600x800 turns into 800x400, and smaller
        // pictures are enlarged. QImage::save picks the format from the file name, which is why a
        // temporary name with a suffix is used and then copied to the real cache name.
        QImage(path).scaledToHeight(400, Qt::SmoothTransformation).save(written);
        QFile::remove(thumbCache);
        QFile::copy(written, thumbCache);
        QFile::remove(written);

        m_model->appendItem(id, name, QStringLiteral("tvPhoto"), 0, thumbUrl, address, false);
        uploads->addTask(url, path, QStringLiteral("tv_photo"), id, address, true);
    }
    viewport()->update();
    // One start for the whole batch, after each accepted file has its row and task.
    uploads->startUpload();
}

// Follows the same order as addPhoto: record, address, cache copy, row, upload task. A file whose
// record fails is reported and skipped, and the rest go on.
void TVSetView::addVedio(QStringList files)
{
    if (files.isEmpty())
        return;
    // one answer for the whole choice
    const bool toMobile = addToMobileEquipmentAction();
    UploadThread *uploads = UploadThread::getInstance();
    for (const QString &path : files) {
        // Cuts only the last suffix, unlike addPhoto: "trip.day1.mp4" is named "trip.day1" here,
        // while "trip.day1.jpg" becomes "trip" there.
        const QString name = QFileInfo(path).completeBaseName();
        const QString id = newId(m_util->createPhotoRecord(name, QStringLiteral("3"), m_brand));
        if (id.isEmpty()) {
            tvSetWarn(tr("保存出错！出错文件名为:%1").arg(path), tr("提示"));
            continue;
        }
        emit sDoModify();
        const QString address = PublicFunc::uniquePictureName(id, path, QStringLiteral("tv_photo"));
        const QString url = tvSetServerUrl()
                + Fendal::VCommand(QStringLiteral("change_vedio"))
                          .add(QStringLiteral("id"), id)
                          .add(QStringLiteral("url"), address)
                          .toString();
        const QString cache = PhotoManager::cachePathForUrl(address);
        QFile::remove(cache);
        QFile::copy(path, cache);
        // The file is copied before this call because appendItem looks for it in the cache to
        // choose the video icon. With no thumbnail address yet, the progress starts at -1.
        m_model->appendItem(id, name, QStringLiteral("tvPhoto"), 0, QString(), address, true);
        uploads->addTask(url, path, QStringLiteral("tv_photo"), id, address, true);
        if (toMobile)
            addToMobileEquipment(id, address);
    }
    viewport()->update();
    uploads->startUpload();
}

bool TVSetView::addToMobileEquipmentAction()
{
    VXYesOrNoDlg dialog(window());
    dialog.setText(QString(), tr("是否将视频同步到移动端？"));
    // Any result other than 1, such as closing the dialog, counts as no.
    return dialog.exec() == 1;
}

void TVSetView::showTip(const QString &text)
{
    // One label is made on first use and then reused, so a new tip replaces the text of the last.
    if (!m_tip)
        m_tip = new TipLabel(QString(), this);
    m_tip->setText(text);
    m_tip->showTimed();
}

// Works in two steps: the video's details are read from "tv" as comma-separated text, then its
// name, address and brand go to "card". A reply of "clip,3,north" sends the name "clip" and the
// brand "north".
void TVSetView::addToMobileEquipment(const QString &id, const QString &fileUrl)
{
    const QString info = Fendal::VNetwork::getInstance(QStringLiteral("tv"))
                                 ->runCmd(Fendal::VCommand(QStringLiteral("get_video_imformation"))
                                                  .add(QStringLiteral("id"), id),
                                          false);
    const QStringList fields = info.split(QLatin1Char(','));
    // the name and the brand are the first and third fields: without them
    // there is nothing to copy
    if (info.isEmpty() || fields.size() < 3) {
        showTip(tr("同步失败:"));
        return;
    }
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("card"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("set_tv_show_video_to_mobile"))
                                                   .add(QStringLiteral("name"), fields.at(0))
                                                   .add(QStringLiteral("fileUrl"), fileUrl)
                                                   .add(QStringLiteral("brand"), fields.at(2)),
                                           false);
    // Only the exact reply "yes" is a success; any other reply is shown to the user as the reason.
    showTip(reply == QLatin1String("yes") ? tr("同步成功") : tr("同步失败: %1").arg(reply));
}

void TVSetView::addPhotoFromAblum()
{
    // made on first use: it lists the albums as soon as it exists
    if (!m_albumPicker) {
        m_albumPicker = new AddAlbumWidget(this);
        connect(m_albumPicker, &AddAlbumWidget::sUpdate, this, &TVSetView::sUpdate);
    }
    // Size and brand are set on each call, as both may have changed since the picker was made.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_albumPicker->setFixedSize(screen->availableGeometry().size());
    m_albumPicker->setBrand(m_brand);
    m_albumPicker->show();
}

// Deletes the marked items one by one. Both arguments are overwritten with the model's current
// lists once the user confirms, and stay untouched if the user declines.
void TVSetView::deletePhotos(QList<int> &marks, QStringList &ids)
{
    ConfirmDlg confirm(parentWidget());
    confirm.setTitle(tr("确认删除"));
    confirm.setText(tr("删除后，该操作将无法恢复，确认？"));
    if (confirm.exec() != 1)
        return;
    // the dialog let answers in: the lists are read again
    marks = m_model->deletionMarks();
    ids = m_model->ids();
    // an item the server refused is asked and reported once
    QSet<QString> refused;
    int i = 0;
    // The walk restarts at 0 after each answer because the lists are read anew. With ids 7, 8, 9
    // and marks 1, 0, 1 it deletes 7, starts again on 8, 9, skips 8 and deletes 9. It ends because
    // each answer either removes an item or adds its id to the refused ones.
    while (i < marks.size() && i < ids.size()) {
        const QString id = ids.at(i);
        if (marks.at(i) == 0 || refused.contains(id)) {
            ++i;
            continue;
        }
        const QString reply = m_util->deletePhoto(id);
        emit sDoModify();
        if (reply == QLatin1String("yes")) {
            // The row is looked up by id at this point rather than taken from i, since the list
            // may have changed during the request. If the id is gone, indexOf gives -1 and
            // removeItem ignores it.
            m_model->removeItem(m_model->ids().indexOf(id));
            i = 0;
        } else {
            refused.insert(id);
            tvSetWarn(tr("删除出错！") + tr("出错ID：%1").arg(id));
            // a list loaded meanwhile starts the walk again
            i = 0;
        }
        marks = m_model->deletionMarks();
        ids = m_model->ids();
    }
    viewport()->update();
}

void TVSetView::selectClicked()
{
    // Invalid until an item is clicked or right-clicked, and again after the model is reset by a
    // reload or a change of mode.
    if (!m_current.isValid())
        return;
    const QString id = m_current.data(TVSetModel::IdRole).toString();
    const int selected = m_current.data(TVSetModel::SelectedRole).toInt();
    const int kind = m_current.data(TVSetModel::KindRole).toInt();
    if (m_util->changePhotoSelect(id, kind, 1 - selected) != QLatin1String("yes"))
        tvSetWarn(tr("设置出错！"));
}

void TVSetView::shareVideoForAllBrand()
{
    // The id was put on the action by contextMenuEvent; without one there is no video to share.
    const QString id = m_shareAction->data().toString();
    if (id.isEmpty())
        return;
    const QString brands = Fendal::VSetting().value(QStringLiteral("brand")).toString();
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("tv"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("share_video_to_all_brand"))
                                                   .add(QStringLiteral("id"), id)
                                                   .add(QStringLiteral("brands"), brands),
                                           false);
    WarnDlg::inform(reply == QLatin1String("yes") ? tr("分享成功!") : tr("分享失败"));
}

QModelIndex TVSetView::lastInSight(const QListView *view)
{
    const int width = view->viewport()->width();
    const int height = view->viewport()->height();
    // a spacing of 0 would never move the point
    const int step = qMax(1, view->spacing());
    // In a 300x200 viewport with spacing 10 the point starts at (300, 200) and goes left in steps
    // of 10 down to x 0, then on to (290, 190). The first hit is therefore the rightmost item of
    // the lowest line that shows.
    QPoint point(width, height);
    QModelIndex last = view->indexAt(point);
    while (!last.isValid()) {
        point.rx() -= step;
        if (point.x() < 0) {
            point.setX(width - step);
            point.ry() -= step;
            if (point.y() < 0)
                return QModelIndex();
        }
        last = view->indexAt(point);
    }
    return last;
}

void TVSetView::setIconDynamic()
{
    const QModelIndex last = lastInSight(this);
    if (last.isValid())
        m_model->setIconDynamic(last);
}

void TVSetView::loadItems(const QVariantList &items)
{
    clearItems();
    // Pictures are added in the first pass and videos in the second, so all videos sit below the
    // pictures whatever the order of the records. Type 3 is a video; any other type counts as a
    // picture.
    for (int pass = 0; pass < 2; ++pass) {
        const bool videos = pass == 1;
        for (const QVariant &value : items) {
            const QVariantMap record = value.toMap();
            if ((record.value(QStringLiteral("type")).toInt() == 3) != videos)
                continue;
            const QString thumb = record.value(QStringLiteral("thumb_url")).toString();
            const QString cache = PhotoManager::cachePathForUrl(thumb);
            // A thumbnail address of two single quotes counts as none. A null image means the
            // cache file is missing or unreadable. This also fetches for rows past the first
            // batch, so setIconDynamic can later load those icons from the cache.
            if (!m_offline && !thumb.isEmpty() && thumb != QLatin1String("''") && QImage(cache).isNull())
                PictureFetcher::ensureCached(thumb, cache);
            m_model->appendItem(record.value(QStringLiteral("id")).toString(),
                                record.value(QStringLiteral("name")).toString(), QStringLiteral("tvPhoto"), 0,
                                thumb, record.value(QStringLiteral("file_url")).toString(), videos);
        }
    }
    viewport()->update();
}

void TVSetView::clearItems()
{
    m_model->clearItems();
    m_current = QPersistentModelIndex();
    viewport()->update();
}

void TVSetView::setBrand(const QString &brand)
{
    // Only remembered for later additions and the album picker; the rows on show stay until
    // loadItems is called.
    m_brand = brand;
}

void TVSetView::setDeleteMode(bool on)
{
    m_deleteMode = on;
    // The two model modes are kept opposite. Each call resets the model, so m_current is invalid
    // afterwards.
    m_model->setDeleteMode(on);
    m_model->setNormalMode(!on);
    viewport()->update();
}

void TVSetView::confirmDelete()
{
    // Local copies, because deletePhotos takes references and writes to them.
    QList<int> marks = m_model->deletionMarks();
    QStringList ids = m_model->ids();
    deletePhotos(marks, ids);
}

void TVSetView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || m_deleteMode)
        return;
    // Makes the right-clicked item the one that selectClicked works on, even if another was
    // clicked before.
    m_current = index;
    QMenu menu(this);
    menu.addAction(m_selectAction);
    const bool video = index.data(TVSetModel::VideoRole).toString() == QLatin1String("1");
    // Cleared for a picture, so the id of a video from an earlier menu does not linger on the
    // action.
    m_shareAction->setData(video ? index.data(TVSetModel::IdRole) : QVariant());
    if (video)
        menu.addAction(m_shareAction);
    menu.exec(event->globalPos());
}

void TVSetView::resizeEvent(QResizeEvent *event)
{
    // A larger view can bring new rows into sight without moving the scroll bar, so the scroll
    // signal alone would miss them.
    QListView::resizeEvent(event);
    // after the layout has settled, and outside the resize: icons may be fetched
    QMetaObject::invokeMethod(this, &TVSetView::setIconDynamic, Qt::QueuedConnection);
}
