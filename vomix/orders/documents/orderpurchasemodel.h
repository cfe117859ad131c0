#ifndef ORDERPURCHASEMODEL_H
#define ORDERPURCHASEMODEL_H

#include <QWidget>

class OrderData;
class QGridLayout;
class QLabel;

// One product cell of the purchase order: the line's picture, name, note
// and its ordering attributes, six rows to a column pair.
class OrderPurchaseModel : public QWidget
{
    Q_OBJECT

public:
    explicit OrderPurchaseModel(QWidget *parent = nullptr);

    void setOrder(OrderData *line);

    QGridLayout *attributeGrid() const { return m_infoLay; }

private:
    void buildAttributeGrid(OrderData *line);

    QLabel *m_lbPhoto;
    QLabel *m_lblPname;
    QLabel *m_lblNote;
    QGridLayout *m_infoLay;
};

#endif // ORDERPURCHASEMODEL_H
