#ifndef PRODUCTCUSTOMERUTIL_H
#define PRODUCTCUSTOMERUTIL_H

#include <QObject>
#include <QString>
#include <QVariantList>

class QNetworkReply;

// Fetches the detail entries (pictures and texts) of one product for the
// customer screens: from the local table "product_detail" in local mode,
// else from the server.
class ProductCustomerUtil : public QObject
{
    Q_OBJECT

public:
    explicit ProductCustomerUtil(QObject *parent = nullptr);

    void setLocalMode(bool local);
    bool isLocalMode() const { return m_localMode; }
    QString productId() const { return m_productId; }

    // In local mode sDetailData is emitted before this returns.
    void loadDetail(const QString &productId);

public slots:
    void reloadDetail();
    // The end of a detail load.
    void loadDetailDone(QNetworkReply *reply);
    // The end of a detail update; no request of this class asks for one.
    void updateInfoDone(QNetworkReply *reply);

signals:
    void sDetailData(QVariantList details);
    void sDetailUpdateFail(QString message);
    void sDetailUpdate();

private:
    void loadLocal();

    bool m_localMode = false;
    QString m_productId;
};

#endif // PRODUCTCUSTOMERUTIL_H
