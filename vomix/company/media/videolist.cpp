/*
 * Shows videos as cover icons whose model items carry an id and an address, and plays, downloads,
 * adds, re-covers and deletes them. A double click goes through playCurrent(), which plays a local
 * file or starts a download that ends in downloaded() and then play(). m_downloading and
 * m_transfers both go by local path, so a double click on a running download is ignored and
 * stopDownloads() can find the transfer. An id of -1 marks the add tile, which the play, cover and
 * delete paths skip. Adding asks the server for an id first, since the file names and the upload
 * task are built on it.
 */
#include "videolist.h"

#include "cardphotoviewutil.h"
#include "downloadcompany.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "objectstoresettings.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "replyfailure.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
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
#include <QStandardItemModel>
#include <QTimer>

namespace {
Fendal::VNetwork *cardEndpoint()
{
    return Fendal::VNetwork::getInstance(QStringLiteral("card"));
}
} // namespace

VideoList::VideoList(QWidget *parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    // as wide as the page gives it: the icons wrap, and a width of the
    // screen's would push the page's buttons out of its scroll area
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setIconSize(QSize(150, 150));

    m_deleteAction = new QAction(tr("删除"), this);
    m_coverAction = new QAction(tr("修改封面"), this);
    connect(m_deleteAction, &QAction::triggered, this, &VideoList::doDelete);
    connect(m_coverAction, &QAction::triggered, this, &VideoList::doUpdate);
    // A click on a video also reaches doAdd(), and a double click on the add tile also reaches
    // changeVideo(). The id sorts them out: doAdd() returns unless it is -1, playCurrent() returns
    // when it is.
    connect(this, &QListView::doubleClicked, this, &VideoList::changeVideo);
    connect(this, &QListView::clicked, this, &VideoList::doAdd);
}

VideoList::~VideoList()
{
    // Stop first, while the panel still exists, because endDownload() updates it. Both windows are
    // held by QPointer, so one that was not made or is already gone is null here and deleting it
    // does nothing.
    stopDownloads();
    delete m_player;
    delete m_progress;
}

QString VideoList::localVideoPath(const QString &id, const QString &url)
{
    // the folder the company download fills, named after the account
    return DownLoadCompany::videoPath(Fendal::VSetting().getFolderName(), id, url);
}

QString VideoList::defaultCoverPath()
{
    return PhotoManager::cachePathForUrl(ObjectStoreSettings::pictureHostUrl() + QStringLiteral("/default.jpg@200h_1l"));
}

// The target is taken by value because its separators are changed before the comparison. Without
// overwrite an existing target makes QFile::copy() refuse, and the result is false.
bool VideoList::copyFile(const QString &source, QString target, bool overwrite)
{
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (source == target)
        return true;
    // Tested before the old target is removed, so a missing source does not cost the file already
    // there.
    if (!QFile::exists(source))
        return false;
    if (QFile::exists(target) && overwrite)
        QFile::remove(target);
    return QFile::copy(source, target);
}

void VideoList::addItem(int id, const QPixmap &cover, const QString &url)
{
    auto *item = new QStandardItem(QIcon(cover), QString());
    item->setData(id, IdRole);
    item->setData(url, UrlRole);
    m_model->appendRow(item);
    viewport()->update();
}

void VideoList::clearItems()
{
    // Clearing the model deletes its items, the add tile among them. The pointer must go too, or
    // setEditable() would work on a dead item.
    m_model->clear();
    m_addItem = nullptr;
}

void VideoList::setBrand(const QString &brand)
{
    m_brand = brand;
}

void VideoList::setEditable(bool on)
{
    m_editable = on;
    // m_addItem tells whether the tile exists, so repeated calls with the same value neither add a
    // second tile nor remove a row twice.
    if (on && !m_addItem) {
        appendAddItem();
    } else if (!on && m_addItem) {
        m_model->removeRow(m_addItem->row());
        m_addItem = nullptr;
    }
}

void VideoList::appendAddItem()
{
    m_addItem = new QStandardItem(QIcon(QStringLiteral(":/images/plus_gray.png")), QString());
    m_addItem->setData(-1, IdRole);
    m_model->appendRow(m_addItem);
}

void VideoList::changeVideo(const QModelIndex &index)
{
    m_current = index;
    playCurrent();
}

void VideoList::nextClick()
{
    // An invalid index has row -1. Going on from the last row therefore plays nothing, and one
    // more step gives -1 + 1 = 0, the first row.
    m_current = m_model->index(m_current.row() + 1, 0);
    playCurrent();
}

void VideoList::preClick()
{
    // At row 0 this asks for row -1, which gives an invalid index, and playCurrent() returns
    // without touching the player.
    m_current = m_model->index(m_current.row() - 1, 0);
    playCurrent();
}

void VideoList::playCurrent()
{
    if (!m_current.isValid())
        return;
    const int id = m_current.data(IdRole).toInt();
    if (id == -1)
        return;
    const QString idText = QString::number(id);
    const QString url = m_current.data(UrlRole).toString();
    if (!m_player) {
        // windows of their own kept above the list's window, gone with the list
        m_player = new ShowFullVideo(this);
        m_player->setWindowFlags(m_player->windowFlags() | Qt::Window);
        m_player->placeBottomLeft();
    }
    if (url.isEmpty()) {
        // nothing to fetch and no file to name
        WarnDlg::inform(tr("没有视频地址"));
        return;
    }
    const QString path = localVideoPath(idText, url);
    // still coming: it plays once it is in
    if (m_downloading.contains(path))
        return;
    // In the half second after a download ends, the file exists while its path is still listed.
    // The test above then leaves the playing to the timer in downloaded().
    if (QFile::exists(path)) {
        play(path, idText);
        return;
    }
    download(path, idText, url);
}

void VideoList::play(const QString &path, const QString &id)
{
    // Needs m_player: playCurrent() makes it before it plays or downloads, and the timer in
    // downloaded() checks it again because the window may have gone meanwhile.
    Fendal::VSetting().setValue(QStringLiteral("video"), id);
    m_player->openFile(path);
    m_player->show();
}

void VideoList::download(const QString &path, const QString &id, const QString &url)
{
    // Every path listed here has to leave the list again, through downloaded() or stopDownloads(),
    // or the video could not be started again.
    m_downloading << path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (m_progress) {
        m_progress->addTask();
        m_progress->setInfoText(tr("正在下载：") + QString::number(m_progress->taskCount()));
    } else {
        m_progress = new LoadProgressWidget(this);
        m_progress->setTaskCount(1);
        m_progress->setInfoText(tr("正在下载：1"));
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        // An available area of 1920 by 1040 puts the panel at 1720, 1010. Without a screen the
        // assumed 800 by 600 gives 600, 570.
        m_progress->move(available.width() - 200, available.height() - 30);
        connect(m_progress, &LoadProgressWidget::sDetail, this, &VideoList::stopDownloads);
        connect(m_progress, &LoadProgressWidget::clicked, this, &VideoList::stopDownloads);
    }
    m_progress->show();

    // A video can take far longer than a command: it comes on the event
    // loop, resuming where an earlier try stopped, and the list stays
    // usable meanwhile.
    const int breakPoint = Fendal::VSetting().value(HttpFile::breakPointKey(id.toInt())).toInt();
    auto *file = new HttpFile(false, this);
    connect(file, &HttpFile::sDownloadProcess, this, [this](qint64 done, qint64 total) {
        if (m_progress)
            m_progress->setProgress(done, total);
    });
    connect(file, &HttpFile::partDownloadEnded, this,
            [this, path, id](const QString &whole) { downloaded(path, id, whole); });
    // Entered before the start, so that when startPartDownload() returns false, downloaded() finds
    // the transfer, takes it out and frees it.
    m_transfers.insert(path, file);
    if (!file->startPartDownload(cardEndpoint()->getServerRootPath() + QLatin1Char('/') + url, path, id.toInt(),
                                 breakPoint, QVariant(0))) {
        downloaded(path, id, QString());
    }
}

void VideoList::downloaded(const QString &path, const QString &id, const QString &whole)
{
    // take() also hides the transfer from stopDownloads(). deleteLater() is needed because this
    // can run inside the transfer's own signal, where an immediate delete would destroy the sender
    // while its code is still running.
    if (HttpFile *file = m_transfers.take(path))
        file->deleteLater();
    if (whole.isEmpty() || !QFile::exists(path)) {
        // a failed or stopped download is off the panel and can be started again
        m_downloading.removeAll(path);
        endDownload(path);
        return;
    }
    // The path stays listed during the wait, so a double click cannot start the video a second
    // time. With the list as context, the timer is dropped when the list is destroyed.
    QTimer::singleShot(500, this, [this, path, id] {
        m_downloading.removeAll(path);
        if (m_player)
            play(path, id);
        endDownload(path);
    });
}

void VideoList::stopDownloads()
{
    // Works on a copy with the member already emptied, so code that looks into m_transfers during
    // the deletes finds no dying transfer.
    const QHash<QString, HttpFile *> running = m_transfers;
    m_transfers.clear();
    for (auto it = running.cbegin(); it != running.cend(); ++it) {
        delete it.value();
        m_downloading.removeAll(it.key());
        endDownload(it.key());
    }
}

void VideoList::endDownload(const QString &path)
{
    Q_UNUSED(path)
    if (!m_progress)
        return;
    // Must run once per ended download to keep the count true. With two tasks the text drops to 1;
    // with one the panel closes.
    m_progress->removeTask();
    if (m_progress->taskCount() < 1)
        m_progress->close();
    else
        m_progress->setInfoText(tr("正在下载：") + QString::number(m_progress->taskCount()));
}

void VideoList::doAdd(const QModelIndex &index)
{
    if (!index.isValid() || index.data(IdRole).toInt() != -1)
        return;
    // The tile comes off first so that new videos are appended before it and it returns as the
    // last row. After a cancelled chooser it simply comes back.
    if (m_addItem) {
        m_model->removeRow(m_addItem->row());
        m_addItem = nullptr;
    }
    const QStringList files =
            FileChooser::openFiles(this, tr("选择文件"), StartFolder::Pictures,
                                          FileFilter::of(tr("格式"), {QStringLiteral("*.mp4"), QStringLiteral("*.3gp"),
                                                                      QStringLiteral("*.wmv")}));
    for (const QString &file : files)
        addFile(file);
    if (!files.isEmpty())
        UploadThread::getInstance()->startUpload();
    // Both are read afresh, since setEditable() may have been called while the chooser was open.
    if (m_editable && !m_addItem)
        appendAddItem();
}

QString VideoList::insertVideo()
{
    const QString reply = cardEndpoint()->runCmd(Fendal::VCommand(QStringLiteral("insert_image"))
                                                          .add(QStringLiteral("type"), 3)
                                                          .add(QStringLiteral("brand"), m_brand));
    // a positive number; "no", an empty answer after a time-out or
    // anything else is a refusal
    bool ok = false;
    // An answer of 57 followed by a line break becomes "57"; 0, -3 and "no" become an empty
    // string, which addFile() takes as failure.
    const qlonglong id = reply.trimmed().toLongLong(&ok);
    return ok && id > 0 ? QString::number(id) : QString();
}

void VideoList::addFile(const QString &file)
{
    // Comes first because the id names both the local copy and the upload key. A refusal ends just
    // this file, and doAdd() goes on with the next.
    const QString id = insertVideo();
    Fendal::VSetting().saveLastPath(QDir::toNativeSeparators(file));
    if (id.isEmpty()) {
        WarnDlg dialog(window());
        dialog.setText(tr("保存出错"));
        dialog.setTitle(tr("提示"));
        dialog.exec();
        return;
    }
    const QString cover = defaultCoverPath();
    QDir().mkpath(QFileInfo(cover).absolutePath());
    if (!QFile::exists(cover))
        QImage(QStringLiteral(":/images/default.jpg")).save(cover, "JPG");

    const QFileInfo info(file);
    const QString local = localVideoPath(id, file);
    QDir().mkpath(QFileInfo(local).absolutePath());
    copyFile(info.absoluteFilePath(), local, true);

    const QString key = PublicFunc::uniquePictureName(id, file, QStringLiteral("vedio"));
    // completeBaseName() cuts off the last suffix only, so tour.v2.mp4 is sent with the name
    // tour.v2.
    const QString notify = cardEndpoint()->getServerUrl()
                           + Fendal::VCommand(QStringLiteral("update_vedio"))
                                     .add(QStringLiteral("id"), id)
                                     .add(QStringLiteral("name"), info.completeBaseName())
                                     .add(QStringLiteral("url"), key);
    const QString cache = PhotoManager::cachePathForUrl(key);
    QDir().mkpath(QFileInfo(cache).absolutePath());
    // QFile::copy() does not overwrite, so an old file under this name has to go first.
    QFile::remove(cache);
    QFile::copy(file, cache);

    auto *item = new QStandardItem(QIcon(cover), QString());
    // The id is text here but a number in addItem(). Readers use toInt() or toString(), and
    // QVariant converts either way.
    item->setData(id, IdRole);
    m_model->appendRow(item);
    UploadThread::getInstance()->addTask(notify, file, QStringLiteral("card_photo"), id, key, true);
}

void VideoList::doUpdate()
{
    // Persistent because the model may change while the chooser is open; the index is tested again
    // afterwards.
    const QPersistentModelIndex index(currentIndex());
    if (!index.isValid() || index.data(IdRole).toString() == QLatin1String("-1"))
        return;
    const QString idText = index.data(IdRole).toString();
    const QStringList files = FileChooser::openFiles(this, tr("选择图片"), StartFolder::Pictures,
                                                            FileFilter::of(tr("格式"), {QStringLiteral("*.jpg")}));
    if (files.isEmpty() || !index.isValid())
        return;
    const QString file = files.first();
    PublicFunc *helpers = PublicFunc::getInstance();
    if (!helpers->checkPictureLoadable(file))
        return;
    const QFileInfo info(file);
    const QString key = PublicFunc::uniquePictureName(idText, file, QStringLiteral("card_photo"));
    const QString notify = cardEndpoint()->getServerUrl()
                           + Fendal::VCommand(QStringLiteral("update_image2"))
                                     .add(QStringLiteral("id"), idText)
                                     .add(QStringLiteral("name"), info.completeBaseName())
                                     .add(QStringLiteral("url"), key);
    UploadThread::getInstance()->addTask(notify, file, QStringLiteral("card_photo"), idText, key, false);
    const QString thumb = PhotoManager::cachePathForSizedUrl(key, helpers->pictureSizeSuffix(key));
    QDir().mkpath(QFileInfo(thumb).absolutePath());
    // QImage::save() picks the format from the file name's suffix. The scaled picture is therefore
    // saved as the thumb name plus, say, .jpg, and then copied to the name the cache expects.
    const QString written = thumb + QLatin1Char('.') + info.suffix();
    QImage(file).scaledToHeight(400, Qt::SmoothTransformation).save(written);
    QFile::remove(thumb);
    QFile::copy(written, thumb);
    QFile::remove(written);

    // the new cover keeps the video's address, so it still plays
    auto *item = new QStandardItem(QIcon(thumb), QString());
    item->setData(idText, IdRole);
    // Read before setItem(), which deletes the old item in that row.
    item->setData(index.data(UrlRole), UrlRole);
    m_model->setItem(index.row(), 0, item);
    UploadThread::getInstance()->startUpload();
}

void VideoList::doDelete()
{
    const QPersistentModelIndex index(currentIndex());
    if (!index.isValid())
        return;
    const QString id = index.data(IdRole).toString();
    if (id == QLatin1String("-1"))
        return;
    CardPhotoViewUtil util;
    // the video leaves only once the server has let it go
    const QString reply = util.deletePhoto(id);
    // Any answer but an exact yes, an empty one included, keeps the row and shows the reason.
    if (reply != QLatin1String("yes")) {
        WarnDlg::inform(tr("删除视频失败：") + ReplyFailure::reason(reply), window());
        return;
    }
    // If the removed row was m_current, that index turns invalid and nextClick() starts at row 0.
    if (index.isValid())
        m_model->removeRow(index.row());
}

void VideoList::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_editable)
        return;
    QMenu menu(this);
    menu.addAction(m_coverAction);
    menu.addAction(m_deleteAction);
    // The chosen action works on the list's current index, not on the position of the click.
    menu.exec(event->globalPos());
}
