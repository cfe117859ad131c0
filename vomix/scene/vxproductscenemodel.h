#ifndef VXPRODUCTSCENEMODEL_H
#define VXPRODUCTSCENEMODEL_H

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Material lookups of the product scenes and the grid-style cache. The
// caches are process-wide and shared by the GUI thread and the render
// workers, so each is read and written under its lock; a query always runs
// on the calling thread's own database connection.
class VXProductSceneModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // --- material groups (table bom_relationship) and records
    static QVariantMap getBomGroup(int bomId);
    static QVariantMap getBomInfo(int bomId);
    static QList<int> getBomIds(int bomId);
    static QList<int> getBomIdsByColor(int bomId, int colorId);
    static QList<int> getBomIdsByColorInBids(int bomId, int colorId, const QList<int> &productBids);
    static QStringList bomColorIds(const QString &bomId);

    // --- grid styles
    // The style record ("styleId", "name", ..., "gridList"), fetched once per
    // style; empty when it cannot be had (and then asked for again next time).
    static QVariantMap getGridStyle(const QString &styleId);
    static QVariantList loadGridStyleLocal(const QString &styleId);
    // An empty id empties the whole cache.
    static void clearCache(const QString &styleId);
    // One group of a style painted for a colour; null while the style cannot
    // be painted. Runs on render workers, hence an image.
    static QImage renderGridStyle(const QString &colorId, const QSize &size, const QString &bomId,
                                  int index, const QString &fallbackBomId, const QString &styleId);
};

#endif // VXPRODUCTSCENEMODEL_H
