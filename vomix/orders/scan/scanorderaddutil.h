#ifndef SCANORDERADDUTIL_H
#define SCANORDERADDUTIL_H

#include <QObject>
#include <QVariantList>

class QNetworkReply;

// The order format of a product, read from the local table, and the save of
// an edited scanned order on the endpoint "scan_order".
class ScanOrderAddUtil : public QObject
{
    Q_OBJECT

public:
    explicit ScanOrderAddUtil(QObject *parent = nullptr);

    // Entries {"label", "combox_list", "price_list"} in "priority" order;
    // also emitted with sLoadOrderFormat before it returns.
    QVariantList readOrderFormat(const QString &scriptId);
    // The answer comes with sDoSaveDone; null when nothing could be sent.
    QNetworkReply *saveOrder(const QByteArray &body);

signals:
    void sLoadOrderFormat(const QVariantList &formats);
    void sDoSaveDone(const QString &text);
};

#endif // SCANORDERADDUTIL_H
