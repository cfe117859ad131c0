#ifndef ORDERCARTOPERATIONDELEGATE_H
#define ORDERCARTOPERATIONDELEGATE_H

#include <QStyledItemDelegate>

// The checkout rows are covered by their line cards: nothing to paint.
class OrderCartOperationDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit OrderCartOperationDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // ORDERCARTOPERATIONDELEGATE_H
