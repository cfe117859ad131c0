#ifndef SENDGUARD_H
#define SENDGUARD_H

class QNetworkReply;
class QObject;

// One request in flight per send, save, delete or place control. The control
// (a widget or an action: anything with an "enabled" property) is off from
// the request until its answer, error or time-out, and a second press in
// between sends nothing:
//
//   if (!SendGuard::begin(button))
//       return;                        // already on its way
//   QNetworkReply *reply = ...;
//   VReply::onFinished(reply, this, ...);
//   SendGuard::endWith(button, reply); // after the handler: see below
//
// A synchronous send holds a SendGuard::Scope for as long as it waits.
// The control comes back however the request ends: answered, refused,
// timed out, dropped, or its reply destroyed before it finished.
class SendGuard
{
public:
    // False while an earlier send of `control` has not ended: send nothing.
    // A null control always starts (there is nothing to guard).
    static bool begin(QObject *control);
    // Ends the send of `control` and turns the control back on (unless it
    // was off before the send began).
    static void end(QObject *control);
    // Ends the send once `reply` has ended and its handlers have run
    // (handlers a quiet wait held back included), or once it is destroyed.
    // A null reply (nothing was sent) ends it at once.
    static void endWith(QObject *control, QNetworkReply *reply);
    static bool isSending(const QObject *control);

    class Scope
    {
    public:
        explicit Scope(QObject *control);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        // False: another send of the control is on its way; send nothing.
        bool started() const { return m_started; }
        explicit operator bool() const { return m_started; }

    private:
        QObject *m_control;
        bool m_started;
    };
};

#endif // SENDGUARD_H
