/*
 * Each slot emits the reply's text read as UTF-8, queues the reply for deletion and gives the wait
 * cursor back, even on a null reply.
 */
#include "productpriceviewutil.h"

#include <QNetworkReply>

ProductPriceViewUtil::ProductPriceViewUtil(QWidget *parent)
    : QWidget(parent)
{
}

void ProductPriceViewUtil::loadBomDone(QNetworkReply *reply)
{
    if (reply) {
        emit sLoadBomDone(QString::fromUtf8(reply->readAll()));
        reply->deleteLater();
    }
    m_wait.restore();
}

void ProductPriceViewUtil::loadColorDone(QNetworkReply *reply)
{
    if (reply) {
        emit sLoadColorDone(QString::fromUtf8(reply->readAll()));
        reply->deleteLater();
    }
    m_wait.restore();
}
