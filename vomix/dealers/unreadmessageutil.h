#ifndef UNREADMESSAGEUTIL_H
#define UNREADMESSAGEUTIL_H

#include "loadserial.h"

#include <QWidget>

class QNetworkReply;

// Request object of the message panel and the comments page: asks for the
// comments addressed to a user and hands the reply text back, that of the
// newest request only. Never shown.
class UnreadMessageUtil : public QWidget
{
    Q_OBJECT

public:
    explicit UnreadMessageUtil(QWidget *parent = nullptr);

    void loadData(QString toUid);

signals:
    void sLoadDataDone(QString text);

private:
    void loadDataDone(QNetworkReply *reply);

    LoadSerial m_loads;
};

#endif // UNREADMESSAGEUTIL_H
