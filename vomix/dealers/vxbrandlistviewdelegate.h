#ifndef VXBRANDLISTVIEWDELEGATE_H
#define VXBRANDLISTVIEWDELEGATE_H

#include <QStyledItemDelegate>

// Paints a brand row and, on the factory's default brand, the red "默认" badge.
class VXBrandListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int DefaultBrandRole = Qt::UserRole + 18;

    explicit VXBrandListViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the badge of a row in `rect` goes.
    static QRect badgeRect(const QRect &rect);
};

#endif // VXBRANDLISTVIEWDELEGATE_H
