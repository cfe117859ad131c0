#ifndef FACTORYORDERDETAILMODEL_H
#define FACTORYORDERDETAILMODEL_H

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QWidget>

class Button;
class FactoryOrderGroup;
class FactorySubOrder;
class OrderMoneyDetailWidget;
class QGridLayout;
class QLabel;

// One sub-order in the factory's order detail: its picture, number, name,
// amount, note and the attributes its order format defines, and the way to
// its money lines.
class FactoryOrderDetailModel : public QWidget
{
    Q_OBJECT

public:
    explicit FactoryOrderDetailModel(QWidget *parent = nullptr);

    void setOrder(FactorySubOrder *order, FactoryOrderGroup *group);

    // The picture on the 200 × 300 white canvas the panel shows.
    static QPixmap canvasFor(const QPixmap &picture);
    OrderMoneyDetailWidget *moneyWidget() const { return m_moneyWidget; }

signals:
    void sUpdateMoney(const QString &openingTotal, const QString &currentTotal);

public slots:
    void showOrderMoney();
    void doUpdateMoney(const QString &openingTotal, const QString &currentTotal);

private:
    QLabel *addCaption(const QString &text, int row, int column);
    QLabel *addValue(const QString &text, int row, int column, const QString &help, bool fixedWidth);
    void showPhoto();

    QMap<QString, QString> m_attrs;
    FactorySubOrder *m_order = nullptr;
    FactoryOrderGroup *m_group = nullptr;
    QList<QLabel *> m_valueLabels;
    OrderMoneyDetailWidget *m_moneyWidget = nullptr;
    QLabel *m_lblPhoto = nullptr;
    QGridLayout *m_infoLay = nullptr;
    Button *m_btnReadMoney = nullptr;
};

#endif // FACTORYORDERDETAILMODEL_H
