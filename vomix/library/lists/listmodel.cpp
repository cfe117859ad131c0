/*
 * Builds picture items from a record's values and fills in their icons afterwards, so rows can
 * appear before a picture is read. Insertion hands new items to startIcon or startIcons, which
 * load the cached file or, when it is missing and the model may ask for it, queue a download. The
 * shared download manager's finished signal leads back to imageDownloadFinished, which completes
 * the waiting rows. Throughout, an item whose icon is not null counts as done and is skipped.
 */
#include "listmodel.h"

#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "libraryresources.h"
#include "listroles.h"
#include "photomanager.h"
#include "plaintext.h"
#include "vxstandarditem.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QVector>

ListModel::ListModel(QObject *parent)
    : QStandardItemModel(parent)
{
    LibraryResources::ensureLoaded();
    m_placeholder = QImage(QStringLiteral(":images/unknow.png"));
    setColumnCount(1);
    connect(DownloadManager::getInstance(), &DownloadManager::downloadFinished, this,
            &ListModel::imageDownloadFinished);
}

QString ListModel::displayText(const QString &name)
{
    // Cutting starts at nine characters: a name of 9 shows its first 8 and three dots, 11
    // characters in all.
    return name.size() > 8 ? name.left(8) + QStringLiteral("...") : name;
}

ListModel::CacheNames::CacheNames()
    : m_folder(PhotoManager::tempFolder() + QLatin1Char('/')),
      // the picture cache's own root: offline the one the account's last
      // online sign-in kept, so what was fetched online is found
      m_root(PhotoManager::serverRoot() + QLatin1Char('/'))
{
    QDir().mkpath(m_folder);
}

QString ListModel::CacheNames::pathFor(const QString &url) const
{
    // as PhotoManager::absoluteUrl: an absolute address stays
    const QString absolute = url.contains(QLatin1String("http:")) ? url : m_root + url;
    return m_folder + PhotoManager::cacheFileName(absolute);
}

QStandardItem *ListModel::createPhoto(int id, const QString &name, const QString &fileUrl,
                                      const QString &thumbUrl, int mark) const
{
    // The type matters: startIcon and startIcons load a cached file only into a VXStandardItem.
    auto *item = new VXStandardItem(displayText(name));
    item->setData(id, ListRole::Id);
    item->setData(name, ListRole::Name);
    item->setData(thumbUrl, ListRole::ThumbUrl);
    item->setData(fileUrl, ListRole::FileUrl);
    item->setData(mark, ListRole::Mark);
    item->setData(PlainText::toolTip(name), Qt::ToolTipRole);
    // Kept on the item so that starting its icon can test the file without working out the path
    // again.
    item->setData(PhotoManager::cachePathForUrl(thumbUrl), ListRole::CacheFile);
    return item;
}

QStandardItem *ListModel::addPhoto(int id, const QString &name, const QString &fileUrl,
                                   const QString &thumbUrl, bool flag, int mark, int row)
{
    Q_UNUSED(flag)
    QStandardItem *item = createPhoto(id, name, fileUrl, thumbUrl, mark);
    // A row of -1 means the end of the list; other values go to insertRow as they are.
    if (row == -1)
        appendRow(item);
    else
        insertRow(row, item);
    startIcon(item);
    return item;
}

void ListModel::appendPhotos(const QList<QStandardItem *> &items)
{
    if (items.isEmpty())
        return;
    invisibleRootItem()->appendRows(items);
    startIcons(items);
}

void ListModel::startIcon(QStandardItem *item)
{
    if (!item->icon().isNull())
        return;
    const QString cacheFile = item->data(ListRole::CacheFile).toString();
    if (QFileInfo::exists(cacheFile)) {
        // started from the event loop, once the page is in and painted;
        // dropped with the item if it goes first
        if (auto *picture = dynamic_cast<VXStandardItem *>(item))
            QMetaObject::invokeMethod(picture, [picture, cacheFile] { picture->loadIcon(cacheFile); },
                                      Qt::QueuedConnection);
    } else if (m_requestsThumbnails) {
        requestThumbnail(item->data(ListRole::ThumbUrl).toString());
    }
}

void ListModel::startIcons(const QList<QStandardItem *> &items)
{
    // One call from the event loop for the whole batch, once it is in and
    // painted: ten thousand files looked at and calls queued one by one
    // would hold the first page. Items that go first are dropped.
    QVector<QPointer<VXStandardItem>> pictures;
    pictures.reserve(items.size());
    QList<QStandardItem *> others;
    for (QStandardItem *item : items) {
        if (auto *picture = dynamic_cast<VXStandardItem *>(item))
            pictures.append(picture);
        else
            others.append(item);
    }
    // A QPointer can only watch a QObject, which a plain QStandardItem is not, so these are
    // started at once instead of being held for the queued call.
    for (QStandardItem *item : qAsConst(others))
        startIcon(item);
    if (pictures.isEmpty())
        return;
    QMetaObject::invokeMethod(
            this,
            [this, pictures] {
                for (const QPointer<VXStandardItem> &picture : pictures) {
                    // A null pointer means the item was deleted while the call waited in the event
                    // loop; an icon means the item was completed in the meantime.
                    if (!picture || !picture->icon().isNull())
                        continue;
                    const QString cacheFile = picture->data(ListRole::CacheFile).toString();
                    if (QFileInfo::exists(cacheFile))
                        picture->loadIcon(cacheFile);
                    else if (m_requestsThumbnails)
                        requestThumbnail(picture->data(ListRole::ThumbUrl).toString());
                }
            },
            Qt::QueuedConnection);
}

QStandardItem *ListModel::addButton(int id, const QString &iconPath)
{
    auto *item = new QStandardItem;
    // No name, thumbnail or cache roles are set: a button is told from a record by its id.
    item->setData(id, ListRole::Id);
    item->setSizeHint(QSize(140, 140));
    item->setIcon(QIcon(iconPath));
    item->setBackground(QBrush(Qt::transparent));
    item->setForeground(QBrush(Qt::gray));
    appendRow(item);
    return item;
}

void ListModel::requestThumbnail(const QString &url)
{
    // Tested here as well because the method is public and static, so a caller may ask for a
    // picture that is already on disk.
    const QString cacheFile = PhotoManager::cachePathForUrl(url);
    if (QFileInfo::exists(cacheFile))
        return;
    auto *info = new ImageDownloadInfo;
    info->url = url;
    info->localPath = cacheFile;
    info->kind = 2;
    DownloadManager::getInstance()->addTask(ImageDownloadTask::create(info));
}

// Walks all rows for each finished download, but looks at the disk only for those still without an
// icon.
void ListModel::imageDownloadFinished(QString url)
{
    // not compared: every waiting item whose file has arrived is completed
    Q_UNUSED(url)
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem *it = item(row, 0);
        if (!it || !it->icon().isNull())
            continue;
        const QString cacheFile = PhotoManager::cachePathForUrl(it->data(ListRole::ThumbUrl).toString());
        if (QFileInfo::exists(cacheFile))
            it->setIcon(makeIcon(cacheFile, it->data(ListRole::Mark).toInt()));
    }
}

// With mark 1 the picture keeps its full size and gets the placeholder stamped on it; otherwise it
// is fitted into 130 by 100 and centred on white. A picture of 260 by 100 becomes 130 by 50 and is
// drawn at (0, 25).
QIcon ListModel::makeIcon(const QString &path, int mark) const
{
    QImage picture(path);
    if (mark == 1) {
        if (!picture.isNull()) {
            QPainter painter(&picture);
            // The stamp fills the bottom right 50 by 50 pixels: on a picture of 200 by 150 it
            // starts at (150, 100). The enclosing block ends the painter before the image is
            // turned into a pixmap.
            painter.drawImage(QRect(picture.width() - 50, picture.height() - 50, 50, 50), m_placeholder);
        }
        return QIcon(QPixmap::fromImage(picture));
    }
    // Only larger pictures are scaled; a smaller one keeps its size and gets a wider white border.
    if (picture.width() > 130 || picture.height() > 100)
        picture = picture.scaled(130, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage canvas(130, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // A file that cannot be decoded leaves the canvas white. The icon is still not null, so the
    // row counts as done.
    if (!picture.isNull())
        painter.drawImage((130 - picture.width()) / 2, (100 - picture.height()) / 2, picture);
    painter.end();
    return QIcon(QPixmap::fromImage(canvas));
}

void ListModel::removeAllItems()
{
    // takeColumn gives the items up without deleting them, so clear() does not destroy them. The
    // caller must hold its own pointers to them and owns them from here on.
    takeColumn(0);
    clear();
    // clear() also drops the column count to zero, so the single column is set up again.
    setColumnCount(1);
}

void ListModel::deleteAllItems()
{
    const QList<QStandardItem *> taken = takeColumn(0);
    // Unlike removeAllItems this frees the items, so pointers to them kept elsewhere are dead
    // afterwards.
    qDeleteAll(taken);
    clear();
    setColumnCount(1);
}

void ListModel::setRowIcon(int row, const QIcon &icon)
{
    // item() gives null for a row outside the model, which makes such a call do nothing.
    if (QStandardItem *it = item(row, 0))
        it->setIcon(icon);
}
