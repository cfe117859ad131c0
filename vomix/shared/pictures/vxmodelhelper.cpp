#include "vxmodelhelper.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QStandardItem>
#include <QtConcurrent>

// The pool threads' way back to the helper: they post only while it is
// set, and the helper clears it under the lock as it goes.
struct VXModelHelper::Relay
{
    QMutex lock;
    VXModelHelper *helper = nullptr;
};

VXModelHelper::VXModelHelper(QObject *parent)
    : QObject(parent)
    , m_owner(parent)
    , m_watcher(new QFutureWatcher<bool>(this))
    , m_relay(std::make_shared<Relay>())
{
    m_relay->helper = this;
    // Every icon of a run is posted before the run reports its end, so what
    // is still listed then belongs to entries that made no icon.
    connect(m_watcher, &QFutureWatcher<bool>::finished, this, [this] {
        if (m_watcher->isRunning())
            return;
        m_targets.clear();
        emit iconsDone();
    });
}

VXModelHelper::~VXModelHelper()
{
    // A run still going is cancelled, never waited for: its entries are
    // copies, and what it posts after this goes nowhere.
    m_watcher->cancel();
    QMutexLocker lock(&m_relay->lock);
    m_relay->helper = nullptr;
}

QImage VXModelHelper::iconCanvas(const QString &path, const QSize &size)
{
    QImage picture(path);
    if (picture.isNull())
        return QImage();
    QImage canvas(size, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    if (picture.width() > size.width() || picture.height() > size.height())
        picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage((canvas.width() - picture.width()) / 2, (canvas.height() - picture.height()) / 2, picture);
    return canvas;
}

bool VXModelHelper::makeItemIcon(const VXModelHelper::ItemData &entry)
{
    const QImage canvas = iconCanvas(entry.path, entry.size);
    if (canvas.isNull())
        return false;
    // Pixmaps and items live on the GUI thread: set the icon there.
    QStandardItem *item = entry.item;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [item, canvas] { item->setIcon(QIcon(QPixmap::fromImage(canvas))); },
        Qt::AutoConnection);
    return true;
}

void VXModelHelper::startIcons(const QList<VXModelHelper::ItemData> &entries)
{
    // The old run's icons that are not in yet never come: the watcher
    // follows the new run from here on.
    m_watcher->cancel();

    const int run = ++m_run;
    for (const ItemData &entry : entries) {
        if (!entry.item)
            continue;
        const bool inModel = entry.item->model() != nullptr;
        m_targets.insert(entry.item,
                         Target{run, inModel, inModel ? QPersistentModelIndex(entry.item->index())
                                                      : QPersistentModelIndex()});
    }

    const std::shared_ptr<Relay> relay = m_relay;
    m_watcher->setFuture(QtConcurrent::mapped(entries, std::function<bool(const ItemData &)>(
                                                           [relay, run](const ItemData &entry) {
        const QImage canvas = iconCanvas(entry.path, entry.size);
        if (canvas.isNull())
            return false;
        QStandardItem *item = entry.item;
        QMutexLocker lock(&relay->lock);
        if (VXModelHelper *helper = relay->helper) {
            QMetaObject::invokeMethod(helper, [helper, run, item, canvas] { helper->applyIcon(run, item, canvas); },
                                      Qt::QueuedConnection);
        }
        return true;
    })));
}

void VXModelHelper::applyIcon(int run, QStandardItem *item, const QImage &canvas)
{
    const auto it = m_targets.constFind(item);
    if (it == m_targets.constEnd() || it->run != run)
        return; // a later run owns this item now
    const Target target = *it;
    m_targets.erase(it);
    // A row removed since the run started has taken its item with it.
    if (target.inModel && !target.index.isValid())
        return;
    item->setIcon(QIcon(QPixmap::fromImage(canvas)));
}
