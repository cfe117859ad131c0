#ifndef VXCATELOGDELEGATE_H
#define VXCATELOGDELEGATE_H

#include <QStyledItemDelegate>

// The catalogue tree's delegate; it paints as the standard one does and is
// the place for the tree's own look.
class VXCatelogDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
};

#endif // VXCATELOGDELEGATE_H
