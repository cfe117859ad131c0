/*
 * Turns the goods lists' operations on the store endpoint into signals: a public method builds a
 * command, sends it and hands back the reply, and the text arrives later through the matching
 * signal, unparsed. The three operations on goods ids share send(), while loading has a path of
 * its own, because a slow answer to an old load must not replace a newer list. A null return means
 * there is no reply to wait for, and no signal follows.
 */
#include "onsaleviewutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;

OnSaleViewUtil::OnSaleViewUtil(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

QNetworkReply *OnSaleViewUtil::send(const QString &command, void (OnSaleViewUtil::*done)(QString))
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("store"))->getData(command, false, false);
    if (!reply)
        return nullptr;
    Fendal::VReply::onFinished(reply, this, [this, done](QNetworkReply *ended) {
        emit(this->*done)(QString::fromUtf8(ended->readAll()));
    });
    return reply;
}

QNetworkReply *OnSaleViewUtil::loadGoods(const QString &cid, const QString &lid, const QString &state)
{
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("store"))
            ->getData(VCommand(QStringLiteral("load_goods_by_type"))
                              .add(QStringLiteral("cid"), cid)
                              .add(QStringLiteral("state"), state)
                              .add(QStringLiteral("lid"), lid),
                      false, false);
    if (!reply)
        return nullptr;
    // With two quick loads, say serials 1 and 2, the answer to 1 may end last; isLatest then fails
    // for it and its text is dropped unread.
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            emit sLoadDone(QString::fromUtf8(ended->readAll()));
    });
    return reply;
}

QNetworkReply *OnSaleViewUtil::unsoldGoods(const QString &ids)
{
    return send(VCommand(QStringLiteral("update_goods_state")).add(QStringLiteral("ids"), ids)
                        .add(QStringLiteral("state"), QStringLiteral("0")),
                &OnSaleViewUtil::sUnsoldDone);
}

QNetworkReply *OnSaleViewUtil::onSaleGoods(const QString &ids)
{
    return send(VCommand(QStringLiteral("update_goods_state")).add(QStringLiteral("ids"), ids)
                        .add(QStringLiteral("state"), QStringLiteral("1")),
                &OnSaleViewUtil::sOnSaleDone);
}

QNetworkReply *OnSaleViewUtil::deleteGoods(const QString &ids)
{
    return send(VCommand(QStringLiteral("delete_goods")).add(QStringLiteral("ids"), ids),
                &OnSaleViewUtil::sDeleteDone);
}
