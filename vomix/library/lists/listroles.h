#ifndef LISTROLES_H
#define LISTROLES_H

#include <Qt>

// Data roles of the library list items, and the ids of their placeholders.
namespace ListRole {
enum : int {
    Id = Qt::UserRole,            // 256
    Kind = Qt::UserRole + 1,      // "wall", "floor", "color", "colorToProduct"
    Name = Qt::UserRole + 2,      // full name
    Catalogue = Qt::UserRole + 3, // catalogue id, or the colour-setting id
    Density = Qt::UserRole + 4,
    Price = Qt::UserRole + 5,
    Note = Qt::UserRole + 6,
    Labels = Qt::UserRole + 7,
    Mark = Qt::UserRole + 8,      // the colour list's binding flag
    BomColorIds = Qt::UserRole + 9,
    BomIds = Qt::UserRole + 10,
    BomLabels = Qt::UserRole + 11,
    ThumbUrl = Qt::UserRole + 12,
    FileUrl = Qt::UserRole + 13,
    DefaultCid = Qt::UserRole + 14,
    SelectArea = Qt::UserRole + 15,
    SettingThumbUrl = Qt::UserRole + 16,
    SettingFileUrl = Qt::UserRole + 17,
    Unit = Qt::UserRole + 18,
    CacheFile = Qt::UserRole + 22
};
}

namespace ListItemId {
enum : int {
    Add = 275,
    Question = 276,
    More = -100
};
}

#endif // LISTROLES_H
