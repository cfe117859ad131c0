#ifndef TRANSFERENGINE_H
#define TRANSFERENGINE_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class QSocketNotifier;

namespace Fendal {

class BulkTransfer;
struct CurlFunctions;

// The libcurl multi handle of one thread, driven by that thread's event
// loop: a notifier per socket that libcurl watches and one timer. Its
// connection cache keeps connections open for the next transfer to the
// same server. Made with the first bulk transfer of a thread, gone with
// the thread.
class TransferEngine : public QObject
{
    Q_OBJECT

public:
    // Null when libcurl cannot be loaded (`error` says why).
    static TransferEngine *forCurrentThread(QString *error);
    ~TransferEngine() override;

    const CurlFunctions &api() const { return *m_api; }

    // Takes the transfer's easy handle into the multi handle.
    void add(BulkTransfer *transfer);
    // Takes it out again; from inside a libcurl call, once that has returned.
    void cancel(BulkTransfer *transfer);

    // Inside a libcurl call: handles can only be taken out afterwards.
    bool isBusy() const { return m_inCurl; }

    // A configured easy handle, new or given back earlier.
    void *takeHandle();
    void giveBack(void *easy);

private:
    explicit TransferEngine(const CurlFunctions *api);

    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
        bool wantsRead = false;
    };

    friend struct EngineCallbacks;
    void watch(int socket, int what);
    void forget(int socket);
    void readable(int socket);
    void act(int socket, int events);
    void collect();
    void runDeferred();

    const CurlFunctions *m_api;
    void *m_multi = nullptr;
    QHash<int, Watch> m_watches;
    QSet<int> m_connections; // sockets opened for connections, not yet closed
    QTimer m_timer;
    bool m_inCurl = false;
    QList<QPointer<BulkTransfer>> m_toAdd;
    QList<QPointer<BulkTransfer>> m_toCancel;
    QList<void *> m_spare;
};

} // namespace Fendal

#endif // TRANSFERENGINE_H
