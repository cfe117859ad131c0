#ifndef SETTING_H
#define SETTING_H

#include "tarkel_global.h"

#include <QString>
#include <QVariant>

namespace Tarkel {

// The settings store of the system's programs (the one Fendal::VSetting
// reads), or an ini file the caller chooses. Made on the stack when needed:
// every call opens the store afresh, so nothing is cached.
class TARKEL_EXPORT Setting
{
public:
    Setting() = default;
    Setting(const Setting &) = default;
    Setting &operator=(const Setting &) = default;
    virtual ~Setting() = default;

    // The store's identity; a subclass may open another store.
    virtual QString appName() const;
    virtual QString orgName() const;
    virtual QString domain() const;

    // Reads and writes go to this ini file from now on; empty: the native
    // store again.
    void setIni(const QString &path);

    // A missing key gives an invalid variant: the default is not used.
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    // From the store in use, the ini file when one is set.
    void remove(const QString &key);

    QString getUid() const;
    void setUid(const QString &uid);

    // The folder last used in a file dialog ("last_location").
    QString getLastPath() const;
    // Keeps the absolute folder that holds `filePath`.
    void saveLastPath(const QString &filePath);

private:
    QString m_iniPath;
};

} // namespace Tarkel

#endif // SETTING_H
