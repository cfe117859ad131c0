#ifndef PLACEDORDERLOOKUP_H
#define PLACEDORDERLOOKUP_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QNetworkReply;

// Reads back whether the service holds an order whose sending got no
// answer: it may have taken it all the same, and sending it again would
// make it twice. The local order list is read page by page (newest first)
// for the order with the id or the number asked for, up to MostPages
// pages: a list longer than that, without the order in what was read,
// fails rather than calling it missing. The lookup deletes itself once it
// has said how it ended.
class PlacedOrderLookup : public QObject
{
    Q_OBJECT

public:
    enum Outcome { Found, Missing, Failed };

    // `key` is "id" or "order_no", `value` what it must read.
    PlacedOrderLookup(const QString &cid, const QString &key, const QString &value, QObject *parent = nullptr);

    void start();

    // Orders read per page, and the pages read at most.
    static const int PageSize = 50;
    static const int MostPages = 20;

signals:
    // Found: `order` is the order as listed. Failed: `reason` says why in
    // the order screens' words.
    void finished(int outcome, const QVariantMap &order, const QString &reason);

private:
    void readPage(int page);
    void takePage(QNetworkReply *reply, int page);
    void end(int outcome, const QVariantMap &order = QVariantMap(), const QString &reason = QString());

    QString m_cid;
    QString m_key;
    QString m_value;
};

#endif // PLACEDORDERLOOKUP_H
