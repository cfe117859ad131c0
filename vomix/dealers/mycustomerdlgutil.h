#ifndef MYCUSTOMERDLGUTIL_H
#define MYCUSTOMERDLGUTIL_H

#include "waitcursor.h"

#include <QWidget>

class QNetworkReply;

// Reply side of loading, deleting and answering the user's own dealers:
// whoever sends a request hands its reply to the matching watch call.
// Never shown.
class MyCustomerDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit MyCustomerDlgUtil(QWidget *parent = nullptr);

    // Each shows the wait cursor until `reply` ends, then runs its handler.
    void watchLoad(QNetworkReply *reply);
    void watchDelete(QNetworkReply *reply);
    void watchReply(QNetworkReply *reply);

    // A load ends with sLoadFinished also without a reply (null).
    void loadDataDone(QNetworkReply *reply = nullptr);
    void deleteDone(QNetworkReply *reply);
    void replyFinished(QNetworkReply *reply);

signals:
    void sLoadDataDone(QString text);
    void sLoadFinished();
    void sDeleteDone(QString text);
    void sReplyFinished(QString text);

private:
    void watch(QNetworkReply *reply, void (MyCustomerDlgUtil::*handler)(QNetworkReply *));

    WaitCursor m_wait{WaitCursor::Later};
};

#endif // MYCUSTOMERDLGUTIL_H
