#ifndef PRODUCTPRICESELECTDLGUTIL_H
#define PRODUCTPRICESELECTDLGUTIL_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QNetworkReply;

// Requests of the price and coefficient dialog on the endpoint "price", and
// the local tables they mirror. Every local write runs in one transaction
// with bound values: it is all or nothing.
class ProductPriceSelectDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit ProductPriceSelectDlgUtil(QWidget *parent = nullptr);

    // The saves return their reply (null when nothing was sent) for the
    // caller's send guard; a reply still running after the command time-out
    // is aborted, so the guarded control always comes back. The factory
    // prices are answered as sSaveDone, the coefficients as sSaveCoeDone.
    QNetworkReply *saveFactoryBomPrice(const QString &unit, const QString &price, const QStringList &ids);
    QNetworkReply *saveFactoryColorPrice(const QString &unit, const QString &price, const QStringList &ids);
    QNetworkReply *saveFactoryProductPrice(const QString &unit, const QString &price, const QStringList &ids,
                                           const QString &fixedPrice);
    // Only the clients with a price; entries in product, then client order.
    QNetworkReply *saveClientProductPrice(const QStringList &productIds, const QVariantMap &pricesByClient);
    QNetworkReply *saveCoefficients(const QVariantList &entries);
    // Only the newest load of each hands its answer on: the dialog set up
    // again for another record drops what its earlier setup asked for.
    void loadClientCoefficient();
    void loadProductPrice(const QString &productId);

    static QVariantList clientPriceEntries(const QStringList &productIds, const QVariantMap &pricesByClient);
    static bool updateLocalProducts(const QString &unit, const QString &price, const QStringList &ids,
                                    const QString &fixedPrice);
    static bool updateLocalBoms(const QString &unit, const QString &price, const QStringList &ids);
    static bool updateLocalColors(const QString &unit, const QString &price, const QStringList &ids);
    // One coefficient per client: a client's earlier rows are replaced.
    static bool insertLocalCoefficients(const QVariantList &entries);
    // The client prices the service answered with, by their row ids.
    static bool storeClientProductPrices(const QVariantList &entries);

signals:
    void sSaveDone(QString reply);
    void sSaveCoeDone(QString reply);
    void sLoadClientCoefficientDone(QString reply);
    void sLoadProductPriceDone(QString reply);

public slots:
    void doSaveDone(QNetworkReply *reply);
    void doSaveCoeDone(QNetworkReply *reply);
    void loadClientCoefficientDone(QNetworkReply *reply);
    void loadProductPriceDone(QNetworkReply *reply);
    void doSaveClientProductPriceDone(QNetworkReply *reply);

private:
    QNetworkReply *post(const QString &command, const QVariantMap &body);
    QNetworkReply *postSave(const QString &command, const QVariantMap &body,
                            void (ProductPriceSelectDlgUtil::*done)(QNetworkReply *));
    static bool updateLocal(const QString &table, const QString &unit, const QString &price, const QStringList &ids,
                            const QString *fixedPrice);

    WaitCursor m_wait{WaitCursor::Later};
    LoadSerial m_coefficientLoads;
    LoadSerial m_priceLoads;
};

#endif // PRODUCTPRICESELECTDLGUTIL_H
