#ifndef PRODUCTPRICESETDLGUTIL_H
#define PRODUCTPRICESETDLGUTIL_H

#include "waitcursor.h"

#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QNetworkReply;

// Requests of the batch price dialog on the endpoint "price", and the local
// prices it mirrors, each write in one transaction with bound values.
class ProductPriceSetDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit ProductPriceSetDlgUtil(QWidget *parent = nullptr);

    // The saves return their reply (null when nothing was sent) for the
    // caller's send guard; the answer comes as sDoSaveDone.
    QNetworkReply *saveFactoryProductPrices(const QVariantList &entries);
    QNetworkReply *saveFactoryBomPrices(const QVariantList &entries);
    QNetworkReply *saveFactoryColorPrices(const QVariantList &entries);
    // product id -> (client id -> price); clients without a price are left out
    void saveClientProductPrices(const QVariantMap &prices);
    // answered as sDoSaveCoeDone
    QNetworkReply *saveCoefficients(const QVariantList &entries);
    void loadAllProductPrice(const QStringList &productIds);
    void loadClientCoefficient();
    // Blocks until the reply; true at once for no ids.
    bool resetClientCoefficient(const QString &productIds);

    static QVariantList clientPriceEntries(const QVariantMap &prices);
    static bool updateLocalProductPrices(const QVariantList &entries);
    static bool updateLocalColorPrices(const QVariantList &entries);

signals:
    void sLoadAllProductPriceDone(QString reply);
    void sLoadAllBomPriceDone(QString reply);
    void sLoadAllColorPriceDone(QString reply);
    void sDoSaveDone(QString reply);
    void sDoSaveCoeDone(QString reply);
    void sLoadClientCoefficientDone(QString reply);

public slots:
    void loadAllProductPriceDone(QNetworkReply *reply);
    void loadAllBomPriceDone(QNetworkReply *reply);
    void loadAllColorPriceDone(QNetworkReply *reply);
    void doSaveDone(QNetworkReply *reply);
    void doSaveCoeDone(QNetworkReply *reply);
    void loadClientCoefficientDone(QNetworkReply *reply);
    void doSavePriceDone(QNetworkReply *reply);

private:
    QNetworkReply *postSave(const QString &command, const QString &key, const QVariantList &entries);
    static bool updateLocal(const QString &table, const char *idKey, const QVariantList &entries);

    WaitCursor m_wait{WaitCursor::Later};
};

#endif // PRODUCTPRICESETDLGUTIL_H
