#ifndef CORDER_H
#define CORDER_H

#include <QColor>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class OrderTableView;
class QPixmap;

// The text of an order-group status of the older order module (0 to 3);
// empty for any other.
QString orderStatusText(int status);

// One order group of the older order module, as "load_order_group" answers
// it. The list's rows point to their records, so a record outlives its row.
class COrder
{
    Q_DECLARE_TR_FUNCTIONS(COrder)

public:
    static constexpr int RowHeight = 90;
    static constexpr int CodeColumn = 1;
    static constexpr int PictureColumn = 2;
    static constexpr int CustomerColumn = 3;
    static constexpr int TimeColumn = 4;
    static constexpr int StatusColumn = 5;

    void read(const QVariantMap &map);

    QString idText() const { return QString::number(id); }
    QStringList imageList() const { return images; }
    QString loadOrderCommand() const;
    // Any status but 0 means the factory has looked at the group.
    bool isViewed() const { return status != 0; }
    QString statusText() const { return orderStatusText(status); }
    QColor statusColor() const;
    // The read mark, as "setOrderStatus" takes it.
    QVariantMap viewedStatusMap() const;
    void setStatus(int value) { status = value; }

    // Rewrites the group's row, with its thumbnail made here and now.
    void showInRow(OrderTableView *table, int row);
    // Writes the texts and the record of the row; the thumbnail comes apart.
    void writeRow(OrderTableView *table, int row);
    // The thumbnail in its frame, white or grey as the row's background.
    static void showThumb(OrderTableView *table, int row, const QPixmap &thumb);

    int id = 0;
    int cid = 0;
    QString customer;
    QString create_time;
    QString order_code;
    int status = 0;
    QStringList images;
};

#endif // CORDER_H
