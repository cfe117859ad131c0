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

VXStandardItem::~VXStandardItem()
{
    removePending();
    for (Watcher *watcher : qAsConst(m_running)) {
        disconnect(watcher, nullptr, this, nullptr);
        // a computation still queued on the pool is dropped; a running one
        // is waited for, it only reads its own file
        watcher->cancel();
        watcher->waitForFinished();
        {
            QMutexLocker lock(&g_pendingLock);
            g_runningLoads.fetchAndSubOrdered(1);
        }
        delete watcher;
    }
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
    watcher->setFuture(QtConcurrent::run(&VXStandardItem::createIcon, path));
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
