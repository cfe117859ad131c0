/*
 * Loads a brand's carousel rows and deletes entries, reporting the outcome through signals. Online
 * and offline loads both end in _LoadDataFinished, so the receiver need not know the source;
 * online it comes with the answer, offline within the call. Each online load takes a serial, and
 * only the latest may deliver its rows.
 */
#include "vxtvshowcontroller.h"

#include "replyfailure.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "sendguard.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlQuery>

namespace {
Fendal::VNetwork *tvEndpoint()
{
    return Fendal::VNetwork::getInstance(QStringLiteral("tv"));
}
} // namespace

VXTVShowController::VXTVShowController(QObject *parent)
    : VXAbstractController(parent)
{
}

void VXTVShowController::LoadDataOnline(QString brand_name)
{
    // Taken before the request goes out, so the answer to any earlier load is stale from here on.
    const quint64 serial = m_loads.begin();
    // the server reads the brand between single quotes
    QNetworkReply *reply = tvEndpoint()->getData(Fendal::VCommand(QStringLiteral("getTVShowData"))
                                                         .add(QStringLiteral("brand"),
                                                              QLatin1Char('\'') + brand_name + QLatin1Char('\''))
                                                         .toString());
    if (reply) {
        Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
            LoadDataOnlineCallback(ended, serial);
        });
        m_wait.startFor(reply);
    }
    // Online the brand is announced before its rows arrive; offline the rows come first.
    emit _BrandChanged(brand_name);
}

void VXTVShowController::LoadDataOnlineCallback(QNetworkReply *reply, quint64 serial)
{
    // an answer overtaken by a later load fills nothing
    if (!m_loads.isLatest(serial))
        return;
    bool ok = false;
    const QVariant parsed = ::parse(QString::fromUtf8(reply->readAll()), ok);
    // An answer that does not parse to a list is passed on as an empty one, so the receiver still
    // gets its signal.
    emit _LoadDataFinished(ok && parsed.type() == QVariant::List ? parsed.toList() : QVariantList());
}

void VXTVShowController::LoadDataOffLine(QString brand_name)
{
    // An online answer still under way must not replace the local rows later.
    m_loads.dropAll();
    QVariantList rows;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // The name is bound, not pasted in, so a quote in it cannot break the statement.
    query.prepare(QStringLiteral("select * from tv_photo where brand = :brand;"));
    query.bindValue(QStringLiteral(":brand"), brand_name);
    if (query.exec()) {
        static const char *const keys[] = { "id",       "name",  "is_selected", "type",
                                            "priority", "brand", "thumb_url",   "file_url" };
        while (query.next()) {
            QVariantMap row;
            for (const char *key : keys)
                row.insert(QLatin1String(key), query.value(QLatin1String(key)));
            rows << row;
        }
    }
    // A query that fails leaves the rows empty and is reported like a brand without entries.
    emit _LoadDataFinished(rows);
    emit _BrandChanged(brand_name);
}

void VXTVShowController::DeleteTVItem(QStringList ids, QObject *control)
{
    // The ids travel as one text: 4, 7 and 9 become "4,7,9". An empty list, or one holding a
    // single empty id, joins to nothing and is not sent.
    const QString joined = ids.join(QLatin1Char(','));
    if (joined.isEmpty())
        return;
    // the ticks stay until the reload: a second press would delete them again
    if (!SendGuard::begin(control))
        return;
    QNetworkReply *reply = tvEndpoint()->getData(
            Fendal::VCommand(QStringLiteral("deleteTVShowData")).add(QStringLiteral("ids"), joined).toString());
    if (reply) {
        Fendal::VReply::onFinished(reply, this, &VXTVShowController::DeleteDataCallback);
        m_wait.startFor(reply);
    }
    // Ties the end of the sending state begun above to this reply, so the button is held for this
    // request.
    SendGuard::endWith(control, reply);
}

void VXTVShowController::DeleteDataCallback(QNetworkReply *reply)
{
    const QString body = QString::fromUtf8(reply->readAll());
    // Success needs both a clean transfer and the exact body "yes"; any other body counts as a
    // refusal. A cancelled request emits neither signal.
    if (reply->error() == QNetworkReply::NoError && body == QLatin1String("yes"))
        emit _DeleteDataFinished();
    else if (!ReplyFailure::cancelled(reply))
        emit _DeleteDataFailed(ReplyFailure::reason(reply, body));
}
