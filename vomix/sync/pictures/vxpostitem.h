#ifndef VXPOSTITEM_H
#define VXPOSTITEM_H

#include "vxabstractitem.h"
#include "vxpost.h"

// One forum post of the post list; its cover download reports to it.
class VXPostItem : public VXAbstractItem
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,   // 257
        ContentRole,                 // 258
        AddressRole,                 // 259
        TimeRole,                    // 260
        NameRole,                    // 261
        ScoreRole,                   // 262
        CommentRole,                 // 263
        CommentTimeRole,             // 264
        MarkRole,                    // 265
        CoverUrlRole,                // 266
        CoverThumbnailUrlRole,       // 267
        UnusedRole,                  // 268
        CoverPathRole,               // 269
        CoverRole,                   // 270
        PictureUrlsRole,             // 271
        PriorityRole                 // 272
    };

    // The roles of a post, as set on a row of `model`'s index (or an item).
    static QMap<int, QVariant> postRoles(const VXPost &post, bool latin1CachePath);
    void setPost(const VXPost &post);

public slots:
    void coverDownloadFinished();
};

#endif // VXPOSTITEM_H
