/*
 * Picks the evidence for the failure text: error code and HTTP status (0 when there was none)
 * after a failed transfer, otherwise the body.
 */
#include "readfailure.h"

#include "replyfailure.h"

#include <QNetworkReply>

namespace ReadFailure {

QString reason(const QNetworkReply *reply, const QString &body)
{
    if (reply->error() != QNetworkReply::NoError)
        return ReplyFailure::reason(reply->error(),
                                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    return ReplyFailure::reason(body);
}

} // namespace ReadFailure
