#ifndef PLUGINLIBRARY_H
#define PLUGINLIBRARY_H

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class QPluginLoader;

// A part of the program kept in a plugin beside it (libvomix_<name>.so in
// the program's folder) because it links a library family that a start must
// not map: OpenCV, Qt Multimedia, QtScript, printing. The plugin is loaded
// with the first call that needs it, once, from any thread, and stays
// loaded. When it is missing or unusable the instance is null, the reason
// names the file, and it is logged once; each caller says what it does then.
class PluginLibrary
{
public:
    // "opencv" stands for libvomix_opencv.so.
    explicit PluginLibrary(const QString &name);
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary &) = delete;
    PluginLibrary &operator=(const PluginLibrary &) = delete;

    // The plugin's root object as its interface, or null with the reason.
    template<typename Interface>
    Interface *instance(QString *error = nullptr)
    {
        QObject *root = object(error);
        Interface *found = qobject_cast<Interface *>(root);
        if (root && !found && error)
            *error = offersNot(qobject_interface_iid<Interface *>());
        return found;
    }
    QObject *object(QString *error = nullptr);

    bool isLoaded() const { return m_root.load(std::memory_order_acquire) != nullptr; }
    // The file looked for in the current folder.
    QString fileName() const;

    // Where plugins are looked for: the program's folder unless set. A
    // test points it at an empty folder to see a plugin missing; a plugin
    // loaded already stays, one that failed is looked for again.
    static QString folder();
    static void setFolder(const QString &folder);

private:
    QString offersNot(const char *iid) const;

    const QString m_name;
    std::atomic<QObject *> m_root { nullptr };
    QMutex m_mutex;
    QPluginLoader *m_loader = nullptr;
    QString m_error;
    int m_failedIn = -1; // the folder setting that the last failure saw
};

#endif // PLUGINLIBRARY_H
