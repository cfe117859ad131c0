/*
 * Keeps small values such as the user's id and last folder in QSettings. Each read, write or
 * removal goes through openStore(), which first sets the application's names from the Setting's
 * virtual methods and then opens the ini file, if a path is set, or else the native store. The
 * QSettings object lives for that one call.
 */
#include "setting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QScopedPointer>
#include <QSettings>

namespace Tarkel {

namespace {

// The application object's names are shared by every thread: written only
// when they change, and then under a lock.
QMutex &namesMutex()
{
    static QMutex mutex;
    return mutex;
}

QSettings *openStore(const Setting &setting, const QString &iniPath)
{
    const QString org = setting.orgName();
    const QString dom = setting.domain();
    const QString app = setting.appName();
    {
        // Comparing and writing share one lock, so no other thread's openStore() can change a name
        // between the two.
        QMutexLocker lock(&namesMutex());
        if (QCoreApplication::organizationName() != org)
            QCoreApplication::setOrganizationName(org);
        if (QCoreApplication::organizationDomain() != dom)
            QCoreApplication::setOrganizationDomain(dom);
        if (QCoreApplication::applicationName() != app)
            QCoreApplication::setApplicationName(app);
    }
    if (!iniPath.isEmpty())
        return new QSettings(iniPath, QSettings::IniFormat);
    // The names are passed in rather than taken from the application object, which another thread
    // may have changed since the lock was released.
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, org, app);
}

} // namespace

QString Setting::appName() const
{
    return QStringLiteral("vomix");
}

QString Setting::orgName() const
{
    return QStringLiteral("zelkor");
}

QString Setting::domain() const
{
    return QStringLiteral("zelkor.com");
}

void Setting::setIni(const QString &path)
{
    m_iniPath = path;
}

QVariant Setting::value(const QString &key, const QVariant &defaultValue) const
{
    Q_UNUSED(defaultValue)
    QScopedPointer<QSettings> store(openStore(*this, m_iniPath));
    return store->value(key);
}

void Setting::setValue(const QString &key, const QVariant &value)
{
    // Destroying the QSettings on return writes the change out, so the next call, with its own
    // object, finds it.
    QScopedPointer<QSettings> store(openStore(*this, m_iniPath));
    store->setValue(key, value);
}

void Setting::remove(const QString &key)
{
    // the store that value() reads, or the key would come back from the file
    QScopedPointer<QSettings> store(openStore(*this, m_iniPath));
    store->remove(key);
}

QString Setting::getUid() const
{
    // A missing key gives an invalid variant, which becomes an empty string here.
    return value(QStringLiteral("uid")).toString();
}

void Setting::setUid(const QString &uid)
{
    setValue(QStringLiteral("uid"), uid);
}

QString Setting::getLastPath() const
{
    return value(QStringLiteral("last_location")).toString();
}

void Setting::saveLastPath(const QString &filePath)
{
    // The last part of the path is cut off even if it names a folder: "/a/b/c.txt" gives "/a/b",
    // and "/a/b" gives "/a".
    setValue(QStringLiteral("last_location"), QFileInfo(filePath).absolutePath());
}

} // namespace Tarkel
