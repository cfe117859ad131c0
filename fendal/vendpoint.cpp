#include "vendpoint.h"

#include <QCoreApplication>
#include <QDebug>
#include <QList>
#include <QThread>
#include <QThreadPool>

namespace Fendal {

namespace {

// The registries that have made an endpoint since the application object
// came, and whether endEndpointsAtExit() is due as it goes.
struct Registries
{
    QMutex mutex;
    QList<VEndpoint::Registry *> list;
    bool endDue = false;
};

Registries &registries()
{
    static Registries all;
    return all;
}

} // namespace

// Runs as the application object goes, while it is still there: the network
// thread of an endpoint left running past it would deliver its events to an
// application that is gone. The pool's tasks end first, as one may still send
// through an endpoint, and the managers they made for their requests with
// them (thread-local, deleted as a thread ends). A task still running past
// the bound may be sending through an endpoint: deleting it would pull it
// from under that task, so then every endpoint is left to the exit.
void endEndpointsAtExit()
{
    QList<VEndpoint::Registry *> due;
    {
        Registries &all = registries();
        QMutexLocker lock(&all.mutex);
        // an endpoint asked for from here on is ended by a call of its own
        all.endDue = false;
        due.swap(all.list);
    }
    int bound = 0;
    for (VEndpoint::Registry *registry : qAsConst(due))
        bound = qMax(bound, registry->m_exitBound());
    if (!QThreadPool::globalInstance()->waitForDone(bound)) {
        qWarning() << "VEndpoint: a pool task still runs at exit; the endpoints are left as they are";
        return;
    }
    for (VEndpoint::Registry *registry : qAsConst(due))
        registry->endAll();
}

VEndpoint::VEndpoint(const QString &appKey)
    : m_appKey(appKey)
{
}

VEndpoint::~VEndpoint() = default;

void VEndpoint::setServerUrl(const QString &url)
{
    QMutexLocker lock(&m_mutex);
    m_serverUrl = url;
}

QString VEndpoint::getServerUrl()
{
    QMutexLocker lock(&m_mutex);
    return m_serverUrl;
}

QString VEndpoint::getServerRootPath()
{
    QString url = getServerUrl();
    const int query = url.indexOf(QLatin1Char('?'));
    if (query >= 0)
        url.truncate(query);
    const int slash = url.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        url.truncate(slash);
    return url;
}

VEndpoint::Registry::Registry(Make make, Bound exitBound)
    : m_make(make), m_exitBound(exitBound)
{
}

VEndpoint *VEndpoint::Registry::get(const QString &appKey)
{
    if (appKey.isEmpty())
        return nullptr;
    QMutexLocker lock(&m_mutex);
    VEndpoint *endpoint = m_endpoints.value(appKey);
    if (endpoint)
        return endpoint;
    endpoint = m_make(appKey);
    // outlives the thread that first asked for it
    QCoreApplication *app = QCoreApplication::instance();
    if (app && endpoint->thread() != app->thread())
        endpoint->moveToThread(app->thread());
    m_endpoints.insert(appKey, endpoint);

    Registries &all = registries();
    QMutexLocker allLock(&all.mutex);
    if (!all.list.contains(this))
        all.list.append(this);
    if (!all.endDue) {
        all.endDue = true;
        qAddPostRoutine(endEndpointsAtExit);
    }
    return endpoint;
}

VEndpoint *VEndpoint::Registry::find(const QString &appKey)
{
    QMutexLocker lock(&m_mutex);
    return m_endpoints.value(appKey);
}

void VEndpoint::Registry::endAll()
{
    QList<VEndpoint *> endpoints;
    {
        QMutexLocker lock(&m_mutex);
        endpoints = m_endpoints.values();
        m_endpoints.clear();
    }
    // each takes its replies and its network thread along
    qDeleteAll(endpoints);
}

} // namespace Fendal
