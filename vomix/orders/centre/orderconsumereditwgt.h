#ifndef ORDERCONSUMEREDITWGT_H
#define ORDERCONSUMEREDITWGT_H

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class OrderCartOperationTableView;
class OrderHttpRequestUtil;
class OrderThreadHelper;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TipLabel;

// An editor of one customer's order: the customer's fields above the lines,
// the count and total under them, the lines' pictures fetched by the order
// and line they belong to. The editors differ in their fields' places, their
// columns, their commands and what their answers bring.
class OrderConsumerEditWgt : public QWidget
{
    Q_OBJECT

public:
    ~OrderConsumerEditWgt() override;

    // The time stamped on what is sent; tests give their own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    OrderThreadHelper *pictureThread() const { return m_thread; }
    TipLabel *toast() const { return m_toast; }

protected:
    OrderConsumerEditWgt(const QString &objectName, const QSize &size, QWidget *parent);

    static QLineEdit *lineEdit(const char *name, const QString &placeholder, const QString &style, QWidget *parent);
    // The customer, phone, date, address, deposit and remark fields; each
    // editor lays them out itself.
    void buildCustomerFields(QWidget *parent, const QString &style, const char *dateName,
                             const QString &dateStyle = QString());
    // The area above the lines that takes the fields.
    QVBoxLayout *addForm();
    // The white area that takes the lines.
    QVBoxLayout *addCentre(int stretch);
    // The white strip under the lines.
    QHBoxLayout *addBar(int stretch);
    // "共 n 件商品，总计 t 元" and the editor's main action after it.
    QPushButton *addTotals(QHBoxLayout *bar, const QString &numberStyle, const QString &action,
                           const char *actionName);
    void setUpTable(OrderCartOperationTableView *table, const QStringList &captions, const QList<int> &widths,
                    QVBoxLayout *centre);

    // Keeps the order and shows its customer's fields.
    void showCustomer(const QVariantMap &order);
    // Shows the order's lines and asks for their pictures; `cacheOnly`
    // pictures belong to no line.
    void showLines(const QStringList &cacheOnly = QStringList());
    // The fields both editors send, trimmed, with the order's id as "gid";
    // the deposit as the exact amount it reads ("" when none is given).
    QVariantMap customerData();
    // Warns and gives false when the customer's name or phone is missing or
    // the deposit is no amount or below zero: nothing may be sent then.
    bool customerGiven();
    // The toast goes to the centre when made, and again each time when
    // `centreEachTime`.
    void showToast(const QString &text, bool centreEachTime);
    // Only this answer means the server kept what was sent.
    static bool isSaved(const QString &reply);
    // Tells the user that `failed` did not happen and why: what the
    // transfer met (`failure`, see OrderHttpRequestUtil::doRequestEnded),
    // else the server's own words or what a broken answer means.
    void showFailure(const QString &failed, const QString &reply, const QString &failure);
    QDateTime now() const;
    // The parent of the parent, `level` times over; null where the chain ends.
    QWidget *ancestor(int level);
    // The deposit typed, read as an amount into its exact text; false for
    // text that is no amount and for a negative one.
    bool readDeposit(QString *exact) const;
    // A request object for one send of `control`: the control is off until
    // the answer has reached `handler` with the action it answers and why it
    // brought nothing; null (send nothing) while an earlier send of the
    // control is on its way.
    OrderHttpRequestUtil *sendOf(
            QPushButton *control,
            std::function<void(const QString &action, const QString &content, const QString &failure)> handler);

    QLineEdit *m_customer = nullptr;
    QLineEdit *m_phone = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_deposit = nullptr;
    QLineEdit *m_remark = nullptr;
    QVariantMap m_order;

protected slots:
    void onTotalPriceChanged();
    void onAmountChanged();
    void onPictureFetched(QString orderId, QString lineId, QString filename);

private:
    QVBoxLayout *m_outer = nullptr;
    OrderCartOperationTableView *m_lines = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    OrderThreadHelper *m_thread = nullptr;
    TipLabel *m_toast = nullptr;
    std::function<QDateTime()> m_clock;
};

#endif // ORDERCONSUMEREDITWGT_H
