#ifndef ORDERCARTMAINDELEGATE_H
#define ORDERCARTMAINDELEGATE_H

#include <QStyledItemDelegate>

// Paints the cart's check and delete pictures, the product (picture and
// name) and the two price lines.
class OrderCartMainDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit OrderCartMainDelegate(QObject *parent = nullptr);

    // The line's picture as the product cell shows it: at most 90 high.
    static QPixmap productPicture(const QString &file);
    // The values of the price cell's two lines: unit price with its unit
    // word, and the total rounded to whole yuan.
    static QString unitPriceText(const QModelIndex &index);
    static QString totalText(const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // ORDERCARTMAINDELEGATE_H
