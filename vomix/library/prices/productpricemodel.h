#ifndef PRODUCTPRICEMODEL_H
#define PRODUCTPRICEMODEL_H

#include <QDialog>
#include <QVariantMap>

#include <optional>

class QLabel;
class QLineEdit;

// One client's row in the price dialogs: a retail price and a coefficient
// kept in step with the item's base price (price = base x coefficient).
class ProductPriceModel : public QDialog
{
    Q_OBJECT

public:
    explicit ProductPriceModel(QWidget *parent = nullptr);

    void setBasePrice(const QString &text);
    // What both price dialogs do to all their rows at once.
    static void setBasePrices(const QList<ProductPriceModel *> &rows, const QString &text);
    static void showNamesContaining(const QList<ProductPriceModel *> &rows, const QString &text);
    void reset();
    void resetCoefficient();
    void setData(const QVariantMap &record);
    QVariantMap toMap();
    QString discountText() const;
    QString priceText() const;

    void setPid(const QString &id) { m_pid = id; }
    void setBid(const QString &id) { m_bid = id; }
    void setCid(const QString &id) { m_cid = id; }
    void setClientId(const QString &id) { m_clientId = id; }
    void setType(const QString &type) { m_type = type; }
    void setName(const QString &name);
    QString clientId() const { return m_clientId; }
    QString name() const { return m_name; }
    QString defaultCoefficient() const { return m_defaultCoefficient; }

    QLineEdit *priceEdit() const { return m_letPrice; }
    QLineEdit *discountEdit() const { return m_letDiscount; }

signals:
    void sPriceChanged(QString clientId, QString price);

public slots:
    void doChangeDiscount(QString text);
    void doChangedPrice(QString text);

private:
    void connectBoxes();
    void disconnectBoxes();

    QString m_pid;
    QString m_bid;
    QString m_cid;
    QString m_clientId;
    QString m_name;
    QVariantMap m_data;
    QString m_type;
    QString m_defaultCoefficient;
    // none while the base price is no amount
    std::optional<qint64> m_baseCents = 0;

    QLabel *m_lbName = nullptr;
    QLineEdit *m_letPrice = nullptr;
    QLineEdit *m_letDiscount = nullptr;
    QLabel *m_label3 = nullptr;
};

#endif // PRODUCTPRICEMODEL_H
