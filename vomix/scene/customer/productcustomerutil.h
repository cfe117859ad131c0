#ifndef PRODUCTCUSTOMERUTIL_H
#define PRODUCTCUSTOMERUTIL_H

#include "loadserial.h"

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

    // In local mode sDetailData is emitted before this returns. Only the
    // newest load reports: an answer for a product asked before is dropped.
    void loadDetail(const QString &productId);
    // No load asked so far reports any more (the product was taken away).
    void dropLoads() { m_loads.dropAll(); }
    // The load being answered while sDetailData is emitted; a receiver that
    // takes the entries in later checks it is still the newest.
    quint64 currentLoad() const { return m_loads.latest(); }
    bool isLatestLoad(quint64 load) const { return m_loads.isLatest(load); }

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
    LoadSerial m_loads;
};

#endif // PRODUCTCUSTOMERUTIL_H
