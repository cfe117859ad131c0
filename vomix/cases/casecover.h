#ifndef CASECOVER_H
#define CASECOVER_H

#include <QSize>
#include <QStringList>
#include <QVariantMap>

class QPixmap;

// A folder's cover as the gallery draws it: whole, at its own shape, made
// from the largest picture at hand. A folder names its cover by a thumbnail;
// the photo it comes from may already be in the cache at full size.
class CaseCover
{
public:
    // The cache files that may hold the picture of `url`: the full picture
    // of a thumbnail (as a photo record in `tree` pairs them, or as the
    // picture service names its thumbnails), then the file of `url` itself.
    // `tree` is a folder record or a folder's tree ("first_image", "image",
    // "fold" below it).
    static QStringList filesOf(const QString &url, const QVariantMap &tree = QVariantMap());
    // The largest picture among `files` fitted into `box`, smoothly; one
    // smaller than the box keeps its own size. Null when none loads.
    static QPixmap fitted(const QStringList &files, const QSize &box);

private:
    static QString fullPictureOf(const QString &thumbUrl, const QVariantMap &tree);
};

#endif // CASECOVER_H
