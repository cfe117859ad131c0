/*
 * Adding goods and updating them both answer through sDoSaveDone, so a listener cannot tell from
 * the signal which of the two was sent; uploadInfo() answers through sUploadInfoDown.
 */
#include "goodsinfodlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;

GoodsInfoDlgUtil::GoodsInfoDlgUtil(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

QNetworkReply *GoodsInfoDlgUtil::post(const QString &command, QByteArray &body,
                                      void (GoodsInfoDlgUtil::*done)(QString))
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("store"))->postData(command, body);
    // Without a reply object there is nothing to wait for and no signal follows, so the caller
    // learns of it only from the null returned.
    if (!reply)
        return nullptr;
    Fendal::VReply::onFinished(reply, this, [this, done](QNetworkReply *ended) {
        emit(this->*done)(QString::fromUtf8(ended->readAll()));
    });
    return reply;
}

QNetworkReply *GoodsInfoDlgUtil::addGoods(QByteArray body)
{
    return post(VCommand(QStringLiteral("add_goods")), body, &GoodsInfoDlgUtil::sDoSaveDone);
}

QNetworkReply *GoodsInfoDlgUtil::updateGoodsInfo(QByteArray body)
{
    return post(VCommand(QStringLiteral("update_goods_info")), body, &GoodsInfoDlgUtil::sDoSaveDone);
}

QNetworkReply *GoodsInfoDlgUtil::uploadInfo(QByteArray body)
{
    return post(VCommand(QStringLiteral("upload_goods_info")), body, &GoodsInfoDlgUtil::sUploadInfoDown);
}
