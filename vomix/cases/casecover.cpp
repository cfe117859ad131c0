/*
 * Finds the cached files that may show a folder's cover and makes a pixmap from the largest one
 * that loads. filesOf() turns an address into candidate paths, with fullPictureOf() searching the
 * folder tree, and fitted() measures, sorts and decodes them.
 */
#include "casecover.h"

#include "filehelpers.h"
#include "photomanager.h"

#include <QImageReader>
#include <QPixmap>

// Tries first_image, then the images, then each fold by recursion, and stops at the first match. A
// match with an empty file_url counts as none and the search goes on.
QString CaseCover::fullPictureOf(const QString &thumbUrl, const QVariantMap &tree)
{
    const auto fileOf = [&thumbUrl](const QVariant &entry) {
        const QVariantMap record = entry.toMap();
        return record.value(QStringLiteral("thumb_url")).toString() == thumbUrl
                ? record.value(QStringLiteral("file_url")).toString()
                : QString();
    };
    QString found = fileOf(tree.value(QStringLiteral("first_image")));
    const QVariantList images = tree.value(QStringLiteral("image")).toList();
    for (int i = 0; found.isEmpty() && i < images.size(); ++i)
        found = fileOf(images.at(i));
    const QVariantList folds = tree.value(QStringLiteral("fold")).toList();
    for (int i = 0; found.isEmpty() && i < folds.size(); ++i)
        found = fullPictureOf(thumbUrl, folds.at(i).toMap());
    return found;
}

QStringList CaseCover::filesOf(const QString &url, const QVariantMap &tree)
{
    // An empty address would equal the missing thumb_url of an empty record.
    if (url.isEmpty())
        return {};
    QStringList files;
    QString full = fullPictureOf(url, tree);
    // the picture service's thumbnail is the picture's address with a suffix
    const QString suffix = thumbnailUrl(QString());
    if (full.isEmpty() && url.endsWith(suffix))
        full = url.left(url.size() - suffix.size());
    if (!full.isEmpty() && full != url)
        files << PhotoManager::cachePathForUrl(full);
    files << (url.startsWith(QLatin1Char(':')) ? url : PhotoManager::cachePathForUrl(url));
    return files;
}

QPixmap CaseCover::fitted(const QStringList &files, const QSize &box)
{
    // read the sizes first: only the largest picture is decoded
    QStringList byArea;
    QList<qint64> areas;
    for (const QString &file : files) {
        const QSize size = QImageReader(file).size();
        if (!size.isValid() || size.isEmpty())
            continue;
        // In 64 bits, since 50000 by 50000 is already too large for a 32-bit int.
        const qint64 area = qint64(size.width()) * size.height();
        int at = 0;
        // Falling order of area; equal areas keep the order of the input.
        while (at < areas.size() && areas.at(at) >= area)
            ++at;
        areas.insert(at, area);
        byArea.insert(at, file);
    }
    for (const QString &file : qAsConst(byArea)) {
        const QPixmap picture(file);
        // A file can give a size and still fail to decode; the next largest is tried then.
        if (picture.isNull())
            continue;
        if (picture.width() <= box.width() && picture.height() <= box.height())
            return picture;
        // A 1200 by 800 picture in a 300 by 235 box becomes 300 by 200.
        return picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QPixmap();
}
