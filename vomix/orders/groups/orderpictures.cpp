#include "orderpictures.h"

#include "photomanager.h"
#include "picturefetcher.h"

#include <QColor>
#include <QFile>
#include <QPainter>

namespace {

const int ThumbHeight = 70;
const int Gap = 10;

} // namespace

QString orderPictureFile(const QString &path)
{
    return orderPictureFile(path, &PictureFetcher::ensureCached);
}

QString orderPictureFile(const QString &path, const OrderPictureFetch &fetch)
{
    if (path.isEmpty())
        return QString();
    const QString file = PhotoManager::cachePathForUrl(path);
    if (QImage(file).isNull()) {
        // a copy that does not load would pass for cached: fetch it again
        QFile::remove(file);
        fetch(path, file);
    }
    return file;
}

QImage orderPicture(const QString &file)
{
    return joinOrderPictures({file});
}

QImage joinOrderPictures(const QStringList &files)
{
    QList<QImage> pictures;
    int width = 0;
    int height = 0;
    for (const QString &file : files) {
        const QImage picture(file);
        if (picture.isNull())
            continue;
        if (!pictures.isEmpty())
            width += Gap;
        width += picture.width();
        height = qMax(height, picture.height());
        pictures.append(picture);
    }
    if (pictures.isEmpty())
        return QImage();

    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(QColor(233, 233, 233));
    QPainter painter(&canvas);
    int x = 0;
    for (const QImage &picture : qAsConst(pictures)) {
        painter.drawImage(x, (height - picture.height()) / 2, picture);
        x += picture.width() + Gap;
    }
    return canvas;
}

QImage makeOrderThumb(const QStringList &paths, bool viewed)
{
    return makeOrderThumb(paths, viewed, &PictureFetcher::ensureCached);
}

QImage makeOrderThumb(const QStringList &paths, bool viewed, const OrderPictureFetch &fetch)
{
    // an empty path takes a place too: at most two downloads per group
    QStringList files;
    for (const QString &path : paths) {
        files.append(orderPictureFile(path, fetch));
        if (files.size() == 2)
            break;
    }
    QImage thumb = joinOrderPictures(files);
    if (!thumb.isNull())
        thumb = thumb.scaledToHeight(ThumbHeight, Qt::FastTransformation);
    if (viewed)
        return thumb;

    const QImage badge(QStringLiteral(":/images/order_new.png"));
    QImage canvas(qMax(thumb.width(), badge.width()), qMax(thumb.height(), badge.height()),
                  QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return canvas;
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    if (!thumb.isNull())
        painter.drawImage(0, 0, thumb);
    painter.drawImage(0, 0, badge);
    return canvas;
}
