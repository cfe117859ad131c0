/*
 * Maps a forum post to item roles, cover picture included. postRoles() only builds the map, so
 * setPost() can put it on an item and VXPostModel::updatePostItem() on an index.
 * coverDownloadFinished() later reads the cover again from the path stored among those roles.
 */
#include "vxpostitem.h"

#include "filehelpers.h"
#include "photomanager.h"

#include <QPixmap>

QMap<int, QVariant> VXPostItem::postRoles(const VXPost &post, bool latin1CachePath)
{
    const VXComment comment = post.comment();
    const QString thumbnail = thumbnailUrl(post.fileUrl);
    const QString cached = latin1CachePath ? PhotoManager::cachePathForUrlLatin1(thumbnail)
                                           : PhotoManager::cachePathForUrl(thumbnail);
    QMap<int, QVariant> roles;
    roles.insert(Qt::DisplayRole, post.title);
    roles.insert(IdRole, post.id);
    roles.insert(ContentRole, post.content);
    roles.insert(AddressRole, post.address);
    roles.insert(TimeRole, post.time);
    roles.insert(NameRole, post.name);
    roles.insert(ScoreRole, comment.score);
    roles.insert(CommentRole, comment.text);
    roles.insert(CommentTimeRole, comment.time);
    roles.insert(MarkRole, post.mark);
    roles.insert(CoverUrlRole, post.fileUrl);
    roles.insert(CoverThumbnailUrlRole, thumbnail);
    roles.insert(CoverPathRole, cached);
    // A pixmap of a missing file is null, so a post whose cover is not cached yet starts with an
    // empty picture.
    roles.insert(CoverRole, QPixmap(cached));
    roles.insert(PictureUrlsRole, post.fileUrls);
    roles.insert(PriorityRole, post.priority);
    return roles;
}

void VXPostItem::setPost(const VXPost &post)
{
    const QMap<int, QVariant> roles = postRoles(post, true);
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        setData(it.value(), it.key());
}

void VXPostItem::coverDownloadFinished()
{
    setData(QPixmap(data(CoverPathRole).toString()), CoverRole);
}
