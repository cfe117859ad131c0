/*
 * Sends the store card's three commands and reports their answers as signals. Each method takes
 * its own guard first, then passes the reply to watch(), which limits the wait, decodes the text
 * for the method's callback and ties the guard to the reply. As the guards are separate, a state
 * change and a goods request can run side by side. A method that returns null gives no signal, so
 * a caller cannot count on an answer to each call.
 */
#include "storedisplaywdtutil.h"

#include "sendguard.h"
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

// Expects begin() to have succeeded on `send`. endWith is reached for a null reply too, since the
// guard has been taken by then.
QNetworkReply *StoreDisplayWdtUtil::watch(QObject *send, QNetworkReply *reply,
                                          const std::function<void(const QString &)> &done)
{
    if (reply) {
        // a server that never answers frees the command after the command time-out
        Fendal::VNetwork::limitWait(reply);
        Fendal::VReply::onFinished(reply, this, [done](QNetworkReply *ended) {
            done(QString::fromUtf8(ended->readAll()));
        });
    }
    SendGuard::endWith(send, reply);
    return reply;
}

QNetworkReply *StoreDisplayWdtUtil::changeClientStore(QByteArray body, const QVariant &asked)
{
    if (!SendGuard::begin(&m_storeSend))
        return nullptr;
    // `asked` is captured by value: it belongs to this request and still holds when the answer
    // arrives. Both signals carry the same text, the plain one first.
    return watch(&m_storeSend,
                 Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))
                         ->postData(VCommand(QStringLiteral("change_client_store")), body),
                 [this, asked](const QString &content) {
                     emit sUpdateDone(content);
                     emit sUpdateDoneFor(content, asked);
                 });
}

QNetworkReply *StoreDisplayWdtUtil::modifyAllGoods(const QString &state, const QString &clientId)
{
    if (!SendGuard::begin(&m_goodsSend))
        return nullptr;
    return watch(&m_goodsSend,
                 Fendal::VNetwork::getInstance(QStringLiteral("store"))
                         ->getData(VCommand(QStringLiteral("modify_all_goods"))
                                           .add(QStringLiteral("state"), state)
                                           .add(QStringLiteral("clientId"), clientId),
                                   false, false),
                 [this](const QString &content) { emit sModifyDone(content); });
}

QNetworkReply *StoreDisplayWdtUtil::addGoodsToStore(const QString &lids, const QString &storeId,
                                                    const QString &clientId)
{
    // Has a guard separate from modifyAllGoods, so storeOpen can add goods right after the state
    // change has sent its own goods request.
    if (!SendGuard::begin(&m_onSaleSend))
        return nullptr;
    return watch(&m_onSaleSend,
                 Fendal::VNetwork::getInstance(QStringLiteral("store"))
                         ->getData(VCommand(QStringLiteral("add_goods_to_store"))
                                           .add(QStringLiteral("lids"), lids)
                                           .add(QStringLiteral("storeId"), storeId)
                                           .add(QStringLiteral("clientId"), clientId),
                                   false, false),
                 [this](const QString &content) { emit sGoodsOnsaleDone(content); });
}
