#ifndef ORDERSALEOPERATIONWGT_H
#define ORDERSALEOPERATIONWGT_H

#include <QDateTime>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class OrderHttpRequestUtil;
class OrderSaleOperationTableView;
class OrderThreadHelper;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TipLabel;

// One sales order to an end customer: its customer fields and lines, saved
// as they are or handed on for measuring.
class OrderSaleOperationWgt : public QWidget
{
    Q_OBJECT

public:
    explicit OrderSaleOperationWgt(QWidget *parent = nullptr);
    ~OrderSaleOperationWgt() override;

    void loadOrder(const QVariantMap &order);
    void setMeasureButtonHidden(bool hidden);

    // The time stamped on an arranged measuring; tests give their own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    OrderSaleOperationTableView *table() const { return m_table; }
    OrderThreadHelper *pictureThread() const { return m_thread; }
    TipLabel *toast() const { return m_toast; }

signals:
    void btnSaleSaveClicked();
    void btnSaleArrangeMeasureClicked();

public slots:
    void onTotalPriceChanged();
    void onAmountChanged();
    void onDeletePressed(int row);
    void onMeasureClicked(bool checked);
    void onSaveClicked(bool checked);
    void onPrintClicked(bool checked);
    void onDoRequestDone(QString action, QString content);
    void onPictureFetched(QString orderId, QString lineId, QString filename);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *ancestor(int level);
    // Warns and gives false when the customer's name or phone is missing.
    bool customerGiven();
    QVariantMap orderBody(const QString &measureTime);
    // Empty while no date is set.
    QString measureDateText() const;

    QLineEdit *m_customer = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_deposit = nullptr;
    QLineEdit *m_remark = nullptr;
    QDateEdit *m_measureDate = nullptr;
    OrderSaleOperationTableView *m_table = nullptr;
    QPushButton *m_measure = nullptr;
    QPushButton *m_weixin = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_print = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    OrderHttpRequestUtil *m_request = nullptr;
    OrderThreadHelper *m_thread = nullptr;
    TipLabel *m_toast = nullptr;
    QVariantMap m_order;
    std::function<QDateTime()> m_clock;
};

#endif // ORDERSALEOPERATIONWGT_H
