/*
 * Copies one sub-order from a map into the text fields, through a table that pairs each key with a
 * member pointer, and keeps the whole map beside them.
 */
#include "factorysuborder.h"

FactorySubOrder::FactorySubOrder() = default;

FactorySubOrder::~FactorySubOrder() = default;

void FactorySubOrder::read(QVariantMap map)
{
    // A new text field needs a row here. A key absent from the map empties its field, since the
    // invalid QVariant reads as an empty text, so a second read() leaves none of these texts from
    // the first. A number 3 reads as "3".
    const struct
    {
        const char *key;
        QString FactorySubOrder::*field;
    } texts[] = {
        { "id", &FactorySubOrder::id },
        { "group_id", &FactorySubOrder::group_id },
        { "order_code", &FactorySubOrder::order_code },
        { "product_name", &FactorySubOrder::product_name },
        { "product_code", &FactorySubOrder::product_code },
        { "color", &FactorySubOrder::color },
        { "photo_id", &FactorySubOrder::photo_id },
        { "height", &FactorySubOrder::height },
        { "width", &FactorySubOrder::width },
        { "count", &FactorySubOrder::count },
        { "price", &FactorySubOrder::price },
        { "area", &FactorySubOrder::area },
        { "suit", &FactorySubOrder::suit },
        { "money_sum", &FactorySubOrder::money_sum },
        { "discount", &FactorySubOrder::discount },
        { "money_final", &FactorySubOrder::money_final },
        { "pay_percent", &FactorySubOrder::pay_percent },
        { "note", &FactorySubOrder::note },
        { "file_url", &FactorySubOrder::file_url },
    };
    source_map = map;
    for (const auto &text : texts)
        this->*text.field = map.value(QString::fromLatin1(text.key)).toString();
}
