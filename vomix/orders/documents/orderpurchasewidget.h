#ifndef ORDERPURCHASEWIDGET_H
#define ORDERPURCHASEWIDGET_H

#include <QList>
#include <QWidget>

#include <memory>

class Button;
class ClientOrderGroup;
class OrderData;
class OrderPurchaseModel;
class QLabel;
class QVBoxLayout;

// The purchase order of a dealer's order group: the dealer and the group in
// the header, one product cell per order line; exported, printed, its title
// renamed, and the group sent to the factory from here.
class OrderPurchaseWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OrderPurchaseWidget(QWidget *parent = nullptr);

    // The owner hands its record on every showing; a record it has freed
    // since is left alone.
    void setOrderGroup(ClientOrderGroup *group);
    void setOrders(const QList<OrderData *> &orders);

    QWidget *document() const { return m_document; }
    QList<OrderPurchaseModel *> cells() const { return m_cells; }
    // The file of the last export, empty before one.
    QString lastExport() const { return m_lastExport; }

signals:
    void sSendOrder();

public slots:
    void doExport();
    void doPrint();
    void doSend();
    void doRenameTitle();

private:
    void updateSendButton();

    std::weak_ptr<ClientOrderGroup> m_group;
    QList<OrderPurchaseModel *> m_cells;
    QString m_lastExport;
    Button *m_btnBack;
    Button *m_btnExport;
    Button *m_btnPrint;
    Button *m_btnSend;
    Button *m_lblTitle;
    QLabel *m_lblName;
    QLabel *m_lblAddress;
    QLabel *m_lblTelephone;
    QLabel *m_lblContract;
    QWidget *m_document;
    QVBoxLayout *m_cellLayout;
};

#endif // ORDERPURCHASEWIDGET_H
