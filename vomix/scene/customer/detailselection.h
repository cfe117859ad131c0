#ifndef DETAILSELECTION_H
#define DETAILSELECTION_H

#include <QString>

// What the customer has chosen in the product detail window: the colour and
// the room. The record keeps all nine of its texts so that it travels as the
// other screens know it; the window uses six of them.
struct DetailSelection
{
    QString text1;
    QString colourId;
    QString text3;
    QString text4;
    QString colourName;
    QString roomIds;      // comma-separated room ids of the product
    QString roomId;       // the room chosen
    QString roomThumbUrl;
    QString roomFileUrl;
};

#endif // DETAILSELECTION_H
