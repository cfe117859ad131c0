#ifndef ACCOUNTSTATUS_H
#define ACCOUNTSTATUS_H

#include "vxusergroup.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The signed-in account as typed at sign-in and as the service describes it.
// Filled on the GUI thread by the sign-in, which writes the members directly;
// screens read it through the accessors.
class AccountStatus : public QObject
{
    Q_OBJECT

public:
    // The one object, made on first use from any thread; null once the
    // process has destroyed it at exit.
    static AccountStatus *instance();

    QString userName() const { return m_userName; }
    // The folder in front of every key this account uploads under.
    QString uploadFolder() const { return m_userName; }
    QString userPassword() const { return m_userPassword; }
    void setUserName(const QString &name) { m_userName = name; }
    void setUserPassword(const QString &password) { m_userPassword = password; }

    QString clientId() const { return m_clientId; }
    QString factoryId() const { return m_factoryId; }
    QString retUid() const { return m_retUid; }
    QString userId() const { return m_userId; }
    QString id() const { return m_id; }
    QString backgroundVersion() const { return m_backgroundVersion; }
    int userType() const { return m_userType; }
    VXUserGroup userGroup() const { return m_userGroup; }
    bool pricePermission() const { return m_pricePermission; }
    bool hasPermission1() const { return m_hasPermission1; }
    bool productEditPermission() const { return m_productEditPermission; }

    // The account's brands, else those of the setting "brand".
    QStringList brands() const;
    // The default brand chosen at sign-in, else the setting "default_brand".
    QString defaultBrand() const;
    // A brand change made in 品牌管理 while signed in: the account's list and
    // its default follow it, and the screens offering the brands are told.
    void setBrandList(const QStringList &brands);
    void renameBrand(const QString &from, const QString &to);
    void setDefaultBrandName(const QString &brand);

    // Module 8 is the firm's ordering module ("tobrin_order_enable").
    void setAllowedModules(const QStringList &moduleIds);
    // 1: permission 1, 2: product editing, 3: prices; everything else is off.
    void setPermissions(const QStringList &permissionIds);

    // Asks the user service for a dealer's group, modules and permissions.
    // Anything but a "yes" reply leaves the status and the settings as they were.
    void initModuleAndPermission();

    QString m_userName;
    QString m_userPassword;
    bool m_pricePermission = true;
    bool m_hasPermission1 = true;
    bool m_productEditPermission = true;
    QString m_clientId;
    QString m_factoryId;
    QString m_retUid;
    QString m_userId;
    QString m_id;
    int m_userType = 0;
    VXUserGroup m_userGroup;
    QString m_backgroundVersion;
    QStringList m_brands;
    QString m_defaultBrand;

signals:
    // Sent before brandsChanged(), so that a screen's chosen brand can
    // follow its rename when the list is filled again.
    void brandRenamed(const QString &from, const QString &to);
    void brandsChanged();

private:
    explicit AccountStatus(QObject *parent = nullptr);
    ~AccountStatus() override;
    friend struct AccountStatusHolder;
};

#endif // ACCOUNTSTATUS_H
