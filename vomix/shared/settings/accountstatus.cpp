/*
 * Holds the signed-in account's state and keeps parts of it in step with the program settings. The
 * shared object is created lazily behind an atomic pointer and a mutex, both kept in a static
 * holder that deletes it at exit. Brand getters prefer the members and fall back to the settings,
 * while the brand setters change only the members and then emit signals. initModuleAndPermission()
 * asks the user service, copies the reply into the members and passes its id lists to
 * setAllowedModules() and setPermissions(), which also write settings.
 */
#include "accountstatus.h"

#include "replyenvelope.h"

#include <QDebug>
#include <QMutex>
#include <QUrl>
#include <QVariantMap>

#include <atomic>

#include "vnetwork.h"
#include "vsetting.h"

// Owns the one object and destroys it when the process ends.
struct AccountStatusHolder
{
    ~AccountStatusHolder()
    {
        // Taking the lock keeps the deletion from overlapping a creation in instance(). The flag
        // set under the same lock stops a later call from building a second object that nothing
        // would delete.
        QMutexLocker lock(&mutex);
        delete object.exchange(nullptr);
        destroyed = true;
    }

    QMutex mutex;
    std::atomic<AccountStatus *> object { nullptr };
    bool destroyed = false;
};

namespace {
AccountStatusHolder s_holder;
}

AccountStatus::AccountStatus(QObject *parent)
    : QObject(parent)
{
}

AccountStatus::~AccountStatus() = default;

AccountStatus *AccountStatus::instance()
{
    // Usual path without the mutex. The acquire load pairs with the release store below, so a
    // thread that sees the pointer also sees the finished object.
    AccountStatus *status = s_holder.object.load(std::memory_order_acquire);
    if (status)
        return status;
    QMutexLocker lock(&s_holder.mutex);
    // Checked again because another thread may have created the object while this one waited.
    // Relaxed order is enough here, as the mutex already orders the accesses.
    status = s_holder.object.load(std::memory_order_relaxed);
    if (!status && !s_holder.destroyed) {
        status = new AccountStatus;
        s_holder.object.store(status, std::memory_order_release);
    }
    return status;
}

QStringList AccountStatus::brands() const
{
    if (!m_brands.isEmpty())
        return m_brands;
    // An empty setting yields a list holding one empty string, not an empty list, because split()
    // keeps empty parts.
    return Fendal::VSetting().value(QStringLiteral("brand")).toString().split(QLatin1Char(','));
}

QString AccountStatus::defaultBrand() const
{
    if (!m_defaultBrand.isEmpty())
        return m_defaultBrand;
    return Fendal::VSetting().value(QStringLiteral("default_brand")).toString();
}

void AccountStatus::setBrandList(const QStringList &brands)
{
    // Setting an empty list makes brands() return to the setting. The signal goes out even when
    // the list is unchanged.
    m_brands = brands;
    emit brandsChanged();
}

void AccountStatus::renameBrand(const QString &from, const QString &to)
{
    // an account whose list comes from the setting reads the renamed setting
    const int at = m_brands.indexOf(from);
    // Replaces the first match in place, so the order stays: renaming A to B turns "A, C" into "B,
    // C". indexOf() gives -1 for an unknown brand, and the list is then left alone.
    if (at >= 0)
        m_brands[at] = to;
    if (m_defaultBrand == from)
        m_defaultBrand = to;
    // Both members are updated before either signal, so a directly connected slot already reads
    // the new name.
    emit brandRenamed(from, to);
    emit brandsChanged();
}

void AccountStatus::setDefaultBrandName(const QString &brand)
{
    m_defaultBrand = brand;
    emit brandsChanged();
}

void AccountStatus::setAllowedModules(const QStringList &moduleIds)
{
    // Starts at false, so a list without module 8 switches the setting off. Text that is no number
    // is passed over.
    bool ordering = false;
    for (const QString &id : moduleIds) {
        bool ok = false;
        if (id.toInt(&ok) == 8 && ok)
            ordering = true;
    }
    Fendal::VSetting().setValue(QStringLiteral("tobrin_order_enable"), ordering);
}

void AccountStatus::setPermissions(const QStringList &permissionIds)
{
    Fendal::VSetting settings;
    // Everything is switched off first, so a permission missing from the new list is withdrawn
    // from the members and the settings alike. With "1,3", permission 1 and prices end up on and
    // product editing off.
    m_hasPermission1 = false;
    m_productEditPermission = false;
    m_pricePermission = false;
    settings.setValue(QStringLiteral("product_edit_permission"), false);
    settings.setValue(QStringLiteral("price_permission"), false);

    for (const QString &text : permissionIds) {
        bool ok = false;
        const int id = text.toInt(&ok);
        if (!ok)
            continue;
        switch (id) {
        case 1:
            m_hasPermission1 = true;
            break;
        case 2:
            m_productEditPermission = true;
            settings.setValue(QStringLiteral("product_edit_permission"), true);
            break;
        case 3:
            m_pricePermission = true;
            settings.setValue(QStringLiteral("price_permission"), true);
            break;
        default:
            break;
        }
    }
}

void AccountStatus::initModuleAndPermission()
{
    // The client id comes from the sign-in reply: keep it one query value.
    const QString command = QStringLiteral("getUser?clientId=%1")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_clientId)));
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("user"))->runCmd(command, false);
    const ReplyEnvelope envelope = parseReply(reply.toUtf8());
    if (envelope.msg != QLatin1String("yes")) {
        qDebug().noquote() << "[AccountStatus::initModuleAndPermission] " + envelope.msg;
        return;
    }

    // A field missing from the reply becomes empty text, or 0 for the role. The client id sent in
    // the request is itself replaced by the one in the reply.
    const QVariantMap data = envelope.data.toMap();
    m_id = data.value(QStringLiteral("id")).toString();
    m_clientId = data.value(QStringLiteral("client_id")).toString();
    m_userId = data.value(QStringLiteral("user_id")).toString();

    // Starting from a fresh group leaves no value of an earlier one behind.
    m_userGroup = VXUserGroup();
    m_userGroup.m_id = data.value(QStringLiteral("group_id")).toString();
    m_userGroup.m_name = data.value(QStringLiteral("group_name")).toString();
    m_userGroup.m_role = data.value(QStringLiteral("role")).toInt();

    // A missing or empty list splits into one empty string, which fails the number conversion in
    // both setters, so the modules and permissions are switched off.
    const QStringList modules = data.value(QStringLiteral("allowed_module_id")).toString().split(QLatin1Char(','));
    const QStringList permissions = data.value(QStringLiteral("permission_id")).toString().split(QLatin1Char(','));
    setAllowedModules(modules);
    setPermissions(permissions);

    // The user type comes from the settings, not from the reply.
    m_userType = Fendal::VSetting().value(QStringLiteral("user_type")).toInt();
}
