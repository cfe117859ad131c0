/*
 * Holds the request fields, sends commands to the server and keeps replies in a cache shared by
 * the whole process. Derived classes read the fields filled by the setters and pass finished
 * commands to runCommand, postCommand or cachedCommand. The cache has four separate maps, picked
 * by kind, and one mutex guards them all.
 */
#include "albumbaseutil.h"

#include "vdatabase.h"
#include "vnetwork.h"

#include <QHash>
#include <QMutex>

namespace Lissar {

namespace {

struct ReplyCache
{
    QMutex mutex;
    QHash<QString, QString> maps[4];
};

// The first call creates the cache; the language makes this happen once even if several threads
// arrive together.
ReplyCache &replyCache()
{
    static ReplyCache *cache = new ReplyCache; // lives as long as the process
    return *cache;
}

} // namespace

AlbumBaseUtil::AlbumBaseUtil()
    : query(Fendal::VDataBase::getInstance()->getQuery())
{
}

AlbumBaseUtil::AlbumBaseUtil(const AlbumBaseUtil &other) = default;
AlbumBaseUtil &AlbumBaseUtil::operator=(const AlbumBaseUtil &other) = default;
AlbumBaseUtil::~AlbumBaseUtil() = default;

void AlbumBaseUtil::setId(const QString &value) { id = value; }
void AlbumBaseUtil::setName(const QString &value) { name = value; }
void AlbumBaseUtil::setUrl(const QString &value) { url = value; }
void AlbumBaseUtil::setPriority(const QString &value) { priority = value; }
void AlbumBaseUtil::setStrOther(const QString &value) { strOther = value; }
void AlbumBaseUtil::setByteArray(const QByteArray &value) { body = value; }

// Makes the next cachedCommand for this kind and key ask the server again. A kind outside 0 to 3
// is ignored.
void AlbumBaseUtil::clearCache(int kind, const QString &key)
{
    if (kind < 0 || kind > 3)
        return;
    ReplyCache &cache = replyCache();
    QMutexLocker lock(&cache.mutex);
    cache.maps[kind].remove(key);
}

QString AlbumBaseUtil::runCommand(const QString &endpoint, const QString &command)
{
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(endpoint);
    if (!network)
        return QString();
    return network->runCmd(command, false);
}

QString AlbumBaseUtil::postCommand(const QString &endpoint, const QString &command)
{
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(endpoint);
    if (!network)
        return QString();
    // A copy is passed, so the call can't alter the stored body.
    QByteArray sent = body;
    return network->getPostResult(command, sent);
}

// The kind must be 0 to 3, as it indexes the maps directly. The key alone identifies a reply
// within its kind, so it must tell different commands apart.
QString AlbumBaseUtil::cachedCommand(int kind, const QString &key, const QString &endpoint, const QString &command)
{
    ReplyCache &cache = replyCache();
    {
        QMutexLocker lock(&cache.mutex);
        const auto found = cache.maps[kind].constFind(key);
        if (found != cache.maps[kind].constEnd())
            return found.value();
    }
    // not held while waiting: the wait delivers other events
    const QString reply = runCommand(endpoint, command);
    // Two callers missing the same key may both send the command; the later insert replaces the
    // earlier reply.
    QMutexLocker lock(&cache.mutex);
    cache.maps[kind].insert(key, reply);
    return reply;
}

} // namespace Lissar
