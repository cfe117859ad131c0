#ifndef ORDERMEASUREOPERATIONWGT_H
#define ORDERMEASUREOPERATIONWGT_H

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class OrderHttpRequestUtil;
class OrderMeasureOperationTableView;
class OrderThreadHelper;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TipLabel;

// The measured sizes of one measuring order: the customer's fields above
// its lines, with one cell per measure format; saved, or saved and handed on
// for placing with the factory.
class OrderMeasureOperationWgt : public QWidget
{
    Q_OBJECT

public:
    explicit OrderMeasureOperationWgt(QWidget *parent = nullptr);
    ~OrderMeasureOperationWgt() override;

    void setDataMap(const QVariantMap &dataMap);
    QVariantMap currentDataMap();

    // The time of day stamped on the measuring; tests give their own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    OrderMeasureOperationTableView *table() const { return m_table; }
    OrderThreadHelper *pictureThread() const { return m_thread; }
    TipLabel *toast() const { return m_toast; }
    QVariantList measureFormats() const { return m_formats; }

signals:
    void btnPlace2FactoryClicked(QVariantMap dataMap);
    void btnMeasureSaveSizeClicked();

private slots:
    void onTotalPriceChanged();
    void onSaveMeasureSizeClicked(bool checked);
    void onPlace2FactoryClicked(bool checked);
    void onDoRequestDone(QString action, QString content);
    void onPictureFetched(QString orderId, QString lineId, QString filename);
    void onAmountChanged();

private:
    QWidget *ancestor(int level);
    bool customerGiven();
    void readMeasureFormats();

    QLineEdit *m_customer = nullptr;
    QLineEdit *m_phone = nullptr;
    QDateEdit *m_measureTime = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_deposit = nullptr;
    QLineEdit *m_measureUser = nullptr;
    QLineEdit *m_remark = nullptr;
    OrderMeasureOperationTableView *m_table = nullptr;
    QPushButton *m_saveSize = nullptr;
    QPushButton *m_place = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    OrderHttpRequestUtil *m_request = nullptr;
    OrderThreadHelper *m_thread = nullptr;
    TipLabel *m_toast = nullptr;
    QVariantMap m_order;
    QVariantList m_formats;
    std::function<QDateTime()> m_clock;
};

#endif // ORDERMEASUREOPERATIONWGT_H
