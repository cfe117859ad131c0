#ifndef BOMLABELCALLS_H
#define BOMLABELCALLS_H

#include <QByteArray>
#include <QString>

#include <functional>

class QNetworkReply;
class QObject;

// The calls both material group editors' helpers make the same way: a
// command to the label server, the mirror flags post and the replacement of
// a local group.
class BomLabelCalls
{
public:
    // Sends `command` to the label server; `done` gets the reply text, or an
    // empty text right away when there is no server or no reply (then null
    // comes back). Nothing comes once `context` is gone.
    static QNetworkReply *fetch(const QString &command, QObject *context,
                                const std::function<void(const QString &)> &done);
    // Nobody waits for the answer.
    static void postFlags(const QByteArray &body, QObject *context);
    // Replaces every local group that holds one of `bids` by the new one,
    // all in one transaction; `firstColour` empty stores no first colour.
    static bool replaceLocalGroup(const QString &bids, const QString &colourIds, const QString &firstColour,
                                  const QString &name);
};

#endif // BOMLABELCALLS_H
