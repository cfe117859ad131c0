#ifndef ORDEROPTIONINFO_H
#define ORDEROPTIONINFO_H

#include <QString>

// One choice of an order format attribute.
struct OrderOptionInfo
{
    int fid = 0;
    int id = 0;
    QString text;     // the value the choice puts into the attribute
    QString image;    // picture address, relative or absolute
    bool selected = false;
};

#endif // ORDEROPTIONINFO_H
