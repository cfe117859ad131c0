#ifndef ORDERDETAILWIDGETWOOD_H
#define ORDERDETAILWIDGETWOOD_H

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class Button;
class OrderAddWood;
class OrderData;
class OrderEdit;
class QGridLayout;
class QLabel;

// One line of a placed wood order in its group's detail: the picture, the
// dealer's inputs after the wood format and the factory's values after the
// product's order format, each side with a button to its editor.
class OrderDetailWidgetWood : public QWidget
{
    Q_OBJECT

public:
    explicit OrderDetailWidgetWood(QWidget *parent = nullptr);

    void setOrder(OrderData *line, const QString &status);

    QLabel *photoLabel() const { return m_lbPhoto; }
    QGridLayout *factoryGrid() const { return m_infoLay; }
    QGridLayout *userGrid() const { return m_infoLayUser; }
    QList<QLabel *> factoryValueLabels() const { return m_factoryValueLabels; }
    QList<QLabel *> userValueLabels() const { return m_userValueLabels; }
    Button *userButton() const { return m_btnEditUser; }
    Button *factoryButton() const { return m_btnEditFactor; }
    OrderAddWood *userEditor() const { return m_userEditor; }
    OrderEdit *factoryEditor() const { return m_factoryEditor; }

signals:
    void sUpdateMoney(const QString &before, const QString &after);

public slots:
    void doEditUser();
    void doFactory();
    void editOrderOk(OrderData *line, double difference);
    void editFactoryOk(OrderData *line, double difference);

private:
    void showPicture();
    void fillFactoryInfo();
    void fillUserInfo();
    void applyStatus(const QString &status);
    QLabel *valueLabel(const QString &text, int width, const QString &label);
    QWidget *editorOwner() const;
    OrderData *orderLine() const;

    QLabel *m_lbPhoto;
    QGridLayout *m_infoLayUser;
    QGridLayout *m_infoLay;
    Button *m_btnEditUser;
    Button *m_btnEditFactor;
    QLabel *m_productNameLabel = nullptr;
    QList<QLabel *> m_factoryValueLabels;
    QList<QLabel *> m_userValueLabels;
    QString m_cid;
    // empty once the detail has let the line go
    std::weak_ptr<OrderData> m_line;
    QPointer<OrderEdit> m_factoryEditor;
    QPointer<OrderAddWood> m_userEditor;
};

#endif // ORDERDETAILWIDGETWOOD_H
