#ifndef PICTUREREQUEST_H
#define PICTUREREQUEST_H

#include <QString>

// A thumbnail a list still has to fetch.
struct PictureRequest
{
    enum Kind { Material = 0, Product = 1, Room = 2, Colour = 3, ColourSetting = 4, Case = 5 };

    int id = 0;
    int kind = 0;
    QString url;
};

#endif // PICTUREREQUEST_H
