/*
 * Turns page records into thumbnail items, one for each spread of two pages. Both loaders empty
 * the model and pass records to showRecord(), which asks for a picture not yet in the cache and
 * then lets addItem() build the item from the cached file. The full record list stays in m_pages,
 * so different ranges can be shown without setting the pages again.
 */
#include "albumitemmodel.h"

#include "colorsettingcache.h"
#include "photomanager.h"
#include "picturefetcher.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

AlbumItemModel::AlbumItemModel(QObject *parent) : QStandardItemModel(parent)
{
}

void AlbumItemModel::setPages(const QVariantList &pages)
{
    if (pages != m_pages)
        m_pages = pages;
    clearItemModel(this);
    for (int i = 0; i < m_pages.size(); ++i)
        showRecord(m_pages.at(i).toMap(), i + 1);
}

void AlbumItemModel::loadRange(int firstPage, int lastPage)
{
    clearItemModel(this);
    // Pages count from 1 and two share a record: pages 3 to 6 give indexes 1 and 2, the spreads
    // 3/4 and 5/6.
    const int first = (firstPage + 1) / 2 - 1;
    const int last = (lastPage + 1) / 2 - 1;
    for (int i = qMax(first, 0); i <= last && i < m_pages.size(); ++i)
        showRecord(m_pages.at(i).toMap(), i + 1);
}

void AlbumItemModel::showRecord(const QVariantMap &record, int n)
{
    const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
    const QString local = PhotoManager::cachePathForUrl(thumbUrl);
    const QFileInfo file(local);
    // An empty cache file counts as missing, so the picture is asked for again.
    if ((!file.exists() || file.size() == 0) && !thumbUrl.isEmpty() && thumbUrl != QLatin1String("''")) {
        // ends at the command time-out at the latest
        PictureFetcher::ensureCached(thumbUrl, local);
    }
    addItem(record.value(QStringLiteral("id")).toInt(), thumbUrl, n);
}

void AlbumItemModel::addItem(int id, const QString &thumbUrl, int n)
{
    auto *item = new QStandardItem(QStringLiteral("%1/%2").arg(2 * n - 1).arg(2 * n));
    // AlbumListView reads the picture id back from this role.
    item->setData(id, Qt::UserRole);
    item->setData(n, Qt::UserRole + 1);
    item->setForeground(QBrush(QColor(173, 216, 230)));
    const QPixmap thumb(PhotoManager::cachePathForUrl(thumbUrl));
    if (!thumb.isNull())
        item->setIcon(QIcon(thumb.scaled(145, 90, Qt::KeepAspectRatio, Qt::FastTransformation)));
    else
        item->setIcon(QIcon());
    item->setEditable(false);
    appendRow(item);
}
