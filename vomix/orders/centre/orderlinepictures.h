#ifndef ORDERLINEPICTURES_H
#define ORDERLINEPICTURES_H

#include "orderthreadhelper.h"

#include <QVariantList>
#include <QVector>

class OrderCommonTableView;

// The line pictures of a customer's order, asked for by order and line id:
// a picture that comes late finds its own line or none, never the line that
// has its row number now.
class OrderLinePictures
{
public:
    // One picture per line, with the line's id, in line order.
    static QVector<OrderThreadHelper::LinePicture> of(const QVariantList &lines);

    // Puts a fetched picture into the product cell of its line while
    // `table` shows the order `shownOrderId`; false when it shows another
    // order or the line is gone.
    static bool show(OrderCommonTableView *table, const QString &shownOrderId, const QString &orderId,
                     const QString &lineId, const QString &path);
};

#endif // ORDERLINEPICTURES_H
