#ifndef BOM_H
#define BOM_H

#include <QList>
#include <QMetaType>
#include <QPixmap>
#include <QString>

// The material that fills one area of a product picture: its library data,
// its picture and the materials the area may take instead.
struct Bom
{
    QString defaultId;   // the area's own default material
    QString id;
    QString styleId;     // not empty: the picture is drawn from a grid style
    QString bindBomId;   // the material bound to a grid style
    QString name;
    QString price;
    QString retailPrice;
    int unit = 0;
    QString fileUrl;
    QString localPath;   // picture-cache file of fileUrl
    bool isReplace = false; // the product picture is made transparent under the area
    QPixmap pixmap;
    QList<int> bomIds;   // candidate materials of the area
};

Q_DECLARE_METATYPE(Bom)

#endif // BOM_H
