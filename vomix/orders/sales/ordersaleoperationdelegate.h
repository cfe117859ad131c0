#ifndef ORDERSALEOPERATIONDELEGATE_H
#define ORDERSALEOPERATIONDELEGATE_H

#include <QStyledItemDelegate>

// Paints what the sale lines carry without a cell editor: the product's
// picture and name, and the delete mark of the last column.
class OrderSaleOperationDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int PictureLeft = 10;
    static constexpr int PictureHeight = 90;

    explicit OrderSaleOperationDelegate(QObject *parent = nullptr);

    // Where the delete mark of a cell is drawn.
    static QRect deleteRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // ORDERSALEOPERATIONDELEGATE_H
