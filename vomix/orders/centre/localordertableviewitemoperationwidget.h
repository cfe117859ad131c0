#ifndef LOCALORDERTABLEVIEWITEMOPERATIONWIDGET_H
#define LOCALORDERTABLEVIEWITEMOPERATIONWIDGET_H

#include <QWidget>

class QLabel;
class QPushButton;

// The operation cell of a local order row: "[ 下单 ]".
class LocalOrderTableViewItemOperationWidget : public QWidget
{
    Q_OBJECT

public:
    LocalOrderTableViewItemOperationWidget(int row, int column, QWidget *parent = nullptr);

    QPushButton *orderButton() const { return m_button; }
    // A placed order has nothing to place: the cell says it was placed.
    void setPlaced(bool placed);
    QLabel *placedLabel() const { return m_placed; }

signals:
    void OrderPressed(int row, int column);

public slots:
    void OnOrderBtnPressed();

private:
    QPushButton *m_button = nullptr;
    QLabel *m_placed = nullptr;
    int m_row = 0;
    int m_column = 0;
};

#endif // LOCALORDERTABLEVIEWITEMOPERATIONWIDGET_H
