#ifndef PRODUCTPRICEWIDGETUTIL_H
#define PRODUCTPRICEWIDGETUTIL_H

#include "waitcursor.h"

#include <QVariantList>
#include <QWidget>

class QNetworkReply;

// Requests of the price panel on the endpoint "price", and its local price
// tables.
class ProductPriceWidgetUtil : public QWidget
{
    Q_OBJECT

public:
    explicit ProductPriceWidgetUtil(QWidget *parent = nullptr);

    // sSaveDone carries the answer, sSaveFailed why none came; the reply
    // (null when nothing was sent) is for the send guard of the caller.
    QNetworkReply *savePrices(const QVariantList &records, const QString &clientId);
    QNetworkReply *saveBomPrices(const QVariantList &records, const QString &clientId);
    QNetworkReply *saveColorPrices(const QVariantList &records, const QString &clientId);
    // Blocks until the reply; empty after the time-out.
    QString setPricePassword(const QString &password, const QString &clientId);

    // One price per client and item in the table of the kind ("product",
    // "bom" or "color"), all records in one transaction: false leaves the
    // table as it was.
    static bool storePrices(const QString &kind, const QVariantList &records, const QString &clientId,
                            QString *error = nullptr);

signals:
    void sSaveDone(QString reply);
    // The save's transfer failed (no service, a time-out, an error status):
    // the reason in words for the user. Not sent for a save the program
    // broke off itself.
    void sSaveFailed(QString reason);
    void sLoadAllProductDone(QString reply);

public slots:
    void saveDone(QNetworkReply *reply);
    void loadAllProductDone(QNetworkReply *reply);

private:
    QNetworkReply *post(const QString &command, const QVariantList &records, const QString &clientId);

    WaitCursor m_wait{WaitCursor::Later};
};

#endif // PRODUCTPRICEWIDGETUTIL_H
