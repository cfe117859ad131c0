/*
 * Reads a user group from a service record and writes it back as a map or JSON. Module and
 * permission ids are lists in memory but comma-separated text in the record.
 */
#include "vxusergroup.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString allGroupName()
{
    return QCoreApplication::translate("VXUserGroup", "全部分组");
}

} // namespace

VXUserGroup::VXUserGroup() = default;

VXUserGroup::VXUserGroup(const QVariantMap &map)
{
    m_id = map.value(QStringLiteral("id")).toString();
    m_name = map.value(QStringLiteral("group_name")).toString();
    // Splitting an empty or missing text gives a list with one empty string, not an empty list;
    // joining turns it back into empty text.
    m_allowedModuleIds = map.value(QStringLiteral("allowed_module_id")).toString().split(QLatin1Char(','));
    m_permissionIds = map.value(QStringLiteral("permission_id")).toString().split(QLatin1Char(','));
    // The service sends "1"; our own map writes a boolean. Both mean editable.
    const QVariant editable = map.value(QStringLiteral("editable"));
    m_editable = editable.type() == QVariant::Bool ? editable.toBool()
                                                   : editable.toString() == QLatin1String("1");
    m_role = map.value(QStringLiteral("role")).toInt();
}

// The flag alone is not enough: an entry renamed after makeAllGroup() no longer counts.
bool VXUserGroup::isAllGroup() const
{
    return m_isAllGroup && m_name == allGroupName();
}

void VXUserGroup::makeAllGroup()
{
    m_name = allGroupName();
    m_isAllGroup = true;
}

// The role is not written, so a group rebuilt from this map has role 0.
QVariantMap VXUserGroup::toMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), m_id);
    map.insert(QStringLiteral("group_name"), m_name);
    map.insert(QStringLiteral("editable"), m_editable);
    map.insert(QStringLiteral("allowed_module_id"), m_allowedModuleIds.join(QLatin1Char(',')));
    map.insert(QStringLiteral("permission_id"), m_permissionIds.join(QLatin1Char(',')));
    return map;
}

QByteArray VXUserGroup::toJson() const
{
    return QJsonDocument(QJsonObject::fromVariantMap(toMap())).toJson(QJsonDocument::Compact);
}
