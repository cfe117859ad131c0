#include "storedisplaywdtutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;

StoreDisplayWdtUtil::StoreDisplayWdtUtil(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

QNetworkReply *StoreDisplayWdtUtil::watch(QNetworkReply *reply, void (StoreDisplayWdtUtil::*done)(QString))
{
    if (reply) {
        Fendal::VReply::onFinished(reply, this, [this, done](QNetworkReply *ended) {
            emit(this->*done)(QString::fromUtf8(ended->readAll()));
        });
    }
    return reply;
}

QNetworkReply *StoreDisplayWdtUtil::changeClientStore(QByteArray body)
{
    return watch(Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))
                         ->postData(VCommand(QStringLiteral("change_client_store")), body),
                 &StoreDisplayWdtUtil::sUpdateDone);
}

QNetworkReply *StoreDisplayWdtUtil::modifyAllGoods(const QString &state, const QString &clientId)
{
    return watch(Fendal::VNetwork::getInstance(QStringLiteral("store"))
                         ->getData(VCommand(QStringLiteral("modify_all_goods"))
                                           .add(QStringLiteral("state"), state)
                                           .add(QStringLiteral("clientId"), clientId),
                                   false, false),
                 &StoreDisplayWdtUtil::sModifyDone);
}

QNetworkReply *StoreDisplayWdtUtil::addGoodsToStore(const QString &lids, const QString &storeId,
                                                    const QString &clientId)
{
    return watch(Fendal::VNetwork::getInstance(QStringLiteral("store"))
                         ->getData(VCommand(QStringLiteral("add_goods_to_store"))
                                           .add(QStringLiteral("lids"), lids)
                                           .add(QStringLiteral("storeId"), storeId)
                                           .add(QStringLiteral("clientId"), clientId),
                                   false, false),
                 &StoreDisplayWdtUtil::sGoodsOnsaleDone);
}
