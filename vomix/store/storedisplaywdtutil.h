#ifndef STOREDISPLAYWDTUTIL_H
#define STOREDISPLAYWDTUTIL_H

#include <QWidget>

class QNetworkReply;

// Requests of the store card: the store's state with the maker and the
// goods of the dealer in the store.
class StoreDisplayWdtUtil : public QWidget
{
    Q_OBJECT

public:
    explicit StoreDisplayWdtUtil(QWidget *parent = nullptr);

    QNetworkReply *changeClientStore(QByteArray body);
    QNetworkReply *modifyAllGoods(const QString &state, const QString &clientId);
    QNetworkReply *addGoodsToStore(const QString &lids, const QString &storeId, const QString &clientId);

signals:
    void sUpdateDone(QString content);
    void sModifyDone(QString content);
    void sGoodsOnsaleDone(QString content);

private:
    QNetworkReply *watch(QNetworkReply *reply, void (StoreDisplayWdtUtil::*done)(QString));
};

#endif // STOREDISPLAYWDTUTIL_H
