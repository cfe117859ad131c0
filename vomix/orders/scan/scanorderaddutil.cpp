/*
 * Reads a product's order format from the local database and posts an edited scanned order to the
 * server. The format comes back at once, both as return value and as signal, while the answer to a
 * save arrives later through its own signal.
 */
#include "scanorderaddutil.h"

#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlQuery>
#include <QVariantMap>

ScanOrderAddUtil::ScanOrderAddUtil(QObject *parent)
    : QObject(parent)
{
}

QVariantList ScanOrderAddUtil::readOrderFormat(const QString &scriptId)
{
    QVariantList formats;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT label, combox_list, price_list FROM order_format WHERE script_id = ? "
                                 "ORDER BY priority"));
    query.addBindValue(scriptId);
    if (query.exec()) {
        while (query.next()) {
            // Both lists are stored as one text with semicolons: "a;b;c" becomes three items, and
            // an empty column becomes a list with one empty string, not an empty list.
            formats << QVariantMap {
                { QStringLiteral("label"), query.value(0).toString() },
                { QStringLiteral("combox_list"), query.value(1).toString().split(QLatin1Char(';')) },
                { QStringLiteral("price_list"), query.value(2).toString().split(QLatin1Char(';')) },
            };
        }
    }
    // Sent even when the query failed or found nothing; receivers then get an empty list.
    emit sLoadOrderFormat(formats);
    return formats;
}

QNetworkReply *ScanOrderAddUtil::saveOrder(const QByteArray &body)
{
    QByteArray data = body;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("scan_order"))
                               ->postData(QStringLiteral("&cmd=edit_scan_order"), data);
    if (!reply)
        return nullptr;
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this,
                               [this](QNetworkReply *ended) { emit sDoSaveDone(QString::fromUtf8(ended->readAll())); });
    return reply;
}
