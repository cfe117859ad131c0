#ifndef STOREDISPLAYWDTUTIL_H
#define STOREDISPLAYWDTUTIL_H

#include <QVariant>
#include <QWidget>

#include <functional>

class QNetworkReply;

// Requests of the store card: the store's state with the maker and the
// goods of the dealer in the store. Each command is on its way once at a
// time: asked again before its answer, error or time-out, it sends nothing
// and returns no reply.
class StoreDisplayWdtUtil : public QWidget
{
    Q_OBJECT

public:
    explicit StoreDisplayWdtUtil(QWidget *parent = nullptr);

    // Answered as sUpdateDone, and as sUpdateDoneFor with `asked`: what the
    // caller needs to know of the request when its answer comes.
    QNetworkReply *changeClientStore(QByteArray body, const QVariant &asked = QVariant());
    QNetworkReply *modifyAllGoods(const QString &state, const QString &clientId);
    QNetworkReply *addGoodsToStore(const QString &lids, const QString &storeId, const QString &clientId);

signals:
    void sUpdateDone(QString content);
    void sUpdateDoneFor(QString content, QVariant asked);
    void sModifyDone(QString content);
    void sGoodsOnsaleDone(QString content);

private:
    QNetworkReply *watch(QObject *send, QNetworkReply *reply, const std::function<void(const QString &)> &done);

    // what each command's send guard is kept on
    QObject m_storeSend;
    QObject m_goodsSend;
    QObject m_onSaleSend;
};

#endif // STOREDISPLAYWDTUTIL_H
