/*
 * Fills an order line from a server map, puts evaluated door sizes over it and hands out a pointer
 * that shows whether the line still exists. The map is kept whole in source beside the fields read
 * from it.
 */
#include "orderdata.h"

#include "photomanager.h"

#include <QFileInfo>

namespace {

QString textOf(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

} // namespace

// Fields not read here, such as discount, attributes and cart_no, keep what they held before.
void OrderData::fromMap(const QVariantMap &map)
{
    source = map;
    id = textOf(map, "id");
    file_url = textOf(map, "file_url");
    // Emptied first, so a line filled again does not keep its former picture when the new one is
    // not in the cache. Nothing is downloaded here.
    picture = QPixmap();
    if (!file_url.isEmpty()) {
        const QString path = PhotoManager::cachePathForUrl(file_url);
        if (QFileInfo(path).isFile())
            picture.load(path);
    }
    group_id = textOf(map, "group_id");
    order_code = textOf(map, "order_code");
    product_name = textOf(map, "product_name");
    color = textOf(map, "color");
    height = textOf(map, "height");
    width = textOf(map, "width");
    count = textOf(map, "count");
    area = textOf(map, "area");
    money_final = textOf(map, "money_final");
    price = textOf(map, "price");
    overlap_width = textOf(map, "overlap_width");
    overlap_count = textOf(map, "overlap_count");
    user_note = textOf(map, "user_note");
    user_select = textOf(map, "user_select");
    note = textOf(map, "note");
    position = textOf(map, "position");
    photo_id = textOf(map, "photo_id");
}

std::weak_ptr<OrderData> OrderData::watch()
{
    // shares the token's count, so it empties with the line and owns nothing
    return std::shared_ptr<OrderData>(m_life.token, this);
}

void OrderData::setDoorNames(const ScriptDoor &door)
{
    this->door = door;
    // These replace the sizes read by fromMap; area and price are left as they were.
    height = door.heightValue;
    width = door.widthValue;
    count = door.countValue;
}
