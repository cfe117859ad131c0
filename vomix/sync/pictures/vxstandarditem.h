#ifndef VXSTANDARDITEM_H
#define VXSTANDARDITEM_H

#include <QIcon>
#include <QList>
#include <QObject>
#include <QStandardItem>

template <typename T>
class QFutureWatcher;

// A list item that can be told about downloads and computes its icon from a
// local picture off the GUI thread. The whole process runs at most
// MaxRunningLoads icon computations at once; further requests wait, one per
// item, and the item with the lowest address starts when a slot frees up.
class VXStandardItem : public QObject, public QStandardItem
{
    Q_OBJECT

public:
    VXStandardItem();
    explicit VXStandardItem(const QString &text);
    ~VXStandardItem() override;

    // May be called from any thread; the icon is set on the item's thread.
    void loadIcon(const QString &path);
    static QIcon createIcon(const QString &path);

    static constexpr int MaxRunningLoads = 20;
    static int runningLoads();
    static int pendingLoads();
    static bool isPending(const VXStandardItem *item);

public slots:
    void downloadFinished(QString localPath);
    void setIconFinished();

private:
    class Watcher;

    // Starts the computation in a slot the caller has already taken.
    void startComputation(const QString &path);
    void computationEnded(Watcher *watcher);
    void removePending();
    // Gives a finished computation's slot to the waiting item with the
    // lowest address, or frees it.
    static void startNextPending();

    // Leaves a computation this item no longer waits for: one that has not
    // begun never does and gives its slot back now, one that has runs on
    // and gives it back when it ends.
    static void dropComputation(Watcher *watcher);

    Watcher *m_watcher = nullptr;  // the latest computation
    QList<Watcher *> m_running;    // started, their end not yet received
};

#endif // VXSTANDARDITEM_H
