/*
 * Fills a list model with carousel entries and gathers their thumbnails by row while the list is
 * already on screen. Files on disk are decoded on the thread pool, the others come through a
 * download; both end in a store and a repaint of the view. The mutex guards the pictures and the
 * generation number, since pool threads write while the list reads. A load carries the generation
 * it was started under, and one that has gone stale is dropped.
 */
#include "tvthumbnailcache.h"

#include "tvitem.h"
#include "tvthumbnaildownloads.h"
#include "tooltiptext.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QStandardItemModel>
#include <QThreadPool>

namespace {

// An item view paints its rows on its viewport, so that is what must be updated. If the view is
// gone the pointer is null, both casts fail and nothing happens.
void repaint(const QPointer<QObject> &view)
{
    if (auto *list = qobject_cast<QAbstractItemView *>(view.data()))
        list->viewport()->update();
    else if (auto *widget = qobject_cast<QWidget *>(view.data()))
        widget->update();
}

} // namespace

QImage TVThumbnailCache::image(int row) const
{
    QMutexLocker lock(&m_mutex);
    // A row with no picture yet gives a null QImage.
    return m_images.value(row);
}

quint64 TVThumbnailCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_images.clear();
    return ++m_generation;
}

void TVThumbnailCache::store(quint64 generation, int row, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    // A load started under generation 4 that ends after clear() has made it 5 stores nothing: its
    // row number may now belong to another entry.
    if (generation == m_generation)
        m_images.insert(row, image);
}

void TVThumbnailCache::fill(const QSharedPointer<TVThumbnailCache> &cache, QStandardItemModel *model,
                            VXTVShow::Holders &holders, const QList<QSharedPointer<TVItem>> &items,
                            const QSize &size, QObject *context)
{
    model->clear();
    holders.clear();
    const quint64 generation = cache->clear();
    for (const QSharedPointer<TVItem> &item : items) {
        auto *entry = new QStandardItem(item->name);
        entry->setData(item->id, IdRole);
        entry->setData(item->name, NameRole);
        // the strip elides a long name
        entry->setData(ToolTipText::of(item->name), Qt::ToolTipRole);
        entry->setData(item->file_url, FileUrlRole);
        entry->setData(item->file_path, FilePathRole);
        entry->setData(item->thumb_url, ThumbUrlRole);
        entry->setData(item->thumb_path, ThumbPathRole);
        entry->setData(item->type, TypeRole);
        entry->setData(false, FlagRole);
        entry->setData(size, SizeRole);
        model->appendRow(entry);
        // The row is only known once the entry is in the model; before that row() gives -1.
        const int row = entry->row();
        // the list paints a thumbnail as it arrives, not at the next thing
        // that happens to repaint it
        const QPointer<QObject> view(context);
        if (QFile::exists(item->thumb_path)) {
            cache->store(generation, row, QImage());
            const QString path = item->thumb_path;
            // the pool's load holds the cache, which may outlive its list
            QThreadPool::globalInstance()->start([cache, generation, row, path, view] {
                cache->store(generation, row, QImage(path));
                // Widgets may be touched only on the GUI thread, so the repaint is queued there.
                // The picture is stored first, so that the repaint finds it.
                QMetaObject::invokeMethod(qApp, [view] { repaint(view); }, Qt::QueuedConnection);
            });
            continue;
        }
        const QMetaObject::Connection connection = TVThumbnailDownloads::fetch(
                item->thumb_url, item->thumb_path, context, [cache, generation, row, view](const QString &local) {
                    cache->store(generation, row, QImage(local));
                    repaint(view);
                });
        // No connection comes back when the file turned up during the call and the callback is
        // already queued. Clearing the holders cannot stop that one, but its generation still
        // keeps it out of a later fill.
        if (connection)
            holders << QSharedPointer<VXTVShow::disconnecter>::create(connection);
    }
}
