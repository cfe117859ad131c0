#include "transferengine.h"

#include "bulktransfer.h"
#include "curllibrary.h"

#include <QSocketNotifier>
#include <QThreadStorage>

#include <sys/socket.h>
#include <unistd.h>

namespace Fendal {

struct EngineCallbacks
{
    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        static_cast<TransferEngine *>(self)->watch(socket, what);
        return 0;
    }

    // Every connection's socket is made and closed here, so its notifiers
    // can stay with it from the first byte to the close.
    static curl_socket_t onOpen(void *self, curlsocktype purpose, curl_sockaddr *address)
    {
        const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC,
                                              address->protocol);
        if (socket == CURL_SOCKET_BAD)
            return socket;
        if (purpose == CURLSOCKTYPE_IPCXN) {
            // room for a whole upload part: it leaves in one write instead
            // of a wake-up per piece the kernel takes
            const int sendBuffer = 1024 * 1024;
            ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        }
        static_cast<TransferEngine *>(self)->m_connections.insert(socket);
        return socket;
    }

    static int onClose(void *self, curl_socket_t socket)
    {
        auto *engine = static_cast<TransferEngine *>(self);
        engine->m_connections.remove(socket);
        engine->forget(socket);
        return ::close(socket);
    }

    static int onTimer(CURLM *, long msecs, void *self)
    {
        auto *engine = static_cast<TransferEngine *>(self);
        // libcurl may not be called from here: a due timer runs from the loop
        if (msecs < 0)
            engine->m_timer.stop();
        else
            engine->m_timer.start(int(qMin<long>(msecs, 24L * 3600 * 1000)));
        return 0;
    }
};

namespace {

// Easy handles kept for the next transfer: they keep what they learnt
// (addresses, sessions), and making one costs more than resetting it.
const int kSpareHandles = 16;

} // namespace

TransferEngine *TransferEngine::forCurrentThread(QString *error)
{
    static QThreadStorage<TransferEngine *> engines;
    if (engines.hasLocalData())
        return engines.localData();
    const CurlFunctions *api = CurlLibrary::functions(error);
    if (!api)
        return nullptr;
    auto *engine = new TransferEngine(api);
    engines.setLocalData(engine);
    return engine;
}

TransferEngine::TransferEngine(const CurlFunctions *api)
    : m_api(api), m_multi(api->multiInit())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    m_api->multiSetopt(m_multi, CURLMOPT_SOCKETFUNCTION, &EngineCallbacks::onSocket);
    m_api->multiSetopt(m_multi, CURLMOPT_SOCKETDATA, this);
    m_api->multiSetopt(m_multi, CURLMOPT_TIMERFUNCTION, &EngineCallbacks::onTimer);
    m_api->multiSetopt(m_multi, CURLMOPT_TIMERDATA, this);
    // a few pictures of one server at once, each on a kept connection
    m_api->multiSetopt(m_multi, CURLMOPT_MAXCONNECTS, 32L);
}

TransferEngine::~TransferEngine()
{
    // the sockets go with the multi handle; their notifiers go here
    m_api->multiSetopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
    m_api->multiSetopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
    for (void *easy : qAsConst(m_spare))
        m_api->easyCleanup(easy);
    m_api->multiCleanup(m_multi);
    for (const Watch &w : qAsConst(m_watches)) {
        delete w.read;
        delete w.write;
    }
}

void *TransferEngine::takeHandle()
{
    void *easy = m_spare.isEmpty() ? m_api->easyInit() : m_spare.takeLast();
    if (easy) {
        m_api->easySetopt(easy, CURLOPT_OPENSOCKETFUNCTION, &EngineCallbacks::onOpen);
        m_api->easySetopt(easy, CURLOPT_OPENSOCKETDATA, this);
        m_api->easySetopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &EngineCallbacks::onClose);
        m_api->easySetopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    }
    return easy;
}

void TransferEngine::giveBack(void *easy)
{
    if (!easy)
        return;
    if (m_spare.size() >= kSpareHandles) {
        m_api->easyCleanup(easy);
        return;
    }
    m_api->easyReset(easy);
    m_spare.append(easy);
}

void TransferEngine::add(BulkTransfer *transfer)
{
    if (m_inCurl) {
        m_toAdd.append(transfer);
        return;
    }
    const CURLMcode code = m_api->multiAddHandle(m_multi, transfer->m_easy);
    if (code != CURLM_OK) {
        transfer->fail(QNetworkReply::UnknownNetworkError, QStringLiteral("cannot start the transfer"));
        return;
    }
    // Under way now rather than one trip through the event loop later: on a
    // kept connection the request goes out at once.
    m_timer.stop();
    act(CURL_SOCKET_TIMEOUT, 0);
}

void TransferEngine::cancel(BulkTransfer *transfer)
{
    if (m_inCurl) {
        m_toCancel.append(transfer);
        return;
    }
    m_toAdd.removeAll(transfer);
    if (transfer->m_easy)
        m_api->multiRemoveHandle(m_multi, transfer->m_easy);
}

// Turning a notifier on or off wakes the thread's event loop (the poll set
// changes), which costs as much as the part of a picture it waits for. So
// the read notifier of a connection stays on from its first use to its
// close, also while the connection waits idle for the next transfer; only
// a wake-up that comes while libcurl does not read the socket turns it off.
void TransferEngine::watch(int socket, int what)
{
    if (what == CURL_POLL_REMOVE && !m_connections.contains(socket)) {
        // not a connection (a resolver's wake-up socket): closed right after
        forget(socket);
        return;
    }
    Watch &w = m_watches[socket];
    const bool in = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool out = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    w.wantsRead = in;
    if (in && !w.read) {
        w.read = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        connect(w.read, &QSocketNotifier::activated, this, [this, socket] { readable(socket); });
    }
    if (out && !w.write) {
        w.write = new QSocketNotifier(socket, QSocketNotifier::Write, this);
        connect(w.write, &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_OUT); });
    }
    if (w.read && in)
        w.read->setEnabled(true);
    // a writable socket would wake the loop without end
    if (w.write)
        w.write->setEnabled(out);
}

void TransferEngine::readable(int socket)
{
    const auto w = m_watches.constFind(socket);
    if (w == m_watches.cend())
        return;
    if (!w->wantsRead) {
        // an idle connection the server closed, say: libcurl finds out
        // when it takes the connection again
        w->read->setEnabled(false);
        return;
    }
    act(socket, CURL_CSELECT_IN);
}

void TransferEngine::forget(int socket)
{
    const Watch w = m_watches.take(socket);
    // possibly from inside the notifier's own signal: off now, gone later
    for (QSocketNotifier *notifier : {w.read, w.write}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
}

void TransferEngine::act(int socket, int events)
{
    if (m_inCurl) {
        // a nested event loop inside one of our own signals: come back later
        m_timer.start(0);
        return;
    }
    int running = 0;
    m_inCurl = true;
    m_api->multiSocketAction(m_multi, socket, events, &running);
    m_inCurl = false;
    runDeferred();
    collect();
}

void TransferEngine::runDeferred()
{
    const QList<QPointer<BulkTransfer>> cancels = m_toCancel;
    m_toCancel.clear();
    for (const QPointer<BulkTransfer> &transfer : cancels) {
        if (transfer && transfer->m_running && !transfer->m_finished) {
            m_api->multiRemoveHandle(m_multi, transfer->m_easy);
            transfer->complete(CURLE_ABORTED_BY_CALLBACK);
        }
    }
    const QList<QPointer<BulkTransfer>> adds = m_toAdd;
    m_toAdd.clear();
    for (const QPointer<BulkTransfer> &transfer : adds) {
        if (transfer && transfer->m_running)
            add(transfer);
    }
}

void TransferEngine::collect()
{
    QList<QPair<QPointer<BulkTransfer>, int>> done;
    int left = 0;
    while (CURLMsg *message = m_api->multiInfoRead(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        BulkTransfer *transfer = nullptr;
        m_api->easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char **>(&transfer));
        const int code = message->data.result;
        m_api->multiRemoveHandle(m_multi, message->easy_handle);
        if (transfer)
            done.append(qMakePair(QPointer<BulkTransfer>(transfer), code));
    }
    // a finished handler may delete other transfers or start new ones
    for (const auto &entry : qAsConst(done)) {
        if (entry.first && !entry.first->m_finished)
            entry.first->complete(entry.second);
    }
}

} // namespace Fendal
