#ifndef PRODUCTINFO_H
#define PRODUCTINFO_H

#include "bominfo.h"
#include "colorinfo.h"

#include <QMap>
#include <QString>
#include <QVariantList>

// One product with the colour and material chosen for it. Every screen fills
// the same slots, so the order and types of the members are fixed; the aux
// slots carry what the product screens put there for each other.
struct ProductInfo
{
    ProductInfo();

    QString id;
    QString name;
    QString thumbUrl;
    QString fileUrl;
    QString auxText1;
    QString auxText2;
    QString defaultCid;
    QString auxText3;
    QString note;
    QString price;
    QString unit;
    QString auxText4;
    int auxNumber = 0;
    QMap<QString, QString> auxMap;
    ColorInfo color;
    BomInfo bom;
    bool bomAgain = false; // the matching window's last material choice was a re-pick
    QString bomGroup;      // material group of that choice
    QVariantList auxList;
    QString auxText6;
};

#endif // PRODUCTINFO_H
