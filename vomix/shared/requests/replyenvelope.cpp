/*
 * Splits a reply into its envelope and turns loosely typed ids into a positive int, with 0
 * standing for every value refused.
 */
#include "replyenvelope.h"

#include <QJsonDocument>
#include <QVariantMap>

#include <climits>
#include <cmath>

ReplyEnvelope parseReply(const QByteArray &json)
{
    const QVariantMap map = QJsonDocument::fromJson(json).toVariant().toMap();
    ReplyEnvelope envelope;
    envelope.status = map.value(QStringLiteral("status")).toString();
    envelope.msg = map.value(QStringLiteral("msg")).toString();
    envelope.data = map.value(QStringLiteral("data"));
    return envelope;
}

int positiveId(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double: {
        const double number = value.toDouble();
        // Checked before the cast, since converting a double outside int's range is undefined. 7.0
        // gives 7, while 7.5 gives 0.
        if (!std::isfinite(number) || number < 1 || number > INT_MAX || std::floor(number) != number)
            return 0;
        return int(number);
    }
    case QVariant::String:
    case QVariant::ByteArray: {
        const QString text = value.toString();
        // INT_MAX has ten digits, so longer text is refused, leading zeros included; ten digits
        // still fit a qlonglong, which lets the range be checked below without overflow.
        if (text.isEmpty() || text.size() > 10)
            return 0;
        for (const QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return 0;
        }
        const qlonglong number = text.toLongLong();
        return number >= 1 && number <= INT_MAX ? int(number) : 0;
    }
    default:
        return 0;
    }
}
