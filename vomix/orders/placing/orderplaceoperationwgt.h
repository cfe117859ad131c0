#ifndef ORDERPLACEOPERATIONWGT_H
#define ORDERPLACEOPERATIONWGT_H

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class OrderHttpRequestUtil;
class OrderPlaceOperationTableView;
class OrderThreadHelper;
class QPushButton;
class QVBoxLayout;

// The composer: a measured order's lines with one column per default order
// format, sent to the factory as one order group by "下单".
class OrderPlaceOperationWgt : public QWidget
{
    Q_OBJECT

public:
    explicit OrderPlaceOperationWgt(QWidget *parent = nullptr);
    ~OrderPlaceOperationWgt() override;

    void loadData(QVariantMap dataMap);

    OrderPlaceOperationTableView *tableView() const { return m_table; }
    QPushButton *placeButton() const { return m_btnPlace2Factory; }
    QVariantMap orderMap() const { return m_order; }
    // The parameter text and order list the send would post now.
    QString parameterText(const QVariantMap &dataMap) const;
    QVariantList orderList() const;
    // Whether every line's price is an amount, so that the order may go.
    bool linesPriced() const;
    // The lines as the table shows them, for a sheet: the names of the
    // columns with values, then one row of texts a line.
    QStringList shownHeaders() const;
    QList<QStringList> shownRows() const;

signals:
    // The factory took the order: the order centre shows its group list.
    void placeOrderClicked();

public slots:
    void onSendClicked(QVariantMap dataMap);
    void onPlace2FactoryClicked(bool checked);
    void onDoRequestDone(QString action, QString content);
    void onDownloadFinished(int row, QString filename);
    void onDeletePressed(int row);

private:
    void setupForm();
    void initTableView();
    QWidget *ancestor(int level);

    QWidget *m_centerWidget = nullptr;
    QVBoxLayout *m_centerLayout = nullptr;
    QPushButton *m_btnPlace2Factory = nullptr;
    OrderPlaceOperationTableView *m_table = nullptr;
    OrderHttpRequestUtil *m_request = nullptr;
    OrderThreadHelper *m_thread = nullptr;
    QVariantMap m_order;
};

#endif // ORDERPLACEOPERATIONWGT_H
