#ifndef ALBUMTAGRECORD_H
#define ALBUMTAGRECORD_H

#include <QString>

// A tag type or a tag of the album pages, as the server keeps it. For a
// type, `typeId` is unused.
struct AlbumTagRecord
{
    int id = 0;
    int typeId = 0;
    int priority = 0;
    QString name;
};

#endif // ALBUMTAGRECORD_H
