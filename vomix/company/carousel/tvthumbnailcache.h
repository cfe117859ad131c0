#ifndef TVTHUMBNAILCACHE_H
#define TVTHUMBNAILCACHE_H

#include "vxtvshow.h"

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QSharedPointer>
#include <QSize>

class QStandardItemModel;
class TVItem;

// The thumbnails of one carousel list by row, filled from the global pool
// and from finished downloads while the list paints. Each fill starts a
// new generation: a picture of an earlier fill never enters a later one.
class TVThumbnailCache
{
public:
    enum Role {
        IdRole = 256,
        NameRole,
        FileUrlRole,
        FilePathRole,
        ThumbUrlRole,
        ThumbPathRole,
        TypeRole,
        FlagRole, // picker: video download asked for; management list: ticked
        SizeRole
    };

    QImage image(int row) const;

    // Refills `model` with one entry per item and loads their thumbnails;
    // `holders` keeps the waits for downloads, and clearing it ends them.
    static void fill(const QSharedPointer<TVThumbnailCache> &cache, QStandardItemModel *model,
                     VXTVShow::Holders &holders, const QList<QSharedPointer<TVItem>> &items, const QSize &size,
                     QObject *context);

private:
    quint64 clear();
    void store(quint64 generation, int row, const QImage &image);

    mutable QMutex m_mutex;
    QMap<int, QImage> m_images;
    quint64 m_generation = 0;
};

#endif // TVTHUMBNAILCACHE_H
