#ifndef ORDERCARTVIEW_H
#define ORDERCARTVIEW_H

#include <QList>
#include <QTableView>

class OrderAdd;
class OrderAddWood;
class OrderCartModel;
class OrderData;

// The cart's lines, one row each with a check box. The lines are the
// forms' records, held by pointer and never freed here.
class OrderCartView : public QTableView
{
    Q_OBJECT

public:
    explicit OrderCartView(QWidget *parent = nullptr);

    void addOrder(OrderData *line);
    void deleteSelected();
    QList<OrderData *> selectedOrders() const;
    void removeOrders(const QList<OrderData *> &lines);
    void resizeColumns();
    void setAllChecked(bool checked);

    QList<OrderData *> orders() const { return m_orders; }
    OrderCartModel *cartModel() const { return m_model; }
    OrderAdd *editForm() const { return m_editForm; }
    OrderAddWood *woodEditForm() const { return m_woodEditForm; }
    bool isChecked(int row) const;

signals:
    void sUpdateMoney();
    void sUpdateOrderNumber();
    // A wood line goes to the wood edit form, which hands it back through
    // updateOrder(OrderData*, double).
    void sEditWoodOrder(OrderData *line);

public slots:
    void doClick(const QModelIndex &index);
    void doDoubleClicked(const QModelIndex &index);
    void updateOrder(OrderData *line);
    void updateOrder(OrderData *line, double difference);

private:
    void editWoodLine(OrderData *line);
    int rowOfNumber(int cartNo) const;

    OrderCartModel *m_model;
    QList<OrderData *> m_orders;
    OrderAdd *m_editForm = nullptr;
    OrderAddWood *m_woodEditForm = nullptr;
    // numbers are never handed out twice, so a number names one line even
    // after deletions
    int m_nextNumber = 1;
};

#endif // ORDERCARTVIEW_H
