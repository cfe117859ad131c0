#ifndef SCANORDERVIEWUTIL_H
#define SCANORDERVIEWUTIL_H

#include <QObject>
#include <QStringList>

class QNetworkReply;

// The requests of the scanned-order table on the endpoint "scan_order".
class ScanOrderViewUtil : public QObject
{
    Q_OBJECT

public:
    explicit ScanOrderViewUtil(QObject *parent = nullptr);

    // Waits for the answer, at most the command time-out (then an empty
    // text); "yes" means the orders are gone.
    QString deleteOrders(const QStringList &ids);
    // Sends one order's price; its answer comes with sDoSaveDone. Null when
    // nothing could be sent (no session).
    QNetworkReply *saveOrderMoney(const QString &id, const QByteArray &body);

signals:
    // `id` is the order the save was for.
    void sDoSaveDone(const QString &id, const QString &text);
};

#endif // SCANORDERVIEWUTIL_H
