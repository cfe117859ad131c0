#ifndef QUIETWAITFIXTURE_H
#define QUIETWAITFIXTURE_H

// A synchronous request in progress, as any screen makes one while it holds
// its rows or items: the program's common wait.

#include "fakemakerservice.h"
#include "vwait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace QuietWaitFixture {

// Sends a request and waits for it as the program does; while it waits,
// once `ms` have passed, `during` runs and the answer is let go. `ms` is
// counted by a precise timer started in the wait: it comes due after every
// timer of the screen started before it with an interval of about `ms`
// less a twentieth (the slack of a coarse timer).
inline void duringARequest(VomixTest::FakeMakerService *service, int ms, const std::function<void()> &during)
{
    VomixTest::FakeMakerService::Reply held = VomixTest::FakeMakerService::yes();
    held.held = true;
    service->onPath(QStringLiteral("/quietwait"), held);
    QObject context;
    service->whenHeld(QStringLiteral("/quietwait"), &context, [service, ms, during, &context] {
        const auto passed = std::make_shared<bool>(false);
        QTimer::singleShot(ms, Qt::PreciseTimer, &context, [passed] { *passed = true; });
        QTest::qWaitFor([passed] { return *passed; }, ms + 20000);
        during();
        service->release(QStringLiteral("/quietwait"));
    });
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(service->url(QStringLiteral("/quietwait")))));
    QVERIFY(Fendal::VWait::forReply(reply, ms + 30000));
    delete reply;
}

} // namespace QuietWaitFixture

#endif // QUIETWAITFIXTURE_H
