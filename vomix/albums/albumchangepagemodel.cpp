/*
 * Makes one card per album picture, with its id, spread text and thumbnail icon; the caller sets
 * the other roles.
 */
#include "albumchangepagemodel.h"

#include "photomanager.h"
#include "picturefetcher.h"

#include <QIcon>

AlbumChangePageModel::AlbumChangePageModel(QObject *parent) : QStandardItemModel(parent)
{
}

QString AlbumChangePageModel::spreadText(int position)
{
    return QString::number(2 * position - 1) + QLatin1Char('-') + QString::number(2 * position);
}

void AlbumChangePageModel::addPhoto(int id, const QString &text, const QString &thumbUrl, const QString &)
{
    auto *item = new QStandardItem(text);
    item->setData(id, IdRole);
    const QString path = PhotoManager::cachePathForUrl(thumbUrl);
    QIcon icon(path);
    // A QIcon made from a missing file is not null, so the sizes are checked too before the
    // thumbnail is fetched and read again.
    if (icon.isNull() || icon.availableSizes().isEmpty()) {
        PictureFetcher::ensureCached(thumbUrl, path);
        icon = QIcon(path);
    }
    item->setIcon(icon);
    item->setEditable(true);
    appendRow(item);
}
