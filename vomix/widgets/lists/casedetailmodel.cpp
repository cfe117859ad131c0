/*
 * Builds icon items for a picture view and appends them, after which the model owns them and the
 * returned pointers are only borrowed. What Qt::UserRole holds depends on the method: -1 for the
 * add tile, an id from addCase(), a file path from addDetailCase() and addPhoto(). For case items
 * the next two roles hold the file URL and the id.
 */
#include "casedetailmodel.h"

#include "photomanager.h"
#include "picturefetcher.h"

#include <QIcon>
#include <QPixmap>

namespace {

constexpr int kCaseTile = 140;

} // namespace

CaseDetailModel::CaseDetailModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QStandardItem *CaseDetailModel::addButton()
{
    auto *item = new QStandardItem;
    item->setData(-1, Qt::UserRole);
    item->setIcon(QIcon(QPixmap(QStringLiteral(":/images/plus_gray.png")).scaledToHeight(kCaseTile, Qt::FastTransformation)));
    item->setSizeHint(QSize(kCaseTile, kCaseTile));
    appendRow(item);
    item->setForeground(QBrush(Qt::gray));
    return item;
}

QStandardItem *CaseDetailModel::addCase(int id, const QString &thumbUrl, const QString &fileUrl)
{
    auto *item = new QStandardItem;
    item->setData(id, Qt::UserRole);
    item->setData(fileUrl, Qt::UserRole + 1);
    item->setData(id, Qt::UserRole + 2);
    // Only the cached file is read here; unlike addDetailCase(), nothing is fetched when it is
    // absent.
    item->setIcon(QIcon(QPixmap(PhotoManager::cachePathForUrl(thumbUrl))));
    appendRow(item);
    return item;
}

QStandardItem *CaseDetailModel::addDetailCase(int id, const QString &thumbUrl, const QString &fileUrl)
{
    auto *item = new QStandardItem;
    item->setData(fileUrl, Qt::UserRole + 1);
    // the picture is fetched into the thumbnail's cache file
    const QString cache = PhotoManager::cachePathForUrl(thumbUrl);
    item->setData(cache, Qt::UserRole);
    item->setData(id, Qt::UserRole + 2);
    // A URL consisting of two single quotes counts as empty, so no fetch is tried for it.
    if (!PictureFetcher::holdsPicture(cache) && !fileUrl.isEmpty() && fileUrl != QLatin1String("''"))
        PictureFetcher::ensureCached(fileUrl, cache);
    // The longer side is brought down to 140: 280 x 210 becomes 140 x 105, and 210 x 280 becomes
    // 105 x 140. Smaller pictures keep their size, and an unreadable file gives a 0 x 0 pixmap
    // that skips both scalings.
    QPixmap picture(cache);
    if (picture.width() > picture.height() && picture.width() > kCaseTile)
        picture = picture.scaledToWidth(kCaseTile, Qt::FastTransformation);
    else if (picture.height() > kCaseTile)
        picture = picture.scaledToHeight(kCaseTile, Qt::FastTransformation);
    item->setIcon(QIcon(picture));
    item->setSizeHint(QSize(kCaseTile, kCaseTile));
    appendRow(item);
    return item;
}

int CaseDetailModel::addPhoto(const QString &path)
{
    auto *item = new QStandardItem;
    item->setData(path, Qt::UserRole);
    item->setIcon(QIcon(QPixmap(path)));
    appendRow(item);
    // row() is meaningful only once the item is in the model, so it is asked after appendRow().
    return item->row();
}

QString CaseDetailModel::photoPath(int row) const
{
    // item() returns null for a row out of range, which gives an empty path.
    const QStandardItem *it = item(row, 0);
    return it ? it->data(Qt::UserRole).toString() : QString();
}
