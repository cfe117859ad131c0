#ifndef ORDERDETAILWIDGETNEW_H
#define ORDERDETAILWIDGETNEW_H

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class Button;
class OrderAdd;
class OrderData;
class OrderEdit;
class QGridLayout;
class QLabel;
class QTextEdit;

// One door or window line in a dealer's order group: picture, the customer
// data of the line and its ordering attributes; while the sizes are not
// measured, the size and the attribute forms open from here.
class OrderDetailWidgetNew : public QWidget
{
    Q_OBJECT

public:
    explicit OrderDetailWidgetNew(QWidget *parent = nullptr);

    void setOrder(OrderData *line, const QString &sizeState);
    void setSizeState(const QString &sizeState);

    QGridLayout *attributeGrid() const { return m_infoLay; }
    QLabel *photo() const { return m_lbPhoto; }
    OrderAdd *sizeForm() const { return m_orderAdd; }
    OrderEdit *attributeForm() const { return m_orderEdit; }

signals:
    void sUpdateMoney(const QString &oldMoney, const QString &newMoney);

public slots:
    void doEditUser();
    void doFactory();
    void doUpdateOrder(OrderData *line, double change);
    void editOrderOk(OrderData *line, double change);

private:
    void loadPhoto(const OrderData &line);
    void buildAttributeGrid(OrderData *line);
    void fillColumn(const OrderData &line);
    void emitMoney(const OrderData &line, double change);
    QWidget *editorParent();
    void place(QWidget *form);

    std::weak_ptr<OrderData> m_line;
    QPointer<OrderAdd> m_orderAdd;
    QPointer<OrderEdit> m_orderEdit;
    QList<QLabel *> m_values;
    QLabel *m_gridName = nullptr;
    QLabel *m_lbPhoto;
    QLabel *m_lblName;
    QLabel *m_lblColor;
    QLabel *m_lblPosition;
    QLabel *m_lblWidth;
    QLabel *m_lblHeight;
    QLabel *m_lblCount;
    QLabel *m_lblArea;
    QLabel *m_lblPrice;
    QLabel *m_lblMoney;
    QTextEdit *m_textEdit;
    Button *m_btnEditUser;
    Button *m_btnEditFactor;
    QGridLayout *m_infoLay;
};

#endif // ORDERDETAILWIDGETNEW_H
