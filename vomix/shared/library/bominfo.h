#ifndef BOMINFO_H
#define BOMINFO_H

#include <QString>

// One material of the material library, as it travels between screens.
struct BomInfo
{
    BomInfo();

    int id = 0;
    QString name;
    QString labelName;
    QString fileUrl;
    QString thumbUrl;
    QString price; // a dealer's own price when it has one
    QString unit;
};

#endif // BOMINFO_H
