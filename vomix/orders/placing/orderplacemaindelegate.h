#ifndef ORDERPLACEMAINDELEGATE_H
#define ORDERPLACEMAINDELEGATE_H

#include <QStyledItemDelegate>

// Paints the check pictures of column 0 and the order code of column 1,
// with the new tag in the cell's top-left corner while the factory has not
// opened the group.
class OrderPlaceMainDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The new tag's distance from the cell's top and left edges.
    static constexpr int TagInset = 6;

    explicit OrderPlaceMainDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // ORDERPLACEMAINDELEGATE_H
