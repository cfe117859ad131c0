/*
 * Finds a plugin file, loads it and hands out its root object. Once the plugin is loaded, object()
 * reads m_root without a lock; until then it works under m_mutex. A failure is remembered together
 * with g_folderSerial, so later calls return the stored reason without touching the file until
 * setFolder() raises the serial.
 */
#include "pluginlibrary.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {

QMutex g_folderMutex;
QString g_folder;
int g_folderSerial = 0;

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // before the application object exists, as during a static set-up
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

PluginLibrary::PluginLibrary(const QString &name)
    : m_name(name)
{
}

// The loader is left alone: unloading code whose objects may still be
// alive (a player, an engine) is never safe, and the process ends soon.
PluginLibrary::~PluginLibrary() = default;

QString PluginLibrary::folder()
{
    QMutexLocker lock(&g_folderMutex);
    return g_folder.isEmpty() ? programFolder() : g_folder;
}

void PluginLibrary::setFolder(const QString &folder)
{
    QMutexLocker lock(&g_folderMutex);
    g_folder = folder;
    // Raised even for an unchanged folder, which makes failed libraries try again.
    ++g_folderSerial;
}

QString PluginLibrary::fileName() const
{
    return QDir(folder()).filePath(QStringLiteral("libvomix_%1.so").arg(m_name));
}

QObject *PluginLibrary::object(QString *error)
{
    if (QObject *root = m_root.load(std::memory_order_acquire))
        return root;
    QMutexLocker lock(&m_mutex);
    // Another thread may have loaded the plugin while this one waited for the mutex.
    if (QObject *root = m_root.load(std::memory_order_relaxed))
        return root;
    int serial = 0;
    {
        // Locked in a scope of its own, because fileName() takes the same non-recursive mutex
        // again through folder(). Reading the serial before the name means that a folder changed
        // in between leads to another try, not to a stale failure.
        QMutexLocker folderLock(&g_folderMutex);
        serial = g_folderSerial;
    }
    if (m_failedIn != serial) {
        const QString file = fileName();
        if (!QFileInfo::exists(file)) {
            m_error = QStringLiteral("cannot load %1: the file is missing").arg(file);
        } else {
            if (!m_loader)
                m_loader = new QPluginLoader;
            m_loader->setFileName(file);
            QObject *root = m_loader->instance();
            if (root) {
                m_error.clear();
                // Release pairs with the acquire load above, so a thread that sees the pointer
                // also sees the plugin's finished set-up.
                m_root.store(root, std::memory_order_release);
                return root;
            }
            m_error = QStringLiteral("cannot load %1: %2").arg(file, m_loader->errorString());
        }
        m_failedIn = serial;
        qWarning().noquote() << m_error;
    }
    if (error)
        *error = m_error;
    return nullptr;
}

QString PluginLibrary::offersNot(const char *iid) const
{
    return QStringLiteral("cannot use %1: it does not offer %2").arg(fileName(), QLatin1String(iid));
}
