#ifndef ORDERCELLAMOUNTWGT_H
#define ORDERCELLAMOUNTWGT_H

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The number of pieces in a table cell, with minus and plus buttons inside
// the line; every change of the number is reported with its cell.
class OrderCellAmountWgt : public QWidget
{
    Q_OBJECT

public:
    OrderCellAmountWgt(int margin, QWidget *parent = nullptr);

    void setRowColumn(int row, int column);
    // The amount last given to setAmount.
    QString baseAmount() const { return m_baseAmount; }
    QLineEdit *amountLine() const { return m_amountLine; }
    QPushButton *minusButton() const { return m_minus; }
    QPushButton *plusButton() const { return m_plus; }

public slots:
    // Shows the amount without reporting it.
    void setAmount(QString amount);
    int amount();

signals:
    void amountChanged(int row, int column, int amount);

private slots:
    void onMinusClicked(bool checked);
    void onPlusClicked(bool checked);
    void onTextChanged(QString text);

private:
    QLineEdit *m_amountLine = nullptr;
    QString m_lineStyle;
    QString m_minusStyle;
    QString m_plusStyle;
    int m_row = -1;
    int m_column = -1;
    QString m_baseAmount;
    QPushButton *m_minus = nullptr;
    QPushButton *m_plus = nullptr;
};

#endif // ORDERCELLAMOUNTWGT_H
