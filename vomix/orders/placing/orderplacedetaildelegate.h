#ifndef ORDERPLACEDETAILDELEGATE_H
#define ORDERPLACEDETAILDELEGATE_H

#include <QFont>
#include <QPen>
#include <QStyledItemDelegate>

// Paints the detail table's pictures, option cells and the two-line state
// cell, and puts "点击报价" back when an offer is edited to nothing.
class OrderPlaceDetailDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit OrderPlaceDetailDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    int attributeCount() const;

    int m_margin = 10;
    int m_pictureHeight = 90;
    int m_pictureWidth = 140;
    int m_optionHeight = 40;
    int m_optionTop = 10;
    int m_optionGap = 10;
    QPen m_statePen;
    QFont m_stateFont;
    QPen m_actionPen;
    QFont m_actionFont;
};

#endif // ORDERPLACEDETAILDELEGATE_H
