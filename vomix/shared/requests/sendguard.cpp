#include "sendguard.h"

#include "vwait.h"

#include <QNetworkReply>
#include <QPointer>
#include <QVariant>

namespace {

// The send a control is in, kept on the control itself so that it goes
// with it; each send gets its own number, so a late end of an old reply
// never ends a newer send.
const char *const kSend = "_vomix_send";
const char *const kWasEnabled = "_vomix_send_was_enabled";

quint64 nextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

quint64 sendOf(const QObject *control)
{
    return control ? control->property(kSend).toULongLong() : 0;
}

void endSend(QObject *control, quint64 serial)
{
    if (!control || sendOf(control) != serial || serial == 0)
        return;
    control->setProperty(kSend, QVariant());
    const QVariant wasEnabled = control->property(kWasEnabled);
    control->setProperty(kWasEnabled, QVariant());
    if (wasEnabled.toBool())
        control->setProperty("enabled", true);
}

} // namespace

bool SendGuard::begin(QObject *control)
{
    if (!control)
        return true;
    if (sendOf(control) != 0)
        return false;
    control->setProperty(kSend, QVariant::fromValue(nextSerial()));
    const QVariant enabled = control->property("enabled");
    if (enabled.isValid()) {
        control->setProperty(kWasEnabled, enabled.toBool());
        control->setProperty("enabled", false);
    }
    return true;
}

void SendGuard::end(QObject *control)
{
    endSend(control, sendOf(control));
}

void SendGuard::endWith(QObject *control, QNetworkReply *reply)
{
    if (!control)
        return;
    const quint64 serial = sendOf(control);
    if (!reply) {
        endSend(control, serial);
        return;
    }
    const QPointer<QObject> held(control);
    // the reply's handler (VReply) was connected first and may have been held
    // back by a quiet wait: the control comes back after it, in the same queue
    QObject::connect(reply, &QNetworkReply::finished, control, [held, serial] {
        if (held)
            Fendal::VWait::whenQuiet(held.data(), [held, serial] { endSend(held.data(), serial); });
    });
    QObject::connect(reply, &QObject::destroyed, control, [held, serial] {
        if (held)
            Fendal::VWait::whenQuiet(held.data(), [held, serial] { endSend(held.data(), serial); });
    });
}

bool SendGuard::isSending(const QObject *control)
{
    return sendOf(control) != 0;
}

SendGuard::Scope::Scope(QObject *control)
    : m_control(control),
      m_started(begin(control))
{
}

SendGuard::Scope::~Scope()
{
    if (m_started)
        end(m_control);
}
