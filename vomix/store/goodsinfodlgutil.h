#ifndef GOODSINFODLGUTIL_H
#define GOODSINFODLGUTIL_H

#include <QWidget>

class QNetworkReply;

// Requests of the goods dialog on the "store" endpoint; each answer comes
// back as its operation's signal with the reply text.
class GoodsInfoDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit GoodsInfoDlgUtil(QWidget *parent = nullptr);

    QNetworkReply *addGoods(QByteArray body);
    QNetworkReply *updateGoodsInfo(QByteArray body);
    QNetworkReply *uploadInfo(QByteArray body);

signals:
    void sLoadDataDone(QString content);
    void sDoSaveDone(QString content);
    void sUploadInfoDown(QString content);

private:
    QNetworkReply *post(const QString &command, QByteArray &body, void (GoodsInfoDlgUtil::*done)(QString));
};

#endif // GOODSINFODLGUTIL_H
