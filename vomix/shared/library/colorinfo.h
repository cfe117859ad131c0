#ifndef COLORINFO_H
#define COLORINFO_H

#include <QString>

// One colour, as it travels between screens. The setting pictures are the
// product's own pictures in this colour, when it is shown for a product.
struct ColorInfo
{
    ColorInfo();

    int id = 0;
    QString name;
    QString settingThumbUrl;
    QString settingFileUrl;
    QString thumbUrl;
    QString fileUrl;
    QString price; // a dealer's own price when it has one
    QString unit;
};

#endif // COLORINFO_H
