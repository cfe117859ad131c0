#ifndef CELLITEMDELEGATE_H
#define CELLITEMDELEGATE_H

#include <QStyledItemDelegate>

// Paints an option of the drop-down list: its text, and its picture from
// the picture cache.
class CellItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CellItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // CELLITEMDELEGATE_H
