/*
 * Turns one product's detail entries into a list of maps and hands it on through sDetailData, from
 * the local table or from the server's JSON reply. loadDetail keeps the product id, which
 * reloadDetail asks for again. A newest load that fails still emits, with an empty list, so
 * receivers need no separate failure path.
 */
#include "productcustomerutil.h"

#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlQuery>
#include <QVariantMap>

ProductCustomerUtil::ProductCustomerUtil(QObject *parent)
    : QObject(parent)
{
}

void ProductCustomerUtil::setLocalMode(bool local)
{
    m_localMode = local;
}

void ProductCustomerUtil::loadDetail(const QString &productId)
{
    // Taken before the branch, so a local load also outdates a server request still under way.
    const quint64 serial = m_loads.begin();
    m_productId = productId;
    if (m_localMode) {
        loadLocal();
        return;
    }
    bool serialized = false;
    const QByteArray json = ::serialize(QVariantMap{{QStringLiteral("pid"), productId}}, serialized);
    QByteArray body = Fendal::VCommand::formData(json);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))
                                   ->postData(Fendal::VCommand(QStringLiteral("load_product_detail")), body);
    if (!reply) {
        // no session: the screens add no detail tab, as for a failed load
        emit sDetailData(QVariantList());
        return;
    }
    // The serial is captured by value: each reply is judged by its own load, not by the product
    // id, which two loads of the same product would share.
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        // the entries of a product asked for before the newest one show nowhere
        if (m_loads.isLatest(serial))
            loadDetailDone(ended);
    });
}

void ProductCustomerUtil::reloadDetail()
{
    loadDetail(m_productId);
}

void ProductCustomerUtil::loadLocal()
{
    QVariantList details;
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // The columns are read by position below (0 id, 1 content, 2 file_url), so the select must
    // keep this order.
    query.prepare(QStringLiteral(
            "select id,content,file_url from product_detail where `from`=0 and pid = ? order by priority"));
    query.addBindValue(m_productId);
    if (query.exec()) {
        while (query.next()) {
            details << QVariantMap{{QStringLiteral("id"), query.value(0).toString()},
                                   {QStringLiteral("content"), query.value(1).toString()},
                                   {QStringLiteral("file_url"), query.value(2).toString()}};
        }
    }
    emit sDetailData(details);
}

void ProductCustomerUtil::loadDetailDone(QNetworkReply *reply)
{
    bool parsed = false;
    const QVariant value = ::parse(QString::fromUtf8(reply->readAll()), parsed);
    // an error page may well be JSON: a failed request brings no entries
    QVariantList details;
    if (parsed && reply->error() == QNetworkReply::NoError)
        details = value.toList();
    emit sDetailData(details);
}

void ProductCustomerUtil::updateInfoDone(QNetworkReply *reply)
{
    bool parsed = false;
    const QVariantMap answer = ::parse(QString::fromUtf8(reply->readAll()), parsed).toMap();
    // A refusal is told by the flag "no" in the JSON, not by the network error.
    if (answer.value(QStringLiteral("flag")).toString() == QLatin1String("no"))
        emit sDetailUpdateFail(answer.value(QStringLiteral("msg")).toString());
    else
        emit sDetailUpdate();
}
