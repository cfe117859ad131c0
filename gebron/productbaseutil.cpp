/*
 * Keeps the parameters and the local query that derived request objects work with, and sends their
 * server commands. The setters only store values, which a later request reads. The caches are
 * shared by the whole process behind one mutex.
 */
#include "productbaseutil.h"

#include "vdatabase.h"
#include "vnetwork.h"

#include <QHash>
#include <QMutex>

namespace Gebron {

namespace {

struct ProductCaches
{
    QMutex mutex;
    QHash<QString, QVariant> maps[3];
};

ProductCaches &productCaches()
{
    // The static pointer is set once, even when several threads make the first call together.
    static ProductCaches *caches = new ProductCaches; // lives as long as the process
    return *caches;
}

} // namespace

ProductBaseUtil::ProductBaseUtil()
    : query(Fendal::VDataBase::getInstance()->getQuery())
{
}

ProductBaseUtil::ProductBaseUtil(const ProductBaseUtil &other) = default;
ProductBaseUtil &ProductBaseUtil::operator=(const ProductBaseUtil &other) = default;
ProductBaseUtil::~ProductBaseUtil() = default;

void ProductBaseUtil::setId(const QString &value) { id = value; }
void ProductBaseUtil::setName(const QString &value) { name = value; }
void ProductBaseUtil::setUrl(const QString &value) { url = value; }
void ProductBaseUtil::setPriority(const QString &value) { priority = value; }
void ProductBaseUtil::setStrOther(const QVariant &value) { strOther = value; }
void ProductBaseUtil::setByteArray(const QByteArray &value) { body = value; }

void ProductBaseUtil::clearCache(int kind, const QString &key)
{
    ProductCaches &caches = productCaches();
    // The kind indexes the array of three maps, so only 0 to 2 may pass.
    if (kind < 0 || kind > 2)
        return;
    QMutexLocker lock(&caches.mutex);
    caches.maps[kind].remove(key);
}

QString ProductBaseUtil::runCommand(const QString &endpoint, const QString &command)
{
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(endpoint);
    // Without a network object the reply is a null string, which a caller comparing it with "yes"
    // takes as a refusal.
    if (!network)
        return QString();
    return network->runCmd(command, false);
}

} // namespace Gebron
