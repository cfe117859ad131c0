#ifndef REPLYENVELOPE_H
#define REPLYENVELOPE_H

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A route-style reply split into its parts: {"status", "msg", "data"}.
// Which part tells success is the caller's rule.
struct ReplyEnvelope
{
    QString status;
    QString msg;
    QVariant data; // invalid when the reply has no "data"
};

// Text that is no JSON object gives an empty envelope, which every caller
// reads as a failure.
ReplyEnvelope parseReply(const QByteArray &json);

// A field of a reply object (or of any record kept as a map) as text;
// empty when the field is missing.
inline QString fieldText(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

// The id of a record the server made, as its reply gives it: a whole number
// above 0, sent as a JSON number or as a text of decimal digits. Anything
// else (a missing field, "no", an error page, 0, a fraction, a sign, a
// number past int) gives 0, which no record has.
int positiveId(const QVariant &value);

#endif // REPLYENVELOPE_H
