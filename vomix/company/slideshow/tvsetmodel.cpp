/*
 * Answers the views' roles from parallel lists and leaves the display text to the base class.
 * Whatever adds or removes a row has to change all ten lists along with it, because data() checks
 * only the size of m_ids before it reads the others. Icons come from cache files that are fetched
 * when missing. Such a fetch can let other events in, so setIconDynamic and downloadPicture find
 * their row again afterwards. Delete mode adds check boxes, whose state lands in m_marks.
 */
#include "tvsetmodel.h"

#include "photomanager.h"
#include "picturefetcher.h"

#include <QFile>
#include <QPainter>
#include <QStandardItem>

TVSetModel::TVSetModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QString TVSetModel::videoIcon(bool cached)
{
    return cached ? QStringLiteral(":/images/tv_video.jpg") : QStringLiteral(":/images/tv_video_NoExist.jpg");
}

QPixmap TVSetModel::pictureIcon(const QString &thumbUrl)
{
    if (thumbUrl.isEmpty())
        return QPixmap();
    const QString cache = PhotoManager::cachePathForUrl(thumbUrl);
    // The cache file is tried first; only a missing or unreadable one leads to a fetch, after
    // which the same path is loaded again.
    QPixmap icon(cache);
    // the fetch gives up after the command time-out; the icon stays empty then
    if (icon.isNull() && PictureFetcher::ensureCached(thumbUrl, cache))
        icon.load(cache);
    return icon;
}

void TVSetModel::appendItem(const QString &id, const QString &name, const QString &kind, int mark,
                            const QString &thumbUrl, const QString &fileUrl, bool isVideo)
{
    const bool cached = QFile::exists(PhotoManager::cachePathForUrl(fileUrl));
    // The icon is settled before any list grows, because pictureIcon may wait on a fetch; the
    // appends below then run together and the lists stay aligned.
    QPixmap icon;
    if (m_count < FirstBatch)
        icon = isVideo ? QPixmap(videoIcon(cached)) : pictureIcon(thumbUrl);

    // Only a cached video with a thumbnail address starts at 100. Everything else gets -1, which
    // is also what progress() returns for a row outside the list.
    m_progress << (isVideo && cached && !thumbUrl.isEmpty() ? 100 : -1);
    m_icons << icon;
    m_ids << id;
    // Single quotes are dropped here but not in the item's text: "Tom's" is "Toms" in names() and
    // still "Tom's" on screen.
    m_names << QString(name).remove(QLatin1Char('\''));
    m_kinds << kind;
    m_marks << mark;
    m_videos << (isVideo ? 1 : 0);
    m_thumbUrls << thumbUrl;
    m_fileUrls << fileUrl;
    m_shown << 1;
    ++m_count;

    // The row comes last, since inserting it makes views call data(), which needs the new entries
    // in place.
    appendRow(new QStandardItem(name));
}

void TVSetModel::clearItems()
{
    m_marks.clear();
    m_shown.clear();
    m_videos.clear();
    m_ids.clear();
    m_names.clear();
    m_kinds.clear();
    m_thumbUrls.clear();
    m_fileUrls.clear();
    m_icons.clear();
    m_progress.clear();
    m_count = 0;
    m_iconCursor = FirstBatch;
    // resets the views; rows past the lists read nothing of them meanwhile
    QStandardItemModel::clear();
}

void TVSetModel::removeItem(int row)
{
    if (row < 0 || row >= m_ids.size())
        return;
    // The base row goes first, so while its signals run the lists are longer than the rows, and
    // data() finds an entry for each row.
    QStandardItemModel::removeRow(row);
    m_marks.removeAt(row);
    m_shown.removeAt(row);
    m_videos.removeAt(row);
    m_ids.removeAt(row);
    m_names.removeAt(row);
    m_kinds.removeAt(row);
    m_thumbUrls.removeAt(row);
    m_fileUrls.removeAt(row);
    m_icons.removeAt(row);
    m_progress.removeAt(row);
    --m_count;
    // Keeps the cursor on the same item when a row above it goes: with the cursor at 28, removing
    // row 4 moves old row 28 to 27, where the cursor now points.
    --m_iconCursor;
    // the rows below moved up onto the entries that moved with them
    if (row < rowCount())
        emit dataChanged(index(row, 0), index(rowCount() - 1, 0));
}

void TVSetModel::setMark(int row, int mark)
{
    if (row < 0 || row >= m_marks.size())
        return;
    m_marks[row] = mark;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, { Qt::CheckStateRole });
}

void TVSetModel::setDeleteMode(bool on)
{
    // Check boxes appear or vanish on every row, hence a full reset. It also invalidates
    // persistent indexes, so a view's remembered current item is lost.
    beginResetModel();
    m_deleteMode = on;
    endResetModel();
}

void TVSetModel::setNormalMode(bool on)
{
    beginResetModel();
    m_normalMode = on;
    endResetModel();
}

QVariant TVSetModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // Covers the moment in clearItems when the lists are already empty but the base rows still
    // exist.
    if (!index.isValid() || row >= m_ids.size())
        return QStandardItemModel::data(index, role);
    switch (role) {
    case Qt::DecorationRole:
        return m_icons.at(row);
    case Qt::CheckStateRole:
        if (!m_deleteMode)
            return QVariant();
        return m_marks.at(row) != 0 ? Qt::Checked : Qt::Unchecked;
    case IdRole:
        return m_ids.at(row);
    case SelectedRole:
        return m_shown.at(row);
    case KindRole:
        // the number the server files the kind under
        return m_videos.at(row) != 0 ? 3 : 0;
    case VideoRole:
        return m_videos.at(row) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case ThumbUrlRole:
        return m_thumbUrls.at(row);
    case FileUrlRole:
        return m_fileUrls.at(row);
    case ProgressRole:
        return m_progress.at(row);
    default:
        return QStandardItemModel::data(index, role);
    }
}

bool TVSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Ticks count only in delete mode. The value is Qt::Checked or not, and is stored as 1 or 0.
    if (role == Qt::CheckStateRole && m_deleteMode && index.isValid() && index.row() < m_marks.size()) {
        setMark(index.row(), value.toInt() == Qt::Checked ? 1 : 0);
        return true;
    }
    return QStandardItemModel::setData(index, value, role);
}

Qt::ItemFlags TVSetModel::flags(const QModelIndex &index) const
{
    // Standard items are editable by default, so the flag is taken away; the checkable flag lets a
    // click on the box reach setData.
    Qt::ItemFlags result = QStandardItemModel::flags(index) & ~Qt::ItemIsEditable;
    if (m_deleteMode && index.isValid())
        result |= Qt::ItemIsUserCheckable;
    return result;
}

void TVSetModel::setIconDynamic(const QModelIndex &lastVisible)
{
    if (!lastVisible.isValid())
        return;
    const int last = lastVisible.row();
    // Each row is visited once as the cursor only moves forward here: with 50 rows, the cursor at
    // 20 and row 27 last in sight, rows 20 to 27 are handled and the cursor stops at 28. Scrolling
    // back to row 25 then does nothing.
    while (m_iconCursor <= last && m_iconCursor < m_ids.size()) {
        // moved on before the fetch: the wait paints, and a paint may ask again
        const int row = m_iconCursor++;
        QStandardItem *own = item(row);
        if (!own || own->data(LoadedRole).isValid())
            continue;
        const QString id = m_ids.at(row);
        const bool video = m_videos.at(row) != 0;
        const QPixmap icon = video
                ? QPixmap(videoIcon(QFile::exists(PhotoManager::cachePathForUrl(m_fileUrls.at(row)))))
                : pictureIcon(m_thumbUrls.at(row));
        // the fetch waits; the row is found again by its id afterwards
        const int now = m_ids.value(row) == id ? row : m_ids.indexOf(id);
        // A row removed during the wait gives -1 and its icon is dropped. If a row above went
        // instead, the item from row 24 is found at 23 and gets its icon there.
        if (now >= 0) {
            m_icons[now] = icon;
            const QModelIndex changed = index(now, 0);
            emit dataChanged(changed, changed, { Qt::DecorationRole });
        }
    }
}

void TVSetModel::setProgress(int row, int percent)
{
    if (row < 0 || row >= m_progress.size())
        return;
    m_progress[row] = percent;
    if (percent == 100)
        m_icons[row] = QPixmap(videoIcon(true));
}

void TVSetModel::downloadPicture(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A persistent index follows the row if others are removed during the fetch, and turns invalid
    // if the row itself goes.
    const QPersistentModelIndex row(index);
    const QString url = index.data(FileUrlRole).toString();
    const QString cache = PhotoManager::cachePathForUrl(url);
    // a reply that is no picture is not kept
    if (!PictureFetcher::ensureCached(url, cache))
        QFile::remove(cache);
    if (!row.isValid() || row.row() >= m_icons.size())
        return;

    QImage picture(cache);
    // Only larger pictures are scaled; smaller ones keep their size. A 1000x500 picture becomes
    // 130x65 and is drawn at x 0, y 17 on the white tile. An unreadable file leaves the tile plain
    // white.
    if (!picture.isNull() && (picture.width() > 130 || picture.height() > 100))
        picture = picture.scaled(130, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap thumbnail(130, 100);
    thumbnail.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter painter(&thumbnail);
        painter.drawImage((130 - picture.width()) / 2, (100 - picture.height()) / 2, picture);
    }
    m_icons[row.row()] = thumbnail;
}
