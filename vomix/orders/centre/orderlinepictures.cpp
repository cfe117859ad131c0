/*
 * Lists the id and picture address of each order line, and later puts a fetched picture's path
 * into the table row with the same line id. Both functions read the id key of the line maps, so
 * ids from of() fit the lookup in show().
 */
#include "orderlinepictures.h"

#include "ordercommontableview.h"

#include <QStandardItemModel>

QVector<OrderThreadHelper::LinePicture> OrderLinePictures::of(const QVariantList &lines)
{
    QVector<OrderThreadHelper::LinePicture> pictures;
    pictures.reserve(lines.size());
    for (const QVariant &entry : lines) {
        const QVariantMap line = entry.toMap();
        pictures.append({line.value(QStringLiteral("id")).toString(), line.value(QStringLiteral("file_url")).toString()});
    }
    return pictures;
}

bool OrderLinePictures::show(OrderCommonTableView *table, const QString &shownOrderId, const QString &orderId,
                             const QString &lineId, const QString &path)
{
    if (lineId.isEmpty() || orderId != shownOrderId)
        return false;
    const QVariantList lines = table->allDataList();
    // The list and the model must run in the same row order, since the index found here picks the
    // item.
    for (int row = 0; row < lines.size(); ++row) {
        if (lines.at(row).toMap().value(QStringLiteral("id")).toString() != lineId)
            continue;
        QStandardItem *item = table->itemModel()->item(row, 0);
        if (!item)
            return false;
        item->setData(path, Qt::UserRole + 2);
        return true;
    }
    return false;
}
