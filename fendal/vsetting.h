#ifndef VSETTING_H
#define VSETTING_H

#include "fendal_global.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace Fendal {

// Handle on the per-user settings store shared by every program of the
// system. It holds nothing itself: each call opens the store afresh, so a
// value written anywhere is seen by the next read everywhere.
class FENDAL_EXPORT VSetting
{
public:
    VSetting() = default;
    VSetting(const VSetting &) = default;
    VSetting &operator=(const VSetting &) = default;
    virtual ~VSetting() = default;

    // The store's identity; a subclass may open another store.
    virtual QString appName() const;
    virtual QString orgName() const;
    virtual QString domain() const;

    // A missing key always gives an invalid variant: the default is not used.
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    // As setValue() for each pair in order, the store written out once for
    // all of them rather than once a value.
    void setValues(const QList<QPair<QString, QVariant>> &values);
    void remove(const QString &key);

    QString getCurrentLib() const;
    QString getDefaultBrand() const;
    QString getFacotryName() const;
    QString getFactoryId() const;
    QString getFolderName() const;
    QString getLastPath() const;
    QString getLibVersion() const;
    QString getUserName() const;
    bool hasNetwork() const;
    bool isExportFile() const;
    bool isFactory() const;
    bool isOffLine() const;
    bool productBind() const;
    bool showCatelog() const;
    bool showFrameView() const;

    void setExportFile(bool exportFile);
    void setFactoryUrl(const QString &url);
    void saveLastPath(const QString &filePath);

    // One-shot mark between screens: set by one, consumed by the next asking.
    void setColorCatelogFresh();
    bool resetColorCatelogFresh();

    // The value as text (empty when missing).
    QString text(const QString &key) const;

private:
    bool flag(const QString &key) const;
};

} // namespace Fendal

#endif // VSETTING_H
