/*
 * Turns a reply's JSON text into an envelope by way of a variant map, so a missing status or msg
 * simply reads as empty text.
 */
#include "replyenvelope.h"

#include <QJsonDocument>
#include <QVariantMap>

ReplyEnvelope parseReply(const QByteArray &json)
{
    const QVariantMap map = QJsonDocument::fromJson(json).toVariant().toMap();
    ReplyEnvelope envelope;
    envelope.status = map.value(QStringLiteral("status")).toString();
    envelope.msg = map.value(QStringLiteral("msg")).toString();
    envelope.data = map.value(QStringLiteral("data"));
    return envelope;
}
