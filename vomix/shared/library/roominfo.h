#ifndef ROOMINFO_H
#define ROOMINFO_H

#include <QString>

// One room picture as a list view hands it to the screen that opens it.
struct RoomInfo
{
    RoomInfo();

    int id = 0;
    QString name;
    QString fileUrl;
    QString thumbUrl;
};

#endif // ROOMINFO_H
