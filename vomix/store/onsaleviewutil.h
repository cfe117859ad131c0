#ifndef ONSALEVIEWUTIL_H
#define ONSALEVIEWUTIL_H

#include "loadserial.h"

#include <QWidget>

class QNetworkReply;

// Requests of the goods lists on the "store" endpoint. Each answer comes back
// as its operation's signal with the reply text; a load answer comes back
// only while no later load was asked for.
class OnSaleViewUtil : public QWidget
{
    Q_OBJECT

public:
    explicit OnSaleViewUtil(QWidget *parent = nullptr);

    QNetworkReply *loadGoods(const QString &cid, const QString &lid, const QString &state);
    QNetworkReply *unsoldGoods(const QString &ids);
    QNetworkReply *onSaleGoods(const QString &ids);
    QNetworkReply *deleteGoods(const QString &ids);

signals:
    void sLoadDone(QString content);
    void sUnsoldDone(QString content);
    void sOnSaleDone(QString content);
    void sDeleteDone(QString content);

private:
    QNetworkReply *send(const QString &command, void (OnSaleViewUtil::*done)(QString));

    LoadSerial m_loads;
};

#endif // ONSALEVIEWUTIL_H
