#ifndef ORDERDATA_H
#define ORDERDATA_H

#include "scriptrecords.h"

#include <QPixmap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// One customer order line as the order forms, the cart and the order lists
// hand it to each other by pointer.
class OrderData
{
public:
    OrderData() = default;

    // Fills the line from a server map: every value as text, a missing key
    // empty; the picture comes from the local picture cache when it is there.
    void fromMap(const QVariantMap &map);
    // Keeps the evaluator's door sizes and takes them as the line's sizes.
    void setDoorNames(const ScriptDoor &door);
    // A pointer to this line that goes empty when the line is destroyed,
    // for an answer that may come after its owner has let the line go.
    // Lock it where it is used and let the lock go at once: it keeps the
    // line's token alive, not the line.
    std::weak_ptr<OrderData> watch();

    QString id;
    QString group_id;
    QString photo_id;
    QString product_name;
    QPixmap picture;
    QString order_code;
    QString money_final;
    QString discount;
    QString price_difference;
    QString count;
    QString width;
    QString height;
    QString color;
    QString area;
    QString note;
    QString user_note;
    QString price;
    QString position;
    QString user_select; // "name:value;" per attribute
    QString overlap_width;
    QString overlap_count;
    QString file_url;
    QVariantMap attributes;       // entered value by attribute label
    QVariantMap woodAttributes;   // filled by the wood order form
    QVariantMap copiedAttributes; // copied by the line edit form
    QVariantMap moneys;           // the wood order form's price rows
    QVariantMap source;           // the map given to fromMap
    QVariantList list1;
    QVariantList list2;
    int cart_no = 0; // position in the cart, from 1
    ScriptDoor door;

private:
    // Lives as long as this line; a copy is another line and gets its own.
    struct Life
    {
        Life() = default;
        Life(const Life &) {}
        Life &operator=(const Life &) { return *this; }
        std::shared_ptr<char> token = std::make_shared<char>();
    };
    Life m_life;
};

#endif // ORDERDATA_H
