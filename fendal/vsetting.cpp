/*
 * Reads and writes the per-user settings through a Store that lives for one call. The constructor
 * sets the application's identity and opens QSettings, and its end writes out what changed. The
 * named getters go through text() or flag() to value(), so a missing key reads as empty text or
 * false before any negation.
 */
#include "vsetting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>

namespace Fendal {

namespace {

QMutex &identityMutex()
{
    static QMutex mutex;
    return mutex;
}

// Opens the store under the handle's identity. The application object's
// names are written only when they differ, so threads do not race on them
// once the first access has set them.
class Store
{
public:
    explicit Store(const VSetting &handle)
    {
        // These virtual calls come before the lock, so no override runs while the non-recursive
        // mutex is held.
        const QString org = handle.orgName();
        const QString dom = handle.domain();
        const QString app = handle.appName();
        {
            QMutexLocker lock(&identityMutex());
            if (QCoreApplication::organizationName() != org)
                QCoreApplication::setOrganizationName(org);
            if (QCoreApplication::organizationDomain() != dom)
                QCoreApplication::setOrganizationDomain(dom);
            if (QCoreApplication::applicationName() != app)
                QCoreApplication::setApplicationName(app);
        }
        // Names are passed explicitly, so the store opened follows this handle even if another
        // thread changes the application's names after the unlock.
        m_settings.reset(new QSettings(QSettings::NativeFormat, QSettings::UserScope, org, app));
    }

    QSettings *operator->() { return m_settings.data(); }

private:
    // Deleted with the Store; the QSettings destructor writes pending changes.
    QScopedPointer<QSettings> m_settings;
};

} // namespace

QString VSetting::appName() const
{
    return QStringLiteral("vomix");
}

QString VSetting::orgName() const
{
    return QStringLiteral("zelkor");
}

QString VSetting::domain() const
{
    return QStringLiteral("zelkor.com");
}

QVariant VSetting::value(const QString &key, const QVariant &defaultValue) const
{
    Q_UNUSED(defaultValue)
    Store store(*this);
    return store->value(key);
}

void VSetting::setValue(const QString &key, const QVariant &value)
{
    Store store(*this);
    store->setValue(key, value);
}

void VSetting::setValues(const QList<QPair<QString, QVariant>> &values)
{
    if (values.isEmpty())
        return;
    // One Store serves the whole list; for a key given twice the later value stays.
    Store store(*this);
    for (const auto &entry : values)
        store->setValue(entry.first, entry.second);
}

void VSetting::remove(const QString &key)
{
    Store store(*this);
    // QSettings also removes the keys below this one: "a" takes "a/b" with it, and an empty key
    // clears everything.
    store->remove(key);
}

QString VSetting::text(const QString &key) const
{
    return value(key).toString();
}

bool VSetting::flag(const QString &key) const
{
    // An invalid variant, 0 and the texts "", "0" and "false" give false, so it works whether the
    // backend returns numbers or text.
    return value(key).toBool();
}

QString VSetting::getCurrentLib() const { return text(QStringLiteral("lid")); }
QString VSetting::getDefaultBrand() const { return text(QStringLiteral("default_brand")); }
QString VSetting::getFacotryName() const { return text(QStringLiteral("factory_name")); }
QString VSetting::getFactoryId() const { return text(QStringLiteral("factory_id")); }
QString VSetting::getFolderName() const { return text(QStringLiteral("folder_name")); }
QString VSetting::getLastPath() const { return text(QStringLiteral("last_location")); }
QString VSetting::getLibVersion() const { return text(QStringLiteral("library_version")); }
QString VSetting::getUserName() const { return text(QStringLiteral("telephone")); }
// Stored as a negative, so a missing key means there is a network.
bool VSetting::hasNetwork() const { return !flag(QStringLiteral("no_network")); }
bool VSetting::isExportFile() const { return flag(QStringLiteral("export_file")); }
// A missing or zero "user_type" counts as a factory.
bool VSetting::isFactory() const { return !flag(QStringLiteral("user_type")); }
bool VSetting::isOffLine() const { return flag(QStringLiteral("isOffLine")); }
bool VSetting::productBind() const { return flag(QStringLiteral("is_product_bind")); }
bool VSetting::showCatelog() const { return flag(QStringLiteral("show_content")); }
bool VSetting::showFrameView() const { return flag(QStringLiteral("show_frameview")); }

void VSetting::setExportFile(bool exportFile)
{
    setValue(QStringLiteral("export_file"), exportFile);
}

void VSetting::setFactoryUrl(const QString &url)
{
    setValue(QStringLiteral("url"), url);
}

void VSetting::saveLastPath(const QString &filePath)
{
    // Keeps the folder only: "/a/b/c.txt" is stored as "/a/b". A folder passed without a trailing
    // slash loses its last part.
    setValue(QStringLiteral("last_location"), QFileInfo(filePath).absolutePath());
}

void VSetting::setColorCatelogFresh()
{
    setValue(QStringLiteral("freshColorCatelog"), 1);
}

bool VSetting::resetColorCatelogFresh()
{
    if (!flag(QStringLiteral("freshColorCatelog")))
        return false;
    // Clearing the mark makes the next call return false until setColorCatelogFresh() runs again.
    setValue(QStringLiteral("freshColorCatelog"), 0);
    return true;
}

} // namespace Fendal
