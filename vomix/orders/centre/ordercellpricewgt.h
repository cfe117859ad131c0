#ifndef ORDERCELLPRICEWGT_H
#define ORDERCELLPRICEWGT_H

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

// Original price and unit of an order line, with its discounted price and
// other charges to edit in the cell.
class OrderCellPriceWgt : public QWidget
{
    Q_OBJECT

public:
    explicit OrderCellPriceWgt(QWidget *parent = nullptr);

    void setRowColumn(int row, int column);
    QLineEdit *vipPriceLine() const { return m_vipPrice; }
    QLineEdit *otherPriceLine() const { return m_otherPrice; }
    QLabel *unitLabel() const { return m_unit; }

public slots:
    void setOriginalPrice(QString costPrice);
    QString originalPrice();
    // The unit word of codes 0 to 3; an empty label for any other.
    void setUnit(int unit);
    // The code of the word shown; -1 when the label shows none.
    int unit();
    void setVipPrice(QString vipPrice);
    QString vipPrice();
    void setOtherPrice(QString otherPrice);
    QString otherPrice();

signals:
    void vipPriceChanged(int row, int column, QString vipPrice);
    void otherPriceChanged(int row, int column, QString otherPrice);

private slots:
    void onVipPriceChanged(QString vipPrice);
    void onOtherPriceChanged(QString otherPrice);

private:
    QLabel *m_originalPrice = nullptr;
    QLabel *m_unit = nullptr;
    QLineEdit *m_vipPrice = nullptr;
    QLineEdit *m_otherPrice = nullptr;
    int m_row = -1;
    int m_column = -1;
    QString m_labelStyle;
    QString m_valueStyle;
    QString m_lineStyle;
};

#endif // ORDERCELLPRICEWGT_H
