#ifndef PRODUCTBGDELEGATE_H
#define PRODUCTBGDELEGATE_H

#include <QStyledItemDelegate>

// Paints a product background picture over its whole cell, stretched; the
// picture is the item's bytes (Qt::UserRole + 1). No selection or text.
class ProductBGDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // PRODUCTBGDELEGATE_H
