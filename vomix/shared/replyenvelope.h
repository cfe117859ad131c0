#ifndef REPLYENVELOPE_H
#define REPLYENVELOPE_H

#include <QByteArray>
#include <QString>
#include <QVariant>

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

#endif // REPLYENVELOPE_H
