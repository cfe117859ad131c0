#include "vxstandarditem.h"

#include "photomanager.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QtConcurrent>

#include <atomic>
#include <memory>

namespace {

QAtomicInt g_runningLoads;
// Guarded by g_pendingLock. A slot is only given back under the lock, so a
// request that finds every slot taken and queues itself under the lock is
// always seen by the next computation that ends.
QMap<VXStandardItem *, QString> g_pendingLoads;
QMutex g_pendingLock;

bool takeSlot()
{
    for (;;) {
        const int running = g_runningLoads.loadAcquire();
        if (running >= VXStandardItem::MaxRunningLoads)
            return false;
        if (g_runningLoads.testAndSetOrdered(running, running + 1))
            return true;
    }
}

} // namespace

VXStandardItem::VXStandardItem() = default;

VXStandardItem::VXStandardItem(const QString &text)
    : QStandardItem(text)
{
}

// A computation's watcher. Whether the computation has begun is decided
// once, between the pool thread that begins it and the item that drops it.
class VXStandardItem::Watcher : public QFutureWatcher<QIcon>
{
public:
    enum State { Queued, Running, Dropped };
    const std::shared_ptr<std::atomic<int>> state = std::make_shared<std::atomic<int>>(Queued);
};

VXStandardItem::~VXStandardItem()
{
    removePending();
    // Nothing here waits for the pool: a computation reads its own file and
    // hands its icon to its watcher, which outlives the item when it must.
    for (Watcher *watcher : qAsConst(m_running)) {
        disconnect(watcher, nullptr, this, nullptr);
        dropComputation(watcher);
    }
}

void VXStandardItem::dropComputation(Watcher *watcher)
{
    // the slot is given back as the item's own, not passed on
    const auto giveBack = [] {
        QMutexLocker lock(&g_pendingLock);
        g_runningLoads.fetchAndSubOrdered(1);
    };
    int queued = Watcher::Queued;
    if (watcher->future().isFinished() || watcher->state->compare_exchange_strong(queued, Watcher::Dropped)) {
        // over, or it returns at once when the pool takes it up
        delete watcher;
        giveBack();
        return;
    }
    // still reading: its slot stays taken until it ends
    connect(watcher, &Watcher::finished, watcher, [watcher, giveBack] {
        watcher->deleteLater();
        giveBack();
    });
}

int VXStandardItem::runningLoads()
{
    return g_runningLoads.loadAcquire();
}

int VXStandardItem::pendingLoads()
{
    QMutexLocker lock(&g_pendingLock);
    return g_pendingLoads.size();
}

bool VXStandardItem::isPending(const VXStandardItem *item)
{
    QMutexLocker lock(&g_pendingLock);
    return g_pendingLoads.contains(const_cast<VXStandardItem *>(item));
}

void VXStandardItem::loadIcon(const QString &path)
{
    if (QThread::currentThread() != thread()) {
        // the watcher and the icon belong to the item's thread; the call is
        // dropped with the item if that goes first
        QMetaObject::invokeMethod(this, [this, path] { loadIcon(path); }, Qt::QueuedConnection);
        return;
    }
    if (!takeSlot()) {
        QMutexLocker lock(&g_pendingLock);
        if (!takeSlot()) {
            g_pendingLoads.insert(this, path);
            return;
        }
    }
    startComputation(path);
}

void VXStandardItem::startComputation(const QString &path)
{
    auto *watcher = new Watcher;
    m_watcher = watcher;
    m_running.append(watcher);
    connect(watcher, &Watcher::finished, this, [this, watcher] { computationEnded(watcher); });
    const std::shared_ptr<std::atomic<int>> state = watcher->state;
    watcher->setFuture(QtConcurrent::run([state, path] {
        int queued = Watcher::Queued;
        if (!state->compare_exchange_strong(queued, Watcher::Running))
            return QIcon();
        return createIcon(path);
    }));
}

QIcon VXStandardItem::createIcon(const QString &path)
{
    return PhotoManager::iconFromPicture(path, 130, 130);
}

void VXStandardItem::setIconFinished()
{
    if (m_watcher && m_running.contains(m_watcher))
        computationEnded(m_watcher);
}

void VXStandardItem::computationEnded(Watcher *watcher)
{
    if (!m_running.removeOne(watcher))
        return;
    // an older computation that a later request overtook only frees its slot
    if (watcher == m_watcher) {
        if (!watcher->isCanceled() && watcher->future().resultCount() > 0)
            setIcon(watcher->result());
        m_watcher = nullptr;
    }
    watcher->deleteLater();
    startNextPending();
}

void VXStandardItem::startNextPending()
{
    VXStandardItem *next = nullptr;
    QString path;
    {
        QMutexLocker lock(&g_pendingLock);
        if (g_pendingLoads.isEmpty()) {
            g_runningLoads.fetchAndSubOrdered(1);
            return;
        }
        auto first = g_pendingLoads.begin();
        next = first.key();
        path = first.value();
        g_pendingLoads.erase(first);
    }
    // the freed slot passes straight to the waiting item
    if (QThread::currentThread() == next->thread())
        next->startComputation(path);
    else
        QMetaObject::invokeMethod(next, [next, path] { next->startComputation(path); },
                                  Qt::QueuedConnection);
}

void VXStandardItem::removePending()
{
    QMutexLocker lock(&g_pendingLock);
    g_pendingLoads.remove(this);
}

void VXStandardItem::downloadFinished(QString localPath)
{
    // a failed transfer leaves no file: keep the icon shown meanwhile
    if (QFileInfo(localPath).size() <= 0)
        return;
    setIcon(PhotoManager::iconFromPicture(localPath, 130, 130));
}
