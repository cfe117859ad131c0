#ifndef FACTORYSUBORDER_H
#define FACTORYSUBORDER_H

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One sub-order of a factory order group, with its attribute values and money
// lines. The detail dialog owns it; the panel, the money lines and the
// quotation editor hold it by pointer.
class FactorySubOrder
{
public:
    FactorySubOrder();
    ~FactorySubOrder();

    // Keeps the element as source_map and fills the texts from it; attrs and
    // moneys are left as they are.
    void read(QVariantMap map);

    QString id;
    QString group_id;
    QString order_code;
    QString product_name;
    QString product_code;
    QString color;
    QString photo_id; // the order format's script_id, also the pricing script
    QString height;
    QString width;
    QString count;
    QString price;
    QString area;
    QString suit;
    QString money_sum;
    QString discount;
    QString money_final;
    QString pay_percent;
    QString note;
    QString file_url;
    QVariantList attrs;  // maps of "label", "value"
    QVariantList moneys; // maps of "name", "price", "count", "discount", "money"
    QVariantMap source_map;
};

#endif // FACTORYSUBORDER_H
