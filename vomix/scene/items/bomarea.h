#ifndef BOMAREA_H
#define BOMAREA_H

#include <QList>
#include <QMetaType>
#include <QPolygonF>
#include <QString>
#include <QVariantMap>

// One material area of a product as the product page lists it.
class BomArea
{
public:
    BomArea() = default;
    explicit BomArea(const QVariantMap &record);

    // "x,y;x,y;...t" with every "t" dropped; parts that are no pair are skipped.
    static QPolygonF polygonFromString(const QString &text);

    QString name;
    QPolygonF area;        // fractions of the product picture's size
    QList<int> bids;
    int defaultBid = 0;
    int priority = 0;
};

Q_DECLARE_METATYPE(BomArea)
Q_DECLARE_METATYPE(QList<BomArea>)

#endif // BOMAREA_H
