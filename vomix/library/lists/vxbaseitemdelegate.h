#ifndef VXBASEITEMDELEGATE_H
#define VXBASEITEMDELEGATE_H

#include <QStyledItemDelegate>

// Gives every item of a VXBaseView the same size.
class VXBaseItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VXBaseItemDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // VXBASEITEMDELEGATE_H
