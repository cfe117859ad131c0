#ifndef CERTIFICATEDELEGATE_H
#define CERTIFICATEDELEGATE_H

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints a certificate tile: the tile background, lit under the pointer,
// and the picture of the item (its role 259) fitted inside a margin.
class CertificateDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CertificateDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QSize m_size { 170, 125 };
    int m_margin = 10;
    QPixmap m_normal;
    QPixmap m_hover;
};

#endif // CERTIFICATEDELEGATE_H
